#pragma once
// Object environment records: bindings that are the properties of a binding object (the global
// object for a global record's object record, the with object for a with statement). Every
// property access goes through the agent's EnvironmentObjectOperations. The full forms read the
// record once, before the first call that may collect, and keep the binding object, the name and
// the value rooted across every such call.

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_operations.h"

namespace vemla {

ObjectEnvironment new_object_environment(Agent& agent, Value binding_object, bool is_with_environment, Environment outer);

namespace object_environment {

JsResult<bool> has_binding(Agent& agent, ObjectEnvironment env, Value name, GcScope& gc);
// HasBinding whose property lookup starts at `holder` (a Proxy a try lookup stopped at, on the
// binding object or its prototype chain); a with record then checks @@unscopables as usual.
JsResult<bool> has_binding_from(Agent& agent, ObjectEnvironment env, Value holder, Value name, GcScope& gc);
TryResult<bool> try_has_binding(Agent& agent, ObjectEnvironment env, Value name);
JsResult<Value> get_binding_value(Agent& agent, ObjectEnvironment env, Value name, bool strict, GcScope& gc);
TryResult<Value> try_get_binding_value(Agent& agent, ObjectEnvironment env, Value name, bool strict);
// With `cached` the record takes the try path first (the interpreter's binding-site cache).
JsResult<void> set_mutable_binding(Agent& agent, ObjectEnvironment env, Value name, Value value, bool strict,
                                   GcScope& gc, bool cached = true);
TryResult<Unit> try_set_mutable_binding(Agent& agent, ObjectEnvironment env, Value name, Value value, bool strict);
JsResult<bool> delete_binding(Agent& agent, ObjectEnvironment env, Value name, GcScope& gc);
// CreateMutableBinding: DefinePropertyOrThrow of an undefined, writable, enumerable property.
JsResult<void> create_mutable_binding(Agent& agent, ObjectEnvironment env, Value name, bool deletable, GcScope& gc);
// InitializeBinding: SetMutableBinding with strict false.
JsResult<void> initialize_binding(Agent& agent, ObjectEnvironment env, Value name, Value value, GcScope& gc);
// WithBaseObject: the binding object of a with environment, else undefined.
Value with_base_object(Agent& agent, ObjectEnvironment env);

}  // namespace object_environment
}  // namespace vemla
