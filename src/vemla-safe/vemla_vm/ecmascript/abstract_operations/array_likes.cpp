#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"

#include <array>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/call_with_array_like.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/instance_of.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/cached_get.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::operations_on_objects {
namespace {

PropertyKey length_key(const Heap& heap) { return PropertyKey::from(heap, String::from_small_string("length")); }
PropertyKey predefined_key(const Heap& heap, uint32_t handle) {
  return PropertyKey::from(heap, String::from_heap(HeapString::from_id(handle)));
}

std::optional<Array> as_array(Object o) {
  if (o.kind() != ValueTag::Array) return std::nullopt;
  return Array::from_id(o.id());
}

// An Array whose elements are all data elements: its slots are its list.
bool has_no_accessor_element(const Heap& heap, Array a) {
  const ElementDescriptorMap* map = array::descriptors(heap, a);
  if (!map) return true;
  const uint32_t n = array::len(heap, a);
  for (uint32_t i = 0; i < n; ++i) {
    const ElementDescriptor* d = map->get(i);
    if (d && d->is_accessor()) return false;
  }
  return true;
}

Object default_constructor(const Agent& agent, ProtoIntrinsics kind) {
  BuiltinFunction f = current_intrinsics(agent).get_intrinsic_default_constructor(kind);
  return Object::make(ValueTag::BuiltinFunction, f.id());
}

// Whether `handler` is the running realm's Function.prototype[Symbol.hasInstance]: its answer is
// OrdinaryHasInstance, given without a call (so bound chains stay a loop). The property is
// neither writable nor configurable, so reading it from %Function.prototype% is reliable.
Value cached_function_get(Heap& heap, Value f, PropertyKey key);

bool is_intrinsic_has_instance(Agent& agent, Object handler) {
  if (handler.kind() != ValueTag::BuiltinFunction) return false;
  Object function_prototype = intrinsic_default_proto(agent, ProtoIntrinsics::Function);
  const PropertyKey key = PropertyKey::from(Heap::well_known(WellKnownSymbol::HasInstance));
  // The read through the key's lookup cache answers the same data property.
  if (Value cached = cached_function_get(agent.heap(), function_prototype.value(), key); cached.is_some()) {
    return cached == handler.value();
  }
  auto own = try_get_own_property(agent, function_prototype, key);
  return own && *own && (*own)->value && *(*own)->value == handler.value();
}

// The value of `key` on a function (its own named properties live in its backing object, the
// rest up its chain) read through the key's lookup cache; the empty word when the function has
// no backing object or the read needs a getter or an exotic object: the caller's full [[Get]].
// A function met on the chain (%Function.prototype% itself is one) is read on in its backing
// object the same way.
Value cached_function_get(Heap& heap, Value f, PropertyKey key) {
  for (int functions = 0; functions < 4 && f.is_function(); ++functions) {
    std::optional<OrdinaryObject> backing = get_backing_object(heap, Object::from_value(f));
    if (!backing) return Value();
    ordinary::GetResult r = ordinary::get(heap, *backing, key, PropertyLookupCache::get_or_create(heap, key));
    if (r.getter) return Value();
    if (!r.next) return r.value;
    f = r.next->value();
  }
  return Value();
}

// The "prototype" object of a function `c` whose Symbol.hasInstance is the running realm's
// Function.prototype[Symbol.hasInstance] (neither writable nor configurable, so it is the intrinsic
// wherever %Function.prototype% is reached): its own properties live in a backing object whose
// [[Prototype]] is that %Function.prototype% and which holds no Symbol.hasInstance of its own, and
// its own "prototype" is a data property holding an object. Then InstanceofOperator(V, c) is the
// walk of V's chain for that object. None when any of this does not hold (the general steps run;
// nothing here runs script or collects).
std::optional<Object> plain_instance_prototype(Agent& agent, Value c, InstanceofMemo* memo = nullptr) {
  if (!c.is_function() || c.tag() == ValueTag::BoundFunction) return std::nullopt;
  Heap& heap = agent.heap();
  const std::optional<OrdinaryObject> backing = get_backing_object(heap, Object::from_value(c));
  if (!backing) return std::nullopt;
  const std::optional<Object> proto = ordinary::get_prototype_of(heap, *backing);
  if (!proto || proto->value() != current_intrinsics(agent).get_intrinsic_default_proto(ProtoIntrinsics::Function)) {
    return std::nullopt;
  }
  // One pass over the backing object's keys finds its "prototype" and any own Symbol.hasInstance
  // (a shape of many keys takes the two indexed lookups).
  const uint64_t has_instance = PropertyKey::from(Heap::well_known(WellKnownSymbol::HasInstance)).raw();
  const uint64_t prototype = predefined_key(heap, builtin_string::kPrototype).raw();
  const ObjectShape shape = heap.object(*backing).shape_handle();
  const uint32_t len = heap.shape(shape).len;
  std::optional<uint32_t> at;
  if (len < 32) {
    const std::span<const Value> keys = heap.shape_keys(shape);
    for (uint32_t i = 0; i < len && i < keys.size(); ++i) {
      if (keys[i].raw() == has_instance) return std::nullopt;
      if (keys[i].raw() == prototype) at = i;
    }
  } else {
    if (ordinary::find_own_offset(heap, *backing, PropertyKey::from_raw(has_instance))) return std::nullopt;
    at = ordinary::find_own_offset(heap, *backing, PropertyKey::from_raw(prototype));
  }
  if (!at) return std::nullopt;
  // The slot read through the shape (an accessor's slot reads empty).
  const std::optional<Value> value = cache_fast_paths::read_through_shape(heap, *backing, *at);
  if (!value) return std::nullopt;
  if (memo) memo->entry(c) = InstanceofMemo::Entry{heap.epoch(), c.raw(), backing->id(), heap.object(*backing).shape, *at};
  return Object::try_from_value(*value);
}

// Whether the holes of Array `a` read as undefined: it has none, or no prototype along its chain
// holds an element (a hole's Get then finds nothing).
bool holes_read_as_undefined_here(const Agent& agent, Array a) {
  for (const Value x : array::as_slice(agent.heap(), a)) {
    if (!x.is_some()) return array::holes_read_as_undefined(agent, a);
  }
  return true;
}

// TypeError "Invalid instanceof target <text><tail>".
JsError invalid_target(Agent& agent, Value target, std::string_view tail, GcScope& gc) {
  String text = type_conversion::string_repr(agent, target, gc);
  return agent.throw_exception(ErrorKind::TypeError,
                               "Invalid instanceof target " + text.to_string_lossy(agent.heap()) + std::string(tail));
}

}  // namespace

