#pragma once
// PropertyKeySet: an open-addressing hash set of property keys (the engine's HandleTable layout:
// groups of 8 key slots and a control word; 7 keys per group before it grows). Keys are 8-byte
// key words: heap string (tag 4) and symbol (tag 6) with a handle in bytes 4..7, short string (5)
// and integer (8) inline, private name (0x86) with its word; tag 9 marks an empty slot. Keys are
// equal exactly when their words are, so an integer key never equals a short-string key.
//
// The hash is the keyed hash of property keys: a heap string hashes by its content hash (so it
// keeps its slot when it moves), every other key by its word; a symbol key therefore changes its
// hash when its record moves, and the collector re-keys such keys.

#include <cstdint>
#include <vector>

#include "vemla-safe/vemla_vm/table/handle_table.h"

namespace vemla {

class Heap;
struct CompactionLists;

struct PropertyKeySlot {
  using Slot = uint64_t;
  static constexpr Slot empty() { return 9; }
  static constexpr bool is_empty(Slot s) { return s == 9; }
};

// The keyed hash of a property-key word (heap strings by their content hash).
uint64_t property_key_hash(const Heap& heap, uint64_t key);

class PropertyKeySet {
 public:
  PropertyKeySet() = default;
  // Room for n keys: no groups for 0, else the smallest power of two of groups holding n.
  static PropertyKeySet with_capacity(uint64_t n);

  // Adds the key; true when it was not there.
  bool insert(Heap& heap, uint64_t key);
  bool contains(const Heap& heap, uint64_t key) const;
  uint32_t len() const { return table_.len(); }
  uint32_t group_count() const { return table_.group_count(); }

  // Calls f(key word&) for every key; the caller may rewrite keys in place only when it repairs
  // the table afterwards (the collector's sweep does).
  template <typename F>
  void for_each_slot(F&& f) {
    for (uint64_t i = 0; i < table_.slot_count(); ++i) {
      if (!PropertyKeySlot::is_empty(table_.slot(i))) f(table_.slot(i));
    }
  }
  template <typename F>
  void for_each_key(F&& f) const {
    for (uint64_t i = 0; i < table_.slot_count(); ++i) {
      if (!PropertyKeySlot::is_empty(table_.slot(i))) f(table_.slot(i));
    }
  }
  // Collector support: rebuilds the table from its keys with the given hash of each (called
  // with the keys as they will be after the sweep and hashes computed before strings moved).
  void rebuild(const std::vector<std::pair<uint64_t, uint64_t>>& keys_and_hashes);

 private:
  HandleTable<PropertyKeySlot> table_;
};

}  // namespace vemla
