#pragma once
// The arguments object of a call: CreateUnmappedArgumentsObject over the call's argument list
// (the SliceIterator on top of the iterator stack, from its position on). An ordinary object
// record handed out as a value of the Arguments kind: "length" (writable, configurable),
// "callee" (the %ThrowTypeError% accessor), Symbol.iterator (%Array.prototype.values%), then the
// argument values under their indexes. Unmapped: parameters and elements do not alias.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::arguments_object {

JsResult<Continuation> create_unmapped_arguments_object(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::arguments_object
