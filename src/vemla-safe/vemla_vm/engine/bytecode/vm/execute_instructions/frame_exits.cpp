// The less common ways out of an inline frame: see frame_exits.h.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/frame_exits.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/builtin_loops.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/generator_frames.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::frame_exits {

Step return_to_caller(Agent& agent, GcScope& gc, Vm& vm, Value returned, ExecutableCode* code_block, JsError& error) {
  VmFrames& frames = vm_roots(agent).frames;
  if (frames.active != 0 && frames.top().kind == FrameKind::BuiltinLoop) {
    // A built-in loop's callback: the loop takes the value and calls again in the same frame, or
    // ends and the caller continues.
    ExecutableCode* const loop_caller = frames.top().code;
    const builtin_loops::Step step = builtin_loops::resume(agent, gc, vm, returned, error);
    const bool ended = step == builtin_loops::Step::Done || step == builtin_loops::Step::ThrewAfterEnd;
    const bool threw = step == builtin_loops::Step::Threw || step == builtin_loops::Step::ThrewAfterEnd;
    return {threw ? Outcome::Thrown : Outcome::Entered, ended ? loop_caller : code_block, vm.ip};
  }
  if (frames.active != 0 && frames.top().code != nullptr && inline_calls::completes_in_caller(frames.top().kind)) {
    // A getter's, proxy trap's or operand conversion's frame that remembered its caller's code: its
    // kind's return completes the read, store or operator there.
    ExecutableCode* const native_caller = frames.top().code;
    JsResult<Value> completed = inline_calls::return_from_frame(agent, gc, vm, returned);
    if (!completed) {
      error = completed.error();
      return {Outcome::Thrown, native_caller, vm.ip};
    }
    vm.result = *completed;
    return {Outcome::Entered, native_caller, vm.ip};
  }
  // The general pop: a setter call discards the value, a construct frame answers its object or
  // throws in the caller.
  Value answer = returned;
  bool failed = false;
  ExecutableCode* const caller_code = frames.active != 0 ? frames.top().code : nullptr;
  const FrameKind kind = inline_calls::pop_unless_construct(agent, vm);
  if (kind == FrameKind::SetterCall) {
    answer = Value();
  } else if (kind != FrameKind::Call) {
    JsResult<Value> constructed = inline_calls::return_from_frame(agent, gc, vm, returned);
    if (constructed) {
      answer = *constructed;
    } else {
      error = constructed.error();
      failed = true;
    }
  }
  ExecutableCode* const code = kind == FrameKind::Call ? caller_code : nullptr;
  if (failed) return {Outcome::Thrown, code, vm.ip};
  vm.result = answer;
  return {Outcome::Entered, code, vm.ip};
}

Unwound unwind(Agent& agent, GcScope& gc, Vm& vm, const JsError& error, int64_t& lim) {
  uint32_t pc = vm.ip;
  bool popped = false;
  while (!vm.handle_error(agent, error)) {
    if (vm.depth == 0 || agent.termination != TerminationReason::None) return Unwound::Uncaught;
    const int64_t remaining = std::max<int64_t>(lim - static_cast<int64_t>(pc) - 8, 0);
    // An async generator's frame ends with the throw; its caller goes on with the promise.
    const bool taken = generator_frames::take_thrown(agent, gc, vm, error);
    if (!taken) inline_calls::pop_frame(agent, vm);
    popped = true;
    pc = vm.ip;
    // A throw in host code is placed at the call of the first caller that is not host code.
    if (!taken && vm_roots(agent).site_pending) vm.note_throw_site(agent, error, pc);
    lim = static_cast<int64_t>(pc) + 8 + remaining;
    if (taken) break;
  }
  // The handler's target: the budget left is unchanged.
  lim = std::max<int64_t>(lim - static_cast<int64_t>(pc), 0) + vm.ip;
  return popped ? Unwound::CaughtInCaller : Unwound::Caught;
}

void leave_inline_frames(Agent& agent, GcScope& gc, Vm& vm) {
  while (vm.depth > 0) {
    if (!generator_frames::take_thrown(agent, gc, vm, agent.termination_error())) inline_calls::pop_frame(agent, vm);
  }
}

}  // namespace vemla::bytecode::frame_exits