JsResult<Array> create_array_from_list(Agent& agent, std::span<const Value> values) {
  // 1-3. ArrayCreate(len) and the values copied into its slots.
  auto a = array::create_from_values(agent, values);
  if (a) return *a;
  // An array that cannot be made ends the script as out of memory, and the caller is told now:
  // it must not go on with an empty array standing for the list.
  if (agent.termination == TerminationReason::None) agent.termination = TerminationReason::OutOfMemory;
  agent.poll_countdown = 1;
  return zw::Err(agent.termination_error());
}

JsResult<int64_t> length_of_array_like(Agent& agent, Object o, GcScope& gc) {
  // An Array answers from its record.
  if (auto a = as_array(o)) return int64_t{array::len(agent.heap(), *a)};
  // 1. Return ℝ(? ToLength(? Get(obj, "length"))).
  auto len = get(agent, o, length_key(agent.heap()), gc);
  if (!len) return zw::Err(len.error());
  return type_conversion::to_length(agent, *len, gc);
}

TryOutcome<int64_t> try_length_of_array_like(Agent& agent, Object o) {
  if (auto a = as_array(o)) return int64_t{array::len(agent.heap(), *a)};
  auto r = try_get(agent, o, length_key(agent.heap()), o.value());
  if (!r) return zw::Err(r.error());
  Value len = Value::undefined();
  switch (r->kind) {
    case TryGetResult::Kind::Unset: break;
    case TryGetResult::Kind::Value: len = r->value; break;
    default: return zw::Err(TryError::gc_needed());
  }
  if (len.is_object()) return zw::Err(TryError::gc_needed());
  auto n = type_conversion::to_length_primitive(agent, len);
  if (!n) return zw::Err(TryError::thrown(n.error()));
  return *n;
}

