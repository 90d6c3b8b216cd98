#pragma once
// Binding patterns: binding the value in the result register to a binding identifier, an object
// pattern, an array pattern or a pattern with a default, as parameter lists, `var`, `let` and
// `const` declarations, catch parameters and for-in/of heads do.
//
// Patterns whose elements hold no expression (no default initialiser, no computed key) compile
// into the compact destructuring instructions (`BeginSimpleArrayBindingPattern` ...
// `FinishBindingPattern`), whose keys are constants made at compile time; the others compile
// into the general property reads and iterator steps.

#include <optional>

#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/executable_context.h"

namespace vemla::bytecode {

class CompileContext;

// BindingInitialization of `pattern` with the value in the result register. `initialize`: the
// bound names are initialised (lexical declarations, parameters, catch parameters, lexical
// for-in/of heads) rather than assigned (`var`, sloppy duplicate parameters). Returns true when
// the emitted code always throws (nothing more should be emitted for the construct).
bool compile_binding_pattern(CompileContext& c, const jyr_ast::BindingPattern& pattern, bool initialize);
// The initialiser `init` evaluated, then BindingInitialization of `pattern` with its value. An
// array pattern over an array literal of plain elements iterates the literal's values on the
// value stack (GetIteratorOverStackValues), popped after the pattern, rather than an Array.
bool compile_binding_pattern_with_literal(CompileContext& c, const jyr_ast::BindingPattern& pattern,
                                          const jyr_ast::Expression& init, bool initialize);
// An array literal of one or more elements, none a spread or a hole (its values can be pushed).
const jyr_ast::ArrayExpression* plain_array_literal(const jyr_ast::Expression& e);
// Pushes the literal's element values in order; the count pushed (fewer when an element always
// throws: the code after it is unreachable and the pushed values are forgotten).
uint32_t push_array_literal_values(CompileContext& c, const jyr_ast::ArrayExpression& literal);

// The compact forms; the pattern must not contain an expression (see pattern_contains_expression).
void compile_simple_array_binding_pattern(CompileContext& c, const jyr_ast::ArrayPattern& pattern, bool initialize);
void compile_simple_object_binding_pattern(CompileContext& c, const jyr_ast::ObjectPattern& pattern, bool initialize);

// The symbol of a declared name (the analysis gives every binding identifier one).
uint32_t binding_symbol(const jyr_ast::BindingIdentifier& id);

// ContainsExpression: a default initialiser or a computed key anywhere in the pattern.
bool pattern_contains_expression(const jyr_ast::BindingPattern& pattern);

}  // namespace vemla::bytecode

namespace vemla::bytecode {

// The end of an array pattern's iterator guard: the normal exits (closing the iterator when
// `closing` guards the elements, then popping it), a jump over the handlers, and the handlers:
// an exception of the elements closes the iterator with the error; one of the iterator itself
// only pops it; both rethrow.
void end_iterator_guard(CompileContext& c, JumpSlot iterator_handler, std::optional<JumpSlot> closing);

// Destructuring assignment of the value in the result register to an array or object assignment
// pattern; the iterator of an array pattern is closed when an assignment inside it throws.
// Returns true when the code after the pattern can never run.
bool compile_pattern_target(CompileContext& c, const jyr_ast::AnyNode& target);
// `target = literal` as an expression whose value is not used: the array assignment pattern
// `target` over the values of the plain array literal (see plain_array_literal), pushed and
// iterated on the value stack, then popped. True when the code after it can never run.
bool compile_array_target_with_literal(CompileContext& c, const jyr_ast::AnyNode& target,
                                       const jyr_ast::ArrayExpression& literal);
// Stores the value in the result register into any assignment target (pattern, identifier,
// member); true when the code after it can never run.
bool compile_assignment_target(CompileContext& c, const jyr_ast::AnyNode& target);

}  // namespace vemla::bytecode
