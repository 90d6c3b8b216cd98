// Scripted input through the hosted renderer end: coalesced moves, resize reports, holds, the
// script's control messages and the application's claim queries.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "helper/testing/scripted_widget.h"

namespace zwidget_helper::glue::scripted_queue {
namespace {

using scripted::kPress;
using scripted::Lines;
using scripted::Widget;

// ---- Queueing and the gate ----

TEST(HostedQueue, MovesCoalesceUntilTheNextEventOrTick) {
  // The scripted touch ends with a tick, so this test calls the hosted end directly wherever moves
  // have to stay queued.
  Widget w(R"(["pointermove","pointerup"])");
  w.touch(0, 20, 20, true);
  w.clock_ms += 16;
  w.touch(1, 40, 20, true);
  EXPECT_EQ(w.event("pointermove")["ev"]["movementX"].dump(), "20") << "the tick flushed it";
  // These moves are only merged, with no message yet. The sum runs from the last reported x, 40,
  // to 46, so movementX is 6 and clientX is the latest position.
  w.out.clear();
  // Three moves between two ticks, then the lift.
  for (double x : {41.0, 43.0, 46.0}) w.keep(w.hosted->touch(1, 0, true, true, x, 20, 0, 0));
  EXPECT_TRUE(w.out.empty());
  // The lift must push the waiting move out ahead of itself, or the widget would see the pointer
  // rise before it arrived.
  w.keep(w.hosted->touch(2, 0, true, true, 46, 20, 0, 0));
  EXPECT_EQ(w.lines(), (Lines{"pointermove@3", "pointerup@3", "click@3"}));
  EXPECT_EQ(w.out[0]["ev"]["movementX"].dump(), "6");
  EXPECT_EQ(w.out[0]["ev"]["clientX"].dump(), "46");
}

// A later move merges into the entry already waiting for its key and keeps that entry's place, so
// pointer 2 stays first though it also moved last.
TEST(HostedQueue, MovesKeyByTypeAndPointer) {
  // Two touch pointers, 2 and 3, moving 2, 3, 2 between ticks: one message each, 2 first.
  Widget w(R"(["pointermove"])");
  w.keep(w.hosted->touch(0, 2, true, false, 20, 20, 0, 0));
  w.keep(w.hosted->touch(0, 3, false, false, 120, 20, 0, 0));
  w.tick();
  w.out.clear();
  w.keep(w.hosted->touch(1, 2, true, false, 20, 40, 0, 0));
  w.keep(w.hosted->touch(1, 3, false, false, 120, 40, 0, 0));
  w.keep(w.hosted->touch(1, 2, true, false, 20, 45, 0, 0));
  EXPECT_TRUE(w.out.empty());
  w.tick();
  EXPECT_EQ(w.lines(), (Lines{"pointermove@3", "pointermove@5"}));
  EXPECT_EQ(w.out[0]["ev"]["pointerId"].dump(), "4");
  // From y 20 by way of 40 to 45, both moves of the first finger add up to 25.
  EXPECT_EQ(w.out[0]["ev"]["movementY"].dump(), "25");
  EXPECT_EQ(w.out[1]["ev"]["pointerId"].dump(), "5");

  // A pointermove and a mousemove of one pointer are two keys.
  Widget m(R"(["pointermove","mousemove"])");
  m.keep(m.hosted->hover(0, 0, 20, 20));
  m.keep(m.hosted->hover(0, 0, 25, 20));
  m.tick();
  EXPECT_EQ(m.lines(), (Lines{"pointermove@3", "mousemove@3"}));
  // The merged distance counts the first hover too, from 0 to 20, and then the 5 px to 25.
  EXPECT_EQ(m.out[0]["ev"]["movementX"].dump(), "25");
}

// Moves still in the queue belong to a widget that no longer takes input. They must neither go out
// with the next tick nor keep asking for one.
TEST(HostedQueue, AFreezeDropsThePendingMoves) {
  Widget w(R"(["pointermove"])");
  w.keep(w.hosted->hover(0, 0, 20, 20));
  w.keep(w.hosted->hover(0, 0, 25, 20));
  w.control(R"({"type":"frozen","reason":"paused"})");
  w.tick();
  EXPECT_TRUE(w.out.empty()) << w.lines().front();
  EXPECT_FALSE(w.hosted->wants_tick());
}

// Observing a node gives one report of its present size, and after that a report only when the
// size has changed.
TEST(HostedQueue, ResizeObservationsReportOnceALayoutIsCurrent) {
  Widget w("[]");
  w.control(R"({"type":"ops","ops":[{"op":"call","id":7,"method":"observeResize"}]})");
  w.tick();
  EXPECT_EQ(w.lines(), (Lines{R"({"type":"resize","entries":[{"id":7,"width":200,"height":100}]})"}));
  w.out.clear();
  w.clock_ms += 100;
  w.tick();
  EXPECT_TRUE(w.out.empty()) << "no change, no report";
  // A batch of 1000 operations waits for the tick's render: no report from the batch itself.
  std::string big = R"({"type":"ops","ops":[{"op":"attr","id":7,"name":"style","value":"height:50px"})";
  // With the style change before it this makes exactly 1000 operations, enough to put off the
  // render. The title changes do not affect the layout.
  for (int i = 0; i < 999; ++i) big += R"(,{"op":"attr","id":4,"name":"title","value":"x"})";
  w.clock_ms += 100;
  w.control(big + "]}");
  ASSERT_TRUE(w.hosted->shadow().render_pending);
  EXPECT_TRUE(w.out.empty()) << w.lines().front();
  w.clock_ms += 100;
  w.tick();
  // The widget's own size comes before the entries of its nodes. Node 7 starts at y 300 and is now
  // 50 px high, which makes the height 350.
  EXPECT_EQ(w.lines(),
            (Lines{R"({"type":"size","width":300,"height":350,"innerWidth":300,"innerHeight":350,"dpr":1})",
                   R"({"type":"resize","entries":[{"id":7,"width":200,"height":50}]})"}));
}

// Who gets the hold depends on the claim made at the press. Unclaimed, the platform takes it and
// the widget sees a pointercancel; claimed through touch-action, the widget gets a contextmenu and
// no hand-off happens.
TEST(HostedQueue, AHoldFiresAt500MsOnlyForAnUndecidedTouch) {
  const std::string cancel = "pointercancel@4";
  const std::string hold =
      R"({"type":"bubble","action":"menu","gesture":"hold","x":50,"y":250,"edge":false})";
  struct Case {
    const char* name;
    bool mouse, claim, frozen;
    Lines at_500;
  };
  const Case cases[] = {
      {"the platform's hold", false, false, false, {cancel, hold}},
      {"the widget's hold", false, true, false, {"contextmenu@4"}},
      {"a mouse never holds", true, false, false, {}},
      {"a frozen widget never holds", false, false, true, {}},
  };
  for (const Case& c : cases) {
    Widget w(R"(["pointercancel","contextmenu"])", c.claim ? ".s{touch-action:none}" : "");
    w.control(R"({"type":"arbitrate","bubble":true})");
    w.touch(0, 50, 250, c.mouse);
    // The freeze comes after the press, so it has to stop a hold that is already being timed.
    if (c.frozen) w.control(R"({"type":"frozen","reason":"paused"})");
    w.out.clear();
    if (!c.mouse && !c.frozen) {
      // The wait is in seconds: right after the press the whole 500 ms remain.
      EXPECT_NEAR(w.hosted->next_tick_in(), 0.5, 1e-9) << c.name;
    }
    // One millisecond short nothing may fire or ask for a tick, and at exactly 500 ms it must, so
    // the limit itself counts as reached.
    w.clock_ms += 499;
    EXPECT_FALSE(w.hosted->wants_tick()) << c.name;
    w.tick();
    EXPECT_TRUE(w.out.empty()) << c.name;
    w.clock_ms += 1;
    EXPECT_EQ(w.hosted->wants_tick(), !c.at_500.empty()) << c.name;
    w.tick();
    EXPECT_EQ(w.lines(), c.at_500) << c.name;
    w.out.clear();
    w.clock_ms += 1000;
    w.tick();
    EXPECT_TRUE(w.out.empty()) << c.name << ": only once";
  }
}

// Entries that are not text, such as the 3, are skipped without spoiling the rest of the list.
TEST(HostedGate, ListenKeepsTheTextTypesOnly) {
  Widget w(R"(["click",3,"pointermove"])");
  EXPECT_EQ(w.hosted->core().listeners, (std::set<std::string>{"click", "pointermove"}));
  w.hover(0, 20, 20);
  EXPECT_EQ(w.lines(), (Lines{"pointermove@3"}));
}

// The touch flag counts only together with bubble. With bubble off, the same mouse press stays a
// mouse.
TEST(HostedGate, ArbitrateTouchTurnsMiceIntoTouchOnlyWhenBubbling) {
  struct Case {
    const char* arbitrate;
    const char* pointer_type;
  };
  const Case cases[] = {
      {R"({"type":"arbitrate","bubble":true,"touch":true})", R"("touch")"},
      {R"({"type":"arbitrate","bubble":false,"touch":true})", R"("mouse")"},
  };
  for (const Case& c : cases) {
    Widget w(kPress);
    w.control(c.arbitrate);
    w.touch(0, 20, 20, true);
    EXPECT_EQ(w.event("pointerdown")["ev"]["pointerType"].dump(), c.pointer_type) << c.arbitrate;
  }
}

// ---- The application's ClaimQuery ----

TEST(HostedClaim, TheClaimFollowsTouchActionAndPreventedPresses) {
  struct Case {
    const char* name;
    const char* css;
    // A key is a node id and an event type. A prevented pointerdown claims x but leaves the hold
    // to the platform.
    const char* prevent;  // a "preventDefault" message, or empty
    double x, y;
    zwidget_remote::GestureClaim claim;
  };
  const Case cases[] = {
      {"nothing", "", "", 50, 250, {false, false, false}},
      {"none", ".s{touch-action:none}", "", 50, 250, {true, false, true}},
      {"pan-y", ".s{touch-action:pan-y}", "", 50, 250, {true, false, false}},
      {"pan-x", ".s{touch-action:PAN-X}", "", 50, 250, {false, false, false}},
      {"pan-x under pan-y", ".p{touch-action:pan-y}.a{touch-action:pan-x}", "", 20, 20,
       {true, false, false}},
      {"pan-y under none", ".p{touch-action:none}.a{touch-action:pan-y}", "", 20, 20,
       {true, false, true}},
      {"a prevented pointerdown", "", R"({"type":"preventDefault","keys":["4:pointerdown"]})",
       50, 250, {true, false, false}},
      {"a prevented touchstart on the parent only", "",
       R"({"type":"preventDefault","keys":["2:touchstart"]})", 20, 20, {false, false, false}},
      {"empty space", ".s{touch-action:none}", "", 250, 500, {false, false, false}},
  };
  for (const Case& c : cases) {
    Widget w(kPress, c.css);
    if (*c.prevent) w.control(c.prevent);
    // Messages from the setup are dropped here, so the check below shows that asking for the claim
    // sends nothing itself.
    w.out.clear();
    EXPECT_EQ(w.claim(c.x, c.y), c.claim) << c.name;
    EXPECT_TRUE(w.out.empty()) << c.name;
    // The pointerdown's claim message carries the same flags.
    w.touch(0, c.x, c.y);
    ASSERT_FALSE(w.out.empty()) << c.name;
    // The text comparison depends on the order of the keys, so they are set in the order in which
    // the message is written.
    Json expected = Json::object(5);
    expected.set("type", "gesture");
    expected.set("wants", false);
    expected.set("x", c.claim.x);
    expected.set("y", false);
    expected.set("hold", c.claim.hold);
    EXPECT_EQ(w.out[0].dump(), expected.dump()) << c.name;
  }
  // Points that are not numbers claim nothing.
  Widget w(kPress, ".s{touch-action:none}");
  // At y 250 a real x such as 50 would hit the element and claim x and hold, so the empty claim is
  // due to the bad coordinate.
  EXPECT_EQ(w.claim(std::nan(""), 250), zwidget_remote::GestureClaim{});
}
}  // namespace
}  // namespace zwidget_helper::glue::scripted_queue
