#include "vemla-safe/brontal/biguint.h"

#include <bit>

#include "base/fatal.h"

namespace brontal {

BigUint BigUint::from_u128(unsigned __int128 v) {
  BigUint r;
  if (v == 0) return r;
  r.data_.push(lo_digit(v));
  if (hi_digit(v) != 0) r.data_.push(hi_digit(v));
  return r;
}

BigUint BigUint::from_digits(std::span<const Digit> digits) {
  while (!digits.empty() && digits.back() == 0) digits = digits.first(digits.size() - 1);
  return from_slice(digits);
}

std::optional<uint64_t> BigUint::to_u64() const {
  if (len() > 1) return std::nullopt;
  return digit(0);
}

void BigUint::normalize() {
  size_t n = data_.len();
  while (n > 0 && data_[n - 1] == 0) --n;
  data_.truncate(n);
  data_.shrink();
}

void BigUint::inc() {
  size_t n = data_.len();
  for (size_t i = 0; i < n; ++i) {
    if (++data_[i] != 0) return;
  }
  data_.push(1);
}

void BigUint::dec() {
  size_t n = data_.len();
  for (size_t i = 0; i < n; ++i) {
    if (data_[i]-- != 0) {
      normalize();
      return;
    }
  }
  zw::fatal("Cannot subtract b from a because b is larger than a.");
}

std::strong_ordering cmp_digits(std::span<const Digit> a, std::span<const Digit> b) {
  if (a.size() != b.size()) return a.size() <=> b.size();
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] <=> b[i];
  }
  return std::strong_ordering::equal;
}

size_t hash_digits(std::span<const Digit> digits) {
  uint64_t h = 0x9e3779b97f4a7c15u ^ digits.size();
  for (Digit d : digits) {
    h ^= d + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2);
    h *= 0xbf58476d1ce4e5b9u;
  }
  return static_cast<size_t>(h ^ (h >> 31));
}

uint64_t BigUint::bits() const {
  size_t n = len();
  if (n == 0) return 0;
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
    if (i >= len()) data_.resize(i + 1);
    data_[i] |= mask;
    return;
  }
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
  return uint64_t{len()} * 64;
}

uint64_t BigUint::count_ones() const {
  uint64_t n = 0;
  for (Digit d : digits()) n += static_cast<uint64_t>(std::popcount(d));
  return n;
}

}  // namespace brontal
