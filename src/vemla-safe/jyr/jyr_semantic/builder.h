#pragma once
// SemanticBuilder: analyses one parsed Program in a single walk and produces a Semantic: the node
// table, the scoping tables (scopes, symbols, bindings, resolved references), the class table and
// the unused labels, plus the errors found. It runs before every compilation of widget source, on
// untrusted text: its time and memory are linear in the program, its recursion is bounded by the
// stack budget ("Nesting is too deep"), and the caller's interrupt check is polled every 4096
// nodes (an interrupted result is thrown away by the caller).
//
// The walk is jyr_ast::Visit; this class supplies its hooks: node and scope bookkeeping,
// declaration binding with the redeclaration test, references created in visiting order and
// resolved in batches (end of each parameter list, end of each catch parameter, end of the
// program), labels, private names, direct-eval marks and each function's facts (FunctionFacts). While check_syntax_error is set, the
// early-error checks (checker/) run as each node is left and after the program.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/stack_budget.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_ast/visit.h"
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_semantic/checker/context.h"
#include "vemla-safe/jyr/jyr_semantic/class_table.h"
#include "vemla-safe/jyr/jyr_semantic/nodes.h"
#include "vemla-safe/jyr/jyr_semantic/scoping.h"
#include "vemla-safe/jyr/jyr_semantic/stats.h"
#include "vemla-safe/vemla_vm/table/handle_table.h"

namespace jyr_semantic {

using InterruptCheck = std::function<bool()>;

// The analysis result. It borrows the source text, the comments and the syntax tree.
struct Semantic {
  AstNodes nodes;
  Scoping scoping;
  ClassTable classes;
  std::vector<NodeId> unused_labels;
  std::string_view source_text;
  const jyr_ast::Vec<jyr_ast::Comment>* comments = nullptr;
  std::vector<jyr_span::Span> irregular_whitespaces;
  jyr_span::SourceType source_type;

  // What the compiler keeps: the scoping tables and the node table.
  std::pair<Scoping, AstNodes> into_scoping_and_nodes() && {
    return {std::move(scoping), std::move(nodes)};
  }
};

struct SemanticBuildResult {
  Semantic semantic;
  jyr_diagnostics::ErrorList errors;
  bool interrupted = false;
};

class SemanticBuilder;
// Checks run when a node the check table sends to them (checker::check_entry) is left, and at the
// program's end, while check_syntax_error is set.
using NodeChecks = void (*)(SemanticBuilder& builder, AstKind kind, const NodeHead& node);
namespace checker {
// The early-error checks of a node (and of the Program after the walk).
void run_node_checks(SemanticBuilder& builder, AstKind kind, const NodeHead& node);
}  // namespace checker

class SemanticBuilder : public jyr_ast::Visit<SemanticBuilder> {
 public:
  // ---- Configuration (set before build) ----
  bool check_syntax_error = false;
  // The program is strict code from its start (eval code of a strict caller), with or without a
  // "use strict" directive of its own.
  bool strict_from_start = false;
  InterruptCheck interrupt_check;
  std::optional<Stats> stats;  // caller-given counts; counted when absent
  double excess_capacity = 0.0;
  std::optional<zw::StackBudget> stack_budget;  // a budget based at the caller's frame when absent
  NodeChecks node_checks = checker::run_node_checks;
  // The work the final resolution spends following the reference list before it answers the rest
  // by names; 0 for the default, linear in the tables (tests set a small one to take both paths).
  uint64_t list_order_work_limit = 0;

  // Analyses `program`; consumes the builder.
  SemanticBuildResult build(const jyr_ast::Program& program) &&;

  // ---- What checks read and do ----
  void report_error(jyr_diagnostics::JyrDiagnostic diagnostic) { errors_.push_back(std::move(diagnostic)); }
  // Asks the interrupt check (sticky once true).
  bool poll_interrupt();
  // Charges `units` of check work: polls once 4096 units have gathered. True means stop.
  bool charge_work(uint64_t units);
  const checker::CheckContext& context() const { return context_; }
  // Takes `units` from the analysis's allowance for closest-name suggestions (help texts only);
  // false once it is spent, and the remaining diagnostics go without suggestions.
  bool take_suggestion_work(uint64_t units) {
    if (units > suggestion_work_left_) {
      suggestion_work_left_ = 0;
      return false;
    }
    suggestion_work_left_ -= units;
    return true;
  }
  // The nearest scope with a Var flag (the scope itself when it has one).
  ScopeId var_scope_of(ScopeId scope) const { return scope_state_[scope].var_scope; }
  const AstNodes& nodes() const { return nodes_; }
  const Scoping& scoping() const { return scoping_; }
  const ClassTable& classes() const { return classes_; }
  NodeId current_node_id() const { return current_node_; }
  ScopeId current_scope_id() const { return current_scope_; }
  std::optional<ClassId> current_class_id() const { return current_class_; }
  jyr_span::SourceType source_type() const { return source_type_; }
  std::string_view source_text() const { return source_text_; }
  // The counts actually built (nodes, scopes, binding identifiers, references).
  Stats built_counts() const;

