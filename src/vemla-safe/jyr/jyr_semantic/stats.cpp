/*
 * Walks a program once with hooks that do nothing but raise four counters, then returns the totals
 * by value. The count overload without a budget takes one at its own stack position and forwards
 * to the other, which runs the walk and reports whether it was cut short. accuracy_mismatch
 * compares such a pre-count with the figures of a finished analysis.
 */
#include "vemla-safe/jyr/jyr_semantic/stats.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/jyr/jyr_ast/visit.h"

namespace jyr_semantic {
namespace {

using namespace jyr_ast;

void add_one(uint32_t& count) {
  // Checked before the increment: at 0xFFFFFFFF the unsigned count would wrap to 0 and pass for a
  // tiny program.
  VEMLA_CHECK(count != 0xFFFFFFFFu, "semantic statistics: a count passed its 32-bit range");
  ++count;
}

// The counting walk: one node per entered node, one symbol per binding identifier, one reference
// per identifier reference, one scope per opened scope.
class Counter : public Visit<Counter> {
 public:
  explicit Counter(const zw::StackBudget& budget) { set_stack_budget(budget); }
  Stats stats;

 private:
  friend class Visit<Counter>;
  void program_begin(const Program&) {
    // These are assignments, so this hook has to run before the others or it would discard their
    // counts.
    stats.nodes = 1;
    stats.scopes = 1;
  }
  void enter_node(AstKind kind, const NodeHead&) {
    add_one(stats.nodes);
    if (kind == AstKind::BindingIdentifier) add_one(stats.symbols);
    else if (kind == AstKind::IdentifierReference) add_one(stats.references);
  }
  void enter_scope(uint16_t, ScopeId&) { add_one(stats.scopes); }
};

}  // namespace

Stats Stats::count(const Program& program, bool* too_deep) {
  return count(program, zw::StackBudget::here(), too_deep);
}

Stats Stats::count(const Program& program, const zw::StackBudget& budget, bool* too_deep) {
  Counter counter(budget);
  counter.walk_program(program);
  if (too_deep) *too_deep = counter.walk_too_deep();
  return counter.stats;
}

std::string Stats::accuracy_mismatch(const Stats& actual) const {
  if (nodes != actual.nodes) return "nodes count mismatch";
  if (scopes != actual.scopes) return "scopes count mismatch";
  if (references != actual.references) return "references count mismatch";
  // Only too few symbols is an error: "var a; var a;" has two binding identifiers but declares one
  // variable.
  if (symbols < actual.symbols) {
    return "symbols count below the actual count: counted " + std::to_string(symbols) +
           " right: " + std::to_string(actual.symbols);
  }
  return "";
}

}  // namespace jyr_semantic
