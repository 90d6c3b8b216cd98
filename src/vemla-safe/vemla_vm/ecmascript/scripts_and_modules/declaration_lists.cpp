// The top-level declaration lists of a script or eval body.

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/declaration_lists.h"

#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/declaration_walks.h"

namespace vemla::scripts {

namespace ast = jyr_ast;
namespace st = jyr_ast::stmt;

// For a: function f() {} var x, x; let y the var-declared names are f, x, x, the var names are x,
// x, and the lexical lists hold y alone.
DeclarationLists declaration_lists(const ast::Vec<ast::Statement>& body) {
  DeclarationLists out;
  std::vector<const ast::BindingIdentifier*> names;
  std::vector<const ast::VariableDeclarator*> declarators;
  for (const ast::Statement& s : body) {
    // A labelled statement is unwrapped through all its labels.
    const ast::Statement* at = &s;
    while (at->tag == st::LabeledStatement) at = &at->as<ast::LabeledStatement>()->body;
    // A function goes into the var-declared names only, and its own body is not searched for var
    // declarations.
    if (at->tag == st::FunctionDeclaration) {
      const ast::Function* f = at->as<ast::Function>();
      if (f->id) out.var_declared_names.push_back(f->id->name.text);
      continue;
    }
    // Both scratch vectors are reused and must be cleared, or earlier names would be added again.
    declarators.clear();
    syntax_ops::var_scoped_declarations(*at, declarators);
    for (const ast::VariableDeclarator* d : declarators) {
      names.clear();
      syntax_ops::bound_names(d->id, names);
      for (const ast::BindingIdentifier* n : names) {
        out.var_declared_names.push_back(n->name.text);
        out.var_names.push_back(n->name.text);
      }
    }
  }
  // Lexical declarations come from a separate walk. Each fills both lists in one step, so entries
  // at the same index belong together.
  std::vector<syntax_ops::LexicalDeclaration> lexical;
  syntax_ops::top_level_lexical_declarations(body, lexical);
  for (const syntax_ops::LexicalDeclaration& l : lexical) {
    out.lexically_declared_names.push_back(l.name->name.text);
    out.lexical_declarations.push_back({l.name->name.text, l.is_constant});
  }
  return out;
}

}  // namespace vemla::scripts
