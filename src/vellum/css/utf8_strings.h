#pragma once
// UTF-8 helpers of the CSS code. Reading is lenient the way the tokenizer needs it (no check of
// continuation bytes, a NUL byte reads as the end); validation is strict.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellum::utf8_strings {

inline constexpr uint32_t kReplacement = 0xFFFD;

// The code point at `pos`, advancing `pos` past it. At or past the end, or on a NUL byte, 0 and
// `pos` stays. A lead byte takes its continuation bytes without checking their pattern; a byte
// that cannot lead gives U+FFFD.
uint32_t read_utf8_char(std::string_view text, size_t& pos);
// Appends the UTF-8 form of `c`; surrogates and values past U+10FFFF append nothing.
void append_char(std::string& text, uint32_t c);
// Whether the bytes form well-formed UTF-8 (the empty text does).
bool is_valid_utf8(std::string_view bytes);
// read_utf8_char until it gives 0, so decoding stops at the first NUL byte.
std::vector<uint32_t> utf8_to_utf32(std::string_view text);
std::string utf32_to_utf8(const std::vector<uint32_t>& code_points);

}  // namespace vellum::utf8_strings
