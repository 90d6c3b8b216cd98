// Shifts of signed integers; the right shift rounds toward minus infinity.

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/bigint.h"

namespace brontal {

BigInt shr(BigInt&& x, uint64_t n) {
  if (x.is_zero()) return std::move(x);
  Sign s = x.sign();
  // A negative value rounds down when a one bit is shifted out.
  bool round_down = false;
  if (s == Sign::Negative) {
    auto t = x.trailing_zeros();
    VEMLA_CHECK(t.has_value(), "negative values are non-zero");
    round_down = n > 0 && *t < n;
  }
  // Shift the magnitude.
  BigUint m = shr_bits(std::move(x).into_magnitude(), n);
  // Round towards negative infinity.
  if (round_down) m = add_digit(std::move(m), 1);
  return BigInt::from_biguint(s, std::move(m));
}

BigInt shr(const BigInt& x, uint64_t n) { return shr(BigInt(x), n); }

BigInt shl(const BigInt& x, uint64_t n) {
  if (x.is_zero()) return BigInt();
  return BigInt::from_biguint(x.sign(), shl_bits(x.magnitude(), n));
}

}  // namespace brontal
