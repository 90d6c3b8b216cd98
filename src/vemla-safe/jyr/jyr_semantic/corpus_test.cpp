// The analysis over public and real sources. test262-parser-tests (testdata/jyr/) is the outside
// oracle of parse plus analysis: every pass/ and pass-explicit/ file is accepted, every fail/ and
// early/ file refused, except the deviations listed with their reasons in
// testdata/jyr/test262-parser-tests.expectations. The committed libraries (jQuery, lodash,
// underscore) analyse cleanly. For every analysed file the pre-count equals the built counts.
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

// Runs every file of the given folders through parse plus analysis and compares the verdict
// ("accepted" or "rejected") with the one the folder expects, unless the expectations list the
// file. Answers the number of files judged.
size_t judge(const std::vector<const char*>& dirs, const std::string& expected_verdict) {
  std::vector<std::string> problems;
  const auto deviations = testing::read_expectations(
      fs::path(ZW_SOURCE_DIR) / "testdata/jyr/test262-parser-tests.expectations", problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  size_t judged = 0;
  for (const char* dir : dirs) {
    const auto list = files(dir);
    EXPECT_FALSE(list.empty()) << "the corpus is missing: " << (kCorpus / dir);
    for (const fs::path& p : list) {
      const std::string key = std::string(dir) + "/" + p.filename().string();
      auto a = testing::analyse(testing::read_file(p), is_module(p));
      ++judged;
      if (a->parsed.errors.empty()) {
        EXPECT_FALSE(a->result.interrupted) << key;
        EXPECT_EQ(a->counted.accuracy_mismatch(testing::built_counts(*a)), "") << key;
      }
      const std::string verdict = a->first_error().empty() ? "accepted" : "rejected";
      auto it = deviations.find(key);
      if (it != deviations.end()) {
        EXPECT_NE(it->second, expected_verdict) << key << ": a deviation must name the other verdict";
        EXPECT_EQ(verdict, it->second) << key << " is listed as a deviation but now gives the expected verdict";
      } else {
        EXPECT_EQ(verdict, expected_verdict) << key << ": " << a->first_error();
      }
    }
  }
  return judged;
}

TEST(SemanticCorpus, PassFilesAreAccepted) { EXPECT_GT(judge({"pass", "pass-explicit"}, "accepted"), 3900u); }

TEST(SemanticCorpus, FailFilesAreRefused) { EXPECT_GT(judge({"fail"}, "rejected"), 700u); }

TEST(SemanticCorpus, EarlyFilesAreRefused) { EXPECT_GT(judge({"early"}, "rejected"), 600u); }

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
