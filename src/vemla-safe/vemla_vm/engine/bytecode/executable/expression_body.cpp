#include "vemla-safe/vemla_vm/engine/bytecode/executable/expression_body.h"

namespace vemla::bytecode {

std::vector<ExpressionStep> expression_body_steps(std::span<const uint8_t> ops, uint32_t parameter_count,
                                                  std::span<const Value> constants, size_t cache_count, size_t site_count) {
  const size_t constant_count = constants.size();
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
    // A right operand just pushed from a parameter, a constant or a parameter's element at a
    // constant key is the step's own.
    ExpressionStep& last = steps.back();
    if (last.kind == static_cast<uint8_t>(K::Parameter) || last.kind == static_cast<uint8_t>(K::Constant) ||
        last.kind == static_cast<uint8_t>(K::ParameterElement)) {
      last.kind = binary_step_kind(code, last.kind == static_cast<uint8_t>(K::Parameter)  ? ExpressionOperand::Parameter
                                         : last.kind == static_cast<uint8_t>(K::Constant) ? ExpressionOperand::Constant
                                                                                          : ExpressionOperand::ParameterElement);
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
      case I::LoadFromIndexStoreConstant: ok = !result && parameter(a) && constant(b); result = true; break;
      case I::GetValueWithExpressionKey:
        // The base below the key (the result): both replaced by the element.
        ok = result && depth >= 2;
        if (!ok) break;
        // A parameter's element at a small Integer constant key (`a[0]`) in one step, which holds
        // the key.
        if (steps.size() >= 2 && steps[steps.size() - 2].kind == static_cast<uint8_t>(K::Parameter) &&
            steps.back().kind == static_cast<uint8_t>(K::Constant) && steps[steps.size() - 2].operand < 256 &&
            constants[steps.back().operand].tag() == ValueTag::Integer &&
            static_cast<uint64_t>(constants[steps.back().operand].integer_value()) < 256) {
          const auto key = static_cast<uint16_t>(constants[steps.back().operand].integer_value());
          const auto operand = static_cast<uint16_t>(steps[steps.size() - 2].operand | (key << 8));
          steps.pop_back();
          steps.back() = {static_cast<uint8_t>(K::ParameterElement), operand};
          depth -= 1;
        } else {
          emit(static_cast<uint8_t>(K::Element), 0, -1);
        }
        break;
      case I::GetGlobalAtSite:
      case I::LoadGlobalAtSite:
        // The read of a global name (a miss takes the frame, whose instruction resolves it).
        ok = !result && b < site_count;
        if (ok) emit(static_cast<uint8_t>(K::Global), b, 1);
        result = op == I::GetGlobalAtSite;
        break;
      case I::LessThan:
      case I::LessThanEquals:
      case I::GreaterThan:
      case I::GreaterThanEquals:
        // The value below the result REL the result, into the result.
        ok = result && depth >= 2;
        if (ok) {
          const uint16_t relation = op == I::LessThan ? 0 : op == I::LessThanEquals ? 1 : op == I::GreaterThan ? 2 : 3;
          emit(static_cast<uint8_t>(K::Relation), relation, -1);
        }
        break;
      case I::IsStrictlyEqual:
        ok = result && depth >= 2;
        if (ok) emit(static_cast<uint8_t>(K::StrictEquality), 0, -1);
        break;
      case I::IsStrictlyEqualConstant:
        // The result === constant a, into the result.
        ok = result && constant(a);
        if (ok) emit(static_cast<uint8_t>(K::StrictEquality), 0, -1);
        break;
      case I::GetBindingAtSite:
      case I::LoadBindingAtSite:
        // The read of a name the closure captured, through its site's depth and slot (any other
        // site takes the frame).
        ok = !result && b < site_count;
        if (ok) emit(static_cast<uint8_t>(K::Binding), b, 1);
        result = op == I::GetBindingAtSite;
        break;
      case I::ArrayFromStack:
        // An Array literal of the values on the stack, into the result, as the answer only (a step
        // after it could stop the run and leave the Array made for nothing).
        ok = !result && a >= 1 && a <= depth && i + n < ops.size() && ops[i + n] == static_cast<uint8_t>(I::Return);
        if (ok) emit(static_cast<uint8_t>(K::ArrayOf), a, 1 - static_cast<int>(a));
        result = true;
        break;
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
      case I::ApplyBinaryOperatorToIndexWithResult: {
        // slot op result: the slot's value goes below the result, except for an operator whose
        // answers the steps give do not depend on the operands' order (`+` and `*` of Numbers,
        // whose doubles' sums and products are the same either way, and the bitwise operators of
        // two Integers), which takes the slot as its right operand in one step. Any other
        // operand stops the run, and the frame then applies the operator in the code's order.
        const auto code = static_cast<BinaryOperatorCode>(a >> 12);
        const bool either_order = code == BinaryOperatorCode::Addition || code == BinaryOperatorCode::Multiplication ||
                                  code == BinaryOperatorCode::BitwiseAnd || code == BinaryOperatorCode::BitwiseOR ||
                                  code == BinaryOperatorCode::BitwiseXOR;
        ok = result && parameter(a & kOperatorIndexMask);
        if (ok && !either_order) emit(static_cast<uint8_t>(K::Swap), 0, 0);
        ok = ok && binary(a);
        result = (a & kOperatorPushFlag) == 0;
        break;
      }
      case I::ApplyBinaryOperatorAndMove:
        // stack top op result, the answer pushed in the top's place (a store into a slot is no
        // expression's).
        ok = result && (a & kOperatorPushFlag) != 0 && binary(a);
        result = false;
        break;
      case I::ApplyBinaryOperatorReusingOperand:
        // The plain operator whose dead operands name records to reuse (the steps keep only the
        // newest heap double of the call): an answer into a slot is no expression's.
        ok = result && (b & kAnswerToSlot) == 0 && binary(a);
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

bool expression_steps_fit(std::span<const ExpressionStep> steps, uint32_t parameter_count, size_t constant_count,
                          size_t cache_count, size_t site_count) {
  using K = ExpressionStepKind;
  uint32_t depth = 0;
  // Takes `in` values and leaves `out`, within the depth.
  auto moves = [&depth](uint32_t in, uint32_t out) {
    if (depth < in || depth - in + out > kExpressionBodyDepth) return false;
    depth = depth - in + out;
    return true;
  };
  for (const ExpressionStep& step : steps) {
    bool ok = false;
    if (step.kind < kExpressionOperandCount * kBinaryOperatorCount) {
      switch (static_cast<ExpressionOperand>(step.kind / kBinaryOperatorCount)) {
        case ExpressionOperand::Stack: ok = moves(2, 1); break;
        case ExpressionOperand::Parameter: ok = step.operand < parameter_count && moves(1, 1); break;
        case ExpressionOperand::Constant: ok = step.operand < constant_count && moves(1, 1); break;
        case ExpressionOperand::ParameterElement: ok = (step.operand & 0xFF) < parameter_count && moves(1, 1); break;
      }
    } else {
      switch (static_cast<K>(step.kind)) {
        case K::Parameter: ok = step.operand < parameter_count && moves(0, 1); break;
        case K::Constant: ok = step.operand < constant_count && moves(0, 1); break;
        case K::ThisProperty: ok = step.operand < cache_count && moves(0, 1); break;
        case K::Property: ok = step.operand < cache_count && moves(1, 1); break;
        case K::Swap: ok = moves(2, 2); break;
        case K::Int32Binary: ok = step.operand < kBinaryOperatorCount && moves(2, 1); break;
        case K::Global:
        case K::Binding: ok = step.operand < site_count && moves(0, 1); break;
        case K::Element: ok = moves(2, 1); break;
        case K::ParameterElement: ok = (step.operand & 0xFF) < parameter_count && moves(0, 1); break;
        case K::ArrayOf: ok = step.operand >= 1 && moves(step.operand, 1); break;
        case K::Relation: ok = step.operand < kRelationCount && moves(2, 1); break;
        case K::StrictEquality: ok = moves(2, 1); break;
        default: ok = false; break;
      }
    }
    if (!ok) return false;
  }
  return depth <= 1;
}

}  // namespace vemla::bytecode
