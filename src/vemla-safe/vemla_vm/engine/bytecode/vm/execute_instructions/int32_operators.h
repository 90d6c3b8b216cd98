#pragma once
// `(left OP right) | 0` as one instruction (ApplyBinaryOperatorToInt32): the operator, then
// ToInt32 of its answer by the same steps as the bitwise OR with 0 that the source wrote. The
// loop runs the Number cases inline; this is the general path.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"

namespace vemla::bytecode::int32_operators {

// ApplyBinaryOperatorToInt32: the left operand on the value stack top (popped), the right one in
// the result register, which receives the int32. Each step may run script (ToPrimitive of an
// object operand) and throw, in the order of the two operators it stands for.
JsResult<Continuation> apply_binary_operator_to_int32(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::int32_operators

#define VEMLA_INT32_OPERATOR_INSTRUCTIONS(X) \
  X(ApplyBinaryOperatorToInt32, int32_operators::apply_binary_operator_to_int32)
