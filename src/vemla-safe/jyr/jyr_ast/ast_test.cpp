/*
 * Checks the arena's allocation, the byte sizes of common nodes, the read-only queries and the
 * conversions between tags and kinds. The query tests build small trees by hand, without a parser,
 * and set just the fields the query under test depends on. Nodes made through a Tree belong to
 * that test's arena and are used while it is in scope. Several expectations fix exact text or
 * sizes, so a change to formatting or to a node's fields shows up here first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_ast/query.h"

namespace jyr_ast {
namespace {

// Each helper that returns an Expression must pair the tag with the node type it stands for, since
// the queries pick the type to read from the tag alone.
struct Tree {
  AstArena arena;

  Expression ident(std::string_view n) {
    auto* id = arena.make<IdentifierReference>();
    id->name = n;
    return Expression(expr::Identifier, id);
  }
  Expression paren(Expression inner) {
    auto* p = arena.make<ParenthesizedExpression>();
    p->expression = inner;
    return Expression(expr::ParenthesizedExpression, p);
  }
  Expression number(double v) {
    auto* n = arena.make<NumericLiteral>();
    n->value = v;
    return Expression(expr::NumericLiteral, n);
  }
  // Returned by value and not made in the arena: the tests gather directives in a std::vector, and
  // Vec::from then builds the arena list from it.
  Directive directive(std::string_view raw) {
    Directive d;
    d.directive = raw;
    return d;
  }
};

TEST(Arena, NodesStayPutAndListsGrow) {
  AstArena arena;
  std::vector<IdentifierReference*> ids;
  for (int i = 0; i < 10000; ++i) ids.push_back(arena.make<IdentifierReference>());
  // Compares neighbours only, which catches an arena that hands out the same address twice in a
  // row.
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_NE(ids[i], ids[i - 1]);
  EXPECT_GE(arena.reserved_bytes(), arena.used_bytes());
  Vec<uint32_t> v;
  // A thousand pushes from an empty list force it to grow repeatedly; the last element shows that
  // values land at the right index after that.
  for (uint32_t i = 0; i < 1000; ++i) v.push(arena, i);
  EXPECT_EQ(v.size(), 1000u);
  EXPECT_EQ(v[999], 999u);
  // A record larger than a block still fits.
  auto* big = arena.allocate_array<uint64_t>(20000);
  // The array takes 20000 * 8 = 160000 bytes; writing its last element touches the far end of the
  // record.
  big[19999] = 1;
  // Nine bytes are an 8-byte pointer plus one byte of tag. Alignment 1 lets links sit directly
  // after one another or after a single flag byte, which the node sizes checked below depend on.
  EXPECT_EQ(sizeof(Expression), 9u);
  EXPECT_EQ(alignof(Expression), 1u);
  EXPECT_EQ(sizeof(NodeHead), 12u);
}

// Records of odd sizes and of every alignment up to 64, mixed and across block ends: each is
// aligned, and none overlaps another (each is filled with its own byte and read back at the end).
TEST(Arena, MixedSizesAndAlignmentsStayAlignedAndApart) {
  struct Case {
    size_t size, align;
  };
  // The order mixes odd sizes with stricter alignments, so padding is needed at varying offsets.
  // One round asks for 72271 bytes, 70000 of them in one record, and 200 rounds make 3000 records.
  const Case cases[] = {{1, 1}, {3, 1}, {12, 4}, {16, 8}, {5, 2}, {24, 16}, {7, 1}, {64, 64}, {8, 8}, {2048, 8},
                        {33, 32}, {1, 1}, {70000, 8}, {9, 1}, {40, 8}};
  AstArena arena;
  struct Made {
    unsigned char* p;
    size_t size;
    unsigned char fill;
  };
  std::vector<Made> made;
  for (int round = 0; round < 200; ++round) {
    for (const Case& c : cases) {
      auto* p = static_cast<unsigned char*>(arena.allocate(c.size, c.align));
      // Has to stop the test on failure, because the memset below writes through the pointer.
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.align, 0u) << c.size << " bytes aligned to " << c.align;
      // Steps by 7 modulo 256: 1, 8, 15 and so on. As 7 is odd, a value comes back only after 256
      // records, so records made close together differ and an overlap shows.
      const auto fill = static_cast<unsigned char>(made.size() * 7 + 1);
      std::memset(p, fill, c.size);
      made.push_back({p, c.size, fill});
    }
  }
  // Reading back waits until all records are written, so that a later record running into an
  // earlier one is noticed too.
  for (const Made& m : made) {
    for (size_t i = 0; i < m.size; ++i) ASSERT_EQ(m.p[i], m.fill);
  }
  EXPECT_GE(arena.reserved_bytes(), arena.used_bytes());
}

// The nodes a dense script is made of keep their flags and operators right after the 12-byte head
// and their 9-byte links after those: none of them carries padding a reordering of its fields
// would remove.
TEST(Arena, FrequentNodesCarryNoPadding) {
  struct Case {
    const char* node;
    size_t size, expected;
  };
  // The sizes assume 8-byte pointers. ConditionalExpression, for instance, is 12 + 3 * 9 = 39
  // bytes, rounded up to 40; UnaryExpression is 12 + 1 + 9 = 22, rounded up to 24. A new field may
  // fit in that tail or push the node to the next step.
  const Case cases[] = {
      {"IdentifierReference", sizeof(IdentifierReference), 32},
      {"StaticMemberExpression", sizeof(StaticMemberExpression), 56},
      {"ComputedMemberExpression", sizeof(ComputedMemberExpression), 32},
      {"CallExpression", sizeof(CallExpression), 40},
      {"NewExpression", sizeof(NewExpression), 40},
      {"BinaryExpression", sizeof(BinaryExpression), 32},
      {"LogicalExpression", sizeof(LogicalExpression), 32},
      {"AssignmentExpression", sizeof(AssignmentExpression), 32},
      {"ConditionalExpression", sizeof(ConditionalExpression), 40},
      {"UnaryExpression", sizeof(UnaryExpression), 24},
      {"ExpressionStatement", sizeof(ExpressionStatement), 24},
      {"ReturnStatement", sizeof(ReturnStatement), 24},
      {"IfStatement", sizeof(IfStatement), 40},
      {"StringLiteral", sizeof(StringLiteral), 48},
      {"NumericLiteral", sizeof(NumericLiteral), 40},
      {"ObjectProperty", sizeof(ObjectProperty), 36},
      {"VariableDeclarator", sizeof(VariableDeclarator), 32},
      {"FormalParameter", sizeof(FormalParameter), 48},
      {"Function", sizeof(Function), 48},
  };
  // EXPECT rather than ASSERT, so one run reports every node whose size changed, by name.
  for (const auto& c : cases) EXPECT_EQ(c.size, c.expected) << c.node;
}

TEST(Query, UseStrictDirectives) {
  Tree t;
  Program p;
  // "use strict" comes second to show that the search goes on past other directives.
  std::vector<Directive> ds = {t.directive("use asm"), t.directive("use strict")};
  p.directives = Vec<Directive>::from(t.arena, ds);
  EXPECT_TRUE(has_use_strict_directive(p));
  Program escaped;
  // The doubled backslash puts the escape itself into the raw text. It would evaluate to a space,
  // but a directive counts only when written literally.
  std::vector<Directive> es = {t.directive("use\\x20strict")};
  escaped.directives = Vec<Directive>::from(t.arena, es);
  EXPECT_FALSE(has_use_strict_directive(escaped));
  Function declared;  // no body
  EXPECT_FALSE(has_use_strict_directive(declared));
}

TEST(Query, IdentifiersAndNullish) {
  Tree t;
  Expression undef = t.ident("undefined");
  EXPECT_TRUE(is_null_or_undefined(undef));
  // Parentheses hide the value from this query, whereas get_identifier_reference below looks
  // through two layers of them.
  EXPECT_FALSE(is_null_or_undefined(t.paren(undef)));
  auto* v = t.arena.make<UnaryExpression>();
  v->operator_ = UnaryOperator::Void;
  v->argument = t.number(0);
  EXPECT_TRUE(is_null_or_undefined(Expression(expr::UnaryExpression, v)));
  EXPECT_TRUE(is_null_or_undefined(Expression(expr::NullLiteral, t.arena.make<NullLiteral>())));
  Expression nested = t.paren(t.paren(t.ident("x")));
  ASSERT_NE(get_identifier_reference(nested), nullptr);
  EXPECT_EQ(get_identifier_reference(nested)->name, "x");
  EXPECT_TRUE(is_specific_id(nested, "x"));
  EXPECT_FALSE(is_specific_id(t.number(1), "x"));
}

TEST(Query, StaticNames) {
  Tree t;
  // Reuses tag and node unchanged: an expression tag means the same thing inside a PropertyKey.
  auto key_of = [](Expression e) { return PropertyKey(e.tag, e.node); };
  EXPECT_EQ(static_name(key_of(t.number(1)))->view(), "1");
  EXPECT_EQ(static_name(key_of(t.number(1.0)))->view(), "1");
  EXPECT_EQ(static_name(key_of(t.number(0.5)))->view(), "0.5");
  // Names use fixed notation, never an exponent, so 1e21 is a 1 followed by 21 zeros.
  EXPECT_EQ(static_name(key_of(t.number(1e21)))->view(), "1000000000000000000000");
  EXPECT_EQ(static_name(key_of(t.number(HUGE_VAL)))->view(), "inf");
  auto* s = t.arena.make<StringLiteral>();
  // The string "1" and the number 1 must give the same name, because they address the same
  // property.
  s->value = "1";
  EXPECT_EQ(static_name(PropertyKey(expr::StringLiteral, s))->view(), "1");
  EXPECT_EQ(static_name(PropertyKey(expr::NullLiteral, t.arena.make<NullLiteral>()))->view(), "null");
  // As an expression, x is a computed key whose value is known only at run time; a plain key would
  // carry ext::StaticIdentifier.
  EXPECT_FALSE(static_name(key_of(t.ident("x"))).has_value());
  auto* r = t.arena.make<RegExpLiteral>();
  r->regex.pattern.text = "a+";
  r->regex.flags = regexp_flags::G | regexp_flags::I;
  EXPECT_EQ(static_name(PropertyKey(expr::RegExpLiteral, r))->view(), "/a+/gi");
  auto* tpl = t.arena.make<TemplateLiteral>();
  // A single text piece means the template has no substitution, so its cooked text is the whole
  // key.
  TemplateElement el;
  el.value.cooked = "k";
  tpl->quasis.push(t.arena, el);
  EXPECT_TRUE(is_specific_static_name(PropertyKey(expr::TemplateLiteral, tpl), "k"));
  auto* priv = t.arena.make<PrivateIdentifier>();
  priv->name = "p";
  // A private name is withheld from static_name and given only by name(), which keeps it from
  // being taken for a public property p.
  EXPECT_FALSE(static_name(PropertyKey(ext::PrivateIdentifier, priv)).has_value());
  EXPECT_EQ(name(PropertyKey(ext::PrivateIdentifier, priv))->view(), "p");
}

TEST(Query, ParametersPatternsFlagsAndExportNames) {
  Tree t;
  FormalParameters params;
  // Three ordinary parameters plus the rest parameter make four.
  std::vector<FormalParameter> items(3);
  params.items = Vec<FormalParameter>::from(t.arena, items);
  params.rest = t.arena.make<FormalParameterRest>();
  EXPECT_EQ(parameters_count(params), 4u);

  // Two nested defaults around an array pattern: the query has to step through both before it sees
  // the destructuring.
  auto* inner = t.arena.make<AssignmentPattern>();
  inner->left = BindingPattern(binding::ArrayPattern, t.arena.make<ArrayPattern>());
  auto* outer = t.arena.make<AssignmentPattern>();
  outer->left = BindingPattern(binding::AssignmentPattern, inner);
  EXPECT_TRUE(is_destructuring_pattern(BindingPattern(binding::AssignmentPattern, outer)));
  EXPECT_FALSE(is_destructuring_pattern(BindingPattern(binding::BindingIdentifier, t.arena.make<BindingIdentifier>())));

  // The flags are combined as Y, G, U, yet the letters come out alphabetically.
  EXPECT_EQ(regexp_flags_to_inline_string(regexp_flags::Y | regexp_flags::G | regexp_flags::U).view(), "guy");
  EXPECT_EQ(regexp_flags_to_inline_string(0xFF).view(), "dgimsuvy");

  auto* str = t.arena.make<StringLiteral>();
  str->value = "a b";
  EXPECT_EQ(module_export_name_text(ModuleExportName(export_name::StringLiteral, str)), "\"a b\"");
  auto* id = t.arena.make<IdentifierName>();
  id->name = "x";
  EXPECT_EQ(module_export_name_text(ModuleExportName(export_name::IdentifierName, id)), "x");

  StringLiteral lone;
  lone.lone_surrogates = true;
  EXPECT_FALSE(is_string_well_formed_unicode(lone));
  ExportDefaultDeclaration def;
  // The body matters: a function without one would count as TypeScript syntax.
  auto* fn = t.arena.make<Function>();
  fn->body = t.arena.make<FunctionBody>();
  def.declaration = ExportDefaultDeclarationKind(ext::FunctionDeclaration, fn);
  EXPECT_FALSE(is_typescript_syntax(def));
}

TEST(AstKind, ExpressionTagsAndConversions) {
  EXPECT_EQ(kind_from_expression_tag(expr::Identifier), AstKind::IdentifierReference);
  EXPECT_EQ(kind_from_expression_tag(expr::ClassExpression), AstKind::Class);
  EXPECT_EQ(kind_from_expression_tag(expr::FunctionExpression), AstKind::Function);
  EXPECT_EQ(kind_from_expression_tag(expr::StaticMemberExpression), AstKind::StaticMemberExpression);
  EXPECT_TRUE(is_module_declaration(AstKind::ExportAllDeclaration));
  EXPECT_FALSE(is_module_declaration(AstKind::ImportExpression));
  // Only tags are compared, so any address will do as the node; the conversions must not read
  // through it.
  int dummy = 0;
  // A call inside a chain has a tag of its own that must be translated, while member expressions
  // share theirs with Expression.
  EXPECT_EQ(chain_element_to_expression(ChainElement(chain::CallExpression, &dummy)).tag, expr::CallExpression);
  EXPECT_EQ(chain_element_to_expression(ChainElement(expr::StaticMemberExpression, &dummy)).tag,
            expr::StaticMemberExpression);
  EXPECT_EQ(argument_to_array_element(Argument(ext::SpreadElement, &dummy)).tag, ext::SpreadElement);
  EXPECT_EQ(debug_name(AstKind::RegExpLiteral), "RegExpLiteral");
  EXPECT_EQ(as_str(VariableDeclarationKind::AwaitUsing), "await using");
}

}  // namespace
}  // namespace jyr_ast
