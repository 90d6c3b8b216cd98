#include "vellum/text/cxx.h"

#include "base/fatal.h"
#include "cstd/cstd.h"

namespace vellum::cxx {

float max_list_f32(const std::vector<float>& list) {
  ZW_ASSERT(!list.empty(), "max_list_f32 of an empty list");
  float v = list[0];
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i] > v) v = list[i];
  return v;
}

float min_list_f32(const std::vector<float>& list) {
  ZW_ASSERT(!list.empty(), "min_list_f32 of an empty list");
  float v = list[0];
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i] < v) v = list[i];
  return v;
}

std::string to_string_f64(double x) { return zwidget_cstd::format_fixed(6, x); }

std::string to_string_int(int32_t x) {
  int64_t v = x;
  bool neg = v < 0;
  if (neg) v = -v;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + v % 10));
    v /= 10;
  } while (v != 0);
  return neg ? "-" + digits : digits;
}

}  // namespace vellum::cxx
