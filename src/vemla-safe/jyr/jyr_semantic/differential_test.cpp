// Differential against node's engine: testdata/jyr/semantic/differential.txt holds generated
// programs (var, let, const, function, class, import, parameters and catch in nested blocks; sloppy,
// strict and module) with the verdict node's compiler gave each, recorded once by
// tools/gen/jyr_semantic/generate_differential.mjs. Parse plus analysis must agree, except for the
// lines listed with their reasons in differential.expectations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vemla-safe/jyr/jyr_semantic/test_support.h"

namespace jyr_semantic {
namespace {

namespace fs = std::filesystem;

const fs::path kDir = fs::path(ZW_SOURCE_DIR) / "testdata/jyr/semantic";

TEST(SemanticDifferential, AgreesWithNode) {
  std::ifstream in(kDir / "differential.txt");
  ASSERT_TRUE(in.good()) << "the differential corpus is missing";
  std::vector<std::string> problems;
  const auto differences = testing::read_expectations(kDir / "differential.expectations", problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  std::string line;
  int number = 0, compared = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t a = line.find(' ');
    const size_t b = line.find(' ', a + 1);
    ASSERT_NE(b, std::string::npos) << "line " << number;
    const std::string mode = line.substr(0, a);
    const std::string node_verdict = line.substr(a + 1, b - a - 1);
    const std::string source = line.substr(b + 1);
    auto analysis = testing::analyse(source, mode == "module");
    const std::string ours = analysis->first_error().empty() ? "accept" : "reject";
    ++compared;
    auto it = differences.find(std::to_string(number));
    if (it != differences.end()) {
      EXPECT_EQ(ours, it->second) << "line " << number << " is listed as a difference: " << source;
      EXPECT_NE(ours, node_verdict) << "line " << number << " now agrees with node; drop its entry";
    } else {
      EXPECT_EQ(ours, node_verdict) << "line " << number << " (" << mode << "): " << source << "\n  ours: "
                                    << analysis->first_error();
    }
  }
  EXPECT_GT(compared, 500);
}

}  // namespace
}  // namespace jyr_semantic
