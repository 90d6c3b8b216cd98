#include "vemla-safe/vemla_vm/heap/element_array/key_offset_index.h"

#include <new>

#include "base/fatal.h"

namespace vemla {

namespace {

// Marks the index in use for one call; a nested use is an engine fault.
class Guard {
 public:
  explicit Guard(bool& busy) : busy_(busy) {
    if (busy_) zw::fatal("the key-offset index used re-entrantly");
    busy_ = true;
  }
  ~Guard() { busy_ = false; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  bool& busy_;
};

KeyOffsetIndex::Offset scan(std::span<const Value> keys, uint64_t key) {
  for (uint32_t i = 0; i < keys.size(); ++i) {
    if (keys[i].raw() == key) return {true, i};
  }
  return {};
}

}  // namespace

KeyOffsetIndex::KeyOffsetIndex() : table_keys_(hashing::next_handle_keys()), map_keys_(hashing::next_handle_keys()) {}

uint32_t KeyOffsetIndex::entry_for(uint64_t handle) {
  auto same = [&](const ArraySlot& s) { return s.handle == handle; };
  uint64_t hash = handle_hash(handle);
  if (auto at = arrays_.find(hash, same)) return arrays_.slot(*at).entry;
  try {
    if (free_.empty()) {
      entries_.reserve(entries_.size() + 1);
      free_.reserve(entries_.size() + 1);  // a dropped entry goes back without an allocation
    }
    if (arrays_.growth_left() == 0) {
      uint64_t before = arrays_.allocation_bytes();
      arrays_.reserve([&](const ArraySlot& s) { return handle_hash(s.handle); });
      bytes_ += arrays_.allocation_bytes() - before;
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  uint32_t entry;
  if (!free_.empty()) {
    entry = free_.back();
    free_.pop_back();
  } else {
    entries_.emplace_back();
    entry = static_cast<uint32_t>(entries_.size());
  }
  Entry& e = entries_[entry - 1];
  e.indexed = 0;
  e.handle = handle;
  arrays_.insert_unique(hash, ArraySlot{handle, entry});
  return entry;
}

bool KeyOffsetIndex::extend(Entry& e, std::span<const Value> keys) {
  uint64_t before = e.table.allocation_bytes();
  try {
    if (e.table.len() == 0 && e.table.group_count() == 0) {
      // The first fill is sized for every key at once.
      e.table = HandleTable<KeySlotTraits>::with_capacity(keys.size());
    }
    for (uint32_t i = e.indexed; i < keys.size(); ++i) {
      uint64_t key = keys[i].raw();
      uint64_t hash = key_hash(key);
      // A repeated key keeps its first position.
      if (e.table.find(hash, [&](const KeySlot& s) { return s.key() == key; })) continue;
      if (e.table.growth_left() == 0) {
        e.table.reserve([&](const KeySlot& s) { return key_hash(s.key()); });
      }
      e.table.insert_unique(hash, KeySlot{static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32), i});
    }
  } catch (const std::bad_alloc&) {
    bytes_ -= before;
    bytes_ += e.table.allocation_bytes();
    return false;
  }
  bytes_ += e.table.allocation_bytes() - before;
  e.indexed = static_cast<uint32_t>(keys.size());
  return true;
}

KeyOffsetIndex::Offset KeyOffsetIndex::find_offset(ElementArrayKey c, uint32_t index, std::span<const Value> keys,
                                                   uint64_t key) {
  // 1. Short shapes scan.
  if (keys.size() < kThreshold) return scan(keys, key);
  // 2. One use at a time.
  Guard guard(busy_);
  // 3. The array's entry: the last one used, else through the map (made when missing).
  uint64_t handle = handle_word(c, index);
  uint32_t entry = last_entry_ != 0 && last_handle_ == handle ? last_entry_ : entry_for(handle);
  if (entry == 0) return scan(keys, key);
  Entry* e = &entries_[entry - 1];
  // 4. Enter the keys up to this shape's length.
  if (e->indexed < keys.size() && !extend(*e, keys)) {
    drop(handle);
    return scan(keys, key);
  }
  last_handle_ = handle;
  last_entry_ = entry;
  // 5-6. Look the key up; an offset past this shape's keys belongs to a longer sibling.
  return lookup(*e, static_cast<uint32_t>(keys.size()), key);
}

void KeyOffsetIndex::drop(uint64_t handle) {
  auto same = [&](const ArraySlot& s) { return s.handle == handle; };
  auto at = arrays_.find(handle_hash(handle), same);
  if (!at) return;
  uint32_t entry = arrays_.erase(*at).entry;
  Entry& e = entries_[entry - 1];
  bytes_ -= e.table.allocation_bytes();
  e.table = HandleTable<KeySlotTraits>();
  e.indexed = 0;
  free_.push_back(entry);  // room reserved when the entry was made (entry_for)
  if (last_entry_ == entry) last_entry_ = 0;
}

void KeyOffsetIndex::forget(ElementArrayKey c, uint32_t index) {
  Guard guard(busy_);
  drop(handle_word(c, index));
}

void KeyOffsetIndex::clear() {
  Guard guard(busy_);
  if (arrays_.len() == 0 && entries_.empty()) return;
  arrays_ = HandleTable<ArraySlotTraits>();
  entries_.clear();
  entries_.shrink_to_fit();
  free_.clear();
  free_.shrink_to_fit();
  last_entry_ = 0;
  counted_ = bytes_;  // the size the lookups are expected to rebuild
  bytes_ = 0;
  map_keys_ = hashing::next_handle_keys();
}

uint32_t KeyOffsetIndex::indexed(ElementArrayKey c, uint32_t index) const {
  uint64_t handle = handle_word(c, index);
  auto at = arrays_.find(handle_hash(handle), [&](const ArraySlot& s) { return s.handle == handle; });
  return at ? entries_[arrays_.slot(*at).entry - 1].indexed : 0;
}

}  // namespace vemla
