/*
 * Draws text runs, decorations and list markers through a `Bridge` and checks the paint commands
 * that come out. A test makes its fonts on the bridge, calls the draw methods on `b.c`, then
 * collects the result with `b.take()`, which also empties the list, so a second `take()` sees just
 * the draws since the first. Letters have a fixed width, so the expected positions can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "document/testing/bridge.h"
#include "vellum/paint/paint_records.h"
#include "wire/paint_roles.h"

namespace zwidget_document {
namespace {

namespace roles = zwidget_wire::paint_roles;
using testing::Bridge;
using testing::kinds;

TEST(TextPaint, ARunIsOneTextCommandOnItsBaseline) {
  Bridge b;
  const uint64_t f = b.font(10);  // descent 2
  // The explicit length keeps the NUL and "cd" in the argument; a plain literal would end at "ab"
  // and leave the cut at the NUL untested. The position's width of 0 makes the rect take the
  // measured width.
  b.c.draw_text(0, std::string("ab\0cd", 5), f, WebColor{1, 2, 3, 255}, Position{5, 6, 0, 12});
  const auto cmds = b.take();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].kind, PaintKind::text);
  EXPECT_EQ(cmds[0].text, "ab");
  EXPECT_EQ(cmds[0].rect, (zwidget_wire::WireRect{5, 6, 20, 12}));  // measured: 2 × 10
  EXPECT_EQ(roles::font(cmds[0]), 1);
  // Top 6 plus height 12 less descent 2 puts the baseline at 16.
  EXPECT_EQ(roles::baseline(cmds[0]), (std::array<float, 2>{5, 16}));
  EXPECT_EQ(cmds[0].color, (zwidget_wire::Rgba{1, 2, 3, 255}));
  // Unknown fonts and empty texts paint nothing.
  b.c.draw_text(0, "ab", 77, WebColor{}, Position{0, 0, 10, 10});
  b.c.draw_text(0, "", f, WebColor{}, Position{0, 0, 10, 10});
  EXPECT_TRUE(b.take().empty());
}

TEST(TextPaint, LetterSpacingPlacesEachUnit) {
  Bridge b;
  const uint64_t f = b.font(10, 2);
  b.c.draw_text(0, "ab c", f, WebColor{}, Position{0, 0, 0, 12});
  const auto cmds = b.take();
  // The space advances the pen but paints nothing, so four characters give three commands.
  ASSERT_EQ(cmds.size(), 3u);
  std::vector<std::pair<std::string, float>> placed;
  for (const auto& c : cmds) placed.emplace_back(c.text, c.rect.x);
  // Each unit is 10 + 2 wide; the space moves the pen by its width plus 2.
  EXPECT_EQ(placed, (std::vector<std::pair<std::string, float>>{{"a", 0}, {"b", 12}, {"c", 36}}));
  EXPECT_FLOAT_EQ(cmds[0].rect.width, 12);
}

TEST(TextPaint, WordSpacingPlacesEachWord) {
  Bridge b;
  const uint64_t spaced = b.font(10, 0, 5);
  b.c.draw_text(0, "ab", spaced, WebColor{}, Position{0, 0, 0, 12});
  EXPECT_EQ(b.take().size(), 1u);  // no space: one command
  b.c.draw_text(0, "ab cd", spaced, WebColor{}, Position{0, 0, 0, 12});
  const auto cmds = b.take();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_FLOAT_EQ(cmds[1].rect.x, 35);  // 20 + the space's 10 + 5
}

TEST(TextPaint, Decorations) {
  Bridge b;
  b.platform->metrics_override = zwidget_wire::WireFontMetrics{{22, 6, 0, 0, 0, 0, 0}};
  FontDescription d = Bridge::description(28, 0, 0, kUnderline | kOverline | kLineThrough);
  d.decoration_color = WebColor{9, 9, 9, 255};
  const uint64_t f = b.c.create_font(d).font_id;
  b.c.draw_text(0, "ab", f, WebColor{1, 1, 1, 255}, Position{0, 0, 40, 30});
  auto cmds = b.take();
  // The text comes first, then underline, line-through and overline, which is not the order of the
  // flags above.
  ASSERT_EQ(kinds(cmds), (std::vector<PaintKind>{PaintKind::text, PaintKind::fill_rect,
                                                  PaintKind::fill_rect, PaintKind::fill_rect}));
  // Baseline at 30 − 6 = 24; thickness 28 / 14 = 2.
  EXPECT_FLOAT_EQ(cmds[1].rect.y - 24, 2.1f);  // underline: 0.35 × descent below
  EXPECT_FLOAT_EQ(cmds[1].rect.height, 2);
  EXPECT_FLOAT_EQ(cmds[1].rect.width, 40);
  // 24 − 6.6 − 1 = 16.4; the last 1 is half the thickness, which centres the bar.
  EXPECT_FLOAT_EQ(cmds[2].rect.y, 24 - 0.3f * 22 - 1);  // line-through
  EXPECT_FLOAT_EQ(cmds[3].rect.y, 0);                   // overline at the top
  EXPECT_EQ(cmds[1].color, (zwidget_wire::Rgba{9, 9, 9, 255}));

  // A 7-pixel font gets 1-pixel bars, and a current-colour decoration the text colour.
  d = Bridge::description(7, 0, 0, kUnderline);
  d.decoration_color = WebColor::current_color();
  const uint64_t small = b.c.create_font(d).font_id;
  b.c.draw_text(0, "ab", small, WebColor{4, 5, 6, 255}, Position{0, 0, 0, 10});
  cmds = b.take();
  ASSERT_EQ(cmds.size(), 2u);
  // 7 / 14 would be 0.5, so the thickness is held at a minimum of 1.
  EXPECT_FLOAT_EQ(cmds[1].rect.height, 1);
  EXPECT_EQ(cmds[1].color, (zwidget_wire::Rgba{4, 5, 6, 255}));
  // Without a given width the decorations cost one uncached request of their own.
  EXPECT_EQ(b.platform->width_requests.size(), 2u);
}

TEST(TextPaint, MarkerTexts) {
  struct Case {
    int32_t type, ordinal;
    std::string text;
  };
  // Lettered types have no zero digit: 28 = 1 × 26 + 2 gives "ab", 702 is the last two-letter
  // value and 703 starts "AAA". Ordinals a system cannot write, such as 0 in letters or 4000 in
  // Roman numerals, fall back to decimal. Type 9 pads values below 10, with the zero ahead of a
  // minus sign. INT32_MIN matters because its negation does not fit in an int32_t.
  const Case cases[] = {
      {8, 7, "7."},         {9, 7, "07."},        {9, 12, "12."},       {9, -3, "0-3."},
      {16, 28, "ab."},      {16, 1, "a."},        {16, 26, "z."},       {18, 702, "zz."},
      {20, 703, "AAA."},    {22, 1994, "MCMXCIV."}, {19, 4000, "4000."}, {19, 4, "iv."},
      {16, 0, "0."},        {17, 3, "3."},        {8, INT32_MIN, "-2147483648."},
      {9, INT32_MIN, "0-2147483648."}, {21, INT32_MAX, "FXSHRXW."},
  };
  for (const Case& c : cases) EXPECT_EQ(marker_text(c.type, c.ordinal), c.text) << c.type << " " << c.ordinal;
}

TEST(TextPaint, ListMarkerShapes) {
  Bridge b;
  ListMarker m;
  m.pos = {0, 0, 4, 4};
  m.color = WebColor{7, 7, 7, 255};
  // Five types give four commands, so one of them paints nothing.
  for (int32_t type : {0, 1, 2, 3, 5}) {
    m.marker_type = type;
    b.c.draw_list_marker(0, m);
  }
  const auto cmds = b.take();
  ASSERT_EQ(kinds(cmds), (std::vector<PaintKind>{PaintKind::stroke_ellipse, PaintKind::fill_ellipse,
                                                  PaintKind::fill_rect, PaintKind::path}));
  EXPECT_EQ(cmds[0].width, 1);
  // disclosure-closed in (0, 0, 4, 4): the triangle (1.2, −1), (6.6, 2), (1.2, 5).
  const auto& p = *cmds[3].path;
  EXPECT_EQ(p.verbs, (std::vector<uint8_t>{0, 1, 1, 4}));
  const float want[] = {1.2f, -1, 6.6f, 2, 1.2f, 5};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(p.coords[i], want[i], 1e-5) << i;
  EXPECT_TRUE(roles::filled(p));
  EXPECT_FALSE(p.stroke);
}

TEST(TextPaint, TextMarkers) {
  Bridge b;
  ListMarker m;
  m.pos = {0, 0, 10, 12};
  m.marker_type = 22;
  m.index = 4;
  m.font = b.font(10);
  b.c.draw_list_marker(0, m);
  // An unknown font makes the second marker paint nothing, so two draws leave one command.
  m.font = 999;
  b.c.draw_list_marker(0, m);
  const auto cmds = b.take();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].text, "IV.");
  EXPECT_EQ(roles::baseline(cmds[0]), (std::array<float, 2>{0, 10}));
}

}  // namespace
}  // namespace zwidget_document
