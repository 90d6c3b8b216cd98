#include "updater/updater.h"

#include <cstdio>
#include <optional>

#include "updater/options.h"

namespace updater {
namespace {

constexpr uint32_t kPauseMicroseconds = 200000;
constexpr int kWaitPauses = 5;
constexpr int kLaunchTries = 5;

// Names inside the bundle folder used while an install is under way: the new contents are
// assembled in the staging folder and swapped in only when they are complete, and the old
// contents are kept aside until the swap has succeeded.
constexpr const char* kStagingName = "/.Contents.update-new";
constexpr const char* kBackupName = "/.Contents.update-old";

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

class Run {
 public:
  Run(Platform& platform, BundleLocation bundle, Options options, std::string work_path)
      : p_(platform), b_(std::move(bundle)), o_(std::move(options)), work_(std::move(work_path)) {}

  void open_debug_log();
  void write_log_line(const std::string& text);
  void close_debug_log();
  void wait_for_application();
  // Installs the update; false when main must return -1 without a relaunch.
  bool install();
  void remove_bundle_quarantine();
  bool relaunch();

 private:
  void clear_update_folders();
  void remove_quarantine(const std::string& path);
  bool copy_walk(const std::string& source, const std::string& staging);
  bool swap_in(const std::string& staging);

  Platform& p_;
  BundleLocation b_;
  Options o_;
  std::string work_;
  bool log_open_ = false;
};

void Run::open_debug_log() {
  if (!o_.debug || log_open_) return;
  if (!p_.create_directories(work_ + "DebugLogs")) return;
  log_open_ = p_.open_log(work_ + debug_log_name(p_.local_time()));
}

void Run::write_log_line(const std::string& text) {
  if (log_open_) p_.append_log(text + "\n");
}

void Run::close_debug_log() {
  if (!log_open_) return;
  p_.close_log();
  log_open_ = false;
}

void Run::wait_for_application() {
  const int32_t pid = o_.process_id;
  if (pid == 0) return;
  // First wait: up to five pauses for the application to end, then end it.
  bool found = p_.process_running(pid);
  int pauses = 0;
  while (found && !p_.process_terminated(pid)) {
    p_.pause_microseconds(kPauseMicroseconds);
    ++pauses;
    found = p_.process_running(pid);
    if (found && pauses == kWaitPauses) {
      p_.force_terminate(pid);
      break;
    }
  }
  // Second wait: up to five more pauses while it is still found.
  found = p_.process_running(pid);
  for (int i = 0; i < kWaitPauses && found && !p_.process_terminated(pid); ++i) {
    p_.pause_microseconds(kPauseMicroseconds);
    found = p_.process_running(pid);
  }
}

void Run::clear_update_folders() {
  const std::string old_path = work_ + "zupdates/ready";
  write_log_line("Fully clearing old path: " + old_path);
  if (!p_.remove_item(old_path)) write_log_line("Failed to clear old path! :( New path was used?..");
  const std::string new_path = work_ + "zupdates/temp";
  write_log_line("Fully clearing new path: " + new_path);
  if (!p_.remove_item(new_path)) write_log_line("Error: failed to clear new path! :(");
  p_.remove_empty_directory(work_ + "zupdates");
}

bool Run::install() {
  // 1. Choosing the source.
  std::string source;
  if (p_.exists(work_ + "zupdates/temp/ready")) {
    source = work_ + "zupdates/temp";
    write_log_line("Ready file found! Using new path: " + source);
  } else {
    source = work_ + "zupdates/ready";
    write_log_line("Ready file not found! Using old path: " + source);
  }
  write_log_line("Starting update files iteration, path: " + source);

  // 2. Carrying the Updater over, so that the new bundle holds one.
  const std::string old_updater = b_.bundle_path + "/Contents/Frameworks/Updater";
  const std::string new_updater = source + "/" + b_.bundle_name + "/Contents/Frameworks/Updater";
  write_log_line("Copying Updater from old path " + old_updater + " to new path " + new_updater);
  if (!p_.exists(new_updater) && !p_.copy_item(old_updater, new_updater)) {
    write_log_line("Failed to copy file from " + old_updater + " to " + new_updater);
    clear_update_folders();
    return false;
  }

  // 3. Clearing the old contents. They are not removed yet: the new contents are assembled
  // beside them and swapped in only once complete, so a failed copy never leaves a broken
  // application behind.
  const std::string contents = b_.bundle_path + "/Contents";
  const std::string staging = b_.bundle_path + kStagingName;
  write_log_line("Clearing dir " + contents);
  if (p_.exists(staging)) p_.remove_item(staging);
  if (!p_.exists(contents) || !p_.create_directories(staging)) {
    write_log_line("Failed to clear path for directory " + contents);
    clear_update_folders();
    return false;
  }

  // 4. The copy walk, then the swap.
  if (copy_walk(source, staging)) {
    if (!swap_in(staging)) {
      write_log_line("Failed to clear path for directory " + contents);
      p_.remove_item(staging);
      clear_update_folders();
      return false;
    }
  } else {
    write_log_line("The update was not installed; the application is kept as it was");
  }
  if (p_.exists(staging)) p_.remove_item(staging);

  // 5. Clearing the update folders.
  clear_update_folders();
  return true;
}

bool Run::copy_walk(const std::string& source, const std::string& staging) {
  const std::string source_prefix = source + "/";
  std::string resolved_prefix = source_prefix;
  if (auto resolved = p_.real_path(source)) resolved_prefix = *resolved + "/";
  bool complete = true;
  auto visit = [&](const WalkEntry& entry) -> bool {
    write_log_line("Handling file " + entry.path);
    std::string rest;
    if (starts_with(entry.path, source_prefix)) {
      rest = entry.path.substr(source_prefix.size());
    } else if (starts_with(entry.path, resolved_prefix)) {
      rest = entry.path.substr(resolved_prefix.size());
    } else {
      write_log_line("Bad file found, no base path " + entry.path);
      complete = false;
      return false;
    }
    if (!starts_with(rest, b_.bundle_name)) {
      write_log_line("Skipping not app file " + entry.path);
      return true;
    }
    const std::string inner = rest.substr(b_.bundle_name.size());
    const std::string destination = b_.bundle_path + inner;
    // What lies under "/Contents" goes to the staging folder; what lies beside it in the bundle
    // folder is updated in place.
    const bool in_contents = inner == "/Contents" || starts_with(inner, "/Contents/");
    const std::string target =
        in_contents ? staging + inner.substr(std::string("/Contents").size()) : destination;
    if (!entry.is_directory) {
      write_log_line("Failed to get IsDirectory for file " + entry.path);
      complete = false;
      return false;
    }
    if (*entry.is_directory) {
      write_log_line("Copying dir " + entry.path + " to " + destination);
      if (!p_.create_directories(target)) {
        write_log_line("Failed to force path for directory " + destination);
        complete = false;
        return false;
      }
      return true;
    }
    if (p_.exists(target)) {
      if (!p_.replace_file_content(entry.path, target)) {
        write_log_line("Failed to edit file " + destination);
        complete = false;
        return false;
      }
      return true;
    }
    if (!p_.copy_item(entry.path, target)) {
      write_log_line("Failed to copy file to " + destination);
      complete = false;
      return false;
    }
    return true;
  };
  auto on_error = [&](const std::string& url, const std::string& error) -> bool {
    write_log_line("Error in enumerating " + url + " error is: " + error);
    complete = false;
    return false;
  };
  p_.walk(source, visit, on_error);
  return complete;
}

bool Run::swap_in(const std::string& staging) {
  const std::string contents = b_.bundle_path + "/Contents";
  const std::string backup = b_.bundle_path + kBackupName;
  if (p_.exists(backup)) p_.remove_item(backup);
  if (!p_.move_item(contents, backup)) return false;
  if (!p_.move_item(staging, contents)) {
    p_.move_item(backup, contents);  // put the old contents back
    return false;
  }
  p_.remove_item(backup);
  return true;
}

void Run::remove_quarantine(const std::string& path) {
  write_log_line("Removing quarantine: " + path);
  p_.remove_attribute(path, kQuarantineAttribute);
}

void Run::remove_bundle_quarantine() {
  const std::string& bundle = b_.bundle_path;
  remove_quarantine(bundle);
  if (auto executable = p_.property_list_string(bundle + "/Contents/Info.plist", "CFBundleExecutable")) {
    remove_quarantine(bundle + "/Contents/MacOS/" + *executable);
  }
  remove_quarantine(bundle + "/Contents/Helpers/crashpad_handler");
  remove_quarantine(bundle + "/Contents/Helpers/ZelkoraVedoveVazuva");
  remove_quarantine(bundle + "/Contents/Frameworks/Updater");
}

bool Run::relaunch() {
  const std::vector<std::string> args = relaunch_arguments(o_, work_);
  std::vector<std::string> shown = args;
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    if (shown[i] == "-key" && o_.key) shown[++i] = kHiddenKey;
  }
  write_log_line("Running application '" + b_.bundle_path + "' with args '" + join(shown, "' '") +
                 "'..");
  for (int attempt = 0; attempt < kLaunchTries; ++attempt) {
    LaunchError error;
    if (p_.launch_application(b_.bundle_path, args, error)) {
      close_debug_log();
      return true;
    }
    char code[64];
    std::snprintf(code, sizeof code, "Could not run application, error %ld: ",
                  error.has_error ? error.code : 0L);
    write_log_line(std::string(code) + (error.has_error ? error.description : "(nil)"));
    p_.pause_microseconds(kPauseMicroseconds);
  }
  close_debug_log();
  return false;
}

}  // namespace

std::string debug_log_name(const std::tm& t) {
  char name[64];
  std::snprintf(name, sizeof name, "DebugLogs/%04d%02d%02d_%02d%02d%02d_update.txt",
                t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return name;
}

int run(const std::vector<std::string>& arguments, Platform& platform) {
  // Locating the bundle.
  const std::optional<std::string> own = platform.own_bundle_path();
  if (!own) return -1;
  std::optional<BundleLocation> bundle = locate_bundle(*own);
  if (!bundle) return -1;

  // Reading the command line.
  Options options = scan_arguments(arguments);
  const std::string work_path = options.work_path ? *options.work_path : bundle->parent_folder;
  Run run(platform, *bundle, options, work_path);
  run.open_debug_log();
  run.write_log_line("Arguments: '" +
                     join(loggable_arguments(arguments, options.key_argument_indexes), "' '") +
                     "'..");
  // The key is the application's secret: the log says that one was given, never what it is.
  if (options.key) run.write_log_line(std::string("Key: ") + kHiddenKey);
  if (options.to_settings) run.write_log_line("To Settings!");

  run.wait_for_application();
  if (options.install && !run.install()) return -1;
  run.remove_bundle_quarantine();
  return run.relaunch() ? 0 : -1;
}

}  // namespace updater
