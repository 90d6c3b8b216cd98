// Scripted input through the hosted renderer end: presses, clicks, hand-offs, hover transitions
// and a frozen widget, each as the whole list of messages the reports produce.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helper/testing/scripted_widget.h"

namespace zwidget_helper::glue::scripted_input {
namespace {

using scripted::kHover;
using scripted::kNoClaim;
using scripted::kPress;
using scripted::Lines;
using scripted::Widget;

// One scripted press and the whole list of lines it must give. A line is the event's type and the
// id of its target node, and a trailing "!" marks an event whose trusted flag is false.
struct PressCase {
  const char* name;
  // True for a mouse, false for a finger. A mouse's up goes to whatever lies under the pointer by
  // then, while a finger's up stays with the node it went down on.
  bool mouse;
  double down_x, down_y;
  std::vector<std::pair<double, double>> moves;
  double up_x, up_y;
  Lines expected;
};

// The click goes to whichever of the down and up nodes contains the other. Down on 3 and up on its
// parent 2 clicks 2, in either order. Siblings 3 and 5 share parent 2, yet neither they nor the
// parent get a click.
TEST(HostedInput, PressesClickTheOuterOfNestedTargetsOnly) {
  const std::string claim(kNoClaim);
  // The two slid touches sit on both sides of the slop: from x 20 to 30 is 10 px and still clicks,
  // to 31 is 11 px and does not. The mouse has no such limit, as it moves 25 px both ways and
  // clicks.
  const PressCase cases[] = {
      {"down on an element, up on its child", true, 100, 150, {}, 20, 20,
       {claim, "pointerdown@2", "mousedown@2", "pointerup@3", "mouseup@3", "click@2"}},
      {"down on a child, up on its parent", true, 20, 20, {}, 100, 150,
       {claim, "pointerdown@3", "mousedown@3", "pointerup@2", "mouseup@2", "click@2"}},
      {"siblings under one parent", true, 20, 20, {}, 120, 20,
       {claim, "pointerdown@3", "mousedown@3", "pointerup@5", "mouseup@5"}},
      {"siblings under the body", true, 100, 150, {}, 100, 250,
       {claim, "pointerdown@2", "mousedown@2", "pointerup@4", "mouseup@4"}},
      {"a touch keeps its target and clicks the outer one", false, 20, 20, {}, 100, 150,
       {claim, "pointerdown@3!", "mousedown@3!", "pointerup@3", "mouseup@3", "click@2"}},
      {"a touch that slid 11 px", false, 20, 20, {{31, 20}}, 31, 20,
       {claim, "pointerdown@3!", "mousedown@3!", "pointerup@3", "mouseup@3"}},
      {"a touch inside the 10 px slop", false, 20, 20, {{30, 20}}, 30, 20,
       {claim, "pointerdown@3!", "mousedown@3!", "pointerup@3", "mouseup@3", "click@3"}},
      {"a mouse drag", true, 20, 20, {{45, 45}}, 45, 45,
       {claim, "pointerdown@3", "mousedown@3", "pointerup@3", "mouseup@3", "click@3"}},
  };
  for (const PressCase& c : cases) {
    // Each case needs a new widget, because two taps in quick succession on one widget would pair
    // into a double click.
    Widget w(kPress);
    w.touch(0, c.down_x, c.down_y, c.mouse);
    for (const auto& [x, y] : c.moves) {
      w.clock_ms += 16;
      w.touch(1, x, y, c.mouse);
    }
    w.clock_ms += 16;
    w.touch(2, c.up_x, c.up_y, c.mouse);
    EXPECT_EQ(w.lines(), c.expected) << c.name;
  }
}

// The down events are untrusted because a finger that has just landed may still turn into a scroll
// or a hold. The up events and the click are trusted.
TEST(HostedInput, ATouchTapCarriesTheTouchPointerFieldsAndTrust) {
  Widget w(R"(["pointerdown","pointerup","mousedown","mouseup"])");
  // Click is not in this list, yet it is reported below: a click does not depend on the listeners
  // as the pointer and mouse events do.
  w.touch(0, 20, 20);
  w.clock_ms += 50;
  w.touch(2, 20, 20);
  EXPECT_EQ(w.lines(), (Lines{std::string(kNoClaim), "pointerdown@3!", "mousedown@3!",
                              "pointerup@3", "mouseup@3", "click@3"}));
  // The offsets are 10 because node 3 starts at 10, 10 and the tap is at 20, 20. The pointer id is
  // the platform's pointer number plus 2, so finger 0 becomes 2; the mouse has id 1.
  EXPECT_EQ(w.out[1]["ev"].dump(),
            R"({"type":"pointerdown","targetId":3,"clientX":20,"clientY":20,"pageX":20,)"
            R"("pageY":20,"offsetX":10,"offsetY":10,"movementX":0,"movementY":0,"button":0,)"
            R"("buttons":1,"detail":0,"modifiers":0,"pointerId":2,"pointerType":"touch",)"
            R"("isPrimary":true,"pressure":0.5})");
  EXPECT_EQ(w.out[1]["trusted"].dump(), "false");
  EXPECT_EQ(w.out[2]["trusted"].dump(), "false");
  EXPECT_EQ(w.out[3]["ev"]["pointerId"].dump(), "2");
  EXPECT_EQ(w.out[3]["ev"]["pointerType"].dump(), R"("touch")");
  EXPECT_EQ(w.out[3]["trusted"].dump(), "true");
  EXPECT_EQ(w.out[5]["trusted"].dump(), "true");
  EXPECT_EQ(w.out[5]["ev"]["detail"].dump(), "1");
}

// The hand-off comes with the press itself, before any move, hold or lift. The widget still gets
// its down events first, and then a pointercancel that ends the press.
TEST(HostedInput, TheSecondaryButtonIsAMenuClickAtOnceWithoutSelectionOrActive) {
  Widget w(kPress, ".a{user-select:text}.a:active{background-color:rgb(255,0,0)}", "hello");
  // The platform gets bubble messages only after this arbitrate message has turned them on.
  w.control(R"({"type":"arbitrate","bubble":true})");
  w.touch(0, 20, 20, true, 2);
  EXPECT_EQ(w.lines(),
            (Lines{std::string(kNoClaim), "pointerdown@3", "mousedown@3", "pointercancel@3",
                   R"({"type":"bubble","action":"menu","gesture":"menu-click","x":20,"y":20,"edge":false})"}));
  const Json& down = w.event("pointerdown");
  EXPECT_EQ(down["ev"]["button"].dump(), "2");
  EXPECT_EQ(down["ev"]["buttons"].dump(), "2");
  EXPECT_EQ(down["ev"]["pointerId"].dump(), "1");
  // The style makes this text selectable, so it is the button that keeps the press from starting a
  // selection.
  EXPECT_EQ(w.hosted->selected_text(), std::nullopt);
  // No :active: nothing red is painted.
  for (const zwidget_wire::PaintCommand& c : w.hosted->paint()) {
    EXPECT_FALSE(c.kind == zwidget_wire::PaintKind::fill_rect && c.color.r == 255 &&
                 c.color.g == 0 && c.color.b == 0 && c.color.a == 255);
  }
}

// A press on selectable text claims the horizontal axis, so that the platform does not take the
// drag as a swipe while the selection grows.
TEST(HostedInput, AMousePressOnTextClaimsHorizontalDragsAndSelects) {
  // Text is selectable only where user-select says so; the runs are 15 px a character.
  Widget w(kPress, ".a{user-select:text}", "hello world");
  w.touch(0, 12, 20, true);
  ASSERT_FALSE(w.out.empty());
  EXPECT_EQ(w.out[0].dump(), R"({"type":"gesture","wants":false,"x":true,"y":false,"hold":false})");
  w.clock_ms += 16;
  w.touch(1, 44, 20, true);
  w.touch(2, 44, 20, true);
  // The element starts at x 10, so the press at 12 is 2 px in and falls before the first
  // character. The lift at 44 is 34 px in, nearest the boundary at 30, which is two characters:
  // "he".
  EXPECT_EQ(w.hosted->selected_text(), std::optional<std::string>("he"));
  EXPECT_EQ(w.lines(), (Lines{R"({"type":"gesture","wants":false,"x":true,"y":false,"hold":false})",
                              "pointerdown@3", "mousedown@3", "pointerup@3", "mouseup@3",
                              "click@3"}));

  // Without user-select: text the same press selects nothing and claims nothing.
  Widget plain(kPress, "", "hello world");
  plain.touch(0, 12, 20, true);
  ASSERT_FALSE(plain.out.empty());
  EXPECT_EQ(plain.out[0].dump(), kNoClaim);
  plain.touch(2, 44, 20, true);
  EXPECT_EQ(plain.hosted->selected_text(), std::nullopt);
}

// A swipe inwards from the edge where reading starts means back, and one from the opposite edge is
// a plain swipe. The widget is 300 px wide, so 295 is 5 px from the right edge, the starting edge
// when rtl is true.
TEST(HostedInput, TheBackEdgeFollowsTheReadingDirection) {
  struct Case {
    bool rtl;
    double x, to_x;
    std::string bubble;
  };
  const Case cases[] = {
      {true, 295, 260,
       R"({"type":"bubble","action":"back","gesture":"drag-x","x":260,"y":100,"edge":true})"},
      {true, 5, 40,
       R"({"type":"bubble","action":"swipe","gesture":"drag-x","x":40,"y":100,"edge":false})"},
      {false, 5, 40,
       R"({"type":"bubble","action":"back","gesture":"drag-x","x":40,"y":100,"edge":true})"},
  };
  for (const Case& c : cases) {
    Widget w(kPress);
    w.control(std::string(R"({"type":"arbitrate","bubble":true,"rtl":)") +
              (c.rtl ? "true" : "false") + "}");
    w.touch(0, c.x, 100);
    w.clock_ms += 16;
    w.touch(1, c.to_x, 100);
    ASSERT_FALSE(w.out.empty());
    // The hand-off is the last message, after the claim and the events of the press. Its x is
    // where the finger has got to, 260 or 40, while edge is judged by where it went down.
    EXPECT_EQ(w.out.back().dump(), c.bubble) << c.rtl << " " << c.x;
  }
}

// Once a pointer is cancelled its press is over, so the lift sent afterwards must add nothing to
// the list.
TEST(HostedInput, ACancelGivesPointercancelWithoutUpOrClick) {
  Widget w(kPress);
  w.touch(0, 20, 20);
  w.clock_ms += 16;
  w.touch(3, 20, 20);
  w.touch(2, 20, 20);
  EXPECT_EQ(w.lines(),
            (Lines{std::string(kNoClaim), "pointerdown@3!", "mousedown@3!", "pointercancel@3"}));

  // The platform takes a vertical drag: pointercancel and the hand-off, then nothing.
  Widget v(kPress);
  v.control(R"({"type":"arbitrate","bubble":true})");
  v.touch(0, 20, 20);
  v.clock_ms += 16;
  // Moving 30 px straight down is a vertical drag, which the widget has not claimed, so the
  // platform takes it as a scroll.
  v.touch(1, 20, 50);
  v.touch(2, 20, 50);
  EXPECT_EQ(v.lines(),
            (Lines{std::string(kNoClaim), "pointerdown@3!", "mousedown@3!", "pointercancel@3",
                   R"({"type":"bubble","action":"scroll","gesture":"drag-y","x":20,"y":50,"edge":false})"}));
}

// Capture moves the pointer's later events to the capturing node, wherever the finger is. The
// cancel must therefore name node 7 and not node 3, where the press began.
TEST(HostedInput, ACapturedPointerIsCancelledAtItsCaptureNode) {
  Widget w(kPress);
  w.control(R"({"type":"arbitrate","bubble":true})");
  w.touch(0, 20, 20);
  // The argument 2 is the pointer id that the first finger's events carry, so the capture must
  // come while that finger is down.
  w.control(R"({"type":"ops","ops":[{"op":"call","id":7,"method":"setPointerCapture","args":[2]}]})");
  w.clock_ms += 16;
  w.touch(1, 20, 60);
  EXPECT_EQ(w.lines(),
            (Lines{std::string(kNoClaim), "pointerdown@3!", "mousedown@3!", "pointercancel@7",
                   R"({"type":"bubble","action":"scroll","gesture":"drag-y","x":20,"y":60,"edge":false})"}));
  // Offsets are taken from the capture node even when the pointer lies outside it: node 7 starts
  // at y 300 and the finger is at 60, which gives -240.
  EXPECT_EQ(w.event("pointercancel")["ev"]["offsetY"].dump(), "-240");

  // The platform's own cancel of a captured pointer: pointercancel at the capture node only.
  Widget c(kPress);
  c.touch(0, 20, 20);
  c.control(R"({"type":"ops","ops":[{"op":"call","id":7,"method":"setPointerCapture","args":[2]}]})");
  c.clock_ms += 16;
  c.touch(3, 20, 20);
  c.touch(2, 20, 20);
  EXPECT_EQ(c.lines(),
            (Lines{std::string(kNoClaim), "pointerdown@3!", "mousedown@3!", "pointercancel@7"}));
}

// A double click uses up its two taps. The third tap comes as soon after the second as the second
// did after the first, but it starts a new count.
TEST(HostedInput, TwoQuickTapsGiveADoubleClickAndAThirdAPlainClick) {
  Widget w(kPress);
  for (int tap = 0; tap < 3; ++tap) {
    // The taps land 10 px apart, at 20, 30 and 40, so a pair need not hit the same point.
    w.touch(0, 20 + tap * 10, 20);
    w.clock_ms += 50;
    w.touch(2, 20 + tap * 10, 20);
    w.clock_ms += 100;
  }
  const std::string claim(kNoClaim);
  EXPECT_EQ(w.lines(),
            (Lines{claim, "pointerdown@3!", "mousedown@3!", "pointerup@3", "mouseup@3", "click@3",
                   claim, "pointerdown@3!", "mousedown@3!", "pointerup@3", "mouseup@3", "click@3",
                   "dblclick@3", claim, "pointerdown@3!", "mousedown@3!", "pointerup@3",
                   "mouseup@3", "click@3"}));
  Lines details;
  // The search for "click" also finds "dblclick", so four details come from three taps.
  for (const Json& m : w.out)
    if (type_of(m) == "event" && m["ev"]["type"].as_string().find("click") != std::string::npos)
      details.push_back(m["ev"]["detail"].dump());
  // In order: the first click, the second click, its dblclick, and the third click, which is back
  // at 1.
  EXPECT_EQ(details, (Lines{"1", "2", "2", "1"}));
}

// Out and over name just the old and new nodes, while leave and enter go to those nodes of the two
// chains that are not shared. From 3 to its parent 2 only node 3 is left, and 2 gets no enter
// because the pointer was inside it already.
TEST(HostedInput, HoverTransitionsFollowTheAncestorChains) {
  struct Case {
    const char* name;
    // The hover phase: 0 is a move to the point, 1 is the pointer leaving the widget, where the
    // point plays no part.
    uint32_t leave;
    double x, y;
    Lines expected;
  };
  const Case cases[] = {
      {"child to parent", 0, 100, 150,
       {"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3", "pointerover@2",
        "mouseover@2", "pointermove@2", "mousemove@2"}},
      {"between siblings", 0, 120, 20,
       {"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3", "pointerover@5",
        "mouseover@5", "pointerenter@5", "mouseenter@5", "pointermove@5", "mousemove@5"}},
      {"on one element", 0, 25, 25, {"pointermove@3", "mousemove@3"}},
      {"leaving the widget", 1, 0, 0,
       {"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3", "pointerleave@2",
        "mouseleave@2", "pointerleave@1", "mouseleave@1"}},
  };
  for (const Case& c : cases) {
    Widget w(kHover);
    // The first hover puts the pointer on node 3. Its own messages are cleared so that the list
    // holds the transition alone.
    w.hover(0, 20, 20);
    w.out.clear();
    w.clock_ms += 16;
    w.hover(c.leave, c.x, c.y);
    EXPECT_EQ(w.lines(), c.expected) << c.name;
  }
}

// Entering runs from the body inwards, 1, 2, 3, and leaving runs outwards, 3, 2, 1. A point below
// the content has no node, so nothing is entered and no move is reported.
TEST(HostedInput, HoverOverEmptySpaceLeavesTheOldChain) {
  Widget w(kHover);
  w.hover(0, 20, 20);
  EXPECT_EQ(w.lines(), (Lines{"pointerover@3", "mouseover@3", "pointerenter@1", "mouseenter@1",
                              "pointerenter@2", "mouseenter@2", "pointerenter@3", "mouseenter@3",
                              "pointermove@3", "mousemove@3"}));
  w.out.clear();
  w.clock_ms += 16;
  w.hover(0, 250, 500);
  EXPECT_EQ(w.lines(), (Lines{"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3",
                              "pointerleave@2", "mouseleave@2", "pointerleave@1",
                              "mouseleave@1"}));
}

// Without an earlier hover there is no chain to leave, so no out or leave events may be made up.
TEST(HostedInput, ALeaveWithNoHoverNodeSaysNothing) {
  Widget w(kHover);
  w.hover(1, 0, 0);
  EXPECT_TRUE(w.out.empty());
}

// The freeze comes while the pointer rests on an element with its own cursor, so the test shows
// that the old cursor does not outlast it.
TEST(HostedInput, AFrozenWidgetTakesNoInputAndShowsTheAutoCursor) {
  // The closing bracket of the hover list is cut off so that the press types can be added to the
  // same JSON array.
  Widget w(std::string(kHover).substr(0, kHover.size() - 1) +
               R"(,"pointerdown","pointerup","mousedown","mouseup"])",
           ".a{cursor:pointer}");
  w.hover(0, 20, 20);
  EXPECT_EQ(w.hosted->cursor(), "pointer");
  w.control(R"({"type":"frozen","reason":"paused"})");
  w.out.clear();
  w.clock_ms += 16;
  w.hover(0, 120, 20);
  w.touch(0, 20, 20);
  w.touch(2, 20, 20);
  EXPECT_EQ(w.claim(20, 20), zwidget_remote::GestureClaim{});
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(w.out.empty()) << w.lines().front();
  EXPECT_EQ(w.hosted->cursor(), "auto");
}
}  // namespace
}  // namespace zwidget_helper::glue::scripted_input
