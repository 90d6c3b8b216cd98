#pragma once
// KeyOffsetIndex: the key-to-offset index of large shapes. Shapes of fewer than 32 keys find a
// key's offset by scanning their key array; from 32 keys on, every key array that such a shape
// asked about gets a hash table from key word to the position of the key's first occurrence.
// The table belongs to the key array, not to a shape: shapes sharing the array share it, it is
// extended lazily only as far as the longest shape that asked, and an offset at or past the
// asking shape's length is a miss for that shape (a longer sibling entered it).
//
// Layout: `arrays_` maps the array's handle word (class byte in the top 8 bits, 0-based index
// below) to an entry of `entries_`; each entry's table is a HandleTable of 12-byte slots (key
// word, u32 offset) hashed with folded multiplies under the index's own random keys. The last
// entry used is remembered, so repeated lookups on one object skip the outer probe.
//
// Appending to a key array needs no update (the new slot is past `indexed`); any other change
// to an array's keys must `forget` it first. A collection renumbers arrays and keys: it calls
// `clear`, which drops every entry and draws new keys for the outer map.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/hashing/hashing.h"
#include "vemla-safe/vemla_vm/heap/element_array/element_array.h"
#include "vemla-safe/vemla_vm/table/handle_table.h"

namespace vemla {

class KeyOffsetIndex {
 public:
  // Shapes of at least this many keys use the index; shorter ones scan.
  static constexpr uint32_t kThreshold = 32;

  KeyOffsetIndex();
  KeyOffsetIndex(const KeyOffsetIndex&) = delete;
  KeyOffsetIndex& operator=(const KeyOffsetIndex&) = delete;

  struct Offset {
    bool found = false;
    uint32_t offset = 0;
  };
  // The offset of `key` among `keys`, the first `keys.size()` keys of array (c, index). Below the
  // threshold this is a scan and the index is untouched. Never fails: when a table cannot grow
  // (the allocator refused), the entry is dropped and the scan answers.
  Offset find_offset(ElementArrayKey c, uint32_t index, std::span<const Value> keys, uint64_t key);
  // The answer of find_offset for a shape of `len` >= 32 keys when the last array used is (c,
  // index) and covers `len` keys already; none otherwise (then call find_offset). Inline: the
  // hot case of repeated lookups on one large object.
  std::optional<Offset> find_recent(ElementArrayKey c, uint32_t index, uint32_t len, uint64_t key) const {
    if (last_entry_ == 0 || last_handle_ != handle_word(c, index)) return std::nullopt;
    const Entry& e = entries_[last_entry_ - 1];
    if (e.indexed < len) return std::nullopt;
    return lookup(e, len, key);
  }
  // Drops the entry of array (c, index), if any.
  void forget(ElementArrayKey c, uint32_t index);
  // Drops every entry and draws new keys for the outer map (each collection).
  void clear();

  size_t entry_count() const { return arrays_.len(); }
  // The number of leading keys entered for array (c, index); 0 without an entry.
  uint32_t indexed(ElementArrayKey c, uint32_t index) const;
  // The bytes the tables hold now.
  uint64_t bytes() const { return bytes_; }
  // The table bytes not yet counted by the heap, now counted: what the tables hold beyond what
  // was counted before. A collection empties the index but keeps its last size as counted (the
  // measurement after it includes `counted_bytes`), because lookups rebuild those tables: a
  // rebuild charged again would make every collection of a heap with one large object schedule
  // the next one at once.
  uint64_t take_uncounted_bytes() {
    if (bytes_ <= counted_) return 0;
    const uint64_t n = bytes_ - counted_;
    counted_ = bytes_;
    return n;
  }
  uint64_t counted_bytes() const { return counted_; }

 private:
  // One slot of an array's table: a property-key word (split so the slot is 12 bytes) and the
  // position of its first occurrence. Key words never have the tag byte 9; it marks a free slot.
  struct KeySlot {
    uint32_t lo = 9;
    uint32_t hi = 0;
    uint32_t offset = 0;
    uint64_t key() const { return uint64_t{hi} << 32 | lo; }
  };
  struct KeySlotTraits {
    using Slot = KeySlot;
    static Slot empty() { return KeySlot{}; }
    static bool is_empty(const Slot& s) { return (s.lo & 0xFF) == 9; }
  };
  // One slot of the outer map: a handle word and the 1-based entry, 0 = free.
  struct ArraySlot {
    uint64_t handle = 0;
    uint32_t entry = 0;
  };
  struct ArraySlotTraits {
    using Slot = ArraySlot;
    static Slot empty() { return ArraySlot{}; }
    static bool is_empty(const Slot& s) { return s.entry == 0; }
  };
  struct Entry {
    HandleTable<KeySlotTraits> table;
    uint32_t indexed = 0;
    uint64_t handle = 0;
  };

  static uint64_t handle_word(ElementArrayKey c, uint32_t index) {
    return uint64_t{static_cast<uint8_t>(c)} << 56 | (uint64_t{index} - 1);
  }
  // A key word laid out as the tables hash it: its 56-bit payload low, its tag byte on top.
  uint64_t key_hash(uint64_t key) const { return hashing::hash_word(table_keys_, key >> 8 | key << 56); }
  uint64_t handle_hash(uint64_t handle) const { return hashing::hash_word(map_keys_, handle); }

  // Step 5-6: the key's first position, found only when it lies within the asking shape.
  Offset lookup(const Entry& e, uint32_t len, uint64_t key) const {
    auto at = e.table.find(key_hash(key), [&](const KeySlot& s) { return s.key() == key; });
    if (!at) return {};
    uint32_t offset = e.table.slot(*at).offset;
    if (offset >= len) return {};
    return {true, offset};
  }
  // The entry of `handle`, made when missing (1-based; 0 when the map cannot grow).
  uint32_t entry_for(uint64_t handle);
  // Enters keys up to `len`; false when the table cannot grow.
  bool extend(Entry& e, std::span<const Value> keys);
  void drop(uint64_t handle);

  hashing::KeyPair table_keys_;
  hashing::KeyPair map_keys_;
  HandleTable<ArraySlotTraits> arrays_;
  std::vector<Entry> entries_;      // slot i is entry i + 1
  std::vector<uint32_t> free_;      // entries free for reuse
  uint64_t last_handle_ = 0;        // the last entry used, valid while last_entry_ != 0
  uint32_t last_entry_ = 0;
  bool busy_ = false;               // detects a nested use
  uint64_t bytes_ = 0;
  uint64_t counted_ = 0;  // see take_uncounted_bytes
};

}  // namespace vemla
