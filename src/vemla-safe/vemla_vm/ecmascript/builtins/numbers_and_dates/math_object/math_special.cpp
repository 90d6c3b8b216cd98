// The Math functions with rules of their own (ECMAScript 21.3.2): max and min, pow with its exact
// Integer path, hypot, atan2, clz32, imul and random.

#include <bit>
#include <cmath>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/math_object/math_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_power.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::math_object {

using fundamental::arg;

namespace {

// ToNumber of the first `count` arguments, in order, as doubles; the first conversion that
// throws ends the walk. Primitives convert without running script; when any argument is an
// object every argument is rooted first, because a valueOf may collect.
JsResult<std::vector<double>> to_doubles(Agent& agent, std::span<const Value> a, size_t count, GcScope& gc) {
  Heap& heap = agent.heap();
  std::vector<double> out;
  out.reserve(count);
  bool objects = false;
  for (size_t i = 0; i < count; ++i) objects = objects || arg(a, i).is_object();
  if (!objects) {
    for (size_t i = 0; i < count; ++i) {
      auto n = type_conversion::to_number_primitive(agent, arg(a, i));
      if (!n) return zw::Err(n.error());
      out.push_back(n->into_f64(heap));
    }
    return out;
  }
  NativeScope scope(heap);
  std::vector<Scoped<>> rooted;
  rooted.reserve(count);
  for (size_t i = 0; i < count; ++i) rooted.emplace_back(heap, arg(a, i));
  for (size_t i = 0; i < count; ++i) {
    auto n = type_conversion::to_number(agent, rooted[i].get(heap), gc);
    if (!n) return zw::Err(n.error());
    out.push_back(n->into_f64(heap));
  }
  return out;
}

// The fold of max (or min): NaN wins, and +0 is above -0.
struct Extreme {
  bool max;
  double r = max ? -INFINITY : INFINITY;
  bool nan = false;
  void fold(double x) {
    if (std::isnan(x)) nan = true;
    else if (extreme_wins(max, x, r)) r = x;
  }
  double result() const { return nan ? NAN : r; }
};

double fold_extreme(std::span<const double> xs, bool max) {
  Extreme e{max};
  for (double x : xs) e.fold(x);
  return e.result();
}

JsResult<Value> extreme(Agent& agent, std::span<const Value> a, GcScope& gc, bool max) {
  Heap& heap = agent.heap();
  if (a.empty()) return (max ? Number::neg_inf() : Number::pos_inf()).value();
  if (std::optional<Value> n = extreme_of_numbers(heap, a, max)) return *n;
  auto xs = to_doubles(agent, a, a.size(), gc);
  if (!xs) return zw::Err(xs.error());
  return Number::from_f64(heap, fold_extreme(*xs, max)).value();
}

// base^exponent by squaring in 64 bits; none on overflow or beyond +-(2^53 - 1).
std::optional<int64_t> integer_power(int64_t base, uint64_t exponent) {
  int64_t result = 1;
  int64_t square = base;
  for (;;) {
    if (exponent & 1) {
      if (__builtin_mul_overflow(result, square, &result)) return std::nullopt;
    }
    exponent >>= 1;
    if (exponent == 0) break;
    if (__builtin_mul_overflow(square, square, &square)) return std::nullopt;
  }
  if (result > kMaxSafeInteger || result < -kMaxSafeInteger) return std::nullopt;
  return result;
}

// ToUint32 of an argument that is already an Integer, without conversion.
JsResult<uint32_t> to_uint32_arg(Agent& agent, Value v, GcScope& gc) {
  if (v.tag() == ValueTag::Integer) return static_cast<uint32_t>(static_cast<uint64_t>(v.integer_value()));
  return type_conversion::to_uint32(agent, v, gc);
}

}  // namespace


JsResult<Value> max(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return extreme(agent, a, gc, true);
}

JsResult<Value> min(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return extreme(agent, a, gc, false);
}

