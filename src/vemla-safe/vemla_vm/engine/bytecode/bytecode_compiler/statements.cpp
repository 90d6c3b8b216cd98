// Statements: dispatch, statement lists, blocks with their declaration instantiation, variable
// declarations, if, loops, switch, labelled statements, break, continue, throw and with.

#include <algorithm>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/classes.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_code.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/patterns.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/declaration_walks.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

Output compile_identifier(CompileContext& c, const jyr_ast::IdentifierReference& id);

namespace {

namespace ast = jyr_ast;
namespace st = jyr_ast::stmt;
namespace ex = jyr_ast::expr;
namespace yf = jyr_syntax::symbol_flags;
using I = Instruction;

[[noreturn]] void statement_tree_shape_broken() { engine_fault("statement compiler: a statement tree in a shape the parser never makes"); }

// Scope marks of a block: true = its declarative environment was entered, false = a slot.
using ScopeMarks = zw::SmallVector<bool, 8>;

void close_scopes(CompileContext& c, const ScopeMarks& marks) {
  for (size_t i = marks.size(); i-- > 0;) {
    if (marks[i])
      c.exit_declarative_environment();
    else
      c.release_stack_binding();
  }
}

bool has_environment_mark(const ScopeMarks& marks) {
  for (bool m : marks)
    if (m) return true;
  return false;
}

uint32_t symbol_of(const ast::BindingIdentifier& id) {
  auto s = jyr_syntax::from_cell(id.symbol_id);
  if (!s) statement_tree_shape_broken();
  return *s;
}

// A lexical binding of a block: in the environment (created by name) or in a new slot.
void declare_block_binding(CompileContext& c, const ast::BindingIdentifier& id, ScopeMarks& marks, bool is_const,
                           bool force_environment) {
  uint32_t s = symbol_of(id);
  if (force_environment || c.binding_needs_environment(s)) {
    if (!has_environment_mark(marks)) {
      c.enter_declarative_environment();
      marks.push_back(true);
    }
    c.exe.add_instruction_with_identifier(is_const ? I::CreateImmutableBinding : I::CreateMutableBinding,
                                          c.symbol_name_string(s));
    return;
  }
  c.allocate_stack_binding(s, false);
  marks.push_back(false);
}

// A block's function declaration: the function object in a slot, or in the environment under
// its name. Repeated names always live in the environment; each declaration makes its function
// object at block entry, and the binding ends holding the last one. `first`: no earlier
// declaration of the name in the block.
void instantiate_block_function(CompileContext& c, const ast::Function& f, ScopeMarks& marks, bool force_environment,
                                bool repeated, bool first) {
  if (!f.id) statement_tree_shape_broken();
  const uint32_t s = symbol_of(*f.id);
  if (block_function_hoisted(c, s)) {
    compile_function_expression(c, f);
    if (put_value(c, binding_place(c, *f.id))) statement_tree_shape_broken();
    return;
  }
  Value name = c.symbol_name_string(s);
  if (!repeated && !force_environment && !c.binding_needs_environment(s)) {
    compile_function_expression(c, f);
    c.allocate_stack_binding(s, true);
    marks.push_back(false);
    return;
  }
  if (!has_environment_mark(marks)) {
    c.enter_declarative_environment();
    marks.push_back(true);
  }
  if (first) {
    c.exe.add_instruction_with_identifier(I::CreateMutableBinding, name);
  }
  compile_function_expression(c, f);
  c.exe.add_instruction_with_identifier(I::ResolveBinding, name);
  c.add(first ? I::InitializeReferencedBinding : I::PutValue);
}

void instantiate_block_declarations(CompileContext& c, const ast::Vec<ast::Statement>& list, ScopeMarks& marks,
                                    bool force_environment) {
  // Function names met more than once in this block, sorted (a block may declare thousands of
  // functions), and whether each one's binding was made yet.
  std::vector<std::string_view> repeated;
  std::vector<bool> instantiated;
  {
    std::vector<std::string_view> names;
    // Most blocks declare nothing of their own: this pass finds that, and the one below is skipped.
    bool declares = false;
    for (const ast::Statement& s : list) {
      const ast::Statement* at = &s;
      while (at->tag == st::LabeledStatement) at = &at->as<ast::LabeledStatement>()->body;
      if (at->tag == st::ClassDeclaration ||
          (at->tag == st::VariableDeclaration &&
           at->as<ast::VariableDeclaration>()->kind != ast::VariableDeclarationKind::Var))
        declares = true;
      if (at->tag != st::FunctionDeclaration) continue;
      declares = true;
      if (!at->as<ast::Function>()->id) continue;
      c.heap().grow([&] { names.push_back(at->as<ast::Function>()->id->name.text); });
    }
    if (!declares) return;
    std::sort(names.begin(), names.end());
    for (size_t i = 1; i < names.size(); ++i)
      if (names[i] == names[i - 1] && (repeated.empty() || repeated.back() != names[i]))
        c.heap().grow([&] { repeated.push_back(names[i]); });
    c.heap().grow([&] { instantiated.assign(repeated.size(), false); });
  }
  syntax_ops::BoundNameList names;
  for (const ast::Statement& s : list) {
    const ast::Statement* at = &s;
    while (at->tag == st::LabeledStatement) at = &at->as<ast::LabeledStatement>()->body;
    switch (at->tag) {
      case st::VariableDeclaration: {
        const auto* d = at->as<ast::VariableDeclaration>();
        if (d->kind == ast::VariableDeclarationKind::Var) break;
        for (const ast::VariableDeclarator& v : d->declarations) {
          names.clear();
          syntax_ops::bound_names(v.id, names);
          for (const ast::BindingIdentifier* id : names)
            declare_block_binding(c, *id, marks, d->kind == ast::VariableDeclarationKind::Const, force_environment);
        }
        break;
      }
      case st::FunctionDeclaration: {
        const auto& f = *at->as<ast::Function>();
        bool is_repeated = false, first = true;
        if (f.id && !repeated.empty()) {
          const auto r = std::lower_bound(repeated.begin(), repeated.end(), f.id->name.text);
          if (r != repeated.end() && *r == f.id->name.text) {
            is_repeated = true;
            const size_t k = static_cast<size_t>(r - repeated.begin());
            first = !instantiated[k];
            instantiated[k] = true;
          }
        }
        instantiate_block_function(c, f, marks, force_environment, is_repeated, first);
        break;
      }
      case st::ClassDeclaration: {
        const auto* k = at->as<ast::Class>();
        if (k->id) declare_block_binding(c, *k->id, marks, false, force_environment);
        break;
      }
      default: break;
    }
  }
}

}  // namespace

