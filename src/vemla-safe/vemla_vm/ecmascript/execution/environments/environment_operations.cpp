// Dispatch of the environment-record operations over the record kinds.

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_environment.h"

namespace vemla::environment {

namespace {
// Each switch below leaves its None case by break and ends here, so a missing environment is an
// engine fault and not a script exception. Being noreturn, it also lets those functions end
// without a return value.
[[noreturn]] void no_environment() { engine_fault("Invalid environment handle"); }
}  // namespace

// Function and module records have no outer link of their own. It sits in their declarative
// record, so those kinds take two lookups where declarative and object records take one. A global
// record answers none, which ends a walk written as while (env).
Environment get_outer_env(Agent& agent, Environment env) {
  Environments& envs = agent.environments();
  switch (env.kind()) {
    case EnvironmentKind::Declarative: return envs.get(env.as_declarative()).outer;
    case EnvironmentKind::Function: return envs.get(envs.get(env.as_function()).declarative).outer;
    case EnvironmentKind::Global: return Environment();
    case EnvironmentKind::Module: return envs.get(envs.get(env.as_module()).declarative).outer;
    case EnvironmentKind::Object: return envs.get(env.as_object()).outer;
    case EnvironmentKind::None: break;
  }
  no_environment();
}

// Only the object and global kinds can fail or run script here, through the object lookup. The
// others answer from their bindings at once and leave gc unused.
JsResult<bool> has_binding(Agent& agent, Environment env, Value name, GcScope& gc) {
  Environments& envs = agent.environments();
  switch (env.kind()) {
    case EnvironmentKind::Declarative: return declarative_environment::has_binding(agent, env.as_declarative(), name);
    case EnvironmentKind::Function:
      return declarative_environment::has_binding(agent, envs.get(env.as_function()).declarative, name);
    case EnvironmentKind::Global: {
      const GlobalEnvironmentRecord& g = envs.get(env.as_global());
      // The handle is copied out of g, a reference into the vector of global records that an
      // append could invalidate, so the object lookup depends on no reference.
      ObjectEnvironment object_record = g.object_record;
      // Lexical declarations are asked first, so a hit here spares the property lookup and
      // whatever script it might run.
      if (declarative_environment::has_binding(agent, g.declarative_record, name)) return true;
      return object_environment::has_binding(agent, object_record, name, gc);
    }
    case EnvironmentKind::Module: return module_environment::has_binding(agent, env.as_module(), name);
    case EnvironmentKind::Object: return object_environment::has_binding(agent, env.as_object(), name, gc);
    case EnvironmentKind::None: break;
  }
  no_environment();
}

// The form for callers without the collector's token. Object lookups pass on whatever the object
// layer's try form answers, while the other kinds need no script and wrap their answer in done.
// The global order is the same as in has_binding: declarative record first, then object record.
TryResult<bool> try_has_binding(Agent& agent, Environment env, Value name) {
  Environments& envs = agent.environments();
  switch (env.kind()) {
    case EnvironmentKind::Global: {
      const GlobalEnvironmentRecord& g = envs.get(env.as_global());
      ObjectEnvironment object_record = g.object_record;
      if (declarative_environment::has_binding(agent, g.declarative_record, name)) return TryResult<bool>::done(true);
      return object_environment::try_has_binding(agent, object_record, name);
    }
    case EnvironmentKind::Object: return object_environment::try_has_binding(agent, env.as_object(), name);
    case EnvironmentKind::Declarative:
      return TryResult<bool>::done(declarative_environment::has_binding(agent, env.as_declarative(), name));
    case EnvironmentKind::Function:
      return TryResult<bool>::done(declarative_environment::has_binding(agent, envs.get(env.as_function()).declarative, name));
    case EnvironmentKind::Module: return TryResult<bool>::done(module_environment::has_binding(agent, env.as_module(), name));
    case EnvironmentKind::None: break;
  }
  no_environment();
}

// The declarative, function and module makers return nothing to check, so their cases report
// success themselves. The global and object makers return a JsResult that is handed on, and the
// caller must check it.
JsResult<void> create_mutable_binding(Agent& agent, Environment env, Value name, bool deletable, GcScope& gc) {
  Environments& envs = agent.environments();
  switch (env.kind()) {
    case EnvironmentKind::Declarative:
      declarative_environment::create_mutable_binding(agent, env.as_declarative(), name, deletable);
      return zw::Ok();
    case EnvironmentKind::Function:
      function_environment::create_mutable_binding(agent, env.as_function(), name, deletable);
      return zw::Ok();
    case EnvironmentKind::Global: return global_environment::create_mutable_binding(agent, env.as_global(), name, deletable);
    case EnvironmentKind::Module:
      module_environment::create_mutable_binding(agent, env.as_module(), name, deletable);
      return zw::Ok();
    case EnvironmentKind::Object:
      return object_environment::create_mutable_binding(agent, env.as_object(), name, deletable, gc);
    case EnvironmentKind::None: break;
  }
  (void)envs;
  no_environment();
}

// No strictness is passed, so declarative and function records get the default, a strict binding
// that rejects every assignment. A sloppy one, such as a named function expression's own name, has
// to be made through declarative_environment directly.
JsResult<void> create_immutable_binding(Agent& agent, Environment env, Value name) {
  Environments& envs = agent.environments();
  switch (env.kind()) {
    case EnvironmentKind::Declarative:
      declarative_environment::create_immutable_binding(agent, env.as_declarative(), name);
      return zw::Ok();
    case EnvironmentKind::Function:
      declarative_environment::create_immutable_binding(agent, envs.get(env.as_function()).declarative, name);
      return zw::Ok();
    case EnvironmentKind::Global: return global_environment::create_immutable_binding(agent, env.as_global(), name);
    case EnvironmentKind::Module:
      module_environment::create_immutable_binding(agent, env.as_module(), name);
      return zw::Ok();
    // Object records have no immutable bindings, so a request for one is an engine fault and not
    // an error that script could catch.
    case EnvironmentKind::Object: engine_fault("CreateImmutableBinding on an object environment");
    case EnvironmentKind::None: break;
  }
  no_environment();
}

// For declarative, function and module records the binding must already exist. On a global record
// a name absent from the declarative part is taken to belong to the object record instead.
JsResult<void> initialize_binding(Agent& agent, Environment env, Value name, Value value, GcScope& gc) {
  Environments& envs = agent.environments();
  switch (env.kind()) {
    case EnvironmentKind::Declarative:
      declarative_environment::initialize_binding(agent, env.as_declarative(), name, value);
      return zw::Ok();
    case EnvironmentKind::Function:
      declarative_environment::initialize_binding(agent, envs.get(env.as_function()).declarative, name, value);
      return zw::Ok();
    case EnvironmentKind::Global: {
      const GlobalEnvironmentRecord& g = envs.get(env.as_global());
      ObjectEnvironment object_record = g.object_record;
      // The test is needed because initializing a declarative binding requires that it exists.
      if (declarative_environment::has_binding(agent, g.declarative_record, name)) {
        declarative_environment::initialize_binding(agent, g.declarative_record, name, value);
        return zw::Ok();
      }
      // Here initialization is an ordinary property store with strict false, and it can run script
      // and fail like any other store.
      return object_environment::set_mutable_binding(agent, object_record, name, value, false, gc);
    }
    case EnvironmentKind::Module:
      module_environment::initialize_binding(agent, env.as_module(), name, value);
      return zw::Ok();
    case EnvironmentKind::Object: return object_environment::initialize_binding(agent, env.as_object(), name, value, gc);
    case EnvironmentKind::None: break;
  }
  no_environment();
}

// Follows initialize_binding without the collector's token. Declarative stores finish at once and
// answer done with an empty Unit; for object and global records the answer of the object layer's
// try form is handed on, so the caller must look at it before taking the value as stored.
TryResult<Unit> try_initialize_binding(Agent& agent, Environment env, Value name, Value value) {
  Environments& envs = agent.environments();
  switch (env.kind()) {
    case EnvironmentKind::Global: {
      const GlobalEnvironmentRecord& g = envs.get(env.as_global());
      ObjectEnvironment object_record = g.object_record;
      if (declarative_environment::has_binding(agent, g.declarative_record, name)) {
        declarative_environment::initialize_binding(agent, g.declarative_record, name, value);
        return TryResult<Unit>::done({});
      }
      return object_environment::try_set_mutable_binding(agent, object_record, name, value, false);
    }
    case EnvironmentKind::Object:
      // Strict is false here, as it is for the object part of a global record.
      return object_environment::try_set_mutable_binding(agent, env.as_object(), name, value, false);
    case EnvironmentKind::Declarative:
      declarative_environment::initialize_binding(agent, env.as_declarative(), name, value);
      return TryResult<Unit>::done({});
    case EnvironmentKind::Function:
      declarative_environment::initialize_binding(agent, envs.get(env.as_function()).declarative, name, value);
      return TryResult<Unit>::done({});
    case EnvironmentKind::Module:
      module_environment::initialize_binding(agent, env.as_module(), name, value);
      return TryResult<Unit>::done({});
    case EnvironmentKind::None: break;
  }
  no_environment();
}

// Strict decides what happens to a failed assignment, such as one to an absent name: strict code
// gets an error, while sloppy code on a declarative record gets a new binding.
JsResult<void> set_mutable_binding(Agent& agent, Environment env, Value name, Value value, bool strict,
                                   GcScope& gc) {
  Environments& envs = agent.environments();
  switch (env.kind()) {
    case EnvironmentKind::Declarative:
      return declarative_environment::set_mutable_binding(agent, env.as_declarative(), name, value, strict);
    case EnvironmentKind::Function:
      // Function records have their own form because they word the error for an absent name
      // differently.
      return function_environment::set_mutable_binding(agent, env.as_function(), name, value, strict);
    case EnvironmentKind::Global: {
      const GlobalEnvironmentRecord& g = envs.get(env.as_global());
      ObjectEnvironment object_record = g.object_record;
      DeclarativeEnvironment declarative = g.declarative_record;
      // Without this test a sloppy assignment to a global property would create a new declarative
      // binding, since that is what the declarative store does for an absent name. With a let x
      // and a property x both present, x = 5 changes only the let binding.
      if (declarative_environment::has_binding(agent, declarative, name)) {
        return declarative_environment::set_mutable_binding(agent, declarative, name, value, strict);
      }
      return object_environment::set_mutable_binding(agent, object_record, name, value, strict, gc);
    }
    // Module code is strict by definition, so the strict argument is not passed on.
    case EnvironmentKind::Module: return module_environment::set_mutable_binding(agent, env.as_module(), name, value);
    case EnvironmentKind::Object:
      return object_environment::set_mutable_binding(agent, env.as_object(), name, value, strict, gc);
    case EnvironmentKind::None: break;
  }
  no_environment();
}

// From a block inside an arrow function inside a method, the walk passes the block's declarative
// record, then the arrow's function record, which has no this of its own, and returns the method's
// record.
Environment get_this_environment(Agent& agent) {
  // 1. The running context's LexicalEnvironment.
  Environment env = agent.current_lexical_environment();
  // 2. Walk outward to the first record with a this binding.
  while (env) {
    switch (env.kind()) {
      case EnvironmentKind::Function:
        // A function record without a this binding does not end the search; the walk goes on to
        // its outer environment.
        if (function_environment::has_this_binding(agent, env.as_function())) return env;
        break;
      case EnvironmentKind::Global:
      case EnvironmentKind::Module:
        // Returning here keeps the walk from asking a global record for its outer environment,
        // which is none and would end in the fault below.
        return env;
      default:
        // Declarative and object records, including those of with statements, never supply this
        // and are stepped over.
        break;
    }
    env = get_outer_env(agent, env);
  }
  // 3. Every chain ends in a global record.
  engine_fault("an environment chain without a this environment");
}

// The error comes back as a value and nothing unwinds by itself, so the caller has to return it as
// its own failure.
JsError throw_uninitialized_binding(Agent& agent, Value name) {
  return agent.throw_exception(ErrorKind::ReferenceError,
                               "attempted to access uninitialized binding " + binding_name_text(agent.heap(), name));
}

std::string to_text(Environment env) {
  // Ids start at 1, so one is taken off to show the position in the vector: a function handle with
  // id 1 prints as FunctionEnvironment(0).
  return std::string(environment_kind_name(env.kind())) + "Environment(" + std::to_string(env.id() - 1) + ")";
}

}  // namespace vemla::environment
