#pragma once
// The syntax tree of one script or module. Every node begins with its Span and a node id cell
// (written by the semantic analysis through a const reference); scope, symbol and reference cells
// are 32-bit ids where 0 means none. Nodes live in an AstArena: children are arena pointers,
// lists are arena slices (Vec), texts are views into the source text or the parse's string store,
// which must outlive the tree. Nothing in the tree owns heap memory of its own.
//
// Tagged unions share one packed 9-byte representation (a tag byte and a node pointer) and fixed variant
// numbers: unions that extend another keep its numbers, so an Expression is an Argument, a
// PropertyKey or an ArrayExpressionElement with the same tag and no conversion. The absent state of
// an optional union is the tag kNone. TypeScript and JSX variants exist only as numbers; the
// system's sources never produce them and their fields are left out.
//
// A node's one-byte fields (flags, operators, kinds) come right after the 12-byte head, and its
// links right after them, where they fill the room before the first 8-byte field: a tree is many
// times the size of its minified script, most of it member expressions, calls and identifiers.

#include <cstdint>
#include <string_view>

#include "vemla-safe/jyr/jyr_ast/arena.h"
#include "vemla-safe/jyr/jyr_ast/ast_kind.h"
#include "vemla-safe/jyr/jyr_ast/comment.h"
#include "vemla-safe/jyr/jyr_span/ident.h"
#include "vemla-safe/jyr/jyr_span/span.h"
#include "vemla-safe/jyr/jyr_syntax/operator.h"

namespace jyr_regular_expression {
struct Pattern;
}  // namespace jyr_regular_expression

namespace jyr_ast {

using jyr_span::Ident;
using jyr_span::SourceType;
using jyr_span::Span;
using jyr_span::Str;
using jyr_syntax::AssignmentOperator;
using jyr_syntax::BinaryOperator;
using jyr_syntax::LogicalOperator;
using jyr_syntax::UnaryOperator;
using jyr_syntax::UpdateOperator;

// Optional 32-bit ids of the semantic tables; 0 means none.
using NodeId = uint32_t;
using ScopeId = uint32_t;
using SymbolId = uint32_t;
using ReferenceId = uint32_t;

inline constexpr uint8_t kNone = 0xFF;

// Common head of every node.
struct NodeHead {
  Span span;
  mutable NodeId node_id = 0;
};

// The shared union representation. Packed: a child link is 9 bytes at any offset rather than a
// padded 16 at an 8-byte one, so a node's links follow its one-byte fields without gaps and a list
// of links is 9 bytes an element. x86 reads the unaligned pointer at no extra cost; the compilers
// know the field's alignment is 1 and emit unaligned loads, so no reference or pointer may be taken
// to `node` itself (copy it out). The pointer comes first: at offset 0 it counts as aligned within
// the record, so a value is still passed and returned in two registers (the tag first would put
// every by-value link through memory).
struct [[gnu::packed]] AnyNode {
  void* node = nullptr;
  uint8_t tag = kNone;

  AnyNode() = default;
  constexpr AnyNode(uint8_t t, void* n) : node(n), tag(t) {}

