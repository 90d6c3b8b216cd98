#pragma once
// FunctionFacts: what the own code of each function, arrow and class static block uses of its
// environment, recorded by the analysis while it walks the code, so that the bytecode compiler
// reads one entry instead of scanning the body again. A function's own code is its parameter list
// and body without nested functions, static blocks and field initialisers; nested arrows are part
// of it, and what they hold is seen "from an arrow". An entry is found by its function's scope
// id (a column with an entry per scope, made once the walk has ended).
//
// An entry is complete once the walk has left its function, unless the code holds a class field
// with an initialiser (whose code is not the function's own, and which the walk does not mark):
// then, as for any function without a complete entry, the compiler scans the node table instead
// (vemla::bytecode::Finder, which answers the same questions).
//
// FunctionFactsRecorder is the walk's side: SemanticBuilder calls it as it enters and leaves the
// nodes that matter, and it keeps the state of the open functions, innermost on top.

#include <cstdint>
#include <span>
#include <vector>

#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"

namespace jyr_semantic {

class AstNodes;
using jyr_syntax::NodeId;
using jyr_syntax::ScopeId;

namespace function_fact {
inline constexpr uint16_t Complete = 0x1;
// `new.target` anywhere, `this` or `super` inside a nested arrow.
inline constexpr uint16_t UsesThisEnvironment = 0x2;
// `super` outside nested arrows.
inline constexpr uint16_t UsesSuperProperty = 0x4;
// A reference named `arguments` or a call of `eval`.
inline constexpr uint16_t UsesArguments = 0x8;
// `arguments` inside a nested arrow or a with statement, or a call of `eval`.
inline constexpr uint16_t ArgumentsCaptured = 0x10;
// Some `arguments` is not the object of an `arguments.length` or `arguments[key]` that is only read.
inline constexpr uint16_t ArgumentsNotOnlyRead = 0x20;
// A function node (declaration, expression or method), nested arrows included.
inline constexpr uint16_t SawFunction = 0x40;
// A variable declaration (var, let, const, using) or a class, nested arrows included.
inline constexpr uint16_t SawDeclaration = 0x80;
// `this` outside nested arrows: no use of the function's own environment, recorded only to be
// passed on to an enclosing function, for which it is inside an arrow.
inline constexpr uint16_t OwnThis = 0x100;
// A class field with an initialiser: the entry is left incomplete.
inline constexpr uint16_t NeedsScan = 0x200;
}  // namespace function_fact

// A run of reference ids [begin, end).
struct ReferenceRange {
  uint32_t begin;
  uint32_t end;
};

struct FunctionFactsEntry {
  NodeId node;  // the Function, ArrowFunctionExpression or StaticBlock
  ScopeId scope;  // its scope
  uint16_t flags;
  // The var declarations (statements and for heads) outside nested arrows, in source order.
  uint32_t vars_begin, vars_end;
  // The references inside the function's loops, outside nested arrows and classes, in visiting
  // order, as runs of consecutive reference ids.
  uint32_t loops_begin, loops_end;
  bool complete() const { return (flags & function_fact::Complete) != 0; }
};

class FunctionFacts {
 public:
  // The entry of the function node `node` whose scope is `scope`, or nullptr when the walk
  // recorded none.
  const FunctionFactsEntry* find(NodeId node, ScopeId scope) const {
    if (scope >= by_scope_.size() || by_scope_[scope] == kNoEntry) return nullptr;
    const FunctionFactsEntry& e = entries_[by_scope_[scope]];
    return e.node == node ? &e : nullptr;
  }
  std::span<const jyr_ast::VariableDeclaration* const> var_declarations(const FunctionFactsEntry& e) const {
    return {vars_.data() + e.vars_begin, vars_.data() + e.vars_end};
  }
  std::span<const ReferenceRange> loop_references(const FunctionFactsEntry& e) const {
    return {ranges_.data() + e.loops_begin, ranges_.data() + e.loops_end};
  }
  size_t size() const { return entries_.size(); }
  size_t memory_bytes() const {
    return entries_.capacity() * sizeof(FunctionFactsEntry) + vars_.capacity() * sizeof(vars_[0]) +
           ranges_.capacity() * sizeof(ReferenceRange) + by_scope_.capacity() * sizeof(uint32_t);
  }

