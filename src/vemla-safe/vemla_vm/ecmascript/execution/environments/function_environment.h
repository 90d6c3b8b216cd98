#pragma once
// Function environment records: the environment of one call of an ECMAScript function (or of one
// run of class element initialisers): a declarative record for the call's bindings plus the this
// binding, the function object, [[NewTarget]] and the home object that super reads.

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/js_error.h"

namespace vemla {

class Agent;

// How a function's this is bound (its [[ThisMode]] as the record needs it).
enum class FunctionThisMode : uint8_t { Lexical, NonLexical };

// NewFunctionEnvironment(F, newTarget): `outer` is F's [[Environment]]; `new_target` is an object
// or the zero word for undefined.
FunctionEnvironment new_function_environment(Agent& agent, Value function, FunctionThisMode mode, Value new_target,
                                             Environment outer);
// The environment class element initialisers run in: this bound from the start, new.target
// undefined, super based on `home_object` (the zero word for none).
FunctionEnvironment new_class_initializer_environment(Agent& agent, Value function, Value this_value, Value home_object,
                                                      Environment outer);
// The interpreter's environment for class static elements: `class_object` is this, the home
// object and the function; the running VariableEnvironment is kept for its restoring.
FunctionEnvironment new_class_static_element_environment(Agent& agent, Value class_object, Environment saved_variable_environment,
                                                         Environment outer);

namespace function_environment {

JsResult<Value> bind_this_value(Agent& agent, FunctionEnvironment env, Value value);
JsResult<Value> get_this_binding(Agent& agent, FunctionEnvironment env);
bool has_this_binding(Agent& agent, FunctionEnvironment env);
// new.target: undefined when the record holds a home object or no new target.
Value new_target(Agent& agent, FunctionEnvironment env);
// The home object (the zero word for none).
Value home_object(Agent& agent, FunctionEnvironment env);
bool has_super_binding(Agent& agent, FunctionEnvironment env);
// GetSuperBase: undefined without a home object, else its prototype (an object or null).
Value get_super_base(Agent& agent, FunctionEnvironment env);
JsResult<void> set_mutable_binding(Agent& agent, FunctionEnvironment env, Value name, Value value, bool strict);
void create_mutable_binding(Agent& agent, FunctionEnvironment env, Value name, bool deletable);

}  // namespace function_environment
}  // namespace vemla
