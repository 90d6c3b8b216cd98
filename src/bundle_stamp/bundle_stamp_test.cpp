/*
 * Pins the stamp format, the exact refusal and error texts, the order in which bundles are checked
 * and the line-ending cleanup. Most tests run a table of inputs through one function; the last one
 * builds a real directory under ZW_BINARY_DIR file by file. Expected messages are spelled out
 * here, so a change to the glue's stamp or to the wording has to be repeated in this file.
 */
#include "bundle_stamp/bundle_stamp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zw {
namespace {

// Written as a literal instead of calling describe(), so that a change in glue() or in the format
// makes the tests fail.
const std::string kGlueDescribed = "kelvarn 0.6.5 (protocol 1, profile 1, sdk 1)";
const std::string kClosing =
    "the bundles and the glue must come from one release (give each bundle this release's stamp "
    "as its first line, /* kelvarn version=0.6.5 protocol=1 profile=1 sdk=1 */)";

std::string no_stamp(const std::string& name) {
  return name + " has no version stamp, this glue is " + kGlueDescribed + ": " + kClosing;
}

TEST(BundleStamp, GlueLineAndDescription) {
  const BundleStamp g = BundleStamp::glue();
  EXPECT_EQ(g.line(), "/* kelvarn version=0.6.5 protocol=1 profile=1 sdk=1 */");
  EXPECT_EQ(g.describe(), kGlueDescribed);
  // The round trip also shows that text after the line feed does not disturb the stamp.
  const auto back = BundleStamp::parse(g.line() + "\nbody();");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->version, "0.6.5");
  EXPECT_EQ(back->protocol, 1u);
}

TEST(BundleStamp, ParsesValidLines) {
  struct Case { std::string text; std::string version; uint32_t protocol, profile, sdk; };
  // In order: the plain stamp; keys in another order with a leading zero and an unknown key;
  // repeated keys, where the last value wins, with the largest number of six digits; a value that
  // itself holds "=", since a token splits at its first one.
  const Case cases[] = {
      {"/* kelvarn version=0.6.5 protocol=1 profile=1 sdk=1 */", "0.6.5", 1, 1, 1},
      {"/* kelvarn sdk=3 profile=2 protocol=01 version=x build=77 */\nrest", "x", 1, 2, 3},
      {"/* kelvarn version=a version=b protocol=1 profile=1 sdk=1 protocol=999999 */", "b",
       999999, 1, 1},
      {"/* kelvarn version=1= protocol=000000 profile=1 sdk=1 extra= */", "1=", 0, 1, 1},
  };
  for (const auto& c : cases) {
    const auto s = BundleStamp::parse(c.text);
    ASSERT_TRUE(s) << c.text;
    EXPECT_EQ(s->version, c.version);
    EXPECT_EQ(s->protocol, c.protocol);
    EXPECT_EQ(s->profile, c.profile);
    EXPECT_EQ(s->sdk, c.sdk);
  }
}

TEST(BundleStamp, RefusesMalformedLines) {
  const char* cases[] = {
      "",
      "/* kelvarn  */",
      "/* kelvarn */",
      "/* kelvarn version=1  protocol=1 profile=1 sdk=1 */",   // two spaces
      "/* kelvarn  version=1 protocol=1 profile=1 sdk=1 */",   // space after the opening
      "/* kelvarn version=1 protocol=1 profile=1 sdk=1  */",   // space before the closing
      "/* kelvarn version=1 protocol=1234567 profile=1 sdk=1 */",
      "/* kelvarn version=1 protocol=+1 profile=1 sdk=1 */",
      "/* kelvarn version=1 protocol=-1 profile=1 sdk=1 */",
      "/* kelvarn version= protocol=1 profile=1 sdk=1 */",
      "/* kelvarn protocol=1 profile=1 sdk=1 */",
      "/* kelvarn version=1 profile=1 sdk=1 */",
      "/* kelvarn version=1 protocol= profile=1 sdk=1 */",
      "/* kelvarn version=1 protocol=1 profile=1 sdk=1 =x */",
      "/* kelvarn version=1 protocol=1 profile=1 sdk=1 flag */",
      "/* kelvarn version=1 protocol=1 profile=1 sdk=1 */\r\nbody",  // CR stays in the line
      "// kelvarn version=1 protocol=1 profile=1 sdk=1 */",
      "\n/* kelvarn version=1 protocol=1 profile=1 sdk=1 */",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(BundleStamp::parse(text)) << text;
    // A malformed stamp is reported in the same words as a missing one.
    EXPECT_EQ(BundleStamp::refusal(text, "sandbox-bundle.js"), no_stamp("sandbox-bundle.js"))
        << text;
  }
}

