// The ES2015+ differential cases (destructuring, spread, for-in/of, classes with private names,
// tagged templates) whose answers node 20 gave once (testdata/vemla/interp/gen_es2015.js): every
// case is replayed with every tier on and again with the inline tiers, caches and sites off. An
// uncaught error is compared by its kind only. Cases of es2015_deviations.txt (each with its
// reason) are skipped; a missing corpus fails.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

struct Line {
  std::string source;
  std::string answer;
};

std::vector<Line> load(const char* name) {
  std::vector<Line> out;
  std::ifstream in(std::string(ZW_SOURCE_DIR "/testdata/vemla/interp/") + name);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    out.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return out;
}

// "Uncaught TypeError: message" compares as "Uncaught TypeError".
std::string kind_only(const std::string& answer) {
  if (answer.rfind("Uncaught ", 0) != 0) return answer;
  const size_t colon = answer.find(':');
  return colon == std::string::npos ? answer : answer.substr(0, colon);
}

TEST(Es2015Differential, ReplaysNodeAnswers) {
  const std::vector<Line> cases = load("es2015_cases.txt");
  ASSERT_GT(cases.size(), 250u) << "testdata/vemla/interp/es2015_cases.txt is missing or short";
  std::map<std::string, std::string> deviations;
  for (const Line& d : load("es2015_deviations.txt")) {
    ASSERT_FALSE(d.answer.empty()) << "a deviation without its reason: " << d.source;
    deviations[d.source] = d.answer;
  }
  testing::HarnessOptions off;
  off.tiers = VmTiers{false, false, false};
  size_t run = 0;
  for (const Line& c : cases) {
    if (deviations.count(c.source)) continue;
    ++run;
    EXPECT_EQ(kind_only(testing::run_script(c.source)), c.answer) << c.source;
    EXPECT_EQ(kind_only(testing::run_script(c.source, off)), c.answer) << "tiers off: " << c.source;
  }
  EXPECT_GT(run, cases.size() / 2) << "most cases must run, not be listed as deviations";
}

// Accessor and super calls (testdata/vemla/interp/gen_accessors.js): replayed with every tier
// on, with the caches and sites off, and with the inline calls off too (every getter, setter
// and super constructor then takes the generic call).
TEST(AccessorsDifferential, ReplaysNodeAnswers) {
  const std::vector<Line> cases = load("accessors_cases.txt");
  ASSERT_GT(cases.size(), 300u) << "testdata/vemla/interp/accessors_cases.txt is missing or short";
  std::map<std::string, std::string> deviations;
  for (const Line& d : load("accessors_deviations.txt")) deviations[d.source] = d.answer;
  testing::HarnessOptions off;
  off.tiers = VmTiers{false, false, false};
  testing::HarnessOptions no_inline_calls;
  no_inline_calls.tiers = VmTiers{false, false, false, false};
  for (const Line& c : cases) {
    if (deviations.count(c.source)) continue;
    EXPECT_EQ(kind_only(testing::run_script(c.source)), c.answer) << c.source;
    EXPECT_EQ(kind_only(testing::run_script(c.source, off)), c.answer) << "tiers off: " << c.source;
    EXPECT_EQ(kind_only(testing::run_script(c.source, no_inline_calls)), c.answer) << "inline calls off: " << c.source;
  }
}

}  // namespace
}  // namespace vemla::bytecode
