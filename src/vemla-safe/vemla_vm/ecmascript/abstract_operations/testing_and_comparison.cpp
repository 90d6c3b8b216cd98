/*
 * Decides equality and order between two ECMAScript values. The three strict predicates share one
 * routine that compares raw words, then types, then payloads, and they part only in a rule for
 * numbers. Loose equality and less-than take primitives, turn strings and booleans into numbers or
 * BigInts through type_conversion, and weigh a BigInt against a Number exactly instead of rounding
 * it to a double. Errors leave as JsResult failures, while an undefined order is an empty
 * optional.
 */
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"

#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"

namespace vemla::testing_and_comparison {
namespace {

using value_tags::Type;

// Folds functions into objects, so a function and a plain object share one arm and the object
// guard of loose equality catches both.
Type group(Value v) {
  Type t = value_tags::type_of(v.tag_byte());
  return t == Type::Function ? Type::Object : t;
}

// The rules differ on NaN and the zeros: SameValue holds NaN equal to itself and keeps 0 and -0
// apart, SameValueZero merges the zeros, and Equal merges them too but makes NaN unequal to
// itself.
enum class NumberRule { SameValue, SameValueZero, Equal };

// The shared decision order of SameValue, SameValueZero and IsStrictlyEqual.
bool same_by(const Heap& heap, Value x, Value y, NumberRule rule) {
  if (x == y) {
    // Identical words are the same value, except that NaN is not strictly equal to itself.
    if (rule != NumberRule::Equal || !x.is_number()) return true;
    return !numeric::is_nan(heap, x);
  }
  // Different words can still hold equal values, such as two heap numbers of 0.1, so the payloads
  // must be read. Once the groups match, each try_from below finds the type it asks for.
  Type gx = group(x), gy = group(y);
  if (gx != gy) return false;
  switch (gx) {
    case Type::String: return String::eq(heap, *String::try_from(x), *String::try_from(y));
    case Type::Number: {
      Number a = *Number::try_from(x), b = *Number::try_from(y);
      switch (rule) {
        case NumberRule::SameValue: return Number::same_value(heap, a, b);
        case NumberRule::SameValueZero: return Number::same_value_zero(heap, a, b);
        case NumberRule::Equal: return Number::equal(heap, a, b);
      }
      return false;
    }
    case Type::BigInt: return BigInt::equal(heap, *BigInt::try_from(x), *BigInt::try_from(y));
    // Undefined, null, booleans, symbols and objects: one form each, so unequal words are
    // unequal values.
    default: return false;
  }
}

// Number x against BigInt y: false unless both are the same mathematical integer.
bool number_equals_big_int(const Heap& heap, Value number, Value big) {
  double d = Number::try_from(number)->into_f64(heap);
  // NaN and the infinities equal no BigInt and stop here, so equals_f64 gets only finite doubles.
  if (!std::isfinite(d)) return false;
  return BigInt::equals_f64(heap, *BigInt::try_from(big), d);
}

// StringToBigInt whose ordinary failures mean "no BigInt"; only a termination is an error.
JsResult<std::optional<Value>> string_to_big_int_or_none(Agent& agent, Value s) {
  auto n = type_conversion::string_to_big_int(agent, *String::try_from(s));
  if (n) return std::optional<Value>(*n);
  // The termination field tells the failures apart: a syntax or size error leaves it at None and
  // turns into an empty optional.
  if (agent.termination != TerminationReason::None) return zw::Err(n.error());
  return std::optional<Value>();
}

}  // namespace

int compare_small_big_int_with_f64(int64_t b, double d) {
  // Outside -2^63 .. 2^63 the cast below would be undefined, and the answer is already known
  // because b lies inside. NaN would slip past both tests, so callers must rule it out first.
  if (d >= 9223372036854775808.0) return -1;
  if (d < -9223372036854775808.0) return 1;
  // Integer parts decide and the fraction only breaks a tie. With b = 0 and d = -0.5, ti is 0, the
  // parts tie, and d < t gives 1.
  double t = std::trunc(d);
  int64_t ti = static_cast<int64_t>(t);
  if (b != ti) return b < ti ? -1 : 1;
  if (d == t) return 0;
  return d > t ? -1 : 1;
}

bool same_value(const Heap& heap, Value x, Value y) { return same_by(heap, x, y, NumberRule::SameValue); }
bool same_value_zero(const Heap& heap, Value x, Value y) { return same_by(heap, x, y, NumberRule::SameValueZero); }
bool is_strictly_equal(const Heap& heap, Value x, Value y) { return same_by(heap, x, y, NumberRule::Equal); }

JsResult<bool> is_loosely_equal_primitive_general(Agent& agent, Value x, Value y) {
  Heap& heap = agent.heap();
  // A pass either answers or rewrites a boolean and looks again. For true == "1", x becomes 1 and
  // the second pass compares 1.0 with 1.0.
  for (;;) {
    Type gx = group(x), gy = group(y);
    if (gx == Type::Object || gy == Type::Object) engine_fault("is_loosely_equal_primitive called with an object");
    if (gx == gy) return is_strictly_equal(heap, x, y);
    // null beside 0 matches no arm and reaches the final false.
    if ((gx == Type::Undefined && gy == Type::Null) || (gx == Type::Null && gy == Type::Undefined)) return true;
    // A number beside a string compares doubles: the string's number is never made a value (a
    // non-integral one would be a heap number).
    if (gx == Type::Number && gy == Type::String) {
      return Number::try_from(x)->into_f64(heap) == type_conversion::string_to_f64(heap, *String::try_from(y));
    }
    if (gx == Type::String && gy == Type::Number) {
      return type_conversion::string_to_f64(heap, *String::try_from(x)) == Number::try_from(y)->into_f64(heap);
    }
    if ((gx == Type::BigInt && gy == Type::String) || (gx == Type::String && gy == Type::BigInt)) {
      Value big = gx == Type::BigInt ? x : y;
      auto n = string_to_big_int_or_none(agent, gx == Type::String ? x : y);
      if (!n) return zw::Err(n.error());
      return n->has_value() && is_strictly_equal(heap, big, **n);
    }
    if (gx == Type::Boolean) {
      x = Value::integer(x.boolean_value() ? 1 : 0);
      continue;
    }
    if (gy == Type::Boolean) {
      y = Value::integer(y.boolean_value() ? 1 : 0);
      continue;
    }
    if (gx == Type::BigInt && gy == Type::Number) return number_equals_big_int(heap, y, x);
    if (gx == Type::Number && gy == Type::BigInt) return number_equals_big_int(heap, x, y);
    return false;
  }
}

JsResult<std::optional<bool>> is_less_than_primitive(Agent& agent, Value px, Value py) {
  using Answer = std::optional<bool>;
  Heap& heap = agent.heap();
  if (px.is_string() && py.is_string()) {
    String a = *String::try_from(px), b = *String::try_from(py);
    return Answer(Wtf8Str::cmp_utf16(a.as_wtf8(heap), b.as_wtf8(heap)) < 0);
  }
  // This must come before to_numeric_primitive, which would make the string a Number and lose
  // digits beyond double precision.
  if (px.is_string() && py.is_bigint()) {
    auto n = string_to_big_int_or_none(agent, px);
    if (!n) return zw::Err(n.error());
    if (!n->has_value()) return Answer();
    px = **n;
  } else if (px.is_bigint() && py.is_string()) {
    auto n = string_to_big_int_or_none(agent, py);
    if (!n) return zw::Err(n.error());
    if (!n->has_value()) return Answer();
    py = **n;
  }
  // Left before right: when both operands refuse, the error is the one from px.
  auto nx = type_conversion::to_numeric_primitive(agent, px);
  if (!nx) return zw::Err(nx.error());
  auto ny = type_conversion::to_numeric_primitive(agent, py);
  if (!ny) return zw::Err(ny.error());
  Value x = *nx, y = *ny;
  if (x.is_number() && y.is_number()) return Number::less_than(heap, *Number::try_from(x), *Number::try_from(y));
  if (x.is_bigint() && y.is_bigint()) return Answer(BigInt::less_than(heap, *BigInt::try_from(x), *BigInt::try_from(y)));
  // One BigInt, one Number.
  double d = Number::try_from(x.is_number() ? x : y)->into_f64(heap);
  // NaN has no order, and it must leave before compare_f64, whose result is dereferenced
  // unchecked.
  if (std::isnan(d)) return Answer();
  auto order = BigInt::compare_f64(heap, *BigInt::try_from(x.is_bigint() ? x : y), d);  // big against the number
  // The order is seen from the BigInt, so a Number on the left flips the test: for 1.5 < 1n the
  // order is -1, and -1 > 0 is false.
  return Answer(x.is_bigint() ? *order < 0 : *order > 0);
}

JsResult<Value> require_object_coercible(Agent& agent, Value v) {
  if (v.is_undefined() || v.is_null()) {
    return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "Argument cannot be converted into an object"));
  }
  return v;
}

}  // namespace vemla::testing_and_comparison
