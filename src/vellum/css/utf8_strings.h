#pragma once
// UTF-8 helpers of the CSS code that keep rules of their own over the base decoder
// (base/utf8.h): an unchecked reading of a lead byte's sequence, which the tokenizer uses to
// measure an overlong form of an ASCII character, and code point lists cut at a NUL byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellum::utf8_strings {

// The code point at `pos` read without checking the sequence, advancing `pos` past it. At or
// past the end, or on a NUL byte, 0 and `pos` stays. A lead byte takes its continuation bytes
// without checking their pattern (a missing one, at the end or a NUL byte, contributes zero
// bits); a byte that cannot lead gives U+FFFD. Overlong forms, surrogates and values above
// U+10FFFF come back as they stand: callers that need code points use zw::decode_utf8.
uint32_t read_utf8_unchecked(std::string_view text, size_t& pos);
// Appends the UTF-8 form of `c` when it is a Unicode scalar value; surrogates and values past
// U+10FFFF append nothing.
void append_scalar_value(std::string& text, uint32_t c);
// The code points of `text` up to its first NUL byte, each maximal ill-formed subpart read as
// one U+FFFD.
std::vector<uint32_t> utf8_to_utf32(std::string_view text);
// The code points as UTF-8; values that are not scalar values are left out.
std::string utf32_to_utf8(const std::vector<uint32_t>& code_points);

}  // namespace vellum::utf8_strings
