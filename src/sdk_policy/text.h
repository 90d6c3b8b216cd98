#pragma once
// Text rules shared by the SDK policy's checks: well-formed UTF-8 as the Unicode Standard
// defines it (no overlong forms, no surrogates, nothing above U+10FFFF) and lengths in UTF-16
// code units, the unit in which widget script sees its strings.

#include <cstddef>
#include <string_view>

namespace zwidget_sdk_policy {

// The length (2, 3 or 4) of the well-formed multi-byte sequence that begins at `pos`; 0 for an
// ASCII byte, a byte that begins no well-formed sequence, or a position at or past the end.
size_t utf8_sequence_length(std::string_view text, size_t pos);

// True when every byte of 0x80 or more begins a well-formed sequence (an empty text is well formed).
bool well_formed(std::string_view text);

// UTF-16 code units: 2 per 4-byte sequence, 1 per ASCII byte, 2- or 3-byte sequence, and 1 per
// byte that begins no well-formed sequence.
size_t utf16_length(std::string_view text);

}  // namespace zwidget_sdk_policy
