#pragma once
// The exponents whose power is one correctly rounded operation: x ** 2 is x * x, x ** -1 is 1 / x
// and, for x above zero, x ** 0.5 is the square root. The C library's pow is accurate to about
// half an ulp, not correctly rounded, so for these it may be an ulp away from the exact answer
// (and from what other engines print). The exponentiation operator and Math.pow share the rule.

#include <cmath>
#include <optional>

namespace vemla::number_power {

// The power by one operation when the exponent is one of those; the rules hold for every base
// the exponent admits, zeros, infinities and NaN included. None otherwise.
inline std::optional<double> one_operation_power(double base, double exponent) {
  if (exponent == 2) return base * base;
  if (exponent == -1) return 1 / base;
  if (exponent == 0.5 && base > 0) return std::sqrt(base);
  return std::nullopt;
}

}  // namespace vemla::number_power
