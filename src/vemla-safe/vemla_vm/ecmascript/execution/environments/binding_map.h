#pragma once
// BindingMap: the bindings of one declarative environment record, keyed by name.
//
// A name is one u64 key: a heap string's 0-based index in the high 32 bits (low bits zero), or an
// inline short string's value word with its low byte set to 1. Binding names come only from
// compiled code and the realm, which intern identifier names, so equal texts have equal keys and
// a lookup compares one word per binding without reading or hashing text.
//
// Entries stay in insertion order and an entry's position is its slot, which the interpreter
// caches; a slot changes only when delete moves the last entry into a deleted one. The entries
// are two columns, the keys and the 16-byte bindings, so a scan reads 8 bytes a binding. A map of
// up to 16 entries has no index: 64 buckets (the top six bits of one multiply of the key), each
// with a four-bit slot hint and a summary bit when taken. A key is noted in its home bucket or,
// when that is taken, the next one; a hit is one or two loads and compares, a miss mostly one
// compare and one clear summary bit. Only a key that found both buckets taken (its home's
// overflow bit) makes a lookup scan the keys, four a step. A lookup that branches on where in a
// scan its key sits mispredicts on every other call; the hints make the common lookup branch the
// same way every time. The 17th insertion builds an index (kept from then on): an
// open-addressing table of u32 slots with linear probing, at most a quarter full so that most
// hits end at their first probe, a 256-bit filter of every key inserted since the index was
// built, which answers most misses (outer-scope names during resolution) without probing, and
// the slot of the last hit, which answers repeated lookups without hashing.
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

class BindingMap {
 public:
  static constexpr uint32_t kLinearLimit = 16;

  BindingMap() = default;
  BindingMap(BindingMap&&) noexcept = default;
  BindingMap& operator=(BindingMap&&) noexcept = default;

  // The slot of `key`, or none.
  std::optional<uint32_t> find(uint64_t key) {
    if (!index_) return find_small(key);
    if (last_hit_ < keys_.size() && keys_[last_hit_] == key) return last_hit_;
    const uint32_t slot = find_indexed(key);
    if (slot == kNoSlot) return std::nullopt;
    return slot;
  }

  // Inserts the binding, or overwrites all of an existing one's fields.
  void insert(uint64_t key, Binding binding);
  // Removes the entry at `slot` by moving the last entry into it (the moved binding changes slot).
  void remove_slot(uint32_t slot);
  // Builds (or rebuilds) the index from the entries, with fresh seeds and an empty filter.
  void build_index();
  // After the collector rewrote keys in place: the index (when there is one) is rebuilt, and the
  // key summary of a map without one recomputed.
  void keys_moved();

  uint32_t size() const { return static_cast<uint32_t>(keys_.size()); }
  Binding& binding(uint32_t slot) { return bindings_[slot]; }
  const Binding& binding(uint32_t slot) const { return bindings_[slot]; }
  uint64_t key(uint32_t slot) const { return keys_[slot]; }
  // The columns, in slot order (the collector rewrites keys and values in place, then rebuilds
  // the index).
  std::vector<uint64_t>& keys() { return keys_; }
  const std::vector<uint64_t>& keys() const { return keys_; }
  std::vector<Binding>& bindings() { return bindings_; }
  const std::vector<Binding>& bindings() const { return bindings_; }
  bool has_index() const { return index_ != nullptr; }
  uint32_t last_hit() const { return last_hit_; }
  // Whether the key's filter bit is set (false without an index).
  bool filter_has(uint64_t key) const;
  // Heap bytes the map holds beyond its record.
  uint64_t byte_size() const;

  // The home bucket of a key in a map without an index: one fold and one multiply, no branch on
  // the key's kind (the filter's hash, whose rule is fixed, branches on it).
  static uint32_t small_bucket(uint64_t key) {
    return static_cast<uint32_t>(((key ^ (key >> 32)) * 0x9e3779b97f4a7c15ull) >> 58);
  }
  // The filter word and bit of a key.
  static uint32_t filter_word(uint64_t key) { return static_cast<uint32_t>(filter_hash(key) >> 62); }
  static uint32_t filter_bit(uint64_t key) { return static_cast<uint32_t>((filter_hash(key) >> 56) & 63); }

