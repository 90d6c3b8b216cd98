#pragma once
// Locale-free equivalents of a few standard-library calls.

#include <cstdint>
#include <string>
#include <vector>

namespace vellum::cxx {

// The greatest (least) element, taken in order; a NaN never replaces a value. Not empty.
float max_list_f32(const std::vector<float>& list);
float min_list_f32(const std::vector<float>& list);
// Fixed notation with 6 digits after the point.
std::string to_string_f64(double x);
std::string to_string_int(int32_t x);

}  // namespace vellum::cxx
