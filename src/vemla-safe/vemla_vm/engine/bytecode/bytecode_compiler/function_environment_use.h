#pragma once
// The function environment use analysis: which parts of a function's environment its own code
// can reach. `Finder` reports `super`, `new.target` and `this` read from a nested arrow function
// (the function environment), `arguments` and `eval` calls (the arguments object), and whether
// the arguments object is reached from a nested arrow or through `eval` (then it needs an
// environment binding). `ClosureFinder` reports whether a parameter list's expressions create a
// closure.
//
// The analysis records Finder's answers for every function while it walks it (see
// jyr_semantic::FunctionFacts); Finder::take_recorded reads them, and the scan serves what has no
// complete record: a field initialiser, a function whose code holds a class field initialiser, or
// a function the analysis recorded nothing for.
//
// Both passes walk the analysis's node table, where node ids are handed out in visiting order: a
// node's subtree is the contiguous id range up to its `SubtreeIndex` end, so a pass is one
// forward scan that skips pruned subtrees in O(1) and never recurses.

#include <cstdint>
#include <vector>

#include "base/small_vector.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_semantic/nodes.h"

namespace vemla::bytecode {

// For every node id, the first id after its subtree (the analysis records it on leaving a node).
class SubtreeIndex {
 public:
  explicit SubtreeIndex(const jyr_semantic::AstNodes& nodes) : nodes_(nodes) {}
  uint32_t end(uint32_t node) const { return nodes_.subtree_end(node); }

 private:
  const jyr_semantic::AstNodes& nodes_;
};

// The node id of a node (its cell must have been written by the analysis).
uint32_t node_id_of(const jyr_ast::NodeHead& node);

struct FunctionEnvironmentUse {
  bool uses_this_environment = false;
  // `super.x` outside arrow functions: the body finds this and its home object without a
  // function environment of its own (inside an arrow it needs the enclosing one's).
  bool uses_super_property = false;
  bool uses_arguments = false;
  bool arguments_captured = false;
  // Every `arguments` of the function's own code is the object of `arguments.length` or
  // `arguments[key]` whose value is only read (an operand, a call's argument, a test, a return, a
  // declaration's or an assignment's value): no write, delete, call or escape of the object.
  bool arguments_only_read = true;
};

class Finder {
 public:
  Finder(const jyr_semantic::AstNodes& nodes, const SubtreeIndex& subtrees) : nodes_(nodes), subtrees_(subtrees) {}
  void visit_formal_parameters(const jyr_ast::FormalParameters& parameters);
  void visit_function_body(const jyr_ast::FunctionBody& body);
  void visit_expression(const jyr_ast::Expression& expression);
  // Takes the answers for the function or arrow node `function` (whose scope is `scope`) from
  // what the analysis recorded while walking it (jyr_semantic::FunctionFacts) instead of scanning
  // its parameters and body; false, with nothing taken, when the analysis has no complete record
  // of it. A record answers everything below except saw_loop and own_loops, which stay empty.
  bool take_recorded(const jyr_ast::NodeHead& function, uint32_t scope);
  const FunctionEnvironmentUse& answers() const { return use_; }
  // Whether the scanned code holds a loop statement (nested arrows included), so a function
  // without one skips the loop capture analysis, which could find nothing.
  bool saw_loop() const { return saw_loop_; }
  // The loops of the function's own code (outside nested arrows): the node range from the first
  // one's start to the end of the last one's subtree; empty (begin == end) when it has none.
  struct NodeRange {
    uint32_t begin = 0;
    uint32_t end = 0;
  };
  NodeRange own_loops() const { return own_loops_; }
  // Whether the scanned code holds a function node (a declaration, an expression or a method):
  // code without one declares no functions, so its declaration walks can be skipped.
  bool saw_function() const { return saw_function_; }
  // Whether the scanned code outside nested functions holds a variable declaration (var, let or
  // const) or a class: code without one declares no var or lexical names, so those walks can be
  // skipped.
  bool saw_declaration() const { return saw_declaration_; }
  // The var declarations (statements and for heads) of the scanned code outside nested functions
  // and arrows, in source order: their declarators' bound names are the code's VarDeclaredNames,
  // met here without a second walk of the statements.
  using VarDeclarations = zw::SmallVector<const jyr_ast::VariableDeclaration*, 8>;
  const VarDeclarations& var_declarations() const { return var_declarations_; }
  // Asks the scans that follow to collect, into `out` (emptied now), what loop_references finds
  // in the function's code: the references met inside its own loops, outside nested functions,
  // arrows and classes, in visiting order. The scan stops at references only inside such loops.
  void collect_loop_references(std::vector<uint32_t>& out) {
    out.clear();
    loop_references_ = &out;
  }

 private:
  void scan(uint32_t root);
  bool read_through_member(uint32_t reference) const;
  const jyr_semantic::AstNodes& nodes_;
  const SubtreeIndex& subtrees_;
  FunctionEnvironmentUse use_;
  bool saw_loop_ = false;
  NodeRange own_loops_;
  bool saw_function_ = false;
  bool saw_declaration_ = false;
  VarDeclarations var_declarations_;
  std::vector<uint32_t>* loop_references_ = nullptr;
};

// Whether any parameter expression creates a closure (a function, an arrow or a class).
bool parameters_create_closure(const jyr_semantic::AstNodes& nodes, const SubtreeIndex& subtrees,
                               const jyr_ast::FormalParameters& parameters);

}  // namespace vemla::bytecode
