#pragma once
// Many bytes at a time through the plain stretches of JSON text.
//
// Strings: the bytes a quoted string stops at are the control bytes (below 0x20), the quote and
// the backslash; the engine's strings also stop at 0xED, the lead byte of an encoded surrogate
// (which may need joining or an escape). Readers use first_stop to skip plain bytes and handle
// stop bytes one by one. Whitespace: first_non_space skips a run of space, tab, line feed and
// carriage return.
//
// On x86-64 the scans look at 16 bytes per step with SSE2 (part of the baseline there); other
// targets use the portable eight-byte word forms. Neither reads a byte outside [p, p + n): the
// last partial block is read again from its end, overlapping bytes already seen, or byte by byte
// when the whole range is shorter than a block.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZW_JSON_SCAN_SSE2 1
#else
#define ZW_JSON_SCAN_SSE2 0
#endif

namespace zwidget_json {

static_assert(std::endian::native == std::endian::little, "byte lanes are read little-endian");

inline bool is_string_stop(uint8_t b, bool with_surrogate_lead) {
  return b < 0x20 || b == '"' || b == '\\' || (with_surrogate_lead && b == 0xED);
}

inline bool is_json_space(uint8_t b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }

// A mask with the high bit of each byte of `w` (little-endian lanes) that is a stop byte set; a
// lane above a true stop byte may be set as well (a borrow), so the lowest set lane is always the
// first stop byte.
inline uint64_t stop_lanes(uint64_t w, bool with_surrogate_lead) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  auto zero_lanes = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  uint64_t m = ((w - kOnes * 0x20) & ~w & kHigh) | zero_lanes(w ^ (kOnes * '"')) | zero_lanes(w ^ (kOnes * '\\'));
  if (with_surrogate_lead) m |= zero_lanes(w ^ (kOnes * 0xED));
  return m;
}

// Copies the eight bytes at `from` to `to` (each with eight bytes of room) and answers how many
// of them come before the first stop byte: 8 when none of them stops. A writer that escapes or
// decodes as it copies stores a whole word before it knows where the plain bytes end.
inline size_t copy_plain_word(const char* from, char* to, bool with_surrogate_lead) {
  uint64_t w;
  std::memcpy(&w, from, 8);
  std::memcpy(to, &w, 8);
  const uint64_t m = stop_lanes(w, with_surrogate_lead);
  return m == 0 ? 8 : static_cast<size_t>(std::countr_zero(m)) / 8;
}

// The portable scan: the index of the first stop byte in [p, p + n), or n when there is none,
// eight bytes per step.
inline size_t first_stop_words(const char* p, size_t n, bool with_surrogate_lead) {
  size_t i = 0;
  for (; n - i >= 8; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (const uint64_t m = stop_lanes(w, with_surrogate_lead)) return i + static_cast<size_t>(std::countr_zero(m)) / 8;
  }
  for (; i < n; ++i)
    if (is_string_stop(static_cast<uint8_t>(p[i]), with_surrogate_lead)) return i;
  return n;
}

// The portable whitespace scan: the index of the first byte in [p, p + n) that is not
// whitespace, or n.
inline size_t first_non_space_bytes(const char* p, size_t n) {
  size_t i = 0;
  while (i < n && is_json_space(static_cast<uint8_t>(p[i]))) ++i;
  return i;
}

#if ZW_JSON_SCAN_SSE2
// The stop bytes of the 16 bytes at p, one bit per byte (bit k for p[k]).
inline unsigned stop_bits16(const char* p, bool with_surrogate_lead) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i control_max = _mm_set1_epi8(0x1F);
  // A byte is a control byte when the unsigned minimum of it and 0x1F is the byte itself.
  __m128i m = _mm_cmpeq_epi8(_mm_min_epu8(v, control_max), v);
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
  if (with_surrogate_lead) m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xED))));
  return static_cast<unsigned>(_mm_movemask_epi8(m));
}

// The bytes of the 16 at p that are not whitespace, one bit per byte.
inline unsigned non_space_bits16(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i m = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
  return static_cast<unsigned>(_mm_movemask_epi8(m)) ^ 0xFFFFu;
}

// The 16-byte scan shared by first_stop_blocks and first_non_space_blocks: the index of the first
// byte in [p, p + n) whose bit `bits16` sets, or n.
template <typename Bits16>
inline size_t first_marked_blocks(const char* p, size_t n, Bits16 bits16) {
  if (n < 16) return n;  // the callers scan short ranges byte by byte
  size_t i = 0;
  for (; n - i >= 16; i += 16)
    if (const unsigned bits = bits16(p + i)) return i + static_cast<size_t>(std::countr_zero(bits));
  if (i == n) return n;
  // The last partial block, read as the 16 bytes that end the range: its first 16 - (n - i)
  // lanes were seen already and are shifted out.
  const unsigned bits = bits16(p + n - 16) >> (16 - (n - i));
  return bits != 0 ? i + static_cast<size_t>(std::countr_zero(bits)) : n;
}

inline size_t first_stop_blocks(const char* p, size_t n, bool with_surrogate_lead) {
  if (n < 16) return first_stop_words(p, n, with_surrogate_lead);
  return first_marked_blocks(p, n, [with_surrogate_lead](const char* q) { return stop_bits16(q, with_surrogate_lead); });
}

