#pragma once
// InternalMethods: the essential internal methods of every object kind, dispatched with one switch
// on the kind tag per call (ordinary objects first). Each exists in two forms:
//   try_*       never collects and never runs script: a getter, setter or proxy met on the way is
//               handed back (TryGetResult, TryHasResult, SetResult) and anything else that would
//               need either breaks with GcNeeded;
//   internal_*  takes the collector token and finishes.
// Prototype chains are walked in a loop that dispatches once per object, so chain length costs no
// native stack; only proxy traps nest, and they count against the agent's call depth.

#include <optional>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/try_result.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla {

using ordinary::PropertyDescriptor;

// --- Try forms -------------------------------------------------------------------------------
TryOutcome<std::optional<Object>> try_get_prototype_of(Agent& agent, Object o);
TryOutcome<bool> try_set_prototype_of(Agent& agent, Object o, std::optional<Object> prototype);
TryOutcome<bool> try_is_extensible(Agent& agent, Object o);
TryOutcome<bool> try_prevent_extensions(Agent& agent, Object o);
TryOutcome<std::optional<PropertyDescriptor>> try_get_own_property(Agent& agent, Object o, PropertyKey key);
// Whether [[GetOwnProperty]] finds the key (HasOwnProperty) without building the descriptor:
// an ordinary object answers from its shape alone.
TryOutcome<bool> try_has_own_property(Agent& agent, Object o, PropertyKey key);
TryOutcome<bool> try_define_own_property(Agent& agent, Object o, PropertyKey key, const PropertyDescriptor& desc);
TryOutcome<TryHasResult> try_has_property(Agent& agent, Object o, PropertyKey key);
TryOutcome<TryGetResult> try_get(Agent& agent, Object o, PropertyKey key, Value receiver);
TryOutcome<SetResult> try_set(Agent& agent, Object o, PropertyKey key, Value value, Value receiver);
TryOutcome<bool> try_delete(Agent& agent, Object o, PropertyKey key);
TryOutcome<std::vector<PropertyKey>> try_own_property_keys(Agent& agent, Object o);

// --- Internal forms --------------------------------------------------------------------------
JsResult<std::optional<Object>> internal_get_prototype_of(Agent& agent, Object o, GcScope& gc);
JsResult<bool> internal_set_prototype_of(Agent& agent, Object o, std::optional<Object> prototype, GcScope& gc);
JsResult<bool> internal_is_extensible(Agent& agent, Object o, GcScope& gc);
JsResult<bool> internal_prevent_extensions(Agent& agent, Object o, GcScope& gc);
JsResult<std::optional<PropertyDescriptor>> internal_get_own_property(Agent& agent, Object o, PropertyKey key,
                                                                      GcScope& gc);
JsResult<bool> internal_define_own_property(Agent& agent, Object o, PropertyKey key, const PropertyDescriptor& desc,
                                            GcScope& gc);
JsResult<bool> internal_has_property(Agent& agent, Object o, PropertyKey key, GcScope& gc);
JsResult<Value> internal_get(Agent& agent, Object o, PropertyKey key, Value receiver, GcScope& gc);
JsResult<bool> internal_set(Agent& agent, Object o, PropertyKey key, Value value, Value receiver, GcScope& gc);
JsResult<bool> internal_delete(Agent& agent, Object o, PropertyKey key, GcScope& gc);
JsResult<std::vector<PropertyKey>> internal_own_property_keys(Agent& agent, Object o, GcScope& gc);

// Turns a try_get answer into the [[Get]] value: a getter is called once with `o` as this, a
// proxy runs its [[Get]], GcNeeded runs the full internal_get from the start.
JsResult<Value> handle_try_get_result(Agent& agent, Object o, PropertyKey key, TryOutcome<TryGetResult> outcome,
                                      GcScope& gc);

// GetFunctionRealm (a loop through bound functions and proxies); a revoked proxy throws
// "Proxy target is missing".
JsResult<Realm> get_function_realm(Agent& agent, Object f);

}  // namespace vemla
