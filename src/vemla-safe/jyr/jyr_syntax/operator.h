#pragma once
// Operator values of the syntax tree (one byte each, numbered in declaration order).
#include <cstdint>
#include <string_view>

namespace jyr_syntax {

enum class BinaryOperator : uint8_t {
  Equality, Inequality, StrictEquality, StrictInequality, LessThan, LessEqualThan, GreaterThan,
  GreaterEqualThan, Addition, Subtraction, Multiplication, Division, Remainder, Exponential,
  ShiftLeft, ShiftRight, ShiftRightZeroFill, BitwiseOR, BitwiseXOR, BitwiseAnd, In, Instanceof,
};
enum class LogicalOperator : uint8_t { Or, And, Coalesce };
enum class AssignmentOperator : uint8_t {
  Assign, Addition, Subtraction, Multiplication, Division, Remainder, Exponential, ShiftLeft,
  ShiftRight, ShiftRightZeroFill, BitwiseOR, BitwiseXOR, BitwiseAnd, LogicalOr, LogicalAnd,
  LogicalNullish,
};
enum class UnaryOperator : uint8_t { UnaryPlus, UnaryNegation, LogicalNot, BitwiseNot, Typeof, Void, Delete };
enum class UpdateOperator : uint8_t { Increment, Decrement };

// "==", "!=", ..., "in", "instanceof".
std::string_view as_str(BinaryOperator op);
std::string_view as_str(LogicalOperator op);
std::string_view as_str(AssignmentOperator op);
std::string_view as_str(UnaryOperator op);
std::string_view as_str(UpdateOperator op);
// The variant name ("UnaryPlus", ...), the debug form of a unary operator.
std::string_view debug_name(UnaryOperator op);

}  // namespace jyr_syntax
