// Subtraction of magnitudes: the borrow chains sub2 and sub2rev and the ownership forms on top.

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint.h"
#include "vemla-safe/brontal/biguint/digit_rows.h"

namespace brontal {
namespace {

[[noreturn]] void negative_result() { vemla::engine_fault("Cannot subtract b from a because b is larger than a."); }

// out[i] = a[i] - b[i] - borrow over n digits; returns the borrow. out may alias a or b.
inline Digit sub_low(Digit* out, const Digit* a, const Digit* b, size_t n) { return detail::sub_rows(out, a, b, n); }

// Runs a borrow of one through a[from..n); returns whether it left the top.
inline bool borrow_up(Digit* a, size_t from, size_t n) {
  for (size_t i = from; i < n; ++i) {
    if (a[i]-- != 0) return false;
  }
  return true;
}

}  // namespace

void sub2(std::span<Digit> a, std::span<const Digit> b) {
  size_t low = std::min(a.size(), b.size());
  Digit borrow = sub_low(a.data(), a.data(), b.data(), low);
  if (borrow != 0 && borrow_up(a.data(), low, a.size())) negative_result();
  for (size_t i = low; i < b.size(); ++i) {
    if (b[i] != 0) negative_result();
  }
}

void sub2rev(std::span<const Digit> a, std::span<Digit> b) {
  if (a.size() > b.size()) vemla::engine_fault("sub2rev: subtrahend longer than the number it is taken from");
  size_t low = a.size();
  Digit borrow = sub_low(b.data(), a.data(), b.data(), low);
  if (borrow != 0) negative_result();
  for (size_t i = low; i < b.size(); ++i) {
    if (b[i] != 0) negative_result();
  }
}

void sub_assign(BigUint& a, const BigUint& b) {
  sub2(a.storage().digits(), b.digits());
  a.normalize();
}

BigUint sub(BigUint&& a, const BigUint& b) {
  sub_assign(a, b);
  return std::move(a);
}

BigUint sub(const BigUint& a, BigUint&& b) {
  BigDigits& bd = b.storage();
  size_t m = bd.len();
  if (m < a.len()) {
    Digit borrow = sub_low(bd.data(), a.digits().data(), bd.data(), m);
    bd.extend_from_slice(a.digits().subspan(m));
    if (borrow != 0 && borrow_up(bd.data(), m, bd.len())) negative_result();
  } else {
    sub2rev(a.digits(), bd.digits());
  }
  b.normalize();
  return std::move(b);
}

void sub_assign_u32(BigUint& a, uint32_t b) {
  Digit d = b;
  sub2(a.storage().digits(), std::span<const Digit>(&d, 1));
  a.normalize();
}

}  // namespace brontal
