// Global environment records (ECMAScript's Global Environment Records).

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_environment.h"

namespace vemla {

GlobalEnvironment new_global_environment(Agent& agent, Value global_object, Value this_value) {
  return agent.environments().new_global_environment(global_object, this_value);
}

namespace global_environment {

namespace {

JsResult<void> create_declarative(Agent& agent, GlobalEnvironment env, Value name, Binding binding) {
  DeclarativeEnvironment d = agent.environments().get(env).declarative_record;
  BindingMap& map = agent.environments().get(d).bindings;
  const uint64_t key = binding_key(name);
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

void add_var_name(Agent& agent, GlobalEnvironment env, Value name) {
  GlobalEnvironmentRecord& g = agent.environments().get(env);
  agent.heap().grow([&] { g.var_names.insert(binding_key(name)); });
}

}  // namespace

JsResult<void> create_mutable_binding(Agent& agent, GlobalEnvironment env, Value name, bool deletable) {
  return create_declarative(agent, env, name, Binding{Value(), 0, 1, uint8_t(deletable)});
}

JsResult<void> create_immutable_binding(Agent& agent, GlobalEnvironment env, Value name) {
  return create_declarative(agent, env, name, Binding{Value(), 1, 0, 0});
}

JsResult<bool> can_declare_global_var(Agent& agent, GlobalEnvironment env, Value name) {
  Environments& envs = agent.environments();
  Value global = envs.get(envs.get(env).object_record).binding_object;
  // 1-2. hasProperty = ? HasOwnProperty(globalObject, N); true answers true.
  auto own = envs.objects().get_own_property(agent, global, name);
  if (!own) return zw::Err(own.error());
  if (own->has_value()) return true;
  // 3. ? IsExtensible(globalObject).
  return envs.objects().is_extensible(agent, global);
}

JsResult<bool> can_declare_global_function(Agent& agent, GlobalEnvironment env, Value name) {
  Environments& envs = agent.environments();
  Value global = envs.get(envs.get(env).object_record).binding_object;
  // 1-2. existingProp = ? globalObject.[[GetOwnProperty]](N); absent: ? IsExtensible.
  auto own = envs.objects().get_own_property(agent, global, name);
  if (!own) return zw::Err(own.error());
  if (!own->has_value()) return envs.objects().is_extensible(agent, global);
  const EnvironmentPropertyDescriptor& d = **own;
  // 3. configurable: true. 4. a writable, enumerable data property: true. 5. Else false.
  if (d.configurable.value_or(false)) return true;
  return !d.is_accessor && d.writable.value_or(false) && d.enumerable.value_or(false);
}

JsResult<void> create_global_var_binding(Agent& agent, GlobalEnvironment env, Value name, bool deletable) {
  Environments& envs = agent.environments();
  ObjectEnvironment object_record = envs.get(env).object_record;
  Value global = envs.get(object_record).binding_object;
  // 1. hasProperty = ? HasOwnProperty(globalObject, N).
  auto own = envs.objects().get_own_property(agent, global, name);
  if (!own) return zw::Err(own.error());
  // 2. extensible = ? IsExtensible(globalObject).
  JsResult<bool> extensible = envs.objects().is_extensible(agent, global);
  if (!extensible) return zw::Err(extensible.error());
  // 3. A new, extensible name: ObjRec.CreateMutableBinding(N, D), ObjRec.InitializeBinding(N, undefined).
  if (!own->has_value() && *extensible) {
    JsResult<void> made = object_environment::create_mutable_binding(agent, object_record, name, deletable);
    if (!made) return made;
    JsResult<void> init = object_environment::initialize_binding(agent, object_record, name, Value::undefined());
    if (!init) return init;
  }
  // 4. Add N to [[VarNames]].
  add_var_name(agent, env, name);
  return zw::Ok();
}

JsResult<void> create_global_function_binding(Agent& agent, GlobalEnvironment env, Value name, Value value,
                                              bool deletable) {
  Environments& envs = agent.environments();
  Value global = envs.get(envs.get(env).object_record).binding_object;
  // 1. existingProp = ? globalObject.[[GetOwnProperty]](N).
  auto own = envs.objects().get_own_property(agent, global, name);
  if (!own) return zw::Err(own.error());
  // 2. A full descriptor over an absent or configurable property, else only the value.
  EnvironmentPropertyDescriptor desc;
  desc.value = value;
  if (!own->has_value() || (*own)->configurable.value_or(false)) {
    desc.writable = true;
    desc.enumerable = true;
    desc.configurable = deletable;
  }
  // 3. ? DefinePropertyOrThrow(globalObject, N, desc).
  JsResult<bool> defined = envs.objects().define_own_property(agent, global, name, desc);
  if (!defined) return zw::Err(defined.error());
  if (!*defined) {
    return zw::Err(agent.throw_exception(ErrorKind::TypeError,
                                         "Could not set property '" + binding_name_text(agent.heap(), name) + "'."));
  }
  // 4. ? Set(globalObject, N, V, false).
  JsResult<bool> set = envs.objects().set(agent, global, name, value, global);
  if (!set) return zw::Err(set.error());
  // 5. Add N to [[VarNames]].
  add_var_name(agent, env, name);
  return zw::Ok();
}

bool has_var_declaration(Agent& agent, GlobalEnvironment env, Value name) {
  return agent.environments().get(env).var_names.contains(binding_key(name));
}

bool has_lexical_declaration(Agent& agent, GlobalEnvironment env, Value name) {
  return declarative_environment::has_binding(agent, agent.environments().get(env).declarative_record, name);
}

Value get_this_binding(Agent& agent, GlobalEnvironment env) { return agent.environments().get(env).global_this; }

}  // namespace global_environment
}  // namespace vemla
