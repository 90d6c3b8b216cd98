// Recursive block division: a division of 2n digits by n digits done as two divisions of three half
// blocks by two, each needing at most one half-size division and one half-size multiplication.

#include <bit>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint/division_internal.h"

namespace brontal::detail {
namespace {

// B^n − 1: n digits, all bits one.
BigUint all_ones(size_t n) {
  BigDigits d = n >= 2 ? BigDigits::heap_with_capacity(n) : BigDigits();
  d.extend_fill(n, kDigitMax);
  return BigUint(std::move(d));
}

}  // namespace

BigUint join_blocks(const BigUint& hi, const BigUint& lo, size_t n) {
  VEMLA_CHECK(lo.len() <= n, "join_blocks: low block longer than the block size");
  if (hi.is_zero()) return lo;
  BigDigits d = BigDigits::heap_with_capacity(n + hi.len());
  d.extend_from_slice(lo.digits());
  d.extend_fill(n - lo.len(), 0);
  d.extend_from_slice(hi.digits());
  BigUint r(std::move(d));
  r.normalize();
  return r;
}

std::pair<BigUint, BigUint> split_blocks(const BigUint& x, size_t n) {
  if (x.len() <= n) return {BigUint(), x};
  BigUint hi = BigUint::from_slice(x.digits().subspan(n));
  BigUint lo = BigUint::from_digits(x.digits().first(n));
  return {std::move(hi), std::move(lo)};
}

UDivRem divide_normalized_blocks(const BigUint& u, const BigUint& d) {
  size_t m = u.len();
  size_t n = d.len();
  // The block size k: the largest power of two not above u's length, doubled when the divisor
  // is longer than that.
  size_t p = std::bit_floor(m);
  size_t k = n <= p ? p : 2 * p;
  // u split into its high and low block of k digits.
  auto [u_hi, u_lo] = split_blocks(u, k);
  // A high block below d divides as two blocks of k; otherwise u divides as the low half of
  // blocks of 2k.
  if (u_hi < d) return divide_blocks(std::move(u_hi), std::move(u_lo), d, k);
  return divide_blocks(BigUint(), BigUint(u), d, 2 * k);
}

UDivRem divide_blocks(BigUint hi, BigUint lo, const BigUint& d, size_t n) {
  // Small blocks go to long division.
  if (n <= kBlockDivisorMin) return div_rem_general(join_blocks(hi, lo, n), d);
  // t: the shift that puts the divisor's top bit at the top of the block.
  VEMLA_CHECK(n < (size_t{1} << 58), "block size overflows its bit count");
  uint64_t width = uint64_t{n} * 64;
  VEMLA_CHECK(d.bits() <= width, "divisor longer than the block");
  uint64_t t = width - d.bits();
  // Already normalised: divide as it is.
  if (t == 0) return divide_two_blocks(hi, lo, d, n);
  // Otherwise shift both, divide, and shift the remainder back.
  BigUint dt = shl_bits(d, t);
  BigUint x = shl_bits(join_blocks(hi, lo, n), t);
  auto [x_hi, x_lo] = split_blocks(x, n);
  UDivRem qr = divide_two_blocks(x_hi, x_lo, dt, n);
  qr.rem = shr_bits(std::move(qr.rem), t);
  return qr;
}

UDivRem divide_two_blocks(const BigUint& a_hi, const BigUint& a_lo, const BigUint& d, size_t n) {
  size_t h = n / 2;
  auto [a1, a2] = split_blocks(a_hi, h);
  auto [a3, a4] = split_blocks(a_lo, h);
  auto [b1, b2] = split_blocks(d, h);
  UDivRem first = divide_three_halves(std::move(a1), a2, a3, b1, b2, h);
  auto [r1, r2] = split_blocks(first.rem, h);
  UDivRem second = divide_three_halves(std::move(r1), r2, a4, b1, b2, h);
  return {join_blocks(first.quot, second.quot, h), std::move(second.rem)};
}

UDivRem divide_three_halves(BigUint a1, const BigUint& a2, const BigUint& a3, const BigUint& b1,
                            const BigUint& b2, size_t n) {
  BigUint q;
  BigUint r1;
  BigUint dd;
  if (a1 < b1) {
    // a1 < b1: the estimate from [a1, a2] / b1 by the recursive division.
    UDivRem qr = divide_blocks(std::move(a1), a2, b1, n);
    q = std::move(qr.quot);
    r1 = std::move(qr.rem);
    dd = mul(q, b2);
  } else {
    // Otherwise the estimate B^n − 1.
    q = all_ones(n);
    sub_assign(a1, b1);
    r1 = add(join_blocks(a1, a2, n), b1);
    dd = b2.is_zero() ? BigUint() : sub(biguint_shl2(b2, n, 0), b2);
  }
  // The remainder estimate [r1, a3], from which q * b2 is still to be taken.
  BigUint rhat = join_blocks(r1, a3, n);
  // At most two corrections.
  if (rhat < dd) {
    BigUint b = join_blocks(b1, b2, n);
    q.dec();
    add_assign(rhat, b);
    if (rhat < dd) {
      q.dec();
      add_assign(rhat, b);
    }
  }
  // The remainder: rhat - q * b2.
  sub_assign(rhat, dd);
  return {std::move(q), std::move(rhat)};
}

}  // namespace brontal::detail
