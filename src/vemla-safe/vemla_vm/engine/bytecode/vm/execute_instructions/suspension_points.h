#pragma once
// The out-of-line suspension point: Await (async code). Yield and YieldValue run in the
// interpreter's loop (run.cpp): a yield saves the Vm's state and the run answers
// ExecutionResult::Yield (suspension/suspended_vm.h), or an inline generator frame suspends.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"

namespace vemla::bytecode::suspension_points {

// Await answers the Continuation Await with the awaited value in `result`; the caller of the run
// (the async function or module body) makes the promise and resumes the saved state from its
// reaction.
JsResult<Continuation> await(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::suspension_points

#define VEMLA_SUSPENSION_INSTRUCTIONS(X) X(Await, suspension_points::await)
