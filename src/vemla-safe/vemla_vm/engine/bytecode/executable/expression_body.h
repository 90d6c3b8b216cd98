#pragma once
// Expression bodies: a function body that only computes one value from its parameters, its
// constants, global names, data properties of this (or of a value read so) and Array elements,
// with binary operators, and returns it or a short Array literal of such values
// (`return (this.base + a + b) | 0`, `return [a[0] + b[0], a[1] + b[1]]`). Such a body runs no
// instruction that can change anything but make new values, so the interpreter may answer a call
// of it without the callee's frame, and enter the frame as usual whenever the answer needs more
// than its operand-only steps
// (vm/execute_instructions/expression_bodies.h). The body is kept beside its code as a short
// list of steps over one value stack, its operands decoded.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"

namespace vemla::bytecode {

// The deepest value stack an expression body may use, and its longest code in bytes.
inline constexpr uint32_t kExpressionBodyDepth = 6;
inline constexpr size_t kExpressionBodyBytes = 64;

// A step. A binary operator step's kind is its BinaryOperatorCode plus kBinaryOperatorCount
// times the source of its right operand (ExpressionOperand): the value on top of the stack (the
// left operand below it; both replaced by the answer), or a parameter or constant `operand`, or
// the element of a parameter at a constant key that `operand` names as a ParameterElement step's
// operand names it (`a[0] * b[0]`; the left operand on top, replaced by the answer). The other
// kinds follow.
enum class ExpressionOperand : uint8_t { Stack, Parameter, Constant, ParameterElement };
inline constexpr uint8_t kExpressionOperandCount = 4;
enum class ExpressionStepKind : uint8_t {
  Parameter = kExpressionOperandCount * kBinaryOperatorCount,  // push parameter slot `operand` (undefined past the arguments)
  Constant,                              // push constant `operand`
  ThisProperty,                          // push this's data property through cache `operand`
  Property,                              // replace the top by its data property through cache `operand`
  Swap,                                  // swap the two top values
  Int32Binary,                           // (second OP top) | 0 in one step, OP's code `operand`
  Global,                                // push the global name read through binding site `operand`
  Element,                               // replace the two top values (base, key) by base[key]
  ParameterElement,                      // push parameter (operand & 255)'s element at key (operand >> 8)
  ArrayOf,                               // replace the `operand` top values by a new Array of them (the answer)
  Binding,                               // push the binding read through binding site `operand`
  Relation,                              // replace the two top values by second REL top, REL's code `operand`
  StrictEquality,                        // replace the two top values by second === top
};
// A Relation step's codes, in the order of LessThan, LessThanEquals, GreaterThan and
// GreaterThanEquals.
inline constexpr uint16_t kRelationCount = 4;
constexpr uint8_t binary_step_kind(BinaryOperatorCode code, ExpressionOperand right) {
  return static_cast<uint8_t>(static_cast<uint8_t>(code) + kBinaryOperatorCount * static_cast<uint8_t>(right));
}
struct ExpressionStep {
  uint8_t kind = 0;  // binary_step_kind(...) or an ExpressionStepKind
  uint16_t operand = 0;
  friend bool operator==(const ExpressionStep&, const ExpressionStep&) = default;
};

// The steps of `ops` when it is an expression body over `parameter_count` parameter slots (of a
// code block with `constants` and `cache_count` caches): a straight run of Load,
// LoadConstant, StoreConstant, GetValueFromIndex, LoadFromIndex, LoadFromIndexGetFromIndex,
// LoadFromIndexLoadFromIndex (of parameter slots only), GetGlobalAtSite, LoadGlobalAtSite,
// GetBindingAtSite, LoadBindingAtSite (of `site_count` sites), the relational operators,
// IsStrictlyEqual, IsStrictlyEqualConstant, LoadFromIndexStoreConstant, GetValueWithExpressionKey, ArrayFromStack,
// GetThisPropertyWithCache, GetPropertyWithCache, ApplyBinaryOperatorToInt32
// and binary operators that leave their answer in the result register or push it, whose values
// stay within kExpressionBodyDepth, ending with its only Return, that leaves nothing but its
// answer (the top value after the last step; undefined for none). Empty for any other code. A
// parameter's element at a constant key that is an Integer below 256 is one ParameterElement
// step that holds the key itself; any other key is read by an Element step.
std::vector<ExpressionStep> expression_body_steps(std::span<const uint8_t> ops, uint32_t parameter_count,
                                                  std::span<const Value> constants, size_t cache_count, size_t site_count);

// Whether `steps` keep what the frameless run relies on without checking: every step finds the
// values it takes on the stack, which never holds more than kExpressionBodyDepth, a Parameter
// Element's parameter is one of `parameter_count`, and every constant, cache and site named is
// one of the code block's `constant_count`, `cache_count` and `site_count`. expression_body_steps
// builds only such lists; the verifier checks them.
bool expression_steps_fit(std::span<const ExpressionStep> steps, uint32_t parameter_count, size_t constant_count,
                          size_t cache_count, size_t site_count);

}  // namespace vemla::bytecode
