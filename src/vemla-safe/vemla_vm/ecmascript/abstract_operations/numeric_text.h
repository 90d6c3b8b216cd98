#pragma once
// The text and double halves of the numeric conversions, free of the heap and the agent:
// StringToNumber over UTF-8 text, the IntegerOrInfinity mapping, the fixed-width integer
// conversions of a double, ToUint8Clamp, and the scan of a StringIntegerLiteral for
// StringToBigInt (radix, sign, significant digits, the size check and the work charge).

#include <cstdint>
#include <optional>
#include <string_view>

namespace vemla::numeric_text {

// Strips ECMAScript white space and line terminators from both ends of UTF-8 text.
std::string_view trim_js_whitespace(std::string_view text);

// StringToNumber of UTF-8 text: correctly rounded, locale-free; NaN for anything that is not a
// StringNumericLiteral.
double string_to_number(std::string_view text);

// StringToNumber of an inline string (the seven-byte payload of a value word, 0xFF after its
// text) that is plain decimal digits with at most one point and at least one digit: no white
// space, sign, exponent or prefix. At most seven digits are an exact integer, and their value
// over an exact power of ten is one correctly rounded division. None for any other text, which
// string_to_number answers.
std::optional<double> short_decimal_value(uint64_t payload);

// The IntegerOrInfinity mapping: NaN and both zeros give 0, +Infinity INT64_MAX, -Infinity
// INT64_MIN, a finite value its truncation saturated to -(2^63 - 1) .. 2^63 - 2.
int64_t to_integer_or_infinity(double x);

// The modular integer conversions of a double: the low 32, 16 or 8 bits of the result are the
// answer (NaN, zeros and infinities give 0).
uint64_t to_uint_bits(double x);
inline int32_t to_int32(double x) { return static_cast<int32_t>(static_cast<uint32_t>(to_uint_bits(x))); }
inline uint32_t to_uint32(double x) { return static_cast<uint32_t>(to_uint_bits(x)); }
inline uint16_t to_uint16(double x) { return static_cast<uint16_t>(to_uint_bits(x)); }
inline uint8_t to_uint8(double x) { return static_cast<uint8_t>(to_uint_bits(x)); }
// ToUint8Clamp: clamp to 0..255, round half to even, NaN gives 0.
uint8_t to_uint8_clamp(double x);

// A StringIntegerLiteral split for parsing, or the reason it is refused.
enum class BigIntTextError : uint8_t { None, Syntax, TooLarge };
struct BigIntText {
  BigIntTextError error = BigIntTextError::None;
  int radix = 10;
  bool negative = false;
  std::string_view digits;  // the significant digits (leading zeros dropped); empty for zero
  uint32_t charge = 0;      // work units to take off the poll countdown after parsing
};
// The largest value of (significant digits - 1) * guaranteed bits per digit that is parsed.
inline constexpr uint64_t kMaxBigIntDigitBits = 0xFFFFF;
BigIntText scan_big_int_text(std::string_view text);
// The quadratic work charge of parsing `digits` significant digits of `bits_per_digit` bits.
uint32_t big_int_parse_charge(uint64_t digits, uint64_t bits_per_digit);

}  // namespace vemla::numeric_text
