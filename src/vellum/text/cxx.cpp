/*
 * Picks extremes from float lists, turns numbers into decimal text and reads an integer that
 * clamps instead of overflowing; no function here calls another or keeps state.
 */
#include "vellum/text/cxx.h"

#include <algorithm>

#include "base/fatal.h"
#include "cstd/cstd.h"

namespace vellum::cxx {

float max_list_f32(const std::vector<float>& list) {
  ZW_ASSERT(!list.empty(), "max_list_f32 of an empty list");
  // A NaN in first place stays the result, because no later element compares greater than it.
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
  // Widened first, because the least int32_t has no positive counterpart in 32 bits.
  int64_t v = x;
  bool neg = v < 0;
  if (neg) v = -v;
  std::string digits;
  // Runs at least once, so 0 gives "0" and not an empty string.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + v % 10));
    v /= 10;
  } while (v != 0);
  return neg ? "-" + digits : digits;
}

int64_t strtoll(std::string_view text) {
  constexpr uint64_t kHeld = uint64_t{1} << 63;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= 9 && text[i] <= 13))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // magnitude * 10 + digit, held at 2^63 once it reaches it (never wraps: 2^63 * 10 > 2^64
    // is avoided by the test before the multiplication).
    magnitude = magnitude >= kHeld / 10 + 1 ? kHeld : std::min(kHeld, magnitude * 10 + digit);
  }
  // 2^63 does not fit int64_t, so a held magnitude returns the limit directly:
  // -9223372036854775808 and anything below it give INT64_MIN.
  if (negative) return magnitude >= kHeld ? INT64_MIN : -static_cast<int64_t>(magnitude);
  return magnitude >= kHeld ? INT64_MAX : static_cast<int64_t>(magnitude);
}

}  // namespace vellum::cxx
