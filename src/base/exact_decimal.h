#pragma once
// The one-rounding step of decimal-to-double conversion (Clinger's fast path), shared by every
// decimal reader: the JSON parser, StringToNumber and parseFloat. A significand that is exact in
// a double times or over a power of ten that is exact too is one correctly rounded operation, so
// the answer is the correctly rounded value of the decimal. Everything else is the caller's
// general conversion.

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zw {

// The double of a decimal significand times 10^`scale` when one correctly rounded operation gives
// it, else nothing: the significand has `digits` significant digits, all of them in `significand`
// (more than 19 may have wrapped it, so they are refused), and is at most 2^53 (exact in a
// double), and |scale| <= 22 (every such power of ten is exact too).
inline std::optional<double> exact_decimal(uint64_t significand, size_t digits, int64_t scale) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  static_assert(FLT_EVAL_METHOD == 0, "double arithmetic rounds once, in double");
  if (digits > 19 || significand > (uint64_t{1} << 53) || scale < -22 || scale > 22) return std::nullopt;
  const double x = static_cast<double>(significand);
  if (scale > 0) return x * kPowersOfTen[scale];
  if (scale < 0) return x / kPowersOfTen[-scale];
  return x;
}

}  // namespace zw
