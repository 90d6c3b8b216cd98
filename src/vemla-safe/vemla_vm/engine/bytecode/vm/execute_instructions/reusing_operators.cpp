/*
 * Decodes the operator from the instruction word, runs the plain operator's code on the two
 * operands, then stores the answer in the result register or a frame slot.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/reusing_operators.h"

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operators.h"

namespace vemla::bytecode::reusing_operators {

JsResult<Continuation> apply_binary_operator_reusing_operand(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  // The operator code sits above the low 12 bits: 0x3005 gives 3.
  const unsigned code_bits = in.a >> 12;
  if (code_bits >= kBinaryOperatorCount || vm.frame_size() == 0 || !vm.result.is_some())
    engine_fault("ApplyBinaryOperatorReusingOperand without its operator or operands");
  // Both operands stay where they are (roots) while the operator converts them.
  JsResult<Value> answer =
      operators::apply_binary_operator(agent, gc, static_cast<BinaryOperatorCode>(code_bits), vm.stack.back(), vm.result);
  // Both operands go before the error check, so a throwing operator leaves neither behind.
  vm.stack.pop_back();
  vm.result = Value();
  if (!answer) return zw::Err(answer.error());
  if (in.b & kAnswerToSlot) vm.frame_slot(in.a & kOperatorIndexMask) = *answer;
  else vm.result = *answer;
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::reusing_operators
