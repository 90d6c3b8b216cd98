#pragma once
// The plain binary operator that names its dead operands (ApplyBinaryOperatorReusingOperand):
// the loop answers two Integers and `+ - * /` on Numbers inline, a heap double answer written
// into a dead operand's record; this is the general path, the plain operator's steps.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"

namespace vemla::bytecode::reusing_operators {

// ApplyBinaryOperatorReusingOperand: the left operand on the value stack top (popped), the right
// one in the result register; the answer goes to the result register or, with kAnswerToSlot, to
// the operator word's slot. The operator may run script (ToPrimitive of an object operand) and
// throw.
JsResult<Continuation> apply_binary_operator_reusing_operand(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::reusing_operators

#define VEMLA_REUSING_OPERATOR_INSTRUCTIONS(X) \
  X(ApplyBinaryOperatorReusingOperand, reusing_operators::apply_binary_operator_reusing_operand)
