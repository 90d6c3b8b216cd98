#pragma once
// What the Array.prototype families share: integer-keyed property steps on any object (Get, Set,
// HasProperty, DeletePropertyOrThrow with the index as an Integer key), the element read of the
// callback loops (`get_element_if_present`), the relative-position rule, the interrupt step of
// every generic loop, the callable test of the callback methods, ArraySpeciesCreate, and the
// fast-path predicates over an Array's storage.
//
// Every function that takes the GcScope may run script and collect: callers hold the objects
// they keep using in Scoped handles and read them back afterwards.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::array_prototype {

using fundamental::arg;

// 2^53 - 1: the largest length of an array-like.
inline constexpr int64_t kMaxSafeLength = (int64_t{1} << 53) - 1;

// The Integer key of index k (0 <= k < 2^53).
inline PropertyKey index_key(int64_t k) { return PropertyKey::from_raw(Value::integer(k).raw()); }
// A length or index as a Number value (every one is below 2^53).
inline Value index_value(int64_t k) { return Value::integer(k); }

inline JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}
inline JsError range_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::RangeError, text);
}

// One index of a generic loop: one unit off the interrupt countdown, a poll at zero.
inline JsResult<void> step(Agent& agent) { return agent.charge(1); }

// The fast passes over a dense Array's slots (scans, fills) go in slices of at most this many
// elements and charge each slice's indices before it (at most one poll a slice), so a stop
// request waits for one slice, never for the whole pass. Slots are read again after each charge.
inline constexpr int64_t kBulkSlice = int64_t{1} << 15;
inline JsResult<void> charge_slice(Agent& agent, int64_t n) { return agent.charge(static_cast<uint32_t>(n)); }

// Callable for the callback methods: one of the function kinds (a Proxy never is).
inline bool is_callback(Value v) { return v.is_function(); }

// Get(O, k), HasProperty(O, k), Set(O, k, v, true), DeletePropertyOrThrow(O, k) and
// CreateDataPropertyOrThrow(O, k, v) with an Integer key. Each that takes the general path (not
// an Array's own slot) charges a unit of work first: a loop over a plain object or a Proxy polls
// by its property operations, not only by its iterations.
JsResult<Value> get_index(Agent& agent, Object o, int64_t k, GcScope& gc);
JsResult<bool> has_index(Agent& agent, Object o, int64_t k, GcScope& gc);
JsResult<void> set_index(Agent& agent, Object o, int64_t k, Value v, GcScope& gc);
JsResult<void> delete_index(Agent& agent, Object o, int64_t k, GcScope& gc);
JsResult<void> create_index(Agent& agent, Object o, int64_t k, Value v, GcScope& gc);
// Set(O, "length", len, true).
JsResult<void> set_length(Agent& agent, Object o, int64_t len, GcScope& gc);

// The element read of the callback loops: an Array's own data slot straight from storage;
// otherwise HasProperty then Get. None when the index is absent everywhere on the chain.
JsResult<std::optional<Value>> get_element_if_present(Agent& agent, Object o, int64_t k, GcScope& gc);

// The prologue of the generic algorithms: O = ? ToObject(this value), rooted into `o` (in the
// caller's scope), then ? LengthOfArrayLike(O).
JsResult<int64_t> to_object_and_length(Agent& agent, Value this_value, std::optional<Scoped<Object>>& o, GcScope& gc);

// The relative-position rule over ToIntegerOrInfinity(v): -inf gives 0, a negative r gives
// max(len + r, 0), any other r gives min(r, len).
JsResult<int64_t> relative_position(Agent& agent, Value v, int64_t len, GcScope& gc);
// The counts splice and toSpliced share, from their rooted start and count arguments and the
// number of arguments: actualStart by the relative-position rule, then the count taken out (all
// after actualStart with one argument, the clamped ToIntegerOrInfinity of the second with two or
// more, none with none).
struct SpliceCounts {
  int64_t actual_start;
  int64_t taken;
};
JsResult<SpliceCounts> splice_counts(Agent& agent, const Scoped<>& start, const Scoped<>& count, size_t argc,
                                     int64_t len, GcScope& gc);
// The same rule for a value that is already an integer.
inline int64_t relative_of(int64_t r, int64_t len) {
  if (r < 0) return r + len < 0 ? 0 : r + len;
  return r < len ? r : len;
}
// An integer argument: a Number held in the Integer form (undefined is not one).
inline bool is_integer_argument(Value v) { return v.tag() == ValueTag::Integer; }

// ArraySpeciesCreate(originalArray, length).
JsResult<Object> array_species_create(Agent& agent, Object original, int64_t length, GcScope& gc);
// ArrayCreate(length) with the running realm's %Array.prototype%, as an Object.
JsResult<Object> array_create_object(Agent& agent, int64_t length);
// Whether ArraySpeciesCreate(original, n) is ArrayCreate(n) of the running realm without running
// script (`original` an Array without own named properties, %Array% its species by default).
bool species_is_default_array(Agent& agent, Object original);
// Whether IsConcatSpreadable(e) is IsArray(e), true, without a lookup: `e` an Array without own
// named properties whose chain holds no @@isConcatSpreadable.
bool concat_spreads_by_is_array(Agent& agent, Object e);

