#pragma once
// The inline form of a script string of at most 7 WTF-8 bytes: the seven payload bytes of a
// value word. The text comes first; the bytes after it are 0xFF (never a WTF-8 byte), so the
// length is the position of the first 0xFF, or 7. Every string of at most 7 bytes is held this
// way, so equality of two inline strings is equality of their seven bytes. Positions that
// scripts see are counted in UTF-16 code units; the index functions here convert.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "vemla-safe/wtf8/wtf8.h"

namespace vemla {

// The text bytes are read in place from the payload word, which needs little-endian order.
static_assert(std::endian::native == std::endian::little);

class SmallString {
 public:
  static constexpr size_t kMaxLen = 7;

  // The empty string: seven 0xFF bytes.
  constexpr SmallString() : bits_(0x00FFFFFFFFFFFFFFull) {}

  // Up to 7 bytes of well-formed WTF-8; more ends the process.
  static SmallString from_bytes(std::string_view bytes);
  // Fails (nullopt) when the text is longer than 7 bytes.
  static std::optional<SmallString> try_from(std::string_view bytes) {
    if (bytes.size() > kMaxLen) return std::nullopt;
    return from_bytes(bytes);
  }
  // One code point; a surrogate is written in its 3-byte form. An ASCII one is its byte and the
  // filler, made in the word.
  static SmallString from_code_point(CodePoint c) {
    if (c < 0x80) return from_payload(0x00FFFFFFFFFFFF00ull | c);
    return from_encoded_code_point(c);
  }

  // The 56-bit payload: byte i of the text in bits 8i..8i+7.
  constexpr uint64_t payload() const { return bits_; }
  static constexpr SmallString from_payload(uint64_t p) {
    SmallString s;
    s.bits_ = p & 0x00FFFFFFFFFFFFFFull;
    return s;
  }

  size_t len() const {
    // The 0xFF bytes are a suffix of the word (the tag byte's place counted as one), and no text
    // byte is 0xFF: inverted, they are the leading zero bytes, and a text byte's inverse is not
    // zero. An empty text inverts to 0, whose 64 leading zeros give 0.
    const uint64_t inverted = ~(bits_ | 0xFF00000000000000ull);
    return 8 - static_cast<size_t>(std::countl_zero(inverted) >> 3);
  }
  bool empty() const { return (bits_ & 0xFF) == 0xFF; }
  // The text bytes. The view points into this object.
  std::string_view as_bytes() const { return {reinterpret_cast<const char*>(&bits_), len()}; }
  Wtf8Str as_wtf8() const { return Wtf8Str(as_bytes()); }

  // True when every byte of the text is ASCII.
  bool is_ascii() const;
  size_t utf16_len() const;
  // UTF-16 index -> byte offset; nullopt between the two units of a supplementary code point.
  // The index must be below utf16_len().
  std::optional<size_t> utf8_index(size_t utf16_index) const;
  // Byte offset (a code point boundary or the length) -> UTF-16 index.
  size_t utf16_index(size_t utf8_index) const;
  // The code unit / code point at a UTF-16 index below utf16_len().
  uint16_t char_code_at(size_t index) const;
  // The code unit at a UTF-16 index, or -1 at or past the end: an ASCII text's byte read from
  // the word at once, another text's unit through char_code_at.
  int32_t unit_or_none(uint64_t index) const {
    const uint64_t w = bits_ | 0xFF00000000000000ull;
    const size_t first_high = static_cast<size_t>(__builtin_ctzll(w & 0x8080808080808080ull) >> 3);
    const size_t n = len();
    if (first_high >= n) return index < n ? static_cast<int32_t>((bits_ >> (8 * index)) & 0xFF) : -1;
    return index < utf16_len() ? int32_t{char_code_at(static_cast<size_t>(index))} : -1;
  }
  CodePoint code_point_at(size_t index) const;

  std::string to_string_lossy() const { return as_wtf8().to_string_lossy(); }
  std::string debug_text() const { return "\"" + to_string_lossy() + "\""; }

  friend constexpr bool operator==(SmallString a, SmallString b) { return a.bits_ == b.bits_; }
  // Byte order, a proper prefix first (not the language's UTF-16 order).
  friend bool operator<(SmallString a, SmallString b) { return a.as_bytes() < b.as_bytes(); }

 private:
  static SmallString from_encoded_code_point(CodePoint c);
  // Locates the code point holding UTF-16 index i: its byte offset, and whether i is its
  // second (trail) unit.
  void locate(size_t i, size_t* offset, bool* second_half) const;

  uint64_t bits_;  // bytes 0..6 the payload; byte 7 always 0
};

}  // namespace vemla