Number pow_direct(Heap& heap, Number base, Number exponent) {
  // Two Integers with an exponent in 0 .. 2^32 - 1: the exact power when it stays a safe integer.
  if (base.is_integer() && exponent.is_integer()) {
    const int64_t e = exponent.value().integer_value();
    if (e >= 0 && e < (int64_t{1} << 32)) {
      if (e == 0) return Number::integer(1);
      if (std::optional<int64_t> p = integer_power(base.value().integer_value(), static_cast<uint64_t>(e))) {
        return Number::integer(*p);
      }
    }
  }
  // A finite base to a finite exponent is the C routine's answer, which agrees with the
  // language's rules there (a zero base included); the other cases take those rules one by one.
  const double b = number_f64(heap, base.value()), e = number_f64(heap, exponent.value());
  if (const std::optional<double> p = number_power::one_operation_power(b, e)) return *Number::try_from(number_value(heap, *p));
  if (std::isfinite(b) && std::isfinite(e)) return *Number::try_from(number_value(heap, std::pow(b, e)));
  return Number::exponentiate(heap, base, exponent);
}

// Math.pow ( base, exponent ).
JsResult<Value> pow(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  const Value b = arg(a, 0), e = arg(a, 1);
  if (b.is_number() && e.is_number()) return pow_direct(heap, *Number::try_from(b), *Number::try_from(e)).value();
  auto xs = to_doubles(agent, a, 2, gc);
  if (!xs) return zw::Err(xs.error());
  // Making numbers never collects: the base needs no root across the exponent's.
  const Number base = Number::from_f64(heap, (*xs)[0]);
  const Number exponent = Number::from_f64(heap, (*xs)[1]);
  return pow_direct(heap, base, exponent).value();
}

// Math.hypot ( ...args ). The squares are summed relative to the largest magnitude, so
// (1e200, 1e200) neither overflows nor (1e-200, 1e-200) underflows to 0.
JsResult<Value> hypot(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto xs = to_doubles(agent, a, a.size(), gc);
  if (!xs) return zw::Err(xs.error());
  bool infinite = false, nan = false;
  double largest = 0;
  for (double x : *xs) {
    if (std::isinf(x)) infinite = true;
    else if (std::isnan(x)) nan = true;
    else largest = std::max(largest, std::fabs(x));
  }
  Heap& heap = agent.heap();
  if (infinite) return Number::pos_inf().value();
  if (nan) return Number::nan().value();
  if (largest == 0) return Value::integer(0);
  // Compensated sum of the scaled squares.
  double sum = 0, compensation = 0;
  for (double x : *xs) {
    const double r = x / largest;
    const double y = r * r - compensation;
    const double t = sum + y;
    compensation = (t - sum) - y;
    sum = t;
  }
  return Number::from_f64(heap, std::sqrt(sum) * largest).value();
}

// Math.atan2 ( y, x ): the C routine decides every special case.
JsResult<Value> atan2(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto xs = to_doubles(agent, a, 2, gc);
  if (!xs) return zw::Err(xs.error());
  return Number::from_f64(agent.heap(), std::atan2((*xs)[0], (*xs)[1])).value();
}

// Math.clz32 ( x ).
JsResult<Value> clz32(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto n = to_uint32_arg(agent, arg(a, 0), gc);
  if (!n) return zw::Err(n.error());
  return Value::integer(std::countl_zero(*n));
}

// Math.imul ( x, y ).
JsResult<Value> imul(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> y_root(heap, arg(a, 1));
  auto x = to_uint32_arg(agent, arg(a, 0), gc);
  if (!x) return zw::Err(x.error());
  auto y = to_uint32_arg(agent, y_root.get(heap), gc);
  if (!y) return zw::Err(y.error());
  return Value::integer(static_cast<int32_t>(*x * *y));
}

double next_random(Agent& agent) {
  uint64_t* w = agent.math_random_state;
  // xorshift128+ (shifts 23, 17, 26).
  uint64_t s1 = w[0];
  const uint64_t s0 = w[1];
  w[0] = s0;
  s1 ^= s1 << 23;
  w[1] = s1 ^ (s1 >> 17) ^ s0 ^ (s0 >> 26);
  return static_cast<double>((w[1] + s0) >> 11) * 0x1p-53;
}

// Math.random ( ).
JsResult<Value> random(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return Number::from_f64(agent.heap(), next_random(agent)).value();
}

}  // namespace vemla::math_object
