// ExactSum against an exact rational oracle (testdata/vemla/numbers/gen_sum_precise.py, Python
// fractions): subnormals, the edge of the range, ties either way and long cancellations.
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/math_object/exact_sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vemla::math_object {
namespace {

// Each list gets a fresh accumulator, so no infinity or NaN flag carries over between cases; an
// empty list never reaches add and yields -0.
double sum_of(const std::vector<double>& xs) {
  ExactSum s;
  for (double x : xs) s.add(x);
  return s.sum();
}

TEST(ExactSum, MatchesTheRationalOracle) {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/numbers/sum_precise.txt");
  ASSERT_TRUE(in) << "missing testdata/vemla/numbers/sum_precise.txt";
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    // A line holds the addends, an = and the expected sum. The loop stops at the =, so the next
    // word read is the answer; a line without one fails the assertion below.
    std::vector<double> xs;
    std::string w;
    while (words >> w && w != "=") xs.push_back(std::strtod(w.c_str(), nullptr));
    ASSERT_TRUE(words >> w) << line;
    const double expected = std::strtod(w.c_str(), nullptr);
    const double got = sum_of(xs);
    // == takes -0 and +0 as equal, so the sign of a zero is left to the next test.
    EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected))) << line << " gave " << got;
    ++lines;
  }
  // Without this an empty data file would pass, having compared nothing.
  EXPECT_GT(lines, 300);
}

TEST(ExactSum, SignedZerosAndSpecialValues) {
  struct Case {
    std::vector<double> xs;
    double expected;
  };
  const Case cases[] = {
      {{}, -0.0},
      {{-0.0}, -0.0},
      {{-0.0, -0.0}, -0.0},
      {{-0.0, 0.0}, 0.0},
      {{1, -1}, 0.0},
      {{-1, 1, -0.0}, 0.0},
      {{INFINITY, 1}, INFINITY},
      {{-INFINITY, -0.0}, -INFINITY},
      {{INFINITY, -INFINITY}, NAN},
      {{NAN, INFINITY}, NAN},
      {{1e308, 1e308, -1e308}, 1e308},
  };
  for (const Case& c : cases) {
    const double got = sum_of(c.xs);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, c.expected);
      // EXPECT_EQ cannot tell the two zeros apart, so the sign bits are compared as well.
      EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.xs.size();
    }
  }
}

// Many values of the largest magnitude pass the deferred-carry bound and still come out exact.
TEST(ExactSum, LongRunsSettleTheirCarries) {
  ExactSum s;
  const double big = 1.7976931348623157e308;
  for (int i = 0; i < 3000000; ++i) {
    s.add(big);
    s.add(-big);
    s.add(5e-324);
  }
  // big and -big cancel exactly, which leaves 3000000 units of 2^-1074, a count a double holds
  // exactly. Plain double addition would lose the units gathered so far to each big and end at
  // 5e-324.
  EXPECT_EQ(s.sum(), 3000000 * 5e-324);
}

}  // namespace
}  // namespace vemla::math_object
