#pragma once
// A typed array's view and elements: the view's current state against its buffer (the
// standard's IsTypedArrayOutOfBounds, TypedArrayLength and IsValidIntegerIndex), element reads
// and writes by index (TypedArrayGetElement, TypedArraySetElement with an already converted
// value), the conversions of a value to an element value, CanonicalNumericIndexString over
// property keys, and creation of the record with its view.
//
// Nothing here keeps a block pointer or a length across a step that may run script: every
// answer is computed from the buffer as it is at the call.

#include <cstdint>
#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/kinds.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/try_result.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::typed_array {

inline TypedArray handle(Object o) { return TypedArray::from_id(o.id()); }
inline bool is_typed_array(Object o) { return is_typed_array(o.kind()); }
inline bool is_typed_array(Value v) { return is_typed_array(v.tag()); }

// A new typed array of `kind` over `buffer` from `byte_offset`: `length` elements, or
// length-tracking when none. Charged to the heap; the caller has checked the bounds. The view
// cache's slot for its handle forgets its key.
Object create(Agent& agent, ValueTag kind, ArrayBuffer buffer, uint64_t byte_offset, std::optional<uint64_t> length);

ArrayBuffer viewed_buffer(const Heap& heap, Object o);
uint64_t byte_offset(const Heap& heap, Object o);
// [[ArrayLength]]: none for a length-tracking view.
std::optional<uint64_t> array_length(const Heap& heap, Object o);
bool is_detached(const Heap& heap, Object o);
bool is_length_tracking(const Heap& heap, Object o);

// The view against its buffer now.
struct View {
  bool out_of_bounds = true;  // detached, or past the buffer's end
  uint64_t length = 0;        // elements; 0 when out of bounds
  uint64_t byte_offset = 0;
  // The first byte of the view in its buffer's block (null when out of bounds); valid only until
  // the next step that may run script, collect or resize.
  uint8_t* data = nullptr;
};
View see_view(const Heap& heap, Object o);
// TypedArrayLength, 0 for an out-of-bounds view.
inline uint64_t length(const Heap& heap, Object o) { return see_view(heap, o).length; }
inline bool is_out_of_bounds(const Heap& heap, Object o) { return see_view(heap, o).out_of_bounds; }
// IsValidIntegerIndex for an integer index (negative indexes are never valid).
inline bool is_valid_integer_index(const Heap& heap, Object o, int64_t index) {
  return index >= 0 && static_cast<uint64_t>(index) < length(heap, o);
}
// The first byte of element `index` of a view known to hold it now.
uint8_t* element_pointer(Heap& heap, Object o, uint64_t index);

// The script value of a raw element: a Number (a float's exact widening, a NaN's payload kept),
// or a BigInt for the BigInt kinds.
template <typename T>
[[gnu::always_inline]] inline Value element_value(Heap& heap, T e) {
  if constexpr (std::is_same_v<T, int64_t>) return BigInt::from_i64(heap, e).value();
  else if constexpr (std::is_same_v<T, uint64_t>) return BigInt::from_i128(heap, static_cast<__int128>(e)).value();
  else if constexpr (codecs::kIsFloat<T>) {
    // The inline word when the double has one, without a call (a NaN keeps its payload through
    // the heap form).
    const double d = static_cast<double>(e);
    if (d == d) {
      if (const std::optional<Value> v = Value::try_from_f64(d)) return *v;
    }
    return Number::from_f64(heap, d).value();
  }
  else return Value::integer(static_cast<int64_t>(codecs::decode_number(e)));
}

// --- Element access through the agent's view cache ------------------------------------------

// A full look at the view (see_view) that fills its cache entry when in bounds; then the
// element's first byte, or null when `index` is no valid index. Out of line: the miss path.
uint8_t* fill_view_cache(Agent& agent, Object o, int64_t index);

// The first byte of element `index` (null when it is no valid index of the view now), valid
// until the next step that may run script, collect or resize. A hit is four compares (key,
// epoch, buffer byte length, index) and the block pointer's load.
inline uint8_t* cached_element_pointer(Agent& agent, Object o, int64_t index) {
  Heap& heap = agent.heap();
  const uint32_t h = o.id();
  const ViewCacheEntry& e = agent.view_cache.slot(h);
  if (__builtin_expect(e.key == h && e.epoch == heap.gc_count(), 1)) {
    ArrayBufferHeapData& b = heap.kinds().array_buffers[e.buffer - 1];
    if (__builtin_expect(b.block.byte_length() == e.buffer_byte_length, 1)) {
      // A negative index is a huge unsigned one.
      if (static_cast<uint64_t>(index) >= e.array_length) return nullptr;
      return b.block.data() + e.byte_offset + static_cast<uint64_t>(index) * element_size(o.kind());
    }
  }
  return fill_view_cache(agent, o, index);
}

