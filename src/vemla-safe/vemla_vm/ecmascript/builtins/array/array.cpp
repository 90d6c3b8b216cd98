#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"

#include <algorithm>
#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/builtins/map/keyed_table.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::array {

namespace {

constexpr const char* kInvalidArrayLength = "invalid array length";
using detail::kInvalidArray;

size_t at(const Heap& heap, Array a) { return heap.record_index(a, heap.kinds().arrays.size(), kInvalidArray); }

// A storage failure of the array's elements, with its reason, as the agent's error (a RangeError,
// or the end of the script when out-of-memory is fatal under a heap limit).
JsError allocation_error(Agent& agent, AllocationFailure failure) { return agent.throw_allocation_exception(failure); }

// The descriptor map, made on first use.
ElementDescriptorMap& descriptors_entry(Heap& heap, Array a) {
  std::unique_ptr<ElementDescriptorMap>& d = heap.kinds().arrays.descriptors[at(heap, a)];
  if (!d) heap.grow([&] { d = std::make_unique<ElementDescriptorMap>(); });
  return *d;
}

void drop_descriptor(Heap& heap, Array a, uint32_t index) {
  std::unique_ptr<ElementDescriptorMap>& d = heap.kinds().arrays.descriptors[at(heap, a)];
  if (!d) return;
  d->remove(index);
  if (d->len() == 0) d.reset();
}

// The complete descriptor of an element from its slot and its descriptor entry.
PropertyDescriptor element_descriptor(Value slot, const ElementDescriptor* d) {
  if (!d) return PropertyDescriptor::data(slot);
  PropertyDescriptor out;
  out.enumerable = d->enumerable();
  out.configurable = d->configurable();
  if (d->is_data()) {
    out.value = slot.is_some() ? slot : Value::undefined();
    out.writable = d->is_writable_data();
  } else {
    out.get = d->getter_function().value_or(Value::undefined());
    out.set = d->setter_function().value_or(Value::undefined());
  }
  return out;
}

// Writes a complete descriptor to element `index` (below the length).
void store_element(Heap& heap, Array a, uint32_t index, const PropertyDescriptor& d) {
  DescriptorFields f;
  f.get = d.get;
  f.set = d.set;
  f.writable = d.writable;
  f.enumerable = d.enumerable.value_or(false);
  f.configurable = d.configurable.value_or(false);
  std::optional<ElementDescriptor> e = ElementDescriptor::of_property_descriptor(f);
  std::span<Value> slots = as_mut_slice(heap, a);
  if (!e) {
    slots[index] = d.value.value_or(Value::undefined());
    drop_descriptor(heap, a, index);
    return;
  }
  slots[index] = e->is_data() ? d.value.value_or(Value::undefined()) : Value();
  ElementDescriptorMap& map = descriptors_entry(heap, a);
  bool added = !map.contains_key(index);
  heap.grow([&] { map.insert(index, *e); });
  if (added) heap.charge(24);
}

}  // namespace

// --- Records -------------------------------------------------------------------------------------

const ElementsVector& elements(const Heap& heap, Array a) { return heap.kinds().arrays.elements[at(heap, a)]; }
ElementsVector& elements_mut(Heap& heap, Array a) { return heap.kinds().arrays.elements[at(heap, a)]; }
uint32_t len(const Heap& heap, Array a) { return elements(heap, a).len; }
OrdinaryObject backing_object(const Heap& heap, Array a) {
  return OrdinaryObject::from_id(heap.kinds().arrays.backing[at(heap, a)]);
}
void set_backing_object(Heap& heap, Array a, OrdinaryObject backing) {
  uint32_t& field = heap.kinds().arrays.backing[at(heap, a)];
  if (field != 0) {
    vemla::engine_fault("Array: a backing object set twice");
  }
  field = backing.id();
}
const ElementDescriptorMap* descriptors(const Heap& heap, Array a) {
  return heap.kinds().arrays.descriptors[at(heap, a)].get();
}
std::span<Value> as_mut_slice(Heap& heap, Array a) { return heap.elements().get_mut(elements(heap, a)); }
std::span<const Value> as_slice(const Heap& heap, Array a) { return heap.elements().get(elements(heap, a)); }

