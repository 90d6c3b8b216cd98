// The Object.prototype methods (ECMAScript 20.1.3).

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/object_objects/object_prototype.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/cached_get.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::object_prototype {

using fundamental::arg;

JsResult<std::pair<PropertyKey, Value>> to_property_key_keeping_value(Agent& agent, Value key, Value companion,
                                                                       GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. A primitive key converts without running script.
  if (!key.is_object()) {
    if (auto quick = type_conversion::to_property_key_primitive(heap, key)) return std::pair{*quick, companion};
  }
  // 2.-5. Otherwise the companion is rooted while ToPrimitive (and the key's conversion) runs.
  NativeScope scope(heap);
  Scoped<> kept(heap, companion);
  auto k = type_conversion::to_property_key(agent, key, gc);
  if (!k) return zw::Err(k.error());
  return std::pair{*k, kept.get(heap)};
}

namespace {

// O.[[GetOwnProperty]](P) for hasOwnProperty and propertyIsEnumerable, after the key conversion
// and ToObject(this value).
// @@toStringTag of an object of any kind through the key's lookup cache, or the empty word for
// the full [[Get]]. No kind has a symbol among its own virtual properties (but module namespaces,
// left to [[Get]]), so an object's own symbol keys are its backing object's and, without one, the
// read starts at its kind's default prototype; a prototype of another kind is read on in its
// backing object the same way (%Array.prototype% is an Array).
Value cached_tag_get(Agent& agent, Object o, PropertyKey key) {
  Heap& heap = agent.heap();
  for (int links = 0; links < 4; ++links) {
    if (o.kind() == ValueTag::Object) return ordinary::cached_plain_get(heap, o, key);
    if (o.kind() == ValueTag::Proxy || o.kind() == ValueTag::Module || !object_kinds::has_backing_slot(o.kind())) {
      return Value();
    }
    if (const std::optional<OrdinaryObject> backing = get_backing_object(heap, o)) {
      return ordinary::cached_plain_get(heap, Object::ordinary(*backing), key);
    }
    const std::optional<Object> proto = default_prototype(agent, o);
    if (!proto) return Value::undefined();
    o = *proto;
  }
  return Value();
}

JsResult<std::optional<PropertyDescriptor>> own_descriptor_of_this(Agent& agent, Value this_value, Value v, GcScope& gc) {
  // 1. P = ToPropertyKey(V), before the this value is looked at.
  auto kv = to_property_key_keeping_value(agent, v, this_value, gc);
  if (!kv) return zw::Err(kv.error());
  // 2. O = ToObject(this value).
  auto o = type_conversion::to_object(agent, kv->second);
  if (!o) return zw::Err(o.error());
  return internal_get_own_property(agent, *o, kv->first, gc);
}

}  // namespace

// Object.prototype.hasOwnProperty(V).
JsResult<Value> has_own_property(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto desc = own_descriptor_of_this(agent, this_value, arg(a, 0), gc);
  if (!desc) return zw::Err(desc.error());
  return Value::boolean(desc->has_value());
}

// Object.prototype.propertyIsEnumerable(V).
JsResult<Value> property_is_enumerable(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                                       GcScope& gc) {
  auto desc = own_descriptor_of_this(agent, this_value, arg(a, 0), gc);
  if (!desc) return zw::Err(desc.error());
  return Value::boolean(desc->has_value() && (*desc)->enumerable.value_or(false));
}

// Object.prototype.isPrototypeOf(V).
JsResult<Value> is_prototype_of(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1. If V is not an Object, return false (the this value is not looked at).
  std::optional<Object> v = Object::try_from_value(arg(a, 0));
  if (!v) return Value::boolean(false);
  // 2. O = ToObject(this value).
  auto o = type_conversion::to_object(agent, this_value);
  if (!o) return zw::Err(o.error());
  // 3. Walk V's prototype chain (each step ticks the interrupt countdown).
  auto found = operations_on_objects::prototype_chain_contains(agent, *v, *o, gc);
  if (!found) return zw::Err(found.error());
  return Value::boolean(*found);
}

// Object.prototype.toLocaleString(): Invoke(this value, "toString").
JsResult<Value> to_locale_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  return operations_on_objects::invoke(agent, this_value, PropertyKey::from_static_str(agent.heap(), "toString"), {}, gc);
}

// Object.prototype.valueOf(): ToObject(this value).
JsResult<Value> value_of(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto o = type_conversion::to_object(agent, this_value);
  if (!o) return zw::Err(o.error());
  return o->value();
}

