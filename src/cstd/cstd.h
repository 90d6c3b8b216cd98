#pragma once
// C-library number conversions with the C semantics of the "C" locale, independent of the
// process locale and of the platform's C library: strtod, strtof, strtol, atof, atoi, and the
// fixed ("%.*f") and general ("%g") formatters. They never set an error indicator: overflow and
// underflow give infinity or zero, integers saturate.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zwidget_cstd {

// `end` counts the bytes consumed from the start of the text (leading whitespace and sign
// included); 0 means that no number was read.
struct DoubleRead {
  size_t end = 0;
  double value = 0;
};
struct FloatRead {
  size_t end = 0;
  float value = 0;
};
struct IntRead {
  int64_t value = 0;
  size_t end = 0;
};

DoubleRead strtod(std::string_view text);
FloatRead strtof(std::string_view text);
IntRead strtol(std::string_view text);  // always base 10
double atof(std::string_view text);
int64_t atoi(std::string_view text);

// x with exactly `precision` digits after the point (6 when negative), exactly rounded.
std::string format_fixed(int32_t precision, double x);
// The C general conversion with precision 6.
std::string format_general(double x);

}  // namespace zwidget_cstd
