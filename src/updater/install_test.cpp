#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "updater/linux_platform.h"
#include "updater/test_tree.h"
#include "updater/updater.h"

namespace updater {
namespace {

using namespace updater::testing;

// The Linux platform over a temporary folder, with the process, launch, pauses and clock
// replaced by records, and failures injected by operation and path.
class FakePlatform : public LinuxPlatform {
 public:
  std::string own;
  std::set<std::string> fail_copy_to, fail_move_from, fail_create;
  int launch_failures = 0;
  std::vector<std::vector<std::string>> launches;
  int pauses = 0;
  // The application's process: found for this many lookups, and whether it ever ends.
  int32_t app_pid = 0;
  int lookups_until_gone = 0;
  bool never_ends = false;
  bool terminated = false;
  bool killed = false;

  std::optional<std::string> own_bundle_path() override { return own; }
  bool copy_item(const std::string& from, const std::string& to) override {
    if (fail_copy_to.count(to)) return false;
    return LinuxPlatform::copy_item(from, to);
  }
  bool move_item(const std::string& from, const std::string& to) override {
    if (fail_move_from.count(from)) return false;
    return LinuxPlatform::move_item(from, to);
  }
  bool create_directories(const std::string& path) override {
    if (fail_create.count(path)) return false;
    return LinuxPlatform::create_directories(path);
  }
  bool process_running(int32_t pid) override {
    if (pid != app_pid || killed) return false;
    if (never_ends) return true;
    if (lookups_until_gone == 0) return false;
    --lookups_until_gone;
    return true;
  }
  bool process_terminated(int32_t) override { return terminated; }
  void force_terminate(int32_t pid) override { killed = pid == app_pid; }
  bool launch_application(const std::string&, const std::vector<std::string>& args,
                          LaunchError& error) override {
    launches.push_back(args);
    if (launch_failures > 0) {
      --launch_failures;
      error = {true, 3, "no such process"};
      return false;
    }
    return true;
  }
  void pause_microseconds(uint32_t) override { ++pauses; }
  std::tm local_time() override {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mday = 1;
    return t;
  }
};

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    root = make_temp_folder();
    ASSERT_FALSE(root.empty());
    bundle = root + "/B.app";
    write_file(bundle + "/Contents/Info.plist", kInfoPlist);
    write_file(bundle + "/Contents/MacOS/Messenger", "old app");
    write_file(bundle + "/Contents/Frameworks/Updater", "old updater");
    write_file(bundle + "/Contents/Resources/old-only", "old resource");
    write_file(bundle + "/README", "old readme");
    write_file(bundle + "/LOCAL", "kept");
    platform.own = bundle + "/Contents/Frameworks";
  }
  void TearDown() override { fs::remove_all(root); }

  // A new tree in zupdates/temp with its marker.
  void make_update() {
    const std::string src = root + "/zupdates/temp/B.app";
    write_file(root + "/zupdates/temp/ready", "");
    write_file(src + "/Contents/Info.plist", kInfoPlist);
    write_file(src + "/Contents/MacOS/Messenger", "new app");
    write_file(src + "/Contents/Resources/new-only", "new resource");
    write_file(src + "/README", "new readme");
    fs::create_directories(src + "/Contents/Frameworks");
  }

  int run_updater(std::vector<std::string> extra) {
    std::vector<std::string> args{platform.own + "/Updater", "-debug"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(args, platform);
  }

  std::vector<std::string> log_lines() {
    std::vector<std::string> lines;
    for (const auto& e : fs::directory_iterator(root + "/DebugLogs")) {
      std::istringstream in(read_file(e.path()));
      for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    return lines;
  }

  std::string root, bundle;
  FakePlatform platform;
};

TEST_F(Install, InstallsTheNewTreeAndRelaunches) {
  make_update();
  EXPECT_EQ(run_updater({"-key", "s3cret", "-tosettings"}), 0);
  auto tree = read_tree(bundle);
  EXPECT_EQ(tree["Contents/MacOS/Messenger"], "new app");
  EXPECT_EQ(tree["Contents/Frameworks/Updater"], "old updater");  // carried over
  EXPECT_EQ(tree["Contents/Resources/new-only"], "new resource");
  EXPECT_EQ(tree.count("Contents/Resources/old-only"), 0u);
  EXPECT_EQ(tree["README"], "new readme");  // replaced in place
  EXPECT_EQ(tree["LOCAL"], "kept");         // only in the installed bundle: stays
  EXPECT_EQ(tree.count(".Contents.update-new"), 0u);
  EXPECT_EQ(tree.count(".Contents.update-old"), 0u);
  EXPECT_FALSE(fs::exists(root + "/zupdates"));
  ASSERT_EQ(platform.launches.size(), 1u);
  EXPECT_EQ(platform.launches[0],
            (std::vector<std::string>{"-noupdate", "-tosettings", "-debug", "-key", "s3cret"}));

  const auto lines = log_lines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Arguments: '" + platform.own + "/Updater' '-debug' '-key' '<hidden>' '-tosettings'..");
  EXPECT_EQ(lines[1], "Key: <hidden>");
  EXPECT_EQ(lines[2], "To Settings!");
  EXPECT_EQ(lines[3], "Ready file found! Using new path: " + root + "/zupdates/temp");
  EXPECT_EQ(lines[4], "Starting update files iteration, path: " + root + "/zupdates/temp");
  EXPECT_EQ(lines[5], "Copying Updater from old path " + bundle + "/Contents/Frameworks/Updater" +
                          " to new path " + root + "/zupdates/temp/B.app/Contents/Frameworks/Updater");
  EXPECT_EQ(lines[6], "Clearing dir " + bundle + "/Contents");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Skipping not app file " + root + "/zupdates/temp/ready"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Copying dir " + root + "/zupdates/temp/B.app to " + bundle),
            lines.end());
  const auto at = std::find(lines.begin(), lines.end(),
                            "Fully clearing old path: " + root + "/zupdates/ready");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(std::vector<std::string>(at, lines.end()),
            (std::vector<std::string>{
                "Fully clearing old path: " + root + "/zupdates/ready",
                "Failed to clear old path! :( New path was used?..",
                "Fully clearing new path: " + root + "/zupdates/temp",
                "Removing quarantine: " + bundle,
                "Removing quarantine: " + bundle + "/Contents/MacOS/Messenger",
                "Removing quarantine: " + bundle + "/Contents/Helpers/crashpad_handler",
                "Removing quarantine: " + bundle + "/Contents/Helpers/ZelkoraVedoveVazuva",
                "Removing quarantine: " + bundle + "/Contents/Frameworks/Updater",
                "Running application '" + bundle +
                    "' with args '-noupdate' '-tosettings' '-debug' '-key' '<hidden>'..",
            }));
  for (const auto& l : lines) EXPECT_EQ(l.find("s3cret"), std::string::npos) << l;
}

