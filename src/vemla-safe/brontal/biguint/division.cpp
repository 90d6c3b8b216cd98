// Division of magnitudes: by one digit, long division of normalised operands, and the public
// forms with their zero-divisor errors.

#include <bit>
#include <cstring>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint/digit_rows.h"
#include "vemla-safe/brontal/biguint/division_internal.h"
#include "vemla-safe/brontal/work_check.h"

namespace brontal::detail {

void divide_exactly_by_3(BigUint& u) {
  // 3 · 0xAAAAAAAAAAAAAAAB ≡ 1 (mod 2^64).
  constexpr Digit kInverse3 = 0xAAAAAAAAAAAAAAABu;
  Digit* p = u.storage().data();
  const size_t n = u.len();
  Digit borrow = 0;
  for (size_t i = 0; i < n; ++i) {
    // The digit less what the quotient digits below took from it; q·3 ≡ t (mod B), and the
    // high digit of q·3 is what q takes from the digit above.
    const Digit t = p[i] - borrow;
    const Digit under = p[i] < borrow;
    const Digit q = t * kInverse3;
    p[i] = q;
    borrow = hi_digit(static_cast<DoubleDigit>(q) * 3) + under;
  }
  VEMLA_CHECK(borrow == 0, "divide_exactly_by_3 of a number that 3 does not divide");
  u.normalize();
}

Digit divide_by_digit_nonzero(BigUint& u, Digit d) {
  VEMLA_CHECK(d != 0, "division by a zero digit or number (callers check the divisor)");
  Digit* p = u.storage().data();
  size_t n = u.len();
  if (n == 0) return 0;
  // Divide u·2^s by d·2^s, whose top bit is set, through its reciprocal: the quotient is the same,
  // and the remainder comes out shifted by s. The shifted digits of u are formed on the way down.
  unsigned s = static_cast<unsigned>(std::countl_zero(d));
  const NormalizedDivisor nd(d << s);
  Digit r;
  if (s == 0) {
    r = 0;
    for (size_t i = n; i-- > 0;) p[i] = nd.divide(r, p[i], &r);
  } else {
    r = p[n - 1] >> (64 - s);
    for (size_t i = n - 1; i > 0; --i) {
      Digit lo = (p[i] << s) | (p[i - 1] >> (64 - s));
      p[i] = nd.divide(r, lo, &r);
    }
    p[0] = nd.divide(r, p[0] << s, &r);
    r >>= s;
  }
  u.normalize();
  return r;
}

Digit rem_half_digit(std::span<const Digit> u, Digit d) {
  VEMLA_CHECK(d != 0 && d <= 0xffffffffu, "division by a zero digit or number (callers check the divisor)");
  Digit r = 0;
  for (size_t i = u.size(); i-- > 0;) {
    Digit x = u[i];
    r = ((r << 32) | (x >> 32)) % d;
    r = ((r << 32) | (x & 0xffffffffu)) % d;
  }
  return r;
}

UDivRem div_rem_general(BigUint u, const BigUint& d) {
  // A zero divisor is the caller's error, checked before.
  VEMLA_CHECK(!d.is_zero(), "division by a zero digit or number (callers check the divisor)");
  // 0 / d: quotient and remainder 0.
  if (u.is_zero()) return {BigUint(), BigUint()};
  // A one-digit divisor: divide digit by digit (d = 1 gives u itself).
  if (d.len() == 1) {
    Digit dd = d.digits()[0];
    if (dd == 1) return {std::move(u), BigUint()};
    Digit r = divide_by_digit_nonzero(u, dd);
    return {std::move(u), BigUint::from_u64(r)};
  }
  // u < d: quotient 0, remainder u; u = d: quotient 1, remainder 0.
  auto order = u <=> d;
  if (order < 0) return {BigUint(), std::move(u)};
  if (order == 0) return {BigUint::from_u64(1), BigUint()};
  // Normalise: shift both until the divisor's top bit is set, as long division needs, then
  // shift the remainder back.
  unsigned s = static_cast<unsigned>(std::countl_zero(d.digits().back()));
  if (s == 0) return divide_normalized(std::move(u), d);
  UDivRem qr = divide_normalized(biguint_shl2(std::move(u), 0, s), biguint_shl2(d, 0, s));
  qr.rem = biguint_shr2(std::move(qr.rem), 0, s);
  return qr;
}

UDivRem divide_normalized(BigUint u, const BigUint& d) {
  size_t m = u.len();
  size_t n = d.len();
  // Large operands go to block division.
  if (m > kBlockDividendMin && n > kBlockDivisorMin) return divide_normalized_blocks(u, d);

  // Otherwise long division on u's own storage, its digit products reported first.
  if (m >= kWorkNoteDigits) note_work(uint64_t{m - n + 1} * n);
  BigDigits& a = u.storage();
  const Digit* dp = d.digits().data();
  Digit b0 = dp[n - 1];
  Digit b1 = dp[n - 2];
  // Each quotient digit's first estimate divides by b0 through its reciprocal.
  const NormalizedDivisor top(b0);
  Digit a0 = 0;
  size_t qlen = m - n + 1;
  BigDigits qd = BigDigits::heap_with_capacity(qlen);
  qd.extend_fill(qlen, 0);
  Digit* q = qd.data();
  for (size_t j = qlen; j-- > 0;) {
    Digit* w = a.data() + j;  // the window of n digits; a has n + j digits
    // The window's top two digits below the carried-in a0.
    Digit a1 = w[n - 1];
    Digit a2 = w[n - 2];
    // The first estimate of the quotient digit from [a0, a1] / b0.
    Digit qhat;
    DoubleDigit rhat;
    if (a0 < b0) {
      Digit r;
      qhat = top.divide(a0, a1, &r);
      rhat = r;
    } else {
      qhat = kDigitMax;
      rhat = static_cast<DoubleDigit>(a0) + a1;
    }
    // Correct the estimate down with the divisor's second digit.
    while (hi_digit(rhat) == 0 &&
           join_digits(lo_digit(rhat), a2) < static_cast<DoubleDigit>(qhat) * b1) {
      --qhat;
      rhat += b0;
    }
    // Multiply and subtract qhat * d from the window; a borrow out means qhat was one too large,
    // so d is added back.
    Digit borrow = sub_row_times(w, dp, n, qhat);
    if (borrow > a0) {
      --qhat;
      unsigned char carry = 0;
      for (size_t i = 0; i < n; ++i) {
        Digit s1 = w[i] + dp[i];
        Digit c1 = s1 < dp[i];
        Digit s2 = s1 + carry;
        Digit c2 = s2 < s1;
        w[i] = s2;
        carry = static_cast<unsigned char>(c1 | c2);
      }
    }
    // Store the quotient digit; the window's top digit carries into the next step.
    q[j] = qhat;
    a0 = a.back();
    a.pop();
  }
  a.push(a0);
  u.normalize();
  BigUint quot(std::move(qd));
  quot.normalize();
  return {std::move(quot), std::move(u)};
}

}  // namespace brontal::detail

