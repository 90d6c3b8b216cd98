#pragma once
// The emitter: an optimized IR tree becomes a matcher program (program.h) with its start hint.
// Lookbehind bodies are emitted for right-to-left reading (their concatenations are already
// reversed in the tree, and their string tries hold reversed strings). The walk keeps an
// explicit work list, so no pattern nests native calls.

#include <string>
#include <vector>

#include "vemla-safe/kallix/compile_budget.h"
#include "vemla-safe/kallix/flags.h"
#include "vemla-safe/kallix/ir.h"
#include "vemla-safe/kallix/program.h"

namespace kallix::emit {

struct Emitted {
  uint32_t groups = 0;  // capture groups met
  uint32_t loops = 0;   // EnterLoop instructions (loop ids 0 .. loops - 1)
  std::vector<std::string> group_names;  // empty when no group has a name, else one per group
};

// Appends the program of `tree.root` to `out` (empty on entry) and computes its start hint;
// false when the compile budget stopped.
bool emit(const ir::Regex& tree, Flags flags, Program& out, Emitted& info, CompileBudget* budget);

}  // namespace kallix::emit
