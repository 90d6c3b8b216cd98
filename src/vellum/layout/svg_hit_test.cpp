// The element under a point over an svg box: the SVG shape or text under the point, found by
// the SVG walk in collect mode, else the svg element itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "vellum/layout/hit.h"
#include "vellum/layout/testing/layout_page.h"
#include "vellum/paint/el_svg.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

// A block svg whose content box starts at (15, 25) of the document.
std::string svg_page(std::string_view svg_attrs, std::string_view content) {
  return "<div style='height:20px'></div><svg id=s " + std::string(svg_attrs) +
         " style='display:block;margin-left:10px;border:5px solid'>" + std::string(content) +
         "</svg>";
}

struct SvgHitPage : LayoutPage {
  SvgHitPage() { paint::install_svg_hooks(); }
  std::string hit_id(float x, float y, const HitFilter& filter = nullptr) {
    Layout l = lx();
    const auto e = Hit(l).element_at_point(x, y, x, y, filter);
    if (!e) return "-";
    return std::string(doc.get_attr(*e, "id").value_or("?"));
  }
};

TEST(SvgHitTest, TheShapeUnderThePointAnswersForTheSvg) {
  // User coordinates are document coordinates less (15, 25).
  const std::string shapes =
      "<rect id=a x=10 y=10 width=30 height=30 />"
      "<rect id=b x=30 y=30 width=30 height=30 fill=none stroke=red stroke-width=10 />"
      "<g transform='translate(70,70)'><rect id=c width=10 height=10 /></g>"
      "<defs><circle id=d r=5 /></defs><use id=u href=#d x=85 y=15 />"
      "<rect id=h x=0 y=80 width=10 height=10 visibility=hidden />"
      "<rect id=n x=20 y=80 width=10 height=10 display=none />"
      "<rect id=p x=40 y=80 width=10 height=10 pointer-events=none style='pointer-events:none' />"
      "<text id=t x=50 y=60>ab</text>";
  struct Case {
    const char* name;
    float x, y;  // user coordinates
    const char* expected;
  };
  const Case cases[] = {
      {"a filled rect", 15, 15, "a"},
      {"the later of two overlapping shapes", 35, 35, "b"},
      {"an unfilled shape is hit inside its outline's box", 45, 45, "b"},
      {"half the stroke width beyond the outline's box", 64, 45, "b"},
      {"beyond half the stroke width", 66, 45, "s"},
      {"the earlier shape where the later one's stroke does not reach", 24.5f, 15, "a"},
      {"a shape in a translated group", 75, 75, "c"},
      {"where the shape would be without the group's transform", 5, 95, "s"},
      {"a use answers the element it draws", 86, 16, "d"},
      {"the used element is not hit where it is defined", 1, 1, "s"},
      {"a hidden shape is not hit", 5, 85, "s"},
      {"a shape with display none is not hit", 25, 85, "s"},
      // pointer-events is the document bridge's decision; this walk does not read it.
      {"pointer-events is not read here", 45, 85, "p"},
      {"svg text: its run's box", 52, 55, "t"},
      {"no shape: the svg itself", 95, 50, "s"},
  };
  SvgHitPage p;
  p.load(svg_page("width=100 height=100", shapes));
  p.layout(500);
  for (const Case& c : cases) EXPECT_EQ(p.hit_id(c.x + 15, c.y + 25), c.expected) << c.name;
  // Outside the content box, on the svg's border: the svg, never a shape.
  EXPECT_EQ(p.hit_id(12, 40), "s");
  // A filter judges boxes: a filtered test keeps the svg element.
  EXPECT_EQ(p.hit_id(30, 40, [](RenderItemId) { return true; }), "s");
}

TEST(SvgHitTest, ViewportsAndTransformsOfTheSvgBox) {
  struct Case {
    const char* name;
    const char* attrs;
    const char* style;  // more of the svg's style
    float x, y;         // document coordinates
    const char* expected;
  };
  const Case cases[] = {
      {"a viewBox scales the content", "width=100 height=100 viewBox='0 0 50 50'", "", 15 + 50,
       25 + 50, "a"},
      {"outside the scaled shape", "width=100 height=100 viewBox='0 0 50 50'", "", 15 + 35,
       25 + 50, "s"},
      {"a transformed svg box", "width=50 height=50", "transform:scale(2);transform-origin:0 0",
       15 + 50, 25 + 50, "a"},
  };
  for (const Case& c : cases) {
    SvgHitPage p;
    std::string markup = svg_page(c.attrs, "<rect id=a x=20 y=20 width=10 height=10 />");
    if (*c.style) {
      const size_t at = markup.find("display:block");
      markup.insert(at, std::string(c.style) + ";");
    }
    p.load(markup);
    p.layout(500);
    EXPECT_EQ(p.hit_id(c.x, c.y), c.expected) << c.name;
  }
}

TEST(SvgHitTest, InlineSvgAnswersItsShape) {
  SvgHitPage p;
  p.load("<div id=line><svg id=s width=50 height=50><rect id=a x=20 y=20 width=10 height=10 />"
         "</svg></div>");
  p.layout(500);
  const Position box = p.placement("s");
  EXPECT_EQ(p.hit_id(box.x + 25, box.y + 25), "a");
  EXPECT_EQ(p.hit_id(box.x + 5, box.y + 5), "s");
}

TEST(SvgHitTest, HoverFollowsTheShape) {
  SvgHitPage p;
  p.load(svg_page("width=100 height=100",
                  "<g id=g><rect id=a x=10 y=10 width=30 height=30 /></g>"));
  p.layout(500);
  testing::NullRedrawSink sink;
  Layout l = p.lx();
  Hit(l).on_mouse_over(sink, 15 + 15, 25 + 15, 15 + 15, 25 + 15);
  ASSERT_TRUE(p.st().hover_element);
  EXPECT_EQ(*p.st().hover_element, p.by_id("a"));
  for (const char* id : {"a", "g", "s"}) {
    const auto& set = p.doc.el(p.by_id(id)).parts->pseudo_classes;
    EXPECT_NE(std::find(set.begin(), set.end(), name_ids::hover), set.end()) << id;
  }
}

// A shape restyled by :hover has no boxes: the svg's box is what must be painted again.
TEST(SvgHitTest, HoverRestylesOfShapesRedrawTheSvg) {
  struct BoxSink final : RedrawSink {
    std::vector<Position> boxes;
    void add_redraw() override {}
    void add_box(float x, float y, float w, float h) override { boxes.push_back({x, y, w, h}); }
  };
  SvgHitPage p;
  p.load(svg_page("width=100 height=100", "<rect id=a x=10 y=10 width=30 height=30 />"),
         "rect:hover { opacity: 0.5 }");
  p.layout(500);
  BoxSink sink;
  Layout l = p.lx();
  EXPECT_TRUE(Hit(l).on_mouse_over(sink, 15 + 15, 25 + 15, 15 + 15, 25 + 15));
  ASSERT_FALSE(sink.boxes.empty());
  for (const Position& b : sink.boxes) {  // the svg's border box
    EXPECT_FLOAT_EQ(b.x, 10);
    EXPECT_FLOAT_EQ(b.y, 20);
    EXPECT_FLOAT_EQ(b.width, 110);
    EXPECT_FLOAT_EQ(b.height, 110);
  }
}

}  // namespace
}  // namespace vellum::layout
