/*
 * Walks the parsed tree depth first and stops at the first term that uses a marked feature. The
 * two uses overloads call each other, from disjunction to term and back into group, lookaround and
 * quantifier bodies, and class_uses_property does the same for nested classes. Nothing is stored
 * between calls.
 */
#include "vemla-safe/jyr/jyr_regular_expression/support.h"

namespace jyr_regular_expression {

namespace {

bool uses(const Disjunction& d, const UnsupportedFeatures& f);

bool class_uses_property(const CharacterClass& c) {
  for (const ClassItem& item : c.body) {
    if (item.kind == ClassItemKind::UnicodePropertyEscape) return true;
    if (item.kind == ClassItemKind::NestedCharacterClass && class_uses_property(*item.nested)) return true;
  }
  return false;
}

bool uses(const Term& t, const UnsupportedFeatures& f) {
  switch (t.kind) {
    case TermKind::Quantifier: return uses(*t.quantifier->body, f);
    case TermKind::LookAroundAssertion:
      if (f.lookbehind_assertions && is_lookbehind(t.lookaround->kind)) return true;
      return uses(t.lookaround->body, f);
    case TermKind::UnicodePropertyEscape: return f.unicode_property_escapes;
    // The mark is tested first, so class contents are searched only when property escapes matter.
    case TermKind::CharacterClass: return f.unicode_property_escapes && class_uses_property(*t.character_class);
    case TermKind::CapturingGroup:
      // A group that is not itself a hit is still entered: with only modifiers marked,
      // (?<n>(?i:a)) is found through its body.
      if (f.named_capture_groups && t.capturing_group->name) return true;
      return uses(t.capturing_group->body, f);
    case TermKind::IgnoreGroup:
      if (f.modifiers && t.ignore_group->modifiers) return true;
      return uses(t.ignore_group->body, f);
    default: return false;
  }
}

bool uses(const Disjunction& d, const UnsupportedFeatures& f) {
  for (const Alternative& a : d.body) {
    for (const Term& t : a.body) {
      if (uses(t, f)) return true;
    }
  }
  return false;
}

}  // namespace

bool has_unsupported_regular_expression_pattern(const Pattern& pattern, const UnsupportedFeatures& marked) {
  return uses(pattern.body, marked);
}

}  // namespace jyr_regular_expression