TEST_F(Install, NoUpdateTreeLeavesTheBundleAndDoesNotRelaunch) {
  const auto before = read_tree(bundle);
  EXPECT_EQ(run_updater({}), -1);
  EXPECT_EQ(read_tree(bundle), before);
  EXPECT_TRUE(platform.launches.empty());
  const auto lines = log_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Failed to copy file from " + bundle + "/Contents/Frameworks/Updater to " +
                          root + "/zupdates/ready/B.app/Contents/Frameworks/Updater"),
            lines.end());
}

TEST_F(Install, AFailedCopyKeepsTheOldApplicationWhole) {
  make_update();
  const auto before = read_tree(bundle + "/Contents");
  platform.fail_copy_to.insert(bundle + "/.Contents.update-new/Resources/new-only");
  EXPECT_EQ(run_updater({}), 0);  // the walk's failure does not change the exit code
  EXPECT_EQ(read_tree(bundle + "/Contents"), before);
  EXPECT_FALSE(fs::exists(bundle + "/.Contents.update-new"));
  EXPECT_FALSE(fs::exists(root + "/zupdates/temp"));
  EXPECT_EQ(platform.launches.size(), 1u);
  const auto lines = log_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Failed to copy file to " + bundle + "/Contents/Resources/new-only"),
            lines.end());
}

TEST_F(Install, AFailedSwapRestoresTheOldContents) {
  make_update();
  const auto before = read_tree(bundle + "/Contents");
  platform.fail_move_from.insert(bundle + "/.Contents.update-new");
  EXPECT_EQ(run_updater({}), -1);
  EXPECT_EQ(read_tree(bundle + "/Contents"), before);
  EXPECT_TRUE(platform.launches.empty());
}

TEST_F(Install, NoUpdateOnlyClearsQuarantineAndRelaunches) {
  make_update();
  const auto before = read_tree(root);
  EXPECT_EQ(run_updater({"-noupdate"}), 0);
  auto after = read_tree(root);
  for (auto it = after.begin(); it != after.end();) {
    it = it->first.rfind("DebugLogs", 0) == 0 ? after.erase(it) : std::next(it);
  }
  EXPECT_EQ(after, before);
  ASSERT_EQ(platform.launches.size(), 1u);
  EXPECT_EQ(platform.launches[0], (std::vector<std::string>{"-noupdate", "-debug"}));
}

TEST_F(Install, WaitsAtMostTenPausesAndEndsAStuckApplication) {
  platform.app_pid = 4242;
  platform.never_ends = true;
  EXPECT_EQ(run_updater({"-noupdate", "-procid", "4242"}), 0);
  EXPECT_TRUE(platform.killed);
  EXPECT_EQ(platform.pauses, 5);

  FakePlatform quick;
  quick.own = platform.own;
  quick.app_pid = 7;
  quick.lookups_until_gone = 1;  // gone after the first pause
  EXPECT_EQ(run({"u", "-noupdate", "-procid", "7"}, quick), 0);
  EXPECT_FALSE(quick.killed);
  EXPECT_EQ(quick.pauses, 1);
}

TEST_F(Install, FiveFailedLaunchesReturnMinusOne) {
  platform.launch_failures = 5;
  EXPECT_EQ(run_updater({"-noupdate"}), -1);
  EXPECT_EQ(platform.launches.size(), 5u);
  EXPECT_EQ(platform.pauses, 5);
  int failures = 0;
  for (const auto& l : log_lines()) failures += l == "Could not run application, error 3: no such process";
  EXPECT_EQ(failures, 5);
}

TEST_F(Install, NoExecutableNameMeansFourQuarantineLines) {
  fs::remove(bundle + "/Contents/Info.plist");
  EXPECT_EQ(run_updater({"-noupdate"}), 0);
  int removals = 0;
  for (const auto& l : log_lines()) removals += l.rfind("Removing quarantine: ", 0) == 0;
  EXPECT_EQ(removals, 4);
}

TEST_F(Install, NoAppFolderInOwnPathDoesNothing) {
  platform.own = root + "/bin";
  EXPECT_EQ(run_updater({}), -1);
  EXPECT_FALSE(fs::exists(root + "/DebugLogs"));
  EXPECT_TRUE(platform.launches.empty());
}

}  // namespace
}  // namespace updater
