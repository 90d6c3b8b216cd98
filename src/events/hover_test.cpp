/*
 * Tests the event sequences that mouse reports produce on a small nested page, and the cursor
 * keyword. Each report goes through Events::hover, which compares the ancestor chains of the old
 * and new node. The node and position of the last report persist in Events, so the order of
 * reports within a test matters.
 */
#include <gtest/gtest.h>

#include "events/testing/scripted_host.h"

namespace zwidget_events {
namespace {

using testing::Page;
using testing::summaries;
using testing::Lines;

// body 1 > div 2 > (span 3, span 5).
struct HoverPage : Page {
  HoverPage()
      : Page(R"([{"op":"el","id":1,"adopt":"body"},
          {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
          {"op":"el","id":3,"tag":"span"},{"op":"ins","id":3,"parent":2},
          {"op":"el","id":5,"tag":"span"},{"op":"ins","id":5,"parent":2}])") {
    // The point 20,20 hits span 3, 120,20 hits span 5, 100,150 falls through to div 2, and 500,500
    // is outside all the boxes.
    box(1, 0, 0, 300, 300);
    box(2, 0, 0, 200, 200);
    box(3, 10, 10, 50, 50);
    box(5, 100, 10, 50, 50);
    listen(R"(["pointerover","pointerout","pointerenter","pointerleave","pointermove",
              "mouseover","mouseout","mouseenter","mouseleave","mousemove"])");
  }
  // One report and the tick's flush of the moves.
  Lines report(uint32_t phase, double x, double y) {
    // hover leaves its moves queued. Without this flush they would be missing here and turn up at
    // the start of a later report.
    Messages out = hover(phase, x, y);
    events.flush_moves(out);
    return summaries(out);
  }
};

TEST(Hover, TransitionsFollowTheAncestorChains) {
  struct Case {
    double from_x, from_y;
    uint32_t phase;
    double x, y;
    Lines events;
  };
  // Each case first places the mouse on span 3, whose chain is 3, 2, 1. In the last case phase 1
  // decides, not the point: 0,0 lies inside div 2 but is ignored.
  const Case cases[] = {
      // Child to parent: out and leave at the child only, over at the parent, no enter.
      {20, 20, 0, 100, 150,
       {"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3", "pointerover@2",
        "mouseover@2", "pointermove@2", "mousemove@2"}},
      // Between siblings.
      {20, 20, 0, 120, 20,
       {"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3", "pointerover@5",
        "mouseover@5", "pointerenter@5", "mouseenter@5", "pointermove@5", "mousemove@5"}},
      // On one element: moves only.
      {20, 20, 0, 25, 25, {"pointermove@3", "mousemove@3"}},
      // Over empty space: out and leave along the old chain, no moves.
      {20, 20, 0, 500, 500,
       {"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3", "pointerleave@2",
        "mouseleave@2", "pointerleave@1", "mouseleave@1"}},
      // Leaving the widget.
      {20, 20, 1, 0, 0,
       {"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3", "pointerleave@2",
        "mouseleave@2", "pointerleave@1", "mouseleave@1"}},
  };
  for (const Case& c : cases) {
    HoverPage p;
    p.report(0, c.from_x, c.from_y);
    EXPECT_EQ(p.report(c.phase, c.x, c.y), c.events) << c.x << "," << c.y;
  }
}

TEST(Hover, EnteringFromOutsideEntersTheWholeChainOutermostFirst) {
  HoverPage p;
  // With no previous node there is nothing to leave, and the chain is walked in reverse so that
  // parents are entered before children.
  EXPECT_EQ(p.report(0, 20, 20),
            (Lines{"pointerover@3", "mouseover@3", "pointerenter@1", "mouseenter@1",
                   "pointerenter@2", "mouseenter@2", "pointerenter@3", "mouseenter@3",
                   "pointermove@3", "mousemove@3"}));
}

TEST(Hover, EventFieldsCarryTheRelatedNodeAndTheMovement) {
  HoverPage p;
  p.report(0, 20, 20);
  Messages out = p.hover(0, 100, 150);
  // The offsets are measured from the box of span 3 at 10,10, giving 90 and 140; the movement from
  // the last position 20,20, giving 80 and 130.
  EXPECT_EQ(out[0]["ev"].dump(),
            R"({"type":"pointerout","targetId":3,"clientX":100,"clientY":150,"pageX":100,)"
            R"("pageY":150,"offsetX":90,"offsetY":140,"movementX":80,"movementY":130,)"
            R"("button":0,"buttons":0,"detail":0,"modifiers":0,"relatedId":2,"pointerId":1,)"
            R"("pointerType":"mouse","isPrimary":true,"pressure":0})");
  EXPECT_EQ(out[4]["ev"]["relatedId"].dump(), "3") << "pointerover names the node left";
  // A leave keeps the last position: the next move measures from it.
  p.hover(1, 0, 0);
  // The leave already flushed the moves queued by the report at 100,150, so this movement is 110 -
  // 100 = 10 and not a sum with the earlier 80.
  Messages back = p.hover(0, 110, 150);
  p.events.flush_moves(back);
  EXPECT_EQ(back.back()["ev"]["movementX"].dump(), "10");
}

TEST(Hover, NothingWithoutAHoverNodeOrWhileFrozen) {
  HoverPage p;
  EXPECT_TRUE(p.report(1, 0, 0).empty()) << "a leave with no hover node";
  // The host is told of the leave even though no event results, so its own hover state can be
  // cleared.
  EXPECT_EQ(p.host.log, (Lines{"leave"}));
  HoverPage frozen;
  frozen.doc.frozen = true;
  EXPECT_TRUE(frozen.report(0, 20, 20).empty());
  frozen.host.cursor_text = "pointer";
  EXPECT_EQ(frozen.events.cursor(frozen.doc, frozen.host), "auto");
}

TEST(Hover, TheCursorIsTheContainersKeywordTrimmedAndLowered) {
  HoverPage p;
  EXPECT_EQ(p.events.cursor(p.doc, p.host), "auto");
  p.host.cursor_text = "  Pointer ";
  EXPECT_EQ(p.events.cursor(p.doc, p.host), "pointer");
}

}  // namespace
}  // namespace zwidget_events
