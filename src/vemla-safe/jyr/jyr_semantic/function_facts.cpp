/*
 * Collects, during one walk of the tree, what each function does with `this`, `arguments`,
 * classes, var declarations and references inside loops. Entering a function stacks the enclosing
 * one's state; leaving writes the entry, restores that state and, for an arrow, merges its facts
 * outward. Enter and leave calls must pair up, and finish() comes after the walk to index the
 * entries by scope.
 */
#include "vemla-safe/jyr/jyr_semantic/function_facts.h"

#include "vemla-safe/jyr/jyr_semantic/nodes.h"

namespace jyr_semantic {

namespace ff = function_fact;
using jyr_ast::AstKind;

// Climbs two levels, from the reference to the member access and on to the node that consumes it.
// `return arguments.length` and `f(arguments[0])` give true; `arguments[0] = 1` and
// `arguments[0]()` give false.
bool arguments_read_through_member(const AstNodes& nodes, NodeId reference) {
  namespace ast = jyr_ast;
  // The reference is the object of a plain (not optional) member access.
  const NodeHead* const object = nodes.get_node(reference).node;
  const NodeId member = nodes.parent_id(reference);
  const AstNode& m = nodes.get_node(member);
  if (m.kind == AstKind::StaticMemberExpression) {
    const auto& s = m.as<ast::StaticMemberExpression>();
    if (s.optional || s.property.name.text != "length") return false;
  } else if (m.kind == AstKind::ComputedMemberExpression) {
    const auto& s = m.as<ast::ComputedMemberExpression>();
    // The reference may also be the index, as in `x[arguments]`, so the object is compared by node
    // identity.
    if (s.optional || !s.object || s.object.as<NodeHead>() != object) return false;
  } else {
    return false;
  }
  // The access is a value read by its parent (never a target, a callee or a chain's link).
  const AstNode& p = nodes.get_node(nodes.parent_id(member));
  const auto is_member = [&m](const ast::Expression& e) { return e && e.as<NodeHead>() == m.node; };
  switch (p.kind) {
    case AstKind::BinaryExpression:
    case AstKind::LogicalExpression:
    case AstKind::ConditionalExpression:
    case AstKind::ReturnStatement:
    case AstKind::VariableDeclarator:
    case AstKind::ExpressionStatement:
    case AstKind::IfStatement:
    case AstKind::WhileStatement:
    case AstKind::DoWhileStatement:
    case AstKind::ForStatement:
    case AstKind::ThrowStatement: return true;
    case AstKind::AssignmentExpression: return is_member(p.as<ast::AssignmentExpression>().right);
    case AstKind::CallExpression: return !is_member(p.as<ast::CallExpression>().callee);
    // Parents not listed count as more than a read, which covers `arguments[0]++` and `delete
    // arguments[0]`.
    default: return false;
  }
}

void FunctionFactsRecorder::enter_function(AstKind kind, NodeId id, ScopeId scope, uint32_t references,
                                           FunctionFacts& out) {
  // Set before the push, so it lands on the enclosing function's flags.
  if (kind == AstKind::Function) flags_ |= ff::SawFunction;
  // The function's references are its own, not the enclosing loop's.
  if (loops_ != 0 && classes_ == 0) close_range(references);
  outer_.push_back(Open{entry_, flags_, arrow_, loops_, classes_, withs_, range_start_, vars_base_, ranges_base_});
  // An index is kept rather than a pointer, because entries of inner functions may make the vector
  // reallocate.
  entry_ = static_cast<uint32_t>(out.entries_.size());
  out.entries_.push_back(FunctionFactsEntry{id, scope, 0, 0, 0, 0, 0});
  flags_ = 0;
  arrow_ = kind == AstKind::ArrowFunctionExpression;
  loops_ = classes_ = withs_ = 0;
  range_start_ = references;
  // The pending lists are shared by all open functions, and the base marks where this one's part
  // begins. With 3 outer declarations pending the base is 3, and leaving moves out the items from
  // 3 on and shrinks the list back to 3.
  vars_base_ = static_cast<uint32_t>(pending_vars_.size());
  ranges_base_ = static_cast<uint32_t>(pending_ranges_.size());
}

void FunctionFactsRecorder::leave_function(uint32_t references, FunctionFacts& out) {
  if (outer_.empty()) return;  // not inside a function (cannot happen in a walk that pairs them)
  FunctionFactsEntry& e = out.entries_[entry_];
  e.flags = static_cast<uint16_t>(flags_ | ((flags_ & ff::NeedsScan) ? 0 : ff::Complete));
  // Declarations wait in the pending list until the function ends, because inner functions write
  // theirs to `out` first. Each function's slice thus stays contiguous; begin equals end when it
  // has none.
  e.vars_begin = e.vars_end = static_cast<uint32_t>(out.vars_.size());
  if (pending_vars_.size() != vars_base_) {
    out.vars_.insert(out.vars_.end(), pending_vars_.begin() + vars_base_, pending_vars_.end());
    e.vars_end = static_cast<uint32_t>(out.vars_.size());
    pending_vars_.resize(vars_base_);
  }
  e.loops_begin = e.loops_end = static_cast<uint32_t>(out.ranges_.size());
  if (pending_ranges_.size() != ranges_base_) {
    out.ranges_.insert(out.ranges_.end(), pending_ranges_.begin() + ranges_base_, pending_ranges_.end());
    e.loops_end = static_cast<uint32_t>(out.ranges_.size());
    pending_ranges_.resize(ranges_base_);
  }

  // Saved before the outer state overwrites them, as the arrow merge below needs both.
  const uint16_t inner = flags_;
  const bool was_arrow = arrow_;
  const Open& o = outer_.back();
  entry_ = o.entry;
  flags_ = o.flags;
  arrow_ = o.arrow;
  loops_ = o.loops;
  classes_ = o.classes;
  withs_ = o.withs;
  range_start_ = o.range_start;
  vars_base_ = o.vars_base;
  ranges_base_ = o.ranges_base;
  outer_.pop_back();
  // An arrow's code is part of the enclosing function's, where all of it is inside an arrow.
  if (was_arrow) {
    // ArgumentsCaptured is not in the mask but set again at each level from UsesArguments, so it
    // also gets out of nested arrows. An arrow's own `this` likewise turns into
    // UsesThisEnvironment outside it.
    flags_ |= inner & (ff::UsesThisEnvironment | ff::UsesArguments | ff::ArgumentsNotOnlyRead | ff::SawFunction |
                       ff::SawDeclaration | ff::NeedsScan);
    if (inner & (ff::OwnThis | ff::UsesSuperProperty)) flags_ |= ff::UsesThisEnvironment;
    if (inner & ff::UsesArguments) flags_ |= ff::ArgumentsCaptured;
  }
  if (loops_ != 0 && classes_ == 0) range_start_ = references;
}

void FunctionFactsRecorder::enter_class(uint32_t references) {
  flags_ |= ff::SawDeclaration;
  // Only the outermost class in a loop splits the range, hence the test before the increment here
  // and after the decrement in leave_class. For a loop range begun at 4 and a class spanning 7 to
  // 9, the range ends at 7 and a new one starts at 9.
  if (loops_ != 0 && classes_ == 0) close_range(references);
  ++classes_;
}

void FunctionFactsRecorder::leave_class(uint32_t references) {
  --classes_;
  if (loops_ != 0 && classes_ == 0) range_start_ = references;
}

void FunctionFactsRecorder::meta_property(const jyr_ast::MetaProperty& m) {
  // Tells `new.target` from `import.meta`, which sets no flag.
  if (m.meta.name.text == "new" && m.property.name.text == "target") flags_ |= ff::UsesThisEnvironment;
}

void FunctionFactsRecorder::add_range(uint32_t references) {
  pending_ranges_.push_back(ReferenceRange{range_start_, references});
}

// Only the pointer is kept, so the tree must outlive the recorded facts.
void FunctionFactsRecorder::var_declaration(const jyr_ast::VariableDeclaration& d) { pending_vars_.push_back(&d); }

void FunctionFactsRecorder::finish(uint32_t scopes, FunctionFacts& out) {
  // Scopes that belong to no entry keep kNoEntry; should two entries share a scope, the later one
  // wins.
  out.by_scope_.assign(scopes, FunctionFacts::kNoEntry);
  for (uint32_t i = 0; i < out.entries_.size(); ++i)
    if (out.entries_[i].scope < scopes) out.by_scope_[out.entries_[i].scope] = i;
  // Swapping with an empty temporary frees the memory, which clear() would keep as capacity.
  std::vector<Open>().swap(outer_);
  std::vector<const jyr_ast::VariableDeclaration*>().swap(pending_vars_);
  std::vector<ReferenceRange>().swap(pending_ranges_);
}

}  // namespace jyr_semantic
