#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_comparison.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::testing_and_comparison {
namespace {

using type_conversion::PreferredType;

// The primitive kinds that step 9 and 10 of IsLooselyEqual convert an object against.
bool converts_object_operand(Value v) { return v.is_string() || v.is_number() || v.is_bigint() || v.is_symbol(); }

// ToPrimitive(number) of both operands, `first` converted first; a primitive operand is kept.
// The operand converted second stays rooted while the first one runs script, and the first
// result stays rooted while the second one does.
JsResult<std::pair<Value, Value>> to_primitives(Agent& agent, Value x, Value y, bool x_first, GcScope& gc) {
  Heap& heap = agent.heap();
  Value first = x_first ? x : y;
  Value second = x_first ? y : x;
  NativeScope scope(heap);
  Scoped<> root(heap, second);
  if (first.is_object()) {
    auto p = type_conversion::to_primitive(agent, first, PreferredType::Number, gc);
    if (!p) return zw::Err(p.error());
    first = *p;
  }
  second = root.get(heap);
  if (second.is_object()) {
    root.replace(heap, first);
    auto p = type_conversion::to_primitive(agent, second, PreferredType::Number, gc);
    if (!p) return zw::Err(p.error());
    second = *p;
    first = root.get(heap);
  }
  if (x_first) return std::pair<Value, Value>{first, second};
  return std::pair<Value, Value>{second, first};
}

JsResult<std::optional<bool>> is_less_than(Agent& agent, Value x, Value y, bool left_first, GcScope& gc) {
  // 1-2. px and py, converted in the entry point's order.
  if (x.is_object() || y.is_object()) {
    auto p = to_primitives(agent, x, y, left_first, gc);
    if (!p) return zw::Err(p.error());
    x = p->first;
    y = p->second;
  }
  // 3-. The comparison of two primitives.
  return is_less_than_primitive(agent, x, y);
}

}  // namespace

JsResult<bool> is_loosely_equal(Agent& agent, Value x, Value y, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  for (;;) {
    const bool x_object = x.is_object();
    const bool y_object = y.is_object();
    // 1. Two objects: IsStrictlyEqual.
    if (x_object && y_object) return x == y;
    // 2-8, 11-12. Two primitives.
    if (!x_object && !y_object) return is_loosely_equal_primitive(agent, x, y);
    // 7-8. A Boolean becomes the Integer 0 or 1 before an object is converted.
    if (x.is_boolean()) {
      x = Value::integer(x.boolean_value() ? 1 : 0);
      continue;
    }
    if (y.is_boolean()) {
      y = Value::integer(y.boolean_value() ? 1 : 0);
      continue;
    }
    // 9. x a String, Number, BigInt or Symbol and y an object: compare x with ToPrimitive(y).
    if (y_object && converts_object_operand(x)) {
      Scoped<> kept(heap, x);
      auto py = type_conversion::to_primitive(agent, y, PreferredType::Default, gc);
      if (!py) return zw::Err(py.error());
      x = kept.take(heap);
      y = *py;
      continue;
    }
    // 10. x an object and y a String, Number, BigInt or Symbol.
    if (x_object && converts_object_operand(y)) {
      Scoped<> kept(heap, y);
      auto px = type_conversion::to_primitive(agent, x, PreferredType::Default, gc);
      if (!px) return zw::Err(px.error());
      y = kept.take(heap);
      x = *px;
      continue;
    }
    // 12. undefined or null against an object.
    return false;
  }
}

JsResult<std::optional<bool>> is_less_than_left_first(Agent& agent, Value x, Value y, GcScope& gc) {
  return is_less_than(agent, x, y, true, gc);
}

JsResult<std::optional<bool>> is_less_than_right_first(Agent& agent, Value x, Value y, GcScope& gc) {
  return is_less_than(agent, x, y, false, gc);
}

JsResult<bool> is_array(Agent& agent, Value v) {
  for (;;) {
    if (v.tag() == ValueTag::Array) return true;
    if (v.tag() != ValueTag::Proxy) return false;
    auto th = proxy::validate_non_revoked_proxy(agent.heap(), Proxy::from_id(v.heap_id()));
    if (!th) return zw::Err(th.error());
    v = th->first.value();
  }
}

}  // namespace vemla::testing_and_comparison
