#pragma once
// The interpreter's cached read of a named property of an ordinary object, inline: one pass over
// the object, the key's cache records and the slot (an own data property of a plain or
// namespace object such as Math.floor, or one of an ordinary holder on the prototype chain).
// It answers as the general cache reader does; a holder of another kind answers a miss, and the
// read goes the general way. Allocation-free, runs no script.

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode::own_data_reads {

// Slot `offset` of ordinary object `o`'s values in class `key`, or the empty word.
[[gnu::always_inline]] inline Value slot_in(const Heap& heap, const ObjectRecord& o, ElementArrayKey key, uint32_t offset) {
  if (key < ElementArrayKey::E1 || key > ElementArrayKey::E32) return Value();
  const Value* slot = heap.elements().size_class_of_checked(key).find_slot(o.values, offset);
  return slot ? *slot : Value();
}

// Slot `offset` through the object's current shape (a unique shape may have grown in place):
// the empty word past the shape's length.
[[gnu::always_inline]] inline Value slot_through_shape(const Heap& heap, const ObjectRecord& o, uint32_t offset) {
  const ObjectShapeRecord& s = heap.shape(o.shape_handle());
  if (offset >= s.len) return Value();
  return slot_in(heap, o, s.values_cap, offset);
}

// The cached read of `base` (an Object value, ValueTag::Object) through the key's cache, as
// cache_fast_paths::find_value_word answers it: the value, undefined for a key known absent, the
// empty word for a miss.
[[gnu::always_inline]] inline Value read(const Heap& heap, Value base, PropertyLookupCache cache) {
  const OrdinaryObject o = OrdinaryObject::from_id(base.heap_id());
  if (o.id() == 0 || o.index() >= heap.object_count()) return Value();
  const LookupCaches& c = heap.lookup_caches();
  const ObjectRecord& object = heap.object(o);
  const uint32_t shape = object.shape;
  for (uint32_t r = cache.id(); r != 0 && r <= c.records.size(); r = c.records[r - 1].next) {
    const PropertyLookupCacheRecord& rec = c.records[r - 1];
    for (int e = 0; e < 4; ++e) {
      if (rec.shapes[e] != shape) continue;
      const uint16_t w = rec.offsets[e];
      // Own data at an offset, in the entry's values class (a shared shape's) or the shape's.
      if (w < kCacheMissingBit) {
        if (rec.classes[e] != 0) return slot_in(heap, object, static_cast<ElementArrayKey>(rec.classes[e]), w);
        return slot_through_shape(heap, object, w);
      }
      if (w & kCacheMissingBit) return Value::undefined();
      if (!(w & kCacheHolderBit)) return slot_through_shape(heap, object, w & kCacheOffsetMask);
      // A holder on the prototype chain: an ordinary one is read here, others the general way.
      const uint64_t holder = r <= c.holders.size() ? c.holders[r - 1].holders[e] : 0;
      const Value h = Value::from_raw(holder);
      if (holder == 0 || h.tag() != ValueTag::Object) return Value();
      const OrdinaryObject ho = OrdinaryObject::from_id(h.heap_id());
      if (ho.id() == 0 || ho.index() >= heap.object_count()) return Value();
      return slot_through_shape(heap, heap.object(ho), w & kCacheOffsetMask);
    }
  }
  return Value();
}

}  // namespace vemla::bytecode::own_data_reads
