/*
 * Runs CSS text through the parser front end and the value readers, then compares what comes back
 * as short strings, so a case is one row of input and expected text. values() makes the component
 * values, the Gradients fixture hands a lone one to parse_gradient(), and points() and
 * length_text() turn stops and positions back into text. A refused input has a row like the
 * others, spelled "refused" or "fails". The tests go from keywords and positions through linear to
 * radial and conic gradients.
 */
#include "vellum/css/gradient.h"

#include <gtest/gtest.h>

#include "vellum/css/css_parser.h"
#include "vellum/css/value_readers.h"

namespace vellum {
namespace {

CssTokens values(std::string_view css) {
  return css_parser::normalize(css, css_parser::kComponentize | css_parser::kRemoveWhitespace);
}

// A predefined length prints as its position keyword, another one as number and unit, so "left"
// and "0%" stay distinguishable in the expected strings.
std::string length_text(const CssLength& l) {
  if (l.is_predefined()) {
    return std::string(value_readers::kPositionKeywords[l.predef()]);
  }
  char buf[32];
  snprintf(buf, sizeof buf, "%g%s", static_cast<double>(l.val()),
           std::string(css_units_name(l.units())).c_str());
  return buf;
}

TEST(ValueReaders, KeywordsAndPositions) {
  constexpr std::string_view styles[] = {"normal", "italic"};
  // The last argument is added to the index of the match: "italic" is entry 1, so base 0 gives 1
  // and base 1 gives 2. Case is ignored, but a quoted string is not a keyword.
  EXPECT_EQ(value_readers::parse_keyword(values("Italic")[0], styles, 0), 1);
  EXPECT_EQ(value_readers::parse_keyword(values("Italic")[0], styles, 1), 2);
  EXPECT_EQ(value_readers::parse_keyword(values("'italic'")[0], styles, 0), std::nullopt);
  // Addresses are compared because a read past the end must yield the one shared invalid token,
  // not just an equal one. A negative index counts from the end.
  EXPECT_EQ(&value_readers::token_at(values("a b"), 2), &value_readers::invalid_token());
  EXPECT_EQ(value_readers::token_at(values("a b"), -1).str, "b");

  struct Case {
    std::string css;
    bool to_percent;
    std::string position;  // "x y used", or "refused"
  };
  // Two keywords may come in either order, but a length fixes the order as x then y, which is why
  // "10px top" passes and "top 10px" does not. A lone keyword centres the other axis and uses one
  // token. With to_percent, keywords become percentages while lengths stay as written.
  const Case cases[] = {
      {"top left", false, "left top 2"},   {"left top", false, "left top 2"},
      {"10px top", false, "10px top 2"},   {"top 10px", false, "refused"},
      {"10px left", false, "refused"},     {"top", false, "center top 1"},
      {"left left", false, "refused"},     {"top top", false, "refused"},
      {"center", false, "center center 1"}, {"top left", true, "0% 0% 2"},
      {"right bottom", true, "100% 100% 2"}, {"center", true, "50% 50% 1"},
      {"10px 20%", true, "10px 20% 2"},    {"red", false, "refused"},
      {"bottom center", false, "center bottom 2"},
  };
  for (const Case& c : cases) {
    const CssTokens v = values(c.css);
    size_t index = 0;
    CssLength x, y;
    std::string got = "refused";
    if (value_readers::parse_bg_position(v, index, x, y, c.to_percent))
      got = length_text(x) + " " + length_text(y) + " " + std::to_string(index);
    EXPECT_EQ(got, c.position) << c.css;
  }
}

class Gradients : public ::testing::Test {
 protected:
  Names names;
  std::optional<Gradient> parse(std::string_view css) {
    const CssTokens v = values(css);
    // A gradient must be a single component value; anything else counts as a failed parse before
    // parse_gradient() is called.
    if (v.size() != 1) return std::nullopt;
    return gradient::parse_gradient(names, v[0], nullptr);
  }
  // Points as "color@position", hints as "hint@position".
  std::string points(const Gradient& g) {
    std::string out;
    for (const ColorPoint& p : g.color_points) {
      if (!out.empty()) out += " ";
      out += p.is_hint ? "hint" : p.color.to_string();
      if (p.length) out += "@" + length_text(*p.length);
      if (p.angle) {
        char buf[32];
        snprintf(buf, sizeof buf, "@%gdeg", static_cast<double>(*p.angle));
        out += buf;
      }
    }
    return out;
  }
};

TEST_F(Gradients, Linear) {
  std::optional<Gradient> g = parse("linear-gradient(red, blue)");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->angle, 180);
  EXPECT_EQ(g->side_flags, 0u);
  EXPECT_EQ(points(*g), "FF0000FF 0000FFFF");
  // The id has to come from the fixture's own Names, the same table the parser was given.
  EXPECT_EQ(g->kind, names.id("linear-gradient"));

