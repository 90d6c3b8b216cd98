/*
 * These tests pin down the exact answers the renderer core gives to a widget script's layout
 * queries, along with the media-text and rectangle helpers behind them. Most build a small page
 * through a fixture, send a JSON query to Core::answer and compare the dumped text, so key order
 * and number format are part of what is checked. Others look at what a query leaves behind in the
 * core, such as the pending pixel text and the font cache, and count the requests that reached the
 * fixture's platform. The media and rectangle helpers are called directly with plain values.
 */
#include "renderer/answer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;

// A body (1) without margins holding a div (2), a canvas (3) and a text, rendered once at
// width 300.
struct QueryPage : testing::PageFixture {
  // The ids matter to the tests below: 2 is an element that is not a canvas, 3 is a canvas with no
  // drawing commands, and 4 exists but is a text, so queries that need an element must refuse it.
  // With the margin at 0 and a height of 20px, the div covers the point (10, 10).
  QueryPage()
      : PageFixture(R"([{"op":"el","id":1,"adopt":"body"},
        {"op":"style","id":1,"name":"margin","value":"0"},
        {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
        {"op":"style","id":2,"name":"height","value":"20px"},
        {"op":"el","id":3,"tag":"canvas"},{"op":"ins","id":3,"parent":1},
        {"op":"canvas","id":3,"cmds":[]},
        {"op":"text","id":4,"data":"t"},{"op":"ins","id":4,"parent":1}])") {}
  std::string ask(std::string_view query) { return core.answer(shadow, json(query)).dump(); }
};

TEST(Answer, EveryKindAndItsEdgeCases) {
  struct Case {
    std::string_view query;
    std::string answer;
  };
  // The id 2147483648 is one past the largest int32. For imageData, 4096 × 4096 = 16777216 pixels
  // still gets an answer, while 4097 × 4096 = 16781312 is too large. Sizes are bounded before
  // that, so -5 becomes 0 and 1e12 becomes 8192, and a number given as a string counts as 0. A
  // point with a missing, non-numeric or overflowing coordinate hits nothing and answers 0.
  const Case cases[] = {
      {R"({"q":"viewport","id":99})", R"({"error":"no such element"})"},
      {R"({"q":"viewport","id":4})", R"({"error":"no such element"})"},
      {R"({"q":"viewport","id":2147483648})", R"({"error":"no such element"})"},
      {R"({"q":"viewport","id":"7"})", R"({"error":"no such element"})"},
      {R"({"q":"validity","id":2})", R"({"valid":true,"message":""})"},
      {R"({"q":"Viewport"})", R"({"error":"unknown query"})"},
      {R"({"q":7})", R"({"error":"unknown query"})"},
      {R"({})", R"({"error":"unknown query"})"},
      {R"({"q":"imageData","w":4097,"h":4096})", R"({"error":"too large"})"},
      {R"({"q":"imageData","w":4096,"h":4096})", R"({"width":4096,"height":4096})"},
      {R"({"q":"imageData","w":-5,"h":3})", R"({"width":0,"height":3})"},
      {R"({"q":"imageData","w":1e12,"h":1})", R"({"width":8192,"height":1})"},
      {R"({"q":"imageData","w":"3","h":1})", R"({"width":0,"height":1})"},
      {R"({"q":"canvasCall","id":2,"method":"getTransform"})", "[1,0,0,1,0,0]"},
      {R"({"q":"canvasCall","method":"getLineDash"})", "[]"},
      {R"({"q":"canvasCall","id":2,"method":"isPointInStroke"})", "false"},
      {R"({"q":"canvasCall","id":2,"method":"fill"})", R"({"error":"no canvas"})"},
      {R"({"q":"canvasCall","id":2,"method":5})", R"({"error":"no canvas"})"},
      {R"({"q":"canvasCall","id":3,"method":"toDataURL"})",
       R"({"error":"toDataURL unsupported by the vellum renderer"})"},
      {R"({"q":"elementFromPoint","x":10,"y":10})", "2"},
      {R"({"q":"elementFromPoint","x":1e400,"y":10})", "0"},
      {R"({"q":"elementFromPoint","x":5})", "0"},
      {R"({"q":"elementFromPoint","x":5,"y":"5"})", "0"},
      {R"~({"q":"matchMedia","query":"(prefers-color-scheme: LIGHT)"})~", R"({"matches":true})"},
      {R"~({"q":"matchMedia","query":"(prefers-color-scheme: dark)"})~", R"({"matches":false})"},
  };
  for (const auto& c : cases) {
    // A fresh page for each case keeps state left in the core by one query from affecting the
    // next.
    QueryPage p;
    EXPECT_EQ(p.ask(c.query), c.answer) << c.query;
  }
  QueryPage p;
  // The height comes from the core because it follows the page's layout, while the width and the
  // ratio are fixed by the fixture.
  EXPECT_EQ(p.ask(R"({"q":"viewport"})"), R"({"innerWidth":300,"innerHeight":)" +
                                              std::to_string(p.core.layout_height) +
                                              R"(,"dpr":2})");
}

