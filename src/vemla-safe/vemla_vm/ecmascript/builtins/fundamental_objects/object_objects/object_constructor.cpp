// The Object constructor and its descriptor and prototype statics (ECMAScript 20.1.1, 20.1.2).

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/object_objects/object_constructor.h"

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_descriptor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::object_constructor {

using fundamental::arg;

JsError value_type_error(Agent& agent, Value v, std::string_view suffix, GcScope& gc) {
  Heap& heap = agent.heap();
  std::string text = type_conversion::string_repr(agent, v, gc).to_string_lossy(heap);
  text += suffix;
  return agent.throw_exception(ErrorKind::TypeError, std::move(text));
}

JsResult<ScopedCollection> scoped_own_property_keys(Agent& agent, Object o, GcScope& gc, bool strings_only) {
  auto keys = internal_own_property_keys(agent, o, gc);
  if (!keys) return zw::Err(keys.error());
  std::vector<uint64_t> words;
  words.reserve(keys->size());
  for (PropertyKey k : *keys) {
    if (!strings_only || (!k.is_symbol() && !k.is_private_name())) words.push_back(k.raw());
  }
  return ScopedCollection::scope_keys(agent.heap(), std::move(words));
}

namespace {

// The own property of ToObject(O) under ToPropertyKey(P), in that order (getOwnPropertyDescriptor
// and hasOwn): the object is rooted while the key's conversion may run script.
JsResult<std::optional<ordinary::PropertyDescriptor>> own_property_of(Agent& agent, Value o, Value p, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. obj = ToObject(O), before the key is converted.
  auto obj = type_conversion::to_object(agent, o);
  if (!obj) return zw::Err(obj.error());
  // A primitive key and an own property read without script: nothing collects, nothing rooted.
  if (const std::optional<PropertyKey> key = type_conversion::to_property_key_primitive(heap, p)) {
    auto quick = try_get_own_property(agent, *obj, *key);
    if (quick) return *quick;
    if (!quick.error().is_gc_needed()) return zw::Err(quick.error().error);
  }
  NativeScope scope(heap);
  Scoped<Object> rooted(heap, *obj);
  // 2. key = ToPropertyKey(P).
  auto key = type_conversion::to_property_key(agent, p, gc);
  if (!key) return zw::Err(key.error());
  // 3. obj.[[GetOwnProperty]](key).
  return internal_get_own_property(agent, rooted.get(heap), *key, gc);
}

// A new ordinary object of the running realm with prototype `proto` (none: null).
JsResult<Object> ordinary_object_with_prototype(Agent& agent, std::optional<Object> proto, GcScope& gc) {
  Heap& heap = agent.heap();
  // A null or ordinary prototype: the object takes that prototype's root shape and no values.
  if (!proto || proto->kind() == ValueTag::Object) {
    auto root = shape::get_shape_for_prototype(heap, proto ? proto->value().raw() : 0);
    if (!root) return zw::Err(agent.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError));
    auto made = heap.try_create_object(*root, {});
    if (!made) return zw::Err(agent.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError));
    return Object::ordinary(*made);
  }
  auto o = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
  if (!o) return o;
  Scoped<Object> rooted(heap, *o);
  auto set = internal_set_prototype_of(agent, *o, proto, gc);
  if (!set) return zw::Err(set.error());
  return rooted.get(heap);
}

// ToPropertyDescriptor: the no-collection form first, the full one when it cannot finish.
JsResult<PropertyDescriptor> to_descriptor(Agent& agent, Value attributes, GcScope& gc) {
  auto quick = property_descriptor::try_to_property_descriptor(agent, attributes);
  if (quick) return *quick;
  if (!quick.error().is_gc_needed()) return zw::Err(quick.error().error);
  return property_descriptor::to_property_descriptor(agent, attributes, gc);
}

// ArraySetLength's conversions of an object [[Value]] for an array's "length": ToUint32, then
// ToNumber, which must agree; the descriptor then carries the Number.
bool needs_array_length_conversion(Object target, PropertyKey key, const ordinary::PropertyDescriptor& desc) {
  return target.kind() == ValueTag::Array && desc.value && desc.value->is_object() && key == function_object::length_key();
}
JsResult<void> convert_array_length(Agent& agent, Object target, PropertyKey key, ordinary::PropertyDescriptor& desc,
                                    GcScope& gc) {
  if (!needs_array_length_conversion(target, key, desc)) return zw::Ok();
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> value(heap, *desc.value);
  auto len = type_conversion::to_uint32(agent, value.get(heap), gc);
  if (!len) return zw::Err(len.error());
  auto number = type_conversion::to_number(agent, value.get(heap), gc);
  if (!number) return zw::Err(number.error());
  if (number->into_f64(heap) != static_cast<double>(*len)) {
    return zw::Err(agent.create_exception_with_static_message(ErrorKind::RangeError, "Invalid array length"));
  }
  desc.value = number->value();
  return zw::Ok();
}

}  // namespace

