// Addition of magnitudes: the carry chain and its ownership forms.

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint.h"
#include "vemla-safe/brontal/biguint/digit_rows.h"

namespace brontal {
namespace {

// a[0..n) += b[0..n) with a carry bit; returns the carry.
inline Digit add_low(Digit* a, const Digit* b, size_t n) { return detail::add_rows(a, a, b, n); }

// Runs a carry of one through a[from..n); returns whether it left the top.
inline bool carry_up(Digit* a, size_t from, size_t n) {
  for (size_t i = from; i < n; ++i) {
    if (++a[i] != 0) return false;
  }
  return true;
}

}  // namespace

void add_assign(BigUint& a, const BigUint& b) {
  BigDigits& ad = a.storage();
  size_t n = ad.len();
  size_t m = b.len();
  if (n < m) {
    // b may be a itself only when the lengths are equal, so its digits stay valid here.
    ad.extend_from_slice(b.digits().subspan(n));
  }
  size_t low = std::min(n, m);
  Digit carry = add_low(ad.data(), b.digits().data(), low);
  if (carry != 0 && carry_up(ad.data(), low, ad.len())) ad.push(1);
}

BigUint add(BigUint&& a, const BigUint& b) {
  add_assign(a, b);
  return std::move(a);
}

BigUint add(BigUint&& a, BigUint&& b) {
  if (b.storage().capacity() > a.storage().capacity()) {
    add_assign(b, a);
    return std::move(b);
  }
  add_assign(a, b);
  return std::move(a);
}

BigUint add(const BigUint& a, const BigUint& b) {
  if (b.len() > a.len()) {
    BigUint r = b;
    add_assign(r, a);
    return r;
  }
  BigUint r = a;
  add_assign(r, b);
  return r;
}

BigUint add_digit(BigUint&& a, Digit d) {
  if (d == 0) return std::move(a);
  BigDigits& ad = a.storage();
  if (ad.len() == 0) {
    ad.push(d);
    return std::move(a);
  }
  Digit s = ad[0] + d;
  ad[0] = s;
  if (s < d && carry_up(ad.data(), 1, ad.len())) ad.push(1);
  return std::move(a);
}

void add_into(std::span<Digit> a, std::span<const Digit> b) {
  if (b.size() > a.size()) vemla::engine_fault("add_into: addend longer than the accumulator");
  Digit carry = add_low(a.data(), b.data(), b.size());
  if (carry != 0) carry_up(a.data(), b.size(), a.size());
}

}  // namespace brontal
