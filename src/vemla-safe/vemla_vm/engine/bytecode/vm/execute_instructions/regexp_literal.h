#pragma once
// The RegExp-literal instruction: a fresh RegExp object for one evaluation of a literal, made
// from the template object that the compiler put in the executable's constants.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"

namespace vemla::bytecode::regexp_literal {

// InstantiateRegExpLiteral: the result register holds the literal's template; it becomes the new
// RegExp (same source and flags, lastIndex 0). Anything else there is a malformed stream.
JsResult<Continuation> instantiate_reg_exp_literal(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::regexp_literal
