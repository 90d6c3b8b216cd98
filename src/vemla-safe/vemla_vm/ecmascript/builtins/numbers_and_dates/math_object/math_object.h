#pragma once
// The Math object's functions (ECMAScript 21.3.2) and the cores the interpreter may run without a
// call frame. Every behaviour takes (agent, this value, arguments, new target, collector token);
// the this value is never read and arguments past a function's parameters are never converted.
// Results are canonical Numbers (Number::from_f64): +0 is the Integer 0, -0 a double.

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"

namespace vemla::math_object {

// The one-argument functions: ToNumber, the special cases, then the C routine.
VEMLA_FUNDAMENTAL_ENTRY(abs)
VEMLA_FUNDAMENTAL_ENTRY(acos)
VEMLA_FUNDAMENTAL_ENTRY(acosh)
VEMLA_FUNDAMENTAL_ENTRY(asin)
VEMLA_FUNDAMENTAL_ENTRY(asinh)
VEMLA_FUNDAMENTAL_ENTRY(atan)
VEMLA_FUNDAMENTAL_ENTRY(atanh)
VEMLA_FUNDAMENTAL_ENTRY(cbrt)
VEMLA_FUNDAMENTAL_ENTRY(ceil)
VEMLA_FUNDAMENTAL_ENTRY(cos)
VEMLA_FUNDAMENTAL_ENTRY(cosh)
VEMLA_FUNDAMENTAL_ENTRY(exp)
VEMLA_FUNDAMENTAL_ENTRY(expm1)
VEMLA_FUNDAMENTAL_ENTRY(floor)
VEMLA_FUNDAMENTAL_ENTRY(fround)
VEMLA_FUNDAMENTAL_ENTRY(log)
VEMLA_FUNDAMENTAL_ENTRY(log1p)
VEMLA_FUNDAMENTAL_ENTRY(log10)
VEMLA_FUNDAMENTAL_ENTRY(log2)
VEMLA_FUNDAMENTAL_ENTRY(sin)
VEMLA_FUNDAMENTAL_ENTRY(sinh)
VEMLA_FUNDAMENTAL_ENTRY(sqrt)
VEMLA_FUNDAMENTAL_ENTRY(tan)
VEMLA_FUNDAMENTAL_ENTRY(tanh)
VEMLA_FUNDAMENTAL_ENTRY(trunc)
VEMLA_FUNDAMENTAL_ENTRY(round)
VEMLA_FUNDAMENTAL_ENTRY(sign)

// The functions with rules of their own (math_special.cpp).
VEMLA_FUNDAMENTAL_ENTRY(max)
VEMLA_FUNDAMENTAL_ENTRY(min)
VEMLA_FUNDAMENTAL_ENTRY(pow)
VEMLA_FUNDAMENTAL_ENTRY(hypot)
VEMLA_FUNDAMENTAL_ENTRY(atan2)
VEMLA_FUNDAMENTAL_ENTRY(clz32)
VEMLA_FUNDAMENTAL_ENTRY(imul)
VEMLA_FUNDAMENTAL_ENTRY(random)

// Math.sumPrecise (sum_precise.cpp).
VEMLA_FUNDAMENTAL_ENTRY(sum_precise)

// The double rules of the one-argument functions, shared by the behaviours and the direct cores.
// Below 2^52 in magnitude a double's integer part converts exactly through int64, so the rounding
// rules work there without a call into the C library; from 2^52 on (and for NaN and the
// infinities) the argument is its own answer. A zero answer takes the argument's sign: floor of
// +0.5 is +0, ceil of -0.5 and trunc of -0.5 are -0.
inline constexpr double kAllIntegralFrom = 0x1p52;
inline double trunc_f64(double x) {
  if (!(std::fabs(x) < kAllIntegralFrom)) return x;
  const double t = static_cast<double>(static_cast<int64_t>(x));
  return t == 0 ? std::copysign(0.0, x) : t;
}
inline double floor_f64(double x) {
  if (!(std::fabs(x) < kAllIntegralFrom)) return x;
  double t = static_cast<double>(static_cast<int64_t>(x));
  if (t > x) t -= 1;
  return t == 0 ? std::copysign(0.0, x) : t;
}
inline double ceil_f64(double x) {
  if (!(std::fabs(x) < kAllIntegralFrom)) return x;
  double t = static_cast<double>(static_cast<int64_t>(x));
  if (t < x) t += 1;
  return t == 0 ? std::copysign(0.0, x) : t;
}
// Math.round: the integer closest to x, ties toward +Infinity; x - floor(x) is exact below 2^52.
// A zero answer keeps x's sign, so any x in [-0.5, -0] gives -0.
inline double round_f64(double x) {
  if (!(std::fabs(x) < kAllIntegralFrom)) return x;
  const double f = floor_f64(x);
  const double r = x - f >= 0.5 ? f + 1 : f;
  return r == 0 ? std::copysign(0.0, x) : r;
}
double sign_f64(double x);

// A Number value's double, read in place (`v` is a Number): the direct cores' argument read.
inline double number_f64(const Heap& heap, Value v) {
  if (v.tag() == ValueTag::Integer) return static_cast<double>(v.integer_value());
  if (v.tag() == ValueTag::SmallF64) return v.small_f64_value();
  return heap.number(HeapNumber::from_id(v.heap_id()));
}
// The canonical Number of x (Number::from_f64's answer) made in line: an Integer or a SmallF64
// when x has that form, else one heap number. The direct cores' result.
__attribute__((always_inline)) inline Value number_value(Heap& heap, double x) {
  // An integer below 2^45 in magnitude has its lowest eight significand bits zero, so a double
  // there with a nonzero lowest byte has a fraction and no inline form: a heap number at once.
  if ((std::bit_cast<uint64_t>(x) & 0xFF) != 0 && std::fabs(x) < 0x1p45) {
    return Value::heap(ValueTag::Number, heap.push_number(x).id());
  }
  if (const std::optional<Value> v = Value::try_from_f64(x)) return *v;
  return Value::heap(ValueTag::Number, heap.push_number(x).id());
}

// Direct cores over Numbers: no conversion, no script, no throw; at most one heap number.
Number pow_direct(Heap& heap, Number base, Number exponent);
// Whether x (not NaN) replaces r in the fold of Math.max (or Math.min): +0 is above -0.
inline bool extreme_wins(bool max, double x, double r) {
  return max ? (x > r || (x == 0 && r == 0 && !std::signbit(x))) : (x < r || (x == 0 && r == 0 && std::signbit(x)));
}
// Math.max (or Math.min) of a list of Numbers read in place, in one pass: the winning argument
// itself (no new heap number), or NaN once every value is known to be a Number and one is NaN.
// None when the list is empty or holds another value: the generic call converts them all, in
// order. In line: the direct row's whole work.
inline std::optional<Value> extreme_of_numbers(const Heap& heap, std::span<const Value> values, bool max) {
  if (values.empty()) return std::nullopt;
  size_t best = 0;
  double r = 0;
  bool nan = false;
  for (size_t i = 0; i < values.size(); ++i) {
    const Value v = values[i];
    double x;
    switch (v.tag()) {
      case ValueTag::Integer: x = static_cast<double>(v.integer_value()); break;
      case ValueTag::SmallF64: x = v.small_f64_value(); break;
      case ValueTag::Number: x = heap.number(HeapNumber::from_id(v.heap_id())); break;
      default: return std::nullopt;
    }
    if (std::isnan(x)) {
      nan = true;
    } else if (i == 0 || extreme_wins(max, x, r)) {
      r = x;
      best = i;
    }
  }
  if (nan) return Value::nan();
  return values[best];
}
// One xorshift128+ step of the agent's Math.random words: a double in [0, 1), a multiple of 2^-53.
double next_random(Agent& agent);

}  // namespace vemla::math_object
