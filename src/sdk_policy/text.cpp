/*
 * Classifies UTF-8 sequences and counts the UTF-16 units a text would take. The count walks the
 * text with the sequence-length function and moves on by at least one byte per step, so it also
 * ends on malformed input.
 */
#include "sdk_policy/text.h"

#include <cstdint>

#include "base/utf8.h"

namespace zwidget_sdk_policy {

size_t utf8_sequence_length(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data()) + pos;
  if (s[0] < 0x80) return 0;
  const zw::Utf8Sequence seq = zw::decode_utf8(s, text.size() - pos);
  return seq.valid() ? seq.length : 0;
}

bool well_formed(std::string_view text) { return zw::is_utf8(text); }

size_t utf16_length(std::string_view text) {
  size_t units = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<uint8_t>(text[i]) < 0x80) {
      ++units;
      ++i;
      continue;
    }
    const size_t n = utf8_sequence_length(text, i);
    if (n == 0) {
      ++units;
      ++i;
    } else {
      // A 4-byte sequence encodes a code point above U+FFFF, which UTF-16 stores as a surrogate
      // pair.
      units += n == 4 ? 2 : 1;
      i += n;
    }
  }
  return units;
}

}  // namespace zwidget_sdk_policy
