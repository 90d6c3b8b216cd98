// The end-to-end style walk over a subtree, with per-sheet rule buckets.
#include "vellum/document/style_walk.h"

#include "vellum/document/rule_index.h"
#include "vellum/document/style_pass.h"

namespace vellum {

StyleWalkStats style_subtree(Document& doc, StyleCx& cx, ElementId root) {
  StyleWalkStats stats;
  // One outermost pass: the step counter starts at 0 and the sibling index is in use.
  doc.select_steps = 0;
  StylePass pass(doc, doc.apply_depth);
  std::vector<RuleIndex> indexes;
  if (cx.switches.rule_buckets)
    for (const Css& css : doc.sheets) indexes.emplace_back(css.selectors);
  RuleCounts counts;
  std::vector<ElementId> stack{root};
  while (!stack.empty()) {
    const ElementId id = stack.back();
    stack.pop_back();
    ElementData& e = doc.el(id);
    if (!e.is_tag()) continue;
    ++stats.elements;
    TagParts& parts = *e.parts;
    parts.matched_rules.clear();
    // Generated elements take their blocks from their parent's rules, applied before them.
    if (!is_generated_kind(e.kind)) {
      parts.style.clear();
      parts.increments_applied = 0;
      // The generated children start a new styling pass with the parent's rules.
      for (ElementId c : parts.children)
        if (is_generated_kind(doc.el(c).kind)) doc.el(c).parts->style.clear();
    }
    parts.style_cached = false;
    for (size_t s = 0; s < 3; ++s) {
      // Presentational declarations come after the master sheet's rules, as at finalisation.
      if (s == 1 && !parts.presentational.empty()) parts.style.combine(parts.presentational);
      apply_rules(doc, cx, id, doc.sheets[s].selectors,
                  cx.switches.rule_buckets ? &indexes[s] : nullptr, counts);
    }
    doc.cascade_element(cx, id);
    const std::vector<ElementId>& kids = doc.el(id).parts->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  stats.rules_tried = counts.tried;
  stats.rules_skipped = counts.skipped;
  stats.rules_past_budget = counts.past_budget;
  return stats;
}

}  // namespace vellum