 private:
  struct Index {
    uint64_t seed = 0;            // xor-ed into keys before the multiplicative hash
    uint32_t shift = 59;          // 64 - log2(table size)
    std::vector<uint32_t> table;  // slot + 1, 0 = empty; power-of-two size
    uint64_t filter[4] = {0, 0, 0, 0};
    uint32_t count = 0;
  };
  // The table position of a key: the high bits of a multiplicative hash of the seeded key, its
  // high half folded down first (a heap-string key has only its high half set, and a product's
  // high bits would see only the multiplier's low half).
  static size_t home(const Index& ix, uint64_t key) {
    uint64_t x = key ^ ix.seed;
    x ^= x >> 32;
    return static_cast<size_t>((x * 0x9E3779B97F4A7C15ull) >> ix.shift);
  }
  static uint64_t filter_hash(uint64_t key) {
    uint64_t k = binding_key_is_heap_string(key) ? (key >> 32) : ((key >> 8) | (uint64_t{1} << 63));
    return k * 0x9e3779b97f4a7c15ull;
  }
  // A map without an index has at most 16 keys, each noted in the bucket its hash names or, when
  // that one is taken, the next (a 4-bit slot hint per bucket, a summary bit per taken bucket).
  // A hit is found at the first or second hinted slot; a miss mostly ends at the first compare
  // and a clear summary bit. A key that found both buckets taken sets its home bucket's overflow
  // bit, and only then does a lookup scan.
  std::optional<uint32_t> find_small(uint64_t key) const {
    const uint32_t b = small_bucket(key);
    const uint32_t s0 = hint(b);
    if (s0 < keys_.size() && keys_[s0] == key) return s0;
    // A free home bucket: no key of this bucket was ever noted, so the key is absent.
    if ((small_summary_ >> b & 1) == 0) return std::nullopt;
    const uint32_t s1 = hint((b + 1) & 63);
    if (s1 < keys_.size() && keys_[s1] == key) return s1;
    if ((small_overflow_ >> b & 1) == 0) return std::nullopt;
    return scan(key);
  }
  uint32_t hint(uint32_t bucket) const {
    return static_cast<uint32_t>(small_hints_[bucket >> 4] >> ((bucket & 15) * 4)) & 15;
  }
  // The keys compared four a step (one branch per four compares).
  std::optional<uint32_t> scan(uint64_t key) const {
    const uint64_t* k = keys_.data();
    const size_t n = keys_.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      const bool m0 = k[i] == key, m1 = k[i + 1] == key, m2 = k[i + 2] == key, m3 = k[i + 3] == key;
      if (m0 | m1 | m2 | m3) return static_cast<uint32_t>(i + (m0 ? 0 : m1 ? 1 : m2 ? 2 : 3));
    }
    for (; i < n; ++i) {
      if (k[i] == key) return static_cast<uint32_t>(i);
    }
    return std::nullopt;
  }
  // The out-of-line lookup answers a plain word (kNoSlot: absent): an optional returned through
  // memory is stored as two parts and read back as one, a store-forwarding stall on every call.
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  uint32_t find_indexed(uint64_t key);
  void index_insert(uint64_t key, uint32_t slot);
  void index_remove(uint64_t key);
  void index_grow();
  // Notes a key's slot in its home bucket, or the next when the home is taken, or else the home's
  // overflow bit.
  void small_note(uint64_t key, uint32_t slot) {
    const uint32_t home = small_bucket(key);
    for (uint32_t b : {home, (home + 1) & 63}) {
      if ((small_summary_ >> b & 1) == 0) {
        small_hints_[b >> 4] |= uint64_t{slot} << ((b & 15) * 4);
        small_summary_ |= uint64_t{1} << b;
        return;
      }
    }
    small_overflow_ |= uint64_t{1} << home;
  }
  // The summary and hints recomputed from the keys (after a delete moved a key, or the collector
  // rewrote them).
  void small_rebuild();

  std::vector<uint64_t> keys_;
  std::vector<Binding> bindings_;
  std::unique_ptr<Index> index_;
  uint64_t small_summary_ = 0;   // while there is no index: a bit per occupied bucket
  uint64_t small_overflow_ = 0;  // a bit per home bucket with a key noted in neither bucket
  uint64_t small_hints_[4] = {0, 0, 0, 0};  // while there is no index: a 4-bit slot per bucket
  uint32_t last_hit_ = 0;
};

}  // namespace vemla
