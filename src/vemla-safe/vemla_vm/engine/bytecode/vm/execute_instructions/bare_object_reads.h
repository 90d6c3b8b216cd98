#pragma once
// Named reads on objects that keep their own properties in a backing object made on first need
// (Map, Set, WeakMap, WeakSet, WeakRef, FinalizationRegistry, Date, ArrayBuffer, DataView,
// Promise, RegExp, whose record holds "lastIndex" until then, and Array, whose record holds its
// elements and "length"). Until such an object has a backing object it has no other own property
// and its prototype is its kind's default, so `m.get` or `a.push` is the prototype's property:
// read through the key's lookup cache like an ordinary object's, without the general [[Get]].
// Functions (built-in, bound and script functions: `_.map`, `f.call`, `F.length`) are read the
// same way from their backing object, or, without one, from their record ("length", "name") and
// their default prototype. Allocation-free; runs no script.

#include <array>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/element_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/keyed_named_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_reads.h"

namespace vemla::bytecode::bare_object_reads {

// The keys "length" and "name" (inline strings: their words are their texts).
inline const Value kLengthKey = *Value::try_from_str("length");
inline const Value kNameKey = *Value::try_from_str("name");
// Whether `key` is one a function without a backing object answers from its record
// (function_object::virtual_index's keys, compared inline).
inline bool is_record_key(PropertyKey key) { return key.raw() == kLengthKey.raw() || key.raw() == kNameKey.raw(); }

// Whether `base` is of a kind whose named properties all live in its backing object, with no
// virtual ones (no index keys, no lengths, no own data in the kind's record) but a RegExp's
// "lastIndex", an Array's elements and "length" and a function's "length", "name" and pending
// "prototype"; or a Number.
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
    case ValueTag::BuiltinFunction:
    case ValueTag::BoundFunction:
    case ValueTag::ECMAScriptFunction: return true;
    default: return false;
  }
}

