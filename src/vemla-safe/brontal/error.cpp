/*
 * Turns an error value into its English text; two kinds splice in the number carried in detail, so
 * the others give the same text whatever detail holds.
 */
#include "vemla-safe/brontal/error.h"

namespace brontal {

std::string BigError::message() const {
  switch (kind) {
    case BigErrorKind::DivisionByZero: return "attempt to divide by zero";
    case BigErrorKind::ZeroModulus: return "attempt to calculate with zero modulus!";
    case BigErrorKind::NegativeExponent: return "negative exponentiation is not supported!";
    case BigErrorKind::ImaginarySqrt: return "square root is imaginary";
    case BigErrorKind::ImaginaryRoot: return "root of degree " + std::to_string(detail) + " is imaginary";
    case BigErrorKind::ZeroRootDegree: return "root degree n must be at least 1";
    case BigErrorKind::InvalidRadix: return "The radix must be within 2..." + std::to_string(detail);
  }
  // Reached only when kind holds none of the named values, since each case above returns.
  return "invalid big integer operation";
}

}  // namespace brontal
