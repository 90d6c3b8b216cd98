/*
 * Feeds pointer reports through Events::touch on a scripted host and compares the messages that
 * come back, in order, with the host's log and the pointer, selection and arbiter state left
 * behind. The first argument of touch is the phase: 0 for down, 1 for move, 2 for up and 3 for
 * cancel. State carries over between reports of one page, so a down has to come before the move,
 * up or cancel that builds on it. Tests that expect the platform to take a press turn bubbling on
 * first. The expectations depend on the order of steps inside touch_down, touch_move and
 * touch_end, so reordering those steps changes the lists here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "events/testing/scripted_host.h"

namespace zwidget_events {
namespace {

using testing::json;
using testing::Page;
using testing::summaries;
using testing::Lines;

// body 1 > div 2 > (span 3, span 5); body 1 > div 4 (the sibling of 2); div 7 for captures.
constexpr std::string_view kWidget = R"([
  {"op":"el","id":1,"adopt":"body"},
  {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
  {"op":"el","id":3,"tag":"span"},{"op":"ins","id":3,"parent":2},
  {"op":"el","id":5,"tag":"span"},{"op":"ins","id":5,"parent":2},
  {"op":"el","id":4,"tag":"div"},{"op":"ins","id":4,"parent":1},
  {"op":"el","id":7,"tag":"div"},{"op":"ins","id":7,"parent":1}])";

// Spans 3 and 5 lie inside div 2, and divs 4 and 7 are stacked below it, so (20,20) hits 3,
// (120,20) hits 5, (100,150) hits 2 itself and (100,250) hits 4. The listened types leave out
// pointermove and mousemove, which is why slides add no move lines to the expected lists. Clicks
// are reported although click is not listed.
struct Widget : Page {
  Widget() : Page(kWidget) {
    box(2, 0, 0, 200, 200);
    box(3, 10, 10, 50, 50);
    box(5, 100, 10, 50, 50);
    box(4, 0, 200, 200, 100);
    box(7, 0, 300, 200, 100);
    listen(R"(["pointerdown","pointerup","pointercancel","mousedown","mouseup","contextmenu",
              "dblclick"])");
  }
  // Without this call a press that the arbiter gives to the host still runs to its pointerup,
  // because touch_end hands over only when bubble is set.
  void arbitrate(bool bubble, bool rtl = false) {
    events.receive(json(std::string(R"({"type":"arbitrate","bubble":)") +
                        (bubble ? "true" : "false") + R"(,"rtl":)" + (rtl ? "true" : "false") +
                        "}"));
  }
};

TEST(Touch, ATouchTapCarriesTheTouchPointerFields) {
  Widget w;
  const Messages down = w.touch(0, 20, 20);
  // The claim comes first because touch_down queues it before it fires any DOM event. The
  // exclamation mark appears on touch presses and is absent from the mouse presses below.
  EXPECT_EQ(summaries(down), (Lines{"gesture", "pointerdown@3!", "mousedown@3!"}));
  EXPECT_EQ(down[0].dump(), R"({"type":"gesture","wants":false,"x":false,"y":false,"hold":false})");
  // The offsets are measured from the target's box: 20 - 10 = 10 on both axes. The pointerId of 2
  // is what the page sees for this touch, while the pointers map keeps the same pointer under key
  // 0.
  EXPECT_EQ(down[1]["ev"].dump(),
            R"({"type":"pointerdown","targetId":3,"clientX":20,"clientY":20,"pageX":20,)"
            R"("pageY":20,"offsetX":10,"offsetY":10,"movementX":0,"movementY":0,"button":0,)"
            R"("buttons":1,"detail":0,"modifiers":0,"pointerId":2,"pointerType":"touch",)"
            R"("isPrimary":true,"pressure":0.5})");
  EXPECT_EQ(down[2]["ev"]["pointerId"].dump(), "null") << "mousedown has no pointer fields";
  const Messages up = w.touch(2, 20, 20);
  EXPECT_EQ(summaries(up), (Lines{"pointerup@3", "mouseup@3", "click@3"}));
  EXPECT_EQ(up[0]["ev"]["buttons"].dump(), "0");
  EXPECT_EQ(up[0]["ev"]["pressure"].dump(), "0");
  EXPECT_EQ(up[2]["ev"]["detail"].dump(), "1");
  EXPECT_EQ(up[2]["ev"]["defaultActions"].dump(), "true");
  EXPECT_EQ(w.host.log, (Lines{"doc 0", "doc 2"})) << "a touch lift also clears :hover";
}

TEST(Touch, TheClickGoesToTheOuterOfNestedTargets) {
  struct Case {
    double down_x, down_y, up_x, up_y;
    bool mouse;
    Lines up;
  };
  const Case cases[] = {
      // Down on the element, up on its child: the element.
      {100, 150, 20, 20, true, {"pointerup@3", "mouseup@3", "click@2"}},
      // Down on the child, up on its parent: the parent.
      {20, 20, 100, 150, true, {"pointerup@2", "mouseup@2", "click@2"}},
      // Siblings: no click.
      {20, 20, 120, 20, true, {"pointerup@5", "mouseup@5"}},
      {100, 150, 100, 250, true, {"pointerup@4", "mouseup@4"}},
      // A touch keeps its pointerdown target for pointerup, and still clicks the outer one.
      {20, 20, 100, 150, false, {"pointerup@3", "mouseup@3", "click@2"}},
  };
  // A new widget for each case keeps pointers and the arbiter's last tap from leaking into the
  // next one.
  for (const Case& c : cases) {
    Widget w;
    w.touch(0, c.down_x, c.down_y, 0, c.mouse);
    // No move is sent between down and up, so moved stays false and the touch row still clicks
    // although its lift is far from the press. The arbiter does call that lift a host drag, but
    // with bubbling off it cancels nothing.
    EXPECT_EQ(summaries(w.touch(2, c.up_x, c.up_y, 0, c.mouse)), c.up) << c.down_x << "," << c.up_x;
  }
}

TEST(Touch, ATouchThatSlidPastTheSlopDoesNotClickButAMouseDragDoes) {
  Widget w;
  w.touch(0, 20, 20);
  EXPECT_TRUE(w.touch(1, 30, 20).empty()) << "10 px is inside the slop";
  EXPECT_FALSE(w.events.pointers.at(0).moved);
  // 11 px from the start is past the slop, while the 10 px above is not, so this pair pins the
  // limit from both sides. Once moved is set, coming back would not clear it, and touch_click
  // refuses a touch that has it.
  w.touch(1, 31, 20);
  EXPECT_TRUE(w.events.pointers.at(0).moved);
  EXPECT_EQ(summaries(w.touch(2, 31, 20)), (Lines{"pointerup@3", "mouseup@3"}));

  Widget m;
  m.touch(0, 20, 20, 0, true);
  // The drag covers about 35 px but stays inside box 3, so press and lift share a target. The
  // moved flag bars touches from clicking, not mice.
  m.touch(1, 45, 45, 0, true);
  const Messages up = m.touch(2, 45, 45, 0, true);
  EXPECT_EQ(summaries(up), (Lines{"pointerup@3", "mouseup@3", "click@3"}));
  EXPECT_EQ(up[0]["ev"]["pointerId"].dump(), "1");
  EXPECT_EQ(up[0]["ev"]["pointerType"].as_string(), "mouse");
}

TEST(Touch, ARightClickIsAMenuClickAtOnceWithoutActiveOrSelection) {
  Widget w;
  w.arbitrate(true);
  // Selectable text under the point makes the check on selecting_pointer meaningful: the press is
  // refused for its button, not for want of text.
  w.host.selectable_nodes = {3};
  w.host.add_run("hello", 3, 10, 10);
  // Button 2 makes the arbiter decide inside down, but touch_down applies that decision after
  // firing pointerdown and mousedown, so the cancel and the hand-off come last.
  const Messages down = w.touch(0, 20, 20, 0, true, 2);
  EXPECT_EQ(summaries(down),
            (Lines{"gesture", "pointerdown@3", "mousedown@3", "pointercancel@3",
                   "bubble menu menu-click"}));
  EXPECT_EQ(down[1]["ev"]["buttons"].dump(), "2");
  EXPECT_EQ(down[1]["ev"]["button"].dump(), "2");
  EXPECT_EQ(down[1]["ev"]["pointerId"].dump(), "1");
  EXPECT_EQ(down[1]["ev"]["pointerType"].as_string(), "mouse");
  EXPECT_TRUE(w.host.log.empty()) << "no :active for the secondary button";
  EXPECT_EQ(w.events.selecting_pointer, -1);
  EXPECT_TRUE(w.events.pointers.empty()) << "the platform took the press";

  // A widget that claims holds gets the contextmenu instead.
  Widget claimed;
  claimed.arbitrate(true);
  // This touch action makes the widget claim holds, and the arbiter then gives the right click to
  // the widget with a contextmenu and no cancel.
  claimed.host.touch_actions[3] = "none";
  EXPECT_EQ(summaries(claimed.touch(0, 20, 20, 0, true, 2)),
            (Lines{"gesture", "pointerdown@3", "mousedown@3", "contextmenu@3"}));
  // The pointer outlived the contextmenu, so the lift still finds it. The arbiter restates its
  // earlier decision without a cancel, and the second contextmenu does not come.
  EXPECT_TRUE(summaries(claimed.touch(2, 20, 20, 0, true, 2)) ==
              (Lines{"pointerup@3", "mouseup@3"}))
      << "no click for the secondary button";
}

TEST(Touch, AMousePressOnSelectableTextStartsASelectionAndClaimsHorizontalDrags) {
  Widget w;
  w.host.selectable_nodes = {3};
  w.host.add_run("hello", 3, 10, 10);
  const Messages down = w.touch(0, 31, 20, 0, true);
  // A press that starts a selection claims x in place of whatever the target's chain would claim,
  // so a horizontal drag extends the selection instead of becoming a swipe.
  EXPECT_EQ(down[0].dump(), R"({"type":"gesture","wants":false,"x":true,"y":false,"hold":false})");
  EXPECT_EQ(w.events.selecting_pointer, 0);
  EXPECT_EQ(w.events.selection.anchor_node, 3);
  EXPECT_EQ(w.events.selection.anchor_offset, 2u);
  w.touch(1, 51, 20, 0, true);
  EXPECT_EQ(w.events.selection.focus_offset, 4u);
  // The press sets anchor and focus to the same position and asks for no repaint. The move takes
  // the focus from offset 2 to 4 and asks for one; a move that left the offset unchanged would ask
  // for none.
  EXPECT_EQ(w.host.paint_requests, 1);
  w.touch(2, 51, 20, 0, true);
  EXPECT_EQ(w.events.selecting_pointer, -1);
  EXPECT_EQ(w.events.selection.focus_offset, 4u) << "the selection outlives its pointer";

  // A listener that prevents mousedown on the chain keeps the press from selecting.
  Widget prevented;
  prevented.host.selectable_nodes = {3};
  prevented.host.add_run("hello", 3, 10, 10);
  // The key names div 2, the parent of the pressed span, so this passes only if start_selection
  // walks the ancestors and not just the target.
  prevented.events.receive(json(R"({"type":"preventDefault","keys":["2:mousedown"]})"));
  prevented.touch(0, 31, 20, 0, true);
  EXPECT_EQ(prevented.events.selecting_pointer, -1);
}

TEST(Touch, RightToLeftMirrorsTheLeadingEdge) {
  struct Case {
    bool rtl;
    double x, to_x;
    std::string bubble;
  };
  // For a width of 300, x 295 reaches the arbiter as 5 and counts as the leading edge, so the drag
  // means back; x 5 becomes 295 and gives a swipe. The message keeps the unmirrored x, 260 in the
  // first row.
  const Case cases[] = {
      {true, 295, 260, R"({"type":"bubble","action":"back","gesture":"drag-x","x":260,"y":50,"edge":true})"},
      {true, 5, 40, R"({"type":"bubble","action":"swipe","gesture":"drag-x","x":40,"y":50,"edge":false})"},
      {false, 5, 40, R"({"type":"bubble","action":"back","gesture":"drag-x","x":40,"y":50,"edge":true})"},
  };
  for (const Case& c : cases) {
    Page p(R"([{"op":"el","id":1,"adopt":"body"}])");
    p.box(1, 0, 0, 300, 100);
    p.events.receive(json(std::string(R"({"type":"arbitrate","bubble":true,"rtl":)") +
                          (c.rtl ? "true" : "false") + "}"));
    p.touch(0, c.x, 50);
    const Messages out = p.touch(1, c.to_x, 50);
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().dump(), c.bubble);
  }
}

TEST(Touch, ACancelEndsThePointerWithoutUpOrClick) {
  Widget w;
  w.touch(0, 20, 20);
  EXPECT_EQ(summaries(w.touch(3, 20, 20)), (Lines{"pointercancel@3"}));
  EXPECT_TRUE(w.events.pointers.empty());
  EXPECT_EQ(w.events.primary_pointer, -1);
  // A cancel resets the arbiter instead of asking it for a decision, which also forgets the last
  // tap, so the next press cannot complete a double tap.
  EXPECT_TRUE(w.events.arbiter.idle());
  EXPECT_EQ(w.host.log.back(), "doc 3");

  // The platform takes a vertical drag: pointercancel, then the hand-off.
  Widget v;
  v.arbitrate(true);
  v.touch(0, 20, 20);
  // A touch moving 30 px straight down scrolls the chat whatever the widget claims. The page hears
  // pointercancel before the platform is told to take over.
  EXPECT_EQ(summaries(v.touch(1, 20, 50)), (Lines{"pointercancel@3", "bubble scroll drag-y"}));
  EXPECT_TRUE(v.touch(2, 20, 50).empty()) << "the pointer is gone";
}

TEST(Touch, ACapturedPointerIsCancelledAtItsCaptureNode) {
  Widget w;
  w.arbitrate(true);
  w.touch(0, 20, 20);
  Messages out;
  // The argument is the page's pointerId, 2 for this touch, and the capture lands on the entry
  // stored under key 0.
  w.events.call(w.doc, w.host, 7, "setPointerCapture", json("[2]"), out);
  EXPECT_TRUE(out.empty()) << "gotpointercapture goes only to a listener";
  EXPECT_EQ(w.events.pointers.at(0).capture, 7);
  const Messages cancel = w.touch(1, 20, 60);
  EXPECT_EQ(summaries(cancel), (Lines{"pointercancel@7", "bubble scroll drag-y"}));
  // The box of node 7 starts at y 300, so 60 - 300 = -240. Measuring from the pressed span would
  // give 50.
  EXPECT_EQ(cancel[0]["ev"]["offsetY"].dump(), "-240") << "measured from the capture node's box";
}

// A listened gotpointercapture follows setPointerCapture at its node, once per change, and the
// moves then go to that node.
TEST(Touch, SetPointerCaptureFiresGotPointerCapture) {
  Widget w;
  w.listen(R"(["pointerdown","pointermove","gotpointercapture"])");
  w.touch(0, 20, 20);
  Messages out;
  w.events.call(w.doc, w.host, 7, "setPointerCapture", json("[2]"), out);
  EXPECT_EQ(summaries(out), (Lines{"gotpointercapture@7"}));
  EXPECT_EQ(out[0]["ev"]["pointerType"].dump(), R"("touch")");
  // The call appends to the list it is given, so the first event has to be removed before checking
  // that the repeat adds nothing.
  out.clear();
  w.events.call(w.doc, w.host, 7, "setPointerCapture", json("[2]"), out);
  EXPECT_TRUE(out.empty()) << "the node already holds the capture";
  w.events.call(w.doc, w.host, 7, "setPointerCapture", json("[9]"), out);
  EXPECT_TRUE(out.empty()) << "no such pointer";
}

TEST(Touch, ASecondDownWithAnActiveIdReplacesItSilently) {
  Widget w;
  w.touch(0, 20, 20);
  // The new state overwrites the old entry, so span 3 gets neither a pointerup nor a
  // pointercancel, and a new claim is sent for the new target.
  EXPECT_EQ(summaries(w.touch(0, 120, 20)), (Lines{"gesture", "pointerdown@5!", "mousedown@5!"}));
  EXPECT_EQ(w.events.pointers.size(), 1u);
  EXPECT_EQ(w.events.pointers.at(0).target, 5);
}

TEST(Touch, PointsThatAreNotNumbersNeverReachTheHitTestOrTheArbiter) {
  const double nan = std::nan("");
  Widget w;
  EXPECT_TRUE(w.touch(0, nan, 20).empty());
  EXPECT_TRUE(w.events.pointers.empty());
  w.touch(0, 20, 20);
  // One bad coordinate rejects the whole report, so the good x is not stored either.
  EXPECT_TRUE(w.touch(1, 20, nan).empty());
  EXPECT_EQ(w.events.pointers.at(0).y, 20);
  // An up at no point still ends the pointer, at its last position.
  const Messages up = w.touch(2, nan, nan);
  // touch_end falls back to the stored (20,20) for the arbiter and the hit test, so the lift
  // counts as a tap on span 3 and still clicks.
  EXPECT_EQ(summaries(up), (Lines{"pointerup@3", "mouseup@3", "click@3"}));
  EXPECT_EQ(up[0]["ev"]["clientX"].dump(), "20");
  EXPECT_TRUE(w.events.pointers.empty());
  Messages ignored;
  EXPECT_EQ(w.events.claim_at(w.doc, w.host, nan, 0, ignored), Claim{});
}

TEST(Touch, AFrozenDocumentTakesNoInput) {
  Widget w;
  w.doc.frozen = true;
  EXPECT_TRUE(w.touch(0, 20, 20).empty());
  EXPECT_TRUE(w.events.pointers.empty());
  EXPECT_TRUE(w.host.log.empty());
  // A host cursor other than auto shows that the answer comes from the freeze and not from the
  // host.
  w.host.cursor_text = "pointer";
  EXPECT_EQ(w.events.cursor(w.doc, w.host), "auto");
}

TEST(Touch, SettlingIntoAFreezeDropsThePointers) {
  Widget w;
  // These two switches make the press's own style change freeze the document while it settles. The
  // claim was queued before the press reached the layout document, so it survives, while the DOM
  // events that follow do not.
  w.host.styles_change = true;
  w.host.freeze_on_animate = true;
  const Messages down = w.touch(0, 20, 20);
  EXPECT_EQ(summaries(down), (Lines{"gesture"})) << "the press froze the widget";
  EXPECT_TRUE(w.events.pointers.empty());
}

TEST(Touch, AClickInsideASummaryTogglesItsDetails) {
  Page p(R"([{"op":"el","id":1,"adopt":"body"},
    {"op":"el","id":2,"tag":"details"},{"op":"ins","id":2,"parent":1},
    {"op":"el","id":3,"tag":"summary"},{"op":"ins","id":3,"parent":2}])");
  p.box(2, 0, 0, 100, 100);
  p.box(3, 0, 0, 100, 20);
  p.host.size_changed = true;
  p.touch(0, 5, 5);
  const Messages up = p.touch(2, 5, 5);
  // The click is fired before its default action, so the page sees it ahead of the toggle. The
  // size report waits for the forced render, since it has to measure the opened details.
  EXPECT_EQ(summaries(up), (Lines{"click@3", "toggle@2", "size"}));
  EXPECT_EQ(up[1]["ev"]["open"].dump(), "true");
  EXPECT_EQ(p.host.renders, 1) << "the toggle renders before the size report";
}

}  // namespace
}  // namespace zwidget_events
