#include "vemla-safe/jyr/jyr_syntax/identifier.h"

#include <cstdint>
#include <cstring>

#include "base/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jyr_syntax {

bool is_white_space(uint32_t c) {
  switch (c) {
    case 0x09: case 0x0B: case 0x0C: case 0x20: case 0xA0: case 0xFEFF:
    case 0x1680: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool is_irregular_whitespace(uint32_t c) {
  switch (c) {
    case 0x0B: case 0x0C: case 0x85: case 0xA0: case 0x1680: case 0x202F: case 0x205F:
    case 0x3000: case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200B;
  }
}

Decoded decode_utf8(const uint8_t* p, const uint8_t* end) {
  if (p[0] < 0x80) return {p[0], 1};
  const zw::Utf8Sequence seq = zw::decode_utf8(p, static_cast<size_t>(end - p));
  // An ill-formed sequence stands for one U+FFFD per byte.
  if (!seq.valid()) return {zw::kReplacementCharacter, 1};
  return {seq.code_point, seq.length};
}

bool is_valid_utf8(std::string_view text) {
  // Scripts are almost all ASCII: 32 bytes a step while they are; a block holding any other byte
  // is checked sequence by sequence up to its end (or the end of the sequence that crosses it),
  // and the 32-byte steps go on from there. The last 31 bytes or fewer take the full check.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* const end = p + text.size();
  while (end - p >= 32) {
#if defined(__SSE2__)
    // Two blocks a step while both are ASCII.
    if (end - p >= 64) {
      const __m128i* v = reinterpret_cast<const __m128i*>(p);
      const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                                       _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
      if (_mm_movemask_epi8(any) == 0) {
        p += 64;
        continue;
      }
    }
#endif
    uint64_t w[4];
    std::memcpy(w, p, 32);
    if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) == 0) {
      p += 32;
      continue;
    }
    const uint8_t* const block_end = p + 32;
    while (p < block_end) {
      if (*p < 0x80) {
        ++p;
        continue;
      }
      const zw::Utf8Sequence seq = zw::decode_utf8(p, static_cast<size_t>(end - p));
      if (!seq.valid()) return false;
      p += seq.length;
    }
  }
  return zw::is_utf8(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)));
}

bool is_identifier_name(std::string_view text) {
  if (text.empty()) return false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* end = p + text.size();
  bool first = true;
  while (p < end) {
    Decoded d = decode_utf8(p, end);
    if (d.c == 0xFFFD && d.len == 1) return false;
    if (first ? !is_identifier_start(d.c) : !is_identifier_part(d.c)) return false;
    first = false;
    p += d.len;
  }
  return true;
}

bool LineTerminatorSplitter::next(std::string_view& line) {
  if (done_) return false;
  const size_t n = text_.size();
  size_t i = pos_;
  while (i < n) {
    const uint8_t b = static_cast<uint8_t>(text_[i]);
    if (b == '\n' || b == '\r') {
      line = text_.substr(pos_, i - pos_);
      pos_ = i + ((b == '\r' && i + 1 < n && text_[i + 1] == '\n') ? 2 : 1);
      return true;
    }
    if (b == 0xE2 && i + 2 < n && static_cast<uint8_t>(text_[i + 1]) == 0x80 &&
        (static_cast<uint8_t>(text_[i + 2]) == 0xA8 || static_cast<uint8_t>(text_[i + 2]) == 0xA9)) {
      line = text_.substr(pos_, i - pos_);
      pos_ = i + 3;
      return true;
    }
    ++i;
  }
  line = text_.substr(pos_);
  done_ = true;
  return true;
}

}  // namespace jyr_syntax
