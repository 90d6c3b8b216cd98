#pragma once
// The loop's element reads and writes by an inline integer key (`o[i]`, `o[i] = v`): the
// elements of typed arrays of every kind (through the agent's view cache), the data elements of
// Arrays, the indexes of arguments objects on their remembered shapes and the code units of
// primitive strings. Header-inline so that a hit costs the loop no
// call. Each answers a result or a miss, on which the loop runs GetValue or PutValue as before;
// none runs script or collects, and a hit answers exactly what the general path would:
//
// - A typed array answers every integer key itself (IsValidIntegerIndex decides, the prototype
//   is never read): out of bounds, negative, detached or past a shrunk resizable buffer reads
//   undefined and drops the write.
// - An Array answers a read of an element that holds a value; a write overwrites such an element
//   of an array without element descriptors, and fills a hole or appends (growing the storage
//   as the general append does) while no prototype has an integer key (accessors, frozen or
//   non-extensible arrays and the prototypes' indexed properties are the general path's).
// - A primitive string answers an index below its length with that code unit.
//
// Beside them, a named read of a primitive string (`s.charCodeAt`) through the key's lookup
// cache: a string's own properties are its indexes and "length", so any other key is read from
// %String.prototype% on.

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/instance_of.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/view_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/arguments_elements.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/realm_memo.h"

