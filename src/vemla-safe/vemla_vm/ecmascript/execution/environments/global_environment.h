#pragma once
// Global environment records: an object record over the global object joined with a declarative
// record for the top-level lexical declarations of scripts, and the names var and function
// declarations made ([[VarNames]]). The declaration-time operations keep the record, the global
// object, the name and the value rooted across every object operation (each may collect), and
// end at the first error with the var names unchanged.

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_operations.h"

namespace vemla {

GlobalEnvironment new_global_environment(Agent& agent, Value global_object, Value this_value);

namespace global_environment {

// The two Create operations refuse a name the declarative record holds.
JsResult<void> create_mutable_binding(Agent& agent, GlobalEnvironment env, Value name, bool deletable);
JsResult<void> create_immutable_binding(Agent& agent, GlobalEnvironment env, Value name);
JsResult<bool> can_declare_global_var(Agent& agent, GlobalEnvironment env, Value name, GcScope& gc);
JsResult<bool> can_declare_global_function(Agent& agent, GlobalEnvironment env, Value name, GcScope& gc);
JsResult<void> create_global_var_binding(Agent& agent, GlobalEnvironment env, Value name, bool deletable,
                                         GcScope& gc);
JsResult<void> create_global_function_binding(Agent& agent, GlobalEnvironment env, Value name, Value value,
                                              bool deletable, GcScope& gc);
bool has_var_declaration(Agent& agent, GlobalEnvironment env, Value name);
bool has_lexical_declaration(Agent& agent, GlobalEnvironment env, Value name);
Value get_this_binding(Agent& agent, GlobalEnvironment env);

}  // namespace global_environment
}  // namespace vemla
