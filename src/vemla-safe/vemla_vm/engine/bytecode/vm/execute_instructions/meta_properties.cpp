#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/meta_properties.h"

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

}  // namespace vemla::bytecode::meta_properties
