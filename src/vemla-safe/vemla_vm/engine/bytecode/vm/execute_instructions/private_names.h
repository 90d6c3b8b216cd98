#pragma once
// Private names: every evaluation of a class body gets a fresh private environment holding its
// names (a block of the agent's private-name numbers), `o.#x` makes a private reference (a
// strict property reference whose key is the PrivateName), `#x in o` asks whether o has it.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::private_names {

JsResult<Continuation> enter_private_environment(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> exit_private_environment(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> make_private_reference(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> has_private_element(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::private_names
