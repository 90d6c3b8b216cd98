#pragma once
// The syntax tree of one validated regular-expression pattern. It records what was written, not
// what it matches: every node carries the span of the text it was read from (already shifted by
// the caller's span offset), characters keep how they were spelled, and names are the raw text
// between their delimiters (escapes not decoded), so the tree must not outlive the pattern text.
//
// Nodes live in an arena (jyr_ast::AstArena) and are trivially destructible; lists are arena
// slices. The result of a parse either owns a scratch arena or used the caller's (ParsedPattern).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vemla-safe/jyr/jyr_span/span.h"

namespace jyr_regular_expression {

using jyr_span::Span;

// A list in the arena: pointer and length. Built once from a scratch vector, never grown.
template <typename T>
struct Slice {
  T* ptr = nullptr;
  uint32_t len = 0;
  T* begin() const { return ptr; }
  T* end() const { return ptr + len; }
  uint32_t size() const { return len; }
  bool empty() const { return len == 0; }
  T& operator[](uint32_t i) const { return ptr[i]; }
};

// One table per enumeration: X(name, printed text).
#define JYR_RX_BOUNDARY_KINDS(X) \
  X(Start, "^")                  \
  X(End, "$")                    \
  X(WordBoundary, "\\b")         \
  X(NotWordBoundary, "\\B")
#define JYR_RX_LOOKAROUND_KINDS(X) \
  X(Lookahead, "?=")               \
  X(NegativeLookahead, "?!")       \
  X(Lookbehind, "?<=")             \
  X(NegativeLookbehind, "?<!")
#define JYR_RX_CLASS_ESCAPE_KINDS(X) \
  X(Digit, "\\d")                    \
  X(NotDigit, "\\D")                 \
  X(Space, "\\s")                    \
  X(NotSpace, "\\S")                 \
  X(Word, "\\w")                     \
  X(NotWord, "\\W")
#define JYR_RX_CHARACTER_KINDS(X) \
  X(ControlLetter)                \
  X(HexEscape)                    \
  X(IdentityEscape)               \
  X(NullEscape)                   \
  X(Octal1)                       \
  X(Octal2)                       \
  X(Octal3)                       \
  X(SingleEscape)                 \
  X(Literal)                      \
  X(UnicodeEscape)
#define JYR_RX_CONTENTS_KINDS(X) \
  X(Union, "")                   \
  X(Intersection, "&&")          \
  X(Subtraction, "--")
#define JYR_RX_TERM_KINDS(X) \
  X(BoundaryAssertion)       \
  X(LookAroundAssertion)     \
  X(Quantifier)              \
  X(Character)               \
  X(Dot)                     \
  X(CharacterClassEscape)    \
  X(UnicodePropertyEscape)   \
  X(CharacterClass)          \
  X(CapturingGroup)          \
  X(IgnoreGroup)             \
  X(IndexedReference)        \
  X(NamedReference)
#define JYR_RX_CLASS_ITEM_KINDS(X) \
  X(CharacterClassRange)           \
  X(CharacterClassEscape)          \
  X(UnicodePropertyEscape)         \
  X(Character)                     \
  X(NestedCharacterClass)          \
  X(ClassStringDisjunction)

#define JYR_RX_ENUM2(name, text) name,
#define JYR_RX_ENUM1(name) name,
enum class BoundaryAssertionKind : uint8_t { JYR_RX_BOUNDARY_KINDS(JYR_RX_ENUM2) };
enum class LookAroundAssertionKind : uint8_t { JYR_RX_LOOKAROUND_KINDS(JYR_RX_ENUM2) };
enum class CharacterClassEscapeKind : uint8_t { JYR_RX_CLASS_ESCAPE_KINDS(JYR_RX_ENUM2) };
enum class CharacterKind : uint8_t { JYR_RX_CHARACTER_KINDS(JYR_RX_ENUM1) };
enum class CharacterClassContentsKind : uint8_t { JYR_RX_CONTENTS_KINDS(JYR_RX_ENUM2) };
enum class TermKind : uint8_t { JYR_RX_TERM_KINDS(JYR_RX_ENUM1) };
enum class ClassItemKind : uint8_t { JYR_RX_CLASS_ITEM_KINDS(JYR_RX_ENUM1) };
#undef JYR_RX_ENUM1
#undef JYR_RX_ENUM2

// Names of the enumerators ("WordBoundary"), for debug output and tests.
std::string_view name_of(BoundaryAssertionKind k);
std::string_view name_of(LookAroundAssertionKind k);
std::string_view name_of(CharacterClassEscapeKind k);
std::string_view name_of(CharacterKind k);
std::string_view name_of(CharacterClassContentsKind k);
std::string_view name_of(TermKind k);
std::string_view name_of(ClassItemKind k);

inline bool is_lookbehind(LookAroundAssertionKind k) {
  return k == LookAroundAssertionKind::Lookbehind || k == LookAroundAssertionKind::NegativeLookbehind;
}

struct Term;
struct Disjunction;

struct Alternative {
  Span span;
  Slice<Term> body;
};

// Alternatives separated by "|"; at least one, possibly empty.
struct Disjunction {
  Span span;
  Slice<Alternative> body;
};

struct Pattern {
  Span span;
  Disjunction body;
};

struct BoundaryAssertion {
  Span span;
  BoundaryAssertionKind kind;
};

struct LookAroundAssertion {
  Span span;  // "(" .. ")"
  Disjunction body;
  LookAroundAssertionKind kind;
};

struct Character {
  Span span;  // the whole written form
  CharacterKind kind;
  uint32_t value;  // a code point (u or v flag) or a UTF-16 code unit
};

struct Dot {
  Span span;
};

struct CharacterClassEscape {
  Span span;
  CharacterClassEscapeKind kind;
};

struct UnicodePropertyEscape {
  Span span;  // backslash .. "}"
  bool negative;
  bool may_contain_strings;
  std::string_view name;                  // "General_Category" for a lone category value
  std::optional<std::string_view> value;  // absent for binary properties and properties of strings
};

struct CharacterClass;
struct ClassStringDisjunction;

struct CharacterClassRange {
  Span span;
  Character min;
  Character max;
};

struct ClassItem {
  ClassItemKind kind = ClassItemKind::Character;
  union {
    CharacterClassRange* range;
    CharacterClassEscape* class_escape;
    UnicodePropertyEscape* property;
    Character* character;
    CharacterClass* nested;
    ClassStringDisjunction* strings;
  };
  ClassItem() : range(nullptr) {}
  Span span() const;
  bool may_contain_strings() const;
};

struct CharacterClass {
  Span span;  // "[" .. "]"
  bool negative;
  bool may_contain_strings;
  CharacterClassContentsKind kind;
  Slice<ClassItem> body;
};

struct ClassString {
  Span span;
  bool may_contain_strings;  // not exactly one character
  Slice<Character> body;
};

struct ClassStringDisjunction {
  Span span;  // backslash .. "}"
  bool may_contain_strings;
  Slice<ClassString> body;
};

struct CapturingGroup {
  Span span;
  std::optional<std::string_view> name;  // raw text between "<" and ">"
  Disjunction body;
};

// Modifier flags in one byte: i = 1, m = 2, s = 4.
struct Modifier {
  uint8_t bits = 0;
  static constexpr uint8_t kIgnoreCase = 1, kMultiline = 2, kDotAll = 4;
  bool has(uint8_t bit) const { return (bits & bit) != 0; }
  bool empty() const { return bits == 0; }
  friend bool operator==(Modifier, Modifier) = default;
};

struct Modifiers {
  Span span;  // after "(?" to the last letter (or "-")
  Modifier enabling;
  Modifier disabling;
};

struct IgnoreGroup {
  Span span;
  std::optional<Modifiers> modifiers;
  Disjunction body;
};

struct IndexedReference {
  Span span;
  uint32_t index;  // 1 or more, at most the capture count
};

struct NamedReference {
  Span span;
  std::string_view name;
};

// Quantifier bounds read from decimal digits of any length; values past 2^64 - 1 saturate there.
struct Quantifier {
  Span span;  // the quantified term .. the end of the quantifier
  uint64_t min;
  std::optional<uint64_t> max;  // absent: unbounded
  bool greedy;
  Term* body;
};

struct Term {
  TermKind kind = TermKind::Character;
  union {
    BoundaryAssertion* boundary;
    LookAroundAssertion* lookaround;
    Quantifier* quantifier;
    Character* character;
    Dot dot;
    CharacterClassEscape* class_escape;
    UnicodePropertyEscape* property;
    CharacterClass* character_class;
    CapturingGroup* capturing_group;
    IgnoreGroup* ignore_group;
    IndexedReference* indexed_reference;
    NamedReference* named_reference;
  };
  Term() : boundary(nullptr) {}
  Span span() const;
};

}  // namespace jyr_regular_expression
