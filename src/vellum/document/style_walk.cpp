// The end-to-end style walk over a subtree, with per-sheet rule buckets.
#include "vellum/document/style_walk.h"

#include <algorithm>
#include <unordered_map>

namespace vellum {

namespace {

// One rule of a bucket with what the walk tests before touching the rule itself.
struct Entry {
  uint32_t index;
  StringId tag;
  bool media_valid;
};

// The rules of one sheet grouped by what makes them fail at once: the first class of the
// rightmost compound (a quick rejection of apply_selector), else an id in the rightmost compound
// (a failed id costs exactly the one step of `select`, which the walk charges in its place),
// else the tag (a quick rejection), else a universal group.
struct RuleIndex {
  std::unordered_map<StringId, std::vector<Entry>> by_class, by_tag, by_id;
  std::vector<Entry> universal;
  // Every rule of the id buckets in sheet order, with its id and whether its media apply.
  struct IdRule {
    uint32_t index;
    StringId tag, id;
    bool media_valid;
  };
  std::vector<IdRule> id_rules;

  explicit RuleIndex(const CssSelectorList& rules) {
    for (uint32_t i = 0; i < rules.size(); ++i) {
      const CompoundSelector& r = rules[i]->right;
      const Entry e{i, r.tag, rules[i]->is_media_valid()};
      if (!r.attrs.empty() && r.attrs[0].kind == SelectorKind::Class) {
        by_class[r.attrs[0].name].push_back(e);
        continue;
      }
      auto id = std::find_if(r.attrs.begin(), r.attrs.end(),
                             [](const CssAttributeSelector& a) { return a.kind == SelectorKind::Id; });
      if (id != r.attrs.end()) {
        by_id[id->name].push_back(e);
        id_rules.push_back(IdRule{i, r.tag, id->name, rules[i]->is_media_valid()});
      } else if (r.tag != kStarName) {
        by_tag[r.tag].push_back(e);
      } else {
        universal.push_back(e);
      }
    }
  }

  // The candidate rules of an element in sheet order; rules whose tag differs are left out, as
  // the quick rejections would drop them.
  void candidates(const ElementData& e, std::vector<Entry>& out) const {
    out.clear();
    // Each bucket is in sheet order: merging the runs keeps the whole list in sheet order.
    auto add = [&out, &e](const std::vector<Entry>& v) {
      const size_t mid = out.size();
      for (const Entry& x : v)
        if (x.tag == kStarName || x.tag == e.tag) out.push_back(x);
      std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(mid), out.end(),
                         [](const Entry& a, const Entry& b) { return a.index < b.index; });
    };
    add(universal);
    if (auto it = by_tag.find(e.tag); it != by_tag.end()) add(it->second);
    if (e.id != kEmptyName)
      if (auto it = by_id.find(e.id); it != by_id.end()) add(it->second);
    const std::vector<StringId>& classes = e.parts->class_ids;
    for (size_t i = 0; i < classes.size(); ++i) {
      // A class listed twice on the element gives its rules once.
      if (std::find(classes.begin(), classes.begin() + static_cast<std::ptrdiff_t>(i),
                    classes[i]) != classes.begin() + static_cast<std::ptrdiff_t>(i))
        continue;
      if (auto it = by_class.find(classes[i]); it != by_class.end()) add(it->second);
    }
  }

  // What the element's rules cost once the budget is spent: one step for every rule that
  // reaches `select` (tag fitting, media in force), the skipped id rules included.
  uint64_t steps_past_budget(const ElementData& e) const {
    uint64_t n = 0;
    auto count = [&n, &e](const std::vector<Entry>& v) {
      for (const Entry& x : v) n += (x.tag == kStarName || x.tag == e.tag) && x.media_valid;
    };
    count(universal);
    if (auto it = by_tag.find(e.tag); it != by_tag.end()) count(it->second);
    for (const IdRule& r : id_rules) n += (r.tag == kStarName || r.tag == e.tag) && r.media_valid;
    const std::vector<StringId>& classes = e.parts->class_ids;
    for (size_t i = 0; i < classes.size(); ++i) {
      if (std::find(classes.begin(), classes.begin() + static_cast<std::ptrdiff_t>(i),
                    classes[i]) != classes.begin() + static_cast<std::ptrdiff_t>(i))
        continue;
      if (auto it = by_class.find(classes[i]); it != by_class.end()) count(it->second);
    }
    return n;
  }
};

// Charges the step that `select` would have spent on each id rule before `limit` that the
// element skipped, as apply_selector would have reached it: not past the matched-rule limit,
// tag fitting, media in force, another id.
void charge_skipped_id_rules(Document& doc, const RuleIndex& index, const ElementData& e,
                             uint32_t limit, size_t& next) {
  const std::vector<RuleIndex::IdRule>& rules = index.id_rules;
  for (; next < rules.size() && rules[next].index < limit; ++next) {
    const RuleIndex::IdRule& r = rules[next];
    if (e.parts->matched_rules.size() >= kMaxMatchedRules) continue;
    if ((r.tag != kStarName && r.tag != e.tag) || !r.media_valid || r.id == e.id) continue;
    if (doc.select_steps == UINT64_MAX) ::zw::fatal("the selector step counter does not overflow");
    ++doc.select_steps;
  }
}

}  // namespace

StyleWalkStats style_subtree(Document& doc, StyleCx& cx, ElementId root) {
  StyleWalkStats stats;
  doc.select_steps = 0;
  std::vector<RuleIndex> indexes;
  if (cx.switches.rule_buckets)
    for (const Css& css : doc.sheets) indexes.emplace_back(css.selectors);
  std::vector<Entry> picked;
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
      if (cx.switches.rule_buckets && doc.select_steps >= kMaxSelectSteps) {
        // Past the budget nothing matches: only the steps are counted.
        const uint64_t n = indexes[s].steps_past_budget(e);
        if (UINT64_MAX - doc.select_steps < n)
          ::zw::fatal("the selector step counter does not overflow");
        doc.select_steps += n;
        stats.rules_past_budget += rules.size();
      } else if (cx.switches.rule_buckets) {
        indexes[s].candidates(e, picked);
        stats.rules_skipped += rules.size() - picked.size();
        size_t next_id_rule = 0;
        for (const Entry& c : picked) {
          charge_skipped_id_rules(doc, indexes[s], e, c.index, next_id_rule);
          if (doc.select_steps >= kMaxSelectSteps) {
            // Past the budget every `select` answers no match after its one step, so a rule
            // that reaches it only costs that step.
            if (c.media_valid && parts.matched_rules.size() < kMaxMatchedRules) {
              if (doc.select_steps == UINT64_MAX)
                ::zw::fatal("the selector step counter does not overflow");
              ++doc.select_steps;
            }
            continue;
          }
          doc.apply_selector(cx, id, rules[c.index], &doc.select_steps);
        }
        charge_skipped_id_rules(doc, indexes[s], e, UINT32_MAX, next_id_rule);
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
