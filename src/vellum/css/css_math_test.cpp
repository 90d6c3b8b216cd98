/*
 * Runs the folding functions on short CSS texts and compares the outcome as text. The fixture's
 * fold removes whitespace, folds against a container with a fixed viewport and returns "=" when
 * fold_math reports no change, so one string column covers both results. Folding of calc()
 * arguments and the detection functions are tested separately, on input that keeps its whitespace.
 */
#include "vellum/css/css_math.h"

#include <gtest/gtest.h>

#include "vellum/container/testing/recording_container.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/css_tokenizer.h"

namespace vellum {
namespace {

std::string show(const CssTokens& tokens);

// A token list as text after folding: "15px", "6/1" (a number and its type), "40%".
std::string show(const CssTokens& tokens) {
  std::string out;
  for (const CssToken& t : tokens) {
    if (!out.empty()) out += " | ";
    char buf[64];
    switch (t.type) {
      case CssTokenType::Dimension:
        snprintf(buf, sizeof buf, "%g%.*s", static_cast<double>(t.n), static_cast<int>(t.str.size()), t.str.data());
        out += buf;
        break;
      case CssTokenType::Percentage:
        snprintf(buf, sizeof buf, "%g%%", static_cast<double>(t.n));
        out += buf;
        break;
      case CssTokenType::Number:
        snprintf(buf, sizeof buf, "%g/%d", static_cast<double>(t.n), t.number_type);
        out += buf;
        break;
      case CssTokenType::Hash:
        out += "#" + t.str;
        break;
      case CssTokenType::CvFunction:
        // Recursion makes a fold inside a function visible even where the function itself stays.
        out += t.str + "(" + show(t.value) + ")";
        break;
      case CssTokenType::CvSquareBlock:
        out += "[" + show(t.value) + "]";
        break;
      default:
        out += t.get_repr();
    }
  }
  return out;
}

class MathFolding : public ::testing::Test {
 protected:
  Names names;
  testing::RecordingContainer container;

  // Width and height differ so that vmin and vmax can be told apart: 10vmin is 30px and 10dvmax is
  // 40px.
  void SetUp() override {
    container.media.width = 400;
    container.media.height = 300;
  }

