// Early errors of function declarations in statement positions, redeclarations that binding
// leaves to the checks, loop heads, `await` and `yield` placements, compound destructuring
// targets, `__proto__` duplicates and `default` clauses.
#include "vemla-safe/jyr/jyr_semantic/checker/checks.h"
#include "vemla-safe/jyr/jyr_semantic/diagnostics.h"

namespace jyr_semantic::checker {

using namespace jyr_ast;
namespace sf = jyr_syntax::scope_flags;
namespace yf = jyr_syntax::symbol_flags;

namespace {

// Reads the flags of the var scope instead of the current block, so code in a nested block of a
// static block gets the same answer.
bool nearest_var_scope_is_static_block(const SemanticBuilder& b) {
  return (b.scoping().scope_flags(b.var_scope_of(b.current_scope_id())) & sf::ClassStaticBlock) != 0;
}

// await or yield directly in a formal parameter of the innermost function or arrow.
bool in_formal_parameters(const SemanticBuilder& b) {
  // Only the innermost jump frame is asked. In `function f(a = async () => await x) {}` the
  // arrow's frame is on top with in_parameters 0, so the `await` in its body is not counted as one
  // in the parameters of f.
  const JumpFrame& frame = b.context().jump();
  return frame.kind != AstKind::StaticBlock && frame.in_parameters > 0;
}

bool is_plain_generator_free(const jyr_ast::Function& f) { return !f.async && !f.generator; }

}  // namespace

// Strict code refuses the declaration whatever the position. In sloppy code `if (x) function f()
// {}` passes, since if_body is true, but the same function as the body of `while (x)` is reported.
void check_function_declaration(SemanticBuilder& b, const Statement& statement, bool if_body) {
  if (statement.tag != stmt::FunctionDeclaration) return;
  const Span span = statement.as<jyr_ast::Function>()->span;
  if (is_strict(b)) {
    b.report_error(function_declaration_in_strict_statement(span));
  } else if (!if_body) {
    b.report_error(function_declaration_in_sloppy_statement(span));
  }
}

void check_function_declaration_in_labeled_statement(SemanticBuilder& b, const LabeledStatement& statement) {
  if (statement.body.tag != stmt::FunctionDeclaration) return;
  const Span span = statement.body.as<jyr_ast::Function>()->span;
  if (is_strict(b)) {
    b.report_error(function_declaration_in_strict_statement(span));
    return;
  }
  // A labelled function is valid unless the label chain is itself the body of an if, a loop or
  // a with statement.
  const AstNodes& nodes = b.nodes();
  // Climbs over the enclosing labels to the first other node. For `if (x) a: b: function f() {}`
  // it goes from b to a and then to the IfStatement, and reports. For `a: { b: function f() {} }`
  // it meets the block and accepts.
  NodeId id = b.current_node_id();
  while (id != 0) {
    id = nodes.parent_id(id);
    switch (nodes.kind(id)) {
      // This continues the while loop, not the switch, so the climb goes on with the next parent.
      case AstKind::LabeledStatement: continue;
      case AstKind::IfStatement:
      case AstKind::DoWhileStatement:
      case AstKind::WhileStatement:
      case AstKind::ForStatement:
      case AstKind::ForInStatement:
      case AstKind::ForOfStatement:
      case AstKind::WithStatement: b.report_error(function_declaration_in_sloppy_statement(span)); return;
      default: return;
    }
  }
}

void check_function_redeclaration(SemanticBuilder& b, const jyr_ast::Function& function) {
  if (function.type != FunctionType::FunctionDeclaration || !function.id) return;
  if (in_sloppy_if_statement(b)) return;
  const auto symbol = jyr_syntax::from_cell(function.id->symbol_id);
  if (!symbol) return;
  const std::vector<Redeclaration>& records = b.scoping().symbol_redeclarations(*symbol);
  // The record before the last is the earlier declaration that this one is judged against, so
  // fewer than two records mean nothing to clash with.
  if (records.size() < 2) return;
  const Redeclaration& previous = records[records.size() - 2];
  if (previous.flags & yf::BlockScopedVariable) return;  // reported while binding
  const uint16_t scope = b.scoping().scope_flags(b.current_scope_id());
  const bool module = b.source_type().module_kind == jyr_span::ModuleKind::Module;
  // Function bodies, static blocks and the top level of anything but a module let a function
  // repeat a `var` or another function. `var f; function f() {}` therefore passes in a script and
  // goes on to the report in a module.
  if ((previous.flags & (yf::FunctionScopedVariable | yf::Function)) &&
      ((scope & (sf::Function | sf::ClassStaticBlock)) || ((scope & sf::Top) && !module))) {
    return;
  }
  const AstNode& earlier = b.nodes().get_node(previous.declaration);
  // What is left are mainly blocks. In sloppy code `{ function f() {} function f() {} }` is
  // accepted, but only when neither function is async or a generator; strict code gets no such
  // exception.
  if (!(scope & sf::StrictMode) && is_plain_generator_free(function)) {
    if (earlier.kind == AstKind::Function && is_plain_generator_free(earlier.as<jyr_ast::Function>())) return;
  }
  // A sloppy function that is an if body stands in a block of its own: it declares nothing that
  // a later declaration beside the if could clash with.
  if (earlier.kind == AstKind::Function && b.nodes().parent_kind(previous.declaration) == AstKind::IfStatement) return;
  b.report_error(identifier_redeclared(function.id->name.text, previous.span, function.id->span));
}

void check_variable_declaration(SemanticBuilder& b, const VariableDeclaration& declaration) {
  if (declaration.kind != VariableDeclarationKind::Using && declaration.kind != VariableDeclarationKind::AwaitUsing) {
    return;
  }
  // Only the scope flagged Top is refused, so `{ using x = y; }` in a script passes because the
  // block has its own scope.
  if (b.source_type().module_kind == jyr_span::ModuleKind::Script &&
      (b.scoping().scope_flags(b.current_scope_id()) & sf::Top)) {
    b.report_error(using_at_script_top_level(declaration.span));
  }
  if (declaration.kind == VariableDeclarationKind::AwaitUsing && nearest_var_scope_is_static_block(b)) {
    b.report_error(await_using_in_static_block(declaration.span));
  }
}

void check_for_statement_left(SemanticBuilder& b, const ForStatementLeft& left, bool for_in) {
  if (left.tag != target::ForLeftVariableDeclaration) return;
  const auto& declaration = *left.as<VariableDeclaration>();
  // Returns after this report, so `for (let a = 1, b of c)` is not also reported for its
  // initializer.
  if (declaration.declarations.size() > 1) {
    b.report_error(multiple_loop_declarations(for_in ? "in" : "of", declaration.span));
    return;
  }
  if (declaration.declarations.size() != 1 || !declaration.declarations[0].init) return;
  // The one initializer accepted is the old sloppy form `for (var a = 0 in b)`. With `let`, a
  // destructuring pattern, strict code or `of` it is reported.
  const bool annex_b = for_in && !is_strict(b) && declaration.kind == VariableDeclarationKind::Var &&
                       declaration.declarations[0].id.tag == binding::BindingIdentifier;
  if (!annex_b) b.report_error(loop_declaration_initializer(for_in ? "for-in" : "for-of", declaration.span));
}

void check_for_of_statement(SemanticBuilder& b, const ForOfStatement& statement) {
  if (statement.await && nearest_var_scope_is_static_block(b)) b.report_error(for_await_in_static_block(statement.span));
}

void check_await_expression(SemanticBuilder& b, const AwaitExpression& expression) {
  if (in_formal_parameters(b)) b.report_error(expression_in_formal_parameters("await", expression.span));
  // Marks only the five bytes of `await`, not its operand.
  if (nearest_var_scope_is_static_block(b)) b.report_error(await_in_static_block(head_span(expression.span, 5)));
}

void check_yield_expression(SemanticBuilder& b, const YieldExpression& expression) {
  if (in_formal_parameters(b)) b.report_error(expression_in_formal_parameters("yield", expression.span));
}

void check_call_target(SemanticBuilder& b, const AnyNode& target) {
  // In sloppy code `f() = 1` is not an early error, so nothing is reported here.
  if (target.tag == target::CallExpression && is_strict(b)) {
    b.report_error(call_assignment_target_in_strict_code(span_of(target)));
  }
}

void check_assignment_expression(SemanticBuilder& b, const AssignmentExpression& expression) {
  // Must come before the return for plain `=`, because a call target is refused there as well.
  check_call_target(b, expression.left);
  if (expression.operator_ == jyr_syntax::AssignmentOperator::Assign) return;
  // Patterns are valid only with plain `=`: `[a] = b` has returned above, while `[a] += b` is
  // reported.
  if (expression.left.tag == target::ArrayAssignmentTarget || expression.left.tag == target::ObjectAssignmentTarget) {
    b.report_error(invalid_compound_assignment_target(span_of(expression.left)));
  }
}

void check_object_expression(SemanticBuilder& b, const ObjectExpression& expression) {
  std::optional<Span> previous;
  for (const ObjectPropertyKind& kind : expression.properties) {
    if (kind.tag != object_property_kind::ObjectProperty) continue;
    const auto& property = *kind.as<ObjectProperty>();
    // Only the `key: value` form sets the prototype and counts. `{ __proto__: a, "__proto__": b }`
    // is a duplicate; `{ __proto__: a, ["__proto__"]: b }` is not, and neither are shorthands,
    // methods or accessors.
    if (property.kind != PropertyKind::Init || property.method || property.shorthand || property.computed) continue;
    std::string_view name;
    if (property.key.tag == ext::StaticIdentifier) {
      name = property.key.as<IdentifierName>()->name.text;
    } else if (property.key.tag == expr::Identifier) {
      name = property.key.as<IdentifierReference>()->name.text;
    } else if (property.key.tag == expr::StringLiteral) {
      name = property.key.as<StringLiteral>()->value;
    } else {
      continue;
    }
    if (name != "__proto__") continue;
    const Span key = span_of(property.key);
    if (previous) b.report_error(identifier_redeclared("__proto__", *previous, key));
    // Each further duplicate is paired with the key just before it, so three keys give two
    // reports.
    previous = key;
  }
}

void check_switch_statement(SemanticBuilder& b, const SwitchStatement& statement) {
  const SwitchCase* first_default = nullptr;
  for (const SwitchCase& c : statement.cases) {
    // A clause without a test is `default`.
    if (c.test) continue;
    if (!first_default) {
      first_default = &c;
      continue;
    }
    b.report_error(duplicate_default_clause(first_default->span, c.span));
    // Stops at the first pair, so a switch gets at most one report however many `default` clauses
    // it has.
    return;
  }
}

}  // namespace jyr_semantic::checker
