// Tracing a suspended activation's saved Vm and context.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/suspended_activation.h"

#include <atomic>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"

namespace vemla::bytecode {

// Visits the same handles that sweep rewrites, so the two must change together: a handle marked
// here but not swept would keep its old index after a compaction. The null check matters because
// resume_entry moves the Vm out of the record while the body runs.
void SuspendedActivation::mark(WorkQueues& q) const {
  if (vm) vm->mark(q);
  mark_handle(GcKind::Realm, context.realm.id(), q);
  mark_values(context.function, q);
  if (context.ecmascript_code) {
    mark_environment(context.ecmascript_code->lexical_environment, q);
    mark_environment(context.ecmascript_code->variable_environment, q);
    mark_handle(GcKind::PrivateEnvironment, context.ecmascript_code->private_environment.id(), q);
  }
}

void SuspendedActivation::sweep(const CompactionLists& lists) {
  if (vm) vm->sweep(lists);
  // The id is copied to a local because sweep_handle updates it in place; the realm handle is then
  // rebuilt from the result, as is the private environment below.
  uint32_t realm = context.realm.id();
  sweep_handle(GcKind::Realm, realm, lists);
  context.realm = Realm::from_id(realm);
  sweep_values(context.function, lists);
  if (context.ecmascript_code) {
    sweep_environment(context.ecmascript_code->lexical_environment, lists);
    sweep_environment(context.ecmascript_code->variable_environment, lists);
    uint32_t id = context.ecmascript_code->private_environment.id();
    sweep_handle(GcKind::PrivateEnvironment, id, lists);
    context.ecmascript_code->private_environment = PrivateEnvironment::from_id(id);
  }
}

namespace {
// Null until the module layer installs its lookup; the release store pairs with the acquire load
// in executable_of.
std::atomic<ModuleBodyCode> module_body_code{nullptr};
}  // namespace

void install_module_body_code(ModuleBodyCode code) { module_body_code.store(code, std::memory_order_release); }

// Looks the body up from the context at each resumption, since the saved state holds no
// Executable.
Executable executable_of(Agent& agent, const ExecutionContext& context) {
  if (context.function.tag() == ValueTag::ECMAScriptFunction)
    return ecmascript_function::executable(agent.heap(), ECMAScriptFunction::from_id(context.function.heap_id()));
  const SourceTextModule module = context.script_or_module.as_module();
  const ModuleBodyCode code = module_body_code.load(std::memory_order_acquire);
  // A module body's context has an empty function slot, so any other kind of function faults here
  // even when a module is present.
  if (!module || context.function.is_some() || !code) engine_fault("a suspended body without its function");
  return code(agent, module);
}

}  // namespace vemla::bytecode
