#pragma once
// Add-with-carry and subtract-with-borrow of one digit, so that carry chains compile to adc/sbb
// where the processor has them.

#include "vemla-safe/brontal/big_digit.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace brontal::detail {

// *out = a + b + carry; returns the carry out (0 or 1).
inline unsigned char add_carry(unsigned char carry, Digit a, Digit b, Digit* out) {
#if defined(__x86_64__)
  unsigned long long r;
  carry = _addcarry_u64(carry, a, b, &r);
  *out = r;
  return carry;
#else
  Digit s = a + b;
  unsigned char c1 = s < a;
  Digit t = s + carry;
  unsigned char c2 = t < s;
  *out = t;
  return c1 | c2;
#endif
}

// *out = a − b − borrow; returns the borrow out (0 or 1).
inline unsigned char sub_borrow(unsigned char borrow, Digit a, Digit b, Digit* out) {
#if defined(__x86_64__)
  unsigned long long r;
  borrow = _subborrow_u64(borrow, a, b, &r);
  *out = r;
  return borrow;
#else
  Digit d = a - b;
  unsigned char b1 = a < b;
  Digit e = d - borrow;
  unsigned char b2 = d < borrow;
  *out = e;
  return b1 | b2;
#endif
}

}  // namespace brontal::detail
