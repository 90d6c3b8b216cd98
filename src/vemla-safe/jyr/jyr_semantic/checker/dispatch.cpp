// The early-error checks of each node kind, in their fixed order, run when the node is left; the
// Program's run after the walk, once every reference is resolved.
#include "vemla-safe/jyr/jyr_semantic/checker/checks.h"

namespace jyr_semantic::checker {

using namespace jyr_ast;

namespace {

// Downcasts with no runtime check, so T has to be the struct that belongs to the AstKind of the
// case it is used in; a mismatched pair would compile and be undefined behaviour.
template <typename T>
const T& as(const NodeHead& node) {
  return static_cast<const T&>(node);
}

bool is_javascript(const SemanticBuilder& b) { return b.source_type().language == jyr_span::Language::JavaScript; }

// Runs the checks that need the whole program. check_unresolved_exports takes a reference without
// a symbol as an undeclared name, so before resolution it would report every local export
// specifier that still awaits its symbol.
void check_program(SemanticBuilder& b, const Program& program) {
  check_duplicate_class_elements(b);
  check_unresolved_exports(b, program);
  check_import_value_redeclarations(b);
}

}  // namespace

// Expects the builder to still stand on the given node: check_module_declaration, for one, reads
// the parent and check_directive the scope from the builder's current position, not from the node.
// A kind given a case here also needs an entry in kCheckEntries, where a kind left out stays None.
void run_node_checks(SemanticBuilder& b, AstKind kind, const NodeHead& node) {
  switch (kind) {
    case AstKind::BindingIdentifier: {
      const auto& id = as<BindingIdentifier>(node);
      // The exact comparison behind the length filter of may_be_special_name. A name such as `lot`
      // shares first letter and length with `let`, passes that filter and ends here as None.
      const SpecialName special = special_name(id.name.text);
      if (special == SpecialName::None) return;
      // The two calls split the work: the first reports reserved words, the second looks at eval,
      // arguments and a sloppy `let`. A strict `let` is reported by the first alone, because
      // check_binding_identifier returns early in strict code.
      check_identifier(b, special, id.name.text, id.span);
      check_binding_identifier(b, special, id);
      return;
    }
    case AstKind::IdentifierReference: {
      const auto& ref = as<IdentifierReference>(node);
      const SpecialName special = special_name(ref.name.text);
      if (special == SpecialName::None) return;
      check_identifier(b, special, ref.name.text, ref.span);
      check_identifier_reference(b, special, ref);
      return;
    }
    case AstKind::LabelIdentifier: {
      const auto& label = as<LabelIdentifier>(node);
      const SpecialName special = special_name(label.name.text);
      // Only the reserved-word rules hold for labels, so `eval:` and `arguments:` classify as
      // special yet pass check_identifier without an error.
      if (special != SpecialName::None) check_identifier(b, special, label.name.text, label.span);
      return;
    }
    case AstKind::Directive: check_directive(b, as<Directive>(node)); return;
    case AstKind::NumericLiteral: check_number_literal(b, as<NumericLiteral>(node)); return;
    case AstKind::StringLiteral: check_string_literal(b, as<StringLiteral>(node)); return;
    case AstKind::WithStatement:
      check_function_declaration(b, as<WithStatement>(node).body, false);
      check_with_statement(b, as<WithStatement>(node));
      return;
    case AstKind::UnaryExpression: check_unary_expression(b, as<UnaryExpression>(node)); return;
    case AstKind::UpdateExpression: check_call_target(b, as<UpdateExpression>(node).argument); return;
    case AstKind::ObjectExpression: check_object_expression(b, as<ObjectExpression>(node)); return;
    case AstKind::AssignmentExpression: check_assignment_expression(b, as<AssignmentExpression>(node)); return;
    case AstKind::AwaitExpression: check_await_expression(b, as<AwaitExpression>(node)); return;
    case AstKind::YieldExpression: check_yield_expression(b, as<YieldExpression>(node)); return;
    case AstKind::BreakStatement: check_break_statement(b, as<BreakStatement>(node)); return;
    case AstKind::ContinueStatement: check_continue_statement(b, as<ContinueStatement>(node)); return;
    case AstKind::LabeledStatement:
      check_labeled_statement(b, as<LabeledStatement>(node));
      check_function_declaration_in_labeled_statement(b, as<LabeledStatement>(node));
      return;
    case AstKind::IfStatement: {
      // Only strict code refuses a function declaration as an if body.
      if (!is_strict(b)) return;
      const auto& statement = as<IfStatement>(node);
      // The two arms of an if are the callers that pass true; the loops and the with statement
      // pass false and have no strict test in front of the call.
      check_function_declaration(b, statement.consequent, true);
      if (statement.alternate) check_function_declaration(b, statement.alternate, true);
      return;
    }
    case AstKind::DoWhileStatement: check_function_declaration(b, as<DoWhileStatement>(node).body, false); return;
    case AstKind::WhileStatement: check_function_declaration(b, as<WhileStatement>(node).body, false); return;
    case AstKind::ForStatement: check_function_declaration(b, as<ForStatement>(node).body, false); return;
    case AstKind::ForInStatement: {
      const auto& statement = as<ForInStatement>(node);
      check_function_declaration(b, statement.body, false);
      // The last argument tells the shared check which loop it serves: true for for-in, false for
      // for-of.
      check_for_statement_left(b, statement.left, true);
      check_call_target(b, statement.left);
      return;
    }
    case AstKind::ForOfStatement: {
      const auto& statement = as<ForOfStatement>(node);
      check_function_declaration(b, statement.body, false);
      check_for_of_statement(b, statement);
      check_for_statement_left(b, statement.left, false);
      check_call_target(b, statement.left);
      return;
    }
    case AstKind::SwitchStatement: check_switch_statement(b, as<SwitchStatement>(node)); return;
    case AstKind::VariableDeclaration: check_variable_declaration(b, as<VariableDeclaration>(node)); return;
    case AstKind::Function:
      if (is_javascript(b)) check_function_redeclaration(b, as<jyr_ast::Function>(node));
      return;
    case AstKind::ImportDeclaration:
    case AstKind::ExportAllDeclaration:
    case AstKind::ExportNamedDeclaration:
    // The kind travels along because the callee gets a bare NodeHead and picks between the import
    // and export wording by it.
    case AstKind::ExportDefaultDeclaration: check_module_declaration(b, kind, node); return;
    case AstKind::Class: {
      const auto& klass = as<Class>(node);
      check_class(b, klass);
      if (is_javascript(b)) {
        check_class_redeclaration(b, klass);
      } else if (klass.id) {
        // Reserved type names are a rule of the typed dialect; JavaScript may name a class `number`.
        check_reserved_type_name(b, klass.id->name.text, klass.id->span, "Class");
      }
      return;
    }
    case AstKind::Super: check_super(b, as<Super>(node)); return;
    case AstKind::MetaProperty: check_meta_property(b, as<MetaProperty>(node)); return;
    case AstKind::PrivateFieldExpression: check_private_field_expression(b, as<PrivateFieldExpression>(node)); return;
    case AstKind::Program: check_program(b, as<Program>(node)); return;
    // A VariableDeclarator also ends here, since its entry in kCheckEntries leaves its check to
    // the builder.
    default: return;
  }
}

}  // namespace jyr_semantic::checker
