#pragma once
// for-in enumeration: EnumerateObjectProperties pushes an ObjectProperties record; each step
// yields the next enumerable string-keyed property of the subject and then of each prototype,
// every name once, a name met on an earlier object (enumerable or not) skipped, as a String.
// Own keys are loaded when the walk reaches an object, so a property deleted before it is
// reached is not produced and one added to a prototype not yet reached is.

#include <optional>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/iterator_record.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::for_in {

// The next key of the record (which must be the Vm's top record), or none when done. Counts one
// unit of the agent's interrupt countdown per object it reaches.
JsResult<std::optional<Value>> step(Agent& agent, GcScope& gc, Vm& vm, VmIteratorRecord& record);

JsResult<Continuation> enumerate_object_properties(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::for_in
