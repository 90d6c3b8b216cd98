// var() substitution: lookup through the element's own block and its ancestors, cycles,
// fallbacks, failed references, the depth limit and the token budget.

#include "vellum/style/var_subst.h"

#include <gtest/gtest.h>

#include "vellum/container/testing/recording_container.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/css_tokenizer.h"
#include "vellum/style/property_ids.h"
#include "vellum/style/style_test_util.h"

namespace vellum {
namespace {

using testing::StyleTest;

// The blocks of an element's ancestors, nearest first, as the document's walk reads them.
class Ancestors final : public VarElement {
 public:
  std::vector<const Style*> blocks;
  DocumentContainer* host = nullptr;

  bool get_custom_property(StringId id, CssTokens& out, bool& invalid) override {
    for (const Style* s : blocks) {
      const ParsedValue& v = s->get_property(id);
      if (v.is(ParsedValueKind::TokenList)) {
        out = v.token_list();
        return true;
      }
      if (v.is(ParsedValueKind::GlobalKeyword)) {
        invalid = true;
        return false;
      }
    }
    return false;
  }
  DocumentContainer* container() override { return host; }
};

class VarTest : public StyleTest {
 protected:
  Ancestors parents;

  // The element's block after substitution against `parent` (when given).
  Style substituted(std::string_view text, std::string_view parent_text = "") {
    Style parent = parse(parent_text);
    parents.blocks = {&parent};
    Style s = parse(text);
    s.subst_vars(names, parents);
    parents.blocks.clear();
    return s;
  }
  CssTokens tokens(std::string_view text) {
    return css_parser::normalize(text, css_parser::kComponentize | css_parser::kRemoveWhitespace);
  }
  std::string text(const CssTokens& t) { return css_tokenizer::get_repr(t, 0, -1, true); }
};

TEST_F(VarTest, References) {
  struct Case {
    const char* text;
    const char* parent;
    const char* property;
    const char* expected;
  };
  const Case cases[] = {
      {"color: var(--c)", "--c: red", "color", "Color(FF0000FF)"},
      {"color: var(--c); --c: blue", "--c: red", "color", "Color(0000FFFF)"},
      // Cycles keep their tokens, also when met inside a fallback.
      {"--a: var(--b); --b: var(--a)", "", "--a", "TokenList(var(--b))"},
      {"--a: var(--b); --b: var(--a)", "", "--b", "TokenList(var(--a))"},
      {"--a: var(--b); --b: var(--a); color: var(--a, blue)", "", "color",
       "TokenList(var(--a , blue))"},
      {"--a: var(--a)", "", "--a", "TokenList(var(--a))"},
      // An undeclared reference stays.
      {"width: var(--missing)", "", "width", "TokenList(var(--missing))"},
      // Fallbacks, empty ones included.
      {"width: var(--missing, 10px)", "", "width", "Length(10.000000{px})"},
      {"--e: a var(--x,) b", "", "--e", "TokenList(a b)"},
      {"width: var(--x 1px)", "", "width", "TokenList(var(--x 1px))"},
      {"width: var(x)", "", "width", "TokenList(var(x))"},
      // "initial" is an ordinary token of a custom property.
      {"--bad: var(--i); width: var(--bad)", "--i: initial", "--bad", "TokenList(initial)"},
      // Shorthands are parsed again after substitution.
      {"margin: var(--m)", "--m: 1px 2px", "margin-left", "Length(2.000000{px})"},
      // The shorthand's own token list stays beside its longhands.
      {"margin: var(--m)", "--m: 1px 2px", "margin", "TokenList(var(--m))"},
      // Math folding runs on the substituted tokens.
      {"width: calc(var(--w) + 5px)", "--w: 10px", "width", "Length(15.000000{px})"},
      // Raw copies are substituted like any declaration.
      {"color: var(--c)", "--c: red", "-vl-raw-color", "TokenList(red)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(value(substituted(c.text, c.parent), c.property), c.expected) << c.text;
}

TEST_F(VarTest, FailedCustomPropertiesBecomeInitial) {
  // The budget is the only way to fail with a declared value in this block: exhaust it.
  std::string huge = "--big:";
  for (int i = 0; i < 9000; ++i) huge += " 1";
  Style parent = parse(huge);
  parents.blocks = {&parent};
  Style s = parse("--x: var(--big) var(--big); --y: var(--x); --z: var(--x, 5px); width: var(--x)");
  s.subst_vars(names, parents);
  EXPECT_EQ(value(s, "--x"), "GlobalKeyword(initial)");
  // Once the budget is spent every later declaration fails without any work.
  EXPECT_EQ(value(s, "--y"), "GlobalKeyword(initial)");
  EXPECT_EQ(value(s, "width"), "GlobalKeyword(unset)");
}

TEST_F(VarTest, ReferencesToAnInvalidCustomProperty) {
  // A custom property stored as "initial": no fallback fails the declaration, a fallback is used.
  Style parent;
  ParsedValue initial = ParsedValue::global(GlobalKeyword::Initial);
  parent.put(names.id("--gone"), initial);
  parents.blocks = {&parent};
  Style s = parse("width: var(--gone); height: var(--gone, 3px); --c: var(--gone)");
  s.subst_vars(names, parents);
  EXPECT_EQ(value(s, "width"), "GlobalKeyword(unset)");
  EXPECT_EQ(value(s, "height"), "Length(3.000000{px})");
  EXPECT_EQ(value(s, "--c"), "GlobalKeyword(initial)");
}

TEST_F(VarTest, LonghandsOfAShorthandKeepTheirPlace) {
  // margin-top declared after margin keeps its own value...
  Style later = substituted("margin: var(--m); margin-top: 9px", "--m: 1px");
  EXPECT_EQ(value(later, "margin-top"), "Length(9.000000{px})");
  EXPECT_EQ(value(later, "margin-left"), "Length(1.000000{px})");
  // ...unless margin is important and margin-top is not.
  Style important = substituted("margin: var(--m) !important; margin-top: 9px", "--m: 1px");
  EXPECT_EQ(value(important, "margin-top"), "Length(1.000000{px})");
  // Declared before margin, margin-top takes the substituted value.
  Style earlier = substituted("margin-top: 9px; margin: var(--m)", "--m: 1px");
  EXPECT_EQ(value(earlier, "margin-top"), "Length(1.000000{px})");
  // The longhands take the order number the shorthand had.
  const Style pre = parse("margin: var(--m); color: red");
  const int64_t margin_order = pre.get_property(props::margin).order;
  EXPECT_EQ(substituted("margin: var(--m); color: red", "--m: 1px")
                .get_property(props::margin_left)
                .order,
            margin_order);
}

TEST_F(VarTest, TheContainerMayRefuseTheSubstitutedDeclaration) {
  struct Refusing : testing::RecordingContainer {
    bool accept_declaration(std::string_view property, const CssTokens& value) override {
      calls.push_back(std::string(property));
      return property != "width" || value.size() != 1 || !value[0].is(CssTokenType::Dimension);
    }
  } container;
  parents.host = &container;
  Style parent = parse("--w: 10px");
  parents.blocks = {&parent};
  Style s = parse("width: var(--w); --c: var(--w)");
  s.subst_vars(names, parents);
  EXPECT_EQ(value(s, "width"), "GlobalKeyword(unset)");
  EXPECT_EQ(value(s, "--c"), "TokenList(10px)");
  for (const std::string& call : container.calls) EXPECT_NE(call.substr(0, 2), "--");
}

TEST_F(VarTest, OneTokenList) {
  Style parent = parse("--c: red");
  parents.blocks = {&parent};
  CssTokens paint = tokens("var(--missing)");
  EXPECT_TRUE(subst_vars_(names, props::fill, paint, parents));
  EXPECT_TRUE(style::has_var(paint));
  CssTokens ok = tokens("var(--c)");
  EXPECT_TRUE(subst_vars_(names, props::fill, ok, parents));
  EXPECT_EQ(text(ok), "red");
}

TEST_F(VarTest, DepthLimit) {
  Style parent = parse("--x: 1");
  parents.blocks = {&parent};
  auto nested = [&](int levels) {
    return tokens(std::string(levels, '(') + "var(--x)" + std::string(levels, ')'));
  };
  // The replacement of a var() inside 31 blocks is substituted at depth 32.
  CssTokens at_limit = nested(31);
  EXPECT_TRUE(subst_vars_(names, kEmptyName, at_limit, parents));
  EXPECT_FALSE(style::has_var(at_limit));
  CssTokens past_limit = nested(32);
  EXPECT_TRUE(subst_vars_(names, kEmptyName, past_limit, parents));
  EXPECT_TRUE(style::has_var(past_limit));
  // A chain of references counts its levels too.
  std::string chain;
  for (int i = 0; i < 40; ++i)
    chain += "--v" + std::to_string(i) + ": var(--v" + std::to_string(i + 1) + ");";
  chain += "--v40: 7";
  Style chained = parse(chain);
  parents.blocks = {&chained};
  CssTokens deep = tokens("var(--v9)");  // --v40's tokens are substituted at depth 32
  EXPECT_TRUE(subst_vars_(names, kEmptyName, deep, parents));
  EXPECT_EQ(text(deep), "7");
  CssTokens deeper = tokens("var(--v8)");
  subst_vars_(names, kEmptyName, deeper, parents);
  EXPECT_EQ(text(deeper), "var(--v8)");
}

TEST_F(VarTest, ExactBudget) {
  auto custom = [&](int count) {
    std::string t = "--big:";
    for (int i = 0; i < count; ++i) t += " 1";
    return parse(t);
  };
  EXPECT_EQ(var_subst::count_tokens(tokens("a f(b c) [d]"), 100), 6u);
  // A replacement of exactly the budget is accepted and leaves 0.
  Style exact = custom(16384);
  parents.blocks = {&exact};
  CssTokens t = tokens("var(--big)");
  var_subst::CycleGuard guard(kEmptyName);
  var_subst::SubstBudget budget;
  EXPECT_TRUE(var_subst::var_substitute(names, t, parents, guard, 0, budget));
  EXPECT_EQ(budget.remaining, 0u);
  EXPECT_FALSE(budget.failed);
  EXPECT_EQ(t.size(), 16384u);
  // One token more fails, and exhausts the budget.
  Style over = custom(16385);
  parents.blocks = {&over};
  CssTokens u = tokens("var(--big)");
  var_subst::CycleGuard guard2(kEmptyName);
  var_subst::SubstBudget budget2;
  EXPECT_FALSE(var_subst::var_substitute(names, u, parents, guard2, 0, budget2));
  EXPECT_TRUE(budget2.failed);
  EXPECT_TRUE(budget2.exhausted);
  EXPECT_FALSE(subst_vars_(names, kEmptyName, u, parents));
}

TEST_F(VarTest, CheckVarSyntax) {
  struct Case {
    const char* args;
    bool ok;
  };
  const Case cases[] = {
      {"--x", true},        {"--x,", true},      {"--x, 1px 2px", true}, {"--", false},
      {"x", false},         {"--x 1px", false},  {"--x, a ! b", false},  {"", false},
      {"--x, f(])", false},
  };
  for (const Case& c : cases) EXPECT_EQ(var_subst::check_var_syntax(tokens(c.args)), c.ok) << c.args;
}

TEST_F(VarTest, ReferenceBombsStayWithinTheBudget) {
  // Each level doubles: 2^30 tokens if nothing bounded it.
  std::string bomb = "--v0: 1 1;";
  for (int i = 1; i <= 30; ++i)
    bomb += "--v" + std::to_string(i) + ": var(--v" + std::to_string(i - 1) + ") var(--v" +
            std::to_string(i - 1) + ");";
  bomb += "width: var(--v30)";
  Style s = parse(bomb);
  Ancestors none;
  s.subst_vars(names, none);
  EXPECT_EQ(value(s, "width"), "GlobalKeyword(unset)");
}

}  // namespace
}  // namespace vellum
