// The shared steps of the Array.prototype families.
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviour_entries.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"

namespace vemla::array_prototype {

namespace ops = operations_on_objects;

JsResult<Value> get_index(Agent& agent, Object o, int64_t k, GcScope& gc) {
  if (o.kind() == ValueTag::Array && k < static_cast<int64_t>(array::kMaxLength)) {
    Value v = array::get_fast(agent.heap(), Array::from_id(o.id()), static_cast<uint32_t>(k));
    if (v.is_some()) return v;
  }
  if (auto p = agent.charge(); !p) return zw::Err(p.error());
  return ops::get(agent, o, index_key(k), gc);
}

JsResult<bool> has_index(Agent& agent, Object o, int64_t k, GcScope& gc) {
  if (o.kind() == ValueTag::Array && k < static_cast<int64_t>(array::kMaxLength)) {
    if (array::get_fast(agent.heap(), Array::from_id(o.id()), static_cast<uint32_t>(k)).is_some()) return true;
  }
  if (auto p = agent.charge(); !p) return zw::Err(p.error());
  return ops::has_property(agent, o, index_key(k), gc);
}

JsResult<void> set_index(Agent& agent, Object o, int64_t k, Value v, GcScope& gc) {
  // An Array's own element holding a value is an overwrite in place; a hole or the append index
  // only while no setter on the prototype chain can see the index.
  if (o.kind() == ValueTag::Array && k >= 0 && k < static_cast<int64_t>(array::kMaxFastAppendLength) && v.is_some()) {
    const Array a = Array::from_id(o.id());
    if (array::get_fast(agent.heap(), a, static_cast<uint32_t>(k)).is_some() || array::holes_read_as_undefined(agent, a)) {
      if (array::try_set_fast(agent, a, k, v)) return zw::Ok();
    }
  }
  if (auto p = agent.charge(); !p) return zw::Err(p.error());
  return ops::set(agent, o, index_key(k), v, true, gc);
}

JsResult<void> delete_index(Agent& agent, Object o, int64_t k, GcScope& gc) {
  if (auto p = agent.charge(); !p) return zw::Err(p.error());
  return ops::delete_property_or_throw(agent, o, index_key(k), gc);
}

JsResult<void> create_index(Agent& agent, Object o, int64_t k, Value v, GcScope& gc) {
  // A plain store into an Array that allows it (below its length, or an append at it).
  if (o.kind() == ValueTag::Array && k < static_cast<int64_t>(array::kMaxFastAppendLength) && v.is_some()) {
    Array a = Array::from_id(o.id());
    if (array::allows_fast_set(agent.heap(), a) && array::try_set_fast(agent, a, k, v)) return zw::Ok();
  }
  if (auto p = agent.charge(); !p) return zw::Err(p.error());
  return ops::create_data_property_or_throw(agent, o, index_key(k), v, gc);
}

JsResult<void> set_length(Agent& agent, Object o, int64_t len, GcScope& gc) {
  // An Array's writable length over plain elements: [[Set]] reaches ArraySetLength with the new
  // value alone, and every element past it is configurable, so it cannot answer false.
  if (o.kind() == ValueTag::Array && len >= 0 && len <= static_cast<int64_t>(UINT32_MAX)) {
    const Array a = Array::from_id(o.id());
    Heap& heap = agent.heap();
    if (array::has_plain_elements(heap, a) && array::length_descriptor(heap, a).writable.value_or(false)) {
      auto ok = array::array_set_length(agent, a, static_cast<uint32_t>(len), std::nullopt, std::nullopt, std::nullopt);
      if (!ok) return zw::Err(ok.error());
      if (*ok) return zw::Ok();
    }
  }
  return ops::set(agent, o, function_object::length_key(), index_value(len), true, gc);
}

JsResult<std::optional<Value>> get_element_if_present(Agent& agent, Object o, int64_t k, GcScope& gc) {
  // 1. An Array's data slot that holds a value is read straight from storage.
  if (o.kind() == ValueTag::Array && k < static_cast<int64_t>(array::kMaxLength)) {
    Value v = array::get_fast(agent.heap(), Array::from_id(o.id()), static_cast<uint32_t>(k));
    if (v.is_some()) return std::optional<Value>(v);
  }
  // 2-3. present = O.[[HasProperty]](k).
  NativeScope scope(agent.heap());
  Scoped<Object> rooted(agent.heap(), o);
  if (auto p = agent.charge(); !p) return zw::Err(p.error());
  auto present = ops::has_property(agent, o, index_key(k), gc);
  if (!present) return zw::Err(present.error());
  if (!*present) return std::optional<Value>();
  // 4. value = O.[[Get]](k, O).
  if (auto p = agent.charge(); !p) return zw::Err(p.error());
  auto v = ops::get(agent, rooted.get(agent.heap()), index_key(k), gc);
  if (!v) return zw::Err(v.error());
  return std::optional<Value>(*v);
}

JsResult<int64_t> to_object_and_length(Agent& agent, Value this_value, std::optional<Scoped<Object>>& o, GcScope& gc) {
  auto obj = type_conversion::to_object(agent, this_value);
  if (!obj) return zw::Err(obj.error());
  o.emplace(agent.heap(), *obj);
  return ops::length_of_array_like(agent, *obj, gc);
}

JsResult<int64_t> relative_position(Agent& agent, Value v, int64_t len, GcScope& gc) {
  if (is_integer_argument(v)) return relative_of(v.integer_value(), len);
  auto r = type_conversion::to_integer_or_infinity(agent, v, gc);
  if (!r) return zw::Err(r.error());
  return relative_of(*r, len);
}

JsResult<SpliceCounts> splice_counts(Agent& agent, const Scoped<>& start, const Scoped<>& count, size_t argc,
                                     int64_t len, GcScope& gc) {
  Heap& heap = agent.heap();
  auto actual_start = relative_position(agent, start.get(heap), len, gc);
  if (!actual_start) return zw::Err(actual_start.error());
  int64_t taken = 0;
  if (argc == 1) {
    taken = len - *actual_start;
  } else if (argc >= 2) {
    auto c = type_conversion::to_integer_or_infinity(agent, count.get(heap), gc);
    if (!c) return zw::Err(c.error());
    taken = std::clamp<int64_t>(*c, 0, len - *actual_start);
  }
  return SpliceCounts{*actual_start, taken};
}

JsResult<void> copy_slots_charged(Agent& agent, Array from, int64_t start, Array to, int64_t at, int64_t count,
                                  bool reversed) {
  Heap& heap = agent.heap();
  for (int64_t done = 0; done < count; done += kBulkSlice) {
    const int64_t n = std::min(count - done, kBulkSlice);
    if (count > kBulkSlice) {
      if (auto p = charge_slice(agent, n); !p) return p;
    }
    const std::span<const Value> source = array::as_slice(heap, from);
    const std::span<Value> target = array::as_mut_slice(heap, to);
    if (static_cast<int64_t>(source.size()) < start + count || static_cast<int64_t>(target.size()) < at + count) {
      engine_fault("a slot copy past its arrays' slots");
    }
    if (reversed) {
      const auto first = source.begin() + (start + count - done - n);
      std::reverse_copy(first, first + n, target.begin() + at + done);
    } else {
      const auto first = source.begin() + start + done;
      std::copy(first, first + n, target.begin() + at + done);
    }
  }
  return zw::Ok();
}

JsResult<Array> copy_of_slots(Agent& agent, Array source, int64_t start, int64_t count, bool reversed,
                              uint64_t capacity) {
  // A short copy in one step, as it always was.
  if (!reversed && count <= kBulkSlice && capacity <= static_cast<uint64_t>(count)) {
    return array::create_from_range(agent, source, static_cast<uint32_t>(start), static_cast<uint32_t>(count));
  }
  // The array first, at its full length over holes (fresh room is holes without a write), then
  // its slots. Nothing collects in between.
  auto made = array::array_create(agent, static_cast<uint64_t>(count), std::max(capacity, static_cast<uint64_t>(count)),
                                  std::nullopt);
  if (!made) return made;
  if (auto copied = copy_slots_charged(agent, source, start, *made, 0, count, reversed); !copied) return zw::Err(copied.error());
  return made;
}

JsResult<Object> array_create_object(Agent& agent, int64_t length) {
  if (length > static_cast<int64_t>(array::kMaxLength)) return zw::Err(range_error(agent, "invalid array length"));
  auto a = array::array_create_of_length(agent, static_cast<uint64_t>(length));
  if (!a) return zw::Err(a.error());
  return Object::make(ValueTag::Array, a->id());
}

// Whether ArraySpeciesCreate(original, n) reaches Construct(%Array%, n) of the running realm
// without running script: `original` is an Array with no own named property and the default
// prototype, %Array.prototype%'s own "constructor" is a data property holding %Array%, and
// %Array%'s own @@species is an accessor whose getter is a species getter (which answers its
// receiver). Each Get of the standard steps then answers what is read here.
bool species_is_default_array(Agent& agent, Object original) {
  Heap& heap = agent.heap();
  if (original.kind() != ValueTag::Array || array::backing_object(heap, Array::from_id(original.id())).id() != 0) {
    return false;
  }
  const Intrinsics in = current_intrinsics(agent);
  const OrdinaryObject proto_backing = array::backing_object(heap, in.array_prototype());
  if (proto_backing.id() == 0) return false;
  const Value array_ctor = Value::heap(ValueTag::BuiltinFunction, in.array_constructor().id());
  // Where "constructor" lives and the @@species getter change only with the epoch; the value of
  // "constructor" is read each time.
  ShapeMemos& memo = heap.shape_memos();
  const uint32_t realm_id = agent.current_realm().id();
  if (memo.array_species_realm == realm_id && memo.array_species_backing == proto_backing.id() &&
      memo.array_species_epoch == heap.epoch() && memo.array_species_gc_count == heap.gc_count()) {
    return heap.object_values(proto_backing)[memo.array_species_offset] == array_ctor;
  }
  const auto at = ordinary::find_own_offset(
      heap, proto_backing, PropertyKey::from(heap, String::from_heap(HeapString::from_id(builtin_string::kConstructor))));
  if (!at) return false;
  const PropertyDescriptor c = ordinary::own_property_at(heap, proto_backing, *at);
  if (!c.is_data()) return false;
  const std::optional<OrdinaryObject> ctor_backing = get_backing_object(heap, Object::from_value(array_ctor));
  if (!ctor_backing) return false;
  const auto species = ordinary::get_own_property(heap, *ctor_backing, PropertyKey::from(Heap::well_known(WellKnownSymbol::Species)));
  if (!species || !species->is_accessor() || species->get->tag() != ValueTag::BuiltinFunction) return false;
  const auto& fns = heap.kinds().builtin_functions;
  const BuiltinFunctionRecord& getter =
      fns[heap.record_index(BuiltinFunction::from_id(species->get->heap_id()), fns.size(), "BuiltinFunction")];
  if (getter.behaviour != &realm::behaviour_entry(Behaviour::SpeciesGetter)) return false;
  memo.array_species_realm = realm_id;
  memo.array_species_backing = proto_backing.id();
  memo.array_species_offset = *at;
  memo.array_species_epoch = heap.epoch();
  memo.array_species_gc_count = heap.gc_count();
  return *c.value == array_ctor;
}

bool concat_spreads_by_is_array(Agent& agent, Object e) {
  Heap& heap = agent.heap();
  if (e.kind() != ValueTag::Array || array::backing_object(heap, Array::from_id(e.id())).id() != 0) return false;
  // E's chain: %Array.prototype% (by its backing object), %Object.prototype%, null; ordinary
  // objects, so the lookup would run no script.
  const Intrinsics in = current_intrinsics(agent);
  const OrdinaryObject proto_backing = array::backing_object(heap, in.array_prototype());
  const OrdinaryObject object_proto = in.object_prototype();
  if (proto_backing.id() == 0) return false;
  const std::optional<Object> above = ordinary::get_prototype_of(heap, proto_backing);
  if (!above || !(*above == Object::ordinary(object_proto)) || ordinary::get_prototype_of(heap, object_proto)) return false;
  // Neither holds the key: keys change only with the epoch.
  ShapeMemos& memo = heap.shape_memos();
  const uint32_t realm_id = agent.current_realm().id();
  if (memo.concat_spreadable_realm == realm_id && memo.concat_spreadable_backing == proto_backing.id() &&
      memo.concat_spreadable_epoch == heap.epoch() && memo.concat_spreadable_gc_count == heap.gc_count()) {
    return true;
  }
  const PropertyKey key = PropertyKey::from(Heap::well_known(WellKnownSymbol::IsConcatSpreadable));
  if (ordinary::find_own_offset(heap, proto_backing, key) || ordinary::find_own_offset(heap, object_proto, key)) return false;
  memo.concat_spreadable_realm = realm_id;
  memo.concat_spreadable_backing = proto_backing.id();
  memo.concat_spreadable_epoch = heap.epoch();
  memo.concat_spreadable_gc_count = heap.gc_count();
  return true;
}

// ArraySpeciesCreate (ECMAScript 10.4.2.3).
JsResult<Object> array_species_create(Agent& agent, Object original, int64_t length, GcScope& gc) {
  Heap& heap = agent.heap();
  // Construct(%Array%, « length ») is ArrayCreate(length) for a length the constructor accepts.
  if (length <= static_cast<int64_t>(array::kMaxLength) && species_is_default_array(agent, original)) {
    return array_create_object(agent, length);
  }
  // 1-2. If IsArray(originalArray) is false, return ArrayCreate(length).
  auto is = testing_and_comparison::is_array(agent, original.value());
  if (!is) return zw::Err(is.error());
  if (!*is) return array_create_object(agent, length);
  // 3. Let C be ? Get(originalArray, "constructor").
  auto c = ops::get(agent, original, PropertyKey::from(heap, String::from_heap(HeapString::from_id(builtin_string::kConstructor))), gc);
  if (!c) return zw::Err(c.error());
  Value cv = *c;
  // 4. A constructor that is another realm's %Array% counts as undefined.
  if (ops::is_constructor(heap, cv)) {
    auto realm = get_function_realm(agent, Object::from_value(cv));
    if (!realm) return zw::Err(realm.error());
    if (!(*realm == agent.current_realm())) {
      const Intrinsics theirs = realm_intrinsics(heap, *realm);
      if (cv == Value::heap(ValueTag::BuiltinFunction, theirs.array_constructor().id())) cv = Value::undefined();
    }
  }
  // 5. If C is an Object, C = ? Get(C, @@species); null counts as undefined.
  if (cv.is_object()) {
    auto s = ops::get(agent, Object::from_value(cv), PropertyKey::from(Heap::well_known(WellKnownSymbol::Species)), gc);
    if (!s) return zw::Err(s.error());
    cv = s->is_null() ? Value::undefined() : *s;
  }
  // 6. If C is undefined, return ArrayCreate(length).
  if (cv.is_undefined()) return array_create_object(agent, length);
  // 7. If IsConstructor(C) is false, throw a TypeError.
  if (!ops::is_constructor(heap, cv)) return zw::Err(type_error(agent, "Not a constructor"));
  // 8. Return ? Construct(C, « 𝔽(length) »).
  const Value args[] = {index_value(length)};
  return ops::construct(agent, Object::from_value(cv), args, std::nullopt, gc);
}

bool plain_slots(const Agent& agent, Array a, int64_t len) {
  const Heap& heap = agent.heap();
  return array::len(heap, a) == len && array::has_plain_elements(heap, a) && array::holes_read_as_undefined(agent, a);
}

}  // namespace vemla::array_prototype