// One named output on every path, made in the caller's record (a copy out of a record on the
// stack is read back right after its field stores, and waits for them).
Output binding_place(CompileContext& c, const ast::BindingIdentifier& id) {
  uint32_t s = symbol_of(id);
  Output o;
  if (const StackBinding* b = c.stack_binding_of(s, StackBindingKind::Symbol)) {
    // No name: the declaration itself writes a const binding, so the place never throws with it.
    o.tag = OutputTag::StackSlot;
    o.slot = b->slot;
    o.assignable = true;
    return o;
  }
  // The symbol's name String, made once per compile (the text is the symbol's name).
  Value name = c.symbol_name_string(s);
  const uint32_t scope = c.scoping.symbol_scope_id(s);
  const uint32_t flags = c.scoping.symbol_flags(s);
  const bool var_like = (flags & (yf::FunctionScopedVariable | yf::Function)) != 0;
  const bool top = (c.scoping.scope_flags(scope) & jyr_syntax::scope_flags::Top) != 0;
  // The declaration's own scope chain: static unless eval or with intervene.
  const bool is_static = !c.scope_may_gain_bindings(scope);
  o.name = name;
  auto site = is_static ? c.exe.new_site() : std::nullopt;
  if (site && top && c.global_code) {
    o.tag = OutputTag::GlobalAtSite;
    o.site = *site;
    o.lexical = !var_like;
    return o;
  }
  if (site && !(top && var_like)) {
    o.tag = OutputTag::BindingAtSite;
    o.site = *site;
    return o;
  }
  if (var_like) {
    c.exe.add_instruction_with_identifier_and_cache(I::ResolveBindingWithCache, name, c.cache_of_name(id.name.text));
    o.tag = OutputTag::CachedReference;
    return o;
  }
  c.exe.add_instruction_with_identifier(I::ResolveBinding, name);
  o.tag = OutputTag::Reference;
  return o;
}

Output var_assignment_place(CompileContext& c, const ast::BindingIdentifier& id) {
  if (c.with_depth == 0) return binding_place(c, id);
  Output o;
  o.name = c.string(id.name.text);
  c.exe.add_instruction_with_identifier(I::ResolveBinding, o.name);
  o.tag = OutputTag::Reference;
  return o;
}

namespace {

bool is_reference_place(const Output& p) {
  return p.tag == OutputTag::Reference || p.tag == OutputTag::ReferenceAtSite || p.tag == OutputTag::CachedReference ||
         p.tag == OutputTag::PropertyReference;
}

}  // namespace

// Variable declarations; true when a declarator always throws.
bool compile_variable_declaration(CompileContext& c, const ast::VariableDeclaration& d) {
  using K = ast::VariableDeclarationKind;
  if (d.kind == K::Using || d.kind == K::AwaitUsing) {
    c.refuse(d.kind == K::Using ? "using declarations are not supported" : "await using declarations are not supported");
    return false;
  }
  const bool lexical = d.kind != K::Var;
  for (const ast::VariableDeclarator& v : d.declarations) {
    if (v.id.tag != ast::binding::BindingIdentifier) {
      // A pattern always has an initialiser here (for-in/of heads bind theirs themselves).
      if (!v.init) statement_tree_shape_broken();
      if (compile_binding_pattern_with_literal(c, v.id, v.init, lexical)) return true;
      continue;
    }
    const auto& id = *v.id.as<ast::BindingIdentifier>();
    if (!v.init) {
      if (!lexical) continue;
      Output p = binding_place(c, id);
      if (p.tag == OutputTag::StackSlot) continue;  // the slot already holds undefined
      c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
      initialize_binding(c, p, false);
      continue;
    }
    Output p = lexical ? binding_place(c, id) : var_assignment_place(c, id);
    const bool push = is_reference_place(p) && !is_literal(v.init);
    if (push) c.add(I::PushReference);
    if (is_anonymous_function_definition(v.init)) {
      c.exe.add_instruction_with_constant(I::StoreConstant, c.string(id.name.text));
      c.name_source = 0;
    }
    if (compile_expression_get_value(c, v.init)) return true;
    c.name_source = 2;
    if (push) c.add(I::PopReference);
    if (lexical) {
      initialize_binding(c, p, false);
    } else if (put_value(c, p)) {
      return true;
    }
  }
  return false;
}

