#pragma once
// The early-error checks, one group per file. Each check looks at the node being left (the
// builder's current node), at the builder's tables and check context, and reports catalogue
// diagnostics through report_error; none changes the tree or the tables. The dispatch
// (dispatch.cpp) calls them in their fixed order per node kind.

#include <optional>
#include <string_view>
#include <vector>

#include "vemla-safe/jyr/jyr_semantic/builder.h"

namespace jyr_semantic::checker {

using jyr_span::Span;

// ---- Shared procedures (common.cpp) ----
bool is_strict(const SemanticBuilder& b);
// The span of the first `n` bytes of `span`.
Span head_span(Span span, uint32_t n);
// The candidate nearest to `target` by edit distance (at most 2, not 0), earlier candidates winning
// ties. Targets and candidates longer than 256 bytes are skipped; every comparison charges its
// length product to the work budget, and a stop ends the search with no suggestion. One analysis
// spends at most 2^24 such units on suggestions: later diagnostics carry none.
std::optional<std::string_view> closest_name(SemanticBuilder& b, std::string_view target,
                                             const std::vector<std::string_view>& candidates);
// Whether the builder's current node is the direct child of an IfStatement in sloppy code.
bool in_sloppy_if_statement(const SemanticBuilder& b);

// ---- Identifiers, strict mode and literals (identifiers.cpp) ----
// The names some identifier check looks at. The dispatch classifies a name once and skips every
// identifier check for the others, which are nearly all names of a program.
enum class SpecialName : uint8_t {
  None,
  StrictReserved,  // static, implements, interface, package, private, protected, public, yield
  Let,             // reserved in strict code, and refused as a lexical binding in sloppy code
  Await,
  Eval,
  Arguments,
};
SpecialName special_name(std::string_view name);
void check_identifier(SemanticBuilder& b, SpecialName special, std::string_view name, Span span);
void check_binding_identifier(SemanticBuilder& b, SpecialName special, const jyr_ast::BindingIdentifier& id);
void check_identifier_reference(SemanticBuilder& b, SpecialName special, const jyr_ast::IdentifierReference& ref);
void check_directive(SemanticBuilder& b, const jyr_ast::Directive& directive);
void check_number_literal(SemanticBuilder& b, const jyr_ast::NumericLiteral& literal);
void check_string_literal(SemanticBuilder& b, const jyr_ast::StringLiteral& literal);
void check_with_statement(SemanticBuilder& b, const jyr_ast::WithStatement& statement);
void check_unary_expression(SemanticBuilder& b, const jyr_ast::UnaryExpression& expression);

// ---- Labels and jumps (jumps.cpp) ----
void check_break_statement(SemanticBuilder& b, const jyr_ast::BreakStatement& statement);
void check_continue_statement(SemanticBuilder& b, const jyr_ast::ContinueStatement& statement);
void check_labeled_statement(SemanticBuilder& b, const jyr_ast::LabeledStatement& statement);

// ---- Declarations, loops, assignments (declarations.cpp) ----
void check_function_declaration(SemanticBuilder& b, const jyr_ast::Statement& statement, bool if_body);
void check_function_declaration_in_labeled_statement(SemanticBuilder& b, const jyr_ast::LabeledStatement& statement);
void check_function_redeclaration(SemanticBuilder& b, const jyr_ast::Function& function);
void check_variable_declaration(SemanticBuilder& b, const jyr_ast::VariableDeclaration& declaration);
void check_for_statement_left(SemanticBuilder& b, const jyr_ast::ForStatementLeft& left, bool for_in);
void check_for_of_statement(SemanticBuilder& b, const jyr_ast::ForOfStatement& statement);
void check_await_expression(SemanticBuilder& b, const jyr_ast::AwaitExpression& expression);
void check_yield_expression(SemanticBuilder& b, const jyr_ast::YieldExpression& expression);
void check_assignment_expression(SemanticBuilder& b, const jyr_ast::AssignmentExpression& expression);
// A call standing as a target (of an assignment, an update or a for-in/of head) in strict code.
void check_call_target(SemanticBuilder& b, const jyr_ast::AnyNode& target);
void check_object_expression(SemanticBuilder& b, const jyr_ast::ObjectExpression& expression);
void check_switch_statement(SemanticBuilder& b, const jyr_ast::SwitchStatement& statement);

// ---- Modules (modules.cpp) ----
void check_module_declaration(SemanticBuilder& b, AstKind kind, const NodeHead& declaration);
void check_unresolved_exports(SemanticBuilder& b, const jyr_ast::Program& program);
void check_import_value_redeclarations(SemanticBuilder& b);

// ---- Classes, private names, super, new.target, import.meta (classes.cpp) ----
void check_class(SemanticBuilder& b, const jyr_ast::Class& klass);
void check_class_redeclaration(SemanticBuilder& b, const jyr_ast::Class& klass);
void check_reserved_type_name(SemanticBuilder& b, std::string_view name, Span span, std::string_view kind);
void check_super(SemanticBuilder& b, const jyr_ast::Super& super);
void check_meta_property(SemanticBuilder& b, const jyr_ast::MetaProperty& meta);
void check_private_field_expression(SemanticBuilder& b, const jyr_ast::PrivateFieldExpression& expression);
void check_duplicate_class_elements(SemanticBuilder& b);

}  // namespace jyr_semantic::checker
