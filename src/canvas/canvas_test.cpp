#include "canvas/canvas.h"

#include <gtest/gtest.h>

#include "canvas/test_support.h"

namespace zwidget_canvas {
namespace {

// A host whose allowance is set by the test.
class AllowanceHost final : public CanvasHost {
 public:
  explicit AllowanceHost(int64_t allowance) : allowance_(allowance) {}
  uint32_t canvas_font(std::string_view, FontMetrics&) override { return 0; }
  float canvas_text_width(uint32_t, std::string_view) override { return 0; }
  std::optional<CanvasSource> canvas_source(int64_t) override { return std::nullopt; }
  int64_t canvas_allowance(uint32_t) override { return allowance_; }
  uint64_t canvas_path_floats(uint32_t) override { return 0; }

 private:
  int64_t allowance_;
};

TEST(Canvas, ResizeClampsSidesAndKeepsTheOldSizeOverTheAllowance) {
  struct Case {
    int64_t allowance;
    int32_t width, height;
    uint32_t want_width, want_height;
  };
  const Case cases[] = {
      {kDocumentPixelAllowance, 300, 150, 300, 150},
      {kDocumentPixelAllowance, -5, 20000, 0, 8192},       // below 1 gives 0; 8192 at most
      {kDocumentPixelAllowance, 8192, 8192, 300, 150},     // 67M pixels: kept as it was
      {40'000, 200, 200, 200, 200},                        // exactly the allowance
      {39'999, 200, 200, 300, 150},
      {int64_t{1} << 40, 8192, 4096, 300, 150},            // never past 16,777,216
  };
  for (const auto& c : cases) {
    AllowanceHost fresh(kDocumentPixelAllowance);
    Canvas canvas = Canvas::create(7, 300, 150, fresh);
    AllowanceHost host(c.allowance);
    std::vector<zwidget_wire::CanvasOp> out;
    canvas.resize(host, c.width, c.height, out);
    EXPECT_EQ(canvas.width(), c.want_width) << c.width << "x" << c.height;
    EXPECT_EQ(canvas.height(), c.want_height) << c.width << "x" << c.height;
    ASSERT_EQ(out.size(), 1u);  // the reset goes out whether or not the size changed
    EXPECT_EQ(out[0].kind, 0);
  }
}

TEST(Canvas, CreationTakesTheRequestedSizeOnlyWithinTheAllowance) {
  AllowanceHost roomy(kDocumentPixelAllowance);
  Canvas a = Canvas::create(17, 300, 150, roomy);
  EXPECT_EQ(a.id(), 17u);
  EXPECT_EQ(a.width(), 300u);
  EXPECT_EQ(a.height(), 150u);
  AllowanceHost tight(100);
  Canvas b = Canvas::create(18, 300, 150, tight);
  EXPECT_EQ(b.width(), 0u);
  EXPECT_EQ(b.height(), 0u);
  // The host that answers nothing allows no pixels: the start-up canvas stays 0 x 0 and draws
  // nothing.
  NullCanvasHost none;
  Canvas c = Canvas::create(0, 300, 150, none);
  EXPECT_EQ(c.width(), 0u);
  std::vector<zwidget_wire::CanvasOp> out;
  c.run(none, testing::json(R"([["c","fillRect",0,0,1,1],["c","fillText","a",0,0]])"), out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace zwidget_canvas

namespace zwidget_canvas {
namespace {

using testing::json;
using testing::make_canvas;
using testing::run;
using testing::TestHost;

TEST(CanvasRun, AZeroSizedCanvasDrawsNothingButKeepsEveryOtherCommand) {
  TestHost host;
  host.allowance = 0;
  Canvas canvas = Canvas::create(3, 100, 100, host);
  ASSERT_EQ(canvas.width(), 0u);
  const auto ops = run(canvas, host, R"([["c","fillRect",0,0,10,10],["c","lineTo",5,5],
      ["s","lineWidth",4],["g",1,"linear",0,0,10,0],["gs",1,0.5,"red"],
      ["pn",2,"M0 0L10 0"],["pc",2,"lineTo",10,10]])");
  EXPECT_TRUE(ops.empty());
  EXPECT_TRUE(canvas.path().empty());
  EXPECT_EQ(canvas.state().line_width, 4.0f);
  ASSERT_EQ(canvas.gradients().count(1), 1u);
  EXPECT_EQ(canvas.gradients().at(1).stops.size(), 1u);
  ASSERT_EQ(canvas.paths().count(2), 1u);
  EXPECT_EQ(canvas.paths().at(2).cost(), 6u);
  EXPECT_EQ(canvas.path_floats(), 6u);
}

TEST(CanvasRun, PropertiesTakeOnlyTheirValuesAndRanges) {
  struct Case {
    const char* cmds;
    bool (*check)(const canvas::State&);
  };
  const Case cases[] = {
      {R"([["s","lineWidth",0]])", [](const canvas::State& s) { return s.line_width == 1; }},
      {R"([["s","lineWidth",-1]])", [](const canvas::State& s) { return s.line_width == 1; }},
      {R"([["s","lineWidth","5"]])", [](const canvas::State& s) { return s.line_width == 1; }},
      {R"([["s","lineWidth",2.5]])", [](const canvas::State& s) { return s.line_width == 2.5; }},
      {R"([["s","globalAlpha",1.5]])", [](const canvas::State& s) { return s.global_alpha == 1; }},
      {R"([["s","globalAlpha",0]])", [](const canvas::State& s) { return s.global_alpha == 0; }},
      {R"([["s","shadowBlur",250]])", [](const canvas::State& s) { return s.shadow_blur == 100; }},
      {R"([["s","shadowBlur",-1]])", [](const canvas::State& s) { return s.shadow_blur == 0; }},
      {R"([["s","miterLimit",0]])", [](const canvas::State& s) { return s.miter_limit == 10; }},
      {R"([["s","fillStyle","red"],["s","fillStyle","nonsense"]])",
       [](const canvas::State& s) { return s.fill.color == Rgba{255, 0, 0, 255} && !s.fill.is_gradient; }},
      {R"([["s","fillStyle",{"g":7}]])",
       [](const canvas::State& s) { return s.fill.is_gradient && s.fill.gradient == 7; }},
      {R"([["s","strokeStyle","#0000ff80"]])",
       [](const canvas::State& s) { return s.stroke.color == Rgba{0, 0, 255, 128}; }},
      {R"([["s","shadowColor","lime"]])",
       [](const canvas::State& s) { return s.shadow_color == Rgba{0, 255, 0, 255}; }},
      {R"([["s","globalCompositeOperation","Multiply"]])",
       [](const canvas::State& s) { return s.composite == 0; }},
      {R"([["s","globalCompositeOperation","multiply"]])",
       [](const canvas::State& s) { return s.composite == 11; }},
      {R"([["s","globalCompositeOperation","luminosity"]])",
       [](const canvas::State& s) { return s.composite == 25; }},
      {R"([["s","lineCap","square"],["s","lineJoin","bevel"]])",
       [](const canvas::State& s) { return s.line_cap == 2 && s.line_join == 2; }},
      {R"([["s","lineCap","Round"]])", [](const canvas::State& s) { return s.line_cap == 0; }},
      {R"([["s","textAlign","center"],["s","textBaseline","bottom"]])",
       [](const canvas::State& s) {
         return s.text_align == canvas::TextAlign::center &&
                s.text_baseline == canvas::TextBaseline::bottom;
       }},
      {R"([["s","font",""]])", [](const canvas::State& s) { return s.font == "10px sans-serif"; }},
      {R"([["s","font","bold 12px serif"]])", [](const canvas::State& s) { return s.font == "bold 12px serif"; }},
      {R"([["s","imageSmoothingEnabled",false]])", [](const canvas::State& s) { return !s.image_smoothing; }},
      {R"([["s","lineDashOffset",-3]])", [](const canvas::State& s) { return s.line_dash_offset == -3; }},
      {R"([["s","shadowOffsetX",2],["s","shadowOffsetY",-2]])",
       [](const canvas::State& s) { return s.shadow_offset_x == 2 && s.shadow_offset_y == -2; }},
      {R"([["s","lineWidth"]])", [](const canvas::State& s) { return s.line_width == 1; }},
  };
  for (const Case& c : cases) {
    Canvas canvas = make_canvas();
    TestHost host;
    run(canvas, host, c.cmds);
    EXPECT_TRUE(c.check(canvas.state())) << c.cmds;
  }
  // A font text of 513 bytes is refused; 512 is taken.
  Canvas canvas = make_canvas();
  TestHost host;
  run(canvas, host, "[[\"s\",\"font\",\"" + std::string(513, 'a') + "\"]]");
  EXPECT_EQ(canvas.state().font, "10px sans-serif");
  run(canvas, host, "[[\"s\",\"font\",\"" + std::string(512, 'a') + "\"]]");
  EXPECT_EQ(canvas.state().font.size(), 512u);
}

TEST(CanvasRun, TheSaveStackHoldsAtMost512States) {
  Canvas canvas = make_canvas();
  TestHost host;
  std::string cmds = R"([["s","lineWidth",7])";
  for (int i = 0; i < 513; ++i) cmds += R"(,["c","save"])";
  cmds += R"(,["s","lineWidth",9])";
  for (int i = 0; i < 513; ++i) cmds += R"(,["c","restore"])";
  run(canvas, host, cmds + "]");
  EXPECT_EQ(canvas.saved_count(), 0u);
  EXPECT_EQ(canvas.state().line_width, 7.0f);
  run(canvas, host, R"([["c","save"],["c","save"]])");
  EXPECT_EQ(canvas.saved_count(), 2u);
}

TEST(CanvasRun, LineDashesAreCheckedAndOddListsDoubled) {
  struct Case {
    std::string cmds;
    std::vector<float> want;
  };
  std::string sixty_five = R"(["c","setLineDash",[1)";
  for (int i = 0; i < 64; ++i) sixty_five += ",1";
  sixty_five += "]]";
  const Case cases[] = {
      {R"([["c","setLineDash",[5,3,1]]])", {5, 3, 1, 5, 3, 1}},
      {R"([["c","setLineDash",[4,2]],["c","setLineDash",[1,-1]]])", {4, 2}},
      {R"([["c","setLineDash",[4,2]],)" + sixty_five + "]", {4, 2}},
      {R"([["c","setLineDash",[0,0]]])", {0, 0}},
      {R"([["c","setLineDash",[4,2]],["c","setLineDash",[]]])", {}},
      {R"([["c","setLineDash",[4,2]],["c","setLineDash",4]])", {4, 2}},
  };
  for (const Case& c : cases) {
    Canvas canvas = make_canvas();
    TestHost host;
    run(canvas, host, c.cmds);
    EXPECT_EQ(canvas.state().line_dash, c.want) << c.cmds;
  }
}

TEST(CanvasRun, TransformMethodsComposeInF64) {
  struct Case {
    const char* cmds;
    CanvasTransform want;
  };
  const Case cases[] = {
      {R"([["c","setTransform",[2,0,0,2,10,10]]])", {2, 0, 0, 2, 10, 10}},
      {R"([["c","setTransform",2,0,0,2,10,10]])", {2, 0, 0, 2, 10, 10}},
      {R"([["c","scale",3,3],["c","setTransform"]])", {1, 0, 0, 1, 0, 0}},
      {R"([["c","setTransform",[2,0,0]]])", {1, 0, 0, 1, 0, 0}},
      {R"([["c","translate",5,7],["c","scale",2,3]])", {2, 0, 0, 3, 5, 7}},
      {R"([["c","scale",2,3],["c","translate",5,7]])", {2, 0, 0, 3, 10, 21}},
      {R"([["c","transform",1,2,3,4,5,6],["c","transform",1,0,0,1,1,1]])", {1, 2, 3, 4, 9, 12}},
      {R"([["c","scale",2],["c","resetTransform"]])", {1, 0, 0, 1, 0, 0}},
      {R"([["c","rotate",0]])", {1, 0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    Canvas canvas = make_canvas();
    TestHost host;
    run(canvas, host, c.cmds);
    EXPECT_EQ(canvas.state().transform, c.want) << c.cmds;
  }
  Canvas canvas = make_canvas();
  TestHost host;
  run(canvas, host, R"([["c","rotate",1.5707963267948966]])");
  const CanvasTransform& t = canvas.state().transform;
  EXPECT_NEAR(t.a, 0, 1e-15);
  EXPECT_NEAR(t.b, 1, 1e-15);
  EXPECT_NEAR(t.c, -1, 1e-15);
  EXPECT_NEAR(t.d, 0, 1e-15);
}

TEST(CanvasRun, GradientsEvictTheLowestIdAndCachedPathsStopAt4096) {
  Canvas canvas = make_canvas();
  TestHost host;
  std::string g = "[", p = "[";
  for (int i = 1; i <= 4096; ++i) {
    g += (i > 1 ? "," : "") + std::string("[\"g\",") + std::to_string(i) + ",\"linear\",0,0,1,0]";
    p += (i > 1 ? "," : "") + std::string("[\"pn\",") + std::to_string(i) + ",\"M0 0\"]";
  }
  run(canvas, host, g + "]");
  run(canvas, host, p + "]");
  ASSERT_EQ(canvas.gradients().size(), 4096u);
  ASSERT_EQ(canvas.paths().size(), 4096u);
  run(canvas, host, R"([["g",9000,"radial"],["pn",9000,"M1 1"],["g",5,"conic",1]])");
  EXPECT_EQ(canvas.gradients().size(), 4096u);
  EXPECT_EQ(canvas.gradients().count(1), 0u);
  EXPECT_EQ(canvas.gradients().count(9000), 1u);
  EXPECT_EQ(canvas.gradients().at(5).kind, "conic");  // replaced, nothing evicted
  EXPECT_EQ(canvas.gradients().count(2), 1u);
  EXPECT_EQ(canvas.paths().size(), 4096u);
  EXPECT_EQ(canvas.paths().count(9000), 0u);
  EXPECT_EQ(canvas.path_floats(), 4096u * 2);
  // A kind that is not a text defines nothing.
  run(canvas, host, R"([["g",9001,5]])");
  EXPECT_EQ(canvas.gradients().count(9001), 0u);
}

TEST(CanvasRun, StopsStaySortedInArrivalOrderUpTo256) {
  Canvas canvas = make_canvas();
  TestHost host;
  std::string cmds = R"([["g",1,"linear",0,0,1,0],["gs",1,0.5,"red"],["gs",1,0.5,"lime"],
      ["gs",1,0.25,"blue"],["gs",1,2,"white"],["gs",1,-1,"black"],["gs",1,"x","black"],
      ["gs",1,0.1,"nocolour"],["gs",1,0.1],["gs",2,0.1,"red"])";
  run(canvas, host, cmds + "]");
  const auto& stops = canvas.gradients().at(1).stops;
  ASSERT_EQ(stops.size(), 6u);
  const float offsets[] = {0, 0, 0.25f, 0.5f, 0.5f, 1};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(stops[i].offset, offsets[i]) << i;
  EXPECT_EQ(stops[3].color, (Rgba{255, 0, 0, 255}));  // equal offsets keep their order
  EXPECT_EQ(stops[4].color, (Rgba{0, 255, 0, 255}));
  std::string more = "[";
  for (int i = 0; i < 260; ++i) more += (i ? "," : "") + std::string(R"(["gs",1,0.9,"red"])");
  run(canvas, host, more + "]");
  EXPECT_EQ(canvas.gradients().at(1).stops.size(), 256u);
}

TEST(CanvasRun, CachedPathsFromSvgDataWithinTheFloatLimits) {
  Canvas canvas = make_canvas();
  TestHost host;
  // Over 1 MiB of text: an empty path under the id.
  run(canvas, host, "[[\"pn\",4,\"M0 0" + std::string(1'048'573, ' ') + "\"]]");
  ASSERT_EQ(canvas.paths().count(4), 1u);
  EXPECT_TRUE(canvas.paths().at(4).empty());
  run(canvas, host, "[[\"pn\",5,\"M0 0" + std::string(1'048'572, ' ') + "\"],[\"pn\",6,7]]");
  EXPECT_EQ(canvas.paths().at(5).cost(), 2u);
  EXPECT_TRUE(canvas.paths().at(6).empty());
  // The point fields follow the parsed data: an open path, then a closed one.
  run(canvas, host, R"([["pn",7,"M1 2L3 4"],["pn",8,"M1 2L3 4Z"]])");
  EXPECT_TRUE(canvas.paths().at(7).open);
  EXPECT_TRUE(canvas.paths().at(7).has_point);
  EXPECT_EQ(canvas.paths().at(7).last, (std::array<float, 2>{3, 4}));
  EXPECT_FALSE(canvas.paths().at(8).open);
  EXPECT_EQ(canvas.path_floats(), 2u + 4 + 4);
  // Replacing a path adjusts the count; pc adds to it.
  run(canvas, host, R"([["pn",7,"M0 0"],["pc",7,"lineTo",1,1],["pc",99,"lineTo",1,1],
      ["pc",7,"fill"],["pc",7]])");
  EXPECT_EQ(canvas.paths().at(7).cost(), 4u);
  EXPECT_EQ(canvas.path_floats(), 2u + 4 + 4);
  // Floats held elsewhere in the document leave no room.
  host.floats_elsewhere = 4'194'300;
  run(canvas, host, R"([["pn",9,"M0 0L1 1"],["pc",7,"lineTo",2,2],["c","moveTo",1,1]])");
  EXPECT_EQ(canvas.paths().count(9), 0u);
  EXPECT_EQ(canvas.paths().at(7).cost(), 4u);
  EXPECT_TRUE(canvas.path().empty());
  host.floats_elsewhere = 0;
  run(canvas, host, R"([["c","moveTo",1,1]])");
  EXPECT_EQ(canvas.path().cost(), 2u);
}

TEST(CanvasRun, MalformedCommandsAreSkippedAndTheBatchGoesOn) {
  Canvas canvas = make_canvas();
  TestHost host;
  const auto ops = run(canvas, host, R"([["c"],[5,"fillRect",0,0,1,1],"c",{"c":1},[],
      ["zz","fillRect"],["c",5],["c","noSuchMethod",1],["s",1,2],["r"],["c","fillRect",0,0,1,1]])");
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, 1);
  EXPECT_TRUE(run(canvas, host, R"({"c":"fillRect"})").empty());
}

TEST(CanvasRun, ResizeCommandResetsTheStateAndEmitsTheReset) {
  Canvas canvas = make_canvas();
  TestHost host;
  const auto ops = run(canvas, host, R"([["s","lineWidth",3],["c","save"],["c","moveTo",1,1],
      ["g",1,"linear"],["pn",1,"M0 0"],["r",40,30],["c","fillRect",0,0,1,1]])");
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, 0);
  EXPECT_EQ(canvas.width(), 40u);
  EXPECT_EQ(canvas.height(), 30u);
  EXPECT_EQ(canvas.state().line_width, 1.0f);
  EXPECT_EQ(canvas.saved_count(), 0u);
  EXPECT_TRUE(canvas.path().empty());
  EXPECT_EQ(canvas.gradients().size(), 1u);
  EXPECT_EQ(canvas.paths().size(), 1u);
}

}  // namespace
}  // namespace zwidget_canvas
