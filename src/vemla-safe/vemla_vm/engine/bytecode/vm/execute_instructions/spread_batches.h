#pragma once
// Spreads of Arrays in batches. `[...a]` and `f(...a)` compile to a loop of IteratorStepValue
// followed by the push of the value (ArrayPush onto the literal, or a Load and a count kept in a
// local slot for an argument list) and a Jump back. When the record on top walks an Array by
// index (an intact array iterator), the loop's data elements are moved in one go: reading a data
// element and appending it run no script, so the outcome is the loop's, without its dispatch and
// per-step record work. A hole, an accessor element, a literal that refuses plain appends or a
// count that is no small integer ends the batch, and the loop goes on one step at a time (the
// iteration family tries a batch at a record's first step only).

#include <cstdint>
#include <span>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::spread_batches {

// Whether the GetIteratorSync `in` may head a spread loop (PushExceptionJumpTarget then
// IteratorStepValue follow it), told from the bytes `after` it (the stream's padding covers
// them): the cheap test before the spread paths below, which check the whole loop.
inline bool may_head_spread_loop(const uint8_t* after) {
  return after[0] == static_cast<uint8_t>(Instruction::PushExceptionJumpTarget) &&
         after[length(Instruction::PushExceptionJumpTarget)] == static_cast<uint8_t>(Instruction::IteratorStepValue);
}
inline bool may_head_spread_loop(const ColdInstruction& in) { return may_head_spread_loop(in.operands); }

// The batch for the IteratorStepValue `in`, when the loop around it is a spread over an Array:
// true when the record was exhausted (the result register is empty and ip is the loop's exit).
// Polls every 256 elements; an allocation failure or a stop is the error.
JsResult<bool> run(Agent& agent, Vm& vm, const ColdInstruction& in);

// The GetIteratorSync `in` heading a spread loop (PushExceptionJumpTarget; the IteratorStepValue
// loop; PopExceptionJumpTarget; IteratorPop at its exit), once the record it pushed walks an
// Array by index: the whole loop at once, without pushing its handler. True when the record was
// exhausted: it is popped and ip is past the loop's IteratorPop. False when a batch stopped
// early (the loop goes on from its handler's push with the record as the batches left it) or
// the code is no such loop. On an error the record is popped, as the loop's handler would.
JsResult<bool> run_after_get_iterator(Agent& agent, Vm& vm, const ColdInstruction& in);

// The GetIteratorSync `in` heading a spread loop, for the Array in the result register whose
// iteration is intact and whose elements (at most one batch) are all data: the whole spread at
// once, before any record is pushed. Reading the elements and appending them run no script, so
// the outcome is the loop's. True when done: the result register is empty and ip is past the
// loop's IteratorPop. False, touching nothing, for every other case (the loop then runs as
// usual). An allocation failure or a stop is the error, the register emptied.
JsResult<bool> spread_array_at_once(Agent& agent, Vm& vm, const ColdInstruction& in);
// The same for a caller that has seen an Array in the result register, the trace off and the
// caches tier on, with `code` the running code's stream.
JsResult<bool> spread_array_at_once_in(Agent& agent, Vm& vm, const ColdInstruction& in, std::span<const uint8_t> code);

// The GetIteratorSync `in` of a spread loop (`f(...arguments)`, `[...arguments]`) over an
// arguments object whose iteration no script can observe: on its remembered shape, "length"
// still its count, Symbol.iterator the running realm's %Array.prototype.values% and
// %ArrayIteratorPrototype%.next intact. Such an iteration reads the own indexes in order, and
// the loop runs no script before it ends, so its values are taken at once: an Array of them is
// pushed as the record walked by index, which the loop's batch then moves. True when done (the
// result register emptied); false, touching nothing, for every other case.
JsResult<bool> iterate_arguments_copy(Agent& agent, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::spread_batches
