#pragma once
// The interpreter's cached read of a named property of an ordinary object, inline: one pass over
// the object, the key's cache records and the slot (an own data property of a plain or
// namespace object such as Math.floor, or one of an ordinary holder on the prototype chain).
// It answers as the general cache reader does; a holder of another kind answers a miss, and the
// read goes the general way. Allocation-free, runs no script. The slot lookup serves the inline
// store (own_data_writes.h) too.

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode::own_data_reads {

// Slot `offset` of an ordinary object's values, in class `cls` (an entry's recorded class) or,
// for 0, through the object's current shape (a unique shape may have grown in place), whose
// length bounds the offset; null when there is no such slot.
[[gnu::always_inline]] inline const Value* slot_of(const Heap& heap, const ObjectRecord& o, uint32_t offset, uint8_t cls) {
  ElementArrayKey key = static_cast<ElementArrayKey>(cls);
  if (cls == 0) {
    const ObjectShapeRecord& s = heap.shape(o.shape_handle());
    if (offset >= s.len) return nullptr;
    key = s.values_cap;
  }
  if (key < ElementArrayKey::E1 || key > ElementArrayKey::E32) return nullptr;
  return heap.elements().size_class_of_checked(key).find_slot(o.values, offset);
}

// The ordinary object `base` names (an Object value, ValueTag::Object), or null outside the
// object vector.
[[gnu::always_inline]] inline const ObjectRecord* object_of(const Heap& heap, Value base) {
  const OrdinaryObject o = OrdinaryObject::from_id(base.heap_id());
  if (o.id() == 0 || o.index() >= heap.object_count()) return nullptr;
  return &heap.object(o);
}

// The cached read of `base` (an Object value, ValueTag::Object) through the key's cache, as
// cache_fast_paths::find_value_word answers it: the value, undefined for a key known absent, the
// empty word for a miss. A miss at an own entry whose slot is empty (an accessor's) sets
// `empty_own` to its offset + 1.
[[gnu::always_inline]] inline Value read_noting_empty(const Heap& heap, Value base, PropertyLookupCache cache,
                                                      uint32_t& empty_own) {
  const ObjectRecord* object = object_of(heap, base);
  cache_fast_paths::CacheEntry e;
  if (object == nullptr || !cache_fast_paths::find_entry(heap, cache, object->shape, e)) return Value();
  const uint16_t w = e.offset_word;
  const Value* slot = nullptr;
  if (w < kCacheMissingBit) {
    // Own data at an offset.
    slot = slot_of(heap, *object, w, e.values_class);
    if (slot != nullptr && !slot->is_some()) empty_own = uint32_t{w} + 1;
  } else if (w & kCacheMissingBit) {
    return Value::undefined();
  } else if (!(w & kCacheHolderBit)) {
    slot = slot_of(heap, *object, w & kCacheOffsetMask, 0);
  } else {
    // A holder on the prototype chain: an ordinary one is read here, others the general way.
    const Value h = Value::from_raw(e.holder);
    const ObjectRecord* holder = e.holder != 0 && h.tag() == ValueTag::Object ? object_of(heap, h) : nullptr;
    if (holder == nullptr) return Value();
    slot = slot_of(heap, *holder, w & kCacheOffsetMask, 0);
  }
  return slot ? *slot : Value();
}

// read_noting_empty without the note.
[[gnu::always_inline]] inline Value read(const Heap& heap, Value base, PropertyLookupCache cache) {
  uint32_t unused = 0;
  return read_noting_empty(heap, base, cache, unused);
}

}  // namespace vemla::bytecode::own_data_reads
