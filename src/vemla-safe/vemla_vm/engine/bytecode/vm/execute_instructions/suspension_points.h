#pragma once
// The suspension points: Yield and YieldValue (generators) and Await (async code).
//
// A yield answers the Continuation Yield or YieldValue with the value in `result`; the loop then
// saves the Vm's state and the run answers ExecutionResult::Yield (suspension/suspended_vm.h).

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"

namespace vemla::bytecode::suspension_points {

JsResult<Continuation> yield(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> yield_value(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
// Await answers the Continuation Await with the awaited value in `result`; the caller of the run
// (the async function or module body) makes the promise and resumes the saved state from its
// reaction.
JsResult<Continuation> await(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::suspension_points

#define VEMLA_SUSPENSION_INSTRUCTIONS(X)          \
  X(Yield, suspension_points::yield)              \
  X(YieldValue, suspension_points::yield_value)   \
  X(Await, suspension_points::await)
