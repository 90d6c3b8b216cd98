/*
 * Checks how a document turns font descriptions into host fonts and CSS lengths into pixels. The
 * font tests read the test host's call log, so they see whether a request reached the host as well
 * as what came back. The key test pins the text of the hash, where a changed field must give a
 * different string. The unit tests build Units by hand with round numbers, then take one from a
 * document to see where the root font size comes from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "vellum/document/test_host.h"
#include "vellum/style/font_description.h"

namespace vellum {
namespace {

using testing::TestEnv;

size_t font_calls(const testing::TestHost& h) {
  return std::count(h.calls.begin(), h.calls.end(), "create_font");
}

// A size that is tiny, zero, NaN or infinite gives no font, and the refusal comes before the host
// is asked.
TEST(Fonts, SizesWithoutAFont) {
  for (float size : {0.00005f, -0.00005f, 0.0f, std::numeric_limits<float>::quiet_NaN(),
                     std::numeric_limits<float>::infinity()}) {
    TestEnv t;
    Document d;
    FontDescription f;
    f.size = size;
    EXPECT_FALSE(d.get_font(t.env(), f)) << size;
    EXPECT_EQ(font_calls(t.host), 0u) << size;
  }
}

TEST(Fonts, OneHostCallPerKey) {
  TestEnv t;
  Document d;
  FontDescription a;
  a.family = "serif";
  a.size = 16;
  FontDescription b = a;
  ASSERT_TRUE(d.get_font(t.env(), a));
  ASSERT_TRUE(d.get_font(t.env(), b));
  EXPECT_EQ(font_calls(t.host), 1u);
  // Letter spacing is part of the key, so this one field turns a reused font into a second host
  // call.
  b.letter_spacing = 0.5f;
  ASSERT_TRUE(d.get_font(t.env(), b));
  EXPECT_EQ(font_calls(t.host), 2u);
  EXPECT_EQ(d.font_count(), 2u);
}

TEST(Fonts, KeyText) {
  FontDescription f;
  f.family = "Arial";
  f.size = 12;
  const std::string base = f.hash();
  EXPECT_EQ(base.find(":ls="), std::string::npos);
  // rfind with position 0 can match only at the start, so this is a prefix test and leaves the
  // rest of the key free.
  EXPECT_EQ(base.rfind("Arial:sz=12.000000:st=0:w=400:dl=0:dt=", 0), 0u) << base;

  FontDescription g = f;
  g.letter_spacing = 0.5f;
  EXPECT_NE(g.hash().find(":ls=0.500000"), std::string::npos);

  FontDescription red = f;
  red.decoration_color = WebColor{255, 0, 0, 255};
  EXPECT_NE(red.hash().find(":dc=FF0000FF:"), std::string::npos) << red.hash();
  // With alpha 0 the colour is written as six digits, FF0000, while alpha 255 adds FF at the end.
  red.decoration_color = WebColor{255, 0, 0, 0};
  EXPECT_NE(red.hash().find(":dc=FF0000:"), std::string::npos) << red.hash();

  FontDescription s = f;
  s.shadow = {1, 2, 3, WebColor{0, 0, 0, 255}};
  // The single shadow is written first and the list follows after a semicolon.
  s.shadows = {{4, 5, 6, WebColor{1, 2, 3, 0}}};
  s.word_spacing = 1;
  s.font_features = "\"liga\" 0";
  s.font_smoothing = 2;
  const std::string k = s.hash();
  EXPECT_NE(k.find(":wsp=1.000000:ff=\"liga\" 0:fs=2:ts=1.000000,2.000000,3.000000,000000FF;"
                   "4.000000,5.000000,6.000000,010203"),
            std::string::npos)
      << k;
}

TEST(Units, ToPixels) {
  TestEnv t;
  // 96/72 is 4/3 pixel per point, so 12pt gives 16.
  t.host.points_to_pixels = 96.0f / 72.0f;
  Units u{t.host, MediaFeatures{}, 20};
  u.media.width = 400;
  u.media.height = 300;
  FontMetrics m;
  m.font_size = 16;
  m.x_height = 8;
  m.ch_width = 9;
  struct Case {
    float value;
    CssUnits unit;
    float base;
    float px;
  };
  const Case cases[] = {
      {1, CssUnits::In, 0, 96},          {50, CssUnits::Percentage, 200, 100},
      {10, CssUnits::Vw, 0, 40},         {10, CssUnits::Vh, 0, 30},
      {10, CssUnits::Vmin, 0, 30},       {10, CssUnits::Vmax, 0, 40},
      {2, CssUnits::Em, 0, 32},          {2, CssUnits::Ex, 0, 16},
      {2, CssUnits::Ch, 0, 18},          {2, CssUnits::Rem, 0, 40},
      {12, CssUnits::Pt, 0, 16},         {1, CssUnits::Pc, 0, 16},
      {2.54f, CssUnits::Cm, 0, 96},      {1e30f, CssUnits::Px, 0, 33554432},
      {-1e30f, CssUnits::Px, 0, -33554432}, {7, CssUnits::None, 0, 7},
      {std::numeric_limits<float>::quiet_NaN(), CssUnits::Px, 0, 0},
  };
  // The tolerance is for factors such as 4/3 that floats cannot hold exactly. At the 2^25 clamp,
  // neighbouring floats lie further apart than 1e-3, so there the match is exact.
  for (const Case& c : cases) {
    CssLength l(c.value, c.unit);
    EXPECT_NEAR(u.to_pixels(l, m, c.base), c.px, 1e-3) << c.value << css_units_name(c.unit);
  }
  CssLength keyword;
  // to_pixels gives 0 for a keyword even with a base of 100, whereas cvt_units returns the base.
  keyword.set_predef(1);
  EXPECT_EQ(u.to_pixels(keyword, m, 100), 0);
}

TEST(Units, CvtUnits) {
  TestEnv t;
  Units u{t.host, MediaFeatures{}, 0};
  FontMetrics m;
  m.font_size = 10;
  CssLength pct(50, CssUnits::Percentage);
  EXPECT_EQ(u.cvt_units(pct, m, 123), 123);
  EXPECT_EQ(pct.units(), CssUnits::Percentage);
  EXPECT_EQ(pct.val(), 50);
  CssLength kw;
  kw.set_predef(2);
  EXPECT_EQ(u.cvt_units(kw, m, 7), 7);
  EXPECT_TRUE(kw.is_predefined());
  CssLength em(3, CssUnits::Em);
  EXPECT_EQ(u.cvt_units(em, m, 0), 30);
  EXPECT_EQ(em.units(), CssUnits::Px);
  EXPECT_EQ(em.val(), 30);
}

TEST(Units, RootFontSize) {
  TestEnv t;
  Document d = Document::build("", t.env());
  EXPECT_EQ(d.units(t.env()).root_font_size, 0);
  d.finalize_dom(t.env(), d.built_root);
  // Units taken after this write sees the new size, so the value follows the root element's
  // current style.
  d.el(*d.root).parts->css.font_size = CssLength(18, CssUnits::Px);
  EXPECT_EQ(d.units(t.env()).root_font_size, 18);
}

}  // namespace
}  // namespace vellum
