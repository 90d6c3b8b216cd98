// Private elements of class instances: added in one batch after the object's private names and
// before its other keys, read and written on the object itself (never along its chain).

#include <algorithm>
#include <new>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/remembered_private_elements.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::ordinary {

namespace {

std::optional<ElementDescriptor> descriptor_of(const PrivateElement& e) {
  switch (e.kind) {
    case PrivateElementKind::Field: return std::nullopt;
    case PrivateElementKind::Getter:
      return ElementDescriptor::make(ElementDescriptorGroup::Getter, false, false, e.first);
    case PrivateElementKind::Setter:
      return ElementDescriptor::make(ElementDescriptorGroup::Setter, false, false, e.first);
    case PrivateElementKind::GetterSetter:
      return ElementDescriptor::make(ElementDescriptorGroup::GetterSetter, false, false, e.first, e.second);
    case PrivateElementKind::Method: return ElementDescriptor::make(ElementDescriptorGroup::ReadOnlyData, false, false);
  }
  return std::nullopt;
}

uint8_t kind_of(const PrivateElement& e) {
  std::optional<ElementDescriptor> d = descriptor_of(e);
  return d ? d->kind() : 0;
}

// Frees every entry of every lookup cache: offsets of existing keys moved inside a unique shape.
void empty_lookup_caches(Heap& heap) {
  LookupCaches& c = heap.lookup_caches();
  for (size_t r = 0; r < c.records.size(); ++r) {
    c.records[r].shapes.fill(0);
    c.records[r].offsets.fill(0);
    c.records[r].classes.fill(0);
    c.holders[r].holders.fill(0);
  }
}

}  // namespace

zw::Result<bool, AllocationFailure> add_private_elements(Heap& heap, OrdinaryObject o,
                                                         std::span<const PrivateElement> elements) {
  PrivateShapeMemo none;
  return add_private_elements(heap, o, elements, none);
}

zw::Result<bool, AllocationFailure> add_remembered_private_elements(Heap& heap, OrdinaryObject o, std::span<const Value> values,
                                                                    const PrivateShapeMemo& memo) {
  const uint32_t word = heap.object(o).shape;
  // The memo's walk started from a keyless tree shape: an object on it holds none of the names.
  if (memo.gc_count != heap.gc_count() || memo.from != word || values.empty() || values.size() > 16 ||
      heap.accessors(o) != nullptr) {
    return false;
  }
  const uint64_t n = values.size();
  // The values straight into the next vector of their class when it has room, else allocated.
  const ElementArrayKey cls = element_array_key(n);
  uint32_t index = heap.elements().size_class_of_checked(cls).allocate_in_room(values, {});
  if (index == 0) {
    auto allocated = heap.elements().allocate(cls, values);
    if (!allocated) return zw::Err(allocated.error());
    index = *allocated;
  }
  ObjectRecord& rec = heap.object_mut(o);
  rec.shape = (word & kShapeWordFlag) | shape_id_of(memo.to);
  rec.values = index;
  heap.count_bytes(8 * n);
  heap.bump_epoch();
  return true;
}

