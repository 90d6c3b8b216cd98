/*
 * Loads small pages, lays them out 500 px wide and checks which element a point finds, how far
 * containers scroll and what the mouse changes. The layout has to come first, because lookups work
 * on placed boxes. Scroll offsets, pseudo-classes and the host's call logs belong to the page, not
 * to the short-lived Layout and Hit objects, so later steps in a test depend on what earlier ones
 * left behind. Both coordinate pairs of a call are given the same point throughout, so no case
 * here tells them apart.
 */
#include "vellum/layout/hit.h"

#include <gtest/gtest.h>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

std::string hit_id(LayoutPage& p, float x, float y) {
  Layout lx = p.lx();
  const auto e = Hit(lx).element_at_point(x, y, x, y);
  if (!e) return "-";
  return std::string(p.doc.get_attr(*e, "id").value_or("?"));
}

TEST(HitTest, FindsTheElementUnderAPoint) {
  struct Case {
    const char* name;
    const char* markup;
    const char* css;
    float x, y;
    const char* expected;  // id, "?" for an element without one, "-" for nothing
  };
  // Boxes include their left and top edges but not their right and bottom ones: a 100 px box holds
  // x = 0 and not x = 100. A miss still lands on an ancestor without an id, hence "?" instead of
  // "-". The rotated box spans x 100 to 200 and y 100 to 120 before its turn about (150, 110), and
  // x 140 to 160 and y 60 to 160 after it, so (150, 120) hits only the turned shape and (105, 110)
  // only the unturned one.
  const Case cases[] = {
      {"z-index 2 over z-index 1",
       "<div id=a style='position:absolute;z-index:2;left:0;top:0;width:50px;height:50px'></div>"
       "<div id=b style='position:absolute;z-index:1;left:0;top:0;width:50px;height:50px'></div>",
       "", 10, 10, "a"},
      {"equal z-index: the later box",
       "<div id=a style='position:absolute;left:0;top:0;width:50px;height:50px'></div>"
       "<div id=b style='position:absolute;left:0;top:0;width:50px;height:50px'></div>",
       "", 10, 10, "b"},
      {"a hidden child is passed over",
       "<div id=a style='height:50px'><div id=b style='visibility:hidden;height:50px'></div></div>",
       "", 10, 10, "a"},
      {"display none is never hit",
       "<div id=a style='height:50px'><div id=b style='display:none;height:50px'></div></div>",
       "", 10, 10, "a"},
      {"the right edge is outside", "<div id=a style='width:100px;height:10px'></div>", "", 100, 5,
       "?"},
      {"the left edge is inside", "<div id=a style='width:100px;height:10px'></div>", "", 0, 5,
       "a"},
      {"just left of the edge within the tolerance", "<div id=a style='width:100px;height:10px'></div>",
       "", -0.00005f, 5, "a"},
      {"rotated by 90 degrees about its centre",
       "<div id=a style='width:100px;height:20px;margin:100px;transform:rotate(90deg)'></div>",
       "html, body { height: 400px }", 150, 120, "a"},
      {"not where it would be unrotated",
       "<div id=a style='width:100px;height:20px;margin:100px;transform:rotate(90deg)'></div>",
       "html, body { height: 400px }", 105, 110, "?"},
      {"a scale of 0 is never hit",
       "<div id=a style='width:100px;height:20px;transform:scale(0)'></div>", "", 50, 10, "?"},
      {"outside the document", "<div id=a style='width:100px;height:20px'></div>", "", -50, -50,
       "-"},
      {"a float over a block", "<div id=f style='float:left;width:20px;height:20px'></div>"
       "<div id=a style='height:40px'></div>", "", 5, 5, "f"},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(c.markup, c.css);
    p.layout(500);
    EXPECT_EQ(hit_id(p, c.x, c.y), c.expected) << c.name;
  }
}

TEST(HitTest, CullingKeepsEveryBoxThatCanBeHit) {
  // Boxes millions of pixels from the origin next to small ones: the subtree extents used to
  // pass over subtrees must still hold the small boxes, whose fractions float sums lose.
  struct Case {
    const char* name;
    const char* markup;
    float x, y;
  };
  // Near 5e9 neighbouring floats are 512 apart, so an extent kept as a left edge of -5e9 plus a
  // width of 5e9 + 98 would round to a right edge of 0 and lose the point at 97.5. The grid
  // reaches as far: 999 gaps of 5000000 px, pushed out to the left by flex-end.
  const Case cases[] = {
      {"a child far to the left",
       "<div id=a style='width:98px;height:50px'><div style='margin-left:-5000000000px;"
       "width:10px;height:10px'></div></div>",
       97.5f, 5},
      {"a child far above",
       "<div id=a style='width:100px;height:98px;display:flex;flex-direction:column'><div "
       "style='margin-top:-5000000000px;height:10px;flex-shrink:0'></div></div>",
       50, 97.5f},
      {"a grid whose gaps place it far to the left",
       "<div id=a style='display:flex;justify-content:flex-end;width:98px;height:50px'><div "
       "style='display:grid;grid-template-columns:repeat(1000, 1px);column-gap:5000000px;"
       "flex-shrink:0'><div></div></div></div>",
       97.5f, 5},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(c.markup);
    p.layout(500);
    Layout lx = p.lx();
    const auto culled = Hit(lx).element_at_point(c.x, c.y, c.x, c.y);
    // Passing false searches without culling. Agreement alone would also hold if both searches
    // missed, so the next check pins the answer to a.
    EXPECT_EQ(culled, Hit(lx, false).element_at_point(c.x, c.y, c.x, c.y)) << c.name;
    EXPECT_EQ(hit_id(p, c.x, c.y), "a") << c.name;
  }
}