  bool is_none() const { return tag == kNone; }
  explicit operator bool() const { return tag != kNone; }
  template <typename T>
  T* as() const {
    return static_cast<T*>(node);
  }
};

#define JYR_UNION(Name)                                                 \
  struct Name : AnyNode {                                               \
    Name() = default;                                                   \
    constexpr Name(uint8_t t, void* n) : AnyNode{t, n} {}               \
    static Name from(const AnyNode& a) { return Name(a.tag, a.node); }  \
  }

// ---- Tags -------------------------------------------------------------------------------------

namespace expr {
enum : uint8_t {
  BooleanLiteral = 0, NullLiteral = 1, NumericLiteral = 2, BigIntLiteral = 3, RegExpLiteral = 4,
  StringLiteral = 5, TemplateLiteral = 6, Identifier = 7, MetaProperty = 8, Super = 9, ArrayExpression = 10,
  ArrowFunctionExpression = 11, AssignmentExpression = 12, AwaitExpression = 13, BinaryExpression = 14,
  CallExpression = 15, ChainExpression = 16, ClassExpression = 17, ConditionalExpression = 18,
  FunctionExpression = 19, ImportExpression = 20, LogicalExpression = 21, NewExpression = 22,
  ObjectExpression = 23, ParenthesizedExpression = 24, SequenceExpression = 25, TaggedTemplateExpression = 26,
  ThisExpression = 27, UnaryExpression = 28, UpdateExpression = 29, YieldExpression = 30,
  PrivateInExpression = 31, JSXElement = 32, JSXFragment = 33, TSAsExpression = 34, TSSatisfiesExpression = 35,
  TSTypeAssertion = 36, TSNonNullExpression = 37, TSInstantiationExpression = 38, V8IntrinsicExpression = 39,
  ComputedMemberExpression = 48, StaticMemberExpression = 49, PrivateFieldExpression = 50,
};
inline constexpr bool is_expression(uint8_t tag) { return tag <= 39 || (tag >= 48 && tag <= 50); }
inline constexpr bool is_member(uint8_t tag) { return tag >= 48 && tag <= 50; }
}  // namespace expr

namespace stmt {
enum : uint8_t {
  BlockStatement = 0, BreakStatement = 1, ContinueStatement = 2, DebuggerStatement = 3, DoWhileStatement = 4,
  EmptyStatement = 5, ExpressionStatement = 6, ForInStatement = 7, ForOfStatement = 8, ForStatement = 9,
  IfStatement = 10, LabeledStatement = 11, ReturnStatement = 12, SwitchStatement = 13, ThrowStatement = 14,
  TryStatement = 15, WhileStatement = 16, WithStatement = 17,
  VariableDeclaration = 32, FunctionDeclaration = 33, ClassDeclaration = 34,
  ImportDeclaration = 64, ExportAllDeclaration = 65, ExportDefaultDeclaration = 66, ExportNamedDeclaration = 67,
  TSExportAssignment = 68, TSNamespaceExportDeclaration = 69,
};
}  // namespace stmt

// Extensions of the Expression tags.
namespace ext {
enum : uint8_t {
  SpreadElement = 64,          // Argument, ArrayExpressionElement
  Elision = 65,                // ArrayExpressionElement
  StaticIdentifier = 64,       // PropertyKey
  PrivateIdentifier = 65,      // PropertyKey
  VariableDeclaration = 64,    // ForStatementInit
  FunctionDeclaration = 64,    // ExportDefaultDeclarationKind
  ClassDeclaration = 65,       // ExportDefaultDeclarationKind
};
}  // namespace ext

namespace target {
enum : uint8_t {
  AssignmentTargetIdentifier = 0, TSAsExpression = 1, TSSatisfiesExpression = 2, TSNonNullExpression = 3,
  TSTypeAssertion = 4, ArrayAssignmentTarget = 8, ObjectAssignmentTarget = 9,
  ForLeftVariableDeclaration = 16,  // ForStatementLeft
  AssignmentTargetWithDefault = 16, // AssignmentTargetMaybeDefault
  ComputedMemberExpression = 48, StaticMemberExpression = 49, PrivateFieldExpression = 50,
  // A call written where a simple target stands (`f() = 1`, `f() += 1`, `f()++`, `for (f() in o)`,
  // `for (f() of xs)`; the Expression tag of the call). Valid only in sloppy code: the call is made
  // and the assignment then throws a ReferenceError (web compatibility). Strict code refuses it
  // as an early error. Never inside a destructuring pattern or with a logical assignment.
  CallExpression = 15,
};
}  // namespace target

namespace binding {
enum : uint8_t { BindingIdentifier = 0, ObjectPattern = 1, ArrayPattern = 2, AssignmentPattern = 3 };
}
namespace class_element {
enum : uint8_t { StaticBlock = 0, MethodDefinition = 1, PropertyDefinition = 2, AccessorProperty = 3, TSIndexSignature = 4 };
}
namespace chain {
enum : uint8_t { CallExpression = 0, TSNonNullExpression = 1 };  // and 48-50
}
namespace object_property_kind {
enum : uint8_t { ObjectProperty = 0, SpreadProperty = 1 };
}
namespace export_name {
enum : uint8_t { IdentifierName = 0, IdentifierReference = 1, StringLiteral = 2 };
}
namespace import_specifier {
enum : uint8_t { ImportSpecifier = 0, ImportDefaultSpecifier = 1, ImportNamespaceSpecifier = 2 };
}
namespace target_property {
enum : uint8_t { Identifier = 0, Property = 1 };
}
namespace attribute_key {
enum : uint8_t { Identifier = 0, StringLiteral = 1 };
}

JYR_UNION(Expression);
JYR_UNION(Statement);
JYR_UNION(Declaration);
JYR_UNION(ModuleDeclaration);
JYR_UNION(ForStatementInit);
JYR_UNION(ForStatementLeft);
JYR_UNION(MemberExpression);
JYR_UNION(ChainElement);
JYR_UNION(Argument);
JYR_UNION(ArrayExpressionElement);
JYR_UNION(ObjectPropertyKind);
JYR_UNION(PropertyKey);
JYR_UNION(BindingPattern);
JYR_UNION(SimpleAssignmentTarget);
JYR_UNION(AssignmentTarget);
JYR_UNION(AssignmentTargetMaybeDefault);
JYR_UNION(AssignmentTargetProperty);
JYR_UNION(ClassElement);
JYR_UNION(ImportDeclarationSpecifier);
JYR_UNION(ModuleExportName);
JYR_UNION(ExportDefaultDeclarationKind);
JYR_UNION(ImportAttributeKey);
#undef JYR_UNION

// ---- Small enumerations -------------------------------------------------------------------------

enum class NumberBase : uint8_t { Float = 0, Decimal = 1, Binary = 2, Octal = 3, Hex = 4 };
enum class BigintBase : uint8_t { Decimal = 0, Binary = 1, Octal = 2, Hex = 3 };
// RegExpFlags bits.
namespace regexp_flags {
enum : uint8_t { G = 0x01, I = 0x02, M = 0x04, S = 0x08, U = 0x10, Y = 0x20, D = 0x40, V = 0x80 };
}
enum class VariableDeclarationKind : uint8_t { Var = 0, Let = 1, Const = 2, Using = 3, AwaitUsing = 4 };
enum class FunctionType : uint8_t { FunctionDeclaration = 0, FunctionExpression = 1, TSDeclareFunction = 2, TSEmptyBodyFunctionExpression = 3 };
enum class ClassType : uint8_t { ClassDeclaration = 0, ClassExpression = 1 };
enum class FormalParameterKind : uint8_t { FormalParameter = 0, UniqueFormalParameters = 1, ArrowFormalParameters = 2, Signature = 3 };
enum class MethodDefinitionKind : uint8_t { Constructor = 0, Method = 1, Get = 2, Set = 3 };
enum class PropertyKind : uint8_t { Init = 0, Get = 1, Set = 2 };
enum class ImportOrExportKind : uint8_t { Value = 0, Type = 1 };
enum class ImportPhase : uint8_t { Source = 0, Defer = 1, None = 0xFF };
enum class WithClauseKeyword : uint8_t { With = 0, Assert = 1 };

std::string_view as_str(VariableDeclarationKind kind);

// ---- Identifiers and literals ----------------------------------------------------------------

struct IdentifierName : NodeHead { Ident name; };
struct IdentifierReference : NodeHead {
  mutable ReferenceId reference_id = 0;
  Ident name;
};
struct BindingIdentifier : NodeHead {
  mutable SymbolId symbol_id = 0;
  Ident name;
};
struct LabelIdentifier : NodeHead { Ident name; };
struct PrivateIdentifier : NodeHead { Ident name; };  // without the "#"

struct BooleanLiteral : NodeHead { bool value = false; };
struct NullLiteral : NodeHead {};
struct NumericLiteral : NodeHead {
  NumberBase base = NumberBase::Decimal;
  double value = 0;
  Str raw;  // empty when absent
};
struct StringLiteral : NodeHead {
  bool lone_surrogates = false;
  Str value;  // decoded; lone surrogates encoded as U+FFFD + four hex digits when lone_surrogates
  Str raw;    // with the quotes
};
struct BigIntLiteral : NodeHead {
  BigintBase base = BigintBase::Decimal;
  Str value;  // decimal digits
  Str raw;    // with the final "n"
};
struct RegExpPattern {
  Str text;
  // The validated pattern's tree, kept in this arena only when the parse was asked to keep it
  // (ParseOptions::parse_regular_expression); the engine's parses leave it null.
  const jyr_regular_expression::Pattern* pattern = nullptr;
};
struct RegExp {
  RegExpPattern pattern;
  uint8_t flags = 0;
};
struct RegExpLiteral : NodeHead {
  RegExp regex;
  Str raw;
};

// ---- Templates ---------------------------------------------------------------------------------

struct TemplateElementValue {
  Str raw;
  Str cooked;
  bool has_cooked = true;  // false when an escape was invalid (tagged templates only)
};
struct TemplateElement : NodeHead {
  bool tail = false;
  bool lone_surrogates = false;
  TemplateElementValue value;
};
struct TemplateLiteral : NodeHead {
  Vec<TemplateElement> quasis;
  Vec<Expression> expressions;
};
struct TaggedTemplateExpression : NodeHead {
  Expression tag;
  TemplateLiteral quasi;
};

// ---- Expressions -------------------------------------------------------------------------------

struct ThisExpression : NodeHead {};
struct Super : NodeHead {};
struct Elision : NodeHead {};
struct MetaProperty : NodeHead {
  IdentifierName meta;
  IdentifierName property;
};
struct SpreadElement : NodeHead { Expression argument; };
struct ArrayExpression : NodeHead { Vec<ArrayExpressionElement> elements; };
struct ObjectProperty : NodeHead {
  PropertyKind kind = PropertyKind::Init;
  bool method = false;
  bool shorthand = false;
  bool computed = false;
  PropertyKey key;
  Expression value;
};
struct ObjectExpression : NodeHead { Vec<ObjectPropertyKind> properties; };
struct ComputedMemberExpression : NodeHead {
  bool optional = false;
  Expression object;
  Expression expression;
};
struct StaticMemberExpression : NodeHead {
  bool optional = false;
  Expression object;
  IdentifierName property;
};
struct PrivateFieldExpression : NodeHead {
  bool optional = false;
  Expression object;
  PrivateIdentifier field;
};
struct CallExpression : NodeHead {
  bool optional = false;
  bool pure = false;
  Expression callee;
  Vec<Argument> arguments;
};
struct NewExpression : NodeHead {
  bool pure = false;
  Expression callee;
  Vec<Argument> arguments;
};
struct ChainExpression : NodeHead { ChainElement expression; };
struct UpdateExpression : NodeHead {
  UpdateOperator operator_ = UpdateOperator::Increment;
  bool prefix = false;
  SimpleAssignmentTarget argument;
};
struct UnaryExpression : NodeHead {
  UnaryOperator operator_ = UnaryOperator::UnaryPlus;
  Expression argument;
};
struct BinaryExpression : NodeHead {
  BinaryOperator operator_ = BinaryOperator::Equality;
  Expression left;
  Expression right;
};
struct PrivateInExpression : NodeHead {
  PrivateIdentifier left;
  Expression right;
};
struct LogicalExpression : NodeHead {
  LogicalOperator operator_ = LogicalOperator::Or;
  Expression left;
  Expression right;
};
struct ConditionalExpression : NodeHead {
  Expression test;
  Expression consequent;
  Expression alternate;
};
struct AssignmentExpression : NodeHead {
  AssignmentOperator operator_ = AssignmentOperator::Assign;
  AssignmentTarget left;
  Expression right;
};
struct SequenceExpression : NodeHead { Vec<Expression> expressions; };
struct AwaitExpression : NodeHead { Expression argument; };
struct YieldExpression : NodeHead {
  bool delegate = false;
  Expression argument;  // optional
};
struct ParenthesizedExpression : NodeHead { Expression expression; };
struct ImportExpression : NodeHead {
  Expression source;
  Expression options;  // optional
  ImportPhase phase = ImportPhase::None;
};
struct V8IntrinsicExpression : NodeHead {
  IdentifierName name;
  Vec<Argument> arguments;
};

// ---- Binding patterns and assignment targets ---------------------------------------------------

struct BindingRestElement : NodeHead { BindingPattern argument; };
struct BindingProperty : NodeHead {
  bool shorthand = false;
  bool computed = false;
  PropertyKey key;
  BindingPattern value;
};
struct ObjectPattern : NodeHead {
  Vec<BindingProperty> properties;
  BindingRestElement* rest = nullptr;
};
struct ArrayPattern : NodeHead {
  Vec<BindingPattern> elements;  // kNone = a hole
  BindingRestElement* rest = nullptr;
};
struct AssignmentPattern : NodeHead {
  BindingPattern left;
  Expression right;
};

struct AssignmentTargetRest : NodeHead { AssignmentTarget target; };
struct ArrayAssignmentTarget : NodeHead {
  Vec<AssignmentTargetMaybeDefault> elements;  // kNone = a hole
  AssignmentTargetRest* rest = nullptr;
};
struct ObjectAssignmentTarget : NodeHead {
  Vec<AssignmentTargetProperty> properties;
  AssignmentTargetRest* rest = nullptr;
};
struct AssignmentTargetWithDefault : NodeHead {
  AssignmentTarget binding;
  Expression init;
};
struct AssignmentTargetPropertyIdentifier : NodeHead {
  IdentifierReference binding;
  Expression init;  // optional
};
struct AssignmentTargetPropertyProperty : NodeHead {
  PropertyKey name;
  AssignmentTargetMaybeDefault binding;
  bool computed = false;
};

// ---- Functions and classes ---------------------------------------------------------------------

struct Directive : NodeHead {
  StringLiteral expression;
  Str directive;  // the raw text between the quotes
};
struct Hashbang : NodeHead { Str value; };
struct FunctionBody : NodeHead {
  Vec<Directive> directives;
  Vec<Statement> statements;
};
struct Decorator : NodeHead { Expression expression; };
struct FormalParameter : NodeHead {
  BindingPattern pattern;  // first: it fills the room after the head
  Vec<Decorator> decorators;
  Expression* initializer = nullptr;
};
struct FormalParameterRest : NodeHead {
  Vec<Decorator> decorators;
  BindingRestElement rest;
};
struct FormalParameters : NodeHead {
  FormalParameterKind kind = FormalParameterKind::FormalParameter;
  Vec<FormalParameter> items;
  FormalParameterRest* rest = nullptr;
};
struct Function : NodeHead {
  mutable ScopeId scope_id = 0;
  FunctionType type = FunctionType::FunctionDeclaration;
  bool generator = false;
  bool async = false;
  bool declare = false;
  bool pure = false;
  bool in_parentheses = false;
  BindingIdentifier* id = nullptr;
  FormalParameters* params = nullptr;
  FunctionBody* body = nullptr;
};
struct ArrowFunctionExpression : NodeHead {
  mutable ScopeId scope_id = 0;
  bool expression = false;
  bool async = false;
  bool pure = false;
  bool in_parentheses = false;
  FormalParameters* params = nullptr;
  FunctionBody* body = nullptr;
};
struct ClassBody : NodeHead { Vec<ClassElement> body; };
struct Class : NodeHead {
  mutable ScopeId scope_id = 0;
  ClassType type = ClassType::ClassDeclaration;
  Vec<Decorator> decorators;
  BindingIdentifier* id = nullptr;
  Expression super_class;  // optional
  ClassBody* body = nullptr;
  bool abstract = false;
  bool declare = false;
};
struct StaticBlock : NodeHead {
  mutable ScopeId scope_id = 0;
  Vec<Statement> body;
};
struct MethodDefinition : NodeHead {
  uint8_t type = 0;
  MethodDefinitionKind kind = MethodDefinitionKind::Method;
  bool computed = false;
  bool static_ = false;
  Vec<Decorator> decorators;
  PropertyKey key;
  Function* value = nullptr;
};
struct PropertyDefinition : NodeHead {
  uint8_t type = 0;
  Vec<Decorator> decorators;
  PropertyKey key;
  Expression value;  // optional
  bool computed = false;
  bool static_ = false;
};
struct AccessorProperty : NodeHead {
  uint8_t type = 0;
  Vec<Decorator> decorators;
  PropertyKey key;
  Expression value;  // optional
  bool computed = false;
  bool static_ = false;
};

// ---- Statements --------------------------------------------------------------------------------

struct BlockStatement : NodeHead {
  mutable ScopeId scope_id = 0;
  Vec<Statement> body;
};
struct BreakStatement : NodeHead {
  LabelIdentifier label;
  bool has_label = false;
};
struct ContinueStatement : NodeHead {
  LabelIdentifier label;
  bool has_label = false;
};
struct DebuggerStatement : NodeHead {};
struct EmptyStatement : NodeHead {};
struct ExpressionStatement : NodeHead { Expression expression; };
struct DoWhileStatement : NodeHead {
  Statement body;
  Expression test;
};
struct WhileStatement : NodeHead {
  Expression test;
  Statement body;
};
struct ForStatement : NodeHead {
  mutable ScopeId scope_id = 0;
  ForStatementInit init;  // optional
  Expression test;        // optional
  Expression update;      // optional
  Statement body;
};
struct ForInStatement : NodeHead {
  mutable ScopeId scope_id = 0;
  ForStatementLeft left;
  Expression right;
  Statement body;
};
struct ForOfStatement : NodeHead {
  mutable ScopeId scope_id = 0;
  bool await = false;
  ForStatementLeft left;
  Expression right;
  Statement body;
};
struct IfStatement : NodeHead {
  Expression test;
  Statement consequent;
  Statement alternate;  // optional
};
struct LabeledStatement : NodeHead {
  LabelIdentifier label;
  Statement body;
};
struct ReturnStatement : NodeHead { Expression argument; };  // optional argument
struct SwitchCase : NodeHead {
  Expression test;  // absent for default
  Vec<Statement> consequent;
};
struct SwitchStatement : NodeHead {
  mutable ScopeId scope_id = 0;
  Expression discriminant;
  Vec<SwitchCase> cases;
};
struct ThrowStatement : NodeHead { Expression argument; };
struct CatchParameter : NodeHead { BindingPattern pattern; };
struct CatchClause : NodeHead {
  mutable ScopeId scope_id = 0;
  CatchParameter param;  // param.pattern is kNone without a parameter
  BlockStatement* body = nullptr;
};
struct TryStatement : NodeHead {
  BlockStatement* block = nullptr;
  CatchClause* handler = nullptr;
  BlockStatement* finalizer = nullptr;
};
struct WithStatement : NodeHead {
  mutable ScopeId scope_id = 0;
  Expression object;
  Statement body;
};
struct VariableDeclarator : NodeHead {
  VariableDeclarationKind kind = VariableDeclarationKind::Var;
  bool definite = false;
  BindingPattern id;
  Expression init;  // optional
};
struct VariableDeclaration : NodeHead {
  VariableDeclarationKind kind = VariableDeclarationKind::Var;
  Vec<VariableDeclarator> declarations;
  bool declare = false;
};

// ---- Modules -----------------------------------------------------------------------------------

struct ImportAttribute : NodeHead {
  ImportAttributeKey key;
  StringLiteral value;
};
struct WithClause : NodeHead {
  WithClauseKeyword keyword = WithClauseKeyword::With;
  Vec<ImportAttribute> entries;
};
struct ImportSpecifier : NodeHead {
  ModuleExportName imported;
  BindingIdentifier local;
  ImportOrExportKind import_kind = ImportOrExportKind::Value;
};
struct ImportDefaultSpecifier : NodeHead { BindingIdentifier local; };
struct ImportNamespaceSpecifier : NodeHead { BindingIdentifier local; };
struct ImportDeclaration : NodeHead {
  Vec<ImportDeclarationSpecifier> specifiers;
  bool has_specifiers = false;  // false for a bare module import
  StringLiteral source;
  ImportPhase phase = ImportPhase::None;
  WithClause* with_clause = nullptr;
  ImportOrExportKind import_kind = ImportOrExportKind::Value;
};
struct ExportSpecifier : NodeHead {
  ModuleExportName local;
  ModuleExportName exported;
  ImportOrExportKind export_kind = ImportOrExportKind::Value;
};
struct ExportNamedDeclaration : NodeHead {
  Declaration declaration;  // optional
  Vec<ExportSpecifier> specifiers;
  StringLiteral source;
  bool has_source = false;
  ImportOrExportKind export_kind = ImportOrExportKind::Value;
  WithClause* with_clause = nullptr;
};
struct ExportDefaultDeclaration : NodeHead { ExportDefaultDeclarationKind declaration; };
struct ExportAllDeclaration : NodeHead {
  ModuleExportName exported;  // optional
  StringLiteral source;
  WithClause* with_clause = nullptr;
  ImportOrExportKind export_kind = ImportOrExportKind::Value;
};

// ---- Program -----------------------------------------------------------------------------------

struct Program : NodeHead {
  mutable ScopeId scope_id = 0;
  SourceType source_type;
  Str source_text;
  Vec<Comment> comments;
  Hashbang* hashbang = nullptr;
  Vec<Directive> directives;
  Vec<Statement> body;
};

// ---- Generic operations ------------------------------------------------------------------------

// The span of the node a union value holds (every node begins with its NodeHead). An absent value
// has an empty span.
inline Span span_of(const AnyNode& value) {
  return value.node ? static_cast<const NodeHead*>(value.node)->span : Span();
}
// The node kind of an Expression tag.
AstKind kind_from_expression_tag(uint8_t tag);
inline AstKind from_expression(const Expression& e) { return kind_from_expression_tag(e.tag); }
// A ChainElement as an Expression: CallExpression [0] becomes [15], TSNonNullExpression [1] becomes
// [37], members keep their tags.
Expression chain_element_to_expression(const ChainElement& c);
// An Argument as an ArrayExpressionElement (same tag); any other tag is an internal invariant.
ArrayExpressionElement argument_to_array_element(const Argument& a);

}  // namespace jyr_ast
