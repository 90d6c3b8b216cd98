#pragma once
// Array exotic objects over element vectors: the element vector holds the indexed elements (a
// zero word is a hole), a descriptor map beside it the elements that are not plain writable,
// enumerable, configurable data, and the optional backing object everything else. This file
// gives ArrayCreate, ArraySetLength, the Array [[DefineOwnProperty]] parts that touch the length
// and the elements, the own-element reads, and the fast paths and predicates that the
// interpreter and the Array built-ins use on the raw slots.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla::array {

using ordinary::PropertyDescriptor;

// Array lengths are below 2^32; the largest index is 2^32 - 2.
inline constexpr uint64_t kMaxLength = UINT32_MAX;
inline constexpr uint32_t kMaxFastAppendLength = UINT32_MAX - 1;

// --- Records -----------------------------------------------------------------------------------
const ElementsVector& elements(const Heap& heap, Array a);
ElementsVector& elements_mut(Heap& heap, Array a);
uint32_t len(const Heap& heap, Array a);
OrdinaryObject backing_object(const Heap& heap, Array a);
// Records the backing object; an array that has one already ends the process.
void set_backing_object(Heap& heap, Array a, OrdinaryObject backing);
const ElementDescriptorMap* descriptors(const Heap& heap, Array a);
// The first len() value slots.
std::span<Value> as_mut_slice(Heap& heap, Array a);
std::span<const Value> as_slice(const Heap& heap, Array a);

// An empty array: length 0, no storage, length writable, no backing object.
Array create_empty(Heap& heap);
// The empty Array of `[]` and ArrayCreate(0): create_empty, with the backing object that holds
// the running realm's %Array.prototype% outside the agent's first realm (realm_intrinsics.h). An allocation that fails is the
// allocation error.
JsResult<Array> create_empty_in_realm(Agent& agent);
// ArrayCreate(length) with room for `capacity` elements and `prototype` (none or the realm's
// %Array.prototype%: no backing object). Throws RangeError "invalid array length" for a length of
// 2^32 or more; capacities above 4096 consult the heap limit first; an allocation that fails is
// the allocation error. Nothing is created on failure.
JsResult<Array> array_create(Agent& agent, uint64_t length, uint64_t capacity, std::optional<Object> prototype);
JsResult<Array> array_create_of_length(Agent& agent, uint64_t length);
// An array holding `values` (holes for zero words), default prototype.
JsResult<Array> create_from_values(Agent& agent, std::span<const Value> values);
// create_from_values of 1 to 256 values when the next vector of their flat class fits in the
// class's room: the same vector, record and charges, without growth; none, with nothing made,
// otherwise, and outside the first realm (create_from_values answers). Cannot fail and runs no
// script: an array literal's instruction makes its array here.
std::optional<Array> create_short_in_room(Agent& agent, std::span<const Value> values);
// An array holding slots [from, from + count) of `source` (which must have them), default prototype.
JsResult<Array> create_from_range(Agent& agent, Array source, uint32_t from, uint32_t count);

// --- Own properties ----------------------------------------------------------------------------
// The complete descriptor of element `index`, or none (a hole or beyond the length).
std::optional<PropertyDescriptor> get_own_element(const Heap& heap, Array a, uint32_t index);
// The "length" property: {length, writable as the flag, not enumerable, not configurable}.
PropertyDescriptor length_descriptor(const Heap& heap, Array a);
// The Array [[DefineOwnProperty]] of an array index: ValidateAndApplyPropertyDescriptor on the
// element, growing the length when the index is at or past it. `extensible` is the array's
// [[Extensible]]. False answers change nothing.
JsResult<bool> define_own_element(Agent& agent, Array a, uint32_t index, const PropertyDescriptor& desc,
                                  bool extensible);
// ArraySetLength with the converted new length and the descriptor's three attributes.
JsResult<bool> array_set_length(Agent& agent, Array a, uint32_t new_length, std::optional<bool> configurable,
                                std::optional<bool> enumerable, std::optional<bool> writable);
// [[DefineOwnProperty]] of "length" with a descriptor without [[Value]].
bool define_length_attributes(Heap& heap, Array a, const PropertyDescriptor& desc);
// [[Delete]] of an element: false for a non-configurable one; holes and indexes past the length
// answer true.
bool delete_element(Heap& heap, Array a, uint32_t index);
// The element keys, ascending (holes skipped).
void element_keys(const Heap& heap, Array a, std::vector<PropertyKey>& out);

// --- Fast paths and predicates -----------------------------------------------------------------
// The element fast paths below are header-inline: they are the interpreter's indexed reads and
// writes and the appends of the Array built-ins, a few compares and one slot access each, with
// everything else out of line.
namespace detail {
inline constexpr const char* kInvalidArray = "Invalid Array reference";
inline size_t record_of(const Heap& heap, Array a) { return heap.record_index(a, heap.kinds().arrays.size(), kInvalidArray); }
JsResult<void> push_growing(Agent& agent, Array a, Value v);
// push_growing with its allocation failure as such (nothing thrown, the array as it was).
zw::Result<void, AllocationFailure> push_growing_quietly(Heap& heap, Array a, Value v);
bool try_set_general(Agent& agent, Array a, int64_t index, Value v);
}  // namespace detail

