/*
 * Turns a problem that a caller has already found into a JyrDiagnostic: a message, one or two
 * labelled spans and, for some, a help text or an error code. The functions hold no state and
 * check nothing, so choosing the right one and passing spans in the right order is the caller's
 * part. Errors at a single position go through the local at(), while those that relate two
 * positions start from JyrDiagnostic::error and attach both labels themselves. Names spliced into
 * a text are copied into new strings first.
 */
#include "vemla-safe/jyr/jyr_semantic/diagnostics.h"

#include <string>

namespace jyr_semantic {

using jyr_diagnostics::LabeledSpan;

namespace {

// A string_view cannot be joined to a std::string with +, so each view is copied into a string
// before it is spliced into a message.
std::string text(std::string_view s) { return std::string(s); }

// A literal picks this overload, since decaying to a pointer beats the conversion to std::string.
// Messages put together with + pick the one below.
JyrDiagnostic at(const char* message, Span span) { return JyrDiagnostic::error(message).with_label(span); }

JyrDiagnostic at(std::string message, Span span) {
  return JyrDiagnostic::error(std::move(message)).with_label(span);
}

// Adds the help only when a suggestion is present, otherwise `d` comes back unchanged. `prefix`
// goes inside the quotes before the name, so "#" with the suggestion "count" gives "Did you mean
// '#count'?". The test is for presence, not for length.
JyrDiagnostic maybe_help(JyrDiagnostic d, Suggestion suggestion, const char* prefix) {
  if (!suggestion) return d;
  return std::move(d).with_help("Did you mean '" + text(prefix) + text(*suggestion) + "'?");
}

}  // namespace

// ---- Binding and the walk ----

// A redeclaration points at the second declaration, with a note at the first, as compilers do.
JyrDiagnostic identifier_redeclared(std::string_view name, Span first, Span second) {
  const std::string quoted(name);
  // The earlier declaration is the first label in the list although the report points at the later
  // one; the extra true, passed for the second label alone, marks it. Keep the flag with that
  // label if the order changes.
  return JyrDiagnostic::error("Identifier `" + quoted + "` has already been declared")
      .with_labels(LabeledSpan::with_label("`" + quoted + "` has already been declared here", first),
                   LabeledSpan::with_label("It can not be redeclared here", second, true));
}

JyrDiagnostic nesting_too_deep(Span span) { return at("Nesting is too deep", span); }

// ---- Identifiers, strict mode and literals ----

JyrDiagnostic reserved_keyword(std::string_view name, Span span) {
  return at("The keyword '" + text(name) + "' is reserved", span);
}

JyrDiagnostic assign_to_restricted_name(std::string_view name, Span span) {
  return at("Cannot assign to '" + text(name) + "' in strict mode", span);
}

JyrDiagnostic let_in_lexical_binding(std::string_view kind, Span span) {
  // `kind` lands between the backticks as it is, so "const" ends the message with "inside of a
  // `const` declaration".
  return at("`let` cannot be declared as a variable name inside of a `" + text(kind) + "` declaration", span);
}

JyrDiagnostic with_not_allowed(Span span) {
  return at("'with' statements are not allowed", span).with_help("Strict mode code may not include a with statement");
}

JyrDiagnostic delete_unqualified_identifier(Span span) {
  return at("Delete of an unqualified identifier in strict mode.", span);
}

// The directive stands in the body but would also govern the parameters written before it, which
// is why the language bars it when the list has defaults, destructuring or a rest element.
JyrDiagnostic use_strict_with_complex_parameters(Span span) {
  return at("Illegal 'use strict' directive in function with non-simple parameter list", span)
      .with_help("Wrap the function in a function with the 'use strict' directive instead");
}

// One text covers a literal such as 017 and an escape such as \01, while the help fits the literal
// alone: 017 becomes 0o17.
JyrDiagnostic legacy_octal(Span span) {
  return at("'0'-prefixed octal literals and octal escape sequences are deprecated", span)
      .with_help("For octal literals use the '0o' prefix instead");
}

// Meant for literals such as 09, where a digit 8 or 9 rules out the octal reading that 07 would
// get.
JyrDiagnostic leading_zero_decimal(Span span) {
  return at("Decimals with leading zeros are not allowed in strict mode", span)
      .with_help("Remove the leading zero");
}

// In the language these escapes are \8 and \9, which are not octal digits and so fall outside the
// legacy octal text above.
JyrDiagnostic non_octal_decimal_escape(Span span) { return at("Invalid escape sequence", span); }

// ---- Labels and jumps ----

JyrDiagnostic illegal_break(Span span) { return at("Illegal break statement", span); }

// A switch takes a break but not a continue, hence the message asks for an iteration statement and
// illegal_break does not.
JyrDiagnostic illegal_continue(Span span) {
  return at("Illegal continue statement: no surrounding iteration statement", span);
}

// For a label that exists outside the function holding the jump: a break or continue cannot leave
// its own function.
JyrDiagnostic jump_target_across_function(Span span) {
  return at("Jump target cannot cross function boundary.", span);
}

JyrDiagnostic undefined_label(Suggestion suggestion, Span span) {
  return maybe_help(at("Use of undefined label", span), suggestion, "");
}

// The language refuses a label only inside a statement that already carries it, so `a: a: ;` is an
// error and `a: ; a: ;` is not. The labels follow the same order and flag as
// identifier_redeclared.
JyrDiagnostic label_redeclared(std::string_view name, Span first, Span second) {
  return JyrDiagnostic::error("Label `" + text(name) + "` has already been declared")
      .with_labels(LabeledSpan::with_label("`" + text(name) + "` has already been declared here", first),
                   LabeledSpan::with_label("It can not be redeclared here", second, true));
}

// An example is `a: { continue a; }`, where a plain `break a` would be legal. Neither label gets
// the extra true here, so list order is all that tells them apart.
JyrDiagnostic continue_target_not_loop(Span label, Span target) {
  return JyrDiagnostic::error(
             "A `continue` statement can only jump to a label of an enclosing `for`, `while` or `do while` statement.")
      .with_labels(LabeledSpan::with_label("This is a non-loop label", label),
                   LabeledSpan::with_label("The continue jumps here", target));
}

// ---- Functions, declarations, loops and assignments ----

JyrDiagnostic function_declaration_in_strict_statement(Span span) {
  // The message equals that of the sloppy variant below, and only the help differs. Code that
  // compares messages cannot tell the two apart.
  return at("Invalid function declaration", span)
      .with_help("In strict mode code, functions can only be declared at top level or inside a block");
}

JyrDiagnostic function_declaration_in_sloppy_statement(Span span) {
  // The additional case is `if (x) function f() {}`, which sloppy code may use; a loop body such
  // as `while (x) function f() {}` is refused in both modes.
  return at("Invalid function declaration", span)
      .with_help("In non-strict mode code, functions can only be declared at top level, inside a block, or as "
                 "the body of an if statement");
}

JyrDiagnostic expression_in_formal_parameters(std::string_view what, Span span) {
  return at(text(what) + " expression not allowed in formal parameter", span);
}

JyrDiagnostic await_in_static_block(Span span) {
  return at("Cannot use await in class static initialization block", span);
}

JyrDiagnostic for_await_in_static_block(Span span) {
  return at("Cannot use 'for await' in class static initialization block", span);
}

JyrDiagnostic await_using_in_static_block(Span span) {
  return at("Cannot use 'await using' in class static initialization block", span);
}

JyrDiagnostic using_at_script_top_level(Span span) {
  return at("'using' declarations are not allowed at the top level of a script", span);
}

JyrDiagnostic multiple_loop_declarations(std::string_view loop, Span span) {
  // `loop` completes "for...", so "in" gives `for...in`. The next function wants the full "for-in"
  // instead, because there the word opens the sentence; mixing up the two forms still compiles.
  return at("Only a single declaration is allowed in a `for..." + text(loop) + "` statement", span);
}

JyrDiagnostic loop_declaration_initializer(std::string_view loop, Span span) {
  return at(text(loop) + " loop variable declaration may not have an initializer", span);
}

JyrDiagnostic invalid_compound_assignment_target(Span span) {
  return at("Invalid left-hand side in assignment", span);
}

JyrDiagnostic call_assignment_target_in_strict_code(Span span) { return at("Cannot assign to this expression", span); }

JyrDiagnostic duplicate_default_clause(Span first, Span second) {
  return JyrDiagnostic::error("A 'default' clause cannot appear more than once in a 'switch' statement.")
      .with_labels(LabeledSpan::with_label("The first 'default' clause is here", first),
                   LabeledSpan::with_label("It cannot appear again here", second))
      .with_error_code("TS", "1113");
}

// ---- Modules and exports ----

JyrDiagnostic module_statement_in_script(std::string_view what, Span span) {
  // `what` is put in bare and must read as a noun phrase: "import statement" gives "Cannot use
  // import statement outside a module".
  return at("Cannot use " + text(what) + " outside a module", span);
}

JyrDiagnostic module_statement_not_top_level(std::string_view what, Span span) {
  // Here `what` is quoted and followed by the word "declaration", unlike in the function above.
  return at("'" + text(what) + "' declaration can only be used at the top level of a module", span);
}

JyrDiagnostic export_not_defined(std::string_view name, Suggestion suggestion, Span span) {
  return maybe_help(at("Export '" + text(name) + "' is not defined", span), suggestion, "");
}

JyrDiagnostic import_meta_outside_module(Span span) { return at("Unexpected import.meta expression", span); }

// ---- Classes, private names, super and new.target ----

JyrDiagnostic class_name_required(Span span) { return at("A class name is required.", span); }

JyrDiagnostic duplicate_constructor(Span first, Span second) {
  return JyrDiagnostic::error("Multiple constructor implementations are not allowed.")
      .with_labels(LabeledSpan::with_label("The first constructor is here", first),
                   LabeledSpan::with_label("It cannot be implemented again here", second));
}

// The span comes first and `name` before `kind`, though `kind` opens the message. Both are
// string_views, so swapping them compiles: "let" and "Class" in this order give "Class name cannot
// be 'let'".
JyrDiagnostic reserved_type_name(Span span, std::string_view name, std::string_view kind) {
  return at(text(kind) + " name cannot be '" + text(name) + "'", span).with_error_code("TS", "2414");
}

// The "#" is added here to both the name and the suggestion, so a caller that passes it along
// would get it twice. The name "cout" with the suggestion "count" gives '#cout' in the message and
// '#count' in the help.
JyrDiagnostic undeclared_private_field(std::string_view name, Suggestion suggestion, Span span) {
  return maybe_help(at("Private field '#" + text(name) + "' must be declared in an enclosing class", span),
                    suggestion, "#");
}

JyrDiagnostic private_name_outside_class(std::string_view name, Span span) {
  return at("Private identifier '#" + text(name) + "' is not allowed outside class bodies", span);
}

JyrDiagnostic private_field_on_super(Span span) { return at("Private fields cannot be accessed on super", span); }

JyrDiagnostic delete_private_field(Span span) {
  return at("The operand of a 'delete' operator cannot be a private identifier.", span);
}

JyrDiagnostic arguments_in_initializer(std::string_view where, Span span) {
  return at("'arguments' is not allowed in " + text(where), span);
}

// at() makes `span` the first label, whose start the engine reads, so the span has to begin at the
// `super` expression itself. A label added later must come after it. The same holds for the next
// function and for new_target_outside_function.
JyrDiagnostic super_outside_member(Span span) {
  return at("'super' can only be referenced in members of derived classes or object literal expressions.", span);
}

JyrDiagnostic super_call_outside_constructor(Span span) {
  return at("Super calls are not permitted outside constructors or in nested functions inside constructors.", span)
      .with_error_code("TS", "2337");
}

// The label at `super` has no text because the message already explains it; the class label
// carries the reason. Two spans of one type are easy to swap, and the call's span comes first.
JyrDiagnostic super_call_without_extends(Span super_span, Span class_span) {
  return JyrDiagnostic::error("'super' can only be referenced in a derived class.")
      .with_labels(LabeledSpan::from(super_span),
                   LabeledSpan::with_label("The class has no `extends` clause", class_span))
      .with_help("Either remove this super call, or add an `extends` clause to the class");
}

JyrDiagnostic new_target_outside_function(Span span) { return at("Unexpected new.target expression", span); }

}  // namespace jyr_semantic
