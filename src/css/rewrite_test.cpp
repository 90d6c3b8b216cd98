/*
 * Exercises the light-dark(), var() and :where() rewriters and the declaration parser with small
 * inputs, then with generated ones that reach the depth, count and compaction limits. The
 * rewriters differ in what they skip: light-dark() is not looked for in strings, comments or
 * url(), while var() is replaced even inside quotes. They also differ on unclosed calls:
 * light-dark() takes the rest of the text as its arguments, whereas var() and :where() stay as
 * written.
 */
#include "css/rewrite.h"

#include <gtest/gtest.h>

namespace zwidget_css {
namespace {

TEST(Rewrite, LightDarkChoosesTheSchemesArgument) {
  struct Case {
    std::string text;
    std::string light;
    std::string dark;
  };
  // Unless there are exactly two arguments, the first serves both schemes, so light-dark(a, b, c)
  // gives a even when dark. Commas inside rgb() and a quoted parenthesis neither split nor close
  // the call.
  const Case cases[] = {
      {"color:light-dark(#fff, #000)", "color:#fff", "color:#000"},
      {"light-dark(red)", "red", "red"},
      {"light-dark(a, b, c)", "a", "a"},
      {"LIGHT-DARK(a,b)", "a", "b"},
      {"xlight-dark(a,b)", "xlight-dark(a,b)", "xlight-dark(a,b)"},
      {"content:'light-dark(a,b)'", "content:'light-dark(a,b)'", "content:'light-dark(a,b)'"},
      {"/*light-dark(a,b)*/", "/*light-dark(a,b)*/", "/*light-dark(a,b)*/"},
      {"url(light-dark(a,b))", "url(light-dark(a,b))", "url(light-dark(a,b))"},
      {"light-dark(light-dark(a, b), c)", "a", "c"},
      {"x light-dark(a, b", "x a", "x b"},  // unclosed: the rest of the text is the call
      {"light-dark()", "", ""},
      {"light-dark(rgb(1,2,3), ')') x", "rgb(1,2,3) x", "')' x"},
      {"a light-dark(b,c) d light-dark(e,f) g", "a b d e g", "a c d f g"},
      {"light-dark", "light-dark", "light-dark"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_light_dark(c.text, false, 0), c.light) << c.text;
    EXPECT_EQ(resolve_light_dark(c.text, true, 0), c.dark) << c.text;
  }
}

TEST(Rewrite, LightDarkHoldsItsDepthAndCountCaps) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "light-dark(";
    text += "x";
    for (int i = 0; i < depth; ++i) text += ", y)";
    return text;
  };
  // The innermost of 32 calls is replaced at level 31 and its x is resolved at level 32, where the
  // text holds no call and returns before the cap is tested. With 33 calls, level 32 still finds
  // one and yields empty text.
  EXPECT_EQ(resolve_light_dark(nested(32), false, 0), "x");
  EXPECT_EQ(resolve_light_dark(nested(33), false, 0), "");  // the 33rd call is past the cap
  EXPECT_EQ(resolve_light_dark("light-dark(a,b)", false, 32), "");

  std::string many;
  for (size_t i = 0; i < kMaxLightDarkReplacements + 2; ++i) many += "light-dark(a,b)";
  const std::string out = resolve_light_dark(many, true, 0);
  EXPECT_EQ(out, std::string(kMaxLightDarkReplacements, 'b') + "light-dark(a,b)light-dark(a,b)");
}

