// ExactSum: the fixed-point accumulator and its one rounding.

#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/math_object/exact_sum.h"

#include <cmath>
#include <cstring>

namespace vemla::math_object {

namespace {
constexpr uint32_t kSettleEvery = uint32_t{1} << 30;
}

void ExactSum::add(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const bool negative = bits >> 63;
  if (!negative) any_sign_clear_ = true;
  const uint32_t biased = static_cast<uint32_t>(bits >> 52) & 0x7FF;
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    if (m != 0) nan_ = true;
    else if (negative) neg_inf_ = true;
    else pos_inf_ = true;
    return;
  }
  if (biased != 0) m |= uint64_t{1} << 52;
  if (m == 0) return;
  // x = m * 2^(shift - 1074): a normal's exponent counts from 1, a subnormal's is that of 1.
  const uint32_t shift = biased == 0 ? 0 : biased - 1;
  const unsigned __int128 wide = static_cast<unsigned __int128>(m) << (shift % 32);
  const int first = static_cast<int>(shift / 32);
  for (int i = 0; i < 3; ++i) {
    const auto part = static_cast<int64_t>(static_cast<uint32_t>(wide >> (32 * i)));
    limbs_[first + i] += negative ? -part : part;
  }
  if (++unsettled_ == kSettleEvery) settle();
}

void ExactSum::settle() {
  for (int i = 0; i + 1 < kLimbs; ++i) {
    const int64_t carry = limbs_[i] >> 32;  // arithmetic: floor division by 2^32
    limbs_[i] -= carry * (int64_t{1} << 32);
    limbs_[i + 1] += carry;
  }
  unsettled_ = 0;
}

double ExactSum::sum() const {
  if (nan_ || (pos_inf_ && neg_inf_)) return NAN;
  if (pos_inf_) return INFINITY;
  if (neg_inf_) return -INFINITY;
  ExactSum s = *this;
  s.settle();
  // Every limb but the top one is now in 0 .. 2^32 - 1; the top one carries the sign.
  const bool negative = s.limbs_[kLimbs - 1] < 0;
  if (negative) {
    for (int64_t& l : s.limbs_) l = -l;
    s.settle();
  }
  int top = kLimbs - 1;
  while (top >= 0 && s.limbs_[top] == 0) --top;
  if (top < 0) return any_sign_clear_ ? 0.0 : -0.0;
  auto bit = [&](int i) -> uint64_t {
    return i < 0 ? 0 : (static_cast<uint64_t>(s.limbs_[i / 32]) >> (i % 32)) & 1;
  };
  // The magnitude's highest set bit.
  const int high = top * 32 + (63 - __builtin_clzll(static_cast<uint64_t>(s.limbs_[top])));
  double magnitude;
  if (high < 53) {
    // Below 2^53 units: the integer converts exactly, and the scaling to a subnormal or small
    // normal is exact too.
    uint64_t n = 0;
    for (int i = high; i >= 0; --i) n = (n << 1) | bit(i);
    magnitude = std::ldexp(static_cast<double>(n), -1074);
  } else {
    // 53 significant bits, then round half to even on the bit below and everything under it.
    uint64_t n = 0;
    for (int i = high; i > high - 53; --i) n = (n << 1) | bit(i);
    const int below = high - 53;
    const bool half = bit(below) != 0;
    // Sticky: any set bit under the half bit (the rest of its limb, then whole limbs).
    bool sticky = below > 0 && (static_cast<uint64_t>(s.limbs_[below / 32]) & ((uint64_t{1} << (below % 32)) - 1)) != 0;
    for (int l = below / 32 - 1; l >= 0 && !sticky; --l) sticky = s.limbs_[l] != 0;
    int exponent = below + 1 - 1074;  // the weight of n's lowest bit
    if (half && (sticky || (n & 1))) {
      if (++n == (uint64_t{1} << 53)) {
        n >>= 1;
        ++exponent;
      }
    }
    magnitude = std::ldexp(static_cast<double>(n), exponent);  // +Infinity beyond the range
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace vemla::math_object
