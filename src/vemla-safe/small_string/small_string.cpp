/*
 * Builds short strings inside one 64-bit word and converts between their byte offsets and UTF-16
 * indexes. Building copies the text over a payload that starts as all 0xFF filler. The index
 * methods return early for ASCII text, where bytes and UTF-16 units coincide, and otherwise decode
 * code points from the start. Lookups by UTF-16 index share one such walk, locate, which faults
 * when the index lies past the end.
 */
#include "vemla-safe/small_string/small_string.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

SmallString SmallString::from_bytes(std::string_view bytes) {
  VEMLA_CHECK(bytes.size() <= kMaxLen, "SmallString holds at most 7 bytes");
  SmallString s;
  // An empty view may carry a null pointer, which memcpy must not be given even for no bytes.
  if (!bytes.empty()) std::memcpy(&s.bits_, bytes.data(), bytes.size());
  return s;
}

SmallString SmallString::from_encoded_code_point(CodePoint c) {
  uint8_t tmp[4];
  size_t n = wtf8::encode(c, tmp);
  return from_bytes({reinterpret_cast<const char*>(tmp), n});
}

bool SmallString::is_ascii() const {
  // ASCII when the first byte with its high bit set starts the 0xFF filler.
  uint64_t w = bits_ | 0xFF00000000000000ull;
  // The forced top byte keeps this nonzero, as __builtin_ctzll is undefined for 0. Seven ASCII
  // bytes give first 7, equal to the length; "a" and a two-byte character give first 1 against
  // length 3.
  uint64_t high = w & 0x8080808080808080ull;
  size_t first = static_cast<size_t>(__builtin_ctzll(high) >> 3);
  return first >= len();
}

size_t SmallString::utf16_len() const {
  if (is_ascii()) return len();
  return wtf8::utf16_count(as_bytes());
}

void SmallString::locate(size_t i, size_t* offset, bool* second_half) const {
  std::string_view b = as_bytes();
  const auto* p = reinterpret_cast<const uint8_t*>(b.data());
  size_t u = 0, o = 0;
  while (o < b.size()) {
    size_t l;
    CodePoint c = wtf8::decode(p + o, &l);
    size_t units = c >= 0x10000 ? 2 : 1;
    // In "a", U+1F600, "b", index 2 stops at the pair with u at 1 and u + units at 3: offset 1,
    // second half.
    if (u == i || u + units > i) {
      *offset = o;
      *second_half = u != i;
      return;
    }
    u += units;
    o += l;
  }
  vemla::engine_fault("SmallString: UTF-16 index past the end");
}

std::optional<size_t> SmallString::utf8_index(size_t i) const {
  if (is_ascii()) return i;
  size_t o;
  bool second;
  locate(i, &o, &second);
  if (second) return std::nullopt;
  return o;
}

size_t SmallString::utf16_index(size_t b) const {
  if (is_ascii()) return b;
  std::string_view s = as_bytes();
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  size_t u = 0, o = 0;
  while (o < s.size()) {
    if (o == b) return u;
    // The walk lands only on code point starts, so passing b without meeting it means b splits
    // one.
    VEMLA_CHECK(o < b, "SmallString::utf16_index: byte offset inside a code point");
    size_t l;
    CodePoint c = wtf8::decode(p + o, &l);
    u += c >= 0x10000 ? 2 : 1;
    o += l;
  }
  VEMLA_CHECK(o == b, "SmallString::utf16_index: byte offset past the end");
  return u;
}

uint16_t SmallString::char_code_at(size_t i) const {
  if (is_ascii()) {
    VEMLA_CHECK(i < len(), "SmallString: index past the end");
    return static_cast<uint8_t>(as_bytes()[i]);
  }
  size_t o;
  bool second;
  locate(i, &o, &second);
  size_t l;
  CodePoint c = wtf8::decode(reinterpret_cast<const uint8_t*>(as_bytes().data()) + o, &l);
  if (c < 0x10000) return static_cast<uint16_t>(c);
  // U+1F600 gives 0xD83D and 0xDE00. The trail half needs no subtraction, since 0x10000 leaves the
  // low ten bits alone.
  return static_cast<uint16_t>(second ? 0xDC00 + (c & 0x3FF) : 0xD800 + ((c - 0x10000) >> 10));
}

CodePoint SmallString::code_point_at(size_t i) const {
  if (is_ascii()) {
    VEMLA_CHECK(i < len(), "SmallString: index past the end");
    return static_cast<uint8_t>(as_bytes()[i]);
  }
  size_t o;
  bool second;
  locate(i, &o, &second);
  size_t l;
  CodePoint c = wtf8::decode(reinterpret_cast<const uint8_t*>(as_bytes().data()) + o, &l);
  // An index on the trail unit yields that surrogate alone, not the whole code point.
  if (second) return 0xDC00 + (c & 0x3FF);
  return c;
}

}  // namespace vemla
