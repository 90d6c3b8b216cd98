#pragma once
// The general steps of a call instruction (EvaluateCall, EvaluateCallOnThis,
// PopReferenceAndEvaluateCall, EvaluateNew): what the main loop's lean entries (a plain script
// call, a direct built-in row, `new` of a constructor function) did not take. Every call here
// costs a frame push, a built-in loop or a call through the object model, which outweighs the
// call into this file.

#include <cstddef>
#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_paths.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::general_calls {

// A call instruction as the loop decoded it: the callee and its arguments on the Vm's stack,
// the receiver read from the instruction's operands or its reference (the reference register is
// empty by now).
struct CallOperands {
  Instruction op;
  bool spread = false;             // a spread call (its counter slot lies between callee and arguments)
  bool property_receiver = false;  // the receiver is a property's base (a direct built-in may take it)
  size_t count = 0;                // the arguments
  size_t args_at = 0;              // where they lie
  size_t callee_at = 0;            // where the callee lies
  size_t height = 0;               // the stack's height once the call is made
  Value this_value;
  uint32_t next = 0;                    // the position after the instruction (the Vm's ip)
  int64_t lim = 0;                      // the loop's budget bound, carried into a nested run
  ExecutableCode* code_block = nullptr;  // the running block, which an entered frame returns to
  bool inline_calls = true;              // the run's inline-call tier
};

using general_paths::Outcome;
using general_paths::Step;

// The call's general steps: the spliced forms (f.call, f.apply, Reflect.apply, bound functions)
// and spread calls of script functions entered in place, the remaining direct rows, default class
// constructors, the Array callback loops, inline frames of other script functions and generator
// resumptions; then the generic Call or Construct. `error` holds the thrown value on Thrown.
Step evaluate_call(Agent& agent, GcScope& gc, Vm& vm, CallOperands operands, JsError& error);

// Whether a call of the direct row `n` on `this_value` with the `count` arguments at `args` is
// one the lean entry lays out in place: f.call(...) or f.apply(...) of a script function f, or
// Reflect.apply(f, thisArgument, list) of one.
bool is_spliced_call(uint8_t n, Value this_value, const Value* args, uint16_t count);

// The lean entry of such a call (the callee at args_at - 1, the values from `height` on the
// call's): f's expression body answers without a frame (the call's values dropped, the reference
// register emptied, the answer in the result register), or f's frame is entered; Declined with
// nothing changed when f is no callee the lean entry takes or its arguments cannot be laid out.
Step enter_spliced_call(Agent& agent, Vm& vm, uint8_t n, Value this_value, uint32_t args_at, uint16_t count,
                        uint32_t height, uint32_t next, ExecutableCode* code_block);

// The same for a call of a bound function whose innermost target the lean entry takes: the call
// laid out in place as the target's (its bound this, the chain's bound arguments in front). The
// chain's records are read once; a walk that declines changes nothing.
Step enter_bound_call(Agent& agent, Vm& vm, Value callee, uint32_t args_at, uint16_t count, uint32_t height,
                      uint32_t next, ExecutableCode* code_block);

}  // namespace vemla::bytecode::general_calls
