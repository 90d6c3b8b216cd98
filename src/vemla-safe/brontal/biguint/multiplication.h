#pragma once
// Products of magnitudes. accumulate_product picks the method by operand length: schoolbook up to
// 32 digits in the shorter operand, an unbalanced split when the longer has at least twice the
// digits, Karatsuba up to 256 digits, Toom-3 up to kToomMax digits and number-theoretic
// transforms beyond.

#include <span>
#include <utility>

#include "vemla-safe/brontal/bigint.h"
#include "vemla-safe/brontal/biguint.h"

namespace brontal::multiplication {

inline constexpr size_t kSchoolbookMax = 32;
inline constexpr size_t kKaratsubaMax = 256;
inline constexpr size_t kToomMax = 1800;

// a = a × b.
void scalar_mul(BigUint& a, Digit b);
// The normalized product; the inputs need not be normalized.
BigUint mul3(std::span<const Digit> x, std::span<const Digit> y);
// acc += b × c; acc must be long enough for the sum.
void accumulate_product(std::span<Digit> acc, std::span<const Digit> b, std::span<const Digit> c);
// acc += b × c for one digit c (a schoolbook row).
void accumulate_row(std::span<Digit> acc, std::span<const Digit> b, Digit c);
// The sign and magnitude of a − b.
std::pair<Sign, BigUint> signed_difference(std::span<const Digit> a, std::span<const Digit> b);
// A normalized copy with the sign Positive, or zero.
BigInt bigint_from_digits(std::span<const Digit> d);

}  // namespace brontal::multiplication
