#pragma once
// KeyedGroup: the accumulator of GroupBy (Object.groupBy with property keys, Map.groupBy with
// values). Keys keep the order of their first appearance; each key's values keep the order they
// were added in. Keys and values live in scoped collections of the scope that made the group, so
// a collection run by the callback marks and relocates them; the index from key hash to group
// number is rebuilt from the rooted keys when a collection has happened since it was built, so
// every group is found again with the same hash that inserted it (heap strings hash their text,
// symbols and objects their current index).

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::keyed_group {

// What the group's keys are: property keys compared as words, or values compared by
// SameValueZero (-0 is taken as +0).
enum class KeyKind : uint8_t { PropertyKey, Value };

class KeyedGroup {
 public:
  KeyedGroup(Heap& heap, KeyKind kind);

  // AddValueToKeyedGroup(groups, key, value). A property-key group takes keys as their words
  // (PropertyKey::to_value); a private name never comes here.
  void add_property_key(Heap& heap, PropertyKey key, Value value);
  void add_value(Heap& heap, Value key, Value value);

  size_t group_count() const { return group_sizes_.size(); }
  // The groups in order: each key with its values in order. Reads the rooted lists (the caller
  // builds the result without collecting in between).
  std::vector<std::pair<Value, std::vector<Value>>> groups(const Heap& heap) const;

 private:
  uint64_t hash_of(const Heap& heap, Value key) const;
  bool same_key(const Heap& heap, Value a, Value b) const;
  void rebuild_index_if_moved(const Heap& heap);
  void add(Heap& heap, Value key, Value value);

  KeyKind kind_;
  ScopedCollection keys_;    // one per group, in order of first appearance
  ScopedCollection values_;  // every value added, in order
  std::vector<uint32_t> group_of_value_;
  std::vector<uint32_t> group_sizes_;
  std::unordered_multimap<uint64_t, uint32_t> index_;  // key hash -> group number
  uint64_t index_gc_count_ = 0;
};

}  // namespace vemla::keyed_group
