#pragma once
// Simplifies an IR tree before emission: nested concatenations and alternations are flattened,
// empty nodes leave concatenations, a loop of exactly one iteration becomes its body and a loop
// of none disappears. Results are unchanged; the program gets shorter and single-character runs
// become visible to the emitter.

#include "vemla-safe/kallix/compile_budget.h"
#include "vemla-safe/kallix/ir.h"

namespace kallix {

// Returns the new root; false in `ok` when the budget stopped.
ir::Node* optimize(ir::Regex& tree, ir::Node* root, CompileBudget* budget, bool& ok);

}  // namespace kallix
