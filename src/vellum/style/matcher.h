#pragma once
// Matcher: whether a complex selector matches an element, read right to left, over any element
// view that has the shape of SelectElements below. It only reads the elements. Inside one style
// walk of a document it charges its work to the walk's step counter: one step per `select`, one
// step per 64 children for every sibling scan; once the counter is past kMaxSelectSteps every
// `select` of the rest of the walk answers no match.
//
// The view V (SelectElements) provides, for element ids of its document:
//   bool is_element(ElementId)          tag elements only (script, style and leaves are not)
//   StringId tag(ElementId)             the tag; for sibling counting script and style keep
//                                       theirs and leaves have the empty name
//   StringId id_of(ElementId)           the id, the empty name when none
//   std::span<const StringId> classes(ElementId)
//   std::optional<std::string_view> attr(ElementId, StringId name)
//   bool has_pseudo_class(ElementId, StringId)
//   std::optional<ElementId> parent(ElementId)
//   std::span<const ElementId> children(ElementId)
//   bool is_text(ElementId)             text and whitespace nodes
//   bool is_comment(ElementId)
//   bool is_generated_before(ElementId), bool is_generated_after(ElementId)
//   bool is_document_language(std::string_view)

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "vellum/container/records.h"
#include "vellum/css/css_selector.h"
#include "vellum/names/string_id.h"

namespace vellum {

inline constexpr uint64_t kMaxSelectSteps = 4000000;

// The answer of a match: a bit set, 0 for no match.
using SelectResult = uint32_t;
namespace select_result {
inline constexpr SelectResult kMatched = 0x01;
inline constexpr SelectResult kPseudoDeferred = 0x02;
inline constexpr SelectResult kForBefore = 0x10;
inline constexpr SelectResult kForAfter = 0x20;
}  // namespace select_result

// The pseudo-class, pseudo-element and tag names the matcher tests by id, interned once per
// interner.
struct MatchNames {
#define VELLUM_MATCH_NAMES(X)                                                                   \
  X(empty, "empty") X(only_child, "only-child") X(only_of_type, "only-of-type")                 \
  X(first_child, "first-child") X(first_of_type, "first-of-type") X(last_child, "last-child")   \
  X(last_of_type, "last-of-type") X(nth_child, "nth-child") X(nth_of_type, "nth-of-type")       \
  X(nth_last_child, "nth-last-child") X(nth_last_of_type, "nth-last-of-type") X(is, "is")       \
  X(where, "where") X(not_, "not") X(lang, "lang") X(checked, "checked")                        \
  X(disabled, "disabled") X(enabled, "enabled") X(before, "before") X(after, "after")           \
  X(input, "input") X(option, "option") X(selected, "selected") X(button, "button")             \
  X(fieldset, "fieldset") X(optgroup, "optgroup") X(select, "select") X(textarea, "textarea")   \
  X(lang_attr, "lang")
#define VELLUM_MATCH_NAME_FIELD(field, text) StringId field = kEmptyName;
  VELLUM_MATCH_NAMES(VELLUM_MATCH_NAME_FIELD)
#undef VELLUM_MATCH_NAME_FIELD

  static MatchNames of(Names& names) {
    MatchNames m;
#define VELLUM_MATCH_NAME_SET(field, text) m.field = names.id(text);
    VELLUM_MATCH_NAMES(VELLUM_MATCH_NAME_SET)
#undef VELLUM_MATCH_NAME_SET
    return m;
  }
};

namespace matcher_detail {
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline std::string lowcase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}
inline std::string_view before_nul(std::string_view s) { return s.substr(0, s.find('\0')); }
inline bool is_html_space(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
}
// Whether `word` is one of the pieces of `text` between HTML white space.
inline bool contains_word(std::string_view text, std::string_view word) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_html_space(text[i])) ++i;
    size_t j = i;
    while (j < text.size() && !is_html_space(text[j])) ++j;
    if (j > i && text.substr(i, j - i) == word) return true;
    i = j;
  }
  return false;
}
}  // namespace matcher_detail

template <typename V>
class Matcher {
 public:
  // `steps` is the walk's counter, or null outside a style walk (no budget).
  Matcher(const V& view, const MatchNames& names, uint64_t* steps, bool descendant_prune,
          bool sibling_index)
      : view_(view),
        names_(names),
        steps_(steps),
        descendant_prune_(descendant_prune),
        sibling_index_(sibling_index) {}

