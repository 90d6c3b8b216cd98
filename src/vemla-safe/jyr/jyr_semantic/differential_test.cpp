// Differential against node's engine: testdata/jyr/semantic/differential.txt holds generated
// programs (var, let, const, function, class, import, parameters and catch in nested blocks; sloppy,
// strict and module) and early_differential.txt every early-error construct in every context that
// changes its verdict, each with the verdict node's compiler gave, recorded once by the generators
// in tools/gen/jyr_semantic/. Parse plus analysis must agree, except for the lines listed with their
// reasons in the matching .expectations file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vemla-safe/jyr/jyr_semantic/test_support.h"

namespace jyr_semantic {
namespace {

namespace fs = std::filesystem;

const fs::path kDir = fs::path(ZW_SOURCE_DIR) / "testdata/jyr/semantic";

// Compares parse plus analysis with node's verdict on every line of `corpus`; the lines listed in
// `expectations` are the differences, each with its reason. Answers the number compared.
int compare_with_node(const char* corpus, const char* expectations) {
  std::ifstream in(kDir / corpus);
  EXPECT_TRUE(in.good()) << "the differential corpus is missing: " << corpus;
  std::vector<std::string> problems;
  const auto differences = testing::read_expectations(kDir / expectations, problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  std::string line;
  int number = 0, compared = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t a = line.find(' ');
    const size_t b = line.find(' ', a + 1);
    EXPECT_NE(b, std::string::npos) << "line " << number;
    if (b == std::string::npos) break;
    const std::string mode = line.substr(0, a);
    const std::string node_verdict = line.substr(a + 1, b - a - 1);
    const std::string source = line.substr(b + 1);
    auto analysis = testing::analyse(source, mode == "module");
    const std::string ours = analysis->first_error().empty() ? "accept" : "reject";
    ++compared;
    auto it = differences.find(std::to_string(number));
    if (it != differences.end()) {
      EXPECT_EQ(ours, it->second) << corpus << " line " << number << " is listed as a difference: " << source;
      EXPECT_NE(ours, node_verdict) << corpus << " line " << number << " now agrees with node; drop its entry";
    } else {
      EXPECT_EQ(ours, node_verdict) << corpus << " line " << number << " (" << mode << "): " << source
                                    << "\n  ours: " << analysis->first_error();
    }
  }
  return compared;
}

TEST(SemanticDifferential, DeclarationsAgreeWithNode) {
  EXPECT_GT(compare_with_node("differential.txt", "differential.expectations"), 500);
}

TEST(SemanticDifferential, EarlyErrorsAgreeWithNode) {
  EXPECT_GT(compare_with_node("early_differential.txt", "early_differential.expectations"), 2000);
}

}  // namespace
}  // namespace jyr_semantic
