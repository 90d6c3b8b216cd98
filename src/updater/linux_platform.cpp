#include "updater/linux_platform.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace updater {

namespace fs = std::filesystem;

LinuxPlatform::~LinuxPlatform() { close_log(); }

std::optional<std::string> LinuxPlatform::own_bundle_path() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return std::nullopt;
  return self.parent_path().string();
}

bool LinuxPlatform::exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool LinuxPlatform::copy_item(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (exists(to)) return false;
  const fs::path target(to);
  if (!fs::is_directory(target.parent_path(), ec)) return false;
  const auto status = fs::symlink_status(from, ec);
  if (ec || !fs::exists(status)) return false;
  if (fs::is_symlink(status)) {
    fs::copy_symlink(from, to, ec);
  } else if (fs::is_directory(status)) {
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  } else {
    fs::copy_file(from, to, ec);
  }
  if (ec) {
    fs::remove_all(to, ec);
    return false;
  }
  return true;
}

bool LinuxPlatform::remove_item(const std::string& path) {
  if (!exists(path)) return false;
  std::error_code ec;
  fs::remove_all(path, ec);
  return !ec;
}

bool LinuxPlatform::move_item(const std::string& from, const std::string& to) {
  if (exists(to)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool LinuxPlatform::create_directories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

bool LinuxPlatform::replace_file_content(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return false;
  const std::string data = content.str();
  std::string temp = to + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // The replacement keeps the permission bits of the new file, so an executable stays one.
  struct stat st{};
  if (ok && ::stat(from.c_str(), &st) == 0) ok = ::fchmod(fd, st.st_mode & 07777) == 0;
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temp.c_str(), to.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

std::optional<std::string> LinuxPlatform::real_path(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string out(resolved);
  std::free(resolved);
  return out;
}

void LinuxPlatform::remove_empty_directory(const std::string& path) { ::rmdir(path.c_str()); }

void LinuxPlatform::walk(const std::string& folder,
                         const std::function<bool(const WalkEntry&)>& visit,
                         const std::function<bool(const std::string&, const std::string&)>& on_error) {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
  if (ec) {
    on_error("file://" + folder, ec.message());
    return;
  }
  for (const fs::recursive_directory_iterator end; it != end;) {
    WalkEntry entry;
    entry.path = it->path().string();
    std::error_code type_ec;
    const auto status = it->symlink_status(type_ec);
    if (!type_ec) entry.is_directory = fs::is_directory(status);
    if (!visit(entry)) return;
    it.increment(ec);
    if (ec) {
      if (!on_error("file://" + entry.path, ec.message())) return;
      ec.clear();
    }
  }
}

std::optional<std::string> property_list_value(const std::string& xml, const std::string& key) {
  const std::string key_tag = "<key>" + key + "</key>";
  size_t at = xml.find(key_tag);
  if (at == std::string::npos) return std::nullopt;
  at += key_tag.size();
  while (at < xml.size() && std::strchr(" \t\r\n", xml[at])) ++at;
  static const std::string open = "<string>", close = "</string>";
  if (xml.compare(at, open.size(), open) != 0) return std::nullopt;
  at += open.size();
  const size_t end = xml.find(close, at);
  if (end == std::string::npos) return std::nullopt;
  std::string raw = xml.substr(at, end - at), out;
  static const std::pair<const char*, char> entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (size_t i = 0; i < raw.size();) {
    bool replaced = false;
    if (raw[i] == '&') {
      for (const auto& [name, c] : entities) {
        if (raw.compare(i, std::strlen(name), name) == 0) {
          out += c;
          i += std::strlen(name);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += raw[i++];
  }
  return out;
}

std::optional<std::string> LinuxPlatform::property_list_string(const std::string& path,
                                                               const std::string& key) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return property_list_value(content.str(), key);
}

void LinuxPlatform::remove_attribute(const std::string& path, const std::string& name) {
  // Unprivileged attributes live in the "user." namespace here; follows a symbolic link.
  ::removexattr(path.c_str(), ("user." + name).c_str());
}

bool LinuxPlatform::open_log(const std::string& path) {
  close_log();
  log_fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return log_fd_ >= 0;
}

void LinuxPlatform::append_log(const std::string& bytes) {
  if (log_fd_ < 0) return;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(log_fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::fsync(log_fd_);
}

void LinuxPlatform::close_log() {
  if (log_fd_ >= 0) ::close(log_fd_);
  log_fd_ = -1;
}

// The state letter of a process from /proc, or 0 when there is no such process.
static char process_state(int32_t pid) {
  if (pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in) return 0;
  std::string line;
  std::getline(in, line);
  const size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return 0;
  return line[close + 2];
}

bool LinuxPlatform::process_running(int32_t pid) { return process_state(pid) != 0; }

bool LinuxPlatform::process_terminated(int32_t pid) {
  const char state = process_state(pid);
  return state == 0 || state == 'Z' || state == 'X';
}

void LinuxPlatform::force_terminate(int32_t pid) {
  if (pid > 0) ::kill(pid, SIGKILL);
}

bool LinuxPlatform::launch_application(const std::string& bundle_path,
                                       const std::vector<std::string>& arguments,
                                       LaunchError& error) {
  // The application's executable is the one its Info.plist names.
  const auto name = property_list_string(bundle_path + "/Contents/Info.plist", "CFBundleExecutable");
  if (!name) {
    error = {true, ENOENT, "The application's Info.plist names no executable."};
    return false;
  }
  const std::string executable = bundle_path + "/Contents/MacOS/" + *name;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t child = 0;
  const int rc = ::posix_spawn(&child, executable.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    error = {true, rc, std::strerror(rc)};
    return false;
  }
  return true;
}

void LinuxPlatform::pause_microseconds(uint32_t us) { ::usleep(us); }

std::tm LinuxPlatform::local_time() {
  const time_t now = ::time(nullptr);
  std::tm t{};
  ::tzset();
  ::localtime_r(&now, &t);
  return t;
}

}  // namespace updater
