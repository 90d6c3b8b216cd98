#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/contains.h"

#include <vector>

namespace vemla::syntax_ops {

namespace ast = jyr_ast;
namespace bn = jyr_ast::binding;

bool contains_expression(const ast::BindingPattern& root) {
  std::vector<const ast::BindingPattern*> todo = {&root};
  while (!todo.empty()) {
    const ast::BindingPattern& p = *todo.back();
    todo.pop_back();
    switch (p.tag) {
      case bn::BindingIdentifier: break;
      case bn::AssignmentPattern: return true;
      case bn::ObjectPattern: {
        // A computed key answers true; the rest element (always an identifier) is not examined.
        const auto* o = p.as<ast::ObjectPattern>();
        for (const ast::BindingProperty& prop : o->properties)
          if (prop.computed) return true;
        for (const ast::BindingProperty& prop : o->properties) todo.push_back(&prop.value);
        break;
      }
      case bn::ArrayPattern: {
        const auto* a = p.as<ast::ArrayPattern>();
        for (const ast::BindingPattern& e : a->elements)
          if (e) todo.push_back(&e);
        if (a->rest) todo.push_back(&a->rest->argument);
        break;
      }
      default: break;
    }
  }
  return false;
}

bool contains_expression(const ast::FormalParameter& parameter) {
  return parameter.initializer != nullptr || contains_expression(parameter.pattern);
}

bool contains_expression(const ast::FormalParameters& parameters) {
  for (const ast::FormalParameter& p : parameters.items)
    if (contains_expression(p)) return true;
  return parameters.rest && contains_expression(parameters.rest->rest.argument);
}

}  // namespace vemla::syntax_ops
