/*
 * Swaps the RegExp template in the result register for a clone made on the agent's heap, so script
 * that changes one evaluation's object leaves the template as it was for the next.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/regexp_literal.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::bytecode::regexp_literal {

JsResult<Continuation> instantiate_reg_exp_literal(Agent& agent, GcScope&, Vm& vm, const ColdInstruction&) {
  std::optional<RegExp> t = regexp::try_from(vm.result);
  if (!t) engine_fault("InstantiateRegExpLiteral without a RegExp template in the result register");
  vm.result = regexp::to_value(regexp::regexp_clone_literal(agent.heap(), *t));
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::regexp_literal