namespace brontal {

using detail::div_rem_general;

namespace {
const BigError kDivZero{BigErrorKind::DivisionByZero};
}

zw::Result<UDivRem, BigError> div_rem(BigUint&& u, const BigUint& d) {
  if (d.is_zero()) return zw::Err(kDivZero);
  return div_rem_general(std::move(u), d);
}

zw::Result<UDivRem, BigError> div_rem(BigUint&& u, BigUint&& d) {
  if (d.is_zero()) return zw::Err(kDivZero);
  BigUint dd = std::move(d);
  return div_rem_general(std::move(u), dd);
}

zw::Result<UDivRem, BigError> div_rem_ref(const BigUint& u, const BigUint& d) {
  if (d.is_zero()) return zw::Err(kDivZero);
  return div_rem_general(BigUint(u), d);
}

zw::Result<UDivRem, BigError> div_rem_euclid(const BigUint& u, const BigUint& d) { return div_rem_ref(u, d); }

zw::Result<UDivRem, BigError> checked_div_rem_euclid(const BigUint& u, const BigUint& d) {
  return div_rem_ref(u, d);
}

zw::Result<DigitDivRem, BigError> divide_by_digit(BigUint&& u, Digit d) {
  if (d == 0) return zw::Err(kDivZero);
  BigUint q = std::move(u);
  Digit r = detail::divide_by_digit_nonzero(q, d);
  return DigitDivRem{std::move(q), r};
}

zw::Result<BigUint, BigError> rem(const BigUint& u, const BigUint& d) {
  if (d.is_zero()) return zw::Err(kDivZero);
  if (d.len() == 1 && d.digits()[0] <= 0xffffffffu) {
    return BigUint::from_u64(detail::rem_half_digit(u.digits(), d.digits()[0]));
  }
  return std::move(div_rem_general(BigUint(u), d).rem);
}

zw::Result<BigUint, BigError> rem_u64(BigUint&& u, uint64_t d) {
  if (d == 0) return zw::Err(kDivZero);
  BigUint q = std::move(u);
  return BigUint::from_u64(detail::divide_by_digit_nonzero(q, d));
}

}  // namespace brontal
