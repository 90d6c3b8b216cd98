#include "document/boxes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vellum/layout/testing/layout_page.h"
#include "vellum/paint/el_svg.h"

namespace zwidget_document::boxes {
namespace {

using vellum::PathVerb;

struct Page : vellum::testing::LayoutPage {
  Page() { vellum::paint::install_svg_hooks(); }
  void at(std::string_view markup, std::string_view css = "", float width = 400) {
    load(markup, css);
    layout(width);
  }
  ElementId e(std::string_view id) { return by_id(id); }
  Layout view() { return lx(); }
};

void expect_rect(const Position& p, float x, float y, float w, float h, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-3) << what;
  EXPECT_NEAR(p.y, y, 1e-3) << what;
  EXPECT_NEAR(p.width, w, 1e-3) << what;
  EXPECT_NEAR(p.height, h, 1e-3) << what;
}

// A span broken over two lines: the union of both fragments; a fragment of no size adds nothing.
TEST(BorderBox, InlineFragmentsUnite) {
  Page p;
  p.at("<div style='width:50px'><span id=s>aaa bbb</span></div>");
  Layout lx = p.view();
  ASSERT_EQ(inline_boxes_of(lx, p.e("s")).size(), 2u);
  expect_rect(border_box_of(lx, p.e("s")), 0, 0, 30, 20, "two lines");
  p.item("s").boxes.push_back({200, 200, 0, 0});
  EXPECT_EQ(inline_boxes_of(lx, p.e("s")).size(), 2u);
  expect_rect(border_box_of(lx, p.e("s")), 0, 0, 30, 20, "with an empty fragment");
}

// Fragments are border boxes: the first line takes the left padding and border, the last line
// the right ones, even with an empty fragment after it; every line takes the vertical ones.
TEST(BorderBox, FragmentsCarryPaddingAndBorder) {
  Page p;
  p.at("<div style='width:60px'><span id=s style='padding:2px 3px;border:1px solid'>"
       "aaa bbb</span></div>");
  Layout lx = p.view();
  p.item("s").boxes.push_back({200, 200, 0, 0});
  const std::vector<Position> f = inline_boxes_of(lx, p.e("s"));
  ASSERT_EQ(f.size(), 2u);
  expect_rect(f[0], 0, -3, 34, 16, "the first line");
  expect_rect(f[1], 0, 7, 34, 16, "the last line");
}

// A fragment is the inline's own content area grown by its vertical edges, whatever they are on
// each side, and a taller child in it makes the line taller, not the fragment (the browser's
// numbers: the span at y 21, 17 px tall, on a 32 px line).
TEST(BorderBox, UnevenEdgesAroundATallerChild) {
  Page p;
  p.at("<div><span id=s style='padding:1px 0 4px;border-bottom:2px solid'>a <span "
       "style='display:inline-block;width:10px;height:30px'></span></span></div>");
  Layout lx = p.view();
  const std::vector<Position> f = inline_boxes_of(lx, p.e("s"));
  ASSERT_EQ(f.size(), 1u);
  expect_rect(f[0], 0, 21, 30, 17, "the fragment");
  expect_rect(border_box_of(lx, p.e("s")), 0, 21, 30, 17, "the border box");
}

TEST(BorderBox, PlacementGrownByPaddingAndBorder) {
  Page p;
  p.at("<div id=d style='margin:5px;padding:3px;border:2px solid;width:20px;height:10px'></div>");
  Layout lx = p.view();
  expect_rect(border_box_of(lx, p.e("d")), 5, 5, 30, 20, "border box");
  expect_rect(padding_box_of(lx, p.box("d")), 7, 7, 26, 16, "padding box");
}

// CSSOM offsets: offsetParent is the nearest positioned ancestor, or for a static element a
// table cell; body ends the walk.
TEST(Offsets, ParentsAndOrigins) {
  Page p;
  p.at("<div id=a style='margin-left:7px;margin-top:2px'>x</div>"
       "<div id=p data-zwid=9 style='position:relative;padding:10px;border:1px solid;margin:3px'>"
       "<div id=c>x</div></div>"
       "<table style='border-spacing:0'><tr><td id=td data-zwid=3 style='padding:0'>"
       "<div id=in>x</div><div id=abs style='position:absolute'>y</div></td></tr></table>");
  Layout lx = p.view();
  struct Case {
    const char* id;
    double left, top;
    int64_t parent;
  };
  const Case cases[] = {
      {"a", 7, 2, 0},   // a static child of body: its document position
      {"c", 10, 10, 9},  // inside the relative box's padding box
      {"in", 0, 0, 3},   // a static element in a cell: the cell
      {"p", 3, 15, 0},
  };
  for (const Case& c : cases) {
    const Offsets o = offsets_of(lx, p.box(c.id));
    EXPECT_EQ(o.left, c.left) << c.id;
    EXPECT_EQ(o.top, c.top) << c.id;
    EXPECT_EQ(o.parent, c.parent) << c.id;
  }
  // An absolute box in a cell without a positioned ancestor: the cell is not its offset parent.
  EXPECT_EQ(offsets_of(lx, p.box("abs")).parent, 0);
}

TEST(ClippedBorderBox, FixedBoxesEscapeTheirClip) {
  Page p;
  p.at("<div style='overflow:hidden;width:20px;height:20px'>"
       "<div id=f style='position:fixed;left:0;top:0;width:100px;height:50px'></div>"
       "<div id=s style='width:100px;height:50px'></div></div>");
  Layout lx = p.view();
  expect_rect(clipped_border_box(lx, p.box("f")), 0, 0, 100, 50, "fixed");
  expect_rect(clipped_border_box(lx, p.box("s")), 0, 0, 20, 20, "static");
}

TEST(TransformedBox, RotatedCornersBound) {
  Page p;
  p.at("<div id=r style='width:100px;height:100px;transform:rotate(45deg)'></div>"
       "<div id=n style='width:100px;height:100px'></div>");
  Layout lx = p.view();
  const float d = 100 * std::sqrt(2.f);
  expect_rect(visual_box_of(lx, p.e("r")), 50 - d / 2, 50 - d / 2, d, d, "rotated");
  expect_rect(visual_box_of(lx, p.e("n")), 0, 100, 100, 100, "no transform");
}

TEST(ContentExtent, ChildrenAndMargins) {
  Page p;
  p.at("<div id=o style='width:50px;height:50px;overflow:hidden'>"
       "<div style='width:80px;height:30px;margin-bottom:5px'></div>"
       "<div style='width:10px;height:10px;overflow:hidden'>"
       "<div style='width:300px;height:300px'></div></div></div>");
  Layout lx = p.view();
  float x = 0, y = 0;
  content_extent(lx, p.box("o"), x, y, true);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 45);  // 30 + 5 margin + 10; the clipped grandchild is not entered
}