Array create_empty(Heap& heap) { return records::create_array(heap, ElementsVector{}); }

namespace {

// Charges the heap for a vector of class `cap` holding `slots` slots (a flat class's vectors all
// take the class's room), so that making and dropping element storage brings the next
// collection nearer as other allocations do.
void charge_vector(Heap& heap, ElementArrayKey cap, uint64_t slots) {
  if (cap == ElementArrayKey::Empty || cap == ElementArrayKey::EmptyIntrinsic) return;
  const uint64_t room = heap.elements().size_class(cap).separate() ? slots : element_class_capacity(cap);
  heap.charge(8 * room);
}

// The slots a separately grown vector has reserved (0 for a flat one, charged whole when made).
uint64_t separate_room(const Heap& heap, const ElementsVector& v) {
  if (v.cap == ElementArrayKey::Empty || v.cap == ElementArrayKey::EmptyIntrinsic) return 0;
  const ElementSizeClass& c = heap.elements().size_class(v.cap);
  return c.separate() ? c.slots(v.index, kInvalidArray).size() : 0;
}

// Charges the growth of a separately grown vector since it had `before` slots reserved: such a
// vector grows in place, without the class change that charges a flat one.
void charge_separate_growth(Heap& heap, const ElementsVector& v, uint64_t before) {
  const uint64_t after = separate_room(heap, v);
  if (after > before) heap.charge(8 * (after - before));
}

// ElementArrayStore::realloc, charging the heap when the vector moves to a larger class or
// grows within a separately grown one.
zw::Result<void, ElementAllocError> realloc_charged(Heap& heap, ElementsVector& v, uint32_t new_len) {
  const ElementArrayKey before = v.cap;
  const uint64_t room = separate_room(heap, v);
  auto grown = heap.elements().realloc(v, new_len);
  if (grown && v.cap != before) {
    charge_vector(heap, v.cap, new_len);
  } else if (grown) {
    charge_separate_growth(heap, v, room);
  }
  return grown;
}

}  // namespace

namespace {

// ArrayCreate(length, prototype) with room for `capacity` slots whose first ones are `source`'s
// (the rest holes), written once.
// The slots a long copy moves between two charges.
constexpr size_t kCopySlice = size_t{1} << 15;

JsResult<Array> create_with_slots(Agent& agent, uint64_t length, uint64_t capacity, std::optional<Object> prototype,
                                  std::span<const Value> source) {
  Heap& heap = agent.heap();
  // 1. If length > 2^32 - 1, throw a RangeError.
  if (length > kMaxLength) return zw::Err(JsError::engine(ErrorKind::RangeError, kInvalidArrayLength));
  // The storage holds at least the length: slots past the given values are holes.
  capacity = std::max(capacity, length);
  // 2. A prototype other than the realm's %Array.prototype% lives in a backing object, and so
  //    does the realm's own outside the first realm.
  const Object realm_prototype = Object::make(ValueTag::Array, current_intrinsics(agent).array_prototype_id);
  const bool bare = defaults_hold_in_running_realm(agent);
  if (!prototype && !bare) prototype = realm_prototype;
  const bool needs_backing = prototype && (*prototype != realm_prototype || !bare);
  // 3. The size class; above 4096 slots the heap limit is asked first.
  ElementArrayKey cap = element_array_key(capacity);
  // Past 256 slots the vector is a separately grown array (E24) of its own size, as a vector that
  // grows past E12 becomes: a flat vector of 1024, 4096 or 65536 slots would fill (and, for E16,
  // charge) every slot past the length, in a block that is usually cold. Smaller arrays stay flat.
  if (cap == ElementArrayKey::E10 || cap == ElementArrayKey::E12 || cap == ElementArrayKey::E16) cap = ElementArrayKey::E24;
  if (capacity > 4096) {
    auto ok = agent.check_allocation(capacity * 8);
    if (!ok) return zw::Err(ok.error());
  }
  // 4. A vector of that class holding the source, reserved for the capacity. A long source is
  //    copied into the reserved holes a slice at a time, each slice charged: a stop ends the copy
  //    between slices, and the unfinished vector, which no array holds, goes at the next
  //    collection. (A charge runs no script and collects nothing: the source stays where it is.)
  const bool sliced = source.size() > kCopySlice;
  auto index = heap.elements().allocate(cap, sliced ? std::span<const Value>() : source);
  if (!index) return zw::Err(allocation_error(agent, index.error()));
  auto reserved = heap.elements().reserve_in_place(cap, *index, std::min<uint64_t>(capacity, kMaxLength));
  if (!reserved) return zw::Err(allocation_error(agent, reserved.error()));
  charge_vector(heap, cap, std::min<uint64_t>(capacity, kMaxLength));
  if (sliced) {
    ElementsVector copied;
    copied.cap = cap;
    copied.index = *index;
    copied.len = static_cast<uint32_t>(source.size());
    const std::span<Value> slots = heap.elements().get_mut(copied);
    for (size_t from = 0; from < source.size(); from += kCopySlice) {
      const size_t n = std::min(kCopySlice, source.size() - from);
      if (auto p = agent.charge(static_cast<uint32_t>(n)); !p) return zw::Err(p.error());
      std::copy_n(source.data() + from, n, slots.data() + from);
    }
  }
  OrdinaryObject backing;
  if (needs_backing) {
    ObjectShape root = heap.create_shape(prototype->value().raw(), {}, ObjectShape());
    backing = heap.create_object(root, {});
  }
  // 5. The record: the requested length over holes.
  ElementsVector v;
  v.cap = cap;
  v.index = *index;
  v.len = static_cast<uint32_t>(length);
  return records::create_array(heap, v, backing);
}

}  // namespace

