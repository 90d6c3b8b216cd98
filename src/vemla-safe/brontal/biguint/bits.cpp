// Single bits of magnitudes: bit length, bit access, trailing zeros and ones, population count.

#include <bit>

#include "vemla-safe/brontal/biguint.h"

namespace brontal {

uint64_t BigUint::bits() const {
  size_t n = len();
  if (n == 0) return 0;
  // Needs a non-zero top digit: 2^64 has two digits and 63 leading zeros, so 128 - 63 = 65.
  return static_cast<uint64_t>(n) * 64 - static_cast<uint64_t>(std::countl_zero(data_[n - 1]));
}

bool BigUint::bit(uint64_t k) const {
  uint64_t i = k / 64;
  if (i >= len()) return false;
  return (data_[i] >> (k % 64)) & 1;
}

void BigUint::set_bit(uint64_t k, bool value) {
  uint64_t i = k / 64;
  Digit mask = Digit{1} << (k % 64);
  if (value) {
    // Growth makes digit i the new top, and the mask then makes it non-zero, so no normalize is
    // needed.
    if (i >= len()) data_.resize(i + 1);
    data_[i] |= mask;
    return;
  }
  // Bits above the top digit are already clear. Clearing the top digit's last bit can expose
  // further zero digits below it, which normalize drops too.
  if (i < len()) {
    data_[i] &= ~mask;
    if (data_.back() == 0) normalize();
  }
}

std::optional<uint64_t> BigUint::trailing_zeros() const {
  for (size_t i = 0; i < len(); ++i) {
    if (data_[i] != 0) return uint64_t{i} * 64 + static_cast<uint64_t>(std::countr_zero(data_[i]));
  }
  return std::nullopt;
}

uint64_t BigUint::trailing_ones() const {
  for (size_t i = 0; i < len(); ++i) {
    if (data_[i] != kDigitMax) return uint64_t{i} * 64 + static_cast<uint64_t>(std::countr_one(data_[i]));
  }
  // Every digit was all ones, or there were none, which gives 0 for zero.
  return uint64_t{len()} * 64;
}

uint64_t BigUint::count_ones() const {
  uint64_t n = 0;
  for (Digit d : digits()) n += static_cast<uint64_t>(std::popcount(d));
  return n;
}

}  // namespace brontal
