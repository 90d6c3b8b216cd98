#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"

namespace vemla::ordinary {

namespace {

using Alloc = zw::Result<void, AllocationFailure>;

uint64_t object_word(OrdinaryObject o) { return Value::heap(ValueTag::Object, o.id()).raw(); }
uint64_t prototype_word(std::optional<OrdinaryObject> p) { return p ? object_word(*p) : 0; }

// One link of a prototype chain as the ordinary walks see it: the end (null), an ordinary object
// they go on with, or an object of another kind, where they stop and hand the walk back.
struct Link {
  std::optional<OrdinaryObject> ordinary;
  std::optional<Object> other;
  bool end() const { return !ordinary && !other; }
};
Link link_of_word(uint64_t word) {
  if (word == 0) return Link{};
  Value v = Value::from_raw(word);
  if (v.tag() == ValueTag::Object) return Link{OrdinaryObject::from_id(v.heap_id()), std::nullopt};
  return Link{std::nullopt, Object::from_value(v)};
}

ObjectShape shape_of(const Heap& heap, OrdinaryObject o) { return heap.object(o).shape_handle(); }

// SameValue.
bool same_value(const Heap& heap, Value a, Value b) {
  if (a.raw() == b.raw()) return true;
  if (a.is_string() && b.is_string()) return heap.string_bytes(a) == heap.string_bytes(b);
  if (a.is_number() && b.is_number()) {
    double x = Number::try_from(a)->into_f64(heap);
    double y = Number::try_from(b)->into_f64(heap);
    if (x != x && y != y) return true;
    return x == y && std::signbit(x) == std::signbit(y);
  }
  return false;
}

std::optional<ElementDescriptor> descriptor_at(const Heap& heap, OrdinaryObject o, uint32_t offset) {
  return heap.property_attributes(o, offset);
}

// The value slots of an object with room for `len` entries of class `cap` (separate classes own
// arrays of their own length).
zw::Result<uint32_t, AllocationFailure> allocate_values(Heap& heap, ElementArrayKey cap, std::span<const Value> values) {
  auto index = heap.elements().allocate(cap, values);
  if (!index) return zw::Err(index.error());
  return *index;
}

// Room for one more accessor in the object's accessor map (made when it has none).
Alloc reserve_accessor(Heap& heap, OrdinaryObject o) {
  auto map = heap.accessors_entry(o);
  if (!map) return zw::Err(map.error());
  try {
    (*map)->reserve(1);
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  return zw::Ok();
}

// Gives `o` the attribute list `kinds` over its keys (same keys, same order). A tree shape is
// left for the tree shape of the same keys with these attributes, which objects changed alike
// share: the keys before the first changed one are kept (their ancestor), the rest are walked
// again with the new kinds. A unique shape changes in place; so does an object whose list, or
// whose walk, would be long (it takes a unique shape first, once). Values stay where they are:
// the length, and with it the values class, do not change.
Alloc set_object_kinds(Heap& heap, OrdinaryObject o, std::vector<uint8_t> kinds) {
  while (!kinds.empty() && kinds.back() == 0) kinds.pop_back();
  uint32_t word = heap.object(o).shape;
  ObjectShape s = ObjectShape::from_id(shape_id_of(word));
  uint32_t first = 0;
  const uint32_t len = heap.shape(s).len;
  if (!shape::is_unique(heap, s)) {
    std::span<const uint8_t> old = heap.shape_attributes(s);
    auto kind_in = [](std::span<const uint8_t> list, uint32_t i) -> uint8_t { return i < list.size() ? list[i] : 0; };
    while (first < len && kind_in(old, first) == kind_in(kinds, first)) ++first;
    if (first == len) return zw::Ok();
    if (kinds.size() >= shape::kMaxTreeAttributes || len - first >= shape::kMaxTreeAttributes) {
      if (auto made = shape::make_shape_unique(heap, o); !made) return zw::Err(made.error());
      word = heap.object(o).shape;
      s = ObjectShape::from_id(shape_id_of(word));
    }
  }
  if (shape::is_unique(heap, s)) {
    heap.set_shape_attributes(s, std::move(kinds));
    return zw::Ok();
  }
  // The keys from the first change on, copied out (new shapes may move the key store).
  std::vector<uint64_t> rest;
  try {
    rest.reserve(len - first);
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  std::span<const Value> all = heap.shape_keys(s);
  for (uint32_t i = first; i < len; ++i) rest.push_back(all[i].raw());
  uint32_t start;
  if (first == 0) {
    auto root = shape::get_shape_for_prototype(heap, heap.shape(s).prototype);
    if (!root) return zw::Err(root.error());
    start = root->id();
  } else {
    ObjectShape ancestor = shape::get_ancestor_shape(heap, s, first);
    if (!ancestor) vemla::engine_fault("a tree shape without its ancestor");
    start = ancestor.id();
  }
  std::span<const uint8_t> rest_kinds =
      first < kinds.size() ? std::span<const uint8_t>(kinds).subspan(first) : std::span<const uint8_t>();
  auto target = shape::walk_keys(heap, start | (word & kShapeWordFlag), rest, rest_kinds);
  if (!target) return zw::Err(target.error());
  heap.object_mut(o).shape = (word & kShapeWordFlag) | shape_id_of(*target);
  return zw::Ok();
}

// Changes the attributes of one slot: the only place attributes of existing properties change
// one by one. The kind goes to the shape, an accessor's functions to the object's accessor map.
// It bumps the epoch so memos of attributes (the cached-global write check among them) are
// dropped.
Alloc set_slot_attributes(Heap& heap, OrdinaryObject o, uint32_t offset, std::optional<ElementDescriptor> d) {
  const uint8_t kind = d ? d->kind() : 0;
  const bool functions = ElementDescriptor::kind_has_functions(kind);
  if (functions) {
    // Room in the accessor map first: nothing may fail after the shape changed.
    if (auto room = reserve_accessor(heap, o); !room) return room;
  }
  ObjectShape s = shape_of(heap, o);
  if (heap.attribute_kind(s, offset) != kind) {
    auto kinds = shape::attributes_with(heap, s, offset, kind);
    if (!kinds) return zw::Err(kinds.error());
    if (auto set = set_object_kinds(heap, o, std::move(*kinds)); !set) return zw::Err(set.error());
  }
  if (functions) {
    heap.accessors_mut(o)->insert(offset, *d);  // room reserved above
  } else if (ElementDescriptorMap* map = heap.accessors_mut(o)) {
    map->remove(offset);
    if (map->len() == 0) heap.drop_accessors(o);
  }
  heap.bump_epoch();
  return zw::Ok();
}

// The descriptor of a stored property: none for a plain writable, enumerable, configurable one.
std::optional<ElementDescriptor> element_of(const PropertyDescriptor& d) {
  DescriptorFields f;
  f.get = d.get;
  f.set = d.set;
  f.writable = d.is_accessor() ? std::nullopt : std::optional<bool>(d.writable.value_or(false));
  f.enumerable = d.enumerable.value_or(false);
  f.configurable = d.configurable.value_or(false);
  return ElementDescriptor::of_property_descriptor(f);
}

// Appends `key` with `value` (a hole for an accessor) and attributes `d` to `o`. Everything
// that can fail is obtained before the object changes.
// The `len` values of `o`, held in class `cap`: read through the class, the shape's own reading
// when the class is not a plain one.
std::span<const Value> current_values(Heap& heap, OrdinaryObject o, uint32_t len, ElementArrayKey cap) {
  if (len == 0) return {};
  if (cap >= ElementArrayKey::E1 && cap <= ElementArrayKey::E32) {
    const ElementSizeClass& c = heap.elements().size_class_of_checked(cap);
    uint32_t values = heap.object(o).values;
    const Value* first = c.find_slot(values, 0);
    if (first && c.find_slot(values, len - 1) == first + (len - 1)) return std::span<const Value>(first, len);
  }
  return heap.object_values(o);
}

// Room in the values of `o` (`len` values in class `old_cap`) for one more, `value`: a new
// vector holding the values and `value` when the class changes (its index answered; the old one
// is still the object's), else the same vector reserved in place (none answered; the caller
// writes `value`). A failure leaves the object as it was.
zw::Result<std::optional<uint32_t>, AllocationFailure> grow_values_by_one(Heap& heap, OrdinaryObject o, uint32_t len,
                                                                          ElementArrayKey old_cap, Value value) {
  ElementArrayKey new_cap = element_array_key(uint64_t{len} + 1);
  if (new_cap == old_cap) {
    if (auto grown = heap.elements().reserve_in_place(new_cap, heap.object(o).values, uint64_t{len} + 1); !grown) {
      return zw::Err(grown.error());
    }
    return std::optional<uint32_t>();
  }
  // The values and the new one side by side: on the stack for a small object.
  constexpr uint32_t kOnStack = 16;
  Value small[kOnStack];
  std::vector<Value> copy;
  std::span<const Value> all;
  std::span<const Value> current = current_values(heap, o, len, old_cap);
  if (len < kOnStack) {
    std::copy(current.begin(), current.end(), small);
    small[current.size()] = value;
    all = std::span<const Value>(small, current.size() + 1);
  } else {
    try {
      copy.reserve(uint64_t{len} + 1);
    } catch (const std::bad_alloc&) {
      return zw::Err(AllocationFailure::allocator_error());
    }
    copy.assign(current.begin(), current.end());
    copy.push_back(value);
    all = copy;
  }
  auto index = allocate_values(heap, new_cap, all);
  if (!index) return zw::Err(index.error());
  return std::optional<uint32_t>(*index);
}

// The values of `o` after growing (its shape already the grown one): the new vector in place of
// the old (released), or `value` written at `len` of the vector reserved in place.
void commit_values(Heap& heap, OrdinaryObject o, uint32_t len, ElementArrayKey old_cap, uint32_t old_values,
                   std::optional<uint32_t> moved, Value value) {
  if (moved) {
    // The new vector was made holding `value` already.
    heap.object_mut(o).values = *moved;
    heap.elements().release(old_cap, old_values);  // the old vector is nobody's now
    return;
  }
  Value* slot = old_cap >= ElementArrayKey::E1 && old_cap <= ElementArrayKey::E32
                    ? heap.elements().size_class_of_checked(old_cap).find_slot(old_values, len)
                    : nullptr;
  if (slot) {
    *slot = value;
  } else {
    heap.object_values(o)[len] = value;
  }
}

// The usual addition without the general steps: a plain data property on an extensible object of
// a tree shape whose transition for the key was taken just before (objects built alike). False
// when the general path must run; an allocation failure leaves the object as it was.
zw::Result<bool, AllocationFailure> add_by_recent_transition(Heap& heap, OrdinaryObject o, PropertyKey key, Value value) {
  uint32_t word = heap.object(o).shape;
  uint32_t child = shape::find_recent_plain_child(heap, word, key.raw());
  if (child == 0) return false;
  const ObjectShapeRecord& r = heap.shape(ObjectShape::from_id(shape_id_of(word)));
  uint32_t len = r.len;
  ElementArrayKey old_cap = r.values_cap;
  uint32_t values = heap.object(o).values;
  // The two usual steps without the copies of the general growth: the first value takes a new
  // vector of the smallest class, and a value with room in its flat vector (which owns all the
  // slots of its class) is written in place.
  if (len == 0 && old_cap == ElementArrayKey::Empty) {
    uint32_t index = heap.elements().size_class_of_checked(ElementArrayKey::E1).allocate_one_in_room(value);
    if (index == 0) {
      auto made = heap.elements().allocate(ElementArrayKey::E1, std::span<const Value>(&value, 1));
      if (!made) return zw::Err(made.error());
      index = *made;
    }
    ObjectRecord& record = heap.object_mut(o);
    record.shape = child;
    record.values = index;
    heap.bump_epoch_for_tree_addition();
    return true;
  }
  if (old_cap >= ElementArrayKey::E1 && old_cap <= ElementArrayKey::E16 && element_array_key(uint64_t{len} + 1) == old_cap) {
    if (Value* slot = heap.elements().size_class_of_checked(old_cap).find_slot(values, len)) {
      *slot = value;
      heap.object_mut(o).shape = child;
      heap.bump_epoch_for_tree_addition();
      return true;
    }
  }
  auto grown = grow_values_by_one(heap, o, len, old_cap, value);
  if (!grown) return zw::Err(grown.error());
  heap.object_mut(o).shape = child;
  commit_values(heap, o, len, old_cap, values, *grown, value);
  heap.bump_epoch_for_tree_addition();
  return true;
}

// add_property past its first step (a plain data property's addition along the recent
// transition, tried already).
Alloc add_property_general(Heap& heap, OrdinaryObject o, PropertyKey key, Value value, std::optional<ElementDescriptor> d);

Alloc add_property(Heap& heap, OrdinaryObject o, PropertyKey key, Value value, std::optional<ElementDescriptor> d) {
  if (!d) {
    auto quick = add_by_recent_transition(heap, o, key, value);
    if (!quick) return zw::Err(quick.error());
    if (*quick) return zw::Ok();
  }
  return add_property_general(heap, o, key, value, d);
}

Alloc add_property_general(Heap& heap, OrdinaryObject o, PropertyKey key, Value value, std::optional<ElementDescriptor> d) {
  const uint8_t kind = d ? d->kind() : 0;
  if (kind != 0) {
    // A key with attributes past the tree shapes' limit: the object takes a unique shape.
    ObjectShape s0 = shape_of(heap, o);
    if (!shape::is_unique(heap, s0) && heap.shape(s0).len + 1 >= shape::kMaxTreeAttributes) {
      if (auto made = shape::make_shape_unique(heap, o); !made) return zw::Err(made.error());
    }
  }
  const bool functions = ElementDescriptor::kind_has_functions(kind);
  uint32_t word = heap.object(o).shape;
  ObjectShape s = ObjectShape::from_id(shape_id_of(word));
  const ObjectShapeRecord& r = heap.shape(s);
  uint32_t len = r.len;
  if (len >= UINT32_MAX - 1) return zw::Err(AllocationFailure::capacity_overflow());
  bool unique = shape::is_unique(heap, s);
  ElementArrayKey old_cap = r.values_cap;
  uint32_t values = heap.object(o).values;
  auto grown = grow_values_by_one(heap, o, len, old_cap, value);
  if (!grown) return zw::Err(grown.error());
  std::optional<uint32_t> moved = *grown;
  if (functions) {
    if (auto room = reserve_accessor(heap, o); !room) return room;
  }
  auto child = shape::get_child_shape(heap, word, key.raw(), kind);
  if (!child) return zw::Err(child.error());
  heap.object_mut(o).shape = *child;
  commit_values(heap, o, len, old_cap, values, moved, value);
  if (functions) heap.accessors_mut(o)->insert(len, *d);  // room reserved above
  if (unique) {
    heap.bump_epoch();
    caches::invalidate_property(heap, o, word, key, len);
  } else {
    heap.bump_epoch_for_tree_addition();
  }
  return zw::Ok();
}

// The values of `o` without slot `offset`, moved to class `cap` (a new vector) or shifted down in
// place when the class stays.
zw::Result<std::optional<uint32_t>, AllocationFailure> values_without(Heap& heap, OrdinaryObject o, uint32_t offset,
                                                                       ElementArrayKey old_cap, ElementArrayKey cap) {
  if (cap == old_cap) return std::optional<uint32_t>();
  bool empty = cap == ElementArrayKey::Empty || cap == ElementArrayKey::EmptyIntrinsic;
  if (!empty && !heap.elements().size_class(cap).separate()) {
    // A flat vector of the smaller class, filled in place: the classes differ, so the old slots
    // stay where they are while the new vector is made.
    auto index = heap.elements().allocate(cap, {});
    if (!index) return zw::Err(index.error());
    std::span<const Value> from = heap.object_values(o);
    std::span<Value> to = heap.elements().size_class(cap).slots(*index, "Invalid ElementsVector: No item at index");
    std::copy(from.begin(), from.begin() + offset, to.begin());
    std::copy(from.begin() + offset + 1, from.end(), to.begin() + offset);
    return std::optional<uint32_t>(*index);
  }
  std::span<Value> current = heap.object_values(o);
  std::vector<Value> copy;
  try {
    copy.reserve(current.size());
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  for (size_t i = 0; i < current.size(); ++i) {
    if (i != offset) copy.push_back(current[i]);
  }
  auto index = allocate_values(heap, cap, copy);
  if (!index) return zw::Err(index.error());
  return std::optional<uint32_t>(*index);
}

// Accessor functions above `offset` move down one slot; the ones at `offset` go.
void shift_accessors_down(Heap& heap, OrdinaryObject o, uint32_t offset) {
  ElementDescriptorMap* map = heap.accessors_mut(o);
  if (!map) return;
  map->remove(offset);
  for (auto& [index, d] : map->take_above(offset)) map->insert(index - 1, d);
  if (map->len() == 0) heap.drop_accessors(o);
}

using shape::walk_keys;

std::vector<uint64_t> key_words(const Heap& heap, ObjectShape s) {
  std::vector<uint64_t> out;
  std::span<const Value> keys = heap.shape_keys(s);
  try {
    out.reserve(keys.size());
  } catch (const std::bad_alloc&) {
    return {};
  }
  for (Value k : keys) out.push_back(k.raw());
  return out;
}

// The recent-deletion cache's entry for tree shape `s` and `offset` (emptied after a collection):
// what a change of a tree shape leads to is the same tree shape every time, since transitions
// only go in a collection. Sealing and freezing are remembered there too, under offsets that no
// key has (a shape holds fewer than 2^32 - 2 keys).
constexpr uint32_t kSealedOffset = UINT32_MAX - 1;
constexpr uint32_t kFrozenOffset = UINT32_MAX;
RecentDeletion& recent_change(Heap& heap, ObjectShape s, uint32_t offset) {
  ShapeMemos& memos = heap.shape_memos();
  if (memos.deletions_gc_count != heap.gc_count()) {
    memos.deletions.fill(RecentDeletion{});
    memos.deletions_gc_count = heap.gc_count();
  }
  return memos.deletions[(s.id() * 8 + offset) % memos.deletions.size()];
}

// The tree shape of the keys of tree shape `s` without the one at `offset`. The last key's
// removal leads back to the parent. Otherwise the shape is found along existing transitions from
// the ancestor with `offset` keys as far as they go and made for the rest; the answer is kept in
// the recent-deletion cache, since it stays the same until a collection.
zw::Result<uint32_t, AllocationFailure> tree_shape_without(Heap& heap, ObjectShape s, uint32_t offset) {
  const ObjectShapeRecord r = heap.shape(s);
  uint32_t len = r.len;
  if (offset + 1 == len && r.parent != 0) {
    ObjectShape parent = ObjectShape::from_id(shape_id_of(r.parent));
    if (heap.shape(parent).len == offset) return parent.id();
  }
  RecentDeletion& memo = recent_change(heap, s, offset);
  if (memo.shape == s.id() && memo.offset == offset) return memo.target;
  // The later keys are copied out first (new shapes may move the key store); few keys fit on the
  // stack.
  uint32_t later = len - offset - 1;
  uint64_t small[16];
  uint8_t small_kinds[16];
  std::vector<uint64_t> large;
  std::vector<uint8_t> large_kinds;
  std::span<uint64_t> rest;
  std::span<uint8_t> rest_kinds;
  if (later <= 16) {
    rest = std::span<uint64_t>(small, later);
    rest_kinds = std::span<uint8_t>(small_kinds, later);
  } else {
    try {
      large.resize(later);
      large_kinds.resize(later);
    } catch (const std::bad_alloc&) {
      return zw::Err(AllocationFailure::allocator_error());
    }
    rest = large;
    rest_kinds = large_kinds;
  }
  std::span<const Value> all = heap.shape_keys(s);
  for (uint32_t i = 0; i < later; ++i) {
    rest[i] = all[offset + 1 + i].raw();
    rest_kinds[i] = heap.attribute_kind(s, offset + 1 + i);
  }
  uint32_t start;
  if (offset == 0) {
    auto root = shape::get_shape_for_prototype(heap, r.prototype);
    if (!root) return zw::Err(root.error());
    start = root->id();
  } else {
    ObjectShape ancestor = shape::get_ancestor_shape(heap, s, offset);
    if (!ancestor) vemla::engine_fault("a tree shape without its ancestor");
    start = ancestor.id();
  }
  auto target = walk_keys(heap, start, rest, rest_kinds);
  if (!target) return zw::Err(target.error());
  uint32_t id = shape_id_of(*target);
  // A collection cannot run here, so `memo` still points at the entry.
  memo = RecentDeletion{s.id(), offset, id};
  return id;
}

// The delete of the last key of a tree shape whose parent holds the other keys: the object
// steps back to the parent shape. Its values stay where they are when the parent keeps their
// class (the vacated slot becomes a hole), else they move to a vector of the parent's class.
// None when the parent is not that shape or the classes are not both flat.
std::optional<Alloc> delete_last_key(Heap& heap, OrdinaryObject o, const ObjectShapeRecord& r, uint32_t offset) {
  ObjectShape parent = ObjectShape::from_id(shape_id_of(r.parent));
  const ObjectShapeRecord& p = heap.shape(parent);
  if (p.len != offset) return std::nullopt;
  ElementArrayStore& elements = heap.elements();
  ElementSizeClass& from = elements.size_class_of_checked(r.values_cap);
  uint32_t values = heap.object(o).values;
  Value* slot = from.find_slot(values, offset);
  if (!slot) {
    if (from.separate()) return std::nullopt;  // a separate array shorter than its shape: the general path
    vemla::engine_fault("Invalid ElementsVector: No item at index");
  }
  std::optional<uint32_t> moved;
  if (p.values_cap != r.values_cap) {
    if (p.values_cap == ElementArrayKey::Empty || p.values_cap == ElementArrayKey::EmptyIntrinsic) return std::nullopt;
    ElementSizeClass& to = elements.size_class_of_checked(p.values_cap);
    if (to.separate() || from.separate()) return std::nullopt;
    auto index = to.allocate(std::span<const Value>(slot - offset, offset));
    if (!index) return Alloc(zw::Err(index.error()));
    moved = *index;
  }
  ObjectRecord& rec = heap.object_mut(o);
  rec.shape = (rec.shape & kShapeWordFlag) | parent.id();
  if (moved) {
    rec.values = *moved;
    from.release(values);
  } else {
    *slot = Value();
  }
  return Alloc(zw::Ok());
}

// A read of slot `offset` of `holder`: the value, or its accessor's getter.
// The value slot at `offset` of an object whose records are given (no span built).
const Value& value_slot(const Heap& heap, const ObjectRecord& record, const ObjectShapeRecord& r, uint32_t offset) {
  const Value* slot = offset < r.len && r.values_cap != ElementArrayKey::Empty && r.values_cap != ElementArrayKey::EmptyIntrinsic
                          ? heap.elements().size_class_of_checked(r.values_cap).find_slot(record.values, offset)
                          : nullptr;
  if (!slot) vemla::engine_fault("a property offset beyond the object's values");
  return *slot;
}

// The answer of a read of stored value `v` at `offset` of `holder`: the value, or for a hole
// the accessor's getter (an accessor without one, and a private field not yet written, read
// undefined).
GetResult read_value(const Heap& heap, OrdinaryObject holder, uint32_t offset, Value v) {
  if (v.is_some()) return GetResult::of(v);
  std::optional<ElementDescriptor> d = descriptor_at(heap, holder, offset);
  if (d && d->is_accessor()) {
    if (auto g = d->getter_function()) return GetResult::call(*g);
  }
  return GetResult::of(Value::undefined());
}

// The value slot at `offset` of an object whose cache entry recorded its values class `cls`
// (a tree shape's class, fixed with the shape word the entry matched): no shape read. Null for
// class 0 (read the shape) and for a slot the class does not hold.
inline Value* slot_in_class(Heap& heap, const ObjectRecord& record, uint8_t cls, uint32_t offset) {
  auto key = static_cast<ElementArrayKey>(cls);
  if (key < ElementArrayKey::E1 || key > ElementArrayKey::E32) return nullptr;
  return heap.elements().size_class_of_checked(key).find_slot(record.values, offset);
}

GetResult read_slot(const Heap& heap, OrdinaryObject holder, uint32_t offset) {
  const ObjectRecord& record = heap.object(holder);
  return read_value(heap, holder, offset, value_slot(heap, record, heap.shape(record.shape_handle()), offset));
}

Link prototype_link(const Heap& heap, OrdinaryObject o) { return link_of_word(heap.shape(shape_of(heap, o)).prototype); }

// The object on the chain of `o` (shape word `word`) that holds `key`, and the offset there, or
// the first prototype of another kind (`next`) when no ordinary object before it holds the key.
// The cache, when given, gets the entry for `word`: own, on a holder (holders have unique shapes,
// so their changes reach the caches), or missing. A walk handed over at another kind records
// nothing: what lies beyond it is not known here.
struct Found {
  std::optional<OrdinaryObject> holder;
  uint32_t offset = 0;
  std::optional<Object> next;
  Value value;  // the holder's stored value (a hole for an accessor)
};
// `own_checked`: the caller looked at the own properties of `o` already (and found no key).
Found find_on_chain(Heap& heap, OrdinaryObject o, uint32_t word, PropertyKey key, PropertyLookupCache cache,
                    bool own_checked = false) {
  for (OrdinaryObject p = o;; own_checked = false) {
    // The records stay in place through the lookup (it only reads objects and shapes).
    const ObjectRecord& record = heap.object(p);
    const ObjectShapeRecord& r = heap.shape(record.shape_handle());
    if (auto at = own_checked ? std::nullopt : shape::find_key_offset(heap, r, key.raw())) {
      Value value = value_slot(heap, record, r, *at);
      if (cache) {
        if (p.id() == o.id()) {
          cache.insert_own(heap, word, *at);
        } else if (shape::is_unique(heap, shape_of(heap, p))) {
          cache.insert_on_prototype(heap, word, *at, object_word(p));
        }
      }
      return Found{p, *at, std::nullopt, value};
    }
    Link up = link_of_word(r.prototype);
    if (up.other) return Found{std::nullopt, 0, up.other, Value()};
    if (up.end()) break;
    p = *up.ordinary;
  }
  if (cache) cache.insert_missing(heap, word);
  return Found{};
}

}  // namespace

zw::Result<OrdinaryObject, AllocationFailure> create_object(Heap& heap, std::optional<OrdinaryObject> prototype,
                                                            std::span<const Entry> entries) {
  std::vector<uint64_t> keys;
  std::vector<Value> values;
  try {
    keys.reserve(entries.size());
    values.reserve(entries.size());
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  // A repeated key keeps its first position and takes the last value. Short lists (literals)
  // search the keys; long ones (a rest of many keys) index them, so the walk stays linear.
  constexpr size_t kSearchedKeys = 32;
  std::unordered_map<uint64_t, size_t> index;
  try {
    if (entries.size() > kSearchedKeys) index.reserve(entries.size());
    for (const Entry& e : entries) {
      std::optional<size_t> at;
      if (entries.size() > kSearchedKeys) {
        auto [it, added] = index.try_emplace(e.key.raw(), keys.size());
        if (!added) at = it->second;
      } else if (auto found = std::find(keys.begin(), keys.end(), e.key.raw()); found != keys.end()) {
        at = static_cast<size_t>(found - keys.begin());
      }
      if (at) {
        values[*at] = e.value;
        continue;
      }
      keys.push_back(e.key.raw());
      values.push_back(e.value);
    }
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  auto root = shape::get_shape_for_prototype(heap, prototype_word(prototype));
  if (!root) return zw::Err(root.error());
  auto word = walk_keys(heap, root->id(), keys);
  if (!word) return zw::Err(word.error());
  return heap.try_create_object(ObjectShape::from_id(shape_id_of(*word)), values);
}

std::optional<uint32_t> find_own_offset(Heap& heap, OrdinaryObject o, PropertyKey key) {
  return shape::find_key_offset(heap, shape_of(heap, o), key.raw());
}

std::optional<PropertyDescriptor> get_own_property(Heap& heap, OrdinaryObject o, PropertyKey key) {
  auto at = find_own_offset(heap, o, key);
  if (!at) return std::nullopt;
  return own_property_at(heap, o, *at);
}

PropertyDescriptor own_property_at(Heap& heap, OrdinaryObject o, uint32_t offset) {
  std::optional<ElementDescriptor> d = descriptor_at(heap, o, offset);
  PropertyDescriptor out;
  if (d && d->is_accessor()) {
    out.get = d->getter_function().value_or(Value::undefined());
    out.set = d->setter_function().value_or(Value::undefined());
  } else {
    Value v = heap.object_values(o)[offset];
    out.value = v.is_some() ? v : Value::undefined();
    out.writable = !d || d->is_writable_data();
  }
  out.enumerable = !d || d->enumerable();
  out.configurable = !d || d->configurable();
  return out;
}

zw::Result<bool, AllocationFailure> fix_own_properties(Heap& heap, OrdinaryObject o, bool frozen,
                                                       const std::function<bool()>& keep_going) {
  // The new attribute list in one pass over the keys, then one change of shape: the functions of
  // accessors stay where they are (only their enumerable and configurable bits are in the shape).
  const ObjectShape s = shape_of(heap, o);
  const uint32_t n = heap.shape(s).len;
  // A tree shape sealed or frozen before (since the last collection): its answer, the poll still
  // taken once per key.
  const bool tree = !shape::is_unique(heap, s);
  const uint32_t level = frozen ? kFrozenOffset : kSealedOffset;
  if (tree) {
    if (const RecentDeletion& memo = recent_change(heap, s, level); memo.shape == s.id() && memo.offset == level) {
      const uint32_t target = memo.target;
      for (uint32_t offset = 0; offset < n; ++offset) {
        if (!keep_going()) return false;
      }
      if (target != s.id()) {
        ObjectRecord& rec = heap.object_mut(o);
        rec.shape = (rec.shape & kShapeWordFlag) | target;
        heap.bump_epoch();
      }
      return true;
    }
  }
  std::vector<uint8_t> kinds;
  try {
    kinds.resize(n);
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  bool changed = false;
  for (uint32_t offset = 0; offset < n; ++offset) {
    if (!keep_going()) return false;
    uint8_t kind = heap.attribute_kind(s, offset);
    kinds[offset] = kind;
    if (PropertyKey::from_raw(heap.shape_keys(s)[offset].raw()).is_private_name()) continue;
    // Not configurable: the kind's low bit; read-only: the writable data group becomes the
    // read-only one.
    uint8_t next = static_cast<uint8_t>(kind | 1);
    if (frozen && next < 4) next = static_cast<uint8_t>(next + 4);
    kinds[offset] = next;
    changed |= next != kind;
  }
  if (changed) {
    if (auto set = set_object_kinds(heap, o, std::move(kinds)); !set) return zw::Err(set.error());
    heap.bump_epoch();
  }
  if (const ObjectShape now = shape_of(heap, o); tree && !shape::is_unique(heap, now)) {
    // No collection ran above, so the entry is still the one to fill.
    recent_change(heap, s, level) = RecentDeletion{s.id(), level, now.id()};
  }
  return true;
}

std::optional<bool> own_properties_fixed(Heap& heap, OrdinaryObject o, bool frozen,
                                         const std::function<bool()>& keep_going) {
  // The poll runs no script, so the shape and its keys stay as read here.
  const ObjectShape s = shape_of(heap, o);
  const uint32_t n = heap.shape(s).len;
  const auto keys = heap.shape_keys(s);
  for (uint32_t offset = 0; offset < n; ++offset) {
    if (!keep_going()) return std::nullopt;
    if (PropertyKey::from_raw(keys[offset].raw()).is_private_name()) continue;
    const uint8_t kind = heap.attribute_kind(s, offset);
    // Kind 0 is a writable, enumerable, configurable data property; the low bit is "not
    // configurable", kinds below 4 writable data.
    if ((kind & 1) == 0) return false;
    if (frozen && kind < 4) return false;
  }
  return true;
}

std::optional<Object> get_prototype_of(const Heap& heap, OrdinaryObject o) {
  uint64_t word = heap.shape(shape_of(heap, o)).prototype;
  if (word == 0) return std::nullopt;
  return Object::from_value(Value::from_raw(word));
}

bool is_extensible(const Heap& heap, OrdinaryObject o) { return (heap.object(o).shape & kShapeWordFlag) == 0; }

void prevent_extensions(Heap& heap, OrdinaryObject o) {
  heap.object_mut(o).shape |= kShapeWordFlag;
  heap.bump_epoch();
}

zw::Result<bool, AllocationFailure> set_prototype_of(Heap& heap, OrdinaryObject o,
                                                     std::optional<OrdinaryObject> prototype) {
  if (heap.shape(shape_of(heap, o)).prototype == prototype_word(prototype)) return true;
  if (!is_extensible(heap, o)) return false;
  // The chain from the new prototype must not reach `o`; a repeated object ends the walk, and so
  // do a proxy and a module namespace. Other kinds keep their prototype where only the kinds'
  // dispatch reads it: the change is refused rather than risk a cycle.
  std::unordered_set<uint32_t> seen;
  for (Link p{prototype, std::nullopt}; !p.end();) {
    if (p.other) {
      if (p.other->kind() == ValueTag::Proxy || p.other->kind() == ValueTag::Module) break;
      return false;
    }
    if (p.ordinary->id() == o.id()) return false;
    if (!seen.insert(p.ordinary->id()).second) break;
    p = prototype_link(heap, *p.ordinary);
  }
  uint32_t word = heap.object(o).shape;
  ObjectShape s = ObjectShape::from_id(shape_id_of(word));
  if (shape::is_unique(heap, s)) {
    // In place: the new prototype becomes unique first, as every prototype of a shape is.
    if (prototype) {
      auto made = shape::make_shape_unique(heap, *prototype);
      if (!made) return zw::Err(made.error());
    }
    heap.shape_mut(s).prototype = prototype_word(prototype);
    caches::forget_through(heap, o, word);
    heap.invalidate_global_binding();
    return true;
  }
  std::vector<uint64_t> keys = key_words(heap, s);
  if (keys.size() != heap.shape(s).len) return zw::Err(AllocationFailure::allocator_error());
  auto kinds = shape::attributes_of(heap, s);
  if (!kinds) return zw::Err(kinds.error());
  auto root = shape::get_shape_for_prototype(heap, prototype_word(prototype));
  if (!root) return zw::Err(root.error());
  auto target = walk_keys(heap, root->id(), keys, *kinds);
  if (!target) return zw::Err(target.error());
  heap.object_mut(o).shape = (word & kShapeWordFlag) | shape_id_of(*target);
  heap.bump_epoch();
  return true;
}

zw::Result<OrdinaryObject, AllocationFailure> create_object_with_properties(
    Heap& heap, uint64_t prototype, std::span<const std::pair<PropertyKey, PropertyDescriptor>> properties) {
  // The keys, values and attribute kinds side by side: on the stack for the few properties these
  // objects start with.
  constexpr size_t kOnStack = 8;
  uint64_t small_keys[kOnStack];
  Value small_values[kOnStack];
  uint8_t small_kinds[kOnStack];
  std::vector<uint64_t> large_keys;
  std::vector<Value> large_values;
  std::vector<uint8_t> large_kinds;
  std::span<uint64_t> keys(small_keys, properties.size() <= kOnStack ? properties.size() : 0);
  std::span<Value> values(small_values, keys.size());
  std::span<uint8_t> kinds(small_kinds, keys.size());
  if (properties.size() > kOnStack) {
    try {
      large_keys.resize(properties.size());
      large_values.resize(properties.size());
      large_kinds.resize(properties.size());
    } catch (const std::bad_alloc&) {
      return zw::Err(AllocationFailure::allocator_error());
    }
    keys = large_keys;
    values = large_values;
    kinds = large_kinds;
  }
  // OrdinaryDefineOwnProperty of an absent key on an extensible object: ValidateAndApply's step
  // 2, the descriptor's fields with the defaults for the absent ones.
  bool functions = false;
  size_t last_kind = 0;  // one past the last key with attributes
  for (size_t i = 0; i < properties.size(); ++i) {
    const PropertyDescriptor& desc = properties[i].second;
    keys[i] = properties[i].first.raw();
    values[i] = desc.is_accessor() ? Value() : desc.value.value_or(Value::undefined());
    std::optional<ElementDescriptor> d = element_of(desc);
    kinds[i] = d ? d->kind() : 0;
    if (kinds[i] != 0) last_kind = i + 1;
    functions |= ElementDescriptor::kind_has_functions(kinds[i]);
  }
  auto root = shape::get_shape_for_prototype(heap, prototype);
  if (!root) return zw::Err(root.error());
  ObjectShape made_shape;
  if (last_kind >= shape::kMaxTreeAttributes) {
    // Too many attributes for a tree shape: a unique shape of these keys.
    auto unique = heap.try_create_shape(prototype, keys, ObjectShape(), ElementArrayKey::Empty);
    if (!unique) return zw::Err(unique.error());
    made_shape = *unique;
    std::vector<uint8_t> list;
    try {
      list.assign(kinds.begin(), kinds.end());
    } catch (const std::bad_alloc&) {
      return zw::Err(AllocationFailure::allocator_error());
    }
    heap.set_shape_attributes(made_shape, std::move(list));
  } else {
    auto word = walk_keys(heap, root->id(), keys, kinds.first(last_kind));
    if (!word) return zw::Err(word.error());
    made_shape = ObjectShape::from_id(shape_id_of(*word));
  }
  auto made = heap.try_create_object(made_shape, values);
  if (!made) return zw::Err(made.error());
  if (functions) {
    auto map = heap.accessors_entry(*made);
    if (!map) return zw::Err(map.error());
    for (uint32_t i = 0; i < properties.size(); ++i) {
      if (!ElementDescriptor::kind_has_functions(kinds[i])) continue;
      try {
        (*map)->insert(i, *element_of(properties[i].second));
      } catch (const std::bad_alloc&) {
        return zw::Err(AllocationFailure::allocator_error());
      }
    }
  }
  return *made;
}

zw::Result<bool, AllocationFailure> define_own_property(Heap& heap, OrdinaryObject o, PropertyKey key,
                                                        const PropertyDescriptor& desc) {
  auto at = find_own_offset(heap, o, key);
  // ValidateAndApplyPropertyDescriptor.
  if (!at) {
    // 2. current is undefined: refuse on a non-extensible object, else create the property.
    if (!is_extensible(heap, o)) return false;
    std::optional<ElementDescriptor> d = element_of(desc);
    Value value = desc.is_accessor() ? Value() : desc.value.value_or(Value::undefined());
    auto added = add_property(heap, o, key, value, d);
    if (!added) return zw::Err(added.error());
    return true;
  }
  uint32_t offset = *at;
  PropertyDescriptor current = *get_own_property(heap, o, key);
  // 4. A descriptor without fields changes nothing.
  if (desc.is_generic() && !desc.enumerable && !desc.configurable) return true;
  // 5. A non-configurable property accepts only compatible changes.
  if (!*current.configurable) {
    if (desc.configurable.value_or(false)) return false;
    if (desc.enumerable && *desc.enumerable != *current.enumerable) return false;
    if (!desc.is_generic() && desc.is_accessor() != current.is_accessor()) return false;
    if (current.is_accessor()) {
      if (desc.get && !same_value(heap, *desc.get, *current.get)) return false;
      if (desc.set && !same_value(heap, *desc.set, *current.set)) return false;
    } else if (!*current.writable) {
      if (desc.writable.value_or(false)) return false;
      if (desc.value && !same_value(heap, *desc.value, *current.value)) return false;
    }
  }
  // 6. The merged property.
  PropertyDescriptor next;
  next.enumerable = desc.enumerable.value_or(*current.enumerable);
  next.configurable = desc.configurable.value_or(*current.configurable);
  if (current.is_data() && desc.is_accessor()) {
    next.get = desc.get.value_or(Value::undefined());
    next.set = desc.set.value_or(Value::undefined());
  } else if (current.is_accessor() && desc.is_data()) {
    next.value = desc.value.value_or(Value::undefined());
    next.writable = desc.writable.value_or(false);
  } else if (current.is_accessor()) {
    next.get = desc.get.value_or(*current.get);
    next.set = desc.set.value_or(*current.set);
  } else {
    next.value = desc.value.value_or(*current.value);
    next.writable = desc.writable.value_or(*current.writable);
  }
  std::optional<ElementDescriptor> d = element_of(next);
  std::optional<ElementDescriptor> old = descriptor_at(heap, o, offset);
  bool same_attributes = (!d && !old) || (d && old && *d == *old);
  if (!same_attributes) {
    auto changed = set_slot_attributes(heap, o, offset, d);
    if (!changed) return zw::Err(changed.error());
  }
  heap.object_values(o)[offset] = next.is_accessor() ? Value() : *next.value;
  return true;
}

zw::Result<bool, AllocationFailure> create_data_property(Heap& heap, OrdinaryObject o, PropertyKey key, Value value) {
  return define_own_property(heap, o, key, PropertyDescriptor::data(value));
}

zw::Result<void, AllocationFailure> add_absent_data_property(Heap& heap, OrdinaryObject o, PropertyKey key, Value value) {
#ifndef NDEBUG
  VEMLA_CHECK(is_extensible(heap, o) && !find_own_offset(heap, o, key), "an absent key added to an extensible object");
#endif
  // A writable, enumerable, configurable data property has no descriptor.
  auto quick = add_by_recent_transition(heap, o, key, value);
  if (!quick) return zw::Err(quick.error());
  if (*quick) return zw::Ok();
  return add_property_general(heap, o, key, value, std::nullopt);
}

bool append_along_transition(Heap& heap, OrdinaryObject o, uint32_t from, uint32_t to, std::span<const Value> values) {
  ObjectRecord& record = heap.object_mut(o);
  if (values.empty() || record.shape != from) return false;
  const ObjectShapeRecord& r = heap.shape(ObjectShape::from_id(shape_id_of(from)));
  const uint64_t len = r.len;
  const ElementArrayKey cap = r.values_cap;
  if (cap < ElementArrayKey::E1 || cap > ElementArrayKey::E16 || element_array_key(len + values.size()) != cap) return false;
  // The last slot first: a flat vector with it has the ones before it too, side by side.
  Value* const last = heap.elements().size_class_of_checked(cap).find_slot(record.values, len + values.size() - 1);
  if (last == nullptr) return false;
  std::copy(values.begin(), values.end(), last + 1 - values.size());
  record.shape = to;
  heap.bump_epoch();
  return true;
}

GetResult get(Heap& heap, OrdinaryObject o, PropertyKey key, PropertyLookupCache cache) {
  const ObjectRecord& record = heap.object(o);
  uint32_t word = record.shape;
  if (!cache) {
    // Without a cache to fill, own properties first: one record read each, the walk only for
    // inherited keys.
    const ObjectShapeRecord& r = heap.shape(record.shape_handle());
    if (auto at = shape::find_key_offset(heap, r, key.raw())) {
      Value v = value_slot(heap, record, r, *at);
      return v.is_some() ? GetResult::of(v) : read_value(heap, o, *at, v);
    }
    if (r.prototype == 0) return GetResult::of(Value::undefined());
    Found found = find_on_chain(heap, o, word, key, cache, true);
    if (found.holder) return read_value(heap, *found.holder, found.offset, found.value);
    return found.next ? GetResult::go_on(*found.next) : GetResult::of(Value::undefined());
  }
  {
    if (auto f = cache.find(heap, word)) {
      switch (f->where) {
        case PropertyLookupCache::Found::Where::Own:
          if (const Value* slot = slot_in_class(heap, record, f->values_class, f->offset); slot && slot->is_some()) {
            return GetResult::of(*slot);
          }
          return read_slot(heap, o, f->offset);
        case PropertyLookupCache::Found::Where::Holder:
          // A holder of another kind (the kinds' fast paths record them) is read the slow way.
          if (Link h = link_of_word(f->holder); h.ordinary) return read_slot(heap, *h.ordinary, f->offset);
          break;
        case PropertyLookupCache::Found::Where::Missing: return GetResult::of(Value::undefined());
      }
    }
  }
  Found found = find_on_chain(heap, o, word, key, cache);
  if (found.holder) return read_value(heap, *found.holder, found.offset, found.value);
  return found.next ? GetResult::go_on(*found.next) : GetResult::of(Value::undefined());
}

HasResult has_property(Heap& heap, OrdinaryObject o, PropertyKey key, PropertyLookupCache cache) {
  uint32_t word = heap.object(o).shape;
  if (cache) {
    if (auto f = cache.find(heap, word)) return HasResult{f->where != PropertyLookupCache::Found::Where::Missing, {}};
  }
  Found found = find_on_chain(heap, o, word, key, cache);
  return HasResult{found.holder.has_value(), found.next};
}

zw::Result<SetResult, AllocationFailure> set(Heap& heap, OrdinaryObject o, PropertyKey key, Value value,
                                             std::optional<OrdinaryObject> receiver, PropertyLookupCache cache) {
  // Fast path: an own writable data property of the receiver found through the cache.
  // The slot is found as the cached [[Get]] finds it: through the entry's values class when it
  // recorded one, else through the shape.
  if (cache && receiver && receiver->id() == o.id()) {
    const ObjectRecord& record = heap.object(o);
    if (auto f = cache.find(heap, record.shape); f && f->where == PropertyLookupCache::Found::Where::Own) {
      if (!ElementDescriptor::kind_blocks_write(heap.attribute_kind(record.shape_handle(), f->offset))) {
        Value* slot = slot_in_class(heap, record, f->values_class, f->offset);
        if (!slot) slot = &heap.object_values(o)[f->offset];
        *slot = value;
        return SetResult::of(true);
      }
    }
  }
  // OrdinarySetWithOwnDescriptor: 1-2. find the property on the chain; a prototype of another
  // kind takes the [[Set]] over (2.b: return parent.[[Set]](P, V, Receiver)).
  std::optional<PropertyDescriptor> own;
  for (OrdinaryObject p = o;;) {
    if (auto found = get_own_property(heap, p, key)) {
      own = found;
      break;
    }
    Link up = prototype_link(heap, p);
    if (up.other) return SetResult::go_on(*up.other);
    if (up.end()) break;
    p = *up.ordinary;
  }
  if (!own) own = PropertyDescriptor::data(Value::undefined());
  // 2. A data property.
  if (own->is_data()) {
    if (!*own->writable) return SetResult::of(false);
    if (!receiver) return SetResult::of(false);
    if (auto existing = get_own_property(heap, *receiver, key)) {
      if (existing->is_accessor() || !*existing->writable) return SetResult::of(false);
      PropertyDescriptor update;
      update.value = value;
      auto done = define_own_property(heap, *receiver, key, update);
      if (!done) return zw::Err(done.error());
      if (cache && *done && receiver->id() == o.id()) {
        if (auto at = find_own_offset(heap, o, key)) cache.insert_own_once(heap, heap.object(o).shape, *at);
      }
      return SetResult::of(*done);
    }
    auto done = create_data_property(heap, *receiver, key, value);
    if (!done) return zw::Err(done.error());
    return SetResult::of(*done);
  }
  // 3. An accessor: its setter, or failure without one.
  if (own->set->is_undefined()) return SetResult::of(false);
  return SetResult::call(*own->set);
}

zw::Result<bool, AllocationFailure> delete_property(Heap& heap, OrdinaryObject o, PropertyKey key) {
  uint32_t word = heap.object(o).shape;
  ObjectShape s = ObjectShape::from_id(shape_id_of(word));
  const ObjectShapeRecord r = heap.shape(s);
  auto at = shape::find_key_offset(heap, r, key.raw());
  if (!at) return true;
  uint32_t offset = *at;
  // The low bit of an attribute kind: not configurable.
  if (heap.attribute_kind(s, offset) & 1) return false;
  uint32_t len = r.len;
  ElementArrayKey old_cap = r.values_cap;
  ElementArrayKey new_cap = element_array_key(len - 1);
  if (offset + 1 == len && r.parent != 0) {
    if (auto done = delete_last_key(heap, o, r, offset)) {
      if (!*done) return zw::Err(done->error());
      shift_accessors_down(heap, o, offset);
      heap.bump_epoch();
      return true;
    }
  }
  if (shape::is_unique(heap, s)) {
    // The attribute list without the key's kind, made before anything changes.
    std::vector<uint8_t> kinds;
    if (std::span<const uint8_t> a = heap.shape_attributes(s); offset < a.size()) {
      try {
        kinds.assign(a.begin(), a.end());
      } catch (const std::bad_alloc&) {
        return zw::Err(AllocationFailure::allocator_error());
      }
      kinds.erase(kinds.begin() + offset);
    }
    auto moved = values_without(heap, o, offset, old_cap, new_cap);
    if (!moved) return zw::Err(moved.error());
    // The key array: later keys move down, the last slot becomes vacant again.
    shape::forget_key_index(heap, s);
    std::span<Value> keys =
        heap.key_store().size_class(r.keys_cap).slots(r.keys, "Invalid PropertyKeyIndex: No item at index");
    std::move(keys.begin() + offset + 1, keys.begin() + len, keys.begin() + offset);
    keys[len - 1] = Value::from_raw(shape::kVacantKey);
    if (!*moved) {
      std::span<Value> values = heap.object_values(o);
      std::move(values.begin() + offset + 1, values.end(), values.begin() + offset);
      values.back() = Value();
    }
    ObjectShapeRecord& w = heap.shape_mut(s);
    w.len = len - 1;
    w.values_cap = new_cap;
    if (*moved) {
      uint32_t old_values = heap.object(o).values;
      heap.object_mut(o).values = **moved;
      heap.elements().release(old_cap, old_values);
    }
    if (offset < heap.shape_attributes(s).size()) heap.set_shape_attributes(s, std::move(kinds));
    shift_accessors_down(heap, o, offset);
    heap.invalidate_global_binding();
    heap.bump_epoch();
    caches::forget_from_unique(heap, o, word, offset);
    return true;
  }
  // A tree shape: objects built alike share it, and delete alike.
  auto target = tree_shape_without(heap, s, offset);
  if (!target) return zw::Err(target.error());
  auto moved = values_without(heap, o, offset, old_cap, heap.shape(ObjectShape::from_id(*target)).values_cap);
  if (!moved) return zw::Err(moved.error());
  if (!*moved) {
    std::span<Value> values = heap.object_values(o);
    std::move(values.begin() + offset + 1, values.end(), values.begin() + offset);
    values.back() = Value();
  }
  ObjectRecord& rec = heap.object_mut(o);
  rec.shape = (word & kShapeWordFlag) | *target;
  if (*moved) {
    heap.elements().release(old_cap, rec.values);
    rec.values = **moved;
  }
  shift_accessors_down(heap, o, offset);
  heap.bump_epoch();
  return true;
}

std::optional<zw::Result<bool, AllocationFailure>> try_copy_data_properties(Heap& heap, OrdinaryObject target,
                                                                            OrdinaryObject source,
                                                                            std::span<const PropertyKey> excluded,
                                                                            const std::function<bool()>& keep_going) {
  if (shape::is_unique(heap, shape_of(heap, target))) return std::nullopt;
  std::vector<PropertyKey> keys = own_property_keys(heap, source);
  // First pass: everything must be readable without script.
  for (PropertyKey k : keys) {
    auto at = find_own_offset(heap, source, k);
    std::optional<ElementDescriptor> d = descriptor_at(heap, source, *at);
    if (d && d->is_accessor() && d->enumerable()) return std::nullopt;
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i % 256 == 255 && !keep_going()) return zw::Result<bool, AllocationFailure>(false);
    const PropertyKey k = keys[i];
    if (std::find(excluded.begin(), excluded.end(), k) != excluded.end()) continue;
    auto at = find_own_offset(heap, source, k);
    std::optional<ElementDescriptor> d = descriptor_at(heap, source, *at);
    if (d && !d->enumerable()) continue;
    Value v = heap.object_values(source)[*at];
    auto made = create_data_property(heap, target, k, v);
    if (!made) return zw::Result<bool, AllocationFailure>(zw::Err(made.error()));
  }
  return zw::Result<bool, AllocationFailure>(true);
}

std::vector<PropertyKey> own_property_keys(Heap& heap, OrdinaryObject o) {
  std::span<const Value> keys = heap.shape_keys(shape_of(heap, o));
  std::vector<PropertyKey> out;
  heap.grow([&] { out.reserve(keys.size()); });
  // The common object has neither index nor symbol keys: its string keys in shape order.
  size_t indexes = 0;
  size_t symbols = 0;
  for (Value w : keys) {
    PropertyKey k = PropertyKey::from_raw(w.raw());
    if (k.into_u32()) ++indexes;
    else if (k.is_symbol()) ++symbols;
  }
  if (indexes > 0) {
    for (Value w : keys) {
      if (PropertyKey k = PropertyKey::from_raw(w.raw()); k.into_u32()) out.push_back(k);
    }
    std::sort(out.begin(), out.end(), [](PropertyKey a, PropertyKey b) { return *a.into_u32() < *b.into_u32(); });
  }
  for (Value w : keys) {
    PropertyKey k = PropertyKey::from_raw(w.raw());
    if (!k.into_u32() && !k.is_symbol() && !k.is_private_name()) out.push_back(k);
  }
  if (symbols > 0) {
    for (Value w : keys) {
      if (PropertyKey k = PropertyKey::from_raw(w.raw()); k.is_symbol()) out.push_back(k);
    }
  }
  return out;
}

zw::Result<bool, AllocationFailure> complete_private_accessor(Heap& heap, OrdinaryObject o, PropertyKey key, Value getter,
                                                              Value setter) {
  const std::optional<uint32_t> at = find_own_offset(heap, o, key);
  if (!at) return false;
  const std::optional<ElementDescriptor> current = descriptor_at(heap, o, *at);
  if (!current || (current->group() != ElementDescriptorGroup::Getter && current->group() != ElementDescriptorGroup::Setter))
    return false;
  // The half already there keeps its function; the element stays non-enumerable and
  // non-configurable, as every private element is.
  const Value get = getter.is_some() ? getter : current->getter_function().value_or(Value());
  const Value set = setter.is_some() ? setter : current->setter_function().value_or(Value());
  if (!get.is_some() || !set.is_some()) return false;
  auto changed = set_slot_attributes(heap, o, *at, ElementDescriptor::make(ElementDescriptorGroup::GetterSetter, false, false, get, set));
  if (!changed) return zw::Err(changed.error());
  return true;
}

}  // namespace vemla::ordinary
