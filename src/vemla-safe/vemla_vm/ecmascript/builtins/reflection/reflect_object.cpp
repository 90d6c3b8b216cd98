// The Reflect functions (ECMAScript 28.1) and the Proxy constructor (ECMAScript 28.2.1).

#include "vemla-safe/vemla_vm/ecmascript/builtins/reflection/reflect_object.h"

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/call_with_array_like.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_descriptor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::reflect_object {

namespace {

Value arg(std::span<const Value> a, size_t i) { return i < a.size() ? a[i] : Value::undefined(); }

JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}

// 1. If target is not an Object, throw a TypeError.
JsResult<Object> target_of(Agent& agent, std::span<const Value> a) {
  std::optional<Object> o = Object::try_from_value(arg(a, 0));
  if (!o) return zw::Err(type_error(agent, "Value is not an object"));
  return *o;
}

// The target and its key (ToPropertyKey may run script: the target is rooted across it).
struct TargetAndKey {
  Object target;
  PropertyKey key;
};
JsResult<TargetAndKey> target_and_key(Agent& agent, std::span<const Value> a, GcScope& gc) {
  auto target = target_of(agent, a);
  if (!target) return zw::Err(target.error());
  if (auto quick = type_conversion::to_property_key_primitive(agent.heap(), arg(a, 1))) {
    return TargetAndKey{*target, *quick};
  }
  Scoped<Object> rooted(agent.heap(), *target);
  auto key = type_conversion::to_property_key(agent, arg(a, 1), gc);
  if (!key) return zw::Err(key.error());
  return TargetAndKey{rooted.get(agent.heap()), *key};
}

}  // namespace

// Reflect.apply(target, thisArgument, argumentsList).
JsResult<Value> apply(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1. IsCallable(target), for function objects only: a proxy is refused.
  if (!arg(a, 0).is_function()) return zw::Err(type_error(agent, "Value is not callable"));
  // 2-4. Return Call(target, thisArgument, CreateListFromArrayLike(argumentsList)).
  return operations_on_objects::call_with_array_like(agent, Object::from_value(arg(a, 0)), arg(a, 1), arg(a, 2), gc);
}

// Reflect.construct(target, argumentsList [, newTarget]).
JsResult<Value> construct(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. IsConstructor(target).
  if (!operations_on_objects::is_constructor(heap, arg(a, 0))) return zw::Err(type_error(agent, "Value is not a constructor"));
  // 2-3. newTarget: the third argument when given (even undefined), else target.
  Value new_target = a.size() >= 3 ? a[2] : a[0];
  if (!operations_on_objects::is_constructor(heap, new_target)) {
    return zw::Err(type_error(agent, "Value is not a constructor"));
  }
  NativeScope scope(heap);
  Scoped<> target(heap, arg(a, 0));
  Scoped<> rooted_new_target(heap, new_target);
  // 4. args = CreateListFromArrayLike(argumentsList).
  auto args = operations_on_objects::create_list_from_array_like(agent, arg(a, 1), gc);
  if (!args) return zw::Err(args.error());
  // 5. Return Construct(target, args, newTarget).
  auto made = operations_on_objects::construct(agent, Object::from_value(target.get(heap)), *args,
                                               Object::from_value(rooted_new_target.get(heap)), gc);
  if (!made) return zw::Err(made.error());
  return made->value();
}

// Reflect.defineProperty(target, propertyKey, attributes).
JsResult<Value> define_property(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  auto tk = target_and_key(agent, a, gc);
  if (!tk) return zw::Err(tk.error());
  // 3. desc = ToPropertyDescriptor(attributes).
  Value attributes = arg(a, 2);
  if (!attributes.is_object()) return zw::Err(type_error(agent, "Property descriptor must be an object"));
  auto quick = property_descriptor::try_to_property_descriptor(agent, attributes);
  ordinary::PropertyDescriptor desc;
  if (quick) {
    desc = *quick;
  } else if (!quick.error().is_gc_needed()) {
    return zw::Err(quick.error().error);
  } else {
    Scoped<Object> target(heap, tk->target);
    Scoped<PropertyKey> key(heap, tk->key);
    auto full = property_descriptor::to_property_descriptor(agent, attributes, gc);
    if (!full) return zw::Err(full.error());
    desc = *full;
    tk->target = target.get(heap);
    tk->key = key.get(heap);
  }
  // 4. Return target.[[DefineOwnProperty]](key, desc).
  auto ok = internal_define_own_property(agent, tk->target, tk->key, desc, gc);
  if (!ok) return zw::Err(ok.error());
  return Value::boolean(*ok);
}

