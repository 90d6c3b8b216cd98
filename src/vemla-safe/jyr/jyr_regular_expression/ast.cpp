/*
 * Turns the kind tags of syntax tree nodes into names and reads common facts from the tagged
 * unions Term and ClassItem. The name tables expand the same macro lists that declare the
 * enumerations, so a kind added to a list gets its name here at once. The union accessors switch
 * on `kind` to pick the active member, so whoever builds a node must set the tag and the matching
 * pointer together.
 */
#include "vemla-safe/jyr/jyr_regular_expression/ast.h"

namespace jyr_regular_expression {

namespace {
// The two-argument form drops the printed text and keeps the enumerator: `X(WordBoundary, "\\b")`
// yields "WordBoundary".
#define JYR_RX_NAME2(name, text) #name,
#define JYR_RX_NAME1(name) #name,
constexpr std::string_view kBoundaryNames[] = {JYR_RX_BOUNDARY_KINDS(JYR_RX_NAME2)};
constexpr std::string_view kLookaroundNames[] = {JYR_RX_LOOKAROUND_KINDS(JYR_RX_NAME2)};
constexpr std::string_view kClassEscapeNames[] = {JYR_RX_CLASS_ESCAPE_KINDS(JYR_RX_NAME2)};
constexpr std::string_view kCharacterNames[] = {JYR_RX_CHARACTER_KINDS(JYR_RX_NAME1)};
constexpr std::string_view kContentsNames[] = {JYR_RX_CONTENTS_KINDS(JYR_RX_NAME2)};
constexpr std::string_view kTermNames[] = {JYR_RX_TERM_KINDS(JYR_RX_NAME1)};
constexpr std::string_view kClassItemNames[] = {JYR_RX_CLASS_ITEM_KINDS(JYR_RX_NAME1)};
#undef JYR_RX_NAME1
#undef JYR_RX_NAME2
}  // namespace

// Enumerators count up from zero in list order, so the value is also the table index. There is no
// bounds check: a kind cast from an arbitrary number would read outside the table.
std::string_view name_of(BoundaryAssertionKind k) { return kBoundaryNames[static_cast<size_t>(k)]; }
std::string_view name_of(LookAroundAssertionKind k) { return kLookaroundNames[static_cast<size_t>(k)]; }
std::string_view name_of(CharacterClassEscapeKind k) { return kClassEscapeNames[static_cast<size_t>(k)]; }
std::string_view name_of(CharacterKind k) { return kCharacterNames[static_cast<size_t>(k)]; }
std::string_view name_of(CharacterClassContentsKind k) { return kContentsNames[static_cast<size_t>(k)]; }
std::string_view name_of(TermKind k) { return kTermNames[static_cast<size_t>(k)]; }
std::string_view name_of(ClassItemKind k) { return kClassItemNames[static_cast<size_t>(k)]; }

// Every member is reached through a pointer except `dot`, which is stored in the union itself. The
// switch has no default, so a compiler can warn when a new kind is left out.
Span Term::span() const {
  switch (kind) {
    case TermKind::BoundaryAssertion: return boundary->span;
    case TermKind::LookAroundAssertion: return lookaround->span;
    case TermKind::Quantifier: return quantifier->span;
    case TermKind::Character: return character->span;
    case TermKind::Dot: return dot.span;
    case TermKind::CharacterClassEscape: return class_escape->span;
    case TermKind::UnicodePropertyEscape: return property->span;
    case TermKind::CharacterClass: return character_class->span;
    case TermKind::CapturingGroup: return capturing_group->span;
    case TermKind::IgnoreGroup: return ignore_group->span;
    case TermKind::IndexedReference: return indexed_reference->span;
    case TermKind::NamedReference: return named_reference->span;
  }
  return Span();
}

Span ClassItem::span() const {
  switch (kind) {
    case ClassItemKind::CharacterClassRange: return range->span;
    case ClassItemKind::CharacterClassEscape: return class_escape->span;
    case ClassItemKind::UnicodePropertyEscape: return property->span;
    case ClassItemKind::Character: return character->span;
    case ClassItemKind::NestedCharacterClass: return nested->span;
    case ClassItemKind::ClassStringDisjunction: return strings->span;
  }
  // Reached only if `kind` holds a value outside the enumeration.
  return Span();
}

// Reads the answer already stored on the node instead of walking its contents. The remaining kinds
// carry no such flag and stand for single characters, so they answer false.
bool ClassItem::may_contain_strings() const {
  switch (kind) {
    case ClassItemKind::UnicodePropertyEscape: return property->may_contain_strings;
    case ClassItemKind::NestedCharacterClass: return nested->may_contain_strings;
    case ClassItemKind::ClassStringDisjunction: return strings->may_contain_strings;
    default: return false;
  }
}

}  // namespace jyr_regular_expression
