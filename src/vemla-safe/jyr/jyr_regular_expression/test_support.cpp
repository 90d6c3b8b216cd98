/*
 * Runs the literal parser and flattens its result into plain strings and pairs that tests can
 * compare, and checks two trees for equality without looking at spans. The comparison is a
 * recursive descent in which both trees are walked in step, sizes and kinds being checked before
 * contents. The first mismatch ends it and may leave a short reason for the caller.
 */
#include "vemla-safe/jyr/jyr_regular_expression/test_support.h"

#include "vemla-safe/jyr/jyr_regular_expression/diagnostics.h"
#include "vemla-safe/jyr/jyr_regular_expression/display.h"
#include "vemla-safe/jyr/jyr_regular_expression/reader.h"

namespace jyr_regular_expression::testing {

Outcome validate(std::string_view pattern, std::string_view flags, uint32_t pattern_offset, uint32_t flags_offset) {
  Input in;
  in.pattern = pattern;
  // An empty string is still passed on as a flags text; only "-" leaves the field unset.
  if (flags != "-") in.flags = flags;
  in.pattern_span_offset = pattern_offset;
  in.flags_span_offset = flags_offset;
  auto r = LiteralParser::parse(in);
  Outcome o;
  if (r) {
    o.ok = true;
    o.printed = to_string(*r->pattern());
    return o;
  }
  const auto& d = r.error();
  std::string_view m = d.message();
  // The prefix is removed only when present, so a message without it comes through whole.
  if (m.substr(0, diagnostics::kPrefix.size()) == diagnostics::kPrefix) m.remove_prefix(diagnostics::kPrefix.size());
  o.message = std::string(m);
  if (d.help()) o.help = std::string(*d.help());
  if (d.labels()) {
    // Diagnostics hold an offset and a length, while the outcome holds start and end: offset 20
    // with length 2 becomes (20, 22).
    for (const auto& l : *d.labels()) o.labels.emplace_back(l.offset, l.offset + l.length);
  }
  return o;
}

namespace {

// Each method returns false as soon as a part differs, and callers pass that on without writing
// again, so why names the innermost first difference. When the trees are equal, why is left as it
// was.
struct Comparer {
  std::string* why;

