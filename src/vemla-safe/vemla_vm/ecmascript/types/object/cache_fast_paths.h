#pragma once
// The readers of property lookup caches on the interpreter's hot paths: the holder lookup, the
// value read and the value write. Header-inline and allocation-free; none collects or runs
// script. Each answers a result or a miss, on which the interpreter runs the general [[Get]] or
// [[Set]]. Entries compare whole shape words, so a non-extensible object never matches an entry
// recorded for its extensible shape. Filling and invalidating the caches is the object model's.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::cache_fast_paths {

// One entry as the readers see it.
struct CacheEntry {
  uint16_t offset_word = 0;
  uint8_t values_class = 0;
  uint64_t holder = 0;  // an Object value word, 0 for none
};

// The entry for `shape_word` in the cache's chain: true with `out` filled, or false.
inline bool find_entry(const Heap& heap, PropertyLookupCache cache, uint32_t shape_word, CacheEntry& out) {
  const LookupCaches& c = heap.lookup_caches();
  for (uint32_t r = cache.id(); r != 0 && r <= c.records.size(); r = c.records[r - 1].next) {
    const PropertyLookupCacheRecord& rec = c.records[r - 1];
    for (int e = 0; e < 4; ++e) {
      if (rec.shapes[e] != shape_word) continue;
      out.offset_word = rec.offsets[e];
      out.values_class = rec.classes[e];
      out.holder = r <= c.holders.size() ? c.holders[r - 1].holders[e] : 0;
      return true;
    }
  }
  return false;
}

inline bool is_own_word(uint16_t w) { return w < kCacheMissingBit || (w & 0xE000) == 0x4000; }
inline bool is_holder_word(uint16_t w) { return (w & kCacheHolderBit) && !(w & kCacheMissingBit); }

// The readers below pass slot contents as bare words, the empty word standing for "no value"
// (outside the vector or the shape, a hole, an accessor's empty slot): an optional per level
// would go through memory on every read. The public readers turn it into an optional once.

// Slot `offset` of an ordinary object's values through its current shape: the empty word past
// its length.
inline Value slot_through_shape(const Heap& heap, OrdinaryObject o, uint32_t offset) {
  const ObjectRecord& r = heap.object(o);
  const ObjectShapeRecord& s = heap.shape(r.shape_handle());
  if (offset >= s.len) return Value();
  ElementArrayKey key = s.values_cap;
  if (key < ElementArrayKey::E1 || key > ElementArrayKey::E32) return Value();
  const Value* slot = heap.elements().size_class_of_checked(key).find_slot(r.values, offset);
  return slot ? *slot : Value();
}

// Slot `offset` read directly in class `cls` (an own entry that recorded its class).
inline Value slot_in_class(const Heap& heap, OrdinaryObject o, uint32_t offset, uint8_t cls) {
  auto key = static_cast<ElementArrayKey>(cls);
  if (key < ElementArrayKey::E1 || key > ElementArrayKey::E32) return Value();
  const Value* slot = heap.elements().size_class_of_checked(key).find_slot(heap.object(o).values, offset);
  return slot ? *slot : Value();
}

inline std::optional<Value> present(Value v) {
  if (!v.is_some()) return std::nullopt;
  return v;
}

// Slot `offset` of an ordinary object's values through its current shape, or none past its
// length (an empty slot, an accessor, is none too).
inline std::optional<Value> read_through_shape(const Heap& heap, OrdinaryObject o, uint32_t offset) {
  return present(slot_through_shape(heap, o, offset));
}

// The value of an exotic holder's own property at an offset: its backing object's slot (custom
// offsets are answered by the full [[Get]]); the empty word for none.
Value exotic_holder_slot(const Heap& heap, Value holder, uint16_t offset_word);
inline std::optional<Value> read_exotic_holder(const Heap& heap, Value holder, uint16_t offset_word) {
  return present(exotic_holder_slot(heap, holder, offset_word));
}

