#pragma once
// The arguments object of a call: CreateUnmappedArgumentsObject over the call's argument list
// (the SliceIterator on top of the iterator stack, from its position on). An ordinary object
// record handed out as a value of the Arguments kind: "length" (writable, configurable),
// "callee" (the %ThrowTypeError% accessor), Symbol.iterator (%Array.prototype.values%), then the
// argument values under their indexes. Unmapped: parameters and elements do not alias.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::arguments_object {

// A body that begins CreateUnmappedArgumentsObject; Load; IteratorPop binds no parameters from
// the call's list and keeps the object in its first slot. Its call may make the object itself
// from the arguments where they lie (make_unmapped, in the callee's realm, which must then be
// the running one) and enter the body past the three instructions, with no argument list.
inline constexpr uint32_t kEntryLength = 3;

// Whether `code` begins so, and the three instructions may be passed over (not when tracing:
// the trace shows every instruction).
bool begins_with_arguments_object(const Agent& agent, const ExecutableCode& code);

// CreateUnmappedArgumentsObject over `arguments` in the running realm, as a value of the
// Arguments kind. Nothing here collects or touches the Vm's stacks, so `arguments` may lie on
// the value stack. A failed allocation leaves nothing that anything refers to, and throws
// nothing: the caller decides.
zw::Result<Value, AllocationFailure> make_unmapped(Agent& agent, std::span<const Value> arguments);

// The body's state after its three first instructions, its frame starting at `frame_base`: the
// stack cut back there with `arguments` pushed as its first slot, the result empty and ip past
// them.
void enter_past_arguments_object(Heap& heap, Vm& vm, uint32_t frame_base, Value arguments);

JsResult<Continuation> create_unmapped_arguments_object(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::arguments_object
