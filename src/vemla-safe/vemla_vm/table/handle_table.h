#pragma once
// HandleTable: the engine's open-addressing hash table of small slots (heap handles, or key
// words with a small value). It stores no hashes and never hashes or compares by itself: the
// caller passes the hash of every lookup and insert, an equality test for lookups and a rehash
// function for rebuilds, so one design serves text-, value- and handle-keyed tables.
//
// Layout: groups of 8 slots followed by a 64-bit control word (byte i for lane i: 0xFF empty,
// 0x80 deleted, else the top 7 bits of the slot's hash). The low hash bits choose the home
// group; groups are probed triangularly. Capacity is 7 per group.
//
// Calling protocol: find; on a miss, if growth_left() == 0 call reserve(rehash) first, then
// insert_unique with the same hash. `Traits` gives the slot type's empty value:
//   struct Traits { using Slot = ...; static Slot empty(); static bool is_empty(const Slot&); };

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "base/fatal.h"

namespace vemla {

template <typename Traits>
class HandleTable {
 public:
  using Slot = typename Traits::Slot;

  HandleTable() = default;
  HandleTable(HandleTable&&) noexcept = default;
  HandleTable& operator=(HandleTable&&) noexcept = default;

  static HandleTable with_capacity(uint64_t n) {
    HandleTable t;
    t.layout(groups_for(n));
    return t;
  }

  uint32_t len() const { return items_; }
  uint32_t growth_left() const { return growth_left_; }
  uint32_t group_count() const { return group_count_; }
  uint64_t slot_count() const { return uint64_t{group_count_} * 8; }
  uint64_t allocation_bytes() const { return uint64_t{group_count_} * sizeof(Group); }

  // The first FULL slot in probe order whose tag matches and that `eq` accepts.
  template <typename Eq>
  std::optional<uint64_t> find(uint64_t hash, Eq&& eq) const {
    if (group_count_ == 0) return std::nullopt;
    const uint64_t mask = group_count_ - 1;
    const uint64_t tag = (hash >> 57) * 0x0101010101010101ull;
    uint64_t pos = hash & mask;
    for (uint64_t step = 1;; ++step) {
      const Group& g = groups_[pos];
      uint64_t x = g.control ^ tag;
      uint64_t m = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
      while (m) {
        unsigned lane = static_cast<unsigned>(__builtin_ctzll(m)) >> 3;
        m &= m - 1;
        const Slot& s = g.slots[lane];
        if (!Traits::is_empty(s) && eq(s)) return pos * 8 + lane;
      }
      if (g.control & (g.control << 1) & 0x8080808080808080ull) return std::nullopt;
      pos = (pos + step) & mask;
    }
  }

  Slot& get(uint64_t index) {
    Slot& s = slot(index);
    ZW_ASSERT(!Traits::is_empty(s), "HandleTable::get of an empty slot");
    return s;
  }
  Slot& slot(uint64_t index) {
    ZW_ASSERT(index / 8 < group_count_, "HandleTable slot index beyond the table");
    return groups_[index / 8].slots[index % 8];
  }
  const Slot& slot(uint64_t index) const {
    ZW_ASSERT(index / 8 < group_count_, "HandleTable slot index beyond the table");
    return groups_[index / 8].slots[index % 8];
  }

  // Stores `value` under `hash` without looking for an equal entry.
  uint64_t insert_unique(uint64_t hash, Slot value) {
    ZW_ASSERT(group_count_ > 0, "hash table insert without room");
    uint64_t index = free_slot(hash);
    Group& g = groups_[index / 8];
    unsigned lane = index % 8;
    uint8_t old = control_byte(g, lane);
    if (old == 0xFF) {
      ZW_ASSERT(growth_left_ > 0, "hash table insert without room");
      --growth_left_;
    }
    set_control(g, lane, static_cast<uint8_t>(hash >> 57));
    g.slots[lane] = value;
    ZW_ASSERT(items_ != UINT32_MAX, "HandleTable item count overflowed");
    ++items_;
    return index;
  }

  // Empties a FULL slot and returns its value.
  Slot erase(uint64_t index) {
    ZW_ASSERT(index / 8 < group_count_, "HandleTable slot index beyond the table");
    Group& g = groups_[index / 8];
    unsigned lane = index % 8;
    ZW_ASSERT(!Traits::is_empty(g.slots[lane]), "HandleTable::erase of an empty slot");
    Slot out = g.slots[lane];
    g.slots[lane] = Traits::empty();
    if (g.control & (g.control << 1) & 0x8080808080808080ull) {
      set_control(g, lane, 0xFF);
      ++growth_left_;
    } else {
      set_control(g, lane, 0x80);
    }
    --items_;
    return out;
  }