TEST(BundleStamp, RefusalComparesNumbersNotVersions) {
  EXPECT_EQ(BundleStamp::refusal(BundleStamp::glue().line(), "sandbox-bundle.js"), std::nullopt);
  EXPECT_EQ(BundleStamp::refusal("/* kelvarn version=9.9 protocol=1 profile=1 sdk=1 */\nx", "a"),
            std::nullopt);
  EXPECT_EQ(BundleStamp::refusal("/* kelvarn version=0.7 protocol=1 profile=2 sdk=1 */", "v.js"),
            "v.js is kelvarn 0.7 (protocol 1, profile 2, sdk 1), this glue is " + kGlueDescribed +
                ": " + kClosing);
  // With CRLF endings the first line ends in a carriage return, so the closing mark does not
  // match. The same text fits after lf_source, which is why from_directory applies it to the texts
  // it loads.
  const std::string crlf = "/* kelvarn version=1 protocol=1 profile=1 sdk=1 */\r\nrest\r\n";
  EXPECT_TRUE(BundleStamp::refusal(crlf, "x"));
  EXPECT_EQ(BundleStamp::refusal(lf_source(crlf), "x"), std::nullopt);
}

TEST(BundleStamp, SessionRefusalTakesTheFirstBundle) {
  const std::string good = BundleStamp::glue().line() + "\n";
  const std::string p2 = "/* kelvarn version=1 protocol=2 profile=1 sdk=1 */";
  struct Case { SandboxResources r; std::optional<std::string> refusal; };
  // The third and fourth cases hold several bad bundles, and only the first in checking order is
  // named. The first case shows that an empty renderer is no refusal.
  const Case cases[] = {
      {{good, good, ""}, std::nullopt},
      {{good, good, good}, std::nullopt},
      {{"junk", "junk", p2}, no_stamp("sandbox-bundle.js")},
      {{good, "junk", p2}, no_stamp("validator-bundle.js")},
      {{good, good, p2},
       "renderer-bundle.js is kelvarn 1 (protocol 2, profile 1, sdk 1), this glue is " +
           kGlueDescribed + ": " + kClosing},
  };
  for (const auto& c : cases) EXPECT_EQ(BundleStamp::refusal_of(c.r), c.refusal);
}

TEST(LfSource, DropsOnlyCarriageReturnsBeforeLineFeeds) {
  struct Case { std::string in, out; };
  // "\r\r\n" loses one carriage return only: the first is followed by another carriage return, not
  // by a line feed, and the result is not scanned again.
  const Case cases[] = {
      {"a\r\nb\rc\r", "a\nb\rc\r"},
      {"plain\rtext", "plain\rtext"},
      {"\r\n\r\n", "\n\n"},
      {"\r\r\n", "\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(lf_source(c.in), c.out);
}

TEST(SandboxResources, LoadsADirectory) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(ZW_BINARY_DIR) / "bundle_stamp_test_dir";
  // Files left by a run that stopped early would make the missing-file checks below fail.
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto write = [&](const char* name, const std::string& text) {
    // Binary mode keeps "\r\n" as given on platforms that translate line ends. The temporary
    // stream closes at the end of the statement, so the file is complete before it is loaded.
    std::ofstream(dir / name, std::ios::binary) << text;
  };
  const std::string d = dir.string();
  auto missing = SandboxResources::from_directory(d);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Kelvarn: missing resource " + d +
                                 "/sandbox-bundle.js \xE2\x80\x94 the directory must hold the sandbox and "
                                 "validator bundles");
  write("sandbox-bundle.js", "s\r\n1");
  // With the sandbox file in place the error moves on to the validator, the next required name.
  missing = SandboxResources::from_directory(d);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Kelvarn: missing resource " + d +
                                 "/validator-bundle.js \xE2\x80\x94 the directory must hold the sandbox and "
                                 "validator bundles");
  write("validator-bundle.js", "v");
  // These texts carry no stamp and still load, because loading and stamp checking are separate
  // steps.
  auto loaded = SandboxResources::from_directory(d);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->sandbox, "s\n1");
  EXPECT_EQ(loaded->validator, "v");
  // A missing renderer file is no error and leaves its text empty.
  EXPECT_EQ(loaded->renderer, "");
  write("renderer-bundle.js", "r\r\n");
  loaded = SandboxResources::from_directory(d);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->renderer, "r\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zw
