#pragma once
// Rule buckets of one style sheet, and the application of a sheet's rules to one element
// through them.
//
// Each rule is grouped by the first class of its rightmost compound, else an id in it, else its
// tag, else in a universal group; an element looks at the groups of its classes, its id, its tag
// and the universal group, merged back into sheet order. A rule is skipped only when the quick
// rejections of apply_selector would drop it, or when its rightmost compound names another id,
// in which case the one step that `select` would have spent is charged at the rule's place in
// sheet order. Matches, records and step counts therefore equal those of the plain loop over
// every rule, and a page with thousands of rules no longer costs elements × rules.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vellum/document/document.h"

namespace vellum {

class RuleIndex {
 public:
  // One rule of a bucket with what is tested before touching the rule itself.
  struct Entry {
    uint32_t index;
    StringId tag;
  };

  explicit RuleIndex(const CssSelectorList& rules);

  // The candidate rules of an element in sheet order.
  void candidates(const ElementData& e, std::vector<Entry>& out) const;
  // What the element's rules cost once the budget is spent: one step for every rule that
  // reaches `select`, the skipped id rules included.
  uint64_t steps_past_budget(const ElementData& e) const;

  struct IdRule {
    uint32_t index;
    StringId tag, id;
  };
  const std::vector<IdRule>& id_rules() const { return id_rules_; }

 private:
  std::unordered_map<StringId, std::vector<Entry>> by_class_, by_tag_, by_id_;
  std::vector<Entry> universal_;
  std::vector<IdRule> id_rules_;  // every rule of the id buckets, in sheet order
};

struct RuleCounts {
  uint64_t tried = 0;        // rules handed to apply_selector
  uint64_t skipped = 0;      // rules the buckets left out
  uint64_t past_budget = 0;  // rules only counted because the step budget was spent
};

// Applies the sheet's rules to one element, through the index when there is one (else every
// rule in order). Runs inside a pass (the caller raised apply_depth or refresh_depth).
void apply_rules(Document& doc, StyleCx& cx, ElementId id, const CssSelectorList& rules,
                 const RuleIndex* index, RuleCounts& counts);

}  // namespace vellum