  // The full match of a complex selector. With `apply_pseudo` false pseudo-classes are skipped
  // and reported as kPseudoDeferred.
  SelectResult select(ElementId el, const CssSelector& s, bool apply_pseudo) {
    using namespace select_result;
    // 1. Only elements match.
    if (!view_.is_element(el)) return 0;
    // 2. One step of the budget.
    if (steps_ != nullptr) {
      if (*steps_ == UINT64_MAX) ::zw::fatal("the selector step counter does not overflow");
      if (++*steps_ > kMaxSelectSteps) return 0;
    }
    // 3. The rightmost compound.
    const SelectResult r = select_compound(el, s.right, apply_pseudo);
    if (r == 0) return 0;
    // 4-5. A lone compound answers; a left part needs a parent.
    if (!s.left) return r;
    const std::optional<ElementId> parent = view_.parent(el);
    if (!parent) return 0;
    // 6. By the combinator.
    Outcome o = Outcome::No;
    switch (s.combinator) {
      case Combinator::Child: {
        const SelectResult p = select(*parent, *s.left, apply_pseudo);
        return p == 0 ? 0 : r | p;
      }
      case Combinator::Descendant: o = descendant_search(el, *s.left, apply_pseudo); break;
      case Combinator::Adjacent: o = adjacent_search(el, *parent, *s.left, apply_pseudo); break;
      case Combinator::Sibling: o = sibling_search(el, *parent, *s.left, apply_pseudo); break;
    }
    if (o == Outcome::No) return 0;
    return o == Outcome::Deferred ? r | kPseudoDeferred : r;
  }

  // One compound only.
  SelectResult select_compound(ElementId el, const CompoundSelector& c, bool apply_pseudo) {
    using namespace select_result;
    // 1. Elements whose tag fits.
    if (!view_.is_element(el)) return 0;
    if (c.tag != kStarName && c.tag != view_.tag(el)) return 0;
    if (c.attrs.empty()) return kMatched;
    // 2. Every item in order.
    SelectResult result = kMatched;
    const bool lone = c.tag == kStarName && c.attrs.size() == 1;
    for (const CssAttributeSelector& item : c.attrs) {
      switch (item.kind) {
        case SelectorKind::Id:
          if (view_.id_of(el) != item.name) return 0;
          break;
        case SelectorKind::Class: {
          bool found = false;
          for (StringId cls : view_.classes(el)) found = found || cls == item.name;
          if (!found) return 0;
          break;
        }
        case SelectorKind::Attribute:
          if (!select_attribute(el, item)) return 0;
          break;
        case SelectorKind::PseudoClass:
          if (!apply_pseudo) {
            result |= kPseudoDeferred;
          } else if (!select_pseudoclass(el, item)) {
            return 0;
          }
          break;
        case SelectorKind::PseudoElement: {
          const bool gen_before = view_.is_generated_before(el);
          const bool gen_after = view_.is_generated_after(el);
          if ((gen_before || gen_after) && !lone) return 0;
          if (item.name == names_.before) {
            if (lone && !gen_before) return 0;
            result |= kForBefore;
          } else if (item.name == names_.after) {
            if (lone && !gen_after) return 0;
            result |= kForAfter;
          } else {
            return 0;
          }
          break;
        }
      }
    }
    return result;
  }

  bool select_attribute(ElementId el, const CssAttributeSelector& item) const {
    if (!view_.is_element(el)) return false;
    const std::optional<std::string_view> found = view_.attr(el, item.name);
    if (!found) return false;
    std::string_view v = matcher_detail::before_nul(*found);
    std::string folded;
    if (item.caseless) {
      folded = matcher_detail::lowcase(v);
      v = folded;
    }
    const std::string_view s = item.value;
    switch (item.matcher) {
      case AttrMatcher::Exists: return true;
      case AttrMatcher::Equals: return v == s;
      case AttrMatcher::Substring: return !s.empty() && v.find(s) != std::string_view::npos;
      case AttrMatcher::ContainsWord: return !s.empty() && matcher_detail::contains_word(v, s);
      case AttrMatcher::StartsWith: return !s.empty() && v.substr(0, s.size()) == s;
      case AttrMatcher::DashMatch:
        return v == s || (v.size() > s.size() && v.substr(0, s.size()) == s && v[s.size()] == '-');
      case AttrMatcher::EndsWith:
        return !s.empty() && v.size() >= s.size() && v.substr(v.size() - s.size()) == s;
    }
    return false;
  }

