/*
 * Hashes property-key words and probes the set's table with the result; lookups and inserts
 * compute the hash through the heap, while the collector's rebuild takes hashes its caller already
 * has.
 */
#include "vemla-safe/vemla_vm/heap/property_key_set.h"

#include "vemla-safe/vemla_vm/hashing/hashing.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

uint64_t property_key_hash(const Heap& heap, uint64_t key) {
  hashing::SipHasher13 h(hashing::process_random_state());
  Value k = Value::from_raw(key);
  h.write_u8(k.tag_byte());
  if (k.tag() == ValueTag::String) {
    h.write_u64(heap.string_hash(HeapString::from_id(static_cast<uint32_t>(key >> 32))));
  } else {
    // The tag byte was written above, so only the other 56 bits remain.
    h.write_u64(key >> 8);
  }
  return h.finish();
}

PropertyKeySet PropertyKeySet::with_capacity(uint64_t n) {
  PropertyKeySet s;
  s.table_ = HandleTable<PropertyKeySlot>::with_capacity(n);
  return s;
}

bool PropertyKeySet::contains(const Heap& heap, uint64_t key) const {
  if (table_.len() == 0) return false;
  return table_.find(property_key_hash(heap, key), [&](uint64_t k) { return k == key; }).has_value();
}

bool PropertyKeySet::insert(Heap& heap, uint64_t key) {
  uint64_t hash = property_key_hash(heap, key);
  if (table_.len() != 0 && table_.find(hash, [&](uint64_t k) { return k == key; })) return false;
  // Growing after the duplicate test means re-adding a present key never allocates. Slots store no
  // hash, so the table asks for each key's again.
  if (table_.growth_left() == 0) {
    heap.grow([&] { table_.reserve([&](uint64_t k) { return property_key_hash(heap, k); }); });
  }
  table_.insert_unique(hash, key);
  return true;
}

void PropertyKeySet::rebuild(const std::vector<std::pair<uint64_t, uint64_t>>& keys_and_hashes) {
  // Nothing below checks for duplicates or makes room, so the list must hold distinct keys that
  // fit.
  table_.clear();
  for (const auto& [key, hash] : keys_and_hashes) table_.insert_unique(hash, key);
}

}  // namespace vemla
