#pragma once
// The environment-record operations dispatched over the record kinds: what the reference
// operations and the interpreter call with an Environment handle. GetBindingValue and
// DeleteBinding are per kind (declarative_environment.h, object_environment.h, ...). The forms
// that take the collector's token reach object records, which may run script and collect.

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_operations.h"

namespace vemla {

class Agent;

namespace environment {

// [[OuterEnv]] (none for a global record).
Environment get_outer_env(Agent& agent, Environment env);
JsResult<bool> has_binding(Agent& agent, Environment env, Value name, GcScope& gc);
TryResult<bool> try_has_binding(Agent& agent, Environment env, Value name);
JsResult<void> create_mutable_binding(Agent& agent, Environment env, Value name, bool deletable, GcScope& gc);
JsResult<void> create_immutable_binding(Agent& agent, Environment env, Value name);
JsResult<void> initialize_binding(Agent& agent, Environment env, Value name, Value value, GcScope& gc);
TryResult<Unit> try_initialize_binding(Agent& agent, Environment env, Value name, Value value);
JsResult<void> set_mutable_binding(Agent& agent, Environment env, Value name, Value value, bool strict,
                                   GcScope& gc);
// GetThisEnvironment: the nearest record of the running context's LexicalEnvironment chain that
// has a this binding.
Environment get_this_environment(Agent& agent);
// The ReferenceError readers of an uninitialized module binding throw.
JsError throw_uninitialized_binding(Agent& agent, Value name);
// The text form of a handle, "DeclarativeEnvironment(3)" (the index counted from 0).
std::string to_text(Environment env);

}  // namespace environment
}  // namespace vemla
