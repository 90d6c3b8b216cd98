/*
 * Checks the filter, clip-path and box-shadow parsers against tables of CSS text and expected
 * results, and the outline and reach calculations against worked numbers. Each parser test sends
 * its text through values(), runs the parser and prints the records as a compact string, so one
 * comparison covers every printed field. Output objects start out non-empty; a parser that fails
 * without clearing them yields "dirty", which no table expects.
 */
#include "vellum/css/css_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vellum/css/css_parser.h"

namespace vellum {
namespace {

// Meets the parsers' precondition: functions grouped into single tokens and whitespace tokens
// removed.
CssTokens values(std::string_view css) {
  return css_parser::normalize(css, css_parser::kComponentize | css_parser::kRemoveWhitespace);
}

// GoogleTest builds a new fixture for each test, so names interned by one test do not reach
// another.
class Effects : public ::testing::Test {
 protected:
  Names names;

  std::string filters(std::string_view css) {
    // The one stale element shows whether the parser clears its output.
    std::vector<FilterFunction> out(1);
    if (!css_effects::parse_filter(names, values(css), out, nullptr))
      return out.empty() ? "invalid" : "dirty";
    std::string s;
    for (const FilterFunction& f : out) {
      if (!s.empty()) s += " ";
      char buf[160];
      // Prints kind:amount:x:y:radius:colour, the kind as its position in VELLUM_FILTER_KINDS.
      // Reordering that list changes the expected strings below.
      snprintf(buf, sizeof buf, "%d:%g:%s:%s:%s:%s", static_cast<int>(f.kind),
               static_cast<double>(f.amount), f.x.to_string().c_str(), f.y.to_string().c_str(),
               f.radius.to_string().c_str(),
               f.color.is_current_color ? "current" : f.color.to_string().c_str());
      s += buf;
    }
    return s;
  }
};

TEST_F(Effects, Filters) {
  // How a default CssLength prints, for the fields a filter does not set.
  const std::string z = "0.000000{none}";
  struct Case {
    std::string css;
    std::string list;
  };
  const Case cases[] = {
      {"", "invalid"},
      {"none", ""},
      {"blur()", "0:0:" + z + ":" + z + ":" + z + ":current"},
      {"blur(-1px)", "invalid"},
      {"blur(10%)", "invalid"},
      {"blur(1px, 2px)", "invalid"},
      {"opacity(150%)", "6:1:" + z + ":" + z + ":" + z + ":current"},
      {"brightness(150%)", "1:1.5:" + z + ":" + z + ":" + z + ":current"},
      {"opacity(-0.1)", "invalid"},
      {"opacity()", "6:1:" + z + ":" + z + ":" + z + ":current"},
      {"contrast(1e39)", "invalid"},
      {"hue-rotate(90deg)", "4:90:" + z + ":" + z + ":" + z + ":current"},
      {"hue-rotate(0)", "4:0:" + z + ":" + z + ":" + z + ":current"},
      {"hue-rotate(10)", "invalid"},
      {"drop-shadow(1px 2px)", "9:0:1.000000{px}:2.000000{px}:" + z + ":current"},
      {"drop-shadow(red 1px 2px 3px)", "9:0:1.000000{px}:2.000000{px}:3.000000{px}:FF0000FF"},
      {"drop-shadow(1px red 2px)", "9:0:1.000000{px}:2.000000{px}:" + z + ":FF0000FF"},
      {"drop-shadow(1px red)", "invalid"},
      {"drop-shadow(1px 2px 3px 4px)", "invalid"},
      {"drop-shadow(1px 2px -3px)", "invalid"},
      {"drop-shadow(1px 2px red blue)", "invalid"},
      {"blur(calc(2px + 1px))", "0:0:" + z + ":" + z + ":3.000000{px}:current"},
      {"blur(calc(2px + 1em))", "invalid"},
      {"sepia(2) foo(1)", "invalid"},
      {"grayscale", "invalid"},
  };
  for (const Case& c : cases) EXPECT_EQ(filters(c.css), c.list) << c.css;
  std::string many;
  // One more than kMaxFilterFunctions.
  for (int i = 0; i < 33; ++i) many += "invert(1) ";
  EXPECT_EQ(filters(many), "invalid");
  // "invert(1) " is ten characters long, so this removes one function and leaves exactly 32, the
  // largest list accepted.
  many.resize(many.size() - 10);
  EXPECT_NE(filters(many), "invalid");
}

TEST_F(Effects, FilterReach) {
  std::vector<FilterFunction> f(1);
  f[0].radius = CssLength(2.1f, CssUnits::Px);
  // 3 * 2.1 = 6.3, rounded up to 7.
  EXPECT_EQ(css_effects::filter_reach(f), 7);
  f[0].kind = FilterKind::DropShadow;
  f[0].x = CssLength(-4, CssUnits::Px);
  f[0].y = CssLength(2, CssUnits::Px);
  f[0].radius = CssLength(1, CssUnits::Px);
  // The larger offset by magnitude, 4, plus 3 * 1 for the blur.
  EXPECT_EQ(css_effects::filter_reach(f), 7);
  f.push_back(FilterFunction());
  f[1].kind = FilterKind::Opacity;
  // Opacity paints nothing outside the box, so the sum stays at 7.
  EXPECT_EQ(css_effects::filter_reach(f), 7);
  EXPECT_EQ(css_effects::filter_reach({}), 0);
}

std::string shape(std::string_view css) {
  ClipPathShape s;
  // A stale value, so that a failed parse has something to clear.
  s.values.emplace_back();
  if (!css_effects::parse_clip_path(values(css), s))
    return s.values.empty() && s.kind == ClipShapeKind::None ? "invalid" : "dirty";
  // The number is the position in VELLUM_CLIP_SHAPE_KINDS: 1 inset, 2 circle, 3 ellipse, 4
  // polygon.
  std::string out = std::to_string(static_cast<int>(s.kind)) + (s.even_odd ? " evenodd" : "");
  for (const CssLength& l : s.values) {
    char buf[32];
    // A zero written without a unit prints as "0none", which is why the polygon cases contain it.
    snprintf(buf, sizeof buf, " %g%s", static_cast<double>(l.val()),
             std::string(css_units_name(l.units())).c_str());
    out += buf;
  }
  return out;
}

TEST(ClipPaths, Parse) {
  struct Case {
    std::string css;
    std::string shape;
  };
  // Inset cases show the four sides already expanded, and circle cases show the default centre of
  // 50% 50%.
  const Case cases[] = {
      {"inset(10px)", "1 10px 10px 10px 10px"},
      {"inset(10px 20px)", "1 10px 20px 10px 20px"},
      {"inset(1px 2px 3px)", "1 1px 2px 3px 2px"},
      {"inset(1px 2px 3px 4px 5px)", "invalid"},
      {"inset(10% round 5px)", "1 10% 10% 10% 10% 5px"},
      {"inset(10px round)", "invalid"},
      {"inset(10px round 1px 2px)", "invalid"},
      {"inset(10px round -1px)", "invalid"},
      {"inset(-5px)", "1 -5px -5px -5px -5px"},
      {"inset()", "invalid"},
      {"circle(50%)", "2 50% 50% 50%"},
      {"circle()", "invalid"},
      {"circle(closest-side)", "invalid"},
      {"circle(-1px)", "invalid"},
      {"circle(10px at right top)", "2 10px 100% 0px"},
      {"circle(10px at top right)", "invalid"},
      {"circle(10px at 1px)", "invalid"},
      {"circle(10px at center 5px)", "2 10px 50% 5px"},
      {"ellipse(10px 20px at 30% 40%)", "3 10px 20px 30% 40%"},
      {"ellipse(10px)", "invalid"},
      {"polygon(0 0, 100% 0, 50% 100%)", "4 0none 0none 100% 0none 50% 100%"},
      {"polygon(evenodd, 0 0, 1px 0, 0 1px)", "4 evenodd 0none 0none 1px 0none 0none 1px"},
      {"polygon(evenodd 0 0, 1px 0, 0 1px)", "invalid"},
      {"polygon(0 0, 1px 1px)", "invalid"},
      {"polygon(0 0, 1px 0, 0 1px,)", "invalid"},
      {"polygon(0 0 1px, 1px 0, 0 1px)", "invalid"},
      {"square(1px)", "invalid"},
      {"circle(1px) circle(1px)", "invalid"},
      {"none", "invalid"},
  };
  for (const Case& c : cases) EXPECT_EQ(shape(c.css), c.shape) << c.css;
}

TEST(ClipPaths, Resolve) {
  ClipPathShape s;
  ASSERT_TRUE(css_effects::parse_clip_path(values("inset(60% 60%)"), s));
  ClipOutline p = s.resolve(Position{0, 0, 100, 100});
  ASSERT_EQ(p.verbs.size(), 10u);  // a move, four line and cubic pairs, a close
  // The sides cross at 60 and 40 and collapse to 50 on both axes; with no radius, every corner and
  // control point falls on that spot.
  for (float v : p.points) EXPECT_EQ(v, 50);
  EXPECT_EQ(p.verbs.back(), ClipOutline::kClose);

  // Reusing s is fine because parse_clip_path resets it before reading.
  ASSERT_TRUE(css_effects::parse_clip_path(values("circle(50%)"), s));
  p = s.resolve(Position{0, 0, 300, 400});
  // The first point is (cx - r + r, cy - r): the top of the circle.
  EXPECT_NEAR(p.points[0], 150, 0.01);
  // The centre is at y = 200, so the difference is the radius: half of 500 / 1.414.
  EXPECT_NEAR(200 - p.points[1], 176.78, 0.01);

  ASSERT_TRUE(css_effects::parse_clip_path(values("polygon(evenodd, 0 0, 10px 0, 0 10px)"), s));
  p = s.resolve(Position{5, 5, 10, 10});
  EXPECT_TRUE(p.even_odd);
  EXPECT_EQ(p.verbs, (std::vector<uint8_t>{0, 1, 1, 4}));
  // Each coordinate is shifted by the rectangle's origin (5, 5), so 10px becomes 15. The close
  // verb adds no point.
  EXPECT_EQ(p.points, (std::vector<float>{5, 5, 15, 5, 5, 15}));

  ASSERT_TRUE(css_effects::parse_clip_path(values("inset(0 round 80px)"), s));
  p = s.resolve(Position{0, 0, 100, 40});
  EXPECT_EQ(p.points[0], 50);  // rx limited to half the width
  // A default shape has kind None and gives no verbs, not even a close.
  EXPECT_EQ(ClipPathShape().resolve(Position{0, 0, 1, 1}).verbs.size(), 0u);
}

TEST_F(Effects, BoxShadows) {
  auto shadows = [&](std::string_view css) {
    std::vector<BoxShadow> out(1);
    // Both returns must be std::string, as the lambda's return type is deduced.
    if (!css_effects::parse_box_shadow(names, values(css), out, nullptr))
      return std::string(out.empty() ? "invalid" : "dirty");
    std::string s;
    for (const BoxShadow& b : out) {
      char buf[96];
      // Prints x, y, radius, spread and colour, with "inset" last wherever it stood in the CSS.
      snprintf(buf, sizeof buf, "[%g %g %g %g %s%s]", static_cast<double>(b.x.val()),
               static_cast<double>(b.y.val()), static_cast<double>(b.radius.val()),
               static_cast<double>(b.spread.val()),
               b.color.is_current_color ? "current" : b.color.to_string().c_str(),
               b.inset ? " inset" : "");
      s += buf;
    }
    return s;
  };
  struct Case {
    std::string css;
    std::string layers;
  };
  // The two-layer case also shows that the red and inset of the first shadow do not carry over to
  // the second.
  const Case cases[] = {
      {"none", ""},
      {"", "invalid"},
      {"2px 3px", "[2 3 0 0 current]"},
      {"inset 0 0 4px red, 1px 1px", "[0 0 4 0 FF0000FF inset][1 1 0 0 current]"},
      {"1px", "invalid"},
      {"1px 2px,", "invalid"},
      {"1px, 2px 3px", "invalid"},
      {"1px 2px red blue", "invalid"},
      {"1px 2px 10%", "invalid"},
      {"1px 2px 3px 4px 5px", "invalid"},
      {"red 1px 2px inset", "[1 2 0 0 FF0000FF inset]"},
      {"1px red 2px", "[1 2 0 0 FF0000FF]"},
      {"1px 2px -3px", "[1 2 -3 0 current]"},
      {"inset inset 1px 2px", "[1 2 0 0 current inset]"},
  };
  for (const Case& c : cases) EXPECT_EQ(shadows(c.css), c.layers) << c.css;
}

}  // namespace
}  // namespace vellum
