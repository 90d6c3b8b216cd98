/*
 * Checks how text becomes a Number or the sign, radix and digits of a BigInt, and how a double
 * becomes an integer of a fixed range. The tests are tables of inputs with hand-worked results,
 * run row by row. Number texts go through `expect_same`, which also tells the two zeros apart. The
 * quick reading `short_decimal_value` has no table of answers: it is compared with
 * `string_to_number`, so the literal tables for that function vouch for it too. The tests share no
 * mutable state and need no order among themselves.
 */
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vemla::numeric_text {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct NumberCase {
  std::string text;
  double expected;
};

// Bit equality, so -0 and +0 differ and any NaN matches NaN.
void expect_same(double got, double want, const std::string& text) {
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << "'" << text << "' gave " << got;
  } else {
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << "'" << text << "' gave " << got;
  }
}

TEST(StringToNumber, LiteralsSpacesAndRefusals) {
  // Rounding rows: 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even
  // 2^53, while ...995 is halfway between ...994 and ...996 and goes up to ...996.
  // 2.4703282292062328e-324 lies just above half of the smallest subnormal, so it becomes that
  // subnormal and not 0. In 100000000000000000000e300 neither part overflows alone, but the value
  // 1e320 does. U+00A0 and U+FEFF count as white space; U+0085 and U+200B do not.
  const NumberCase cases[] = {
      {"  12  ", 12}, {"", 0}, {"   ", 0}, {"0", 0}, {"+0", 0}, {"0.0", 0}, {"+0.0", 0},
      {"-0", -0.0}, {"-0.0", -0.0}, {"-0e5", -0.0}, {"Infinity", kInf}, {"+Infinity", kInf},
      {"-Infinity", -kInf}, {"infinity", kNaN}, {"INFINITY", kNaN}, {"inf", kNaN}, {"NaN", kNaN},
      {"nan", kNaN}, {"+-1", kNaN}, {"-+1", kNaN}, {"--1", kNaN}, {".5", 0.5}, {"5.", 5}, {".", kNaN},
      {"+", kNaN}, {"-", kNaN}, {"e5", kNaN}, {".e1", kNaN}, {"1e", kNaN}, {"1e+", kNaN}, {"1e3", 1000},
      {"1E-3", 0.001}, {"1e+3", 1000}, {"012", 12}, {"1.5", 1.5}, {"-1.5", -1.5}, {"1 2", kNaN},
      {"1_000", kNaN}, {"abc", kNaN}, {"1e1000", kInf}, {"-1e1000", -kInf}, {"1e-1000", 0},
      {"-1e-1000", -0.0}, {"0.0000000000000000000000000001e-400", 0}, {"100000000000000000000e300", kInf},
      {"5e-324", 5e-324}, {"2.4703282292062328e-324", 5e-324}, {"1.7976931348623157e308", 1.7976931348623157e308},
      {"9007199254740993", 9007199254740992.0}, {"9007199254740995", 9007199254740996.0},
      {"\xC2\xA0" "1\xEF\xBB\xBF", 1}, {"1\xC2\x85", kNaN}, {"\t\v\f\r\n 7 \xE2\x80\xA8\xE2\x80\xA9\xE3\x80\x80", 7},
      {"\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xAF\xE2\x81\x9F" "3", 3}, {"\xE2\x80\x8B" "3", kNaN},
      {"1\xEF\xBF\xBD", kNaN}, {"\xEF\xBB\xBF", 0},
      // A cut sequence is no space: its third byte must continue it.
      {"\xE2\x80\n", kNaN}, {"1\xE2\x80", kNaN},
      // Digit texts of up to 15 digits take the short path.
      {"000000000000001", 1}, {"999999999999999", 999999999999999.0}, {"9999999999999999", 1e16},
  };
  for (const auto& c : cases) expect_same(string_to_number(c.text), c.expected, c.text);
}

