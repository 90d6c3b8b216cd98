#pragma once
// The unit of a big integer: an unsigned 64-bit digit. Numbers are digit sequences stored least
// significant first; products and carries of two digits are worked in 128-bit arithmetic.

#include <cstddef>
#include <cstdint>

namespace brontal {

using Digit = uint64_t;
using DoubleDigit = unsigned __int128;

inline constexpr unsigned kDigitBits = 64;
inline constexpr Digit kDigitMax = ~Digit{0};

inline constexpr Digit lo_digit(DoubleDigit x) { return static_cast<Digit>(x); }
inline constexpr Digit hi_digit(DoubleDigit x) { return static_cast<Digit>(x >> 64); }

// The value of two digits, high first.
inline constexpr DoubleDigit join_digits(Digit hi, Digit lo) {
  return (static_cast<DoubleDigit>(hi) << 64) | lo;
}

// a·b as two digits: the low one returned, the high one in *hi. The x86-64 form keeps both halves
// in registers, where the compiler's 128-bit product may go through the stack inside loops.
inline Digit mul_digits(Digit a, Digit b, Digit* hi) {
#if defined(__x86_64__)
  Digit lo, h;
  __asm__("mulq %3" : "=a"(lo), "=d"(h) : "a"(a), "rm"(b) : "cc");
  *hi = h;
  return lo;
#else
  DoubleDigit t = static_cast<DoubleDigit>(a) * b;
  *hi = hi_digit(t);
  return lo_digit(t);
#endif
}

}  // namespace brontal
