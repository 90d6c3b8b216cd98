#pragma once
// The interpreter's cached store into an existing own data property of an ordinary object,
// inline: one pass over the object, the key's cache records and the slot, and the attribute
// kind at the offset (a read-only property or an accessor refuses the store). Everything else
// (a key the cache knows as absent or held higher on the chain, an empty slot, a shape the
// cache has not seen) answers false and the store goes the general way, which also adds new
// properties. Allocation-free, runs no script.

#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_reads.h"
#include "vemla-safe/vemla_vm/heap/element_array/element_descriptor.h"

namespace vemla::bytecode::own_data_writes {

// What the inline store did: wrote the value; refused it where the cache's entry for the shape
// names an own property that takes no store (an accessor, a read-only property), which no cached
// store or add can take either (a setter or the general [[Set]] decides); or found no own entry
// (an absent or inherited key, a shape the cache has not seen). The holder of an inherited key is
// not read here, so that a store never loads it.
enum class Outcome : uint8_t { Written, Refused, Unknown };

// Writes `value` into the own writable data property of `base` (an Object value,
// ValueTag::Object) that `cache` records for its shape. A refusal sets `refused_own` to the own
// property's offset + 1.
[[gnu::always_inline]] inline Outcome write_or_refuse(Heap& heap, Value base, PropertyLookupCache cache, Value value,
                                                      uint32_t& refused_own) {
  const ObjectRecord* object = own_data_reads::object_of(heap, base);
  cache_fast_paths::CacheEntry e;
  if (object == nullptr || !cache_fast_paths::find_entry(heap, cache, object->shape, e)) return Outcome::Unknown;
  const uint16_t w = e.offset_word;
  if (w >= kCacheMissingBit) return Outcome::Unknown;
  // The slot lies in the heap's element storage, which `heap` may change.
  Value* const slot = const_cast<Value*>(own_data_reads::slot_of(heap, *object, w, e.values_class));
  if (slot == nullptr || !slot->is_some() ||
      ElementDescriptor::kind_blocks_write(heap.attribute_kind(object->shape_handle(), w))) {
    refused_own = uint32_t{w} + 1;
    return Outcome::Refused;
  }
  *slot = value;
  return Outcome::Written;
}

// write_or_refuse as a yes or no: true when written.
[[gnu::always_inline]] inline bool write(Heap& heap, Value base, PropertyLookupCache cache, Value value) {
  uint32_t unused = 0;
  return write_or_refuse(heap, base, cache, value, unused) == Outcome::Written;
}

}  // namespace vemla::bytecode::own_data_writes
