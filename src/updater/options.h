#pragma once
// Where the Updater's application bundle is, and what its command line asks for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace updater {

// The application bundle that holds the running Updater.
struct BundleLocation {
  std::string parent_folder;  // ends with "/", or empty
  std::string bundle_name;    // ends with ".app"
  std::string bundle_path;    // parent_folder + bundle_name
};

// Finds the bundle from the Updater's own bundle path by its last ".app/"; none when the path
// holds no ".app/".
std::optional<BundleLocation> locate_bundle(const std::string& own_bundle_path);

struct Options {
  int32_t process_id = 0;  // 0: no application to wait for
  bool install = true;
  bool to_settings = false;
  bool autostart = false;
  bool debug = false;
  bool start_in_tray = false;
  bool custom_work_folder = false;
  std::optional<std::string> key;
  std::optional<std::string> work_path;  // "-workpath", when given
  // Positions of the arguments that were taken as "-key" values; the debug log never shows them.
  std::vector<size_t> key_argument_indexes;
};

// Scans every argument (argument 0 included) for the options; an option that takes a value takes
// the next argument whatever it says, and one in the last place is ignored.
Options scan_arguments(const std::vector<std::string>& arguments);

// A "-procid" value: a decimal number (grouping commas and a fraction allowed), truncated to a
// 32-bit int; 0 for text that is not a number.
int32_t parse_process_id(const std::string& text);

// The arguments handed to the relaunched application, in their fixed order.
std::vector<std::string> relaunch_arguments(const Options& options, const std::string& work_path);

// The arguments as the debug log shows them: every "-key" value replaced by a mark, so that the
// key never reaches the disk in the clear.
std::vector<std::string> loggable_arguments(const std::vector<std::string>& arguments,
                                            const std::vector<size_t>& key_indexes);
inline constexpr const char* kHiddenKey = "<hidden>";

// Joins texts with a separator.
std::string join(const std::vector<std::string>& parts, const std::string& separator);

}  // namespace updater
