#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/contains.h"

namespace vemla::syntax_ops {

namespace ast = jyr_ast;
namespace bn = jyr_ast::binding;

bool contains_expression(const ast::BindingPattern& root) {
  // A plain name (most parameters) holds none, and is answered without the pattern walk.
  if (root.tag == bn::BindingIdentifier) return false;
  // A default answers true; so does a computed key (an object pattern's rest is an identifier).
  return any_in_pattern(
      root, [](const ast::BindingPattern& p) { return p.tag == bn::AssignmentPattern; },
      [](const ast::BindingProperty& prop) { return prop.computed; });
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
