#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/keyed_group.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/keyed_table.h"

namespace vemla::keyed_group {

KeyedGroup::KeyedGroup(Heap& heap, KeyKind kind)
    : kind_(kind),
      keys_(ScopedCollection::scope_values(heap, {})),
      values_(ScopedCollection::scope_values(heap, {})),
      index_gc_count_(heap.gc_count()) {}

uint64_t KeyedGroup::hash_of(const Heap& heap, Value key) const {
  if (kind_ == KeyKind::PropertyKey) return PropertyKey::from_raw(key.raw()).hash(heap);
  return keyed::key_hash(heap, key);
}

bool KeyedGroup::same_key(const Heap& heap, Value a, Value b) const {
  // Property keys are one word per key (equal texts share one heap string or one inline word).
  if (kind_ == KeyKind::PropertyKey) return a == b;
  return a == b || keyed::same_value_zero(heap, a, b);
}

// Symbol and object keys hash by their index, which a collection may change: the index is made
// again from the rooted keys, with the hash that inserts and finds them.
void KeyedGroup::rebuild_index_if_moved(const Heap& heap) {
  if (index_gc_count_ == heap.gc_count()) return;
  index_.clear();
  const std::vector<Value>& keys = keys_.entry(heap).values;
  for (uint32_t g = 0; g < keys.size(); ++g) index_.emplace(hash_of(heap, keys[g]), g);
  index_gc_count_ = heap.gc_count();
}

void KeyedGroup::add_property_key(Heap& heap, PropertyKey key, Value value) {
  if (key.is_private_name()) vemla::engine_fault("a private name given as a group key");
  add(heap, Value::from_raw(key.raw()), value);
}

void KeyedGroup::add_value(Heap& heap, Value key, Value value) { add(heap, keyed::normalize_key(heap, key), value); }

void KeyedGroup::add(Heap& heap, Value key, Value value) {
  rebuild_index_if_moved(heap);
  const uint64_t h = hash_of(heap, key);
  // 1. The group of the key, found by hash and compared as a key of its kind.
  std::optional<uint32_t> group;
  auto [first, last] = index_.equal_range(h);
  for (auto it = first; it != last && !group; ++it) {
    if (same_key(heap, keys_.entry(heap).values[it->second], key)) group = it->second;
  }
  // 2. A new key opens a group at the end.
  if (!group) {
    if (group_sizes_.size() >= UINT32_MAX) vemla::engine_fault("Keyed group overflowed");
    group = static_cast<uint32_t>(group_sizes_.size());
    keys_.push(heap, key);
    heap.grow([&] {
      group_sizes_.push_back(0);
      index_.emplace(h, *group);
    });
  }
  // 3. Append the value to its group.
  values_.push(heap, value);
  heap.grow([&] { group_of_value_.push_back(*group); });
  ++group_sizes_[*group];
}

std::vector<std::pair<Value, std::vector<Value>>> KeyedGroup::groups(const Heap& heap) const {
  const std::vector<Value>& keys = keys_.entry(heap).values;
  const std::vector<Value>& values = values_.entry(heap).values;
  std::vector<std::pair<Value, std::vector<Value>>> out(keys.size());
  for (size_t g = 0; g < keys.size(); ++g) {
    out[g].first = keys[g];
    out[g].second.reserve(group_sizes_[g]);
  }
  for (size_t i = 0; i < values.size(); ++i) out[group_of_value_[i]].second.push_back(values[i]);
  return out;
}

}  // namespace vemla::keyed_group
