/*
 * Checks the time reader through tables of accepted and rejected texts, then the depth and size
 * caps at their exact limits, and finally length mode by calling the evaluator directly.
 */
#include "css/calc.h"

#include <gtest/gtest.h>

#include <string>

namespace zwidget_css {
namespace {

TEST(Calc, ParseTimeReadsSecondsAndMilliseconds) {
  struct Case {
    const char* text;
    double seconds;
  };
  const Case cases[] = {
      {"250ms", 0.25},
      {"1.5S", 1.5},
      {"2 s", 2},
      {"-1s", -1},
      {" 0s ", 0},
      {"calc(1s + 500ms)", 1.5},
      {"calc(1s+500ms)", 1.5},
      {"calc(2s * 3)", 6},
      {"calc(3 * 2s)", 6},
      {"calc(1s) ", 1},
      {"calc( (1s) )", 1},
      {"CALC(1S - 250MS)", 0.75},
      {"calc(6s / 4)", 1.5},
      {"calc(1s - -1s)", 2},
      {"calc(calc(1s) * 2)", 2},
  };
  for (const Case& c : cases) {
    const std::optional<double> t = parse_time(c.text);
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*t, c.seconds) << c.text;
  }
  // Among these, "calc(2 * 3)" evaluates well but carries no unit, and "calc(1s / 1s)" divides by
  // a unit.
  for (const char* bad : {"1", "1m", "s", "ms", "", "calc(2 * 3)", "calc(1s + 1)", "calc(1s * 2s)",
                          "calc(1s / 0)", "calc(1s / 1s)", "calc(1s) x", "calc(1s", "calc(1px)",
                          "calc(1e400s)", "calc()", "infs"})
    EXPECT_FALSE(parse_time(bad).has_value()) << bad;
}

// The "calc(" itself counts as a level, so `depth` parentheses open depth + 1 levels.
std::string nested_parens(int depth) {
  std::string text = "calc(";
  for (int i = 0; i < depth; ++i) text += "(";
  text += "1s";
  for (int i = 0; i < depth; ++i) text += ")";
  return text + ")";
}

TEST(Calc, DepthAndSizeCapsHold) {
  EXPECT_EQ(parse_time(nested_parens(14)), 1.0);
  EXPECT_FALSE(parse_time(nested_parens(15)).has_value());
  // 512 bytes read, 513 do not, however well formed.
  std::string text = "calc(1s";
  while (text.size() < kMaxCalcText - 1) text += " ";
  text += ")";
  ASSERT_EQ(text.size(), kMaxCalcText);
  EXPECT_EQ(parse_time(text), 1.0);
  // Index 7 lies just after "1s", so the extra space changes only the length.
  text.insert(7, " ");
  EXPECT_FALSE(parse_time(text).has_value());
}

TEST(Calc, LengthModeTakesPixelsAndPercentages) {
  const CalcResult r = evaluate_calc("calc(50% - 10px)", CalcMode::Length, 200);
  EXPECT_EQ(r.kind, CalcKind::Unit);
  // Half of the base 200 is 100, less 10 px; the end, 16, is the full text length.
  EXPECT_EQ(r.value, 90);
  EXPECT_EQ(r.end, 16u);
  EXPECT_EQ(evaluate_calc("calc(2)", CalcMode::Length, 0).kind, CalcKind::Number);
  EXPECT_EQ(evaluate_calc("calc(1s)", CalcMode::Length, 0).kind, CalcKind::Error);  // s is no length
  // The "1" before "em" reads as a plain number, and adding it to a unit is the error.
  EXPECT_EQ(evaluate_calc("calc(10px + 1em)", CalcMode::Length, 0).end, 13u);      // stops at the e
}

}  // namespace
}  // namespace zwidget_css
