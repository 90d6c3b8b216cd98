#pragma once
// Rooted handles: how native code keeps heap values alive, and correctly renumbered, across a
// point that may collect.
//
//   Scoped            a slot on the scoped root stack, released when the NativeScope that was
//                     open at its creation ends;
//   Global            a slot of the global root list, released by take(); freed slots are reused;
//   ScopedCollection  a whole list of values or of property keys rooted as one entry of the
//                     scoped-collections stack.
//
// Inline values (undefined, null, booleans, short strings, small numbers and BigInts) and the
// 13 well-known symbols need no slot: the handle holds them itself. The collector marks every
// occupied slot and entry and rewrites the handles in them in place; slots never move, so a
// handle reads back the current value after any number of collections.

#include <cstdint>
#include <optional>
#include <vector>

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

// The compact form a handle keeps of its value: an inline value word, a well-known symbol (tag 6,
// handle - 1 in byte 1), or tag 0x80 with a slot number in bytes 4..7.
struct RootRepr {
  uint64_t word = 0;
  bool is_slot() const { return (word & 0xFF) == 0x80; }
  uint32_t slot() const { return static_cast<uint32_t>(word >> 32); }
};

// Splits a value into its root form, or the slot data when it needs a slot.
std::optional<RootRepr> to_root_repr(Value v);
HeapRootData to_heap_data(Value v);
// The value of a root slot; none for an empty slot and for the internal record tags (128+).
std::optional<Value> from_heap_data(HeapRootData d);
// The object of a root slot: none for the empty slot, the primitive heap kinds (4, 6, 7, 10)
// and the internal record tags (128+).
std::optional<Value> object_from_heap_data(HeapRootData d);

class Scoped {
 public:
  Scoped(Heap& heap, Value v);
  Value get(const Heap& heap) const;
  // Releases the slot; when it was the top slot, the stack shrinks past every empty slot.
  Value take(Heap& heap);
  // Points the handle at `v`: an inline value releases the slot as take() does; heap data
  // overwrites the handle's slot, or pushes one when the handle held an inline form.
  void replace(Heap& heap, Value v);
  RootRepr repr() const { return repr_; }

 private:
  RootRepr repr_;
};

class Global {
 public:
  Global(Heap& heap, Value v);
  Value get(const Heap& heap) const;
  // Empties the slot and pushes its number on the free-slot stack.
  Value take(Heap& heap);
  RootRepr repr() const { return repr_; }

 private:
  RootRepr repr_;
};

// A native scope: records the lengths of the scoped stacks on entry and cuts them back on exit.
class NativeScope {
 public:
  explicit NativeScope(Heap& heap)
      : heap_(heap), scoped_(heap.roots().scoped.size()), collections_(heap.roots().collections.size()) {}
  NativeScope(const NativeScope&) = delete;
  NativeScope& operator=(const NativeScope&) = delete;
  ~NativeScope();

 private:
  Heap& heap_;
  size_t scoped_;
  size_t collections_;
};

// A list of values or of property-key words rooted on the scoped-collections stack.
class ScopedCollection {
 public:
  static ScopedCollection scope_values(Heap& heap, std::vector<Value> values);
  static ScopedCollection scope_keys(Heap& heap, std::vector<uint64_t> keys);
  static ScopedCollection scope_key_set(Heap& heap, PropertyKeySet set);
  // An argument list; values before `start` are not rooted.
  static ScopedCollection scope_arguments(Heap& heap, std::vector<Value> values, size_t start);

  uint32_t index() const { return index_; }
  const HeapRootCollection& entry(const Heap& heap) const;
  HeapRootCollection& entry(Heap& heap);
  // Moves the collection out, leaving an empty entry; when it was the last entry the stack
  // shrinks past every empty entry at its end.
  std::vector<Value> take_values(Heap& heap);
  std::vector<uint64_t> take_keys(Heap& heap);
  PropertyKeySet take_key_set(Heap& heap);

  // Key sets.
  bool insert(Heap& heap, uint64_t key);
  bool contains_key(const Heap& heap, uint64_t key) const;

  // Value lists.
  size_t len(const Heap& heap) const;
  bool is_empty(const Heap& heap) const { return len(heap) == 0; }
  void push(Heap& heap, Value v) { heap.grow([&] { entry(heap).values.push_back(v); }); }
  std::optional<Value> pop(Heap& heap);
  std::optional<Value> last(const Heap& heap) const;
  bool contains(const Heap& heap, Value v) const;

  // Key lists.
  void push_key(Heap& heap, uint64_t key) { heap.grow([&] { entry(heap).keys.push_back(key); }); }
  bool contains_list_key(const Heap& heap, uint64_t key) const;
  // The key at a position of a key list.
  uint64_t key_at(const Heap& heap, size_t position) const;
  // Argument i of an argument list: undefined past the end.
  Value argument(const Heap& heap, size_t i) const;

 private:
  static ScopedCollection push_entry(Heap& heap, HeapRootCollection c);
  HeapRootCollection take_entry(Heap& heap, HeapRootCollection::Kind kind);
  uint32_t index_ = 0;
};

}  // namespace vemla
