/*
 * Answers questions about object and class members by switching on a node's tag, then casting with
 * `as` to the matching type. The prop_name overloads for concrete nodes turn away members whose
 * flags rule out a static name and share key_name for the rest; those for tagged nodes unwrap and
 * forward. Returned names are views, so they must not outlive the text they point to.
 */
#include "vemla-safe/jyr/jyr_ecmascript/syntax_directed.h"

namespace jyr_ecmascript {

using namespace jyr_ast;

namespace {
// The key's text for a StaticIdentifier, an Identifier or a StringLiteral key.
std::optional<PropNameResult> key_name(const PropertyKey& key) {
  switch (key.tag) {
    case ext::StaticIdentifier: {
      const auto* n = key.as<IdentifierName>();
      return PropNameResult{n->name.text, n->span};
    }
    case expr::Identifier: {
      const auto* n = key.as<IdentifierReference>();
      return PropNameResult{n->name.text, n->span};
    }
    case expr::StringLiteral: {
      const auto* n = key.as<StringLiteral>();
      return PropNameResult{n->value, n->span};
    }
    // Numeric, private and other expression keys end here: the key `1` gives nothing, not "1".
    default:
      return std::nullopt;
  }
}
}  // namespace

std::optional<PropNameResult> prop_name(const ObjectProperty& p) {
  // Flags come before the key: `{["a"]: 1}` holds a StringLiteral key that key_name would accept.
  // The property's kind is not consulted, so getters keep their name.
  if (p.shorthand || p.computed) return std::nullopt;
  return key_name(p.key);
}

std::optional<PropNameResult> prop_name(const ObjectPropertyKind& k) {
  if (k.tag != object_property_kind::ObjectProperty) return std::nullopt;
  return prop_name(*k.as<ObjectProperty>());
}

std::optional<PropNameResult> prop_name(const MethodDefinition& m) {
  if (m.computed) return std::nullopt;
  return key_name(m.key);
}

std::optional<PropNameResult> prop_name(const PropertyDefinition& p) {
  if (p.computed) return std::nullopt;
  return key_name(p.key);
}

std::optional<PropNameResult> prop_name(const ClassElement& e) {
  switch (e.tag) {
    case class_element::MethodDefinition: return prop_name(*e.as<MethodDefinition>());
    case class_element::PropertyDefinition: return prop_name(*e.as<PropertyDefinition>());
    // Accessor properties get no name here, although private_bound_identifiers does accept them.
    default: return std::nullopt;
  }
}

std::optional<PrivateIdentifier> private_bound_identifiers(const ClassElement& e) {
  const PropertyKey* key = nullptr;
  switch (e.tag) {
    case class_element::MethodDefinition: {
      const auto* m = e.as<MethodDefinition>();
      // A method without a body, such as an overload signature, declares nothing, so `#x(): void;
      // #x() {}` yields one name rather than two.
      if (m->value == nullptr || m->value->body == nullptr) return std::nullopt;
      key = &m->key;
      break;
    }
    case class_element::PropertyDefinition: key = &e.as<PropertyDefinition>()->key; break;
    case class_element::AccessorProperty: key = &e.as<AccessorProperty>()->key; break;
    default: return std::nullopt;
  }
  if (key->tag != ext::PrivateIdentifier) return std::nullopt;
  return *key->as<PrivateIdentifier>();
}

bool is_simple_parameter_list(const FormalParameters& params) {
  // The rest parameter lives outside `items`; without this check `(...r)` would pass the loop as
  // an empty list.
  if (params.rest != nullptr) return false;
  for (const FormalParameter& p : params.items) {
    if (p.pattern.tag != binding::BindingIdentifier || p.initializer != nullptr) return false;
  }
  return true;
}

}  // namespace jyr_ecmascript
