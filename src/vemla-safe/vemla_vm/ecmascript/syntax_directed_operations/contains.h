#pragma once
// ContainsExpression (ECMAScript static semantics): whether instantiating a binding pattern or a
// parameter list must evaluate an expression (a default value or a computed key anywhere inside).
// Pure walks that stop at the first match; nested patterns are walked with an explicit stack, so
// hostile nesting cannot exhaust the native stack.

#include "vemla-safe/jyr/jyr_ast/ast.h"

namespace vemla::syntax_ops {

bool contains_expression(const jyr_ast::BindingPattern& pattern);
// A parameter: true with a default value, else its pattern's answer.
bool contains_expression(const jyr_ast::FormalParameter& parameter);
// A parameter list: any parameter, then the rest parameter's pattern.
bool contains_expression(const jyr_ast::FormalParameters& parameters);

}  // namespace vemla::syntax_ops