namespace {

// The body of an if. A function declaration there (sloppy code only) is compiled as if it were
// the only statement of a block, which gets the function's binding (ECMAScript B.3.3 FunctionDeclarations
// in IfStatement Statement Clauses).
StatementOutcome compile_if_body(CompileContext& c, const ast::Statement& body) {
  if (body.tag != st::FunctionDeclaration) return compile_statement(c, body);
  if (c.unreachable()) return StatementOutcome::abrupt_by(AbruptKind::Return);
  ast::Vec<ast::Statement> block;
  block.ptr = const_cast<ast::Statement*>(&body);
  block.len = block.cap = 1;
  return compile_block_body(c, block);
}

[[gnu::noinline]] StatementOutcome compile_if(CompileContext& c, const ast::IfStatement& s) {
  auto jumps = compile_condition_jumps(c, s.test, false);
  if (!jumps) return StatementOutcome::abrupt_by(AbruptKind::Throw);
  c.push_flow(FlowKind::UpdateEmpty);
  StatementOutcome a = compile_if_body(c, s.consequent);
  c.exit_update_empty_scope(c.ignore_completion_values);
  if (c.ignore_completion_values && !s.alternate) {
    c.set_jumps_here(*jumps);
    return StatementOutcome::with_value();
  }
  std::optional<JumpSlot> skip;
  if (!a.is_abrupt() && !c.unreachable()) skip = c.exe.add_instruction_with_jump_slot(I::Jump);
  c.set_jumps_here(*jumps);
  if (!s.alternate) {
    c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
  } else {
    c.push_flow(FlowKind::UpdateEmpty);
    compile_if_body(c, s.alternate);
    c.exit_update_empty_scope(c.ignore_completion_values);
  }
  if (skip) c.exe.set_jump_target_here(*skip);
  return StatementOutcome::with_value();
}

// Loop frame: F1-F4 and F5-F8. The loop value and the guard that drops it on a throw exist only
// where completion values are kept (scripts, eval): elsewhere (function bodies) the loop is bare,
// so an iteration runs no handler push and pop. No guard: the loop is bare.
std::optional<JumpSlot> begin_loop(CompileContext& c, LabelList&& labels) {
  if (c.ignore_completion_values) {
    c.push_flow(FlowKind::Loop);
    c.flow.back().labels = std::move(labels);
    c.flow.back().bare = true;
    return std::nullopt;
  }
  c.add(I::Empty);
  c.exe.add_instruction_with_constant(I::LoadConstant, Value::undefined());
  ++c.exe.stack_depth;
  c.push_flow(FlowKind::LoopValue);
  c.push_flow(FlowKind::Loop);
  c.flow.back().labels = std::move(labels);
  return c.exe.add_instruction_with_jump_slot(I::PushExceptionJumpTarget);
}

void end_loop(CompileContext& c, std::optional<JumpSlot> guard, const JumpList& exits, uint32_t continue_position) {
  if (!guard) {
    c.set_jumps_here(exits);
    c.exit_loop(continue_position);
    return;
  }
  c.exe.set_jump_target_here(*guard);
  c.add(I::UpdateEmpty);
  c.add(I::Throw);
  c.set_jumps_here(exits);
  c.exit_loop(continue_position);
  c.drop_flow(FlowKind::LoopValue);
  --c.exe.stack_depth;
}

bool is_boolean_literal(const ast::Expression& e, bool value) {
  const ast::Expression& x = without_parentheses(e);
  return x.tag == ex::BooleanLiteral && x.as<ast::BooleanLiteral>()->value == value;
}

// A loop's top test (jumps out when false) and its body with the back edge to `cont`; true when
// the test always throws (the body is then not compiled).
bool compile_test_and_body(CompileContext& c, const ast::Expression& test, const ast::Statement& body, uint32_t cont,
                           JumpList& exits) {
  if (test) {
    auto j = compile_condition_jumps(c, test, false);
    if (!j) return true;
    exits = std::move(*j);
  }
  StatementOutcome out = compile_statement(c, body);
  if (!out.is_abrupt() && !c.unreachable()) c.exe.add_backward_jump(cont);
  return false;
}

StatementOutcome compile_while(CompileContext& c, const ast::WhileStatement& s, LabelList&& labels) {
  std::optional<JumpSlot> guard = begin_loop(c, std::move(labels));
  uint32_t cont;
  if (!c.ignore_completion_values) {
    JumpSlot j = c.exe.add_instruction_with_jump_slot(I::Jump);
    cont = c.exe.capture_loop_head();
    c.add(I::LoadReplace);
    c.exe.set_jump_target_here(j);
  } else {
    cont = c.exe.capture_loop_head();
  }
  JumpList exits;
  const ast::Expression no_test;
  bool abrupt = compile_test_and_body(c, is_boolean_literal(s.test, true) ? no_test : s.test, s.body, cont, exits);
  end_loop(c, guard, exits, cont);
  return abrupt ? StatementOutcome::abrupt_by(AbruptKind::Throw) : StatementOutcome::with_value();
}

StatementOutcome compile_do_while(CompileContext& c, const ast::DoWhileStatement& s,
                                  LabelList&& labels) {
  std::optional<JumpSlot> guard = begin_loop(c, std::move(labels));
  std::optional<JumpSlot> entry;
  uint32_t cont;
  if (c.ignore_completion_values && is_boolean_literal(s.test, true)) {
    cont = c.exe.capture_loop_head();
  } else {
    entry = c.exe.add_instruction_with_jump_slot(I::Jump);
    cont = c.exe.capture_loop_head();
    if (!c.ignore_completion_values) c.add(I::LoadReplace);
  }
  JumpList exits;
  if (is_boolean_literal(s.test, false)) {
    exits.push_back(c.exe.add_instruction_with_jump_slot(I::Jump));
  } else if (!is_boolean_literal(s.test, true)) {
    auto j = compile_condition_jumps(c, s.test, false);
    if (j) exits = std::move(*j);
  }
  if (entry) c.exe.set_jump_target_here(*entry);
  StatementOutcome body = compile_statement(c, s.body);
  if (!body.is_abrupt() && !c.unreachable()) c.exe.add_backward_jump(cont);
  end_loop(c, guard, exits, cont);
  return StatementOutcome::with_value();
}

bool is_simple_operand(const ast::Expression& e, int members) {
  switch (e.tag) {
    case ex::BooleanLiteral:
    case ex::NullLiteral:
    case ex::NumericLiteral:
    case ex::StringLiteral:
    case ex::Identifier:
    case ex::ThisExpression: return true;
    case ex::UnaryExpression: {
      const auto* u = e.as<ast::UnaryExpression>();
      return u->operator_ == ast::UnaryOperator::UnaryNegation && u->argument.tag == ex::NumericLiteral;
    }
    case ex::StaticMemberExpression: {
      const auto* m = e.as<ast::StaticMemberExpression>();
      return !m->optional && members < 3 && is_simple_operand(m->object, members + 1);
    }
    default: return false;
  }
}

bool bottom_test_applies(const ast::Expression& test) {
  if (test.tag != ex::BinaryExpression) return false;
  const auto* b = test.as<ast::BinaryExpression>();
  if (static_cast<uint8_t>(b->operator_) > static_cast<uint8_t>(ast::BinaryOperator::GreaterEqualThan)) return false;
  return is_simple_operand(b->left, 0) && is_simple_operand(b->right, 0);
}

StatementOutcome compile_for(CompileContext& c, const ast::ForStatement& s, LabelList&& labels) {
  ScopeMarks marks;
  std::vector<Value> per_iteration;
  // 1. Head.
  bool head_throws = false;
  if (s.init) {
    if (s.init.tag == ast::ext::VariableDeclaration) {
      const auto* d = s.init.as<ast::VariableDeclaration>();
      if (d->kind != ast::VariableDeclarationKind::Var) {
        const bool is_const = d->kind == ast::VariableDeclarationKind::Const;
        for (const ast::VariableDeclarator& v : d->declarations) {
          syntax_ops::BoundNameList names;
          syntax_ops::bound_names(v.id, names);
          for (const ast::BindingIdentifier* bound : names) {
          const auto& id = *bound;
          uint32_t sym = symbol_of(id);
          if (c.binding_needs_environment(sym)) {
            if (!has_environment_mark(marks)) {
              c.add(I::EnterDeclarativeEnvironment);
              c.push_flow(FlowKind::DeclarativeEnvironment);
              marks.push_back(true);
            }
            c.exe.add_instruction_with_identifier(is_const ? I::CreateImmutableBinding : I::CreateMutableBinding,
                                                  c.symbol_name_string(sym));
            if (!is_const) per_iteration.push_back(c.symbol_name_string(sym));
          } else {
            c.allocate_stack_binding(sym, false);
            marks.push_back(false);
          }
          }
        }
      }
      head_throws = compile_variable_declaration(c, *d);
    } else {
      head_throws = compile_expression_get_value(c, ast::Expression::from(s.init));
    }
  }
  if (head_throws) {
    close_scopes(c, marks);
    return StatementOutcome::abrupt_by(AbruptKind::Throw);
  }
  auto copy_bindings = [&] {
    if (per_iteration.empty()) return;
    if (per_iteration.size() == 1) {
      c.exe.add_instruction_with_identifier(I::ResolveBinding, per_iteration[0]);
      c.add(I::GetValue);
      c.add(I::ExitDeclarativeEnvironment);
      c.add(I::EnterDeclarativeEnvironment);
      c.exe.add_instruction_with_identifier(I::CreateMutableBinding, per_iteration[0]);
      c.exe.add_instruction_with_identifier(I::ResolveBinding, per_iteration[0]);
      c.add(I::InitializeReferencedBinding);
      return;
    }
    for (Value n : per_iteration) {
      c.exe.add_instruction_with_identifier(I::ResolveBinding, n);
      c.add(I::GetValue);
      c.add(I::Load);
    }
    c.add(I::ExitDeclarativeEnvironment);
    c.add(I::EnterDeclarativeEnvironment);
    for (size_t i = per_iteration.size(); i-- > 0;) {
      c.exe.add_instruction_with_identifier(I::CreateMutableBinding, per_iteration[i]);
      c.exe.add_instruction_with_identifier(I::ResolveBinding, per_iteration[i]);
      c.add(I::Store);
      c.add(I::InitializeReferencedBinding);
    }
  };
  // 2. The first per-iteration copy.
  copy_bindings();
  // 3. The loop frame.
  std::optional<JumpSlot> guard = begin_loop(c, std::move(labels));
  JumpList exits;
  std::optional<JumpSlot> bottom_exit;
  bool abrupt = false;
  uint32_t cont = 0;
  const bool bottom = per_iteration.empty() && c.ignore_completion_values && s.test && bottom_test_applies(s.test);
  if (bottom) {
    auto j = compile_condition_jumps(c, s.test, false);
    if (!j) {
      abrupt = true;
      cont = c.exe.size();
    } else {
      exits = std::move(*j);
      uint32_t body_start = c.exe.capture_loop_head();
      compile_statement(c, s.body);
      cont = c.exe.capture_loop_head();
      if (s.update) compile_expression_for_effect(c, s.update);
      auto back = compile_condition_jumps(c, s.test, true);
      if (back)
        for (JumpSlot b : *back) c.exe.set_jump_target(b, body_start);
      if (!c.unreachable()) bottom_exit = c.exe.add_instruction_with_jump_slot(I::Jump);
    }
  } else if (per_iteration.empty() && c.ignore_completion_values && !s.update) {
    cont = c.exe.capture_loop_head();
    abrupt = compile_test_and_body(c, s.test, s.body, cont, exits);
  } else {
    JumpSlot entry = c.exe.add_instruction_with_jump_slot(I::Jump);
    cont = c.exe.capture_loop_head();
    if (!c.ignore_completion_values) c.add(I::LoadReplace);
    copy_bindings();
    if (s.update) {
      if (c.ignore_completion_values)
        compile_expression_for_effect(c, s.update);
      else
        compile_expression_get_value(c, s.update);
    }
    c.exe.set_jump_target_here(entry);
    abrupt = compile_test_and_body(c, s.test, s.body, cont, exits);
  }
  if (bottom_exit) exits.push_back(*bottom_exit);
  end_loop(c, guard, exits, cont);
  close_scopes(c, marks);
  return abrupt ? StatementOutcome::abrupt_by(AbruptKind::Throw) : StatementOutcome::with_value();
}

// The value of a constant case test, or none.
std::optional<Value> case_constant(CompileContext& c, const ast::Expression& t) {
  switch (t.tag) {
    case ex::BooleanLiteral: return Value::boolean(t.as<ast::BooleanLiteral>()->value);
    case ex::NullLiteral: return Value::null();
    case ex::NumericLiteral: return number_constant(c.heap(), t.as<ast::NumericLiteral>()->value);
    case ex::StringLiteral: {
      const auto* s = t.as<ast::StringLiteral>();
      if (s->lone_surrogates) return std::nullopt;
      return c.string(s->value);
    }
    case ex::UnaryExpression: {
      const auto* u = t.as<ast::UnaryExpression>();
      if (u->operator_ != ast::UnaryOperator::UnaryNegation || u->argument.tag != ex::NumericLiteral) return std::nullopt;
      return number_constant(c.heap(), -u->argument.as<ast::NumericLiteral>()->value);
    }
    default: return std::nullopt;
  }
}

StatementOutcome compile_switch(CompileContext& c, const ast::SwitchStatement& s,
                                LabelList&& labels) {
  // 1-2. The discriminant.
  if (compile_expression_get_value(c, s.discriminant)) return StatementOutcome::abrupt_by(AbruptKind::Throw);
  if (s.cases.empty()) {
    c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
    return StatementOutcome::known(Value::undefined());
  }
  // 3. The discriminant slot and the switch entry.
  const uint32_t slot = c.exe.stack_depth;
  c.add(I::Load);
  ++c.exe.stack_depth;
  c.push_flow(FlowKind::LoopValue);
  c.push_flow(FlowKind::Switch);
  c.flow.back().labels = std::move(labels);
  // 4. Lexical declarations of all clauses. A binding declared in one clause can be read from
  // another before its declaration ran, so they live in the environment, where that read throws.
  ScopeMarks marks;
  for (const ast::SwitchCase& k : s.cases) instantiate_block_declarations(c, k.consequent, marks, true);
  // 5. Dispatch choice.
  bool table = slot <= kMaxU16;
  uint32_t constant_cases = 0;
  for (const ast::SwitchCase& k : s.cases) {
    if (!k.test) continue;
    ++constant_cases;
    if (!case_constant(c, k.test)) table = false;
  }
  table = table && c.exe.constants().size() + constant_cases < kWideConstantThreshold;
  struct Record {
    enum class Kind : uint8_t { None, Compare, Table, Default } kind = Kind::None;
    JumpSlot jump;
    bool has_jump = false;
    uint32_t entry = 0;
  };
  // Most switches have a few dozen clauses at most: their lists stay inside the frame.
  zw::SmallVector<Record, 16> records;
  for (size_t i = 0; i < s.cases.size(); ++i) records.push_back(Record{});
  std::optional<size_t> default_clause;
  uint32_t table_index = 0;
  zw::SmallVector<uint16_t, 32> table_constants;
  bool dispatch_throws = false;
  if (table) {
    table_index = c.exe.add_switch_case_list();
    uint32_t entry = 0;
    for (size_t i = 0; i < s.cases.size(); ++i) {
      const ast::SwitchCase& k = s.cases[i];
      if (!k.test) {
        records[i].kind = Record::Kind::Default;
        default_clause = i;
        continue;
      }
      records[i].kind = Record::Kind::Table;
      records[i].entry = entry++;
      table_constants.push_back(static_cast<uint16_t>(c.exe.add_constant(*case_constant(c, k.test))));
    }
    c.exe.add_instruction_with_two_immediates(I::JumpToCase, slot, table_index);
  } else {
    for (size_t i = 0; i < s.cases.size() && !dispatch_throws; ++i) {
      const ast::SwitchCase& k = s.cases[i];
      if (!k.test) {
        records[i].kind = Record::Kind::Default;
        default_clause = i;
        continue;
      }
      c.exe.add_instruction_with_immediate(I::GetValueFromIndex, slot);
      c.add(I::Load);
      c.note_stack_value();
      bool t = compile_expression_get_value(c, k.test);
      c.forget_stack_value();
      if (t) {
        dispatch_throws = true;
        break;
      }
      c.add(I::IsStrictlyEqual);
      records[i].kind = Record::Kind::Compare;
      records[i].jump = c.exe.add_instruction_with_jump_slot(I::JumpIfTrue);
      records[i].has_jump = true;
    }
  }
  std::optional<JumpSlot> no_match;
  if (!dispatch_throws) {
    if (default_clause) {
      records[*default_clause].jump = c.exe.add_instruction_with_jump_slot(I::Jump);
      records[*default_clause].has_jump = true;
    } else {
      if (!c.ignore_completion_values) {
        c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
        c.exe.add_instruction_with_immediate(I::PutValueToIndex, slot);
      }
      no_match = c.exe.add_instruction_with_jump_slot(I::Jump);
    }
  }
  // 7. Clause bodies.
  zw::SmallVector<uint32_t, 32> table_targets;
  for (size_t i = 0; i < table_constants.size(); ++i) table_targets.push_back(0);
  bool previous_falls_through = false;
  for (size_t i = 0; i < s.cases.size(); ++i) {
    const Record& r = records[i];
    const bool entered = r.kind == Record::Kind::Table || r.has_jump;
    if (entered) {
      std::optional<JumpSlot> over;
      if (previous_falls_through && !c.ignore_completion_values) over = c.exe.add_instruction_with_jump_slot(I::Jump);
      if (r.kind == Record::Kind::Table) {
        c.exe.mark_table_target_here();
        table_targets[r.entry] = c.exe.size();
      } else {
        c.exe.set_jump_target_here(r.jump);
      }
      if (!c.ignore_completion_values) {
        c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
        c.exe.add_instruction_with_immediate(I::PutValueToIndex, slot);
      }
      if (over) c.exe.set_jump_target_here(*over);
    }
    const ast::SwitchCase& k = s.cases[i];
    if (k.consequent.empty()) {
      previous_falls_through = true;
      continue;
    }
    if (!c.ignore_completion_values) {
      c.exe.add_instruction_with_immediate(I::GetValueFromIndex, slot);
      c.add(I::Load);
      c.note_stack_value();
    }
    StatementOutcome out = compile_statement_list(c, k.consequent);
    if (out.is_abrupt()) {
      if (!c.ignore_completion_values) c.forget_stack_value();
      previous_falls_through = false;
      continue;
    }
    if (!c.ignore_completion_values) {
      c.forget_stack_value();
      if (!c.unreachable()) c.add(I::UpdateEmpty);
      c.exe.add_instruction_with_immediate(I::PutValueToIndex, slot);
    }
    previous_falls_through = !c.unreachable();
  }
  if (table) {
    c.exe.add_switch_cases(table_index, std::span<const uint16_t>(table_constants.data(), table_constants.size()),
                           std::span<const uint32_t>(table_targets.data(), table_targets.size()));
  }
  // 8-10. No case matched: the default clause, or past the switch; then the breaks land here.
  if (no_match) c.exe.set_jump_target_here(*no_match);
  close_scopes(c, marks);
  c.set_jumps_here(c.top_flow(FlowKind::Switch).breaks);
  c.drop_flow(FlowKind::Switch);
  c.drop_flow(FlowKind::LoopValue);
  --c.exe.stack_depth;
  // 11. UpdateEmpty pops the slot; an empty result register takes the switch's value.
  if (!c.unreachable()) c.add(I::UpdateEmpty);
  return StatementOutcome::with_value();
}

StatementOutcome compile_labelled(CompileContext& c, const ast::Statement& s, LabelList&& labels);

StatementOutcome compile_labeled_statement(CompileContext& c, const ast::LabeledStatement& s,
                                           LabelList&& labels) {
  c.push_flow(FlowKind::Label);
  c.flow.back().label = s.label.name.text;
  labels.push_back(s.label.name.text);
  StatementOutcome out;
  switch (s.body.tag) {
    case st::DoWhileStatement:
    case st::ForInStatement:
    case st::ForOfStatement:
    case st::ForStatement:
    case st::LabeledStatement:
    case st::SwitchStatement:
    case st::WhileStatement: out = compile_labelled(c, s.body, std::move(labels)); break;
    default: out = compile_statement(c, s.body); break;
  }
  const FlowEntry& e = c.top_flow(FlowKind::Label);
  if (!e.breaks.empty()) {
    c.set_jumps_here(e.breaks);
    c.drop_flow(FlowKind::Label);
    return out.is_abrupt() ? StatementOutcome::with_value() : out;
  }
  c.drop_flow(FlowKind::Label);
  return out;
}

StatementOutcome compile_labelled(CompileContext& c, const ast::Statement& s, LabelList&& labels) {
  switch (s.tag) {
    case st::WhileStatement: return compile_while(c, *s.as<ast::WhileStatement>(), std::move(labels));
    case st::DoWhileStatement: return compile_do_while(c, *s.as<ast::DoWhileStatement>(), std::move(labels));
    case st::ForStatement: return compile_for(c, *s.as<ast::ForStatement>(), std::move(labels));
    case st::SwitchStatement: return compile_switch(c, *s.as<ast::SwitchStatement>(), std::move(labels));
    case st::LabeledStatement: return compile_labeled_statement(c, *s.as<ast::LabeledStatement>(), std::move(labels));
    case st::ForInStatement: return compile_for_in(c, *s.as<ast::ForInStatement>(), std::move(labels));
    case st::ForOfStatement: return compile_for_of(c, *s.as<ast::ForOfStatement>(), std::move(labels));
    default: statement_tree_shape_broken();
  }
}

StatementOutcome compile_with(CompileContext& c, const ast::WithStatement& w) {
  if (compile_expression_get_value(c, w.object)) return StatementOutcome::abrupt_by(AbruptKind::Throw);
  c.add(I::ToObject);
  // The object environment is entered over the lexical environment; a declarative-environment
  // entry brackets the body so that jumps out of it leave the environment.
  c.add(I::EnterObjectEnvironment);
  c.push_flow(FlowKind::DeclarativeEnvironment);
  ++c.with_depth;
  StatementOutcome out = compile_statement(c, w.body);
  --c.with_depth;
  c.exit_declarative_environment();
  return out;
}

}  // namespace

