// The digit texts against Python's decimal module on the exact binary values
// (testdata/vemla/numbers/gen_digit_ties.py): exact ties rounded half up, subnormals, the
// 128-bit toFixed path against the exact expansion, and the carry that adds a digit.
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/number_objects/number_formatting.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// toPrecision's digits against the whole exact expansion rounded half up by hand, over doubles
// whose shortest texts have every length (short decimals, their neighbours an ulp away, random
// bits) and every precision up to 21: the shortest digits serve only where they round the same.
std::string precision_reference(double x, int p) {
  char buf[1200];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 766);
  const std::string text(buf, r.ptr);
  const size_t e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  int exponent = std::atoi(text.c_str() + e + 1);
  const bool up = digits[static_cast<size_t>(p)] >= '5';
  digits.resize(static_cast<size_t>(p));
  if (up) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(0, 1, '1');
      digits.pop_back();
      ++exponent;
    } else {
      ++digits[i - 1];
    }
  }
  return (x < 0 ? "-" : "") + digits.substr(0, 1) + (p > 1 ? "." + digits.substr(1) : "") + "e" +
         (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

TEST(NumberFormatting, ShortestDigitsRoundAsTheExactValue) {
  std::vector<double> xs = {0.5, 0.125, 1.5, 2.5, 9.5, 0.95, 1e21, 1e-7, 123.456, 9.999999999999999e22,
                            1.7976931348623157e308, 2.2250738585072014e-308, 4.35, 0.000001, 1.005};
  uint64_t state = 0x9e3779b97f4a7c15u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 3000; ++i) {
    const uint64_t bits = next() & 0x7fffffffffffffffu;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x) && x != 0) xs.push_back(x);
    // Decimals of 1 to 16 digits and their neighbours.
    const double d = static_cast<double>(next() % 10000000000000000u) / std::pow(10.0, static_cast<int>(next() % 40) - 20);
    const double shortened = std::stod(std::to_string(next() % 100000) + "e" + std::to_string(static_cast<int>(next() % 60) - 30));
    for (double y : {d, shortened}) {
      if (y == 0) continue;
      xs.push_back(y);
      xs.push_back(std::nextafter(y, 0.0));
      xs.push_back(std::nextafter(y, INFINITY));
    }
  }
  for (double x : xs) {
    for (int p = 1; p <= 21; ++p) {
      EXPECT_EQ(to_exponential(x, p - 1), precision_reference(x, p)) << std::hexfloat << x << " " << p;
      EXPECT_EQ(to_exponential(-x, p - 1), precision_reference(-x, p)) << std::hexfloat << x << " " << p;
    }
  }
}

// The integer path (magnitudes below 2^53, digits ending at most 20 places after the point)
// against the exact reference where its choices lie: exact ties of binary fractions and of
// integers at every place, roundings that carry into a new digit, the first and last places it
// takes (10^-20, 2^53 - 1) and its neighbours past them, and wrong first guesses of the exponent
// (values just below and at powers of ten and of two).
TEST(NumberFormatting, IntegerDigitsRoundTiesUpAndCarry) {
  std::vector<double> xs = {2.5, 0.125, 1.5, 9.5, 99.5, 999.5, 0.95, 1234.5, 12345, 125, 15, 4503599627370496.5,
                            9007199254740991.0, 9007199254740992.0, 9007199254740990.5, 1e-20, 5e-21, 1.5e-20,
                            0.0001220703125, 9.9996, 99.996, 9999999999999998.0, 999999999999999.9};
  for (int j = 1; j <= 30; ++j) {
    for (uint64_t k = 1; k < 4096; k += 2) xs.push_back(std::ldexp(static_cast<double>(k), -j));
  }
  for (double place = 1; place < 1e16; place *= 10) {
    for (double k : {1.0, 12.0, 123.0, 99.0, 999.0, 45.0}) {
      const double tie = (k * 10 + 5) * place;
      if (tie < 9007199254740992.0) xs.push_back(tie);
    }
    xs.push_back(place);
    xs.push_back(std::nextafter(place, 0.0));
    xs.push_back(std::nextafter(place, INFINITY));
  }
  for (int b = -70; b < 53; ++b) {
    const double two = std::ldexp(1.0, b);
    xs.push_back(two);
    xs.push_back(std::nextafter(two, 0.0));
  }
  for (double x : xs) {
    for (int p = 1; p <= 21; ++p) {
      ASSERT_EQ(to_exponential(x, p - 1), precision_reference(x, p)) << std::hexfloat << x << " " << p;
      ASSERT_EQ(to_exponential(-x, p - 1), precision_reference(-x, p)) << std::hexfloat << x << " " << p;
    }
  }
  // The fixed forms of toPrecision over the same digits.
  const std::pair<double, const char*> fixed[] = {{2.5, "3"},        {99.5, "1.0e+2"}, {1234.5, "1235"},
                                                  {0.125, "0.13"},   {9.9996, "10.00"}, {12345, "1.235e+4"},
                                                  {-0.95, "-0.95"},  {1e-20, "1.0e-20"}};
  const int precisions[] = {1, 2, 4, 2, 4, 4, 2, 2};
  for (size_t i = 0; i < std::size(fixed); ++i) {
    EXPECT_EQ(to_precision(fixed[i].first, precisions[i]), fixed[i].second) << fixed[i].first;
  }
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