// Reflect.deleteProperty(target, propertyKey).
JsResult<Value> delete_property(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  NativeScope scope(agent.heap());
  auto tk = target_and_key(agent, a, gc);
  if (!tk) return zw::Err(tk.error());
  auto ok = internal_delete(agent, tk->target, tk->key, gc);
  if (!ok) return zw::Err(ok.error());
  return Value::boolean(*ok);
}

// Reflect.get(target, propertyKey [, receiver]).
JsResult<Value> get(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  NativeScope scope(agent.heap());
  auto tk = target_and_key(agent, a, gc);
  if (!tk) return zw::Err(tk.error());
  // 3. The receiver: the third argument when given (even undefined), else target.
  Value receiver = a.size() >= 3 ? a[2] : tk->target.value();
  // A data property (or a known absence) of the target read for itself answers through the
  // key's lookup cache; getters, proxies and exotic holders take [[Get]].
  if (receiver == tk->target.value()) {
    Heap& heap = agent.heap();
    const PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap, tk->key);
    const Value v = cache_fast_paths::find_value_word_of(heap, receiver, cache);
    if (v.is_some()) return v;
    // An ordinary target's own lookup (no script) answers a data property or an absence along an
    // ordinary chain and fills the cache, so that the next read of this shape hits.
    if (tk->target.kind() == ValueTag::Object && !tk->key.is_private_name()) {
      const ordinary::GetResult g = ordinary::get(heap, OrdinaryObject::from_id(tk->target.id()), tk->key, cache);
      if (!g.next && !g.getter) return g.value;
    }
  }
  return internal_get(agent, tk->target, tk->key, receiver, gc);
}

// Reflect.getOwnPropertyDescriptor(target, propertyKey).
JsResult<Value> get_own_property_descriptor(Agent& agent, Value, std::span<const Value> a, std::optional<Object>,
                                            GcScope& gc) {
  NativeScope scope(agent.heap());
  auto tk = target_and_key(agent, a, gc);
  if (!tk) return zw::Err(tk.error());
  auto desc = internal_get_own_property(agent, tk->target, tk->key, gc);
  if (!desc) return zw::Err(desc.error());
  // 4. Return FromPropertyDescriptor(desc).
  return property_descriptor::from_property_descriptor(agent, *desc);
}

// Reflect.getPrototypeOf(target).
JsResult<Value> get_prototype_of(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto target = target_of(agent, a);
  if (!target) return zw::Err(target.error());
  auto proto = internal_get_prototype_of(agent, *target, gc);
  if (!proto) return zw::Err(proto.error());
  return *proto ? (*proto)->value() : Value::null();
}

// Reflect.has(target, propertyKey).
JsResult<Value> has(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  NativeScope scope(agent.heap());
  auto tk = target_and_key(agent, a, gc);
  if (!tk) return zw::Err(tk.error());
  // An ordinary object whose chain stays ordinary answers through the key's lookup cache.
  if (tk->target.kind() == ValueTag::Object) {
    Heap& heap = agent.heap();
    const ordinary::HasResult h = ordinary::has_property(heap, OrdinaryObject::from_id(tk->target.id()), tk->key,
                                                         PropertyLookupCache::get_or_create(heap, tk->key));
    if (h.found || !h.next) return Value::boolean(h.found);
  }
  auto ok = internal_has_property(agent, tk->target, tk->key, gc);
  if (!ok) return zw::Err(ok.error());
  return Value::boolean(*ok);
}