// The store of TypedArraySetElement for a Number in an inline word (an Integer or a SmallF64)
// into the element at `p` of a Number kind, as the kind's codec stores it, without a call: true
// when stored; false for any other value or kind (a heap Number, a BigInt kind), which the
// caller stores with store_element.
[[gnu::always_inline]] inline bool store_inline_number(uint8_t* p, ValueTag kind, Value value) {
  if (value.tag() == ValueTag::Integer) {
    // An inline integer lies within 2^53: the integer kinds keep its low bits (ToInt8 and the
    // rest are the value modulo 2^n), the clamped kind saturates.
    const int64_t n = value.integer_value();
    switch (kind) {
      case ValueTag::Int8Array:
      case ValueTag::Uint8Array: *p = static_cast<uint8_t>(static_cast<uint64_t>(n)); return true;
      case ValueTag::Uint8ClampedArray: *p = static_cast<uint8_t>(n < 0 ? 0 : n > 255 ? 255 : n); return true;
      case ValueTag::Int16Array:
      case ValueTag::Uint16Array: codecs::store<uint16_t>(p, static_cast<uint16_t>(static_cast<uint64_t>(n))); return true;
      case ValueTag::Int32Array:
      case ValueTag::Uint32Array: codecs::store<uint32_t>(p, static_cast<uint32_t>(static_cast<uint64_t>(n))); return true;
      case ValueTag::Float32Array: codecs::store<float>(p, static_cast<float>(static_cast<double>(n))); return true;
      case ValueTag::Float64Array: codecs::store<double>(p, static_cast<double>(n)); return true;
      default: return false;
    }
  }
  if (value.tag() == ValueTag::SmallF64) {
    const double d = value.small_f64_value();
    switch (kind) {
      case ValueTag::Int8Array:
      case ValueTag::Uint8Array: *p = static_cast<uint8_t>(codecs::to_uint32_bits(d)); return true;
      case ValueTag::Uint8ClampedArray: *p = codecs::to_uint8_clamp(d); return true;
      case ValueTag::Int16Array:
      case ValueTag::Uint16Array: codecs::store<uint16_t>(p, static_cast<uint16_t>(codecs::to_uint32_bits(d))); return true;
      case ValueTag::Int32Array:
      case ValueTag::Uint32Array: codecs::store<uint32_t>(p, codecs::to_uint32_bits(d)); return true;
      case ValueTag::Float32Array: codecs::store<float>(p, static_cast<float>(d)); return true;
      case ValueTag::Float64Array: codecs::store<double>(p, d); return true;
      default: return false;
    }
  }
  return false;
}

// TypedArrayGetElement and the store of TypedArraySetElement through the cache.
std::optional<Value> get_element(Agent& agent, Object o, int64_t index);
void store_element(Agent& agent, Object o, int64_t index, Value converted);

// TypedArrayGetElement: the element's value, or none (undefined) outside the view.
std::optional<Value> get_element(Heap& heap, Object o, int64_t index);
// The element's value; `index` must be valid now.
Value read_element(Heap& heap, Object o, uint64_t index);
// TypedArraySetElement's store with an already converted value (a Number, or a BigInt for the
// BigInt kinds): nothing happens outside the view.
void store_element(Heap& heap, Object o, int64_t index, Value converted);

// Stores already converted values into the first elements, one look at the view and one
// dispatch on the kind for all of them (values past the view are dropped).
void store_elements(Heap& heap, Object o, std::span<const Value> converted);

// ToNumber, or ToBigInt for a BigInt kind, without running script: an object needs the full
// form (GcNeeded); a primitive that does not convert throws.
TryOutcome<Value> try_to_element_value(Agent& agent, ValueTag kind, Value v);
JsResult<Value> to_element_value(Agent& agent, ValueTag kind, Value v, GcScope& gc);

// CanonicalNumericIndexString over a property key: none when the key is no canonical numeric
// string (nor an integer key); else the integer index, or -1 for a numeric key that can never
// be an index (negative, fractional, -0, NaN, infinite, beyond 2^53).
std::optional<int64_t> numeric_index(const Heap& heap, PropertyKey key);

}  // namespace vemla::typed_array
