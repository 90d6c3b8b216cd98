/*
 * Turns operator values into their source text, or a unary one into its variant name, mostly by
 * using the enum's number as an index into a constant table, so a table must list its entries in
 * the declaration order of its enum.
 */
#include "vemla-safe/jyr/jyr_syntax/operator.h"

namespace jyr_syntax {

std::string_view as_str(BinaryOperator op) {
  static constexpr std::string_view k[] = {"==", "!=", "===", "!==", "<", "<=", ">", ">=",
                                           "+", "-", "*", "/", "%", "**", "<<", ">>", ">>>",
                                           "|", "^", "&", "in", "instanceof"};
  // The divisor equals the entry count, so declared values pass unchanged and any other byte still
  // lands inside the table: 21 gives "instanceof", 22 wraps to "==".
  return k[static_cast<uint8_t>(op) % 22];
}
std::string_view as_str(LogicalOperator op) {
  static constexpr std::string_view k[] = {"||", "&&", "??"};
  return k[static_cast<uint8_t>(op) % 3];
}
std::string_view as_str(AssignmentOperator op) {
  // The backslash in the last entry keeps its characters from being read as a trigraph for # where
  // trigraphs are enabled.
  static constexpr std::string_view k[] = {"=", "+=", "-=", "*=", "/=", "%=", "**=", "<<=",
                                           ">>=", ">>>=", "|=", "^=", "&=", "||=", "&&=", "?\?="};
  return k[static_cast<uint8_t>(op) % 16];
}
std::string_view as_str(UnaryOperator op) {
  static constexpr std::string_view k[] = {"+", "-", "!", "~", "typeof", "void", "delete"};
  return k[static_cast<uint8_t>(op) % 7];
}
std::string_view as_str(UpdateOperator op) { return op == UpdateOperator::Increment ? "++" : "--"; }
std::string_view debug_name(UnaryOperator op) {
  static constexpr std::string_view k[] = {"UnaryPlus", "UnaryNegation", "LogicalNot", "BitwiseNot",
                                           "Typeof", "Void", "Delete"};
  return k[static_cast<uint8_t>(op) % 7];
}

}  // namespace jyr_syntax