TEST(HitTest, ScrolledContainers) {
  LayoutPage p;
  p.load("<div id=s style='overflow:auto;height:100px'><div id=a style='height:110px'></div>"
         "<div id=b style='height:300px'></div></div>");
  p.layout(500);
  Layout lx = p.lx();
  Hit hit(lx);
  // Stops the test here if there is no scroll view, since it is dereferenced further down.
  ASSERT_TRUE(p.item("s").scroll_view);
  // The result is the distance actually moved, not the new offset.
  EXPECT_EQ(hit.v_scroll(p.box("s"), 100), 100);
  // hit_id builds its own Hit and still sees the scroll. Viewport y = 5 is content y = 105, inside
  // the 110 px of a.
  EXPECT_EQ(hit_id(p, 10, 5), "a");
  EXPECT_EQ(hit_id(p, 10, 10), "b") << "10 below the top is 110 into the content";
  // Wheel chaining: at the bottom the event goes to the nearest ancestor that can scroll; when
  // none can, nothing scrolls.
  hit.scroll_to(p.box("s"), 0, 1e9f);
  // The content is 110 + 300 = 410 px high in a 100 px box, so the huge request stops at 310.
  EXPECT_EQ(p.item("s").scroll_view->scroll_top, 310);
  EXPECT_TRUE(hit.on_scroll(0, 30, 10, 10, 10, 10).empty());
  const auto r = hit.on_scroll(0, -30, 10, 10, 10, 10);
  // Must be fatal: r[0] is read next.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].dy, -30);
}

TEST(HitTest, HorizontalScrollClamps) {
  LayoutPage p;
  p.load("<div id=s style='overflow:auto;width:100px;height:50px'><div style='width:130px;"
         "height:10px'></div></div>");
  p.layout(500);
  Layout lx = p.lx();
  Hit hit(lx);
  // 130 px of content in 100 px leaves 30 to scroll. Each call starts where the last one stopped:
  // 50 moves 30, another 50 moves nothing, and -1000 moves back only 30.
  EXPECT_EQ(hit.h_scroll(p.box("s"), 50), 30);
  EXPECT_EQ(hit.h_scroll(p.box("s"), 50), 0);
  EXPECT_EQ(hit.h_scroll(p.box("s"), -1000), -30);
}

TEST(HitTest, HoverChainsAndClicks) {
  LayoutPage p;
  p.load("<div id=a style='height:20px'><span id=in>x</span></div><div id=b style='height:20px'>"
         "</div>",
         "div { cursor: pointer }");
  p.layout(500);
  testing::NullRedrawSink sink;
  const StringId hover = name_ids::hover;
  auto has = [&](const char* id, StringId pc) {
    const auto& set = p.doc.el(p.by_id(id)).parts->pseudo_classes;
    return std::find(set.begin(), set.end(), pc) != set.end();
  };
  {
    Layout lx = p.lx();
    Hit(lx).on_mouse_over(sink, 1, 5, 1, 5);
  }
  EXPECT_TRUE(has("in", hover));
  // Hover covers the whole ancestor chain, while the pointer events compared below name only the
  // innermost element: a gets the class but no event.
  EXPECT_TRUE(has("a", hover));
  EXPECT_EQ(p.host.calls.back(), "set_cursor pointer");
  {
    Layout lx = p.lx();
    Hit(lx).on_mouse_over(sink, 1, 25, 1, 25);
  }
  EXPECT_FALSE(has("a", hover));
  EXPECT_TRUE(has("b", hover));
  // The host logs elements by their numeric ids, so the expected strings are built from them.
  const std::string in = std::to_string(p.by_id("in")), b = std::to_string(p.by_id("b"));
  EXPECT_EQ(p.host.pointer_events,
            (std::vector<std::string>{"over " + in, "leave " + in, "over " + b}));
  // Press and release on the same element click; press on one and release on another does not.
  p.host.pointer_events.clear();
  {
    Layout lx = p.lx();
    Hit hit(lx);
    hit.on_lbutton_down(sink, 1, 25, 1, 25);
    EXPECT_TRUE(has("b", name_ids::active));
    hit.on_lbutton_up(sink);
  }
  EXPECT_EQ(p.host.pointer_events.back(), "click " + b);
  // Drops the click just recorded, which the loop below would otherwise find.
  p.host.pointer_events.clear();
  {
    Layout lx = p.lx();
    Hit hit(lx);
    hit.on_lbutton_down(sink, 1, 25, 1, 25);
    // The release takes no point, so this move is what puts the pointer on another element before
    // the button comes up.
    hit.on_mouse_over(sink, 1, 5, 1, 5);
    EXPECT_FALSE(has("b", name_ids::active));
    hit.on_lbutton_up(sink);
  }
  // With a start position of 0, rfind can match only at the beginning of the string, making this a
  // prefix test.
  for (const std::string& e : p.host.pointer_events) EXPECT_EQ(e.rfind("click", 0), std::string::npos);
  {
    Layout lx = p.lx();
    Hit(lx).on_mouse_over(sink, -10, -10, -10, -10);
  }
  // Off the document no element supplies a cursor, and the host is sent an empty name, hence the
  // trailing space.
  EXPECT_EQ(p.host.calls.back(), "set_cursor ");
}

}  // namespace
}  // namespace vellum::layout
