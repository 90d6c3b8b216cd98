// The white-space scan over WTF-8 text.

#include "vemla-safe/vemla_vm/ecmascript/types/white_space.h"

namespace vemla::white_space {

namespace {

// One code point at the start of `s` (non-empty): its value and its length in bytes. A byte that
// starts no well-formed sequence reads as a one-byte code point above U+10FFFF (never white space).
struct Decoded {
  uint32_t c;
  size_t n;
};
Decoded decode(std::string_view s) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i])); };
  const uint32_t lead = b(0);
  if (lead < 0x80) return {lead, 1};
  auto continuation = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  // Overlong forms and values above U+10FFFF are no sequence: C0 8D is not a carriage return.
  if ((lead & 0xE0) == 0xC0 && continuation(1)) {
    const uint32_t c = ((lead & 0x1F) << 6) | (b(1) & 0x3F);
    if (c >= 0x80) return {c, 2};
  } else if ((lead & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
    const uint32_t c = ((lead & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    if (c >= 0x800) return {c, 3};
  } else if ((lead & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3)) {
    const uint32_t c = ((lead & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    if (c >= 0x10000 && c <= 0x10FFFF) return {c, 4};
  }
  return {0x110000, 1};
}

}  // namespace

std::optional<Found> skip_leading_white_space(Cursor& cursor) {
  while (!cursor.rest.empty()) {
    // The ASCII loop first: most texts start with a printable byte.
    const unsigned char first = static_cast<unsigned char>(cursor.rest.front());
    const Decoded d = first < 0x80 ? Decoded{first, 1} : decode(cursor.rest);
    const size_t start = cursor.offset;
    cursor.rest.remove_prefix(d.n);
    cursor.offset += d.n;
    if (!is_white_space(d.c)) return Found{start, cursor.offset};
  }
  return std::nullopt;
}

size_t leading_white_space_bytes(std::string_view text) {
  Cursor cursor{text, 0};
  std::optional<Found> found = skip_leading_white_space(cursor);
  return found ? found->start : text.size();
}

size_t trailing_white_space_bytes(std::string_view text) {
  size_t n = 0;
  while (n < text.size()) {
    // Step back over continuation bytes to the start of the last code point (at most 4 bytes).
    size_t start = text.size() - n - 1;
    const size_t lowest = text.size() - n >= 4 ? text.size() - n - 4 : 0;
    while (start > lowest && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const std::string_view last = text.substr(start, text.size() - n - start);
    const Decoded d = decode(last);
    if (d.n != last.size() || !is_white_space(d.c)) break;
    n += d.n;
  }
  return n;
}

std::string_view trim(std::string_view text) {
  text.remove_prefix(leading_white_space_bytes(text));
  text.remove_suffix(trailing_white_space_bytes(text));
  return text;
}

}  // namespace vemla::white_space