JsResult<std::vector<Value>> create_list_from_array_like(Agent& agent, Value v, GcScope& gc) {
  Heap& heap = agent.heap();
  // The fast path of an Array without accessor elements: its slots, holes read as undefined
  // while no prototype along its chain can supply an element.
  if (v.tag() == ValueTag::Array) {
    Array a = Array::from_id(v.heap_id());
    if (has_no_accessor_element(heap, a) && holes_read_as_undefined_here(agent, a)) {
      std::span<const Value> slots = array::as_slice(heap, a);
      if (slots.size() > kMaxArgumentListLength) return zw::Err(agent.throw_too_many_arguments());
      std::vector<Value> list(slots.begin(), slots.end());
      for (Value& x : list) {
        if (!x.is_some()) x = Value::undefined();
      }
      return list;
    }
  }
  // 2. If obj is not an Object, throw a TypeError exception.
  auto o = Object::try_from_value(v);
  if (!o) return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "Not an object"));
  // 3. Let len be ? LengthOfArrayLike(obj); the argument-list cap.
  NativeScope scope(heap);
  Scoped<Object> obj(heap, *o);
  auto len = length_of_array_like(agent, *o, gc);
  if (!len) return zw::Err(len.error());
  if (*len > static_cast<int64_t>(kMaxArgumentListLength)) return zw::Err(agent.throw_too_many_arguments());
  // 4-5. Read each index into a rooted list; every read takes one unit of the countdown.
  std::vector<Value> reserved;
  reserved.reserve(static_cast<size_t>(*len));
  ScopedCollection list = ScopedCollection::scope_values(heap, std::move(reserved));
  for (int64_t index = 0; index < *len; ++index) {
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    auto next = get(agent, obj.get(heap), *PropertyKey::try_from(index), gc);
    if (!next) return zw::Err(next.error());
    list.push(heap, *next);
  }
  // 6. Return list.
  return list.take_values(heap);
}

JsResult<Value> call_with_array_like(Agent& agent, Object f, Value this_argument, Value array_like, GcScope& gc) {
  Heap& heap = agent.heap();
  if (array_like.tag() == ValueTag::Array) {
    const Array a = Array::from_id(array_like.heap_id());
    const std::span<const Value> slots = array::as_slice(heap, a);
    if (slots.size() <= kShortArgumentList && has_no_accessor_element(heap, a) && holes_read_as_undefined_here(agent, a)) {
      std::array<Value, kShortArgumentList> list;
      for (size_t i = 0; i < slots.size(); ++i) list[i] = slots[i].is_some() ? slots[i] : Value::undefined();
      return call_function(agent, f, this_argument, std::span<const Value>(list.data(), slots.size()), gc);
    }
  }
  NativeScope scope(heap);
  Scoped<Object> func(heap, f);
  Scoped<> this_arg(heap, this_argument);
  auto list = create_list_from_array_like(agent, array_like, gc);
  if (!list) return zw::Err(list.error());
  return call_function(agent, func.get(heap), this_arg.get(heap), *list, gc);
}

JsResult<Object> species_constructor(Agent& agent, Object o, ProtoIntrinsics default_kind, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. Let C be ? Get(O, "constructor").
  auto c = get(agent, o, predefined_key(heap, builtin_string::kConstructor), gc);
  if (!c) return zw::Err(c.error());
  // 2. If C is undefined, return defaultConstructor.
  if (c->is_undefined()) return default_constructor(agent, default_kind);
  // 3. If C is not an Object, throw a TypeError exception.
  auto c_object = Object::try_from_value(*c);
  if (!c_object) return zw::Err(agent.throw_constructor_not_object());
  // 4. Let S be ? Get(C, %Symbol.species%).
  auto s = get(agent, *c_object, PropertyKey::from(Heap::well_known(WellKnownSymbol::Species)), gc);
  if (!s) return zw::Err(s.error());
  // 5. If S is either undefined or null, return defaultConstructor.
  if (s->is_undefined() || s->is_null()) return default_constructor(agent, default_kind);
  // 6. If IsConstructor(S) is true, return S.
  if (is_constructor(heap, *s)) return Object::from_value(*s);
  // 7. Throw a TypeError exception.
  return zw::Err(agent.throw_species_not_constructor());
}

namespace {

// InstanceofOperator's steps after the plain case (which the caller tried).
JsResult<bool> instanceof_general(Agent& agent, Value v, Value target, GcScope& gc);

}  // namespace

