/*
 * Maps the tree's small numeric codes to names, node kinds and the tags of related unions. The
 * functions keep no state; the two lookup tables are indexed by the code's number, so the order of
 * their entries must match the enums. The union conversions rewrap the same node pointer, so input
 * and result share one arena node. Naming functions fall back to a default text for values they do
 * not list, while an impossible expression or argument tag is treated as an internal fault.
 */
#include "vemla-safe/jyr/jyr_ast/ast.h"

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace jyr_ast {

std::string_view as_str(VariableDeclarationKind kind) {
  switch (kind) {
    case VariableDeclarationKind::Var: return "var";
    case VariableDeclarationKind::Let: return "let";
    case VariableDeclarationKind::Const: return "const";
    case VariableDeclarationKind::Using: return "using";
    case VariableDeclarationKind::AwaitUsing: return "await using";
  }
  // Reached only by a value outside the enumerators; leaving default out of the switch lets
  // compilers warn when a new kind has no case.
  return "var";
}

bool is_module_declaration(AstKind kind) {
  switch (kind) {
    case AstKind::ImportDeclaration: case AstKind::ExportNamedDeclaration:
    case AstKind::ExportDefaultDeclaration: case AstKind::ExportAllDeclaration:
    case AstKind::TSExportAssignment: case AstKind::TSNamespaceExportDeclaration:
      return true;
    default:
      return false;
  }
}

std::string_view debug_name(AstKind kind) {
  // Position is meaning here: entry k names the AstKind whose number is k, so an entry inserted or
  // moved out of step shifts the names after it.
  static constexpr std::string_view kNames[] = {
      "Program", "IdentifierName", "IdentifierReference", "BindingIdentifier", "LabelIdentifier",
      "ThisExpression", "ArrayExpression", "Elision", "ObjectExpression", "ObjectProperty", "TemplateLiteral",
      "TaggedTemplateExpression", "TemplateElement", "ComputedMemberExpression", "StaticMemberExpression",
      "PrivateFieldExpression", "CallExpression", "NewExpression", "MetaProperty", "SpreadElement",
      "UpdateExpression", "UnaryExpression", "BinaryExpression", "PrivateInExpression", "LogicalExpression",
      "ConditionalExpression", "AssignmentExpression", "ArrayAssignmentTarget", "ObjectAssignmentTarget",
      "AssignmentTargetRest", "AssignmentTargetWithDefault", "AssignmentTargetPropertyIdentifier",
      "AssignmentTargetPropertyProperty", "SequenceExpression", "Super", "AwaitExpression", "ChainExpression",
      "ParenthesizedExpression", "Directive", "Hashbang", "BlockStatement", "VariableDeclaration",
      "VariableDeclarator", "EmptyStatement", "ExpressionStatement", "IfStatement", "DoWhileStatement",
      "WhileStatement", "ForStatement", "ForInStatement", "ForOfStatement", "ContinueStatement", "BreakStatement",
      "ReturnStatement", "WithStatement", "SwitchStatement", "SwitchCase", "LabeledStatement", "ThrowStatement",
      "TryStatement", "CatchClause", "CatchParameter", "DebuggerStatement", "AssignmentPattern", "ObjectPattern",
      "BindingProperty", "ArrayPattern", "BindingRestElement", "Function", "FormalParameters", "FormalParameter",
      "FormalParameterRest", "FunctionBody", "ArrowFunctionExpression", "YieldExpression", "Class", "ClassBody",
      "MethodDefinition", "PropertyDefinition", "PrivateIdentifier", "StaticBlock", "AccessorProperty",
      "ImportExpression", "ImportDeclaration", "ImportSpecifier", "ImportDefaultSpecifier",
      "ImportNamespaceSpecifier", "WithClause", "ImportAttribute", "ExportNamedDeclaration",
      "ExportDefaultDeclaration", "ExportAllDeclaration", "ExportSpecifier", "V8IntrinsicExpression",
      "BooleanLiteral", "NullLiteral", "NumericLiteral", "StringLiteral", "BigIntLiteral", "RegExpLiteral",
  };
  const auto k = static_cast<uint8_t>(kind);
  // The bound comes from the table itself, so it follows when names are appended. Decorator has no
  // entry and is tested separately below.
  if (k < sizeof(kNames) / sizeof(kNames[0])) return kNames[k];
  if (kind == AstKind::Decorator) return "Decorator";
  return "TypeScriptOrJsx";
}

AstKind kind_from_expression_tag(uint8_t tag) {
  // Indexed by the expr tags 0 to 39, which have no gaps. Some names differ between the two enums:
  // tag 7 (Identifier) gives IdentifierReference, 17 (ClassExpression) gives Class and 19
  // (FunctionExpression) gives Function.
  static constexpr AstKind kByTag[40] = {
      AstKind::BooleanLiteral, AstKind::NullLiteral, AstKind::NumericLiteral, AstKind::BigIntLiteral,
      AstKind::RegExpLiteral, AstKind::StringLiteral, AstKind::TemplateLiteral, AstKind::IdentifierReference,
      AstKind::MetaProperty, AstKind::Super, AstKind::ArrayExpression, AstKind::ArrowFunctionExpression,
      AstKind::AssignmentExpression, AstKind::AwaitExpression, AstKind::BinaryExpression, AstKind::CallExpression,
      AstKind::ChainExpression, AstKind::Class, AstKind::ConditionalExpression, AstKind::Function,
      AstKind::ImportExpression, AstKind::LogicalExpression, AstKind::NewExpression, AstKind::ObjectExpression,
      AstKind::ParenthesizedExpression, AstKind::SequenceExpression, AstKind::TaggedTemplateExpression,
      AstKind::ThisExpression, AstKind::UnaryExpression, AstKind::UpdateExpression, AstKind::YieldExpression,
      AstKind::PrivateInExpression, AstKind::JSXElement, AstKind::JSXFragment, AstKind::TSAsExpression,
      AstKind::TSSatisfiesExpression, AstKind::TSTypeAssertion, AstKind::TSNonNullExpression,
      AstKind::TSInstantiationExpression, AstKind::V8IntrinsicExpression,
  };
  if (tag < 40) return kByTag[tag];
  // Member tags start at 48, past a gap at 40 to 47. The gap, the extension tags from 64 up and
  // kNone all end in the fault, so an absent optional expression must be ruled out before asking
  // for its kind.
  switch (tag) {
    case expr::ComputedMemberExpression: return AstKind::ComputedMemberExpression;
    case expr::StaticMemberExpression: return AstKind::StaticMemberExpression;
    case expr::PrivateFieldExpression: return AstKind::PrivateFieldExpression;
    default: vemla::engine_fault("not an expression tag");
  }
}

Expression chain_element_to_expression(const ChainElement& c) {
  // Chain tags 0 and 1 would read as BooleanLiteral and NullLiteral in an Expression, so they need
  // renumbering.
  switch (c.tag) {
    case chain::CallExpression: return Expression(expr::CallExpression, c.node);
    case chain::TSNonNullExpression: return Expression(expr::TSNonNullExpression, c.node);
    // Member tags 48 to 50 mean the same in both unions. An absent element also passes through and
    // stays absent, since kNone is kept.
    default: return Expression(c.tag, c.node);
  }
}

ArrayExpressionElement argument_to_array_element(const Argument& a) {
  // Spread is 64 in both unions, so the tag can be carried over as it is. Elision (65) is an
  // element but never an argument, and it fails here, as does kNone.
  VEMLA_CHECK(expr::is_expression(a.tag) || a.tag == ext::SpreadElement, "argument tag is not an element tag");
  return ArrayExpressionElement(a.tag, a.node);
}

}  // namespace jyr_ast