StatementOutcome compile_block_body(CompileContext& c, const ast::Vec<ast::Statement>& list) {
  ScopeMarks marks;
  instantiate_block_declarations(c, list, marks, false);
  StatementOutcome out = compile_statement_list(c, list);
  close_scopes(c, marks);
  return out;
}

namespace {

bool is_loop_statement(const ast::Statement& s) {
  return s.tag == st::WhileStatement || s.tag == st::DoWhileStatement || s.tag == st::ForStatement ||
         s.tag == st::ForInStatement || s.tag == st::ForOfStatement;
}

// Whether the completion value of statement `i` of a list is replaced before anything can read
// it: after it come only statements without a value (declarations, empty statements), then an
// expression statement or a loop, whose value is never empty. Asked for increasing positions of
// one list, it keeps the first statement with a value after the last position asked, so a list
// is scanned once (a run of declarations asked one by one cost a scan of the rest of the run each).
class ValueReplacedAfter {
 public:
  explicit ValueReplacedAfter(const ast::Vec<ast::Statement>& list) : list_(list) {}
  bool operator()(uint32_t i) {
    if (next_ <= i) {
      next_ = i + 1;
      while (next_ < list_.size() && has_no_value(list_[next_])) ++next_;
    }
    return next_ < list_.size() && (list_[next_].tag == st::ExpressionStatement || is_loop_statement(list_[next_]));
  }

