#pragma once
// The operator semantics the loop's instructions share: the binary operators (an inline-friendly
// fast form that never allocates and never converts, and the general form with ToPrimitive and
// ToNumeric), the relational and equality comparisons, the unary operators, typeof and string
// concatenation. The general forms may run script code and collect: their callers keep every
// other value they need rooted (the Vm's stacks are roots).

#include <cstdint>
#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"

namespace vemla::bytecode::operators {

// The four relations of the relational instructions and the compare-and-jump forms.
enum class Relation : uint8_t { LessThan, LessThanEquals, GreaterThan, GreaterThanEquals };

// The Integer rule of the fused forms: both operands Integers and an Integer answer, else none.
std::optional<Value> integer_binary_operator(BinaryOperatorCode code, int64_t a, int64_t b, bool fused);

// try_binary_operator_fast: Numbers held inline (Integer or SmallF64) whose answer is again an
// inline number, and strings for `+` short enough to stay inline; none otherwise (nothing
// changed, nothing allocated).
std::optional<Value> try_binary_operator_fast(BinaryOperatorCode code, Value left, Value right);

// The general path of a plain binary operator instruction: ApplyStringOrNumericBinaryOperator.
JsResult<Value> apply_binary_operator(Agent& agent, GcScope& gc, BinaryOperatorCode code, Value left, Value right);
// The operator on two numeric primitives of the same type (after ToNumeric).
JsResult<Value> apply_numeric_operator(Agent& agent, BinaryOperatorCode code, Value left, Value right);

// try_relational_comparison_fast: numbers and strings decided without conversion; none when
// undecided.
std::optional<bool> try_relational_comparison_fast(Agent& agent, Relation relation, Value left, Value right);
// The general relational comparison (left evaluated first in source order).
JsResult<bool> relational_comparison(Agent& agent, GcScope& gc, Relation relation, Value left, Value right);
// IsLooselyEqual.
JsResult<bool> loosely_equal(Agent& agent, GcScope& gc, Value left, Value right);
bool strictly_equal(Agent& agent, Value left, Value right);

// ToNumeric, then +1 or -1 (Increment and Decrement).
JsResult<Value> to_numeric(Agent& agent, GcScope& gc, Value v);
JsResult<Value> step_numeric(Agent& agent, Value numeric, int step);
JsResult<Value> unary_minus(Agent& agent, Value numeric);
JsResult<Value> bitwise_not(Agent& agent, Value numeric);

// The typeof code (kTypeofResults order) of a value, and the string.
uint16_t typeof_code_of(const Heap& heap, Value v);
Value typeof_string(Agent& agent, Value v);

// ToString for a concatenation operand (hint Default for the operand form, String for template
// substitutions) and the concatenation of strings with the length cap.
JsResult<Value> to_string_operand(Agent& agent, GcScope& gc, Value v, bool substitution);
JsResult<Value> concat_strings(Agent& agent, std::span<const Value> strings);

}  // namespace vemla::bytecode::operators
