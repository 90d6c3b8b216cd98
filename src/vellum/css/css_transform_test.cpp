/*
 * Checks transform parsing, transform-origin, matrix order and the fast text path. Parsed lists
 * are printed as short strings so that one table can hold both valid and invalid inputs. The fast
 * path is compared token by token with css_parser::normalize, so the full parser serves as its
 * reference.
 */
#include "vellum/css/css_transform.h"

#include <gtest/gtest.h>

#include "vellum/css/css_parser.h"

namespace vellum {
namespace {

// Holds the name table that parse_transform needs and the helper that turns CSS text into a
// printable list.
class Transforms : public ::testing::Test {
 protected:
  Names names;

  // The list as "kind(values)" entries, "invalid", or "" for an empty valid list.
  std::string parse(std::string_view css) {
    const CssTokens v =
        css_parser::normalize(css, css_parser::kComponentize | css_parser::kRemoveWhitespace);
    std::vector<TransformFunction> out;
    out.emplace_back();  // the parser empties it
    // A failed parse must also leave the list empty; "dirty" matches no expected string, so
    // leftover entries fail the case.
    if (!css_effects::parse_transform(names, v, out)) return out.empty() ? "invalid" : "dirty";
    std::string s;
    for (const TransformFunction& f : out) {
      // The texts are indexed by the numeric value of TransformKind, so their order must follow
      // VELLUM_TRANSFORM_KINDS.
      static constexpr const char* kKinds[] = {"translate", "scale",  "rotate", "skew",
                                               "matrix",    "rotate_x", "rotate_y"};
      if (!s.empty()) s += " ";
      s += kKinds[static_cast<int>(f.kind)];
      char buf[128];
      // Translate is the one kind that keeps its data in x and y; the others are printed from
      // values.
      if (f.kind == TransformKind::Translate) {
        s += "(" + f.x.to_string() + "," + f.y.to_string() + ")";
      } else if (f.kind == TransformKind::Matrix) {
        snprintf(buf, sizeof buf, "(%g,%g,%g,%g,%g,%g)", f.values[0], f.values[1], f.values[2],
                 f.values[3], f.values[4], f.values[5]);
        s += buf;
      } else {
        // Only the first two values are shown. For kinds that use just one, such as rotate, the
        // second prints as the initial 0.
        snprintf(buf, sizeof buf, "(%.7g,%.7g)", f.values[0], f.values[1]);
        s += buf;
      }
    }
    return s;
  }
};

// The cases separate three outcomes: a parsed list, a valid list with functions left out, and a
// rejected value. "perspective(100px)" gives an empty string because it is skipped, while
// "scale(2) foo(1)" gives "invalid" because one unknown name discards everything.
TEST_F(Transforms, ParsesTransformLists) {
  struct Case {
    std::string css;
    std::string list;
  };
  const Case cases[] = {
      {"none", ""},
      {"", ""},
      {"none scale(2)", "invalid"},
      {"rotate(90deg)", "rotate(1.570796,0)"},
      {"rotate(0)", "rotate(0,0)"},
      {"rotate(10)", "invalid"},
      {"scale(2)", "scale(2,2)"},
      {"scale(50%)", "scale(0.5,0.5)"},
      {"scalex(2)", "scale(2,1)"},
      {"scaley(2)", "scale(1,2)"},
      {"scale(2, 3, 4)", "scale(2,3)"},
      {"translate(10px)", "translate(10.000000{px},0.000000{none})"},
      {"translate(10)", "invalid"},
      {"translate(0)", "translate(0.000000{none},0.000000{none})"},
      {"translateY(5%)", "translate(0.000000{none},5.000000{%})"},
      {"rotate3d(0, 0, -1, 30deg)", "rotate(-0.5235988,0)"},
      {"rotate3d(1, 0, 0, 30deg)", "rotate_x(0.5235988,0)"},
      {"rotate3d(0, 1, 0, 30deg)", "rotate_y(0.5235988,0)"},
      {"rotate3d(1, 1, 0, 30deg) scale(2)", "scale(2,2)"},
      {"rotate3d(0, 0, 1)", ""},
      {"translatez(5px) scale(2)", "scale(2,2)"},
      {"perspective(100px)", ""},
      {"matrix(1, 0, 0, 1, 10, 20)", "matrix(1,0,0,1,10,20)"},
      {"matrix(1, 0, 0, 1, 10)", "invalid"},
      {"matrix(1, 0, 0, 1, 10, 20, 30)", "invalid"},
      {"matrix(1, 0, 0, 1, 10px, 20)", "invalid"},
      {"rotate(calc(45deg + 45deg))", "rotate(1.570796,0)"},
      {"rotate(calc(45deg + 10px))", "invalid"},
      {"translate(calc(10px + 5%))", "translate(0.000000{-vl-calc},0.000000{none})"},
      {"skew(10deg, 20deg)", "skew(0.1745329,0.3490659)"},
      {"skewY(10deg)", "skew(0,0.1745329)"},
      {"scale(2) foo(1)", "invalid"},
      {"scale()", "invalid"},
      {"scale", "invalid"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.css), c.list) << c.css;
}

// Covers defaults, keywords in either order, the ignored third value and the state after a
// failure. The outputs are printed even when parsing fails, which pins down that "left red" has
// already set x to 0%.
TEST_F(Transforms, Origin) {
  struct Case {
    std::string css;
    std::string origin;
  };
  const Case cases[] = {
      {"", "50.000000{%} 50.000000{%}"},
      {"top 10px", "50.000000{%} 10.000000{px}"},
      {"10px top", "10.000000{px} 0.000000{%}"},
      {"right bottom 5px", "100.000000{%} 100.000000{%}"},
      {"center", "50.000000{%} 50.000000{%}"},
      {"left red", "false 0.000000{%} 50.000000{%}"},
  };
  for (const Case& c : cases) {
    const CssTokens v =
        css_parser::normalize(c.css, css_parser::kComponentize | css_parser::kRemoveWhitespace);
    CssLength x, y;
    const bool ok = css_effects::parse_transform_origin(v, x, y);
    EXPECT_EQ((ok ? "" : "false ") + x.to_string() + " " + y.to_string(), c.origin) << c.css;
  }
  // The members are listed as a, b, c, d, e, f, so the first matrix doubles both axes and the
  // second moves x by 10.
  TransformMatrix scale{2, 0, 0, 2, 0, 0}, move{1, 0, 0, 1, 10, 0};
  const TransformMatrix m = TransformMatrix::compose(scale, move);
  EXPECT_EQ(m.a, 2);
  EXPECT_EQ(m.e, 10);  // scale first, then translate
  // In the opposite order the move itself is doubled: 2 * 10 + 0 = 20.
  EXPECT_EQ(TransformMatrix::compose(move, scale).e, 20);
}

TEST_F(Transforms, FastPath) {
  // The fast path gives the same component values as the full parser for what it accepts.
  const std::string accepted[] = {
      "translate(10px, 5%)", "rotate(45deg) scale(1.5)", "matrix(1,0,0,1,0,0)",
      "  none  ",            "rotate(45deg)scale(2)",    "translateX(-.5px) scaleY(+2)",
      "rotate(0.25turn)",    "scale(1 2)",
  };
  for (const std::string& text : accepted) {
    CssTokens fast;
    // This must stop the test on failure, because the comparisons below need a filled token list.
    ASSERT_TRUE(css_effects::fast_transform_tokens(text, fast)) << text;
    const CssTokens full =
        css_parser::normalize(text, css_parser::kComponentize | css_parser::kRemoveWhitespace);
    // The sizes are asserted before the loops index both lists in step.
    ASSERT_EQ(fast.size(), full.size()) << text;
    for (size_t i = 0; i < fast.size(); ++i) {
      EXPECT_EQ(fast[i].type, full[i].type) << text;
      EXPECT_EQ(fast[i].str, full[i].str) << text;
      EXPECT_EQ(fast[i].get_repr(), full[i].get_repr()) << text;
      ASSERT_EQ(fast[i].value.size(), full[i].value.size()) << text;
      // Arguments are compared by value and number type, which includes the comma tokens kept
      // between them.
      for (size_t k = 0; k < fast[i].value.size(); ++k) {
        EXPECT_EQ(fast[i].value[k].n, full[i].value[k].n) << text;
        EXPECT_EQ(fast[i].value[k].number_type, full[i].value[k].number_type) << text;
      }
    }
  }
  // Some of these are valid CSS, such as "skew(10deg)" and "translate3d(1px,2px,3px)"; refusal
  // only sends them to the full parser. Others, such as "translate(1px", lack a part the scanner
  // insists on.
  const std::string refused[] = {
      std::string(513, ' '), "translate(1px", "rotate()",     "matrix(1,2,3,4,5,6,7)",
      "skew(10deg)",         "translate3d(1px,2px,3px)",    "rotate(1grad)", "scale(1e3)",
      "scale(#1)",           "scale(a_b)",  "",            "   ",          "none scale(2)",
      "scale(1.)",           "scale(-)",    "foo(1)",      "scale(1)x",
  };
  for (const std::string& text : refused) {
    // The output starts with one token, so the emptiness check proves that a refusal clears it.
    CssTokens out{CssToken(CssTokenType::Ident)};
    EXPECT_FALSE(css_effects::fast_transform_tokens(text, out)) << text;
    EXPECT_TRUE(out.empty()) << text;
  }
  std::string many;
  // 32 functions of 8 bytes make 256 bytes, and one more makes 264. Both are below the 512 byte
  // limit, so the refusal comes from the function count.
  for (int i = 0; i < 32; ++i) many += "scale(1)";
  CssTokens out;
  EXPECT_TRUE(css_effects::fast_transform_tokens(many, out));
  EXPECT_FALSE(css_effects::fast_transform_tokens(many + "scale(1)", out));
}

}  // namespace
}  // namespace vellum
