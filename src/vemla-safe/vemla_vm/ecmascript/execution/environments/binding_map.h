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
// are two columns, the keys and the 16-byte bindings, so a scan reads 8 bytes a binding; both lie
// in one allocated block (the keys, then the bindings), so a record's first binding costs one
// allocation and its collection one release. A map of
// up to 16 entries has no index: 64 buckets, each with a byte slot hint, and a multiplier under
// which the top six bits of key times multiplier name a key's bucket. The map keeps a multiplier
// that gives each of its keys a bucket of its own (on a collision it tries others from a fixed
// sequence, which with 16 keys in 64 buckets rarely takes more than a few), so a hit is one
// multiply, one hint and one compare, and a miss one more test of an overflow bit. Only when no
// multiplier tried separates the keys does a key share its bucket: it sets the bucket's overflow
// bit and lookups there scan the keys, four a step. A lookup that branches on where in a scan its
// key sits mispredicts on every other call; the hints make the common lookup branch the same way
// every time. The 17th
// insertion builds an index (kept from then on): an open-addressing table of u32 slots with linear probing, at most a quarter full so that most
// hits end at their first probe, a 256-bit filter of every key inserted since the index was
// built, which answers most misses (outer-scope names during resolution) without probing, and
// the slot of the last hit, which answers repeated lookups without hashing.
// The collector rewrites heap-string keys and then rebuilds every index (fresh seeds, empty filter).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/hashing/hashing.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