// (holder, offset): the object itself or an ordinary holder with the property's offset; holder
// none when the cache has no usable answer. An object outside the object vector ends the engine.
struct Holder {
  OrdinaryObject holder;
  uint32_t offset = 0;
};
inline Holder find_holder(const Heap& heap, OrdinaryObject o, PropertyLookupCache cache) {
  if (o.id() == 0 || o.index() >= heap.object_count()) vemla::engine_fault("Invalid handle: object outside the object vector");
  CacheEntry e;
  if (!find_entry(heap, cache, heap.object(o).shape, e)) return {};
  uint16_t w = e.offset_word;
  if (is_own_word(w)) return Holder{o, static_cast<uint32_t>(w & kCacheOffsetMask)};
  if (is_holder_word(w)) {
    Value h = Value::from_raw(e.holder);
    if (e.holder != 0 && h.tag() == ValueTag::Object) {
      return Holder{OrdinaryObject::from_id(h.heap_id()), static_cast<uint32_t>(w & kCacheOffsetMask)};
    }
  }
  return {};
}

// find_value as a word: the value, undefined for an absent property, the empty word for a miss.
inline Value find_value_word(const Heap& heap, OrdinaryObject o, PropertyLookupCache cache) {
  if (o.id() == 0 || o.index() >= heap.object_count()) return Value();
  CacheEntry e;
  if (!find_entry(heap, cache, heap.object(o).shape, e)) return Value();
  uint16_t w = e.offset_word;
  if (w < kCacheMissingBit && e.values_class != 0) return slot_in_class(heap, o, w, e.values_class);
  if (w & kCacheMissingBit) return Value::undefined();
  if (w & kCacheHolderBit) {
    if (e.holder == 0) return Value();
    Value h = Value::from_raw(e.holder);
    if (h.tag() == ValueTag::Object) return slot_through_shape(heap, OrdinaryObject::from_id(h.heap_id()), w & kCacheOffsetMask);
    return exotic_holder_slot(heap, h, w);
  }
  return slot_through_shape(heap, o, w & kCacheOffsetMask);
}

// The property's value, undefined for a property known to be absent, or none (a miss).
inline std::optional<Value> find_value(const Heap& heap, OrdinaryObject o, PropertyLookupCache cache) {
  return present(find_value_word(heap, o, cache));
}

// The cached read on an object of any kind whose named properties all live in an ordinary
// record: an ordinary object itself, else the backing object of a keyed or weak collection,
// registry, date, error, data view or built-in or bound function. None (a miss) for such an
// object without a backing object and for kinds with virtual named properties (arrays, string
// wrappers), proxies and module namespaces.
std::optional<Value> find_value_of(const Heap& heap, Value object, PropertyLookupCache cache);
// The same as a word: the empty word for a miss.
Value find_value_word_of(const Heap& heap, Value object, PropertyLookupCache cache);

// A one-entry memo of the getter (or setter) last found through a cache: valid while the
// collection count and the object model's epoch are those it was filled at, for the same holder
// and offset. The agent keeps one for getters and one for setters; `function` 0 is empty.
struct AccessorMemo {
  uint64_t gc_count = 0;
  uint64_t epoch = 0;
  uint32_t offset = 0;
  uint32_t holder = 0;
  uint32_t function = 0;
};

// The ECMAScriptFunction index of the property's getter (setter) found through the cache, or 0
// (a miss: no cached holder, a data property, no getter, or a getter of another function kind).
// A hit fills the memo; a memo that still matches skips the descriptor-map probe.
uint32_t find_getter(const Heap& heap, OrdinaryObject o, PropertyLookupCache cache, AccessorMemo& memo);
uint32_t find_setter(const Heap& heap, OrdinaryObject o, PropertyLookupCache cache, AccessorMemo& memo);

enum class SetOutcome : uint8_t { Stored, Absent, Miss };
// Writes an existing own writable data property found through the cache.
SetOutcome try_set_value(Heap& heap, OrdinaryObject o, PropertyLookupCache cache, Value value);
// try_set_value, and for `key` held by no object on the chain of an extensible `o` the own data
// property [[Set]] creates there (CreateDataProperty). A shape the cache knows nothing of yet is
// looked up once, which records where (or that nowhere) the key is for the next store.
SetOutcome try_set_or_add_value(Heap& heap, OrdinaryObject o, PropertyKey key, PropertyLookupCache cache, Value value);

}  // namespace vemla::cache_fast_paths
