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

namespace vemla::cache_fast_paths {

// One entry as the readers see it.
struct CacheEntry {
  uint16_t offset_word = 0;
  uint8_t values_class = 0;
  uint64_t holder = 0;  // an Object value word, 0 for none
};

// The entry for `shape_word` in the cache's chain, or none.
inline std::optional<CacheEntry> find_entry(const Heap& heap, PropertyLookupCache cache, uint32_t shape_word) {
  const LookupCaches& c = heap.lookup_caches();
  for (uint32_t r = cache.id(); r != 0 && r <= c.records.size(); r = c.records[r - 1].next) {
    const PropertyLookupCacheRecord& rec = c.records[r - 1];
    for (int e = 0; e < 4; ++e) {
      if (rec.shapes[e] != shape_word) continue;
      uint64_t holder = r <= c.holders.size() ? c.holders[r - 1].holders[e] : 0;
      return CacheEntry{rec.offsets[e], rec.classes[e], holder};
    }
  }
  return std::nullopt;
}

inline bool is_own_word(uint16_t w) { return w < kCacheMissingBit || (w & 0xE000) == 0x4000; }
inline bool is_holder_word(uint16_t w) { return (w & kCacheHolderBit) && !(w & kCacheMissingBit); }

// Slot `offset` of an ordinary object's values through its current shape, or none past its
// length (an empty slot, an accessor, is none too).
inline std::optional<Value> read_through_shape(const Heap& heap, OrdinaryObject o, uint32_t offset) {
  const ObjectRecord& r = heap.object(o);
  const ObjectShapeRecord& s = heap.shape(r.shape_handle());
  if (offset >= s.len) return std::nullopt;
  std::span<const Value> slots = heap.elements().size_class(s.values_cap).slots(r.values, "Invalid ElementsVector: No item at index");
  if (offset >= slots.size() || !slots[offset].is_some()) return std::nullopt;
  return slots[offset];
}

// Slot `offset` read directly in class `cls` (an own entry that recorded its class).
inline std::optional<Value> read_in_class(const Heap& heap, OrdinaryObject o, uint32_t offset, uint8_t cls) {
  auto key = static_cast<ElementArrayKey>(cls);
  if (key < ElementArrayKey::E1 || key > ElementArrayKey::E32 || offset >= element_class_capacity(key)) return std::nullopt;
  const ElementSizeClass& c = heap.elements().size_class(key);
  uint32_t v = heap.object(o).values;
  if (v == 0 || v > c.vector_count()) return std::nullopt;
  std::span<const Value> slots = c.slots(v, "Invalid ElementsVector: No item at index");
  if (offset >= slots.size() || !slots[offset].is_some()) return std::nullopt;
  return slots[offset];
}

// The value of an exotic holder's own property at an offset: its backing object's slot (custom
// offsets are answered by the full [[Get]]).
std::optional<Value> read_exotic_holder(const Heap& heap, Value holder, uint16_t offset_word);

// (holder, offset): the object itself or an ordinary holder with the property's offset; holder
// none when the cache has no usable answer.
struct Holder {
  OrdinaryObject holder;
  uint32_t offset = 0;
};
inline Holder find_holder(const Heap& heap, OrdinaryObject o, PropertyLookupCache cache) {
  if (o.id() == 0 || o.index() >= heap.object_count()) zw::fatal("Invalid handle: object outside the object vector");
  auto e = find_entry(heap, cache, heap.object(o).shape);
  if (!e) return {};
  uint16_t w = e->offset_word;
  if (is_own_word(w)) return Holder{o, static_cast<uint32_t>(w & kCacheOffsetMask)};
  if (is_holder_word(w)) {
    Value h = Value::from_raw(e->holder);
    if (e->holder != 0 && h.tag() == ValueTag::Object) {
      return Holder{OrdinaryObject::from_id(h.heap_id()), static_cast<uint32_t>(w & kCacheOffsetMask)};
    }
  }
  return {};
}

// The property's value, undefined for a property known to be absent, or none (a miss).
inline std::optional<Value> find_value(const Heap& heap, OrdinaryObject o, PropertyLookupCache cache) {
  if (o.id() == 0 || o.index() >= heap.object_count()) return std::nullopt;
  auto e = find_entry(heap, cache, heap.object(o).shape);
  if (!e) return std::nullopt;
  uint16_t w = e->offset_word;
  if (w < kCacheMissingBit && e->values_class != 0) return read_in_class(heap, o, w, e->values_class);
  if (w & kCacheMissingBit) return Value::undefined();
  if (w & kCacheHolderBit) {
    if (e->holder == 0) return std::nullopt;
    Value h = Value::from_raw(e->holder);
    if (h.tag() == ValueTag::Object) return read_through_shape(heap, OrdinaryObject::from_id(h.heap_id()), w & kCacheOffsetMask);
    return read_exotic_holder(heap, h, w);
  }
  return read_through_shape(heap, o, w & kCacheOffsetMask);
}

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

}  // namespace vemla::cache_fast_paths
