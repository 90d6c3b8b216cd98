#pragma once
// The radix-10 Number::toString text by a second, independent route, kept for tests only: the
// shortest digits of std::to_chars and an exact check of halfway ties, laid out by the engine's
// lay_out_radix_10. The engine's digits are compared against it over a million doubles.

#include <string>

namespace vemla::number_text {

std::string reference_format_radix_10(double x);

}  // namespace vemla::number_text
