/*
 * Walks a parsed program once and fills the node, scope, symbol, reference and class tables, which
 * `build` then moves into its result. The walk keeps a cursor of current node, scope, class and
 * node flags; begin and enter methods advance it and their counterparts put it back, so the calls
 * must nest like the syntax tree. Names bind as declarations are met, while identifier uses are
 * queued and resolved in batches, with a last resolution at the end of the program. Syntax checks
 * run as a node is left, behind cheap filters, and stop once nesting is too deep or the caller
 * interrupts.
 */
#include "vemla-safe/jyr/jyr_semantic/builder.h"

#include <algorithm>
#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/jyr/jyr_ast/query.h"
#include "vemla-safe/jyr/jyr_semantic/checker/dispatch.h"
#include "vemla-safe/jyr/jyr_semantic/diagnostics.h"

namespace jyr_semantic {

using namespace jyr_ast;
namespace sf = jyr_syntax::scope_flags;
namespace yf = jyr_syntax::symbol_flags;
namespace rf = jyr_syntax::reference_flags;
namespace nf = jyr_syntax::node_flags;
using jyr_syntax::to_cell;

namespace {

// The name of an identifier node (IdentifierReference, BindingIdentifier or LabelIdentifier).
std::string_view identifier_name(AstKind kind, const NodeHead& node) {
  // The casts are unchecked: a kind outside the three named above would fall into the default case
  // and be read as a LabelIdentifier.
  switch (kind) {
    case AstKind::IdentifierReference: return static_cast<const IdentifierReference&>(node).name.text;
    case AstKind::BindingIdentifier: return static_cast<const BindingIdentifier&>(node).name.text;
    default: return static_cast<const LabelIdentifier&>(node).name.text;
  }
}

// Whether the numeric literal's text starts with 0 and a digit (a legacy octal or a leading-zero
// decimal, refused in strict code): the literal check does nothing for any other.
bool may_have_leading_zero(const NumericLiteral& literal, std::string_view source) {
  // A literal without stored raw text is read back from the source through its span. «017» and
  // «09» pass the test; «0», «0.5» and «0x1F» do not, since the second character is missing or not
  // a digit.
  const std::string_view raw = literal.raw.empty() ? literal.span.source_text(source) : literal.raw;
  return raw.size() >= 2 && raw[0] == '0' && raw[1] >= '0' && raw[1] <= '9';
}

// Whether the string literal's raw text holds a backslash: the literal check does nothing for any
// other.
bool may_have_escape(const StringLiteral& literal, std::string_view source) {
  const std::string_view raw = literal.raw.empty() ? literal.span.source_text(source) : literal.raw;
  return raw.find('\\') != std::string_view::npos;
}

// Whether the assignment's checks can refuse it: a call as its target, or a compound assignment to
// an array or object pattern.
bool may_be_invalid_assignment(const AssignmentExpression& e) {
  // A call as target is suspect with any operator, so «f() = 1» passes the filter. A pattern is
  // suspect only when compound: «[a] += b» passes and «[a] = b» does not.
  if (e.left.tag == target::CallExpression) return true;
  return e.operator_ != jyr_syntax::AssignmentOperator::Assign &&
         (e.left.tag == target::ArrayAssignmentTarget || e.left.tag == target::ObjectAssignmentTarget);
}

// Tables for a source of `bytes` bytes: densities of dense real code (minified libraries run at
// about one node per two bytes), so most analyses reserve once and none by much more than needed.
Stats estimated_counts(size_t bytes) {
  // The arithmetic is 64-bit and capped afterwards, so a huge source cannot wrap around to a tiny
  // reservation. The added constants keep an empty source above zero. For 9600 bytes this gives
  // 3216 nodes, 154 scopes, 308 symbols and 1208 references.
  const uint64_t b = bytes;
  auto capped = [](uint64_t n) { return static_cast<uint32_t>(std::min<uint64_t>(n, 0xFFFFFFFu)); };
  Stats s;
  s.nodes = capped(b / 3 + 16);
  s.scopes = capped(b / 64 + 4);
  s.symbols = capped(b / 32 + 8);
  s.references = capped(b / 8 + 8);
  return s;
}

// Distinct names for a source of `bytes` bytes (library code runs at about one new name per 150 to
// 200 bytes; a text with more grows the name table by doubling).
uint32_t estimated_names(size_t bytes) { return static_cast<uint32_t>(std::min<uint64_t>(bytes / 160 + 16, 0xFFFFFFu)); }

// Converting a double that does not fit into uint32_t is undefined, so both ends are handled
// first: `!(v > 0)` catches negative values and NaN alike, and large values saturate. A count of
// 154 with factor 1.5 gives 231.
uint32_t scaled(uint32_t count, double factor) {
  const double v = std::floor(static_cast<double>(count) * factor);
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(v);
}

// Whether the if statement's or loop's checks can refuse it: a function declaration as its body.
bool has_function_declaration_body(AstKind kind, const NodeHead& node) {
  // Only a function that is itself the body counts; one inside a block has a BlockStatement around
  // it and a different tag. The alternate is tested for presence first, as an if statement may
  // have none.
  const auto is_function = [](const Statement& s) { return s.tag == stmt::FunctionDeclaration; };
  switch (kind) {
    case AstKind::IfStatement: {
      const auto& s = static_cast<const IfStatement&>(node);
      return is_function(s.consequent) || (s.alternate && is_function(s.alternate));
    }
    case AstKind::DoWhileStatement: return is_function(static_cast<const DoWhileStatement&>(node).body);
    case AstKind::WhileStatement: return is_function(static_cast<const WhileStatement&>(node).body);
    default: return is_function(static_cast<const ForStatement&>(node).body);
  }
}

}  // namespace

// Runs on an rvalue because the tables are moved out, which leaves the builder spent. The result
// points at the program's comments and its node table at the AST nodes, so the Program must
// outlive it.
SemanticBuildResult SemanticBuilder::build(const Program& program) && {
  const zw::StackBudget budget = stack_budget ? *stack_budget : zw::StackBudget::here();
  set_stack_budget(budget);
  // 1. Counts: the caller's, or an estimate from the source length (a counting walk over the whole
  //    tree cost as much as a tenth of the analysis; the tables grow by doubling past an estimate).
  //    Scaled by the excess capacity (nodes as estimated).
  Stats counts;
  // Counts given by the caller are taken as they are, without the excess capacity. The numbers
  // only size reservations and do not limit what the walk can add.
  if (stats) {
    counts = *stats;
  } else {
    counts = estimated_counts(program.source_text.size());
    const double factor = excess_capacity + 1.0;
    counts.scopes = scaled(counts.scopes, factor);
    counts.symbols = scaled(counts.symbols, factor);
    counts.references = scaled(counts.references, factor);
  }
  // 2. Reserve every table.
  nodes_.reserve(counts.nodes);
  scoping_.reserve(counts.symbols, counts.references, counts.scopes);
  scoping_.names().reserve(estimated_names(program.source_text.size()));
  unresolved_.reserve(counts.references);
  scope_state_.reserve(counts.scopes);
  // 3. The walk, including the final resolution and the program-level checks.
  keep_context_ = check_syntax_error;
  // `keep_context_` is a copy taken before the walk. Turning `check_syntax_error` off midway
  // therefore does not change the tests for entering and leaving context frames, and frames
  // already entered are still left.
  walk_program(program);
  // A walk that ran to the end left every node it entered (it is back at the Program, which is
  // never left): only the Program's subtree is open. A walk that stopped early may leave more.
  if (current_node_ == 0) {
    nodes_.close_subtree(0);
  } else {
    nodes_.close_open_subtrees(current_node_);
  }
  // 4. The walk's own tables go back to the allocator before the result is handed on, so the
  //    compile that follows reuses their memory instead of touching fresh pages.
  release_walk_tables();
  // 5. The result.
  SemanticBuildResult result;
  result.semantic.nodes = std::move(nodes_);
  result.semantic.scoping = std::move(scoping_);
  result.semantic.classes = std::move(classes_);
  result.semantic.unused_labels = std::move(unused_labels_);
  result.semantic.source_text = source_text_;
  result.semantic.comments = &program.comments;
  result.semantic.source_type = source_type_;
  result.errors = std::move(errors_);
  result.interrupted = interrupted_;
  return result;
}

namespace {

// Swapping with an empty temporary hands the storage to that temporary, which frees it at the end
// of the statement; `clear()` would keep the capacity.
template <typename T>
void release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace

// Must run before `build` moves `nodes_` and `scoping_` away: finishing the function facts reads
// the scope count and takes the fact table held by the nodes, and the name table inside `scoping_`
// is trimmed here too.
void SemanticBuilder::release_walk_tables() {
  release(unresolved_);
  unresolved_start_ = 0;
  release(scope_state_);
  release(lexical_head_);
  release(lexical_records_);
  hoisted_index_ = {};
  release(hoisted_);
  release(names_scratch_);
  release(parameter_excludes_);
  release(pattern_stack_);
  facts_.finish(scoping_.scopes_len(), nodes_.function_facts());
  scoping_.names().release_recent();
}

// The symbol count is the number of BindingIdentifier nodes entered, not of symbols created: «var
// a; var a;» counts two although both declarations join one symbol. The other counts are read from
// the tables, so they describe the walk only until `build` moves those out.
Stats SemanticBuilder::built_counts() const {
  Stats s;
  s.nodes = nodes_.size();
  s.scopes = scoping_.scopes_len();
  s.symbols = binding_identifiers_;
  s.references = scoping_.references_len();
  return s;
}

// The answer is sticky: after the first interruption the callback is not asked again and
// `halt_walk` is not repeated. Without a callback this method never interrupts the walk.
bool SemanticBuilder::poll_interrupt() {
  if (interrupted_) return true;
  if (!interrupt_check) return false;
  if (interrupt_check()) {
    interrupted_ = true;
    halt_walk();
  }
  return interrupted_;
}

// Lets work that enters no nodes reach the interrupt poll as well. With 3096 units left, a charge
// of 1000 leaves 2096; a charge of 4000 polls and restarts at 4096, dropping the excess. Comparing
// before subtracting keeps the countdown above zero. The return value also reports an interruption
// noticed elsewhere.
bool SemanticBuilder::charge_work(uint64_t units) {
  if (units >= poll_countdown_) {
    poll_countdown_ = 4096;
    if (poll_interrupt()) check_syntax_error = false;
    return interrupted_;
  }
  poll_countdown_ -= units;
  return interrupted_;
}

// ---- Nodes and scopes ----

inline void SemanticBuilder::facts_enter(AstKind kind, const NodeHead& node, NodeId id) {
  // The node is entered before its own scope and references are made, so the lengths passed here
  // mark where the construct's entries begin; `facts_leave` passes the reference count again at
  // the end.
  switch (kind) {
    case AstKind::Function:
    case AstKind::ArrowFunctionExpression:
    case AstKind::StaticBlock:
      facts_.enter_function(kind, id, scoping_.scopes_len(), scoping_.references_len(), nodes_.function_facts());
      break;
    case AstKind::ForStatement:
    case AstKind::ForInStatement:
    case AstKind::ForOfStatement:
    case AstKind::WhileStatement:
    case AstKind::DoWhileStatement: facts_.enter_loop(scoping_.references_len()); break;
    case AstKind::Class: facts_.enter_class(scoping_.references_len()); break;
    case AstKind::WithStatement: facts_.enter_with(); break;
    case AstKind::VariableDeclaration: facts_.variable_declaration(static_cast<const VariableDeclaration&>(node)); break;
    case AstKind::ThisExpression: facts_.this_expression(); break;
    case AstKind::Super: facts_.super_expression(); break;
    case AstKind::MetaProperty: facts_.meta_property(static_cast<const MetaProperty&>(node)); break;
    case AstKind::PropertyDefinition:
      // A field without an initialiser, such as «x;» in a class body, has no expression to run and
      // is not noted.
      if (static_cast<const PropertyDefinition&>(node).value) facts_.field_initialiser();
      break;
    case AstKind::AccessorProperty:
      if (static_cast<const AccessorProperty&>(node).value) facts_.field_initialiser();
      break;
    default: break;
  }
}

// Closes what `facts_enter` opened: the function, loop, class and with cases must list the same
// kinds in both switches, or the nesting kept in `facts_` goes out of step. The other kinds noted
// on entry open nothing.
inline void SemanticBuilder::facts_leave(AstKind kind) {
  switch (kind) {
    case AstKind::Function:
    case AstKind::ArrowFunctionExpression:
    case AstKind::StaticBlock: facts_.leave_function(scoping_.references_len(), nodes_.function_facts()); break;
    case AstKind::ForStatement:
    case AstKind::ForInStatement:
    case AstKind::ForOfStatement:
    case AstKind::WhileStatement:
    case AstKind::DoWhileStatement: facts_.leave_loop(scoping_.references_len()); break;
    case AstKind::Class: facts_.leave_class(scoping_.references_len()); break;
    case AstKind::WithStatement: facts_.leave_with(); break;
    default: break;
  }
}

// One comparison covers two rare events, a full node table and a due interrupt poll, because
// `plain_node_limit_` is the smaller of the two thresholds. The current node is passed as parent,
// so it may be replaced only after the node has been added.
inline void SemanticBuilder::enter_node(AstKind kind, const NodeHead& node) {
  if (__builtin_expect(nodes_.size() >= plain_node_limit_, 0)) return enter_node_at_limit(kind, node);
  const NodeId id = nodes_.add_node_in_room(kind, node, current_node_, current_scope_, node_flags_);
  current_node_ = id;
  if (kind == AstKind::BindingIdentifier) ++binding_identifiers_;
  if (__builtin_expect(context_.enters_frame_if(keep_context_, kind, node), 0)) enter_node_rare(kind, node, id);
  facts_enter(kind, node, id);
}

// Slow path of `enter_node`: `add_node` may have to grow the table, after which the next limit is
// computed from the new size and room.
void SemanticBuilder::enter_node_at_limit(AstKind kind, const NodeHead& node) {
  const NodeId id = nodes_.add_node(kind, node, current_node_, current_scope_, node_flags_);
  current_node_ = id;
  if (kind == AstKind::BindingIdentifier) ++binding_identifiers_;
  // Rounds the size up to a multiple of 4096. After node 4095 the size is 4096 and the limit stays
  // 4096, so node 4096 comes through here and polls; its size of 4097 then moves the limit to
  // 8192.
  const uint64_t next_poll = (uint64_t{nodes_.size()} + 4095) / 4096 * 4096;
  plain_node_limit_ = std::min<uint64_t>(nodes_.room(), next_poll);
  if (context_.enters_frame_if(keep_context_, kind, node) || (id & 4095) == 0) enter_node_rare(kind, node, id);
  facts_enter(kind, node, id);
}

// Reached for a context frame, a due poll or both, so each is tested again. An interruption also
// turns the syntax checks off, since the nodes still to be left may have been walked only in part.
[[gnu::noinline]] void SemanticBuilder::enter_node_rare(AstKind kind, const NodeHead& node, NodeId id) {
  if (keep_context_) context_.enter(nodes_, id, kind, node);
  if ((id & 4095) == 0 && poll_interrupt()) check_syntax_error = false;
}

// Each case is a cheap test that skips the full check for nodes it could not refuse. A new rule in
// the full checks must also be let through here, or it will not run for the nodes filtered out.
inline void SemanticBuilder::leave_checks(AstKind kind, const NodeHead& node) {
  if (check_syntax_error) {
    switch (checker::check_entry(kind)) {
      case checker::CheckEntry::None: break;
      case checker::CheckEntry::Name:
        if (!checker::may_be_special_name(identifier_name(kind, node))) break;
        [[fallthrough]];
      case checker::CheckEntry::Dispatch:
      case checker::CheckEntry::Declarator: leave_node_checks(kind, node); break;
      case checker::CheckEntry::Number:
        if (may_have_leading_zero(static_cast<const NumericLiteral&>(node), source_text_)) leave_node_checks(kind, node);
        break;
      case checker::CheckEntry::Assignment:
        if (may_be_invalid_assignment(static_cast<const AssignmentExpression&>(node))) leave_node_checks(kind, node);
        break;
      case checker::CheckEntry::Update:
        if (static_cast<const UpdateExpression&>(node).argument.tag == target::CallExpression) leave_node_checks(kind, node);
        break;
      case checker::CheckEntry::Body:
        if (has_function_declaration_body(kind, node)) leave_node_checks(kind, node);
        break;
      case checker::CheckEntry::Jump: {
        // An unlabelled jump inside a loop (a break inside a switch too) has somewhere to go.
        const checker::JumpFrame& frame = context_.jump();
        const bool labelled = kind == AstKind::BreakStatement ? static_cast<const BreakStatement&>(node).has_label
                                                              : static_cast<const ContinueStatement&>(node).has_label;
        // A break is at home in a loop or a switch, a continue only in a loop. Inside a switch
        // with no loop around it, «break» is skipped here while «continue» goes on to the full
        // check.
        const bool inside = frame.loops != 0 || (kind == AstKind::BreakStatement && frame.switches != 0);
        if (labelled || !inside) leave_node_checks(kind, node);
        break;
      }
      case checker::CheckEntry::Delete:
        if (static_cast<const UnaryExpression&>(node).operator_ == jyr_syntax::UnaryOperator::Delete) {
          leave_node_checks(kind, node);
        }
        break;
      case checker::CheckEntry::String:
        if (may_have_escape(static_cast<const StringLiteral&>(node), source_text_)) leave_node_checks(kind, node);
        break;
      case checker::CheckEntry::Using: {
        const VariableDeclarationKind k = static_cast<const VariableDeclaration&>(node).kind;
        if (k == VariableDeclarationKind::Using || k == VariableDeclarationKind::AwaitUsing) leave_node_checks(kind, node);
        break;
      }
    }
  }
}

// The checks come first, while the node is still current and its context frame still open, so they
// can look at its parent and surroundings. Only then is the frame left, the node closed and its
// parent made current.
inline void SemanticBuilder::leave_node(AstKind kind, const NodeHead& node) {
  leave_checks(kind, node);
  const NodeId id = current_node_;
  if (context_.leaves_frame_if(keep_context_, id, kind)) context_.leave(id, kind);
  current_node_ = nodes_.close_open(id);
  facts_leave(kind);
}

// For nodes with no children to visit. `leave_leaf` does not call `facts_leave`, so K must not be
// a kind that opens something in `facts_`.
template <AstKind K>
inline void SemanticBuilder::leaf_node(const NodeHead& node) {
  const NodeId parent = current_node_;
  enter_node(K, node);
  leave_leaf(K, node, parent);
}

// Takes the parent from the caller instead of looking it up, and closes the node as the newest in
// the table, which holds only if nothing was entered after it.
inline void SemanticBuilder::leave_leaf(AstKind kind, const NodeHead& node, NodeId parent) {
  leave_checks(kind, node);
  const NodeId id = current_node_;
  if (context_.leaves_frame_if(keep_context_, id, kind)) context_.leave(id, kind);
  nodes_.close_newest(id);
  current_node_ = parent;
}

// Declarators go to the var redeclaration check in this class, which runs even when no
// `node_checks` hook is set; other kinds need the hook.
[[gnu::noinline]] void SemanticBuilder::leave_node_checks(AstKind kind, const NodeHead& node) {
  if (checker::check_entry(kind) == checker::CheckEntry::Declarator) {
    check_var_redeclaring_function(static_cast<const VariableDeclarator&>(node));
  } else if (node_checks) {
    node_checks(*this, kind, node);
  }
}

// `scope_state_` is indexed by scope id, so each `add_scope` must be matched by exactly one push
// here. A scope with the Var flag is its own var scope and any other inherits its parent's: for a
// block with id 4 directly in function scope 3 the entry is 3. The flags are completed first
// because that choice reads them.
void SemanticBuilder::enter_scope(uint16_t flags, ScopeId& cell) {
  flags = scoping_.get_new_scope_flags(flags, current_scope_);
  const ScopeId id = scoping_.add_scope(current_scope_, current_node_, flags);
  scope_state_.push_back(ScopeState{(flags & sf::Var) ? id : scope_state_[current_scope_].var_scope, current_scope_, 1, 0});
  cell = to_cell(id);
  current_scope_ = id;
}

void SemanticBuilder::leave_scope() {
  const ScopeId s = current_scope_;
  // Takes this scope's names off the per-name lists of open bindings. After «{ let x; { let x; }
  // }» leaves the inner block, the head for x is the outer record again. Var scopes are skipped
  // because `bind` makes no records for them. The records stay in the vector; just the heads move
  // back.
  if (!is_var_scope(s) && scoping_.scope_has_bindings(s)) {
    for (const auto& [name, symbol] : scoping_.scope_bindings(s)) {
      const uint32_t head = name < lexical_head_.size() ? lexical_head_[name] : kNoId;
      if (head != kNoId && lexical_records_[head].scope == s) lexical_head_[name] = lexical_records_[head].prev;
    }
  }
  scope_state_[s].open = 0;
  const ScopeId parent = scoping_.scope_parent_id(s);
  if (parent == kNoId) return;
  // Passing the flag on at each exit marks all the scopes around a direct eval by the time they
  // are left, not just the one holding the call.
  if (scoping_.scope_flags(s) & sf::DirectEval) scoping_.add_scope_flags(parent, sf::DirectEval);
  current_scope_ = parent;
}

bool SemanticBuilder::is_var_scope(ScopeId scope) const { return (scoping_.scope_flags(scope) & sf::Var) != 0; }

// Reports the error at the node reached and turns the syntax checks off, since the tree below is
// not fully walked.
void SemanticBuilder::too_deep() {
  report_error(nesting_too_deep(nodes_.get_node(current_node_).node->span));
  check_syntax_error = false;
}

// Besides the scope's own table, an open block-like scope gets a record in the name's list, which
// `bind_var_name` and `hoist_block_function` follow instead of climbing scopes. A closed scope
// gets none: a cancelled hoist may rebind a function in a block already left, and no later
// declaration passes through that block.
void SemanticBuilder::bind(ScopeId scope, NameId name, SymbolId symbol) {
  scoping_.add_binding(scope, name, symbol);
  scope_state_[scope].had_binding = 1;
  if (is_var_scope(scope) || !scope_state_[scope].open) return;
  if (lexical_head_.size() <= name) lexical_head_.resize(scoping_.names().size(), kNoId);
  const uint32_t head = lexical_head_[name];
  // The scope already heads the list; a second record would survive `leave_scope`, which removes
  // one per name.
  if (head != kNoId && lexical_records_[head].scope == scope) return;
  lexical_records_.push_back(LexicalRecord{scope, head});
  lexical_head_[name] = static_cast<uint32_t>(lexical_records_.size() - 1);
}

// Removes the list record only when it is the head. One further down stays behind, so code that
// follows the list must ask `get_binding` whether the scope still binds the name.
void SemanticBuilder::unbind(ScopeId scope, NameId name) {
  scoping_.remove_binding(scope, name);
  if (name >= lexical_head_.size()) return;
  const uint32_t head = lexical_head_[name];
  if (head != kNoId && lexical_records_[head].scope == scope) lexical_head_[name] = lexical_records_[head].prev;
}

// ---- Program ----

void SemanticBuilder::program_begin(const Program& program) {
  // Sets up what the walk takes for granted: the Program is node 0, and the root scope has no
  // parent and is its own var scope. The source text is stored first because the literal filters
  // read it.
  source_text_ = program.source_text;
  source_type_ = program.source_type;
  nodes_.add_program_node(program, 0, node_flags_);
  current_node_ = 0;
  uint16_t flags = sf::Top;
  // Any one of the three makes the root strict: module code, the caller's setting or a directive
  // in the program itself.
  if (source_type_.module_kind == jyr_span::ModuleKind::Module || strict_from_start || has_use_strict_directive(program)) {
    flags |= sf::StrictMode;
  }
  const ScopeId root = scoping_.add_scope(kNoId, 0, flags);
  scope_state_.push_back(ScopeState{root, kNoId, 1, 0});
  program.scope_id = to_cell(root);
  current_scope_ = root;
}

// The remaining references are resolved before the Program checks run, so those checks see the
// final state. The root's open mark is cleared here directly.
void SemanticBuilder::program_end(const Program& program) {
  resolve_all_references();
  if (check_syntax_error && node_checks) node_checks(*this, AstKind::Program, program);
  scope_state_[0].open = 0;
}

// ---- Functions, parameters and batches ----

uint32_t SemanticBuilder::function_begin(const jyr_ast::Function& function) {
  // The old function node is returned for the caller to put back when the function ends. A
  // declaration's name is bound now, before the function's own scope is entered, so it lands in
  // the surrounding scope.
  const uint32_t saved = current_function_node_;
  current_function_node_ = current_node_;
  if (function.type == FunctionType::FunctionDeclaration || function.type == FunctionType::TSDeclareFunction) {
    bind_function_name(function);
  }
  return saved;
}

// The name of a function expression is bound after its scope is entered, which keeps it out of the
// surrounding scope: in «let f = function g() {}», g is visible only inside.
void SemanticBuilder::function_scope_begin(const jyr_ast::Function& function) {
  if (function.type == FunctionType::FunctionExpression ||
      function.type == FunctionType::TSEmptyBodyFunctionExpression) {
    bind_function_name(function);
    // A getter or setter written in an object literal.
    const AstNode& parent = nodes_.parent_node(current_node_);
    if (parent.kind == AstKind::ObjectProperty) {
      const auto& property = parent.as<ObjectProperty>();
      // A function used as the computed key of an accessor has the same parent but is not the
      // accessor: in «{ get [function () {}]() {} }» only the value function gets the flag.
      const bool is_key = property.key.tag == expr::FunctionExpression && property.key.node == &function;
      if (!is_key && property.kind == PropertyKind::Get) scoping_.add_scope_flags(current_scope_, sf::GetAccessor);
      if (!is_key && property.kind == PropertyKind::Set) scoping_.add_scope_flags(current_scope_, sf::SetAccessor);
    }
  }
}

// Opens a nested batch at the end of the queue. With 5 entries queued and a start of 2, it returns
// 2 and sets the start to 5; `resolution_end` must get that 2 back.
uint32_t SemanticBuilder::resolution_begin() {
  const uint32_t saved = static_cast<uint32_t>(unresolved_start_);
  unresolved_start_ = unresolved_.size();
  return saved;
}

// Restoring the start puts whatever is still queued into the outer batch. With `run` false the
// whole batch is left to it.
void SemanticBuilder::resolution_end(uint32_t saved, bool run) {
  if (run) resolve_references();
  unresolved_start_ = saved;
}

// The end of a function's or arrow's parameter list. What the batch leaves unresolved can only be
// declared outside the function: the body's own declarations land in the same scope as the
// parameters but are not visible to parameter expressions, so later attempts start outside.
void SemanticBuilder::parameters_end(uint32_t saved, bool run) {
  // In «function f(a = x) { var x; }» the x of the default value is still queued here. Moving its
  // start to the parent scope keeps a later attempt from finding the body's x. The function's
  // scope must still be current, as its parent is read from it.
  const size_t batch = unresolved_start_;
  if (run) resolve_references();
  const ScopeId outside = scoping_.scope_parent_id(current_scope_);
  for (size_t i = batch; i < unresolved_.size(); ++i) {
    if (outside != kNoId) unresolved_[i].start = outside;
  }
  unresolved_start_ = saved;
}

// ---- Classes ----

uint32_t SemanticBuilder::class_begin(const Class& klass) {
  // The whole flag set is saved, not just the Class bit, so `class_end` restores the right state
  // for a class inside another. A declaration's name goes through `declare_lexical` into the
  // surrounding scope, which can cancel a block function's hoist.
  const uint32_t saved = node_flags_;
  node_flags_ |= nf::Class;
  if (klass.type == ClassType::ClassDeclaration && klass.id) {
    klass.id->symbol_id = to_cell(declare_lexical(*klass.id, current_scope_, yf::Class, yf::ClassExcludes));
  }
  return saved;
}

// A class expression's name is bound in the class's own scope, so in «let C = class D {}» the name
// D does not reach the surrounding code.
void SemanticBuilder::class_scope_begin(const Class& klass) {
  if (klass.type == ClassType::ClassExpression && klass.id) {
    klass.id->symbol_id = to_cell(declare_lexical(*klass.id, current_scope_, yf::Class, yf::ClassExcludes));
  }
}

// The current node is the ClassBody and its parent the Class. Passing the class open so far links
// the new one to it, and `class_end` follows that link back.
void SemanticBuilder::class_body_begin(const ClassBody& body) {
  const NodeId class_node = nodes_.parent_id(current_node_);
  current_class_ = classes_.declare_class_body(body, class_node, current_class_);
}

void SemanticBuilder::class_end(const Class& klass, uint32_t saved) {
  // The Class node flag goes back to what it was before this class (kept inside an outer class).
  node_flags_ = static_cast<uint8_t>(saved);
  // Steps out only for a class with a body, since `class_body_begin` made a class current for that
  // case alone.
  if (klass.body && current_class_) current_class_ = classes_.parent(*current_class_);
}

// A use is recorded with the innermost open class; a declaration inside a class needs nothing more
// here. Outside any class both are errors, reported only while syntax checks are on.
void SemanticBuilder::private_name(const PrivateIdentifier& name, bool use) {
  if (current_class_) {
    if (!use) return;
    PrivateIdentifierReference reference;
    reference.element_ids = classes_.get_element_ids(*current_class_, name.name.text, true);
    reference.name = name.name.text;
    reference.span = name.span;
    reference.id = current_node_;
    classes_.add_private_identifier_reference(*current_class_, std::move(reference));
  } else if (check_syntax_error) {
    report_error(private_name_outside_class(name.name.text, name.span));
  }
}

// Ids are handed out in order, so the table size before the visit is the id the next node gets.
// Comparing the stored pointer confirms that this node is the initialiser itself before its id is
// written.
void SemanticBuilder::field_value(const Expression& value) {
  const NodeId id = nodes_.size();
  visit_expression(value);
  // The initialiser's own node is the first one entered (none when the walk stopped first).
  if (id < nodes_.size() && nodes_.get_node(id).node == value.as<NodeHead>()) value.as<NodeHead>()->node_id = to_cell(id);
}

// ---- Labels ----

void SemanticBuilder::label_push(const LabeledStatement& statement) {
  label_stack_.push_back(LabelEntry{statement.label.name.text, current_node_, false});
}

// A label's jumps lie inside its statement, so by the time the entry is popped `used` is final.
void SemanticBuilder::label_pop() {
  const LabelEntry entry = label_stack_.back();
  label_stack_.pop_back();
  if (!entry.used) unused_labels_.push_back(entry.node);
}

// Searches from the innermost label outwards and marks the first match. A jump to an unknown label
// marks nothing here.
void SemanticBuilder::jump_label(const LabelIdentifier& label) {
  for (auto it = label_stack_.rbegin(); it != label_stack_.rend(); ++it) {
    if (it->name == label.name.text) {
      it->used = true;
      return;
    }
  }
}

// ---- Calls and references ----

void SemanticBuilder::call_begin(const CallExpression& call) {
  // «eval?.(s)» is an indirect eval: the callee flag and the fact are still noted, but the scope
  // is not marked as holding a direct eval.
  if (!is_specific_id(call.callee, "eval")) return;
  nodes_.add_flags(current_node_, jyr_syntax::node_flags::EvalCallee);
  facts_.eval_call();
  if (!call.optional) scoping_.add_scope_flags(current_scope_, sf::DirectEval);
}

// The reference is queued, not resolved at once, because its declaration may come later, as in
// «f(); function f() {}». It remembers the current scope as the place to start looking. The
// identifier's own node must be current, since its id is stored and may receive the arguments
// flag.
inline void SemanticBuilder::reference(const IdentifierReference& ref, uint8_t flags) {
  const NameId name = scoping_.names().intern(ref.name.text);
  const ReferenceId id = scoping_.create_reference(Reference{current_node_, current_scope_, kNoId, flags, name});
  ref.reference_id = to_cell(id);
  unresolved_.push_back(UnresolvedReference{name, id, current_scope_});
  if (__builtin_expect(name == scoping_.names().arguments_id(), 0)) {
    nodes_.add_flags(current_node_, jyr_syntax::node_flags::ArgumentsName);
    facts_.arguments_reference(arguments_read_through_member(nodes_, current_node_));
  }
}

// The reference is made between entering and leaving the node, so that it records the identifier's
// id and not its parent's.
inline void SemanticBuilder::reference_node(const IdentifierReference& ref, uint8_t flags) {
  const NodeId parent = current_node_;
  enter_node(AstKind::IdentifierReference, ref);
  reference(ref, flags);
  leave_leaf(AstKind::IdentifierReference, ref, parent);
}

}  // namespace jyr_semantic