  struct Case {
    std::string css;
    std::string result;  // "angle flags space hue | points" or "fails"
  };
  // A corner keeps the default angle 180 and sets flags, left 1 plus top 4 making 5, while a
  // single side such as "to right" becomes an angle with no flags. A unitless angle is accepted
  // when it is zero. Two points are the minimum, and a hint counts as one, so "red, 50%" passes
  // where "red" fails.
  const Case cases[] = {
      {"linear-gradient(to left top, red, blue)", "180 5 8 1"},
      {"linear-gradient(to top left, red, blue)", "180 5 8 1"},
      {"linear-gradient(to right, red, blue)", "90 0 8 1"},
      {"linear-gradient(to left right, red, blue)", "fails"},
      {"linear-gradient(0.25turn, red, blue)", "90 0 8 1"},
      {"linear-gradient(0, red, blue)", "0 0 8 1"},
      {"linear-gradient(45, red, blue)", "fails"},
      {"linear-gradient(45deg in oklch longer hue, red, blue)", "45 0 15 2"},
      {"linear-gradient(in srgb 45deg, red, blue)", "45 0 1 1"},
      {"linear-gradient(in srgb, red, blue)", "180 0 1 1"},
      {"linear-gradient(in oklch sideways hue, red, blue)", "fails"},
      {"linear-gradient(red)", "fails"},
      {"linear-gradient(45deg, red)", "fails"},
      {"linear-gradient(red, 50%)", "180 0 8 1"},
      {"REPEATING-LINEAR-GRADIENT(red, blue)", "180 0 8 1"},
      {"other-gradient(red, blue)", "fails"},
  };
  for (const Case& c : cases) {
    std::optional<Gradient> r = parse(c.css);
    std::string got = "fails";
    if (r) {
      char buf[64];
      snprintf(buf, sizeof buf, "%g %u %u %u", static_cast<double>(r->angle), r->side_flags,
               r->color_space, r->hue_interpolation);
      got = buf;
    }
    EXPECT_EQ(got, c.result) << c.css;
  }
  // A colour with two positions expands into two points of the same colour.
  EXPECT_EQ(points(*parse("linear-gradient(red 10% 20%, blue)")),
            "FF0000FF@10% FF0000FF@20% 0000FFFF");
  EXPECT_EQ(points(*parse("linear-gradient(red, 30%, calc(10px + 5%), blue 1px)")),
            "FF0000FF hint@30% hint@10-vl-calc 0000FFFF@1px");
  EXPECT_FALSE(parse("linear-gradient(red 1deg, blue)"));
}

TEST_F(Gradients, RadialAndConic) {
  struct Case {
    std::string css;
    std::string result;  // "shape extent flags" or "fails"
  };
  // One length implies a circle and two imply an ellipse, both with extent 0. Flags add up per
  // axis: "at top" is centre x 16 plus top 4, so 20; "at left 10px" is left 1 plus explicit y 128,
  // so 129.
  const Case cases[] = {
      {"radial-gradient(circle 10px, red, blue)", "1 0 0"},
      {"radial-gradient(circle 10px 20px, red, blue)", "fails"},
      {"radial-gradient(ellipse 10px, red, blue)", "fails"},
      {"radial-gradient(10px, red, blue)", "1 0 0"},
      {"radial-gradient(10px 20%, red, blue)", "2 0 0"},
      {"radial-gradient(circle 10%, red, blue)", "fails"},
      {"radial-gradient(at 25% 75%, red, blue)", "2 3 192"},
      {"radial-gradient(red, blue)", "2 3 48"},
      {"radial-gradient(circle, red, blue)", "1 3 0"},
      {"radial-gradient(closest-side circle at top, red, blue)", "1 2 20"},
      {"radial-gradient(ellipse farthest-corner at left 10px in hsl, red, blue)", "2 3 129"},
      {"radial-gradient(at nowhere, red, blue)", "fails"},
  };
  for (const Case& c : cases) {
    std::optional<Gradient> r = parse(c.css);
    std::string got = "fails";
    if (r) {
      got = std::to_string(r->radial_shape) + " " + std::to_string(r->radial_extent) + " " +
            std::to_string(r->side_flags);
    }
    EXPECT_EQ(got, c.result) << c.css;
  }
  std::optional<Gradient> at = parse("radial-gradient(at 25% 75%, red, blue)");
  EXPECT_EQ(length_text(at->position_x) + " " + length_text(at->position_y), "25% 75%");

  // Conic stops are stored in degrees whatever their unit: 50% of a turn is 180 and 0.75turn is
  // 270. A length as a stop position is refused below.
  std::optional<Gradient> conic =
      parse("conic-gradient(from 90deg at 25% 75%, red, blue 50%, green 0.75turn)");
  ASSERT_TRUE(conic);
  EXPECT_EQ(conic->conic_from, 90);
  EXPECT_EQ(conic->side_flags, 192u);
  EXPECT_EQ(points(*conic), "FF0000FF 0000FFFF@180deg 008000FF@270deg");
  EXPECT_EQ(parse("conic-gradient(red, blue)")->side_flags, 48u);
  EXPECT_FALSE(parse("conic-gradient(from red, red, blue)"));
  EXPECT_FALSE(parse("conic-gradient(from 90deg, red 10px, blue)"));
}

}  // namespace
}  // namespace vellum
