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

#include "vemla-safe/vemla_vm/heap/checked.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

// The compact form a handle keeps of its value: an inline value word, a well-known symbol (the
// Symbol tag, handle - 1 in byte 1), or the slot form (a byte that is no value tag) with a slot
// number in bytes 4..7.
struct RootRepr {
  static constexpr uint64_t kSlotForm = 0x80;
  static_assert(!value_tags::exists(kSlotForm));
  uint64_t word = 0;
  bool is_slot() const { return (word & 0xFF) == kSlotForm; }
  uint32_t slot() const { return static_cast<uint32_t>(word >> 32); }
};

// The root form held by one rooted handle. Move-only: a move takes it away and leaves the zero
// word (which is no value) behind, so exactly one handle names a slot and a moved-from or taken
// handle is recognised on use.
struct HeldRepr : RootRepr {
  HeldRepr() = default;
  HeldRepr(RootRepr r) : RootRepr(r) {}  // NOLINT(google-explicit-constructor): a handle's own form
  HeldRepr(HeldRepr&& other) noexcept : RootRepr(other) { other.word = 0; }
  HeldRepr& operator=(HeldRepr&& other) noexcept {
    word = other.word;
    other.word = 0;
    return *this;
  }
  HeldRepr(const HeldRepr&) = delete;
  HeldRepr& operator=(const HeldRepr&) = delete;
};

// Splits a value into its root form, or the slot data when it needs a slot.
std::optional<RootRepr> to_root_repr(Value v);
HeapRootData to_heap_data(Value v);
// The value of a root slot; none for an empty slot and for the internal record tags.
std::optional<Value> from_heap_data(HeapRootData d);
// The object of a root slot: none for the empty slot, the primitive heap kinds (strings,
// symbols, heap numbers, BigInts) and the internal record tags.
std::optional<Value> object_from_heap_data(HeapRootData d);

// Where a scoped root belongs: the NativeScope that was innermost when it was made (depth 0 and
// serial 0 for none: such a root lives until it is taken).
struct ScopeMark {
  uint32_t depth = 0;
  uint32_t serial = 0;
  // The innermost open scope of `heap`.
  static ScopeMark current(const Heap& heap) {
    const auto& open = heap.roots().open_scopes;
    if (open.empty()) return ScopeMark{};
    return ScopeMark{static_cast<uint32_t>(open.size()), open.back()};
  }
  // True when the scope is still open (always for depth 0, and in unchecked builds).
  bool is_open(const Heap& heap) const {
    if (!kChecked || depth == 0) return true;
    const auto& open = heap.roots().open_scopes;
    return depth <= open.size() && open[depth - 1] == serial;
  }
  // Stops the process, naming `what`, when the scope has ended (checked builds).
  void check_open(const Heap& heap, const char* what) const;
};

// The untyped root slot behind Scoped<T>: a value rooted on the scoped root stack until its
// NativeScope ends. Move-only: exactly one
// handle names a slot. Using it after its scope ended, after take() or after it was moved from
// stops the process (the scope check in checked builds) instead of reading another root.
class ScopedRoot {
 public:
  __attribute__((always_inline)) ScopedRoot(Heap& heap, Value v) : scope_(ScopeMark::current(heap)) {
    // Inline values need no slot; any other value but a symbol takes the next slot of the stack
    // while it has room (symbols, a full stack and a misuse go the long way).
    if (__builtin_expect(!v.is_heap(), 1)) {
      repr_ = RootRepr{v.raw()};
      return;
    }
    RootStores& roots = heap.roots();
    if (__builtin_expect(v.tag() != ValueTag::Symbol && !roots.scoped_in_use &&
                             roots.scoped.size() < roots.scoped.capacity() && roots.scoped.size() < UINT32_MAX,
                         1)) {
      repr_ = RootRepr{RootRepr::kSlotForm | (uint64_t{roots.scoped.size()} << 32)};
      roots.scoped.push_back(HeapRootData{v.tag_byte(), v.heap_id()});
      return;
    }
    hold(heap, v);
  }
  ScopedRoot(ScopedRoot&&) noexcept = default;
  ScopedRoot& operator=(ScopedRoot&&) noexcept = default;

  __attribute__((always_inline)) Value get(const Heap& heap) const {
    // The common forms at once: a slot of an open scope holding a heap value, or an inline value
    // other than a symbol; every other case (and every misuse) is answered by get_checked.
    if (repr_.is_slot()) {
      const auto& scoped = heap.roots().scoped;
      if (__builtin_expect(repr_.slot() < scoped.size() && scope_.is_open(heap), 1)) {
        const HeapRootData d = scoped[repr_.slot()];
        if (__builtin_expect(!is_record_root_tag(d.tag) && value_tags::exists(d.tag) && !value_tags::is_inline(d.tag), 1)) {
          return Value::heap(static_cast<ValueTag>(d.tag), d.word);
        }
      }
    } else if (repr_.word != 0 && (repr_.word & 0xFF) != tag_bits(ValueTag::Symbol) && scope_.is_open(heap)) {
      return Value::from_raw(repr_.word);
    }
    return get_checked(heap);
  }
  // Releases the slot and empties the handle; when it was the top slot, the stack shrinks past
  // every empty slot.
  Value take(Heap& heap);
  // Points the handle at `v`: an inline value releases the slot as take() does; heap data
  // overwrites the handle's slot, or pushes one when the handle held an inline form (which needs
  // the handle's own scope to be the innermost one).
  void replace(Heap& heap, Value v);
  RootRepr repr() const { return repr_; }
  // False once taken or moved from.
  bool is_held() const { return repr_.word != 0; }

