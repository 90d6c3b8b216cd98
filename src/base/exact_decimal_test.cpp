#include "base/exact_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The step answers only inside its bounds, and there it equals the correctly rounded conversion.
TEST(ExactDecimal, AnswersInsideItsBoundsOnly) {
  const uint64_t two53 = uint64_t{1} << 53;
  struct Case {
    uint64_t significand;
    size_t digits;
    int64_t scale;
    bool answers;
  };
  const Case cases[] = {
      {1, 1, -1, true},                       // 0.1: a division, rounded once
      {123, 3, -2, true},                     // 1.23
      {two53, 16, 0, true},                   // 2^53 is exact
      {two53 + 1, 16, 0, false},              // 2^53 + 1 is not
      {two53, 16, 22, true},                  // the largest exact power of ten
      {1, 1, 23, false},                      // 10^23 is not exact
      {1, 1, -22, true},
      {1, 1, -23, false},
      {1234567890123456789ull, 19, 0, false}, // 19 digits, but above 2^53
      {4503599627370497, 19, -3, true},       // leading zeros counted, still 19 digits
      {12, 20, 0, false},                     // 20 digits may have wrapped
      {0, 1, 5, true},
  };
  for (const Case& c : cases) {
    const std::string text = std::to_string(c.significand) + "e" + std::to_string(c.scale);
    const std::optional<double> x = zw::exact_decimal(c.significand, c.digits, c.scale);
    ASSERT_EQ(x.has_value(), c.answers) << text;
    if (x) {
      EXPECT_EQ(*x, std::strtod(text.c_str(), nullptr)) << text;
    }
  }
}

}  // namespace
