// Signed integers: construction, conversion, comparison, increment and decrement, addition and
// subtraction in their ownership forms, and the signed product.

#include "vemla-safe/brontal/bigint.h"

#include <bit>
#include <cmath>

#include "vemla-safe/brontal/convert.h"

namespace brontal {
namespace {

// Negating in unsigned arithmetic gives 2^63 for INT64_MIN, where a signed negation would
// overflow.
uint64_t unsigned_abs(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

// |x| compared with a one-digit value.
std::strong_ordering cmp_mag_u64(const BigUint& x, uint64_t y) {
  // Relies on a normalized magnitude: with no leading zero digits, two or more digits mean at
  // least 2^64.
  if (x.len() > 1) return std::strong_ordering::greater;
  return x.digit(0) <=> y;
}

}  // namespace

BigInt BigInt::from_biguint(Sign sign, BigUint magnitude) {
  BigInt r;
  // The digits are dropped whatever they were, which keeps sign and magnitude in agreement.
  if (sign == Sign::Zero) {
    magnitude.storage().clear();
    magnitude.normalize();
    r.data_ = std::move(magnitude);
    return r;
  }
  // The zero test must come before the move below empties the argument. It also lets callers pass
  // Positive or Negative without checking for zero, as from_u64(0) does.
  r.sign_ = magnitude.is_zero() ? Sign::Zero : sign;
  r.data_ = std::move(magnitude);
  return r;
}

BigInt BigInt::from_u64(uint64_t v) { return from_biguint(Sign::Positive, BigUint::from_u64(v)); }

BigInt BigInt::from_i64(int64_t v) {
  return from_biguint(v < 0 ? Sign::Negative : Sign::Positive, BigUint::from_u64(unsigned_abs(v)));
}

BigInt BigInt::from_i128(__int128 v) {
  if (v == 0) return BigInt();
  // The negation is done unsigned, so the minimum, -2^127, yields 2^127 without overflow.
  unsigned __int128 m = v < 0 ? 0 - static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  return from_biguint(v < 0 ? Sign::Negative : Sign::Positive, BigUint::from_u128(m));
}

BigInt BigInt::from_f64(double x) {
  if (!std::isfinite(x) || x == 0) return BigInt();
  uint64_t raw = std::bit_cast<uint64_t>(x);
  uint64_t e = (raw >> 52) & 0x7ff;
  // Adds the implicit leading one of a normal double. Subnormals have no such bit, but their e is
  // 0 and the right shift by 1075 discards all 53 bits anyway.
  uint64_t m = (raw & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  BigUint mag = BigUint::from_u64(m);
  // The value is m·2^(e-1075). For 2.5, e is 1024 and m is 5·2^50, so shifting right by 51 leaves
  // 2. The sign is applied afterwards, which is why -2.5 gives -2 and not -3.
  if (e > 1074) {
    mag = shl_bits(std::move(mag), e - 1075);
  } else {
    mag = shr_bits(std::move(mag), 1075 - e);
  }
  return from_biguint((raw >> 63) != 0 ? Sign::Negative : Sign::Positive, std::move(mag));
}

void BigInt::normalize() {
  data_.normalize();
  // Only corrects towards Zero. If the magnitude has become non-zero while the sign is Zero, the
  // caller must set the sign, as no direction can be inferred here.
  if (data_.is_zero()) sign_ = Sign::Zero;
}

std::optional<int64_t> BigInt::to_i64() const {
  if (sign_ == Sign::Zero) return 0;
  if (data_.len() > 1) return std::nullopt;
  uint64_t m = data_.digit(0);
  if (sign_ == Sign::Positive) {
    if (m < (uint64_t{1} << 63)) return static_cast<int64_t>(m);
    return std::nullopt;
  }
  if (m < (uint64_t{1} << 63)) return -static_cast<int64_t>(m);
  // The negative range reaches one further than the positive one; 2^63 does not fit int64_t, so it
  // cannot be cast and negated like the smaller values.
  if (m == (uint64_t{1} << 63)) return INT64_MIN;
  return std::nullopt;
}

std::optional<int64_t> BigInt::to_shift_amount(BigInt&& x) {
  // Taking the digits into a local frees them on return, also when no count is returned.
  BigInt v = std::move(x);
  auto n = v.to_i64();
  constexpr int64_t kLimit = (int64_t{1} << 32) - 1;
  if (!n || *n > kLimit || *n < -kLimit) return std::nullopt;
  return n;
}

void BigInt::inc() { *this = add_u64(std::move(*this), 1); }
void BigInt::dec() { *this = sub_u64(std::move(*this), 1); }

std::string BigInt::to_string() const { return format(*this, TextForm::Decimal); }

std::strong_ordering cmp(const BigInt& a, const BigInt& b) {
  // Different signs settle the order through the enumerator order, without looking at the digits.
  if (a.sign() != b.sign()) return a.sign() <=> b.sign();
  switch (a.sign()) {
    case Sign::Zero: return std::strong_ordering::equal;
    case Sign::Positive: return a.magnitude() <=> b.magnitude();
    // Operands are swapped because a larger magnitude is a smaller negative: for -5 and -3 this
    // compares 3 with 5 and yields less.
    case Sign::Negative: return b.magnitude() <=> a.magnitude();
  }
  return std::strong_ordering::equal;
}

BigInt neg(BigInt&& x) {
  Sign s = negate(x.sign());
  return BigInt::from_biguint(s, std::move(x).into_magnitude());
}

// ---- Addition -------------------------------------------------------------------------------

BigInt add(BigInt&& x, BigInt&& y) {
  if (y.is_zero()) return std::move(x);
  if (x.is_zero()) return std::move(y);
  // Signs are copied out before the magnitudes are moved from.
  Sign sx = x.sign(), sy = y.sign();
  if (sx == sy) return BigInt::from_biguint(sx, add(std::move(x).into_magnitude(), std::move(y).into_magnitude()));
  // With opposite signs the smaller magnitude is taken from the larger, and the larger one's sign
  // wins: 5 + (-8) computes 8 - 5 and returns -3. Unsigned subtraction needs this order, since it
  // has no way to hold a negative result.
  auto order = x.magnitude() <=> y.magnitude();
  if (order == 0) return BigInt();
  if (order > 0) return BigInt::from_biguint(sx, sub(std::move(x).into_magnitude(), y.magnitude()));
  return BigInt::from_biguint(sy, sub(std::move(y).into_magnitude(), x.magnitude()));
}

BigInt add(BigInt&& x, const BigInt& y) {
  if (y.is_zero()) return std::move(x);
  if (x.is_zero()) return y;
  Sign sx = x.sign(), sy = y.sign();
  if (sx == sy) return BigInt::from_biguint(sx, add(std::move(x).into_magnitude(), y.magnitude()));
  auto order = x.magnitude() <=> y.magnitude();
  if (order == 0) return BigInt();
  if (order > 0) return BigInt::from_biguint(sx, sub(std::move(x).into_magnitude(), y.magnitude()));
  // Here y is larger but only borrowed, so x, the operand that may be consumed, is handed over as
  // the right-hand side.
  return BigInt::from_biguint(sy, sub(y.magnitude(), std::move(x).into_magnitude()));
}

BigInt add(const BigInt& x, const BigInt& y) {
  if (y.is_zero()) return x;
  if (x.is_zero()) return y;
  Sign sx = x.sign(), sy = y.sign();
  if (sx == sy) return BigInt::from_biguint(sx, add(x.magnitude(), y.magnitude()));
  auto order = x.magnitude() <=> y.magnitude();
  if (order == 0) return BigInt();
  // Both operands are borrowed, so the larger magnitude is copied and the copy is consumed.
  if (order > 0) return BigInt::from_biguint(sx, sub(BigUint(x.magnitude()), y.magnitude()));
  return BigInt::from_biguint(sy, sub(BigUint(y.magnitude()), x.magnitude()));
}

// ---- Subtraction ----------------------------------------------------------------------------

BigInt sub(BigInt&& x, BigInt&& y) {
  if (y.is_zero()) return std::move(x);
  if (x.is_zero()) return neg(std::move(y));
  Sign sx = x.sign(), sy = y.sign();
  // With opposite signs the magnitudes add up and x gives the sign: -5 - 3 is -(5 + 3).
  if (sx != sy) return BigInt::from_biguint(sx, add(std::move(x).into_magnitude(), std::move(y).into_magnitude()));
  auto order = x.magnitude() <=> y.magnitude();
  if (order == 0) return BigInt();
  if (order > 0) return BigInt::from_biguint(sx, sub(std::move(x).into_magnitude(), y.magnitude()));
  // When |y| is larger the result has the opposite sign to x: 5 - 8 gives -3, and -5 - (-8) gives
  // 3.
  return BigInt::from_biguint(negate(sx), sub(std::move(y).into_magnitude(), x.magnitude()));
}

BigInt sub(BigInt&& x, const BigInt& y) {
  if (y.is_zero()) return std::move(x);
  if (x.is_zero()) return neg(BigInt(y));
  Sign sx = x.sign(), sy = y.sign();
  if (sx != sy) return BigInt::from_biguint(sx, add(std::move(x).into_magnitude(), y.magnitude()));
  auto order = x.magnitude() <=> y.magnitude();
  if (order == 0) return BigInt();
  if (order > 0) return BigInt::from_biguint(sx, sub(std::move(x).into_magnitude(), y.magnitude()));
  return BigInt::from_biguint(negate(sx), sub(y.magnitude(), std::move(x).into_magnitude()));
}

BigInt sub(const BigInt& x, BigInt&& y) {
  if (y.is_zero()) {
    // y counts as consumed, so its digits are released even though the result does not need them.
    y = BigInt();
    return x;
  }
  if (x.is_zero()) return neg(std::move(y));
  Sign sx = x.sign(), sy = y.sign();
  // Addition commutes, so y goes first as the operand that may be consumed.
  if (sx != sy) return BigInt::from_biguint(sx, add(std::move(y).into_magnitude(), x.magnitude()));
  auto order = x.magnitude() <=> y.magnitude();
  if (order == 0) return BigInt();
  if (order > 0) return BigInt::from_biguint(sx, sub(x.magnitude(), std::move(y).into_magnitude()));
  return BigInt::from_biguint(negate(sx), sub(std::move(y).into_magnitude(), x.magnitude()));
}

BigInt sub(const BigInt& x, const BigInt& y) {
  if (y.is_zero()) return x;
  if (x.is_zero()) return neg(BigInt(y));
  Sign sx = x.sign(), sy = y.sign();
  if (sx != sy) return BigInt::from_biguint(sx, add(x.magnitude(), y.magnitude()));
  auto order = x.magnitude() <=> y.magnitude();
  if (order == 0) return BigInt();
  if (order > 0) return BigInt::from_biguint(sx, sub(BigUint(x.magnitude()), y.magnitude()));
  return BigInt::from_biguint(negate(sx), sub(BigUint(y.magnitude()), x.magnitude()));
}

// ---- Machine integers -----------------------------------------------------------------------

BigInt add_u64(BigInt&& x, uint64_t y) {
  if (x.is_zero()) return BigInt::from_u64(y);
  if (y == 0) return std::move(x);
  if (x.sign() == Sign::Positive) return BigInt::from_biguint(Sign::Positive, add_digit(std::move(x).into_magnitude(), y));
  // x is negative from here on, so adding y moves it towards zero: -10 + 3 stays negative with
  // magnitude 7, while -3 + 10 crosses over to 7.
  auto order = cmp_mag_u64(x.magnitude(), y);
  if (order == 0) return BigInt();
  if (order > 0) {
    BigUint m = std::move(x).into_magnitude();
    sub2(m.storage().digits(), std::span<const Digit>(&y, 1));
    // Subtracting in place can leave a zero top digit, as in 2^64 - 1, and the length must shrink
    // to match.
    m.normalize();
    return BigInt::from_biguint(Sign::Negative, std::move(m));
  }
  // |x| is below y, so it fits one digit and the difference cannot wrap.
  return BigInt::from_u64(y - x.magnitude().digit(0));
}

BigInt sub_u64(BigInt&& x, uint64_t y) {
  // If y is 0 as well, from_biguint turns the Negative into Zero.
  if (x.is_zero()) return BigInt::from_biguint(Sign::Negative, BigUint::from_u64(y));
  if (y == 0) return std::move(x);
  if (x.sign() == Sign::Negative) return BigInt::from_biguint(Sign::Negative, add_digit(std::move(x).into_magnitude(), y));
  // Mirror of add_u64 for a positive x: 10 - 3 keeps its sign, 3 - 10 turns into -7.
  auto order = cmp_mag_u64(x.magnitude(), y);
  if (order == 0) return BigInt();
  if (order > 0) {
    BigUint m = std::move(x).into_magnitude();
    sub2(m.storage().digits(), std::span<const Digit>(&y, 1));
    m.normalize();
    return BigInt::from_biguint(Sign::Positive, std::move(m));
  }
  return BigInt::from_biguint(Sign::Negative, BigUint::from_u64(y - x.magnitude().digit(0)));
}

BigInt add_i64(BigInt&& x, int64_t y) {
  // Subtracting the absolute value also covers INT64_MIN, whose negation has no int64_t form.
  if (y < 0) return sub_u64(std::move(x), unsigned_abs(y));
  return add_u64(std::move(x), static_cast<uint64_t>(y));
}

BigInt sub_i64(BigInt&& x, int64_t y) {
  if (y < 0) return add_u64(std::move(x), unsigned_abs(y));
  return sub_u64(std::move(x), static_cast<uint64_t>(y));
}

// ---- Product --------------------------------------------------------------------------------

BigInt mul(const BigInt& a, const BigInt& b) {
  // Zero is a sign of its own, so the equality test below is only meaningful for two non-zero
  // operands.
  if (a.is_zero() || b.is_zero()) return BigInt();
  Sign s = a.sign() == b.sign() ? Sign::Positive : Sign::Negative;
  return BigInt::from_biguint(s, mul(a.magnitude(), b.magnitude()));
}

}  // namespace brontal