// --- Fast-path predicates over an Array ------------------------------------------------------
// The this value as an Array, or none.
inline std::optional<Array> as_array(Value v) {
  if (v.tag() != ValueTag::Array) return std::nullopt;
  return Array::from_id(v.heap_id());
}
// No element descriptors and no hole below the length.
inline bool dense_plain(const Heap& heap, Array a) {
  if (!array::has_plain_elements(heap, a)) return false;
  for (Value v : array::as_slice(heap, a)) {
    if (!v.is_some()) return false;
  }
  return true;
}
// dense_plain whose scan goes a slice at a time, each charged first (a poll runs no script, so
// the answer holds for the whole array after it).
inline JsResult<bool> dense_plain_charged(Agent& agent, Array a) {
  Heap& heap = agent.heap();
  if (!array::has_plain_elements(heap, a)) return false;
  const int64_t len = static_cast<int64_t>(array::as_slice(heap, a).size());
  for (int64_t from = 0; from < len; from += kBulkSlice) {
    const int64_t to = std::min(len, from + kBulkSlice);
    if (len > kBulkSlice) {
      if (auto p = charge_slice(agent, to - from); !p) return zw::Err(p.error());
    }
    std::span<const Value> slots = array::as_slice(heap, a);
    for (int64_t k = from; k < to; ++k) {
      if (!slots[k].is_some()) return false;
    }
  }
  return true;
}


// Whether Array `a`, of length `len`, reads and writes its elements as plain data slots: no
// element descriptors, and holes that read as absent (no index anywhere on its prototype chain,
// an extensible array with a writable length). HasProperty, Get, Set below the length and
// DeletePropertyOrThrow then touch only its slots and run no script.
bool plain_slots(const Agent& agent, Array a, int64_t len);
// Indices counted in blocks of this many by the bulk paths: one countdown charge each, so an
// interrupt stops a bulk copy within a block, as the per-index loop it stands for would.
inline constexpr int64_t kBulkBlock = 1024;
// A sort's write-back to a plain-slot Array of length `len` (plain_slots): `item_at(j)` into its
// first `count` slots (Set of an index below the length), the slots after them emptied
// (DeletePropertyOrThrow of a plain element), one countdown unit per emptied index as the
// generic loop takes.
template <typename ItemAt>
JsResult<void> write_back_plain(Agent& agent, Array a, int64_t len, size_t count, ItemAt&& item_at) {
  Heap& heap = agent.heap();
  // The items a slice at a time, each charged first (the slots are read again after a charge).
  for (size_t from = 0; from < count; from += kBulkSlice) {
    const size_t to = std::min(count, from + static_cast<size_t>(kBulkSlice));
    if (auto p = charge_slice(agent, static_cast<int64_t>(to - from)); !p) return p;
    std::span<Value> slots = array::as_mut_slice(heap, a);
    if (slots.size() < to) engine_fault("a sorted array's slots shrank");
    for (size_t j = from; j < to; ++j) slots[j] = item_at(j);
  }
  for (int64_t from = static_cast<int64_t>(count); from < len; from += kBulkBlock) {
    const int64_t to = std::min(len, from + kBulkBlock);
    if (auto p = agent.charge(static_cast<uint32_t>(to - from)); !p) return p;
    std::span<Value> slots = array::as_mut_slice(heap, a);
    if (static_cast<int64_t>(slots.size()) < to) engine_fault("a sorted array's slots shrank");
    std::fill(slots.begin() + from, slots.begin() + to, Value());
  }
  return zw::Ok();
}

// Copies `count` slots of Array `from` starting at `start` into Array `to` starting at `at`
// (reversed: to[at + j] = from[start + count - 1 - j]), holes as they are. Past one slice the
// copy goes a slice at a time, each charged first, and both arrays' slots are read again after
// each charge (a poll runs no script, so the ranges stay in place), so a stop waits for one
// slice. The ranges must lie within both arrays' slots and must not overlap.
JsResult<void> copy_slots_charged(Agent& agent, Array from, int64_t start, Array to, int64_t at, int64_t count,
                                  bool reversed = false);
// A fresh Array (the realm's prototype) of length `count` holding the slots of `source` from
// `start` (reversed as copy_slots_charged), with room for `capacity` slots (at least `count`):
// one allocation, filled by copy_slots_charged. The range must lie within the source's slots.
JsResult<Array> copy_of_slots(Agent& agent, Array source, int64_t start, int64_t count, bool reversed = false,
                              uint64_t capacity = 0);

}  // namespace vemla::array_prototype
