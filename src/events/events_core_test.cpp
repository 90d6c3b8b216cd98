// The events record over a real renderer core: hit tests, boxes, touch-action, cursors and
// re-renders come from the laid-out widget.
#include <gtest/gtest.h>

#include "events/testing/core_page.h"

namespace zwidget_events {
namespace {

using testing::CorePage;
using testing::json;
using testing::summaries;
using testing::Lines;

// Node 3 covers only the top 20 of node 2's 100 pixels: a point 5 below node 2's top hits node 3,
// one 60 below hits node 2 itself. The details element has no open attribute, so it starts closed.
constexpr std::string_view kWidget = R"([
  {"op":"el","id":1,"adopt":"body"},
  {"op":"el","id":2,"tag":"div","attrs":[["style","height:100px"]]},
  {"op":"ins","id":2,"parent":1},
  {"op":"el","id":3,"tag":"span",
   "attrs":[["style","display:block;height:20px;width:50px;touch-action:none;cursor:pointer"]]},
  {"op":"ins","id":3,"parent":2},
  {"op":"el","id":4,"tag":"div","attrs":[["style","height:50px"]]},
  {"op":"ins","id":4,"parent":1},
  {"op":"el","id":5,"tag":"details"},{"op":"ins","id":5,"parent":1},
  {"op":"el","id":6,"tag":"summary","attrs":[["style","display:block;height:20px"]]},
  {"op":"ins","id":6,"parent":5},
  {"op":"el","id":7,"tag":"p","attrs":[["style","height:40px;margin:0"]]},
  {"op":"ins","id":7,"parent":5}])";

struct Widget : CorePage {
  Widget() : CorePage(kWidget) {
    listen(R"(["pointerdown","pointerup","mousedown","mouseup","pointerover","pointerout",
              "pointerleave","pointerenter"])");
  }
  Position box(int64_t node) { return events_host.node_box(node); }
  // A point inside a node's box, `dy` below its top.
  std::pair<double, double> inside(int64_t node, double dy = 5) {
    // The box is read from the current layout on each call, so tests need not know where the body
    // places its children, and a later call sees boxes moved by a render.
    const Position b = box(node);
    return {b.x + 5, b.y + dy};
  }
};

TEST(EventsOnTheCore, TheLayoutPlacesTheWidget) {
  Widget w;
  EXPECT_EQ(w.box(2).height, 100);
  EXPECT_EQ(w.box(3).height, 20);
  const auto [x, y] = w.inside(3);
  // Node 2 also contains this point; the hit test must give the deeper node.
  EXPECT_EQ(w.events_host.element_at_point(nullptr, x, y), 3);
}

TEST(EventsOnTheCore, ClicksGoToTheOuterOfNestedTargets) {
  struct Case {
    int64_t down, up;
    bool mouse;
    Lines events;
  };
  // When one of the pressed and released nodes contains the other, the click goes to the
  // containing one; nodes 3 and 4 are in separate branches, so no click follows. A mouse's
  // pointerup goes to the node under the release, a touch's stays with the pressed node, yet the
  // touch's click still takes the release point into account and lands on 2.
  const Case cases[] = {
      {2, 3, true, {"pointerup@3", "mouseup@3", "click@2"}},
      {3, 2, true, {"pointerup@2", "mouseup@2", "click@2"}},
      {3, 4, true, {"pointerup@4", "mouseup@4"}},
      {3, 2, false, {"pointerup@3", "mouseup@3", "click@2"}},
  };
  for (const Case& c : cases) {
    Widget w;
    // An offset of 60 gets past node 3 when node 2 itself is meant; 5 is enough for the others.
    const auto [dx, dy] = w.inside(c.down, c.down == 2 ? 60 : 5);
    const auto [ux, uy] = w.inside(c.up, c.up == 2 ? 60 : 5);
    const Messages down = w.touch(0, dx, dy, c.mouse);
    // Entry 0 is the gesture message, so the pointerdown is entry 1; the size check guards that
    // index.
    ASSERT_GE(down.size(), 2u);
    EXPECT_EQ(summaries(down)[1], "pointerdown@" + std::to_string(c.down) + (c.mouse ? "" : "!"));
    EXPECT_EQ(summaries(w.touch(2, ux, uy, c.mouse)), c.events) << c.down << " " << c.up;
  }
}

