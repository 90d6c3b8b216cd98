// The node differential: ~3,600 one-line scripts over ~60 values (operators, comparisons, typeof,
// in, instanceof, loops, switch) whose answers node 20 gave once (testdata/vemla/interp, see
// gen_interp.js there). Each runs with every tier on, and again with the inline operator tiers,
// the caches and the binding sites off, so the general paths answer the same. A missing file
// fails. Cases listed in interp_deviations.txt (each with its reason) are skipped.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

struct DiffCase {
  std::string source;
  std::string answer;
};

std::vector<DiffCase> load_cases() {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/interp/interp_cases.txt");
  std::vector<DiffCase> out;
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    out.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return out;
}

std::map<std::string, std::string> load_deviations() {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/interp/interp_deviations.txt");
  std::map<std::string, std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    out[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return out;
}

// Node's errors carry node's messages: only the kind is compared.
std::string comparable(const std::string& answer) {
  if (answer.rfind("Uncaught ", 0) == 0) {
    size_t colon = answer.find(':');
    return colon == std::string::npos ? answer : answer.substr(0, colon);
  }
  return answer;
}

void run_all(const testing::HarnessOptions& options) {
  std::vector<DiffCase> cases = load_cases();
  ASSERT_GT(cases.size(), 2000u) << "testdata/vemla/interp/interp_cases.txt is missing or short";
  std::map<std::string, std::string> deviations = load_deviations();
  testing::Harness h(options);
  size_t compared = 0, failures = 0;
  for (const DiffCase& c : cases) {
    if (deviations.count(c.source)) continue;
    ++compared;
    // Globals persist in one harness: every case declares what it reads with var.
    std::string got = comparable(h.run(c.source));
    if (got != c.answer) {
      ++failures;
      if (failures <= 40) ADD_FAILURE() << c.source << "\n  node: " << c.answer << "\n  vemla: " << got;
    }
  }
  EXPECT_EQ(failures, 0u) << "of " << compared;
}

TEST(VmDifferential, MatchesNode) { run_all({}); }

TEST(VmDifferential, MatchesNodeWithoutInlineTiersCachesOrSites) {
  testing::HarnessOptions options;
  options.tiers.inline_operators = false;
  options.tiers.caches = false;
  options.tiers.sites = false;
  options.tiers.inline_calls = false;
  run_all(options);
}

}  // namespace
}  // namespace vemla::bytecode