 private:
  static bool has_no_value(const ast::Statement& n) {
    return n.tag == st::EmptyStatement || n.tag == st::VariableDeclaration || n.tag == st::FunctionDeclaration ||
           n.tag == st::ClassDeclaration;
  }
  const ast::Vec<ast::Statement>& list_;
  uint32_t next_ = 0;  // the first statement with a value after the last position asked
};

// A loop whose value is replaced, and which no break or continue leaves for a label outside it
// (none encloses it).
bool loop_value_dead(const CompileContext& c, ValueReplacedAfter& value_replaced_after, uint32_t i) {
  for (const FlowEntry& e : c.flow)
    if (e.kind == FlowKind::Label || !e.labels.empty()) return false;
  return value_replaced_after(i);
}

// A declaration whose code passes values through the result register, which holds the
// completion value of the statements before it (a declaration has none of its own).
bool declaration_uses_result(const ast::Statement& s) {
  if (s.tag == st::ClassDeclaration) return true;
  if (s.tag != st::VariableDeclaration) return false;
  const auto* d = s.as<ast::VariableDeclaration>();
  if (d->kind != ast::VariableDeclarationKind::Var) return true;
  for (const ast::VariableDeclarator& v : d->declarations)
    if (v.init) return true;
  return false;
}

}  // namespace

