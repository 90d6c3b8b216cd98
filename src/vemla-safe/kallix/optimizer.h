#pragma once
// Simplifies an IR tree between parsing and emission with six rewrites, each run as whole
// post-order walks until a walk changes nothing, in this order: bracket simplification,
// concatenation flattening, loop unrolling, single-character loops, empty removal and
// impossible-branch removal. They change the shape of the tree, never what it matches, and
// never look at the flags.

#include "vemla-safe/kallix/compile_budget.h"
#include "vemla-safe/kallix/ir.h"

namespace kallix::optimizer {

// One rewrite of one node: may replace the node through its slot; true when it changed it.
using Pass = bool (*)(ir::Regex& tree, ir::Node*& slot);

// A class of fewer than five code points becomes a `CharSet`; a class whose complement has
// fewer intervals is stored as that complement with `invert` flipped.
bool simplify_bracket(ir::Regex& tree, ir::Node*& slot);
// A `Cat` of no children becomes `Empty`, of one child that child; child `Cat`s are spliced in.
bool flatten_cat(ir::Regex& tree, ir::Node*& slot);
// A group-free loop with a minimum of 1 to 5 and a small loop-free body becomes that many copies
// of the body followed by the rest of the loop (minimum 0), if any.
bool unroll_loop(ir::Regex& tree, ir::Node*& slot);
// A loop over one character becomes `Loop1Char`.
bool single_char_loop(ir::Regex& tree, ir::Node*& slot);
// `Empty` leaves concatenations; alternatives of only `Empty`, positive lookarounds of nothing
// and loops of nothing (or of at most 0 group-free iterations) become `Empty`.
bool remove_empty(ir::Regex& tree, ir::Node*& slot);
// Concatenations and required loops holding something that matches nothing become an empty
// `CharSet`; alternatives that match nothing are dropped. Only where no capture group is inside.
bool remove_impossible(ir::Regex& tree, ir::Node*& slot);

// Runs one pass over the tree until a walk changes nothing; false when the budget stopped.
bool run_pass(ir::Regex& tree, Pass pass, CompileBudget* budget);

// The six passes in order over tree.root; false when the budget stopped.
bool optimize(ir::Regex& tree, CompileBudget* budget);

}  // namespace kallix::optimizer
