#pragma once
// The operands of the big-integer benchmarks: a number of exactly `bits` bits (top bit set) whose
// digits come from a seeded generator, so every run and every peer sees the same values.

#include <cstdint>
#include <random>
#include <vector>

#include "vemla-safe/brontal/biguint.h"

namespace brontal_bench {

inline brontal::BigUint random_bits(uint64_t bits, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<brontal::Digit> d((bits + 63) / 64);
  for (auto& x : d) x = rng();
  if (bits % 64 != 0) d.back() &= (brontal::Digit{1} << (bits % 64)) - 1;
  d.back() |= brontal::Digit{1} << ((bits - 1) % 64);
  return brontal::BigUint::from_digits(d);
}

}  // namespace brontal_bench
