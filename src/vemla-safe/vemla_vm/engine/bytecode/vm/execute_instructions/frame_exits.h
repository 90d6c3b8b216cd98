#pragma once
// The less common ways out of an inline frame, compiled apart from the main loop: a return into a
// built-in loop (the loop calls its callback again or ends), into a native completion (a getter's,
// proxy trap's or operand conversion's read, store or operator), or through the general pop (a
// setter's or construct frame's answer); and the unwinding of a thrown value through the frames'
// handlers. The loop keeps the commonest return, of a plain call or base `new` whose frame
// remembered its caller's code.

#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_paths.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::frame_exits {

using general_paths::Outcome;
using general_paths::Step;

// The return of the running inline frame with `returned`, for a frame the loop's own return did
// not take: the code that runs on from the Vm's ip (Entered, `code` null for the Vm's executable's
// own block; `code_block`, the running one, when a built-in loop calls its callback again), with
// the answer in the result register; or, Thrown, the same position with `error` to throw there.
Step return_to_caller(Agent& agent, GcScope& gc, Vm& vm, Value returned, ExecutableCode* code_block, JsError& error);

// How the unwinding of a thrown value ended.
enum class Unwound : uint8_t {
  Caught,          // a handler of the running frame took it (the Vm's ip is its target)
  CaughtInCaller,  // a caller's handler took it, or an async generator's frame ended with it
  Uncaught,        // the run ends with it (no frame left to offer it to, or the agent stops)
};

// Offers `error` to the running frame's handlers, then to each caller's as the inline frames are
// popped (a termination pops none: the run ends). `lim`, the loop's budget bound, moves with the
// frames so that the budget left is unchanged.
Unwound unwind(Agent& agent, GcScope& gc, Vm& vm, const JsError& error, int64_t& lim);

// The inline frames a stopping run leaves, all popped (an async generator's frame completes with
// the termination).
void leave_inline_frames(Agent& agent, GcScope& gc, Vm& vm);

}  // namespace vemla::bytecode::frame_exits