JsResult<bool> instanceof_operator(Agent& agent, Value v, Value target, GcScope& gc) {
  // 1. If target is not an Object, throw a TypeError exception.
  if (!target.is_object()) return zw::Err(invalid_target(agent, target, ".", gc));
  // A function with the intrinsic handler and an own object "prototype": OrdinaryHasInstance's
  // walk at once (a primitive V is no instance).
  if (const std::optional<Object> proto = plain_instance_prototype(agent, target)) {
    if (!v.is_object()) return false;
    return prototype_chain_contains(agent, Object::from_value(v), *proto, gc);
  }
  return instanceof_general(agent, v, target, gc);
}

namespace {

JsResult<bool> instanceof_general(Agent& agent, Value v, Value target, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> value(heap, v);
  Scoped<> c(heap, target);
  // 2. Let instOfHandler be ? GetMethod(target, %Symbol.hasInstance%); a function's plain answer
  // comes through the lookup cache.
  const PropertyKey has_instance_key = PropertyKey::from(Heap::well_known(WellKnownSymbol::HasInstance));
  const Value cached = cached_function_get(heap, target, has_instance_key);
  auto handler = cached.is_function() ? JsResult<std::optional<Object>>(Object::from_value(cached))
                                      : get_method(agent, target, has_instance_key, gc);
  if (!handler) return zw::Err(handler.error());
  // 3. A handler's answer is converted with ToBoolean; the intrinsic handler is answered in place.
  if (*handler && is_intrinsic_has_instance(agent, **handler)) return ordinary_has_instance(agent, c.get(heap), value.get(heap), gc);
  if (*handler) {
    Value argument = value.get(heap);
    auto r = call_function(agent, **handler, c.get(heap), {&argument, 1}, gc);
    if (!r) return zw::Err(r.error());
    return type_conversion::to_boolean(heap, *r);
  }
  // 4. If IsCallable(target) is false, throw a TypeError exception.
  if (!c.get(heap).is_function()) return zw::Err(invalid_target(agent, c.get(heap), " is not a function.", gc));
  // 5. Return ? OrdinaryHasInstance(target, V).
  return ordinary_has_instance(agent, c.get(heap), value.get(heap), gc);
}

// The "prototype" of a function `c` (no bound function) whose Symbol.hasInstance, found up its
// chain as a plain data property, is the intrinsic one (the NativeError constructors reach it
// through %Error%) and whose own "prototype" is a data property holding an object, with `memo`
// filled for it; none otherwise (nothing here runs script or collects).
std::optional<Object> inherited_instance_prototype(Agent& agent, Value c, InstanceofMemo& memo) {
  if (!c.is_function() || c.tag() == ValueTag::BoundFunction) return std::nullopt;
  Heap& heap = agent.heap();
  const std::optional<OrdinaryObject> backing = get_backing_object(heap, Object::from_value(c));
  if (!backing) return std::nullopt;
  const Value handler = cached_function_get(heap, c, PropertyKey::from(Heap::well_known(WellKnownSymbol::HasInstance)));
  if (!handler.is_function() || !is_intrinsic_has_instance(agent, Object::from_value(handler))) return std::nullopt;
  const std::optional<uint32_t> at = ordinary::find_own_offset(heap, *backing, predefined_key(heap, builtin_string::kPrototype));
  if (!at) return std::nullopt;
  const std::optional<Value> value = cache_fast_paths::read_through_shape(heap, *backing, *at);
  if (!value || !value->is_object()) return std::nullopt;
  memo.entry(c) = InstanceofMemo::Entry{heap.epoch(), c.raw(), backing->id(), heap.object(*backing).shape, *at};
  return Object::from_value(*value);
}

}  // namespace

