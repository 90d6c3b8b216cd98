// Multiplication of magnitudes: schoolbook rows, the unbalanced split, Karatsuba and Toom-3.

#include "vemla-safe/brontal/biguint/multiplication.h"
#include "vemla-safe/brontal/biguint/digit_rows.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint/division_internal.h"
#include "vemla-safe/brontal/biguint/number_transform.h"
#include "vemla-safe/brontal/work_check.h"

namespace brontal::multiplication {

namespace {

std::span<const Digit> trim_high(std::span<const Digit> d) {
  size_t n = d.size();
  while (n > 0 && d[n - 1] == 0) --n;
  return d.first(n);
}

// The product of two signed Toom-3 intermediates.
BigInt signed_mul(const BigInt& a, const BigInt& b) {
  if (a.is_zero() || b.is_zero()) return BigInt();
  Sign s = a.sign() == b.sign() ? Sign::Positive : Sign::Negative;
  return BigInt::from_biguint(s, mul(a.magnitude(), b.magnitude()));
}

BigInt doubled(BigInt&& x) { return shl(x, 1); }

void karatsuba(std::span<Digit> acc, std::span<const Digit> x, std::span<const Digit> y) {
  // Split both operands at h digits: x = x1 * B^h + x0, y = y1 * B^h + y0.
  size_t h = x.size() / 2;
  auto x0 = x.first(h), x1 = x.subspan(h);
  auto y0 = y.first(h), y1 = y.subspan(h);
  // One scratch run serves all three products.
  std::vector<Digit> p(x1.size() + y1.size() + 1, 0);
  // x1 * y1 goes in at B^h and at B^2h.
  accumulate_product(p, x1, y1);
  auto pn = trim_high(p);
  add_into(acc.subspan(h), pn);
  add_into(acc.subspan(2 * h), pn);
  // x0 * y0 goes in at B^0 and at B^h.
  std::fill(p.begin(), p.end(), Digit{0});
  accumulate_product(p, x0, y0);
  pn = trim_high(p);
  add_into(acc, pn);
  add_into(acc.subspan(h), pn);
  // The differences x1 - x0 and y1 - y0, each as a sign and a magnitude.
  auto [s0, j0] = signed_difference(x1, x0);
  auto [s1, j1] = signed_difference(y1, y0);
  // The middle term (x1 - x0)(y1 - y0) is subtracted.
  if (s0 == Sign::Zero || s1 == Sign::Zero) return;
  if (s0 == s1) {
    std::fill(p.begin(), p.end(), Digit{0});
    accumulate_product(p, j0.digits(), j1.digits());
    sub2(acc.subspan(h), trim_high(p));
  } else {
    accumulate_product(acc.subspan(h), j0.digits(), j1.digits());
  }
}

void toom3(std::span<Digit> acc, std::span<const Digit> x, std::span<const Digit> y) {
  // Pieces of i digits.
  size_t i = y.size() / 3 + 1;
  size_t x0_len = std::min(x.size(), i);
  size_t x1_len = std::min(x.size() - x0_len, i);
  BigInt x0 = bigint_from_digits(x.first(x0_len));
  BigInt x1 = bigint_from_digits(x.subspan(x0_len, x1_len));
  BigInt x2 = bigint_from_digits(x.subspan(x0_len + x1_len));
  size_t y1_len = std::min(y.size() - i, i);
  BigInt y0 = bigint_from_digits(y.first(i));
  BigInt y1 = bigint_from_digits(y.subspan(i, y1_len));
  BigInt y2 = bigint_from_digits(y.subspan(i + y1_len));

  // Evaluation at 0, 1, -1, -2 and infinity.
  BigInt p = add(x0, x2);
  BigInt q = add(y0, y2);
  BigInt p2 = sub(p, x1);
  BigInt q2 = sub(q, y1);
  BigInt r0 = signed_mul(x0, y0);
  BigInt r4 = signed_mul(x2, y2);
  BigInt r1 = signed_mul(add(std::move(p), x1), add(std::move(q), y1));
  BigInt r2 = signed_mul(p2, q2);
  BigInt r3 = signed_mul(sub(doubled(add(std::move(p2), x2)), x0), sub(doubled(add(std::move(q2), y2)), y0));

  // Interpolation.
  BigInt c3 = sub(std::move(r3), r1);
  {
    Sign s = c3.sign();
    BigUint m = std::move(c3).into_magnitude();
    detail::divide_exactly_by_3(m);
    c3 = BigInt::from_biguint(s, std::move(m));
  }
  BigInt c1 = shr(sub(std::move(r1), r2), 1);
  BigInt c2 = sub(std::move(r2), r0);
  c3 = add(shr(sub(c2, std::move(c3)), 1), shl(r4, 1));
  c2 = add(std::move(c2), sub(c1, r4));
  c1 = sub(std::move(c1), c3);

  // Recomposition, highest coefficient first.
  const BigInt* parts[5] = {&r0, &c1, &c2, &c3, &r4};
  for (size_t j = 5; j-- > 0;) {
    const BigInt& v = *parts[j];
    if (v.sign() == Sign::Positive) {
      add_into(acc.subspan(i * j), v.magnitude().digits());
    } else if (v.sign() == Sign::Negative) {
      sub2(acc.subspan(i * j), v.magnitude().digits());
    }
  }
}

}  // namespace

void scalar_mul(BigUint& a, Digit b) {
  // Times zero: zero.
  if (b == 0) {
    a.storage().clear();
    return;
  }
  // Times one: unchanged.
  if (b == 1) return;
  // A power of two is a shift.
  if ((b ^ (b - 1)) > b - 1) {
    if (!a.is_zero()) a = biguint_shl2(std::move(a), 0, static_cast<unsigned>(std::countr_zero(b)));
    return;
  }
  // Otherwise digit by digit with a running carry, which may add one digit.
  BigDigits& d = a.storage();
  Digit carry = 0;
  Digit* p = d.data();
  for (size_t i = 0, n = d.len(); i < n; ++i) {
    DoubleDigit t = static_cast<DoubleDigit>(p[i]) * b + carry;
    p[i] = lo_digit(t);
    carry = hi_digit(t);
  }
  if (carry != 0) d.push(carry);
}

void accumulate_row(std::span<Digit> acc, std::span<const Digit> b, Digit c) {
  // A zero multiplier adds nothing.
  if (c == 0) return;
  // The accumulator must hold the row and its carry digit.
  if (acc.size() < b.size() + 1) vemla::engine_fault("accumulate_row: accumulator shorter than the row plus its carry digit");
  // acc[0..n) += b * c.
  Digit* a = acc.data();
  size_t n = b.size();
  Digit carry = detail::add_row_times(a, b.data(), n, c);
  // The final carry goes into acc[n] and runs up until a digit does not overflow.
  Digit s = a[n] + carry;
  a[n] = s;
  if (s >= carry) return;
  for (size_t k = n + 1; k < acc.size(); ++k) {
    if (++a[k] != 0) return;
  }
  vemla::engine_fault("carry overflow during multiplication!");
}

void accumulate_product(std::span<Digit> acc, std::span<const Digit> b, std::span<const Digit> c) {
  for (;;) {
    // Low zero digits add nothing.
    size_t zb = 0;
    while (zb < b.size() && b[zb] == 0) ++zb;
    if (zb == b.size()) return;
    b = b.subspan(zb);
    acc = acc.subspan(zb);
    size_t zc = 0;
    while (zc < c.size() && c[zc] == 0) ++zc;
    if (zc == c.size()) return;
    c = c.subspan(zc);
    acc = acc.subspan(zc);

    // x is the shorter operand, y the longer.
    std::span<const Digit> x = c, y = b;
    if (b.size() < c.size()) {
      x = b;
      y = c;
    }
    // A short x: schoolbook, one row per digit of x.
    if (x.size() <= kSchoolbookMax) {
      for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] != 0) accumulate_row(acc.subspan(i), y, x[i]);
      }
      return;
    }
    // Unbalanced operands: split the longer one and loop on its upper half.
    if (2 * x.size() <= y.size()) {
      size_t m = y.size() / 2;
      accumulate_product(acc, x, y.first(m));
      acc = acc.subspan(m);
      b = x;
      c = y.subspan(m);
      continue;
    }
    // Balanced operands: Karatsuba up to its limit, Toom-3 above it, transforms for the longest.
    if (x.size() <= kKaratsubaMax) {
      karatsuba(acc, x, y);
    } else if (x.size() <= kToomMax || transform::length_for(x.size(), y.size()) == 0) {
      toom3(acc, x, y);
    } else {
      transform::accumulate_product(acc, x, y);
    }
    return;
  }
}

