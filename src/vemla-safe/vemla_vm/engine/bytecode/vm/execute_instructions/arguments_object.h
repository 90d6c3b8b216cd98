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

// A body without parameters whose `arguments` is only read as `arguments.length` and
// `arguments[key]` begins KeepArgumentsBelowFrame: the call's n arguments stay on the stack
// just below the frame, whose first slot holds n (an integer) until a read needs the object
// (GetArgumentWithKey of a key other than an index below n). The object made then is the
// unmapped one CreateUnmappedArgumentsObject makes, over those values (nothing could change
// them), and takes the slot. Nothing else reads or writes the slot, so neither the object's
// identity nor its making can be observed apart from the reads.
inline constexpr uint32_t kKeepEntryLength = 1;
// Whether `code` begins so and its instruction may be passed over (not when tracing).
bool begins_keeping_arguments(const Agent& agent, const ExecutableCode& code);
// The body's state after KeepArgumentsBelowFrame when the call's `count` arguments are the
// top of the stack from `args_at`: the frame starts past them with their count as its first
// slot, the result empty and ip past the instruction.
void enter_keeping_arguments(Heap& heap, Vm& vm, uint32_t args_at, uint32_t count);

JsResult<Continuation> keep_arguments_below_frame(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> get_arguments_length(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> get_argument_with_key(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::arguments_object
