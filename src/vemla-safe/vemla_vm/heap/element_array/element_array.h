#pragma once
// Element storage: the arenas that hold every array element and every property value of
// ordinary objects, one per size class. An owner holds no memory of its own, only an
// ElementsVector (or a bare class and index) that names a vector in its class.
//
// Classes E1..E16 keep all their vectors in one flat slot array (vector i owns slots
// (i - 1) * N .. i * N - 1); E24 and E32 keep one separately grown array per vector. Both are
// SlotArrays: grown geometrically in place, large ones by remapping pages, so growth copies no
// slot and new room is holes without a write. Vectors are
// never freed between collections: a vector that moves to a larger class leaves its old slots
// behind as garbage. Allocation failures are returned, never raised.
//
// A slot is a value word; the zero word is a hole.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/result.h"
#include "vemla-safe/vemla_vm/heap/element_array/allocation_failure.h"
#include "vemla-safe/vemla_vm/heap/element_array/slot_array.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"

namespace vemla {

enum class ElementArrayKey : uint8_t {
  Empty,
  EmptyIntrinsic,
  E1,
  E2,
  E3,
  E4,
  E6,
  E8,
  E10,
  E12,
  E16,
  E24,
  E32,
};

inline constexpr int kElementClassCount = 11;  // E1..E32

// Slots of a vector of the class (E32: 2^32).
constexpr uint64_t element_class_capacity(ElementArrayKey k) {
  switch (k) {
    case ElementArrayKey::Empty:
    case ElementArrayKey::EmptyIntrinsic: return 0;
    case ElementArrayKey::E1: return 2;
    case ElementArrayKey::E2: return 4;
    case ElementArrayKey::E3: return 8;
    case ElementArrayKey::E4: return 16;
    case ElementArrayKey::E6: return 64;
    case ElementArrayKey::E8: return 256;
    case ElementArrayKey::E10: return 1024;
    case ElementArrayKey::E12: return 4096;
    case ElementArrayKey::E16: return 65536;
    case ElementArrayKey::E24: return uint64_t{1} << 24;
    case ElementArrayKey::E32: return uint64_t{1} << 32;
  }
  return 0;
}
// The capacity that 32-bit lengths are compared with when appending (E32: 2^32 - 1).
constexpr uint32_t element_class_capacity_u32(ElementArrayKey k) {
  uint64_t c = element_class_capacity(k);
  return c > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(c);
}
// The smallest class that holds `len` slots.
constexpr ElementArrayKey element_array_key(uint64_t len) {
  if (len == 0) return ElementArrayKey::Empty;
  if (len <= 2) return ElementArrayKey::E1;
  if (len <= 4) return ElementArrayKey::E2;
  if (len <= 8) return ElementArrayKey::E3;
  if (len <= 16) return ElementArrayKey::E4;
  if (len <= 64) return ElementArrayKey::E6;
  if (len <= 256) return ElementArrayKey::E8;
  if (len <= 1024) return ElementArrayKey::E10;
  if (len <= 4096) return ElementArrayKey::E12;
  if (len <= 65536) return ElementArrayKey::E16;
  if (len <= (uint64_t{1} << 24)) return ElementArrayKey::E24;
  return ElementArrayKey::E32;
}
const char* element_array_key_name(ElementArrayKey k);

// The handle of one element vector.
struct ElementsVector {
  uint32_t len = 0;
  uint32_t index = 1;  // 1-based within its class; Empty vectors use 1
  ElementArrayKey cap = ElementArrayKey::Empty;
  bool len_writable = true;
};

// The storage could not grow (the request was too large or the allocator failed).
using ElementAllocError = AllocationFailure;

class ElementSizeClass {
 public:
  ElementSizeClass() = default;
  ElementSizeClass(ElementArrayKey key, bool separate)
      : key_(key), separate_(separate), capacity_(element_class_capacity(key)) {}

  ElementArrayKey key() const { return key_; }
  bool separate() const { return separate_; }
  uint64_t capacity() const { return capacity_; }
  // Number of vectors in the class (live or garbage).
  uint64_t vector_count() const;
  // Bytes of slot room the class holds (a flat class's array, every separate array's capacity).
  uint64_t held_bytes() const;

