// Integer powers, modular exponentiation and modular inverses of magnitudes.

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint.h"
#include "vemla-safe/brontal/biguint/division_internal.h"
#include "vemla-safe/brontal/biguint/monty.h"

namespace brontal {
namespace {

// Right-to-left binary powering.
template <typename E>
BigUint pow_impl(BigUint&& base, E e) {
  // x^0 = 1 (the base is released).
  if (e == 0) {
    base = BigUint();
    return BigUint::from_u64(1);
  }
  BigUint b = std::move(base);
  // Square past the exponent's low zero bits.
  while ((e & 1) == 0) {
    b = mul(b, b);
    e >>= 1;
  }
  // Only one bit left: the square is the power.
  if (e == 1) return b;
  // The lowest set bit starts the product; each higher bit squares and, when set, multiplies.
  BigUint acc = b;
  while (e > 1) {
    e >>= 1;
    b = mul(b, b);
    if ((e & 1) != 0) mul_assign(acc, b);
  }
  return acc;
}

BigUint mod(BigUint v, const BigUint& m) { return std::move(detail::div_rem_general(std::move(v), m).rem); }

// The plain path for an even modulus: square and reduce once per exponent bit.
BigUint plain_modpow(const BigUint& x, const BigUint& e, const BigUint& m) {
  auto ed = e.digits();
  // Skip the exponent's zero low digits; a zero exponent gives 1.
  size_t i = 0;
  while (i < ed.size() && ed[i] == 0) ++i;
  if (i == ed.size()) return BigUint::from_u64(1);
  // The base reduced modulo m.
  BigUint b = mod(BigUint(x), m);
  // 64 squarings for each zero low digit.
  for (size_t z = 0; z < i; ++z) {
    for (int s = 0; s < 64; ++s) b = mod(mul(b, b), m);
  }
  // Square past the low zero bits of the first non-zero digit.
  Digit r = ed[i];
  unsigned s = 0;
  while ((r & 1) == 0) {
    b = mod(mul(b, b), m);
    r >>= 1;
    ++s;
  }
  // Only one bit left: the square is the power.
  if (i + 1 == ed.size() && r == 1) return b;
  // The lowest set bit starts the product.
  BigUint acc = b;
  r >>= 1;
  ++s;
  // One exponent bit: square, and multiply into the product when the bit is set.
  auto step = [&](bool f) {
    b = mod(mul(b, b), m);
    if (f) {
      mul_assign(acc, b);
      acc = mod(std::move(acc), m);
    }
  };
  // The rest of the first digit and every full digit above it, 64 bits each.
  if (i + 1 < ed.size()) {
    for (unsigned bit = s; bit < 64; ++bit) {
      step((r & 1) != 0);
      r >>= 1;
    }
    for (size_t j = i + 1; j + 1 < ed.size(); ++j) {
      Digit w = ed[j];
      for (int bit = 0; bit < 64; ++bit) {
        step((w & 1) != 0);
        w >>= 1;
      }
    }
    r = ed.back();
  }
  // The top digit up to its highest set bit.
  while (r != 0) {
    step((r & 1) != 0);
    r >>= 1;
  }
  return acc;
}

}  // namespace

BigUint pow(BigUint&& base, uint8_t e) { return pow_impl(std::move(base), e); }
BigUint pow(BigUint&& base, uint16_t e) { return pow_impl(std::move(base), e); }
BigUint pow(BigUint&& base, uint32_t e) { return pow_impl(std::move(base), e); }
BigUint pow(BigUint&& base, uint64_t e) { return pow_impl(std::move(base), e); }
BigUint pow(BigUint&& base, unsigned __int128 e) { return pow_impl(std::move(base), e); }

BigUint BigUint::pow(uint32_t exponent) const {
  if (exponent == 0) return from_u64(1);
  return brontal::pow(BigUint(*this), exponent);
}

zw::Result<BigUint, BigError> BigUint::modpow(const BigUint& exponent, const BigUint& modulus) const {
  if (modulus.is_zero()) return zw::Err(BigError{BigErrorKind::ZeroModulus});
  if (modulus.len() == 1 && modulus.digits()[0] == 1) return BigUint();
  if ((modulus.digits()[0] & 1) != 0) return monty::monty_modpow(*this, exponent, modulus);
  return plain_modpow(*this, exponent, modulus);
}

zw::Result<std::optional<BigUint>, BigError> BigUint::modinv(const BigUint& m) const {
  // A zero modulus is an error; everything is its own inverse modulo 1 (0).
  if (m.is_zero()) return zw::Err(BigError{BigErrorKind::ZeroModulus});
  if (m.len() == 1 && m.digits()[0] == 1) return std::optional<BigUint>(BigUint());
  // x mod m: 0 has no inverse, 1 is its own.
  BigUint r1 = mod(BigUint(*this), m);
  if (r1.is_zero()) return std::optional<BigUint>();
  if (r1.len() == 1 && r1.digits()[0] == 1) return std::optional<BigUint>(std::move(r1));
  // The extended Euclidean algorithm, first step by hand: m = q * r1 + r; r = 0 means
  // gcd(x, m) > 1 and no inverse. t0, t1 are the coefficients of x modulo m.
  UDivRem qr = detail::div_rem_general(BigUint(m), r1);
  if (qr.rem.is_zero()) return std::optional<BigUint>();
  BigUint r0 = std::move(r1);
  r1 = std::move(qr.rem);
  BigUint t0 = BigUint::from_u64(1);
  BigUint t1 = sub(m, std::move(qr.quot));
  // Remainder steps until the remainder is 0, keeping the coefficients in 0 .. m - 1.
  while (!r1.is_zero()) {
    UDivRem step = detail::div_rem_general(BigUint(r0), r1);
    r0 = std::move(r1);
    r1 = std::move(step.rem);
    BigUint qt = mod(mul(step.quot, t1), m);
    BigUint t2 = t0 < qt ? add(std::move(t0), sub(m, std::move(qt))) : sub(std::move(t0), qt);
    t0 = std::move(t1);
    t1 = std::move(t2);
  }
  // The last non-zero remainder is the gcd: 1 means t0 is the inverse.
  if (r0.len() == 1 && r0.digits()[0] == 1) return std::optional<BigUint>(std::move(t0));
  return std::optional<BigUint>();
}

}  // namespace brontal