// ArrayCreate (ECMAScript 10.4.2.2).
JsResult<Array> array_create(Agent& agent, uint64_t length, uint64_t capacity, std::optional<Object> prototype) {
  return create_with_slots(agent, length, capacity, prototype, {});
}

JsResult<Array> array_create_of_length(Agent& agent, uint64_t length) {
  return array_create(agent, length, length, std::nullopt);
}

JsResult<Array> create_empty_in_realm(Agent& agent) {
  Heap& heap = agent.heap();
  if (defaults_hold_in_running_realm(agent)) return create_empty(heap);
  const Object prototype = Object::make(ValueTag::Array, current_intrinsics(agent).array_prototype_id);
  ObjectShape root = heap.create_shape(prototype.value().raw(), {}, ObjectShape());
  return records::create_array(heap, ElementsVector{}, heap.create_object(root, {}));
}

std::optional<Array> create_short_in_room(Agent& agent, std::span<const Value> values) {
  if (values.empty() || values.size() > element_class_capacity(ElementArrayKey::E8)) return std::nullopt;
  if (!defaults_hold_in_running_realm(agent)) return std::nullopt;
  Heap& heap = agent.heap();
  const ElementArrayKey cap = element_array_key(values.size());
  ElementSizeClass& size_class = heap.elements().size_class_of_checked(cap);
  const uint32_t index = size_class.allocate_in_room(values, {});
  if (index == 0) return std::nullopt;
  ElementsVector v;
  v.cap = cap;
  v.index = index;
  v.len = static_cast<uint32_t>(values.size());
  // A flat vector is charged whole, as charge_vector charges it; the record with it where the
  // columns have room, as create_array charges it.
  if (const std::optional<Array> a = records::create_bare_array_in_room(heap, v)) {
    heap.charge(8 * size_class.capacity() + record_charge::kArray);
    return a;
  }
  heap.charge(8 * size_class.capacity());
  return records::create_array(heap, v, OrdinaryObject());
}

JsResult<Array> create_from_values(Agent& agent, std::span<const Value> values) {
  if (const std::optional<Array> a = create_short_in_room(agent, values)) return *a;
  if (values.size() > kMaxLength) return zw::Err(JsError::engine(ErrorKind::RangeError, kInvalidArrayLength));
  return create_with_slots(agent, values.size(), values.size(), std::nullopt, values);
}

