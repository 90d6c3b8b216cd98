#pragma once
// The declaration lists of a script or eval body, computed from the syntax tree before it is
// dropped: TopLevelVarDeclaredNames, the bound names of TopLevelVarScopedDeclarations' var
// declarators, and TopLevelLexicallyScopedDeclarations with LexicallyDeclaredNames. The names
// borrow the tree's texts; the script record copies them.

#include <string_view>
#include <vector>

#include "vemla-safe/jyr/jyr_ast/ast.h"

namespace vemla::scripts {

struct LexicalName {
  std::string_view name;
  bool is_constant = false;  // a const declarator; let and class names are mutable
};

struct DeclarationLists {
  // LexicallyDeclaredNames of the body, in source order.
  std::vector<std::string_view> lexically_declared_names;
  // TopLevelVarDeclaredNames: function declarations (also under labels) and var names, in order.
  std::vector<std::string_view> var_declared_names;
  // The bound names of the var declarators, in source order, repeats kept.
  std::vector<std::string_view> var_names;
  // TopLevelLexicallyScopedDeclarations' bound names with their constant flag.
  std::vector<LexicalName> lexical_declarations;
};

DeclarationLists declaration_lists(const jyr_ast::Vec<jyr_ast::Statement>& body);

}  // namespace vemla::scripts
