// Module environment records (ECMAScript's Module Environment Records).

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"

#include <atomic>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"

namespace vemla {

// Resolves names inside a module. The module's own bindings live in a declarative record, while an
// import is an indirect binding that names another module and a binding there. Reads follow such
// pairs from module to module until a declarative record answers; writes to an import are refused,
// and creating or initialising touches the module's own record. The process-wide ModuleLayer
// pointer that module namespace objects read through is also kept here.
ModuleEnvironment new_module_environment(Agent& agent, Environment outer) {
  return agent.environments().new_module_environment(outer);
}

namespace module_environment {

// The target is not examined here; follow_chain meets a missing environment or binding at read
// time. Creating an import for the same local name again replaces the earlier target.
void create_import_binding(Agent& agent, ModuleEnvironment env, Value local, SourceTextModule module, Value binding_name) {
  ModuleEnvironmentRecord& r = agent.environments().get(env);
  agent.heap().grow([&] { r.indirect_bindings[binding_key(local)] = IndirectBinding{binding_name, module}; });
}

// Returns a copy of the entry, so the result does not depend on the map staying unchanged.
std::optional<IndirectBinding> find_indirect_binding(Agent& agent, ModuleEnvironment env, Value name) {
  const ModuleEnvironmentRecord& r = agent.environments().get(env);
  auto at = r.indirect_bindings.find(binding_key(name));
  if (at == r.indirect_bindings.end()) return std::nullopt;
  return at->second;
}

// An import counts as present even if its chain leads nowhere.
bool has_binding(Agent& agent, ModuleEnvironment env, Value name) {
  if (find_indirect_binding(agent, env, name)) return true;
  return declarative_environment::has_binding(agent, agent.environments().get(env).declarative, name);
}

namespace {

// What a binding read through the re-export chain finds.
struct ChainEnd {
  // Uninitialized is the default, so returning {} from follow_chain means just that.
  enum class Kind : uint8_t { Value, Uninitialized, Unresolvable } kind = Kind::Uninitialized;
  Value value;
};

// If a in module A points to x of B, and x in B points to y of C, the walk goes (A, a), (B, x),
// (C, y) and reads y on the third pass. With two module records in the store it gives up after
// three passes.
ChainEnd follow_chain(Agent& agent, ModuleEnvironment env, Value name) {
  Environments& envs = agent.environments();
  // Each step of a re-export chain names a binding of a module; a chain longer than the number of
  // module records has a cycle, which never initializes.
  for (size_t steps = 0; steps <= envs.module.size(); ++steps) {
    // 1. An indirect binding reads the target module's environment.
    if (std::optional<IndirectBinding> target = find_indirect_binding(agent, env, name)) {
      // A missing hook and a module without an environment both give a null handle, which reads as
      // uninitialized.
      ModuleEnvironment next = envs.module_environment_of ? envs.module_environment_of(target->module) : ModuleEnvironment();
      if (!next) return {};
      env = next;
      // From here on the name is the one the target module uses, not the importer's local name.
      name = target->binding_name;
      continue;
    }
    // 2. Else the declarative record holds the name, or the chain names an export its module
    // does not have (an import that did not resolve).
    BindingMap& map = envs.get(envs.get(env).declarative).bindings;
    std::optional<uint32_t> slot = map.find(binding_key(name));
    // Kept apart from Uninitialized because get_binding_value_or_throw makes a SyntaxError of this
    // and a ReferenceError of the other.
    if (!slot) return ChainEnd{ChainEnd::Kind::Unresolvable, Value()};
    const Binding& b = map.binding(*slot);
    if (!b.initialized()) return {};
    return ChainEnd{ChainEnd::Kind::Value, b.value};
  }
  return {};
}

}  // namespace

std::optional<Value> get_binding_value(Agent& agent, ModuleEnvironment env, Value name) {
  ChainEnd end = follow_chain(agent, env, name);
  if (end.kind != ChainEnd::Kind::Value) return std::nullopt;
  return end.value;
}

JsResult<Value> get_binding_value_or_throw(Agent& agent, ModuleEnvironment env, Value name) {
  ChainEnd end = follow_chain(agent, env, name);
  switch (end.kind) {
    case ChainEnd::Kind::Value: return end.value;
    // follow_chain changed its own copy of the name, so the error shows the name the reading
    // module used.
    case ChainEnd::Kind::Uninitialized: return zw::Err(environment::throw_uninitialized_binding(agent, name));
    case ChainEnd::Kind::Unresolvable: break;
  }
  return zw::Err(agent.throw_exception(ErrorKind::SyntaxError, "resolution is null or ambiguous"));
}

JsResult<void> set_mutable_binding(Agent& agent, ModuleEnvironment env, Value name, Value value) {
  // An import cannot be assigned from here even when the exporting module may change the binding
  // itself.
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

// Does not look at the indirect bindings: an import gets its value when the module it points to
// initialises its own binding.
void initialize_binding(Agent& agent, ModuleEnvironment env, Value name, Value value) {
  declarative_environment::initialize_binding(agent, agent.environments().get(env).declarative, name, value);
}

namespace {
std::atomic<const ModuleLayer*> installed_layer{nullptr};
}  // namespace

void install_module_layer(const ModuleLayer& layer) {
  // Initialised by the first call alone; a later call stores the same pointer again and its
  // argument has no effect. Static storage keeps the pointer valid after the caller's layer is
  // gone.
  static const ModuleLayer kept = layer;
  installed_layer.store(&kept, std::memory_order_release);
}

// The acquire load pairs with the release store, so a thread that sees the pointer also sees the
// function pointers copied behind it. Callers must handle null.
const ModuleLayer* module_layer() { return installed_layer.load(std::memory_order_acquire); }

}  // namespace module_environment
}  // namespace vemla