// Where a named read of function `f` (a built-in, bound or script function) is answered: its
// backing object once it has one, which holds all its own properties ("length", "name", a script
// function's "prototype"); else, for keys other than "length", "name" and a pending "prototype",
// its default prototype's own properties (its backing object when it is a function itself, as
// %Function.prototype% is). None for the record's "length" and "name", a pending "prototype"
// (reading it makes the object) and a default prototype without a backing object.
inline std::optional<OrdinaryObject> function_holder(const Agent& agent, Object f, PropertyKey key) {
  const Heap& heap = agent.heap();
  const bool pending = f.kind() == ValueTag::ECMAScriptFunction &&
                       ecmascript_function::lazy_prototype(heap, ECMAScriptFunction::from_id(f.id())) !=
                           ecmascript_function::LazyPrototype::None;
  if (const std::optional<OrdinaryObject> backing = get_backing_object(heap, f)) {
    // A pending "prototype" never meets a backing object (making one makes the prototype).
    if (pending) return std::nullopt;
    return backing;
  }
  if (function_object::virtual_index(key)) return std::nullopt;
  if (pending && key == PropertyKey::from(heap, String::from_heap(HeapString::from_id(builtin_string::kPrototype)))) {
    return std::nullopt;
  }
  const std::optional<Object> proto = default_prototype(agent, f);
  if (!proto) return std::nullopt;
  return get_backing_object(heap, *proto);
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
  } else if (o.is_function()) {
    const std::optional<OrdinaryObject> h = function_holder(agent, o, key);
    if (!h) return function_object::virtual_value(heap, o, key);
    holder = *h;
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

// Whether `base` is a Map, Set, Date, DataView, RegExp, Array, a built-in, bound or script
// function or a primitive wrapper: the kinds collection_property answers.
// One load per test: the kinds' tags marked in a table.
inline constexpr std::array<bool, 256> kCollectionKinds = [] {
  std::array<bool, 256> kinds{};
  for (const ValueTag t : {ValueTag::Map, ValueTag::Set, ValueTag::Date, ValueTag::DataView, ValueTag::RegExp, ValueTag::Array,
                           ValueTag::BuiltinFunction, ValueTag::BoundFunction, ValueTag::ECMAScriptFunction,
                           ValueTag::PrimitiveObject}) {
    kinds[static_cast<uint8_t>(t)] = true;
  }
  return kinds;
}();
inline bool is_collection_kind(Value base) { return kCollectionKinds[base.tag_byte()]; }

// Fills `memo` from the key's cache for ordinary object `prototype` (record `p`) and answers the
// read as own_data_reads::read does: the slot of the property the cache names on the prototype or
// an ordinary object above it, undefined for a key the cache knows absent, the empty word for a
// miss (nothing memoized then, nor for an absent key or an accessor's empty slot).
[[gnu::noinline]] inline Value fill_prototype_read(const Heap& heap, element_access::RealmMemo::PrototypeRead& memo,
                                                   uint32_t prototype, const ObjectRecord& p, PropertyLookupCache cache) {
  cache_fast_paths::CacheEntry e;
  if (!cache_fast_paths::find_entry(heap, cache, p.shape, e)) return Value();
  const uint16_t w = e.offset_word;
  if (w & kCacheMissingBit) return Value::undefined();
  uint32_t holder = prototype;
  if (w & kCacheHolderBit) {
    const Value h = Value::from_raw(e.holder);
    if (e.holder == 0 || h.tag() != ValueTag::Object || own_data_reads::object_of(heap, h) == nullptr) return Value();
    holder = h.heap_id();
  }
  const uint32_t offset = w & kCacheOffsetMask;
  const Value* slot = own_data_reads::slot_of(heap, heap.object(OrdinaryObject::from_id(holder)), offset, 0);
  if (slot == nullptr || !slot->is_some()) return Value();
  // The values class of the prototype's shape, kept when it holds the property itself.
  uint8_t values_class = 0;
  if (holder == prototype) {
    const ObjectShapeRecord& s = heap.shape(p.shape_handle());
    if (offset < s.len && s.values_cap >= ElementArrayKey::E1 && s.values_cap <= ElementArrayKey::E32) {
      values_class = static_cast<uint8_t>(s.values_cap);
    }
  }
  const bool own = holder == prototype;
  memo = element_access::RealmMemo::PrototypeRead{own ? heap.prototype_epoch() : heap.epoch(), cache.id(), prototype, p.shape,
                                                  holder, offset, values_class, static_cast<uint8_t>(own)};
  return *slot;
}

// Whether a prototype read's memo, filled for the prototype's present shape word, still holds
// in its epoch.
[[gnu::always_inline]] inline bool memo_epoch_holds(const Heap& heap, const element_access::RealmMemo::PrototypeRead& m) {
  return m.epoch == (m.own ? heap.prototype_epoch() : heap.epoch());
}

// The slot a prototype read's memo names, the memo holding for prototype record `p`: through the
// values class the memo kept for the prototype's shape, else through the holder's shape.
[[gnu::always_inline]] inline const Value* memo_slot(const Heap& heap, const element_access::RealmMemo::PrototypeRead& m,
                                                     uint32_t prototype, const ObjectRecord& p) {
  if (m.values_class != 0) {
    return heap.elements().size_class_of_checked(static_cast<ElementArrayKey>(m.values_class)).find_slot(p.values, m.offset);
  }
  const ObjectRecord& h = m.holder == prototype ? p : heap.object(OrdinaryObject::from_id(m.holder));
  return own_data_reads::slot_of(heap, h, m.offset, 0);
}

// Property `cache`'s key of ordinary object `prototype` (a kind's prototype), as
// own_data_reads::read answers it. A read the memo holds for this cache, prototype and shape at
// the current object-model epoch goes straight to the slot the cache named: the cache's entries
// and the objects' layouts change only with the epoch or a new shape.
[[gnu::always_inline]] inline Value prototype_property(const Heap& heap, element_access::RealmMemo& memo, uint32_t prototype,
                                                       PropertyLookupCache cache) {
  const ObjectRecord* p = own_data_reads::object_of(heap, Value::heap(ValueTag::Object, prototype));
  if (p == nullptr) return Value();
  element_access::RealmMemo::PrototypeRead& m = memo.prototype_reads[cache.id() % element_access::RealmMemo::kPrototypeReads];
  if (__builtin_expect(m.cache == cache.id() && m.prototype == prototype && m.shape == p->shape && memo_epoch_holds(heap, m), 1)) {
    // The holder (mostly the prototype itself) was an ordinary object in the vector when the
    // memo was filled, in this collection cycle.
    const Value* slot = memo_slot(heap, m, prototype, *p);
    return slot ? *slot : Value();
  }
  return fill_prototype_read(heap, m, prototype, *p, cache);
}

// An Array's method at a named read site (`a.push(v)`, `a.join()`): for an inline name that is
// no integer key nor "length", on an Array without a backing object, the running realm's
// %Array.prototype%'s property, as method_of_bare_receiver reads it; here through the site's
// entries for the shape of that prototype's backing object, as the site reads an ordinary
// object's (which the key's cache fills). The empty word for any other name or Array and for a
// miss, where method_of_bare_receiver takes the read.
[[gnu::always_inline]] inline Value array_method_at_site(Agent& agent, element_access::RealmMemo& memo, Value base, Value name,
                                                         PropertyLookupCache cache, bytecode::NamedReadSite& site) {
  if (!cache || !keyed_named_access::is_own_key_word(name) || name.raw() == kLengthKey.raw()) return Value();
  const Heap& heap = agent.heap();
  const ArrayColumns& arrays = heap.kinds().arrays;
  if (arrays.backing[heap.record_index(Array::from_id(base.heap_id()), arrays.size(), "Array")] != 0) return Value();
  const uint32_t prototype = element_access::realm_memo(agent, memo).array_prototype_backing;
  if (prototype == 0) return Value();
  return own_data_reads::read_at_site(heap, Value::heap(ValueTag::Object, prototype), cache, site);
}

// A function's method at a named read site (`f.call`, `hasOwnProperty.call`, `_.map`): for an
// inline name that is no integer key, the property function_property finds, read at the site as
// an ordinary object's: the backing object's of a built-in, bound or script function that has
// one; without one, for a name other than "length" and "name", the running realm's
// %Function.prototype%'s backing object's (for a script function only when it is an ordinary,
// class constructor or arrow function of that realm, as there). The empty word otherwise and for
// a miss, where method_of_bare_receiver takes the read.
[[gnu::always_inline]] inline Value function_method_at_site(Agent& agent, element_access::RealmMemo& memo, Value base, Value name,
                                                            PropertyLookupCache cache, bytecode::NamedReadSite& site) {
  if (!cache || !keyed_named_access::is_own_key_word(name)) return Value();
  const Heap& heap = agent.heap();
  const KindRecords& k = heap.kinds();
  const bool record_key = name.raw() == kLengthKey.raw() || name.raw() == kNameKey.raw();
  uint32_t holder = 0;
  switch (base.tag()) {
    case ValueTag::ECMAScriptFunction: {
      const ECMAScriptFunctionRecord& r = k.ecmascript_functions[heap.record_index(
          ECMAScriptFunction::from_id(base.heap_id()), k.ecmascript_functions.size(), "ECMAScriptFunction")];
      if (r.backing != 0) {
        holder = r.backing;
        break;
      }
      if (record_key) return Value();
      switch (static_cast<FunctionKind>(r.kind)) {
        case FunctionKind::Ordinary:
        case FunctionKind::ClassConstructor:
        case FunctionKind::Arrow: break;
        default: return Value();
      }
      // A pending "prototype" is no inline name: the general read makes it.
      const element_access::RealmMemo& m = element_access::realm_memo(agent, memo);
      if (r.realm != m.realm) return Value();
      holder = m.function_prototype_backing;
      break;
    }
    case ValueTag::BuiltinFunction:
    case ValueTag::BoundFunction: {
      holder = base.tag() == ValueTag::BuiltinFunction
                   ? k.builtin_functions[heap.record_index(BuiltinFunction::from_id(base.heap_id()), k.builtin_functions.size(), "BuiltinFunction")].backing
                   : k.bound_functions[heap.record_index(BoundFunction::from_id(base.heap_id()), k.bound_functions.size(), "BoundFunction")].backing;
      if (holder != 0) break;
      if (record_key) return Value();
      holder = element_access::realm_memo(agent, memo).function_prototype_backing;
      break;
    }
    default: return Value();
  }
  if (holder == 0) return Value();
  return own_data_reads::read_at_site(heap, Value::heap(ValueTag::Object, holder), cache, site);
}

// The UTF-16 length of primitive string `base`, read inline: an inline text's from its word, a
// heap text's from its record.
[[gnu::always_inline]] inline uint64_t string_length(const Heap& heap, Value base) {
  if (base.tag() == ValueTag::SmallString) return base.small_string_value().utf16_len();
  return heap.string(HeapString::from_id(base.heap_id())).utf16_len();
}
// string_length's Integer word, made in line.
[[gnu::always_inline]] inline Value string_length_value(const Heap& heap, Value base) {
  constexpr uint64_t kIntegerTagBits = Value::integer(0).raw();
  const uint64_t n = string_length(heap, base);
  if (__builtin_expect(n > static_cast<uint64_t>(kMaxSafeInteger), 0)) return Value::integer(static_cast<int64_t>(n));
  return Value::from_raw((n << 8) | kIntegerTagBits);
}

// The element count of Array `base`, its own "length" (an Array's "length" is always its own
// data property, whatever its backing object holds), read inline from its record.
[[gnu::always_inline]] inline uint32_t array_length(const Heap& heap, Value base) {
  const auto& arrays = heap.kinds().arrays;
  return arrays.elements[heap.record_index(Array::from_id(base.heap_id()), arrays.size(), "Array")].len;
}

// string_property past the memo: the key of name constant `text` (a string), then the read.
[[gnu::noinline]] inline Value string_prototype_read(Agent& agent, element_access::RealmMemo& memo, Value text,
                                                     uint32_t prototype, PropertyLookupCache cache) {
  const Heap& heap = agent.heap();
  const PropertyKey key = keyed_named_access::is_own_key_word(text) ? PropertyKey::from_raw(text.raw())
                                                                   : PropertyKey::from(heap, *String::try_from(text));
  if (key.is_integer() || key.is_private_name()) return Value();
  if (const Value v = prototype_property(heap, memo, prototype, cache); v.is_some()) return v;
  return element_access::string_prototype_property(agent, memo, key, cache);
}

// A named property of primitive string `base` whose name constant is `text` (`s.slice`,
// `s.length`): "length" is its own, the UTF-16 length; a key that names no integer is read from
// %String.prototype% (the realm memo's backing object) through the memo's recent reads and the
// key's cache, whose miss fills the cache on the prototype's ordinary chain. The empty word for
// an integer key, a private name, a getter, an exotic holder or no cache (the general read then
// answers). The key is made only past the memo: a read the memo holds for this cache at
// %String.prototype% was filled past the key's tests, and a cache is its key's own.
[[gnu::always_inline]] inline Value string_property(Agent& agent, element_access::RealmMemo& memo, Value base, Value text,
                                                    PropertyLookupCache cache) {
  if (text.raw() == kLengthKey.raw()) return string_length_value(agent.heap(), base);
  if (!cache) return Value();
  const uint32_t prototype = element_access::realm_memo(agent, memo).string_prototype_backing;
  if (prototype == 0) return Value();
  const Heap& heap = agent.heap();
  const ObjectRecord* p = own_data_reads::object_of(heap, Value::heap(ValueTag::Object, prototype));
  if (p == nullptr) return Value();
  const element_access::RealmMemo::PrototypeRead& m =
      memo.prototype_reads[cache.id() % element_access::RealmMemo::kPrototypeReads];
  if (__builtin_expect(m.cache == cache.id() && m.prototype == prototype && m.shape == p->shape && memo_epoch_holds(heap, m), 1)) {
    if (const Value* slot = memo_slot(heap, m, prototype, *p); slot != nullptr && slot->is_some()) return *slot;
  }
  return string_prototype_read(agent, memo, text, prototype, cache);
}

// Property `key` of built-in, bound or script function `f` (`f.call`, `g.apply`, `h.bind`,
// `f.length`, `Object.keys`): with a backing object, that object's through the key's cache;
// without one, "length" and "name" from its record and another key (but a
// script function's pending "prototype") from the running realm's %Function.prototype%, held by
// the realm memo, when that is the function's default prototype: always for built-in and bound
// functions, for a script function of the running realm whose kind is no generator or async one.
// The empty word otherwise (property() and the general [[Get]] then answer).
inline Value function_property(Agent& agent, element_access::RealmMemo& memo, Object f, PropertyKey key,
                               PropertyLookupCache cache) {
  const Heap& heap = agent.heap();
  const KindRecords& k = heap.kinds();
  uint32_t backing = 0;
  if (f.kind() == ValueTag::ECMAScriptFunction) {
    const ECMAScriptFunctionRecord& r =
        k.ecmascript_functions[heap.record_index(ECMAScriptFunction::from_id(f.id()), k.ecmascript_functions.size(), "ECMAScriptFunction")];
    backing = r.backing;
    if (backing != 0) return cache_fast_paths::find_value_word(heap, OrdinaryObject::from_id(backing), cache);
    if (is_record_key(key)) return function_object::virtual_value(heap, f, key);
    switch (static_cast<FunctionKind>(r.kind)) {
      case FunctionKind::Ordinary:
      case FunctionKind::ClassConstructor:
      case FunctionKind::Arrow: break;
      default: return Value();
    }
    // A pending "prototype" is made by the general read (the key is the builtin string's word).
    if (r.lazy_prototype != 0 && key.raw() == String::from_heap(HeapString::from_id(builtin_string::kPrototype)).value().raw()) {
      return Value();
    }
    const element_access::RealmMemo& m = element_access::realm_memo(agent, memo);
    if (r.realm != m.realm || m.function_prototype_backing == 0) return Value();
    return prototype_property(heap, memo, m.function_prototype_backing, cache);
  }
  if (f.kind() == ValueTag::BuiltinFunction || f.kind() == ValueTag::BoundFunction) {
    backing = f.kind() == ValueTag::BuiltinFunction
                  ? k.builtin_functions[heap.record_index(BuiltinFunction::from_id(f.id()), k.builtin_functions.size(), "BuiltinFunction")].backing
                  : k.bound_functions[heap.record_index(BoundFunction::from_id(f.id()), k.bound_functions.size(), "BoundFunction")].backing;
    if (backing != 0) return cache_fast_paths::find_value_word(heap, OrdinaryObject::from_id(backing), cache);
    if (is_record_key(key)) return function_object::virtual_value(heap, f, key);
  } else {
    return Value();
  }
  const uint32_t prototype = element_access::realm_memo(agent, memo).function_prototype_backing;
  if (prototype == 0) return Value();
  return prototype_property(heap, memo, prototype, cache);
}

// function_property's read of a script function `base` (an ECMAScriptFunction) whose key's
// name constant is `text`, inlined into the method read of a call (`f.call`, `f.apply`,
// `f.bind`, `F.create`): from its backing object when it has one; without one, when `text` is
// an inline text that is its own key word other than "length" and "name", from
// %Function.prototype% through the realm memo for an ordinary, class constructor or arrow
// function of the running realm. The empty word for every other case and every miss:
// function_property (through collection_property) then answers, as it does for the misses.
[[gnu::always_inline]] inline Value script_function_method(Agent& agent, element_access::RealmMemo& memo, Value base,
                                                           Value text, PropertyLookupCache cache) {
  if (!cache) return Value();
  const Heap& heap = agent.heap();
  const auto& functions = heap.kinds().ecmascript_functions;
  const ECMAScriptFunctionRecord& r =
      functions[heap.record_index(ECMAScriptFunction::from_id(base.heap_id()), functions.size(), "ECMAScriptFunction")];
  if (r.backing != 0) return cache_fast_paths::find_value_word(heap, OrdinaryObject::from_id(r.backing), cache);
  if (text.tag() != ValueTag::SmallString) return Value();
  const auto first = static_cast<uint8_t>(text.raw() >> 8);
  if ((first >= '0' && first <= '9') || first == '-' || text.raw() == kLengthKey.raw() || text.raw() == kNameKey.raw()) {
    return Value();
  }
  switch (static_cast<FunctionKind>(r.kind)) {
    case FunctionKind::Ordinary:
    case FunctionKind::ClassConstructor:
    case FunctionKind::Arrow: break;
    default: return Value();
  }
  if (r.lazy_prototype != 0 && text.raw() == String::from_heap(HeapString::from_id(builtin_string::kPrototype)).value().raw()) {
    return Value();
  }
  const element_access::RealmMemo& m = element_access::realm_memo(agent, memo);
  if (r.realm != m.realm || m.function_prototype_backing == 0) return Value();
  return prototype_property(heap, memo, m.function_prototype_backing, cache);
}

// Property `key` of a Map, Set, Date, DataView, RegExp, Array or String wrapper without a backing
// object (`m.get`, `s.add`, `d.getTime`, `v.getUint32`, `re.test`, `a.push`, `w.charAt`; a
// RegExp's own "lastIndex" is its record's, an Array's "length" its element count, its index
// keys its elements', a String wrapper's "length" its string's, with or without a backing
// object), or of a function (function_property):
// read from the running realm's prototype of its kind, held by the realm memo, through the key's
// cache (and the memo's recent reads); the empty word for any other base or when the cache has no
// answer (property() and the general [[Get]] then answer). The prototype is the kind's default, as
// for property().
inline Value collection_property(Agent& agent, element_access::RealmMemo& memo, Value base, PropertyKey key,
                                 PropertyLookupCache cache) {
  if (!cache || key.is_private_name()) return Value();
  // Functions first: the most frequent bases here (`Object.keys`, `f.call`).
  if (base.is_function()) return function_property(agent, memo, Object::from_value(base), key, cache);
  const Heap& heap = agent.heap();
  const KindRecords& k = heap.kinds();
  uint32_t backing = 0, prototype = 0;
  switch (base.tag()) {
    case ValueTag::Map:
      backing = k.maps.backing[heap.record_index(Map::from_id(base.heap_id()), k.maps.size(), "Map")];
      prototype = element_access::realm_memo(agent, memo).map_prototype;
      break;
    case ValueTag::Set:
      backing = k.sets.backing[heap.record_index(Set::from_id(base.heap_id()), k.sets.size(), "Set")];
      prototype = element_access::realm_memo(agent, memo).set_prototype;
      break;
    case ValueTag::Date:
      backing = k.dates[heap.record_index(Date::from_id(base.heap_id()), k.dates.size(), "Date")].backing;
      prototype = element_access::realm_memo(agent, memo).date_prototype;
      break;
    case ValueTag::DataView:
      backing = k.data_views[heap.record_index(DataView::from_id(base.heap_id()), k.data_views.size(), "DataView")].backing;
      prototype = element_access::realm_memo(agent, memo).data_view_prototype;
      break;
    case ValueTag::RegExp: {
      const element_access::RealmMemo& m = element_access::realm_memo(agent, memo);
      if (key.raw() == m.last_index_key) return Value();
      backing = k.reg_exps[heap.record_index(RegExp::from_id(base.heap_id()), k.reg_exps.size(), "RegExp")].backing;
      prototype = m.reg_exp_prototype;
      break;
    }
    case ValueTag::Array: {
      const size_t index = heap.record_index(Array::from_id(base.heap_id()), k.arrays.size(), "Array");
      // "length" is always the Array's own data property: its element count.
      if (key.raw() == kLengthKey.raw()) return Value::integer(k.arrays.elements[index].len);
      if (key.is_integer()) return Value();
      backing = k.arrays.backing[index];
      if (backing != 0) {
        // Its other own properties (a match array's "index") are its backing object's, whose
        // prototype is the Array's: read as that ordinary object's, through the key's cache.
        Heap& h = agent.heap();
        const OrdinaryObject b = OrdinaryObject::from_id(backing);
        const Value v = cache_fast_paths::find_value_word(h, b, cache);
        if (v.is_some()) return v;
        const ordinary::GetResult g = ordinary::get(h, b, key, cache);
        return g.next || g.getter ? Value() : g.value;
      }
      prototype = element_access::realm_memo(agent, memo).array_prototype_backing;
      break;
    }
    case ValueTag::PrimitiveObject: {
      // A String wrapper: "length" is its string's (a non-configurable own property); without a
      // backing object a name is read from %String.prototype%, its default prototype. Other
      // wrappers and index keys take the general read.
      const size_t index = heap.record_index(PrimitiveObject::from_id(base.heap_id()), k.primitive_objects.size(), "PrimitiveObject");
      const PrimitiveObjectRecord& r = k.primitive_objects[index];
      const std::optional<String> s = String::try_from(r.primitive);
      if (!s) return Value();
      if (key.raw() == kLengthKey.raw()) return Value::integer(static_cast<int64_t>(s->utf16_len(heap)));
      if (key.is_integer()) return Value();
      backing = r.backing;
      prototype = element_access::realm_memo(agent, memo).string_prototype_backing;
      break;
    }
    default: return Value();
  }
  if (backing != 0 || prototype == 0) return Value();
  return prototype_property(heap, memo, prototype, cache);
}

}  // namespace vemla::bytecode::bare_object_reads