namespace vemla::bytecode::element_access {

// A float element as a script value: the inline word when the double has one (NaN keeps its
// payload through the heap form, as TypedArrayGetElement's raw read does).
[[gnu::always_inline]] inline Value float_value(Heap& heap, double d) {
  if (d == d) {
    if (std::optional<Value> v = Value::try_from_f64(d)) return *v;
  }
  return Number::from_f64(heap, d).value();
}

// TypedArrayGetElement by an integer index: the element, undefined for no valid index, or the
// empty word for a BigInt kind (its value is made on the general path).
[[gnu::always_inline]] inline Value typed_array_get(Agent& agent, Object o, int64_t index) {
  const uint8_t* p = typed_array::cached_element_pointer(agent, o, index);
  if (p == nullptr) return Value::undefined();
  switch (o.kind()) {
    case ValueTag::Int8Array: return Value::integer(codecs::load<int8_t>(p));
    case ValueTag::Uint8Array: return Value::integer(codecs::load<uint8_t>(p));
    case ValueTag::Uint8ClampedArray: return Value::integer(*p);
    case ValueTag::Int16Array: return Value::integer(codecs::load<int16_t>(p));
    case ValueTag::Uint16Array: return Value::integer(codecs::load<uint16_t>(p));
    case ValueTag::Int32Array: return Value::integer(codecs::load<int32_t>(p));
    case ValueTag::Uint32Array: return Value::integer(codecs::load<uint32_t>(p));
    case ValueTag::Float32Array: return float_value(agent.heap(), static_cast<double>(codecs::load<float>(p)));
    case ValueTag::Float64Array: return float_value(agent.heap(), codecs::load<double>(p));
    default: return Value();
  }
}

// base[key] read without running script, or the empty word (a miss).
[[gnu::always_inline]] inline Value get(Agent& agent, Value base, Value key) {
  if (key.tag() != ValueTag::Integer) return Value();
  const int64_t index = key.integer_value();
  if (base.tag() == ValueTag::Array) {
    if (static_cast<uint64_t>(index) > UINT32_MAX) return Value();
    return array::get_fast(agent.heap(), Array::from_id(base.heap_id()), static_cast<uint32_t>(index));
  }
  if (typed_array::is_typed_array(base)) return typed_array_get(agent, Object::from_value(base), index);
  if (base.tag() == ValueTag::Arguments) return arguments_object::get_index_on_remembered_shape(agent, base, index);
  if (base.is_string() && index >= 0) {
    // The string's record is read once, for its length and its unit; an index past the end is
    // the general path's (String.prototype may hold it).
    const auto u = static_cast<uint64_t>(index);
    const String s = *String::try_from(base);
    const int32_t unit = s.is_small() ? s.small().unit_or_none(u) : agent.heap().string(s.heap_string()).unit_or_none(u);
    if (unit >= 0) return String::from_code_point(static_cast<uint16_t>(unit)).value();
  }
  // A String wrapper's index below its length is its string's code unit (a non-configurable own
  // property that no other own property can shadow).
  if (base.tag() == ValueTag::PrimitiveObject && index >= 0) {
    const Heap& heap = agent.heap();
    const std::vector<PrimitiveObjectRecord>& v = heap.kinds().primitive_objects;
    const Value primitive = v[heap.record_index(PrimitiveObject::from_id(base.heap_id()), v.size(), "PrimitiveObject")].primitive;
    if (const std::optional<String> s = String::try_from(primitive); s && static_cast<uint64_t>(index) < s->utf16_len(heap))
      return string_prototype::char_at_direct(heap, *s, index).value();
  }
  return Value();
}

// An Array's data element by an Integer key word (`x[i]` over an array of numbers), the loop's
// commonest keyed read, or the empty word for any other base or key, a hole, an accessor element
// or an index past the length (the general read answers those).
[[gnu::always_inline]] inline Value array_element(const Heap& heap, Value base, Value key) {
  if (base.tag() != ValueTag::Array || key.tag() != ValueTag::Integer ||
      static_cast<uint64_t>(key.integer_value()) > UINT32_MAX) {
    return Value();
  }
  return array::get_fast(heap, Array::from_id(base.heap_id()), static_cast<uint32_t>(key.integer_value()));
}

// An Array's [[Set]] of an element it does not hold: a hole below the length filled, or an
// append at the length, into a slot its storage already has or by the growth of the general
// append (push_growing, which charges the storage). OrdinarySet then finds no own property and
// none on the prototypes, so it creates the data property on the array: that holds when
// holes_read_as_undefined vouches for the array (plain elements, writable length, an
// extensible, non-prototype backing if any) and for its prototype chain (the realm's
// %Array.prototype% and %Object.prototype% with no integer key). False, touching nothing, for
// anything else and for a growth that fails (the general path then fails it and throws).
[[gnu::noinline]] inline bool put_array_hole_or_append(Agent& agent, Array a, int64_t index, Value value) {
  Heap& heap = agent.heap();
  ElementsVector& ev = heap.kinds().arrays.elements[array::detail::record_of(heap, a)];
  if (index < 0 || static_cast<uint64_t>(index) > ev.len || ev.len >= array::kMaxFastAppendLength || !value.is_some())
    return false;
  Value* slot = ev.cap < ElementArrayKey::E1
                    ? nullptr
                    : heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, static_cast<uint64_t>(index));
  if (slot == nullptr) {
    if (static_cast<uint64_t>(index) != ev.len || !array::holes_read_as_undefined(agent, a)) return false;
    return static_cast<bool>(array::detail::push_growing_quietly(heap, a, value));
  }
  if (static_cast<uint64_t>(index) < ev.len && slot->is_some()) return false;
  if (!array::holes_read_as_undefined(agent, a)) return false;
  *slot = value;
  if (static_cast<uint64_t>(index) == ev.len) ++ev.len;
  return true;
}

// base[key] = value written without running script: true when done (a typed array's write of a
// Number, or a BigInt for its BigInt kinds, whether or not the index is valid; an Array's
// element overwritten in place, a hole of it filled or an append in place).
[[gnu::always_inline]] inline bool put(Agent& agent, Value base, Value key, Value value) {
  if (key.tag() != ValueTag::Integer) return false;
  const int64_t index = key.integer_value();
  if (base.tag() == ValueTag::Array) {
    Heap& heap = agent.heap();
    ArrayColumns& c = heap.kinds().arrays;
    // The record checked as the element read checks it (its address against the column's end, no
    // count divided out); the descriptor column runs beside it.
    const Array a = Array::from_id(base.heap_id());
    const ElementsVector& ev = heap.record_in(a, c.elements, array::detail::kInvalidArray);
    const size_t i = a.index();
    if (static_cast<uint64_t>(index) >= ev.len || ev.cap < ElementArrayKey::E1 || c.descriptors[i] || !value.is_some())
      return put_array_hole_or_append(agent, Array::from_id(base.heap_id()), index, value);
    Value* slot = heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, static_cast<uint64_t>(index));
    if (slot == nullptr || !slot->is_some()) return put_array_hole_or_append(agent, Array::from_id(base.heap_id()), index, value);
    *slot = value;
    return true;
  }
  if (!typed_array::is_typed_array(base)) return false;
  const Object o = Object::from_value(base);
  if (typed_array::is_big_int_kind(o.kind()) ? !value.is_bigint() : !value.is_number()) return false;
  uint8_t* p = typed_array::cached_element_pointer(agent, o, index);
  if (p == nullptr) return true;  // no valid index: TypedArraySetElement stores nothing
  if (typed_array::store_inline_number(p, o.kind(), value)) return true;
  typed_array::store_element(agent, o, index, value);
  return true;
}