std::pair<Sign, BigUint> signed_difference(std::span<const Digit> a, std::span<const Digit> b) {
  a = trim_high(a);
  b = trim_high(b);
  auto order = cmp_digits(a, b);
  if (order == 0) return {Sign::Zero, BigUint()};
  if (order > 0) {
    BigUint r(BigDigits::from_slice(a));
    sub2(r.storage().digits(), b);
    r.normalize();
    return {Sign::Positive, std::move(r)};
  }
  BigUint r(BigDigits::from_slice(b));
  sub2(r.storage().digits(), a);
  r.normalize();
  return {Sign::Negative, std::move(r)};
}

BigInt bigint_from_digits(std::span<const Digit> d) {
  BigUint m(BigDigits::from_slice(d));
  m.normalize();
  return BigInt::from_biguint(Sign::Positive, std::move(m));
}

namespace {

// A long product reports its work before it starts: its digit products, capped at 64 a digit
// for the fast methods. Out of line, so short products keep their code as it was.
[[gnu::noinline, gnu::cold]] void note_product_work(size_t x, size_t y) {
  note_work(std::min<uint64_t>(uint64_t{x} * y, (uint64_t{x} + y) * 64));
}

}  // namespace

BigUint mul3(std::span<const Digit> x, std::span<const Digit> y) {
  if (x.size() + y.size() >= kWorkNoteDigits) [[unlikely]] note_product_work(x.size(), y.size());
  size_t n = x.size() + y.size() + 1;
  BigDigits d = BigDigits::heap_with_capacity(n);
  d.extend_fill(n, 0);
  accumulate_product(d.digits(), x, y);
  BigUint r(std::move(d));
  r.normalize();
  return r;
}

}  // namespace brontal::multiplication

