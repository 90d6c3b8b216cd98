/*
 * Checks shortest_decimal and the digit writers against fixed values and the standard library's
 * own number text. Doubles are compared as a digits and exponent pair, so trailing zeros must
 * already have moved into the exponent. Integers go through write_u64_digits into a buffer without
 * a terminator, and the returned count alone bounds the text compared.
 */
#include "json/shortest.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace zwidget_json {
namespace {

TEST(ShortestDecimal, Cases) {
  struct Case { double x; uint64_t digits; int32_t exponent; };
  // 1.0 takes the integer shortcut, while 9007199254740992 (2^53) is just past it and goes through
  // to_decimal. 5e-324 has significand 1, which is scaled by ten first.
  const Case cases[] = {
      {1.0, 1, 0}, {100.0, 1, 2}, {0.1, 1, -1}, {-2.5, 25, -1}, {5e-324, 5, -324}, {1e-323, 1, -323},
      {1.7976931348623157e308, 17976931348623157, 292}, {9007199254740992.0, 9007199254740992, 0},
      {0.30000000000000004, 30000000000000004, -17}, {1e21, 1, 21}, {1e23, 1, 23}, {0x1p-1022, 22250738585072014, -324},
  };
  for (const auto& c : cases) {
    const Decimal d = shortest_decimal(c.x);
    EXPECT_EQ(d.digits, c.digits) << c.x;
    EXPECT_EQ(d.exponent, c.exponent) << c.x;
  }
}

// The digits of std::to_chars's shortest scientific text (which settles the closest of equally
// short decimals as well) for random finite doubles.
TEST(ShortestDecimal, AgreesWithToChars) {
  std::mt19937_64 rng(41);
  int bad = 0;
  for (int i = 0; i < 200000; ++i) {
    // Clearing the sign bit keeps a '-' out of the digits collected below.
    const double x = std::bit_cast<double>(rng() & 0x7FFFFFFFFFFFFFFFull);
    if (!std::isfinite(x) || x == 0) continue;
    char text[40];
    const auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
    std::string digits;
    const char* p = text;
    for (; *p != 'e'; ++p)
      if (*p != '.') digits.push_back(*p);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int e10 = 0;
    // from_chars rejects a leading '+', so it is stepped over; a '-' is left for it to parse.
    std::from_chars(p + 1 + (p[1] == '+'), r.ptr, e10);
    const Decimal d = shortest_decimal(x);
    // The text's exponent belongs to the first digit, Decimal's to the last: 1.25e+02 gives 125
    // and 2 - 3 + 1 = 0.
    const int32_t want_exponent = e10 - static_cast<int32_t>(digits.size()) + 1;
    // Only the first ten mismatches are printed, but bad counts them all.
    if ((std::to_string(d.digits) != digits || d.exponent != want_exponent) && ++bad <= 10)
      ADD_FAILURE() << std::hexfloat << x;
  }
  EXPECT_EQ(bad, 0);
}

TEST(ShortestDecimal, WritesDigits) {
  const uint64_t values[] = {0, 7, 10, 99, 100, 12345, 1000000007, 18446744073709551615ull};
  for (uint64_t v : values) {
    char out[20];
    const int n = write_u64_digits(v, out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), std::to_string(v));
    EXPECT_EQ(count_digits(v), n);
  }
}

// Every digit count, at both ends and around the eight-digit chunk boundaries.
TEST(ShortestDecimal, WritesDigitsAtEveryLength) {
  uint64_t p = 1;
  for (int digits = 1; digits <= 20; ++digits) {
    // 10^20 does not fit in 64 bits; with 0 here, next - 1 wraps to the largest 20-digit value.
    const uint64_t next = digits == 20 ? 0 : p * 10;
    const uint64_t values[] = {p, p + 1, p + 7, next - 1, p * 3 + 1000000, next - 10000001};
    for (uint64_t v : values) {
      // Drops candidates that wrapped or have another length, such as p * 3 + 1000000 while p is
      // small.
      if (v < p || (next != 0 && v >= next)) continue;
      char out[20];
      const int n = write_u64_digits(v, out);
      EXPECT_EQ(std::string(out, static_cast<size_t>(n)), std::to_string(v)) << v;
    }
    p = next;
  }
}

// The word-at-a-time digit lanes against std::to_chars: every value below 10^6, a stride through
// the eight-digit chunk, and the bytes of the room past the digits written but never counted.
TEST(ShortestDecimal, WritesDigitsOfEveryChunkValue) {
  auto check = [](uint64_t v) {
    char out[20];
    char want[24];
    const int n = write_u64_digits(v, out);
    const auto r = std::to_chars(want, want + sizeof want, v);
    // A failed ASSERT leaves only the lambda, so the loops go on.
    ASSERT_EQ(std::string(out, static_cast<size_t>(n)), std::string(want, r.ptr)) << v;
  };
  for (uint64_t v = 0; v < 1000000; ++v) check(v);
  for (uint64_t v = 1000000; v < 100000000; v += 997) check(v);
  // Crosses 10^8, where a second chunk begins; the next loop crosses 10^16, where a third does.
  for (uint64_t v = 99999000; v < 100001000; ++v) check(v);
  for (uint64_t v = 10000000000000000ull - 500; v < 10000000000000000ull + 500; ++v) check(v);
}

}  // namespace
}  // namespace zwidget_json
