// Edge cases of parsing, digit slices, radix text, the padded text forms and bytes.

#include <gtest/gtest.h>

#include "vemla-safe/brontal/biguint/division_internal.h"
#include "vemla-safe/brontal/test_util.h"

namespace brontal {
namespace {

using test::I;
using test::pow2;
using test::U;
using Bytes = std::vector<uint8_t>;

// Each failing text is paired with the kind of error it must give. An empty text, or a lone plus
// sign, is Empty; a sign with something behind it that is not a digit is InvalidDigit. The digit z
// is worth 35, one too many for radix 35, and radixes 1 and 37 sit just outside the accepted range
// of 2 to 36.
TEST(Parse, RejectsBadText) {
  struct Case {
    std::string_view text;
    uint32_t radix;
    ParseBigIntError::Kind kind;
  };
  const Case cases[] = {
      {"", 10, ParseBigIntError::Empty},         {"+", 10, ParseBigIntError::Empty},
      {"_1", 10, ParseBigIntError::InvalidDigit}, {"+_1", 10, ParseBigIntError::InvalidDigit},
      {"++1", 10, ParseBigIntError::InvalidDigit}, {"-1", 10, ParseBigIntError::InvalidDigit},
      {"1 ", 10, ParseBigIntError::InvalidDigit}, {"1\xc3\xa9", 10, ParseBigIntError::InvalidDigit},
      {"8", 8, ParseBigIntError::InvalidDigit},   {"z", 35, ParseBigIntError::InvalidDigit},
      {"1", 1, ParseBigIntError::InvalidRadix},   {"1", 37, ParseBigIntError::InvalidRadix},
  };
  for (const auto& c : cases) {
    auto r = BigUint::from_str_radix(c.text, c.radix);
    // The assertion must come before the next line, which reads an error that exists only on
    // failure.
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().kind, c.kind) << c.text;
  }
}

// Underscores are skipped after the first digit, even doubled or trailing. The octal and base 32
// pairs sit on either side of 2^64: 1 followed by 21 sevens is 1 + 21·3 = 64 one bits, and f
// followed by twelve v is 4 + 12·5 = 64. Neither 3 nor 5 divides 64, so a text digit can straddle
// two 64-bit digits.
TEST(Parse, AcceptsSeparatorsSignAndCase) {
  struct Case {
    std::string_view text;
    uint32_t radix;
    const char* want;
  };
  const Case cases[] = {
      {"1_000", 10, "1000"},
      {"1__000_", 10, "1000"},
      {"+12", 10, "12"},
      {"FF", 16, "255"},
      {"ff", 16, "255"},
      {"00000000000000000000000000000000001", 10, "1"},
      {"18446744073709551616", 10, "18446744073709551616"},  // a head of 1 and a group of 19
      {"12345678901234567890123456789012345678", 10, "12345678901234567890123456789012345678"},
      {"1777777777777777777777", 8, "18446744073709551615"},
      {"2000000000000000000000", 8, "18446744073709551616"},
      {"fvvvvvvvvvvvv", 32, "18446744073709551615"},
      {"g000000000000", 32, "18446744073709551616"},
      {"zz", 36, "1295"},
  };
  for (const auto& c : cases) {
    auto r = BigUint::from_str_radix(c.text, c.radix);
    ASSERT_TRUE(r.ok()) << c.text;
    EXPECT_EQ(r->to_string(), c.want) << c.text;
  }
}

// Bad values and bad radixes give an empty optional, while an empty slice is a valid zero.
// Little-endian {5, 4, 3} in radix 10 is 5 + 40 + 300 = 345. For BigInt the sign and magnitude
// must agree: Sign::Zero discards the digits, and a negative sign on all-zero digits becomes
// Sign::Zero.
TEST(DigitSlices, FromRadix) {
  EXPECT_TRUE(BigUint::from_radix_be(Bytes{}, 10)->is_zero());
  EXPECT_EQ(*BigUint::from_radix_be(Bytes{1, 0}, 256), BigUint::from_u64(256));
  EXPECT_FALSE(BigUint::from_radix_be(Bytes{2}, 2).has_value());
  EXPECT_FALSE(BigUint::from_radix_be(Bytes{1}, 257).has_value());
  EXPECT_FALSE(BigUint::from_radix_le(Bytes{1}, 1).has_value());
  EXPECT_EQ(*BigUint::from_radix_le(Bytes{0, 1}, 256), BigUint::from_u64(256));
  EXPECT_EQ(*BigUint::from_radix_le(Bytes{5, 4, 3}, 10), BigUint::from_u64(345));
  EXPECT_EQ(BigInt::from_radix_le(Sign::Zero, Bytes{5}, 10)->sign(), Sign::Zero);
  EXPECT_EQ(BigInt::from_radix_le(Sign::Negative, Bytes{0, 0}, 10)->sign(), Sign::Zero);
  EXPECT_EQ(*BigInt::from_radix_be(Sign::Negative, Bytes{1, 2}, 10), I("-12"));
  EXPECT_EQ(from_bitwise_digits_le(Bytes{2}, 8), BigUint::from_u64(2));
}

// Zero must give one digit, not an empty result. 2^64 in radix 16 takes 17 values, sixteen zeros
// and then a 1, so it checks the carry into a second 64-bit digit.
TEST(DigitSlices, ToRadix) {
  EXPECT_EQ(*to_radix_le(BigUint(), 10), Bytes{0});
  EXPECT_EQ(*to_str_radix_reversed(BigUint(), 10), "0");
  Bytes want = {6, 1, 6, 1, 5, 5, 9, 0, 7, 3, 7, 0, 4, 4, 7, 6, 4, 4, 8, 1};
  EXPECT_EQ(*to_radix_le(pow2(64), 10), want);
  EXPECT_EQ(*to_radix_le(BigUint::from_u64(8), 8), (Bytes{0, 1}));
  EXPECT_EQ(*to_radix_le(BigUint::from_u64(32), 32), (Bytes{0, 1}));
  EXPECT_EQ(*to_radix_le(BigUint::from_u64(256), 256), (Bytes{0, 1}));
  EXPECT_EQ(*to_radix_le(pow2(64), 16), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(to_radix_le(BigUint(), 257).error().kind, BigErrorKind::InvalidRadix);
  EXPECT_EQ(to_str_radix_reversed(BigUint(), 37).error().message(), "The radix must be within 2...36");
  EXPECT_EQ(radix_text(BigUint(), 1).error().message(), "The radix must be within 2...36");
}

// Plain repeated division by 10^9, the reference for the split conversion.
std::string decimal_by_division(BigUint v) {
  // The loop below would produce no characters for zero.
  if (v.is_zero()) return "0";
  std::string out;
  while (!v.is_zero()) {
    // The call leaves the quotient in v and returns the remainder, which is why the loop ends; v
    // is a by-value copy, so the caller's number is untouched.
    Digit r = detail::divide_by_digit_nonzero(v, 1000000000);
    // Exactly nine characters per remainder keep inner zeros. For 1000000005 the remainders 5 and
    // 1 give 500000000 and 100000000; dropping the zeros at the end and reversing yields
    // 1000000005.
    for (int i = 0; i < 9; ++i) {
      out.push_back(static_cast<char>('0' + r % 10));
      r /= 10;
    }
  }
  while (out.size() > 1 && out.back() == '0') out.pop_back();
  return std::string(out.rbegin(), out.rend());
}

// Lengths on both sides of 32 digits are compared with the plain division above, which shares no
// splitting logic with to_string.
TEST(DigitSlices, SplitConversionAroundItsThreshold) {
  for (size_t digits : {31u, 32u, 33u, 100u}) {
    std::vector<Digit> v(digits);
    // Unsigned multiplication wraps modulo 2^64, so this is a fixed pattern and a failure repeats
    // exactly. Digit 0 is all ones.
    for (size_t i = 0; i < digits; ++i) v[i] = ~(i * 0x9e3779b97f4a7c15u);
    BigUint x = BigUint::from_digits(v);
    EXPECT_EQ(x.to_string(), decimal_by_division(x)) << digits;
  }
  // 10^k keeps every inner zero.
  for (uint32_t k : {19u, 600u, 1234u}) {
    BigUint p = BigUint::from_u64(10).pow(k);
    EXPECT_EQ(p.to_string(), "1" + std::string(k, '0'));
  }
}

// 3 and 255 are the smallest and largest radixes up to 256 that are not powers of two. A round
// trip shows only that the two directions agree with each other.
TEST(DigitSlices, ExtremeHalfDigitBasesRoundTrip) {
  BigUint x = U("98765432109876543210987654321098765432109876543210987654321");
  for (uint32_t radix : {3u, 255u}) {
    auto le = to_radix_le(x, radix);
    EXPECT_EQ(*BigUint::from_radix_le(*le, radix), x);
  }
}

// Starts from the default options and lets the callable change some, so each expectation spells
// out just the fields that differ.
template <typename F>
FormatSpec spec(F set) {
  FormatSpec s;
  set(s);
  return s;
}

// Zero padding goes between prefix and digits and counts both sign and prefix: -0x000ff is 1 + 2 +
// 3 + 2 = 8 characters. Without an alignment numbers go to the right. Width counts characters, not
// UTF-8 bytes, so one é fills 42 to width 3 although it takes two bytes.
TEST(TextForms, PaddingLikeMachineIntegers) {
  FormatSpec alt;
  alt.alternate = true;
  alt.zero_pad = true;
  alt.width = 8;
  EXPECT_EQ(format(I("-255"), TextForm::Decimal), "-255");
  EXPECT_EQ(format(I("-255"), TextForm::LowerHex, alt), "-0x000ff");
  EXPECT_EQ(format(I("-255"), TextForm::UpperHex, alt), "-0x000FF");
  EXPECT_EQ(format(I("255"), TextForm::UpperHex), "FF");
  EXPECT_EQ(format(I("5"), TextForm::Binary, spec([](FormatSpec& s) { s.alternate = true; })), "0b101");
  EXPECT_EQ(format(I("8"), TextForm::Octal, spec([](FormatSpec& s) { s.alternate = true; })), "0o10");
  EXPECT_EQ(format(I("-8"), TextForm::Octal), "-10");
  EXPECT_EQ(format(U("42"), TextForm::Debug, spec([](FormatSpec& s) { s.sign_plus = true; })), "+42");
  FormatSpec wide = spec([](FormatSpec& s) { s.fill = U'*'; s.align = FormatSpec::Align::Center; s.width = 7; });
  EXPECT_EQ(format(I("-42"), TextForm::Decimal, wide), "**-42**");
  EXPECT_EQ(format(I("42"), TextForm::Decimal, spec([](FormatSpec& s) { s.width = 5; })), "   42");
  EXPECT_EQ(format(I("42"), TextForm::Decimal, spec([](FormatSpec& s) { s.align = FormatSpec::Align::Left; s.width = 5; })), "42   ");
  EXPECT_EQ(format(I("42"), TextForm::Decimal, spec([](FormatSpec& s) { s.fill = U'é'; s.width = 3; })), "é42");
}

// The message has 29 characters, so width 32 adds three spaces; precision 7 cuts it after its
// first word.
TEST(TextForms, ParseErrors) {
  ParseBigIntError empty{ParseBigIntError::Empty};
  ParseBigIntError digit{ParseBigIntError::InvalidDigit};
  EXPECT_EQ(format(empty), "cannot parse integer from empty string");
  EXPECT_EQ(format(digit, spec([](FormatSpec& s) { s.align = FormatSpec::Align::Right; s.width = 32; })),
            "   invalid digit found in string");
  EXPECT_EQ(format(digit, spec([](FormatSpec& s) { s.precision = 7; })), "invalid");
}

// 2^64 + 1 has 65 bits. Its top 64 are 2^63, and the dropped 1 sets the lowest bit, giving 2^63 +
// 1; for 2^64 the dropped bit is 0 and 2^63 stays. Values under 64 bits are returned unshifted.
TEST(TextForms, HighBits) {
  EXPECT_EQ(high_bits_to_u64(BigUint()), 0u);
  EXPECT_EQ(high_bits_to_u64(BigUint::from_u64(77)), 77u);
  EXPECT_EQ(high_bits_to_u64(add_digit(pow2(64), 1)), (Digit{1} << 63) + 1);
  EXPECT_EQ(high_bits_to_u64(pow2(64)), Digit{1} << 63);
  EXPECT_EQ(high_bits_to_u64(add_digit(pow2(200), 1)), (Digit{1} << 63) + 1);
}

// Signed output is the shortest two's complement form. 128 needs a leading zero byte because 0x80
// alone reads as -128, and -129 is 65536 - 129 = 0xFF7F. Input may be longer than needed: three
// 0xFF bytes still mean -1, and no bytes mean zero.
TEST(Bytes, SignedAndUnsignedTables) {
  EXPECT_EQ(BigUint().to_be_bytes(), Bytes{0});
  EXPECT_EQ(BigUint::from_u64(256).to_be_bytes(), (Bytes{1, 0}));
  EXPECT_EQ(BigUint::from_be_bytes(Bytes{0, 0, 1}), BigUint::from_u64(1));
  EXPECT_TRUE(BigUint::from_be_bytes(Bytes{}).is_zero());
  struct Case {
    const char* v;
    Bytes be;
  };
  const Case cases[] = {
      {"0", {0x00}},         {"127", {0x7F}},         {"128", {0x00, 0x80}},  {"255", {0x00, 0xFF}},
      {"-1", {0xFF}},        {"-128", {0x80}},        {"-129", {0xFF, 0x7F}}, {"-256", {0xFF, 0x00}},
      {"-32768", {0x80, 0x00}}, {"32768", {0x00, 0x80, 0x00}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(I(c.v).to_be_bytes(), c.be) << c.v;
    Bytes le(c.be.rbegin(), c.be.rend());
    EXPECT_EQ(I(c.v).to_le_bytes(), le) << c.v;
    EXPECT_EQ(BigInt::from_be_bytes(c.be), I(c.v)) << c.v;
    EXPECT_EQ(BigInt::from_le_bytes(le), I(c.v)) << c.v;
  }
  EXPECT_EQ(BigInt::from_be_bytes(Bytes{0xFF}), I("-1"));
  EXPECT_EQ(BigInt::from_be_bytes(Bytes{0x00, 0x00}).sign(), Sign::Zero);
  EXPECT_EQ(BigInt::from_be_bytes(Bytes{0xFF, 0xFF, 0xFF}), I("-1"));
  EXPECT_EQ(BigInt::from_be_bytes(Bytes{}).sign(), Sign::Zero);
}

}  // namespace
}  // namespace brontal
