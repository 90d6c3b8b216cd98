// Signed powers, modular exponentiation and inverses, and integer roots.

#include "vemla-safe/brontal/bigint.h"

namespace brontal {
namespace {

Sign power_sign(Sign s, uint32_t e) {
  if (e == 0) return Sign::Positive;
  if (s == Sign::Negative) return (e & 1) != 0 ? Sign::Negative : Sign::Positive;
  return s;
}

// The signed residue of a magnitude residue r (see modpow and modinv).
BigInt residue_sign(BigUint r, bool neg, const BigInt& m) {
  if (r.is_zero()) return BigInt();
  bool mneg = m.is_negative();
  if (neg != mneg) r = sub(m.magnitude(), std::move(r));
  return BigInt::from_biguint(mneg ? Sign::Negative : Sign::Positive, std::move(r));
}

}  // namespace

BigInt BigInt::pow(uint32_t exponent) const {
  return from_biguint(power_sign(sign_, exponent), brontal::pow(BigUint(data_), exponent));
}

BigInt pow_u32(BigInt&& base, uint32_t exponent) {
  Sign s = power_sign(base.sign(), exponent);
  return BigInt::from_biguint(s, pow(std::move(base).into_magnitude(), exponent));
}

zw::Result<BigInt, BigError> BigInt::modpow(const BigInt& exponent, const BigInt& modulus) const {
  // A negative exponent or a zero modulus is an error.
  if (exponent.is_negative()) return zw::Err(BigError{BigErrorKind::NegativeExponent});
  if (modulus.is_zero()) return zw::Err(BigError{BigErrorKind::ZeroModulus});
  // The power of the magnitudes.
  auto r = data_.modpow(exponent.magnitude(), modulus.magnitude());
  if (!r) return zw::Err(r.error());
  // A negative base to an odd power is negative; the residue takes the modulus's sign.
  bool neg = sign_ == Sign::Negative && exponent.magnitude().bit(0);
  return residue_sign(std::move(*r), neg, modulus);
}

zw::Result<std::optional<BigInt>, BigError> BigInt::modinv(const BigInt& modulus) const {
  auto r = data_.modinv(modulus.magnitude());
  if (!r) return zw::Err(r.error());
  if (!r->has_value()) return std::optional<BigInt>();
  return std::optional<BigInt>(residue_sign(std::move(**r), sign_ == Sign::Negative, modulus));
}

zw::Result<BigInt, BigError> BigInt::sqrt() const {
  if (sign_ == Sign::Negative) return zw::Err(BigError{BigErrorKind::ImaginarySqrt});
  return from_biguint(sign_, data_.sqrt());
}

BigInt BigInt::cbrt() const { return from_biguint(sign_, data_.cbrt()); }

zw::Result<BigInt, BigError> BigInt::nth_root(uint32_t n) const {
  if (sign_ == Sign::Negative && n % 2 == 0) return zw::Err(BigError{BigErrorKind::ImaginaryRoot, n});
  auto r = data_.nth_root(n);
  if (!r) return zw::Err(r.error());
  return from_biguint(sign_, std::move(*r));
}

}  // namespace brontal
