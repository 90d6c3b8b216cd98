#include "sdk_policy/text.h"

#include <cstdint>

namespace zwidget_sdk_policy {
namespace {

inline bool continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

size_t utf8_sequence_length(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const size_t left = text.size() - pos;
  const uint8_t b0 = s[pos];
  if (b0 < 0xC2) return 0;  // ASCII, a continuation byte, or an overlong 2-byte lead
  if (b0 < 0xE0) return left >= 2 && continuation(s[pos + 1]) ? 2 : 0;
  if (b0 < 0xF0) {
    if (left < 3) return 0;
    const uint8_t b1 = s[pos + 1];
    // E0 needs A0..BF (no overlong forms); ED needs 80..9F (no surrogates).
    const uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const uint8_t hi = b0 == 0xED ? 0x9F : 0xBF;
    if (b1 < lo || b1 > hi || !continuation(s[pos + 2])) return 0;
    return 3;
  }
  if (b0 > 0xF4 || left < 4) return 0;
  const uint8_t b1 = s[pos + 1];
  // F0 needs 90..BF (no overlong forms); F4 needs 80..8F (nothing above U+10FFFF).
  const uint8_t lo = b0 == 0xF0 ? 0x90 : 0x80;
  const uint8_t hi = b0 == 0xF4 ? 0x8F : 0xBF;
  if (b1 < lo || b1 > hi || !continuation(s[pos + 2]) || !continuation(s[pos + 3])) return 0;
  return 4;
}

bool well_formed(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<uint8_t>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t n = utf8_sequence_length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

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
      units += n == 4 ? 2 : 1;
      i += n;
    }
  }
  return units;
}

}  // namespace zwidget_sdk_policy