inline size_t first_non_space_blocks(const char* p, size_t n) {
  if (n < 16) return first_non_space_bytes(p, n);
  return first_marked_blocks(p, n, [](const char* q) { return non_space_bits16(q); });
}
#endif

// Copies the 16 bytes at `from` to `to` (each with 16 bytes of room) and answers how many of
// them come before the first stop byte: 16 when none of them stops. The block form of
// copy_plain_word, for writers that escape or decode as they copy.
inline size_t copy_plain_block(const char* from, char* to, bool with_surrogate_lead) {
#if ZW_JSON_SCAN_SSE2
  const unsigned bits = stop_bits16(from, with_surrogate_lead);
  std::memcpy(to, from, 16);
  return bits == 0 ? 16 : static_cast<size_t>(std::countr_zero(bits));
#else
  const size_t low = copy_plain_word(from, to, with_surrogate_lead);
  if (low < 8) {
    std::memcpy(to + 8, from + 8, 8);
    return low;
  }
  return 8 + copy_plain_word(from + 8, to + 8, with_surrogate_lead);
#endif
}

// The stop bytes of the 16 bytes at p, one bit per byte (bit k for p[k]).
inline unsigned stop_mask16(const char* p, bool with_surrogate_lead) {
#if ZW_JSON_SCAN_SSE2
  return stop_bits16(p, with_surrogate_lead);
#else
  unsigned bits = 0;
  for (unsigned k = 0; k < 16; ++k)
    if (is_string_stop(static_cast<uint8_t>(p[k]), with_surrogate_lead)) bits |= 1u << k;
  return bits;
#endif
}

// The stop bytes of [p + i, p + n), a stretch shorter than a block at the end of a text, one bit
// per byte (bit k for p[i + k]). Nothing outside [p, p + n) is read; a text of a block or more is
// read through the block that ends it, the lanes before i shifted out.
inline unsigned stop_mask_in_tail(const char* p, size_t n, size_t i, bool with_surrogate_lead) {
  if (n >= 16) return stop_mask16(p + n - 16, with_surrogate_lead) >> (16 - (n - i));
  unsigned bits = 0;
  for (size_t k = i; k < n; ++k)
    if (is_string_stop(static_cast<uint8_t>(p[k]), with_surrogate_lead)) bits |= 1u << (k - i);
  return bits;
}

// The span of a text from i (a block, or the rest of the text when less is left) and its stop
// bytes, one bit per byte (bit k for p[i + k]). Nothing outside [p, p + n) is read.
struct StopSpan {
  size_t length;
  unsigned stops;
};
inline StopSpan stop_span(const char* p, size_t n, size_t i, bool with_surrogate_lead) {
  if (n - i >= 16) return {16, stop_mask16(p + i, with_surrogate_lead)};
  return {n - i, stop_mask_in_tail(p, n, i, with_surrogate_lead)};
}

// Copies the plain bytes [from, to) of a text of n bytes (to - from < 16) to `out`, which has 16
// bytes of room: a whole block where the text has one from `from`, else just those bytes.
// Answers how many were copied.
inline size_t copy_plain_range(const char* p, size_t n, size_t from, size_t to, char* out) {
  if (n - from >= 16) std::memcpy(out, p + from, 16);
  else std::memcpy(out, p + from, to - from);
  return to - from;
}

// Takes the stops of a span off `stops` in order and answers the first at or after `from` (the
// stops before it lie inside a piece read already), or kNoStop when none is left.
inline constexpr size_t kNoStop = SIZE_MAX;
inline size_t next_stop(unsigned& stops, size_t from) {
  while (stops != 0) {
    const auto t = static_cast<size_t>(std::countr_zero(stops));
    stops &= stops - 1;
    if (t >= from) return t;
  }
  return kNoStop;
}

// The number of plain bytes before the first stop byte of [p + i, p + n), a stretch shorter than
// a block at the end of a text: n - i when none stops. Nothing outside [p, p + n) is read; a text
// of a block or more is read through the block that ends it (the lanes before i shifted out), so
// no bytes are staged through memory first.
inline size_t first_stop_in_tail(const char* p, size_t n, size_t i, bool with_surrogate_lead) {
#if ZW_JSON_SCAN_SSE2
  if (n >= 16 && n - i < 16) {
    const unsigned bits = stop_bits16(p + n - 16, with_surrogate_lead) >> (16 - (n - i));
    return bits != 0 ? static_cast<size_t>(std::countr_zero(bits)) : n - i;
  }
#endif
  return first_stop_words(p + i, n - i, with_surrogate_lead);
}

// The index of the first stop byte in [p, p + n), or n when there is none.
inline size_t first_stop(const char* p, size_t n, bool with_surrogate_lead) {
#if ZW_JSON_SCAN_SSE2
  return first_stop_blocks(p, n, with_surrogate_lead);
#else
  return first_stop_words(p, n, with_surrogate_lead);
#endif
}

// The index of the first byte in [p, p + n) that is not JSON whitespace, or n.
inline size_t first_non_space(const char* p, size_t n) {
#if ZW_JSON_SCAN_SSE2
  return first_non_space_blocks(p, n);
#else
  return first_non_space_bytes(p, n);
#endif
}

}  // namespace zwidget_json