// Appends a plain data element; allocation failures are the allocation error. The next slot of
// the vector, when it has one, is a store and a count.
inline JsResult<void> push(Agent& agent, Array a, Value v) {
  Heap& heap = agent.heap();
  ElementsVector& ev = heap.kinds().arrays.elements[detail::record_of(heap, a)];
  if (ev.cap >= ElementArrayKey::E1 && v.is_some()) {
    if (Value* slot = heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, ev.len)) {
      *slot = v;
      ++ev.len;
      return zw::Ok();
    }
  }
  return detail::push_growing(agent, a, v);
}
// The append of a literal's next element when it is a store and a count: a data value onto an
// Array without element descriptors or backing object (its prototype the realm's, nothing to
// refuse the append), its length writable and below the append limit, with a free slot at the
// length. False, touching nothing, otherwise (the caller then takes the general append).
inline bool try_push_in_place(Heap& heap, Array a, Value v) {
  ArrayColumns& c = heap.kinds().arrays;
  const size_t i = detail::record_of(heap, a);
  ElementsVector& ev = c.elements[i];
  if (!v.is_some() || ev.cap < ElementArrayKey::E1 || ev.len >= kMaxFastAppendLength || !ev.len_writable ||
      c.backing[i] != 0 || c.descriptors[i]) {
    return false;
  }
  Value* slot = heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, ev.len);
  if (!slot) return false;
  *slot = v;
  ++ev.len;
  return true;
}
// Moves the storage to the class for length + n (saturating).
JsResult<void> reserve(Agent& agent, Array a, uint32_t n);
// For an Array of length 0 without storage (an empty literal's): a vector holding `values`
// (data words, which may lie in the element store) with room for `room` slots (at least
// values.size(), at most 4096), in one allocation, and the length values.size(). False, touching
// nothing, for any other array or room; the caller has checked that the array takes plain
// appends (allows_fast_set). An allocation that fails is the allocation error.
JsResult<bool> fill_empty(Agent& agent, Array a, std::span<const Value> values, uint32_t room);
// Sets the length without touching values; n must fit the class. Storage a separately grown
// vector cannot reserve is the allocation error, with the length unchanged.
JsResult<void> set_len(Agent& agent, Array a, uint32_t n);
bool has_plain_elements(const Heap& heap, Array a);
// The value of element `index` when the array holds it as a data element; the empty word for a
// hole, an accessor element or an index past the length, where the caller takes the full [[Get]]
// (a bare word: this is the interpreter's indexed read, and an optional costs it a trip through
// memory). Always inline: a call of its own would cost each of the loop's element reads more
// than its body.
[[gnu::always_inline]] inline Value get_fast(const Heap& heap, Array a, uint32_t index) {
  const ElementsVector& v = heap.record_in(a, heap.kinds().arrays.elements, detail::kInvalidArray);
  if (index >= v.len || v.cap < ElementArrayKey::E1) return Value();
  const Value* slot = heap.elements().size_class_of_checked(v.cap).find_slot(v.index, index);
  return slot ? *slot : Value();
}
// Every index below the length holds a value (or a getter element).
bool is_dense(const Heap& heap, Array a);
bool allows_fast_set(const Heap& heap, Array a);
// Stores in place below the length or appends at it (below 2^32 - 2); false sends the caller to
// the full [[Set]]. An element holding a value in an array without element descriptors is
// overwritten inline: the store changes nothing else about the array, whatever its backing object
// says (holes, appends and the rest are checked out of line).
inline bool try_set_fast(Agent& agent, Array a, int64_t index, Value v) {
  Heap& heap = agent.heap();
  ArrayColumns& c = heap.kinds().arrays;
  size_t i = detail::record_of(heap, a);
  const ElementsVector& ev = c.elements[i];
  if (static_cast<uint64_t>(index) < ev.len && ev.cap >= ElementArrayKey::E1 && !c.descriptors[i] && v.is_some()) {
    Value* slot = heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, static_cast<uint64_t>(index));
    if (slot && slot->is_some()) {
      *slot = v;
      return true;
    }
  }
  return detail::try_set_general(agent, a, index, v);
}

// Whether a hole of `a` reads as undefined without a prototype walk: the array keeps plain
// elements with a writable length and the realm's %Array.prototype% as its prototype (through no
// unique or non-extensible backing object), %Array.prototype% is empty and inherits straight from
// %Object.prototype%, which has no prototype, and neither of the two has an integer key.
bool holes_read_as_undefined(const Agent& agent, Array a);
// Whether holes_read_as_undefined's answer for the running realm's prototypes holds until the
// heap's prototype epoch changes: %Array.prototype%'s backing object and %Object.prototype% have
// unique shapes (an object of a tree shape takes keys without raising that epoch).
bool plain_chain_held_by_prototype_epoch(const Agent& agent);

// SameValue over values without conversions (numbers by value, strings by text).
bool same_value(const Heap& heap, Value a, Value b);
// ValidateAndApplyPropertyDescriptor over a complete current descriptor (none: absent): the
// complete descriptor to store, or none to reject.
std::optional<PropertyDescriptor> validate_and_apply(const Heap& heap, const std::optional<PropertyDescriptor>& current,
                                                     bool extensible, const PropertyDescriptor& desc);

}  // namespace vemla::array
