#pragma once
// Array-likes, constructors and instances: CreateArrayFromList, LengthOfArrayLike,
// CreateListFromArrayLike, SpeciesConstructor, InstanceofOperator, OrdinaryHasInstance and the
// prototype-chain walk behind it.
//
// Lists made from array-likes hold at most 65535 values; every element read of the general path
// and every step of a prototype walk takes one unit of the poll countdown, so a long array-like
// or chain ends at the next interrupt.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/try_result.h"

namespace vemla::operations_on_objects {

inline constexpr size_t kMaxArgumentListLength = kMaxCallArguments;

// CreateArrayFromList. An array that cannot be made (length, heap limit, allocation) makes the
// pending termination out of memory and returns its error: the caller never sees a wrong array.
JsResult<Array> create_array_from_list(Agent& agent, std::span<const Value> values);
// LengthOfArrayLike(obj): an Array answers from its record.
JsResult<int64_t> length_of_array_like(Agent& agent, Object o, GcScope& gc);
// The try form: a getter, a proxy or an object length cannot finish here.
TryOutcome<int64_t> try_length_of_array_like(Agent& agent, Object o);
// CreateListFromArrayLike(obj). An Array without accessor elements is copied at once (holes read
// as undefined, its prototype not consulted); other objects are read index by index.
JsResult<std::vector<Value>> create_list_from_array_like(Agent& agent, Value v, GcScope& gc);
// SpeciesConstructor(O, defaultConstructor): the default is the running realm's constructor of
// `default_kind`.
JsResult<Object> species_constructor(Agent& agent, Object o, ProtoIntrinsics default_kind, GcScope& gc);
// InstanceofOperator(V, target).
JsResult<bool> instanceof_operator(Agent& agent, Value v, Value target, GcScope& gc);
// OrdinaryHasInstance(C, O): a C that is no Function gives false; bound functions are followed in
// a loop (each level through InstanceofOperator).
JsResult<bool> ordinary_has_instance(Agent& agent, Value c, Value o, GcScope& gc);
// Whether `prototype` is on the prototype chain of `o` (not `o` itself).
JsResult<bool> prototype_chain_contains(Agent& agent, Object o, Object prototype, GcScope& gc);

}  // namespace vemla::operations_on_objects
