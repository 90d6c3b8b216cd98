// Golden dumps: every testdata/jyr/semantic/golden/NAME.js (a script) or NAME.mjs (a module) is
// analysed and its table dump compared with NAME.scopes beside it. Run with ZW_REGENERATE_GOLDEN=1
// to rewrite the dumps after a deliberate change (and review the diff).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_semantic/dump.h"
#include "vemla-safe/jyr/jyr_semantic/test_support.h"

namespace jyr_semantic {
namespace {

namespace fs = std::filesystem;

TEST(SemanticGolden, ScopeDumps) {
  const fs::path dir = fs::path(ZW_SOURCE_DIR) / "testdata/jyr/semantic/golden";
  ASSERT_TRUE(fs::is_directory(dir)) << "missing " << dir;
  std::vector<fs::path> inputs;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".js" || e.path().extension() == ".mjs") inputs.push_back(e.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  const bool regenerate = std::getenv("ZW_REGENERATE_GOLDEN") != nullptr;
  for (const fs::path& input : inputs) {
    auto a = testing::analyse(testing::read_file(input), input.extension() == ".mjs");
    std::string got;
    if (!a->first_error().empty()) {
      got = "error " + a->first_error() + "\n";
    } else {
      got = dump_semantic(a->result.semantic, a->counted);
    }
    fs::path expected_path = input;
    expected_path.replace_extension(".scopes");
    if (regenerate) {
      std::ofstream(expected_path, std::ios::binary) << got;
      continue;
    }
    ASSERT_TRUE(fs::exists(expected_path)) << "missing " << expected_path;
    EXPECT_EQ(got, testing::read_file(expected_path)) << input.filename();
  }
}

}  // namespace
}  // namespace jyr_semantic
