#pragma once
// The emitter: an optimized IR tree becomes a matcher program (program.h). Lookbehind bodies are
// emitted for right-to-left reading (their concatenations are already reversed in the tree, and
// their string tries hold reversed strings). Recursion follows the tree, whose depth the parser
// bounds.

#include "vemla-safe/kallix/compile_budget.h"
#include "vemla-safe/kallix/flags.h"
#include "vemla-safe/kallix/ir.h"
#include "vemla-safe/kallix/program.h"

namespace kallix {

// False when the compile budget stopped.
bool emit_program(const ir::Node* root, Flags flags, Program& out, CompileBudget* budget);

// Whether a node matches exactly one character (the body of a single-character run).
bool is_single_char_node(const ir::Node* n);

}  // namespace kallix