TEST(ShapePath, ShapesByTag) {
  Page p;
  p.at("<svg viewBox='0 0 200 100' width=400 height=200>"
       "<rect id=r width='50%' height='10' rx='4'/><circle id=c r='-1'/>"
       "<polygon id=g points='0 0 10 0 10'/><line id=l x1=1 y1=2 x2=3 y2=4 />"
       "<ellipse id=e rx=0 ry=3 /><g id=n></g></svg>"
       "<svg width=0 height=0><rect id=nob width='50%' height=1 /></svg>"
       "<div style='width:60px;height:30px'><svg id=sz style='width:60px;height:30px'>"
       "<rect id=half width='50%' height='10'/></svg></div>");
  Layout lx = p.view();
  const std::optional<PathBuilder> rect = shape_path(lx, p.e("r"));
  ASSERT_TRUE(rect);
  const std::optional<Position> b = rect->point_bounds();
  expect_rect(*b, 0, 0, 100, 10, "rect 50% of the view box");
  EXPECT_EQ(rect->points[0], 4);  // starts after the 4 px corner
  ASSERT_EQ(rect->verbs[2], PathVerb::CubicTo);
  // The first corner ends 4 px down the right edge: rx 4 and ry 4 (ry taken from rx).
  EXPECT_EQ(rect->points[8], 100);
  EXPECT_EQ(rect->points[9], 4);
  EXPECT_FALSE(shape_path(lx, p.e("c")));  // r of -1: no path
  EXPECT_FALSE(shape_path(lx, p.e("e")));
  EXPECT_FALSE(shape_path(lx, p.e("n")));
  const std::optional<PathBuilder> poly = shape_path(lx, p.e("g"));
  ASSERT_TRUE(poly);
  EXPECT_EQ(poly->verbs,
            (std::vector<PathVerb>{PathVerb::MoveTo, PathVerb::LineTo, PathVerb::Close}));
  EXPECT_EQ(shape_path(lx, p.e("l"))->points, (std::vector<float>{1, 2, 3, 4}));
  // width='0' height='0' given: the attributes hold, 50% of 0 is no rect.
  EXPECT_FALSE(shape_path(lx, p.e("nob")));
  // No view box and no size attributes: the size the svg is painted at.
  expect_rect(*shape_path(lx, p.e("half"))->point_bounds(), 0, 0, 30, 10, "placement size");
}

TEST(PathBounds, SampledOutlineNotControlPoints) {
  PathBuilder path;
  path.move_to(0, 0);
  path.cubic(0, 100, 100, 100, 100, 0);  // the curve peaks at 75, its control points at 100
  const std::optional<CornerBounds> b = path_bounds(path);
  ASSERT_TRUE(b);
  EXPECT_NEAR(b->max_y, 75, 0.05);
  EXPECT_EQ(b->min_x, 0);
  EXPECT_NEAR(b->max_x, 100, 1e-3);
}

TEST(SvgBox, ShapeThroughTransformsAndViewBox) {
  Page p;
  p.at("<svg viewBox='0 0 100 100' style='width:200px;height:200px;display:block'>"
       "<g transform='translate(10 0)'><rect id=r x=5 y=5 width=10 height=20 /></g>"
       "<rect id=t x=0 y=0 width=10 height=10 style='transform:translate(5px,5px)'/></svg>");
  Layout lx = p.view();
  expect_rect(*svg_box_of(lx, p.e("r")), 30, 10, 20, 40, "scaled by 2 after the group");
  expect_rect(border_box_of(lx, p.e("r")), 30, 10, 20, 40, "its border box");
  expect_rect(*svg_box_of(lx, p.e("t")), 10, 10, 20, 20, "CSS transform");
}

TEST(PointerEvents, NearestDeclarationAsWritten) {
  Page p;
  p.at("<div style='pointer-events:none'><span id=i style='pointer-events:inherit'>a</span>"
       "<span id=u style='pointer-events:INHERIT'>b</span>"
       "<span id=n style='pointer-events:initial'>c</span><span id=x>d</span></div>"
       "<span id=r>e</span>");
  const char* const cases[][2] = {
      {"i", "none"}, {"u", "INHERIT"}, {"n", "auto"}, {"x", "none"}, {"r", "auto"}};
  for (const auto& c : cases)
    EXPECT_EQ(pointer_events(p.doc, p.names, p.e(c[0])), c[1]) << c[0];
}

TEST(Zwid, CutsAtNul) {
  EXPECT_EQ(zwid(std::string_view("12\0" "34", 5)), 12);
  EXPECT_EQ(zwid(" +7"), 7);
  EXPECT_EQ(zwid(""), 0);
}

}  // namespace
}  // namespace zwidget_document::boxes
