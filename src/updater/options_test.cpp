#include "updater/options.h"

#include <gtest/gtest.h>

#include <ctime>

#include "updater/linux_platform.h"
#include "updater/updater.h"

namespace updater {
namespace {

TEST(LocateBundle, TakesTheLastAppFolder) {
  struct Case {
    std::string own;
    bool found;
    std::string parent, name, path;
  };
  const Case cases[] = {
      {"/A/B.app/Contents/Frameworks", true, "/A/", "B.app", "/A/B.app"},
      {"/A/Outer.app/Contents/Inner.app/Contents/Frameworks", true, "/A/Outer.app/Contents/",
       "Inner.app", "/A/Outer.app/Contents/Inner.app"},
      {"B.app/Contents/Frameworks", true, "", "B.app", "B.app"},
      {"/usr/local/bin", false, "", "", ""},
      {"/A/B.app", false, "", "", ""},
  };
  for (const auto& c : cases) {
    auto where = locate_bundle(c.own);
    ASSERT_EQ(where.has_value(), c.found) << c.own;
    if (!where) continue;
    EXPECT_EQ(where->parent_folder, c.parent) << c.own;
    EXPECT_EQ(where->bundle_name, c.name) << c.own;
    EXPECT_EQ(where->bundle_path, c.path) << c.own;
  }
}

TEST(ScanArguments, ValuesFlagsAndOrder) {
  const std::string me = "/A/B.app/Contents/Frameworks/Updater";
  {
    auto o = scan_arguments({me});
    EXPECT_TRUE(o.install);
    EXPECT_EQ(o.process_id, 0);
    EXPECT_FALSE(o.work_path);
    EXPECT_EQ(relaunch_arguments(o, "/A/"), std::vector<std::string>{"-noupdate"});
  }
  {  // a value option in the last place is ignored
    auto o = scan_arguments({me, "-workpath"});
    EXPECT_FALSE(o.work_path);
  }
  {  // "-key" takes the next argument whatever it says
    auto o = scan_arguments({me, "-key", "-debug"});
    EXPECT_FALSE(o.debug);
    ASSERT_TRUE(o.key);
    EXPECT_EQ(*o.key, "-debug");
    EXPECT_EQ(relaunch_arguments(o, "/A/"),
              (std::vector<std::string>{"-noupdate", "-key", "-debug"}));
  }
  {  // "-workdir_custom" without "-workpath" passes no "-workdir"
    auto o = scan_arguments({me, "-workdir_custom"});
    EXPECT_FALSE(o.custom_work_folder);
    EXPECT_EQ(relaunch_arguments(o, "/A/"), std::vector<std::string>{"-noupdate"});
  }
  {  // every flag, in the fixed relaunch order; later values replace earlier ones
    auto o = scan_arguments({me, "-autostart", "-workpath", "/X/", "-workdir_custom", "-key", "k1",
                             "-startintray", "-debug", "-tosettings", "-noupdate", "-key", "k2",
                             "-workpath", "/W/", "-procid", "77", "-unknown"});
    EXPECT_FALSE(o.install);
    EXPECT_EQ(o.process_id, 77);
    EXPECT_EQ(*o.work_path, "/W/");
    EXPECT_EQ(relaunch_arguments(o, "/W/"),
              (std::vector<std::string>{"-noupdate", "-tosettings", "-debug", "-startintray",
                                        "-autostart", "-key", "k2", "-workdir", "/W/"}));
    EXPECT_EQ(o.key_argument_indexes, (std::vector<size_t>{6, 12}));
  }
}

TEST(ParseProcessId, DecimalTextOrZero) {
  struct Case {
    const char* text;
    int32_t pid;
  };
  const Case cases[] = {
      {"1234", 1234}, {"0", 0},       {"abc", 0},         {"", 0},          {"12x", 0},
      {"-5", -5},     {"1,234", 1234}, {"12,34", 0},      {"7.9", 7},       {"+8", 8},
      {"4294967297", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_process_id(c.text), c.pid) << c.text;
}

TEST(DebugLog, FileNameFromLocalTime) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  EXPECT_EQ(debug_log_name(t), "DebugLogs/20260105_070809_update.txt");
}

TEST(DebugLog, KeyNeverShownInTheClear) {
  auto o = scan_arguments({"u", "-key", "secret", "-key"});
  EXPECT_EQ(join(loggable_arguments({"u", "-key", "secret", "-key"}, o.key_argument_indexes), " "),
            "u -key <hidden> -key");
}

TEST(PropertyList, ReadsTheExecutableName) {
  const std::string xml =
      "<plist><dict><key>CFBundleName</key><string>B</string>\n"
      "<key>CFBundleExecutable</key>\n  <string>Mess&amp;enger</string></dict></plist>";
  EXPECT_EQ(*property_list_value(xml, "CFBundleExecutable"), "Mess&enger");
  EXPECT_FALSE(property_list_value(xml, "CFBundleIdentifier"));
  EXPECT_FALSE(property_list_value("<key>CFBundleExecutable</key><integer>1</integer>",
                                   "CFBundleExecutable"));
}

}  // namespace
}  // namespace updater
