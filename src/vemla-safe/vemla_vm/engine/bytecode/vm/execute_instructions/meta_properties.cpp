#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/meta_properties.h"

#include <atomic>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"

namespace vemla::bytecode::meta_properties {

JsResult<Continuation> get_new_target(Agent& agent, GcScope&, Vm& vm, const ColdInstruction&) {
  // 1. Let envRec be GetThisEnvironment().
  const Environment env = environment::get_this_environment(agent);
  // 2. Assert: envRec has a [[NewTarget]] field. The parser admits new.target only where a
  // function's this environment encloses it, and a body that reads it always makes one.
  if (env.kind() != EnvironmentKind::Function) engine_fault("new.target outside a function environment");
  // 3. Return envRec.[[NewTarget]].
  vm.result = function_environment::new_target(agent, env.as_function());
  return Continuation::Continue;
}

namespace {
ModuleInstructionHooks module_hooks;
std::atomic<bool> module_hooks_installed{false};

const ModuleInstructionHooks& installed_module_hooks() {
  if (!module_hooks_installed.load(std::memory_order_acquire)) engine_fault("a module instruction before the module layer");
  return module_hooks;
}
}  // namespace

void install_module_instructions(ModuleInstructionHooks hooks) {
  if (module_hooks_installed.load(std::memory_order_acquire)) return;
  module_hooks = hooks;
  module_hooks_installed.store(true, std::memory_order_release);
}

JsResult<Continuation> import_call(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  // 1. The specifier from the stack, the options from the result register.
  if (vm.stack.empty()) engine_fault("ImportCall without its specifier");
  const Value specifier = vm.stack.back();
  vm.stack.pop_back();
  const Value options = vm.result;
  vm.result = Value();
  // 2.-9. The module layer makes the promise and hands the request to the host.
  JsResult<Value> promise = installed_module_hooks().import_call(agent, gc, specifier, options);
  if (!promise) return zw::Err(promise.error());
  vm.result = *promise;
  return Continuation::Continue;
}

JsResult<Continuation> import_meta(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  JsResult<Value> meta = installed_module_hooks().import_meta(agent, gc);
  if (!meta) return zw::Err(meta.error());
  vm.result = *meta;
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::meta_properties
