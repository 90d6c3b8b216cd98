#pragma once
// BindingMap: the bindings of one declarative environment record, keyed by name.
//
// A name is one u64 key: a heap string's 0-based index in the high 32 bits (low bits zero), or an
// inline short string's value word with its low byte set to 1. Binding names come only from
// compiled code and the realm, which intern identifier names, so equal texts have equal keys and
// a lookup compares one word per binding without reading or hashing text.
//
// Entries stay in insertion order and an entry's position is its slot, which the interpreter
// caches; a slot changes only when delete moves the last entry into a deleted one. Up to 16
// entries are scanned linearly. The 17th insertion builds an index (kept from then on): an
// open-addressing table of u32 slots with linear probing, a 256-bit filter of every key inserted
// since the index was built, which answers most misses (outer-scope names during resolution)
// without probing, and the slot of the last hit, which answers repeated lookups without hashing.
// The collector rewrites heap-string keys and then rebuilds every index (fresh seeds, empty filter).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/hashing/hashing.h"

namespace vemla {

// The key of a binding name (a string value).
inline uint64_t binding_key(Value name) {
  if (name.tag() == ValueTag::String) return uint64_t{name.heap_id() - 1} << 32;
  ZW_ASSERT(name.tag() == ValueTag::SmallString, "a binding name is a string");
  return (name.raw() & ~uint64_t{0xFF}) | 1;
}
// The name of a binding key.
inline Value binding_key_name(uint64_t key) {
  if ((key & 0xFF) == 1) return Value::from_raw((key & ~uint64_t{0xFF}) | tag_bits(ValueTag::SmallString));
  return Value::heap(ValueTag::String, static_cast<uint32_t>(key >> 32) + 1);
}
inline bool binding_key_is_heap_string(uint64_t key) { return (key & 0xFF) == 0; }

// One binding: the value (the zero word while uninitialized) and its three flags. 16 bytes.
struct Binding {
  Value value;
  uint8_t strict = 0;
  uint8_t is_mutable = 0;
  uint8_t deletable = 0;
  bool initialized() const { return value.is_some(); }
};
static_assert(sizeof(Binding) == 16);

struct BindingEntry {
  uint64_t key = 0;
  Binding binding;
};

class BindingMap {
 public:
  static constexpr uint32_t kLinearLimit = 16;

  BindingMap() = default;
  BindingMap(BindingMap&&) noexcept = default;
  BindingMap& operator=(BindingMap&&) noexcept = default;

  // The slot of `key`, or none.
  std::optional<uint32_t> find(uint64_t key) {
    if (!index_) {
      const BindingEntry* e = entries_.data();
      const size_t n = entries_.size();
      for (size_t i = 0; i < n; ++i) {
        if (e[i].key == key) return static_cast<uint32_t>(i);
      }
      return std::nullopt;
    }
    if (last_hit_ < entries_.size() && entries_[last_hit_].key == key) return last_hit_;
    return find_indexed(key);
  }

  // Inserts the binding, or overwrites all of an existing one's fields.
  void insert(uint64_t key, Binding binding);
  // Removes the entry at `slot` by moving the last entry into it (the moved binding changes slot).
  void remove_slot(uint32_t slot);
  // Builds (or rebuilds) the index from the entries, with fresh seeds and an empty filter.
  void build_index();

  uint32_t size() const { return static_cast<uint32_t>(entries_.size()); }
  Binding& binding(uint32_t slot) { return entries_[slot].binding; }
  const Binding& binding(uint32_t slot) const { return entries_[slot].binding; }
  uint64_t key(uint32_t slot) const { return entries_[slot].key; }
  std::vector<BindingEntry>& entries() { return entries_; }
  const std::vector<BindingEntry>& entries() const { return entries_; }
  bool has_index() const { return index_ != nullptr; }
  uint32_t last_hit() const { return last_hit_; }
  // Whether the key's filter bit is set (false without an index).
  bool filter_has(uint64_t key) const;
  // Heap bytes the map holds beyond its record.
  uint64_t byte_size() const;

  // The filter word and bit of a key.
  static uint32_t filter_word(uint64_t key) { return static_cast<uint32_t>(filter_hash(key) >> 62); }
  static uint32_t filter_bit(uint64_t key) { return static_cast<uint32_t>((filter_hash(key) >> 56) & 63); }

 private:
  struct Index {
    hashing::KeyPair keys;
    std::vector<uint32_t> table;  // slot + 1, 0 = empty; power-of-two size
    uint64_t filter[4] = {0, 0, 0, 0};
    uint32_t count = 0;
  };
  static uint64_t filter_hash(uint64_t key) {
    uint64_t k = binding_key_is_heap_string(key) ? (key >> 32) : ((key >> 8) | (uint64_t{1} << 63));
    return k * 0x9e3779b97f4a7c15ull;
  }
  std::optional<uint32_t> find_indexed(uint64_t key);
  void index_insert(uint64_t key, uint32_t slot);
  void index_remove(uint64_t key);
  void index_grow();

  std::vector<BindingEntry> entries_;
  std::unique_ptr<Index> index_;
  uint32_t last_hit_ = 0;
};

}  // namespace vemla
