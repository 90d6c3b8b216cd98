#pragma once
// The heap's side tables of the object model: the property lookup cache records, the per-object
// accessor maps and the prototype root map (the key-to-offset index of large shapes is in
// element_array/key_offset_index.h). They live in the heap because the collector renumbers what
// they name; the object model in ecmascript/builtins/ordinary decides what goes in them.

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/heap/element_array/allocation_failure.h"
#include "vemla-safe/vemla_vm/heap/element_array/element_descriptor.h"
#include "vemla-safe/vemla_vm/heap/element_array/key_offset_index.h"
#include "vemla-safe/vemla_vm/hashing/hashing.h"
#include "vemla-safe/vemla_vm/table/handle_table.h"

namespace vemla {


// One record of a property lookup cache: four entries side by side (32 bytes). Entry i is free
// when shapes[i] is 0. offsets[i]: bits 0..12 the offset, bit 13 "missing on the whole chain",
// bit 15 "found on the holder"; classes[i] the values class of an own entry of a tree shape (0:
// read it from the shape). `next` is the 1-based index of the next record of the cache, 0 last.
struct PropertyLookupCacheRecord {
  std::array<uint8_t, 4> classes{};
  std::array<uint32_t, 4> shapes{};
  std::array<uint16_t, 4> offsets{};
  uint32_t next = 0;
};
static_assert(sizeof(PropertyLookupCacheRecord) == 32);

inline constexpr uint16_t kCacheOffsetMask = 0x1FFF;
inline constexpr uint16_t kCacheMissingBit = 0x2000;
inline constexpr uint16_t kCacheHolderBit = 0x8000;
inline constexpr uint32_t kMaxCachedOffset = 8191;
// A key's cache holds at most this many records; past it new entries overwrite old ones in turn.
inline constexpr uint32_t kMaxCacheRecords = 32;

// The holders of one record's entries, beside it: object value words, 0 for none.
struct PropertyLookupCacheHolders {
  std::array<uint64_t, 4> holders{};
};

// Per-cache bookkeeping kept at the cache's first record: its record count and the entry that
// the next overwrite takes once the cache is full.
struct PropertyLookupCacheChain {
  uint16_t records = 0;
  uint16_t cursor = 0;
};

struct LookupCacheFrontEntry {
  uint64_t key = 9;  // tag byte 9: empty
  uint32_t cache = 0;
};

// The cache of each property-key word: the engine's HandleTable over a keyed hash of the word,
// so a lookup is one multiply and a group probe and a new key costs no allocation of its own (a
// compile makes a cache for every new property name it meets).
class LookupCacheKeys {
 public:
  LookupCacheKeys() : hash_keys_(hashing::next_handle_keys()) {}
  LookupCacheKeys(LookupCacheKeys&&) noexcept = default;
  LookupCacheKeys& operator=(LookupCacheKeys&&) noexcept = default;
  // A copy holds the same keys and caches (a heap image's copy of its caches).
  LookupCacheKeys(const LookupCacheKeys& o) : hash_keys_(o.hash_keys_) {
    reserve(o.size());
    o.for_each([&](uint64_t key, uint32_t cache) { insert(key, cache); });
  }
  LookupCacheKeys& operator=(const LookupCacheKeys& o) {
    if (this != &o) {
      LookupCacheKeys copy(o);
      swap(copy);
    }
    return *this;
  }
  // The cache of `key`, 0 when it has none.
  uint32_t find(uint64_t key) const {
    const std::optional<uint64_t> i = table_.find(hash(key), [&](const Slot& s) { return s.key == key; });
    return i ? table_.slot(*i).cache : 0;
  }
  // True when one more key needs grow() first.
  bool full() const { return table_.growth_left() == 0; }
  // Makes room for more keys (may throw std::bad_alloc, leaving the table as it was).
  void grow() { table_.reserve(rehash()); }
  // Room for `n` keys in all.
  void reserve(size_t n) {
    if (n > size_t{table_.len()} + table_.growth_left()) table_.reserve_rehash(n, rehash());
  }
  // Enters `key` (not full()); a key already present keeps its cache.
  void insert(uint64_t key, uint32_t cache) {
    if (find(key) != 0) return;
    table_.insert_unique(hash(key), Slot{key, cache});
  }
  size_t size() const { return table_.len(); }
  bool empty() const { return table_.len() == 0; }
  template <typename F>
  void for_each(F f) const {
    for (uint64_t i = 0; i < table_.slot_count(); ++i) {
      const Slot& s = table_.slot(i);
      if (s.cache != 0) f(s.key, s.cache);
    }
  }
  void swap(LookupCacheKeys& o) noexcept {
    std::swap(table_, o.table_);
    std::swap(hash_keys_, o.hash_keys_);
  }

 private:
  struct Slot {
    uint64_t key = 0;
    uint32_t cache = 0;  // 0: empty
  };
  struct SlotTraits {
    using Slot = LookupCacheKeys::Slot;
    static constexpr Slot empty() { return Slot{}; }
    static constexpr bool is_empty(const Slot& s) { return s.cache == 0; }
  };
  uint64_t hash(uint64_t key) const { return hashing::hash_word(hash_keys_, key); }
  struct Rehash {
    const LookupCacheKeys* keys;
    uint64_t operator()(const Slot& s) const { return keys->hash(s.key); }
  };
  Rehash rehash() const { return Rehash{this}; }

