#pragma once
// Built-in callback loops as inline frames: a call from bytecode of the running realm's
// Array.prototype forEach, map, filter, some, every, find, findIndex, findLast, findLastIndex,
// reduce, reduceRight or sort (with a comparator) on an Array, or of %TypedArray%.prototype
// forEach, map, some, every, the find family, reduce or reduceRight on a typed array whose view
// is in bounds, with a callback the loop could
// call inline, runs the built-in's loop in the interpreter itself. The loop's state lives on the caller's value stack
// where the call's callee and arguments were; each callback call is a BuiltinLoop frame above it
// whose return resumes the loop (no nested interpreter run, no native recursion). Anything else
// (another receiver or realm, a species constructor, a callback that cannot run inline, tracing)
// takes the built-in's own call, which gives the same results.
//
// The state (from `base`, its last value the base itself): for the element loops the loop kind,
// O, the callback, thisArg, the result array or accumulator, the index being visited, the length
// read at entry and the element being visited (kept for filter and the find family); for sort
// its position in the merge sort, the items and two lists of positions into them.

#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_frames.h"

namespace vemla::bytecode::builtin_loops {

enum class LoopKind : uint8_t {
  None,
  ForEach,
  Map,
  Filter,
  Some,
  Every,
  Find,
  FindIndex,
  FindLast,
  FindLastIndex,
  Reduce,
  ReduceRight,
  Sort,
};

// loop_of's answer for a %TypedArray%.prototype method (forEach, map, some, every, the find
// family, reduce, reduceRight): the Array method's kind with this bit. Such a loop reads every
// index below the length taken at entry, undefined once the view no longer holds it.
inline constexpr uint8_t kTypedArrayLoop = 0x40;

// The loop `callee` runs when it is one of the running realm's Array or typed array methods
// above; None for any other function.
LoopKind loop_of(Agent& agent, Value callee);

// What a loop step did: not taken (the generic call runs; nothing was changed), entered the
// callback's frame (the loop continues at the callee's first instruction), done (the answer is
// in the result register, the state is gone and the caller continues at its return position),
// threw the error it wrote (see enter and resume), or threw it after its end (the frame and the
// state are gone: the caller's code throws it, as done but with an error).
enum class Step : uint8_t { NotTaken, Entered, Done, Threw, ThrewAfterEnd };

// Starts loop `kind` for the call whose this value is `this_value` and whose `count` arguments
// lie at `args_at` (the call's stack ends at `height` after it, and continues at `return_ip` in
// `caller_code`). Before any step that script could observe, the conditions are checked and the
// answer may be NotTaken.
Step enter(Agent& agent, GcScope& gc, Vm& vm, LoopKind kind, Value this_value, uint32_t height, uint32_t args_at,
           uint32_t count, uint32_t return_ip, ExecutableCode* caller_code, JsError& error);

// The return of the innermost frame, a BuiltinLoop frame, with `returned`: the loop takes the
// value and calls again in the same frame (Entered: the callee's code from its start), or ends
// (Done: the frame is popped, the caller continues at its return position). On Threw the frame
// is still the innermost, with no handler of its own: the unwinding pops it.
Step resume(Agent& agent, GcScope& gc, Vm& vm, Value returned, JsError& error);

// What an unwinding pop of a BuiltinLoop frame does beyond the frame's own: the loop's state goes
// (the stack is cut to the base its last value names).
inline void drop_state(Vm& vm) {
  if (vm.stack.empty() || vm.stack.back().tag() != ValueTag::Integer) engine_fault("a built-in loop's state without its base");
  const int64_t base = vm.stack.back().integer_value();
  if (base < 0 || static_cast<uint64_t>(base) >= vm.stack.size()) engine_fault("a built-in loop's base beyond its state");
  vm.stack.resize(static_cast<size_t>(base));
}

}  // namespace vemla::bytecode::builtin_loops
