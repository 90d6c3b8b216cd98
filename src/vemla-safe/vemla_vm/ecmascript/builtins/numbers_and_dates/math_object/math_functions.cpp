// The one-argument Math functions (ECMAScript 21.3.2): ToNumber of the first argument, the
// standard's special cases in order, then the C library routine.

#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/math_object/math_object.h"

namespace vemla::math_object {

using fundamental::arg;

// NaN and both zeros are returned as they are, so the sign of -0 is -0.
double sign_f64(double x) {
  if (std::isnan(x) || x == 0) return x;
  return x > 0 ? 1.0 : -1.0;
}

namespace {

using Rule = double (*)(double);

// Converts the first argument and applies `rule`. With `keep_integers`, an argument that is
// already an Integer is the answer before any conversion (ceil, floor, round, trunc).
JsResult<Value> unary(Agent& agent, std::span<const Value> a, GcScope& gc, Rule rule, bool keep_integers = false) {
  const Value x = arg(a, 0);
  if (keep_integers && x.tag() == ValueTag::Integer) return x;
  auto n = type_conversion::to_number(agent, x, gc);
  // A throwing valueOf or an argument with no Number form (a Symbol, a BigInt) ends the call here,
  // before the rule runs.
  if (!n) return zw::Err(n.error());
  // The same shortcut after conversion: ceil of '3' returns the converted Integer without passing
  // through a double.
  if (n->is_integer() && keep_integers) return n->value();
  return Number::from_f64(agent.heap(), rule(n->into_f64(agent.heap()))).value();
}

double acosh_f64(double x) { return x == 1 ? 0.0 : std::acosh(x); }
double asin_f64(double x) { return std::fabs(x) > 1 ? NAN : std::asin(x); }
// The ends and the outside of the domain are settled first, so in the formula 1 - x is never zero
// and the argument of log1p stays above -1. For x = 0.5 it is 2 * 0.5 / 0.5 = 2, and half of
// log1p(2) is about 0.5493.
double atanh_f64(double x) {
  if (std::isnan(x) || x == 0) return x;
  if (x == 1) return INFINITY;
  if (x == -1) return -INFINITY;
  if (std::fabs(x) > 1) return NAN;
  return 0.5 * std::log1p(2 * x / (1 - x));
}
// Narrowing rounds to the nearest float and widening back is exact: 5.05 becomes
// 5.050000190734863.
double fround_f64(double x) { return static_cast<double>(static_cast<float>(x)); }
double log_f64(double x) {
  if (std::isnan(x)) return x;
  // The zero test must precede the sign test: -0 has its sign bit set, yet its logarithm is
  // -Infinity, not NaN.
  if (x == 0) return -INFINITY;
  if (std::signbit(x)) return NAN;
  return x == 1 ? 0.0 : std::log(x);
}
double log1p_f64(double x) {
  if (x == -1) return -INFINITY;
  if (x < -1) return NAN;
  return std::log1p(x);
}
double log10_f64(double x) {
  // == 0 matches -0 too. NaN fails each comparison here and comes back as NaN from std::log10.
  if (x == 0) return -INFINITY;
  if (x < 0) return NAN;
  return x == 1 ? 0.0 : std::log10(x);
}
double log2_f64(double x) {
  if (x == 0) return -INFINITY;
  if (x < 0) return NAN;
  return x == 1 ? 0.0 : std::log2(x);
}
// -0 < 0 is false, so -0 reaches std::sqrt, which keeps its sign.
double sqrt_f64(double x) { return x < 0 ? NAN : std::sqrt(x); }

}  // namespace

// Defines one entry point with the shared signature. `rule` may be a lambda because one without
// captures converts to the Rule pointer; a comma in it outside parentheses would split it into two
// macro arguments. `keep` may be true only for a rule that maps each integer to itself, so abs and
// sign pass false.
#define VEMLA_MATH_UNARY(name, rule, keep)                                                               \
  JsResult<Value> name(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) { \
    return unary(agent, a, gc, rule, keep);                                                                \
  }

VEMLA_MATH_UNARY(abs, [](double x) { return std::fabs(x); }, false)
VEMLA_MATH_UNARY(acos, [](double x) { return std::acos(x); }, false)
VEMLA_MATH_UNARY(acosh, acosh_f64, false)
VEMLA_MATH_UNARY(asin, asin_f64, false)
VEMLA_MATH_UNARY(asinh, [](double x) { return std::asinh(x); }, false)
VEMLA_MATH_UNARY(atan, [](double x) { return std::atan(x); }, false)
VEMLA_MATH_UNARY(atanh, atanh_f64, false)
VEMLA_MATH_UNARY(cbrt, [](double x) { return std::cbrt(x); }, false)
VEMLA_MATH_UNARY(ceil, ceil_f64, true)
VEMLA_MATH_UNARY(cos, [](double x) { return std::cos(x); }, false)
VEMLA_MATH_UNARY(cosh, [](double x) { return std::cosh(x); }, false)
VEMLA_MATH_UNARY(exp, [](double x) { return std::exp(x); }, false)
VEMLA_MATH_UNARY(expm1, [](double x) { return std::expm1(x); }, false)
VEMLA_MATH_UNARY(floor, floor_f64, true)
VEMLA_MATH_UNARY(fround, fround_f64, false)
VEMLA_MATH_UNARY(log, log_f64, false)
VEMLA_MATH_UNARY(log1p, log1p_f64, false)
VEMLA_MATH_UNARY(log10, log10_f64, false)
VEMLA_MATH_UNARY(log2, log2_f64, false)
VEMLA_MATH_UNARY(sin, [](double x) { return std::sin(x); }, false)
VEMLA_MATH_UNARY(sinh, [](double x) { return std::sinh(x); }, false)
VEMLA_MATH_UNARY(sqrt, sqrt_f64, false)
VEMLA_MATH_UNARY(tan, [](double x) { return std::tan(x); }, false)
VEMLA_MATH_UNARY(tanh, [](double x) { return std::tanh(x); }, false)
VEMLA_MATH_UNARY(trunc, trunc_f64, true)
VEMLA_MATH_UNARY(round, round_f64, true)
VEMLA_MATH_UNARY(sign, sign_f64, false)

#undef VEMLA_MATH_UNARY

}  // namespace vemla::math_object
