// The digit texts against Python's decimal module on the exact binary values
// (testdata/vemla/numbers/gen_digit_ties.py): exact ties rounded half up, subnormals, the
// 128-bit toFixed path against the exact expansion, and the carry that adds a digit.
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/number_objects/number_formatting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"

namespace vemla::number_formatting {
namespace {

TEST(NumberFormatting, MatchesTheDecimalOracle) {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/numbers/digit_ties.txt");
  ASSERT_TRUE(in) << "missing testdata/vemla/numbers/digit_ties.txt";
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string hex, method, expected;
    int digits = 0;
    ASSERT_TRUE(words >> hex >> method >> digits >> expected) << line;
    const double x = std::strtod(hex.c_str(), nullptr);
    std::string got;
    if (method == "toFixed") got = to_fixed(x, digits);
    else if (method == "toExponential") got = to_exponential(x, digits);
    else got = to_precision(x, digits);
    EXPECT_EQ(got, expected) << line;
    ++lines;
  }
  EXPECT_GT(lines, 6000);
}

TEST(NumberFormatting, EdgesOfTheFastPath) {
  struct Case {
    double x;
    int f;
    const char* expected;
  };
  const Case cases[] = {
      {9007199254740991.0, 20, "9007199254740991.00000000000000000000"},  // 128-bit path, widest
      {9007199254740992.0, 20, "9007199254740992.00000000000000000000"},  // exact path
      {0.5, 0, "1"},
      {-0.5, 0, "-1"},
      {0x1p-127, 20, "0.00000000000000000000"},
      {0.000000000000000000005, 20, "0.00000000000000000000"},  // the double lies below the tie
      {999.995, 2, "1000.00"},  // just above the tie (999.9950000000000045...)
      {1e-7, 20, "0.00000010000000000000"},
      {-1e-30, 2, "-0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_fixed(c.x, c.f), c.expected) << c.x << " " << c.f;
}

// Node 20's texts of random doubles (testdata/vemla/numbers/gen_node_formatting.js): every radix
// text and every digit text must agree.
TEST(NumberFormatting, MatchesNode) {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/numbers/node_formatting.txt");
  ASSERT_TRUE(in) << "missing testdata/vemla/numbers/node_formatting.txt";
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string bits, method, argument, expected;
    ASSERT_TRUE(words >> bits >> method >> argument >> expected) << line;
    const uint64_t b = std::strtoull(bits.c_str(), nullptr, 16);
    double x;
    std::memcpy(&x, &b, sizeof x);
    const int n = argument == "-" ? -1 : std::atoi(argument.c_str());
    std::string got;
    if (method == "toString") got = number_text::to_string_radix(x, n);
    else if (method == "toFixed") got = to_fixed(x, n);
    else if (method == "toExponential") got = to_exponential(x, n < 0 ? std::nullopt : std::optional<int>(n));
    else got = to_precision(x, n);
    EXPECT_EQ(got, expected) << line;
    ++lines;
  }
  EXPECT_GT(lines, 4000);
}

}  // namespace
}  // namespace vemla::number_formatting
