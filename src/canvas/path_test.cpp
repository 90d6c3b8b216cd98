#include "canvas/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "canvas/test_support.h"

namespace zwidget_canvas {
namespace {


using testing::make_canvas;
using testing::run;
using testing::TestHost;


// The current path after a batch of "c" commands on a fresh canvas.
CanvasPath path_after(std::string_view cmds) {
  Canvas canvas = make_canvas();
  TestHost host;
  run(canvas, host, cmds);
  return canvas.path();
}

std::vector<uint8_t> verbs(std::initializer_list<PathVerb> list) {
  std::vector<uint8_t> out;
  for (const PathVerb v : list) out.push_back(static_cast<uint8_t>(v));
  return out;
}

using V = PathVerb;

TEST(CanvasPath, MethodsBuildTheirVerbsAndPoints) {
  struct Case {
    const char* cmds;
    std::vector<uint8_t> verbs;
    std::vector<float> points;  // empty: not checked
  };
  const Case cases[] = {
      // A line on an empty path: a move and a zero-length line to the same point.
      {R"([["c","lineTo",3,4]])", verbs({V::move, V::line}), {3, 4, 3, 4}},
      // After a close a new subpath starts at the closed subpath's start.
      {R"([["c","moveTo",1,1],["c","lineTo",5,1],["c","closePath"],["c","lineTo",9,9]])",
       verbs({V::move, V::line, V::close, V::move, V::line}), {1, 1, 5, 1, 1, 1, 9, 9}},
      {R"([["c","closePath"],["c","closePath"]])", {}, {}},
      {R"([["c","quadraticCurveTo",1,2,3,4]])", verbs({V::move, V::quadratic}), {1, 2, 1, 2, 3, 4}},
      {R"([["c","bezierCurveTo",1,2,3,4,5,6]])", verbs({V::move, V::cubic}), {1, 2, 1, 2, 3, 4, 5, 6}},
      {R"([["c","rect",1,2,-3,4]])", verbs({V::move, V::line, V::line, V::line, V::close}),
       {1, 2, -2, 2, -2, 6, 1, 6}},
      {R"([["c","moveTo","a",null]])", verbs({V::move}), {0, 0}},
      // Points go through the transform when they are built.
      {R"([["c","translate",10,20],["c","scale",2,2],["c","moveTo",1,1]])", verbs({V::move}), {12, 22}},
      // Arc with a negative radius: every point at the centre.
      {R"([["c","arc",5,5,-3,0,3.14159]])", verbs({V::move, V::cubic, V::cubic}),
       {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
      {R"([["c","ellipse",5,5,-3,3,0,0,1]])", {}, {}},
      {R"([["c","ellipse",5,5,3,-3,0,0,1]])", {}, {}},
      // arcTo: collinear points, a zero radius, no current point.
      {R"([["c","moveTo",0,0],["c","arcTo",5,0,10,0,3]])", verbs({V::move, V::line}), {0, 0, 5, 0}},
      {R"([["c","moveTo",0,0],["c","arcTo",5,0,5,5,0]])", verbs({V::move, V::line}), {0, 0, 5, 0}},
      {R"([["c","arcTo",5,0,5,5,2]])", verbs({V::move}), {5, 0}},
      {R"([["c","moveTo",0,0],["c","scale",0,1],["c","arcTo",5,0,5,5,2]])", verbs({V::move}), {0, 0}},
      // roundRect with a zero radius is a rectangle.
      {R"([["c","roundRect",0,0,10,10,0]])", verbs({V::move, V::line, V::line, V::line, V::close}), {}},
      {R"([["c","roundRect",0,0,10,10,[0,5]]])", verbs({V::move, V::line, V::line, V::line, V::close}), {}},
  };
  for (const Case& c : cases) {
    const CanvasPath p = path_after(c.cmds);
    EXPECT_EQ(p.verbs, c.verbs) << c.cmds;
    if (!c.points.empty()) {
      EXPECT_EQ(p.points, c.points) << c.cmds;
    }
  }
}

TEST(CanvasPath, ArcsBecomeQuarterTurnCubics) {
  struct Case {
    const char* cmds;
    size_t cubics;
  };
  const Case cases[] = {
      {R"([["c","arc",0,0,10,0,6.283185307179586]])", 4},
      {R"([["c","arc",0,0,10,0,6.383185307179586]])", 4},  // clamped to one turn
      {R"([["c","arc",0,0,10,0,1.5707963267948966,true]])", 3},  // sweeps -3π/2
      {R"([["c","arc",0,0,10,0,1.5707963267948966,"false"]])", 1},
      {R"([["c","arc",0,0,10,0,1.5707963267948966,""]])", 1},
      {R"([["c","arc",0,0,10,0,1.5707963267948966,"yes"]])", 3},
      {R"([["c","arc",0,0,10,1,1]])", 0},
      {R"([["c","ellipse",0,0,10,5,0.5,0,3.141592653589793]])", 2},
  };
  for (const Case& c : cases) {
    const CanvasPath p = path_after(c.cmds);
    ASSERT_FALSE(p.verbs.empty()) << c.cmds;
    EXPECT_EQ(p.verbs[0], static_cast<uint8_t>(V::move)) << c.cmds;
    EXPECT_EQ(p.verbs.size(), 1 + c.cubics) << c.cmds;
  }
  // A full circle ends where it started, every control point near the circle's bounding box.
  const CanvasPath circle = path_after(R"([["c","arc",0,0,10,0,6.283185307179586]])");
  EXPECT_NEAR(circle.points[circle.points.size() - 2], 10, 1e-5);
  EXPECT_NEAR(circle.points.back(), 0, 1e-5);
  EXPECT_NEAR(circle.points[2], 10, 1e-5);        // first control point (10, 5.52)
  EXPECT_NEAR(circle.points[3], 5.5228475, 1e-5);
  // A second arc joins the first with a line.
  const CanvasPath two = path_after(R"([["c","arc",0,0,10,0,1],["c","arc",50,0,10,0,1]])");
  EXPECT_EQ(two.verbs, verbs({V::move, V::cubic, V::line, V::cubic}));
}

TEST(CanvasPath, ArcToTurnsTheCornerOnTheTangentCircle) {
  const CanvasPath p = path_after(R"([["c","moveTo",0,0],["c","arcTo",10,0,10,10,4]])");
  // The line to the first tangent point, the arc's own (zero-length) line to its start, and a
  // clockwise quarter turn to the second tangent point.
  ASSERT_EQ(p.verbs, verbs({V::move, V::line, V::line, V::cubic}));
  EXPECT_FLOAT_EQ(p.points[2], 6);
  EXPECT_NEAR(p.points[3], 0, 1e-6);
  EXPECT_NEAR(p.points[4], 6, 1e-5);
  EXPECT_NEAR(p.points[10], 10, 1e-5);
  EXPECT_NEAR(p.points[11], 4, 1e-5);
  EXPECT_NEAR(p.points[6], 6 + 4 * 0.5522847, 1e-4);
}

TEST(CanvasPath, RoundRectsFlipNegativeSizesAndCutTheRadius) {
  const CanvasPath p = path_after(R"([["c","roundRect",10,10,-20,10,4],["c","lineTo",50,50]])");
  ASSERT_EQ(p.verbs, verbs({V::move, V::line, V::cubic, V::line, V::cubic, V::line, V::cubic,
                            V::line, V::cubic, V::close, V::move, V::line}));
  EXPECT_EQ(p.points[0], -6);  // x = -10, r = 4
  EXPECT_EQ(p.points[1], 10);
  EXPECT_EQ(p.points[2], 6);   // the top edge ends at x = 10 - 4
  // After the close the next drawing starts at the rectangle's corner.
  const size_t n = p.points.size();
  EXPECT_EQ(p.points[n - 4], -10);
  EXPECT_EQ(p.points[n - 3], 10);
  const CanvasPath cut = path_after(R"([["c","roundRect",0,0,20,10,100]])");
  EXPECT_EQ(cut.points[0], 5);   // the radius is cut to 5
  EXPECT_EQ(cut.points[2], 15);
}

TEST(CanvasPath, AddPathAppendsACachedPathThroughTheTransform) {
  Canvas canvas = make_canvas();
  TestHost host;
  run(canvas, host, R"([["pn",1,"M1 1L2 2"],["c","moveTo",0,0],["c","translate",10,0],
      ["c","addPath",{"p":1}],["c","addPath",{"p":2}],["c","addPath",5]])");
  const CanvasPath& p = canvas.path();
  EXPECT_EQ(p.verbs, verbs({V::move, V::move, V::line}));
  EXPECT_EQ(p.points, (std::vector<float>{0, 0, 11, 1, 12, 2}));
  EXPECT_EQ(p.last, (std::array<float, 2>{12, 2}));
  EXPECT_EQ(p.start, (std::array<float, 2>{0, 0}));  // the start does not change
}

TEST(CanvasPath, MethodsStopOnceAPathHoldsAMillionFloats) {
  CanvasPath p;
  p.points.assign(kMaxPathFloats, 0);
  p.verbs.assign(kMaxPathFloats / 2, 0);
  const std::vector<CanvasArg> none;
  p.call({}, CanvasTransform{}, PathMethod::close_path, none);
  p.call({}, CanvasTransform{}, PathMethod::rect, none);
  EXPECT_EQ(p.cost(), kMaxPathFloats);
  p.points.pop_back();
  p.points.pop_back();
  p.call({}, CanvasTransform{}, PathMethod::move_to, none);
  EXPECT_EQ(p.cost(), kMaxPathFloats);
}

// SVG path data as verbs and points.
struct Svg {
  std::vector<uint8_t> verbs;
  std::vector<float> points;
};
Svg svg(std::string_view text) {
  CanvasPath p;
  append_svg_path(text, p);
  return {p.verbs, p.points};
}

TEST(SvgPathData, CommandsNumbersAndTheirEnds) {
  struct Case {
    const char* text;
    std::vector<uint8_t> verbs;
    std::vector<float> points;
  };
  const Case cases[] = {
      {"M10 20 30 40", verbs({V::move, V::line}), {10, 20, 30, 40}},
      {"m1 1 2 2", verbs({V::move, V::line}), {1, 1, 3, 3}},
      {"M0 0L10 0Z L5 5", verbs({V::move, V::line, V::close, V::move, V::line}), {0, 0, 10, 0, 0, 0, 5, 5}},
      {"M0 0 L1", verbs({V::move}), {0, 0}},
      {"M1e-3-2", verbs({V::move}), {0.001f, -2}},
      {"M0.5.5", verbs({V::move}), {0.5f, 0.5f}},
      {"M1,2,3,4", verbs({V::move, V::line}), {1, 2, 3, 4}},
      {"10 20", verbs({V::move}), {10, 20}},  // M before the first letter
      {"L5 5", verbs({V::move, V::line}), {0, 0, 5, 5}},
      {"M1 1H5V7h1v1", verbs({V::move, V::line, V::line, V::line, V::line}), {1, 1, 5, 1, 5, 7, 6, 7, 6, 8}},
      {"M0 0ZZ", verbs({V::move, V::close}), {0, 0}},
      {"M0 0Z 5 5", verbs({V::move, V::close}), {0, 0}},
      {"M0 0 X 5 5", verbs({V::move}), {0, 0}},
      {"M0 0 L1 2 +3", verbs({V::move, V::line}), {0, 0, 1, 2}},
      {"M0 0 L1 +2", verbs({V::move, V::line}), {0, 0, 1, 2}},
      {"M0 0 L1 2 5+3", verbs({V::move, V::line}), {0, 0, 1, 2}},
      {"M0 0 L inf 2", verbs({V::move}), {0, 0}},
      {"M0 0 Q 10 10 20 0 S 30 10 40 0",
       verbs({V::move, V::quadratic, V::cubic}), {0, 0, 10, 10, 20, 0, 20, 0, 30, 10, 40, 0}},
      {"M0 0 C 0 10 10 10 10 0 S 20 -10 20 0",
       verbs({V::move, V::cubic, V::cubic}), {0, 0, 0, 10, 10, 10, 10, 0, 10, -10, 20, -10, 20, 0}},
      {"M0 0 Q 5 5 10 0 T 20 0", verbs({V::move, V::quadratic, V::quadratic}), {0, 0, 5, 5, 10, 0, 15, -5, 20, 0}},
      {"M0 0 L 5 5 T 10 0", verbs({V::move, V::line, V::quadratic}), {0, 0, 5, 5, 5, 5, 10, 0}},
      {"M0 0 A 0 5 0 0 1 10 0", verbs({V::move, V::line}), {0, 0, 10, 0}},
      {"M3 3 A 5 5 0 0 1 3 3", verbs({V::move, V::line}), {3, 3, 3, 3}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    const Svg got = svg(c.text);
    EXPECT_EQ(got.verbs, c.verbs) << c.text;
    EXPECT_EQ(got.points, c.points) << c.text;
  }
}

TEST(SvgPathData, ArcsFollowTheEndpointToCentreConversion) {
  // A half circle of radius 5 from (0, 0) to (10, 0): sweep flag 1 bulges up (negative y).
  const Svg up = svg("M0 0 A 5 5 0 0 1 10 0");
  ASSERT_EQ(up.verbs, verbs({V::move, V::cubic, V::cubic}));
  EXPECT_NEAR(up.points[6], 5, 1e-5);  // the middle point (5, -5)
  EXPECT_NEAR(up.points[7], -5, 1e-5);
  EXPECT_NEAR(up.points.back(), 0, 1e-5);
  const Svg down = svg("M0 0 A 5 5 0 0 0 10 0");
  EXPECT_NEAR(down.points[7], 5, 1e-5);
  // Radii too small are scaled up until the arc reaches; the large-arc flag picks the long way.
  const Svg small = svg("M0 0 A 1 1 0 0 1 10 0");
  EXPECT_EQ(small.verbs.size(), 3u);
  const Svg large = svg("M0 0 A 10 10 0 1 1 10 0");
  EXPECT_EQ(large.verbs.size(), 1u + 4);
  // A relative arc continues from the current point.
  const Svg rel = svg("M10 10 a 5 5 0 0 1 10 0");
  EXPECT_NEAR(rel.points.back(), 10, 1e-5);
  EXPECT_NEAR(rel.points[rel.points.size() - 2], 20, 1e-5);
}

}  // namespace
}  // namespace zwidget_canvas
