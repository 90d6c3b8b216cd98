/*
 * Checks the syntax-directed operations on hand-built nodes, with no parser involved. Keys and
 * child nodes come from a Fixture's arena, while the members under test are locals wrapped by
 * address in a tagged node where an overload needs one. Many cases copy a node that was accepted
 * and change one field, so a refusal can be traced to that field.
 */
#include "vemla-safe/jyr/jyr_ecmascript/syntax_directed.h"

#include <gtest/gtest.h>

namespace jyr_ecmascript {
namespace {

using namespace jyr_ast;

// Builds property keys whose tag matches the node behind them, which the casts in the tested code
// depend on. The nodes belong to `arena`, so keys must not be used after the fixture is gone.
struct Fixture {
  AstArena arena;
  PropertyKey static_key(std::string_view n) {
    auto* id = arena.make<IdentifierName>();
    id->name = n;
    // The span covers just the name from offset 0, so "constructor" gets 0 to 11.
    id->span = Span(0, static_cast<uint32_t>(n.size()));
    return PropertyKey(ext::StaticIdentifier, id);
  }
  PropertyKey string_key(std::string_view v) {
    auto* s = arena.make<StringLiteral>();
    s->value = v;
    return PropertyKey(expr::StringLiteral, s);
  }
  PropertyKey number_key(double v) {
    auto* n = arena.make<NumericLiteral>();
    n->value = v;
    return PropertyKey(expr::NumericLiteral, n);
  }
  PropertyKey private_key(std::string_view n) {
    auto* p = arena.make<PrivateIdentifier>();
    p->name = n;
    p->span = Span(3, 7);
    return PropertyKey(ext::PrivateIdentifier, p);
  }
};

TEST(PropName, ObjectProperties) {
  Fixture f;
  ObjectProperty plain;
  plain.key = f.static_key("__proto__");
  ASSERT_TRUE(prop_name(plain).has_value());
  EXPECT_EQ(prop_name(plain)->name, "__proto__");
  ObjectProperty str;
  str.key = f.string_key("__proto__");
  EXPECT_EQ(prop_name(str)->name, "__proto__");
  // The copy shares the key node with `plain`, whose name was found above, so the flag alone
  // causes the refusal.
  ObjectProperty shorthand = plain;
  shorthand.shorthand = true;
  EXPECT_FALSE(prop_name(shorthand).has_value());
  ObjectProperty computed = str;
  computed.computed = true;
  EXPECT_FALSE(prop_name(computed).has_value());
  // An accessor kind does not hide the name; only the shorthand and computed flags do.
  ObjectProperty getter = plain;
  getter.kind = PropertyKind::Get;
  EXPECT_EQ(prop_name(getter)->name, "__proto__");
  ObjectPropertyKind spread(object_property_kind::SpreadProperty, f.arena.make<SpreadElement>());
  EXPECT_FALSE(prop_name(spread).has_value());
}

TEST(PropName, MethodWithNumericKeyHasNone) {
  Fixture f;
  MethodDefinition m;
  // The method's `value` stays unset, since prop_name reads just the computed flag and the key.
  m.key = f.number_key(1);
  EXPECT_FALSE(prop_name(m).has_value());
  m.key = f.static_key("constructor");
  // The element points at the local `m`, so this also covers the forwarding from ClassElement to
  // the method overload.
  EXPECT_EQ(prop_name(ClassElement(class_element::MethodDefinition, &m))->name, "constructor");
}

TEST(IsSimpleParameterList, Cases) {
  Fixture f;
  FormalParameters empty;
  EXPECT_TRUE(is_simple_parameter_list(empty));
  std::vector<FormalParameter> items(1);
  items[0].pattern = BindingPattern(binding::BindingIdentifier, f.arena.make<BindingIdentifier>());
  FormalParameters one;
  one.items = Vec<FormalParameter>::from(f.arena, items);
  EXPECT_TRUE(is_simple_parameter_list(one));
  // A default-made expression is enough, because only the pointer's presence is tested. `items` is
  // reused from case to case, so each list is checked before the next edit.
  items[0].initializer = f.arena.make<Expression>();
  FormalParameters with_default;
  with_default.items = Vec<FormalParameter>::from(f.arena, items);
  EXPECT_FALSE(is_simple_parameter_list(with_default));
  FormalParameters rest_only;
  rest_only.rest = f.arena.make<FormalParameterRest>();
  EXPECT_FALSE(is_simple_parameter_list(rest_only));
  // The default is cleared first, leaving the destructuring pattern as the sole reason for the
  // refusal.
  items[0].initializer = nullptr;
  items[0].pattern = BindingPattern(binding::ObjectPattern, f.arena.make<ObjectPattern>());
  FormalParameters destructuring;
  destructuring.items = Vec<FormalParameter>::from(f.arena, items);
  EXPECT_FALSE(is_simple_parameter_list(destructuring));
}

TEST(PrivateBoundIdentifiers, FieldsAndMethods) {
  Fixture f;
  PropertyDefinition field;
  field.key = f.private_key("x");
  auto a = private_bound_identifiers(ClassElement(class_element::PropertyDefinition, &field));
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->name, "x");
  MethodDefinition method;
  method.key = f.private_key("x");
  // Both the function and its body are needed: a null at either level counts as a method that
  // declares nothing.
  method.value = f.arena.make<Function>();
  method.value->body = f.arena.make<FunctionBody>();
  auto b = private_bound_identifiers(ClassElement(class_element::MethodDefinition, &method));
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->name, "x");
  MethodDefinition overload = method;
  // This replaces the pointer in the copy only; `method.value` keeps its body and is used again
  // below.
  overload.value = f.arena.make<Function>();  // no body
  EXPECT_FALSE(private_bound_identifiers(ClassElement(class_element::MethodDefinition, &overload)).has_value());
  MethodDefinition pub;
  pub.key = f.static_key("m");
  // With a body present, the method passes the body check and is refused for its public key.
  pub.value = method.value;
  EXPECT_FALSE(private_bound_identifiers(ClassElement(class_element::MethodDefinition, &pub)).has_value());
  StaticBlock block;
  EXPECT_FALSE(private_bound_identifiers(ClassElement(class_element::StaticBlock, &block)).has_value());
}

}  // namespace
}  // namespace jyr_ecmascript
