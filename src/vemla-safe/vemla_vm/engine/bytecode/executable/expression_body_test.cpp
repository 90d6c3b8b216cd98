#include "vemla-safe/vemla_vm/engine/bytecode/executable/expression_body.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace vemla::bytecode {
namespace {

using I = Instruction;
using K = ExpressionStepKind;
using C = BinaryOperatorCode;
using R = ExpressionOperand;

// An instruction's bytes: its opcode and 16-bit operands.
std::vector<uint8_t> ins(I op, std::initializer_list<uint16_t> operands = {}) {
  std::vector<uint8_t> bytes = {byte(op)};
  for (uint16_t v : operands) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  return bytes;
}
std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
ExpressionStep step(K kind, uint16_t operand = 0) { return {static_cast<uint8_t>(kind), operand}; }
ExpressionStep binary(C code, R right, uint16_t operand = 0) { return {binary_step_kind(code, right), operand}; }

// The step lists of code shapes the compiler emits, and code that is no expression body (an
// empty list): a store, a call, an operand stack in the wrong order, a slot past the parameters,
// too deep a stack, a cut instruction, code after the return.
TEST(ExpressionBody, StepsOfStraightOperandReadsAndOperatorsEndingInReturn) {
  const std::vector<uint8_t> ret = ins(I::Return);
  const std::vector<uint8_t> load = ins(I::Load);
  const std::vector<uint8_t> add = ins(I::ApplyAdditionBinaryOperator);
  // return (this.base + a + b) | 0, as the compiler emits it.
  const std::vector<uint8_t> add3 =
      join({ins(I::GetThisPropertyWithCache, {0, 2}), load, ins(I::GetValueFromIndex, {0}),
            ins(I::ApplyBinaryOperatorAndMove, {operator_word(C::Addition, 0, true)}), ins(I::GetValueFromIndex, {1}), add,
            ins(I::ApplyBinaryOperatorWithConstant, {1, operator_word(C::BitwiseOR, 0, false)}), ret});
  // The same with the trailing `| 0` fused into the last operator.
  const std::vector<uint8_t> add3_int32 =
      join({ins(I::GetThisPropertyWithCache, {0, 2}), load, ins(I::GetValueFromIndex, {0}),
            ins(I::ApplyBinaryOperatorAndMove, {operator_word(C::Addition, 0, true)}), ins(I::GetValueFromIndex, {1}),
            ins(I::ApplyBinaryOperatorToInt32, {operator_word(C::Addition, 0, false)}), ret});
  const std::vector<uint8_t> int32_pushed =
      join({ins(I::GetValueFromIndex, {0}), load, ins(I::GetValueFromIndex, {1}),
            ins(I::ApplyBinaryOperatorToInt32, {operator_word(C::Addition, 0, true)}), ret});
  std::vector<uint8_t> deep;
  for (int k = 0; k < 7; ++k) deep = join({deep, ins(I::LoadConstant, {0})});
  deep = join({deep, ins(I::StoreConstant, {0})});
  for (int k = 0; k < 7; ++k) deep = join({deep, add});
  deep = join({deep, ret});
  struct Case {
    const char* what;
    std::vector<uint8_t> ops;
    uint32_t parameters;
    std::vector<ExpressionStep> steps;
  };
  const Case cases[] = {
      {"(this.base + a + b) | 0", add3, 2,
       {step(K::ThisProperty, 2), binary(C::Addition, R::Parameter, 0), binary(C::Addition, R::Parameter, 1),
        binary(C::BitwiseOR, R::Constant, 1)}},
      {"the same over one parameter slot", add3, 1, {}},
      {"(this.base + a + b) | 0 with the | 0 fused", add3_int32, 2,
       {step(K::ThisProperty, 2), binary(C::Addition, R::Parameter, 0), step(K::Parameter, 1),
        step(K::Int32Binary, static_cast<uint16_t>(C::Addition))}},
      {"a fused | 0 whose operator word pushes", int32_pushed, 2, {}},
      {"this.x.y", join({ins(I::GetThisPropertyWithCache, {0, 0}), ins(I::GetPropertyWithCache, {1, 1}), ret}), 0,
       {step(K::ThisProperty, 0), step(K::Property, 1)}},
      {"a * b", join({ins(I::LoadFromIndexGetFromIndex, {0, 1}), ins(I::ApplyMultiplicationBinaryOperator), ret}), 2,
       {step(K::Parameter, 0), binary(C::Multiplication, R::Parameter, 1)}},
      {"(a.x - b.x) pushed operands", join({ins(I::GetValueFromIndex, {0}), ins(I::GetPropertyWithCache, {0, 0}), load,
                                            ins(I::GetValueFromIndex, {1}), ins(I::GetPropertyWithCache, {0, 0}),
                                            ins(I::ApplySubtractionBinaryOperator), ret}),
       2, {step(K::Parameter, 0), step(K::Property, 0), step(K::Parameter, 1), step(K::Property, 0), binary(C::Subtraction, R::Stack)}},
      {"slot minus result", join({ins(I::StoreConstant, {0}), ins(I::ApplyBinaryOperatorToIndexWithResult, {operator_word(C::Subtraction, 1, false), 0}), ret}), 2,
       {step(K::Constant, 0), step(K::Parameter, 1), step(K::Swap), binary(C::Subtraction, R::Stack)}},
      {"slot times constant", join({ins(I::ApplyBinaryOperatorToIndexWithConstant, {operator_word(C::Multiplication, 0, false), 3}), ret}), 1,
       {step(K::Parameter, 0), binary(C::Multiplication, R::Constant, 3)}},
      {"return;", ret, 0, {}},  // (nothing to compute: an empty list, the frame takes it)
      {"a slot operand past the parameters", join({ins(I::StoreConstant, {0}), ins(I::ApplyBinaryOperatorToIndexWithResult, {operator_word(C::Subtraction, 3, false), 0}), ret}), 3, {}},
      {"an operator that stores into a slot", join({ins(I::LoadFromIndex, {0}), ins(I::GetValueFromIndex, {1}), ins(I::ApplyBinaryOperatorAndMove, {operator_word(C::Addition, 0, false)}), ret}), 2, {}},
      {"an operator without its left operand", join({ins(I::GetValueFromIndex, {0}), add, ret}), 1, {}},
      {"a push above a live result", join({ins(I::GetValueFromIndex, {0}), ins(I::LoadConstant, {0}), add, ret}), 1, {}},
      {"a value left below the answer", join({ins(I::LoadFromIndex, {0}), ins(I::GetValueFromIndex, {0}), ret}), 1, {}},
      {"a stack deeper than the limit", deep, 0, {}},
      {"a constant past the constants", join({ins(I::StoreConstant, {9}), ret}), 0, {}},
      {"a cache past the caches", join({ins(I::GetThisPropertyWithCache, {0, 9}), ret}), 0, {}},
      {"no return", ins(I::GetValueFromIndex, {0}), 1, {}},
      {"code after the return", join({ins(I::GetValueFromIndex, {0}), ret, ret}), 1, {}},
      {"a cut instruction", join({ins(I::GetValueFromIndex, {0}), {byte(I::LoadConstant), 0}}), 1, {}},
      {"a call", join({ins(I::GetValueFromIndex, {0}), load, ins(I::EvaluateCall, {0}), ret}), 1, {}},
      {"a slot store", join({ins(I::StoreConstant, {0}), ins(I::PutValueToIndex, {0}), ret}), 1, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expression_body_steps(c.ops, c.parameters, 4, 4), c.steps) << c.what;
  }
}

}  // namespace
}  // namespace vemla::bytecode
