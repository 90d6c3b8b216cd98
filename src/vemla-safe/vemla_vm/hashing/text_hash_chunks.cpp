#include "vemla-safe/vemla_vm/hashing/text_hash_chunks.h"

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/hashing/hashing.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vemla::hashing::text_hash_chunks {

#if defined(__x86_64__)

namespace {

constexpr size_t kRow = TextHasher::kDigitRow;

// D0 + D1 2^16 + D2 2^32 + D3 2^48 modulo 2^61 - 1, for digit sums below 2^31 in size:
// A = D0 + D1 2^16 and B = D2 + D3 2^16 are below 2^47 in size, so A + 2^48 and B + 2^48 are
// positive; with 2^61 = 1, (B + 2^48) 2^32 is its low 29 bits shifted by 32 plus its bits from
// 29 up; the 2^48 + 2^80 = 2^48 + 2^19 added is taken back by adding p minus it.
inline uint64_t combine_digits(int64_t d0, int64_t d1, int64_t d2, int64_t d3) {
  const uint64_t a = static_cast<uint64_t>(d0 + d1 * 65536 + (int64_t{1} << 48));
  const uint64_t b = static_cast<uint64_t>(d2 + d3 * 65536 + (int64_t{1} << 48));
  constexpr uint64_t kTakeBack = kMersenne61 - ((uint64_t{1} << 48) + (uint64_t{1} << 19));
  return a + ((b & ((uint64_t{1} << 29) - 1)) << 32) + (b >> 29) + kTakeBack;
}

}  // namespace

bool sse2_available() { return true; }

bool avx2_available() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

namespace {

// 16 bytes of 0xFF then 16 of 0: the 16 bytes at kKeep + 16 - r keep the first r bytes of a group.
alignas(32) constexpr uint8_t kKeep[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

int64_t lane_sum_128(__m128i v) {
  alignas(16) int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
  return int64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
}

inline __m128i madd_group_sse2(__m128i lo, __m128i hi, const int16_t* d) {
  return _mm_add_epi32(_mm_madd_epi16(lo, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d))),
                       _mm_madd_epi16(hi, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 8))));
}

}  // namespace

uint64_t chunk_sum_sse2(const uint8_t* p, size_t m, const int16_t* digits) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
  auto group = [&](__m128i bytes, const int16_t* d) {
    const __m128i lo = _mm_unpacklo_epi8(bytes, zero);
    const __m128i hi = _mm_unpackhi_epi8(bytes, zero);
    a0 = _mm_add_epi32(a0, madd_group_sse2(lo, hi, d));
    a1 = _mm_add_epi32(a1, madd_group_sse2(lo, hi, d + kRow));
    a2 = _mm_add_epi32(a2, madd_group_sse2(lo, hi, d + 2 * kRow));
    a3 = _mm_add_epi32(a3, madd_group_sse2(lo, hi, d + 3 * kRow));
  };
  const size_t r = m % 16;
  if (r != 0) {
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - r));
    group(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), keep), digits);
  }
  for (size_t i = r; i < m; i += 16) group(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), digits + i);
  return combine_digits(lane_sum_128(a0), lane_sum_128(a1), lane_sum_128(a2), lane_sum_128(a3));
}

#define ZW_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace {

struct DigitAccumulators {
  __m256i a0, a1, a2, a3;
};

ZW_AVX2 __m256i digits_at(const int16_t* q) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)); }

ZW_AVX2 void add_group_avx2(DigitAccumulators& acc, __m128i bytes, const int16_t* d) {
  const __m256i words = _mm256_cvtepu8_epi16(bytes);
  acc.a0 = _mm256_add_epi32(acc.a0, _mm256_madd_epi16(words, digits_at(d)));
  acc.a1 = _mm256_add_epi32(acc.a1, _mm256_madd_epi16(words, digits_at(d + kRow)));
  acc.a2 = _mm256_add_epi32(acc.a2, _mm256_madd_epi16(words, digits_at(d + 2 * kRow)));
  acc.a3 = _mm256_add_epi32(acc.a3, _mm256_madd_epi16(words, digits_at(d + 3 * kRow)));
}

ZW_AVX2 __m128i halves_added(__m256i a) { return _mm_add_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1)); }

}  // namespace

__attribute__((target("avx2"))) uint64_t chunk_sum_avx2(const uint8_t* p, size_t m, const int16_t* digits) {
  DigitAccumulators acc{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
  const size_t r = m % 16;
  if (r != 0) {
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - r));
    add_group_avx2(acc, _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), keep), digits);
  }
  for (size_t i = r; i < m; i += 16) {
    add_group_avx2(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), digits + i);
  }
  // Each digit's eight lanes summed: the halves added, then three horizontal adds leave
  // (D0, D1, D2, D3); a chunk's sums stay below 2^31 in size (see TextHasher::kChunk).
  const __m128i sums = _mm_hadd_epi32(_mm_hadd_epi32(halves_added(acc.a0), halves_added(acc.a1)),
                                      _mm_hadd_epi32(halves_added(acc.a2), halves_added(acc.a3)));
  return combine_digits(_mm_cvtsi128_si32(sums), _mm_extract_epi32(sums, 1), _mm_extract_epi32(sums, 2),
                        _mm_extract_epi32(sums, 3));
}

#undef ZW_AVX2

#else

bool sse2_available() { return false; }
bool avx2_available() { return false; }
// Process-wide guards: a build without the kernels reports them unavailable, so only a caller
// that ignored that reaches these.
uint64_t chunk_sum_sse2(const uint8_t*, size_t, const int16_t*) { zw::fatal("text hash: no SSE2 kernel in this build"); }
uint64_t chunk_sum_avx2(const uint8_t*, size_t, const int16_t*) { zw::fatal("text hash: no AVX2 kernel in this build"); }

#endif

}  // namespace vemla::hashing::text_hash_chunks
