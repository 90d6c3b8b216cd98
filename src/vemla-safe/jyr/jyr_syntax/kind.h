#pragma once
// Token kinds of the script lexer: one byte, 169 values with fixed numbers (the grammar compares
// and indexes by number), each with the display text that diagnostics print.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vemla-safe/jyr/jyr_syntax/operator.h"

namespace jyr_syntax {

enum class Kind : uint8_t {
#define JYR_KIND(name, text) name,
#include "vemla-safe/jyr/jyr_syntax/kind_list.inc"
#undef JYR_KIND
};
inline constexpr unsigned kKindCount = 169;
static_assert(static_cast<unsigned>(Kind::At) == 168);
static_assert(static_cast<unsigned>(Kind::Null) == 91);
static_assert(static_cast<unsigned>(Kind::Decimal) == 149);

// The display text ("EOF", "Identifier", "await", "&&=", "decimal", ...).
std::string_view to_str(Kind kind);
// The variant name ("Eof", "Ident", "Amp2Eq", ...), for tools and test output.
std::string_view kind_name(Kind kind);
// The keyword kind whose source text equals `text` exactly, else Ident.
Kind match_keyword(std::string_view text);
// A keyword's text as two zero-padded little-endian words, with its kind.
struct KeywordWords {
  uint64_t head;
  uint64_t tail;
  Kind kind;
};
inline constexpr size_t kKeywordCount = 87;

inline constexpr bool is_keyword(Kind k) { return k >= Kind::Await && k <= Kind::Null; }
// Identifier or keyword: anything that can be an IdentifierName.
inline constexpr bool is_identifier_name(Kind k) { return k >= Kind::Ident && k <= Kind::Null; }
inline constexpr bool is_number(Kind k) { return k >= Kind::Decimal && k <= Kind::HexBigInt; }
inline constexpr bool is_bigint(Kind k) { return k >= Kind::DecimalBigInt && k <= Kind::HexBigInt; }
// DecimalBigInt..HexBigInt to Decimal, Binary, Octal, Hex.
inline constexpr Kind bigint_base_kind(Kind k) {
  switch (k) {
    case Kind::BinaryBigInt: return Kind::Binary;
    case Kind::OctalBigInt: return Kind::Octal;
    case Kind::HexBigInt: return Kind::Hex;
    default: return Kind::Decimal;
  }
}

// Token kind to operator value. Any other kind is an internal invariant (the process ends).
UnaryOperator map_unary_operator(Kind kind);
UpdateOperator map_update_operator(Kind kind);
LogicalOperator map_logical_operator(Kind kind);
// Ends the process: `kind` is not one of the tokens of operator map `map`.
[[noreturn]] void unreachable_operator(const char* map, Kind kind);
// The binary and assignment maps are tables, read inline (one read for every operator of a
// parse): the operator's value by token kind, or kNotAnOperator.
inline constexpr uint8_t kNotAnOperator = 0xFF;
extern const std::array<uint8_t, 256> kBinaryOperatorByKind;
extern const std::array<uint8_t, 256> kAssignmentOperatorByKind;
inline BinaryOperator map_binary_operator(Kind kind) {
  const uint8_t op = kBinaryOperatorByKind[static_cast<uint8_t>(kind)];
  if (__builtin_expect(op == kNotAnOperator, 0)) unreachable_operator("Binary Operator", kind);
  return static_cast<BinaryOperator>(op);
}
inline AssignmentOperator map_assignment_operator(Kind kind) {
  const uint8_t op = kAssignmentOperatorByKind[static_cast<uint8_t>(kind)];
  if (__builtin_expect(op == kNotAnOperator, 0)) unreachable_operator("Assignment Operator", kind);
  return static_cast<AssignmentOperator>(op);
}

}  // namespace jyr_syntax
