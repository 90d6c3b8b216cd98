/*
 * Checks the answers a canvas gives to its value calls, how a path is flattened into point lists,
 * and what resizing, image data queries and trimming leave behind. Call and resize cases use a new
 * canvas and host per row, run a batch of JSON commands to bring the canvas into a state, then
 * compare one answer or the state itself. Flattening and image data are free functions, tested
 * without a canvas.
 */
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/test_support.h"

namespace zwidget_canvas {
namespace {

using testing::json;
using testing::make_canvas;
using testing::run;
using testing::TestHost;

TEST(CanvasCall, AnswersTheValueCalls) {
  struct Case {
    const char* cmds;
    const char* method;
    const char* args;
    const char* answer;
  };
  // The first rows fix the plain answers: null arguments work like an empty list, an odd dash list
  // reads back doubled to an even count, and method names match by case, so IsPointInPath is
  // unsupported.
  const Case cases[] = {
      {"[]", "getTransform", "[]", "[1,0,0,1,0,0]"},
      {R"([["c","translate",5,7]])", "getTransform", "null", "[1,0,0,1,5,7]"},
      {R"([["c","setLineDash",[1,2,3]]])", "getLineDash", "[]", "[1,2,3,1,2,3]"},
      {"[]", "getLineDash", "[]", "[]"},
      {"[]", "isPointInPath", R"([{"p":99},1,1])", "false"},
      {"[]", "measureText", R"(["x"])", R"({"error":"unsupported"})"},
      {"[]", "IsPointInPath", "[1,1]", R"({"error":"unsupported"})"},
      // Two overlapping rectangles in one direction: inside both is inside by nonzero only.
      {R"([["c","rect",0,0,10,10],["c","rect",5,5,10,10]])", "isPointInPath", "[7,7]", "true"},
      {R"([["c","rect",0,0,10,10],["c","rect",5,5,10,10]])", "isPointInPath", R"([7,7,"evenodd"])", "false"},
      {R"([["c","rect",0,0,10,10],["c","rect",5,5,10,10]])", "isPointInPath", R"([2,2,"evenodd"])", "true"},
      // An axis-aligned rectangle holds its top edge and not its bottom edge.
      {R"([["c","rect",0,0,10,10]])", "isPointInPath", "[5,0]", "true"},
      {R"([["c","rect",0,0,10,10]])", "isPointInPath", "[5,10]", "false"},
      // The points are canvas pixels, the current path already transformed.
      {R"([["c","scale",2,2],["c","rect",0,0,10,10]])", "isPointInPath", "[15,15]", "true"},
      // A cached path goes through the state transform.
      {R"([["pn",1,"M0 0H10V10H0Z"],["c","translate",100,0]])", "isPointInPath", R"([{"p":1},105,5])", "true"},
      {R"([["pn",1,"M0 0H10V10H0Z"],["c","translate",100,0]])", "isPointInPath", R"([{"p":1},5,5])", "false"},
      // A circle flattened to 16 points per quarter.
      {R"([["c","arc",50,50,20,0,6.283185307179586]])", "isPointInPath", "[50,31]", "true"},
      {R"([["c","arc",50,50,20,0,6.283185307179586]])", "isPointInPath", "[50,29]", "false"},
      // Stroke tolerance: line width 2 under a scale of 3 is 3 pixels.
      {R"([["s","lineWidth",2],["c","moveTo",0,0],["c","lineTo",100,0],["c","scale",3,3]])",
       "isPointInStroke", "[50,2.9]", "true"},
      {R"([["s","lineWidth",2],["c","moveTo",0,0],["c","lineTo",100,0],["c","scale",3,3]])",
       "isPointInStroke", "[50,3.1]", "false"},
      {R"([["s","lineWidth",2],["c","moveTo",0,0],["c","lineTo",100,0]])", "isPointInStroke", "[102,0]", "false"},
      {R"([["s","lineWidth",2],["c","moveTo",0,0]])", "isPointInStroke", "[0,0]", "false"},
      {R"([["c","rect",0,0,10,10]])", "isPointInStroke", "[0,5]", "true"},
  };
  for (const Case& c : cases) {
    Canvas canvas = make_canvas();
    TestHost host;
    run(canvas, host, c.cmds);
    // The answer is compared as serialised text, so a whole number must also print as 5 and not as
    // 5.0.
    EXPECT_EQ(canvas.call(c.method, json(c.args)).dump(), c.answer) << c.cmds << " " << c.method << c.args;
  }
}

TEST(CanvasCall, FlatteningWalksVerbsAndStopsAtMissingPoints) {
  CanvasPath p;
  // Verbs 1, 0 and 3 take two, two and six floats and verb 4 takes none, so the first ten floats
  // are used up and verb 9 finds only the 7.
  p.verbs = {1, 0, 3, 4, 9};
  p.points = {5, 5, 1, 1, 2, 2, 3, 3, 4, 4, 7};
  const auto lines = canvas::flatten(p);
  ASSERT_EQ(lines.size(), 2u);
  // A line before any move starts at (0, 0).
  EXPECT_EQ(lines[0].size(), 2u);
  EXPECT_EQ(lines[0][0].x, 0);
  EXPECT_EQ(lines[0][1].x, 5);
  // The move, 16 cubic points and the close back to the start; verb 9 lacks a second float.
  ASSERT_EQ(lines[1].size(), 18u);
  // Index 16 is the last of the cubic's points, its end at (4, 4), and index 17 repeats the start
  // at (1, 1).
  EXPECT_EQ(lines[1][16].x, 4);
  EXPECT_EQ(lines[1][17].x, 1);
}

TEST(CanvasResize, ClampsToTheSideAndTheAllowanceAndAlwaysResets) {
  struct Case {
    int64_t allowance;
    int32_t width, height;
    uint32_t want_width, want_height;
  };
  // Row one fits exactly: 8192 × 10 is 81,920 after clamping. Row three has 777,216 pixels left
  // for the 1,000,000 asked, so the canvas keeps its earlier 100 × 100.
  const Case cases[] = {
      {81'920, 10000, 10, 8192, 10},
      {kDocumentPixelAllowance, -5, 20, 0, 20},
      {kDocumentPixelAllowance - 16'000'000, 1000, 1000, 100, 100},
  };
  for (const Case& c : cases) {
    Canvas canvas = make_canvas();
    TestHost host;
    // Line width, save stack and current path are moved off their defaults first, or the checks
    // below would pass without a reset.
    run(canvas, host, R"([["s","lineWidth",5],["c","save"],["c","moveTo",1,1]])");
    host.allowance = c.allowance;
    std::vector<CanvasOp> out;
    canvas.resize(host, c.width, c.height, out);
    EXPECT_EQ(canvas.width(), c.want_width) << c.width;
    EXPECT_EQ(canvas.height(), c.want_height) << c.width;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, 0);
    EXPECT_EQ(canvas.state().line_width, 1.0f);
    EXPECT_EQ(canvas.saved_count(), 0u);
    EXPECT_TRUE(canvas.path().empty());
  }
}

TEST(CanvasImageData, AnswersTheSizeAndTheBytes) {
  struct Case {
    const char* query;
    const char* answer;
    const char* base64;  // nullptr: no text
  };
  // 5000 × 5000 is 25,000,000 pixels and refused, while 4096 × 4096 = 16,777,216 is accepted. A
  // side that is negative or not a number becomes 0, 1e10 is clamped to 8192 and 0.9 is cut to 0.
  const Case cases[] = {
      {R"({"w":5000,"h":5000})", R"({"error":"too large"})", nullptr},
      {R"({"w":2,"h":2})", R"({"width":2,"height":2})", "AAAAAAAAAAAAAAAAAAAAAA=="},
      {R"({"w":-3,"h":"x"})", R"({"width":0,"height":0})", ""},
      {R"({"w":1e10,"h":0.9})", R"({"width":8192,"height":0})", ""},
      {R"({"w":4096,"h":4096})", R"({"width":4096,"height":4096})", nullptr},
  };
  for (const Case& c : cases) {
    const auto [answer, text] = canvas::image_data(json(c.query), nullptr);
    EXPECT_EQ(answer.dump(), c.answer) << c.query;
    // A size without area must still give a text, an empty one. A null expectation skips the text
    // check, so the 4096 × 4096 row compares the size alone.
    if (c.base64 != nullptr) {
      ASSERT_TRUE(text.has_value()) << c.query;
      EXPECT_EQ(*text, c.base64) << c.query;
    }
  }
  // A reader's bytes are used only when it succeeds with the exact count.
  int32_t seen_x = 0, seen_y = 0;
  const PixelReader good = [&](int32_t x, int32_t y, uint32_t, uint32_t, std::vector<uint8_t>& b) {
    seen_x = x;
    seen_y = y;
    b.assign(4, 0xff);
    return true;
  };
  const PixelReader short_read = [](int32_t, int32_t, uint32_t, uint32_t, std::vector<uint8_t>& b) {
    b.assign(3, 0xff);
    return true;
  };
  EXPECT_EQ(*canvas::image_data(json(R"({"w":1,"h":1,"x":-7.9,"y":3e10})"), &good).second, "/////w==");
  // The reader gets whole coordinates: -7.9 is cut toward zero rather than down to -8, and 3e10 is
  // held at the largest int32_t.
  EXPECT_EQ(seen_x, -7);
  EXPECT_EQ(seen_y, INT32_MAX);
  EXPECT_EQ(*canvas::image_data(json(R"({"w":1,"h":1})"), &short_read).second, "AAAAAA==");
}

TEST(CanvasTrim, EmptiesTheColourCacheOnly) {
  Canvas canvas = make_canvas();
  TestHost host;
  run(canvas, host, R"([["s","fillStyle","red"],["g",1,"linear"]])");
  canvas.trim();
  EXPECT_EQ(canvas.gradients().size(), 1u);
  // Red was resolved before the trim, so this run has to resolve the same text again with the
  // cache emptied.
  run(canvas, host, R"([["s","strokeStyle","red"]])");
  EXPECT_EQ(canvas.state().stroke.color, (Rgba{255, 0, 0, 255}));
}

}  // namespace
}  // namespace zwidget_canvas