 private:
  friend class jyr_ast::Visit<SemanticBuilder>;

  // `start` is the scope resolution begins at: the reference's own scope, or, for a reference in
  // a parameter list that the list's batch left unresolved, the scope around the function (the
  // body's declarations are not visible to parameter expressions).
  struct UnresolvedReference {
    NameId name;
    ReferenceId reference;
    ScopeId start;
  };
  struct LabelEntry {
    std::string_view name;
    NodeId node;
    bool used;
  };
  // Per (var scope, name): the highest scope a `var` of the name was declared in below the var
  // scope (scope ids are handed out in pre-order, so while scope S is open "a var of the name was
  // hoisted out of S" is "that id >= S"), its symbol, and the sloppy block function of the name
  // whose binding was hoisted into the var scope, with the block it came from.
  struct Hoisted {
    ScopeId var_max = kNoId;
    SymbolId var_symbol = kNoId;
    SymbolId fn_symbol = kNoId;
    ScopeId fn_origin = kNoId;
  };
  // An open non-var scope binding a name, linked to the next outer one (innermost first).
  struct LexicalRecord {
    ScopeId scope;
    uint32_t prev;
  };

  // ---- Walk hooks ----
  // Defined in builder.cpp (the walk's only user) and inlined into every visit: a call per node
  // cost as much as the work.
  [[gnu::always_inline]] inline void enter_node(AstKind kind, const NodeHead& node);
  [[gnu::always_inline]] inline void leave_node(AstKind kind, const NodeHead& node);
  // A node without children, entered and left at once: its parent stays at hand, and the tests of
  // its kind fold for each kind.
  template <AstKind K>
  [[gnu::always_inline]] inline void leaf_node(const NodeHead& node);
  // The checks of a node being left (current_node_ is the node).
  [[gnu::always_inline]] inline void leave_checks(AstKind kind, const NodeHead& node);
  // Leaves the node added last (current_node_, without children), back to `parent`.
  [[gnu::always_inline]] inline void leave_leaf(AstKind kind, const NodeHead& node, NodeId parent);
  // The rare parts of entering and leaving a node (a context frame, the interrupt poll, the
  // early-error checks), out of line so that the common path saves no registers for them.
  void enter_node_rare(AstKind kind, const NodeHead& node, NodeId id);
  // enter_node once the node table reaches plain_node_limit_: the node that grows the table or is
  // polled at, and the next limit.
  [[gnu::noinline]] void enter_node_at_limit(AstKind kind, const NodeHead& node);
  void leave_node_checks(AstKind kind, const NodeHead& node);
  void enter_scope(uint16_t flags, ScopeId& cell);
  void leave_scope();
  bool stopped() const { return interrupted_; }
  void too_deep();
  void program_begin(const jyr_ast::Program& program);
  void program_end(const jyr_ast::Program& program);
  void block_scope_entered();
  uint32_t function_begin(const jyr_ast::Function& function);
  void function_scope_begin(const jyr_ast::Function& function);
  void function_end(const jyr_ast::Function&, uint32_t saved) { current_function_node_ = saved; }
  uint32_t resolution_begin();
  void resolution_end(uint32_t saved, bool run);
  void parameters_end(uint32_t saved, bool run);
  void bind_parameter(const jyr_ast::FormalParameter& parameter, const jyr_ast::FormalParameters& list);
  void bind_parameter_rest(const jyr_ast::FormalParameterRest& rest, const jyr_ast::FormalParameters& list);
  void bind_catch_parameter(const jyr_ast::CatchParameter& parameter);
  void bind_declarator(const jyr_ast::VariableDeclarator& declarator);
  void bind_import(const jyr_ast::BindingIdentifier& local);
  uint32_t class_begin(const jyr_ast::Class& klass);
  void class_scope_begin(const jyr_ast::Class& klass);
  void class_body_begin(const jyr_ast::ClassBody& body);
  void class_end(const jyr_ast::Class& klass, uint32_t saved);
  void label_push(const jyr_ast::LabeledStatement& statement);
  void label_pop();
  void jump_label(const jyr_ast::LabelIdentifier& label);
  void export_specifier_begin() { node_flags_ |= jyr_syntax::node_flags::ExportSpecifier; }
  void export_specifier_end() { node_flags_ &= static_cast<uint8_t>(~jyr_syntax::node_flags::ExportSpecifier); }
  void call_begin(const jyr_ast::CallExpression& call);
  // Visits a class field's initialiser and writes its node id into its cell (the compiler scans
  // the initialiser's subtree, found from the tree; see keeps_id_cell).
  void field_value(const jyr_ast::Expression& value);
  void yield_seen() { nodes_.add_flags(current_function_node_, jyr_syntax::node_flags::HasYield); }
  void private_name(const jyr_ast::PrivateIdentifier& name, bool use);
  // Inlined into the walk's identifier visit like enter_node (one per identifier reference).
  [[gnu::always_inline]] inline void reference(const jyr_ast::IdentifierReference& reference, uint8_t flags);
  // The function facts of a node being entered or left (kinds other than the few they track fold
  // away at each visit).
  [[gnu::always_inline]] inline void facts_enter(AstKind kind, const NodeHead& node, NodeId id);
  [[gnu::always_inline]] inline void facts_leave(AstKind kind);
  // The IdentifierReference node and its reference, as a leaf_node.
  [[gnu::always_inline]] inline void reference_node(const jyr_ast::IdentifierReference& reference, uint8_t flags);

