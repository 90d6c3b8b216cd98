#pragma once
// Locale-free equivalents of a few standard-library calls.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellum::cxx {

// The greatest (least) element, taken in order; a NaN never replaces a value. Not empty.
float max_list_f32(const std::vector<float>& list);
float min_list_f32(const std::vector<float>& list);
// Fixed notation with 6 digits after the point.
std::string to_string_f64(double x);
std::string to_string_int(int32_t x);
// C's strtoll in base 10 over the whole text: leading bytes 9 to 13 and spaces skipped, one
// optional sign, decimal digits up to the first other byte (no base prefix). The magnitude is
// accumulated unsigned and held at 2^63, so a run of any length clamps to the i64 range
// without overflow; no digit at all gives 0 ("12px" is 12, "abc" is 0).
int64_t strtoll(std::string_view text);

}  // namespace vellum::cxx