JsResult<Array> create_from_range(Agent& agent, Array source, uint32_t from, uint32_t count) {
  const std::span<const Value> slots = as_slice(agent.heap(), source);
  if (uint64_t{from} + count > slots.size()) vemla::engine_fault("an array range past its slots");
  return create_with_slots(agent, count, count, std::nullopt, slots.subspan(from, count));
}

// --- Own properties ------------------------------------------------------------------------------

std::optional<PropertyDescriptor> get_own_element(const Heap& heap, Array a, uint32_t index) {
  std::span<const Value> slots = as_slice(heap, a);
  if (index >= slots.size()) return std::nullopt;
  const ElementDescriptorMap* map = descriptors(heap, a);
  const ElementDescriptor* d = map ? map->get(index) : nullptr;
  if (!slots[index].is_some() && (!d || d->is_data())) return std::nullopt;
  return element_descriptor(slots[index], d);
}

PropertyDescriptor length_descriptor(const Heap& heap, Array a) {
  const ElementsVector& v = elements(heap, a);
  return PropertyDescriptor{Value::integer(v.len), v.len_writable, std::nullopt, std::nullopt, false, false};
}

bool same_value(const Heap& heap, Value a, Value b) {
  if (a.is_number() && b.is_number()) {
    double x = Number::try_from(a)->into_f64(heap);
    double y = Number::try_from(b)->into_f64(heap);
    if (std::isnan(x) && std::isnan(y)) return true;
    return x == y && std::signbit(x) == std::signbit(y);
  }
  return keyed::same_value_zero(heap, a, b);
}

// ValidateAndApplyPropertyDescriptor (ECMAScript 10.1.6.3), answering the descriptor to store.
std::optional<PropertyDescriptor> validate_and_apply(const Heap& heap, const std::optional<PropertyDescriptor>& current,
                                                     bool extensible, const PropertyDescriptor& desc) {
  // 2. If current is undefined: a new property, only on an extensible object.
  if (!current) {
    if (!extensible) return std::nullopt;
    PropertyDescriptor out;
    out.enumerable = desc.enumerable.value_or(false);
    out.configurable = desc.configurable.value_or(false);
    if (desc.is_accessor()) {
      out.get = desc.get.value_or(Value::undefined());
      out.set = desc.set.value_or(Value::undefined());
    } else {
      out.value = desc.value.value_or(Value::undefined());
      out.writable = desc.writable.value_or(false);
    }
    return out;
  }
  const PropertyDescriptor& cur = *current;
  // 4. If current.[[Configurable]] is false, only compatible changes pass.
  if (!cur.configurable.value_or(false)) {
    if (desc.configurable.value_or(false)) return std::nullopt;
    if (desc.enumerable && *desc.enumerable != cur.enumerable.value_or(false)) return std::nullopt;
    if (!desc.is_generic() && desc.is_accessor() != cur.is_accessor()) return std::nullopt;
    if (cur.is_accessor()) {
      if (desc.get && !same_value(heap, *desc.get, *cur.get)) return std::nullopt;
      if (desc.set && !same_value(heap, *desc.set, *cur.set)) return std::nullopt;
    } else if (!cur.writable.value_or(false)) {
      if (desc.writable.value_or(false)) return std::nullopt;
      if (desc.value && !same_value(heap, *desc.value, *cur.value)) return std::nullopt;
    }
  }
  // 5. Build the new property from current and the fields present in desc.
  PropertyDescriptor out;
  out.enumerable = desc.enumerable.value_or(cur.enumerable.value_or(false));
  out.configurable = desc.configurable.value_or(cur.configurable.value_or(false));
  if (cur.is_data() && desc.is_accessor()) {
    out.get = desc.get.value_or(Value::undefined());
    out.set = desc.set.value_or(Value::undefined());
  } else if (cur.is_accessor() && desc.is_data()) {
    out.value = desc.value.value_or(Value::undefined());
    out.writable = desc.writable.value_or(false);
  } else if (cur.is_accessor()) {
    out.get = desc.get.value_or(*cur.get);
    out.set = desc.set.value_or(*cur.set);
  } else {
    out.value = desc.value.value_or(*cur.value);
    out.writable = desc.writable.value_or(*cur.writable);
  }
  return out;
}

