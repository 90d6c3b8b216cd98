#pragma once
// Test-only helpers: running the validator into a compact outcome, and comparing two trees with
// their spans aside.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vemla-safe/jyr/jyr_regular_expression/parser.h"

namespace jyr_regular_expression::testing {

struct Outcome {
  bool ok = false;
  std::string printed;  // the printed tree when ok
  std::string message;  // without the common prefix
  std::string help;
  std::vector<std::pair<size_t, size_t>> labels;  // [start, end)
};

// Flags "-" means no flags text.
Outcome validate(std::string_view pattern, std::string_view flags, uint32_t pattern_offset = 0,
                 uint32_t flags_offset = 0);

// Equal trees, spans aside; a lone surrogate written as itself equals its "\u" escape (the
// printer writes it so).
bool same_tree(const Pattern& a, const Pattern& b, std::string* why = nullptr);

}  // namespace jyr_regular_expression::testing
