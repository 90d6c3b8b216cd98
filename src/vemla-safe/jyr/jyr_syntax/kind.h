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
// The same for the `size` bytes at `text` when 16 bytes from `text` may be read (the lexer's case
// away from the end of the source): the name is compared as two zero-padded words.
Kind match_keyword_in_place(const char* text, size_t size);
// The keyword lookup by shape: for each first letter, second letter and length (2 to 15) of a
// name, 0 when no keyword has that shape, kShapeOfSeveralKeywords when more than one has, else
// 1 + the keyword's index in kKeywordWords, whose text is two zero-padded little-endian words.
// Keywords are lowercase ASCII letters only and shorter than 16 bytes.
inline constexpr uint8_t kShapeOfSeveralKeywords = 0xFF;
struct KeywordWords {
  uint64_t head;
  uint64_t tail;
  Kind kind;
};
extern const std::array<uint8_t, 26 * 26 * 16> kKeywordByShape;
inline constexpr size_t kKeywordCount = 87;
extern const std::array<KeywordWords, kKeywordCount> kKeywordWords;

// The entry of kKeywordByShape for the `size` bytes at `text` (two of which may be read).
inline uint8_t keyword_shape_entry(const char* text, size_t size) {
  if (size < 2 || size > 15) return 0;
  const unsigned first = static_cast<unsigned>(static_cast<uint8_t>(text[0])) - 'a';
  const unsigned second = static_cast<unsigned>(static_cast<uint8_t>(text[1])) - 'a';
  if (first >= 26 || second >= 26) return 0;
  return kKeywordByShape[(first * 26 + second) * 16 + size];
}
// False when no keyword has the length and the first two letters of the `size` bytes at `text`.
inline bool may_be_keyword(const char* text, size_t size) { return keyword_shape_entry(text, size) != 0; }
// The one keyword of shape table entry `entry` (neither 0 nor kShapeOfSeveralKeywords) when the
// `size` bytes at `text` spell it, else Ident; 16 bytes from `text` may be read.
inline Kind match_keyword_of_shape_in_place(const char* text, size_t size, uint8_t entry) {
  const KeywordWords& k = kKeywordWords[entry - 1];
  uint64_t head;
  uint64_t tail;
  __builtin_memcpy(&head, text, 8);
  __builtin_memcpy(&tail, text + 8, 8);
  if (size < 8) {
    head &= (uint64_t{1} << (8 * size)) - 1;
    tail = 0;
  } else {
    tail &= size == 8 ? 0 : (uint64_t{1} << (8 * (size - 8))) - 1;
  }
  return head == k.head && tail == k.tail ? k.kind : Kind::Ident;
}
// match_keyword_in_place (16 bytes from `text` may be read) with the shape table in front: most
// names and keywords are settled inline with one word comparison.
inline Kind match_keyword_by_shape_in_place(const char* text, size_t size) {
  const uint8_t entry = keyword_shape_entry(text, size);
  if (entry == 0) return Kind::Ident;
  if (entry == kShapeOfSeveralKeywords) return match_keyword_in_place(text, size);
  return match_keyword_of_shape_in_place(text, size, entry);
}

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
