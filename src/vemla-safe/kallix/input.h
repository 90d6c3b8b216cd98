#pragma once
// The matcher's input kinds. Each reads one character forward (`next`) or backward (`prev`) from
// a position counted in its own units, inline, so the executor's run loop exists once per kind
// and direction:
//   AsciiInput       bytes below 0x80, one character per byte;
//   Utf8Input        WTF-8 text, positions in bytes (the unbudgeted find/replace entries);
//   Utf16PairsInput  16-bit units, a surrogate pair read as one code point (u and v patterns);
//   Utf16UnitsInput  16-bit units, one character per unit (other patterns).
// A lone surrogate is a character of one unit.

#include <cstdint>

namespace kallix {

// One character per unit: ASCII bytes, or 16-bit units without pairing.
template <typename U>
struct UnitInput {
  using Unit = U;
  const U* s;
  uint32_t n;
  bool next(uint32_t& p, uint32_t& c) const {
    if (p >= n) return false;
    c = s[p++];
    return true;
  }
  bool prev(uint32_t& p, uint32_t& c) const {
    if (p == 0) return false;
    c = s[--p];
    return true;
  }
};
using AsciiInput = UnitInput<uint8_t>;
using Utf16UnitsInput = UnitInput<uint16_t>;

struct Utf16PairsInput {
  using Unit = uint16_t;
  const uint16_t* s;
  uint32_t n;
  bool next(uint32_t& p, uint32_t& c) const {
    if (p >= n) return false;
    c = s[p++];
    if ((c & 0xFC00) == 0xD800 && p < n && (s[p] & 0xFC00) == 0xDC00) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[p] - 0xDC00);
      ++p;
    }
    return true;
  }
  bool prev(uint32_t& p, uint32_t& c) const {
    if (p == 0) return false;
    c = s[--p];
    if ((c & 0xFC00) == 0xDC00 && p > 0 && (s[p - 1] & 0xFC00) == 0xD800) {
      c = 0x10000 + ((s[p - 1] - 0xD800) << 10) + (c - 0xDC00);
      --p;
    }
    return true;
  }
};

struct Utf8Input {
  using Unit = uint8_t;
  const uint8_t* s;
  uint32_t n;
  bool next(uint32_t& p, uint32_t& c) const {
    if (p >= n) return false;
    uint8_t b = s[p];
    uint32_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (len > n - p) len = n - p;  // a cut sequence reads what is there
    if (len == 1) {
      c = b;
    } else {
      c = b & (0xFF >> (len + 1));
      for (uint32_t i = 1; i < len; ++i) c = (c << 6) | (s[p + i] & 0x3F);
    }
    p += len;
    return true;
  }
  bool prev(uint32_t& p, uint32_t& c) const {
    if (p == 0) return false;
    uint32_t q = p - 1;
    while (q > 0 && p - q < 4 && (s[q] & 0xC0) == 0x80) --q;
    uint32_t r = q;
    next(r, c);
    if (r != p) {  // not a whole sequence: one byte
      c = s[p - 1];
      q = p - 1;
    }
    p = q;
    return true;
  }
};

}  // namespace kallix
