#pragma once
// The declaration walks of ECMAScript static semantics over the parser's syntax tree:
// BoundNames of a binding pattern, VarScopedDeclarations and VarDeclaredNames of a statement list
// (never entering functions or classes, ignoring lexical declarations), and the top-level
// function and lexical declarations of a body. Every walk keeps its own explicit stack: hostile
// nesting cannot exhaust the native stack. Results are appended in source order.

#include <vector>

#include "base/small_vector.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"

namespace vemla::syntax_ops {

// BoundNames: a binding identifier; an object pattern's property values, then its rest; an array
// pattern's elements (holes skipped), then its rest; a defaulted pattern's target.
void bound_names(const jyr_ast::BindingPattern& pattern, std::vector<const jyr_ast::BindingIdentifier*>& out);
// The same into a list that holds a few names inline: most patterns bind one to three names, and
// the compiler asks for every declaration it compiles.
using BoundNameList = zw::SmallVector<const jyr_ast::BindingIdentifier*, 8>;
void bound_names(const jyr_ast::BindingPattern& pattern, BoundNameList& out);
// BoundNames of a parameter list, the rest parameter last.
void bound_names(const jyr_ast::FormalParameters& parameters, std::vector<const jyr_ast::BindingIdentifier*>& out);
void bound_names(const jyr_ast::FormalParameters& parameters, BoundNameList& out);

// The `var` declarators reached from the statements: blocks, if, loops (and their `var` heads),
// with, labelled statements, switch clauses, try blocks, catch bodies and finally blocks.
// Function declarations are never handed over.
void var_scoped_declarations(const jyr_ast::Vec<jyr_ast::Statement>& list,
                             std::vector<const jyr_ast::VariableDeclarator*>& out);
void var_scoped_declarations(const jyr_ast::Statement& statement,
                             std::vector<const jyr_ast::VariableDeclarator*>& out);
// The bound names of those declarators (a name bound twice is handed over twice).
void var_declared_names(const jyr_ast::Vec<jyr_ast::Statement>& list,
                        std::vector<const jyr_ast::BindingIdentifier*>& out);
void var_declared_names(const jyr_ast::Vec<jyr_ast::Statement>& list, BoundNameList& out);

// The function declarations standing directly in the list or under labels (the body's hoisted
// functions, TopLevelVarScopedDeclarations' function part).
void top_level_function_declarations(const jyr_ast::Vec<jyr_ast::Statement>& list,
                                     std::vector<const jyr_ast::Function*>& out);
// The same into a list that holds a few functions inline (a function body's own walks).
using FunctionList = zw::SmallVector<const jyr_ast::Function*, 8>;
void top_level_function_declarations(const jyr_ast::Vec<jyr_ast::Statement>& list, FunctionList& out);
// The function declarations nested in the statements' blocks, if bodies, loops, with bodies,
// switch clauses and try, catch and finally blocks (directly or under labels), in source order;
// not those standing in the list itself, and nothing inside functions or classes.
void nested_function_declarations(const jyr_ast::Vec<jyr_ast::Statement>& list, FunctionList& out);

// The top-level lexical declarations of a body: `let`, `const` and `using` declarations and class
// declarations standing directly in the list (not under labels, not in blocks).
struct LexicalDeclaration {
  const jyr_ast::BindingIdentifier* name = nullptr;
  bool is_constant = false;  // `const` (and `using` forms)
  bool is_class = false;
};
void top_level_lexical_declarations(const jyr_ast::Vec<jyr_ast::Statement>& list,
                                    std::vector<LexicalDeclaration>& out);
using LexicalDeclarationList = zw::SmallVector<LexicalDeclaration, 8>;
void top_level_lexical_declarations(const jyr_ast::Vec<jyr_ast::Statement>& list, LexicalDeclarationList& out);

// Whether the statements declare any var-scoped name: a `var` declarator anywhere (outside
// functions and classes) or a top-level function declaration.
bool has_var_scoped_declarations(const jyr_ast::Vec<jyr_ast::Statement>& list);

}  // namespace vemla::syntax_ops
