#pragma once
// The operator semantics the loop's instructions share: the binary operators (an inline-friendly
// fast form that never allocates and never converts, and the general form with ToPrimitive and
// ToNumeric), the relational and equality comparisons, the unary operators, typeof and string
// concatenation. The general forms may run script code and collect: their callers keep every
// other value they need rooted (the Vm's stacks are roots).

#include <bit>
#include <cstdint>
#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"

namespace vemla::bytecode::operators {

// The four relations of the relational instructions and the compare-and-jump forms.
enum class Relation : uint8_t { LessThan, LessThanEquals, GreaterThan, GreaterThanEquals };

// Header-inline so that the loop's integer and inline-number tiers are a few instructions with
// no call: they run on every arithmetic instruction and every compare-and-jump.
#define VEMLA_VM_ALWAYS_INLINE inline __attribute__((always_inline))

// An Integer word for n, which the caller has checked lies within +-(2^53 - 1).
VEMLA_VM_ALWAYS_INLINE Value checked_integer(int64_t n) {
  return Value::from_raw((static_cast<uint64_t>(n) << 8) | Value::pos_zero().raw());
}
VEMLA_VM_ALWAYS_INLINE bool is_safe_integer(int64_t n) { return n >= -kMaxSafeInteger && n <= kMaxSafeInteger; }

// Integer `+` or `-` (`code` is one of them): the safe-integer answer, else the empty word.
VEMLA_VM_ALWAYS_INLINE Value integer_sum_or_difference(BinaryOperatorCode code, int64_t a, int64_t b) {
  const int64_t r = code == BinaryOperatorCode::Addition ? a + b : a - b;  // |a|, |b| < 2^53: no overflow
  return is_safe_integer(r) ? checked_integer(r) : Value();
}

// The Integer rule of the fused forms: both operands Integers and an Integer answer, else none.
// Division is exact-only and only in the fused forms (`fused`); shifts and bitwise operators work
// on uint32_t, so no shift count or sign is undefined behaviour.
VEMLA_VM_ALWAYS_INLINE std::optional<Value> integer_binary_operator(BinaryOperatorCode code, int64_t a, int64_t b,
                                                                    bool fused) {
  // `+` and `-` before the switch's indirect jump: most are a key's or a counter's `i + 1`.
  if (code == BinaryOperatorCode::Addition || code == BinaryOperatorCode::Subtraction) {
    if (const Value v = integer_sum_or_difference(code, a, b); v.is_some()) return v;
    return std::nullopt;
  }
  const uint32_t ua = static_cast<uint32_t>(static_cast<uint64_t>(a));
  const uint32_t ub = static_cast<uint32_t>(static_cast<uint64_t>(b));
  int64_t r = 0;
  switch (code) {
    case BinaryOperatorCode::Addition: r = a + b; break;  // |a|, |b| < 2^53: no overflow
    case BinaryOperatorCode::Subtraction: r = a - b; break;
    case BinaryOperatorCode::Multiplication:
      if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
      if (r == 0 && (a < 0 || b < 0)) return std::nullopt;  // -0
      break;
    case BinaryOperatorCode::Division:
      if (!fused || b == 0) return std::nullopt;
      r = a / b;
      if (r * b != a || (a == 0 && b < 0)) return std::nullopt;
      break;
    case BinaryOperatorCode::Remainder:
      if (b == 0) return std::nullopt;
      r = a % b;  // the dividend's sign, as ECMAScript's remainder has it
      if (r == 0 && a < 0) return std::nullopt;  // -0
      break;
    case BinaryOperatorCode::Exponential: return std::nullopt;
    case BinaryOperatorCode::ShiftLeft: return checked_integer(static_cast<int32_t>(ua << (ub & 31)));
    case BinaryOperatorCode::ShiftRight: return checked_integer(static_cast<int32_t>(ua) >> (ub & 31));
    case BinaryOperatorCode::ShiftRightZeroFill: return checked_integer(ua >> (ub & 31));
    case BinaryOperatorCode::BitwiseOR: return checked_integer(static_cast<int32_t>(ua | ub));
    case BinaryOperatorCode::BitwiseXOR: return checked_integer(static_cast<int32_t>(ua ^ ub));
    case BinaryOperatorCode::BitwiseAnd: return checked_integer(static_cast<int32_t>(ua & ub));
  }
  if (!is_safe_integer(r)) return std::nullopt;
  return checked_integer(r);
}

// The slow half of try_binary_operator_fast (short strings).
std::optional<Value> try_binary_operator_fast_inline_values(BinaryOperatorCode code, Value left, Value right);

// Whether a word is a Number in any of its forms (Integer, SmallF64 or a heap record): the three
// tags are adjacent, so one subtract and compare.
VEMLA_VM_ALWAYS_INLINE bool is_number_word(Value v) {
  static_assert(static_cast<uint8_t>(ValueTag::Integer) == static_cast<uint8_t>(ValueTag::Number) + 1 &&
                static_cast<uint8_t>(ValueTag::SmallF64) == static_cast<uint8_t>(ValueTag::Number) + 2);
  return static_cast<uint8_t>(v.tag_byte() - static_cast<uint8_t>(ValueTag::Number)) < 3;
}
// The double of a Number word (is_number_word holds).
VEMLA_VM_ALWAYS_INLINE double number_word_value(const Heap& heap, Value v) {
  if (v.tag() == ValueTag::Integer) return static_cast<double>(v.integer_value());
  if (v.tag() == ValueTag::SmallF64) return v.small_f64_value();
  return heap.number(HeapNumber::from_id(v.heap_id()));
}
// Whether a double surely has no inline form: most computed doubles have a non-zero lowest byte
// and a magnitude below 2^44, and no integer does (one below 2^44 has at least 9 zero bits at the
// bottom), so they go straight to a record without the integer test's conversions. NaN fails the
// compare and takes the full rule.
VEMLA_VM_ALWAYS_INLINE bool surely_heap_double(double x) {
  return (std::bit_cast<uint64_t>(x) & 0xFF) != 0 && __builtin_fabs(x) < 0x1p44;
}

// The canonical Number word of a double, as Number::from_f64 makes it: inline when it has an
// inline form, else a new heap record (counted towards the next collection; none runs here).
VEMLA_VM_ALWAYS_INLINE Value number_word(Heap& heap, double x) {
  if (surely_heap_double(x)) return Value::heap(ValueTag::Number, heap.push_number(x).id());
  if (std::optional<Value> v = Value::try_from_f64(x)) return *v;
  return Value::heap(ValueTag::Number, heap.push_number(x).id());
}

// A fused form's operator on two Numbers: an Integer pair's Integer answer when it has one (the
// fused forms' rule, an exact Integer quotient included), else, for `+`, `-`, `*` and `/`, the
// doubles' answer in its canonical form (a new heap record when it has no inline one); the empty
// word for anything else, with nothing made. A bare word: the loop answers from it without an
// optional's trip through memory.
VEMLA_VM_ALWAYS_INLINE Value number_arithmetic(Heap& heap, BinaryOperatorCode code, Value left, Value right) {
  if (left.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) {
    // `+` and `-` first, without the other operators' switch: most are a key's `at + 1`.
    if (code == BinaryOperatorCode::Addition || code == BinaryOperatorCode::Subtraction) {
      if (const Value v = integer_sum_or_difference(code, left.integer_value(), right.integer_value()); v.is_some())
        return v;
    } else if (const std::optional<Value> v =
                   integer_binary_operator(code, left.integer_value(), right.integer_value(), true)) {
      return *v;
    }
  }
  if (static_cast<uint8_t>(code) > static_cast<uint8_t>(BinaryOperatorCode::Division) || !is_number_word(left) ||
      !is_number_word(right)) {
    return Value();
  }
  const double x = number_word_value(heap, left), y = number_word_value(heap, right);
  switch (code) {
    case BinaryOperatorCode::Addition: return number_word(heap, x + y);
    case BinaryOperatorCode::Subtraction: return number_word(heap, x - y);
    case BinaryOperatorCode::Multiplication: return number_word(heap, x * y);
    default: return number_word(heap, x / y);
  }
}

// try_binary_operator_fast: two Integers with an Integer answer; `+`, `-`, `*` and `/` on two
// Numbers of any form in doubles (the answer boxed without a call unless it needs a heap record);
// strings for `+` short enough to stay inline. None otherwise (nothing changed, nothing
// allocated): no conversion runs, so nothing here can run script or collect.
VEMLA_VM_ALWAYS_INLINE std::optional<Value> try_binary_operator_fast(Heap& heap, BinaryOperatorCode code, Value left,
                                                                    Value right) {
  if (left.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) {
    if (auto v = integer_binary_operator(code, left.integer_value(), right.integer_value(), false)) return v;
  }
  if (is_number_word(left) && is_number_word(right)) {
    const double x = number_word_value(heap, left), y = number_word_value(heap, right);
    switch (code) {
      case BinaryOperatorCode::Addition: return number_word(heap, x + y);
      case BinaryOperatorCode::Subtraction: return number_word(heap, x - y);
      case BinaryOperatorCode::Multiplication: return number_word(heap, x * y);
      case BinaryOperatorCode::Division: return number_word(heap, x / y);
      default: return std::nullopt;
    }
  }
  return try_binary_operator_fast_inline_values(code, left, right);
}

// `+`, `-`, `*` or `/` on two Numbers whose answer needs a heap double, for an operator whose
// operands `dead` names (kDeadLeftOperand, kDeadRightOperand) are dead temporaries: the answer
// is written into the record of a dead operand that is a heap double, and that operand's word is
// the answer (nothing is allocated). The empty word, with nothing changed, for anything else (the
// caller's general forms answer it). A bare word: the loop answers from it without an
// optional's trip through memory.
VEMLA_VM_ALWAYS_INLINE Value number_arithmetic_on_dead_operand(Heap& heap, BinaryOperatorCode code, Value left, Value right,
                                                             uint16_t dead) {
  static_assert(static_cast<uint8_t>(BinaryOperatorCode::Addition) == 0 &&
                static_cast<uint8_t>(BinaryOperatorCode::Subtraction) == 1 &&
                static_cast<uint8_t>(BinaryOperatorCode::Multiplication) == 2 &&
                static_cast<uint8_t>(BinaryOperatorCode::Division) == 3);
  if (static_cast<uint8_t>(code) > static_cast<uint8_t>(BinaryOperatorCode::Division) || !is_number_word(left) ||
      !is_number_word(right)) {
    return Value();
  }
  const Value record = (dead & kDeadLeftOperand) && left.tag() == ValueTag::Number     ? left
                       : (dead & kDeadRightOperand) && right.tag() == ValueTag::Number ? right
                                                                                      : Value();
  if (!record.is_some()) return Value();
  // The dead record is read and answered through one reference (one handle check).
  double& cell = heap.number_cell(HeapNumber::from_id(record.heap_id()));
  const double x = left.raw() == record.raw() ? cell : number_word_value(heap, left);
  const double y = right.raw() == record.raw() ? cell : number_word_value(heap, right);
  double z = 0;
  switch (code) {
    case BinaryOperatorCode::Addition: z = x + y; break;
    case BinaryOperatorCode::Subtraction: z = x - y; break;
    case BinaryOperatorCode::Multiplication: z = x * y; break;
    default: z = x / y; break;
  }
  // number_word's rule, the record taken over where it would make one.
  if (!surely_heap_double(z)) {
    if (std::optional<Value> v = Value::try_from_f64(z)) return *v;
  }
  cell = z;
  return record;
}

// number_arithmetic_on_dead_operand with none for no answer.
VEMLA_VM_ALWAYS_INLINE std::optional<Value> try_number_operator_on_dead_operand(Heap& heap, BinaryOperatorCode code,
                                                                               Value left, Value right, uint16_t dead) {
  if (const Value v = number_arithmetic_on_dead_operand(heap, code, left, right, dead); v.is_some()) return v;
  return std::nullopt;
}

// ToInt32 of a double that is no Integer word's (out of line: the rule below meets it rarely).
int32_t double_to_int32(double x);

// The fast rule of `(left OP right) | 0` (ApplyBinaryOperatorToInt32): two Integers whose answer
// is an Integer, or `+`, `-`, `*` and `/` on two Numbers of any form, the answer taken to int32
// at once (no Number word is made for it). None otherwise: nothing converts, allocates or runs.
VEMLA_VM_ALWAYS_INLINE std::optional<int32_t> try_int32_binary_operator_fast(const Heap& heap, BinaryOperatorCode code,
                                                                             Value left, Value right) {
  if (left.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) {
    if (auto v = integer_binary_operator(code, left.integer_value(), right.integer_value(), false))
      return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v->integer_value())));
  }
  if (is_number_word(left) && is_number_word(right)) {
    const double x = number_word_value(heap, left), y = number_word_value(heap, right);
    switch (code) {
      case BinaryOperatorCode::Addition: return double_to_int32(x + y);
      case BinaryOperatorCode::Subtraction: return double_to_int32(x - y);
      case BinaryOperatorCode::Multiplication: return double_to_int32(x * y);
      case BinaryOperatorCode::Division: return double_to_int32(x / y);
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

// The general path of a plain binary operator instruction: ApplyStringOrNumericBinaryOperator.
JsResult<Value> apply_binary_operator(Agent& agent, GcScope& gc, BinaryOperatorCode code, Value left, Value right);
// The operator on two numeric primitives of the same type (after ToNumeric).
JsResult<Value> apply_numeric_operator(Agent& agent, BinaryOperatorCode code, Value left, Value right);

// The slow half of try_relational_comparison_fast (strings).
std::optional<bool> try_relational_comparison_fast_values(Agent& agent, Relation relation, Value left, Value right);

// try_relational_comparison_fast: numbers and strings decided without conversion; none when
// undecided. Two Integers compare inline.
VEMLA_VM_ALWAYS_INLINE std::optional<bool> try_relational_comparison_fast(Agent& agent, Relation relation, Value left,
                                                                         Value right) {
  if (left.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) {
    const int64_t x = left.integer_value(), y = right.integer_value();
    switch (relation) {
      case Relation::LessThan: return x < y;
      case Relation::LessThanEquals: return x <= y;
      case Relation::GreaterThan: return x > y;
      case Relation::GreaterThanEquals: return x >= y;
    }
  }
  if (is_number_word(left) && is_number_word(right)) {
    // Every comparison with NaN is false, as the doubles' own operators answer.
    const double x = number_word_value(agent.heap(), left), y = number_word_value(agent.heap(), right);
    switch (relation) {
      case Relation::LessThan: return x < y;
      case Relation::LessThanEquals: return x <= y;
      case Relation::GreaterThan: return x > y;
      case Relation::GreaterThanEquals: return x >= y;
    }
  }
  return try_relational_comparison_fast_values(agent, relation, left, right);
}
// The general relational comparison (left evaluated first in source order).
JsResult<bool> relational_comparison(Agent& agent, GcScope& gc, Relation relation, Value left, Value right);
// IsLooselyEqual.
JsResult<bool> loosely_equal(Agent& agent, GcScope& gc, Value left, Value right);
// IsStrictlyEqual of two values whose words differ (or one heap double) and that are not two
// Integers. The canonical
// forms decide most such pairs by their words alone: they are different values unless both are
// numbers (0 and -0, heap doubles), both heap strings or both BigInts, which compare by content.
bool strictly_equal_general(Agent& agent, Value left, Value right);
// IsStrictlyEqual: equal words are equal values except NaN's (the inline NaN word, or a heap
// double, which may hold a NaN with its payload, as a typed array's element read keeps it); two
// Integers with different words differ, and so does a short string (always inline: a heap string
// is longer) from any other word.
VEMLA_VM_ALWAYS_INLINE bool strictly_equal(Agent& agent, Value left, Value right) {
  if (left == right && left.tag() != ValueTag::Number) return left != Value::nan();
  if (left.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) return false;
  if (left.tag() == ValueTag::SmallString || right.tag() == ValueTag::SmallString) return false;
  return strictly_equal_general(agent, left, right);
}
// IsLooselyEqual where no conversion runs: undefined or null on either side (equal only to
// undefined and null), two objects (the same object), or two values of one language type
// (IsStrictlyEqual). None for the mixed-type pairs, which convert on the general path. Out of
// line: the loop's body stays small.
std::optional<bool> try_loosely_equal_fast(Agent& agent, Value left, Value right);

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
// concat_strings of two strings.
JsResult<Value> concat_two_strings(Agent& agent, Value left, Value right);

}  // namespace vemla::bytecode::operators
