// The binding map's index: an open-addressing table of u32 slots with linear probing and
// backward-shift deletion (no tombstones), kept at most a quarter full.

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/binding_map.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace vemla {

namespace {
[[noreturn]] void too_many_bindings() { vemla::engine_fault("too many bindings"); }
}  // namespace

bool BindingMap::filter_has(uint64_t key) const {
  return index_ && (index_->filter[filter_word(key)] >> filter_bit(key) & 1) != 0;
}

void BindingColumns::reallocate(uint32_t capacity) {
  if (capacity >= UINT32_MAX / kEntryBytes) throw std::length_error("binding columns");
  std::byte* block = new std::byte[size_t{capacity} * kEntryBytes];
  if (size_ != 0) {
    std::memcpy(block, keys(), size_t{size_} * sizeof(uint64_t));
    std::memcpy(block + size_t{capacity} * sizeof(uint64_t), bindings(), size_t{size_} * sizeof(Binding));
  }
  release();
  data_ = block;
  capacity_ = capacity;
}

uint64_t BindingMap::byte_size() const {
  uint64_t n = uint64_t{columns_.block_capacity()} * (sizeof(uint64_t) + sizeof(Binding));
  if (index_) n += sizeof(Index) + index_->table.capacity() * sizeof(uint32_t);
  return n;
}

void BindingMap::index_grow() {
  Index& ix = *index_;
  std::vector<uint32_t> old;
  old.swap(ix.table);
  ix.table.assign(std::max<size_t>(old.size() * 2, 32), 0);
  ix.shift = static_cast<uint32_t>(64 - std::countr_zero(ix.table.size()));
  const size_t mask = ix.table.size() - 1;
  for (uint32_t s : old) {
    if (s == 0) continue;
    size_t p = home(ix, columns_.keys()[s - 1]);
    while (ix.table[p] != 0) p = (p + 1) & mask;
    ix.table[p] = s;
  }
}

void BindingMap::index_insert(uint64_t key, uint32_t slot) {
  if (slot >= UINT32_MAX - 1) too_many_bindings();
  Index& ix = *index_;
  ix.filter[filter_word(key)] |= uint64_t{1} << filter_bit(key);
  if ((ix.count + 1) * 4 > ix.table.size()) index_grow();
  const size_t mask = ix.table.size() - 1;
  for (size_t p = home(ix, key);; p = (p + 1) & mask) {
    uint32_t s = ix.table[p];
    if (s == 0) {
      ix.table[p] = slot + 1;
      ++ix.count;
      return;
    }
    // The key present: point it at the new slot.
    if (columns_.keys()[s - 1] == key) {
      ix.table[p] = slot + 1;
      return;
    }
  }
}

void BindingMap::index_remove(uint64_t key) {
  Index& ix = *index_;
  const size_t mask = ix.table.size() - 1;
  size_t p = home(ix, key);
  for (;; p = (p + 1) & mask) {
    uint32_t s = ix.table[p];
    if (s == 0) return;
    if (columns_.keys()[s - 1] == key) break;
  }
  // Backward-shift deletion: pull later members of the probe run into the hole.
  size_t hole = p;
  for (size_t q = (hole + 1) & mask; ix.table[q] != 0; q = (q + 1) & mask) {
    size_t h = home(ix, columns_.keys()[ix.table[q] - 1]);
    // Move q into the hole when its home is not cyclically within (hole, q].
    bool within = hole <= q ? (h > hole && h <= q) : (h > hole || h <= q);
    if (!within) {
      ix.table[hole] = ix.table[q];
      hole = q;
    }
  }
  ix.table[hole] = 0;
  --ix.count;
}

void BindingMap::insert(uint64_t key, Binding binding) {
  // 1. An existing binding of the name is overwritten whole.
  if (std::optional<uint32_t> slot = find(key)) {
    columns_.bindings()[*slot] = binding;
    return;
  }
  // 2. Slots are u32.
  if (columns_.size() >= UINT32_MAX - 1) too_many_bindings();
  // 3. Append.
  const size_t before = columns_.size();
  columns_.push_back(key, binding);
  // 4. Index the new slot, or 5. build the index at the 17th binding; below it, note the key's
  // bucket.
  if (index_) {
    index_insert(key, static_cast<uint32_t>(before));
  } else if (before >= kLinearLimit) {
    build_index();
  } else if (!small_note(key, static_cast<uint32_t>(before))) {
    small_place();
  }
}

void BindingMap::build_index() {
  auto ix = std::make_unique<Index>();
  // Fresh seeds from the thread's key sequence.
  ix->seed = hashing::next_handle_keys().k0;
  size_t cap = 32;
  while (cap < size_t{columns_.size()} * 4) cap *= 2;
  ix->table.assign(cap, 0);
  ix->shift = static_cast<uint32_t>(64 - std::countr_zero(cap));
  index_ = std::move(ix);
  for (uint32_t i = 0; i < columns_.size(); ++i) index_insert(columns_.keys()[i], i);
}

void BindingMap::keys_moved() {
  if (index_) {
    build_index();
    return;
  }
  small_place();
}

uint64_t BindingMap::small_multiplier(uint32_t attempt) {
  // SplitMix64 of the attempt number, made odd.
  uint64_t z = (uint64_t{attempt} + 1) * 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return (z ^ (z >> 31)) | 1;
}

bool BindingMap::small_note_all() {
  small_taken_ = 0;
  small_overflow_ = 0;
  for (uint8_t& h : small_hints_) h = 0;
  const uint64_t* const k = columns_.keys();
  for (uint32_t i = 0; i < columns_.size(); ++i) {
    if (!small_note(k[i], i)) small_overflow_ |= uint64_t{1} << small_bucket(k[i], small_multiplier_);
  }
  return small_overflow_ == 0;
}

void BindingMap::small_place() {
  if (small_note_all()) return;
  const uint64_t current = small_multiplier_;
  for (uint32_t i = 0; i < kSmallAttempts; ++i) {
    const uint64_t m = small_multiplier(small_attempts_++);
    // Test the candidate on the bucket bits alone before touching the hints.
    uint64_t taken = 0;
    bool separates = true;
    for (uint64_t k : keys()) {
      const uint64_t bit = uint64_t{1} << small_bucket(k, m);
      if (taken & bit) {
        separates = false;
        break;
      }
      taken |= bit;
    }
    if (separates) {
      small_multiplier_ = m;
      small_note_all();
      return;
    }
  }
  small_multiplier_ = current;
  small_note_all();
}

void BindingMap::remove_slot(uint32_t slot) {
  VEMLA_CHECK(slot < columns_.size(), "binding slot beyond its map");
  const uint32_t last = columns_.size() - 1;
  uint64_t* const k = columns_.keys();
  Binding* const b = columns_.bindings();
  // The index first, while the columns still hold both keys where the table expects them.
  if (index_) index_remove(k[slot]);
  if (slot != last) {
    const uint64_t moved_key = k[last];
    if (index_) index_remove(moved_key);
    k[slot] = k[last];
    b[slot] = b[last];
    columns_.pop_back();
    if (index_) index_insert(moved_key, slot);
  } else {
    columns_.pop_back();
  }
  // Without an index, the moved key's hint and the freed bucket are noted afresh.
  if (!index_) small_place();
}

}  // namespace vemla