TEST(Answer, ImageDataLeavesZeroPixelsInThePendingText) {
  QueryPage p;
  p.ask(R"({"q":"imageData","id":2,"w":2,"h":1})");
  EXPECT_EQ(p.core.pending_binary, "AAAAAAAAAAA=");  // 8 zero bytes
  EXPECT_EQ(p.platform->pixel_requests, 0u);       // a div has no canvas
  // Node 3 is a canvas, so the platform is asked once even with an x far outside any integer
  // range.
  p.ask(R"({"q":"imageData","id":3,"w":2,"h":1,"x":1e300})");
  EXPECT_EQ(p.platform->pixel_requests, 1u);  // failed: zeros
  EXPECT_EQ(p.core.pending_binary, "AAAAAAAAAAA=");
  // An empty region replaces the earlier pixel text with an empty one and needs no platform
  // request.
  p.ask(R"({"q":"imageData","id":3,"w":0,"h":5})");
  EXPECT_EQ(p.core.pending_binary, "");
  EXPECT_EQ(p.platform->pixel_requests, 1u);
  // A region no platform answer could carry is not asked for.
  p.ask(R"({"q":"imageData","id":3,"w":4096,"h":4096})");
  EXPECT_EQ(p.platform->pixel_requests, 1u);
}

TEST(Answer, MeasureText) {
  QueryPage p;
  // Counted first because rendering the page may already have asked for fonts; only the difference
  // belongs to the query.
  const size_t asked = p.platform->fonts_asked.size();
  const zwidget_json::Json a = p.core.answer(p.shadow, json(R"({"q":"measureText","text":"abc"})"));
  const auto members = a.members();
  // Stops the test here on a wrong count, since the loop below indexes twelve members.
  ASSERT_EQ(members.size(), 12u);
  const char* keys[] = {"width", "actualBoundingBoxLeft", "actualBoundingBoxRight",
                        "actualBoundingBoxAscent", "actualBoundingBoxDescent",
                        "fontBoundingBoxAscent", "fontBoundingBoxDescent", "emHeightAscent",
                        "emHeightDescent", "hangingBaseline", "alphabeticBaseline",
                        "ideographicBaseline"};
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(members[i].key(), keys[i]);
  EXPECT_DOUBLE_EQ(a["width"].as_number(), 30);
  ASSERT_EQ(p.platform->fonts_asked.size(), asked + 1);
  // With no element or font in the query, the canvas default of 10px sans-serif applies.
  EXPECT_EQ(p.platform->fonts_asked.back().size, 10);
  EXPECT_EQ(p.platform->fonts_asked.back().family, "sans-serif");
  EXPECT_GT(a["fontBoundingBoxAscent"].as_number(), 0);
  // The font is cached.
  p.ask(R"({"q":"measureText","text":"x"})");
  EXPECT_EQ(p.platform->fonts_asked.size(), asked + 1);
  // No font: zeros and nothing cached.
  QueryPage q;
  // A second page is needed because the first already holds the font in its cache and would not
  // ask again.
  q.platform->silent = true;
  const zwidget_json::Json z = q.core.answer(q.shadow, json(R"({"q":"measureText","text":"abc"})"));
  for (const auto& m : z.members()) EXPECT_EQ(m.value.as_number(), 0) << m.key();
  EXPECT_TRUE(q.core.font_cache.empty());
}

TEST(Answer, CanvasFontDerivesTheEmBox) {
  CoreFixture f;
  zwidget_wire::WireFontMetrics given;
  // Only ascent 6 and descent 2 are given, and the em box entries are zero, so the core has to
  // derive them by scaling the sum of 8 to the font size of 20.
  given.metric = {6, 2, 0, 0, 0, 0, 0};
  f.platform->metrics_override = given;
  zwidget_canvas::FontMetrics m{};
  const uint32_t id = f.core.canvas_font("20px serif", m);
  ASSERT_NE(id, 0u);
  EXPECT_FLOAT_EQ(m[5], 15);  // 6 × 20 / 8
  // 2 × 20 / 8, so both parts together fill the 20px em box.
  EXPECT_FLOAT_EQ(m[6], 5);
  // The handle must be recorded, because release_fonts gives back only the handles in this list.
  EXPECT_EQ(f.core.font_handles, std::vector<uint32_t>{id});
}

TEST(MediaMatches, Table) {
  struct Case {
    std::string_view text;
    double width;
    bool dark, matches;
  };
  // Width limits are inclusive: 600 matches a maximum of 600 and 601 does not. A limit without
  // digits reads as 0, so a minimum of "abc" matches a width of 10.
  const Case cases[] = {
      {"(prefers-color-scheme: light)", 300, false, true},
      {"(prefers-color-scheme: light)", 300, true, false},
      {"(prefers-color-scheme: dark)", 300, true, true},
      {"(max-width: 600px)", 600, false, true},
      {"(max-width: 600px)", 601, false, false},
      {"(min-width: abc)", 10, false, true},
      {"(min-width: 100px) and (max-width: 500px)", 50, false, true},
      {"(min-width: 100px) and (max-width: 500px)", 700, false, false},
      {"(min-width: 301px)", 300, false, false},
      {"(hover: none)", 300, false, true},
      {"(pointer: coarse)", 300, false, true},
      {"(hover: hover)", 300, false, false},
      {"(pointer: fine)", 300, false, false},
      {"(orientation: portrait)", 300, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(media_matches(c.text, c.width, c.dark), c.matches) << c.text << " " << c.width;
  EXPECT_TRUE(std::isnan(media_number("(width: 3px)", "min-width")));
  EXPECT_EQ(media_number("min-width:: 12.5px", "min-width"), 12.5);
  // A key with nothing after it gives 0, unlike a missing key, which gives NaN.
  EXPECT_EQ(media_number("min-width", "min-width"), 0);
}

TEST(RectJson, KeyOrderAndSingleSums) {
  // Right is 1 + 3 = 4 and bottom is 2 + 4 = 6.
  EXPECT_EQ(rect_json({1, 2, 3, 4}).dump(),
            R"({"x":1,"y":2,"width":3,"height":4,"top":2,"left":1,"right":4,"bottom":6})");
  EXPECT_EQ(renderer::error("x").dump(), R"({"error":"x"})");
}

}  // namespace
}  // namespace zwidget_renderer