  HandleTable<SlotTraits> table_;
  hashing::KeyPair hash_keys_;
};

// All lookup caches of a heap. A cache is named by its first record's 1-based index; records
// are never freed (a key's cache lives as long as the heap), entries are: the collector frees an
// entry whose shape or holder died.
struct LookupCaches {
  std::vector<PropertyLookupCacheRecord> records;
  std::vector<PropertyLookupCacheHolders> holders;
  std::vector<PropertyLookupCacheChain> chains;  // meaningful at first records only
  LookupCacheKeys by_key;  // property-key word -> cache
  std::array<LookupCacheFrontEntry, 64> front{};
  // Inline-text keys that computed reads met without a cache, one a slot (0 empty): a key met
  // again gets its cache, so the keys of a dictionary read once each make no records.
  std::array<uint64_t, 16> uncached_reads{};
};

// The shape model's memos: the recent-transition cache (8 entries, chosen by the parent's
// 0-based index modulo 8) and the prototype root memo of ordinary prototypes. Both remember the
// collection count at filling and are ignored once it changed; the collector never touches them.
struct RecentTransition {
  uint64_t key = 9;  // tag byte 9: empty
  uint32_t parent = 0;  // shape word
  uint32_t child = 0;
  uint8_t kind = 0;  // the key's attribute kind
};
// The recent-deletion cache: a tree shape without the key at `offset` is the same tree shape
// every time (transitions only go in a collection), so objects built alike delete alike without
// walking the tree again. 16 entries, chosen by the shape's index and the offset.
struct RecentDeletion {
  uint32_t shape = 0;  // shape handle, 0 = empty
  uint32_t offset = 0;
  uint32_t target = 0;  // shape handle of the same keys without that one
};
struct ShapeMemos {
  std::array<RecentTransition, 8> recent{};
  uint64_t recent_gc_count = UINT64_MAX;
  std::array<RecentDeletion, 16> deletions{};
  uint64_t deletions_gc_count = UINT64_MAX;
  uint32_t memo_prototype = 0;  // an ordinary object's handle, 0 = empty
  uint32_t memo_root = 0;
  uint64_t memo_gc_count = UINT64_MAX;
  // The realm whose %Array.prototype% (with this backing object) and %Object.prototype% were last
  // found to hold no integer key, valid in one prototype epoch and between collections: it is
  // kept only while both objects have unique shapes, whose every change raises that epoch.
  uint32_t plain_array_chain_realm = 0;
  uint32_t plain_array_chain_backing = 0;
  uint64_t plain_array_chain_epoch = UINT64_MAX;
  uint64_t plain_array_chain_gc_count = UINT64_MAX;
  // %RegExp.prototype% (an ordinary object's handle) with shape word `regexp_prototype_shape`
  // held "exec" at `regexp_exec_offset` and, with `regexp_getters`, the built-in flag getters,
  // checked in this object-model epoch and between these collections (regexp_pristine.cpp).
  uint32_t regexp_prototype = 0;
  uint32_t regexp_prototype_shape = 0;
  uint32_t regexp_exec_offset = 0;
  bool regexp_getters = false;
  uint64_t regexp_epoch = UINT64_MAX;
  uint64_t regexp_gc_count = UINT64_MAX;
  // The tree shape of iterator result objects ({value, done} in that order) for the
  // %Object.prototype% word `iter_result_prototype`, between these collections (0: none yet).
  uint32_t iter_result_shape = 0;
  uint64_t iter_result_prototype = 0;
  uint64_t iter_result_gc_count = UINT64_MAX;
  // The shape words of exec's result arrays (without and with "indices") and of an "indices"
  // array, for the %Array.prototype% word `regexp_array_prototype`, between these collections.
  uint32_t regexp_result_shapes[3] = {};
  uint64_t regexp_array_prototype = 0;
  uint64_t regexp_shapes_gc_count = UINT64_MAX;
  // The tree shape words of complete descriptor objects made by FromPropertyDescriptor ([0]:
  // value, writable, enumerable, configurable; [1]: get, set, enumerable, configurable) under
  // the %Object.prototype% word `descriptor_prototype`, between these collections.
  uint32_t descriptor_shapes[2] = {};
  uint64_t descriptor_prototype = 0;
  uint64_t descriptor_shapes_gc_count = UINT64_MAX;
  // The lookup caches of ToPropertyDescriptor's six field keys, by field (0: not made
  // yet). The keys never die and a key keeps its cache through collections, so these stay.
  std::array<uint32_t, 6> descriptor_field_caches{};
  // The realm whose %Array% had the built-in @@species getter while its %Array.prototype% (with
  // this backing object) held a data property "constructor" at `array_species_offset`, in this
  // object-model epoch and between these collections (the value there is read on each use: a
  // write to it changes no shape).
  uint32_t array_species_realm = 0;
  uint32_t array_species_backing = 0;
  uint32_t array_species_offset = 0;
  uint64_t array_species_epoch = UINT64_MAX;
  uint64_t array_species_gc_count = UINT64_MAX;
  // The realm whose %Array.prototype% (with this backing object) and %Object.prototype% were last
  // found to hold no @@isConcatSpreadable, in this object-model epoch and between these collections.
  uint32_t concat_spreadable_realm = 0;
  uint32_t concat_spreadable_backing = 0;
  uint64_t concat_spreadable_epoch = UINT64_MAX;
  uint64_t concat_spreadable_gc_count = UINT64_MAX;
};

}  // namespace vemla
