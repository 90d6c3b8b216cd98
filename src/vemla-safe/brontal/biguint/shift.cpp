// Shifts of magnitudes by whole digits plus bits.

#include <algorithm>
#include <cstring>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint.h"

namespace brontal {
namespace {

// Shifts magnitudes by k whole digits plus s bits, and combines two of them bit by bit, least
// significant digit first. The bit-count forms split a count into k and s and pass it to the
// two-part shifts, which check that s is below 64, move whole digits first and then run a carry
// across neighbouring digits. Overloads taking an rvalue can reuse its storage instead of copying.
// Results rely on normalised inputs, whose top digit is non-zero.
void check_bit_count(unsigned s) { VEMLA_CHECK(s < 64, "digit shift of 64 bits or more"); }

// Shifts digits[from..) left by s (1..63) bits; pushes a final non-zero carry.
void shift_digits_left(BigDigits& d, size_t from, unsigned s) {
  Digit carry = 0;
  Digit* p = d.data();
  size_t n = d.len();
  for (size_t i = from; i < n; ++i) {
    Digit x = p[i];
    p[i] = (x << s) | carry;
    // With s = 0 this would shift by 64, which is undefined, so callers skip the helper in that
    // case.
    carry = x >> (64 - s);
  }
  if (carry != 0) d.push(carry);
}

// Shifts the digits right by s (1..63) bits and removes a top digit that became zero.
void shift_digits_right(BigDigits& d, unsigned s) {
  Digit borrow = 0;
  Digit* p = d.data();
  // Runs from the top down, because the bits leaving a digit enter the one below it.
  for (size_t i = d.len(); i-- > 0;) {
    Digit x = p[i];
    p[i] = (x >> s) | borrow;
    borrow = x << (64 - s);
  }
  // One pop is enough: a non-zero top digit that shifts to zero hands its bits to the digit below.
  // For digits {0, 1} and s = 1, the top becomes 0 and the low digit 2^63.
  if (d.len() != 0 && d.back() == 0) d.pop();
}

// Exactly one of borrowed and owned must be non-null.
BigUint shl_with(const BigUint* borrowed, BigUint* owned, size_t k, unsigned s) {
  check_bit_count(s);
  const BigUint& n = borrowed != nullptr ? *borrowed : *owned;
  // Zero stays zero: whole-digit shifts of zero would otherwise leave high zero digits behind.
  if (n.is_zero()) {
    if (owned != nullptr) *owned = BigUint();
    return BigUint();
  }
  BigUint r;
  if (k == 0) {
    r = borrowed != nullptr ? BigUint(*borrowed) : std::move(*owned);
  } else {
    // Bounding the sum also keeps k + n.len() + 1 from wrapping.
    if (k > SIZE_MAX / 16 || n.len() > SIZE_MAX / 16 - k) vemla::engine_fault("capacity overflow");
    BigDigits d = BigDigits::heap_with_capacity(k + n.len() + 1);
    d.extend_fill(k, 0);
    d.extend_from_slice(n.digits());
    r = BigUint(std::move(d));
    // n still refers to *owned, so it is cleared only after its digits are copied.
    if (owned != nullptr) *owned = BigUint();
  }
  // The k low digits are zero, so the carry pass starts above them.
  if (s > 0) shift_digits_left(r.storage(), k, s);
  return r;
}

}  // namespace

BigUint biguint_shl2(const BigUint& n, size_t k, unsigned s) { return shl_with(&n, nullptr, k, s); }
BigUint biguint_shl2(BigUint&& n, size_t k, unsigned s) { return shl_with(nullptr, &n, k, s); }

BigUint biguint_shr2(const BigUint& n, size_t k, unsigned s) {
  check_bit_count(s);
  // Every digit is shifted out; this also keeps k within range for subspan.
  if (k >= n.len()) return BigUint();
  BigUint r = BigUint::from_slice(n.digits().subspan(k));
  if (s > 0) shift_digits_right(r.storage(), s);
  return r;
}

BigUint biguint_shr2(BigUint&& n, size_t k, unsigned s) {
  check_bit_count(s);
  if (k >= n.len()) {
    n = BigUint();
    return BigUint();
  }
  BigUint r = std::move(n);
  r.storage().remove_low(k);
  if (s > 0) shift_digits_right(r.storage(), s);
  return r;
}

BigUint shl_bits(BigUint&& n, uint64_t count) {
  if (n.is_zero()) return BigUint();
  // A count of 130 gives k = 2 and s = 2.
  return biguint_shl2(std::move(n), static_cast<size_t>(count / 64), static_cast<unsigned>(count % 64));
}
BigUint shl_bits(const BigUint& n, uint64_t count) {
  if (n.is_zero()) return BigUint();
  return biguint_shl2(n, static_cast<size_t>(count / 64), static_cast<unsigned>(count % 64));
}
BigUint shr_bits(BigUint&& n, uint64_t count) {
  if (n.is_zero()) return BigUint();
  return biguint_shr2(std::move(n), static_cast<size_t>(count / 64), static_cast<unsigned>(count % 64));
}
BigUint shr_bits(const BigUint& n, uint64_t count) {
  if (n.is_zero()) return BigUint();
  return biguint_shr2(n, static_cast<size_t>(count / 64), static_cast<unsigned>(count % 64));
}

BigUint bitor_(BigUint&& a, const BigUint& b) {
  BigDigits& ad = a.storage();
  size_t low = std::min(ad.len(), b.len());
  for (size_t i = 0; i < low; ++i) ad[i] |= b.digits()[i];
  // Digits beyond a's length are ORed with implied zeros, so b's are copied. The longer operand's
  // non-zero top digit survives, hence no normalising.
  if (b.len() > ad.len()) ad.extend_from_slice(b.digits().subspan(ad.len()));
  return std::move(a);
}

BigUint bitxor_(BigUint&& a, const BigUint& b) {
  BigDigits& ad = a.storage();
  size_t low = std::min(ad.len(), b.len());
  for (size_t i = 0; i < low; ++i) ad[i] ^= b.digits()[i];
  if (b.len() > ad.len()) ad.extend_from_slice(b.digits().subspan(ad.len()));
  // Equal top digits cancel, as in 5 ^ 5 = 0, so high zeros may need removing.
  a.normalize();
  return std::move(a);
}

BigUint bitand_(BigUint&& a, const BigUint& b) {
  BigDigits& ad = a.storage();
  size_t low = std::min(ad.len(), b.len());
  for (size_t i = 0; i < low; ++i) ad[i] &= b.digits()[i];
  // Digits of a above b's length meet implied zeros and are dropped.
  ad.truncate(b.len());
  a.normalize();
  return std::move(a);
}

}  // namespace brontal