// The array-index step of the Array [[DefineOwnProperty]] (ECMAScript 10.4.2.1, step 3).
JsResult<bool> define_own_element(Agent& agent, Array a, uint32_t index, const PropertyDescriptor& desc,
                                  bool extensible) {
  Heap& heap = agent.heap();
  const ElementsVector& v = elements(heap, a);
  uint32_t length = v.len;
  // b-c. An index at or past a non-writable length is refused.
  if (index >= length && !v.len_writable) return false;
  // d. OrdinaryDefineOwnProperty(A, P, Desc) over the element.
  std::optional<PropertyDescriptor> current = get_own_element(heap, a, index);
  std::optional<PropertyDescriptor> next = validate_and_apply(heap, current, extensible, desc);
  if (!next) return false;
  // The length grows to cover the index before the element is stored.
  if (index >= length) {
    uint32_t new_len = index + 1;
    if (new_len - length > 4096) {
      auto ok = agent.check_allocation(uint64_t{new_len - length} * 8);
      if (!ok) return zw::Err(ok.error());
    }
    ElementsVector& m = elements_mut(heap, a);
    auto grown = realloc_charged(heap, m, new_len);
    if (!grown) return zw::Err(allocation_error(agent, grown.error()));
    std::span<Value> all = heap.elements().size_class(m.cap).slots(m.index, kInvalidArray);
    for (uint32_t i = length; i < new_len && i < all.size(); ++i) all[i] = Value();
    m.len = new_len;
  }
  store_element(heap, a, index, *next);
  return true;
}

// ArraySetLength (ECMAScript 10.4.2.4), after the caller's ToUint32 and ToNumber checks.
JsResult<bool> array_set_length(Agent& agent, Array a, uint32_t new_len, std::optional<bool> configurable,
                                std::optional<bool> enumerable, std::optional<bool> writable) {
  Heap& heap = agent.heap();
  ElementsVector& v = elements_mut(heap, a);
  uint32_t old_len = v.len;
  // 1. Growing (or keeping) the length.
  if (new_len >= old_len) {
    if (configurable.value_or(false) || enumerable.value_or(false)) return false;
    if (!v.len_writable) {
      if (writable.value_or(false) || new_len != old_len) return false;
      return true;
    }
    if (new_len - old_len > 4096) {
      auto ok = agent.check_allocation(uint64_t{new_len - old_len} * 8);
      if (!ok) return zw::Err(ok.error());
    }
    if (new_len > old_len) {
      auto grown = realloc_charged(heap, v, new_len);
      if (!grown) return zw::Err(allocation_error(agent, grown.error()));
      std::span<Value> all = heap.elements().size_class(v.cap).slots(v.index, kInvalidArray);
      for (uint64_t i = old_len; i < new_len && i < all.size(); ++i) all[i] = Value();
    }
    v.len = new_len;
    if (writable) v.len_writable = *writable;
    return true;
  }
  // 2. Shrinking.
  if (!v.len_writable || configurable.value_or(false) || enumerable.value_or(false)) return false;
  bool new_writable = writable.value_or(true);
  uint32_t stop = new_len;  // the first index that stays
  bool blocked = false;
  // 3. Elements with descriptors: the walk goes over the map's entries (not every index), from
  // the highest index down; a non-configurable element stops the truncation just above it.
  if (std::unique_ptr<ElementDescriptorMap>& map = heap.kinds().arrays.descriptors[at(heap, a)]) {
    std::vector<ElementDescriptorMap::Entry> entries = map->entries();
    std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [index, d] : entries) {
      if (index >= old_len || index < new_len) continue;
      if (!d.configurable()) {
        stop = index + 1;
        blocked = true;
        break;
      }
    }
    for (const auto& [index, d] : entries) {
      if (index >= stop && index < old_len) map->remove(index);
    }
    if (map->len() == 0) map.reset();
  }
  ElementsVector& w = elements_mut(heap, a);
  std::span<Value> slots = heap.elements().get_mut(w);
  for (uint32_t i = stop; i < old_len; ++i) slots[i] = Value();
  w.len = stop;
  w.len_writable = w.len_writable && new_writable;
  return !blocked;
}

