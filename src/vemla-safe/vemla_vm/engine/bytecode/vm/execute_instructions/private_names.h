#pragma once
// Private names: every evaluation of a class body gets a fresh private environment holding its
// names (a block of the agent's private-name numbers), `o.#x` makes a private reference (a
// strict property reference whose key is the PrivateName), `#x in o` asks whether o has it.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::private_names {

// The slot of `name` on `base` when base is an ordinary object that holds it as a field or a
// method (a data slot read or written without running script), or null: accessors, other kinds,
// absent names and their errors take the full path. `field_only`: methods are refused too (a
// store). Every element is added with its class's others before the first initialiser runs, so
// the slot of a field whose initialiser has not run yet holds the empty word: to script code
// that field is not there yet, and callers other than its initialisation check the slot.
// The pointer stays valid until the next allocation in the heap.
Value* plain_private_slot(Agent& agent, Value base, PropertyKey name, bool field_only);

// Forgets every remembered resolution of a private identifier (a class added a name, which may
// shadow an outer one).
void forget_resolved_private_names(Agent& agent);

JsResult<Continuation> enter_private_environment(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> exit_private_environment(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> make_private_reference(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> has_private_element(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::private_names
