#include "vellum/css/utf8_strings.h"

namespace vellum::utf8_strings {

uint32_t read_utf8_char(std::string_view text, size_t& pos) {
  if (pos >= text.size()) return 0;
  const uint8_t lead = static_cast<uint8_t>(text[pos]);
  if (lead == 0) return 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int more = 0;
  uint32_t c = 0;
  if (lead >= 0xC0 && lead <= 0xDF) {
    more = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF7) {
    more = 3;
    c = lead & 0x07;
  } else {
    ++pos;
    return kReplacement;
  }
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

void append_char(std::string& text, uint32_t c) {
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0xD800 || (c >= 0xE000 && c <= 0xFFFF)) {
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c >= 0x10000 && c <= 0x10FFFF) {
    text.push_back(static_cast<char>(0xF0 | (c >> 18)));
    text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool is_valid_utf8(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  while (i < n) {
    const uint8_t b = at(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + more >= n) return false;  // cut off by the end
    const uint8_t second = at(i + 1);
    if (second < lo || second > hi) return false;
    for (int k = 2; k <= more; ++k) {
      const uint8_t c = at(i + k);
      if (c < 0x80 || c > 0xBF) return false;
    }
    i += more + 1;
  }
  return true;
}

std::vector<uint32_t> utf8_to_utf32(std::string_view text) {
  std::vector<uint32_t> out;
  size_t pos = 0;
  for (;;) {
    const uint32_t c = read_utf8_char(text, pos);
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

std::string utf32_to_utf8(const std::vector<uint32_t>& code_points) {
  std::string out;
  for (uint32_t c : code_points) append_char(out, c);
  return out;
}

}  // namespace vellum::utf8_strings