JsResult<bool> instanceof_operator(Agent& agent, Value v, Value target, InstanceofMemo& memo, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If target is not an Object, throw a TypeError exception.
  if (!target.is_object()) return zw::Err(invalid_target(agent, target, ".", gc));
  // The function the memo names, with its backing object in the shape and the object model at
  // the epoch it was filled at: its "prototype" slot read again, the walk at once.
  const InstanceofMemo::Entry& e = memo.entry(target);
  if (e.target == target.raw() && e.target != 0 && e.epoch == heap.epoch() &&
      heap.object(OrdinaryObject::from_id(e.backing)).shape == e.shape) {
    const Value p = cache_fast_paths::slot_through_shape(heap, OrdinaryObject::from_id(e.backing), e.offset);
    if (p.is_object()) {
      if (!v.is_object()) return false;
      return prototype_chain_contains(agent, Object::from_value(v), Object::from_value(p), gc);
    }
  }
  std::optional<Object> proto = plain_instance_prototype(agent, target, &memo);
  if (!proto) proto = inherited_instance_prototype(agent, target, memo);
  if (proto) {
    if (!v.is_object()) return false;
    return prototype_chain_contains(agent, Object::from_value(v), *proto, gc);
  }
  return instanceof_general(agent, v, target, gc);
}

JsResult<bool> ordinary_has_instance(Agent& agent, Value c, Value o, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> value(heap, o);
  for (;;) {
    // 1. If IsCallable(C) is false, return false.
    if (!c.is_function()) return false;
    // 2. A bound function: InstanceofOperator(O, BC.[[BoundTargetFunction]]), as a loop while the
    // target has no Symbol.hasInstance of its own.
    if (c.tag() == ValueTag::BoundFunction) {
      Value target = bound_function::record(heap, BoundFunction::from_id(c.heap_id())).target;
      Scoped<> kept(heap, target);
      auto handler = get_method(agent, target, PropertyKey::from(Heap::well_known(WellKnownSymbol::HasInstance)), gc);
      if (!handler) return zw::Err(handler.error());
      if (*handler && !is_intrinsic_has_instance(agent, **handler)) {
        return instanceof_operator(agent, value.get(heap), kept.get(heap), gc);
      }
      c = kept.take(heap);
      continue;
    }
    // 3. If O is not an Object, return false.
    if (!value.get(heap).is_object()) return false;
    // 4. Let P be ? Get(C, "prototype").
    const PropertyKey prototype_key = predefined_key(heap, builtin_string::kPrototype);
    const Value cached = cached_function_get(heap, c, prototype_key);
    auto p = cached.is_some() ? JsResult<Value>(cached) : get(agent, Object::from_value(c), prototype_key, gc);
    if (!p) return zw::Err(p.error());
    // 5. If P is not an Object, throw a TypeError exception.
    auto proto = Object::try_from_value(*p);
    if (!proto) {
      return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "Non-object prototype found"));
    }
    // 6. Walk O's prototype chain.
    return prototype_chain_contains(agent, Object::from_value(value.get(heap)), *proto, gc);
  }
}

JsResult<bool> prototype_chain_contains(Agent& agent, Object o, Object prototype, GcScope& gc) {
  Heap& heap = agent.heap();
  std::optional<Object> current = o;
  // Try steps while no proxy is met; the first proxy roots the walk and continues in full form.
  for (;;) {
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    // An ordinary object's prototype is its shape's, read at once.
    if (current->kind() == ValueTag::Object) {
      const uint64_t word = heap.shape(heap.object(OrdinaryObject::from_id(current->id())).shape_handle()).prototype;
      if (word == 0) return false;
      const Object next = Object::from_value(Value::from_raw(word));
      if (next == prototype) return true;
      current = next;
      continue;
    }
    // A primitive wrapper's from its record (the instanceof of a wrapper, as Object(x) makes it).
    if (current->kind() == ValueTag::PrimitiveObject) {
      const std::optional<Object> next = primitive_object_prototype(agent, PrimitiveObject::from_id(current->id()));
      if (!next) return false;
      if (*next == prototype) return true;
      current = *next;
      continue;
    }
    auto next = try_get_prototype_of(agent, *current);
    if (!next) {
      if (!next.error().is_gc_needed()) return zw::Err(next.error().error);
      break;
    }
    if (!*next) return false;
    if (**next == prototype) return true;
    current = **next;
  }
  NativeScope scope(heap);
  Scoped<Object> p(heap, prototype);
  Scoped<Object> walker(heap, *current);
  bool charged = true;  // the step that met the proxy has taken its unit
  for (;;) {
    if (!charged) {
      if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    }
    charged = false;
    auto next = internal_get_prototype_of(agent, walker.get(heap), gc);
    if (!next) return zw::Err(next.error());
    if (!*next) return false;
    if (**next == p.get(heap)) return true;
    walker.replace(heap, **next);
  }
}

}  // namespace vemla::operations_on_objects