// Object ( [ value ] ).
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target, GcScope& gc) {
  // 1. A new target other than the active function: OrdinaryCreateFromConstructor(NewTarget, %Object.prototype%).
  if (new_target && new_target->value() != agent.active_function_object()) {
    auto o = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
    if (!o) return zw::Err(o.error());
    auto made = ordinary::ordinary_create_from_constructor(agent, *o, *new_target, ProtoIntrinsics::Object, gc);
    if (!made) return zw::Err(made.error());
    return made->value();
  }
  const Value value = arg(a, 0);
  // 2. Undefined or null: OrdinaryObjectCreate(%Object.prototype%).
  if (value.is_undefined() || value.is_null()) {
    auto o = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
    if (!o) return zw::Err(o.error());
    return o->value();
  }
  // 3. Return ! ToObject(value).
  auto o = type_conversion::to_object(agent, value);
  if (!o) return zw::Err(o.error());
  return o->value();
}

JsResult<Object> object_define_properties(Agent& agent, Object o, Value properties, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> target(heap, o);
  // 1. props = ToObject(Properties).
  auto props_or = type_conversion::to_object(agent, properties);
  if (!props_or) return zw::Err(props_or.error());
  Scoped<Object> props(heap, *props_or);
  // 2. keys = props.[[OwnPropertyKeys]]().
  auto keys_or = scoped_own_property_keys(agent, props.get(heap), gc);
  if (!keys_or) return zw::Err(keys_or.error());
  ScopedCollection keys = std::move(*keys_or);
  // 3. Every enumerable own descriptor is read and converted first; values, getters and setters
  // are rooted by position (a key without a descriptor keeps an empty slot).
  struct Slot {
    bool present = false;
    PropertyDescriptor desc;
  };
  std::vector<Slot> slots(keys.entry(heap).keys.size());
  ScopedCollection parts = ScopedCollection::scope_values(heap, {});
  for (size_t i = 0; i < slots.size(); ++i) {
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    const PropertyKey key = PropertyKey::from_raw(keys.key_at(heap, i));
    auto prop = internal_get_own_property(agent, props.get(heap), key, gc);
    if (!prop) return zw::Err(prop.error());
    if (!*prop || !(*prop)->enumerable.value_or(false)) {
      for (int j = 0; j < 3; ++j) parts.push(heap, Value::undefined());
      continue;
    }
    auto desc_obj = operations_on_objects::get(agent, props.get(heap), PropertyKey::from_raw(keys.key_at(heap, i)), gc);
    if (!desc_obj) return zw::Err(desc_obj.error());
    auto desc = to_descriptor(agent, *desc_obj, gc);
    if (!desc) return zw::Err(desc.error());
    slots[i].present = true;
    slots[i].desc = *desc;
    parts.push(heap, desc->value.value_or(Value::undefined()));
    parts.push(heap, desc->get.value_or(Value::undefined()));
    parts.push(heap, desc->set.value_or(Value::undefined()));
  }
  // 4. Then the definitions, in key order.
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].present) continue;
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    PropertyDescriptor desc = slots[i].desc;
    const auto& values = parts.entry(heap).values;
    if (desc.value) desc.value = values[3 * i];
    if (desc.get) desc.get = values[3 * i + 1];
    if (desc.set) desc.set = values[3 * i + 2];
    if (auto c = convert_array_length(agent, target.get(heap), PropertyKey::from_raw(keys.key_at(heap, i)), desc, gc); !c)
      return zw::Err(c.error());
    auto ok = operations_on_objects::define_property_or_throw(agent, target.get(heap),
                                                              PropertyKey::from_raw(keys.key_at(heap, i)), desc, gc);
    if (!ok) return zw::Err(ok.error());
  }
  return target.get(heap);
}

// Object.create(O, Properties).
JsResult<Value> create(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  const Value proto = arg(a, 0);
  // 1. If O is neither an Object nor null, throw a TypeError.
  if (!proto.is_object() && !proto.is_null()) return zw::Err(value_type_error(agent, proto, " is not an object or null", gc));
  NativeScope scope(heap);
  Scoped<> properties(heap, arg(a, 1));
  // 2. obj = OrdinaryObjectCreate(O).
  auto o = ordinary_object_with_prototype(agent, Object::try_from_value(proto), gc);
  if (!o) return zw::Err(o.error());
  // 3. If Properties is not undefined: ObjectDefineProperties(obj, Properties).
  if (properties.get(heap).is_undefined()) return o->value();
  auto done = object_define_properties(agent, *o, properties.get(heap), gc);
  if (!done) return zw::Err(done.error());
  return done->value();
}

