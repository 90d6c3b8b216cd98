#pragma once
// The feature check: does a pattern use any of four features that a caller marks as unsupported
// (named capture groups, Unicode property escapes, lookbehind assertions, modifiers)?

#include "vemla-safe/jyr/jyr_regular_expression/ast.h"

namespace jyr_regular_expression {

struct UnsupportedFeatures {
  bool named_capture_groups = false;
  bool unicode_property_escapes = false;
  bool lookbehind_assertions = false;
  bool modifiers = false;
};

// True at the first term, in pattern order, that uses a marked feature.
bool has_unsupported_regular_expression_pattern(const Pattern& pattern, const UnsupportedFeatures& marked);

}  // namespace jyr_regular_expression