  // The slots of vector `index` (all N of a flat vector; the array of a separate one).
  std::span<Value> slots(uint32_t index, const char* missing_message);
  std::span<const Value> slots(uint32_t index, const char* missing_message) const;
  // Slot `offset` of vector `index`, or null when the class holds no such vector or the vector
  // no such slot. Always inline and free of divisions: the property-cache readers and the
  // interpreter's element reads call it per read.
  [[gnu::always_inline]] const Value* find_slot(uint32_t index, uint64_t offset) const {
    if (separate_) {
      // Vector `index` is arrays_[index - 1]: index 0 wraps to a place past every array, so one
      // comparison of byte offsets refuses it and the indexes past the end alike.
      const uint64_t at = uint64_t{index} - 1;
      const uintptr_t held = reinterpret_cast<uintptr_t>(arrays_.data() + arrays_.size()) -
                             reinterpret_cast<uintptr_t>(arrays_.data());
      if (at * sizeof(SlotArray) >= held) return nullptr;
      const SlotArray& slots = arrays_[at];
      if (offset >= slots.size()) return nullptr;
      return slots.data() + offset;
    }
    if (index == 0) return nullptr;
    uint64_t n = capacity();
    if (offset >= n || uint64_t{index} * n > flat_.size()) return nullptr;
    return flat_.data() + (uint64_t{index} - 1) * n + offset;
  }
  [[gnu::always_inline]] Value* find_slot(uint32_t index, uint64_t offset) {
    return const_cast<Value*>(static_cast<const ElementSizeClass*>(this)->find_slot(index, offset));
  }
  // The value of find_slot's slot for an offset the caller knows to lie below the class's
  // capacity, the empty word where there is none: one bound test, as index 0 wraps past every
  // slot and a separate class has no flat slots.
  [[gnu::always_inline]] Value flat_slot_value(uint32_t index, uint64_t offset) const {
    const uint64_t at = (uint64_t{index} - 1) * capacity() + offset;
    return at < flat_.size() ? flat_.data()[at] : Value();
  }
  // The one slot array of a flat class (vector i's slots start at (i - 1) * capacity()), for
  // readers that keep a vector's place across reads: the array's address stays, its data moves
  // when the class grows.
  SlotArray& flat_slots() { return flat_; }

  zw::Result<uint32_t, ElementAllocError> allocate(std::span<const Value> source);
  // allocate of the one value `value` in a flat class that has room and no released vector (an
  // object's first property), inline: the next vector's index, or 0 when allocate must run.
  uint32_t allocate_one_in_room(Value value) {
    const uint64_t n = capacity_;
    const uint64_t at = flat_.size();
    if (separate_ || !released_.empty() || n > flat_.capacity() - at) return 0;
    const uint64_t index = (at >> std::countr_zero(n)) + 1;
    if (index >= UINT32_MAX) return 0;
    const uint64_t holes = flat_.holes_from();
    flat_.extend_within_capacity(n);
    Value* const block = flat_.data() + at;
    block[0] = value;
    if (holes > at + 1) std::fill(block + 1, block + std::min(n, holes - at), Value());
    return static_cast<uint32_t>(index);
  }
  // allocate of `head` followed by `tail` (together at most the class capacity) in a flat class
  // that has room and no released vector (an object made whole on a known shape), inline: the
  // next vector's index, or 0 when allocate must run. The values are written in place, with no
  // staging copy.
  uint32_t allocate_in_room(std::span<const Value> head, std::span<const Value> tail) {
    const uint64_t n = capacity_;
    const uint64_t at = flat_.size();
    const uint64_t m = head.size() + tail.size();
    if (separate_ || !released_.empty() || n > flat_.capacity() - at || m > n) return 0;
    const uint64_t index = (at >> std::countr_zero(n)) + 1;
    if (index >= UINT32_MAX) return 0;
    const uint64_t holes = flat_.holes_from();
    flat_.extend_within_capacity(n);
    Value* const block = flat_.data() + at;
    for (size_t i = 0; i < head.size(); ++i) block[i] = head[i];
    Value* const rest = block + head.size();
    for (size_t i = 0; i < tail.size(); ++i) rest[i] = tail[i];
    for (uint64_t i = m; i < n && at + i < holes; ++i) block[i] = Value();
    return static_cast<uint32_t>(index);
  }
  zw::Result<void, ElementAllocError> reserve_in_place(uint32_t index, uint64_t new_len);
  uint32_t clone(uint32_t index);
  // Gives flat vector `index`, which nothing refers to any more, back for reuse by the next
  // allocate (objects that move between classes leave one behind per move). Separate arrays stay
  // garbage until the next collection, which also empties the list (indexes move).
  void release(uint32_t index);
  // Becomes a copy of `other` (the same class) when `other` holds no separate arrays; false,
  // with nothing changed, when it does or when the room for the copy cannot be had.
  bool copy_from(const ElementSizeClass& other);