// Every text of up to seven bytes over digits, the point and the bytes that refuse the quick
// reading (white space, signs, an exponent, a prefix letter): where the quick reading of an inline
// string answers, it answers what the full conversion does, bit for bit.
TEST(StringToNumber, ShortDecimalsAgreeWithTheFullConversion) {
  const char alphabet[] = {'0', '1', '5', '9', '.', ' ', '-', '+', 'e', 'x'};
  // The empty text is the seed that the rounds below extend, and it stays in the list as a case of
  // its own.
  std::vector<std::string> texts = {""};
  size_t answered = 0;
  // Round `length` appends one character to the texts of exactly that length, which lie in [from,
  // to). The full alphabet gives 10, 100, 1000 and 10000 texts for one to four bytes; the four
  // remaining characters then give 40000, 160000 and 640000 for five to seven.
  for (size_t from = 0, length = 0; length < 7; ++length) {
    // The end is fixed before the loop because the loop appends to the same vector; reading the
    // size afresh would extend the new texts in the same round.
    const size_t to = texts.size();
    for (size_t i = from; i < to; ++i) {
      for (char c : alphabet) {
        // Beyond four bytes only 0, 5, 9 and the point, which keeps the table small.
        if (length >= 4 && !(c == '0' || c == '5' || c == '9' || c == '.')) continue;
        texts.push_back(texts[i] + c);
      }
    }
    from = to;
  }
  for (const std::string& text : texts) {
    // The seven low bytes start as 0xFF, which marks a position past the end of the text, and the
    // top byte stays 0. Character k goes into byte k from the low end, so "15" becomes
    // 0x00FFFFFFFFFF3531. A text longer than seven bytes would spill into the top byte.
    uint64_t payload = 0x00FFFFFFFFFFFFFFull;
    for (size_t k = 0; k < text.size(); ++k) {
      // The filler has to be cleared first: a character ORed into 0xFF would leave 0xFF.
      payload &= ~(uint64_t{0xFF} << (8 * k));
      payload |= uint64_t(static_cast<unsigned char>(text[k])) << (8 * k);
    }
    // An empty result means the quick reading declines the text, not that the text is NaN, so
    // there is nothing to compare then.
    if (const std::optional<double> quick = short_decimal_value(payload)) {
      ++answered;
      expect_same(*quick, string_to_number(text), text);
    }
  }
  // Without this floor the loop would also pass if the quick reading declined everything.
  EXPECT_GT(answered, size_t{20000});
  // The texts it leaves to the full conversion.
  for (const char* text : {"", ".", "..", "1.2.3", "-1", "+1", " 1", "1 ", "1e5", "0x1"}) {
    uint64_t payload = 0x00FFFFFFFFFFFFFFull;
    for (size_t k = 0; text[k] != 0; ++k) {
      payload &= ~(uint64_t{0xFF} << (8 * k));
      payload |= uint64_t(static_cast<unsigned char>(text[k])) << (8 * k);
    }
    // Some of these texts are valid numbers, such as 1e5 and 0x1; the quick reading must still
    // decline them and not return a partial value.
    EXPECT_FALSE(short_decimal_value(payload).has_value()) << text;
  }
}

TEST(StringToNumber, RadixPrefixes) {
  // A sign is refused on either side of a prefix, though white space around the text is trimmed.
  // 0x200000000000010001 is 2^69 + 2^16 + 1, or (2^53 + 1 + 2^-16) * 2^16: just above the tie, so
  // it rounds up to 2^53 + 2 before scaling. With 0x...30000 the factor is 2^53 + 3, an exact tie
  // that goes to the even 2^53 + 4. 256 digits f make 2^1024 - 1, which rounds past the largest
  // double to infinity.
  const NumberCase cases[] = {
      {"0x1F", 31}, {"0X1f", 31}, {"0xffffffff", 4294967295.0}, {"0x100000000", 4294967296.0},
      {"0x", kNaN}, {"0x+1", kNaN}, {"0x-1", kNaN}, {"-0x1", kNaN}, {"+0x1", kNaN}, {"0xg", kNaN},
      {"0b101", 5}, {"0B2", kNaN}, {"0o17", 15}, {"0O8", kNaN}, {"0b", kNaN}, {" 0x10 ", 16},
      {"0x10000000000000001", 18446744073709551616.0}, {"0x000000000000000000000001", 1},
      {"0x1fffffffffffff", 9007199254740991.0},
      // 2^53 + 1 is a tie and goes to the even 2^53; one more low bit beyond makes it round up.
      {"0x20000000000001", 9007199254740992.0},
      {"0x200000000000010001", std::ldexp(9007199254740994.0, 16)},
      {"0x200000000000030000", std::ldexp(9007199254740996.0, 16)},
      {"0b" + std::string(1025, '1'), kInf}, {"0x" + std::string(256, 'f'), kInf},
      {"0x1" + std::string(255, '0'), std::ldexp(1.0, 1020)},
  };
  for (const auto& c : cases) expect_same(string_to_number(c.text), c.expected, c.text);
}

