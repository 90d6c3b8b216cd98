/*
 * Answers prototype, extensibility and shape questions for an object by first finding the ordinary
 * object that holds them, then reading or writing that object's shape word. A kind's record stores
 * the id of its backing object, where 0 means none; while it is 0, reads fall back to the default
 * prototype and to extensible. Writes that need real storage pass through create_backing_object,
 * which gathers the default prototype and own properties, allocates, and stores the id only once
 * allocation has succeeded. Prototypes live in shapes, which several objects can share, so a
 * prototype write either edits a unique shape in place or moves the object to another shape.
 * Misuse ends in an engine fault, while failed storage comes back as a JsError.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/kinds.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla {

namespace {

// Being noreturn, this lets the switch in backing_field end in its default case without a return
// value.
[[noreturn]] void no_records(Object o) {
  (void)o;
  vemla::engine_fault("object kind without records in this heap");
}

// H is the handle type that turns the object's id into an index, and V is a container whose
// elements have a `backing` member. The result refers into the heap's own storage, so use it at
// once and do not keep it across calls that may create records.
template <typename H, typename V>
uint32_t& field_of(Heap& heap, V& vec, Object o, const char* kind) {
  return vec[heap.record_index(H::from_id(o.id()), vec.size(), kind)].backing;
}

// A storage failure of an object's properties or shapes, with its reason, as the agent's error (a
// RangeError, or the end of the script when out-of-memory is fatal under a heap limit).
JsError allocation_error(Agent& agent, AllocationFailure failure) { return agent.throw_allocation_exception(failure); }


// Maps the wrapped value to its prototype row: a wrapper around 5 gives Number, one around true
// gives Boolean. Undefined, null or an object matches no test and reaches the fault.
ProtoIntrinsics primitive_proto(Value p) {
  if (p.is_boolean()) return ProtoIntrinsics::Boolean;
  if (p.is_number()) return ProtoIntrinsics::Number;
  if (p.is_string()) return ProtoIntrinsics::String;
  if (p.is_symbol()) return ProtoIntrinsics::Symbol;
  if (p.is_bigint()) return ProtoIntrinsics::BigInt;
  vemla::engine_fault("primitive object wrapping no primitive");
}

// The kinds whose default prototype is one row of the realm's table, by tag.
std::optional<ProtoIntrinsics> plain_default_proto(ValueTag t) {
  switch (t) {
    case ValueTag::Array: return ProtoIntrinsics::Array;
    case ValueTag::Date: return ProtoIntrinsics::Date;
    case ValueTag::FinalizationRegistry: return ProtoIntrinsics::FinalizationRegistry;
    case ValueTag::Map: return ProtoIntrinsics::Map;
    case ValueTag::Promise: return ProtoIntrinsics::Promise;
    case ValueTag::RegExp: return ProtoIntrinsics::RegExp;
    case ValueTag::Set: return ProtoIntrinsics::Set;
    case ValueTag::WeakMap: return ProtoIntrinsics::WeakMap;
    case ValueTag::WeakRef: return ProtoIntrinsics::WeakRef;
    case ValueTag::WeakSet: return ProtoIntrinsics::WeakSet;
    case ValueTag::ArrayBuffer: return ProtoIntrinsics::ArrayBuffer;
    case ValueTag::DataView: return ProtoIntrinsics::DataView;
    case ValueTag::AsyncGenerator: return ProtoIntrinsics::AsyncGenerator;
    case ValueTag::ArrayIterator: return ProtoIntrinsics::ArrayIterator;
    case ValueTag::SetIterator: return ProtoIntrinsics::SetIterator;
    case ValueTag::MapIterator: return ProtoIntrinsics::MapIterator;
    case ValueTag::StringIterator: return ProtoIntrinsics::StringIterator;
    case ValueTag::RegExpStringIterator: return ProtoIntrinsics::RegExpStringIterator;
    case ValueTag::Generator: return ProtoIntrinsics::Generator;
    case ValueTag::Int8Array: return ProtoIntrinsics::Int8Array;
    case ValueTag::Uint8Array: return ProtoIntrinsics::Uint8Array;
    case ValueTag::Uint8ClampedArray: return ProtoIntrinsics::Uint8ClampedArray;
    case ValueTag::Int16Array: return ProtoIntrinsics::Int16Array;
    case ValueTag::Uint16Array: return ProtoIntrinsics::Uint16Array;
    case ValueTag::Int32Array: return ProtoIntrinsics::Int32Array;
    case ValueTag::Uint32Array: return ProtoIntrinsics::Uint32Array;
    case ValueTag::BigInt64Array: return ProtoIntrinsics::BigInt64Array;
    case ValueTag::BigUint64Array: return ProtoIntrinsics::BigUint64Array;
    case ValueTag::Float32Array: return ProtoIntrinsics::Float32Array;
    case ValueTag::Float64Array: return ProtoIntrinsics::Float64Array;
    // Error, PrimitiveObject and Module land here too: default_prototype handles them itself,
    // because the tag alone does not decide their answer or there is no prototype to name.
    default: return std::nullopt;
  }
}

// Like no_records it never returns, so default_prototype needs no return after its switch.
[[noreturn]] void no_slots(const char* what) { vemla::engine_fault(what); }

}  // namespace

// The pointer goes straight into the record, so create_backing_object can store through it.
// Callers here dereference it without a null test and must therefore rule out the kinds that
// answer null beforehand.
uint32_t* backing_field(Heap& heap, Object o) {
  KindRecords& k = heap.kinds();
  switch (o.kind()) {
    case ValueTag::Object:
    case ValueTag::Arguments:
    case ValueTag::Proxy:
    case ValueTag::Module: return nullptr;
    // Arrays, maps, sets and finalization registries keep `backing` as a separate column beside
    // their other data, not as a member of each record, so field_of does not fit them and the
    // column is indexed directly.
    case ValueTag::Array: return &k.arrays.backing[heap.record_index(Array::from_id(o.id()), k.arrays.size(), "Array")];
    case ValueTag::Map: return &k.maps.backing[heap.record_index(Map::from_id(o.id()), k.maps.size(), "Map")];
    case ValueTag::Set: return &k.sets.backing[heap.record_index(Set::from_id(o.id()), k.sets.size(), "Set")];
    case ValueTag::FinalizationRegistry:
      return &k.finalization_registries.backing[heap.record_index(
          FinalizationRegistry::from_id(o.id()), k.finalization_registries.size(), "FinalizationRegistry")];
    case ValueTag::Date: return &field_of<Date>(heap, k.dates, o, "Date");
    case ValueTag::RegExp: return &field_of<RegExp>(heap, k.reg_exps, o, "RegExp");
    case ValueTag::Generator: return &field_of<Generator>(heap, k.generators, o, "Generator");
    case ValueTag::AsyncGenerator: return &field_of<AsyncGenerator>(heap, k.async_generators, o, "AsyncGenerator");
    case ValueTag::ArrayIterator: return &field_of<ArrayIterator>(heap, k.array_iterators, o, "ArrayIterator");
    case ValueTag::MapIterator: return &field_of<MapIterator>(heap, k.map_iterators, o, "MapIterator");
    case ValueTag::SetIterator: return &field_of<SetIterator>(heap, k.set_iterators, o, "SetIterator");
    case ValueTag::StringIterator: return &field_of<StringIterator>(heap, k.string_iterators, o, "StringIterator");
    case ValueTag::RegExpStringIterator:
      return &field_of<RegExpStringIterator>(heap, k.reg_exp_string_iterators, o, "RegExpStringIterator");
    case ValueTag::BuiltinConstructorFunction:
      return &field_of<BuiltinConstructor>(heap, k.builtin_constructors, o, "BuiltinConstructor");
    case ValueTag::Error: return &field_of<Error>(heap, k.errors, o, "Error");
    case ValueTag::PrimitiveObject: return &field_of<PrimitiveObject>(heap, k.primitive_objects, o, "PrimitiveObject");
    case ValueTag::WeakSet: return &field_of<WeakSet>(heap, k.weak_sets, o, "WeakSet");
    case ValueTag::DataView: return &field_of<DataView>(heap, k.data_views, o, "DataView");
    // One case covers the typed array tags: they share the TypedArray handle, and
    // records::typed_array finds the record for whichever element kind it is.
    VEMLA_TYPED_ARRAY_CASES: return &records::typed_array(heap, TypedArray::from_id(o.id())).backing;
    case ValueTag::ArrayBuffer: return &field_of<ArrayBuffer>(heap, k.array_buffers, o, "ArrayBuffer");
    case ValueTag::BuiltinFunction: return &field_of<BuiltinFunction>(heap, k.builtin_functions, o, "BuiltinFunction");
    case ValueTag::BoundFunction: return &field_of<BoundFunction>(heap, k.bound_functions, o, "BoundFunction");
    case ValueTag::ECMAScriptFunction:
      return &field_of<ECMAScriptFunction>(heap, k.ecmascript_functions, o, "ECMAScriptFunction");
    case ValueTag::WeakMap: return &heap.weak_map(WeakMap::from_id(o.id())).backing;
    case ValueTag::Promise: return &field_of<Promise>(heap, k.promises.promises, o, "Promise");
    case ValueTag::BuiltinPromiseResolvingFunction:
      return &field_of<PromiseResolvingFunction>(heap, k.promises.resolving_functions, o, "PromiseResolvingFunction");
    case ValueTag::BuiltinPromiseFinallyFunction:
      return &field_of<PromiseFinallyFunction>(heap, k.promises.finally_functions, o, "PromiseFinallyFunction");
    case ValueTag::WeakRef: return &heap.weak_ref(WeakRef::from_id(o.id())).backing;
    default: no_records(o);
  }
}

// An empty result means the object has no backing object yet, or is a module; it is not an error.
// Nothing is allocated here, so this works on a const heap.
std::optional<OrdinaryObject> get_backing_object(const Heap& heap, Object o) {
  if (object_kinds::is_ordinary(o.kind())) return OrdinaryObject::from_id(o.id());
  // The function kinds at once: every method read on a function and every instanceof asks.
  uint32_t backing = UINT32_MAX;
  const KindRecords& k = heap.kinds();
  switch (o.kind()) {
    case ValueTag::ECMAScriptFunction:
      backing = k.ecmascript_functions[heap.record_index(ECMAScriptFunction::from_id(o.id()), k.ecmascript_functions.size(),
                                                         "ECMAScriptFunction")].backing;
      break;
    case ValueTag::BuiltinFunction:
      backing = k.builtin_functions[heap.record_index(BuiltinFunction::from_id(o.id()), k.builtin_functions.size(),
                                                      "BuiltinFunction")].backing;
      break;
    case ValueTag::BoundFunction:
      backing = k.bound_functions[heap.record_index(BoundFunction::from_id(o.id()), k.bound_functions.size(),
                                                    "BoundFunction")].backing;
      break;
    default: break;
  }
  // UINT32_MAX means the switch did not match one of the three function kinds, while 0 means it
  // did and the function has no backing object. A bound function with backing 12 returns object
  // 12, one with 0 returns none, and a Map leaves the marker in place and continues below.
  if (backing != UINT32_MAX) {
    if (backing == 0) return std::nullopt;
    return OrdinaryObject::from_id(backing);
  }
  // This has to come before backing_field, which returns null for a module and would be
  // dereferenced below.
  if (o.kind() == ValueTag::Module) return std::nullopt;
  if (!object_kinds::has_backing_slot(o.kind())) no_slots("proxy or reserved kind asked for its backing object");
  // backing_field takes a mutable heap because other callers write through its result. Here the
  // field is only read, so the const heap stays unchanged.
  uint32_t* f = backing_field(const_cast<Heap&>(heap), o);
  if (*f == 0) return std::nullopt;
  return OrdinaryObject::from_id(*f);
}

std::optional<Object> default_prototype(const Agent& agent, Object o) {
  const Heap& heap = agent.heap();
  // Script functions are taken out before the general is_function test, since their default comes
  // from the function itself and not from the one Function row used for the other function kinds.
  if (o.kind() == ValueTag::ECMAScriptFunction) {
    return ecmascript_function::default_function_prototype(agent, ECMAScriptFunction::from_id(o.id()));
  }
  if (o.is_function()) return intrinsic_default_proto(agent, ProtoIntrinsics::Function);
  if (auto row = plain_default_proto(o.kind())) return intrinsic_default_proto(agent, *row);
  switch (o.kind()) {
    // The tag says only that this is an error; the error kind stored in its record selects the
    // prototype row.
    case ValueTag::Error: {
      const auto& v = heap.kinds().errors;
      return intrinsic_default_proto(agent, ordinary::error_prototype_of(static_cast<ErrorKind>(v[heap.record_index(Error::from_id(o.id()), v.size(), "Error")].kind)));
    }
    case ValueTag::PrimitiveObject: {
      const auto& v = heap.kinds().primitive_objects;
      Value p = v[heap.record_index(PrimitiveObject::from_id(o.id()), v.size(), "PrimitiveObject")].primitive;
      return intrinsic_default_proto(agent, primitive_proto(p));
    }
    case ValueTag::Module: return std::nullopt;
    default: no_slots("object kind without a default prototype");
  }
}

// The prototype belongs to the shape, so objects that share a shape share this answer. The word is
// a raw Value, with 0 standing for a null prototype.
std::optional<Object> ordinary_prototype(const Heap& heap, OrdinaryObject o) {
  uint64_t word = heap.shape(heap.object(o).shape_handle()).prototype;
  if (word == 0) return std::nullopt;
  return Object::from_value(Value::from_raw(word));
}

// The steps that can fail run before the object's record is touched, so an error leaves its
// backing field at 0 and the call can be repeated.
JsResult<OrdinaryObject> create_backing_object(Agent& agent, Object o) {
  Heap& heap = agent.heap();
  if (o.kind() == ValueTag::BuiltinConstructorFunction) vemla::engine_fault("create_backing_object: a built-in constructor has no separate backing object");
  // A second backing object would replace the first and lose its properties, hence the fault. The
  // field is read without a null test, so the object must be of a kind that has one.
  if (*backing_field(heap, o) != 0) vemla::engine_fault("create_backing_object: the object already has a backing object");
  // A script function's pending "prototype" object is made first: it joins "length" and "name"
  // in the new backing object, and the function stays as it was if either cannot be made.
  std::optional<Object> lazy_prototype;
  if (o.kind() == ValueTag::ECMAScriptFunction &&
      ecmascript_function::lazy_prototype(heap, ECMAScriptFunction::from_id(o.id())) !=
          ecmascript_function::LazyPrototype::None) {
    // Making the object does not end the pending state; that happens only after the backing object
    // is stored.
    auto made = ecmascript_function::make_lazy_prototype_object(agent, ECMAScriptFunction::from_id(o.id()));
    if (!made) return zw::Err(made.error());
    lazy_prototype = *made;
  }
  std::optional<Object> proto = default_prototype(agent, o);
  // The kind's own properties move into the new object, in their order.
  std::vector<std::pair<PropertyKey, ordinary::PropertyDescriptor>> own = function_object::backing_properties(agent, o);
  // Appended last, so "prototype" follows the properties that backing_properties returned in key
  // order.
  if (lazy_prototype) {
    ordinary::PropertyDescriptor d = ecmascript_function::lazy_prototype_attributes();
    d.value = lazy_prototype->value();
    own.emplace_back(PropertyKey::from_static_str(heap, "prototype"), d);
  }
  // A missing default prototype is passed as 0, the same encoding that ordinary_prototype reads
  // back as none.
  auto created = ordinary::create_object_with_properties(heap, proto ? proto->value().raw() : 0, own);
  if (!created) return zw::Err(allocation_error(agent, created.error()));
  // The field is looked up again for the store instead of reusing the earlier pointer, so nothing
  // depends on record storage staying in place during the allocations above.
  OrdinaryObject b = *created;
  *backing_field(heap, o) = b.id();
  // Cleared only now: had an earlier step failed, the function would still need its pending
  // "prototype" for the next attempt.
  if (lazy_prototype) ecmascript_function::clear_lazy_prototype(heap, ECMAScriptFunction::from_id(o.id()));
  // From now on a RegExp's lastIndex lives in its backing object only.
  if (o.kind() == ValueTag::RegExp) {
    // The record's value is overwritten only after backing_properties has run and the new object
    // exists, so a failed creation leaves lastIndex readable from the record.
    auto& v = heap.kinds().reg_exps;
    v[heap.record_index(RegExp::from_id(o.id()), v.size(), "RegExp")].last_index = kLastIndexElsewhere;
  }
  return b;
}

// Only the call that finds no backing object allocates and can fail; later calls return the stored
// one.
JsResult<OrdinaryObject> get_or_create_backing_object(Agent& agent, Object o) {
  if (auto b = get_backing_object(agent.heap(), o)) return *b;
  // A module gets this far because get_backing_object answers none for it instead of faulting.
  if (o.kind() == ValueTag::Module || !object_kinds::has_backing_slot(o.kind())) {
    no_slots("Object should not try to create its backing object");
  }
  return create_backing_object(agent, o);
}

// Gives the same answer as internal_prototype but skips the dispatch on kind, since the handle
// type already says which record to read.
std::optional<Object> primitive_object_prototype(const Agent& agent, PrimitiveObject o) {
  const Heap& heap = agent.heap();
  const auto& v = heap.kinds().primitive_objects;
  const PrimitiveObjectRecord& r = v[heap.record_index(o, v.size(), "PrimitiveObject")];
  if (r.backing != 0) return ordinary_prototype(heap, OrdinaryObject::from_id(r.backing));
  return intrinsic_default_proto(agent, primitive_proto(r.primitive));
}

std::optional<Object> internal_prototype(const Agent& agent, Object o) {
  if (o.kind() == ValueTag::Module) return std::nullopt;
  if (!object_kinds::is_ordinary(o.kind()) && !object_kinds::has_backing_slot(o.kind())) no_slots("proxy asked for its prototype slot");
  // Once a backing object exists its answer is final, even when it is none: an object whose
  // prototype was set to null must not fall back to the default.
  if (auto b = get_backing_object(agent.heap(), o)) return ordinary_prototype(agent.heap(), *b);
  return default_prototype(agent, o);
}

bool internal_extensible(const Heap& heap, Object o) {
  if (o.kind() == ValueTag::Module) no_slots("module namespace asked for its extensible slot");
  // The not-extensible bit is stored only in an ordinary object's shape word, so an object without
  // a backing object cannot have been made non-extensible.
  if (auto b = get_backing_object(heap, o)) return ordinary::is_extensible(heap, *b);
  return true;
}

// An error leaves this object's own prototype as it was, although the new prototype may already
// have gained a backing object or a unique shape.
JsResult<void> ordinary_set_prototype_slot(Agent& agent, OrdinaryObject o, std::optional<Object> prototype) {
  Heap& heap = agent.heap();
  // 1. The shape and its prototype.
  uint32_t word = heap.object(o).shape;
  ObjectShape s = heap.object(o).shape_handle();
  uint64_t new_word = prototype ? prototype->value().raw() : 0;
  // 2. Unchanged: nothing to do.
  if (heap.shape(s).prototype == new_word) return zw::Ok();
  // The new prototype becomes unique first, as every prototype of a shape is (ordinary
  // prototypes directly, exotic ones through their backing object).
  if (prototype) {
    // Stays empty for a prototype that is neither ordinary nor has a backing slot, such as a
    // proxy; there is then no shape to make unique.
    std::optional<OrdinaryObject> holder;
    if (object_kinds::is_ordinary(prototype->kind())) {
      holder = OrdinaryObject::from_id(prototype->id());
    } else if (object_kinds::has_backing_slot(prototype->kind())) {
      // Using an array or a function as a prototype can thus allocate its backing object, even
      // though nothing was written to it.
      auto b = get_or_create_backing_object(agent, *prototype);
      if (!b) return zw::Err(b.error());
      holder = *b;
    }
    if (holder) {
      if (auto unique = shape::make_shape_unique(heap, *holder); !unique) return zw::Err(allocation_error(agent, unique.error()));
    }
  }
  // 3. A unique shape is the object's own: rewrite its prototype in place.
  if (shape::is_unique(heap, s)) {
    // The object keeps the same shape word here, so a lookup cache that compares words would still
    // match after the prototype changed. That is why the calls below must go with this write.
    heap.shape_mut(s).prototype = new_word;
    heap.bump_epoch();
    // Others inherit through this object: their cached holders above it and misses are stale.
    caches::forget_through(heap, o, word);
    heap.invalidate_global_binding();
    return zw::Ok();
  }
  // 4-5. From the new prototype's root shape, follow (or make) the transitions for S's keys and
  // their attributes.
  std::vector<uint64_t> keys;
  // The keys are copied out because the calls below can add shapes to the heap while the list is
  // still needed.
  for (Value k : heap.shape_keys(s)) keys.push_back(k.raw());
  auto kinds = shape::attributes_of(heap, s);
  if (!kinds) return zw::Err(allocation_error(agent, kinds.error()));
  // For an object with keys a, b moving to prototype Q, the walk goes from Q's root to the shape
  // with a, then to the one with a, b. Only the shape word changes and the property values are not
  // moved, so the keys must be walked in their existing order.
  auto root = shape::get_shape_for_prototype(heap, new_word);
  if (!root) return zw::Err(allocation_error(agent, root.error()));
  auto walked = shape::walk_keys(heap, root->id(), keys, *kinds);
  if (!walked) return zw::Err(allocation_error(agent, walked.error()));
  // A bare shape id without the flag bit. If the old word was the flag plus shape 7 and this is
  // 12, the new word is the flag plus 12, and a non-extensible object stays so.
  uint32_t r = *walked;
  // 6. The new shape word, keeping the not-extensible bit.
  heap.object_mut(o).shape = (word & kShapeWordFlag) | shape_id_of(r);
  return zw::Ok();
}

JsResult<void> internal_set_prototype(Agent& agent, Object o, std::optional<Object> prototype) {
  if (object_kinds::is_ordinary(o.kind())) return ordinary_set_prototype_slot(agent, OrdinaryObject::from_id(o.id()), prototype);
  // Ordinary objects have already returned, so this stops proxies and other kinds without a slot
  // before their backing object is asked for.
  if (!object_kinds::has_backing_slot(o.kind())) no_slots("Object should not try to set its prototype slot");
  // 1. With a backing object, write it there.
  if (auto b = get_backing_object(agent.heap(), o)) return ordinary_set_prototype_slot(agent, *b, prototype);
  // 2. Without one, the default prototype again changes nothing.
  if (same_object(default_prototype(agent, o), prototype)) return zw::Ok();
  // 3. Otherwise the backing object takes the new prototype.
  auto b = create_backing_object(agent, o);
  if (!b) return zw::Err(b.error());
  // The backing object starts with the default prototype and is then changed like any ordinary
  // object. If this write fails it stays attached, and reads still give the default prototype.
  return ordinary_set_prototype_slot(agent, *b, prototype);
}

JsResult<void> internal_set_extensible(Agent& agent, Object o, bool extensible) {
  Heap& heap = agent.heap();
  std::optional<OrdinaryObject> b = get_backing_object(heap, o);
  if (!b) {
    // Without a backing object the answer is already "extensible", so there is nothing to store.
    if (extensible) return zw::Ok();
    auto made = create_backing_object(agent, o);
    if (!made) return zw::Err(made.error());
    b = *made;
  }
  ObjectRecord& r = heap.object_mut(*b);
  if (shape_id_of(r.shape) == 0) vemla::engine_fault("ObjectShape index is a non-zero u31");
  // Only the flag bit changes and the shape id stays: shape 7 becomes the flag plus 7 when
  // extensions are prevented, and plain 7 again when allowed. The shape itself is untouched, so
  // other objects sharing it keep their own extensibility.
  r.shape = extensible ? (r.shape & ~kShapeWordFlag) : (r.shape | kShapeWordFlag);
  return zw::Ok();
}

JsResult<uint32_t> object_shape(Agent& agent, Object o) {
  if (o.kind() == ValueTag::Proxy || o.kind() == ValueTag::Module) no_slots("proxy or module asked for its shape");
  // The whole word is returned, flag included, so two objects of the same shape compare unequal
  // when only one is extensible.
  if (auto b = get_backing_object(agent.heap(), o)) return agent.heap().object(*b).shape;
  if (o.kind() == ValueTag::Array) return current_intrinsics(agent).array_shape().id();
  std::optional<Object> p = default_prototype(agent, o);
  // No backing object is made, but finding the root shape for this prototype can need storage,
  // which is why a read-like call returns a JsResult.
  auto root = shape::get_shape_for_prototype(agent.heap(), p ? p->value().raw() : 0);
  if (!root) return zw::Err(allocation_error(agent, root.error()));
  // The plain id has no flag bit, which fits an object that is still extensible.
  return root->id();
}

}  // namespace vemla