JsResult<std::string_view> builtin_tag(Agent& agent, Value v) {
  const Heap& heap = agent.heap();
  if (v.is_boolean()) return std::string_view("[object Boolean]");
  if (v.is_string()) return std::string_view("[object String]");
  if (v.is_number()) return std::string_view("[object Number]");
  if (v.is_function()) return std::string_view("[object Function]");
  switch (v.tag()) {
    case ValueTag::Arguments: return std::string_view("[object Arguments]");
    case ValueTag::Array: return std::string_view("[object Array]");
    case ValueTag::Error: return std::string_view("[object Error]");
    case ValueTag::Date: return std::string_view("[object Date]");
    case ValueTag::RegExp: return std::string_view("[object RegExp]");
    case ValueTag::PrimitiveObject: {
      const Value p = primitive_object::primitive_value(heap, PrimitiveObject::from_id(v.heap_id()));
      if (p.is_boolean()) return std::string_view("[object Boolean]");
      if (p.is_string()) return std::string_view("[object String]");
      if (p.is_number()) return std::string_view("[object Number]");
      return std::string_view("[object Object]");
    }
    case ValueTag::Proxy: {
      // IsArray looks through the targets (a revoked proxy throws); then the callable test.
      auto array = testing_and_comparison::is_array(agent, v);
      if (!array) return zw::Err(array.error());
      if (*array) return std::string_view("[object Array]");
      if (proxy::is_callable(heap, Proxy::from_id(v.heap_id()))) return std::string_view("[object Function]");
      return std::string_view("[object Object]");
    }
    default: return std::string_view("[object Object]");
  }
}

std::optional<Value> to_string_direct(Agent& agent, Value this_value) {
  Heap& heap = agent.heap();
  if (this_value.is_undefined()) return String::from_static_str(heap, "[object Undefined]").value();
  if (this_value.is_null()) return String::from_static_str(heap, "[object Null]").value();
  if (this_value.tag() == ValueTag::Proxy) return std::nullopt;
  // A primitive's tag is read from its kind's prototype, as the full call reads it.
  const Object holder = this_value.is_object() ? Object::from_value(this_value)
                                               : operations_on_objects::primitive_prototype(agent, this_value);
  const Value tag = cached_tag_get(agent, holder, PropertyKey::from(Heap::well_known(WellKnownSymbol::ToStringTag)));
  if (!tag.is_some() || tag.is_string()) return std::nullopt;
  auto builtin = builtin_tag(agent, this_value);
  if (!builtin) return std::nullopt;
  return String::from_static_str(heap, *builtin).value();
}

// Object.prototype.toString().
JsResult<Value> to_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1.-2. Undefined and null answer at once.
  if (this_value.is_undefined()) return String::from_static_str(heap, "[object Undefined]").value();
  if (this_value.is_null()) return String::from_static_str(heap, "[object Null]").value();
  // 4.-14. The builtin tag.
  auto builtin = builtin_tag(agent, this_value);
  if (!builtin) return zw::Err(builtin.error());
  const std::string_view fallback = *builtin;
  // 15. tag = Get(O, @@toStringTag): a primitive reads its kind's prototype without a wrapper
  // until a getter or a proxy has to run, which then sees the wrapper.
  const PropertyKey key = PropertyKey::from(Heap::well_known(WellKnownSymbol::ToStringTag));
  Value tag;
  if (this_value.is_object()) {
    // A chain without getters and proxies answers through the key's lookup cache.
    tag = cached_tag_get(agent, Object::from_value(this_value), key);
    if (!tag.is_some()) {
      auto r = operations_on_objects::get(agent, Object::from_value(this_value), key, gc);
      if (!r) return zw::Err(r.error());
      tag = *r;
    }
  } else {
    // A primitive reads its kind's prototype through the key's lookup cache too; a getter or a
    // proxy on that chain takes the full GetV, whose getter sees the primitive (or the wrapper
    // made once one has to be).
    tag = cached_tag_get(agent, operations_on_objects::primitive_prototype(agent, this_value), key);
    if (!tag.is_some()) {
      auto quick = operations_on_objects::try_get_v(agent, this_value, key);
      if (quick) {
        tag = *quick;
      } else if (!quick.error().is_gc_needed()) {
        return zw::Err(quick.error().error);
      } else {
        auto wrapper = type_conversion::to_object(agent, this_value);
        if (!wrapper) return zw::Err(wrapper.error());
        auto r = operations_on_objects::get(agent, *wrapper, key, gc);
        if (!r) return zw::Err(r.error());
        tag = *r;
      }
    }
  }
  // 16. A non-String tag gives the builtin tag.
  std::optional<String> t = String::try_from(tag);
  if (!t) return String::from_static_str(heap, fallback).value();
  // 17. "[object " + tag + "]", within the string cap.
  if (auto ok = agent.check_string_size(t->utf16_len(heap) + 9, t->len(heap) + 9); !ok) return zw::Err(ok.error());
  const String parts[] = {String::from_static_str(heap, "[object "), *t, String::from_small_string("]")};
  return String::concat(heap, parts).value();
}

}  // namespace vemla::object_prototype
