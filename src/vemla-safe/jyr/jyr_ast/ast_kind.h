/*
 * Gives the kinds of syntax tree nodes fixed one-byte numbers and declares two lookups on them,
 * one that picks out module-level import and export statements and one that turns a kind into
 * text. A kind says what a node is, whichever link leads to it. It is a separate numbering from
 * the tags stored in links such as Expression, so a tag has to go through a conversion such as
 * kind_from_expression_tag before it can be compared with a kind.
 */
#pragma once
// AstKind: one number per node kind (0 to 187). JavaScript kinds are named; 100 to 114 are JSX
// kinds, 115 to 180 and 182 to 184 TypeScript kinds, 185 to 187 type-comment kinds, none of which
// the system's sources produce.
#include <cstdint>
#include <string_view>

namespace jyr_ast {

// The numbers are written out because the list has gaps: 101, 102, 104 to 174, 178, 179, 185 and
// 186 have no enumerator. A value cast from such a number is still a legal AstKind, so a switch
// needs a default branch.
enum class AstKind : uint8_t {
  Program = 0, IdentifierName = 1, IdentifierReference = 2, BindingIdentifier = 3, LabelIdentifier = 4,
  ThisExpression = 5, ArrayExpression = 6, Elision = 7, ObjectExpression = 8, ObjectProperty = 9,
  TemplateLiteral = 10, TaggedTemplateExpression = 11, TemplateElement = 12, ComputedMemberExpression = 13,
  StaticMemberExpression = 14, PrivateFieldExpression = 15, CallExpression = 16, NewExpression = 17,
  MetaProperty = 18, SpreadElement = 19, UpdateExpression = 20, UnaryExpression = 21, BinaryExpression = 22,
  PrivateInExpression = 23, LogicalExpression = 24, ConditionalExpression = 25, AssignmentExpression = 26,
  ArrayAssignmentTarget = 27, ObjectAssignmentTarget = 28, AssignmentTargetRest = 29,
  AssignmentTargetWithDefault = 30, AssignmentTargetPropertyIdentifier = 31,
  AssignmentTargetPropertyProperty = 32, SequenceExpression = 33, Super = 34, AwaitExpression = 35,
  ChainExpression = 36, ParenthesizedExpression = 37, Directive = 38, Hashbang = 39, BlockStatement = 40,
  VariableDeclaration = 41, VariableDeclarator = 42, EmptyStatement = 43, ExpressionStatement = 44,
  IfStatement = 45, DoWhileStatement = 46, WhileStatement = 47, ForStatement = 48, ForInStatement = 49,
  ForOfStatement = 50, ContinueStatement = 51, BreakStatement = 52, ReturnStatement = 53, WithStatement = 54,
  SwitchStatement = 55, SwitchCase = 56, LabeledStatement = 57, ThrowStatement = 58, TryStatement = 59,
  CatchClause = 60, CatchParameter = 61, DebuggerStatement = 62, AssignmentPattern = 63, ObjectPattern = 64,
  BindingProperty = 65, ArrayPattern = 66, BindingRestElement = 67, Function = 68, FormalParameters = 69,
  // Function, like Class below, stands for the declaration and the expression form alike, so the
  // kind alone can't tell which one a node is.
  FormalParameter = 70, FormalParameterRest = 71, FunctionBody = 72, ArrowFunctionExpression = 73,
  YieldExpression = 74, Class = 75, ClassBody = 76, MethodDefinition = 77, PropertyDefinition = 78,
  PrivateIdentifier = 79, StaticBlock = 80, AccessorProperty = 81, ImportExpression = 82,
  // Module declarations are 83, 89, 90, 91, 182 and 183. Specifiers and attributes lie between
  // them and ImportExpression (82) just before, so a plain range test would give wrong answers.
  ImportDeclaration = 83, ImportSpecifier = 84, ImportDefaultSpecifier = 85, ImportNamespaceSpecifier = 86,
  WithClause = 87, ImportAttribute = 88, ExportNamedDeclaration = 89, ExportDefaultDeclaration = 90,
  ExportAllDeclaration = 91, ExportSpecifier = 92, V8IntrinsicExpression = 93, BooleanLiteral = 94,
  NullLiteral = 95, NumericLiteral = 96, StringLiteral = 97, BigIntLiteral = 98, RegExpLiteral = 99,
  JSXElement = 100, JSXFragment = 103, TSAsExpression = 175, TSSatisfiesExpression = 176,
  TSTypeAssertion = 177, TSNonNullExpression = 180, Decorator = 181, TSExportAssignment = 182,
  // Last marks the top of the range; a table indexed by kind needs Last + 1 = 188 entries.
  TSNamespaceExportDeclaration = 183, TSInstantiationExpression = 184, Last = 187,
};

// ImportDeclaration, ExportNamedDeclaration, ExportDefaultDeclaration, ExportAllDeclaration and the
// two TypeScript export kinds.
bool is_module_declaration(AstKind kind);
// The variant name for debugging ("Program", "IdentifierReference", or the number).
std::string_view debug_name(AstKind kind);

}  // namespace jyr_ast
