#pragma once
// Destructuring binding patterns: a Begin instruction's handler is the executor of the whole
// run of pattern instructions after it (it decodes them itself and moves the Vm's position past
// them), for object patterns over a source object and array patterns over the iterator record
// on top of the iterator stack; nested patterns are Begin instructions inside the run. Formal
// parameters are array patterns over the call's SliceIterator; BindArguments copies plain
// parameters into their slots.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::patterns {

JsResult<Continuation> begin_simple_object_binding_pattern(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> begin_simple_array_binding_pattern(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> bind_arguments(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::patterns
