#pragma once
// ExactSum: an exact accumulator of doubles for Math.sumPrecise. Every finite double is an
// integer multiple of 2^-1074 below 2^1024, so the running sum is held as one fixed-point integer
// in units of 2^-1074: 68 limbs of 32 bits (room for 2^53 values of the largest magnitude), each
// kept in a signed 64-bit word so that carries wait (carry-save). Adding a value touches at most
// three limbs; carries are settled every 2^30 additions and once at the end, so each value costs
// O(1) whatever the exponents, and nothing ever rounds or overflows before sum().

#include <cstdint>

namespace vemla::math_object {

class ExactSum {
 public:
  void add(double x);
  // The exact sum rounded to the nearest double (ties to even); NaN when a NaN, or both
  // infinities, were added; an infinity when one of them was; -0 when the exact sum is zero and no
  // added value had its sign bit clear (nothing added included), else +0 for a zero sum.
  double sum() const;

 private:
  static constexpr int kLimbs = 68;
  void settle();  // carries out of every limb but the top one, into the next

  int64_t limbs_[kLimbs] = {};
  uint32_t unsettled_ = 0;
  bool nan_ = false;
  bool pos_inf_ = false;
  bool neg_inf_ = false;
  bool any_sign_clear_ = false;
};

}  // namespace vemla::math_object
