// Module environment records (ECMAScript's Module Environment Records).

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"

namespace vemla {

ModuleEnvironment new_module_environment(Agent& agent, Environment outer) {
  return agent.environments().new_module_environment(outer);
}

namespace module_environment {

void create_import_binding(Agent& agent, ModuleEnvironment env, Value local, SourceTextModule module, Value binding_name) {
  ModuleEnvironmentRecord& r = agent.environments().get(env);
  agent.heap().grow([&] { r.indirect_bindings[binding_key(local)] = IndirectBinding{binding_name, module}; });
}

std::optional<IndirectBinding> find_indirect_binding(Agent& agent, ModuleEnvironment env, Value name) {
  const ModuleEnvironmentRecord& r = agent.environments().get(env);
  auto at = r.indirect_bindings.find(binding_key(name));
  if (at == r.indirect_bindings.end()) return std::nullopt;
  return at->second;
}

bool has_binding(Agent& agent, ModuleEnvironment env, Value name) {
  if (find_indirect_binding(agent, env, name)) return true;
  return declarative_environment::has_binding(agent, agent.environments().get(env).declarative, name);
}

std::optional<Value> get_binding_value(Agent& agent, ModuleEnvironment env, Value name) {
  Environments& envs = agent.environments();
  // Each step of a re-export chain names a binding of a module; a chain longer than the number of
  // module records has a cycle, which never initializes.
  for (size_t steps = 0; steps <= envs.module.size(); ++steps) {
    // 1. An indirect binding reads the target module's environment.
    if (std::optional<IndirectBinding> target = find_indirect_binding(agent, env, name)) {
      ModuleEnvironment next = envs.module_environment_of ? envs.module_environment_of(target->module) : ModuleEnvironment();
      if (!next) return std::nullopt;
      env = next;
      name = target->binding_name;
      continue;
    }
    // 2. Else the declarative record must hold the name.
    BindingMap& map = envs.get(envs.get(env).declarative).bindings;
    std::optional<uint32_t> slot = map.find(binding_key(name));
    if (!slot) engine_fault("GetBindingValue of a name the module record does not hold");
    const Binding& b = map.binding(*slot);
    if (!b.initialized()) return std::nullopt;
    return b.value;
  }
  return std::nullopt;
}

JsResult<void> set_mutable_binding(Agent& agent, ModuleEnvironment env, Value name, Value value) {
  if (find_indirect_binding(agent, env, name)) {
    std::string text = "Cannot assign to immutable binding '" + binding_name_text(agent.heap(), name) + "'.";
    return zw::Err(agent.throw_exception(ErrorKind::TypeError, std::move(text)));
  }
  // Module code is strict.
  return declarative_environment::set_mutable_binding(agent, agent.environments().get(env).declarative, name, value, true);
}

void create_mutable_binding(Agent& agent, ModuleEnvironment env, Value name, bool deletable) {
  declarative_environment::create_mutable_binding(agent, agent.environments().get(env).declarative, name, deletable);
}

void create_immutable_binding(Agent& agent, ModuleEnvironment env, Value name) {
  declarative_environment::create_immutable_binding(agent, agent.environments().get(env).declarative, name);
}

void initialize_binding(Agent& agent, ModuleEnvironment env, Value name, Value value) {
  declarative_environment::initialize_binding(agent, agent.environments().get(env).declarative, name, value);
}

}  // namespace module_environment
}  // namespace vemla
