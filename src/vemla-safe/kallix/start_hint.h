#pragma once
// The start hint of a program: whether a match can only begin at position 0 (a leading,
// non-multiline "^" on every path), which characters can begin a match, and an ASCII literal
// prefix every match begins with. The hint is conservative: a position it rules out cannot
// begin a match, so skipping such positions never changes a result.

#include "vemla-safe/kallix/compile_budget.h"
#include "vemla-safe/kallix/ir.h"
#include "vemla-safe/kallix/program.h"

namespace kallix {

bool compute_start_hint(const ir::Node* root, StartHint& out, CompileBudget* budget);

}  // namespace kallix
