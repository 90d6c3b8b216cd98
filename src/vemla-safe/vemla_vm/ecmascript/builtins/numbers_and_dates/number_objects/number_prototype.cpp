// The formatting methods of %Number.prototype% (ECMAScript 21.1.3): toString, toLocaleString,
// toFixed, toExponential and toPrecision.

#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/number_objects/number_formatting.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/number_objects/number_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::number_objects {

using fundamental::arg;

namespace {

constexpr std::string_view kRadixRange = "radix must be an integer at least 2 and no greater than 36";
constexpr std::string_view kFractionRange = "Fraction digits count out of range";
constexpr std::string_view kPrecisionRange = "Precision out of range";

Value text_value(Heap& heap, std::string_view text) { return String::from_str(heap, text).value(); }

JsError range_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::RangeError, text);
}

// thisNumberValue(this), then ToIntegerOrInfinity of the argument (an Integer is taken as it
// is); x stays rooted while the argument's valueOf may run.
struct Converted {
  Number x;
  int64_t argument;
};
JsResult<Converted> number_and_integer(Agent& agent, Value this_value, Value argument, GcScope& gc) {
  auto x = this_number_value(agent, this_value);
  if (!x) return zw::Err(x.error());
  if (argument.tag() == ValueTag::Integer) return Converted{*x, argument.integer_value()};
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> rooted(heap, x->value());
  auto n = type_conversion::to_integer_or_infinity(agent, argument, gc);
  if (!n) return zw::Err(n.error());
  return Converted{*Number::try_from(rooted.get(heap)), *n};
}

}  // namespace

Value to_fixed_direct(Heap& heap, Number x, int f) {
  return text_value(heap, number_formatting::to_fixed(x.into_f64(heap), f));
}

Value to_exponential_direct(Heap& heap, Number x, std::optional<int> f) {
  const double v = x.into_f64(heap);
  if (!std::isfinite(v)) return number_text::to_string_radix_10(heap, x);
  return text_value(heap, number_formatting::to_exponential(v, f));
}

Value to_precision_direct(Heap& heap, Number x, int p) {
  const double v = x.into_f64(heap);
  if (!std::isfinite(v)) return number_text::to_string_radix_10(heap, x);
  return text_value(heap, number_formatting::to_precision(v, p));
}

// Number.prototype.toString ( [ radix ] ).
JsResult<Value> to_string(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  const Value radix = arg(a, 0);
  // 1-2. x = ? thisNumberValue(this value); radix undefined (or 10) gives ToString(x).
  if (radix.is_undefined() || (radix.tag() == ValueTag::Integer && radix.integer_value() == 10)) {
    auto x = this_number_value(agent, this_value);
    if (!x) return zw::Err(x.error());
    return number_text::to_string_radix_10(heap, *x);
  }
  // 3-4. radixMV = ? ToIntegerOrInfinity(radix); outside 2..36 throw a RangeError.
  auto c = number_and_integer(agent, this_value, radix, gc);
  if (!c) return zw::Err(c.error());
  if (c->argument < 2 || c->argument > 36) return zw::Err(range_error(agent, kRadixRange));
  const int r = static_cast<int>(c->argument);
  // 5. Return Number::toString(x, radixMV).
  if (r == 10) return number_text::to_string_radix_10(heap, c->x);
  if (c->x.is_integer()) return text_value(heap, number_text::integer_to_string_radix(c->x.value().integer_value(), r));
  return text_value(heap, number_text::to_string_radix(c->x.into_f64(heap), r));
}

// Number.prototype.toLocaleString ( ): without Intl, the ToString text (locales ignored).
JsResult<Value> to_locale_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto x = this_number_value(agent, this_value);
  if (!x) return zw::Err(x.error());
  return number_text::to_string_radix_10(agent.heap(), *x);
}

// Number.prototype.toFixed ( fractionDigits ).
JsResult<Value> to_fixed(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1-2. x = ? thisNumberValue(this value); f = ? ToIntegerOrInfinity(fractionDigits).
  auto c = number_and_integer(agent, this_value, arg(a, 0), gc);
  if (!c) return zw::Err(c.error());
  // 4. If f is not finite or outside 0..100, throw a RangeError (before x's own cases).
  if (c->argument < 0 || c->argument > 100) return zw::Err(range_error(agent, kFractionRange));
  return to_fixed_direct(agent.heap(), c->x, static_cast<int>(c->argument));
}

// Number.prototype.toExponential ( fractionDigits ).
JsResult<Value> to_exponential(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  const Value digits = arg(a, 0);
  // 1-2. x = ? thisNumberValue(this value); f = ? ToIntegerOrInfinity(fractionDigits).
  auto c = number_and_integer(agent, this_value, digits, gc);
  if (!c) return zw::Err(c.error());
  // 4. If x is not finite, return Number::toString(x, 10).
  const double x = c->x.into_f64(heap);
  if (!std::isfinite(x)) return number_text::to_string_radix_10(heap, c->x);
  // 5. If f < 0 or f > 100, throw a RangeError.
  if (c->argument < 0 || c->argument > 100) return zw::Err(range_error(agent, kFractionRange));
  std::optional<int> f;
  if (!digits.is_undefined()) f = static_cast<int>(c->argument);
  return to_exponential_direct(heap, c->x, f);
}

// Number.prototype.toPrecision ( precision ).
JsResult<Value> to_precision(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. x = ? thisNumberValue(this value); precision undefined gives ToString(x).
  if (arg(a, 0).is_undefined()) {
    auto x = this_number_value(agent, this_value);
    if (!x) return zw::Err(x.error());
    return number_text::to_string_radix_10(heap, *x);
  }
  // 3. p = ? ToIntegerOrInfinity(precision).
  auto c = number_and_integer(agent, this_value, arg(a, 0), gc);
  if (!c) return zw::Err(c.error());
  // 4. If x is not finite, return Number::toString(x, 10).
  const double x = c->x.into_f64(heap);
  if (!std::isfinite(x)) return number_text::to_string_radix_10(heap, c->x);
  // 5. If p < 1 or p > 100, throw a RangeError.
  if (c->argument < 1 || c->argument > 100) return zw::Err(range_error(agent, kPrecisionRange));
  return to_precision_direct(heap, c->x, static_cast<int>(c->argument));
}

}  // namespace vemla::number_objects