TEST(EventsOnTheCore, OffsetsAreMeasuredFromTheHitBox) {
  Widget w;
  const Position b = w.box(3);
  // The press point is built from the box's own origin, so subtracting that origin must leave 7
  // and 3 wherever the box was placed.
  const Messages down = w.touch(0, b.x + 7, b.y + 3);
  EXPECT_EQ(down[1]["ev"]["offsetX"].as_number(), 7);
  EXPECT_EQ(down[1]["ev"]["offsetY"].as_number(), 3);
}

TEST(EventsOnTheCore, TouchActionAndCursorComeFromTheComputedStyle) {
  Widget w;
  const auto [x, y] = w.inside(3);
  Messages out;
  // touch-action none on node 3 claims horizontal drags and holds; the y field stays false because
  // vertical drags are never claimed. Node 4 sets no touch-action and claims nothing.
  EXPECT_EQ(w.events.claim_at(w.shadow, w.events_host, x, y, out), (Claim{true, false, true}));
  const auto [x4, y4] = w.inside(4);
  EXPECT_EQ(w.events.claim_at(w.shadow, w.events_host, x4, y4, out), Claim{});
  const Messages down = w.touch(0, x, y);
  // The press reports the same claim ahead of its pointer events; the comparison is on text, so
  // key order counts too.
  EXPECT_EQ(down[0].dump(), R"({"type":"gesture","wants":false,"x":true,"y":false,"hold":true})");
  w.touch(2, x, y);
  w.events.hover(w.shadow, w.events_host, 0, x, y, 0);
  EXPECT_EQ(w.events.cursor(w.shadow, w.events_host), "pointer");
  // The cursor call takes no point: it answers for the node of the last hover, so each check needs
  // its own hover first.
  w.events.hover(w.shadow, w.events_host, 0, x4, y4, 0);
  EXPECT_EQ(w.events.cursor(w.shadow, w.events_host), "auto");
}

TEST(EventsOnTheCore, HoverFromChildToParent) {
  Widget w;
  const auto [cx, cy] = w.inside(3);
  const auto [px, py] = w.inside(2, 60);
  w.events.hover(w.shadow, w.events_host, 0, cx, cy, 0);
  // Node 2 contains node 3, so the mouse was inside it all along: it gets a pointerover but no
  // pointerenter, although that type is listened to.
  EXPECT_EQ(summaries(w.events.hover(w.shadow, w.events_host, 0, px, py, 0)),
            (Lines{"pointerout@3", "pointerleave@3", "pointerover@2"}));
}

TEST(EventsOnTheCore, ASummaryClickOpensItsDetailsAndRendersThem) {
  Widget w;
  // Measured before the click, as the baseline for the growth checked at the end.
  const double closed = w.box(5).height;
  const auto [x, y] = w.inside(6);
  w.touch(0, x, y);
  const Messages up = w.touch(2, x, y);
  const Lines lines = summaries(up);
  ASSERT_GE(lines.size(), 4u);
  // Only the first four entries are compared, which leaves room for further messages after the
  // toggle.
  EXPECT_EQ((Lines{lines[0], lines[1], lines[2], lines[3]}),
            (Lines{"pointerup@6", "mouseup@6", "click@6", "toggle@5"}));
  EXPECT_EQ(up[3]["ev"]["open"].dump(), "true");
  // The release must have rendered the opened details before returning; otherwise the box read
  // next would still have the closed height.
  EXPECT_FALSE(w.shadow.render_pending);
  EXPECT_GT(w.box(5).height, closed) << "the open details show their paragraph";
}

}  // namespace
}  // namespace zwidget_events
