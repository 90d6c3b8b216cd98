#pragma once
// Products of long magnitudes through number-theoretic transforms: each operand's digits are
// the coefficients of a polynomial, transformed modulo three primes below 2^62 whose multiplicative
// groups hold large powers of two, multiplied pointwise, transformed back and recombined digit by
// digit with the Chinese remainder theorem. The three primes' product exceeds every coefficient
// of a product of up to 2^57 digits, so the recombined coefficients are exact.

#include <cstddef>
#include <span>

#include "vemla-safe/brontal/big_digit.h"

namespace brontal::transform {

// The longest cyclic transform the tables serve (digits of the product, rounded up to a power
// of two); longer products keep to Toom-3.
inline constexpr size_t kMaxLength = size_t{1} << 30;

// The transform length for a product of nx by ny digits (a power of two of at least nx + ny - 1),
// or 0 when it is longer than kMaxLength.
size_t length_for(size_t nx, size_t ny);

// acc += x × y. acc must be long enough for the sum; both operands are non-empty and the product
// fits kMaxLength.
void accumulate_product(std::span<Digit> acc, std::span<const Digit> x, std::span<const Digit> y);

}  // namespace brontal::transform
