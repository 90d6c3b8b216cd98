/*
 * Sends text commands as JSON batches through a canvas and checks the ops that come out, or calls
 * measure_text directly and compares its JSON. TestHost plays the platform: it answers with font
 * handle 1 and ten pixels per byte, so the expected shifts can be worked out by hand. It also
 * records each font request, which lets the tests check when the host is asked as well as what is
 * drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "canvas/canvas.h"
#include "canvas/op.h"
#include "canvas/test_support.h"

namespace zwidget_canvas {
namespace {

namespace f = op_fields;
using testing::make_canvas;
using testing::run;
using testing::TestHost;

// Each row is a batch with the op it should give; in rows with zero ops the other columns are not
// read.
TEST(CanvasText, AlignmentBaselineAndMaximumWidth) {
  struct Case {
    const char* cmds;
    size_t ops;
    float text_x, text_y, dx, scale;
  };
  // Ten pixels per byte; ascent 10, descent 4, em-height ascent 8 and descent 2.
  const Case cases[] = {
      {R"([["s","textAlign","center"],["c","fillText","abcd",100,50]])", 1, 100, 50, -20, 1},
      {R"([["s","textAlign","start"],["c","fillText","abcd",100,50]])", 1, 100, 50, 0, 1},
      {R"([["s","textAlign","left"],["c","fillText","abcd",100,50]])", 1, 100, 50, 0, 1},
      {R"([["s","textAlign","end"],["c","fillText","abcd",100,50]])", 1, 100, 50, -40, 1},
      {R"([["s","textAlign","right"],["c","fillText","abcd",100,50]])", 1, 100, 50, -40, 1},
      {R"([["s","textBaseline","middle"],["c","fillText","a",0,50]])", 1, 0, 53, 0, 1},
      {R"([["s","textBaseline","top"],["c","fillText","a",0,50]])", 1, 0, 58, 0, 1},
      {R"([["s","textBaseline","hanging"],["c","fillText","a",0,50]])", 1, 0, 58, 0, 1},
      {R"([["s","textBaseline","ideographic"],["c","fillText","a",0,50]])", 1, 0, 46, 0, 1},
      {R"([["s","textBaseline","bottom"],["c","fillText","a",0,50]])", 1, 0, 48, 0, 1},
      {R"([["c","fillText","abcd",1,2,0]])", 0, 0, 0, 0, 0},
      {R"([["c","fillText","abcd",1,2,-5]])", 0, 0, 0, 0, 0},
      {R"([["c","fillText","abcd",1,2,20]])", 1, 1, 2, 0, 0.5},
      {R"([["c","fillText","abcd",1,2,80]])", 1, 1, 2, 0, 1},
      {R"([["c","fillText","abcd",1,2,"20"]])", 1, 1, 2, 0, 1},
      {R"([["c","fillText","",1,2]])", 0, 0, 0, 0, 0},
      {R"([["c","fillText",5,1,2]])", 0, 0, 0, 0, 0},
      {R"([["c","fillText","a","x",null]])", 1, 0, 0, 0, 1},
      {R"([["s","fillStyle",{"g":3}],["c","fillText","a",1,2]])", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new canvas for each row keeps one row's alignment or baseline from leaking into the next.
    Canvas canvas = make_canvas();
    TestHost host;
    // Positions 0, 1, 5 and 6 are the ones the text code reads. At y = 50, middle gives 50 + (8 -
    // 2) / 2 = 53, hanging 50 + 0.8 · 10 = 58 and bottom 50 - 2 = 48.
    host.metrics = {10, 4, 0, 0, 0, 8, 2};
    const auto ops = run(canvas, host, c.cmds);
    ASSERT_EQ(ops.size(), c.ops) << c.cmds;
    if (ops.empty()) continue;
    EXPECT_EQ(ops[0].kind, f::kText);
    EXPECT_EQ(f::text_x(ops[0]), c.text_x) << c.cmds;
    EXPECT_EQ(f::text_y(ops[0]), c.text_y) << c.cmds;
    // "abcd" is 40 wide, so center shifts by -20 and end by -40; the shift stays apart from
    // text_x.
    EXPECT_EQ(f::text_dx(ops[0]), c.dx) << c.cmds;
    // A maximum of 20 squeezes 40 to 0.5, while 80 leaves it at 1. The string "20" is no number
    // and is ignored.
    EXPECT_EQ(f::text_scale_x(ops[0]), c.scale) << c.cmds;
    EXPECT_EQ(f::font(ops[0]), 1u);
  }
}

// The limit of 4096 falls on the character's second byte, so the cut steps back to its lead byte
// at 4095 and drops the character whole.
TEST(CanvasText, LongTextIsCutAtACharacterBoundary) {
  Canvas canvas = make_canvas();
  TestHost host;
  // Bytes 4095 to 4097 hold one three-byte character.
  const std::string text = std::string(4095, 'a') + "\xe2\x82\xac" + std::string(902, 'b');
  ASSERT_EQ(text.size(), 5000u);
  const auto ops = run(canvas, host, R"([["c","fillText",")" + text + R"(",0,0]])");
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].text, std::string(4095, 'a'));
  // With one-byte characters there is nothing to step back over, and the full 4096 bytes remain.
  const std::string plain(5000, 'c');
  EXPECT_EQ(run(canvas, host, R"([["c","fillText",")" + plain + R"(",0,0]])")[0].text.size(), 4096u);
}

// Both draws share one state, so the differences between the two ops come from stroking or filling
// alone.
TEST(CanvasText, StrokeTextCarriesTheLineStyleAndFillTextOnlyItsWidth) {
  Canvas canvas = make_canvas();
  TestHost host;
  const auto ops = run(canvas, host, R"([["s","lineWidth",3],["c","setLineDash",[4,2]],
      ["s","lineJoin","round"],["s","strokeStyle","red"],["s","font","12px serif"],
      ["c","strokeText","a",0,0],["c","fillText","a",0,0]])");
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_TRUE(f::stroke_text(ops[0]));
  EXPECT_EQ(ops[0].line_dash, (std::vector<float>{4, 2}));
  EXPECT_EQ(ops[0].line_join, 1u);
  EXPECT_EQ(ops[0].style_color, (Rgba{255, 0, 0, 255}));
  EXPECT_FALSE(f::stroke_text(ops[1]));
  // The width is set for either kind of text; dash and join are copied for strokes only and
  // otherwise keep their defaults.
  EXPECT_EQ(ops[1].line_width, 3);
  EXPECT_TRUE(ops[1].line_dash.empty());
  EXPECT_EQ(ops[1].line_join, 0u);
  EXPECT_EQ(host.fonts_asked, (std::vector<std::string>{"12px serif", "12px serif"}));
}

TEST(CanvasText, NoFontDrawsNothingYetTheFontIsAskedFor) {
  Canvas canvas = make_canvas();
  TestHost host;
  host.has_font = false;
  EXPECT_TRUE(run(canvas, host, R"([["c","fillText","a",0,0],["c","fillText","",0,0]])").empty());
  // The empty text counts too, because the font is requested before the text is checked for being
  // empty.
  EXPECT_EQ(host.fonts_asked.size(), 2u);
}

TEST(CanvasText, MeasureTextFromTheFontMetrics) {
  TestHost host;
  // The products are 0.8 · 10 = 8 and 0.6 · 5 = 3, and three bytes make a width of 30. Comparing
  // the dump also fixes the order of the keys.
  host.metrics = {10, 5, 0, 0, 0, 8, 2};
  EXPECT_EQ(canvas::measure_text(host, "10px serif", "abc").dump(),
            R"({"width":30,"actualBoundingBoxLeft":0,"actualBoundingBoxRight":30,)"
            R"("actualBoundingBoxAscent":8,"actualBoundingBoxDescent":3,"fontBoundingBoxAscent":10,)"
            R"("fontBoundingBoxDescent":5,"emHeightAscent":8,"emHeightDescent":2,)"
            R"("hangingBaseline":8,"alphabeticBaseline":0,"ideographicBaseline":-5})");
  // The host now returns 0 and leaves the metrics at zero, and no width is requested. The
  // ideographic baseline becomes minus zero, which has to print as 0.
  host.has_font = false;
  EXPECT_EQ(canvas::measure_text(host, "10px serif", "abc").dump(),
            R"({"width":0,"actualBoundingBoxLeft":0,"actualBoundingBoxRight":0,)"
            R"("actualBoundingBoxAscent":0,"actualBoundingBoxDescent":0,"fontBoundingBoxAscent":0,)"
            R"("fontBoundingBoxDescent":0,"emHeightAscent":0,"emHeightDescent":0,)"
            R"("hangingBaseline":0,"alphabeticBaseline":0,"ideographicBaseline":0})");
}

}  // namespace
}  // namespace zwidget_canvas
