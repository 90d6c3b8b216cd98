/*
 * Checks how one CSS token becomes a length, how calc() trees evaluate and resolve their units,
 * and how keywords and indices map to enumeration values. Tables of short texts go through helpers
 * that parse a single value and print the outcome, so a refusal and a wrong number fail in the
 * same comparison. The tests for resolving units work on the trees themselves, because tree
 * identity matters there as well as the result.
 */
#include "vellum/css/css_length.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vellum/css/css_parser.h"
#include "vellum/css/css_values.h"

namespace vellum {
namespace {

// Only the first component value is returned, so a test text has to be a single value; an empty
// text gives a default token.
CssToken one(std::string_view css) {
  CssTokens t = css_parser::normalize(css, css_parser::kComponentize);
  return t.empty() ? CssToken() : t[0];
}

// The position in this list is the index from_token stores for a keyword: "auto" becomes def(0)
// and "NONE" becomes def(1).
constexpr std::string_view kAutoNone[] = {"auto", "none"};

TEST(CssLength, FromToken) {
  struct Case {
    std::string css;
    LengthOptions options;
    std::string result;  // to_string, or "refused"
  };
  // Under kLengths a bare 0 or 0.00005 passes but 5 does not, and under kPercentages alone even 0
  // is refused. kIntegers goes by notation as well as value: 2 passes, 2e0 does not. kNonNegative
  // lets -0px through, as negative zero compares equal to zero. calc() needs both lengths and
  // percentages to be allowed.
  const Case cases[] = {
      {"10PX", kLengths, "10.000000{px}"},
      {"10%", kLengths, "refused"},
      {"10%", kPercentages, "10.000000{%}"},
      {"0", kLengths, "0.000000{none}"},
      {"0.00005", kLengths, "0.000050{none}"},
      {"5", kLengths, "refused"},
      {"0", kPercentages, "refused"},
      {"2.5", kIntegers, "refused"},
      {"2", kIntegers, "2.000000{none}"},
      {"2e0", kIntegers, "refused"},
      {"2.5", kNumbers, "2.500000{none}"},
      {"-1px", kLengths | kNonNegative, "refused"},
      {"-0px", kLengths | kNonNegative, "-0.000000{px}"},
      {"-1", kNumbers | kNonNegative, "refused"},
      {"3vmax", kLengths, "3.000000{vmax}"},
      {"3Rem", kLengths, "3.000000{rem}"},
      {"3q", kLengths, "refused"},
      {"3-vl-calc", kLengths, "refused"},
      {"auto", kLengths, "def(0)"},
      {"NONE", kLengths, "def(1)"},
      {"foo", kLengths, "refused"},
      {"'auto'", kLengths, "refused"},
      {"calc(5)", kLengths | kPercentages, "refused"},
      {"calc(5px)", kLengths, "refused"},
      {"calc(5px)", kLengths | kPercentages, "0.000000{-vl-calc}"},
      {"var(--x)", kLengths | kPercentages, "refused"},
  };
  for (const Case& c : cases) {
    CssLength l;
    const bool ok = l.from_token(one(c.css), c.options, kAutoNone);
    EXPECT_EQ(ok ? l.to_string() : "refused", c.result) << c.css;
  }
  // A refused token must leave the earlier value alone, so the object starts at 7em, which the
  // refused inputs could not produce.
  CssLength keep(7, CssUnits::Em);
  EXPECT_FALSE(keep.from_token(one("5"), kLengths));
  EXPECT_EQ(keep.to_string(), "7.000000{em}");
  EXPECT_FALSE(keep.from_token(one("auto"), kLengths));  // no keywords
  EXPECT_EQ(CssLength::predef_value(3).to_string(), "def(3)");
}

// The length of a calc() text: "refused", or val() and calc_percent(200) after parsing.
std::string calc(std::string_view css) {
  CssLength l;
  if (!l.from_token(one(css), kLengths | kPercentages)) return "refused";
  char buf[64];
  // val() takes percentages of 0 and the second figure takes them of 200, so calc(10px + 5%)
  // prints 10/20: 10 + 0, then 10 + 10.
  snprintf(buf, sizeof buf, "%g/%g", static_cast<double>(l.val()),
           static_cast<double>(l.calc_percent(200)));
  return buf;
}

TEST(CssLength, CalcGrammarAndEvaluation) {
  auto nested = [](int n) {
    return std::string("") + [&] {
      std::string s;
      for (int i = 0; i < n; ++i) s += "calc(";
      s += "1px";
      for (int i = 0; i < n; ++i) s += ")";
      return s;
    }();
  };
  auto args = [](const char* fn, int n) {
    std::string s = std::string(fn) + "(";
    for (int i = 0; i < n; ++i) s += i ? ", 1px" : "1px";
    return s + ")";
  };
  struct Case {
    std::string css;
    std::string result;
  };
  // At most one side of a product has a unit, a divisor is a nonzero plain number, and binary +
  // and - need whitespace around them. clamp(10px, 5px, 8px) is max(10, min(5, 8)) = 10, so the
  // lower bound wins. Limits are tested from both sides: 32 arguments pass and 33 fail, 16 levels
  // pass and 17 fail.
  const Case cases[] = {
      {"calc(10px + 5%)", "10/20"},
      {"calc(2 * 3px)", "6/6"},
      {"calc(3px * 2)", "6/6"},
      {"calc(3px * 2px)", "refused"},
      {"calc(3px / 1px)", "refused"},
      {"calc(3px / 0)", "refused"},
      {"calc(3px / 2)", "1.5/1.5"},
      {"calc(2 * 3px * 2)", "12/12"},
      {"calc(5)", "refused"},
      {"calc(1px+2px)", "refused"},
      {"calc(1px -2px)", "refused"},
      {"calc(1px - 2px)", "-1/-1"},
      {"calc(1px + 2px)", "3/3"},
      {"calc( (1px + 2px) * 2 )", "6/6"},
      {"calc((1px) 2px)", "refused"},
      {"calc()", "refused"},
      {"CALC(1PX)", "1/1"},
      {"clamp(10px, 5px, 8px)", "10/10"},
      {"clamp(1px, 2px)", "refused"},
      {"min(1px, 5%)", "0/1"},  // val() evaluates at base 0
      {"max(1px, 5%)", "1/10"},
      {"min(1px 2px)", "refused"},
      {"min(1px,)", "refused"},
      {args("min", 32), "1/1"},
      {args("min", 33), "refused"},
      {nested(16), "1/1"},
      {nested(17), "refused"},
      {"calc(1e30% + 0px)", "0/3.35544e+07"},
      {"calc(1em)", "1/1"},
      {"foo(1px)", "refused"},
  };
  for (const Case& c : cases) EXPECT_EQ(calc(c.css), c.result) << c.css;
  // A sum of 128 terms is 129 nodes.
  std::string many = "calc(1px";
  for (int i = 0; i < 127; ++i) many += " + 1px";
  EXPECT_EQ(calc(many + ")"), "refused");
  std::string fewer = "calc(1px";
  // One term fewer gives 127 leaves and 128 nodes, which still parses.
  for (int i = 0; i < 126; ++i) fewer += " + 1px";
  EXPECT_EQ(calc(fewer + ")"), "127/127");
}

TEST(CssLength, PercentagesClampAndNaN) {
  CssLength l(1e30f, CssUnits::Percentage);
  EXPECT_EQ(l.calc_percent(100), kMaxPixels);
  EXPECT_EQ(l.calc_percent(-100), -kMaxPixels);
  CssLength px(1e30f, CssUnits::Px);
  EXPECT_EQ(px.calc_percent(100), 1e30f);  // only percentages and calc() clamp
  CssLength nan(NAN, CssUnits::Percentage);
  // NaN compares false with every number, so a plain range check would let it through.
  EXPECT_EQ(nan.calc_percent(1), 0);
}

TEST(CssLength, ResolveUnits) {
  // One em counts as 16 and other units keep their number, which makes 2em 32 in the checks below.
  const UnitConverter em = [](CssUnits u, float v) { return u == CssUnits::Em ? v * 16 : v; };
  auto tree = [](std::string_view css) {
    CssLength l;
    EXPECT_TRUE(l.from_token(one(css), kLengths | kPercentages)) << css;
    return l.calc();
  };
  float out = -1;
  // Nothing to convert, a percentage: the same shared tree.
  const CalcTree half = tree("calc(50%)");
  // The comparison is by pointer: equality means that no new tree was built.
  EXPECT_EQ(css_length::calc_resolve_units(half, &em, out), half);
  EXPECT_EQ(out, 0);
  // Plain pixels evaluate.
  EXPECT_EQ(css_length::calc_resolve_units(tree("calc(1px + 2px)"), &em, out), nullptr);
  EXPECT_EQ(out, 3);
  // Converted leaves with a percentage: a new tree of 32px + 10%.
  const CalcTree mixed = tree("calc(2em + 10%)");
  // 2em becomes 32px, but the 10% has no base yet, so the answer has to be a tree. With base 100
  // it evaluates to 32 + 10 = 42.
  const CalcTree resolved = css_length::calc_resolve_units(mixed, &em, out);
  ASSERT_NE(resolved, nullptr);
  EXPECT_NE(resolved, mixed);
  EXPECT_EQ(resolved->children[0].units, CssUnits::Px);
  EXPECT_EQ(resolved->children[0].value, 32);
  EXPECT_EQ(mixed->children[0].units, CssUnits::Em);  // the shared tree is unchanged
  EXPECT_EQ(css_length::calc_evaluate(resolved, nullptr, 100), 42);
  // Converted leaves only: a value.
  EXPECT_EQ(css_length::calc_resolve_units(tree("calc(2em * 2)"), &em, out), nullptr);
  EXPECT_EQ(out, 64);
  EXPECT_EQ(css_length::calc_resolve_units(tree("calc(2em)"), &em, out), nullptr);
  EXPECT_EQ(out, 32);
  EXPECT_EQ(css_length::calc_resolve_units(nullptr, &em, out), nullptr);
  // With the converter this is 32 + 1; without one the em counts as its bare number, 2 + 1.
  EXPECT_EQ(css_length::calc_evaluate(tree("calc(2em + 1px)"), &em, 0), 33);
  EXPECT_EQ(css_length::calc_evaluate(tree("calc(2em + 1px)"), nullptr, 0), 3);
}

TEST(CssValues, EnumerationsAndLookup) {
  EXPECT_EQ(css_values::from_index<StyleDisplay>(15), StyleDisplay::InlineText);
  EXPECT_EQ(css_values::from_index<StyleDisplay>(20), StyleDisplay::FlowRoot);
  EXPECT_EQ(css_values::from_index<StyleDisplay>(21), StyleDisplay::Contents);
  EXPECT_EQ(static_cast<int>(css_values::from_index<StyleDisplay>(22)), 22);
  EXPECT_EQ(static_cast<int>(css_values::from_index<StyleDisplay>(-1)), 22);
  EXPECT_EQ(static_cast<int>(css_values::from_index<FlexAlignItems>(512)), 512);
  EXPECT_EQ(static_cast<int>(css_values::from_index<FlexAlignItems>(12)), 2049);
  EXPECT_EQ(css_values::from_index<FlexAlignItems>(10), FlexAlignItems::FlexEnd);
  EXPECT_EQ(css_values::decoration_bits_from_index(3), 5);
  // Indices 3 and 9 give the same bits, so the index cannot be recovered from them.
  EXPECT_EQ(css_values::decoration_bits_from_index(9), 5);
  EXPECT_EQ(css_values::media_type_from_index(4), 4);
  EXPECT_EQ(css_values::media_type_from_index(7), 5);
  // Lists that start with an unset member leave it out.
  EXPECT_EQ(css_values::keywords<ColorSpace>()[0], "srgb");
  EXPECT_EQ(css_values::member_count<ColorSpace>(), 16);
  EXPECT_EQ(css_values::keywords<RadialExtent>().size(), 4u);
  EXPECT_EQ(css_values::value_index(css_values::keywords<StyleDisplay>(), "flex"), 16);
  // The lookup is case-sensitive, so text in another case has to be lower-cased beforehand.
  EXPECT_EQ(css_values::value_index(css_values::keywords<StyleDisplay>(), "Block"), std::nullopt);
  constexpr std::string_view with_empty[] = {"", "a"};
  EXPECT_EQ(css_values::value_index(with_empty, ""), std::nullopt);
  EXPECT_TRUE(css_values::has(with_empty, "a"));
  EXPECT_EQ(css_values::member_count<ListStyleType>(), 23);
  EXPECT_EQ(css_values::member_count<Appearance>(), 16);
}

}  // namespace
}  // namespace vellum