// Fills the memo for the running realm (out of the callers' way: a refill follows a collection
// or a change of realm).
[[gnu::noinline]] inline const RealmMemo& refill_realm_memo(Agent& agent, RealmMemo& memo) {
  const Heap& heap = agent.heap();
  const uint32_t realm = agent.current_realm().id();
  const Intrinsics intrinsics = current_intrinsics(agent);
  const Value string_prototype = intrinsics.get_intrinsic_default_proto(ProtoIntrinsics::String);
  const std::optional<OrdinaryObject> backing = get_backing_object(heap, Object::from_value(string_prototype));
  memo.string_prototype_backing = backing ? backing->id() : 0;
  auto backing_id = [&](ProtoIntrinsics row) {
    const Value proto = intrinsics.get_intrinsic_default_proto(row);
    if (!proto.is_object()) return uint32_t{0};
    const std::optional<OrdinaryObject> b = get_backing_object(heap, Object::from_value(proto));
    return b ? b->id() : uint32_t{0};
  };
  memo.boolean_prototype_backing = backing_id(ProtoIntrinsics::Boolean);
  memo.number_prototype_backing = backing_id(ProtoIntrinsics::Number);
  for (int k = 0; k < typed_array::kKindCount; ++k)
    memo.typed_array_prototypes[k] = intrinsics.get_intrinsic_default_proto(typed_array::kKinds[k].proto).heap_id();
  auto ordinary_id = [&](ProtoIntrinsics row) {
    const Value proto = intrinsics.get_intrinsic_default_proto(row);
    return proto.tag() == ValueTag::Object ? proto.heap_id() : 0;
  };
  memo.map_prototype = ordinary_id(ProtoIntrinsics::Map);
  memo.set_prototype = ordinary_id(ProtoIntrinsics::Set);
  memo.date_prototype = ordinary_id(ProtoIntrinsics::Date);
  memo.data_view_prototype = ordinary_id(ProtoIntrinsics::DataView);
  memo.reg_exp_prototype = ordinary_id(ProtoIntrinsics::RegExp);
  memo.last_index_key = PropertyKey::from_static_str(agent.heap(), "lastIndex").raw();
  memo.array_prototype_backing = array::backing_object(heap, intrinsics.array_prototype()).id();
  memo.array_prototype_record = static_cast<uint32_t>(array::detail::record_of(heap, intrinsics.array_prototype()));
  memo.array_push_function = 0;
  memo.plain_array_chain_epoch = UINT64_MAX;
  const std::optional<OrdinaryObject> function_backing =
      get_backing_object(heap, Object::from_value(intrinsics.get_intrinsic_default_proto(ProtoIntrinsics::Function)));
  memo.function_prototype_backing = function_backing ? function_backing->id() : 0;
  for (RealmMemo::PrototypeRead& r : memo.prototype_reads) r = RealmMemo::PrototypeRead{UINT64_MAX, 0, 0, 0, 0, 0, 0, 0};
  memo.instanceof_memo = operations_on_objects::InstanceofMemo{};
  memo.gc_count = heap.gc_count();
  memo.realm = realm;
  return memo;
}