// Reflect.isExtensible(target).
JsResult<Value> is_extensible(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto target = target_of(agent, a);
  if (!target) return zw::Err(target.error());
  auto ok = internal_is_extensible(agent, *target, gc);
  if (!ok) return zw::Err(ok.error());
  return Value::boolean(*ok);
}

// Reflect.ownKeys(target).
JsResult<Value> own_keys(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto target = target_of(agent, a);
  if (!target) return zw::Err(target.error());
  auto keys = internal_own_property_keys(agent, *target, gc);
  if (!keys) return zw::Err(keys.error());
  // 3. Return CreateArrayFromList(keys), integer keys as their digits (nothing here collects).
  Heap& heap = agent.heap();
  std::vector<Value> values;
  values.reserve(keys->size());
  for (PropertyKey k : *keys) values.push_back(k.convert_to_value(heap));
  auto array = operations_on_objects::create_array_from_list(agent, values);
  if (!array) return zw::Err(array.error());
  return Value::heap(ValueTag::Array, array->id());
}

// Reflect.preventExtensions(target).
JsResult<Value> prevent_extensions(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto target = target_of(agent, a);
  if (!target) return zw::Err(target.error());
  auto ok = internal_prevent_extensions(agent, *target, gc);
  if (!ok) return zw::Err(ok.error());
  return Value::boolean(*ok);
}

// Reflect.set(target, propertyKey, V [, receiver]).
JsResult<Value> set(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  NativeScope scope(agent.heap());
  auto tk = target_and_key(agent, a, gc);
  if (!tk) return zw::Err(tk.error());
  Value receiver = a.size() >= 4 ? a[3] : tk->target.value();
  // An own writable data property of an ordinary target written for itself is stored through the
  // key's lookup cache; everything else takes [[Set]].
  if (tk->target.kind() == ValueTag::Object && receiver == tk->target.value()) {
    Heap& heap = agent.heap();
    if (cache_fast_paths::try_set_value(heap, OrdinaryObject::from_id(tk->target.id()),
                                        PropertyLookupCache::get_or_create(heap, tk->key),
                                        arg(a, 2)) == cache_fast_paths::SetOutcome::Stored) {
      return Value::boolean(true);
    }
  }
  auto ok = internal_set(agent, tk->target, tk->key, arg(a, 2), receiver, gc);
  if (!ok) return zw::Err(ok.error());
  return Value::boolean(*ok);
}

// Reflect.setPrototypeOf(target, proto).
JsResult<Value> set_prototype_of(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto target = target_of(agent, a);
  if (!target) return zw::Err(target.error());
  // 2. If proto is not an Object and proto is not null, throw a TypeError.
  Value proto = arg(a, 1);
  if (!proto.is_object() && !proto.is_null()) return zw::Err(type_error(agent, "Prototype must be an object or null"));
  auto ok = internal_set_prototype_of(agent, *target, Object::try_from_value(proto), gc);
  if (!ok) return zw::Err(ok.error());
  return Value::boolean(*ok);
}

}  // namespace vemla::reflect_object

namespace vemla::proxy_constructor {

JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope&) {
  // 1. If NewTarget is undefined, throw a TypeError.
  if (!new_target) {
    return zw::Err(agent.create_exception_with_static_message(
        ErrorKind::TypeError, "calling a builtin Proxy constructor without new is forbidden"));
  }
  // ProxyCreate(target, handler) 1-2: both must be objects, the target first.
  Value target = a.size() > 0 ? a[0] : Value::undefined();
  Value handler = a.size() > 1 ? a[1] : Value::undefined();
  if (!target.is_object()) {
    return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "Proxy target must be an object"));
  }
  if (!handler.is_object()) {
    return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "Proxy handler must be an object"));
  }
  // 3-7. A live record holding both.
  Proxy p = proxy::create(agent.heap(), Object::from_value(target), Object::from_value(handler));
  return Value::heap(ValueTag::Proxy, p.id());
}

JsResult<Value> revocable(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return zw::Err(agent.throw_exception(ErrorKind::Error, std::string("Proxy.revocable") + " not implemented"));
}

}  // namespace vemla::proxy_constructor