StatementOutcome compile_statement_list(CompileContext& c, const ast::Vec<ast::Statement>& list) {
  StatementOutcome out = StatementOutcome::empty();
  ValueReplacedAfter value_replaced_after(list);
  for (uint32_t i = 0; i < list.size(); ++i) {
    const ast::Statement& s = list[i];
    // A loop whose value nothing reads is compiled as in a function body: no loop value on the
    // stack, no exception target to drop it, the bottom-tested form.
    if (!c.ignore_completion_values && is_loop_statement(s) && loop_value_dead(c, value_replaced_after, i)) {
      c.ignore_completion_values = true;
      out = compile_statement(c, s);
      c.ignore_completion_values = false;
    } else if (!c.ignore_completion_values && declaration_uses_result(s) && !value_replaced_after(i)) {
      // The value before the declaration is kept around it.
      c.save_completion_value(false);
      out = compile_statement(c, s);
      c.restore_completion_value();
    } else {
      out = compile_statement(c, s);
    }
    if (out.is_abrupt()) break;
  }
  return out;
}

namespace {

[[gnu::noinline]] StatementOutcome statement_too_deep(CompileContext& c) {
  c.record_too_deep();
  return StatementOutcome::abrupt_by(AbruptKind::Throw);
}

[[gnu::noinline]] StatementOutcome compile_expression_statement(CompileContext& c, const ast::Expression& e) {
  if (c.ignore_completion_values)
    return compile_expression_for_effect(c, e) ? StatementOutcome::abrupt_by(AbruptKind::Throw)
                                               : StatementOutcome::with_value();
  Output o = compile_expression(c, e);
  if (o.always_throws() || get_value(c, o)) return StatementOutcome::abrupt_by(AbruptKind::Throw);
  return o.constant ? StatementOutcome::known(*o.constant) : StatementOutcome::with_value();
}

// compile_statement's switch over the other kinds, out of line (see compile_statement).
[[gnu::noinline]] StatementOutcome compile_statement_node(CompileContext& c, const ast::Statement& s) {
  switch (s.tag) {
    case st::BlockStatement: {
      const auto* b = s.as<ast::BlockStatement>();
      if (b->body.empty()) return StatementOutcome::empty();
      return compile_block_body(c, b->body);
    }
    case st::BreakStatement: {
      const auto* b = s.as<ast::BreakStatement>();
      c.compile_break(b->has_label ? std::optional<std::string_view>(b->label.name.text) : std::nullopt);
      return StatementOutcome::abrupt_by(AbruptKind::Break);
    }
    case st::ContinueStatement: {
      const auto* b = s.as<ast::ContinueStatement>();
      c.compile_continue(b->has_label ? std::optional<std::string_view>(b->label.name.text) : std::nullopt);
      return StatementOutcome::abrupt_by(AbruptKind::Continue);
    }
    case st::DebuggerStatement: c.add(I::Debug); return StatementOutcome::empty();
    case st::EmptyStatement: return StatementOutcome::empty();
    case st::ExpressionStatement: return compile_expression_statement(c, s.as<ast::ExpressionStatement>()->expression);
    case st::IfStatement: return compile_if(c, *s.as<ast::IfStatement>());
    case st::ReturnStatement: {
      const auto* r = s.as<ast::ReturnStatement>();
      if (!r->argument) {
        c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
      } else if (compile_expression_get_value(c, r->argument)) {
        return StatementOutcome::abrupt_by(AbruptKind::Throw);
      }
      c.compile_return(static_cast<bool>(r->argument));
      return StatementOutcome::abrupt_by(AbruptKind::Return);
    }
    case st::ThrowStatement: {
      if (!compile_expression_get_value(c, s.as<ast::ThrowStatement>()->argument)) c.add(I::Throw);
      return StatementOutcome::abrupt_by(AbruptKind::Throw);
    }
    case st::WithStatement: return compile_with(c, *s.as<ast::WithStatement>());
    case st::WhileStatement:
    case st::DoWhileStatement:
    case st::ForStatement:
    case st::SwitchStatement:
    case st::LabeledStatement: return compile_labelled(c, s, {});
    case st::ForInStatement:
    case st::ForOfStatement: return compile_labelled(c, s, {});
    case st::TryStatement: return compile_try(c, *s.as<ast::TryStatement>());
    case st::VariableDeclaration:
      return compile_variable_declaration(c, *s.as<ast::VariableDeclaration>())
                 ? StatementOutcome::abrupt_by(AbruptKind::Throw)
                 : StatementOutcome::empty();
    case st::FunctionDeclaration: return StatementOutcome::empty();  // instantiated with its scope
    case st::ClassDeclaration:
      return compile_class(c, *s.as<ast::Class>()) ? StatementOutcome::abrupt_by(AbruptKind::Throw)
                                                   : StatementOutcome::empty();
    case st::ImportDeclaration:
    case st::ExportAllDeclaration: return StatementOutcome::empty();
    case st::ExportDefaultDeclaration:
      return compile_export_default(c, *s.as<ast::ExportDefaultDeclaration>())
                 ? StatementOutcome::abrupt_by(AbruptKind::Throw)
                 : StatementOutcome::empty();
    case st::ExportNamedDeclaration:
      return compile_export_named(c, *s.as<ast::ExportNamedDeclaration>())
                 ? StatementOutcome::abrupt_by(AbruptKind::Throw)
                 : StatementOutcome::empty();
    default: statement_tree_shape_broken();
  }
}

}  // namespace