 private:
  friend class FunctionFactsRecorder;
  static constexpr uint32_t kNoEntry = 0xFFFFFFFFu;
  std::vector<FunctionFactsEntry> entries_;
  std::vector<uint32_t> by_scope_;  // the entry of each scope's function, or kNoEntry
  std::vector<const jyr_ast::VariableDeclaration*> vars_;
  std::vector<ReferenceRange> ranges_;
};

// Whether the reference node `reference` named `arguments` is the object of a plain
// `arguments.length` or `arguments[key]` whose value is only read (an operand, a call's argument,
// a test, a return, a declaration's or an assignment's value). Reads the reference's parent and
// grandparent, which the walk has entered by the time it meets the reference.
bool arguments_read_through_member(const AstNodes& nodes, NodeId reference);

// The hooks the walk inlines are a few stores; whatever appends to a table or compares names is
// out of line, so that the walk's code grows little.
class FunctionFactsRecorder {
 public:
  // A function, arrow or static block node `id` is entered, whose scope will be `scope` (the next
  // one made); `references` is the count of references made so far.
  void enter_function(jyr_ast::AstKind kind, NodeId id, ScopeId scope, uint32_t references, FunctionFacts& out);
  void leave_function(uint32_t references, FunctionFacts& out);
  // The walk has ended with `scopes` scopes: makes the index by scope and frees the walk's state.
  void finish(uint32_t scopes, FunctionFacts& out);
  void enter_loop(uint32_t references) {
    if (loops_ == 0 && classes_ == 0) range_start_ = references;
    ++loops_;
  }
  void leave_loop(uint32_t references) {
    --loops_;
    if (loops_ == 0 && classes_ == 0) close_range(references);
  }
  void enter_class(uint32_t references);
  void leave_class(uint32_t references);
  void enter_with() { ++withs_; }
  void leave_with() { --withs_; }
  void this_expression() { flags_ |= function_fact::OwnThis; }
  void super_expression() { flags_ |= function_fact::UsesSuperProperty; }
  void meta_property(const jyr_ast::MetaProperty& m);
  void eval_call() { flags_ |= function_fact::UsesArguments | function_fact::ArgumentsCaptured; }
  void arguments_reference(bool only_read) {
    flags_ |= function_fact::UsesArguments;
    if (withs_ != 0) flags_ |= function_fact::ArgumentsCaptured;
    if (!only_read) flags_ |= function_fact::ArgumentsNotOnlyRead;
  }
  void variable_declaration(const jyr_ast::VariableDeclaration& d) {
    flags_ |= function_fact::SawDeclaration;
    if (d.kind == jyr_ast::VariableDeclarationKind::Var) var_declaration(d);
  }
  void field_initialiser() { flags_ |= function_fact::NeedsScan; }

 private:
  static constexpr uint32_t kNoEntry = 0xFFFFFFFFu;
  // The state of an open function (the innermost one's lives in the members below).
  struct Open {
    uint32_t entry;
    uint16_t flags;
    bool arrow;
    uint32_t loops, classes, withs;
    uint32_t range_start;
    uint32_t vars_base, ranges_base;
  };
  void close_range(uint32_t references) {
    if (references != range_start_) add_range(references);
  }
  [[gnu::noinline]] void add_range(uint32_t references);
  [[gnu::noinline]] void var_declaration(const jyr_ast::VariableDeclaration& d);
  // The innermost open function (kNoEntry: the program's code, which no one reads).
  uint32_t entry_ = kNoEntry;
  uint16_t flags_ = 0;
  bool arrow_ = false;
  uint32_t loops_ = 0;    // own loops open
  uint32_t classes_ = 0;  // classes open inside them
  uint32_t withs_ = 0;    // with statements open
  uint32_t range_start_ = 0;
  uint32_t vars_base_ = 0, ranges_base_ = 0;  // where its pending records start
  std::vector<Open> outer_;
  // The records of the open functions, outermost first: a nested function's records are moved
  // out when it is left, so each function's own records stay consecutive.
  std::vector<const jyr_ast::VariableDeclaration*> pending_vars_;
  std::vector<ReferenceRange> pending_ranges_;
};

}  // namespace jyr_semantic
