#pragma once
// Named reads on objects that keep their own properties in a backing object made on first need
// (Map, Set, WeakMap, WeakSet, WeakRef, FinalizationRegistry, Date, ArrayBuffer, DataView,
// Promise, RegExp, whose record holds "lastIndex" until then, and Array, whose record holds its
// elements and "length"). Until such an object has a backing object it has no other own property
// and its prototype is its kind's default, so `m.get` or `a.push` is the prototype's property:
// read through the key's lookup cache like an ordinary object's, without the general [[Get]].
// A built-in function with a backing object is read from that object the same way. Allocation-
// free; runs no script.

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla::bytecode::bare_object_reads {

// The key "length" (an inline string: its word is its text).
inline const Value kLengthKey = *Value::try_from_str("length");

// Whether `base` is of a kind whose named properties all live in its backing object, with no
// virtual ones (no index keys, no lengths, no own data in the kind's record) but a RegExp's
// "lastIndex" and an Array's elements and "length"; or a Number.
inline bool is_bare_kind(Value base) {
  // A Number reads through its wrapper, which has no own property: %Number.prototype%'s.
  if (base.is_number()) return true;
  switch (base.tag()) {
    case ValueTag::Map:
    case ValueTag::Set:
    case ValueTag::WeakMap:
    case ValueTag::WeakSet:
    case ValueTag::WeakRef:
    case ValueTag::FinalizationRegistry:
    case ValueTag::Date:
    case ValueTag::ArrayBuffer:
    case ValueTag::DataView:
    case ValueTag::Promise:
    case ValueTag::RegExp:
    case ValueTag::Array:
    case ValueTag::BuiltinFunction: return true;
    default: return false;
  }
}

// Property `key` of `base` (of a bare kind) while it has no backing object: a data property of
// its default prototype's chain through `cache` (a miss on an ordinary prototype fills it), or
// the empty word (a backing object, a getter, an exotic holder, no cache, a private name), where
// the loop takes GetValue.
inline Value property(Agent& agent, Value base, PropertyKey key, PropertyLookupCache cache) {
  if (!cache || key.is_private_name()) return Value();
  Heap& heap = agent.heap();
  OrdinaryObject holder;
  if (base.is_number()) {
    // `x.toFixed`: the property of %Number.prototype%, whose named properties are its backing
    // object's (a getter there takes GetValue, which passes the Number itself as this).
    const Value proto = current_intrinsics(agent).get_intrinsic_default_proto(ProtoIntrinsics::Number);
    const std::optional<OrdinaryObject> backing = get_backing_object(heap, Object::from_value(proto));
    if (!backing) return Value();
    holder = *backing;
  } else if (const Object o = Object::from_value(base); o.kind() == ValueTag::Array) {
    // An Array's own properties are its elements and "length" (always its own data property);
    // any other key of an Array without a backing object is read from %Array.prototype%, whose
    // named properties are its backing object's.
    if (key.raw() == kLengthKey.raw()) return Value::integer(array::len(heap, Array::from_id(o.id())));
    if (key.is_integer()) return Value();
    if (array::backing_object(heap, Array::from_id(o.id())).id() != 0) return Value();
    holder = array::backing_object(heap, current_intrinsics(agent).array_prototype());
    if (holder.id() == 0) return Value();
  } else if (o.kind() == ValueTag::BuiltinFunction) {
    // A built-in function keeps all its own properties in its backing object once it has one
    // (the constructors with static methods: Promise.resolve, Object.keys, Array.isArray): the
    // read goes through the key's cache from there. Without one, its own "length" and "name"
    // live in its record: the general [[Get]].
    const std::optional<OrdinaryObject> backing = get_backing_object(heap, o);
    if (!backing) return Value();
    holder = *backing;
  } else {
    if (get_backing_object(heap, o)) return Value();
    if (o.kind() == ValueTag::RegExp && key == PropertyKey::from(heap, String::from_static_str(heap, "lastIndex"))) return Value();
    // Without a backing object the prototype is the kind's default.
    const std::optional<Object> proto = default_prototype(agent, o);
    if (!proto || proto->kind() != ValueTag::Object) return Value();
    holder = OrdinaryObject::from_id(proto->id());
  }
  const Value v = cache_fast_paths::find_value_word(heap, holder, cache);
  if (v.is_some()) return v;
  const ordinary::GetResult g = ordinary::get(heap, holder, key, cache);
  return g.next || g.getter ? Value() : g.value;
}

}  // namespace vemla::bytecode::bare_object_reads
