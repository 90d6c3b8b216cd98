// Retagging: one element takes a complete new attribute set and is matched again on its own,
// with a memo of the rules that matched a leaf under an earlier attribute set, and the test
// whether the re-match changed paint-only properties alone.
#include <algorithm>

#include "vellum/document/document.h"
#include "vellum/patch/style_change.h"

namespace vellum {

namespace {

bool is_generated_child(const Document& doc, ElementId id) {
  return is_generated_kind(doc.el(id).kind);
}

bool has_generated_child(const Document& doc, const std::vector<ElementId>& kids) {
  return std::any_of(kids.begin(), kids.end(),
                     [&](ElementId k) { return is_generated_child(doc, k); });
}

AttributeList without_class(AttributeList list) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const auto& kv) { return kv.first == "class"; }),
             list.end());
  return list;
}

bool rule_less(const MatchedRule& a, const MatchedRule& b) {
  const auto pa = reinterpret_cast<uintptr_t>(a.selector.get());
  const auto pb = reinterpret_cast<uintptr_t>(b.selector.get());
  if (pa != pb) return pa < pb;
  return a.applies < b.applies;
}

// What the rules that started or stopped matching change: only paint-only properties, and
// only properties that keep the render tree (tree-neutral for the element's display, or
// paint-only).
struct RetagEffect {
  bool paint_only = true;
  bool keeps_tree = true;
};

bool is_table_part(StyleDisplay d) {
  return d >= StyleDisplay::TableCaption && d <= StyleDisplay::TableRowGroup;
}

// Folds the properties one rule declares (raw copies by the name of the property they copy; a
// paint-only shorthand by the longhands it stored) into the effect.
void add_rule(const Names& names, const CssSelector& rule, StyleDisplay display,
              RetagEffect& effect) {
  if (!rule.style) {
    effect = {false, false};
    return;
  }
  constexpr std::string_view kRawPrefix = "-vl-raw-";
  const bool is_inline = display == StyleDisplay::Inline;
  const bool table_part = is_table_part(display);
  rule.style->for_each([&](StringId property, const auto&) {
    if (!effect.paint_only && !effect.keeps_tree) return;
    std::string_view name = *names.s(property);
    if (name.size() >= kRawPrefix.size() && name.substr(0, kRawPrefix.size()) == kRawPrefix)
      name.remove_prefix(kRawPrefix.size());
    const bool paint = patch::paint_only_longhand(name);
    if (!paint) effect.paint_only = false;
    if (!paint && !patch::tree_neutral_property(is_inline, table_part, name))
      effect.keeps_tree = false;
  });
}

// The effect of the rules that differ between the two sorted snapshots.
RetagEffect differences_effect(const Names& names, const std::vector<MatchedRule>& before,
                               const std::vector<MatchedRule>& after, StyleDisplay display) {
  RetagEffect effect;
  size_t i = 0, j = 0;
  while ((i < before.size() || j < after.size()) && (effect.paint_only || effect.keeps_tree)) {
    const MatchedRule* differing = nullptr;
    if (j == after.size() || (i < before.size() && rule_less(before[i], after[j]))) {
      differing = &before[i++];
    } else if (i == before.size() || rule_less(after[j], before[i])) {
      differing = &after[j++];
    } else {
      ++i;
      ++j;
      continue;
    }
    add_rule(names, *differing->selector, display, effect);
  }
  return effect;
}

}  // namespace

bool Document::apply_retag(StyleCx& cx, ElementId id, const AttributeList& attributes,
                           bool classify, bool* keeps_tree) {
  if (keeps_tree) *keeps_tree = false;
  // 1. Leaves, script and style carry no matched rules.
  if (!el(id).is_tag()) return false;
  const StyleDisplay display = el(id).parts->css.display;
  // 2. The state before, for the classification.
  const bool before_taken = classify && !has_generated_child(*this, el(id).parts->children);
  std::vector<MatchedRule> before;
  AttributeList before_attributes;
  if (before_taken) {
    before = matched_snapshot(id);
    before_attributes = el(id).parts->attributes;
  }
  // 3-4. The new attributes over a record without what the last matching made.
  reset_attributes(cx.names, id, attributes);
  forget_matched_styles(cx.env(), id);
  // 5-6. The element matched alone.
  std::vector<ElementId> aside = std::move(el(id).parts->children);
  el(id).parts->children.clear();
  apply_matching(cx, id, patch_state.patch_serial);
  // 7. The generated children matching made join the old children: ::before first.
  std::vector<ElementId>& kids = el(id).parts->children;
  std::vector<ElementId> merged;
  merged.reserve(aside.size() + kids.size());
  for (ElementId k : kids)
    if (el(k).kind == ElementKind::generated_before) merged.push_back(k);
  merged.insert(merged.end(), aside.begin(), aside.end());
  for (ElementId k : kids)
    if (el(k).kind != ElementKind::generated_before) merged.push_back(k);
  kids = std::move(merged);
  // 8-9. No classification without the state before, nor with generated children.
  if (!before_taken || has_generated_child(*this, kids)) return false;
  // 10. Another attribute than the class changed.
  if (without_class(std::move(before_attributes)) != without_class(el(id).parts->attributes))
    return false;
  // 11-13. The rules that started or stopped matching declare paint-only properties alone.
  const RetagEffect effect = differences_effect(cx.names, before, matched_snapshot(id), display);
  if (keeps_tree) *keeps_tree = effect.keeps_tree;
  return effect.paint_only;
}

