#pragma once
// Classes: ClassDefinitionEvaluation compiled inline into the enclosing executable (scope, name,
// heritage, prototype and constructor, private names, methods, fields, static elements), with
// executables on the side for each method, the constructor and the instance initialiser.

#include "vemla-safe/jyr/jyr_ast/ast.h"

namespace vemla::bytecode {

class CompileContext;

// Leaves the class constructor in the result register (a declaration also initialises its
// binding). True when evaluating the class always ends abruptly.
bool compile_class(CompileContext& c, const jyr_ast::Class& k);

// A class static block, compiled inline inside the class static-element environment.
void compile_static_block(CompileContext& c, const jyr_ast::StaticBlock& block);

}  // namespace vemla::bytecode

namespace vemla::bytecode {

// Export statements of a module body: the evaluation code of the exported declaration, and the
// initialisation of the module's "*default*" binding. True when the statement always ends
// abruptly.
bool compile_export_named(CompileContext& c, const jyr_ast::ExportNamedDeclaration& e);
bool compile_export_default(CompileContext& c, const jyr_ast::ExportDefaultDeclaration& e);

}  // namespace vemla::bytecode
