// Signed division: truncating, Euclidean and floored quotients, and the remainder forms with a
// machine integer on either side. A zero divisor is an error value in every form.

#include "vemla-safe/brontal/biguint/division_internal.h"
#include "vemla-safe/brontal/bigint.h"

namespace brontal {
namespace {

const BigError kDivZero{BigErrorKind::DivisionByZero};

// Negates in unsigned arithmetic, so INT64_MIN gives 2^63 where signed negation would overflow.
uint64_t divisor_magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

// Truncating division on magnitudes: the quotient is negative when the signs differ and the
// remainder keeps a's sign, so -7 / 2 gives -3 and -1. Callers must rule out a zero b first.
DivRem div_rem_nonzero(const BigInt& a, const BigInt& b) {
  if (a.is_zero()) return {BigInt(), BigInt()};
  UDivRem qr = detail::div_rem_general(a.magnitude(), b.magnitude());
  Sign qs = b.is_negative() ? negate(a.sign()) : a.sign();
  return {BigInt::from_biguint(qs, std::move(qr.quot)), BigInt::from_biguint(a.sign(), std::move(qr.rem))};
}

}  // namespace

zw::Result<DivRem, BigError> div_rem(const BigInt& a, const BigInt& b) {
  if (b.is_zero()) return zw::Err(kDivZero);
  return div_rem_nonzero(a, b);
}

zw::Result<DivRem, BigError> div_rem_euclid(const BigInt& a, const BigInt& b) {
  if (b.is_zero()) return zw::Err(kDivZero);
  DivRem qr = div_rem_nonzero(a, b);
  // Moves a negative remainder into 0..|b|-1 by one step of b, with the quotient stepped the other
  // way: -7 by 2 goes from (-3, -1) to (-4, 1), and -7 by -2 from (3, -1) to (4, 1).
  if (a.is_negative() && !qr.rem.is_zero()) {
    if (b.sign() == Sign::Positive) return DivRem{sub_u64(std::move(qr.quot), 1), add(std::move(qr.rem), b)};
    return DivRem{add_u64(std::move(qr.quot), 1), sub(std::move(qr.rem), b)};
  }
  return qr;
}

zw::Result<DivRem, BigError> checked_div_rem_euclid(const BigInt& a, const BigInt& b) { return div_rem_euclid(a, b); }

zw::Result<DivRem, BigError> div_mod_floor(const BigInt& a, const BigInt& b) {
  if (b.is_zero()) return zw::Err(kDivZero);
  UDivRem qr = detail::div_rem_general(a.magnitude(), b.magnitude());
  BigInt d = BigInt::from_biguint(Sign::Positive, std::move(qr.quot));
  // The remainder magnitude gets b's sign at once, which is already final when the signs agree or
  // the division is exact.
  BigInt m = BigInt::from_biguint(b.sign(), std::move(qr.rem));
  bool same = a.sign() == b.sign() || (a.is_zero() && b.sign() == Sign::Positive);
  if (same) return DivRem{std::move(d), std::move(m)};
  if (m.is_zero()) return DivRem{neg(std::move(d)), std::move(m)};
  // Signs differ and the division is inexact, so the quotient drops by one: 7 by -2 has d = 3 and
  // m = -1, giving -4 and -2 - (-1) = -1.
  return DivRem{sub_u64(neg(std::move(d)), 1), sub(b, std::move(m))};
}

zw::Result<BigInt, BigError> rem(const BigInt& a, const BigInt& b) {
  const BigUint& bm = b.magnitude();
  // Divisors that fit 32 bits, signed if negative, skip the full division. Zero has no digits, so
  // it fails the length test and reaches the check below.
  bool half = bm.len() == 1 && ((b.sign() == Sign::Positive && bm.digit(0) <= 0xffffffffu) ||
                                (b.sign() == Sign::Negative && bm.digit(0) <= 0x80000000u));
  if (half) {
    Digit r = detail::rem_half_digit(a.magnitude().digits(), bm.digit(0));
    return BigInt::from_biguint(a.sign(), BigUint::from_u64(r));
  }
  if (b.is_zero()) return zw::Err(kDivZero);
  return std::move(div_rem_nonzero(a, b).rem);
}

zw::Result<BigInt, BigError> rem_owned(BigInt&& a, const BigInt& b) {
  BigInt x = std::move(a);
  return rem(x, b);
}

zw::Result<BigInt, BigError> rem_i64(const BigInt& a, int64_t b) {
  if (b == 0) return zw::Err(kDivZero);
  BigUint m = a.magnitude();
  Digit r = detail::divide_by_digit_nonzero(m, divisor_magnitude(b));
  return BigInt::from_biguint(a.sign(), BigUint::from_u64(r));
}

zw::Result<BigInt, BigError> rem_from_i64(int64_t a, BigInt&& b) {
  BigInt d = std::move(b);
  if (d.is_zero()) return zw::Err(kDivZero);
  uint64_t x = divisor_magnitude(a);
  // A divisor of two or more digits is at least 2^64, above any |a|, so a is its own remainder.
  // The divisor's sign never matters.
  uint64_t r = d.magnitude().len() == 1 ? x % d.magnitude().digit(0) : x;
  return BigInt::from_biguint(a < 0 ? Sign::Negative : Sign::Positive, BigUint::from_u64(r));
}

}  // namespace brontal
