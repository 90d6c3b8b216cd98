#include "vemla-safe/vemla_vm/engine/bytecode/executable/expression_body.h"

namespace vemla::bytecode {

std::vector<ExpressionStep> expression_body_steps(std::span<const uint8_t> ops, uint32_t parameter_count,
                                                  size_t constant_count, size_t cache_count) {
  using I = Instruction;
  using K = ExpressionStepKind;
  // An expression body ends with its Return.
  if (ops.empty() || ops.size() > kExpressionBodyBytes || ops.back() != static_cast<uint8_t>(I::Return)) return {};
  std::vector<ExpressionStep> steps;
  // The code's value stack and result register map onto one stack: the result, while it holds a
  // value, is its top.
  uint32_t depth = 0;
  bool result = false;
  bool fits = true;
  auto emit = [&](uint8_t kind, uint16_t operand, int change) {
    steps.push_back({kind, operand});
    depth = static_cast<uint32_t>(static_cast<int>(depth) + change);
    if (depth > kExpressionBodyDepth) fits = false;
  };
  auto parameter = [&](uint16_t s) {
    if (s >= parameter_count) return false;
    emit(static_cast<uint8_t>(K::Parameter), s, 1);
    return true;
  };
  auto constant = [&](uint16_t k) {
    if (k >= constant_count) return false;
    emit(static_cast<uint8_t>(K::Constant), k, 1);
    return true;
  };
  auto binary = [&](uint16_t word) {
    if ((word >> 12) >= kBinaryOperatorCount || depth < 2) return false;
    const auto code = static_cast<BinaryOperatorCode>(word >> 12);
    // A right operand just pushed from a parameter or a constant is the step's own.
    ExpressionStep& last = steps.back();
    if (last.kind == static_cast<uint8_t>(K::Parameter) || last.kind == static_cast<uint8_t>(K::Constant)) {
      last.kind = binary_step_kind(code, last.kind == static_cast<uint8_t>(K::Parameter) ? ExpressionOperand::Parameter
                                                                                         : ExpressionOperand::Constant);
      depth -= 1;
    } else {
      emit(binary_step_kind(code, ExpressionOperand::Stack), 0, -1);
    }
    return true;
  };
  for (size_t i = 0; i < ops.size() && fits;) {
    const uint8_t* const p = ops.data() + i;
    if (!is_defined_opcode(p[0])) return {};
    const auto op = static_cast<I>(p[0]);
    const size_t n = length(op);
    if (i + n > ops.size()) return {};
    const uint16_t a = n >= 3 ? read_u16(p + 1) : 0;
    const uint16_t b = n >= 5 ? read_u16(p + 3) : 0;
    // A value made while the result holds one would lie above it: no such code is an expression.
    bool ok = true;
    switch (op) {
      case I::Load: ok = result; result = false; break;
      case I::LoadConstant: ok = !result && constant(a); break;
      case I::StoreConstant: ok = !result && constant(a); result = true; break;
      case I::GetValueFromIndex: ok = !result && parameter(a); result = true; break;
      case I::LoadFromIndex: ok = !result && parameter(a); break;
      case I::LoadFromIndexGetFromIndex: ok = !result && parameter(a) && parameter(b); result = true; break;
      case I::LoadFromIndexLoadFromIndex: ok = !result && parameter(a) && parameter(b); break;
      case I::GetThisPropertyWithCache:
        ok = !result && b < cache_count;
        if (ok) emit(static_cast<uint8_t>(K::ThisProperty), b, 1);
        result = true;
        break;
      case I::GetPropertyWithCache:
        ok = result && b < cache_count;
        if (ok) emit(static_cast<uint8_t>(K::Property), b, 0);
        break;
      case I::ApplyBinaryOperatorWithConstant:
        // result op constant a, into the result or pushed.
        ok = result && constant(a) && binary(b);
        result = (b & kOperatorPushFlag) == 0;
        break;
      case I::ApplyBinaryOperatorToIndexWithConstant:
        ok = !result && parameter(a & kOperatorIndexMask) && constant(b) && binary(a);
        result = (a & kOperatorPushFlag) == 0;
        break;
      case I::ApplyBinaryOperatorToIndexWithResult:
        // slot op result: the slot's value goes below the result.
        ok = result && parameter(a & kOperatorIndexMask);
        if (ok) emit(static_cast<uint8_t>(K::Swap), 0, 0);
        ok = ok && binary(a);
        result = (a & kOperatorPushFlag) == 0;
        break;
      case I::ApplyBinaryOperatorAndMove:
        // stack top op result, the answer pushed in the top's place (a store into a slot is no
        // expression's).
        ok = result && (a & kOperatorPushFlag) != 0 && binary(a);
        result = false;
        break;
      case I::ApplyBinaryOperatorToInt32:
        // stack top OP result, then | 0, into the result.
        ok = result && depth >= 2 && (a >> 12) < kBinaryOperatorCount && (a & (kOperatorPushFlag | kOperatorIndexMask)) == 0;
        if (ok) emit(static_cast<uint8_t>(K::Int32Binary), static_cast<uint16_t>(a >> 12), -1);
        break;
      case I::Return:
        // Nothing but the answer may be left.
        if (i + n != ops.size() || depth != (result ? 1u : 0u) || !fits) return {};
        return steps;
      default:
        if (const std::optional<BinaryOperatorCode> code = operator_code_of(op)) {
          ok = result && binary(static_cast<uint16_t>(static_cast<uint16_t>(*code) << 12));
        } else {
          ok = false;
        }
        break;
    }
    if (!ok) return {};
    i += n;
  }
  return {};
}

}  // namespace vemla::bytecode
