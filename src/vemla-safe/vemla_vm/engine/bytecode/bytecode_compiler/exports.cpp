// Export declarations: `export <declaration>` evaluates the declaration in place; `export
// default` evaluates its expression, function or class (anonymous ones named "default") and
// initialises the module's "*default*" binding.

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/classes.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_code.h"

namespace vemla::bytecode {

bool compile_variable_declaration(CompileContext& c, const jyr_ast::VariableDeclaration& d);

namespace {

namespace ast = jyr_ast;
namespace st = jyr_ast::stmt;
using I = Instruction;

}  // namespace

bool compile_export_named(CompileContext& c, const ast::ExportNamedDeclaration& e) {
  switch (e.declaration.tag) {
    case st::VariableDeclaration: return compile_variable_declaration(c, *e.declaration.as<ast::VariableDeclaration>());
    case st::ClassDeclaration: return compile_class(c, *e.declaration.as<ast::Class>());
    default: return false;  // none, a function (bound with the module environment), type syntax
  }
}

bool compile_export_default(CompileContext& c, const ast::ExportDefaultDeclaration& e) {
  const ast::ExportDefaultDeclarationKind& d = e.declaration;
  if (d.tag == ast::ext::FunctionDeclaration) {
    const auto& f = *d.as<ast::Function>();
    if (!f.body) engine_fault("function compiler: a function declaration without a body");
    // A named declaration was hoisted with the body's other functions: the export names its
    // binding, and evaluating the statement does nothing.
    if (f.id) return false;
    if (!f.id) {
      c.exe.add_instruction_with_constant(I::StoreConstant, c.string("default"));
      c.name_source = 0;
    }
    compile_function_expression(c, f);
  } else if (d.tag == ast::ext::ClassDeclaration) {
    const auto& k = *d.as<ast::Class>();
    if (!k.id) {
      c.exe.add_instruction_with_constant(I::StoreConstant, c.string("default"));
      c.name_source = 0;
    }
    if (compile_class(c, k)) return true;
  } else {
    const ast::Expression expression = ast::Expression::from(d);
    if (is_anonymous_function_definition(expression)) {
      c.name_source = 0;
      c.exe.add_instruction_with_constant(I::StoreConstant, c.string("default"));
    }
    if (compile_expression_get_value(c, expression)) return true;
  }
  c.exe.add_instruction_with_identifier(I::ResolveBinding, c.string("*default*"));
  c.add(I::InitializeReferencedBinding);
  return false;
}

}  // namespace vemla::bytecode
