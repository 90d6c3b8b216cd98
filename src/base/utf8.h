#pragma once
// UTF-8 encoding and decoding.
//
// Encoding writes surrogate code points in the generalised form (three bytes), as WTF-8 does;
// callers that need strict UTF-8 replace them first.
//
// Decoding follows the well-formed byte sequences of the Unicode Standard (table 3-7): no
// overlong forms, no encoded surrogates, nothing above U+10FFFF. An ill-formed sequence is
// reported with the length of its maximal subpart (the longest prefix of a well-formed sequence,
// or one byte), so callers can replace it with one U+FFFD ("substitution of maximal subparts"),
// or replace each byte on their own. The WTF-8 rule differs only in accepting encoded surrogates
// (ED A0..BF 80..BF).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zw {

// Writes the encoding of c (at most 0x10FFFF) to out and returns its length, 1 to 4.
inline size_t encode_utf8(uint32_t c, uint8_t* out) {
  if (c < 0x80) {
    out[0] = static_cast<uint8_t>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
    out[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
    out[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<uint8_t>(0xF0 | ((c >> 18) & 0x07));
  out[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
  return 4;
}

inline void append_utf8(std::string& out, uint32_t c) {
  uint8_t bytes[4];
  out.append(reinterpret_cast<const char*>(bytes), encode_utf8(c, bytes));
}

// What one decoding step found.
enum class Utf8Status : uint8_t {
  Valid,      // a well-formed sequence
  IllFormed,  // a maximal subpart ended by a byte that cannot follow it, or a bad lead byte
  Truncated,  // a prefix of a well-formed sequence cut off by the end of the input
};

struct Utf8Sequence {
  uint32_t code_point;  // the decoded code point when valid, U+FFFD otherwise
  uint32_t length;      // bytes of the sequence, or of the maximal ill-formed subpart (>= 1)
  Utf8Status status;
  bool valid() const { return status == Utf8Status::Valid; }
};

inline constexpr uint32_t kReplacementCharacter = 0xFFFD;

namespace utf8_detail {

// The sequence at s[0..n) (n >= 1) under the strict rule, or under the WTF-8 rule when
// `surrogates` is true. The multi-byte path: the callers below test for ASCII first.
template <bool surrogates>
inline Utf8Sequence decode_multibyte(const uint8_t* s, size_t n) {
  const uint8_t b0 = s[0];
  uint32_t need;
  uint32_t cp;
  // The lead byte fixes the length and the range of the second byte; later bytes are 80..BF.
  uint8_t lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED && !surrogates) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {kReplacementCharacter, 1, Utf8Status::IllFormed};
  }
  for (uint32_t i = 1; i <= need; ++i) {
    if (i >= n) return {kReplacementCharacter, i, Utf8Status::Truncated};
    const uint8_t b = s[i];
    if (b < lo || b > hi) return {kReplacementCharacter, i, Utf8Status::IllFormed};
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, need + 1, Utf8Status::Valid};
}

}  // namespace utf8_detail

// Decodes the UTF-8 sequence at s[0..n), n >= 1.
inline Utf8Sequence decode_utf8(const uint8_t* s, size_t n) {
  if (s[0] < 0x80) [[likely]] return {s[0], 1, Utf8Status::Valid};
  return utf8_detail::decode_multibyte<false>(s, n);
}

// Decodes the WTF-8 sequence at s[0..n), n >= 1: as decode_utf8, but an encoded surrogate is a
// valid sequence.
inline Utf8Sequence decode_wtf8(const uint8_t* s, size_t n) {
  if (s[0] < 0x80) [[likely]] return {s[0], 1, Utf8Status::Valid};
  return utf8_detail::decode_multibyte<true>(s, n);
}

// The offset of the first ill-formed sequence of `text`, or text.size() when it is all UTF-8.
size_t utf8_valid_up_to(std::string_view text);

inline bool is_utf8(std::string_view text) { return utf8_valid_up_to(text) == text.size(); }

// `text` with each maximal ill-formed subpart replaced by one U+FFFD.
std::string replace_ill_formed_utf8(std::string_view text);

// As replace_ill_formed_utf8, but hands back `text` itself, uncopied, when it is all UTF-8.
std::string make_valid_utf8(std::string text);

// `text` with each byte that begins no well-formed sequence replaced by one U+FFFD.
std::string replace_ill_formed_utf8_bytes(std::string_view text);

}  // namespace zw
