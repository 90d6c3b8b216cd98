/*
 * Builds, compares and steps magnitudes stored as 64-bit digits, least significant first.
 * Comparison and the 64-bit conversion treat the digit count as a measure of size, which holds
 * only while the top digit is non-zero. Carries and borrows start at digit 0 and stop at the first
 * digit that absorbs them.
 */
#include "vemla-safe/brontal/biguint.h"

#include <bit>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace brontal {

BigUint BigUint::from_u128(unsigned __int128 v) {
  BigUint r;
  if (v == 0) return r;
  r.data_.push(lo_digit(v));
  // The low digit is stored even when zero, since it holds the place below: 2^64 becomes the
  // digits 0, 1.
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
  // Reached when every digit wrapped to zero, or when there were none, so zero becomes 1.
  data_.push(1);
}

void BigUint::dec() {
  size_t n = data_.len();
  for (size_t i = 0; i < n; ++i) {
    // A zero digit wraps to all ones and passes the borrow on; the digit that stops it may be the
    // top one falling from 1 to 0.
    if (data_[i]-- != 0) {
      normalize();
      return;
    }
  }
  vemla::engine_fault("Cannot subtract b from a because b is larger than a.");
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

}  // namespace brontal
