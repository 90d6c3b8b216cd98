// The analysis over public and real sources: every test262-parser-tests pass/ and pass-explicit/
// file (testdata/jyr/) analyses without a diagnostic, except the deviations listed with their
// reasons in testdata/jyr/semantic/test262.expectations; every early/ file that parses is analysed
// to the end; and the committed libraries (jQuery, lodash, underscore) analyse cleanly. For every
// analysed file the pre-count equals the built counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_semantic/test_support.h"

namespace jyr_semantic {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZW_SOURCE_DIR) / "testdata/jyr/test262-parser-tests";

std::vector<fs::path> files(const char* dir) {
  std::vector<fs::path> out;
  if (!fs::is_directory(kCorpus / dir)) return out;
  for (const auto& e : fs::directory_iterator(kCorpus / dir)) {
    if (e.path().extension() == ".js") out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool is_module(const fs::path& p) {
  const std::string name = p.filename().string();
  return name.find(".module.js") != std::string::npos || p.extension() == ".mjs";
}

TEST(SemanticCorpus, PassFilesAnalyseCleanly) {
  std::vector<std::string> problems;
  const auto expected =
      testing::read_expectations(fs::path(ZW_SOURCE_DIR) / "testdata/jyr/semantic/test262.expectations", problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  size_t analysed = 0;
  for (const char* dir : {"pass", "pass-explicit"}) {
    const auto list = files(dir);
    ASSERT_FALSE(list.empty()) << "the corpus is missing: " << (kCorpus / dir);
    for (const fs::path& p : list) {
      const std::string key = std::string(dir) + "/" + p.filename().string();
      auto a = testing::analyse(testing::read_file(p), is_module(p));
      ASSERT_TRUE(a->parsed.errors.empty()) << key << " no longer parses";
      ++analysed;
      EXPECT_EQ(a->counted.accuracy_mismatch(testing::built_counts(*a)), "") << key;
      auto it = expected.find(key);
      const bool rejected = !a->result.errors.empty();
      if (it != expected.end()) {
        EXPECT_EQ(it->second, "rejected") << key;
        EXPECT_TRUE(rejected) << key << " is listed as rejected but analyses cleanly";
      } else {
        EXPECT_FALSE(rejected) << key << ": " << a->first_error();
      }
    }
  }
  EXPECT_GT(analysed, 3900u);
}

TEST(SemanticCorpus, EarlyFilesAnalyseToTheEnd) {
  const auto list = files("early");
  ASSERT_FALSE(list.empty()) << "the corpus is missing: " << (kCorpus / "early");
  size_t rejected = 0;
  for (const fs::path& p : list) {
    auto a = testing::analyse(testing::read_file(p), is_module(p));
    if (!a->parsed.errors.empty()) continue;
    EXPECT_FALSE(a->result.interrupted);
    EXPECT_EQ(a->counted.accuracy_mismatch(testing::built_counts(*a)), "") << p.filename();
    if (!a->result.errors.empty()) ++rejected;
  }
  RecordProperty("early_files_rejected_by_binding", static_cast<int>(rejected));
}

TEST(SemanticCorpus, LibrariesAnalyseCleanly) {
  struct Library {
    const char* file;
  };
  const Library libraries[] = {{"jquery-3.7.1.js"}, {"jquery-3.7.1.min.js"}, {"lodash-4.17.21.js"},
                               {"underscore-1.13.6-esm.mjs"}};
  for (const Library& lib : libraries) {
    const fs::path p = fs::path(ZW_SOURCE_DIR) / "testdata/jyr" / lib.file;
    ASSERT_TRUE(fs::exists(p)) << "missing library " << p;
    auto a = testing::analyse(testing::read_file(p), is_module(p));
    ASSERT_EQ(a->first_error(), "") << lib.file;
    EXPECT_EQ(a->counted.accuracy_mismatch(testing::built_counts(*a)), "") << lib.file;
    EXPECT_GT(a->scoping().symbols_len(), 100u) << lib.file;
  }
}

}  // namespace
}  // namespace jyr_semantic