bool define_length_attributes(Heap& heap, Array a, const PropertyDescriptor& desc) {
  if (desc.is_generic() && !desc.enumerable && !desc.configurable) return true;
  if (desc.configurable.value_or(false) || desc.enumerable.value_or(false) || desc.get || desc.set) return false;
  ElementsVector& v = elements_mut(heap, a);
  if (v.len_writable) {
    if (desc.writable && !*desc.writable) v.len_writable = false;
    return true;
  }
  return !desc.writable.value_or(false);
}

bool delete_element(Heap& heap, Array a, uint32_t index) {
  std::optional<PropertyDescriptor> d = get_own_element(heap, a, index);
  if (!d) return true;
  if (!d->configurable.value_or(false)) return false;
  as_mut_slice(heap, a)[index] = Value();
  drop_descriptor(heap, a, index);
  return true;
}

void element_keys(const Heap& heap, Array a, std::vector<PropertyKey>& out) {
  std::span<const Value> slots = as_slice(heap, a);
  const ElementDescriptorMap* map = descriptors(heap, a);
  for (uint32_t i = 0; i < slots.size(); ++i) {
    if (slots[i].is_some() || (map && map->contains_key(i))) out.push_back(*PropertyKey::try_from(i));
  }
}

// --- Fast paths and predicates -------------------------------------------------------------------

namespace detail {

// The append that the inline push could not do: a hole, or a vector without a next slot. A
// separately grown array takes room for as many again at once (slots past the length are
// holes), others move up a class. A failed allocation leaves the array as it was.
[[gnu::always_inline]] inline zw::Result<void, AllocationFailure> grow_and_push(Heap& heap, Array a, Value v) {
  if (v.tag_byte() == 0) v = Value();  // an empty word is stored as the hole it is
  ElementsVector& ev = elements_mut(heap, a);
  if (ev.cap >= ElementArrayKey::E1) {
    if (Value* slot = heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, ev.len)) {
      *slot = v;
      ++ev.len;
      return zw::Ok();
    }
  }
  if (ev.cap >= ElementArrayKey::E1 && ev.len < element_class_capacity(ev.cap)) {
    ElementSizeClass& c = heap.elements().size_class_of_checked(ev.cap);
    if (c.separate()) {
      uint64_t room = std::min<uint64_t>(std::max<uint64_t>(2 * uint64_t{ev.len}, 16), element_class_capacity(ev.cap));
      const uint64_t had = c.slots(ev.index, kInvalidArray).size();
      auto grown = heap.elements().reserve_in_place(ev.cap, ev.index, room);
      if (!grown) return zw::Err(grown.error());
      charge_separate_growth(heap, ev, had);
      if (Value* slot = c.find_slot(ev.index, ev.len)) {
        *slot = v;
        ++ev.len;
        return zw::Ok();
      }
    }
  }
  const ElementArrayKey before = ev.cap;
  auto r = heap.elements().push(ev, v);
  if (!r) return zw::Err(r.error());
  // A move to a larger class is charged as realloc_charged charges it.
  if (ev.cap != before) charge_vector(heap, ev.cap, ev.len);
  return zw::Ok();
}

zw::Result<void, AllocationFailure> push_growing_quietly(Heap& heap, Array a, Value v) { return grow_and_push(heap, a, v); }

JsResult<void> push_growing(Agent& agent, Array a, Value v) {
  auto r = grow_and_push(agent.heap(), a, v);
  if (!r) return zw::Err(allocation_error(agent, r.error()));
  return zw::Ok();
}

}  // namespace detail

JsResult<void> reserve(Agent& agent, Array a, uint32_t n) {
  ElementsVector& v = elements_mut(agent.heap(), a);
  uint64_t want = std::min<uint64_t>(uint64_t{v.len} + n, UINT32_MAX);
  if (want <= element_class_capacity(v.cap)) return zw::Ok();
  // A large reservation asks the heap limit first: an overcommitting allocator would let a
  // reservation of gigabytes "succeed" and fail only when the pages are touched.
  if (n > 4096) {
    if (auto ok = agent.check_allocation(uint64_t{n} * 8); !ok) return zw::Err(ok.error());
  }
  ElementsVector& m = elements_mut(agent.heap(), a);
  auto r = realloc_charged(agent.heap(), m, static_cast<uint32_t>(want));
  if (!r) return zw::Err(allocation_error(agent, r.error()));
  return zw::Ok();
}