void Document::reset_attributes(Names& names, ElementId id, const AttributeList& attributes) {
  ElementData& e = el(id);
  if (!e.is_tag()) return;
  TagParts& parts = *e.parts;
  parts.attributes.clear();
  parts.classes.clear();
  parts.class_ids.clear();
  e.id = kEmptyName;
  for (const auto& [key, value] : attributes) set_attr(names, id, key, value);
}

void Document::forget_matched_styles(Env env, ElementId id) {
  ElementData& e = el(id);
  if (!e.is_tag()) return;
  // 1. Generated children are retired with their charge given back; the others stay in order.
  std::vector<ElementId> kept;
  std::vector<ElementId> generated;
  for (ElementId k : e.parts->children)
    (is_generated_child(*this, k) ? generated : kept).push_back(k);
  e.parts->children = std::move(kept);
  for (ElementId g : generated) {
    if (auto* gen = std::get_if<GeneratedData>(&el(g).parts->kind_data)) {
      release_generated(gen->pieces, gen->bytes);
      gen->pieces = 0;
      gen->bytes = 0;
    }
    retire_generated(env, g);
  }
  // 2-5. The block, its counter effects, the base copy and the matched rules.
  TagParts& parts = *el(id).parts;
  parts.style = Style();
  parts.presentational = Style();
  parts.own_declarations = false;
  parts.increments_applied = 0;
  parts.base_style = Style();
  parts.style_cached = false;
  parts.matched_rules.clear();
}

void Document::apply_matching(StyleCx& cx, ElementId id, uint64_t serial) {
  if (!el(id).is_tag()) return;
  const CssSelectorList* lists[3] = {&sheets[sheet_slot(SheetOrigin::master)].selectors,
                                     &sheets[sheet_slot(SheetOrigin::author)].selectors,
                                     &sheets[sheet_slot(SheetOrigin::user)].selectors};
  // 1. A leaf matched under the same attributes and serial takes its remembered rules.
  if (cx.switches.patch.match_memo && el(id).parts->patch_memory) {
    for (const MatchMemoEntry& m : el(id).parts->patch_memory->memos) {
      if (m.serial != serial || m.attributes != el(id).parts->attributes) continue;
      // Records never move, and applying the rules again records no memo entry.
      const MatchMemoEntry& entry = m;
      for (const auto& rule : entry.master_matches) apply_selector(cx, id, rule);
      flush_element_declarations(cx, id);
      for (const auto& rule : entry.author_matches) apply_selector(cx, id, rule);
      for (const auto& rule : entry.user_matches) apply_selector(cx, id, rule);
      return;
    }
  }
  // 2. Full matching, the attributes' declarations between the master and author rules.
  const size_t initial = el(id).parts->matched_rules.size();
  size_t marks[4] = {};
  for (size_t sheet = 0; sheet < 3; ++sheet) {
    if (sheet == 1) flush_element_declarations(cx, id);
    marks[sheet] = el(id).parts->matched_rules.size();
    apply_stylesheet(cx, id, *lists[sheet]);
  }
  marks[3] = el(id).parts->matched_rules.size();
  // 3. Recorded for a leaf that started without matched rules and made no generated child.
  TagParts& parts = *el(id).parts;
  if (!cx.switches.patch.match_memo || initial != 0 || !parts.children.empty()) return;
  MatchMemoEntry entry;
  std::vector<std::shared_ptr<CssSelector>>* slices[3] = {
      &entry.master_matches, &entry.author_matches, &entry.user_matches};
  for (size_t sheet = 0; sheet < 3; ++sheet)
    for (size_t i = marks[sheet]; i < marks[sheet + 1]; ++i)
      slices[sheet]->push_back(parts.matched_rules[i].selector);
  entry.serial = serial;
  entry.attributes = parts.attributes;
  if (!parts.patch_memory) parts.patch_memory = std::make_unique<PatchMemory>();
  std::vector<MatchMemoEntry>& memos = parts.patch_memory->memos;
  if (memos.size() >= PatchMemory::kMaxMemos) memos.erase(memos.begin());
  memos.push_back(std::move(entry));
}

void Document::flush_element_declarations(StyleCx& cx, ElementId id) {
  parse_attributes(cx.env(), id);
  flush_queued_declarations(cx, id);
}

std::vector<MatchedRule> Document::matched_snapshot(ElementId id) const {
  const ElementData& e = el(id);
  if (!e.is_tag()) return {};
  std::vector<MatchedRule> out = e.parts->matched_rules;
  std::stable_sort(out.begin(), out.end(), rule_less);
  return out;
}

}  // namespace vellum
