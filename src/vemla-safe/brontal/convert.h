#pragma once
// Conversions between big integers and digits of a radix: parsing text, building from digit
// slices, writing digits and text in any radix, and the padded text forms (decimal, binary,
// octal, hexadecimal) with width, fill, alignment, sign and alternate-form options.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "vemla-safe/brontal/bigint.h"
#include "vemla-safe/brontal/biguint.h"
#include "vemla-safe/brontal/error.h"

namespace brontal {

// ---- Building from digits (text and digit slices are static members of BigUint and BigInt) ----
// Values of `bits` bits each (1 to 8), least significant first.
BigUint from_bitwise_digits_le(std::span<const uint8_t> values, unsigned bits);
BigUint from_bitwise_digits_le_straddling(std::span<const uint8_t> values, unsigned bits);
// Big-endian values (not empty) of a radix that is not a power of two.
BigUint from_radix_chunks_be(std::span<const uint8_t> values, uint32_t radix);

// ---- Digits and text ------------------------------------------------------------------------
// Digit values least significant first (zero gives [0]); radix 2 to 256.
zw::Result<std::vector<uint8_t>, BigError> to_radix_le(const BigUint& u, uint32_t radix);
std::vector<uint8_t> to_bitwise_digits_le(const BigUint& u, unsigned bits);
std::vector<uint8_t> to_bitwise_digits_le_straddling(const BigUint& u, unsigned bits);
// ASCII digits (lower case) least significant first; radix 2 to 36.
zw::Result<std::string, BigError> to_str_radix_reversed(const BigUint& u, uint32_t radix);
// The text, most significant digit first; radix 2 to 36.
zw::Result<std::string, BigError> radix_text(const BigUint& u, uint32_t radix);
// The top 64 significant bits, the lowest set when any lower bit is 1 (rounding to odd).
uint64_t high_bits_to_u64(const BigUint& v);

// ---- Padded text forms ----------------------------------------------------------------------
enum class TextForm : uint8_t { Decimal, Debug, Binary, Octal, LowerHex, UpperHex };

struct FormatSpec {
  enum class Align : uint8_t { Unknown, Left, Right, Center };
  char32_t fill = U' ';
  Align align = Align::Unknown;
  size_t width = 0;  // 0: no minimum width
  std::optional<size_t> precision;
  bool sign_plus = false;
  bool alternate = false;  // the radix prefix "0b", "0o" or "0x"
  bool zero_pad = false;   // "0" between sign and prefix and the digits
};

std::string format(const BigUint& v, TextForm form, const FormatSpec& spec = {});
std::string format(const BigInt& v, TextForm form, const FormatSpec& spec = {});
// The error's message through the padding of plain text (precision truncates).
std::string format(const ParseBigIntError& e, const FormatSpec& spec = {});

}  // namespace brontal
