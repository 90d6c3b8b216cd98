#pragma once
// Errors that the package reports instead of ending the process. Arithmetic on valid operands is
// total; these are the preconditions that a caller may not have checked (a zero divisor, a zero
// modulus, a negative exponent, an imaginary root, a radix out of range). The engine turns each
// into its own RangeError.

#include <cstdint>
#include <string>
#include <string_view>

namespace brontal {

enum class BigErrorKind : uint8_t {
  DivisionByZero,    // "attempt to divide by zero"
  ZeroModulus,       // "attempt to calculate with zero modulus!"
  NegativeExponent,  // "negative exponentiation is not supported!"
  ImaginarySqrt,     // "square root is imaginary"
  ImaginaryRoot,     // "root of degree N is imaginary"
  ZeroRootDegree,    // "root degree n must be at least 1"
  InvalidRadix,      // "The radix must be within 2...36" (or 2...256 for digit slices)
};

struct BigError {
  BigErrorKind kind;
  uint32_t detail = 0;  // the root degree, or the largest radix allowed

  std::string message() const;
  friend bool operator==(const BigError&, const BigError&) = default;
};

// The error of parsing text: kind 0 for an empty text, 1 for an invalid digit, 2 for a radix
// outside 2 to 36.
struct ParseBigIntError {
  enum Kind : uint8_t { Empty = 0, InvalidDigit = 1, InvalidRadix = 2 };
  Kind kind;

  // "cannot parse integer from empty string", "invalid digit found in string".
  std::string_view message() const;
  friend bool operator==(const ParseBigIntError&, const ParseBigIntError&) = default;
};

}  // namespace brontal