  // Closes up the class after a collection: `alive(s)` says whether vector s (0-based) survives.
  // Survivors keep their order and move down over the dead; `rewrite` sees the slots of every
  // survivor (after its move) so the collector can renumber the handles they hold. Spare
  // capacity is then trimmed by the collector's rule. A template, so the collector's per-vector
  // test and per-slot rewrite inline into the loop.
  template <typename Alive, typename Rewrite>
  void compact(Alive&& alive, Rewrite&& rewrite) {
    compact_survivors(
        [&](uint64_t count, auto&& keep) {
          for (uint64_t s = 0; s < count; ++s) {
            if (alive(s)) keep(s);
          }
        },
        rewrite);
  }
  // compact with the survivors named by `each_live(count, keep)`, which calls keep(s) for every
  // surviving vector s < count, ascending: a caller that holds the survivors as mark words passes
  // the dead over without a test each.
  template <typename EachLive, typename Rewrite>
  void compact_survivors(EachLive&& each_live, Rewrite&& rewrite) {
    if (separate_) {
      // A dead array is released when a survivor moves over it or when the tail is cut.
      size_t w = 0;
      each_live(uint64_t{arrays_.size()}, [&](uint64_t s) {
        if (s != w) arrays_[w] = std::move(arrays_[s]);
        rewrite(arrays_[w].slots());
        ++w;
      });
      close_separate(w);
      return;
    }
    const uint64_t n = capacity();
    const uint64_t count = flat_.size() / n;
    uint64_t w = 0;
    Value* slots = flat_.data();
    each_live(count, [&](uint64_t s) {
      if (s != w) std::copy(slots + s * n, slots + (s + 1) * n, slots + w * n);
      rewrite(std::span<Value>(slots + w * n, n));
      ++w;
    });
    close_flat(w);
  }
  // What compact does when every vector survives and no slot needs a rewrite: nothing moves,
  // spare capacity is trimmed by the same rule.
  void close_unchanged() {
    if (separate_) {
      close_separate(arrays_.size());
    } else {
      close_flat(flat_.size() / capacity());
    }
  }

 private:
  uint32_t checked_index(uint64_t count);
  // The ends of compact: drop the vectors past the `live` survivors and trim spare room.
  void close_separate(size_t live);
  void close_flat(uint64_t live);

  ElementArrayKey key_ = ElementArrayKey::E1;
  bool separate_ = false;
  uint64_t capacity_ = element_class_capacity(ElementArrayKey::E1);  // kept: the readers' hot path
  SlotArray flat_;
  // Separate arrays grow to millions of slots, geometrically and without copies (slot_array.h).
  std::vector<SlotArray> arrays_;
  std::vector<uint32_t> released_;  // flat vectors free for reuse
};

class ElementArrayStore {
 public:
  ElementArrayStore();

  ElementSizeClass& size_class(ElementArrayKey k);
  const ElementSizeClass& size_class(ElementArrayKey k) const;
  // The class of a non-empty key (E1 .. E32), without the check: for readers that checked it.
  const ElementSizeClass& size_class_of_checked(ElementArrayKey k) const { return classes_[static_cast<int>(k) - 2]; }
  ElementSizeClass& size_class_of_checked(ElementArrayKey k) { return classes_[static_cast<int>(k) - 2]; }

  // The first `len` slots; Empty classes give an empty span.
  std::span<const Value> get(const ElementsVector& v) const;
  std::span<Value> get_mut(const ElementsVector& v);

  // A new vector of class `k` holding `source` (at most the class capacity); answers its index.
  zw::Result<uint32_t, ElementAllocError> allocate(ElementArrayKey k, std::span<const Value> source);
  // A new vector with room for `n` slots, every slot a hole: (Empty, 1) for 0, else the class for
  // n (a separate-form class gets exactly min(n, its capacity) slots).
  struct Allocated {
    ElementArrayKey cap;
    uint32_t index;
  };
  zw::Result<Allocated, ElementAllocError> allocate_with_capacity(uint64_t n);
  // Lets a separate-form vector own `new_len` slots (E24 caps at 2^24); others need nothing.
  zw::Result<void, ElementAllocError> reserve_in_place(ElementArrayKey k, uint32_t index, uint64_t new_len);
  // Makes room for `new_len` slots, moving the vector to a larger class when needed (past E12,
  // straight to the separately grown E24).
  zw::Result<void, ElementAllocError> realloc(ElementsVector& v, uint32_t new_len);
  // Appends one slot (a hole when `value` is the zero word).
  zw::Result<void, ElementAllocError> push(ElementsVector& v, Value value);
  // A copy in a new vector of the same class; length writable is set.
  ElementsVector clone_vector(const ElementsVector& v);
  // See ElementSizeClass::release; nothing for the empty classes.
  void release(ElementArrayKey k, uint32_t index);
  // Becomes a copy of `other` when `other` holds no separate arrays; false, with nothing
  // changed, when it does; false, part copied, when the room for a class's copy cannot be had.
  bool copy_from(const ElementArrayStore& other);
  // Bytes of slot room all classes hold: after a collection, what the live vectors keep.
  uint64_t held_bytes() const;

 private:
  ElementSizeClass classes_[kElementClassCount];
};

}  // namespace vemla
