#pragma once
// The Updater's platform on Linux: std::filesystem for files and folders, "user." extended
// attributes, /proc for the application's process, posix_spawn for the relaunch.

#include "updater/platform.h"

namespace updater {

class LinuxPlatform : public Platform {
 public:
  ~LinuxPlatform() override;

  std::optional<std::string> own_bundle_path() override;
  bool exists(const std::string& path) override;
  bool copy_item(const std::string& from, const std::string& to) override;
  bool remove_item(const std::string& path) override;
  bool move_item(const std::string& from, const std::string& to) override;
  bool create_directories(const std::string& path) override;
  bool replace_file_content(const std::string& from, const std::string& to) override;
  std::optional<std::string> real_path(const std::string& path) override;
  void remove_empty_directory(const std::string& path) override;
  void walk(const std::string& folder, const std::function<bool(const WalkEntry&)>& visit,
            const std::function<bool(const std::string&, const std::string&)>& on_error) override;
  std::optional<std::string> property_list_string(const std::string& path,
                                                  const std::string& key) override;
  void remove_attribute(const std::string& path, const std::string& name) override;
  bool open_log(const std::string& path) override;
  void append_log(const std::string& bytes) override;
  void close_log() override;
  bool process_running(int32_t pid) override;
  bool process_terminated(int32_t pid) override;
  void force_terminate(int32_t pid) override;
  bool launch_application(const std::string& bundle_path, const std::vector<std::string>& arguments,
                          LaunchError& error) override;
  void pause_microseconds(uint32_t us) override;
  std::tm local_time() override;

 private:
  int log_fd_ = -1;
};

// The text value of a key in an XML property list, or none.
std::optional<std::string> property_list_value(const std::string& xml, const std::string& key);

}  // namespace updater
