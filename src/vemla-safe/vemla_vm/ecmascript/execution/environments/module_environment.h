#pragma once
// Module environment records: a module's own bindings in a declarative record, plus the indirect
// bindings through which its imports read another module's bindings.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/js_error.h"

namespace vemla {

class Agent;

// A module record over a new declarative record whose outer is `outer` (the realm's global record).
ModuleEnvironment new_module_environment(Agent& agent, Environment outer);

namespace module_environment {

// CreateImportBinding: `local` reads `binding_name` of `module`'s environment.
void create_import_binding(Agent& agent, ModuleEnvironment env, Value local, SourceTextModule module, Value binding_name);
std::optional<IndirectBinding> find_indirect_binding(Agent& agent, ModuleEnvironment env, Value name);
bool has_binding(Agent& agent, ModuleEnvironment env, Value name);
// GetBindingValue: none while the binding (or its imported target) is uninitialized, or while the
// target module has no environment yet. Re-export chains are followed (iteratively; a cycle of
// indirections is an uninitialized binding). A chain that names a binding its module does not
// hold (an import that never resolved) answers none as well.
std::optional<Value> get_binding_value(Agent& agent, ModuleEnvironment env, Value name);
// The same with its errors: ReferenceError "attempted to access uninitialized binding NAME" while
// uninitialized, SyntaxError "resolution is null or ambiguous" for a chain that names a binding
// its module does not hold.
JsResult<Value> get_binding_value_or_throw(Agent& agent, ModuleEnvironment env, Value name);
JsResult<void> set_mutable_binding(Agent& agent, ModuleEnvironment env, Value name, Value value);
void create_mutable_binding(Agent& agent, ModuleEnvironment env, Value name, bool deletable);
void create_immutable_binding(Agent& agent, ModuleEnvironment env, Value name);
void initialize_binding(Agent& agent, ModuleEnvironment env, Value name, Value value);

// Where a module namespace's export lives: a binding of a module's environment, or (a namespace
// re-export) another module's namespace object.
struct ExportTarget {
  SourceTextModule module;
  Value binding_name;
  bool is_namespace = false;
};
// What the module layer answers the namespace objects' reads with, installed once per process.
struct ModuleLayer {
  // The target of `export_name` of `module`'s namespace; none for a name it does not export.
  std::optional<ExportTarget> (*export_target)(Agent& agent, SourceTextModule module, Value export_name) = nullptr;
  // GetModuleNamespace of `module` (made on first use).
  Value (*namespace_of)(Agent& agent, SourceTextModule module) = nullptr;
};
void install_module_layer(const ModuleLayer& layer);
// The installed layer, or none before the module layer's first use.
const ModuleLayer* module_layer();

}  // namespace module_environment
}  // namespace vemla