zw::Result<bool, AllocationFailure> add_private_elements(Heap& heap, OrdinaryObject o, std::span<const PrivateElement> elements,
                                                         PrivateShapeMemo& memo) {
  if (elements.empty()) return true;
  uint32_t word = heap.object(o).shape;
  ObjectShape s = ObjectShape::from_id(shape_id_of(word));
  const ObjectShapeRecord r = heap.shape(s);
  uint64_t old = r.len;
  uint64_t n = elements.size();
  if (old + n >= UINT32_MAX - 1) return zw::Err(AllocationFailure::capacity_overflow());
  for (const PrivateElement& e : elements) {
    VEMLA_CHECK(e.name.is_private_name(), "a private element without a private name");
    // An object without keys holds none of the names yet.
    if (old != 0 && find_own_offset(heap, o, e.name)) return false;
  }
  // Accessors keep their functions in the object's accessor map; fields and methods need none.
  bool any_functions = std::any_of(elements.begin(), elements.end(), [](const PrivateElement& e) {
    return ElementDescriptor::kind_has_functions(kind_of(e));
  });
  // A new instance (no keys yet, a tree shape) takes its elements in one step: the values from
  // the stack, the shape by one transition per name, as below without the key and value lists.
  constexpr size_t kOnStack = 16;
  if (old == 0 && n <= kOnStack && !shape::is_unique(heap, s)) {
    Value first_values[kOnStack];
    for (uint32_t j = 0; j < n; ++j) {
      first_values[j] = elements[j].kind == PrivateElementKind::Method ? elements[j].first : Value();
    }
    auto index = heap.elements().allocate(element_array_key(n), std::span<const Value>(first_values, n));
    if (!index) return zw::Err(index.error());
    if (any_functions) {
      auto map = heap.accessors_entry(o);
      if (!map) return zw::Err(map.error());
    }
    uint32_t walked = word;
    if (memo.gc_count == heap.gc_count() && memo.from == word) {
      walked = memo.to;
    } else {
      for (const PrivateElement& e : elements) {
        auto next = shape::get_child_shape(heap, walked, e.name.raw(), kind_of(e));
        if (!next) return zw::Err(next.error());
        walked = *next;
      }
      // Nothing here collects: the walk belongs to this collection.
      memo = PrivateShapeMemo{heap.gc_count(), word, walked};
    }
    if (ElementDescriptorMap* map = heap.accessors_mut(o)) {
      for (uint32_t j = 0; j < n; ++j) {
        if (ElementDescriptor::kind_has_functions(kind_of(elements[j]))) map->insert(j, *descriptor_of(elements[j]));
      }
      if (map->len() == 0) heap.drop_accessors(o);
    }
    ObjectRecord& rec = heap.object_mut(o);
    rec.shape = (word & kShapeWordFlag) | shape_id_of(walked);
    rec.values = *index;
    heap.count_bytes(8 * n);
    heap.bump_epoch();
    return true;
  }
  // The insertion point: after the leading private names.
  std::vector<uint64_t> keys;
  std::vector<Value> values;
  try {
    keys.reserve(old + n);
    values.reserve(old + n);
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  for (Value k : heap.shape_keys(s)) keys.push_back(k.raw());
  uint32_t i = 0;
  while (i < old && PropertyKey::from_raw(keys[i]).is_private_name()) ++i;
  std::span<Value> current = heap.object_values(o);
  values.assign(current.begin(), current.begin() + i);
  for (const PrivateElement& e : elements) {
    values.push_back(e.kind == PrivateElementKind::Method ? e.first : Value());
  }
  values.insert(values.end(), current.begin() + i, current.end());
  std::vector<uint64_t> names;
  try {
    names.reserve(n);
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  for (const PrivateElement& e : elements) names.push_back(e.name.raw());
  keys.insert(keys.begin() + i, names.begin(), names.end());
  // The attribute kinds likewise: the old ones with the new names' kinds inserted at i.
  std::vector<uint8_t> kinds;
  try {
    kinds.resize(old + n, 0);
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  for (uint32_t j = 0; j < old; ++j) kinds[j < i ? j : j + n] = heap.attribute_kind(s, j);
  for (uint32_t j = 0; j < n; ++j) kinds[i + j] = kind_of(elements[j]);
  // Storage first: the values, the descriptor room, then the shape.
  ElementArrayKey cap = element_array_key(old + n);
  auto index = heap.elements().allocate(cap, values);
  if (!index) return zw::Err(index.error());
  const ElementDescriptorMap* before = heap.accessors(o);
  if (any_functions || before) {
    auto map = heap.accessors_entry(o);
    if (!map) return zw::Err(map.error());
  }
  bool unique = shape::is_unique(heap, s);
  uint32_t new_word = word;
  if (unique) {
    std::vector<Value> slots;
    try {
      slots.reserve(keys.size());
    } catch (const std::bad_alloc&) {
      return zw::Err(AllocationFailure::allocator_error());
    }
    for (uint64_t k : keys) slots.push_back(Value::from_raw(k));
    auto key_index = heap.key_store().allocate(cap, slots);
    if (!key_index) return zw::Err(key_index.error());
    shape::forget_key_index(heap, s);
    ObjectShapeRecord& w = heap.shape_mut(s);
    w.keys = *key_index;
    w.keys_cap = cap;
    w.len = static_cast<uint32_t>(old + n);
    w.values_cap = cap;
    heap.set_shape_attributes(s, std::move(kinds));
    if (i < old) empty_lookup_caches(heap);
  } else {
    uint32_t start = word;
    std::span<const uint64_t> walk(keys);
    std::span<const uint8_t> walk_kinds(kinds);
    if (i < old) {
      if (i == 0) {
        auto root = shape::get_shape_for_prototype(heap, r.prototype);
        if (!root) return zw::Err(root.error());
        start = root->id() | (word & kShapeWordFlag);
      } else {
        ObjectShape a = shape::get_ancestor_shape(heap, s, i);
        if (!a) vemla::engine_fault("a tree shape without its ancestor");
        start = a.id() | (word & kShapeWordFlag);
      }
      walk = walk.subspan(i);
      walk_kinds = walk_kinds.subspan(i);
    } else {
      walk = std::span<const uint64_t>(names);
      walk_kinds = walk_kinds.subspan(i, n);
    }
    auto walked = shape::walk_keys(heap, start, walk, walk_kinds);
    if (!walked) return zw::Err(walked.error());
    start = *walked;
    new_word = (word & kShapeWordFlag) | shape_id_of(start);
  }
  // Apply: accessors of moved keys shift up, the new ones go in.
  if (ElementDescriptorMap* map = heap.accessors_mut(o)) {
    if (i < old) {
      std::vector<ElementDescriptorMap::Entry> moved;
      if (i == 0) {
        moved = map->entries();
        for (const auto& e : moved) map->remove(e.first);
      } else {
        moved = map->take_above(i - 1);
      }
      for (const auto& [at, d] : moved) map->insert(at + static_cast<uint32_t>(n), d);
    }
    for (uint32_t j = 0; j < n; ++j) {
      if (ElementDescriptor::kind_has_functions(kind_of(elements[j]))) map->insert(i + j, *descriptor_of(elements[j]));
    }
    if (map->len() == 0) heap.drop_accessors(o);
  }
  ObjectRecord& rec = heap.object_mut(o);
  rec.shape = new_word;
  rec.values = *index;
  heap.count_bytes(8 * n);
  heap.bump_epoch();
  // A unique shape changed in place (the global object's among them) may have moved its values
  // to another storage class; a tree object took a new shape word, which no global site names.
  if (unique) heap.invalidate_global_binding();
  return true;
}

std::optional<GetResult> private_get(Heap& heap, OrdinaryObject o, PropertyKey name) {
  auto at = find_own_offset(heap, o, name);
  if (!at) return std::nullopt;
  return get(heap, o, name);
}

std::optional<SetResult> private_set(Heap& heap, OrdinaryObject o, PropertyKey name, Value value) {
  auto at = find_own_offset(heap, o, name);
  if (!at) return std::nullopt;
  std::optional<ElementDescriptor> d = heap.property_attributes(o, *at);
  if (d && d->is_accessor()) {
    if (auto setter = d->setter_function()) return SetResult::call(*setter);
    return SetResult::of(false);
  }
  if (d && !d->is_writable_data()) return SetResult::of(false);
  heap.object_values(o)[*at] = value;
  return SetResult::of(true);
}

}  // namespace vemla::ordinary
