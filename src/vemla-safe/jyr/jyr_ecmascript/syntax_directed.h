#pragma once
// Syntax-directed operations of the ECMAScript grammar over syntax-tree nodes: PropName (the static
// name of a property or class member definition), PrivateBoundIdentifiers (the private name a
// class element declares) and IsSimpleParameterList. Each is one match on a node's variant and
// flags; none allocates or walks deeper than one level.

#include <optional>
#include <string_view>

#include "vemla-safe/jyr/jyr_ast/ast.h"

namespace jyr_ecmascript {

struct PropNameResult {
  std::string_view name;
  jyr_span::Span span;  // of the key node
};

std::optional<PropNameResult> prop_name(const jyr_ast::ObjectProperty& property);
std::optional<PropNameResult> prop_name(const jyr_ast::ObjectPropertyKind& kind);
std::optional<PropNameResult> prop_name(const jyr_ast::MethodDefinition& method);
std::optional<PropNameResult> prop_name(const jyr_ast::PropertyDefinition& property);
std::optional<PropNameResult> prop_name(const jyr_ast::ClassElement& element);

// A copy of the element's private key (span, node id and name), or nothing.
std::optional<jyr_ast::PrivateIdentifier> private_bound_identifiers(const jyr_ast::ClassElement& element);

// Every item a plain BindingIdentifier without a default, and no rest parameter.
bool is_simple_parameter_list(const jyr_ast::FormalParameters& params);

}  // namespace jyr_ecmascript
