#pragma once
// The property and call operations every built-in and the interpreter use on objects: Get, GetV,
// GetMethod, Set, CreateDataProperty*, DefinePropertyOrThrow, DeletePropertyOrThrow, HasProperty,
// Call, Construct, Invoke and IsRegExp.
//
// Each operation runs the internal method's try form first (no collection, no script code) and
// switches to the full form only at the first answer that cannot finish there, so a plain data
// property is read without rooting anything. Primitive receivers are never wrapped: their
// properties are read on the running realm's prototype of their kind with the primitive itself as
// the receiver. A counting call (`call_function`, getters, setters, callable proxies) takes one
// unit of the poll countdown before the callee runs, so an interrupt ends the next such call.

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/try_result.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla::operations_on_objects {

// --- Reads -------------------------------------------------------------------------------------
// Get's first step, inline: an own data property of an ordinary object whose shape is scanned
// (fewer than 32 keys) is read straight from its key array and value slot. Anything else (an
// accessor, an inherited or missing key, another kind of object, a large shape) answers none and
// takes the general path.
inline std::optional<Value> get_own_data_property_fast(Heap& heap, Object o, PropertyKey key) {
  if (o.kind() != ValueTag::Object) return std::nullopt;
  const ObjectRecord& record = heap.object(OrdinaryObject::from_id(o.id()));
  const ObjectShapeRecord& r = heap.shape(record.shape_handle());
  if (r.len - 1 >= shape::kIndexedKeyCount - 1 || r.values_cap == ElementArrayKey::Empty ||
      r.values_cap == ElementArrayKey::EmptyIntrinsic) {
    return std::nullopt;
  }
  auto at = shape::scan_key_offset(heap, r, key.raw());
  if (!at) return std::nullopt;
  const Value* slot = heap.elements().size_class_of_checked(r.values_cap).find_slot(record.values, *at);
  if (!slot || !slot->is_some()) return std::nullopt;
  return *slot;
}
// Get(O, P) past the inline step.
JsResult<Value> get_general(Agent& agent, Object o, PropertyKey key, GcScope& gc);
// Get(O, P).
inline JsResult<Value> get(Agent& agent, Object o, PropertyKey key, GcScope& gc) {
  if (auto v = get_own_data_property_fast(agent.heap(), o, key)) return *v;
  return get_general(agent, o, key, gc);
}
// The running realm's prototype for a primitive's kind (not undefined or null): where GetV and
// Invoke read.
Object primitive_prototype(const Agent& agent, Value v);
// GetV(V, P): objects read themselves; undefined and null throw ToObject's TypeError; a string
// answers "length" and its indices itself; other primitives read their kind's prototype.
JsResult<Value> get_v(Agent& agent, Value v, PropertyKey key, GcScope& gc);
// The try form of GetV (no collection, no script): a getter, a proxy or a cannot-finish answer
// comes back as GcNeeded.
TryOutcome<Value> try_get_v(Agent& agent, Value v, PropertyKey key);
// GetV with an explicit receiver (a super property read): as get_v, but getters see `receiver`.
JsResult<Value> get_v_with_receiver(Agent& agent, Value v, PropertyKey key, Value receiver, GcScope& gc);
// Its try form, answering as try [[Get]] does: a getter to call with `receiver` or a proxy to ask
// come back to the caller.
TryOutcome<TryGetResult> try_get_v_with_receiver(Agent& agent, Value v, PropertyKey key, Value receiver);
// GetMethod's callability rule: undefined and null give none, a Function value itself; any other
// value (a proxy included) throws TypeError "not a function".
JsResult<std::optional<Object>> callable_or_none(Agent& agent, Value v);
// GetMethod(V, P).
JsResult<std::optional<Object>> get_method(Agent& agent, Value v, PropertyKey key, GcScope& gc);
// HasProperty(O, P) and HasOwnProperty(O, P).
JsResult<bool> has_property(Agent& agent, Object o, PropertyKey key, GcScope& gc);
JsResult<bool> has_own_property(Agent& agent, Object o, PropertyKey key, GcScope& gc);

// --- Writes ------------------------------------------------------------------------------------
// Set(O, P, V, Throw) with O as the receiver. A refusal with `throw_on_failure` throws TypeError
// "Could not set property '<key>'.".
JsResult<void> set(Agent& agent, Object o, PropertyKey key, Value value, bool throw_on_failure, GcScope& gc);
// O.[[Set]](P, V, Receiver): try [[Set]] first, a setter through the counting call (answering
// true), else the full [[Set]]; the boolean answer.
JsResult<bool> set_with_receiver(Agent& agent, Object o, PropertyKey key, Value value, Value receiver, GcScope& gc);
// The try form of [[Set]]; with `throw_on_failure` its two refusals (read-only, accessor without
// a setter) become the TypeError above. Success and cannot-finish answers come back unchanged.
TryOutcome<SetResult> try_set_or_throw(Agent& agent, Object o, PropertyKey key, Value value, Value receiver,
                                       bool throw_on_failure);
// The try form of CreateDataProperty: [[DefineOwnProperty]] with a writable, enumerable,
// configurable data descriptor.
TryOutcome<bool> try_create_data_property(Agent& agent, Object o, PropertyKey key, Value value);
// CreateDataProperty(O, P, V).
JsResult<bool> create_data_property(Agent& agent, Object o, PropertyKey key, Value value, GcScope& gc);
// CreateDataPropertyOrThrow: a refusal throws TypeError "Could not create property '<key>'.".
JsResult<void> create_data_property_or_throw(Agent& agent, Object o, PropertyKey key, Value value, GcScope& gc);
// CreateDataPropertyOrThrow on an ordinary object, straight through OrdinaryDefineOwnProperty
// (never collects, runs no script).
JsResult<void> create_ordinary_data_property_or_throw(Agent& agent, OrdinaryObject o, PropertyKey key, Value value);
// DefinePropertyOrThrow: a refusal throws TypeError "Failed to defined property '<key>' on object".
JsResult<void> define_property_or_throw(Agent& agent, Object o, PropertyKey key, const PropertyDescriptor& desc,
                                        GcScope& gc);
// The try form: a refusal throws TypeError "Failed to defined property on object" (no key);
// errors and cannot-finish answers come back unchanged.
TryOutcome<void> try_define_property_or_throw(Agent& agent, Object o, PropertyKey key, const PropertyDescriptor& desc);
// DeletePropertyOrThrow: a refusal throws TypeError "Failed to delete property".
JsResult<void> delete_property_or_throw(Agent& agent, Object o, PropertyKey key, GcScope& gc);

// The TypeError "Could not set property '<key>'." for callers with their own [[Set]] paths.
JsError create_error_with_format(Agent& agent, PropertyKey key);
// TypeError "can't access private field or method: field was defined without a getter".
JsError throw_no_private_getter(Agent& agent);

// --- Calls -------------------------------------------------------------------------------------
// Whether the value is callable as Call sees it: a Function, or a proxy whose target chain ends in
// one (or that was revoked while callable).
bool is_callable(const Heap& heap, Value v);
// IsConstructor: only Function values can be constructors (a proxy never is).
bool is_constructor(const Heap& heap, Value v);
// Call(F, V, args): a Function is called directly without taking the countdown; a callable proxy
// takes one unit first; anything else throws TypeError "not a function".
JsResult<Value> call(Agent& agent, Value f, Value this_value, std::span<const Value> arguments, GcScope& gc);
// The counting call: one unit of the poll countdown first (a termination is returned before the
// callee runs), then the Function's [[Call]].
JsResult<Value> call_function(Agent& agent, Object f, Value this_value, std::span<const Value> arguments,
                              GcScope& gc);
// Construct(F, args, newTarget); F must be a constructor (callers check IsConstructor).
JsResult<Object> construct(Agent& agent, Object f, std::span<const Value> arguments,
                           std::optional<Object> new_target, GcScope& gc);
// Invoke(V, P, args). The arguments are rooted across a lookup that may collect and written back
// into `arguments`, so the caller's slice holds their current values afterwards.
JsResult<Value> invoke(Agent& agent, Value v, PropertyKey key, std::span<Value> arguments, GcScope& gc);
// IsRegExp(argument).
JsResult<bool> is_reg_exp(Agent& agent, Value v, GcScope& gc);

}  // namespace vemla::operations_on_objects
