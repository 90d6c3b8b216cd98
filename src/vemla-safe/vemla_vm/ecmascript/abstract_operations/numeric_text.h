#pragma once
// The text and double halves of the numeric conversions, free of the heap and the agent:
// StringToNumber over UTF-8 text, the IntegerOrInfinity mapping, the fixed-width integer
// conversions of a double, ToUint8Clamp, and the scan of a StringIntegerLiteral for
// StringToBigInt (radix, sign, significant digits, the size check and the work charge).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vemla::numeric_text {

// Strips ECMAScript white space and line terminators from both ends of UTF-8 text.
std::string_view trim_js_whitespace(std::string_view text);

// StringToNumber of UTF-8 text: correctly rounded, locale-free; NaN for anything that is not a
// StringNumericLiteral.
double string_to_number(std::string_view text);

// Word-at-a-time helpers over text read as little-endian 64-bit words (the first byte lowest).
// The length of an inline string's text: the place of the first 0xFF byte of its seven-byte
// payload (byte 7 stands in when all seven are text). A borrow reaches no byte below the first.
inline size_t inline_text_length(uint64_t payload) {
  const uint64_t w = payload | 0xFF00000000000000ull;
  return static_cast<size_t>(__builtin_ctzll((~w - 0x0101010101010101ull) & w & 0x8080808080808080ull) >> 3);
}
// The bytes of `word` that are no ASCII decimal digit, as nonzero high nibbles: a digit's high
// nibble is 3 and stays 3 when 6 is added. A carry out of a byte of 0xFA or more reaches only the
// bytes above it, so the lowest marked byte is always the first that is no digit.
inline uint64_t non_digit_bytes(uint64_t word) {
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3030303030303030ull;
  return ((word & kHigh) ^ kThrees) | (((word + 0x0606060606060606ull) & kHigh) ^ kThrees);
}
// The value of eight ASCII digits, the first (lowest) byte the most significant: pairs, then
// quadruples, then the eight, each step one multiply-add over the word's bytes.
inline uint64_t eight_digits_value(uint64_t word) {
  uint64_t v = word - 0x3030303030303030ull;
  v = v * 10 + (v >> 8);  // byte 2i: the pair of digits 2i and 2i + 1
  constexpr uint64_t kPairs = 0x000000FF000000FFull;
  v = ((v & kPairs) * (100 + (1000000ull << 32)) + ((v >> 16) & kPairs) * (1 + (10000ull << 32))) >> 32;
  return v & 0xFFFFFFFFull;
}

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