namespace {

// The statements whose own code cannot throw, which note no source position: a block's (its
// statements note theirs), a break's, a continue's, debugger, the empty statement and a function
// declaration (instantiated with its scope).
constexpr uint64_t kStatementsWithoutPosition =
    (uint64_t{1} << st::BlockStatement) | (uint64_t{1} << st::BreakStatement) | (uint64_t{1} << st::ContinueStatement) |
    (uint64_t{1} << st::DebuggerStatement) | (uint64_t{1} << st::EmptyStatement) |
    (uint64_t{1} << st::FunctionDeclaration);
constexpr bool statement_notes_position(uint8_t tag) { return tag >= 64 || ((kStatementsWithoutPosition >> tag) & 1) == 0; }

}  // namespace

// A thin entry: the common kinds go straight to their compilers, so they skip the frame the
// switch's inlined cases keep.
StatementOutcome compile_statement(CompileContext& c, const ast::Statement& s) {
  // 1. Nothing is compiled at an unreachable position.
  if (c.unreachable()) return StatementOutcome::abrupt_by(AbruptKind::Return);
  if (c.budget.exhausted()) [[unlikely]]
    return statement_too_deep(c);
  // 2. The code from here on comes from this statement (where an uncaught throw points).
  if (statement_notes_position(s.tag)) c.exe.note_source_position(ast::span_of(s).start);
  if (s.tag == st::ExpressionStatement) return compile_expression_statement(c, s.as<ast::ExpressionStatement>()->expression);
  if (s.tag == st::IfStatement) return compile_if(c, *s.as<ast::IfStatement>());
  return compile_statement_node(c, s);
}

}  // namespace vemla::bytecode
