/*
 * Checks which paint commands the box drawing calls record for fills, shadows, gradients, borders
 * and image tiles, and checks the dash and perimeter arithmetic behind borders directly. Each
 * painting test builds its own Bridge, calls draw functions on b.c and reads the result with
 * take(), which hands over the commands recorded since the last take, so earlier draws don't leak
 * into later counts. The roles accessors then read the fields of a command by meaning. Command
 * order matters throughout, because the tests index into the list and expect clip pushes and pops
 * to pair up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "document/testing/bridge.h"
#include "vellum/paint/paint_records.h"
#include "wire/paint_roles.h"

namespace zwidget_document {
namespace {

namespace roles = zwidget_wire::paint_roles;
using testing::Bridge;
using testing::kinds;
using vellum::Border;

// Gives all three boxes the same rectangle, so a test that needs to tell them apart overrides just
// the one it is about, as FillsAndShadows does with clip_box and ImageTiles with origin_box.
BackgroundLayer layer(Position box) {
  BackgroundLayer l;
  l.border_box = l.clip_box = l.origin_box = box;
  return l;
}

TEST(BoxPaint, FillsAndShadows) {
  Bridge b;
  b.c.viewport_width = 320;
  b.c.viewport_height = 480;
  BackgroundLayer l = layer({1, 2, 30, 40});
  // Smaller than the border box on purpose: the command must carry the clip and the rounded border
  // box as two separate rectangles.
  l.clip_box = {0, 0, 10, 10};
  l.border_radius.top_left_x = 4;
  // With alpha 0 the fill is dropped before it becomes a command.
  b.c.draw_solid_fill(0, l, WebColor{1, 2, 3, 0});
  EXPECT_TRUE(b.take().empty());
  b.c.draw_solid_fill(0, l, WebColor{1, 2, 3, 4});
  // A root background ignores the layer's own boxes and covers the 320 × 480 viewport without a
  // clip.
  l.is_root = true;
  b.c.draw_solid_fill(0, l, WebColor{1, 2, 3, 4});
  auto cmds = b.take();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_TRUE(roles::use_clip(cmds[0]));
  EXPECT_EQ(roles::clip_box(cmds[0]), (zwidget_wire::WireRect{0, 0, 10, 10}));
  EXPECT_EQ(roles::rounded_box(cmds[0]), (zwidget_wire::WireRect{1, 2, 30, 40}));
  EXPECT_EQ(cmds[0].radii[0], 4);
  EXPECT_FALSE(roles::use_clip(cmds[1]));
  EXPECT_EQ(cmds[1].rect, (zwidget_wire::WireRect{0, 0, 320, 480}));

  BoxShadowLayer s;
  s.color = WebColor{0, 0, 0, 0};
  b.c.draw_box_shadow(0, {0, 0, 10, 10}, {}, s);
  s.color = WebColor{0, 0, 0, 128};
  s.blur = 3;
  // With heavy set, a blurred shadow is left out although its colour is visible. The flag stays on
  // below, where the same shadow with blur 0 is recorded, so the blur is what decides.
  b.c.heavy = true;
  b.c.draw_box_shadow(0, {0, 0, 10, 10}, {}, s);
  EXPECT_TRUE(b.take().empty());
  s.blur = 0;
  s.x = 2;
  s.spread = 1;
  s.inset = true;
  b.c.draw_box_shadow(0, {0, 0, 10, 10}, {}, s);
  cmds = b.take();
  ASSERT_EQ(cmds.size(), 1u);
  const roles::Shadow got = roles::shadow(cmds[0]);
  EXPECT_EQ(got.x, 2);
  EXPECT_EQ(got.spread, 1);
  EXPECT_TRUE(got.inset);
}

TEST(BoxPaint, GradientsCarryStopsAndGeometry) {
  Bridge b;
  vellum::LinearGradientLayer g;
  g.points = {{0, 0, 0, WebColor{255, 0, 0, 255}}, {0, 0, 1, WebColor{0, 0, 255, 255}}};
  g.start_x = 1, g.start_y = 2, g.end_x = 3, g.end_y = 4;
  b.c.draw_linear_gradient(0, layer({0, 0, 10, 10}), g);
  vellum::ConicGradientLayer cg;
  cg.angle = 90;
  b.c.draw_conic_gradient(0, layer({0, 0, 10, 10}), cg);
  const auto cmds = b.take();
  ASSERT_EQ(kinds(cmds), (std::vector<PaintKind>{PaintKind::linear_gradient, PaintKind::conic_gradient}));
  EXPECT_EQ(roles::gradient_geometry(cmds[0]), (std::array<float, 4>{1, 2, 3, 4}));
  ASSERT_EQ(cmds[0].stops.size(), 2u);
  EXPECT_EQ(cmds[0].stops[1].offset, 1);
  // A conic gradient uses the same four geometry slots as a linear one, with its angle in the
  // third.
  EXPECT_EQ(roles::gradient_geometry(cmds[1])[2], 90);
}

// The style numbers used in these tests are 0 none, 2 dotted, 3 dashed, 4 solid and 5 double;
// style 1 paints nothing either. The returned value is a fresh Borders, so assigning it also drops
// radii set earlier.
Borders all_sides(float width, uint32_t style, WebColor color = WebColor{0, 0, 0, 255}) {
  Borders b;
  b.left = b.top = b.right = b.bottom = Border{width, style, color};
  return b;
}

TEST(BoxPaint, EqualSolidSidesAreOneStrokeRect) {
  Bridge b;
  Borders borders = all_sides(2, 4);
  borders.radius.top_left_x = 5;
  borders.radius.top_left_y = 0.5f;
  b.c.draw_borders(0, borders, {0, 0, 20, 10}, false);
  const auto cmds = b.take();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].kind, PaintKind::stroke_rect);
  // A stroke is centred on its outline, so the rectangle is inset by half the 2 px width: 0 + 1 =
  // 1, 20 − 2 = 18 and 10 − 2 = 8.
  EXPECT_EQ(cmds[0].rect, (zwidget_wire::WireRect{1, 1, 18, 8}));
  EXPECT_EQ(cmds[0].width, 2);
  // Radii shrink by the same half width: 5 − 1 = 4, while 0.5 − 1 would be negative and becomes 0.
  EXPECT_EQ(cmds[0].radii[0], 4);
  EXPECT_EQ(cmds[0].radii[1], 0);
}

TEST(BoxPaint, UnequalSquareSidesAreTrapezoids) {
  Bridge b;
  Borders borders = all_sides(2, 4);
  borders.top.color = WebColor{255, 0, 0, 255};
  borders.bottom.style = 0;  // none
  b.c.draw_borders(0, borders, {0, 0, 20, 10}, false);
  const auto cmds = b.take();
  // One filled path per visible side, left before top; the bottom with style none adds no command.
  ASSERT_EQ(kinds(cmds), (std::vector<PaintKind>(3, PaintKind::path)));
  // The top trapezoid joins the outer corners to the inner ones.
  EXPECT_EQ(cmds[1].path->coords, (std::vector<float>{0, 0, 20, 0, 18, 2, 2, 2}));
  EXPECT_EQ(cmds[1].path->fill_color, (zwidget_wire::Rgba{255, 0, 0, 255}));
  EXPECT_TRUE(roles::filled(*cmds[1].path));
  // Nothing visible: nothing.
  b.c.draw_borders(0, all_sides(0, 4), {0, 0, 20, 10}, false);
  // The width and colour could be seen here, so the style alone stops it; in the next call only
  // the alpha does.
  b.c.draw_borders(0, all_sides(2, 1), {0, 0, 20, 10}, false);
  b.c.draw_borders(0, all_sides(2, 4, WebColor{0, 0, 0, 0}), {0, 0, 20, 10}, false);
  EXPECT_TRUE(b.take().empty());
}

TEST(BoxPaint, DottedSquareSidesAreClippedDashedLines) {
  Bridge b;
  b.c.draw_borders(0, all_sides(1, 2), {0, 0, 10, 10}, false);
  const auto cmds = b.take();
  // Four sides, each recorded as push, path, pop.
  ASSERT_EQ(cmds.size(), 12u);
  EXPECT_EQ(kinds({cmds.begin(), cmds.begin() + 3}),
            (std::vector<PaintKind>{PaintKind::push_clip, PaintKind::path, PaintKind::pop_clip}));
  const auto& line = *cmds[1].path;
  EXPECT_EQ(line.dashes, (std::vector<float>{1, 1}));
  EXPECT_TRUE(line.stroke);
  // The left side runs down the middle of its 1 px band, at x = 0.5, over the full height.
  EXPECT_EQ(line.coords, (std::vector<float>{0.5f, 0, 0.5f, 10}));
  EXPECT_TRUE(b.c.paint.read()->clips.empty());
}

TEST(BoxPaint, BorderDash) {
  struct Case {
    float length, width;
    bool dotted, closed;
    // Filled in the order dash, gap, solid, round. Round dots are dashes of length 0, so their gap
    // is the distance between dot centres: the dot's width plus the space, less 0.01.
    DashPattern want;
  };
  // The fitted rows share one rule. m is the number of whole dashes that fit at the nominal gap; A
  // is the gap that spreads m dashes over the length, B the gap for m + 1, and the one nearer the
  // nominal gap wins. An open line has one gap fewer than dashes, a closed one equally many.
  const Case cases[] = {
      {10, 1, true, false, {1, 1, false, false}},      // dotted 1 px: nominal
      {0, 1, true, false, {0, 0, true, false}},        // nothing to dash
      {10, 0, false, false, {0, 0, true, false}},
      {10, 3, false, false, {0, 0, true, false}},      // shorter than two dashes: solid
      {5, 1, true, false, {1, 1, false, false}},       // 2 × 1 < 5, 2 + 1 < 5: nominal
      // Round dots: m = floor((100 + 4) / 8) = 13; A = (100 − 52) / 12 = 4, B = (100 − 56) / 13.
      {100, 4, true, false, {0, 4 + 4 - 0.01f, false, true}},
      // Closed: m = floor(100 / 8) = 12; A = 52 / 12, B = 48 / 13; B is nearer 4.
      {100, 4, true, true, {0, 4 + 48.0f / 13 - 0.01f, false, true}},
      {6, 4, true, false, {0, 8, false, true}},        // 2w > d
      // Dashed 2 px: dash 6, gap 4; open: 2 × 6 + 4 = 16 ≥ 14 scales both by 14 / 16.
      {14, 2, false, false, {6 * 14.0f / 16, 4 * 14.0f / 16, false, false}},
      // Closed: 6 + 4 = 10 < 14: m = 1, A = 8, B = (14 − 12) / 2 = 1; |1 − 4| ≤ |8 − 4|: B.
      {14, 2, false, true, {6, 1, false, false}},
      // Open dashed 1 px over 100: dash 3, gap 2; m = floor(102 / 5) = 20, A = 40 / 19,
      // B = 37 / 20; |B − 2| > |A − 2|: A.
      {100, 1, false, false, {3, 40.0f / 19, false, false}},
      {100, 1, false, true, {3, 2, false, false}},     // closed: m = 20, A = 40/20 = 2
  };
  for (const Case& c : cases) {
    const DashPattern got = border_dash(c.length, c.width, c.dotted, c.closed);
    // All rows fail at the same source position, so the label is what tells them apart.
    const std::string what = std::to_string(c.length) + " " + std::to_string(c.width) +
                             (c.dotted ? " dotted" : " dashed") + (c.closed ? " closed" : " open");
    EXPECT_EQ(got.solid, c.want.solid) << what;
    EXPECT_EQ(got.round, c.want.round) << what;
    EXPECT_NEAR(got.dash, c.want.dash, 1e-5) << what;
    EXPECT_NEAR(got.gap, c.want.gap, 1e-5) << what;
  }
}

TEST(BoxPaint, RoundedBordersPaintRingsThroughWedges) {
  Bridge b;
  Borders borders = all_sides(4, 3);  // dashed, rounded: the uniform dashed ring
  borders.radius = {8, 8, 8, 8, 8, 8, 8, 8};
  b.c.draw_borders(0, borders, {0, 0, 100, 50}, false);
  auto cmds = b.take();
  ASSERT_EQ(kinds(cmds), (std::vector<PaintKind>{PaintKind::push_clip, PaintKind::path, PaintKind::pop_clip}));
  // The clip holds an outer and an inner contour; even-odd leaves just the band between them,
  // which trims the dashed stroke.
  EXPECT_TRUE(roles::even_odd(*cmds[0].path));
  EXPECT_EQ(cmds[1].path->dashes.size(), 2u);

  borders.left.color = WebColor{255, 0, 0, 255};  // the sides differ now
  // Left and right become solid while top and bottom stay dashed. A solid side takes three
  // commands (push wedge, fill, pop), a dashed one five, as the ring clip adds its own push and
  // pop.
  borders.left.style = borders.right.style = 4;
  b.c.draw_borders(0, borders, {0, 0, 100, 50}, false);
  cmds = b.take();
  // Four wedges; solid sides fill the ring, dashed ones stroke it inside its ring clip.
  ASSERT_EQ(cmds.size(), 3u + 5 + 3 + 5);
  EXPECT_EQ(cmds[0].kind, PaintKind::push_clip);
  // The left wedge: the lines from the outer corners through the inner ones cross at (25, 25)
  // before they reach the middle x = 50.
  EXPECT_EQ(cmds[0].path->coords, (std::vector<float>{0, 0, 0, 50, 25, 25}));
  EXPECT_TRUE(b.c.paint.read()->clips.empty());

  // Double borders of 3 px or more are three rings in one even-odd path.
  borders = all_sides(6, 5);
  b.c.draw_borders(0, borders, {0, 0, 30, 30}, false);
  cmds = b.take();
  ASSERT_EQ(cmds.size(), 1u);
  // Verb 4 closes a contour. Four nested contours bound three rings, and even-odd fills the outer
  // and inner ones and leaves the middle empty.
  EXPECT_EQ(std::count(cmds[0].path->verbs.begin(), cmds[0].path->verbs.end(), 4), 4);
}

TEST(BoxPaint, WedgesEndWhereTheirLinesCross) {
  Bridge b;
  Borders borders = all_sides(4, 4);
  borders.radius = {4, 4, 4, 4, 4, 4, 4, 4};
  borders.top.width = 1;  // flat lines from the top corners cross above the middle line
  // The line from (0, 0) through the inner corner (4, 1) and its mirror from (10, 0) through (6,
  // 1) meet at x = 5, y = 5 / 4 = 1.25. From the bottom left, (0, 100) through (4, 96) reaches x =
  // 5 at y = 95.
  b.c.draw_borders(0, borders, {0, 0, 10, 100}, false);
  const auto cmds = b.take();
  ASSERT_GE(cmds.size(), 6u);
  // The left wedge reaches the middle x = 5; the top one ends at the crossing (5, 1.25).
  EXPECT_EQ(cmds[0].path->coords, (std::vector<float>{0, 0, 0, 100, 5, 95, 5, 1.25f}));
  // The solid left side took commands 0 to 2, so the top side starts at 3. Its wedge is a triangle
  // whose third point is the crossing.
  EXPECT_EQ(cmds[3].kind, PaintKind::push_clip);
  EXPECT_EQ(cmds[3].path->verbs, (std::vector<uint8_t>{0, 1, 1, 4}));
  EXPECT_NEAR(cmds[3].path->coords[4], 5, 1e-4);
  EXPECT_NEAR(cmds[3].path->coords[5], 1.25, 1e-4);
}

TEST(BoxPaint, RoundedRectAndLength) {
  WirePath p;
  rounded_rect(p, {0, 0, 10, 10}, {});
  // Zero radii still yield four corner segments, so the verb sequence is the same as for a rounded
  // box.
  EXPECT_EQ(p.verbs, (std::vector<uint8_t>{0, 1, 3, 1, 3, 1, 3, 1, 3, 4}));
  EXPECT_FLOAT_EQ(rounded_length({0, 0, 10, 20}, {}), 60);
  // A box without width has length 0, whatever its height and radii.
  EXPECT_EQ(rounded_length({0, 0, 0, 20}, {5, 5, 5, 5, 5, 5, 5, 5}), 0);
  // Four quarter circles of radius 5: the perimeter of a circle plus the straight parts.
  EXPECT_NEAR(rounded_length({0, 0, 10, 10}, {5, 5, 5, 5, 5, 5, 5, 5}), float(M_PI) * 10, 1e-4);
  // A corner with one radius 0 contributes hypot(a, 0) - a = 0.
  EXPECT_FLOAT_EQ(rounded_length({0, 0, 10, 20}, {3, 0, 0, 0, 0, 0, 0, 0}), 60);
}

TEST(BoxPaint, RoundedLengthMatchesIntegratedEllipses) {
  // Rows: width height, eight radii, perimeter integrated in double precision.
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/document/rounded_length.txt");
  ASSERT_TRUE(in) << "the committed table is missing";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    // Blank lines and # comments don't count as rows.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    Position r;
    BorderRadiuses rad;
    double want;
    row >> r.width >> r.height >> rad.top_left_x >> rad.top_left_y >> rad.top_right_x >>
        rad.top_right_y >> rad.bottom_right_x >> rad.bottom_right_y >> rad.bottom_left_x >>
        rad.bottom_left_y >> want;
    ASSERT_TRUE(row) << line;
    // The tolerance is relative, 0.1 % of the expected value: a perimeter of 60 may be off by
    // 0.06.
    EXPECT_NEAR(rounded_length(r, rad), want, 1e-3 * want) << line;
    ++rows;
  }
  // Without this, a table holding nothing but comments would pass without a single comparison.
  EXPECT_GT(rows, 10);
}

TEST(BoxPaint, ImageTiles) {
  Bridge b;
  const std::string src = "data:image/png,x";
  b.platform->image_sizes[src] = {10, 10};
  b.c.load_image(src, std::nullopt, false);
  BackgroundLayer l = layer({0, 0, 25, 15});
  // The origin tile lies inside the border box, so tiling must also extend left and up from it, to
  // −5, to cover the box from 0.
  l.origin_box = {5, 5, 10, 10};
  b.c.draw_image(0, l, src, "");
  auto cmds = b.take();
  // Columns from −5 to 25 step 10 (3), rows from −5 to 15 (2), row by row.
  ASSERT_EQ(cmds.size(), 6u);
  EXPECT_EQ(cmds[0].rect, (zwidget_wire::WireRect{-5, -5, 10, 10}));
  EXPECT_EQ(cmds[1].rect, (zwidget_wire::WireRect{5, -5, 10, 10}));
  EXPECT_EQ(cmds[3].rect, (zwidget_wire::WireRect{-5, 5, 10, 10}));
  EXPECT_EQ(roles::image(cmds[0]), (roles::ImageReference{1, 0}));
  EXPECT_EQ(roles::tile_visible(cmds[0]), (zwidget_wire::WireRect{0, 0, 25, 15}));
  // No-repeat: the template once; repeat-x: one row.
  l.repeat = 3;
  b.c.draw_image(0, l, src, "");
  l.repeat = 1;
  b.c.draw_image(0, l, src, "");
  // Both draws are taken together: one tile for no-repeat and three columns for repeat-x.
  EXPECT_EQ(b.take().size(), 1u + 3);
  // 4,096 tiles are recorded one by one; more are one command.
  l = layer({0, 0, 640, 640});
  l.origin_box = {0, 0, 10, 10};
  // 640 / 10 = 64 tiles each way, and 64 × 64 = 4,096 is exactly the limit.
  b.c.draw_image(0, l, src, "");
  EXPECT_EQ(b.take().size(), 4096u);
  // About a million tiles each way; recording them singly would exhaust memory, so one command
  // stands for the whole pattern.
  l.border_box = l.clip_box = {0, 0, 1e7f, 1e7f};
  b.c.draw_image(0, l, src, "");
  EXPECT_EQ(b.take().size(), 1u);
  // Unknown and unanswered sources paint nothing.
  b.c.draw_image(0, l, "data:image/png,unknown", "");
  b.c.load_image("data:image/png,unanswered", std::nullopt, false);
  b.c.draw_image(0, l, "data:image/png,unanswered", "");
  EXPECT_TRUE(b.take().empty());
}

TEST(BoxPaint, AFailedImagePaintsThePlaceholder) {
  Bridge b;
  const std::string svg = "data:image/svg+xml,<svg/>";
  // No size is registered for this source, yet drawing it gives the placeholder, whereas the
  // unanswered PNG in ImageTiles paints nothing.
  b.c.load_image(svg, std::nullopt, false);
  BackgroundLayer l = layer({0, 0, 96, 120});
  l.origin_box = {0, 0, 96, 120};
  b.c.draw_image(0, l, svg, "");
  const auto cmds = b.take();
  ASSERT_EQ(kinds(cmds), (std::vector<PaintKind>{PaintKind::push_clip, PaintKind::fill_rect, PaintKind::path,
                                                  PaintKind::fill_ellipse, PaintKind::pop_clip}));
  // Scale 2, the 96 × 96 square centred: (0, 12).
  EXPECT_EQ(cmds[1].rect, (zwidget_wire::WireRect{0, 12, 96, 96}));
  EXPECT_EQ(cmds[1].color, (zwidget_wire::Rgba{0x88, 0x88, 0x88, 0x22}));
  // The drawing is laid out in units that are doubled and then moved down by (120 − 96) / 2 = 12:
  // 29 × 2 = 58, 11 × 2 + 12 = 34, and a diameter of 8 × 2 = 16.
  EXPECT_EQ(cmds[3].rect, (zwidget_wire::WireRect{58, 34, 16, 16}));
  EXPECT_EQ(cmds[2].path->coords[0], 16);
  EXPECT_EQ(cmds[2].path->coords[1], 12 + 72);
}

TEST(BoxPaint, SuppressedPaintingRecordsNothing) {
  Bridge b;
  b.c.paint_suppressed = true;
  b.c.draw_solid_fill(0, layer({0, 0, 1, 1}), WebColor{});
  // Without the flag these equal, opaque solid sides would record a stroke_rect.
  b.c.draw_borders(0, all_sides(1, 4), {0, 0, 5, 5}, false);
  b.c.draw_box_shadow(0, {0, 0, 5, 5}, {}, BoxShadowLayer{});
  EXPECT_TRUE(b.take().empty());
}

}  // namespace
}  // namespace zwidget_document
