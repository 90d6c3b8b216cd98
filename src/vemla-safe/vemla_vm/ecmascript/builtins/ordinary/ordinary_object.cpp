#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"

#include <algorithm>

#include "base/fatal.h"

namespace vemla::ordinary {

namespace {

// The heap's first shape: no prototype, no keys.
constexpr uint32_t kNullPrototypeRootShape = 1;

uint64_t prototype_word(std::optional<OrdinaryObject> p) {
  return p ? Value::heap(ValueTag::Object, p->id()).raw() : 0;
}

std::optional<OrdinaryObject> object_of_word(uint64_t word) {
  if (word == 0) return std::nullopt;
  Value v = Value::from_raw(word);
  if (v.tag() != ValueTag::Object) zw::fatal("an ordinary prototype chain holds an object of another kind");
  return OrdinaryObject::from_id(v.heap_id());
}

// The keys of the object's shape as a copy: new shapes are made in the key store the span would
// point into.
std::vector<uint64_t> copy_keys(Heap& heap, ObjectShape shape) {
  std::span<const Value> keys = heap.shape_keys(shape);
  std::vector<uint64_t> out;
  heap.grow([&] { out.reserve(keys.size() + 1); });
  for (Value k : keys) out.push_back(k.raw());
  return out;
}

// Moves `o` to a new shape with `keys` and `prototype`, keeping its flag and its values vector
// (whose class must hold the keys). The shape joins no tree, so it keeps no older shape alive.
void move_to_shape(Heap& heap, OrdinaryObject o, uint64_t prototype, std::span<const uint64_t> keys,
                   ElementArrayKey values_cap) {
  uint32_t word = heap.object(o).shape;
  ObjectShape shape = heap.create_shape(prototype, keys, ObjectShape(), values_cap);
  heap.object_mut(o).shape = (word & kShapeWordFlag) | shape.id();
}

}  // namespace

OrdinaryObject create_object(Heap& heap, std::optional<OrdinaryObject> prototype, std::span<const Entry> entries) {
  std::vector<uint64_t> keys;
  std::vector<Value> values;
  heap.grow([&] {
    keys.reserve(entries.size());
    values.reserve(entries.size());
  });
  for (const Entry& e : entries) {
    auto at = std::find(keys.begin(), keys.end(), e.key.raw());
    if (at != keys.end()) {
      values[static_cast<size_t>(at - keys.begin())] = e.value;
      continue;
    }
    keys.push_back(e.key.raw());
    values.push_back(e.value);
  }
  // Objects without a prototype start at the heap's root shape, so those built alike share every
  // shape; an object with a prototype starts at a root of its own.
  ObjectShape shape = prototype ? heap.create_shape(prototype_word(prototype), {}, ObjectShape())
                                : ObjectShape::from_id(kNullPrototypeRootShape);
  for (uint64_t k : keys) shape = heap.child_shape(shape, k);
  return heap.create_object(shape, values);
}

std::optional<uint32_t> find_own_offset(const Heap& heap, OrdinaryObject o, PropertyKey key) {
  std::span<const Value> keys = heap.shape_keys(heap.object(o).shape_handle());
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].raw() == key.raw()) return static_cast<uint32_t>(i);
  }
  return std::nullopt;
}

std::optional<Value> get_own_property(Heap& heap, OrdinaryObject o, PropertyKey key) {
  auto at = find_own_offset(heap, o, key);
  if (!at) return std::nullopt;
  return heap.object_values(o)[*at];
}

std::optional<OrdinaryObject> get_prototype_of(const Heap& heap, OrdinaryObject o) {
  return object_of_word(heap.shape(heap.object(o).shape_handle()).prototype);
}

bool is_extensible(const Heap& heap, OrdinaryObject o) { return (heap.object(o).shape & kShapeWordFlag) == 0; }

void prevent_extensions(Heap& heap, OrdinaryObject o) { heap.object_mut(o).shape |= kShapeWordFlag; }

bool set_prototype_of(Heap& heap, OrdinaryObject o, std::optional<OrdinaryObject> prototype) {
  std::optional<OrdinaryObject> current = get_prototype_of(heap, o);
  auto same = [](std::optional<OrdinaryObject> a, std::optional<OrdinaryObject> b) {
    return a.has_value() == b.has_value() && (!a || a->id() == b->id());
  };
  if (same(current, prototype)) return true;
  if (!is_extensible(heap, o)) return false;
  // The chains are acyclic, so this loop ends; meeting `o` means the change would close a cycle.
  for (std::optional<OrdinaryObject> p = prototype; p; p = get_prototype_of(heap, *p)) {
    if (p->id() == o.id()) return false;
  }
  ObjectShape shape = heap.object(o).shape_handle();
  std::vector<uint64_t> keys = copy_keys(heap, shape);
  move_to_shape(heap, o, prototype_word(prototype), keys, heap.shape(shape).values_cap);
  return true;
}

