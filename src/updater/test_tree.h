#pragma once
// Test helpers: temporary folders, files and a whole tree read back as a map.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

namespace updater::testing {

namespace fs = std::filesystem;

inline std::string make_temp_folder() {
  std::string pattern = (fs::temp_directory_path() / "updater-test-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

inline void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every entry below root: relative path to file content, or "<dir>" for folders.
inline std::map<std::string, std::string> read_tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    out[rel] = e.is_directory() ? "<dir>" : read_file(e.path());
  }
  return out;
}

inline const char* kInfoPlist =
    "<?xml version=\"1.0\"?><plist><dict><key>CFBundleExecutable</key>"
    "<string>Messenger</string></dict></plist>";

}  // namespace updater::testing
