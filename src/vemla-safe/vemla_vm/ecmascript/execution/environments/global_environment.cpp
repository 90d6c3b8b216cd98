// Global environment records (ECMAScript's Global Environment Records).

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/scoped_environment.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {

// Keeps a realm's top-level names in two places: lexical declarations in a declarative record, var
// and function declarations as properties of the global object, with their names also listed in
// var_names. The can_declare functions ask whether the global object would accept a name and
// change nothing themselves; the create_global functions then define the property and record the
// name last. Object operations may run script and collect, so the declaration functions hold their
// operands in RootedOperands and read them back from there. The first error ends an operation.
GlobalEnvironment new_global_environment(Agent& agent, Value global_object, Value this_value) {
  return agent.environments().new_global_environment(global_object, this_value);
}

namespace global_environment {

namespace {

// Shared by the mutable and immutable forms, which differ in the flags of the Binding they pass.
JsResult<void> create_declarative(Agent& agent, GlobalEnvironment env, Value name, Binding binding) {
  DeclarativeEnvironment d = agent.environments().get(env).declarative_record;
  BindingMap& map = agent.environments().get(d).bindings;
  const uint64_t key = binding_key(name);
  // Tested before the insert, so a duplicate leaves the map and the cache as they were: a second
  // let x gives the TypeError "Redeclaration of global binding 'x'."
  if (map.find(key)) {
    return zw::Err(agent.throw_exception(ErrorKind::TypeError,
                                         "Redeclaration of global binding '" + binding_name_text(agent.heap(), name) + "'."));
  }
  agent.heap().grow([&] { map.insert(key, binding); });
  // The interpreter's global binding cache no longer describes the record.
  agent.global_binding_cache_valid = false;
  agent.heap().invalidate_global_binding();
  return zw::Ok();
}

// The creators call this after the steps that can fail, so a failed declaration adds no name.
void add_var_name(Agent& agent, GlobalEnvironment env, Value name) {
  GlobalEnvironmentRecord& g = agent.environments().get(env);
  agent.heap().grow([&] { g.var_names.insert(binding_key(name)); });
}

// The operands of a declaration-time operation, rooted across every object operation it makes
// (each may run script and collect): the global record, its global object and the name.
struct RootedOperands {
  // Members are initialised in the order they are declared, so the scope is open before the three
  // handles are made in it, and they are destroyed before it closes. Keep that declaration order
  // when adding a member.
  RootedOperands(Agent& agent, GlobalEnvironment env, Value n)
      : heap(agent.heap()),
        scope(heap),
        record(heap, Environment(env)),
        global(heap, agent.environments().get(agent.environments().get(env).object_record).binding_object),
        name(heap, n) {}
  // After an object operation, reach the record through this and not through the env parameter,
  // which is not rooted.
  GlobalEnvironment env() const { return record.get(heap).as_global(); }

  Heap& heap;
  NativeScope scope;
  ScopedEnvironment record;
  Scoped<> global;
  Scoped<> name;
};

}  // namespace

JsResult<void> create_mutable_binding(Agent& agent, GlobalEnvironment env, Value name, bool deletable) {
  return create_declarative(agent, env, name, Binding{Value(), 0, 1, uint8_t(deletable)});
}

// Passes zero for the flag that carries deletable in the mutable form.
JsResult<void> create_immutable_binding(Agent& agent, GlobalEnvironment env, Value name) {
  return create_declarative(agent, env, name, Binding{Value(), 1, 0, 0});
}

// An own property is enough, whatever its attributes. On a global object that is not extensible,
// var x is accepted if x is already there and refused if it is not.
JsResult<bool> can_declare_global_var(Agent& agent, GlobalEnvironment env, Value name, GcScope& gc) {
  EnvironmentObjectOperations& objects = agent.environments().objects();
  RootedOperands r(agent, env, name);
  // 1-2. hasProperty = ? HasOwnProperty(globalObject, N); true answers true.
  auto own = objects.get_own_property(agent, r.global.get(r.heap), name, gc);
  if (!own) return zw::Err(own.error());
  if (own->has_value()) return true;
  // 3. ? IsExtensible(globalObject).
  return objects.is_extensible(agent, r.global.get(r.heap), gc);
}

// Stricter than the var check, because a function declaration must also replace the value. The
// global property undefined is neither configurable nor writable, so function undefined() {} is
// refused while var undefined is accepted.
JsResult<bool> can_declare_global_function(Agent& agent, GlobalEnvironment env, Value name, GcScope& gc) {
  EnvironmentObjectOperations& objects = agent.environments().objects();
  RootedOperands r(agent, env, name);
  // 1-2. existingProp = ? globalObject.[[GetOwnProperty]](N); absent: ? IsExtensible.
  auto own = objects.get_own_property(agent, r.global.get(r.heap), name, gc);
  if (!own) return zw::Err(own.error());
  if (!own->has_value()) return objects.is_extensible(agent, r.global.get(r.heap), gc);
  const EnvironmentPropertyDescriptor& d = **own;
  // 3. configurable: true. 4. a writable, enumerable data property: true. 5. Else false.
  if (d.configurable.value_or(false)) return true;
  // An attribute missing from the descriptor counts as false. A property that is writable but
  // neither enumerable nor configurable gives false here.
  return !d.is_accessor && d.writable.value_or(false) && d.enumerable.value_or(false);
}

// An existing property keeps its value: var x over a global x of 5 leaves 5. If the name is absent
// and the object is not extensible, no property is made, yet the name is still recorded and the
// result is Ok; can_declare_global_var is what reports that case.
JsResult<void> create_global_var_binding(Agent& agent, GlobalEnvironment env, Value name, bool deletable,
                                         GcScope& gc) {
  Environments& envs = agent.environments();
  RootedOperands r(agent, env, name);
  // 1. hasProperty = ? HasOwnProperty(globalObject, N).
  auto own = envs.objects().get_own_property(agent, r.global.get(r.heap), name, gc);
  if (!own) return zw::Err(own.error());
  const bool has_property = own->has_value();
  // 2. extensible = ? IsExtensible(globalObject).
  JsResult<bool> extensible = envs.objects().is_extensible(agent, r.global.get(r.heap), gc);
  if (!extensible) return zw::Err(extensible.error());
  // 3. A new, extensible name: ObjRec.CreateMutableBinding(N, D), ObjRec.InitializeBinding(N, undefined).
  if (!has_property && *extensible) {
    JsResult<void> made =
        object_environment::create_mutable_binding(agent, envs.get(r.env()).object_record, r.name.get(r.heap), deletable, gc);
    if (!made) return made;
    // The record is looked up again because defining the property may have collected. The write is
    // non-strict, so a refused one is not an error.
    JsResult<void> init = object_environment::initialize_binding(agent, envs.get(r.env()).object_record,
                                                                 r.name.get(r.heap), Value::undefined(), gc);
    if (!init) return init;
  }
  // 4. Add N to [[VarNames]].
  add_var_name(agent, r.env(), r.name.get(r.heap));
  return zw::Ok();
}

JsResult<void> create_global_function_binding(Agent& agent, GlobalEnvironment env, Value name, Value value,
                                              bool deletable, GcScope& gc) {
  EnvironmentObjectOperations& objects = agent.environments().objects();
  RootedOperands r(agent, env, name);
  // RootedOperands does not cover the value, which is still needed after the property lookup and
  // again after the definition.
  Scoped<> rooted_value(r.heap, value);
  // 1. existingProp = ? globalObject.[[GetOwnProperty]](N).
  auto own = objects.get_own_property(agent, r.global.get(r.heap), name, gc);
  if (!own) return zw::Err(own.error());
  // 2. A full descriptor over an absent or configurable property, else only the value.
  EnvironmentPropertyDescriptor desc;
  desc.value = rooted_value.get(r.heap);
  // An existing configurable property that is read-only becomes writable and enumerable, with
  // configurable taken from deletable. A non-configurable one gets a descriptor holding just the
  // value, so its attributes stay as they are.
  if (!own->has_value() || (*own)->configurable.value_or(false)) {
    desc.writable = true;
    desc.enumerable = true;
    desc.configurable = deletable;
  }
  // 3. ? DefinePropertyOrThrow(globalObject, N, desc).
  JsResult<bool> defined = objects.define_own_property(agent, r.global.get(r.heap), r.name.get(r.heap), desc, gc);
  if (!defined) return zw::Err(defined.error());
  // A refusal comes back as false, not as an error; it is turned into a TypeError here, before the
  // name is recorded.
  if (!*defined) {
    return zw::Err(agent.throw_exception(
        ErrorKind::TypeError, "Could not set property '" + binding_name_text(r.heap, r.name.get(r.heap)) + "'."));
  }
  // 4. ? Set(globalObject, N, V, false).
  const Value g = r.global.get(r.heap);
  JsResult<bool> set = objects.set(agent, g, r.name.get(r.heap), rooted_value.get(r.heap), g, gc);
  // An error stops the declaration; a plain false from the set is passed over, as the false
  // argument in step 4 asks.
  if (!set) return zw::Err(set.error());
  // 5. Add N to [[VarNames]].
  add_var_name(agent, r.env(), r.name.get(r.heap));
  return zw::Ok();
}

// Consults the recorded names and not the global object, so a property made by plain assignment
// does not count as a var declaration.
bool has_var_declaration(Agent& agent, GlobalEnvironment env, Value name) {
  return agent.environments().get(env).var_names.contains(binding_key(name));
}

bool has_lexical_declaration(Agent& agent, GlobalEnvironment env, Value name) {
  return declarative_environment::has_binding(agent, agent.environments().get(env).declarative_record, name);
}

// The this value is given separately from the global object when the record is made, so the two
// may differ.
Value get_this_binding(Agent& agent, GlobalEnvironment env) { return agent.environments().get(env).global_this; }

}  // namespace global_environment
}  // namespace vemla
