/*
 * Feeds fixed inputs to the number readers and formatters and compares the results with literals.
 * NaN results are compared as bits, because a NaN is unequal even to itself. The last test changes
 * the locale of the whole process.
 */
#include "cstd/cstd.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

namespace zwidget_cstd {
namespace {

uint64_t bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}

TEST(Strtod, Grammar) {
  struct Case {
    const char* in;
    size_t end;
    double value;
  } cases[] = {
      {"  -0x1.8p1xyz", 10, -3},
      {"0x", 1, 0},
      {"0x.8", 4, 0.5},
      {"1e", 1, 1},
      {"1e+", 1, 1},
      {"infinity", 8, INFINITY},
      {"infinit", 3, INFINITY},
      {"-INF", 4, -INFINITY},
      {"", 0, 0},
      {"   ", 0, 0},
      {"+", 0, 0},
      {"1e400", 5, INFINITY},
      {"1e-400", 6, 0},
      {"1.5e3x", 5, 1500},
      {".5", 2, 0.5},
      {"5.", 2, 5},
      {"0.1", 3, 0.1},
      {"4.9e-324", 8, 4.9e-324},
      {"1e99999999999999999999", 22, INFINITY},
      {"0e99999", 7, 0},
      {"0x1p99999", 9, INFINITY},
      {"0x1p-99999", 10, 0},
  };
  for (const Case& c : cases) {
    DoubleRead r = strtod(c.in);
    EXPECT_EQ(r.end, c.end) << c.in;
    EXPECT_EQ(r.value, c.value) << c.in;
  }
  // -0 == 0 holds, so only the sign bit shows that the minus was kept.
  DoubleRead nz = strtod("-0");
  EXPECT_TRUE(std::signbit(nz.value));
}

// A payload follows the C integer prefixes: 0x10 gives 16 and 010 gives 8. The malformed 12x is
// consumed but leaves the payload 0, while a missing closing parenthesis ends the read after nan.
TEST(Strtod, NanPayloads) {
  DoubleRead a = strtod("nan(123)");
  EXPECT_EQ(a.end, 8u);
  EXPECT_EQ(bits(a.value), 0x7FF8000000000000ull | 123);
  DoubleRead b = strtod("nan(12x)");
  EXPECT_EQ(b.end, 8u);
  EXPECT_EQ(bits(b.value), 0x7FF8000000000000ull);
  DoubleRead c = strtod("nan(");
  EXPECT_EQ(c.end, 3u);
  EXPECT_EQ(bits(strtod("nan(0x10)").value), 0x7FF8000000000010ull);
  EXPECT_EQ(bits(strtod("nan(010)").value), 0x7FF8000000000008ull);
  EXPECT_EQ(bits(strtod("-nan").value), 0xFFF8000000000000ull);
}

// 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even 16777216.
TEST(Strtof, RoundsOnceToSingle) {
  EXPECT_EQ(strtof("16777217").value, 16777216.0f);
  EXPECT_EQ(strtof("3.4028236e38").value, std::numeric_limits<float>::infinity());
  EXPECT_EQ(strtof("0x1.000001p0").value, 1.0f);
  uint32_t b;
  float n = strtof("nan(5)").value;
  std::memcpy(&b, &n, 4);
  EXPECT_EQ(b, 0x7FC00005u);
}

// Saturation does not stop the scan: all 20 nines count in end.
TEST(Strtol, SaturatesAndReadsDecimalOnly) {
  struct Case {
    const char* in;
    int64_t value;
    size_t end;
  } cases[] = {
      {"  -12abc", -12, 5},
      {"99999999999999999999", std::numeric_limits<int64_t>::max(), 20},
      {"-99999999999999999999", std::numeric_limits<int64_t>::min(), 21},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min(), 20},
      {"0x10", 0, 1},
      {"+", 0, 0},
      {"  ", 0, 0},
  };
  for (const Case& c : cases) {
    IntRead r = strtol(c.in);
    EXPECT_EQ(r.value, c.value) << c.in;
    EXPECT_EQ(r.end, c.end) << c.in;
  }
  EXPECT_EQ(atoi("42"), 42);
  EXPECT_EQ(atof("2.5"), 2.5);
}

// 1.005 is stored slightly below its decimal text, hence 1.00; exact ties go to the even digit.
TEST(Format, FixedAndGeneral) {
  EXPECT_EQ(format_fixed(2, 1.005), "1.00");
  EXPECT_EQ(format_fixed(-1, 3.5), "3.500000");
  EXPECT_EQ(format_fixed(0, -0.4), "-0");
  EXPECT_EQ(format_fixed(0, 0.5), "0");
  EXPECT_EQ(format_fixed(0, 1.5), "2");
  EXPECT_EQ(format_fixed(0, 2.5), "2");
  EXPECT_EQ(format_fixed(3, NAN), "nan");
  EXPECT_EQ(format_fixed(3, -INFINITY), "-inf");
  EXPECT_EQ(format_general(0.00001), "1e-05");
  EXPECT_EQ(format_general(123456), "123456");
  EXPECT_EQ(format_general(1234567), "1.23457e+06");
  EXPECT_EQ(format_general(0.5), "0.5");
  EXPECT_EQ(format_general(-0.0), "-0");
  EXPECT_EQ(format_general(1e21), "1e+21");
  EXPECT_EQ(format_general(0.000015), "1.5e-05");
  EXPECT_EQ(format_general(123456.7), "123457");
  EXPECT_EQ(format_general(0.0001), "0.0001");
  EXPECT_EQ(format_general(100000), "100000");
}

TEST(Format, IgnoresTheProcessLocale) {
  // A locale with a decimal comma must not change anything. tools/install-deps.sh makes it.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "the de_DE.UTF-8 locale is missing: run tools/install-deps.sh as root";
  EXPECT_EQ(strtod("1.5").value, 1.5);
  EXPECT_EQ(format_fixed(1, 1.5), "1.5");
  // A failed EXPECT does not leave the test, so this reset still runs.
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace zwidget_cstd
