/*
 * Runs JSON command batches through a canvas and checks the drawing ops that come back: which
 * calls emit one, and what paint, path, clip and state it carries. A drawing call copies the state
 * of that moment, so the order of commands decides the result. State, cached paths and the save
 * stack last from one run to the next, while the path data budget starts again with each run.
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

TEST(CanvasDraw, FillRectGivesOneSnapshotOp) {
  Canvas canvas = make_canvas();
  TestHost host;
  const auto ops = run(canvas, host, R"([["c","fillRect",0,0,10,10]])");
  ASSERT_EQ(ops.size(), 1u);
  const CanvasOp& op = ops[0];
  EXPECT_EQ(op.kind, f::kFill);
  // A move, three lines and a close: the first four verbs take two floats each, which makes the
  // eight coordinates, and the close takes none.
  EXPECT_EQ(op.verbs, (std::vector<uint8_t>{0, 1, 1, 1, 4}));
  EXPECT_EQ(op.coords, (std::vector<float>{0, 0, 10, 0, 10, 10, 0, 10}));
  EXPECT_EQ(op.style_kind, 0);
  EXPECT_EQ(op.style_color, zwidget_wire::kOpaqueBlack);
  EXPECT_FALSE(op.evenodd);
  EXPECT_TRUE(op.transform.is_identity_pattern());
  EXPECT_EQ(op.clip, nullptr);
  // Later state changes leave the op as it was.
  run(canvas, host, R"([["s","fillStyle","red"],["c","scale",2,2]])");
  EXPECT_EQ(op.style_color, zwidget_wire::kOpaqueBlack);
}

TEST(CanvasDraw, OpsCarryTheStateOfTheirKind) {
  Canvas canvas = make_canvas();
  TestHost host;
  const auto ops = run(canvas, host, R"([["s","globalAlpha",0.5],["s","globalCompositeOperation","xor"],
      ["s","shadowColor","red"],["s","shadowBlur",3],["s","shadowOffsetX",1],["s","shadowOffsetY",2],
      ["s","imageSmoothingEnabled",false],["s","lineWidth",4],["s","lineCap","round"],
      ["s","lineJoin","bevel"],["s","miterLimit",3],["c","setLineDash",[2,1]],["s","lineDashOffset",1],
      ["c","translate",5,0],["c","moveTo",0,0],["c","lineTo",10,0],["c","stroke"],["c","fill","evenodd"],
      ["c","strokeRect",0,0,1,1]])");
  ASSERT_EQ(ops.size(), 3u);
  for (const CanvasOp& op : ops) {
    EXPECT_EQ(op.global_alpha, 0.5f);
    EXPECT_EQ(op.composite, 10);
    EXPECT_EQ(op.shadow_color, (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(op.shadow_blur, 3);
    EXPECT_EQ(op.shadow_offset_x, 1);
    EXPECT_EQ(op.shadow_offset_y, 2);
    EXPECT_FALSE(op.smoothing);
    EXPECT_EQ(op.transform.e, 5);
  }
  EXPECT_EQ(ops[0].kind, f::kStroke);
  // Points are transformed when they join the path, so translate(5, 0) turns 0 and 10 into 5 and
  // 15; the op's transform still carries the same 5 beside them.
  EXPECT_EQ(ops[0].coords, (std::vector<float>{5, 0, 15, 0}));
  EXPECT_EQ(ops[0].line_width, 4);
  EXPECT_EQ(ops[0].line_cap, 1u);
  EXPECT_EQ(ops[0].line_join, 2u);
  EXPECT_EQ(ops[0].miter_limit, 3);
  EXPECT_EQ(ops[0].line_dash, (std::vector<float>{2, 1}));
  EXPECT_EQ(ops[0].line_dash_offset, 1);
  EXPECT_EQ(ops[1].kind, f::kFill);
  EXPECT_TRUE(ops[1].evenodd);
  EXPECT_EQ(ops[1].line_width, 1);  // a fill op keeps the stroke defaults
  EXPECT_TRUE(ops[1].line_dash.empty());
  EXPECT_EQ(ops[2].kind, f::kStroke);
  EXPECT_EQ(ops[2].coords[0], 5);
}

TEST(CanvasDraw, WhatDrawsAndWhatDoesNot) {
  struct Case {
    const char* cmds;
    std::vector<uint8_t> kinds;
  };
  // No op comes from an empty path, a gradient with too few numbers or an unknown kind, or from
  // clip, which only changes state. Gradients are looked up when something draws: a style naming
  // id 7 paints nothing until that gradient is defined, then works without being set again. An
  // unknown path id falls back to the current path. clearRect is emitted even without area.
  const Case cases[] = {
      {R"([["c","moveTo",0,0],["c","lineTo",5,5],["c","beginPath"],["c","fill"],["c","stroke"]])", {}},
      {R"([["c","clearRect",0,0,0,10]])", {f::kClearRect}},
      {R"([["s","fillStyle",{"g":7}],["c","fillRect",0,0,1,1],["g",7,"linear",0,0,100,0],
          ["gs",7,0,"red"],["c","fillRect",0,0,1,1]])", {f::kFill}},
      {R"([["g",1,"linear",0,0,100],["gs",1,0,"red"],["s","fillStyle",{"g":1}],["c","fillRect",0,0,1,1]])", {}},
      {R"([["g",1,"diamond",0,0,100,0],["gs",1,0,"red"],["s","fillStyle",{"g":1}],["c","fillRect",0,0,1,1]])", {}},
      {R"([["c","fill",{"p":3}]])", {}},
      {R"([["pn",3,"M0 0H5V5Z"],["c","fill",{"p":3}],["c","stroke",{"p":3}],["c","clip",{"p":3}]])",
       {f::kFill, f::kStroke}},
      {R"([["c","rect",0,0,5,5],["c","fill",{"p":3},"evenodd"]])", {f::kFill}},
  };
  for (const Case& c : cases) {
    Canvas canvas = make_canvas();
    TestHost host;
    std::vector<uint8_t> kinds;
    for (const CanvasOp& op : run(canvas, host, c.cmds)) kinds.push_back(op.kind);
    EXPECT_EQ(kinds, c.kinds) << c.cmds;
  }
}

TEST(CanvasDraw, PaintResolvesGradientsAndTheirDegenerateForms) {
  struct Case {
    const char* gradient;
    uint8_t kind;
    Rgba color;
    std::vector<float> geometry;
  };
  // Linear uses four slots, radial six and conic three; the rest stay 0. Equal end points or equal
  // circles paint transparent black, but a shared centre with radii 0 and 5 is a real gradient. In
  // the last row the text and 1e39, too large for a float, both become 0.
  const Case cases[] = {
      {R"(["g",1,"linear",0,0,100,0])", 1, zwidget_wire::kOpaqueBlack, {0, 0, 100, 0, 0, 0}},
      {R"(["g",1,"linear",5,5,5,5])", 0, Rgba{0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {R"(["g",1,"radial",0,0,5,0,0,5])", 0, Rgba{0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {R"(["g",1,"radial",0,0,0,0,0,5])", 2, zwidget_wire::kOpaqueBlack, {0, 0, 0, 0, 0, 5}},
      {R"(["g",1,"conic",1,2,3])", 3, zwidget_wire::kOpaqueBlack, {1, 2, 3, 0, 0, 0}},
      {R"(["g",1,"linear",0,"x",100,1e39])", 1, zwidget_wire::kOpaqueBlack, {0, 0, 100, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Canvas canvas = make_canvas();
    TestHost host;
    const auto ops = run(canvas, host, std::string("[") + c.gradient +
                                           R"(,["gs",1,0,"red"],["gs",1,1,"blue"],["s","fillStyle",{"g":1}],["c","fillRect",0,0,1,1]])");
    ASSERT_EQ(ops.size(), 1u) << c.gradient;
    EXPECT_EQ(ops[0].style_kind, c.kind) << c.gradient;
    EXPECT_EQ(ops[0].style_color, c.color) << c.gradient;
    std::vector<float> geometry;
    for (size_t i = 0; i < 6; ++i) geometry.push_back(f::geometry(ops[0], i));
    EXPECT_EQ(geometry, c.geometry) << c.gradient;
    EXPECT_EQ(ops[0].style_stops.size(), c.kind == 0 ? 0u : 2u) << c.gradient;
  }
  // No stops: transparent, still drawn.
  Canvas canvas = make_canvas();
  TestHost host;
  const auto ops = run(canvas, host, R"([["g",1,"linear",0,0,1,0],["s","fillStyle",{"g":1}],["c","fillRect",0,0,1,1]])");
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].style_color, (Rgba{0, 0, 0, 0}));
}

TEST(CanvasDraw, ClipsAccumulateWithinTheirCostsAndRestoreBringsThemBack) {
  Canvas canvas = make_canvas();
  TestHost host;
  // The save falls between the two clips, so a later restore returns to the single-entry clip;
  // beginPath keeps the first rectangle out of the second outline.
  auto ops = run(canvas, host, R"([["c","rect",0,0,50,50],["c","clip"],["c","fillRect",0,0,1,1],
      ["c","save"],["c","beginPath"],["c","rect",10,10,5,5],["c","clip","evenodd"],["c","fillRect",0,0,1,1]])");
  ASSERT_EQ(ops.size(), 2u);
  ASSERT_NE(ops[0].clip, nullptr);
  EXPECT_EQ(ops[0].clip->size(), 1u);
  ASSERT_EQ(ops[1].clip->size(), 2u);
  EXPECT_TRUE((*ops[1].clip)[1].evenodd);
  // Each rectangle costs its 8 floats plus 16 for the entry, and a nested clip adds the cost of
  // the one it extends: 24, then 48.
  EXPECT_EQ(canvas.state().clip_cost, 8u + 16 + 8 + 16);
  const auto first_clip = ops[0].clip;
  // A clip above 16,384 units admits nothing; restore brings the earlier clip back.
  std::string big = R"([["c","beginPath"])";
  // 8200 lines of two floats are 16,400 units, over the limit before the entry and the earlier
  // clips are added.
  for (int i = 0; i < 8200; ++i) big += R"(,["c","lineTo",)" + std::to_string(i % 50) + ",3]";
  big += R"(,["c","clip"],["c","fillRect",0,0,1,1],["c","restore"],["c","fillRect",0,0,1,1]])";
  ops = run(canvas, host, big);
  ASSERT_EQ(ops.size(), 2u);
  // The refused clip replaces the whole list instead of joining it: one entry with no outline, so
  // nothing is inside.
  ASSERT_EQ(ops[0].clip->size(), 1u);
  EXPECT_TRUE((*ops[0].clip)[0].verbs.empty());
  EXPECT_EQ(ops[1].clip, first_clip);  // the same shared list
}

TEST(CanvasDraw, ClipsOfTheSaveStackCountTogether) {
  // Rounds of clip and save with a 984-float outline: nested clips add up until one passes
  // 16,384 and empties (cost 16), and once the distinct clips of the save stack hold more than
  // 262,144 a clip that would fit alone empties too. A model of both limits gives the rounds.
  Canvas canvas = make_canvas();
  TestHost host;
  // One move and 491 lines at two floats each give the 984. Without the leading beginPath each
  // round would add to the path of the round before.
  std::string outline = R"([["c","beginPath"],["c","moveTo",0,0])";
  for (int i = 0; i < 491; ++i) outline += R"(,["c","lineTo",50,50])";
  outline += R"(,["c","clip"]])";
  uint64_t state_cost = 0, saved = 0;
  bool saw_saved_limit = false;
  for (int round = 0; round < 60; ++round) {
    run(canvas, host, outline);
    // The cost grows by 1,000 a round up to 16,000; the next clip would cost 17,000, so it empties
    // and the following one starts at 1,016. When round is 32 the clip costs 16,016 and fits
    // alone, but 256,256 units are already saved and the sum, 272,272, passes the second limit.
    const uint64_t cost = 984 + 16 + state_cost;
    const bool fits_alone = cost <= 16'384;
    const bool fits = fits_alone && saved + cost <= 262'144;
    saw_saved_limit |= fits_alone && !fits;
    state_cost = fits ? cost : 16;
    ASSERT_EQ(canvas.state().clip_cost, state_cost) << round;
    EXPECT_EQ(canvas.state().clip->back().verbs.empty(), !fits) << round;
    run(canvas, host, R"([["c","save"]])");
    saved += state_cost;
  }
  // Guards the model itself: had no round met the second limit, the loop would have tested only
  // the first.
  EXPECT_TRUE(saw_saved_limit);
  // A save that shares the state's clip is not counted twice.
  Canvas shared = make_canvas();
  run(shared, host, outline);
  run(shared, host, R"([["c","save"],["c","save"],["c","save"]])");
  run(shared, host, outline);
  // Two nested outlines of 984 + 16. The three saves hold one shared list, which counts 1,000
  // toward the saved total instead of 3,000.
  EXPECT_EQ(shared.state().clip_cost, 2u * 1000);
}

TEST(CanvasDraw, TheRunBudgetBoundsPathDataPerBatch) {
  // 17 fills of a 1,000,000-float path: the seventeenth does not fit; the next batch starts afresh.
  Canvas canvas = make_canvas();
  TestHost host;
  CanvasPath big;
  std::string svg = "M0 0";
  svg.reserve(3'000'000);
  for (int i = 0; i < 499'999; ++i) svg += i % 2 ? "H0" : "H1";
  std::string fills;
  for (int i = 0; i < 17; ++i) fills += R"(,["c","fill",{"p":1}])";
  auto ops = run(canvas, host, "[[\"pn\",1,\"" + svg + "\"]" + fills + "]");
  ASSERT_EQ(canvas.paths().at(1).cost(), 1'000'000u);
  EXPECT_EQ(ops.size(), 16u);
  // The refused fill spends nothing, so the total stays at the sixteen that fitted.
  EXPECT_EQ(canvas.spent(), 16'000'000u);
  ops = run(canvas, host, R"([["c","fill",{"p":1}]])");
  EXPECT_EQ(ops.size(), 1u);
}

TEST(CanvasDraw, DrawImageByOperandCountAndThePlaceholder) {
  struct Case {
    const char* cmd;
    size_t ops;
  };
  // The source counts as an operand, so 3, 5 and 9 are accepted while the rows with 4 and 7 draw
  // nothing. A zero width in either rectangle draws nothing, for the placeholder too.
  const Case cases[] = {
      {R"(["c","drawImage",{"n":2},5,6])", 1},
      {R"(["c","drawImage",{"n":2},5,6,7])", 0},
      {R"(["c","drawImage",{"n":2},5,6,7,8])", 1},
      {R"(["c","drawImage",{"n":2},1,2,3,4,5,6])", 0},
      {R"(["c","drawImage",{"n":2},1,2,3,4,5,6,7,8])", 1},
      {R"(["c","drawImage",{"n":2},1,2,0,4,5,6,7,8])", 0},
      {R"(["c","drawImage",{"n":2},5,6,0,8])", 0},
      {R"(["c","drawImage",{"n":9},5,6])", 0},    // unknown to the host
      {R"(["c","drawImage",{"n":4},5,6])", 0},    // no size
      {R"(["c","drawImage",{"n":3},5,6])", 3},    // known, without pixels: the placeholder
      {R"(["c","drawImage",{"n":3},5,6,7,8])", 3},
      {R"(["c","drawImage",{"n":3},5,6,7])", 0},
      {R"(["c","drawImage",{"n":3},5,6,0,8])", 0},
      {R"(["c","drawImage",2,5,6])", 0},
  };
  for (const Case& c : cases) {
    Canvas canvas = make_canvas();
    TestHost host;
    host.sources[2] = CanvasSource{11, 0, 40, 30};
    host.sources[3] = CanvasSource{0, 0, 48, 96};
    host.sources[4] = CanvasSource{0, 7, 0, 30};
    EXPECT_EQ(run(canvas, host, std::string("[") + c.cmd + "]").size(), c.ops) << c.cmd;
  }
  Canvas canvas = make_canvas();
  TestHost host;
  host.sources[2] = CanvasSource{11, 0, 40, 30};
  auto ops = run(canvas, host, R"([["c","drawImage",{"n":2},5,6],["c","drawImage",{"n":2},1,2,3,4,5,6,7,8]])");
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, f::kImage);
  EXPECT_EQ(f::source_image(ops[0]), 11u);
  // Without a source rectangle the op carries -1 as its width, and the three-operand form takes
  // the destination size from the source, 40 × 30.
  EXPECT_EQ(f::sw(ops[0]), -1);
  EXPECT_EQ(f::dw(ops[0]), 40);
  EXPECT_EQ(f::dh(ops[0]), 30);
  EXPECT_EQ(f::sx(ops[1]), 1);
  EXPECT_EQ(f::sh(ops[1]), 4);
  EXPECT_EQ(f::dx(ops[1]), 5);
  EXPECT_EQ(f::dh(ops[1]), 8);
  // The placeholder of a 48 × 96 source drawn at (0, 0) at its size: a square over the
  // destination, the ridge and the sun, all clipped to the destination.
  host.sources[3] = CanvasSource{0, 0, 48, 96};
  ops = run(canvas, host, R"([["c","drawImage",{"n":3},0,0]])");
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].coords, (std::vector<float>{0, 0, 48, 0, 48, 96, 0, 96}));
  EXPECT_EQ(ops[0].style_color, (Rgba{136, 136, 136, 34}));
  EXPECT_EQ(ops[1].coords[0], 8);
  // The icon is laid out on a 48 × 48 square stretched over the source: the ridge starts at (8,
  // 36), and 36 × 96 / 48 is 72.
  EXPECT_EQ(ops[1].coords[1], 72);
  EXPECT_EQ(ops[1].verbs.back(), 4);
  EXPECT_EQ(ops[2].style_color, (Rgba{136, 136, 136, 102}));
  EXPECT_EQ(ops[2].coords[0], 37);  // the sun's right end: (33 + 4, 30)
  EXPECT_EQ(ops[2].coords[1], 30);
  ASSERT_NE(ops[0].clip, nullptr);
  EXPECT_EQ(ops[0].clip, ops[2].clip);
  EXPECT_EQ(ops[0].clip->size(), 1u);
}

// Builds a command whose text comes in whole groups of four characters for three bytes, so the
// byte count is rounded up: 15 stays 15, but 16 becomes 18 and the bytes past the image have to be
// dropped.
std::string pixels(int w, int h, size_t bytes) {
  std::string b64((bytes + 2) / 3 * 4, 'A');
  return R"(["c","putImageData",{"b64":")" + b64 + R"(","w":)" + std::to_string(w) + R"(,"h":)" +
         std::to_string(h) + "},3,4]";
}

TEST(CanvasDraw, PutImageDataChecksItsSizeAndIgnoresTheState) {
  struct Case {
    std::string cmd;
    size_t ops;
  };
  // 2 × 2 pixels need 16 bytes, so 15 are refused, as are sides of 8193 and 0. In the last row six
  // characters remain once each "=" is skipped; at six bits each they give four whole bytes, one
  // pixel.
  const Case cases[] = {
      {pixels(2, 2, 16), 1},
      {pixels(2, 2, 15), 0},
      {pixels(8193, 1, 8193 * 4), 0},
      {pixels(0, 1, 16), 0},
      {pixels(4096, 4096, 4096 * 4096 * 4), 0},  // more than one message can carry
      {R"(["c","putImageData",{"b64":"AAAA","w":1,"h":1,"g":1}])", 0},
      {R"(["c","putImageData",{"b64":5,"w":1,"h":1}])", 0},
      {R"(["c","putImageData",{"b64":"A=A=A=A=A=A","w":1,"h":1}])", 1},  // "=" is skipped
  };
  for (const Case& c : cases) {
    Canvas canvas = make_canvas();
    TestHost host;
    // The message shows only the start of the command, as the 4096 × 4096 row holds about 89
    // million characters.
    EXPECT_EQ(run(canvas, host, "[" + c.cmd + "]").size(), c.ops) << c.cmd.substr(0, 60);
  }
  Canvas canvas = make_canvas();
  TestHost host;
  // Scale, alpha and clip are set so that ignoring them can be seen: put_image_data starts from a
  // default op instead of base_op, and the position stays (3, 4) rather than becoming (9, 12).
  const auto ops = run(canvas, host, R"([["c","scale",3,3],["s","globalAlpha",0.5],["c","rect",0,0,1,1],
      ["c","clip"],["c","putImageData",{"b64":"/wD/AAAA/wAAAP8AAAAAAP8=","w":2,"h":2},3,4]])");
  ASSERT_EQ(ops.size(), 1u);
  const CanvasOp& op = ops[0];
  EXPECT_EQ(op.kind, f::kPixels);
  EXPECT_TRUE(op.transform.is_identity_pattern());
  EXPECT_EQ(op.clip, nullptr);
  EXPECT_EQ(op.global_alpha, 1);
  ASSERT_NE(op.data, nullptr);
  EXPECT_EQ(op.data->size(), 16u);
  EXPECT_EQ((*op.data)[0], 0xff);
  EXPECT_EQ(f::pixels_width(op), 2u);
  EXPECT_EQ(f::pixels_height(op), 2u);
  EXPECT_EQ(f::dx(op), 3);
  EXPECT_EQ(f::dy(op), 4);
}

}  // namespace
}  // namespace zwidget_canvas
