// Shapes, ordinary objects and the weak collections: the record kinds the collector traces
// beside strings, symbols and numbers.

#include "vemla-safe/vemla_vm/heap/heap.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>

namespace vemla {

namespace {

// Decides what may be held weakly. Symbol ids up to kWellKnownSymbolCount belong to the well-known
// symbols that every heap starts with, so only symbols made later qualify. Every object value
// qualifies except a proxy revoker function.
bool is_weak_key(Value v) {
  if (v.tag() == ValueTag::Symbol) return v.heap_id() > kWellKnownSymbolCount;
  return v.is_object() && v.tag() != ValueTag::BuiltinProxyRevokerFunction;
}

}  // namespace

namespace {

// Room for one more element, growing geometrically: reserving exactly one more on every append
// would move the whole vector each time.
template <typename V>
void reserve_one_more(V& v) {
  // Does nothing while a spare slot is left. A full vector of fewer than 8 elements goes to 16, a
  // full one of 16 goes to 32. After it returns, one push_back can neither throw nor move the
  // elements, and the creation methods below depend on that.
  if (v.size() < v.capacity()) return;
  v.reserve(v.size() < 8 ? 16 : v.size() * 2);
}

}  // namespace

// The form for callers that cannot handle failure: either kind of AllocationFailure from
// try_create_shape ends in out_of_memory.
ObjectShape Heap::create_shape(uint64_t prototype, std::span<const uint64_t> keys, ObjectShape parent,
                               ElementArrayKey values_cap) {
  auto made = try_create_shape(prototype, keys, parent, values_cap);
  if (!made) out_of_memory();
  return *made;
}

namespace {
// Key lists up to this long are copied into a new key array through the stack.
constexpr size_t kStackKeyWords = 16;
}  // namespace

// Passing Empty for either class means "derive it from the number of keys". The shape is appended
// only after every step that can fail has succeeded, so an error return leaves the number of
// shapes unchanged.
zw::Result<ObjectShape, AllocationFailure> Heap::try_create_shape(uint64_t prototype, std::span<const uint64_t> keys,
                                                                  ObjectShape parent, ElementArrayKey values_cap,
                                                                  ElementArrayKey keys_cap) {
  ZW_ASSERT(shapes_.size() < 0x7FFFFFFE, "shape vector full: shape handles have 31 bits");
  ElementArrayKey cap = keys_cap == ElementArrayKey::Empty ? element_array_key(keys.size()) : keys_cap;
  ObjectShapeRecord r;
  r.prototype = prototype;
  r.len = static_cast<uint32_t>(keys.size());
  r.keys_cap = cap;
  r.values_cap = values_cap == ElementArrayKey::Empty ? element_array_key(keys.size()) : values_cap;
  ZW_ASSERT(element_class_capacity(r.values_cap) >= keys.size(), "values class too small for the keys");
  // EmptyIntrinsic is exempt because no key array is allocated for it below, whatever the number
  // of keys; r.keys then keeps its default.
  ZW_ASSERT(cap == ElementArrayKey::EmptyIntrinsic || element_class_capacity(cap) >= keys.size(),
            "key class too small for the keys");
  r.parent = parent.id();
  // Everything that can fail comes first: the vectors' room, then the key array.
  try {
    // The three vectors are parallel, indexed by the same shape index. Room is made in all of them
    // before anything is appended, so a failure at the second or third cannot leave their lengths
    // different.
    reserve_one_more(shapes_);
    reserve_one_more(shape_transitions_);
    reserve_one_more(shape_attributes_);
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  } catch (const std::length_error&) {
    return zw::Err(AllocationFailure::capacity_overflow());
  }
  if (cap != ElementArrayKey::Empty && cap != ElementArrayKey::EmptyIntrinsic) {
    // The words go through the stack for the few keys most shapes have, through a temporary
    // block for more.
    std::array<Value, kStackKeyWords> stack_words;
    std::vector<Value> words;
    std::span<const Value> source;
    // 16 keys still fit on the stack, 17 take the vector. Both buffers are declared outside the
    // branches because source points into one of them until allocate has read it.
    if (keys.size() <= stack_words.size()) {
      for (size_t i = 0; i < keys.size(); ++i) stack_words[i] = Value::from_raw(keys[i]);
      source = std::span<const Value>(stack_words.data(), keys.size());
    } else {
      try {
        words.reserve(keys.size());
      } catch (const std::bad_alloc&) {
        return zw::Err(AllocationFailure::allocator_error());
      }
      for (uint64_t k : keys) words.push_back(Value::from_raw(k));
      source = words;
    }
    auto index = keys_.allocate(cap, source);
    if (!index) return zw::Err(index.error());
    r.keys = *index;
  }
  shapes_.push_back(r);              // reserved above: cannot throw
  shape_transitions_.emplace_back();  // likewise
  shape_attributes_.emplace_back();   // likewise
  // Charges the slots of the key class, not the keys in use: a class of 4 slots counts 32 + 8 * 4
  // = 64 bytes even when 3 are filled. EmptyIntrinsic is charged as Empty, having no array of its
  // own.
  heap_bytes_add(32 + 8 * element_class_capacity_u32(cap == ElementArrayKey::EmptyIntrinsic ? ElementArrayKey::Empty : cap));
  return stamp(ObjectShape::from_index(shapes_.size() - 1));
}

// A linear scan of the parent's list. The kind is part of the match, so one key can lead to
// different children under different kinds. A miss gives the null handle, which child_shape tests
// as false.
ObjectShape Heap::find_transition(ObjectShape parent, uint64_t key, uint8_t kind) const {
  for (const ShapeTransition& t : shape_transitions(parent)) {
    if (t.key == key && t.kind == kind) return stamp(ObjectShape::from_id(t.child));
  }
  return ObjectShape();
}

// The pair of key and kind must be new to this parent: a duplicate is fatal, so look it up with
// find_transition first, as child_shape does. Room is reserved before the append, and the bytes
// are charged only once the entry is in.
zw::Result<void, AllocationFailure> Heap::add_transition(ObjectShape parent, uint64_t key, ObjectShape child,
                                                         uint8_t kind) {
  std::vector<ShapeTransition>& list = shape_transitions_[check(parent, shape_transitions_.size(), "ObjectShape")];
  for (const ShapeTransition& t : list) {
    if (t.key == key && t.kind == kind) zw::fatal("an existing shape transition would be overwritten");
  }
  try {
    reserve_one_more(list);
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  } catch (const std::length_error&) {
    return zw::Err(AllocationFailure::capacity_overflow());
  }
  list.push_back(ShapeTransition{key, child.id(), kind});
  heap_bytes_add(16);
  return zw::Ok();
}

// A prototype gets one root shape for good; a second registration is fatal, not a replacement.
zw::Result<void, AllocationFailure> Heap::register_root_shape(uint64_t prototype, ObjectShape root) {
  if (prototype_roots_.count(prototype)) zw::fatal("a prototype's root shape was set again");
  try {
    prototype_roots_.emplace(prototype, root.id());
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  heap_bytes_add(32);
  return zw::Ok();
}

// Stores one attribute kind per property offset. Trailing zeros are dropped, since kind 0 stands
// for a property with no special attributes: {0, 3, 0, 0} is kept as {0, 3}.
void Heap::set_shape_attributes(ObjectShape h, std::vector<uint8_t> kinds) {
  while (!kinds.empty() && kinds.back() == 0) kinds.pop_back();
  std::vector<uint8_t>& list = shape_attributes_[check(h, shape_attributes_.size(), "ObjectShape")];
  // Must run before the move below, while both lengths are still known. Only growth is charged; a
  // shorter list leaves the count as it is.
  if (kinds.size() > list.size()) heap_bytes_add(kinds.size() - list.size());
  list = std::move(kinds);
  // The global object's attributes are otherwise a function of its shape word: a change in place
  // (its shape is unique) raises the generation that the global write memo is kept for.
  const uint32_t global = global_binding_cache_.key.global_object;
  // Handle ids start at 1 and 0 means no global object, hence the inclusive bound and the index
  // global - 1.
  if (global != 0 && global <= objects_.size() && objects_[global - 1].shape_handle().id() == h.id()) {
    invalidate_global_binding();
  }
}

// The kind comes from the shape, which objects may share, while getter and setter functions belong
// to the single object. Kind 0 gives nullopt, and a kind without functions is answered from the
// kind alone.
std::optional<ElementDescriptor> Heap::property_attributes(OrdinaryObject o, uint32_t offset) const {
  const uint8_t kind = attribute_kind(object(o).shape_handle(), offset);
  if (kind == 0) return std::nullopt;
  if (!ElementDescriptor::kind_has_functions(kind)) return ElementDescriptor::of_kind(kind);
  const ElementDescriptorMap* map = accessors(o);
  const ElementDescriptor* d = map ? map->get(offset) : nullptr;
  // The object's own descriptor map is asked first; the listed accessor is only a fallback for a
  // getter and setter pair. Its one function fills both roles, and enumerable and configurable are
  // taken from the shape's kind.
  if (!d && ElementDescriptor::of_kind(kind).group() == ElementDescriptorGroup::GetterSetter) {
    if (std::optional<Value> f = listed_accessor(o)) {
      const ElementDescriptor& k = ElementDescriptor::of_kind(kind);
      return ElementDescriptor::make(ElementDescriptorGroup::GetterSetter, k.enumerable(), k.configurable(), *f, *f);
    }
  }
  // The shape promised functions of this group, so a missing or different descriptor means shape
  // and object disagree, and the process stops.
  if (!d || d->group() != ElementDescriptor::of_kind(kind).group()) zw::fatal("an accessor without its functions");
  return d->with_kind(kind);
}

// Keeps the list sorted by object id with one entry per object, which the binary search in
// listed_accessor needs. With ids 3 and 7 present, 9 is appended, 5 goes between them, and 7
// replaces the function already there.
zw::Result<void, AllocationFailure> Heap::add_listed_accessor(OrdinaryObject o, Value function) {
  check(o, objects_.size(), "OrdinaryObject");
  try {
    if (listed_accessors_.empty() || listed_accessors_.back().object < o.id()) {
      listed_accessors_.push_back(ListedAccessor{o.id(), function});
    } else {
      auto at = std::lower_bound(listed_accessors_.begin(), listed_accessors_.end(), o.id(),
                                 [](const ListedAccessor& e, uint32_t id) { return e.object < id; });
      if (at != listed_accessors_.end() && at->object == o.id()) {
        at->function = function;
      } else {
        listed_accessors_.insert(at, ListedAccessor{o.id(), function});
      }
    }
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
  heap_bytes_add(sizeof(ListedAccessor));
  return zw::Ok();
}

std::optional<Value> Heap::listed_accessor(OrdinaryObject o) const {
  auto at = std::lower_bound(listed_accessors_.begin(), listed_accessors_.end(), o.id(),
                             [](const ListedAccessor& e, uint32_t id) { return e.object < id; });
  // lower_bound gives the first id not below the wanted one, which may be a later object's, so
  // equality is checked too.
  if (at == listed_accessors_.end() || at->object != o.id()) return std::nullopt;
  return at->function;
}

// Finds the object's descriptor map or creates an empty one. The 48 bytes are charged only on
// creation, so repeated calls for one object do not raise the count again.
zw::Result<ElementDescriptorMap*, AllocationFailure> Heap::accessors_entry(OrdinaryObject o) {
  check(o, objects_.size(), "OrdinaryObject");
  try {
    auto [at, fresh] = accessors_.try_emplace(o.id());
    if (fresh) heap_bytes_add(48);
    return &at->second;
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  }
}

// Gives the shape reached by adding one key, reusing a recorded transition so that objects gaining
// the same keys in the same order share shapes. The transition is recorded last, once the child
// exists.
ObjectShape Heap::child_shape(ObjectShape parent, uint64_t key) {
  if (ObjectShape found = find_transition(parent, key)) return found;
  const ObjectShapeRecord& p = shape(parent);
  // Prototype and length are copied out because create_shape may move the shapes_ vector, which
  // would leave p dangling.
  uint64_t prototype = p.prototype;
  uint32_t len = p.len;
  if (len >= UINT32_MAX - 1) out_of_memory();
  ElementArrayKey values_cap = element_array_key(uint64_t{len} + 1);
  // The keys are copied out first: the new shape's key array is made in the store they live in.
  std::vector<uint64_t> keys;
  grow([&] { keys.reserve(uint64_t{len} + 1); });
  for (Value k : shape_keys(parent)) keys.push_back(k.raw());
  // The new key goes last, so existing offsets hold in the child: after a parent of 3 keys, the
  // new property's value is at offset 3.
  keys.push_back(key);
  ObjectShape child = create_shape(prototype, keys, parent, values_cap);
  if (!add_transition(parent, key, child)) out_of_memory();
  return child;
}

std::span<const Value> Heap::shape_keys(ObjectShape h) const {
  const ObjectShapeRecord& r = shape(h);
  // A shape without keys may have no key array, so it must return before the store is consulted.
  // Otherwise the span is cut to len, hiding the unused slots of the size class.
  if (r.len == 0) return {};
  return keys_.size_class(r.keys_cap).slots(r.keys, "Invalid key array").first(r.len);
}

OrdinaryObject Heap::create_object(ObjectShape shape_handle, std::span<const Value> values) {
  auto made = try_create_object(shape_handle, values);
  if (!made) out_of_memory();
  return *made;
}

// There must be exactly one value per key of the shape. As with shapes, the record is appended
// last, so a failed allocation leaves the number of objects unchanged.
zw::Result<OrdinaryObject, AllocationFailure> Heap::try_create_object(ObjectShape shape_handle,
                                                                      std::span<const Value> values) {
  const ObjectShapeRecord& s = shape(shape_handle);
  ZW_ASSERT(values.size() == s.len, "object values must match the shape");
  ZW_ASSERT(objects_.size() < UINT32_MAX - 1, "heap vector full: a record kind holds fewer than 2^32 - 1 records");
  ElementArrayKey cap = s.values_cap;
  try {
    // The old address is kept to tell whether reserving moved the records. The memo is dropped
    // only then, and the push_back below cannot move them again.
    const ObjectRecord* const records = objects_.data();
    reserve_one_more(objects_);
    // The global slot memo keeps where the global object's record lies.
    if (objects_.data() != records) global_binding_cache_.slots = GlobalSlotMemo{};
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  } catch (const std::length_error&) {
    return zw::Err(AllocationFailure::capacity_overflow());
  }
  ObjectRecord r;
  r.shape = shape_handle.id();
  // An object without values (a constructor's fresh instance) names the empty vector.
  if (cap != ElementArrayKey::Empty) {
    auto index = elements_.allocate(cap, values);
    if (!index) return zw::Err(index.error());
    r.values = *index;
  }
  objects_.push_back(r);  // reserved above
  heap_bytes_add(8 + 8 * element_class_capacity_u32(cap));
  return stamp(OrdinaryObject::from_index(objects_.size() - 1));
}

// Hands out a writable view, so the write is noted beforehand: later stores through the span pass
// no method of the heap. The size class is read from the object's current shape, so shape and
// values vector must agree.
std::span<Value> Heap::object_values(OrdinaryObject h) {
  const ObjectRecord& r = objects_[check(h, objects_.size(), "OrdinaryObject")];
  note_values_write(h.id());
  const ObjectShapeRecord& s = shapes_[r.shape_handle().index()];
  if (s.len == 0) return {};
  return elements_.size_class(s.values_cap).slots(r.values, "Invalid ElementsVector: No item at index").first(s.len);
}

WeakMap Heap::create_weak_map(OrdinaryObject backing) {
  ZW_ASSERT(weak_maps_.size() < UINT32_MAX - 1, "heap vector full: a record kind holds fewer than 2^32 - 1 records");
  grow([&] {
    WeakMapRecord r;
    r.backing = backing.id();
    weak_maps_.push_back(std::move(r));
  });
  heap_bytes_add(64);
  return stamp(WeakMap::from_index(weak_maps_.size() - 1));
}

// Keys are compared by their raw word, that is by identity. An existing entry has its value
// replaced in place.
void Heap::weak_map_set(WeakMap m, Value key, Value value) {
  ZW_ASSERT(is_weak_key(key), "weak map key must be an object or an unregistered symbol");
  auto& entries = weak_map(m).entries;
  uint64_t hash = weak_key_hash(key.raw());
  auto same_key = [&](const WeakMapEntry& e) { return e.key == key.raw(); };
  if (auto at = entries.find(hash, same_key)) {
    entries.slot(*at).value = value;
  } else {
    // Growing is done apart from the insertion so that it runs under grow. The table rehashes from
    // the stored raw keys, with the same function used for lookups.
    if (entries.growth_left() == 0) {
      grow([&] { entries.reserve([](const WeakMapEntry& e) { return weak_key_hash(e.key); }); });
    }
    // The failed find above establishes that the key is absent, which insert_unique takes for
    // granted.
    entries.insert_unique(hash, WeakMapEntry{key.raw(), value});
  }
  heap_bytes_add(16);
}

// A missing key gives the default Value, so a caller cannot tell it from a stored default Value.
Value Heap::weak_map_get(WeakMap m, Value key) const {
  const auto& entries = weak_map(m).entries;
  auto at = entries.find(weak_key_hash(key.raw()), [&](const WeakMapEntry& e) { return e.key == key.raw(); });
  return at ? entries.slot(*at).value : Value();
}

WeakRef Heap::create_weak_ref(Value target, OrdinaryObject backing) {
  // A well-known symbol may be a target too: it is marked by every collection, so the reference
  // never clears.
  ZW_ASSERT(is_weak_key(target) || target.tag() == ValueTag::Symbol,
            "weak reference target must be an object or an unregistered symbol");
  ZW_ASSERT(weak_refs_.size() < UINT32_MAX - 1, "heap vector full: a record kind holds fewer than 2^32 - 1 records");
  // The new reference starts with its target kept alive, as if it had just been dereferenced.
  grow([&] { weak_refs_.push_back(WeakRefRecord{target.raw(), backing.id(), true}); });
  heap_bytes_add(16);
  return stamp(WeakRef::from_index(weak_refs_.size() - 1));
}

// A target word of 0 marks a cleared reference and gives the default Value. Otherwise the read
// itself sets keep_alive, which is why this is not const; the flag stays set until
// clear_kept_alive.
Value Heap::weak_ref_deref(WeakRef r) {
  WeakRefRecord& rec = weak_ref(r);
  if (rec.target == 0) return Value();
  rec.keep_alive = true;
  return Value::from_raw(rec.target);
}

// Ends the hold placed by creation and by every weak_ref_deref so far; a later deref sets the flag
// again for its own reference.
void Heap::clear_kept_alive() {
  for (WeakRefRecord& r : weak_refs_) r.keep_alive = false;
}

// The creation methods above only add to heap_bytes_; the count is compared with the threshold
// here, and reaching it exactly is enough to collect. The flag forces a collection at each such
// point whatever the count.
void Heap::gc_point(GcScope& gc) {
  if (collect_at_every_gc_point_ || heap_bytes_ >= gc_threshold_) heap_gc(*this, gc, {});
}

}  // namespace vemla