// The two ends of int64_t are reserved for the infinities, so a caller can tell them from large
// finite values. Finite input saturates one step inside: 2^63 gives max - 1 and -1e300 gives -max,
// which is min + 1.
TEST(IntegerOrInfinity, MapsInfinitiesAndSaturates) {
  EXPECT_EQ(to_integer_or_infinity(-kInf), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(to_integer_or_infinity(kInf), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(to_integer_or_infinity(-1e300), -std::numeric_limits<int64_t>::max());
  EXPECT_EQ(to_integer_or_infinity(9223372036854775808.0), std::numeric_limits<int64_t>::max() - 1);
  EXPECT_EQ(to_integer_or_infinity(kNaN), 0);
  EXPECT_EQ(to_integer_or_infinity(-0.0), 0);
  EXPECT_EQ(to_integer_or_infinity(-2.9), -2);
  EXPECT_EQ(to_integer_or_infinity(2.9), 2);
}

TEST(FixedWidth, ModularResults) {
  struct Case {
    double x;
    int32_t int32;
    uint32_t uint32;
    uint16_t uint16;
    uint8_t uint8;
  };
  // The fraction is dropped first, then the value is taken modulo 2^32, 2^16 or 2^8: -1.9 becomes
  // -1 and so 4294967295, 65535 or 255. -2147483649 wraps to 2147483647 as an int32. Large doubles
  // are multiples of high powers of two, so 2^63 leaves 0, while 2^64 - 2^11 still leaves -2048 in
  // the low 32 bits.
  const Case cases[] = {
      {4294967296.0 + 5, 5, 5, 5, 5},
      {-1, -1, 4294967295u, 65535, 255},
      {1e20, 1661992960, 1661992960u, 0, 0},
      {257, 257, 257, 257, 1},
      {-2147483649.0, 2147483647, 2147483647u, 65535, 255},
      {2147483648.0, -2147483647 - 1, 2147483648u, 0, 0},
      {-1.9, -1, 4294967295u, 65535, 255},
      {kNaN, 0, 0, 0, 0},
      {kInf, 0, 0, 0, 0},
      {-kInf, 0, 0, 0, 0},
      {-0.0, 0, 0, 0, 0},
      {9223372036854775808.0, 0, 0, 0, 0},
      {-18446744073709551616.0 - 33554432.0 /* -(2^64 + 2^25) */, -33554432, 4261412864u, 0, 0},
      {1.7976931348623157e308, 0, 0, 0, 0},
      {18446744073709549568.0 /* 2^64 - 2^11 */, -2048, 4294965248u, 63488, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_int32(c.x), c.int32) << c.x;
    EXPECT_EQ(to_uint32(c.x), c.uint32) << c.x;
    EXPECT_EQ(to_uint16(c.x), c.uint16) << c.x;
    EXPECT_EQ(to_uint8(c.x), c.uint8) << c.x;
  }
}

TEST(FixedWidth, Uint8ClampRoundsHalfToEven) {
  // Ties go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, and 254.5 gives 254.
  // Adding a half and truncating would get 0.5, 2.5 and 254.5 wrong.
  const std::pair<double, int> cases[] = {{2.5, 2}, {3.5, 4}, {-1, 0}, {kNaN, 0}, {300, 255}, {254.5, 254},
                                          {254.50001, 255}, {0.5, 0}, {0.50001, 1}, {1.5, 2}, {-0.0, 0},
                                          {kInf, 255}, {-kInf, 0}, {255, 255}, {7, 7}};
  for (auto [x, want] : cases) EXPECT_EQ(to_uint8_clamp(x), want) << x;
}

TEST(BigIntText, SyntaxAndDigits) {
  struct Case {
    std::string text;
    BigIntTextError error;
    int radix;
    bool negative;
    // Significant digits without sign, prefix or leading zeros, in the letter case of the input.
    // Zero is the empty string, and its sign is dropped, so "-0" expects `negative` to be false.
    std::string digits;
  };
  const Case cases[] = {
      {"", BigIntTextError::None, 10, false, ""},
      {"   ", BigIntTextError::None, 10, false, ""},
      {" -12 ", BigIntTextError::None, 10, true, "12"},
      {"-0", BigIntTextError::None, 10, false, ""},
      {"+007", BigIntTextError::None, 10, false, "7"},
      {"0x1F", BigIntTextError::None, 16, false, "1F"},
      {"0B0011", BigIntTextError::None, 2, false, "11"},
      {"0o777", BigIntTextError::None, 8, false, "777"},
      {"0x-1", BigIntTextError::Syntax, 10, false, ""}, {"-0x1", BigIntTextError::Syntax, 10, false, ""}, {"1_000", BigIntTextError::Syntax, 10, false, ""},
      {"0x", BigIntTextError::Syntax, 10, false, ""}, {"1.5", BigIntTextError::Syntax, 10, false, ""}, {"1e3", BigIntTextError::Syntax, 10, false, ""},
      {"-", BigIntTextError::Syntax, 10, false, ""}, {"+", BigIntTextError::Syntax, 10, false, ""}, {"0o8", BigIntTextError::Syntax, 10, false, ""},
      {"0b2", BigIntTextError::Syntax, 10, false, ""}, {"1n", BigIntTextError::Syntax, 10, false, ""}, {"--1", BigIntTextError::Syntax, 10, false, ""},
      {"Infinity", BigIntTextError::Syntax, 10, false, ""}, {"1\xC2\x85", BigIntTextError::Syntax, 10, false, ""},
  };
  for (const auto& c : cases) {
    BigIntText got = scan_big_int_text(c.text);
    EXPECT_EQ(got.error, c.error) << c.text;
    // After a refusal the other fields are not compared; their values in those rows are
    // placeholders.
    if (c.error != BigIntTextError::None) continue;
    EXPECT_EQ(got.radix, c.radix) << c.text;
    EXPECT_EQ(got.negative, c.negative) << c.text;
    EXPECT_EQ(got.digits, c.digits) << c.text;
  }
}

TEST(BigIntText, SizeLimitCountsSignificantDigitsOnly) {
  // (349,527 - 1) * 3 = 1,048,578 > 1,048,575: refused before parsing.
  EXPECT_EQ(scan_big_int_text(std::string(349527, '9')).error, BigIntTextError::TooLarge);
  // (349,526 - 1) * 3 = 1,048,575 meets the limit exactly, so the bound is inclusive.
  EXPECT_EQ(scan_big_int_text(std::string(349526, '9')).error, BigIntTextError::None);
  EXPECT_EQ(scan_big_int_text(std::string(100000, '0') + std::string(349526, '9')).error, BigIntTextError::None);
  EXPECT_EQ(scan_big_int_text(std::string(320000, '9')).error, BigIntTextError::None);
  // Radix 16 guarantees 4 bits a digit, radix 2 one.
  EXPECT_EQ(scan_big_int_text("0x" + std::string(262144, 'f')).error, BigIntTextError::None);
  // (262,145 - 1) * 4 = 1,048,576 is one over the limit; one digit fewer gives 1,048,572.
  EXPECT_EQ(scan_big_int_text("0x" + std::string(262145, 'f')).error, BigIntTextError::TooLarge);
  EXPECT_EQ(scan_big_int_text("0b" + std::string(1048576, '1')).error, BigIntTextError::None);
  EXPECT_EQ(scan_big_int_text("0b" + std::string(1048577, '1')).error, BigIntTextError::TooLarge);
  // A syntax fault anywhere wins over the size.
  EXPECT_EQ(scan_big_int_text(std::string(400000, '9') + "x").error, BigIntTextError::Syntax);
}

TEST(BigIntText, WorkCharge) {
  EXPECT_EQ(big_int_parse_charge(0, 3), 0u);
  EXPECT_EQ(big_int_parse_charge(20, 3), 0u);  // w = 2
  // 315,653 decimal digits: w = 315653 * 4 / 64 + 1 = 19729, charge 19729^2 / 128.
  EXPECT_EQ(big_int_parse_charge(315653, 3), 19729u * 19729u / 128);
  EXPECT_EQ(scan_big_int_text(std::string(315653, '1')).charge, 19729u * 19729u / 128);
  // Here w is 2^36 + 1, whose square does not fit in 64 bits; the charge must saturate and not
  // wrap to a small number.
  EXPECT_EQ(big_int_parse_charge(uint64_t{1} << 40, 3), std::numeric_limits<uint32_t>::max());
}

}  // namespace
}  // namespace vemla::numeric_text
