#pragma once
// The DirectEvalCall instruction: a call whose callee is the plain identifier eval. The callee
// was never pushed: it is resolved here, after the arguments; when it is the realm's own %eval%
// the call is PerformEval in the caller's environments, else an ordinary call.

#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::direct_eval {

// Takes the `count` arguments (65535: the spread form, its count in the result register) off
// the value stack and answers the call's value. `in_field_initializer`: the call sits in a field
// initialiser compiled into its constructor's body (the instruction's flag).
JsResult<Value> direct_eval_call(Agent& agent, GcScope& gc, Vm& vm, uint32_t count, bool in_field_initializer);
// The instruction's out-of-line handler: the call's value into the result register.
JsResult<Continuation> direct_eval_call_instruction(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::direct_eval
