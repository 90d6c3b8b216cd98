#pragma once
// The semantic diagnostics catalogue: one constructor per kind of problem the analysis reports
// (binding-time redeclarations and the early errors of the checkers). Messages are exact: the
// first diagnostic's message becomes the script's SyntaxError. The first label of
// new_target_outside_function, super_outside_member and super_call_outside_constructor starts at
// the offending expression: the engine reads it to drop errors that the code around an eval text
// or a Function body permits.

#include <optional>
#include <string_view>

#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_span/span.h"

namespace jyr_semantic {

using jyr_diagnostics::JyrDiagnostic;
using jyr_span::Span;
using Suggestion = std::optional<std::string_view>;

// ---- Binding and the walk ----
// "Identifier `{}` has already been declared", labelled at both declarations.
JyrDiagnostic identifier_redeclared(std::string_view name, Span first, Span second);
// "Nesting is too deep": the walk's stack budget is spent (the parser's text for the same limit).
JyrDiagnostic nesting_too_deep(Span span);

// ---- Identifiers, strict mode and literals ----
JyrDiagnostic reserved_keyword(std::string_view name, Span span);
JyrDiagnostic assign_to_restricted_name(std::string_view name, Span span);
// `kind` is "let", "const", "using" or "await using".
JyrDiagnostic let_in_lexical_binding(std::string_view kind, Span span);
JyrDiagnostic with_not_allowed(Span span);
JyrDiagnostic delete_unqualified_identifier(Span span);
JyrDiagnostic use_strict_with_complex_parameters(Span span);
JyrDiagnostic legacy_octal(Span span);
JyrDiagnostic leading_zero_decimal(Span span);
JyrDiagnostic non_octal_decimal_escape(Span span);

// ---- Labels and jumps ----
JyrDiagnostic illegal_break(Span span);
JyrDiagnostic illegal_continue(Span span);
JyrDiagnostic jump_target_across_function(Span span);
JyrDiagnostic undefined_label(Suggestion suggestion, Span span);
JyrDiagnostic label_redeclared(std::string_view name, Span first, Span second);
JyrDiagnostic continue_target_not_loop(Span label, Span target);

// ---- Functions, declarations, loops and assignments ----
JyrDiagnostic function_declaration_in_strict_statement(Span span);
JyrDiagnostic function_declaration_in_sloppy_statement(Span span);
// `what` is "await" or "yield".
JyrDiagnostic expression_in_formal_parameters(std::string_view what, Span span);
JyrDiagnostic await_in_static_block(Span span);
JyrDiagnostic for_await_in_static_block(Span span);
JyrDiagnostic await_using_in_static_block(Span span);
JyrDiagnostic using_at_script_top_level(Span span);
// `loop` is "in" or "of".
JyrDiagnostic multiple_loop_declarations(std::string_view loop, Span span);
// `loop` is "for-in" or "for-of".
JyrDiagnostic loop_declaration_initializer(std::string_view loop, Span span);
JyrDiagnostic invalid_compound_assignment_target(Span span);
// A call as an assignment or update target, or as a for-in/of head, in strict code (sloppy code
// keeps it: the call is made and the write throws a ReferenceError). The parser's text for other
// expressions that cannot be assigned.
JyrDiagnostic call_assignment_target_in_strict_code(Span span);
JyrDiagnostic duplicate_default_clause(Span first, Span second);

// ---- Modules and exports ----
// `what` is "import statement" or "export statement".
JyrDiagnostic module_statement_in_script(std::string_view what, Span span);
JyrDiagnostic module_statement_not_top_level(std::string_view what, Span span);
JyrDiagnostic export_not_defined(std::string_view name, Suggestion suggestion, Span span);
JyrDiagnostic import_meta_outside_module(Span span);

// ---- Classes, private names, super and new.target ----
JyrDiagnostic class_name_required(Span span);
JyrDiagnostic duplicate_constructor(Span first, Span second);
// "{kind} name cannot be '{name}'"; `kind` is "Class" for every class.
JyrDiagnostic reserved_type_name(Span span, std::string_view name, std::string_view kind);
// `name` without the "#"; so is the suggestion.
JyrDiagnostic undeclared_private_field(std::string_view name, Suggestion suggestion, Span span);
JyrDiagnostic private_name_outside_class(std::string_view name, Span span);
JyrDiagnostic private_field_on_super(Span span);
JyrDiagnostic delete_private_field(Span span);
// `where` is "class field initializer" or "static initialization block".
JyrDiagnostic arguments_in_initializer(std::string_view where, Span span);
JyrDiagnostic super_outside_member(Span span);
JyrDiagnostic super_call_outside_constructor(Span span);
JyrDiagnostic super_call_without_extends(Span super_span, Span class_span);
JyrDiagnostic new_target_outside_function(Span span);

}  // namespace jyr_semantic
