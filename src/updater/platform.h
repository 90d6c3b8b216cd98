#pragma once
// The operations of the host system that the Updater needs, and nothing more: paths of its own
// bundle, files and folders, extended attributes, the application's process, the relaunch, pauses
// and the clock. The Linux implementation is LinuxPlatform; tests wrap it to inject failures.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace updater {

// The answer of a failed launch: the platform's error number and description, when it gave one.
struct LaunchError {
  bool has_error = false;
  long code = 0;
  std::string description;
};

// One entry of a folder walk: its path, and whether it is a folder (none when that could not
// be read).
struct WalkEntry {
  std::string path;
  std::optional<bool> is_directory;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The folder that holds the running program (its bundle path), or none.
  virtual std::optional<std::string> own_bundle_path() = 0;

  // True when anything exists at the path (a dangling link counts).
  virtual bool exists(const std::string& path) = 0;
  // Copies a file or a whole folder to a new path. Fails when something exists at the new path,
  // when the folder above it is missing, or when the copy fails.
  virtual bool copy_item(const std::string& from, const std::string& to) = 0;
  // Removes a file or a folder with all it holds. Fails when nothing was there.
  virtual bool remove_item(const std::string& path) = 0;
  // Renames within one file system, replacing nothing: fails when the target exists.
  virtual bool move_item(const std::string& from, const std::string& to) = 0;
  // Creates a folder and any missing folders above it; true when it exists afterwards.
  virtual bool create_directories(const std::string& path) = 0;
  // Replaces the content of `to` with the content of `from` atomically (a temporary file that
  // then takes the destination's name).
  virtual bool replace_file_content(const std::string& from, const std::string& to) = 0;
  // The absolute path with symbolic links resolved, or none.
  virtual std::optional<std::string> real_path(const std::string& path) = 0;
  // Removes a folder only when it is empty; the result is not reported.
  virtual void remove_empty_directory(const std::string& path) = 0;
  // Walks every entry below the folder at any depth, each folder before what it holds. The
  // visitor returns false to stop the walk. On an error the error handler gets the entry's
  // file URL and the error text; its false ends the walk.
  virtual void walk(const std::string& folder, const std::function<bool(const WalkEntry&)>& visit,
                    const std::function<bool(const std::string& url, const std::string& error)>&
                        on_error) = 0;
  // The text value of a key of a property list file, or none.
  virtual std::optional<std::string> property_list_string(const std::string& path,
                                                          const std::string& key) = 0;
  // Removes an extended attribute of the path; the result is not reported.
  virtual void remove_attribute(const std::string& path, const std::string& name) = 0;

  // The debug log file: creates it empty and opens it for writing; appends and syncs; closes.
  virtual bool open_log(const std::string& path) = 0;
  virtual void append_log(const std::string& bytes) = 0;
  virtual void close_log() = 0;

  // The application's process: whether one runs with this id, whether it has terminated, and
  // ending it without asking.
  virtual bool process_running(int32_t pid) = 0;
  virtual bool process_terminated(int32_t pid) = 0;
  virtual void force_terminate(int32_t pid) = 0;

  // Starts the application of the bundle with the arguments.
  virtual bool launch_application(const std::string& bundle_path,
                                  const std::vector<std::string>& arguments,
                                  LaunchError& error) = 0;

  virtual void pause_microseconds(uint32_t us) = 0;
  // The current time in the system's time zone.
  virtual std::tm local_time() = 0;
};

}  // namespace updater