// The key of a binding name (a string value).
inline uint64_t binding_key(Value name) {
  if (name.tag() == ValueTag::String) return uint64_t{name.heap_id() - 1} << 32;
  VEMLA_CHECK(name.tag() == ValueTag::SmallString, "a binding name is a string");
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

// The two columns of a binding map: `capacity` keys followed by `capacity` bindings, kept in
// the object itself for up to kInlineCapacity entries (a factory call's record with one or two
// captured bindings allocates nothing), else in one allocated block grown by doubling as a
// vector is.
class BindingColumns {
 public:
  static constexpr uint32_t kInlineCapacity = 2;

  BindingColumns() = default;
  BindingColumns(BindingColumns&& o) noexcept { take(o); }
  BindingColumns& operator=(BindingColumns&& o) noexcept {
    if (this != &o) {
      release();
      take(o);
    }
    return *this;
  }
  ~BindingColumns() { release(); }

  uint32_t size() const { return size_; }
  // The entries there is room for without a larger block.
  uint32_t capacity() const { return capacity_; }
  // The entries the allocated block has room for (0 while the entries are in the object).
  uint32_t block_capacity() const { return on_block() ? capacity_ : 0; }
  bool empty() const { return size_ == 0; }
  uint64_t* keys() { return reinterpret_cast<uint64_t*>(data_); }
  const uint64_t* keys() const { return reinterpret_cast<const uint64_t*>(data_); }
  Binding* bindings() { return reinterpret_cast<Binding*>(data_ + size_t{capacity_} * sizeof(uint64_t)); }
  const Binding* bindings() const {
    return reinterpret_cast<const Binding*>(data_ + size_t{capacity_} * sizeof(uint64_t));
  }
  // Appends an entry (std::bad_alloc when the block cannot grow; nothing changed then).
  void push_back(uint64_t key, const Binding& binding) {
    if (size_ == capacity_) reallocate(capacity_ * 2);
    keys()[size_] = key;
    bindings()[size_] = binding;
    ++size_;
  }
  void pop_back() { --size_; }
  // Room for at least `n` entries.
  void reserve(uint32_t n) {
    if (n > capacity_) reallocate(n);
  }

 private:
  static constexpr size_t kEntryBytes = sizeof(uint64_t) + sizeof(Binding);
  bool on_block() const { return data_ != in_object_; }
  void reallocate(uint32_t capacity);
  void release() {
    if (on_block()) delete[] data_;
  }
  // Takes the entries of `o`, which is left empty with its room in the object.
  void take(BindingColumns& o) {
    size_ = o.size_;
    capacity_ = o.capacity_;
    if (o.on_block()) {
      data_ = o.data_;
    } else {
      constexpr size_t kBindingsAt = kInlineCapacity * sizeof(uint64_t);
      if (size_ != 0) {
        std::memcpy(in_object_, o.in_object_, size_t{size_} * sizeof(uint64_t));
        std::memcpy(in_object_ + kBindingsAt, o.in_object_ + kBindingsAt, size_t{size_} * sizeof(Binding));
      }
      data_ = in_object_;
    }
    o.data_ = o.in_object_;
    o.size_ = 0;
    o.capacity_ = kInlineCapacity;
  }

  std::byte* data_ = in_object_;
  uint32_t size_ = 0;
  uint32_t capacity_ = kInlineCapacity;
  alignas(uint64_t) std::byte in_object_[kInlineCapacity * kEntryBytes];
};

class BindingMap {
 public:
  static constexpr uint32_t kLinearLimit = 16;
  static constexpr uint64_t kFirstSmallMultiplier = 0x9e3779b97f4a7c15ull;
  // How many further multipliers a small map tries when its keys collide.
  static constexpr uint32_t kSmallAttempts = 32;

  BindingMap() = default;
  BindingMap(BindingMap&&) noexcept = default;
  BindingMap& operator=(BindingMap&&) noexcept = default;

  // The slot of `key`, or none.
  std::optional<uint32_t> find(uint64_t key) {
    const uint32_t slot = index_ ? find_indexed(key) : find_small(key);
    if (slot == kNoSlot) return std::nullopt;
    return slot;
  }

  // Inserts the binding, or overwrites all of an existing one's fields.
  void insert(uint64_t key, Binding binding);
  // Room for `n` entries in both columns at once (a record whose bindings are known ahead grows
  // each column once, not by doubling).
  void reserve(uint32_t n) { columns_.reserve(n); }
  // Removes the entry at `slot` by moving the last entry into it (the moved binding changes slot).
  void remove_slot(uint32_t slot);
  // Builds (or rebuilds) the index from the entries, with fresh seeds and an empty filter.
  void build_index();
  // After the collector rewrote keys in place: the index (when there is one) is rebuilt, and the
  // key summary of a map without one recomputed.
  void keys_moved();

  uint32_t size() const { return columns_.size(); }
  Binding& binding(uint32_t slot) { return columns_.bindings()[slot]; }
  const Binding& binding(uint32_t slot) const { return columns_.bindings()[slot]; }
  uint64_t key(uint32_t slot) const { return columns_.keys()[slot]; }
  // The columns, in slot order (the collector rewrites keys and values in place, then rebuilds
  // the index).
  std::span<uint64_t> keys() { return {columns_.keys(), columns_.size()}; }
  std::span<const uint64_t> keys() const { return {columns_.keys(), columns_.size()}; }
  std::span<Binding> bindings() { return {columns_.bindings(), columns_.size()}; }
  std::span<const Binding> bindings() const { return {columns_.bindings(), columns_.size()}; }
  // The entries the map has room for without a larger block, and those its allocated block has
  // room for (0 while they are kept in the map itself).
  uint32_t capacity() const { return columns_.capacity(); }
  uint32_t block_capacity() const { return columns_.block_capacity(); }
  bool has_index() const { return index_ != nullptr; }
  uint32_t last_hit() const { return last_hit_; }
  // Whether the key's filter bit is set (false without an index).
  bool filter_has(uint64_t key) const;
  // Heap bytes the map holds beyond its record.
  uint64_t byte_size() const;

  // The bucket of a key in a map without an index under a multiplier: one multiply and a shift (a
  // heap-string key's product has the multiplier's low half times the string index in its high
  // half, a multiplicative hash of the index).
  static uint32_t small_bucket(uint64_t key, uint64_t multiplier) {
    return static_cast<uint32_t>((key * multiplier) >> 58);
  }
  // The multipliers a small map tries in turn: odd, from a fixed sequence.
  static uint64_t small_multiplier(uint32_t attempt);
  // The multiplier the map's buckets are under (while it has no index).
  uint64_t small_multiplier() const { return small_multiplier_; }
  // Whether some bucket holds more than one key (lookups there scan).
  bool small_overflowed() const { return small_overflow_ != 0; }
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
  // Without a branch on the key's kind: a workload mixing heap and inline names would mispredict
  // it on every other lookup.
  static uint64_t filter_hash(uint64_t key) {
    const uint64_t heap_mask = uint64_t{0} - uint64_t{binding_key_is_heap_string(key)};
    const uint64_t k = ((key >> 32) & heap_mask) | (((key >> 8) | (uint64_t{1} << 63)) & ~heap_mask);
    return k * 0x9e3779b97f4a7c15ull;
  }
  // A map without an index: the hinted slot of the key's bucket (a free bucket's hint is 0, a
  // slot of a map that is not empty, and a key found there is a right answer wherever it was
  // noted), then, for a bucket that overflowed, the scan.
  uint32_t find_small(uint64_t key) const {
    if (columns_.empty()) return kNoSlot;
    const uint32_t b = small_bucket(key, small_multiplier_);
    const uint32_t s = small_hints_[b];
    if (columns_.keys()[s] == key) return s;
    if ((small_overflow_ >> b & 1) == 0) return kNoSlot;
    return scan(key);
  }
  // The keys compared four a step (one branch per four compares).
  uint32_t scan(uint64_t key) const {
    const uint64_t* k = columns_.keys();
    const size_t n = columns_.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      const bool m0 = k[i] == key, m1 = k[i + 1] == key, m2 = k[i + 2] == key, m3 = k[i + 3] == key;
      if (m0 | m1 | m2 | m3) return static_cast<uint32_t>(i + (m0 ? 0 : m1 ? 1 : m2 ? 2 : 3));
    }
    for (; i < n; ++i) {
      if (k[i] == key) return static_cast<uint32_t>(i);
    }
    return kNoSlot;
  }
  // The lookups answer a plain word (kNoSlot: absent) and only find makes it an optional: an
  // optional passed through memory is stored as two parts and read back as one.
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  // The lookup of a map with an index: the last hit, the filter, then the table (a hit mostly at
  // its first probe).
  uint32_t find_indexed(uint64_t key) {
    const uint64_t* k = columns_.keys();
    if (last_hit_ < columns_.size() && k[last_hit_] == key) return last_hit_;
    const Index& ix = *index_;
    const uint64_t f = filter_hash(key);
    if ((ix.filter[f >> 62] >> ((f >> 56) & 63) & 1) == 0) return kNoSlot;
    // An empty table holds only free entries, so its probe ends at once.
    const uint32_t* t = ix.table.data();
    const size_t mask = ix.table.size() - 1;
    for (size_t p = home(ix, key);; p = (p + 1) & mask) {
      const uint32_t s = t[p];
      if (s == 0) return kNoSlot;
      if (k[s - 1] == key) {
        last_hit_ = s - 1;
        return s - 1;
      }
    }
  }
  void index_insert(uint64_t key, uint32_t slot);
  void index_remove(uint64_t key);
  void index_grow();
  // Notes the key at `slot` under the current multiplier; false when its bucket is taken.
  bool small_note(uint64_t key, uint32_t slot) {
    const uint32_t b = small_bucket(key, small_multiplier_);
    if (small_taken_ >> b & 1) return false;
    small_hints_[b] = static_cast<uint8_t>(slot);
    small_taken_ |= uint64_t{1} << b;
    return true;
  }
  // Places every key afresh: under the current multiplier when it separates them, else under the
  // first of the next multipliers that does, else under the current one with overflow bits.
  void small_place();
  // Notes every key under the current multiplier, setting the overflow bit of each bucket a key
  // finds taken; answers whether none did.
  bool small_note_all();

  BindingColumns columns_;
  std::unique_ptr<Index> index_;
  uint64_t small_multiplier_ = kFirstSmallMultiplier;  // while there is no index
  uint64_t small_taken_ = 0;     // a bit per bucket with a key noted
  uint64_t small_overflow_ = 0;  // a bit per bucket that more than one key has as its own
  uint8_t small_hints_[64] = {};  // while there is no index: a slot per bucket, 0 when free
  uint32_t last_hit_ = 0;
  uint32_t small_attempts_ = 0;  // multipliers of the sequence taken so far
};

}  // namespace vemla
