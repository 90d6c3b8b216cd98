// The raster core: PNG bytes, coverage fills through clips and groups, a wire paint list drawn
// after a round trip through its codec, the corners of spread shadows, and canvas text in the
// box font.
#include <gtest/gtest.h>

#include <cstring>

#include "canvas/op.h"
#include "raster/canvas.h"
#include "raster/canvas_ops_raster.h"
#include "raster/paint_list_raster.h"
#include "raster/png.h"
#include "raster/raster_container.h"
#include "wire/paint_list.h"
#include "wire/paint_roles.h"

namespace zw_raster {
namespace {

std::array<uint8_t, 3> at(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

TEST(Png, HeaderAndChunkCrcs) {
  const std::string png = encode_png(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
  ASSERT_GT(png.size(), 8u + 25u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The IHDR chunk's CRC covers its type and data.
  const auto* b = reinterpret_cast<const uint8_t*>(png.data());
  const uint32_t crc = crc32(b + 12, 17);
  EXPECT_EQ(uint32_t(b[29]) << 24 | uint32_t(b[30]) << 16 | uint32_t(b[31]) << 8 | b[32], crc);
  EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
}

TEST(Canvas, ClipsAndGroups) {
  Canvas c(20, 10, 1);
  c.push_clip(c.rounded_rect({0, 0, 10, 10}, {}));
  c.fill(c.rounded_rect({0, 0, 20, 10}, {}), from_bytes(255, 0, 0, 255));
  c.pop_clip();
  c.begin_group(0.5f, {1, 0, 0, 1, 0, 0}, nullptr);
  c.fill(c.rounded_rect({10, 0, 10, 10}, {}), from_bytes(0, 0, 255, 255));
  c.end_group();
  const auto px = c.rgba_over_white();
  EXPECT_EQ(at(px, 20, 5, 5), (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(at(px, 20, 15, 5), (std::array<uint8_t, 3>{128, 128, 255}));
}

uint32_t word(float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

// A flat colour's fill blends as a shader of that colour does, bit for bit: through an open
// clip, inside a group bounded to part of the canvas, and for shapes partly off the canvas.
TEST(Canvas, FlatFillsBlendAsAShaderOfTheirColour) {
  auto draw = [](bool flat) {
    Canvas c(40, 30, 1.5f);
    auto paint = [&](const Canvas::Coverage& cov, const Rgba& colour) {
      if (flat)
        c.fill(cov, colour);
      else
        c.fill(cov, [&](float, float) { return colour; });
    };
    const Radii fives{5, 5, 5, 5, 5, 5, 5, 5};
    paint(c.rounded_rect({-3.3f, 2.1f, 20.4f, 11.7f}, fives), from_bytes(200, 30, 60, 180));
    c.push_clip(c.rounded_rect({4.5f, 3.5f, 18, 14}, {7, 7, 7, 7, 7, 7, 7, 7}));
    paint(c.rounded_rect({0, 0, 30, 20}, {}), from_bytes(20, 140, 220, 128));
    const Rect bounds{10.2f, 6.6f, 14, 12};
    c.begin_group(0.7f, {1, 0, 0, 1, 0, 0}, &bounds);
    paint(c.rounded_rect({8, 4, 30, 30}, {9, 3, 9, 3, 9, 3, 9, 3}), from_bytes(90, 200, 40, 230));
    c.end_group();
    c.pop_clip();
    Canvas::Coverage soft = c.rounded_rect({20, 10, 10, 6}, {2, 2, 2, 2, 2, 2, 2, 2});
    c.blur(soft, 3);
    paint(soft, from_bytes(10, 10, 10, 90));
    std::vector<uint32_t> bits;
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x) {
        const Rgba p = c.pixel_at(x, y);
        for (float v : {p.r, p.g, p.b, p.a}) bits.push_back(word(v));
      }
    return bits;
  };
  EXPECT_EQ(draw(true), draw(false));
}


TEST(PaintList, DrawnAfterACodecRoundTrip) {
  using namespace zwidget_wire;
  std::vector<PaintCommand> list(4);
  list[0].kind = PaintKind::fill_rect;
  list[0].rect = {0, 0, 10, 10};
  list[0].color = {0, 128, 0, 255};
  list[1].kind = PaintKind::linear_gradient;
  list[1].rect = {10, 0, 20, 10};
  list[1].stops = {{0, {255, 0, 0, 255}}, {1, {0, 0, 255, 255}}};
  list[1].params = {word(10), word(0), word(30), word(0), 0, 0, 0, 0};
  list[2].kind = PaintKind::push_clip;
  list[2].rect = {0, 10, 5, 10};
  list[3].kind = PaintKind::fill_rect;
  list[3].rect = {0, 10, 30, 10};
  list[3].color = {0, 0, 0, 255};  // clipped to 5 px; the clip stays open to the end
  Bytes blob;
  ASSERT_TRUE(codec::encode_list(list, WireCaps{}, blob));
  auto back = codec::decode_list(blob, WireCaps{});
  ASSERT_TRUE(back);
  Canvas c(30, 20, 1);
  draw_paint_list(back.value(), c);
  const auto px = c.rgba_over_white();
  EXPECT_EQ(at(px, 30, 5, 5), (std::array<uint8_t, 3>{0, 128, 0}));
  const auto mid = at(px, 30, 20, 5);
  EXPECT_NEAR(mid[0], 121, 3);
  EXPECT_NEAR(mid[2], 134, 3);
  EXPECT_EQ(at(px, 30, 2, 15), (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(at(px, 30, 20, 15), (std::array<uint8_t, 3>{255, 255, 255}));
}

// An image is drawn as an 8-pixel checker; one placed at a huge offset has cell indexes far
// outside any integer and must still draw (it once overflowed the parity sum).
TEST(PaintList, ImageCheckerAtOrdinaryAndHugeOffsets) {
  using namespace zwidget_wire;
  struct Case {
    WireRect rect;
    int x, y;
    uint8_t grey;
  };
  const Case cases[] = {
      {{0, 0, 16, 16}, 2, 2, 153},
      {{0, 0, 16, 16}, 10, 2, 204},
      {{0, 0, 16, 16}, 10, 10, 153},
      {{-3e38f, -3e38f, 3.4e38f, 3.4e38f}, 4, 4, 153},
      {{-3e38f, 0, 3.4e38f, 16}, 4, 12, 204},
  };
  for (const Case& k : cases) {
    std::vector<PaintCommand> list(1);
    list[0].kind = PaintKind::image;
    list[0].rect = k.rect;
    Canvas c(16, 16, 1);
    draw_paint_list(list, c);
    EXPECT_EQ(at(c.rgba_over_white(), 16, k.x, k.y), (std::array<uint8_t, 3>{k.grey, k.grey, k.grey}))
        << k.rect.x << " " << k.x << "," << k.y;
  }
}

// A path fills only when flagged filled, strokes its segments and follows its transform.
TEST(PaintList, PathsFillWhenFlaggedStrokeAndTransform) {
  using namespace zwidget_wire;
  auto square = std::make_shared<WirePath>();
  square->verbs = {0, 1, 1, 1, 4};
  square->coords = {0, 0, 8, 0, 8, 8, 0, 8};
  square->fill_color = {255, 0, 0, 255};
  paint_roles::set_fill_opacity(*square, 1);  // as painted
  auto filled = std::make_shared<WirePath>(*square);
  paint_roles::set_filled(*filled, true);
  auto line = std::make_shared<WirePath>();
  line->verbs = {0, 1};
  line->coords = {0, 20, 30, 20};
  line->stroke = true;
  line->stroke_width = 4;
  line->stroke_color = {0, 0, 255, 255};
  paint_roles::set_stroke_opacity(*line, 1);
  std::vector<PaintCommand> list(3);
  for (auto& c : list) c.kind = PaintKind::path;
  list[0].path = square;  // not filled: nothing
  list[1].path = filled;
  list[1].transform = zwidget_wire::Affine{1, 0, 0, 1, 20, 0};
  list[2].path = line;
  Canvas c(30, 30, 1);
  draw_paint_list(list, c);
  const auto px = c.rgba_over_white();
  EXPECT_EQ(at(px, 30, 4, 4), (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(at(px, 30, 24, 4), (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(at(px, 30, 10, 20), (std::array<uint8_t, 3>{0, 0, 255}));
  EXPECT_EQ(at(px, 30, 10, 25), (std::array<uint8_t, 3>{255, 255, 255}));
}

// A path's own opacities scale its paint, and its stroke settings are read as SVG reads them:
// an odd dash list repeats to an even one, a negative length makes the stroke solid, and a
// miter longer than the limit (4 by default) becomes a bevel. The path is a horizontal line
// from (4, 10) to (56, 10), 8 px wide, unless a case turns it.
TEST(PaintList, PathOpacitiesAndStrokeSettings) {
  using namespace zwidget_wire;
  struct Case {
    const char* what;
    void (*set)(WirePath&);
    std::vector<std::pair<int, int>> blue, white;
    std::pair<int, int> half = {-1, -1};  // a point painted half blue, half white
  };
  const Case cases[] = {
      {"stroke opacity 0.5", [](WirePath& p) { paint_roles::set_stroke_opacity(p, 0.5f); }, {}, {}, {30, 10}},
      {"an absent stroke opacity paints nothing", [](WirePath& p) { p.stroke_word = 0; }, {}, {{30, 10}}},
      {"an odd dash list repeats: 10 on, 10 off, 10 on", [](WirePath& p) { p.dashes = {10}; },
       {{8, 10}, {28, 10}, {48, 10}}, {{18, 10}, {38, 10}}},
      {"a dash offset shifts the pattern", [](WirePath& p) { p.dashes = {10, 10}, p.dash_offset = 10; },
       {{18, 10}, {38, 10}}, {{8, 10}, {28, 10}}},
      {"a negative dash length draws solid", [](WirePath& p) { p.dashes = {10, -2}; },
       {{8, 10}, {18, 10}, {38, 10}}, {}},
      {"a square cap reaches half the width beyond the end",
       [](WirePath& p) { p.line_cap = 2; }, {{2, 10}, {57, 10}}, {{62, 10}}},
      // The turn at (30, 20) has a miter 3.16 times the width: its tip reaches y = 7.35.
      {"a sharp miter within its limit",
       [](WirePath& p) { p.verbs = {0, 1, 1}, p.coords = {24, 38, 30, 20, 36, 38}; }, {{29, 13}}, {{29, 5}}},
      {"a sharp miter beyond its limit is a bevel",
       [](WirePath& p) { p.verbs = {0, 1, 1}, p.coords = {24, 38, 30, 20, 36, 38}, p.miter_limit = 3; },
       {}, {{29, 13}}},
  };
  for (const Case& k : cases) {
    auto path = std::make_shared<WirePath>();
    path->verbs = {0, 1};
    path->coords = {4, 10, 56, 10};
    path->stroke = true;
    path->stroke_width = 8;
    path->stroke_color = {0, 0, 255, 255};
    paint_roles::set_stroke_opacity(*path, 1);
    k.set(*path);
    std::vector<PaintCommand> list(1);
    list[0].kind = PaintKind::path;
    list[0].path = path;
    Canvas c(64, 40, 1);
    draw_paint_list(list, c);
    const auto px = c.rgba_over_white();
    for (auto [x, y] : k.blue) EXPECT_EQ(at(px, 64, x, y), (std::array<uint8_t, 3>{0, 0, 255})) << k.what << " " << x << "," << y;
    for (auto [x, y] : k.white)
      EXPECT_EQ(at(px, 64, x, y), (std::array<uint8_t, 3>{255, 255, 255})) << k.what << " " << x << "," << y;
    if (k.half.first >= 0) {
      EXPECT_EQ(at(px, 64, k.half.first, k.half.second), (std::array<uint8_t, 3>{128, 128, 255})) << k.what;
    }
  }
}

// A border of 4 px round a 20 px box with 8 px radii comes as the line's middle (inset by 2 px,
// radii 6): its outer corner keeps the 8 px radius and its inner one a radius of 4 px.
TEST(PaintList, StrokedRectangleCornersAroundTheLineMiddle) {
  using namespace zwidget_wire;
  std::vector<PaintCommand> list(1);
  list[0].kind = PaintKind::stroke_rect;
  list[0].rect = {2, 2, 16, 16};
  list[0].width = 4;
  list[0].radii.fill(6);
  list[0].color = {0, 0, 255, 255};
  Canvas c(20, 20, 1);
  draw_paint_list(list, c);
  const auto px = c.rgba_over_white();
  struct Case {
    int x, y;
    bool painted;
  };
  const Case cases[] = {
      {2, 1, false},  // outside the outer arc of radius 8 (inside one of radius 6)
      {5, 5, false},  // inside the inner arc of radius 4 (outside one of radius 6)
      {10, 1, true},  // the top side
      {1, 10, true},  // the left side
      {3, 3, true},   // the corner's middle
      {10, 10, false},
  };
  for (const Case& k : cases) {
    const auto p = at(px, 20, k.x, k.y);
    EXPECT_EQ(p[0] < 128, k.painted) << k.x << "," << k.y << " red " << int(p[0]);
  }
}

// A clip is in the space it was pushed in: one open before a transformed group cuts the group
// where it lands, one pushed inside the group moves with it, and a pop inside a group never
// closes a clip from outside it. The first rows are an svg at (30, 30) in a padded box and a
// second svg placed 60 px to the right of the first.
TEST(PaintList, ClipsStayInTheSpaceTheyWerePushedIn) {
  using namespace zwidget_wire;
  auto cmd = [](PaintKind k, WireRect r = {}, zwidget_wire::Affine m = {}) {
    PaintCommand c;
    c.kind = k;
    c.rect = r;
    c.transform = m;
    return c;
  };
  auto fill = [&](WireRect r) {
    PaintCommand c = cmd(PaintKind::fill_rect, r);
    c.color = {0, 0, 255, 255};
    return c;
  };
  auto square = [](float side) {
    auto p = std::make_shared<WirePath>();
    p->verbs = {0, 1, 1, 1, 4};
    p->coords = {0, 0, side, 0, side, side, 0, side};
    p->fill_color = {0, 0, 255, 255};
    paint_roles::set_filled(*p, true);
    paint_roles::set_fill_opacity(*p, 1);  // as painted
    PaintCommand c;
    c.kind = PaintKind::path;
    c.path = p;
    return c;
  };
  const zwidget_wire::Affine at30{1, 0, 0, 1, 30, 30};
  struct Case {
    const char* name;
    std::vector<PaintCommand> list;
    std::vector<std::pair<int, int>> blue, white;
  };
  const Case cases[] = {
      {"a clip before a translated group",
       {cmd(PaintKind::push_clip, {30, 30, 60, 60}), cmd(PaintKind::begin_group, {30, 30, 60, 60}),
        cmd(PaintKind::begin_group, {}, at30), square(60), cmd(PaintKind::end_group),
        cmd(PaintKind::end_group), cmd(PaintKind::pop_clip)},
       {{31, 31}, {59, 59}, {88, 88}},
       {{29, 29}, {91, 91}}},
      {"the second of two svgs in a row",
       {cmd(PaintKind::push_clip, {60, 0, 60, 60}),
        cmd(PaintKind::begin_group, {}, zwidget_wire::Affine{1, 0, 0, 1, 60, 0}), square(30),
        cmd(PaintKind::end_group), cmd(PaintKind::pop_clip)},
       {{61, 1}, {89, 29}},
       {{59, 1}, {91, 1}, {61, 31}}},
      {"a scaled group under an outer clip",
       {cmd(PaintKind::push_clip, {0, 0, 40, 40}),
        cmd(PaintKind::begin_group, {}, zwidget_wire::Affine{2, 0, 0, 2, 0, 0}), square(30),
        cmd(PaintKind::end_group), cmd(PaintKind::pop_clip)},
       {{1, 1}, {39, 39}},
       {{41, 1}, {1, 41}, {59, 59}}},
      {"a clip pushed inside a translated group",
       {cmd(PaintKind::begin_group, {}, at30), cmd(PaintKind::push_clip, {0, 0, 10, 10}),
        fill({0, 0, 20, 20}), cmd(PaintKind::pop_clip), cmd(PaintKind::end_group)},
       {{31, 31}, {39, 39}},
       {{5, 5}, {45, 45}}},
      {"a pop inside a group keeps the outer clip",
       {cmd(PaintKind::push_clip, {0, 0, 10, 10}), cmd(PaintKind::begin_group),
        cmd(PaintKind::pop_clip), fill({0, 0, 20, 20}), cmd(PaintKind::end_group),
        cmd(PaintKind::pop_clip), fill({50, 50, 10, 10})},
       {{5, 5}, {55, 55}},
       {{15, 15}}},
  };
  for (const Case& k : cases) {
    Canvas c(120, 120, 1);
    draw_paint_list(k.list, c);
    const auto px = c.rgba_over_white();
    for (auto [x, y] : k.blue)
      EXPECT_EQ(at(px, 120, x, y), (std::array<uint8_t, 3>{0, 0, 255})) << k.name << " " << x << "," << y;
    for (auto [x, y] : k.white)
      EXPECT_EQ(at(px, 120, x, y), (std::array<uint8_t, 3>{255, 255, 255})) << k.name << " " << x << "," << y;
  }
}

// A spread shadow grows each corner radius as CSS spreads it: radius + spread, the spread
// scaled by 1 + (r / spread − 1)³ where the radius is smaller, and a shrinking radius stops at
// 0. The probes are device pixels on the diagonal of the shadow's top-left corner (pixel k from
// the shadow rectangle's corner, its centre (k + 0.5) / 16 CSS px in along each axis): the
// CSS corner covers or misses each of them wholly, and the radius unchanged (as shadows were
// once drawn) or plainly grown by the spread would not.
TEST(PaintList, SpreadShadowsGrowTheirCornersAsCssDoes) {
  using namespace zwidget_wire;
  constexpr float kScale = 16;
  struct Probe {
    int k;
    bool covered;
  };
  struct Case {
    float radius, spread;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      // A circle of 12 spread by 3: a circle of 15 (the boundary at pixel 70.3), not 12 (56.2).
      {12, 3, {{63, false}, {78, true}}},
      // A square box stays square (radius 0, not 3 with its boundary at pixel 14.1).
      {0, 3, {{7, true}, {0, true}}},
      // 2 spread by 4: 2 + 4 × (1 + (0.5 − 1)³) = 5.5 (pixel 25.8), not 2 (9.4) nor 6 (28.1).
      {2, 4, {{17, false}, {26, true}}},
      // A circle of 12 shrunk by 3: a circle of 9 (pixel 42.2), not a radius of 12 (56.2).
      {12, -3, {{35, false}, {49, true}}},
      // Shrunk past its radius: square (0), not 2 (pixel 9.4).
      {2, -4, {{5, true}}},
  };
  for (const Case& c : cases) {
    std::vector<PaintCommand> list(1);
    list[0].kind = PaintKind::box_shadow;
    list[0].rect = {4, 4, 24, 24};
    list[0].radii.fill(c.radius);
    list[0].color = {0, 0, 0, 255};
    paint_roles::set_shadow(list[0], {40, 0, 0, c.spread, false});
    Canvas canvas(int(80 * kScale), int(40 * kScale), kScale);
    draw_paint_list(list, canvas);
    const auto px = canvas.rgba_over_white();
    // The shadow's rectangle: the box moved by the offset and grown by the spread.
    const int x0 = int((44 - c.spread) * kScale), y0 = int((4 - c.spread) * kScale);
    for (const Probe& p : c.probes) {
      const uint8_t v = p.covered ? 0 : 255;
      EXPECT_EQ(at(px, canvas.width(), x0 + p.k, y0 + p.k), (std::array<uint8_t, 3>{v, v, v}))
          << "radius " << c.radius << " spread " << c.spread << " diagonal pixel " << p.k;
    }
  }
}

// An inset shadow's inner shape is the box shrunk by the spread, its radii shrunk with it: a
// box with corners of 12 and an inset spread of 3 leaves a hole with corners of 9. The probes
// are on the diagonal of the hole's top-left corner, as above (the corner of 9 at pixel 42.2,
// one of 12 at 56.2), all within the box.
TEST(RasterContainer, InsetShadowsShrinkTheirInnerCornersBySpread) {
  constexpr float kScale = 16;
  RasterContainer r(int(48 * kScale), int(48 * kScale), kScale);
  vellum::BoxShadowLayer shadow;
  shadow.spread = 3;
  shadow.inset = true;
  shadow.color = {0, 0, 0, 255};
  r.draw_box_shadow(0, {4, 4, 40, 40}, {12, 12, 12, 12, 12, 12, 12, 12}, shadow);
  const auto px = r.canvas.rgba_over_white();
  const int corner = int(7 * kScale);
  EXPECT_EQ(at(px, r.canvas.width(), corner + 35, corner + 35), (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(at(px, r.canvas.width(), corner + 49, corner + 49), (std::array<uint8_t, 3>{255, 255, 255}));
}

// A fill of "ab c" at (x, y) in font 1 of a 10 px em, red, with the alignment shift and scale.
zwidget_wire::CanvasOp text_op(float x, float y, float dx, float scale, bool stroke = false) {
  zwidget_wire::CanvasOp op;
  op.kind = zwidget_canvas::op_fields::kText;
  op.text = "ab c";
  op.style_color = {255, 0, 0, 255};
  zwidget_canvas::op_fields::set_font(op, 1);
  zwidget_canvas::op_fields::set_text_x(op, x);
  zwidget_canvas::op_fields::set_text_y(op, y);
  zwidget_canvas::op_fields::set_text_dx(op, dx);
  zwidget_canvas::op_fields::set_text_scale_x(op, scale);
  zwidget_canvas::op_fields::set_stroke_text(op, stroke);
  return op;
}

TEST(CanvasOps, TextIsBoxFontGlyphs) {
  const CanvasFonts ten = [](uint32_t font) { return font == 1 ? 10.0f : 0.0f; };
  struct Case {
    const char* what;
    zwidget_wire::CanvasOp op;
    CanvasFonts fonts;
    std::vector<std::pair<int, int>> red, white;  // canvas pixels
  };
  const Case cases[] = {
      // Each glyph is 0.1 to 0.9 em of its advance, from the baseline up to 0.5 em; the space
      // between "b" and "c" draws nothing.
      {"start", text_op(0, 20, 0, 1), ten, {{1, 19}, {8, 15}, {11, 19}, {31, 15}},
       {{0, 19}, {9, 19}, {5, 14}, {5, 21}, {25, 17}}},
      // The alignment shift moves the advances: "center" of 40 px is -20.
      {"center", text_op(20, 20, -20, 1), ten, {{1, 19}, {31, 15}}, {{0, 19}, {25, 17}}},
      // maxWidth's scale narrows every advance and glyph.
      {"scaled", text_op(0, 20, 0, 0.5f), ten, {{1, 19}, {6, 19}, {16, 19}}, {{12, 19}, {25, 17}}},
      // Stroked text, a font of no known size, and no fonts at all draw nothing.
      {"stroked", text_op(0, 20, 0, 1, true), ten, {}, {{1, 19}, {8, 15}}},
      {"unknown font", [] { auto op = text_op(0, 20, 0, 1); zwidget_canvas::op_fields::set_font(op, 2); return op; }(),
       ten, {}, {{1, 19}}},
      {"no fonts", text_op(0, 20, 0, 1), {}, {}, {{1, 19}}},
      // A text placed at a huge offset either way draws nothing, and its bounds convert to
      // pixels without overflowing.
      {"far right", text_op(3e38f, 20, 0, 1), ten, {}, {{1, 19}}},
      {"far left", text_op(-3e38f, 20, 0, 1), ten, {}, {{1, 19}}},
  };
  for (const Case& c : cases) {
    Canvas canvas(40, 30, 1);
    draw_canvas_ops({c.op}, canvas, {}, c.fonts);
    const auto px = canvas.rgba_over_white();
    for (const auto& [x, y] : c.red) EXPECT_EQ(at(px, 40, x, y), (std::array<uint8_t, 3>{255, 0, 0})) << c.what << " " << x << "," << y;
    for (const auto& [x, y] : c.white) EXPECT_EQ(at(px, 40, x, y), (std::array<uint8_t, 3>{255, 255, 255})) << c.what << " " << x << "," << y;
  }
}

}  // namespace
}  // namespace zw_raster

// Curves flatten onto the curve itself: a quadratic's midpoint is a quarter of the way from the
// chord's middle to its control point, a cubic's at (p0 + 3c1 + 3c2 + p3) / 8.
TEST(PaintList, CurvesFlattenOntoTheirOwnPoints) {
  struct Case {
    std::vector<uint8_t> verbs;
    std::vector<float> coords;
    std::array<float, 2> mid;
  };
  const Case cases[] = {
      {{0, 2}, {0, 0, 8, 16, 16, 0}, {8, 8}},
      {{0, 3}, {0, 0, 0, 16, 16, 16, 16, 0}, {8, 12}},
  };
  for (const auto& k : cases) {
    const auto p = zw_raster::flatten_path(k.verbs, k.coords, false);
    ASSERT_EQ(p.contours.size(), 1u);
    ASSERT_EQ(p.contours[0].size(), 9u);  // the start and eight steps
    EXPECT_NEAR(p.contours[0][4][0], k.mid[0], 1e-4) << int(k.verbs[1]);
    EXPECT_NEAR(p.contours[0][4][1], k.mid[1], 1e-4) << int(k.verbs[1]);
    EXPECT_NEAR(p.contours[0][8][0], k.coords[k.coords.size() - 2], 1e-4);
  }
}
