#pragma once
// Per-radix bases: the largest power of a radix that fits a full digit (used when parsing) and the
// largest that fits a half digit (used when writing digits, so each step is two 64-by-64-bit
// divisions). Entries of 0, 1 and the powers of two are (0, 0) and never used.

#include <array>
#include <cstdint>

namespace brontal::detail {

struct RadixBase {
  uint64_t base;
  uint64_t power;
};

constexpr std::array<RadixBase, 257> make_radix_bases(uint64_t limit) {
  std::array<RadixBase, 257> t{};
  for (uint64_t r = 3; r <= 256; ++r) {
    if ((r & (r - 1)) == 0) continue;
    uint64_t p = r, k = 1;
    while (p <= limit / r) {
      p *= r;
      ++k;
    }
    t[r] = {p, k};
  }
  return t;
}

inline constexpr std::array<RadixBase, 257> kFullDigitBases = make_radix_bases(UINT64_MAX);
inline constexpr std::array<RadixBase, 257> kHalfDigitBases = make_radix_bases(0xffffffffu);

static_assert(kFullDigitBases[10].power == 19 && kFullDigitBases[3].power == 40);
static_assert(kFullDigitBases[36].power == 12 && kFullDigitBases[255].power == 8);
static_assert(kHalfDigitBases[10].power == 9 && kHalfDigitBases[10].base == 1000000000u);
static_assert(kHalfDigitBases[3].power == 20 && kHalfDigitBases[36].power == 6);
static_assert(kHalfDigitBases[255].power == 4);

}  // namespace brontal::detail
