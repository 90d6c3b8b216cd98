#pragma once
// Calls of expression bodies (executable/expression_body.h) answered without the callee's frame:
// the body's instructions are run here over the call's this value and arguments, with the
// property caches' data reads, global-object sites the global slot memo serves, Array data
// elements and the operators' number forms only. Every step reads or computes; none can run
// script, throw, collect or change anything (an answer that needs a heap double gets one, in a
// record an earlier step of the same call made where there is one, counted as the loop's are),
// so a step that needs more (a read the cache does not answer, an accessor, a hole, an operand
// that is no Number) stops the run, and the call enters the frame as usual.

#include <cstdint>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

namespace vemla::bytecode::expression_bodies {

// The value a call of a function with record `r` and executable data `data` (a body that needs no
// function environment and takes a simple parameter list, an expression body) answers with
// `this_argument` and the `count` arguments at `args`, or the empty word when it takes the frame
// (always with the cache or operator tier off, the trace on or the agent stopping; on most calls
// of a body whose recent calls all took it, the call path skips it: inline_calls::frameless_body_value).
Value call_value(Agent& agent, const ECMAScriptFunctionRecord& r, const ExecutableHeapData& data, Value this_argument,
                 const Value* args, uint32_t count);

// call_value for a call laid out on `stack` with its arguments from `args_at` to the top; the
// empty word at once for a body that is no expression body.
[[gnu::always_inline]] inline Value call_value_on_stack(Agent& agent, const ECMAScriptFunctionRecord& r,
                                                        const ExecutableHeapData& data, Value this_argument,
                                                        const std::vector<Value>& stack, uint32_t args_at) {
  if (__builtin_expect(data.frameless_body != ExecutableHeapData::FramelessBody::Expression, 1)) return Value();
  return call_value(agent, r, data, this_argument, stack.data() + args_at, static_cast<uint32_t>(stack.size() - args_at));
}

}  // namespace vemla::bytecode::expression_bodies