namespace brontal {

using multiplication::mul3;
using multiplication::scalar_mul;

BigUint mul(const BigUint& a, const BigUint& b) {
  if (a.is_zero() || b.is_zero()) return BigUint();
  if (b.len() == 1) {
    BigUint r = a;
    scalar_mul(r, b.digits()[0]);
    return r;
  }
  if (a.len() == 1) {
    BigUint r = b;
    scalar_mul(r, a.digits()[0]);
    return r;
  }
  return mul3(a.digits(), b.digits());
}

BigUint mul(BigUint&& a, BigUint&& b) {
  if (a.is_zero() || b.is_zero()) {
    a = BigUint();
    b = BigUint();
    return BigUint();
  }
  if (b.len() == 1) {
    Digit d = b.digits()[0];
    b = BigUint();
    scalar_mul(a, d);
    return std::move(a);
  }
  if (a.len() == 1) {
    Digit d = a.digits()[0];
    a = BigUint();
    scalar_mul(b, d);
    return std::move(b);
  }
  BigUint r = mul3(a.digits(), b.digits());
  a = BigUint();
  b = BigUint();
  return r;
}

BigUint mul(BigUint&& a, const BigUint& b) {
  if (a.is_zero() || b.is_zero()) {
    a = BigUint();
    return BigUint();
  }
  if (b.len() == 1) {
    scalar_mul(a, b.digits()[0]);
    return std::move(a);
  }
  if (a.len() == 1) {
    Digit d = a.digits()[0];
    a = BigUint();
    BigUint r = b;
    scalar_mul(r, d);
    return r;
  }
  BigUint r = mul3(a.digits(), b.digits());
  a = BigUint();
  return r;
}

void mul_assign(BigUint& a, const BigUint& b) {
  if (a.is_zero()) return;
  if (b.is_zero()) {
    a = BigUint();
    return;
  }
  if (b.len() == 1) {
    scalar_mul(a, b.digits()[0]);
    return;
  }
  if (a.len() == 1) {
    Digit d = a.digits()[0];
    BigUint r = b;
    scalar_mul(r, d);
    a = std::move(r);
    return;
  }
  a = mul3(a.digits(), b.digits());
}

}  // namespace brontal