JsResult<bool> fill_empty(Agent& agent, Array a, std::span<const Value> values, uint32_t room) {
  Heap& heap = agent.heap();
  const ElementsVector& v = elements(heap, a);
  if (v.len != 0 || v.cap != ElementArrayKey::Empty || room == 0 || room < values.size() || room > 4096) return false;
  // The size class as ArrayCreate takes it for that capacity (never an empty one: room > 0).
  ElementArrayKey cap = element_array_key(room);
  if (cap == ElementArrayKey::E10 || cap == ElementArrayKey::E12 || cap == ElementArrayKey::E16) cap = ElementArrayKey::E24;
  ElementSizeClass& c = heap.elements().size_class_of_checked(cap);
  auto index = c.allocate(values);
  if (!index) return zw::Err(allocation_error(agent, index.error()));
  // A flat vector has its class's room already; a separate one reserves it, charged as
  // charge_vector charges each.
  if (c.separate()) {
    auto reserved = c.reserve_in_place(*index, room);
    if (!reserved) {
      c.release(*index);
      return zw::Err(allocation_error(agent, reserved.error()));
    }
  }
  heap.charge(8 * (c.separate() ? uint64_t{room} : element_class_capacity(cap)));
  ElementsVector& m = elements_mut(heap, a);
  m.index = *index;
  m.cap = cap;
  m.len = static_cast<uint32_t>(values.size());
  return true;
}

JsResult<void> set_len(Agent& agent, Array a, uint32_t n) {
  ElementsVector& v = elements_mut(agent.heap(), a);
  if (n > element_class_capacity(v.cap)) vemla::engine_fault("Array length exceeds its capacity");
  auto reserved = agent.heap().elements().reserve_in_place(v.cap, v.index, n);
  if (!reserved) return zw::Err(allocation_error(agent, reserved.error()));
  v.len = n;
  return zw::Ok();
}

bool has_plain_elements(const Heap& heap, Array a) { return descriptors(heap, a) == nullptr; }

bool is_dense(const Heap& heap, Array a) {
  std::span<const Value> slots = as_slice(heap, a);
  const ElementDescriptorMap* map = descriptors(heap, a);
  for (uint32_t i = 0; i < slots.size(); ++i) {
    if (slots[i].is_some()) continue;
    const ElementDescriptor* d = map ? map->get(i) : nullptr;
    if (!d || !d->getter_function()) return false;
  }
  return true;
}

namespace {

// The backing-object part of allows_fast_set: extensible and not used as a prototype.
bool backing_allows_fast_set(const Heap& heap, uint32_t backing) {
  if (backing == 0) return true;
  const ObjectRecord& r = heap.object(OrdinaryObject::from_id(backing));
  if (r.shape & kShapeWordFlag) return false;
  const ObjectShapeRecord& s = heap.shape(r.shape_handle());
  // A unique shape (its own key storage, no parent) marks an array used as a prototype.
  bool unique = s.keys_cap != ElementArrayKey::Empty && s.parent == 0;
  return !unique;
}

}  // namespace

bool allows_fast_set(const Heap& heap, Array a) {
  size_t i = at(heap, a);
  const ArrayColumns& c = heap.kinds().arrays;
  if (c.descriptors[i] || !c.elements[i].len_writable) return false;
  return backing_allows_fast_set(heap, c.backing[i]);
}

namespace {

// Whether an ordinary object's shape holds an integer key.
bool has_integer_key(const Heap& heap, OrdinaryObject o) {
  ObjectShape s = heap.object(o).shape_handle();
  std::span<const Value> keys = heap.shape_keys(s);
  uint32_t n = std::min<uint32_t>(heap.shape(s).len, static_cast<uint32_t>(keys.size()));
  for (uint32_t i = 0; i < n; ++i) {
    if (PropertyKey::from_raw(keys[i].raw()).is_integer()) return true;
  }
  return false;
}

[[gnu::always_inline]] inline uint64_t shape_prototype(const Heap& heap, OrdinaryObject o) { return heap.shape(heap.object(o).shape_handle()).prototype; }

}  // namespace

