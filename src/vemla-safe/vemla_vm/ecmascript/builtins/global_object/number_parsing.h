#pragma once
// The text halves of parseInt and parseFloat, free of the heap and the agent: they read WTF-8
// bytes (a lone surrogate is never white space or a digit, so it stops a scan as U+FFFD would)
// and answer a double, -0 included. The benchmark, the fuzz target and the differential tests
// call them directly.

#include <array>
#include <cstdint>
#include <string_view>

namespace vemla::global_object {

// parseInt's steps after the conversions: skip white space, read a sign, apply the radix rules
// (0 means 10 with an optional "0x" prefix; 16 strips the prefix too; below 2 or above 36 is
// NaN), then the longest run of radix digits. A run whose value fits 128 bits is computed
// exactly and rounded once (ties to even); a longer one is rounded from its exact value too, and
// is Infinity past the double range.
struct ParsedNumber {
  double value;
  size_t scanned;  // the bytes the scan looked at, charged to the poll countdown
};
ParsedNumber parse_int_text(std::string_view text, int32_t radix);

// parseFloat's steps after ToString: skip white space, then "Infinity" with its signs, or the
// longest StrDecimalLiteral prefix converted with correct rounding; NaN when there is none.
ParsedNumber parse_float_text(std::string_view text);

// Every byte's radix digit value (0-9, then a-z or A-Z for 10-35), or 36 for any other byte.
inline constexpr std::array<uint8_t, 256> kRadixDigits = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const int lower = c | 0x20;
    t[size_t(c)] = c >= '0' && c <= '9' ? uint8_t(c - '0') : lower >= 'a' && lower <= 'z' ? uint8_t(lower - 'a' + 10) : 36;
  }
  return t;
}();

// The value of a radix digit, or 36 for any other byte.
inline int radix_digit_value(unsigned char c) { return kRadixDigits[c]; }

// The length of the run of radix-`radix` digits at the start of `text`.
size_t radix_digit_run_len(std::string_view text, int radix);

}  // namespace vemla::global_object