  // Returns false so that a check can record its reason and leave in one statement. A null why
  // just drops the reason.
  bool no(const char* what) {
    if (why) *why = what;
    return false;
  }
  bool chars(const Character& a, const Character& b) {
    if (a.value != b.value) return no("character value");
    if (a.kind == b.kind) return true;
    auto lone = [](const Character& c) {
      return c.kind == CharacterKind::Literal || c.kind == CharacterKind::UnicodeEscape;
    };
    if (is_surrogate(a.value) && lone(a) && lone(b)) return true;
    return no("character kind");
  }
  bool property(const UnicodePropertyEscape& a, const UnicodePropertyEscape& b) {
    if (a.negative != b.negative || a.may_contain_strings != b.may_contain_strings) return no("property flags");
    // \p{General_Category=L} prints as \p{L}: the value decides.
    const bool gc_a = a.name == "General_Category" || a.name == "gc";
    // Both spellings of the name are accepted on either side, so \p{gc=Lu} equals \p{Lu}. Other
    // names are compared as text, so Script and sc count as different.
    const bool gc_b = b.name == "General_Category" || b.name == "gc";
    if (gc_a && gc_b) return a.value == b.value ? true : no("property value");
    if (a.name != b.name || a.value != b.value) return no("property name");
    return true;
  }
  // Items are compared by position, not as a set: [ab] and [ba] differ at their first character.
  bool klass(const CharacterClass& a, const CharacterClass& b) {
    if (a.negative != b.negative || a.may_contain_strings != b.may_contain_strings || a.kind != b.kind) {
      return no("class flags");
    }
    if (a.body.size() != b.body.size()) return no("class size");
    for (uint32_t i = 0; i < a.body.size(); ++i) {
      if (!item(a.body[i], b.body[i])) return false;
    }
    return true;
  }
  bool item(const ClassItem& a, const ClassItem& b) {
    // Kinds must agree before the switch, since it reads the member that belongs to a's kind from
    // both items.
    if (a.kind != b.kind) return no("class item kind");
    switch (a.kind) {
      case ClassItemKind::CharacterClassRange:
        return chars(a.range->min, b.range->min) && chars(a.range->max, b.range->max);
      case ClassItemKind::CharacterClassEscape:
        return a.class_escape->kind == b.class_escape->kind ? true : no("class escape");
      case ClassItemKind::UnicodePropertyEscape: return property(*a.property, *b.property);
      case ClassItemKind::Character: return chars(*a.character, *b.character);
      case ClassItemKind::NestedCharacterClass: return klass(*a.nested, *b.nested);
      case ClassItemKind::ClassStringDisjunction: {
        if (a.strings->body.size() != b.strings->body.size()) return no("class strings");
        for (uint32_t i = 0; i < a.strings->body.size(); ++i) {
          const ClassString& x = a.strings->body[i];
          const ClassString& y = b.strings->body[i];
          if (x.body.size() != y.body.size() || x.may_contain_strings != y.may_contain_strings) return no("class string");
          for (uint32_t j = 0; j < x.body.size(); ++j) {
            if (!chars(x.body[j], y.body[j])) return false;
          }
        }
        return true;
      }
    }
    // The listed kinds all return above. A kind added without a case here would make equal items
    // compare unequal, with no reason written.
    return false;
  }
  bool term(const Term& a, const Term& b) {
    if (a.kind != b.kind) return no("term kind");
    switch (a.kind) {
      case TermKind::BoundaryAssertion: return a.boundary->kind == b.boundary->kind ? true : no("boundary");
      case TermKind::LookAroundAssertion:
        return a.lookaround->kind == b.lookaround->kind ? disjunction(a.lookaround->body, b.lookaround->body)
                                                        : no("lookaround");
      case TermKind::Quantifier: {
        const Quantifier& x = *a.quantifier;
        const Quantifier& y = *b.quantifier;
        if (x.min != y.min || x.max != y.max || x.greedy != y.greedy) return no("quantifier");
        // A quantifier holds a single term, so the recursion goes straight to term and not through
        // disjunction.
        return term(*x.body, *y.body);
      }
      case TermKind::Character: return chars(*a.character, *b.character);
      case TermKind::Dot: return true;
      case TermKind::CharacterClassEscape: return a.class_escape->kind == b.class_escape->kind ? true : no("escape");
      case TermKind::UnicodePropertyEscape: return property(*a.property, *b.property);
      case TermKind::CharacterClass: return klass(*a.character_class, *b.character_class);
      case TermKind::CapturingGroup:
        if (a.capturing_group->name != b.capturing_group->name) return no("group name");
        return disjunction(a.capturing_group->body, b.capturing_group->body);
      case TermKind::IgnoreGroup: {
        const auto& x = a.ignore_group->modifiers;
        const auto& y = b.ignore_group->modifiers;
        // Presence is compared before content: (?:a) against (?i:a) reports "modifiers", while
        // (?i:a) against (?m:a) reports "modifier sets".
        if (x.has_value() != y.has_value()) return no("modifiers");
        if (x && (x->enabling != y->enabling || x->disabling != y->disabling)) return no("modifier sets");
        return disjunction(a.ignore_group->body, b.ignore_group->body);
      }
      case TermKind::IndexedReference:
        return a.indexed_reference->index == b.indexed_reference->index ? true : no("reference");
      case TermKind::NamedReference:
        return a.named_reference->name == b.named_reference->name ? true : no("named reference");
    }
    return false;
  }
  bool disjunction(const Disjunction& a, const Disjunction& b) {
    if (a.body.size() != b.body.size()) return no("alternatives");
    for (uint32_t i = 0; i < a.body.size(); ++i) {
      const Alternative& x = a.body[i];
      const Alternative& y = b.body[i];
      // The size check also keeps the loop below from indexing past the end of the shorter
      // alternative.
      if (x.body.size() != y.body.size()) return no("terms");
      for (uint32_t j = 0; j < x.body.size(); ++j) {
        if (!term(x.body[j], y.body[j])) return false;
      }
    }
    return true;
  }
};

}  // namespace

bool same_tree(const Pattern& a, const Pattern& b, std::string* why) {
  // Only the bodies are handed over, so the pattern's own span is left out along with those of its
  // terms.
  Comparer c{why};
  return c.disjunction(a.body, b.body);
}

}  // namespace jyr_regular_expression::testing
