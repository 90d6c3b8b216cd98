#pragma once
// A readable S-expression form of a syntax tree, for tools and tests only (the product never links
// it): one node per parenthesis, the node kind first, then its flags, names and values, then its
// children in source order.
// Example: `a = 1;` dumps as (Program (ExpressionStatement (AssignmentExpression = (Identifier a)
// (NumericLiteral 1)))).
#include <string>

#include "vemla-safe/jyr/jyr_ast/ast.h"

namespace jyr_dump {

std::string dump_program(const jyr_ast::Program& program);
std::string dump_expression(const jyr_ast::Expression& expression);

}  // namespace jyr_dump
