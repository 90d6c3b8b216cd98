#pragma once
// The radix-10 Number::toString text by a second, independent route, kept for tests only: the
// shortest digits of std::to_chars, an exact check of halfway ties, then the same layout. The
// engine's printer is compared against it over millions of doubles.

#include <string>

namespace vemla::number_text {

std::string reference_format_radix_10(double x);

}  // namespace vemla::number_text
