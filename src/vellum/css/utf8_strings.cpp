#include "vellum/css/utf8_strings.h"

#include "base/utf8.h"

namespace vellum::utf8_strings {

uint32_t read_utf8_unchecked(std::string_view text, size_t& pos) {
  if (pos >= text.size()) return 0;
  const uint8_t lead = static_cast<uint8_t>(text[pos]);
  if (lead == 0) return 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  if (lead < 0xC0 || lead > 0xF7) {
    ++pos;
    return zw::kReplacementCharacter;  // a continuation byte or a byte that leads nothing
  }
  // The lead byte's high bits announce one, two or three continuation bytes; its low bits start
  // the value.
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  uint32_t c = lead & (0x7Fu >> (more + 1));
  ++pos;
  for (int i = 0; i < more; ++i) {
    // A continuation byte is taken only when there is one and it is not NUL; otherwise its bits
    // stay zero and the position stays before it.
    if (pos < text.size() && text[pos] != 0) {
      c = (c << 6) | (static_cast<uint8_t>(text[pos]) & 0x3F);
      ++pos;
    } else {
      c <<= 6;
    }
  }
  return c;
}

void append_scalar_value(std::string& text, uint32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return;
  zw::append_utf8(text, c);
}

std::vector<uint32_t> utf8_to_utf32(std::string_view text) {
  std::vector<uint32_t> out;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  // A NUL byte is never part of a sequence, so the walk stops exactly at the first one.
  for (size_t i = 0; i < n && s[i] != 0;) {
    const zw::Utf8Sequence seq = zw::decode_utf8(s + i, n - i);
    out.push_back(seq.code_point);
    i += seq.length;
  }
  return out;
}

std::string utf32_to_utf8(const std::vector<uint32_t>& code_points) {
  std::string out;
  for (uint32_t c : code_points) append_scalar_value(out, c);
  return out;
}

}  // namespace vellum::utf8_strings
