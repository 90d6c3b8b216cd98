#pragma once
// How the builder reaches the early-error checks of a node it leaves, decided by one table read so
// that the nodes without checks (calls, members, operators, blocks: most of a program) and the
// names no check looks at (nearly every identifier) never call the dispatch.

#include <array>
#include <cstdint>
#include <string_view>

#include "vemla-safe/jyr/jyr_ast/ast_kind.h"

namespace jyr_semantic::checker {

enum class CheckEntry : uint8_t {
  None,        // no check looks at the kind
  Dispatch,    // run_node_checks (dispatch.cpp)
  Name,        // an identifier: run_node_checks when its name may be special (below)
  Declarator,  // a VariableDeclarator: the builder's own redeclaration check
  // Kinds whose checks look at one shape only, tested by the builder before it dispatches: a
  // numeric literal's raw text starting with 0 and a digit, an assignment to a call or a compound
  // assignment to a pattern, an update of a call. Most of these nodes never reach the dispatch.
  Number,
  Assignment,
  Update,
  // An if statement or a loop whose body is a function declaration; an unlabelled break or
  // continue outside every loop (or switch) it may leave, and every labelled one.
  Body,
  Jump,
  // A delete (the other unary operators have no check); a using or await using declaration.
  Delete,
  Using,
  // A string literal whose raw text holds a backslash (the escapes strict code refuses).
  String,
};

inline constexpr std::array<CheckEntry, 256> kCheckEntries = [] {
  using jyr_ast::AstKind;
  std::array<CheckEntry, 256> table{};
  for (AstKind kind :
       {AstKind::Directive, AstKind::WithStatement, AstKind::UnaryExpression,
        AstKind::ObjectExpression, AstKind::AwaitExpression, AstKind::YieldExpression, AstKind::BreakStatement,
        AstKind::ContinueStatement, AstKind::LabeledStatement, AstKind::IfStatement, AstKind::DoWhileStatement,
        AstKind::WhileStatement, AstKind::ForStatement, AstKind::ForInStatement, AstKind::ForOfStatement,
        AstKind::SwitchStatement, AstKind::VariableDeclaration, AstKind::Function, AstKind::ImportDeclaration,
        AstKind::ExportAllDeclaration, AstKind::ExportNamedDeclaration, AstKind::ExportDefaultDeclaration,
        AstKind::Class, AstKind::Super, AstKind::MetaProperty, AstKind::PrivateFieldExpression, AstKind::Program}) {
    table[static_cast<uint8_t>(kind)] = CheckEntry::Dispatch;
  }
  for (AstKind kind : {AstKind::BindingIdentifier, AstKind::IdentifierReference, AstKind::LabelIdentifier}) {
    table[static_cast<uint8_t>(kind)] = CheckEntry::Name;
  }
  table[static_cast<uint8_t>(AstKind::VariableDeclarator)] = CheckEntry::Declarator;
  table[static_cast<uint8_t>(AstKind::NumericLiteral)] = CheckEntry::Number;
  table[static_cast<uint8_t>(AstKind::AssignmentExpression)] = CheckEntry::Assignment;
  table[static_cast<uint8_t>(AstKind::UpdateExpression)] = CheckEntry::Update;
  for (AstKind kind : {AstKind::IfStatement, AstKind::DoWhileStatement, AstKind::WhileStatement, AstKind::ForStatement}) {
    table[static_cast<uint8_t>(kind)] = CheckEntry::Body;
  }
  table[static_cast<uint8_t>(AstKind::BreakStatement)] = CheckEntry::Jump;
  table[static_cast<uint8_t>(AstKind::ContinueStatement)] = CheckEntry::Jump;
  table[static_cast<uint8_t>(AstKind::UnaryExpression)] = CheckEntry::Delete;
  table[static_cast<uint8_t>(AstKind::VariableDeclaration)] = CheckEntry::Using;
  table[static_cast<uint8_t>(AstKind::StringLiteral)] = CheckEntry::String;
  return table;
}();

inline CheckEntry check_entry(jyr_ast::AstKind kind) { return kCheckEntries[static_cast<uint8_t>(kind)]; }

// By first byte, the lengths (as bits) of the names an identifier check looks at: let, eval,
// yield, await, arguments, static, public, package, private, protected, interface, implements.
inline constexpr std::array<uint16_t, 256> kSpecialNameLengths = [] {
  std::array<uint16_t, 256> table{};
  for (std::string_view name : {"let", "eval", "yield", "await", "arguments", "static", "public", "package",
                                "private", "protected", "interface", "implements"}) {
    table[static_cast<uint8_t>(name[0])] |= static_cast<uint16_t>(1u << name.size());
  }
  return table;
}();

// False for every name no identifier check looks at (true for a few that only look alike).
inline bool may_be_special_name(std::string_view name) {
  return name.size() <= 10 && !name.empty() &&
         (kSpecialNameLengths[static_cast<uint8_t>(name[0])] >> name.size() & 1u) != 0;
}

}  // namespace jyr_semantic::checker