// The memo for the running realm now, refilled when it is outdated.
[[gnu::always_inline]] inline const RealmMemo& realm_memo(Agent& agent, RealmMemo& memo) {
  if (__builtin_expect(memo.gc_count == agent.heap().gc_count() && memo.realm == agent.current_realm().id(), 1))
    return memo;
  return refill_realm_memo(agent, memo);
}

// `length` of a typed array without own properties while the kind's length memo (filled by
// the full check, typed_array_objects::length_if_own_getter) still vouches that the read reaches
// the realm's own getter: the view cache's length, or the empty word (the full check answers).
// The memo is compared as the full check compares it: collection count, object-model epoch and
// the running realm (whose prototype of the kind the memo names: a realm's intrinsics never
// change between collections), then that prototype's own prototype, read from its shape.
// Kept out of the loop's body, so that the record and shape reads inline here.
[[gnu::noinline]] inline Value typed_array_length(Agent& agent, Object o) {
  Heap& heap = agent.heap();
  const uint32_t h = o.id();
  const uint64_t gc_count = heap.gc_count();
  const typed_array::ViewCacheEntry& view = agent.view_cache.slot(h);
  if (h == 0 || view.key != h || view.epoch != gc_count) return Value();
  const ArrayBufferHeapData& buffer = heap.kinds().array_buffers[view.buffer - 1];
  if (buffer.block.byte_length() != view.buffer_byte_length) return Value();
  const std::vector<TypedArrayRecord>& records = heap.kinds().typed_arrays;
  if (h > records.size() || records[h - 1].backing != 0) return Value();
  const int kind = typed_array::kKindIndexByTag[static_cast<uint8_t>(o.kind())];
  const typed_array::LengthMemoEntry& memo = agent.length_memo.entries[kind];
  if (memo.prototype == 0 || memo.gc_count != gc_count || memo.epoch != heap.epoch() ||
      memo.realm != agent.current_realm().id())
    return Value();
  // The prototype's own prototype (an ordinary object: the memo was filled).
  const ObjectRecord& prototype = heap.object(OrdinaryObject::from_id(memo.prototype));
  const uint64_t up = heap.shape(prototype.shape_handle()).prototype;
  if ((up == 0 ? 0 : Value::from_raw(up).heap_id()) != memo.up) return Value();
  return Value::integer(static_cast<int64_t>(view.array_length));
}

// A primitive string's property `key` (neither an integer key nor "length", which the string
// answers itself) as %String.prototype% and its chain hold it: a data property through `cache`
// (a miss on an ordinary chain fills it), or the empty word for a getter, an exotic object on
// the chain or no cache, where the loop takes GetValue. prototype_backing_property reads it from
// the prototype's backing object `backing` (0: none).
inline Value prototype_backing_property(Agent& agent, uint32_t backing, PropertyKey key, PropertyLookupCache cache) {
  if (!cache || key.is_integer() || key.is_private_name() || backing == 0) return Value();
  Heap& heap = agent.heap();
  const OrdinaryObject holder = OrdinaryObject::from_id(backing);
  const Value v = cache_fast_paths::find_value_word(heap, holder, cache);
  if (v.is_some()) return v;
  const ordinary::GetResult g = ordinary::get(heap, holder, key, cache);
  return g.next || g.getter ? Value() : g.value;
}
inline Value string_prototype_property(Agent& agent, RealmMemo& realm, PropertyKey key, PropertyLookupCache cache) {
  return prototype_backing_property(agent, realm_memo(agent, realm).string_prototype_backing, key, cache);
}
// The same for a primitive Boolean or Number, from %Boolean.prototype% or %Number.prototype%
// (`true.toString`, `n.toFixed`); the empty word for other bases.
inline Value boolean_or_number_prototype_property(Agent& agent, RealmMemo& realm, Value base, PropertyKey key,
                                                  PropertyLookupCache cache) {
  if (!cache) return Value();
  const RealmMemo& m = realm_memo(agent, realm);
  const uint32_t backing = base.is_boolean() ? m.boolean_prototype_backing
                           : base.is_number() ? m.number_prototype_backing
                                              : 0;
  return prototype_backing_property(agent, backing, key, cache);
}

}  // namespace vemla::bytecode::element_access
