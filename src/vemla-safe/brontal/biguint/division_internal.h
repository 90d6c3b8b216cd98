#pragma once
// The layers of magnitude division under the public forms: division by one digit, long division
// of normalised operands, and the recursive block division that long division hands large operands
// to. Every divisor here is non-zero; the public forms test for zero first.

#include <span>
#include <utility>

#include "vemla-safe/brontal/biguint.h"

namespace brontal::detail {

// Long division hands operands to the block path when the dividend has more than this many
// digits and the divisor more than kBlockDivisorMin.
inline constexpr size_t kBlockDividendMin = 128;
inline constexpr size_t kBlockDivisorMin = 64;

// (hi·2^64 + lo) / d with hi < d; the remainder goes to *r.
inline Digit div_wide(Digit hi, Digit lo, Digit d, Digit* r) {
#if defined(__x86_64__)
  Digit q, rem;
  __asm__("divq %4" : "=a"(q), "=d"(rem) : "a"(lo), "d"(hi), "rm"(d));
  *r = rem;
  return q;
#else
  DoubleDigit n = join_digits(hi, lo);
  *r = static_cast<Digit>(n % d);
  return static_cast<Digit>(n / d);
#endif
}

// A divisor digit with its top bit set and its reciprocal, for dividing many two-digit numbers
// by it with two multiplications each instead of a hardware division (Möller and Granlund's
// division by invariant integers).
class NormalizedDivisor {
 public:
  explicit constexpr NormalizedDivisor(Digit d)
      : d_(d), v_(static_cast<Digit>(~DoubleDigit{0} / d - (DoubleDigit{1} << 64))) {}

  // (hi·2^64 + lo) / d with hi < d; the remainder goes to *r.
  Digit divide(Digit hi, Digit lo, Digit* r) const {
    DoubleDigit q = static_cast<DoubleDigit>(v_) * hi + join_digits(hi, lo);
    Digit q1 = hi_digit(q) + 1;
    const Digit q0 = lo_digit(q);
    Digit rem = lo - q1 * d_;
    if (rem > q0) {
      --q1;
      rem += d_;
    }
    if (rem >= d_) {
      ++q1;
      rem -= d_;
    }
    *r = rem;
    return q1;
  }

 private:
  Digit d_;
  Digit v_;
};

// u = u / d in place (normalised); returns the remainder. d is not zero.
Digit divide_by_digit_nonzero(BigUint& u, Digit d);
// u /= 3 for a u that 3 divides (Toom-3's interpolation): one multiplication by the inverse of 3
// modulo 2^64 per digit, from the low digit up, instead of a division.
void divide_exactly_by_3(BigUint& u);
// The remainder of u by a non-zero divisor of at most 32 bits.
Digit rem_half_digit(std::span<const Digit> u, Digit d);
// The general division of a non-zero divisor; u is taken over (copied by borrowing callers).
UDivRem div_rem_general(BigUint u, const BigUint& d);
// u by d where d has at least two digits and its top bit set, and u > d.
UDivRem divide_normalized(BigUint u, const BigUint& d);

// Block division (dividend above kBlockDividendMin digits, divisor above kBlockDivisorMin).
UDivRem divide_normalized_blocks(const BigUint& u, const BigUint& d);
UDivRem divide_blocks(BigUint hi, BigUint lo, const BigUint& d, size_t n);
UDivRem divide_two_blocks(const BigUint& a_hi, const BigUint& a_lo, const BigUint& d, size_t n);
UDivRem divide_three_halves(BigUint a1, const BigUint& a2, const BigUint& a3, const BigUint& b1,
                            const BigUint& b2, size_t n);
BigUint join_blocks(const BigUint& hi, const BigUint& lo, size_t n);
// (x div B^n, x mod B^n)
std::pair<BigUint, BigUint> split_blocks(const BigUint& x, size_t n);

}  // namespace brontal::detail