bool holes_read_as_undefined(const Agent& agent, Array a) {
  const Heap& heap = agent.heap();
  const Intrinsics in = current_intrinsics(agent);
  const Value array_proto = Value::heap(ValueTag::Array, in.array_prototype_id);
  // The array itself: plain elements, writable length, the default prototype (one record
  // look-up for each of the two arrays).
  const ArrayColumns& columns = heap.kinds().arrays;
  const size_t i = at(heap, a);
  if (columns.descriptors[i] != nullptr || !columns.elements[i].len_writable) return false;
  if (OrdinaryObject b = OrdinaryObject::from_id(columns.backing[i]); b.id() != 0) {
    if (!ordinary::is_extensible(heap, b) || shape::is_unique(heap, heap.object(b).shape_handle())) return false;
    if (shape_prototype(heap, b) != array_proto.raw()) return false;
  }
  // %Array.prototype%: empty, inheriting from %Object.prototype%, which inherits from nothing.
  const size_t p = at(heap, in.array_prototype());
  if (columns.elements[p].len != 0) return false;
  OrdinaryObject proto_backing = OrdinaryObject::from_id(columns.backing[p]);
  // The rest (its elements aside) is read from shapes: the prototypes and keys of unique shapes
  // change only with the prototype epoch (a prototype change bumps it as a key change does), so
  // the answer is memoized while both have one.
  ShapeMemos& memo = heap.shape_memos();
  const uint32_t realm_id = agent.current_realm().id();
  if (memo.plain_array_chain_realm == realm_id && memo.plain_array_chain_backing == proto_backing.id() &&
      memo.plain_array_chain_epoch == heap.prototype_epoch() && memo.plain_array_chain_gc_count == heap.gc_count()) {
    return true;
  }
  OrdinaryObject object_proto = in.object_prototype();
  if (proto_backing.id() != 0 && shape_prototype(heap, proto_backing) != Object::ordinary(object_proto).value().raw()) {
    return false;
  }
  if (shape_prototype(heap, object_proto) != 0) return false;
  // No integer key on either.
  if (proto_backing.id() != 0 && has_integer_key(heap, proto_backing)) return false;
  if (has_integer_key(heap, object_proto)) return false;
  if (plain_chain_held_by_prototype_epoch(agent)) {
    memo.plain_array_chain_realm = realm_id;
    memo.plain_array_chain_backing = proto_backing.id();
    memo.plain_array_chain_epoch = heap.prototype_epoch();
    memo.plain_array_chain_gc_count = heap.gc_count();
  }
  return true;
}

bool plain_chain_held_by_prototype_epoch(const Agent& agent) {
  const Heap& heap = agent.heap();
  const Intrinsics in = current_intrinsics(agent);
  const OrdinaryObject backing = OrdinaryObject::from_id(heap.kinds().arrays.backing[at(heap, in.array_prototype())]);
  return (backing.id() == 0 || shape::is_unique(heap, heap.object(backing).shape_handle())) &&
         shape::is_unique(heap, heap.object(in.object_prototype()).shape_handle());
}

bool detail::try_set_general(Agent& agent, Array a, int64_t index, Value v) {
  Heap& heap = agent.heap();
  if (index < 0) return false;
  size_t i = at(heap, a);
  ArrayColumns& c = heap.kinds().arrays;
  ElementsVector& ev = c.elements[i];
  if (c.descriptors[i] || !ev.len_writable || !backing_allows_fast_set(heap, c.backing[i])) return false;
  if (index < ev.len) {
    if (ev.cap < ElementArrayKey::E1) vemla::engine_fault("Invalid ElementsVector: No item at index");
    Value* slot = heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, static_cast<uint64_t>(index));
    if (!slot) vemla::engine_fault("Invalid ElementsVector: No item at index");
    *slot = v;
    return true;
  }
  if (index == ev.len && ev.len < kMaxFastAppendLength) return static_cast<bool>(push(agent, a, v));
  return false;
}

}  // namespace vemla::array
