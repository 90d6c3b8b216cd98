#pragma once
// The typed array abstract operations the constructors and prototype methods share:
// ValidateTypedArray, AllocateTypedArray over a fresh buffer, TypedArrayCreateFromConstructor,
// TypedArraySpeciesCreate, TypedArrayCreateSameType, TypedArraySetElement and the element copies
// between views.

#include <optional>
#include <span>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::typed_array_objects {

inline constexpr std::string_view kNotTypedArray = "Expected this to be TypedArray";
inline constexpr std::string_view kOutOfBounds = "TypedArray out of bounds";

JsError type_error(Agent& agent, std::string_view text);
JsError range_error(Agent& agent, std::string_view text);

// ValidateTypedArray(O): a typed array whose view is in bounds now, else the TypeError.
JsResult<Object> validate_typed_array(Agent& agent, Value o);
// The running realm's constructor of a kind.
Object intrinsic_constructor(const Agent& agent, ValueTag kind);

// A new typed array of `kind` over a new zeroed buffer of `length` elements, with `prototype`
// (none: the kind's default). The buffer's allocation errors are returned.
JsResult<Object> allocate_typed_array(Agent& agent, ValueTag kind, std::optional<Object> prototype, uint64_t length);

// TypedArrayCreateFromConstructor(C, argumentList): Construct, then the checks of the result
// (one Number argument: the result must be at least that long).
JsResult<Object> create_from_constructor(Agent& agent, Object c, std::span<const Value> arguments, GcScope& gc);
// TypedArraySpeciesCreate(exemplar, argumentList).
JsResult<Object> species_create(Agent& agent, Object exemplar, std::span<const Value> arguments, GcScope& gc);
// TypedArrayCreateSameType(exemplar, length): the exemplar's kind with its default prototype.
JsResult<Object> create_same_type(Agent& agent, Object exemplar, uint64_t length);

// Copies `count` elements of `source` from `source_start` into `target` from `target_start`
// (SetTypedArrayFromTypedArray's copy): equal kinds and bit-preserving pairs as one memmove,
// others element by element through their values. Both ranges lie inside the views now and the
// content types agree.
void copy_elements(Heap& heap, Object target, uint64_t target_start, Object source, uint64_t source_start,
                   uint64_t count);
// The loop of copy_elements over raw elements: `count` elements of kind `source` at `src` stored
// as elements of kind `target` at `dst` (ranges that do not overlap, content types that agree).
void convert_elements(ValueTag target, uint8_t* dst, ValueTag source, const uint8_t* src, uint64_t count);

// TypedArraySetElement(O, index, value): ToNumber or ToBigInt of the value for O's content type
// (a primitive without running script, an object through its conversion, after which O is read
// again from its root), then the store when index is valid in O's view at that moment.
JsResult<void> set_element_converting(Agent& agent, const Scoped<Object>& o, int64_t index, Value value, GcScope& gc);
inline JsResult<void> set_element(Agent& agent, const Scoped<Object>& o, int64_t index, Value value, GcScope& gc) {
  const Object t = o.get(agent.heap());
  // A Number for a Number kind is its own numValue.
  if (value.is_number() && !typed_array::is_big_int_kind(t.kind())) {
    typed_array::store_element(agent, t, index, value);
    return zw::Ok();
  }
  return set_element_converting(agent, o, index, value, gc);
}

}  // namespace vemla::typed_array_objects
