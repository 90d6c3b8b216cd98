#pragma once
// Styling a subtree from end to end: every element of the subtree, in document order, gets the
// matching rules of the document's three sheets (user agent first) combined into its block and
// recorded, then its computed style through cascade_element. One call is one outermost style
// walk: the selector step counter starts at 0 and is shared by every match inside it.
//
// Rule buckets: each sheet's rules are grouped by the first class of their rightmost compound,
// else an id in it, else its tag, else in a universal group; an element looks at the groups of
// its classes, its id, its tag and the universal group, merged back into sheet order. A rule is
// skipped only when the quick rejections of apply_selector would drop it, or when its rightmost
// compound names another id, in which case the walk charges the one step that `select` would
// have spent, at the rule's place in sheet order. Matches and step counts therefore equal those
// of the plain walk over every rule (the rule_buckets switch turns the buckets off).

#include <cstdint>
#include <vector>

#include "vellum/document/document.h"

namespace vellum {

struct StyleWalkStats {
  uint64_t elements = 0;
  uint64_t rules_tried = 0;    // rules handed to apply_selector
  uint64_t rules_skipped = 0;  // rules the buckets left out
  uint64_t rules_past_budget = 0;  // rules only counted because the step budget was spent
};

// Styles `root` and its subtree; the element's old blocks and matched rules are replaced.
StyleWalkStats style_subtree(Document& doc, StyleCx& cx, ElementId root);

}  // namespace vellum
