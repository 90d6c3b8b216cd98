// Truncated square, cube and n-th roots of magnitudes: one-digit values take an exact 64-bit root;
// larger ones run a Newton iteration started from a floating-point estimate.

#include <bit>
#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint/division_internal.h"
#include "vemla-safe/brontal/biguint/multiplication.h"
#include "vemla-safe/brontal/convert.h"

namespace brontal {
namespace {

// Whether r^n <= x, without overflow.
bool pow_at_most(uint64_t r, uint32_t n, uint64_t x) {
  unsigned __int128 acc = 1;
  for (uint32_t i = 0; i < n; ++i) {
    acc *= r;
    if (acc > x) return false;
  }
  return true;
}

uint64_t root_u64(uint64_t x, uint32_t n) {
  if (x < 2 || n == 1) return x;
  if (n >= 64) return 1;
  double est = n == 2 ? std::sqrt(static_cast<double>(x))
               : n == 3 ? std::cbrt(static_cast<double>(x))
                        : std::pow(static_cast<double>(x), 1.0 / n);
  uint64_t r = est >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(est);
  while (r > 0 && !pow_at_most(r, n, x)) --r;
  while (r < UINT64_MAX && pow_at_most(r + 1, n, x)) ++r;
  return r;
}

// The double estimate of a magnitude of at least two digits (+infinity beyond the double range).
double estimate(const BigUint& v) {
  uint64_t mant = high_bits_to_u64(v);
  int64_t e = static_cast<int64_t>(v.bits()) - (64 - std::countl_zero(mant));
  if (e > 1024) return HUGE_VAL;
  return static_cast<double>(mant) * std::pow(2.0, static_cast<double>(e));
}

BigUint quotient(const BigUint& v, const BigUint& w) { return std::move(detail::div_rem_general(v, w).quot); }

BigUint one_shl(uint64_t bits) { return shl_bits(BigUint::from_u64(1), bits); }

template <typename Step>
BigUint fixpoint(BigUint x, uint64_t max_bits, Step f) {
  // The first Newton step.
  BigUint xn = f(x);
  // A start below the root climbs until it is above it (capped at 2^max_bits).
  while (x < xn) {
    x = xn.bits() > max_bits ? one_shl(max_bits) : std::move(xn);
    xn = f(x);
  }
  // From above the root, the steps fall until they stop falling: that is the truncated root.
  while (x > xn) {
    x = std::move(xn);
    xn = f(x);
  }
  return x;
}

BigUint start_from(double f) {
  auto s = BigUint::from_f64(f);
  VEMLA_CHECK(s.has_value(), "root estimate is not a value");
  return std::move(*s);
}

}  // namespace

std::optional<BigUint> BigUint::from_f64(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double t = std::trunc(value);
  if (t == 0) return BigUint();
  if (t < 0) return std::nullopt;
  uint64_t raw = std::bit_cast<uint64_t>(t);
  int64_t exp = static_cast<int64_t>((raw >> 52) & 0x7ff);
  uint64_t frac = raw & ((uint64_t{1} << 52) - 1);
  uint64_t mant = exp == 0 ? frac << 1 : frac | (uint64_t{1} << 52);
  int64_t shift = exp - 1075;
  BigUint m = from_u64(mant);
  if (shift > 0) return shl_bits(std::move(m), static_cast<uint64_t>(shift));
  if (shift < 0) return shr_bits(std::move(m), static_cast<uint64_t>(-shift));
  return m;
}

BigUint BigUint::sqrt() const {
  // One digit: the exact 64-bit root.
  if (len() <= 1) return from_u64(root_u64(digit(0), 2));
  // The root has at most half the bits, plus one.
  uint64_t b = bits();
  uint64_t max_bits = b / 2 + 1;
  // The start: the double's root, or beyond the double range the root of the value shifted down
  // by an even number of bits, shifted back up by half of them.
  double f = estimate(*this);
  BigUint start;
  if (std::isfinite(f)) {
    start = start_from(std::sqrt(f));
  } else {
    uint64_t extra = b - 1023;
    uint64_t k = (extra + 1) / 2;
    start = shl_bits(shr_bits(*this, 2 * k).sqrt(), k);
  }
  // Newton steps s -> (v / s + s) / 2.
  return fixpoint(std::move(start), max_bits, [this](const BigUint& s) {
    return shr_bits(add(quotient(*this, s), s), 1);
  });
}

BigUint BigUint::cbrt() const {
  if (len() <= 1) return from_u64(root_u64(digit(0), 3));
  uint64_t b = bits();
  uint64_t max_bits = b / 3 + 1;
  double f = estimate(*this);
  BigUint start;
  if (std::isfinite(f)) {
    start = start_from(std::cbrt(f));
  } else {
    uint64_t extra = b - 1023;
    uint64_t k = (extra + 2) / 3;
    start = shl_bits(shr_bits(*this, 3 * k).cbrt(), k);
  }
  return fixpoint(std::move(start), max_bits, [this](const BigUint& s) {
    BigUint t = add(shl_bits(s, 1), quotient(*this, mul(s, s)));
    detail::divide_by_digit_nonzero(t, 3);
    return t;
  });
}

zw::Result<BigUint, BigError> BigUint::nth_root(uint32_t n) const {
  // A root of degree 0 is an error.
  if (n == 0) return zw::Err(BigError{BigErrorKind::ZeroRootDegree});
  // 0 and 1 are their own roots; degrees 1, 2 and 3 have their own paths.
  if (len() == 0 || (len() == 1 && digit(0) == 1)) return BigUint(*this);
  if (n == 1) return BigUint(*this);
  if (n == 2) return sqrt();
  if (n == 3) return cbrt();
  // A value of at most n bits (and above 1) has the root 1.
  uint64_t b = bits();
  if (b <= n) return from_u64(1);
  // One digit: the exact 64-bit root.
  if (len() == 1) return from_u64(root_u64(digit(0), n));
  // The root has at most b / n bits, plus one.
  uint64_t max_bits = b / n + 1;
  // The start, from the double estimate.
  double f = estimate(*this);
  BigUint start;
  if (std::isfinite(f)) {
    start = start_from(std::exp(std::log(f) / n));
  } else {
    // Beyond the double range the start comes from the logarithm: 2^(log2(v) / n). Scaling the
    // value down by a multiple of n bits would leave a sub-root of only a few bits for large n,
    // and Newton steps from a start a few times too large walk down by a factor (n − 1) / n
    // each, which for a degree in the thousands takes tens of thousands of steps.
    uint64_t mant = high_bits_to_u64(*this);
    double log2v = std::log2(static_cast<double>(mant)) + static_cast<double>(b - (64 - std::countl_zero(mant)));
    double root_log2 = log2v / n;
    if (root_log2 < 1000) {
      start = start_from(std::exp2(root_log2));
    } else {
      auto whole = static_cast<uint64_t>(root_log2) - 64;
      start = shl_bits(start_from(std::exp2(root_log2 - static_cast<double>(whole))), whole);
    }
  }
  // Newton steps s -> ((n - 1) * s + v / s^(n - 1)) / n.
  return fixpoint(std::move(start), max_bits, [this, n](const BigUint& s) {
    BigUint power = n - 1 == 0 ? from_u64(1) : brontal::pow(BigUint(s), uint32_t{n - 1});
    BigUint t = s;
    multiplication::scalar_mul(t, n - 1);
    t = add(std::move(t), quotient(*this, power));
    detail::divide_by_digit_nonzero(t, n);
    return t;
  });
}

}  // namespace brontal
