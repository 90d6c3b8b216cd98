#pragma once
// The interpreter's cached store into an existing own data property of an ordinary object,
// inline: one pass over the object, the key's cache records and the slot, and the attribute
// kind at the offset (a read-only property or an accessor refuses the store). Everything else
// (a key the cache knows as absent or held higher on the chain, an empty slot, a shape the
// cache has not seen) answers false and the store goes the general way, which also adds new
// properties. Allocation-free, runs no script.

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/element_array/element_descriptor.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode::own_data_writes {

// Writes `value` into the own writable data property of `base` (an Object value,
// ValueTag::Object) that `cache` records for its shape: true when written.
[[gnu::always_inline]] inline bool write(Heap& heap, Value base, PropertyLookupCache cache, Value value) {
  const OrdinaryObject o = OrdinaryObject::from_id(base.heap_id());
  if (o.id() == 0 || o.index() >= heap.object_count()) return false;
  const LookupCaches& c = heap.lookup_caches();
  const ObjectRecord& object = heap.object(o);
  const uint32_t shape = object.shape;
  for (uint32_t r = cache.id(); r != 0 && r <= c.records.size(); r = c.records[r - 1].next) {
    const PropertyLookupCacheRecord& rec = c.records[r - 1];
    for (int e = 0; e < 4; ++e) {
      if (rec.shapes[e] != shape) continue;
      const uint16_t w = rec.offsets[e];
      if (w >= kCacheMissingBit) return false;
      // The entry's values class (a shared shape's), or the shape's own, whose length bounds
      // the offset (a unique shape may have changed in place).
      ElementArrayKey key = static_cast<ElementArrayKey>(rec.classes[e]);
      if (rec.classes[e] == 0) {
        const ObjectShapeRecord& s = heap.shape(object.shape_handle());
        if (w >= s.len) return false;
        key = s.values_cap;
      }
      if (key < ElementArrayKey::E1 || key > ElementArrayKey::E32) return false;
      Value* const slot = heap.elements().size_class_of_checked(key).find_slot(object.values, w);
      if (slot == nullptr || !slot->is_some()) return false;
      if (ElementDescriptor::kind_blocks_write(heap.attribute_kind(object.shape_handle(), w))) return false;
      *slot = value;
      return true;
    }
  }
  return false;
}

}  // namespace vemla::bytecode::own_data_writes
