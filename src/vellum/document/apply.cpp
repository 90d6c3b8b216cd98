// Style application: rules matched against elements and recorded, blocks applied to elements
// and to their generated ::before/::after children, computed styles by element kind, the
// recorded rules applied again after a state change, and the queued declarations flushed.
#include <algorithm>

#include "vellum/css/css_parser.h"
#include "vellum/document/rule_index.h"
#include "vellum/document/select_elements.h"
#include "vellum/document/style_pass.h"
#include "vellum/style/property_ids.h"
#include "vellum/style/style.h"

namespace vellum {

namespace {

using namespace select_result;

constexpr SelectResult kForPseudoElement = kForBefore | kForAfter;

bool is_inline_text(const Document& doc, ElementId id) {
  const ElementData& e = doc.el(id);
  if (!e.parts) return e.leaf_display == StyleDisplay::InlineText;
  return e.parts->css.display == StyleDisplay::InlineText;
}

// The declared word list of a counter property, or null. A list of the single word none is the
// property's "no counters" value, not a counter named none.
const std::vector<std::string>* counter_words(const Style& style, StringId property) {
  const ParsedValue* v = style.find(property);
  if (v == nullptr || !v->is(ParsedValueKind::TextList)) return nullptr;
  const std::vector<std::string>& words = v->text_list();
  if (words.size() == 1 && words[0].size() == 4) {
    std::string w = words[0];
    for (char& c : w) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (w == "none") return nullptr;
  }
  return &words;
}

// The matcher of this document inside the current pass (style application, refresh or patch):
// the pass's step counter, and the sibling index only while a style sheet is applied.
struct PassMatcher {
  DocumentElements view;
  Matcher<DocumentElements> m;
  PassMatcher(Document& doc, StyleCx& cx)
      : view(doc, cx.names),
        m(view, doc.match_names(cx.names),
          doc.apply_depth > 0 || doc.refresh_depth > 0 || doc.patch_state.depth > 0
              ? &doc.select_steps
              : nullptr,
          cx.switches.descendant_prune, doc.apply_depth > 0 && cx.switches.sibling_index) {}
};

// Whether the block declares `content` as exactly the text none.
bool content_is_none(const Style& block) {
  const ParsedValue* v = block.find(props::content);
  return v != nullptr && v->is(ParsedValueKind::Text) && v->text_value() == "none";
}

}  // namespace

void Document::apply_stylesheet(StyleCx& cx, ElementId id, const CssSelectorList& rules) {
  if (!el(id).is_tag()) return;
  StylePass pass(*this, apply_depth);
  std::optional<RuleIndex> index;
  if (cx.switches.rule_buckets) index.emplace(rules);
  RuleCounts counts;
  // Document order, an element before its children; an explicit stack, since trees made by code
  // are not bounded by the markup's depth limit.
  std::vector<ElementId> stack{id};
  while (!stack.empty()) {
    const ElementId at = stack.back();
    stack.pop_back();
    if (!el(at).is_tag()) continue;
    // An anchor with href is a link.
    if (el(at).kind == ElementKind::anchor) el_anchor_apply_stylesheet(at);
    apply_rules(*this, cx, at, rules, index ? &*index : nullptr, counts);
    // Children as they stand after the element's rules (generated children included).
    const std::vector<ElementId>& kids = el(at).parts->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (!is_inline_text(*this, *it)) stack.push_back(*it);
  }
}

void Document::apply_pending_sheets(StyleCx& cx, SheetOrigin origin) {
  const CssSelectorList& rules = sheets[sheet_slot(origin)].selectors;
  for (ElementId id = 0; id < size(); ++id) {
    TagParts* parts = el(id).parts;
    if (parts == nullptr || !parts->form_state) continue;
    FormState& f = *parts->form_state;
    if (!f.sheets_pending || f.sheets_applied) continue;
    f.sheets_applied = true;
    // Only parts that are still in the tree: a detached one waits for its reuse.
    if (el(id).parent != kNoElement) apply_stylesheet(cx, id, rules);
  }
}

void Document::apply_selector(StyleCx& cx, ElementId id, const std::shared_ptr<CssSelector>& sel) {
  ElementData& e = el(id);
  if (!e.is_tag()) return;
  TagParts& parts = *e.parts;
  // 1. Past 256 recorded rules nothing more is matched.
  if (parts.matched_rules.size() >= kMaxMatchedRules) return;
  // 2. Quick rejections: the rightmost tag, and a rightmost compound that starts with a class the
  // element lacks.
  const CompoundSelector& right = sel->right;
  if (right.tag != kStarName && right.tag != e.tag) return;
  if (!right.attrs.empty() && right.attrs[0].kind == SelectorKind::Class &&
      std::find(parts.class_ids.begin(), parts.class_ids.end(), right.attrs[0].name) ==
          parts.class_ids.end())
    return;
  if (!sel->style) ::zw::fatal("a rule that reaches an element has a declaration block");
  // 3. The match with pseudo-classes deferred.
  PassMatcher pm(*this, cx);
  const SelectResult r = pm.m.select(id, *sel, false);
  if (r == 0) return;
  // 4. Applied only while its media list is in force.
  bool used = false;
  if (sel->is_media_valid()) {
    if (r & kPseudoDeferred) {
      if (pm.m.select(id, *sel, true) != 0) {
        if (r & kForPseudoElement) {
          used = apply_before_after(cx, id, sel, r);
        } else {
          add_style(cx, id, *sel->style);
          used = true;
        }
      }
    } else if (r & kForPseudoElement) {
      used = apply_before_after(cx, id, sel, r);
    } else {
      add_style(cx, id, *sel->style);
      used = true;
    }
  }
  // 5. Recorded, applied or not (the record list lives in parts, which never moves).
  parts.matched_rules.push_back(MatchedRule{sel, used});
}

bool Document::apply_before_after(StyleCx& cx, ElementId id,
                                  const std::shared_ptr<CssSelector>& sel, SelectResult r) {
  const Style& block = *sel->style;
  // 1-2. content none removes; a rule names its element ("*" with at most one item does not)
  // to make the generated child.
  const bool none = content_is_none(block);
  const bool create = !none && (sel->right.attrs.size() >= 2 || sel->right.tag != kStarName);
  // 3. The generated child.
  std::optional<ElementId> g;
  if (r & kForAfter) g = get_element_after(id, create);
  else if (r & kForBefore) g = get_element_before(id, create);
  else return false;
  if (g) {
    if (none) {
      // 4. Unlinked, its charge returned; its records wait for the next render tree.
      ElementData& ge = el(*g);
      std::vector<ElementId>& kids = el(id).parts->children;
      kids.erase(std::remove(kids.begin(), kids.end(), *g), kids.end());
      if (auto* gen = std::get_if<GeneratedData>(&ge.parts->kind_data)) {
        release_generated(gen->pieces, gen->bytes);
        gen->pieces = 0;
        gen->bytes = 0;
      }
      retire_generated(cx.env(), *g);
    } else {
      add_style(cx, *g, block);
    }
  }
  // 5. No child: a lone "*::before" or "*::after" matched the generated element itself, which
  // takes the block.
  if (!g && !none) add_style(cx, id, block);
  return true;
}

void Document::add_style(StyleCx& cx, ElementId id, const Style& block) {
  const ElementData& e = el(id);
  if (!e.is_tag()) return;
  if (is_generated_kind(e.kind)) before_after_add_style(cx, id, block);
  else html_tag_add_style(cx, id, block);
}

void Document::html_tag_add_style(StyleCx& cx, ElementId id, const Style& block) {
  ElementData& e = el(id);
  if (!e.is_tag()) return;
  TagParts& parts = *e.parts;
  // 1. Whether the block brings another counter-increment list.
  bool new_increment = false;
  if (const std::vector<std::string>* inc = counter_words(block, props::counter_increment)) {
    const std::vector<std::string>* old = counter_words(parts.style, props::counter_increment);
    new_increment = old == nullptr || *old != *inc;
  }
  // 2. Merged into the element's own block.
  parts.style.combine(block);
  // 3. Counter effects: a reset list wins over any increment.
  if (const std::vector<std::string>* reset = counter_words(parts.style, props::counter_reset)) {
    for (const auto& [name, value] : parse_counter_tokens(cx.names, *reset, 0))
      reset_counter(id, name, value);
    return;
  }
  if (new_increment && parts.increments_applied <= 1) {
    ++parts.increments_applied;
    if (const std::vector<std::string>* inc = counter_words(parts.style, props::counter_increment))
      for (const auto& [name, value] : parse_counter_tokens(cx.names, *inc, 1))
        increment_counter(id, name, value);
  }
}

void Document::compute_styles(StyleCx& cx, ElementId id, bool recursive) {
  switch (el(id).kind) {
    case ElementKind::image:
      html_tag_compute_styles(cx, id, recursive);
      request_image(cx.env(), id);
      return;
    case ElementKind::input:
    case ElementKind::select:
    case ElementKind::button:
    case ElementKind::textarea:
    case ElementKind::fieldset:
    case ElementKind::meter:
      if (auto compute = layout_hooks().compute_form_control) compute(*this, cx, id, recursive);
      else html_tag_compute_styles(cx, id, recursive);
      return;
    case ElementKind::script:
    case ElementKind::comment:
    case ElementKind::cdata: return;
    case ElementKind::style: el(id).parts->css.display = StyleDisplay::None; return;
    case ElementKind::text:
    case ElementKind::whitespace: el_text_compute_styles(cx, id); return;
    default: html_tag_compute_styles(cx, id, recursive); return;
  }
}

void Document::html_tag_compute_styles(StyleCx& cx, ElementId id, bool recursive) {
  if (!el(id).is_tag()) return;
  cascade_element(cx, id);
  if (!recursive) return;
  // The subtree in document order; each element computes before its children, which read it.
  std::vector<ElementId> stack;
  auto push_children = [&](ElementId at) {
    const std::vector<ElementId>& kids = el(at).parts->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  };
  push_children(id);
  while (!stack.empty()) {
    const ElementId at = stack.back();
    stack.pop_back();
    const ElementKind k = el(at).kind;
    // Image requests, meters and text leaves are per kind; a tag element's children follow it.
    if (is_tag_kind(k) && k != ElementKind::image && k != ElementKind::meter &&
        !(k >= ElementKind::input && k <= ElementKind::fieldset)) {
      cascade_element(cx, at);
      push_children(at);
    } else {
      compute_styles(cx, at, true);
    }
  }
}

void Document::refresh_styles(StyleCx& cx, ElementId id) {
  if (!el(id).is_tag()) return;
  StylePass pass(*this, refresh_depth);
  // Children before their parent: a post-order walk with an explicit stack.
  std::vector<std::pair<ElementId, bool>> stack{{id, false}};
  while (!stack.empty()) {
    auto [at, children_done] = stack.back();
    stack.pop_back();
    if (!el(at).is_tag()) continue;
    if (children_done) {
      reapply_used_styles(cx, at);
      continue;
    }
    el(at).parts->style_cached = false;
    stack.emplace_back(at, true);
    const std::vector<ElementId>& kids = el(at).parts->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (!is_inline_text(*this, *it)) stack.emplace_back(*it, false);
  }
}

void Document::reapply_used_styles(StyleCx& cx, ElementId id) {
  TagParts& parts = *el(id).parts;
  // The element's block is rebuilt from its records; the style attribute is parsed again by the
  // next computation.
  parts.style.clear();
  parts.increments_applied = 0;
  bool presentational_done = parts.presentational.empty();
  auto put_presentational = [&] {
    if (presentational_done) return;
    presentational_done = true;
    parts.style.combine(parts.presentational);
  };
  PassMatcher pm(*this, cx);
  const uint32_t master = sheets[sheet_slot(SheetOrigin::master)].sheet_value;
  for (size_t i = 0; i < parts.matched_rules.size(); ++i) {
    MatchedRule& u = parts.matched_rules[i];
    u.applies = false;
    if (u.selector->sheet_value != master) put_presentational();
    if (!u.selector->is_media_valid()) continue;
    const SelectResult r = pm.m.select(id, *u.selector, false);
    if (r == 0) continue;
    if ((r & kPseudoDeferred) && pm.m.select(id, *u.selector, true) == 0) continue;
    const std::vector<ElementId>& kids = parts.children;
    if (r & kForAfter) {
      if (!kids.empty() && el(kids.back()).is_tag() && el(kids.back()).tag == name_ids::generated_after)
        add_style(cx, kids.back(), *u.selector->style);
    } else if (r & kForBefore) {
      if (!kids.empty() && el(kids.front()).is_tag() &&
          el(kids.front()).tag == name_ids::generated_before)
        add_style(cx, kids.front(), *u.selector->style);
    } else {
      add_style(cx, id, *u.selector->style);
    }
    // A ::before or ::after rule in force counts as used, as when it was first applied, so that
    // a state change of its element (p:hover::before) is found like any other.
    parts.matched_rules[i].applies = true;
  }
  put_presentational();
}

bool Document::requires_styles_update(StyleCx& cx, ElementId id) {
  const ElementData& e = el(id);
  if (!e.is_tag()) return false;
  PassMatcher pm(*this, cx);
  for (const MatchedRule& u : e.parts->matched_rules) {
    if (!u.selector->is_media_valid()) continue;
    // With pseudo-classes applied the result is 0, or matched with or without a pseudo-element.
    const bool matches = (pm.m.select(id, *u.selector, true) & kMatched) != 0;
    if (matches != u.applies) return true;
  }
  return false;
}

void Document::flush_declarations(StyleCx& cx) {
  // Elements made by the flush itself wait for the next one.
  const size_t count = size();
  for (ElementId id = 0; id < count; ++id) {
    ElementData& e = el(id);
    if (!e.parts) continue;
    TagParts& parts = *e.parts;
    flush_queued_declarations(cx, id);
    if (parts.late_master_sheet && !parts.late_master_applied) {
      parts.late_master_applied = true;
      apply_stylesheet(cx, id, sheets[sheet_slot(SheetOrigin::master)].selectors);
    }
  }
}

void Document::flush_queued_declarations(StyleCx& cx, ElementId id) {
  TagParts* p = el(id).parts;
  if (p == nullptr || p->declarations.empty()) return;
  TagParts& parts = *p;
  // Flushed entries are dropped: nothing reads them again, and patched documents queue
  // more on every attribute pass. The count keeps every declaration ever flushed.
  std::vector<RawDeclaration> taken = std::move(parts.declarations);
  parts.declarations.clear();
  parts.declarations_flushed += taken.size();
  Style flushed;
  for (RawDeclaration& d : taken) {
    DocumentContainer* host = d.host_checked ? &cx.container : nullptr;
    if (auto* text = std::get_if<std::string>(&d.value)) {
      CssTokens tokens = css_parser::normalize(
          css_parser::filter_code_points(*text),
          css_parser::kComponentize | css_parser::kRemoveWhitespace);
      flushed.parse_property_owned(cx.names, d.name, std::move(tokens), d.base_url,
                                   d.important, host);
    } else {
      flushed.parse_property_owned(cx.names, d.name, std::move(std::get<CssTokens>(d.value)),
                                   d.base_url, d.important, host);
    }
  }
  parts.style.combine(flushed);
  // Kept for re-applications of the matched rules, which rebuild the block.
  parts.presentational.combine(flushed);
  // A block written by presentational attributes or patches is the element's own: it never
  // shares a computed style.
  parts.own_declarations = true;
}

}  // namespace vellum
