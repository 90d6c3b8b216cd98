// Boolean ( value ) and the Boolean.prototype methods (ECMAScript 20.3).

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/boolean_objects/boolean_objects.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::boolean_objects {

using fundamental::arg;

// Unwraps one level: a plain boolean answers directly, and a wrapper answers with its stored
// primitive. A wrapper around another primitive, such as a number, falls through to the TypeError,
// as does any other value.
JsResult<bool> this_boolean_value(Agent& agent, Value v) {
  if (v.is_boolean()) return v.boolean_value();
  if (v.tag() == ValueTag::PrimitiveObject) {
    const Value p = primitive_object::primitive_value(agent.heap(), PrimitiveObject::from_id(v.heap_id()));
    if (p.is_boolean()) return p.boolean_value();
  }
  return zw::Err(fundamental::type_error(agent, "Not a Boolean or Boolean object"));
}

// Boolean ( value ).
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. b = ToBoolean(value).
  const bool b = type_conversion::to_boolean(heap, arg(a, 0));
  // 2. If NewTarget is undefined, return b.
  if (!new_target) return Value::boolean(b);
  // 3. O = OrdinaryCreateFromConstructor(NewTarget, "%Boolean.prototype%", « [[BooleanData]] »).
  auto proto = ordinary::get_prototype_from_constructor(agent, *new_target, ProtoIntrinsics::Boolean, gc);
  // The prototype lookup can run script and fail, so it comes before the wrapper is made.
  if (!proto) return zw::Err(proto.error());
  // The wrapper is an object whatever it holds: new Boolean(0) stores false, yet the result itself
  // is truthy.
  const Object o = Object::make(ValueTag::PrimitiveObject, primitive_object::create(heap, Value::boolean(b)).id());
  // No prototype here means the default one applies, so there is nothing to set.
  if (!*proto) return o.value();
  NativeScope scope(heap);
  // Rooted because setting the prototype takes the GC scope and may collect; the result is read
  // back through this root.
  Scoped<Object> made(heap, o);
  auto set = internal_set_prototype_of(agent, o, **proto, gc);
  if (!set) return zw::Err(set.error());
  return made.get(heap).value();
}

// Boolean.prototype.toString().
JsResult<Value> to_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto b = this_boolean_value(agent, this_value);
  if (!b) return zw::Err(b.error());
  // Both words are short enough for the small string form, so no heap is needed.
  return String::from_small_string(*b ? "true" : "false").value();
}

// Boolean.prototype.valueOf().
JsResult<Value> value_of(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto b = this_boolean_value(agent, this_value);
  if (!b) return zw::Err(b.error());
  return Value::boolean(*b);
}

}  // namespace vemla::boolean_objects
