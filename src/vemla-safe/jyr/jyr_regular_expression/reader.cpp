/*
 * Decodes a pattern's text into a flat list of units, each holding a value, the byte span it was
 * written in and how it was escaped. A plain text goes character by character through the UTF-8
 * decoder, while a quoted source first has its escapes resolved by read_quoted. Both paths end in
 * push_value, the one place where unicode mode decides between a single code point and a surrogate
 * pair. The reader keeps a view of the text, so the caller's buffer must outlive it, and offsets
 * are 32-bit byte positions into that text.
 */
#include "vemla-safe/jyr/jyr_regular_expression/reader.h"

#include "base/utf8.h"

namespace jyr_regular_expression {

namespace {

// One character of generalized UTF-8: encoded surrogates read as themselves, and an ill-formed
// sequence as U+FFFD over its maximal subpart.
struct DecodedChar {
  uint32_t value;
  uint32_t length;
};
// Callers step on by the returned length, so p must be below end: there has to be a byte left to
// decode.
DecodedChar decode_wtf8(const uint8_t* p, const uint8_t* end) {
  const zw::Utf8Sequence s = zw::decode_wtf8(p, static_cast<size_t>(end - p));
  return {s.code_point, s.length};
}

// Both halves of a split character carry the same span, so a position taken from either covers the
// whole character. U+1F600 becomes 0xF600 >> 10 = 0x3D, giving 0xD83D, and its low ten bits,
// 0x200, give 0xDE00.
void push_value(std::vector<Unit>& units, uint32_t start, uint32_t end, uint32_t value, bool unicode_mode,
                EscapeKind escape) {
  if (!unicode_mode && value > 0xFFFF) {
    units.push_back({start, end, ((value - 0x10000) >> 10) + 0xD800, escape});
    units.push_back({start, end, (value & 0x3FF) | 0xDC00, escape});
  } else {
    units.push_back({start, end, value, escape});
  }
}

int hex_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a string-literal or template-literal source: `quote` opens and must close it as its last
// character. Template sources refuse "${" and have no legacy octal escapes.
bool read_quoted(std::string_view source, bool unicode_mode, bool is_template, std::vector<Unit>& units) {
  const auto* b = reinterpret_cast<const uint8_t*>(source.data());
  const auto* e = b + source.size();
  if (source.empty()) return false;
  const uint8_t quote = b[0];
  const uint8_t* p = b + 1;
  auto at = [&](const uint8_t* q) { return static_cast<uint32_t>(q - b); };
  for (;;) {
    if (p >= e) return false;  // no closing quote
    const uint8_t* s = p;
    // The closing quote has to be the last byte: 'a' passes, while 'a'b stops at the second quote
    // with text left and fails.
    if (*p == quote) return p + 1 == e;
    if (is_template && *p == '$' && p + 1 < e && p[1] == '{') return false;
    if (*p != '\\') {
      DecodedChar d = decode_wtf8(p, e);
      p += d.length;
      if (d.value == '\r' || d.value == '\n') {
        if (!is_template) return false;
        // CR LF in a template is one line break, so it becomes a single LF unit whose span covers
        // both bytes.
        if (d.value == '\r' && p < e && *p == '\n') ++p;
        units.push_back({at(s), at(p), '\n', EscapeKind::None});
        continue;
      }
      push_value(units, at(s), at(p), d.value, unicode_mode, EscapeKind::None);
      continue;
    }
    ++p;  // the backslash
    if (p >= e) return false;
    const uint8_t c = *p;
    uint32_t value = 0;
    EscapeKind kind = EscapeKind::None;
    switch (c) {
      case 'b': value = 0x08; ++p; break;
      case 'f': value = 0x0C; ++p; break;
      case 'n': value = 0x0A; ++p; break;
      case 'r': value = 0x0D; ++p; break;
      case 't': value = 0x09; ++p; break;
      case 'v': value = 0x0B; ++p; break;
      case 'x': {
        // p is on the x, so the x and two digits need three bytes. In '\x4' the third byte is the
        // quote, which hex_value turns down with -1.
        if (p + 3 > e) return false;
        const int h1 = hex_value(p[1]), h2 = hex_value(p[2]);
        if (h1 < 0 || h2 < 0) return false;
        value = static_cast<uint32_t>(h1 * 16 + h2);
        kind = EscapeKind::Hex;
        p += 3;
        break;
      }
      case 'u': {
        ++p;
        if (p < e && *p == '{') {
          ++p;
          uint64_t v = 0;
          size_t digits = 0;
          while (p < e && hex_value(*p) >= 0) {
            v = v * 16 + static_cast<uint64_t>(hex_value(*p));
            if (v > 0xFFFFFFFFull) return false;
            ++p;
            ++digits;
          }
          if (digits == 0 || p >= e || *p != '}' || v >= 0x110000) return false;
          ++p;
          value = static_cast<uint32_t>(v);
        } else {
          if (p + 4 > e) return false;
          uint32_t v = 0;
          for (int i = 0; i < 4; ++i) {
            const int h = hex_value(p[i]);
            if (h < 0) return false;
            v = v * 16 + static_cast<uint32_t>(h);
          }
          p += 4;
          value = v;
        }
        kind = EscapeKind::Unicode;
        break;
      }
      case '\r':
        ++p;
        if (p < e && *p == '\n') ++p;
        value = '\n';
        break;
      case '\n': value = '\n'; ++p; break;
      default: {
        if (c >= '0' && c <= '9') {
          const bool digit_follows = p + 1 < e && p[1] >= '0' && p[1] <= '9';
          if (is_template) {
            // "\0" not followed by a digit is U+0000; any other digit escape is the digit after it.
            if (c == '0' && !digit_follows) {
              value = 0;
              ++p;
            } else if (c == '0') {
              value = p[1];
              p += 2;
            } else {
              value = c;
              ++p;
            }
          } else if (c == '8' || c == '9') {
            value = c;
            ++p;
          } else if (c == '0' && (!digit_follows || p[1] == '8' || p[1] == '9')) {
            value = 0;
            ++p;
          } else {
            // A legacy octal escape: up to three digits when the first is 0-3, else two.
            const size_t max_digits = c <= '3' ? 3 : 2;
            size_t n = 0;
            while (n < max_digits && p < e && *p >= '0' && *p <= '7') {
              value = value * 8 + (*p - '0');
              ++p;
              ++n;
            }
          }
          break;
        }
        DecodedChar d = decode_wtf8(p, e);
        p += d.length;
        value = d.value;  // ' " \ ` U+2028 U+2029 and every other character stand for themselves
        break;
      }
    }
    push_value(units, at(s), at(p), value, unicode_mode, kind);
  }
}

}  // namespace

Reader Reader::plain(std::string_view text, bool unicode_mode) {
  Reader r;
  r.text_ = text;
  // An upper bound: a unit costs at least one byte, and a character that splits in two takes four.
  r.units_.reserve(text.size());
  const auto* b = reinterpret_cast<const uint8_t*>(text.data());
  const auto* e = b + text.size();
  for (const uint8_t* p = b; p < e;) {
    DecodedChar d = decode_wtf8(p, e);
    const auto s = static_cast<uint32_t>(p - b);
    p += d.length;
    push_value(r.units_, s, static_cast<uint32_t>(p - b), d.value, unicode_mode, EscapeKind::None);
  }
  return r;
}

bool Reader::literal(std::string_view source, bool unicode_mode, Reader& out) {
  // Reset first, so nothing from an earlier read survives. When the read fails, out may still hold
  // the units decoded before the fault and must not be used as a result.
  out = Reader();
  out.text_ = source;
  if (source.empty()) return false;
  const bool is_template = source[0] == '`';
  if (!is_template && source[0] != '\'' && source[0] != '"') return false;
  if (!read_quoted(source, unicode_mode, is_template, out.units_)) return false;
  // Position 1 is just past the opening quote, so even an empty literal, with no unit to advance
  // over, reports an offset inside the quotes.
  out.offset_ = 1;
  out.initial_offset_ = 1;
  return true;
}

}  // namespace jyr_regular_expression
