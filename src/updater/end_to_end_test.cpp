// Runs the built Updater against a bundle in a temporary folder, with a stand-in application
// process that never ends by itself.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <chrono>
#include <thread>

#include "updater/test_tree.h"

extern char** environ;

namespace updater {
namespace {

using namespace updater::testing;

pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

void write_script(const fs::path& path, const std::string& body) {
  write_file(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

TEST(UpdaterProgram, InstallsWaitsAndRelaunches) {
  const std::string root = make_temp_folder();
  ASSERT_FALSE(root.empty());
  const std::string bundle = root + "/B.app";
  const std::string updater = bundle + "/Contents/Frameworks/Updater";
  write_file(bundle + "/Contents/Info.plist", kInfoPlist);
  write_script(bundle + "/Contents/MacOS/Messenger", "exit 0\n");
  write_file(bundle + "/Contents/Resources/old", "old");
  fs::create_directories(fs::path(updater).parent_path());
  fs::copy_file(UPDATER_BINARY, updater);

  const std::string tree = root + "/zupdates/temp/B.app";
  write_file(root + "/zupdates/temp/ready", "");
  write_file(tree + "/Contents/Info.plist", kInfoPlist);
  write_script(tree + "/Contents/MacOS/Messenger",
               "printf '%s\\n' \"$@\" > '" + root + "/relaunched.tmp'\nmv '" + root +
                   "/relaunched.tmp' '" + root + "/relaunched.txt'\n");
  write_file(tree + "/Contents/Resources/new", "new");
  fs::create_directories(tree + "/Contents/Frameworks");
  const bool attributes =
      setxattr(bundle.c_str(), "user.com.apple.quarantine", "q", 1, 0) == 0;

  const pid_t app = spawn({"/bin/sleep", "60"});
  ASSERT_GT(app, 0);
  const pid_t run = spawn({updater, "-workpath", root + "/", "-procid", std::to_string(app),
                           "-debug", "-workdir_custom", "-key", "k"});
  ASSERT_GT(run, 0);
  int status = 0;
  ASSERT_EQ(waitpid(run, &status, 0), run);
  int app_status = 0;
  EXPECT_EQ(waitpid(app, &app_status, WNOHANG), app);  // ended by the Updater
  EXPECT_TRUE(WIFSIGNALED(app_status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The relaunched application writes its arguments; wait for it to have run.
  for (int i = 0; i < 200 && !fs::exists(root + "/relaunched.txt"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(read_file(root + "/relaunched.txt"),
            "-noupdate\n-debug\n-key\nk\n-workdir\n" + root + "/\n");

  auto installed = read_tree(bundle);
  EXPECT_EQ(installed["Contents/Resources/new"], "new");
  EXPECT_EQ(installed.count("Contents/Resources/old"), 0u);
  EXPECT_EQ(read_file(bundle + "/Contents/Frameworks/Updater"), read_file(UPDATER_BINARY));
  EXPECT_FALSE(fs::exists(root + "/zupdates"));
  if (attributes) {
    char value[8];
    EXPECT_LT(getxattr(bundle.c_str(), "user.com.apple.quarantine", value, sizeof value), 0);
  }

  std::vector<std::string> lines;
  for (const auto& e : fs::directory_iterator(root + "/DebugLogs")) {
    std::istringstream in(read_file(e.path()));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Arguments: '" + updater + "' '-workpath' '" + root + "/' '-procid' '" +
                               std::to_string(app) + "' '-debug' '-workdir_custom' '-key' '<hidden>'..");
  EXPECT_EQ(lines.back(), "Running application '" + bundle +
                              "' with args '-noupdate' '-debug' '-key' '<hidden>' '-workdir' '" +
                              root + "/'..");
  fs::remove_all(root);
}

}  // namespace
}  // namespace updater