  // The growth rule, for a caller that found growth_left() == 0.
  template <typename Rehash>
  void reserve(Rehash&& rehash) {
    uint64_t capacity = uint64_t{group_count_} * 7;
    uint64_t target = items_ < capacity / 2 ? capacity : (capacity > items_ ? capacity : items_) + 1;
    reserve_rehash(target, rehash);
  }

  // Rebuilds into fresh storage sized for `target` items.
  template <typename Rehash>
  void reserve_rehash(uint64_t target, Rehash&& rehash) {
    // Lay out the new storage first, so a failed allocation leaves the table as it was.
    uint32_t new_count = groups_for(target);
    std::unique_ptr<Group[]> fresh(new_count ? new Group[new_count] : nullptr);
    std::unique_ptr<Group[]> old = std::move(groups_);
    uint32_t old_count = group_count_;
    groups_ = std::move(fresh);
    for (uint32_t i = 0; i < new_count; ++i) init_group(groups_[i]);
    group_count_ = new_count;
    items_ = 0;
    growth_left_ = new_count * 7;
    for (uint32_t gi = 0; gi < old_count; ++gi) {
      for (unsigned lane = 0; lane < 8; ++lane) {
        const Slot& s = old[gi].slots[lane];
        if (Traits::is_empty(s)) continue;
        uint64_t h = rehash(s);
        uint64_t index = free_slot(h);
        Group& g = groups_[index / 8];
        --growth_left_;
        set_control(g, index % 8, static_cast<uint8_t>(h >> 57));
        g.slots[index % 8] = s;
        ++items_;
      }
    }
  }

  void clear() {
    for (uint32_t i = 0; i < group_count_; ++i) init_group(groups_[i]);
    items_ = 0;
    growth_left_ = group_count_ * 7;
  }

  uint8_t control_at(uint64_t index) const { return control_byte(groups_[index / 8], index % 8); }

 private:
  struct Group {
    Slot slots[8];
    uint64_t control;
  };

  static uint32_t groups_for(uint64_t n) {
    if (n == 0) return 0;
    uint64_t need = (n + 6) / 7;
    uint64_t g = 1;
    while (g < need) g <<= 1;
    ZW_ASSERT(g <= (uint64_t{1} << 29), "hash table capacity overflow");
    return static_cast<uint32_t>(g);
  }

  static void init_group(Group& g) {
    for (auto& s : g.slots) s = Traits::empty();
    g.control = ~uint64_t{0};
  }

  void layout(uint32_t count) {
    groups_.reset();
    if (count) {
      // Allocation failure throws std::bad_alloc with the table unchanged but empty of storage;
      // the heap turns it into the engine's out-of-memory termination.
      groups_.reset(new Group[count]);
      for (uint32_t i = 0; i < count; ++i) init_group(groups_[i]);
    }
    group_count_ = count;
    items_ = 0;
    growth_left_ = count * 7;
  }

  static uint8_t control_byte(const Group& g, unsigned lane) { return static_cast<uint8_t>(g.control >> (8 * lane)); }
  static void set_control(Group& g, unsigned lane, uint8_t b) {
    g.control = (g.control & ~(uint64_t{0xFF} << (8 * lane))) | (uint64_t{b} << (8 * lane));
  }

  // The first EMPTY or DELETED slot of the probe sequence of `hash`.
  uint64_t free_slot(uint64_t hash) const {
    const uint64_t mask = group_count_ - 1;
    uint64_t pos = hash & mask;
    for (uint64_t step = 1;; ++step) {
      uint64_t m = groups_[pos].control & 0x8080808080808080ull;
      if (m) return pos * 8 + (static_cast<unsigned>(__builtin_ctzll(m)) >> 3);
      pos = (pos + step) & mask;
    }
  }

  std::unique_ptr<Group[]> groups_;
  uint32_t group_count_ = 0;
  uint32_t items_ = 0;
  uint32_t growth_left_ = 0;
};

// Slot traits of a table of 1-based u32 handles (0 = empty).
struct U32HandleSlot {
  using Slot = uint32_t;
  static constexpr Slot empty() { return 0; }
  static constexpr bool is_empty(Slot s) { return s == 0; }
};

}  // namespace vemla
