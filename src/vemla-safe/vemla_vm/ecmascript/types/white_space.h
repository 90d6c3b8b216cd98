#pragma once
// The white-space scan behind number parsing and trimming: ECMAScript's WhiteSpace and
// LineTerminator code points (and nothing else), tested with a few ranges and a bit mask, over
// WTF-8 text. StringToNumber, StringToBigInt, parseInt, parseFloat and the trims all skip with it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vemla::white_space {

// Whether code point `c` is WhiteSpace or LineTerminator: U+0009-000D, U+0020, U+00A0, U+1680,
// U+2000-200A, U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF.
constexpr bool is_white_space(uint32_t c) {
  if (c < 0x80) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x1680) return c == 0xA0;
  if (c < 0x2000) return c == 0x1680;
  if (c <= 0x205F) {
    // U+2000-200A, 2028, 2029, 202F and 205F as bits of the offset from U+2000 (below 64), then
    // U+205F alone.
    constexpr uint64_t kMask = 0x7FFull | (1ull << 0x28) | (1ull << 0x29) | (1ull << 0x2F);
    const uint32_t off = c - 0x2000;
    return off < 64 ? ((kMask >> off) & 1) != 0 : c == 0x205F;
  }
  return c == 0x3000 || c == 0xFEFF;
}

// A cursor over WTF-8 text: the bytes not yet read and how far the scan has come.
struct Cursor {
  std::string_view rest;
  size_t offset = 0;
};

// The first code point that is not white space: where it starts and where it ends.
struct Found {
  size_t start = 0;
  size_t end = 0;
};

// Skips the leading white space of the cursor's text; answers the first other code point (the
// cursor then stands after it) or nothing when only white space remains (the cursor at the end).
// Surrogate code points, three bytes in WTF-8, are not white space; a malformed byte counts as a
// code point of its own that is not white space.
std::optional<Found> skip_leading_white_space(Cursor& cursor);

// The number of bytes of white space at the start and at the end of `text`.
size_t leading_white_space_bytes(std::string_view text);
size_t trailing_white_space_bytes(std::string_view text);
// `text` without its leading and trailing white space.
std::string_view trim(std::string_view text);

}  // namespace vemla::white_space
