#pragma once
// The meta-property instructions: new.target read from the running function's this
// environment.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"

namespace vemla::bytecode::meta_properties {

// GetNewTarget: GetNewTarget() into the result register: the [[NewTarget]] of the environment
// GetThisEnvironment finds, undefined for a call without `new`.
JsResult<Continuation> get_new_target(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::meta_properties
