// Number ( value ), the Number predicates and Number.prototype.valueOf (ECMAScript 21.1.1-2,
// 21.1.3.7).

#include <cmath>

#include "vemla-safe/brontal/convert.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/number_objects/number_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::number_objects {

using fundamental::arg;

// Expects `v` to hold a BigInt, since the result of `try_from` is dereferenced unchecked. A
// magnitude beyond the double range comes back as an infinity of the same sign, not as an error.
double big_int_to_f64(const Heap& heap, Value v) {
  const BigInt b = *BigInt::try_from(v);
  if (b.is_small()) return static_cast<double>(b.small_value());  // |n| < 2^55: one rounding
  const brontal::BigInt x = b.to_brontal(heap);
  const brontal::BigUint& m = x.magnitude();
  const uint64_t bits = m.bits();
  // The top 64 bits rounded to odd, then one rounding to 53 bits: the nearest double, ties to
  // even, as if the whole magnitude had been rounded once.
  const uint64_t top = brontal::high_bits_to_u64(m);
  // `__builtin_clzll` is undefined for 0, so `top` must be nonzero here. For 2^64, `bits` is 65,
  // `top` is 2^63 and `kept` is 64, so `ldexp` scales by 2^1 and gives 2^64 back.
  const int kept = 64 - __builtin_clzll(top);  // fewer than 64 when the magnitude is shorter
  // The cutoff keeps the narrowing of `bits` to int in range. From 1025 to 1100 bits `ldexp`
  // overflows to infinity by itself.
  double magnitude = bits > 1100 ? INFINITY : std::ldexp(static_cast<double>(top), static_cast<int>(bits) - kept);
  return x.is_negative() ? -magnitude : magnitude;
}

// Number ( value ).
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  std::optional<Scoped<Object>> target;
  // `to_numeric` can run user code, such as an object's `valueOf`, so NewTarget is held in a
  // scoped handle and read back through it afterwards.
  if (new_target) target.emplace(heap, *new_target);
  // 1. If value is present: prim = ? ToNumeric(value); a BigInt gives 𝔽(ℝ(prim)). Else +0.
  Number n = Number::integer(0);
  // The test is on the argument count, not on undefined: `Number()` gives 0, while
  // `Number(undefined)` goes through `to_numeric` and gives NaN.
  if (!a.empty()) {
    auto prim = type_conversion::to_numeric(agent, a[0], gc);
    if (!prim) return zw::Err(prim.error());
    if (prim->is_bigint()) n = Number::from_f64(heap, big_int_to_f64(heap, *prim));
    else n = *Number::try_from(*prim);
  }
  // 2. If NewTarget is undefined, return n.
  if (!target) return n.value();
  // 3. O = ? OrdinaryCreateFromConstructor(NewTarget, "%Number.prototype%", « [[NumberData]] »).
  Scoped<> number(heap, n.value());
  // Reading NewTarget's `prototype` can also run user code, so the number waits in its own handle
  // and is fetched again when the wrapper is created.
  auto proto = ordinary::get_prototype_from_constructor(agent, target->get(heap), ProtoIntrinsics::Number, gc);
  if (!proto) return zw::Err(proto.error());
  // 4. Set O.[[NumberData]] to n.
  const Object o = Object::make(ValueTag::PrimitiveObject, primitive_object::create(heap, number.get(heap)).id());
  // With no prototype to set, the object is returned as created.
  if (!*proto) return o.value();
  Scoped<Object> made(heap, o);
  auto set = internal_set_prototype_of(agent, o, **proto, gc);
  if (!set) return zw::Err(set.error());
  return made.get(heap).value();
}

// Nothing is coerced: a string or a Number wrapper object answers false to all four questions,
// IsNaN included.
bool predicate(const Heap& heap, Predicate which, Value v) {
  if (!v.is_number()) return false;
  // An Integer is finite, whole and safe, so IsNaN is the one predicate it fails.
  if (v.tag() == ValueTag::Integer) return which != Predicate::IsNaN;
  const double x = Number::try_from(v)->into_f64(heap);
  switch (which) {
    case Predicate::IsFinite: return std::isfinite(x);
    // `trunc` leaves an infinity unchanged, so the comparison alone would accept it.
    case Predicate::IsInteger: return std::isfinite(x) && std::trunc(x) == x;
    case Predicate::IsNaN: return std::isnan(x);
    // Every other safe integer is held as an Integer.
    case Predicate::IsSafeInteger: return x == 0;
  }
  return false;
}

#define VEMLA_NUMBER_PREDICATE(name, which)                                                              \
  JsResult<Value> name(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope&) { \
    return Value::boolean(predicate(agent.heap(), which, arg(a, 0)));                                    \
  }
VEMLA_NUMBER_PREDICATE(is_finite, Predicate::IsFinite)
VEMLA_NUMBER_PREDICATE(is_integer, Predicate::IsInteger)
VEMLA_NUMBER_PREDICATE(is_nan, Predicate::IsNaN)
VEMLA_NUMBER_PREDICATE(is_safe_integer, Predicate::IsSafeInteger)
#undef VEMLA_NUMBER_PREDICATE

JsResult<Number> this_number_value(Agent& agent, Value v) {
  if (v.is_number()) return *Number::try_from(v);
  // Wrappers of other primitives can carry this tag too, so the inner value is checked before use;
  // one that isn't a number falls through to the TypeError.
  if (v.tag() == ValueTag::PrimitiveObject) {
    const Value p = primitive_object::primitive_value(agent.heap(), PrimitiveObject::from_id(v.heap_id()));
    if (p.is_number()) return *Number::try_from(p);
  }
  return zw::Err(fundamental::type_error(agent, "Not a Number"));
}

// Number.prototype.valueOf ( ).
JsResult<Value> value_of(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto x = this_number_value(agent, this_value);
  if (!x) return zw::Err(x.error());
  return x->value();
}

}  // namespace vemla::number_objects