// Object.defineProperty(O, P, Attributes).
JsResult<Value> define_property(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If O is not an Object, throw a TypeError.
  std::optional<Object> o = Object::try_from_value(arg(a, 0));
  if (!o) return zw::Err(value_type_error(agent, arg(a, 0), " is not an object", gc));
  // A primitive key, attributes read without a getter or proxy, and a target that takes the
  // definition without running script: nothing collects, so nothing is rooted. A refusal, and
  // anything that needs more, goes the full way below (the steps so far ran no script, so
  // repeating them is unobservable).
  if (const std::optional<PropertyKey> key = type_conversion::to_property_key_primitive(heap, arg(a, 1))) {
    auto quick = property_descriptor::try_to_property_descriptor(agent, arg(a, 2));
    if (!quick && !quick.error().is_gc_needed()) return zw::Err(quick.error().error);
    if (quick && !needs_array_length_conversion(*o, *key, *quick)) {
      auto done = try_define_own_property(agent, *o, *key, *quick);
      if (done && *done) return o->value();
      if (!done && !done.error().is_gc_needed()) return zw::Err(done.error().error);
    }
  }
  NativeScope scope(heap);
  Scoped<Object> target(heap, *o);
  Scoped<> attributes(heap, arg(a, 2));
  // 2. key = ToPropertyKey(P).
  auto key = type_conversion::to_property_key(agent, arg(a, 1), gc);
  if (!key) return zw::Err(key.error());
  Scoped<PropertyKey> rooted_key(heap, *key);
  // 3. desc = ToPropertyDescriptor(Attributes).
  auto desc = to_descriptor(agent, attributes.get(heap), gc);
  if (!desc) return zw::Err(desc.error());
  // 4. DefinePropertyOrThrow(O, key, desc).
  ordinary::PropertyDescriptor d = *desc;
  if (auto c = convert_array_length(agent, target.get(heap), rooted_key.get(heap), d, gc); !c) return zw::Err(c.error());
  auto ok = operations_on_objects::define_property_or_throw(agent, target.get(heap), rooted_key.get(heap), d, gc);
  if (!ok) return zw::Err(ok.error());
  return target.get(heap).value();
}

// Object.defineProperties(O, Properties).
JsResult<Value> define_properties(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  std::optional<Object> o = Object::try_from_value(arg(a, 0));
  if (!o) return zw::Err(value_type_error(agent, arg(a, 0), " is not an object", gc));
  auto done = object_define_properties(agent, *o, arg(a, 1), gc);
  if (!done) return zw::Err(done.error());
  return done->value();
}

// Object.getOwnPropertyDescriptor(O, P).
JsResult<Value> get_own_property_descriptor(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto desc = own_property_of(agent, arg(a, 0), arg(a, 1), gc);
  if (!desc) return zw::Err(desc.error());
  // 4. Return FromPropertyDescriptor(desc).
  return property_descriptor::from_property_descriptor(agent, *desc);
}

// Object.getOwnPropertyDescriptors(O).
JsResult<Value> get_own_property_descriptors(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. obj = ToObject(O).
  auto obj = type_conversion::to_object(agent, arg(a, 0));
  if (!obj) return zw::Err(obj.error());
  NativeScope scope(heap);
  Scoped<Object> rooted(heap, *obj);
  // 2. ownKeys = obj.[[OwnPropertyKeys]]().
  auto keys_or = scoped_own_property_keys(agent, rooted.get(heap), gc);
  if (!keys_or) return zw::Err(keys_or.error());
  ScopedCollection keys = std::move(*keys_or);
  // 3. descriptors = OrdinaryObjectCreate(%Object.prototype%).
  auto result_or = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
  if (!result_or) return zw::Err(result_or.error());
  Scoped<Object> result(heap, *result_or);
  // 4. For each key: CreateDataPropertyOrThrow(descriptors, key, FromPropertyDescriptor(desc)).
  const size_t n = keys.entry(heap).keys.size();
  for (size_t i = 0; i < n; ++i) {
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    const PropertyKey key = PropertyKey::from_raw(keys.key_at(heap, i));
    auto desc = internal_get_own_property(agent, rooted.get(heap), key, gc);
    if (!desc) return zw::Err(desc.error());
    if (!*desc) continue;
    auto desc_obj = property_descriptor::from_property_descriptor(agent, *desc);
    if (!desc_obj) return zw::Err(desc_obj.error());
    auto ok = operations_on_objects::create_data_property_or_throw(agent, result.get(heap),
                                                                   PropertyKey::from_raw(keys.key_at(heap, i)), *desc_obj, gc);
    if (!ok) return zw::Err(ok.error());
  }
  return result.get(heap).value();
}

