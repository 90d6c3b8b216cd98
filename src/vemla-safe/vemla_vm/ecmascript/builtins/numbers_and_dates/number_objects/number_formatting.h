#pragma once
// The digit texts of Number.prototype.toFixed, toExponential and toPrecision (ECMAScript
// 21.1.3), over doubles and without the heap. Every printed digit is a digit of the exact binary
// value: the digits come from one exact decimal expansion and are rounded half up by hand (the
// standard's "larger n on a tie"), or, for toFixed with at most 20 fraction digits below 2^53,
// from 128-bit integer arithmetic. Shortest round-trip digits come from number_text.
//
// The callers check the ranges: fraction digits 0 to 100, precision 1 to 100.

#include <optional>
#include <string>

namespace vemla::number_formatting {

// Number::toString(x) in radix 10 for a non-finite value, else the toFixed text.
std::string to_fixed(double x, int fraction_digits);
// toExponential: the shortest digits when `fraction_digits` is none.
std::string to_exponential(double x, std::optional<int> fraction_digits);
std::string to_precision(double x, int precision);

}  // namespace vemla::number_formatting