  bool select_pseudoclass(ElementId el, const CssAttributeSelector& item) {
    const MatchNames& n = names_;
    const StringId name = item.name;
    if (name == n.empty) {
      for (ElementId c : view_.children(el))
        if (!view_.is_comment(c) && !view_.is_generated_before(c) && !view_.is_generated_after(c))
          return false;
      return true;
    }
    if (name == n.only_child || name == n.only_of_type) {
      const std::optional<ElementId> p = view_.parent(el);
      if (!p || !view_.is_element(*p)) return false;
      const bool of_type = name == n.only_of_type;
      int count = 0;
      for (ElementId c : view_.children(*p)) {
        if (!countable(c) || (of_type && view_.tag(c) != view_.tag(el))) continue;
        if (++count > 1) return false;
      }
      return true;
    }
    if (name == n.first_child || name == n.first_of_type || name == n.last_child ||
        name == n.last_of_type) {
      const std::optional<ElementId> p = view_.parent(el);
      if (!p) return false;
      const bool forward = name == n.first_child || name == n.first_of_type;
      const bool of_type = name == n.first_of_type || name == n.last_of_type;
      return nth_position(*p, el, 0, 1, forward, of_type, nullptr);
    }
    if (name == n.nth_child || name == n.nth_of_type || name == n.nth_last_child ||
        name == n.nth_last_of_type) {
      const std::optional<ElementId> p = view_.parent(el);
      if (!p) return false;
      if (item.a == 0 && item.b == 0) return false;
      const bool forward = name == n.nth_child || name == n.nth_of_type;
      const bool of_type = name == n.nth_of_type || name == n.nth_last_of_type;
      const CssSelectorList* list =
          !of_type && !item.selector_list->empty() ? item.selector_list.get() : nullptr;
      return nth_position(*p, el, item.a, item.b, forward, of_type, list);
    }
    if (name == n.is || name == n.where) {
      return view_.is_element(el) && matches_any(el, *item.selector_list);
    }
    if (name == n.not_) {
      return !view_.is_element(el) || !matches_any(el, *item.selector_list);
    }
    if (name == n.lang) return select_lang(el, item.value);
    if (name == n.checked) {
      if (!view_.is_element(el)) return false;
      if (view_.tag(el) == n.input) return view_.attr(el, n.checked).has_value();
      if (view_.tag(el) == n.option) return view_.attr(el, n.selected).has_value();
      return false;
    }
    if (name == n.disabled || name == n.enabled) {
      if (!view_.is_element(el)) return false;
      const StringId t = view_.tag(el);
      if (t != n.button && t != n.fieldset && t != n.input && t != n.optgroup && t != n.option &&
          t != n.select && t != n.textarea)
        return false;
      return view_.attr(el, n.disabled).has_value() == (name == n.disabled);
    }
    // Every other state: the document's pseudo-class set decides.
    return view_.is_element(el) && view_.has_pseudo_class(el, name);
  }

  // The first element in pre-order (the element, then each child's subtree) that matches.
  std::optional<ElementId> find_first(ElementId el, const CssSelector& s) {
    if (select(el, s, true) != 0) return el;
    for (ElementId c : view_.children(el))
      if (std::optional<ElementId> f = find_first(c, s)) return f;
    return std::nullopt;
  }

 private:
  enum class Outcome : uint8_t { No, Yes, Deferred };

  static Outcome outcome_of(SelectResult m) {
    if (m == 0) return Outcome::No;
    return (m & select_result::kPseudoDeferred) ? Outcome::Deferred : Outcome::Yes;
  }

  // Countable siblings: everything but text nodes and generated ::before and ::after elements.
  bool countable(ElementId c) const {
    return !view_.is_text(c) && !view_.is_generated_before(c) && !view_.is_generated_after(c);
  }

