// Function environment records (ECMAScript's Function Environment Records).

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"

namespace vemla {

// Builds the environments that function calls, class element initialisers and class static
// elements run in, and answers what this, new.target and super mean inside them. The three makers
// fill a record and hand it to the agent's Environments; the functions below look it up again by
// its handle. Two fields steer the answers: this_binding_status, and has_home_object, which says
// how to read the shared new_target_or_home_object slot. A non-lexical call starts Uninitialized,
// so bind_this_value must succeed before get_this_binding can.
FunctionEnvironment new_function_environment(Agent& agent, Value function, FunctionThisMode mode, Value new_target,
                                             Environment outer) {
  FunctionEnvironmentRecord r;
  r.function_object = function;
  // This slot is shared with the home object. The other two makers set has_home_object and this
  // one does not, so new_target() reads the slot as new.target and home_object() asks the function
  // instead.
  r.new_target_or_home_object = new_target;
  r.this_binding_status =
      mode == FunctionThisMode::Lexical ? ThisBindingStatus::Lexical : ThisBindingStatus::Uninitialized;
  return agent.environments().push_function_environment(std::move(r), outer);
}

FunctionEnvironment new_class_initializer_environment(Agent& agent, Value function, Value this_value, Value home_object,
                                                      Environment outer) {
  // 1-2. A declarative record over `outer`, then the function record, this already bound.
  FunctionEnvironmentRecord r;
  r.this_value = this_value;
  r.new_target_or_home_object = home_object;
  r.function_object = function;
  r.this_binding_status = ThisBindingStatus::Initialized;
  // Set even when home_object is the zero word: home_object() then returns that empty value,
  // has_super_binding() answers false and new_target() still answers undefined.
  r.has_home_object = true;
  // 3. The maker counts the record's bytes.
  return agent.environments().push_function_environment(std::move(r), outer);
}

FunctionEnvironment new_class_static_element_environment(Agent& agent, Value class_object,
                                                         Environment saved_variable_environment, Environment outer) {
  FunctionEnvironmentRecord r;
  r.this_value = class_object;
  r.new_target_or_home_object = class_object;
  r.function_object = class_object;
  r.saved_variable_environment = saved_variable_environment;
  r.this_binding_status = ThisBindingStatus::Initialized;
  // With this flag new.target is undefined in a static element, and get_super_base() starts from
  // the prototype of the class object itself.
  r.has_home_object = true;
  return agent.environments().push_function_environment(std::move(r), outer);
}

namespace function_environment {

// Returns the value it bound. On the error path the this bound first stays in place.
JsResult<Value> bind_this_value(Agent& agent, FunctionEnvironment env, Value value) {
  FunctionEnvironmentRecord& r = agent.environments().get(env);
  // 1. A second binding (super() called twice) is a ReferenceError.
  if (r.this_binding_status == ThisBindingStatus::Initialized) {
    return zw::Err(agent.throw_exception_with_static_message(ErrorKind::ReferenceError, "[[ThisBindingStatus]] is INITIALIZED"));
  }
  // 2. Bind.
  r.this_value = value;
  r.this_binding_status = ThisBindingStatus::Initialized;
  return value;
}

JsResult<Value> get_this_binding(Agent& agent, FunctionEnvironment env) {
  FunctionEnvironmentRecord& r = agent.environments().get(env);
  switch (r.this_binding_status) {
    case ThisBindingStatus::Initialized:
      return r.this_value;
    case ThisBindingStatus::Uninitialized:
      return zw::Err(agent.throw_exception_with_static_message(ErrorKind::ReferenceError, "Uninitialized this binding"));
    case ThisBindingStatus::Lexical:
      break;
  }
  // A lexical record has no this of its own, so callers must ask has_this_binding first and go on
  // to an outer environment. Arriving here is an engine fault, not an error script could catch.
  engine_fault("GetThisBinding of a lexical function environment");
}

// Uninitialized counts as having a binding: in a derived constructor before super() this answers
// true, and get_this_binding then throws the ReferenceError.
bool has_this_binding(Agent& agent, FunctionEnvironment env) {
  return agent.environments().get(env).this_binding_status != ThisBindingStatus::Lexical;
}

Value new_target(Agent& agent, FunctionEnvironment env) {
  const FunctionEnvironmentRecord& r = agent.environments().get(env);
  // The flag is tested first because the slot then holds an object that is not a new target.
  if (r.has_home_object || !r.new_target_or_home_object.is_some()) return Value::undefined();
  return r.new_target_or_home_object;
}

Value home_object(Agent& agent, FunctionEnvironment env) {
  const FunctionEnvironmentRecord& r = agent.environments().get(env);
  if (r.has_home_object) return r.new_target_or_home_object;
  // The hook is optional. Without it, or without a function object, the answer is the zero word.
  if (auto home = agent.environments().hooks.function_home_object; home && r.function_object.is_some()) {
    return home(agent, r.function_object);
  }
  return Value();
}

// The this test comes first, so a lexical record answers false even when its function has a home
// object.
bool has_super_binding(Agent& agent, FunctionEnvironment env) {
  return has_this_binding(agent, env) && home_object(agent, env).is_some();
}

Value get_super_base(Agent& agent, FunctionEnvironment env) {
  // 1. The home object; 2. none gives undefined.
  Value home = home_object(agent, env);
  if (!home.is_some()) return Value::undefined();
  // 3. Its [[GetPrototypeOf]] (which finishes for home objects).
  auto proto = agent.environments().hooks.home_object_prototype_of;
  // A home object exists at this point, so answering undefined would look the same as having none.
  if (!proto) engine_fault("GetSuperBase without the object layer's prototype hook");
  return proto(agent, home);
}

// Works on the call's own declarative record and supplies the error text for this kind of
// environment.
JsResult<void> set_mutable_binding(Agent& agent, FunctionEnvironment env, Value name, Value value, bool strict) {
  return declarative_environment::set_mutable_binding_with(agent, agent.environments().get(env).declarative, name, value,
                                                           strict, "Could not set mutable binding '{}'.");
}

void create_mutable_binding(Agent& agent, FunctionEnvironment env, Value name, bool deletable) {
  declarative_environment::create_mutable_binding(agent, agent.environments().get(env).declarative, name, deletable);
}

}  // namespace function_environment
}  // namespace vemla
