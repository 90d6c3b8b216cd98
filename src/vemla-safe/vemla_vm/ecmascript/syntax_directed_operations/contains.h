#pragma once
// ContainsExpression (ECMAScript static semantics): whether instantiating a binding pattern or a
// parameter list must evaluate an expression (a default value or a computed key anywhere inside).
// Pure walks that stop at the first match; nested patterns are walked with an explicit stack, so
// hostile nesting cannot exhaust the native stack.

#include <vector>

#include "base/small_vector.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"

namespace vemla::syntax_ops {

// Whether `on_pattern` holds for some pattern node, or `on_property` for some object-pattern
// property, anywhere in `root` (defaults' targets, nested patterns and rest elements included;
// default values and computed keys are not entered). Walked with an explicit stack.
template <class OnPattern, class OnProperty>
bool any_in_pattern(const jyr_ast::BindingPattern& root, OnPattern on_pattern, OnProperty on_property) {
  zw::SmallVector<const jyr_ast::BindingPattern*, 16> todo = {&root};
  while (!todo.empty()) {
    const jyr_ast::BindingPattern& p = *todo.back();
    todo.pop_back();
    if (on_pattern(p)) return true;
    switch (p.tag) {
      case jyr_ast::binding::AssignmentPattern: todo.push_back(&p.as<jyr_ast::AssignmentPattern>()->left); break;
      case jyr_ast::binding::ObjectPattern: {
        const auto* o = p.as<jyr_ast::ObjectPattern>();
        for (const jyr_ast::BindingProperty& prop : o->properties) {
          if (on_property(prop)) return true;
          todo.push_back(&prop.value);
        }
        if (o->rest) todo.push_back(&o->rest->argument);
        break;
      }
      case jyr_ast::binding::ArrayPattern: {
        const auto* a = p.as<jyr_ast::ArrayPattern>();
        for (const jyr_ast::BindingPattern& e : a->elements)
          if (e) todo.push_back(&e);
        if (a->rest) todo.push_back(&a->rest->argument);
        break;
      }
      default: break;
    }
  }
  return false;
}

bool contains_expression(const jyr_ast::BindingPattern& pattern);
// A parameter: true with a default value, else its pattern's answer.
bool contains_expression(const jyr_ast::FormalParameter& parameter);
// A parameter list: any parameter, then the rest parameter's pattern.
bool contains_expression(const jyr_ast::FormalParameters& parameters);

}  // namespace vemla::syntax_ops
