// The end-to-end style walk over a subtree, with per-sheet rule buckets.
#include "vellum/document/style_walk.h"

#include <algorithm>
#include <unordered_map>

namespace vellum {

namespace {

// The rules of one sheet grouped by what the quick rejections test first.
struct RuleIndex {
  std::unordered_map<StringId, std::vector<uint32_t>> by_class, by_tag;
  std::vector<uint32_t> universal;

  explicit RuleIndex(const CssSelectorList& rules) {
    for (uint32_t i = 0; i < rules.size(); ++i) {
      const CompoundSelector& r = rules[i]->right;
      if (!r.attrs.empty() && r.attrs[0].kind == SelectorKind::Class) {
        by_class[r.attrs[0].name].push_back(i);
      } else if (r.tag != kStarName) {
        by_tag[r.tag].push_back(i);
      } else {
        universal.push_back(i);
      }
    }
  }

  // The candidate rules of an element in sheet order.
  void candidates(const ElementData& e, std::vector<uint32_t>& out) const {
    out.clear();
    auto add = [&out](const std::vector<uint32_t>& v) { out.insert(out.end(), v.begin(), v.end()); };
    add(universal);
    if (auto it = by_tag.find(e.tag); it != by_tag.end()) add(it->second);
    const std::vector<StringId>& classes = e.parts->class_ids;
    for (size_t i = 0; i < classes.size(); ++i) {
      // A class listed twice on the element gives its rules once.
      if (std::find(classes.begin(), classes.begin() + static_cast<std::ptrdiff_t>(i),
                    classes[i]) != classes.begin() + static_cast<std::ptrdiff_t>(i))
        continue;
      if (auto it = by_class.find(classes[i]); it != by_class.end()) add(it->second);
    }
    std::sort(out.begin(), out.end());
  }
};

}  // namespace

StyleWalkStats style_subtree(Document& doc, StyleCx& cx, ElementId root) {
  StyleWalkStats stats;
  doc.select_steps = 0;
  std::vector<RuleIndex> indexes;
  if (cx.switches.rule_buckets)
    for (const Css& css : doc.sheets) indexes.emplace_back(css.selectors);
  std::vector<uint32_t> picked;
  std::vector<ElementId> stack{root};
  while (!stack.empty()) {
    const ElementId id = stack.back();
    stack.pop_back();
    ElementData& e = doc.el(id);
    if (!e.is_tag()) continue;
    ++stats.elements;
    TagParts& parts = *e.parts;
    parts.matched_rules.clear();
    parts.style.clear();
    parts.style_cached = false;
    for (size_t s = 0; s < 3; ++s) {
      const CssSelectorList& rules = doc.sheets[s].selectors;
      if (cx.switches.rule_buckets) {
        indexes[s].candidates(e, picked);
        stats.rules_skipped += rules.size() - picked.size();
        for (uint32_t i : picked) doc.apply_selector(cx, id, rules[i], &doc.select_steps);
        stats.rules_tried += picked.size();
      } else {
        for (const auto& r : rules) doc.apply_selector(cx, id, r, &doc.select_steps);
        stats.rules_tried += rules.size();
      }
    }
    doc.cascade_element(cx, id);
    const std::vector<ElementId>& kids = doc.el(id).parts->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return stats;
}

}  // namespace vellum