// Object.getPrototypeOf(O).
JsResult<Value> get_prototype_of(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto obj = type_conversion::to_object(agent, arg(a, 0));
  if (!obj) return zw::Err(obj.error());
  auto proto = internal_get_prototype_of(agent, *obj, gc);
  if (!proto) return zw::Err(proto.error());
  return *proto ? (*proto)->value() : Value::null();
}

// Object.setPrototypeOf(O, proto).
JsResult<Value> set_prototype_of(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  const Value o = arg(a, 0);
  const Value proto = arg(a, 1);
  // 1. RequireObjectCoercible(O).
  if (auto ok = testing_and_comparison::require_object_coercible(agent, o); !ok) return zw::Err(ok.error());
  // 2. If proto is neither an Object nor null, throw a TypeError.
  if (!proto.is_object() && !proto.is_null()) return zw::Err(value_type_error(agent, proto, " is not an object or null", gc));
  // 3. If O is not an Object, return O.
  if (!o.is_object()) return o;
  NativeScope scope(heap);
  Scoped<> rooted(heap, o);
  // 4. status = O.[[SetPrototypeOf]](proto); false throws.
  auto status = internal_set_prototype_of(agent, Object::from_value(o), Object::try_from_value(proto), gc);
  if (!status) return zw::Err(status.error());
  if (!*status) return zw::Err(fundamental::type_error(agent, "Could not set prototype"));
  return rooted.get(heap);
}

std::optional<Value> create_direct(Agent& agent, std::span<const Value> a) {
  // An ordinary or null prototype and no Properties: the prototype's root shape and no values.
  const Value proto = arg(a, 0);
  if (proto.tag() != ValueTag::Object && !proto.is_null()) return std::nullopt;
  if (!arg(a, 1).is_undefined()) return std::nullopt;
  Heap& heap = agent.heap();
  auto root = shape::get_shape_for_prototype(heap, proto.is_null() ? 0 : proto.raw());
  if (!root) return std::nullopt;
  auto made = heap.try_create_object(*root, {});
  if (!made) return std::nullopt;
  return Object::ordinary(*made).value();
}

std::optional<Value> define_property_direct(Agent& agent, std::span<const Value> a) {
  // define_property's quick steps: a primitive key, attributes read without a getter or proxy, a
  // definition the target takes without running script.
  const std::optional<Object> o = Object::try_from_value(arg(a, 0));
  if (!o) return std::nullopt;
  const std::optional<PropertyKey> key = type_conversion::to_property_key_primitive(agent.heap(), arg(a, 1));
  if (!key) return std::nullopt;
  auto desc = property_descriptor::try_to_property_descriptor(agent, arg(a, 2));
  if (!desc || needs_array_length_conversion(*o, *key, *desc)) return std::nullopt;
  auto done = try_define_own_property(agent, *o, *key, *desc);
  if (!done || !*done) return std::nullopt;
  return o->value();
}

std::optional<Value> get_own_property_descriptor_direct(Agent& agent, std::span<const Value> a) {
  // An object, a primitive key and an own property read without script.
  const std::optional<Object> o = Object::try_from_value(arg(a, 0));
  if (!o) return std::nullopt;
  const std::optional<PropertyKey> key = type_conversion::to_property_key_primitive(agent.heap(), arg(a, 1));
  if (!key) return std::nullopt;
  std::optional<ordinary::PropertyDescriptor> own;
  if (o->kind() == ValueTag::Object) {
    // An ordinary object's own property is its shape's.
    Heap& heap = agent.heap();
    const OrdinaryObject b = OrdinaryObject::from_id(o->id());
    if (const std::optional<uint32_t> at = ordinary::find_own_offset(heap, b, *key)) own = ordinary::own_property_at(heap, b, *at);
  } else {
    auto desc = try_get_own_property(agent, *o, *key);
    if (!desc) return std::nullopt;
    own = *desc;
  }
  auto made = property_descriptor::from_property_descriptor(agent, own);
  if (!made) return std::nullopt;
  return *made;
}

std::optional<Value> get_prototype_of_direct(const Heap& heap, std::span<const Value> a) {
  if (a.empty() || a[0].tag() != ValueTag::Object) return std::nullopt;
  const std::optional<Object> proto = ordinary::get_prototype_of(heap, OrdinaryObject::from_id(a[0].heap_id()));
  return proto ? proto->value() : Value::null();
}

// Object.is(value1, value2): SameValue.
JsResult<Value> is(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  return Value::boolean(testing_and_comparison::same_value(agent.heap(), arg(a, 0), arg(a, 1)));
}

// Object.hasOwn(O, P): HasOwnProperty(ToObject(O), ToPropertyKey(P)).
JsResult<Value> has_own(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto desc = own_property_of(agent, arg(a, 0), arg(a, 1), gc);
  if (!desc) return zw::Err(desc.error());
  return Value::boolean(desc->has_value());
}

}  // namespace vemla::object_constructor