  // ---- Bookkeeping (builder.cpp) ----
  // ---- Resolution (resolve.cpp) ----
  // Tries the symbol for a reference of the given flags; answers the flags it takes, or -1 to skip.
  // Both inline: the final pass makes one of each per reference.
  [[gnu::always_inline]] static inline int reference_match(uint8_t reference_flags, uint32_t symbol_flags);
  [[gnu::always_inline]] inline void apply_resolution(const UnresolvedReference& entry, SymbolId symbol, uint8_t flags);
  // Walks from the entry's start scope up to `stop` (inclusive; kNoId for the root).
  bool resolve_one(const UnresolvedReference& entry, ScopeId stop);
  ScopeId next_candidate_scope(ScopeId scope);
  void resolve_references();
  void resolve_all_references();
  // The final pass resolves the references from the start of the list in one pass over it, up to
  // where the list lies too far out of the walk's order (answers how many it resolved); the
  // rest get, in answer[i], the symbol of the name in the innermost scope on the chain that binds
  // it (kNoId when none does), found by names.
  size_t resolve_in_list_order();
  void innermost_by_names(std::vector<SymbolId>& answer);
  [[gnu::always_inline]] inline void finish_reference(const UnresolvedReference& entry, SymbolId symbol);
  // Puts the symbol in answer[i] for the final pass's references to names of several scopes, which
  // start at scope s for i on the list first[s], next[i], ... (up to scope `last`) and whose
  // answers hold their names, given the end of every scope's id range.
  void walk_scope_tree(const std::vector<uint32_t>& first, const std::vector<uint32_t>& next, ScopeId last,
                       const std::vector<ScopeId>& scope_end, std::vector<SymbolId>& answer);
  void bind(ScopeId scope, NameId name, SymbolId symbol);
  void unbind(ScopeId scope, NameId name);
  bool is_var_scope(ScopeId scope) const;
  uint64_t hoisted_key(ScopeId var_scope, NameId name) const {
    return (static_cast<uint64_t>(var_scope) << 32) | name;
  }

  // ---- Declaration binding (binder.cpp) ----
  SymbolId check_redeclaration(ScopeId scope, jyr_span::Span span, NameId name, uint32_t excludes);
  SymbolId declare_symbol(jyr_span::Span span, NameId name, ScopeId scope, uint32_t includes, uint32_t excludes);
  SymbolId hoisted_lookup(ScopeId scope, NameId name) const;
  SymbolId declare_lexical(const jyr_ast::BindingIdentifier& id, ScopeId scope, uint32_t includes, uint32_t excludes);
  void cancel_block_function_hoist(ScopeId scope, NameId name);
  bool is_if_body_function_symbol(SymbolId symbol) const;
  void release_if_body_functions(ScopeId scope, NameId name);
  void hoist_block_function(const jyr_ast::Function& function, SymbolId symbol, NameId name);
  void bind_function_name(const jyr_ast::Function& function);
  SymbolId bind_var_name(const jyr_ast::BindingIdentifier& id);
  void bind_pattern_names(const jyr_ast::BindingPattern& pattern, uint32_t includes, uint32_t excludes);
  const std::vector<const jyr_ast::BindingIdentifier*>& bound_names(const jyr_ast::BindingPattern& pattern);
  // Calls f(id) for each name the pattern binds, in bound_names order.
  template <typename F>
  void for_each_bound_name(const jyr_ast::BindingPattern& pattern, F&& f);
  void check_var_redeclaring_function(const jyr_ast::VariableDeclarator& declarator);
  void mark_pure(const jyr_ast::VariableDeclarator& declarator);
  // Frees the tables only the walk reads (after it has ended).
  void release_walk_tables();