bool define_own_property(Heap& heap, OrdinaryObject o, PropertyKey key, Value value) {
  ZW_ASSERT(value.is_some(), "a data property defined without a value");
  if (auto at = find_own_offset(heap, o, key)) {
    heap.object_values(o)[*at] = value;
    return true;
  }
  if (!is_extensible(heap, o)) return false;
  ObjectShape shape = heap.object(o).shape_handle();
  uint32_t len = heap.shape(shape).len;
  ElementArrayKey old_cap = heap.shape(shape).values_cap;
  ObjectShape child = heap.child_shape(shape, key.raw());
  ElementArrayKey cap = heap.shape(child).values_cap;
  if (cap != old_cap) {
    std::vector<Value> values;
    heap.grow([&] { values.reserve(uint64_t{len} + 1); });
    std::span<Value> current = heap.object_values(o);
    values.assign(current.begin(), current.end());
    values.push_back(value);
    auto index = heap.elements().allocate(cap, values);
    if (!index) heap.out_of_memory();
    heap.object_mut(o).values = *index;
  }
  ObjectRecord& r = heap.object_mut(o);
  r.shape = (r.shape & kShapeWordFlag) | child.id();
  if (cap == old_cap) heap.object_values(o)[len] = value;
  return true;
}

bool has_property(Heap& heap, OrdinaryObject o, PropertyKey key) {
  for (std::optional<OrdinaryObject> p = o; p; p = get_prototype_of(heap, *p)) {
    if (find_own_offset(heap, *p, key)) return true;
  }
  return false;
}

Value get(Heap& heap, OrdinaryObject o, PropertyKey key) {
  for (std::optional<OrdinaryObject> p = o; p; p = get_prototype_of(heap, *p)) {
    if (auto v = get_own_property(heap, *p, key)) return *v;
  }
  return Value::undefined();
}

bool set(Heap& heap, OrdinaryObject o, PropertyKey key, Value value, OrdinaryObject receiver) {
  // Every property here is a writable data property, so wherever the key is found on the chain
  // (or not at all) the write goes to the receiver: an update of its own property, else a new one.
  (void)o;
  return define_own_property(heap, receiver, key, value);
}

bool delete_property(Heap& heap, OrdinaryObject o, PropertyKey key) {
  auto at = find_own_offset(heap, o, key);
  if (!at) return true;
  ObjectShape shape = heap.object(o).shape_handle();
  const ObjectShapeRecord& old = heap.shape(shape);
  uint64_t prototype = old.prototype;
  ElementArrayKey cap = old.values_cap;
  std::vector<uint64_t> keys = copy_keys(heap, shape);
  keys.erase(keys.begin() + *at);
  // The values keep their class: slots above the removed one move down and the last becomes a hole.
  std::span<Value> values = heap.object_values(o);
  std::move(values.begin() + *at + 1, values.end(), values.begin() + *at);
  values.back() = Value();
  move_to_shape(heap, o, prototype, keys, cap);
  return true;
}

std::vector<PropertyKey> own_property_keys(const Heap& heap, OrdinaryObject o) {
  std::span<const Value> keys = heap.shape_keys(heap.object(o).shape_handle());
  std::vector<PropertyKey> indexes;
  std::vector<PropertyKey> strings;
  std::vector<PropertyKey> symbols;
  for (Value w : keys) {
    PropertyKey k = PropertyKey::from_raw(w.raw());
    if (k.into_u32()) {
      indexes.push_back(k);
    } else if (k.is_symbol()) {
      symbols.push_back(k);
    } else if (!k.is_private_name()) {
      strings.push_back(k);
    }
  }
  std::sort(indexes.begin(), indexes.end(),
            [](PropertyKey a, PropertyKey b) { return *a.into_u32() < *b.into_u32(); });
  indexes.insert(indexes.end(), strings.begin(), strings.end());
  indexes.insert(indexes.end(), symbols.begin(), symbols.end());
  return indexes;
}

}  // namespace vemla::ordinary
