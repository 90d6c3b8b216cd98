// Geometry of painting without a document: radii, shadows, snapping, transforms, clip mapping,
// gradient lines and colour points, and numbering.
#include <gtest/gtest.h>

#include <cmath>

#include "vellum/paint/borders.h"
#include "vellum/paint/gradient_points.h"
#include "vellum/paint/num_cvt.h"
#include "vellum/paint/paint.h"
#include "vellum/paint/paint_group.h"
#include "vellum/paint/testing/paint_log_host.h"

namespace vellum::paint {
namespace {

// These two helpers fix the unit, so a test can place the same number as pixels, which stay as
// they are, or as a percentage, which needs a box or line length to resolve.
CssLength px(float v) { return CssLength(v, CssUnits::Px); }
CssLength pct(float v) { return CssLength(v, CssUnits::Percentage); }

CssBorderRadius all_radii(CssLength l) { return {l, l, l, l, l, l, l, l}; }

TEST(BorderRadii, ResolveAndFitPerCorner) {
  // Horizontal and vertical radii alternate in the initializer, so 50% gives 50 from the width of
  // 100 and 30 from the height of 60.
  EXPECT_EQ(calc_percents(all_radii(pct(50)), 100, 60),
            (BorderRadiuses{50, 30, 50, 30, 50, 30, 50, 30}));
  // 80 px exceeds the half box (50, 30): f = min(50/80, 30/80) = 0.375.
  EXPECT_EQ(calc_percents(all_radii(px(80)), 100, 60),
            (BorderRadiuses{30, 30, 30, 30, 30, 30, 30, 30}));
  // A negative radius becomes 0; one within 0.0001 of 0 stays.
  BorderRadiuses r{-5, -0.00001f, 0, 0, 0, 0, 0, 0};
  fix_values(r);
  EXPECT_EQ(r.top_left_x, 0);
  EXPECT_EQ(r.top_left_y, -0.00001f);
}

TEST(BorderRadii, GrowAndShrinkByEdges) {
  // The edges come in the order left, right, top, bottom. The grown radii show it: the first
  // corner gains 2 horizontally and 3 vertically, the next one 4 and 3.
  const EdgeWidths w{2, 4, 3, 1};
  BorderRadiuses g{10, 10, 10, 10, 10, 10, 10, 10};
  grow(g, w);
  EXPECT_EQ(g, (BorderRadiuses{12, 13, 14, 13, 14, 11, 12, 11}));
  BorderRadiuses s{2, 2, 2, 2, 2, 2, 2, 2};
  // Shrinking stops at 0. Only the two vertical radii next to the bottom edge of 1 keep anything,
  // 2 - 1 = 1; the others would end at 0 or below.
  shrink(s, w);
  EXPECT_EQ(s, (BorderRadiuses{0, 0, 0, 0, 0, 1, 0, 1}));
}

TEST(Borders, VisibleByWidthsOnly) {
  CssBorders b;
  EXPECT_FALSE(borders_visible(b));
  b.left.width = px(1);
  b.left.style = BorderStyle::Dotted;
  EXPECT_TRUE(borders_visible(b));
  // With the style back at None the border still counts as visible, because its width of 1 px
  // alone decides.
  b.left.style = BorderStyle::None;
  EXPECT_TRUE(borders_visible(b));
}

TEST(BoxShadows, ResolveAndReach) {
  // A blur radius cannot be negative and is raised to 0, while a negative spread is kept because
  // it shrinks the shadow.
  BoxShadow neg;
  neg.radius = px(-1);
  neg.spread = px(-3);
  const BoxShadowLayer r = resolve_box_shadow(neg);
  EXPECT_EQ(r.blur, 0);
  EXPECT_EQ(r.spread, -3);
  BoxShadow a{px(3), px(4), px(2), px(1), {}, false};
  BoxShadow b{px(-10), px(0), px(0), px(0), {}, false};
  BoxShadow inset{px(50), px(50), px(9), px(9), {}, true};
  // The offset of -10 counts by its magnitude and gives the larger reach of the two. Inset shadows
  // add nothing, since they paint inside the box, and an empty list gives 0.
  EXPECT_EQ(shadow_reach({a, b}), 10);
  EXPECT_EQ(shadow_reach({inset}), 0);
  EXPECT_EQ(shadow_reach({}), 0);
}

TEST(Snapping, RoundsHalvesAwayFromZeroPerEdge) {
  // Both edges are snapped and the width is their difference. At scale 2 the left edge 10.3
  // becomes 20.6, rounds to 21 and gives 10.5; the right edge 30.4 becomes 60.8, rounds to 61 and
  // gives 30.5, so the width is 20.
  const Position s = snap_rect({10.3f, 0, 20.1f, 0}, 2);
  EXPECT_FLOAT_EQ(s.x, 10.5f);
  EXPECT_FLOAT_EQ(s.width, 20);
  EXPECT_EQ(snap(-0.25f, 2), -0.5f);
  EXPECT_EQ(snap_trunc(10.5f, 1), 11);
  EXPECT_EQ(snap_trunc(-10.5f, 1), -11);
}

// The tolerance is needed because the cosine of a float π/2 is a tiny number and not exactly 0.
// The index in the message tells which of the six entries differs.
void expect_matrix(const Matrix2D& m, std::array<float, 6> want) {
  const float got[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[size_t(i)], 1e-4) << "entry " << i;
}

TEST(GroupTransform, AboutTheTransformOrigin) {
  CssProperties p;
  TransformFunction rot;
  rot.kind = TransformKind::Rotate;
  // The angle is in radians. Turning about (50, 25) gives the offsets 50 + 25 = 75 and 25 - 50 =
  // -25.
  rot.values[0] = static_cast<float>(M_PI / 2);
  p.transforms.set({rot});
  // rotate(90deg) about (50, 25) of a 100 × 50 box.
  expect_matrix(group_transform(p, {0, 0, 100, 50}), {0, 1, -1, 0, 75, -25});
  TransformFunction tr;
  tr.kind = TransformKind::Translate;
  // The percentage resolves against the box width, 50% of 200 = 100. A pure translation does not
  // depend on the origin, so nothing else enters the offsets.
  tr.x = pct(50);
  tr.y = px(10);
  p.transforms.set({tr});
  expect_matrix(group_transform(p, {0, 0, 200, 100}), {1, 0, 0, 1, 100, 10});
  p.transforms.reset();
  EXPECT_TRUE(group_transform(p, {0, 0, 10, 10}).is_identity());
}

TEST(GroupTransform, ClipMappedIntoTheGroup) {
  // The clip goes through the inverse matrix, which halves it to 50 × 50, and is then widened by 1
  // on each side: -1 to 51, a width of 52.
  const std::optional<Position> c = map_clip_into_group({2, 0, 0, 2, 0, 0}, {0, 0, 100, 100});
  ASSERT_TRUE(c);
  EXPECT_EQ(*c, (Position{-1, -1, 52, 52}));
  // An all-zero matrix has no inverse, so there is no clip to return.
  EXPECT_FALSE(map_clip_into_group({0, 0, 0, 0, 0, 0}, {0, 0, 100, 100}));
  // Bounds of a million or more drop the clip.
  EXPECT_FALSE(map_clip_into_group({1e-3f, 0, 0, 1e-3f, 0, 0}, {0, 0, 2000, 2000}));
}

// Without a percentage the length stays unset, and prepare_color_points has to work out the
// position.
ColorPoint stop(WebColor c, std::optional<float> percent = std::nullopt) {
  ColorPoint p;
  p.color = c;
  if (percent) p.length = pct(*percent);
  return p;
}
ColorPoint stop_px(WebColor c, float v) {
  ColorPoint p;
  p.color = c;
  p.length = px(v);
  return p;
}
const WebColor kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 128, 0, 255};
const WebColor kTransparent{0, 0, 0, 0};

// The default length of 100 makes a pixel position equal to the same percentage. A false result
// becomes the word "none", so that it can stand in the table beside real point lists.
std::string points(StringId kind, const std::vector<ColorPoint>& stops, float length = 100) {
  std::vector<GradientPoint> out;
  if (!prepare_color_points(out, kind, stops, length)) return "none";
  return testing::describe(out);
}

TEST(GradientPoints, PositionsFilledOrderedAndCompleted) {
  struct Case {
    std::vector<ColorPoint> stops;
    StringId kind;
    std::string want;
  };
  // In the collapsing case red and blue are averaged with equal weight: 255 / 2 = 127.5 rounds to
  // 128, hexadecimal 80, in both channels.
  const Case cases[] = {
      {{stop(kRed), stop(kBlue, 30), stop(kGreen)}, kLinearGradient,
       "#FF0000FF@0 #0000FFFF@0.3 #008000FF@1"},
      // Positions never decrease; the ends are completed.
      {{stop(kRed, 50), stop(kBlue, 20)}, kLinearGradient,
       "#FF0000FF@0 #FF0000FF@0.5 #0000FFFF@0.5 #0000FFFF@1"},
      {{stop(kRed, 20), stop(kBlue, 80)}, kLinearGradient,
       "#FF0000FF@0 #FF0000FF@0.2 #0000FFFF@0.8 #0000FFFF@1"},
      // A transparent middle stop fades both neighbours.
      {{stop(kRed), stop(kTransparent), stop(kBlue)}, kLinearGradient,
       "#FF0000FF@0 #FF0000@0.5 #0000FF@0.5 #0000FFFF@1"},
      // Runs of unset positions are spread evenly.
      {{stop(kRed), stop(kBlue), stop(kBlue), stop(kGreen, 90)}, kRadialGradient,
       "#FF0000FF@0 #0000FFFF@0.3 #0000FFFF@0.6 #008000FF@0.9 #008000FF@1"},
      // A repeating gradient whose stops share a position collapses to its average colour.
      {{stop(kRed, 50), stop(kBlue, 50)}, kRepeatingLinearGradient, "#800080FF@0 #800080FF@1"},
      {{}, kLinearGradient, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(points(c.kind, c.stops), c.want) << c.want;
}

TEST(GradientPoints, RepeatingUnrollsOrCollapses) {
  std::vector<GradientPoint> out;
  ASSERT_TRUE(prepare_color_points(out, kRepeatingLinearGradient,
                                   {stop_px(kRed, 0), stop_px(kBlue, 10)}, 100));
  // The period is 10 of 100 px. Nine copies of two points follow the original pair before the
  // position reaches 1, which makes 2 + 18 = 20.
  ASSERT_EQ(out.size(), 20u);
  EXPECT_NEAR(out[2].position, 0.1, 1e-6);
  // The third point opens the second period, at the very position where the first one ended, so
  // the colour jumps from blue back to red there.
  EXPECT_EQ(out[2].color, kRed);
  EXPECT_NEAR(out.back().position, 1, 1e-5);
  // A period of 1e-9 of the line would need astronomically many points: one colour instead.
  ASSERT_TRUE(prepare_color_points(out, kRepeatingLinearGradient,
                                   {stop_px(kRed, 0), stop_px(kBlue, 1e-7f)}, 100));
  EXPECT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].color, out[1].color);
}

TEST(GradientGeometry, LinearLines) {
  Gradient g(kLinearGradient);
  g.color_points = {stop(kRed), stop(kBlue)};
  LinearGradientLayer l;
  g.angle = 90;
  // 90deg points to the right, so the line runs along the width and its vertical coordinates stay
  // equal.
  ASSERT_TRUE(linear_gradient_layer(g, {0, 0, 200, 100}, l));
  EXPECT_EQ(std::vector<float>({l.start_x, l.start_y, l.end_x, l.end_y}),
            std::vector<float>({0, 0, 200, 0}));
  // 45deg: the perpendiculars through the bottom-left and top-right corners.
  g.angle = 45;
  // Relative to the box the line runs from (25, 125) to (175, -25); the box origin (10, 20) is
  // added to both ends. The ends may lie outside the box.
  ASSERT_TRUE(linear_gradient_layer(g, {10, 20, 200, 100}, l));
  EXPECT_NEAR(l.start_x, 35, 1e-3);
  EXPECT_NEAR(l.start_y, 145, 1e-3);
  EXPECT_NEAR(l.end_x, 185, 1e-3);
  EXPECT_NEAR(l.end_y, -5, 1e-3);
  // "to top right" is perpendicular to the other diagonal.
  g.side_flags = kSideRight | kSideTop;
  ASSERT_TRUE(linear_gradient_layer(g, {0, 0, 100, 100}, l));
  EXPECT_NEAR(l.start_x, 0, 1e-3);
  EXPECT_NEAR(l.start_y, 100, 1e-3);
  EXPECT_NEAR(l.end_x, 100, 1e-3);
  EXPECT_NEAR(l.end_y, 0, 1e-3);
}

TEST(GradientGeometry, RadialExtents) {
  struct Case {
    uint32_t shape, extent;
    float rx, ry;
  };
  // Shape 1 is a circle, 2 an ellipse. From the centre (100, 50) the sides are 100 and 50 away and
  // each corner √(100² + 50²) = 111.803. The farthest-corner ellipse keeps the 2:1 ratio: √(50² ·
  // 2² + 100²) = 141.421, and half of that vertically.
  const Case cases[] = {{1, 2, 50, 50}, {2, 4, 100, 50}, {2, 2, 100, 50}, {1, 4, 100, 100},
                        {1, 3, 111.803f, 111.803f}, {2, 3, 141.421f, 70.7107f}};
  for (const Case& c : cases) {
    Gradient g(kRadialGradient);
    g.color_points = {stop(kRed), stop(kBlue)};
    g.radial_shape = c.shape;
    g.radial_extent = c.extent;
    RadialGradientLayer l;
    ASSERT_TRUE(radial_gradient_layer(g, {0, 0, 200, 100}, l));
    EXPECT_NEAR(l.radius_x, c.rx, 1e-3) << c.shape << " " << c.extent;
    EXPECT_NEAR(l.radius_y, c.ry, 1e-3) << c.shape << " " << c.extent;
    EXPECT_EQ(l.center_x, 100);
    EXPECT_EQ(l.center_y, 50);
  }
}

TEST(Numbering, SystemsAndFallbacks) {
  struct Case {
    ListStyleType type;
    int32_t index;
    std::string want;
  };
  // Roman numerals cover 1 to 3999 and alphabetic systems start at 1; other indices fall back to
  // decimal. Letters have no zero digit: 26 single and 676 double ones make 702, so 703 is "aaa".
  // Greek has 24 letters, so 25 starts the doubles.
  const Case cases[] = {
      {ListStyleType::LowerRoman, 1994, "mcmxciv"}, {ListStyleType::UpperRoman, 3999, "MMMCMXCIX"},
      {ListStyleType::UpperRoman, 4000, "4000"},    {ListStyleType::LowerRoman, 0, "0"},
      {ListStyleType::LowerAlpha, 0, "0"},          {ListStyleType::LowerAlpha, -3, "-3"},
      {ListStyleType::LowerAlpha, 27, "aa"},        {ListStyleType::LowerLatin, 703, "aaa"},
      {ListStyleType::UpperAlpha, 52, "AZ"},        {ListStyleType::LowerGreek, 25, "αα"},
      {ListStyleType::LowerGreek, 24, "ω"},         {ListStyleType::DecimalLeadingZero, 7, "07"},
      {ListStyleType::DecimalLeadingZero, 10, "10"}, {ListStyleType::DecimalLeadingZero, -5, "-5"},
      {ListStyleType::Decimal, 0, "0"},             {ListStyleType::Armenian, 3, ""},
      {ListStyleType::Disc, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(get_list_marker_text(c.type, c.index), c.want) << c.want;
}

TEST(PaintInkRecord, AddsBoxesAndInks) {
  PaintInk k;
  // The second argument widens the box on all sides, so 0 to 10 becomes -2 to 12.
  k.add_box({0, 0, 10, 10}, 2);
  EXPECT_EQ(std::vector<float>({k.x1, k.y1, k.x2, k.y2}), std::vector<float>({-2, -2, 12, 12}));
  // A box with a NaN coordinate must leave the record as it was, or the bounds would be lost for
  // later boxes.
  k.add_box({NAN, 0, 1, 1}, 0);
  EXPECT_EQ(k.x1, -2);
  PaintInk u;
  u.unbounded = true;
  // The added record holds no box, only the flag, which has to carry over.
  k.add_ink(u, 0, 0);
  EXPECT_TRUE(k.unbounded);
}

}  // namespace
}  // namespace vellum::paint
