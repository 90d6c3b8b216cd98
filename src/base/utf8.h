#pragma once
// UTF-8 encoding of one code point. Surrogate code points are encoded in the generalised form
// (three bytes), as WTF-8 does; callers that need strict UTF-8 replace them first.

#include <cstddef>
#include <cstdint>
#include <string>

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

}  // namespace zw
