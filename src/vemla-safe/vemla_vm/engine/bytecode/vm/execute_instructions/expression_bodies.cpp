#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/expression_bodies.h"

#include <span>

#include "vemla-safe/vemla_vm/engine/bytecode/executable/expression_body.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operators.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::expression_bodies {
namespace {

// The operator's answer in doubles when both operands are Numbers and it has an inline form
// (`+`, `-`, `*` and `/`, as the loop's fast tier computes them); the empty word otherwise.
[[gnu::noinline]] Value number_operator(const Heap& heap, BinaryOperatorCode code, Value left, Value right) {
  if (!operators::is_number_word(left) || !operators::is_number_word(right)) return Value();
  const double x = operators::number_word_value(heap, left), y = operators::number_word_value(heap, right);
  double z = 0;
  switch (code) {
    case BinaryOperatorCode::Addition: z = x + y; break;
    case BinaryOperatorCode::Subtraction: z = x - y; break;
    case BinaryOperatorCode::Multiplication: z = x * y; break;
    case BinaryOperatorCode::Division: z = x / y; break;
    default: return Value();
  }
  const std::optional<Value> v = Value::try_from_f64(z);
  return v ? *v : Value();
}

// A binary operator step of code `C` over the two top values (Integers inline, other Numbers
// through number_operator): the answer, or the empty word.
template <BinaryOperatorCode C>
[[gnu::always_inline]] inline Value binary(const Heap& heap, Value left, Value right) {
  if (left.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) {
    if (const std::optional<Value> v = operators::integer_binary_operator(C, left.integer_value(), right.integer_value(), true)) {
      return *v;
    }
  }
  return number_operator(heap, C, left, right);
}

// A data property of `base` (an ordinary object or an arguments object) through cache `k` of
// the body's caches; the empty word when the cache does not answer with a data value.
[[gnu::always_inline]] inline Value cached_read(const Heap& heap, std::span<const uint32_t> caches, Value base, uint16_t k) {
  if (k >= caches.size() || (base.tag() != ValueTag::Object && base.tag() != ValueTag::Arguments)) return Value();
  return own_data_reads::read(heap, base, PropertyLookupCache::from_id(caches[k]));
}

}  // namespace

Value call_value(Agent& agent, const ECMAScriptFunctionRecord& r, const ExecutableHeapData& data, Value this_argument,
                 const Value* args, uint32_t count) {
  using K = ExpressionStepKind;
  using C = BinaryOperatorCode;
  const VmTiers& tiers = vm_roots(agent).tiers;
  if (!tiers.caches || !tiers.inline_operators || agent.options().print_internals ||
      agent.termination != TerminationReason::None || data.expression_steps.empty()) {
    return Value();
  }
  const Heap& heap = agent.heap();
  const ExecutableCode& code = *data.code;
  const std::span<const Value> constants = code.constants();
  const std::span<const uint32_t> caches = code.caches();
  Value stack[kExpressionBodyDepth];
  uint32_t depth = 0;
  // (The steps keep within the stack's depth and pop only what they pushed.)
  for (const ExpressionStep& step : data.expression_steps) {
    Value v;
    switch (step.kind) {
      // A binary operator over the two top values, or over the top and a parameter or constant.
#define VEMLA_EXPRESSION_BINARY(name)                                                              \
  case binary_step_kind(C::name, ExpressionOperand::Stack):                                        \
    if (depth < 2) return Value();                                                                 \
    v = binary<C::name>(heap, stack[depth - 2], stack[depth - 1]);                                 \
    if (!v.is_some()) return Value();                                                              \
    stack[depth - 2] = v;                                                                          \
    --depth;                                                                                       \
    continue;                                                                                      \
  case binary_step_kind(C::name, ExpressionOperand::Parameter):                                    \
    if (depth == 0) return Value();                                                                \
    v = binary<C::name>(heap, stack[depth - 1], step.operand < count ? args[step.operand] : Value::undefined()); \
    if (!v.is_some()) return Value();                                                              \
    stack[depth - 1] = v;                                                                          \
    continue;                                                                                      \
  case binary_step_kind(C::name, ExpressionOperand::Constant):                                     \
    if (depth == 0 || step.operand >= constants.size()) return Value();                            \
    v = binary<C::name>(heap, stack[depth - 1], constants[step.operand]);                          \
    if (!v.is_some()) return Value();                                                              \
    stack[depth - 1] = v;                                                                          \
    continue;
      VEMLA_EXPRESSION_BINARY(Addition)
      VEMLA_EXPRESSION_BINARY(Subtraction)
      VEMLA_EXPRESSION_BINARY(Multiplication)
      VEMLA_EXPRESSION_BINARY(Division)
      VEMLA_EXPRESSION_BINARY(Remainder)
      VEMLA_EXPRESSION_BINARY(Exponential)
      VEMLA_EXPRESSION_BINARY(ShiftLeft)
      VEMLA_EXPRESSION_BINARY(ShiftRight)
      VEMLA_EXPRESSION_BINARY(ShiftRightZeroFill)
      VEMLA_EXPRESSION_BINARY(BitwiseOR)
      VEMLA_EXPRESSION_BINARY(BitwiseXOR)
      VEMLA_EXPRESSION_BINARY(BitwiseAnd)
#undef VEMLA_EXPRESSION_BINARY
      case static_cast<uint8_t>(K::Parameter):
        v = step.operand < count ? args[step.operand] : Value::undefined();
        break;
      case static_cast<uint8_t>(K::Constant):
        if (step.operand >= constants.size()) return Value();
        v = constants[step.operand];
        break;
      case static_cast<uint8_t>(K::ThisProperty):
        // this as the body sees it: the argument itself for an object (a sloppy body wraps only
        // primitives, which cached_read answers as misses); an arrow's this is not the call's.
        if (r.this_mode == static_cast<uint8_t>(ecmascript_function::ThisMode::Lexical)) return Value();
        v = cached_read(heap, caches, this_argument, step.operand);
        if (!v.is_some()) return Value();
        break;
      case static_cast<uint8_t>(K::Property):
        if (depth == 0) return Value();
        v = cached_read(heap, caches, stack[depth - 1], step.operand);
        if (!v.is_some()) return Value();
        stack[depth - 1] = v;
        continue;
      case static_cast<uint8_t>(K::Int32Binary): {
        if (depth < 2 || step.operand >= kBinaryOperatorCount) return Value();
        const std::optional<int32_t> n = operators::try_int32_binary_operator_fast(
            heap, static_cast<BinaryOperatorCode>(step.operand), stack[depth - 2], stack[depth - 1]);
        if (!n) return Value();
        stack[depth - 2] = operators::checked_integer(*n);
        --depth;
        continue;
      }
      case static_cast<uint8_t>(K::Swap):
        if (depth < 2) return Value();
        std::swap(stack[depth - 2], stack[depth - 1]);
        continue;
      default: return Value();
    }
    // A pushed value.
    if (depth == kExpressionBodyDepth || !v.is_some()) return Value();
    stack[depth++] = v;
  }
  // The answer: the top value, or undefined for a body that computes none.
  return depth == 0 ? Value::undefined() : stack[depth - 1];
}

}  // namespace vemla::bytecode::expression_bodies
