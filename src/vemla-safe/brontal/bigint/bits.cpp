// Two's-complement bitwise operations, NOT and single bits of signed integers. Negative
// operands are negated digit by digit on the fly (one running carry per negative operand and one
// for a negative result); no two's-complement copies are made.

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/bigint.h"

namespace brontal {
namespace {

// One negation step: the complement of d plus the running carry.
inline Digit negate_digit(Digit d, Digit& carry) {
  DoubleDigit t = static_cast<DoubleDigit>(~d) + carry;
  carry = hi_digit(t);
  return lo_digit(t);
}

enum class BitOp { And, Or, Xor };

inline Digit apply(BitOp op, Digit x, Digit y) {
  switch (op) {
    case BitOp::And: return x & y;
    case BitOp::Or: return x | y;
    case BitOp::Xor: return x ^ y;
  }
  return 0;
}

inline bool apply(BitOp op, bool x, bool y) {
  switch (op) {
    case BitOp::And: return x && y;
    case BitOp::Or: return x || y;
    case BitOp::Xor: return x != y;
  }
  return false;
}

void bitop_assign(BigInt& a, const BigInt& b, BitOp op) {
  bool an = a.is_negative(), bn = b.is_negative();
  bool rn = apply(op, an, bn);
  size_t la = a.magnitude().len(), lb = b.magnitude().len();
  size_t n = std::max(la, lb);
  // When b is a itself the lengths are equal and nothing is appended below.
  BigUint m = std::move(a).into_magnitude();
  const Digit* bp = &a == &b ? m.digits().data() : b.magnitude().digits().data();
  BigDigits& d = m.storage();
  if (lb > la) {
    d.extend_fill(lb - la, 0);
    if (&a == &b) bp = d.data();
  }
  Digit ca = 1, cb = 1, cr = 1;
  Digit* p = d.data();
  for (size_t i = 0; i < n; ++i) {
    Digit x = i < la ? p[i] : 0;
    if (an) x = negate_digit(x, ca);
    Digit y = i < lb ? bp[i] : 0;
    if (bn) y = negate_digit(y, cb);
    Digit r = apply(op, x, y);
    if (rn) r = negate_digit(r, cr);
    p[i] = r;
  }
  if (rn && cr != 0) d.push(1);
  m.normalize();
  a = BigInt::from_biguint(rn ? Sign::Negative : Sign::Positive, std::move(m));
}

}  // namespace

void bitand_assign(BigInt& a, const BigInt& b) {
  if (a.is_zero()) return;
  if (b.is_zero()) {
    a = BigInt();
    return;
  }
  bitop_assign(a, b, BitOp::And);
}

void bitor_assign(BigInt& a, const BigInt& b) {
  if (b.is_zero()) return;
  if (a.is_zero()) {
    a = b;
    return;
  }
  bitop_assign(a, b, BitOp::Or);
}

void bitxor_assign(BigInt& a, const BigInt& b) {
  if (b.is_zero()) return;
  if (a.is_zero()) {
    a = b;
    return;
  }
  bitop_assign(a, b, BitOp::Xor);
}

// -x - 1.
BigInt bit_not(BigInt&& x) {
  Sign s = x.sign();
  BigUint m = std::move(x).into_magnitude();
  if (s == Sign::Negative) {
    m.dec();
    return BigInt::from_biguint(Sign::Positive, std::move(m));
  }
  m.inc();
  return BigInt::from_biguint(Sign::Negative, std::move(m));
}

BigInt bit_not(const BigInt& x) { return bit_not(BigInt(x)); }

bool BigInt::bit(uint64_t k) const {
  if (sign_ != Sign::Negative) return data_.bit(k);
  if (k / 64 >= data_.len()) return true;
  uint64_t t = *data_.trailing_zeros();
  if (k < t) return false;
  if (k == t) return true;
  return !data_.bit(k);
}

void BigInt::set_bit(uint64_t k, bool value) {
  switch (sign_) {
    case Sign::Positive: data_.set_bit(k, value); break;
    case Sign::Zero:
      if (value) {
        data_.set_bit(k, true);
        sign_ = Sign::Positive;
      }
      break;
    case Sign::Negative: {
      uint64_t t = *data_.trailing_zeros();
      if (k / 64 >= data_.len()) {
        // Clearing a bit of the infinite ones moves the number down by 2^k.
        if (!value) data_.set_bit(k, true);
      } else if (k > t) {
        // Above the lowest one bit, two's complement bits are the magnitude's bits inverted.
        data_.set_bit(k, !value);
      } else if (k == t && !value) {
        // Clearing the lowest one bit: the magnitude grows by 2^t.
        BigDigits& d = data_.storage();
        size_t i = k / 64;
        Digit add = Digit{1} << (k % 64);
        for (; i < d.len(); ++i) {
          Digit s = d[i] + add;
          d[i] = s;
          if (s >= add) break;
          add = 1;
        }
        if (i == d.len()) d.push(1);
      } else if (k < t && value) {
        // Setting a bit below the lowest one bit: the magnitude shrinks by 2^k.
        BigDigits& d = data_.storage();
        size_t lo = k / 64, hi = t / 64;
        Digit lo_mask = kDigitMax << (k % 64);
        Digit hi_mask = kDigitMax >> (63 - t % 64);
        if (lo == hi) {
          d[lo] ^= lo_mask & hi_mask;
        } else {
          d[lo] = lo_mask;
          for (size_t i = lo + 1; i < hi; ++i) d[i] = kDigitMax;
          d[hi] ^= hi_mask;
        }
      }
      break;
    }
  }
  normalize();
}

}  // namespace brontal
