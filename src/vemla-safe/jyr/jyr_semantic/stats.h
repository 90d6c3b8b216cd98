#pragma once
// Stats: how many nodes, scopes, symbols and references an analysis of a program produces,
// counted by a cheap read-only pass (the same walk template as the builder, with counting hooks
// only). A caller that already has them gives them to the builder, which then reserves every
// table once at its final size; without them the builder reserves from the source length.

#include <cstdint>
#include <string>

#include "base/stack_budget.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"

namespace jyr_semantic {

struct Stats {
  uint32_t nodes = 0;
  uint32_t scopes = 0;
  uint32_t symbols = 0;     // binding identifiers: an upper bound of the symbols created
  uint32_t references = 0;

  // Counts one program. `too_deep` is set when the walk stopped at the stack budget (the counts
  // are then partial).
  static Stats count(const jyr_ast::Program& program, bool* too_deep = nullptr);
  static Stats count(const jyr_ast::Program& program, const zw::StackBudget& budget, bool* too_deep = nullptr);

  // Empty when `actual` agrees with this pre-count (equal nodes, scopes and references, at least as
  // many symbols), else the mismatch in words.
  std::string accuracy_mismatch(const Stats& actual) const;

  friend bool operator==(const Stats&, const Stats&) = default;
};

}  // namespace jyr_semantic
