#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <vector>

namespace vemla::shape {

namespace {

bool has_key_storage(ElementArrayKey k) { return k != ElementArrayKey::Empty && k != ElementArrayKey::EmptyIntrinsic; }

// All slots of a shape's key array (more than its keys when the array is shared or has room).
std::span<Value> key_slots(Heap& heap, const ObjectShapeRecord& r) {
  if (!has_key_storage(r.keys_cap)) return {};
  return heap.key_store().size_class(r.keys_cap).slots(r.keys, "Invalid PropertyKeyIndex: No item at index");
}

// Room for a short key list on the stack; a longer one goes to `spill`.
struct KeyWords {
  std::array<uint64_t, 16> stack;
  std::vector<uint64_t> spill;
};

// The first `len` keys followed by `key`, as words, in a copy (the source may move): in
// `words.stack` when they fit, else in `words.spill`.
zw::Result<std::span<const uint64_t>, AllocationFailure> keys_with(Heap& heap, ObjectShape s, uint64_t key,
                                                                   KeyWords& words) {
  std::span<const Value> keys = heap.shape_keys(s);
  if (keys.size() < words.stack.size()) {
    for (size_t i = 0; i < keys.size(); ++i) words.stack[i] = keys[i].raw();
    words.stack[keys.size()] = key;
    return std::span<const uint64_t>(words.stack.data(), keys.size() + 1);
  }
  std::vector<uint64_t>& out = words.spill;
  try {
    out.reserve(keys.size() + 1);
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  for (Value k : keys) out.push_back(k.raw());
  out.push_back(key);
  return std::span<const uint64_t>(out);
}

}  // namespace

zw::Result<std::vector<uint8_t>, AllocationFailure> attributes_of(const Heap& heap, ObjectShape s) {
  std::span<const uint8_t> current = heap.shape_attributes(s);
  std::vector<uint8_t> out;
  try {
    out.assign(current.begin(), current.end());
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  return out;
}

zw::Result<std::vector<uint8_t>, AllocationFailure> attributes_with(const Heap& heap, ObjectShape s, uint32_t offset,
                                                                    uint8_t kind) {
  std::span<const uint8_t> current = heap.shape_attributes(s);
  std::vector<uint8_t> out;
  try {
    out.reserve(std::max<size_t>(current.size(), uint64_t{offset} + 1));
    out.assign(current.begin(), current.end());
    if (offset >= out.size()) out.resize(uint64_t{offset} + 1, 0);
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  } catch (const std::length_error&) {
    return zw::Err(AllocationFailure::capacity_overflow());
  }
  out[offset] = kind;
  while (!out.empty() && out.back() == 0) out.pop_back();
  return out;
}

zw::Result<uint32_t, AllocationFailure> walk_keys(Heap& heap, uint32_t start, std::span<const uint64_t> keys,
                                                  std::span<const uint8_t> kinds) {
  uint32_t word = start;
  for (size_t i = 0; i < keys.size(); ++i) {
    auto next = get_child_shape(heap, word, keys[i], i < kinds.size() ? kinds[i] : 0);
    if (!next) return zw::Err(next.error());
    word = *next;
  }
  return word;
}

bool is_unique(const Heap& heap, ObjectShape s) {
  const ObjectShapeRecord& r = heap.shape(s);
  return r.keys_cap != ElementArrayKey::Empty && r.parent == 0;
}

zw::Result<ObjectShape, AllocationFailure> get_shape_for_prototype(Heap& heap, uint64_t prototype) {
  // 1. A null prototype: shape 1.
  if (prototype == 0) return heap.stamp(ObjectShape::from_id(kNullPrototypeRootShape));
  // 2. The memo of the last ordinary prototype, then the root already made for it.
  Value p = Value::from_raw(prototype);
  ShapeMemos& memos = heap.shape_memos();
  bool ordinary = p.tag() == ValueTag::Object;
  if (ordinary && memos.memo_prototype == p.heap_id() && memos.memo_gc_count == heap.gc_count()) {
    return heap.stamp(ObjectShape::from_id(memos.memo_root));
  }
  if (ObjectShape found = heap.find_root_shape(prototype)) {
    if (ordinary) {
      memos.memo_prototype = p.heap_id();
      memos.memo_root = found.id();
      memos.memo_gc_count = heap.gc_count();
    }
    return found;
  }
  // 3. The prototype gets a unique shape first, so changes to it are seen by the caches.
  if (ordinary) {
    auto unique = make_shape_unique(heap, OrdinaryObject::from_id(p.heap_id()));
    if (!unique) return zw::Err(unique.error());
  }
  // 4. A new root shape, registered for the prototype.
  auto root = heap.try_create_shape(prototype, {}, ObjectShape(), ElementArrayKey::Empty);
  if (!root) return zw::Err(root.error());
  auto registered = heap.register_root_shape(prototype, *root);
  if (!registered) return zw::Err(registered.error());
  return *root;
}

zw::Result<void, AllocationFailure> push_key_in_place(Heap& heap, ObjectShape s, uint64_t key) {
  ObjectShapeRecord r = heap.shape(s);
  if (r.len == UINT32_MAX - 1) return zw::Err(AllocationFailure::capacity_overflow());
  uint32_t len = r.len;
  ElementArrayKey need = element_array_key(uint64_t{len} + 1);
  ElementArrayKey keys_cap = r.keys_cap;
  uint32_t keys = r.keys;
  if (!has_key_storage(keys_cap) || element_class_capacity(keys_cap) < element_class_capacity(need)) {
    // A new array of the fitting class with the keys and the new one.
    KeyWords gathered;
    auto words = keys_with(heap, s, key, gathered);
    if (!words) return zw::Err(words.error());
    std::vector<Value> slots;
    try {
      slots.reserve(words->size());
    } catch (const std::bad_alloc&) {
      return zw::Err(AllocationFailure::allocator_error());
    }
    for (uint64_t w : *words) slots.push_back(Value::from_raw(w));
    auto index = heap.key_store().allocate(need, slots);
    if (!index) return zw::Err(index.error());
    if (has_key_storage(keys_cap)) heap.key_index().forget(keys_cap, r.keys);
    keys_cap = need;
    keys = *index;
  } else {
    if (auto grown = heap.key_store().reserve_in_place(keys_cap, keys, uint64_t{len} + 1); !grown) return zw::Err(grown.error());
    std::span<Value> slots = key_slots(heap, r);
    VEMLA_CHECK(slots.size() > len, "a key array without room after its reservation");
    slots[len] = Value::from_raw(key);
  }
  ObjectShapeRecord& w = heap.shape_mut(s);
  w.keys_cap = keys_cap;
  w.keys = keys;
  w.len = len + 1;
  ElementArrayKey old_values = w.values_cap;
  w.values_cap = need;
  if (need != old_values) heap.invalidate_global_binding();
  heap.count_bytes(8);
  return zw::Ok();
}

uint32_t find_recent_plain_child(const Heap& heap, uint32_t word, uint64_t key) {
  // The memo is filled for extensible tree shapes only, and emptied by a collection.
  if ((word & kShapeWordFlag) != 0) return 0;
  const ShapeMemos& memos = heap.shape_memos();
  const RecentTransition& recent = memos.recent[(shape_id_of(word) - 1) % 8];
  if (memos.recent_gc_count != heap.gc_count() || recent.parent != word || recent.key != key || recent.kind != 0) return 0;
  return recent.child;
}

zw::Result<uint32_t, AllocationFailure> get_child_shape(Heap& heap, uint32_t word, uint64_t key, uint8_t kind) {
  ObjectShape a = ObjectShape::from_id(shape_id_of(word));
  uint32_t flag = word & kShapeWordFlag;
  // 1. A unique shape changes in place (its attribute list first: it is the part that may fail
  // after the key went in otherwise).
  if (is_unique(heap, a)) {
    std::optional<std::vector<uint8_t>> kinds;
    if (kind != 0) {
      auto with = attributes_with(heap, a, heap.shape(a).len, kind);
      if (!with) return zw::Err(with.error());
      kinds = std::move(*with);
    }
    auto pushed = push_key_in_place(heap, a, key);
    if (!pushed) return zw::Err(pushed.error());
    if (kinds) heap.set_shape_attributes(a, std::move(*kinds));
    return word;
  }
  // 2. A known transition: the recent-transition cache first (extensible objects only), then the
  // transition list, whose answer refills the cache.
  ShapeMemos& memos = heap.shape_memos();
  RecentTransition& recent = memos.recent[(a.id() - 1) % 8];
  if (flag == 0 && memos.recent_gc_count == heap.gc_count() && recent.parent == word && recent.key == key &&
      recent.kind == kind) {
    return recent.child;
  }
  if (ObjectShape child = heap.find_transition(a, key, kind)) {
    if (flag == 0) {
      if (memos.recent_gc_count != heap.gc_count()) {
        memos.recent.fill(RecentTransition{});
        memos.recent_gc_count = heap.gc_count();
      }
      recent = RecentTransition{key, word, child.id(), kind};
    }
    return child.id() | flag;
  }
  // 3. A new tree shape: it shares the parent's key array when the slot after the parent's keys
  // is free, else copies the keys.
  ObjectShapeRecord p = heap.shape(a);
  uint32_t n = p.len;
  if (n >= UINT32_MAX - 1) return zw::Err(AllocationFailure::capacity_overflow());
  // The child's attributes: the parent's, and the new key's when it is not plain.
  std::vector<uint8_t> kinds;
  if (kind != 0) {
    auto with = attributes_with(heap, a, n, kind);
    if (!with) return zw::Err(with.error());
    kinds = std::move(*with);
  } else if (!heap.shape_attributes(a).empty()) {
    auto inherited = attributes_of(heap, a);
    if (!inherited) return zw::Err(inherited.error());
    kinds = std::move(*inherited);
  }
  ElementArrayKey values_cap = element_array_key(uint64_t{n} + 1);
  ObjectShape child;
  bool shared = false;
  if (has_key_storage(p.keys_cap) && n < element_class_capacity(p.keys_cap)) {
    if (auto grown = heap.key_store().reserve_in_place(p.keys_cap, p.keys, uint64_t{n} + 1); !grown) return zw::Err(grown.error());
    std::span<Value> slots = key_slots(heap, p);
    if (n < slots.size() && slots[n].raw() == kVacantKey) shared = true;
  }
  if (shared) {
    // Room for the shape record first; then the key is claimed.
    auto made = heap.try_create_shape(p.prototype, {}, a, values_cap, ElementArrayKey::EmptyIntrinsic);
    if (!made) return zw::Err(made.error());
    child = *made;
    key_slots(heap, p)[n] = Value::from_raw(key);
    ObjectShapeRecord& c = heap.shape_mut(child);
    c.len = n + 1;
    c.keys = p.keys;
    c.keys_cap = p.keys_cap;
  } else {
    KeyWords gathered;
    auto words = keys_with(heap, a, key, gathered);
    if (!words) return zw::Err(words.error());
    auto made = heap.try_create_shape(p.prototype, *words, a, values_cap);
    if (!made) return zw::Err(made.error());
    child = *made;
  }
  if (!kinds.empty()) heap.set_shape_attributes(child, std::move(kinds));
  auto added = heap.add_transition(a, key, child, kind);
  if (!added) return zw::Err(added.error());  // the child stays unreachable garbage
  return child.id() | flag;
}

zw::Result<void, AllocationFailure> make_shape_unique(Heap& heap, OrdinaryObject o) {
  uint32_t word = heap.object(o).shape;
  ObjectShape s = ObjectShape::from_id(shape_id_of(word));
  if (is_unique(heap, s)) return zw::Ok();
  const ObjectShapeRecord& r = heap.shape(s);
  uint64_t prototype = r.prototype;
  ElementArrayKey values_cap = r.values_cap;
  std::vector<uint64_t> keys;
  try {
    keys.reserve(r.len);
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  for (Value k : heap.shape_keys(s)) keys.push_back(k.raw());
  auto kinds = attributes_of(heap, s);
  if (!kinds) return zw::Err(kinds.error());
  auto made = heap.try_create_shape(prototype, keys, ObjectShape(), values_cap,
                                    keys.empty() ? ElementArrayKey::EmptyIntrinsic : ElementArrayKey::Empty);
  if (!made) return zw::Err(made.error());
  heap.set_shape_attributes(*made, std::move(*kinds));
  heap.object_mut(o).shape = (word & kShapeWordFlag) | made->id();
  return zw::Ok();
}

ObjectShape get_ancestor_shape(const Heap& heap, ObjectShape s, uint32_t n) {
  for (uint32_t p = heap.shape(s).parent; p != 0; p = heap.shape(ObjectShape::from_id(shape_id_of(p))).parent) {
    ObjectShape a = ObjectShape::from_id(shape_id_of(p));
    if (heap.shape(a).len == n) return a;
  }
  return ObjectShape();
}

// A shape of 32 keys or more: through the index of its key array, which counts what its tables
// grow by towards the heap's limit (a rebuild after a collection only beyond their size then).
std::optional<uint32_t> find_indexed_key_offset(Heap& heap, const ObjectShapeRecord& r, uint64_t key) {
  KeyOffsetIndex& index = heap.key_index();
  const Value* last = has_key_storage(r.keys_cap)
                          ? heap.key_store().size_class_of_checked(r.keys_cap).find_slot(r.keys, r.len - 1)
                          : nullptr;
  if (!last) vemla::engine_fault("Invalid key array");
  std::span<const Value> keys(last - (r.len - 1), r.len);
  KeyOffsetIndex::Offset at = index.find_offset(r.keys_cap, r.keys, keys, key);
  if (const uint64_t grown = index.take_uncounted_bytes()) heap.count_bytes(grown);
  if (!at.found) return std::nullopt;
  return at.offset;
}

std::optional<uint32_t> find_key_offset(Heap& heap, ObjectShape s, uint64_t key) {
  return find_key_offset(heap, heap.shape(s), key);
}

void forget_key_index(Heap& heap, ObjectShape s) {
  const ObjectShapeRecord& r = heap.shape(s);
  if (has_key_storage(r.keys_cap)) heap.key_index().forget(r.keys_cap, r.keys);
}

}  // namespace vemla::shape