 private:
  void hold(Heap& heap, Value v);
  Value get_checked(const Heap& heap) const;
  void check(const Heap& heap) const;
  HeldRepr repr_;
  ScopeMark scope_;
};

// How a typed scoped handle turns its type into a value and back. Value is its own; PropertyKey,
// Object and String are in ecmascript/types/scoped.h.
template <typename T>
struct ScopedTraits;
template <>
struct ScopedTraits<Value> {
  static Value to_value(Value v) { return v; }
  static Value from_value(Value v) { return v; }
};

// A typed value rooted on the scoped root stack until its NativeScope ends: Scoped<> holds a
// Value, Scoped<PropertyKey>, Scoped<Object> and Scoped<String> their types. Move-only, checked
// as ScopedRoot is.
template <typename T = Value>
class Scoped {
 public:
  Scoped(Heap& heap, T v) : root_(heap, ScopedTraits<T>::to_value(v)) {}
  Scoped(Scoped&&) noexcept = default;
  Scoped& operator=(Scoped&&) noexcept = default;

  T get(const Heap& heap) const { return ScopedTraits<T>::from_value(root_.get(heap)); }
  T take(Heap& heap) { return ScopedTraits<T>::from_value(root_.take(heap)); }
  void replace(Heap& heap, T v) { root_.replace(heap, ScopedTraits<T>::to_value(v)); }
  RootRepr repr() const { return root_.repr(); }
  bool is_held() const { return root_.is_held(); }

 private:
  ScopedRoot root_;
};

// A value rooted in the global root list until take(). Move-only; its slot's generation is kept
// beside the slot number, so a use after take() or after a move, or of a slot released and filled
// again, stops the process instead of reading another root.
class Global {
 public:
  Global(Heap& heap, Value v);
  Global(Global&&) noexcept = default;
  Global& operator=(Global&&) noexcept = default;

  Value get(const Heap& heap) const;
  // Empties the slot, pushes its number on the free-slot stack and empties the handle.
  Value take(Heap& heap);
  RootRepr repr() const { return repr_; }
  bool is_held() const { return repr_.word != 0; }

  // A root of an engine record that is no value (a promise reaction, a realm): its record root
  // tag and handle.
  static Global record(Heap& heap, RecordRootTag tag, uint32_t id);
  // Takes a record root; a root of another tag is a broken engine invariant.
  uint32_t take_record(Heap& heap, RecordRootTag tag);
  // Frees the slot whatever it holds (a value or a record); nothing when not held.
  void release(Heap& heap);
  // Reads a record root without taking it.
  uint32_t get_record(const Heap& heap, RecordRootTag tag) const;

 private:
  Global() = default;
  void fill_slot(Heap& heap, HeapRootData data);
  const HeapRootData& slot_data(const Heap& heap) const;
  HeldRepr repr_;
  uint32_t generation_ = 0;
};

// A native scope: records the lengths of the scoped stacks on entry and cuts them back on exit.
// Scopes nest: one must end before the scope around it.
class NativeScope {
 public:
  __attribute__((always_inline)) explicit NativeScope(Heap& heap)
      : heap_(heap), scoped_(heap.roots().scoped.size()), collections_(heap.roots().collections.size()) {
    RootStores& roots = heap.roots();
    serial_ = roots.next_scope_serial++;
    if (__builtin_expect(roots.next_scope_serial == 0, 0)) roots.next_scope_serial = 1;
    if (__builtin_expect(roots.open_scopes.size() < roots.open_scopes.capacity(), 1)) {
      roots.open_scopes.push_back(serial_);
    } else {
      open_growing();
    }
  }
  NativeScope(const NativeScope&) = delete;
  NativeScope& operator=(const NativeScope&) = delete;
  __attribute__((always_inline)) ~NativeScope() {
    RootStores& roots = heap_.roots();
    if (__builtin_expect(roots.open_scopes.empty() || roots.open_scopes.back() != serial_, 0)) out_of_order();
    roots.open_scopes.pop_back();
    if (roots.scoped.size() > scoped_) roots.scoped.resize(scoped_);
    if (roots.collections.size() > collections_) cut_collections();
  }

 private:
  void open_growing();
  [[noreturn]] static void out_of_order();
  void cut_collections();
  Heap& heap_;
  size_t scoped_;
  size_t collections_;
  uint32_t serial_;
};

// A list of values or of property-key words rooted on the scoped-collections stack until its
// NativeScope ends. Move-only, checked as Scoped is; a default-made or taken one holds nothing.
class ScopedCollection {
 public:
  ScopedCollection() = default;
  ScopedCollection(ScopedCollection&& other) noexcept : index_(other.index_), scope_(other.scope_) {
    other.index_ = kNone;
  }
  ScopedCollection& operator=(ScopedCollection&& other) noexcept {
    index_ = other.index_;
    scope_ = other.scope_;
    other.index_ = kNone;
    return *this;
  }
  ScopedCollection(const ScopedCollection&) = delete;
  ScopedCollection& operator=(const ScopedCollection&) = delete;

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
  static constexpr uint32_t kNone = UINT32_MAX;
  static ScopedCollection push_entry(Heap& heap, HeapRootCollection c);
  HeapRootCollection take_entry(Heap& heap, HeapRootCollection::Kind kind);
  void check(const Heap& heap) const;
  uint32_t index_ = kNone;
  ScopeMark scope_;
};

}  // namespace vemla
