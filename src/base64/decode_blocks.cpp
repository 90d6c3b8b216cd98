#include "base64/decode_blocks.h"

#include "base/fatal.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zwidget_base64::decode_blocks {

#if defined(__x86_64__)

bool avx2_available() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Each byte v = 16h + l is checked with two nibble tables: every class of high nibble owns a bit,
// set in the low-nibble table at the low nibbles that class refuses, so v is in the alphabet iff
// kLowRefused[l] & kHighClass[h] is 0. The classes: 2 ("+", "/"), 3 (digits), 4 and 6 (letters
// from 1), 5 and 7 (letters to A), and every other high nibble, which refuses all.
// The sextet is v plus a shift chosen by h, with "/" moved to index 1 so it differs from "+".
__attribute__((target("avx2"))) size_t decode_avx2(const uint8_t* p, size_t n, uint8_t*& o, uint8_t& seen) {
  const __m256i low_refused = _mm256_setr_epi8(
      0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A,
      0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i high_class = _mm256_setr_epi8(
      0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
      0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  const __m256i shifts = _mm256_setr_epi8(
      0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i slash = _mm256_set1_epi8('/');
  // Four sextets a, b, c, d of a 32-bit lane become (a << 6 | b, c << 6 | d), then
  // a << 18 | b << 12 | c << 6 | d, whose three bytes go out high first.
  const __m256i pair_weights = _mm256_set1_epi32(0x01400140);
  const __m256i quad_weights = _mm256_set1_epi32(0x00011000);
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,
                                         2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i pack = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  __m256i seen_bits = _mm256_setzero_si256();
  size_t i = 0;
  for (; n - i >= 32; i += 32) {
    const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi32(in, 4), nibble);
    const __m256i lo = _mm256_and_si256(in, nibble);
    const __m256i refused = _mm256_and_si256(_mm256_shuffle_epi8(low_refused, lo), _mm256_shuffle_epi8(high_class, hi));
    if (!_mm256_testz_si256(refused, refused)) break;
    const __m256i index = _mm256_add_epi8(hi, _mm256_cmpeq_epi8(in, slash));
    const __m256i sextets = _mm256_add_epi8(in, _mm256_shuffle_epi8(shifts, index));
    const __m256i pairs = _mm256_maddubs_epi16(sextets, pair_weights);
    const __m256i quads = _mm256_madd_epi16(pairs, quad_weights);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(quads, order), pack);
    seen_bits = _mm256_or_si256(seen_bits, bytes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), bytes);
    o += 24;
  }
  alignas(32) uint8_t lanes[32];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), seen_bits);
  for (uint8_t b : lanes) seen |= b;
  return i;
}

#else

bool avx2_available() { return false; }
size_t decode_avx2(const uint8_t*, size_t, uint8_t*&, uint8_t&) { zw::fatal("base64: no AVX2 decoder in this build"); }

#endif

}  // namespace zwidget_base64::decode_blocks
