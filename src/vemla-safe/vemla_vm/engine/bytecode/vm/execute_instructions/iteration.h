#pragma once
// The iteration family: the iterator records' operations (get, step, needs-close, close, rest,
// size hint) and the instructions over the record on top of the Vm's iterator stack (for-of,
// spreads, array patterns, yield*, argument lists). The for-in step is in for_in.h.
//
// Every operation here reads the record's fields again after anything that may collect: the
// record is a root of the Vm and is rewritten in place.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/iterator_record.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::iteration {

// GetIteratorSync of the value in the result register (kept there, rooted, until the record is
// pushed; the register is empty afterwards).
JsResult<void> push_sync_iterator(Agent& agent, GcScope& gc, Vm& vm);
// GetIteratorAsync: the value's async iterator, or its synchronous iterator as an
// AsyncFromSyncGenericIterator record.
JsResult<void> push_async_iterator(Agent& agent, GcScope& gc, Vm& vm);
// One step of the record on top: the next value, or none when done. A step that throws leaves
// the record exhausted.
JsResult<std::optional<Value>> step(Agent& agent, GcScope& gc, Vm& vm);
// Whether closing the record may do anything (asked without running script).
bool needs_close(Agent& agent, const VmIteratorRecord& record);
// Closes the record on top; `with_value`: the return method gets the result register's value as
// its argument. The return method's raw result, or none when there was none to call.
JsResult<std::optional<Value>> close(Agent& agent, GcScope& gc, Vm& vm, bool with_value);
// %AsyncFromSyncIteratorPrototype%.return of the async-from-sync record on top (with the result
// register's value when `with_value`): always a promise for the closing iterator result.
JsResult<std::optional<Value>> async_from_sync_return(Agent& agent, GcScope& gc, Vm& vm, bool with_value);
// The remaining values as a new Array; the record is exhausted afterwards (a throwing step too).
// Polls every 256 values.
JsResult<Value> rest_into_array(Agent& agent, GcScope& gc, Vm& vm);
// GetIteratorSync of the Array `array` would walk it by index (the running realm's
// %Array.prototype.values% as its Symbol.iterator and %ArrayIteratorPrototype%.next intact),
// asked without running script.
bool array_iteration_intact(Agent& agent, Value array);
// The same for the Array `array` whose record is `record`: an Array without a backing object,
// while the heap's watch holds for the running realm, answered inline.
inline bool array_iteration_intact_at(Agent& agent, Value array, size_t record) {
  const Heap& heap = agent.heap();
  if (heap.kinds().arrays.backing[record] == 0 && heap.array_iteration_armed(agent.current_realm().id())) return true;
  return array_iteration_intact(agent, array);
}
// %ArrayIteratorPrototype%.next of the running realm is still the intrinsic one.
bool array_iterator_next_intact(Agent& agent);
// How many values the record has left, when it knows (0 otherwise).
uint32_t size_hint(const Heap& heap, const Vm& vm, const VmIteratorRecord& record);

// The rest of an IteratorStepValue (at `at`) whose step answered an iterator result object (a
// resumed generator's delegating yield): its "done" then "value" are read; a value goes to the
// result register after the instruction, the end takes its jump, an error exhausts the record.
JsResult<void> step_value_from_result(Agent& agent, GcScope& gc, Vm& vm, uint32_t at, Value result);

// The instruction handlers.
JsResult<Continuation> get_iterator_sync(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
// GetIteratorOverStackValues N: the iterator of an array pattern over an array literal of N plain
// elements, whose values are the top N of the value stack (they stay there; the code pops them
// after IteratorPop). While a fresh Array's iteration is intact, the record steps over them in
// place (StackValues), as the Array's would: nothing can observe that no Array is made. Else the
// Array of them is made and GetIteratorSync takes it.
JsResult<Continuation> get_iterator_over_stack_values(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> iterator_step_value(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> iterator_step_value_or_undefined(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> iterator_call_next_method(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> iterator_complete(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> iterator_value(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> iterator_throw(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> iterator_return(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> iterator_rest_into_array(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> iterator_close(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> iterator_close_with_error(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> iterator_pop(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> get_iterator_async(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
// AsyncIteratorClose and AsyncIteratorCloseWithError: close the record and await the promise
// the return method produced (suspending like Await), or skip the code that handles the await.
JsResult<Continuation> async_iterator_close(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> async_iterator_close_with_error(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
// VerifyIsObject: TypeError with the message constant unless `result` holds an object.
JsResult<Continuation> verify_is_object(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::iteration
