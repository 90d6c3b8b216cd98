// Rule buckets of a style sheet and bucketed rule application.
#include "vellum/document/rule_index.h"

#include <algorithm>

namespace vellum {

namespace {

// Calls f(class) once for every distinct class of the element: a class listed twice on the
// element gives its rules once.
template <typename F>
void for_each_distinct_class(const std::vector<StringId>& classes, F&& f) {
  for (size_t i = 0; i < classes.size(); ++i) {
    const auto end = classes.begin() + static_cast<std::ptrdiff_t>(i);
    if (std::find(classes.begin(), end, classes[i]) != end) continue;
    f(classes[i]);
  }
}

bool tag_fits(StringId rule_tag, const ElementData& e) {
  return rule_tag == kStarName || rule_tag == e.tag;
}

void count_step(Document& doc) {
  if (doc.select_steps == UINT64_MAX) ::zw::fatal("the selector step counter does not overflow");
  ++doc.select_steps;
}

// Charges the step that `select` would have spent on each id rule before `limit` that the
// element skipped, as apply_selector would have reached it: not past the matched-rule limit,
// tag fitting, another id.
void charge_skipped_id_rules(Document& doc, const RuleIndex& index, const ElementData& e,
                             uint32_t limit, size_t& next) {
  const std::vector<RuleIndex::IdRule>& rules = index.id_rules();
  for (; next < rules.size() && rules[next].index < limit; ++next) {
    const RuleIndex::IdRule& r = rules[next];
    if (e.parts->matched_rules.size() >= kMaxMatchedRules) continue;
    if (!tag_fits(r.tag, e) || r.id == e.id) continue;
    count_step(doc);
  }
}

}  // namespace

RuleIndex::RuleIndex(const CssSelectorList& rules) {
  for (uint32_t i = 0; i < rules.size(); ++i) {
    const CompoundSelector& r = rules[i]->right;
    const Entry e{i, r.tag};
    if (!r.attrs.empty() && r.attrs[0].kind == SelectorKind::Class) {
      by_class_[r.attrs[0].name].push_back(e);
      continue;
    }
    auto id = std::find_if(r.attrs.begin(), r.attrs.end(),
                           [](const CssAttributeSelector& a) { return a.kind == SelectorKind::Id; });
    if (id != r.attrs.end()) {
      by_id_[id->name].push_back(e);
      id_rules_.push_back(IdRule{i, r.tag, id->name});
    } else if (r.tag != kStarName) {
      by_tag_[r.tag].push_back(e);
    } else {
      universal_.push_back(e);
    }
  }
}

void RuleIndex::candidates(const ElementData& e, std::vector<Entry>& out) const {
  out.clear();
  // Each bucket is in sheet order: merging the runs keeps the whole list in sheet order.
  auto add = [&out, &e](const std::vector<Entry>& v) {
    const size_t mid = out.size();
    for (const Entry& x : v)
      if (tag_fits(x.tag, e)) out.push_back(x);
    std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(mid), out.end(),
                       [](const Entry& a, const Entry& b) { return a.index < b.index; });
  };
  add(universal_);
  if (auto it = by_tag_.find(e.tag); it != by_tag_.end()) add(it->second);
  if (e.id != kEmptyName)
    if (auto it = by_id_.find(e.id); it != by_id_.end()) add(it->second);
  for_each_distinct_class(e.parts->class_ids, [&](StringId c) {
    if (auto it = by_class_.find(c); it != by_class_.end()) add(it->second);
  });
}

uint64_t RuleIndex::steps_past_budget(const ElementData& e) const {
  uint64_t n = 0;
  auto count = [&n, &e](const std::vector<Entry>& v) {
    for (const Entry& x : v) n += tag_fits(x.tag, e);
  };
  count(universal_);
  if (auto it = by_tag_.find(e.tag); it != by_tag_.end()) count(it->second);
  for (const IdRule& r : id_rules_) n += tag_fits(r.tag, e);
  for_each_distinct_class(e.parts->class_ids, [&](StringId c) {
    if (auto it = by_class_.find(c); it != by_class_.end()) count(it->second);
  });
  return n;
}

void apply_rules(Document& doc, StyleCx& cx, ElementId id, const CssSelectorList& rules,
                 const RuleIndex* index, RuleCounts& counts) {
  const ElementData& e = doc.el(id);
  if (!e.is_tag()) return;
  if (index == nullptr) {
    for (const auto& r : rules) doc.apply_selector(cx, id, r);
    counts.tried += rules.size();
    return;
  }
  if (doc.select_steps >= kMaxSelectSteps) {
    // Past the budget nothing matches: only the steps are counted. Nothing is recorded, so the
    // matched-rule limit cannot be reached on the way.
    if (e.parts->matched_rules.size() < kMaxMatchedRules) {
      const uint64_t n = index->steps_past_budget(e);
      if (UINT64_MAX - doc.select_steps < n)
        ::zw::fatal("the selector step counter does not overflow");
      doc.select_steps += n;
    }
    counts.past_budget += rules.size();
    return;
  }
  std::vector<RuleIndex::Entry> picked;
  index->candidates(e, picked);
  counts.skipped += rules.size() - picked.size();
  size_t next_id_rule = 0;
  for (const RuleIndex::Entry& c : picked) {
    charge_skipped_id_rules(doc, *index, e, c.index, next_id_rule);
    if (doc.select_steps >= kMaxSelectSteps) {
      // Past the budget every `select` answers no match after its one step, so a rule that
      // reaches it only costs that step.
      if (e.parts->matched_rules.size() < kMaxMatchedRules) count_step(doc);
      continue;
    }
    doc.apply_selector(cx, id, rules[c.index]);
  }
  charge_skipped_id_rules(doc, *index, e, UINT32_MAX, next_id_rule);
  counts.tried += picked.size();
}

}  // namespace vellum