  std::string fold(std::string_view css, bool with_container = true) {
    CssTokens t =
        css_parser::normalize(css, css_parser::kComponentize | css_parser::kRemoveWhitespace);
    if (!css_effects::fold_math(names, t, with_container ? &container : nullptr)) return "=";
    return show(t);
  }
};

TEST_F(MathFolding, FoldsExpressions) {
  // The calc() is a level too, so 15 parentheses reach depth 16 and still fold, while 16 go one
  // too deep.
  auto nested = [](int n) {
    return "calc(" + std::string(n, '(') + "1px" + std::string(n, ')') + ")";
  };
  struct Case {
    std::string css;
    std::string folded;  // "=" when nothing folds
  };
  // A zero joins any unit in a sum, in either order, while min(5px, 1em) would need a conversion
  // and stays. env(foo, 1px 2px) stays because its fallback is two tokens. Percentages of 20 and
  // 20 add up to 40, so the mixed alpha is 102, hex 66. The last row shows inner folds kept inside
  // a function that is not folded itself.
  const Case cases[] = {
      {"calc(10px + 5px)", "15px"},
      {"calc(2 * 3)", "6/1"},
      {"calc(50% - 10%)", "40%"},
      {"calc(10px + 2em)", "="},
      {"calc(10px + 0)", "10px"},
      {"calc(0 + 10px)", "10px"},
      {"calc(0% + 10px)", "10px"},
      {"calc(10px + 0%)", "10px"},
      {"calc(10px * 2)", "20px"},
      {"calc(2 * 10px)", "20px"},
      {"calc(10px * 2px)", "="},
      {"calc(10px / 0)", "="},
      {"calc(10px / 2px)", "="},
      {"calc(1px 2px)", "="},
      {"min(10px, 20px)", "10px"},
      {"max(0, 5px)", "5px"},
      {"min(5px, 1em)", "="},
      {"clamp(10px, 50px, 20px)", "20px"},
      {"clamp(30px, 10px, 20px)", "30px"},
      {"clamp(1px, 2px)", "="},
      {"calc(min(1px, 2px) + 1px)", "2px"},
      {"calc(1e38 * 10)", "inf/1"},  // finite in doubles, narrowed when stored
      {nested(15), "1px"},
      {nested(16), "="},
      {"50vw", "200px"},
      {"10vmin", "30px"},
      {"10dvmax", "40px"},
      {"calc(50vw - 10px)", "190px"},
      {"env(safe-area-inset-top)", "0px"},
      {"env(keyboard-inset-height)", "0px"},
      {"env(foo)", "="},
      {"env(foo, 12px)", "12px"},
      {"env(safe-area-inset-top, 12px)", "12px"},
      {"env(foo, 1px 2px)", "="},
      {"env(foo, calc(1px + 1px))", "2px"},
      {"color-mix(in srgb, red 30%, blue)", "#4d00b3ff"},
      {"color-mix(in srgb, red, blue)", "#800080ff"},
      {"color-mix(in srgb, black, white)", "#808080ff"},
      {"color-mix(in srgb, red 20%, blue 20%)", "#80008066"},
      {"color-mix(in hsl, red, blue)", "="},
      {"color-mix(in srgb, currentcolor, red)", "="},
      {"color-mix(in srgb, red 150%, blue)", "="},
      {"f(calc(1px + 1px)) [max(1px, 3px)]", "f(2px) | [3px]"},
  };
  for (const Case& c : cases) EXPECT_EQ(fold(c.css), c.folded) << c.css;
  EXPECT_EQ(fold("50vw", false), "=");  // no container, no viewport
  std::string many = "min(1px";
  // Together with the first one this makes 33 arguments, one over the limit.
  for (int i = 0; i < 32; ++i) many += ",1px";
  EXPECT_EQ(fold(many + ")"), "=");
}

TEST_F(MathFolding, CalcArgumentsAndDetection) {
  auto arg = [](std::string_view css) {
    CssTokens t = css_parser::normalize(css, css_parser::kComponentize);
    const bool ok = css_effects::fold_calc_argument(t[0]);
    // A folded token has neither source text nor nested values and is printed by show; otherwise
    // the text as written is compared, after a "!" when the call failed.
    return std::string(ok ? "" : "!") + (t[0].repr.empty() && t[0].value.empty() ? show(t) : t[0].get_repr());
  };
  EXPECT_EQ(arg("calc(1px + 2px)"), "3px");
  EXPECT_EQ(arg("calc(1px + 2em)"), "!calc(1px + 2em)");
  // Only calc() is folded on this path; min() comes back unchanged and still counts as success.
  EXPECT_EQ(arg("min(1px, 2px)"), "min(1px, 2px)");
  // One more level fits than through fold_math, since the calc() itself is not counted here.
  EXPECT_EQ(arg("calc(" + std::string(16, '(') + "1px" + std::string(16, ')') + ")"), "1px");
  EXPECT_EQ(arg("calc(" + std::string(17, '(') + "1px" + std::string(17, ')') + ")").substr(0, 1),
            "!");

  auto values = [](std::string_view css) {
    return css_parser::normalize(css, css_parser::kComponentize);
  };
  // A match inside nested blocks counts, whatever its letter case.
  EXPECT_TRUE(css_effects::has_foldable_math(values("a f(b, [CLAMP(1px, 2px, 3px)])")));
  EXPECT_TRUE(css_effects::has_foldable_math(values("x 1Svh")));
  EXPECT_FALSE(css_effects::has_foldable_math(values("1px var(--x) rgb(1 2 3)")));
  EXPECT_TRUE(css_effects::has_viewport_units(values("f(g(1vmax))")));
  EXPECT_FALSE(css_effects::has_viewport_units(values("calc(1px)")));

  // The scan wants a digit or dot before the unit and no letter after it: "a .vw" passes, "5vwx"
  // and "5xvh" do not.
  const std::pair<std::string, bool> texts[] = {
      {"width:5vw", true}, {"5vwx", false}, {"1.5dvh", true}, {"avh", false},
      {"10vmin;", true},   {"v", false},    {"vw", false},    {"5VW", true},
      {"a .vw", true},    {"5lvmax", true}, {"5xvh", false},
  };
  for (const auto& [text, yes] : texts)
    EXPECT_EQ(css_effects::has_viewport_units_text(text), yes) << text;
}

}  // namespace
}  // namespace vellum
