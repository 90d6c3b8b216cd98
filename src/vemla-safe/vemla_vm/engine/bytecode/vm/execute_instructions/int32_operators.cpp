#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/int32_operators.h"

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operators.h"

namespace vemla::bytecode::int32_operators {

JsResult<Continuation> apply_binary_operator_to_int32(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  const unsigned code_bits = in.a >> 12;
  if (code_bits >= kBinaryOperatorCount || vm.frame_size() == 0 || !vm.result.is_some())
    engine_fault("ApplyBinaryOperatorToInt32 without its operator or operands");
  const auto code = static_cast<BinaryOperatorCode>(code_bits);
  // Both operands stay where they are (roots) while the operator converts them; its answer then
  // takes the left operand's place and 0 the right one's, as the OR finds them.
  JsResult<Value> answer = operators::apply_binary_operator(agent, gc, code, vm.stack.back(), vm.result);
  if (!answer) {
    vm.stack.pop_back();
    vm.result = Value();
    return zw::Err(answer.error());
  }
  vm.stack.back() = *answer;
  vm.result = operators::checked_integer(0);
  JsResult<Value> int32 = operators::apply_binary_operator(agent, gc, BinaryOperatorCode::BitwiseOR, vm.stack.back(), vm.result);
  vm.stack.pop_back();
  vm.result = Value();
  if (!int32) return zw::Err(int32.error());
  vm.result = *int32;
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::int32_operators