TEST(Rewrite, SubstituteVariablesInOnePass) {
  const VariableList vars = {{"--x", "10px"}, {"--y", "var(--x)"}, {"--x", "later"}};
  struct Case {
    std::string text;
    std::string out;
  };
  // The fallback starts after the first comma at the call's own depth, so the comma in f(a, b)
  // does not cut it short.
  const Case cases[] = {
      {"a:var(--x)", "a:10px"},
      {"var(--missing, 1px)", "1px"},
      {"var(--missing)", "var(--missing)"},  // kept: the layout engine treats it as undefined
      {"var(--missing, var(--x))", "var(--x)"},
      {"var( --x )", "10px"},
      {"var(--y)", "var(--x)"},  // inserted text is not rescanned
      {"b var(--x", "b var(--x"},
      {"var(", "var("},
      {"var(--m, f(a, b) )", "f(a, b)"},
      {"'var(--x)'", "'10px'"},  // strings are not special here
      {"ab", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(substitute_variables(c.text, vars), c.out) << c.text;

  // A long list is looked up by name and still takes the first pair of a name.
  VariableList big;
  for (int i = 0; i < 100; ++i) big.emplace_back("--v" + std::to_string(i), std::to_string(i));
  // With 101 pairs the lookup goes through the hash index, where emplace leaves an existing entry
  // alone, so --v7 stays 7.
  big.emplace_back("--v7", "dup");
  EXPECT_EQ(substitute_variables("var(--v7) var(--v99) var(--no)", big), "7 99 var(--no)");
}

TEST(Rewrite, UnwrapWhereKeepsSelectorMeaning) {
  struct Case {
    std::string text;
    std::string out;
  };
  // Unwrapping :where(a,b):hover would give a,b:hover, which applies :hover to b alone. Without a
  // comma the wrapper can go even when the compound continues, as with :active.
  const Case cases[] = {
      {":where(h1,h2){", "h1,h2{"},
      {":where(body>:first-child)", "body>:first-child"},
      {":where(a,b) .x{", ":where(a,b) .x{"},
      {":where(li ul,li menu){", "li ul,li menu{"},
      {":where(button:not([disabled])):active{", "button:not([disabled]):active{"},
      {":where(a,b):hover{", ":where(a,b):hover{"},
      {":where(a,b),c{", "a,b,c{"},
      {":where(a,b)", "a,b"},
      {"x:where(a", "x:where(a"},
      {":where(", ":where("},
  };
  for (const Case& c : cases) EXPECT_EQ(unwrap_where(c.text), c.out) << c.text;
}

TEST(Rewrite, ParseDeclarationsKeepsTheLastOfEachName) {
  using D = StyleDeclaration;
  using Ds = std::vector<D>;
  EXPECT_EQ(parse_declarations("COLOR: Red ; --My-Var: 1px"),
            (Ds{D{"color", "Red", false}, D{"--My-Var", "1px", false}}));
  EXPECT_EQ(parse_declarations("color: red !IMPORTANT"), (Ds{D{"color", "red", true}}));
  // The value is tested for emptiness before the priority is stripped, so a lone !important is
  // kept with an empty value.
  EXPECT_EQ(parse_declarations("color: !important"), (Ds{D{"color", "", true}}));
  EXPECT_EQ(parse_declarations("color: red; color: blue"), (Ds{D{"color", "blue", false}}));
  EXPECT_EQ(parse_declarations("color: red !important; color: blue"), (Ds{D{"color", "blue", false}}));
  EXPECT_EQ(parse_declarations("a:b;;c"), (Ds{D{"a", "b", false}}));
  // A replacement moves to the end instead of taking the old place, so b now comes before a.
  EXPECT_EQ(parse_declarations("a:1;b:2;a:3"), (Ds{D{"b", "2", false}, D{"a", "3", false}}));
  EXPECT_EQ(parse_declarations("background: url(a;b)"), (Ds{D{"background", "url(a;b)", false}}));
  EXPECT_EQ(parse_declarations("a: b:c"), (Ds{D{"a", "b:c", false}}));
  const std::string long_name(129, 'a');
  for (const std::string& bad : {std::string("-: 1"), std::string("--: 1"), std::string("a b: 1"),
                                 long_name + ": 1", std::string("x:"), std::string(":x")})
    EXPECT_EQ(parse_declarations(bad), Ds{}) << bad;
  EXPECT_EQ(parse_declarations(std::string(128, 'a') + ":1").size(), 1u);
}

TEST(Rewrite, ParseDeclarationsIsLinearInRepeatedNames) {
  // 200,000 declarations of 50 names: each replacement is one lookup.
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "p" + std::to_string(i % 50) + ":" + std::to_string(i) + ";";
  const std::vector<StyleDeclaration> out = parse_declarations(text);
  ASSERT_EQ(out.size(), 50u);
  // The survivors are the last 50 declarations, from i = 199950 (p0) to i = 199999 (p49). Slots
  // are compacted many times on the way, first at i = 113 with 64 holes in 113 slots, so a stale
  // index would show up here as a wrong order or value.
  EXPECT_EQ(out.front().name, "p0");
  EXPECT_EQ(out.front().value, "199950");
  EXPECT_EQ(out.back().value, "199999");
}

}  // namespace
}  // namespace zwidget_css
