#pragma once
// The compilers of the construct families that live in files of their own: template literals,
// array and object literals, yield and await, the try statement and the for-in/of statements.
// The expression and statement dispatchers call them.

#include <span>
#include <string_view>
#include <vector>

#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"

namespace vemla::bytecode {

// --- Template literals (template_literals.cpp) --------------------------------------------------
Output compile_template_literal(CompileContext& c, const jyr_ast::TemplateLiteral& t);
// The call of a tagged template whose tag is compiled already, to `tag` (the caller walks chains
// of tags, calls and member accesses without recursion).
Output compile_tagged_template(CompileContext& c, const jyr_ast::TaggedTemplateExpression& t, Output tag);
// A template object: a frozen array of the cooked strings (undefined for a quasi without cooked
// text) whose own "raw" property is a frozen array of the raw strings. Both lists are equally
// long. Allocation failure takes the heap's out-of-memory path.
Array create_template_object(Heap& heap, const LiteralPrototypes& prototypes, std::span<const Value> cooked,
                             std::span<const Value> raw);
// The String of a literal text; with `lone_surrogates`, each U+FFFD of the text is followed by
// four hexadecimal digits naming one UTF-16 code unit (the parser's escaped form).
Value create_string_literal(CompileContext& c, std::string_view text, bool lone_surrogates);
// The WTF-8 text of that String.
std::string string_literal_text(std::string_view text, bool lone_surrogates);

// --- Array and object literals (literals.cpp) ---------------------------------------------------
Output compile_array_literal(CompileContext& c, const jyr_ast::ArrayExpression& a);
Output compile_object_literal(CompileContext& c, const jyr_ast::ObjectExpression& o);

// --- Yield and await (yield_await.cpp) ----------------------------------------------------------
Output compile_await(CompileContext& c, const jyr_ast::AwaitExpression& a);
Output compile_yield(CompileContext& c, const jyr_ast::YieldExpression& y);

// --- Assignment targets (expressions.cpp) -------------------------------------------------------
// The place of an identifier, member or call target (a call compiles into its throw).
Output compile_simple_assignment_target(CompileContext& c, const jyr_ast::AnyNode& target);

// --- Statements ---------------------------------------------------------------------------------
StatementOutcome compile_try(CompileContext& c, const jyr_ast::TryStatement& t);
StatementOutcome compile_for_in(CompileContext& c, const jyr_ast::ForInStatement& s,
                                LabelList&& labels);
StatementOutcome compile_for_of(CompileContext& c, const jyr_ast::ForOfStatement& s,
                                LabelList&& labels);

}  // namespace vemla::bytecode