  AstNodes nodes_;
  Scoping scoping_;
  ClassTable classes_;
  std::vector<NodeId> unused_labels_;
  jyr_diagnostics::ErrorList errors_;
  std::vector<UnresolvedReference> unresolved_;
  size_t unresolved_start_ = 0;
  std::vector<LabelEntry> label_stack_;
  std::optional<ClassId> current_class_;
  std::string_view source_text_;
  jyr_span::SourceType source_type_;
  // The scope before the node, in the opposite order to a Reference's node and scope: a reference
  // copies the two, and copied in the same order they were loaded as one word just after the
  // node's id was stored as half of it (the load waited for the store to retire).
  ScopeId current_scope_ = 0;
  NodeId current_node_ = 0;
  NodeId current_function_node_ = 0;
  uint8_t node_flags_ = 0;
  bool interrupted_ = false;
  uint32_t binding_identifiers_ = 0;
  uint64_t poll_countdown_ = 4096;
  // Below this count of nodes the next node fits the table and is not polled at (node ids that
  // are multiples of 4096 are), so entering it takes one test for both.
  uint64_t plain_node_limit_ = 0;
  bool keep_context_ = false;  // the checks were on when the walk began: the context is kept
  uint64_t suggestion_work_left_ = uint64_t{1} << 24;
  checker::CheckContext context_;

  // Builder-only scope state, one entry per scope (one append when a scope is made).
  struct ScopeState {
    ScopeId var_scope;    // the nearest var scope
    ScopeId jump;         // an ancestor; only closed, never-bound scopes lie between
    uint8_t open;         // the scope is still open
    uint8_t had_binding;  // the scope has ever bound a name
  };
  std::vector<ScopeState> scope_state_;
  std::vector<uint32_t> lexical_head_;  // by NameId: innermost LexicalRecord, or kNoId
  std::vector<LexicalRecord> lexical_records_;
  // The hoisting records by (var scope, name) key: an open-addressed index (the engine's
  // HandleTable) into a plain vector, so a var in a block costs no node allocation.
  struct HoistedSlot {
    uint64_t key;
    uint32_t index_plus_one;  // 0: an empty slot
  };
  struct HoistedSlotTraits {
    using Slot = HoistedSlot;
    static constexpr Slot empty() { return HoistedSlot{0, 0}; }
    static constexpr bool is_empty(const Slot& s) { return s.index_plus_one == 0; }
  };
  vemla::HandleTable<HoistedSlotTraits> hoisted_index_;
  std::vector<Hoisted> hoisted_;
  // The process's identifier-hash key, mixed into every record key (read once).
  uint64_t hoisted_hash_key_ = jyr_span::ident_hasher::process_state().k0;
  uint64_t hoisted_hash(uint64_t key) const {
    uint64_t x = key ^ hoisted_hash_key_;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
  }
  // The record of `key`, or nullptr.
  Hoisted* find_hoisted(uint64_t key);
  const Hoisted* find_hoisted(uint64_t key) const;
  // The index in hoisted_ of the record of `key`, made empty when there is none.
  uint32_t hoisted_index(uint64_t key);
  // The same record by reference, which lasts until the next record is made.
  Hoisted& hoisted_entry(uint64_t key) { return hoisted_[hoisted_index(key)]; }
  std::vector<const jyr_ast::BindingIdentifier*> names_scratch_;
  // The binding excludes of the parameter lists being bound, by the list's node id, innermost
  // last (node ids follow the walk, so a larger id on top is a nested list already finished): a
  // list is scanned once, not once per parameter.
  struct ListExcludes {
    NodeId list;
    uint32_t excludes;
  };
  std::vector<ListExcludes> parameter_excludes_;
  uint32_t excludes_of_parameters(const jyr_ast::FormalParameters& list);
  std::vector<jyr_ast::BindingPattern> pattern_stack_;
  FunctionFactsRecorder facts_;  // writes nodes_.function_facts()
};

}  // namespace jyr_semantic