  void charge_scan(ElementId parent) {
    if (steps_ == nullptr) return;
    const uint64_t charge = view_.children(parent).size() / 64;
    if (UINT64_MAX - *steps_ < charge) ::zw::fatal("the selector step counter does not overflow");
    *steps_ += charge;
  }

  bool prunes(const CssSelector& left, bool child_too) const {
    return descendant_prune_ && left.left &&
           (left.combinator == Combinator::Descendant ||
            (child_too && left.combinator == Combinator::Child));
  }

  Outcome descendant_search(ElementId e, const CssSelector& left, bool apply_pseudo) {
    for (;;) {
      if (!view_.is_element(e)) return Outcome::No;
      const std::optional<ElementId> p = view_.parent(e);
      if (!p) return Outcome::No;
      const SelectResult m = select(*p, left, apply_pseudo);
      if (m != 0) return outcome_of(m);
      // The rest of the chain failed at an ancestor that its own rightmost compound matched:
      // every higher ancestor would repeat that failure.
      if (prunes(left, false) && select_compound(*p, left.right, apply_pseudo) != 0)
        return Outcome::No;
      e = *p;
    }
  }

  Outcome adjacent_search(ElementId e, ElementId p, const CssSelector& left, bool apply_pseudo) {
    if (!view_.is_element(p)) return Outcome::No;
    const std::span<const ElementId> kids = view_.children(p);
    if (!(sibling_index_ && kids.size() >= 17)) charge_scan(p);
    std::optional<ElementId> previous;
    for (ElementId c : kids) {
      if (c == e) break;
      if (countable(c)) previous = c;
    }
    if (!previous) return Outcome::No;
    return outcome_of(select(*previous, left, apply_pseudo));
  }

  Outcome sibling_search(ElementId e, ElementId p, const CssSelector& left, bool apply_pseudo) {
    if (!view_.is_element(p)) return Outcome::No;
    charge_scan(p);
    for (ElementId c : view_.children(p)) {
      if (c == e) break;
      if (!countable(c)) continue;
      const SelectResult m = select(c, left, apply_pseudo);
      if (m != 0) return outcome_of(m);
      if (prunes(left, true) && select_compound(c, left.right, apply_pseudo) != 0)
        return Outcome::No;
    }
    return Outcome::No;
  }

  bool matches_any(ElementId el, const CssSelectorList& list) {
    for (const auto& s : list)
      if (select(el, *s, true) != 0) return true;
    return false;
  }

  bool nth_position(ElementId p, ElementId e, int32_t a, int32_t b, bool forward, bool of_type,
                    const CssSelectorList* list) {
    if (!view_.is_element(p)) return false;
    charge_scan(p);
    const std::span<const ElementId> kids = view_.children(p);
    const StringId tag = view_.tag(e);
    int64_t i = 0;
    bool reached = false;
    for (size_t k = 0; k < kids.size(); ++k) {
      const ElementId c = kids[forward ? k : kids.size() - 1 - k];
      if (!countable(c)) continue;
      if (c == e) {
        if (list != nullptr && !matches_any(e, *list)) return false;
        ++i;
        reached = true;
        break;
      }
      if (of_type && view_.tag(c) != tag) continue;
      if (list != nullptr && !matches_any(c, *list)) continue;
      ++i;
    }
    if (!reached) return false;
    if (a == 0) return i == b;
    const int64_t n = i - b;
    return n * a >= 0 && n % a == 0;
  }

  bool select_lang(ElementId el, std::string_view wanted) const {
    for (std::optional<ElementId> e = el; e; e = view_.parent(*e)) {
      if (!view_.is_element(*e)) continue;
      const std::optional<std::string_view> lang = view_.attr(*e, names_.lang_attr);
      if (!lang) continue;
      const std::string v = matcher_detail::lowcase(matcher_detail::before_nul(*lang));
      const std::string w = matcher_detail::lowcase(wanted);
      return v == w || (v.size() > w.size() && v.compare(0, w.size(), w) == 0 && v[w.size()] == '-');
    }
    return view_.is_document_language(wanted);
  }

  const V& view_;
  const MatchNames& names_;
  uint64_t* steps_;
  bool descendant_prune_;
  bool sibling_index_;
};

}  // namespace vellum
