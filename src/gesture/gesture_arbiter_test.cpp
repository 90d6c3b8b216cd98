/*
 * Plays scripted presses against a `GestureArbiter` and checks each decision it returns. A script
 * is a list of steps built by the small helpers below; the runner makes one arbiter per script, so
 * the press and the last tap carry over from step to step but not from script to script. Decisions
 * are compared as text, which lets a failure show what was decided. The later tests read the
 * arbiter's fields, hold deadline and names directly, because a list of returned decisions cannot
 * show them.
 */
#include "gesture/gesture_arbiter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwidget_gesture {
namespace {

using G = Gesture;
using A = Action;
using O = Owner;
using W = WidgetEvent;
constexpr PointerKind kTouch = PointerKind::kTouch;
constexpr PointerKind kMouse = PointerKind::kMouse;
// One bit in each of the three claim bytes, 0x010101. The scripts use it to show which presses go
// to the host in spite of a full claim.
constexpr uint32_t kClaimAll = kClaimX | kClaimY | kClaimHold;

// `kReset` is the one operation without a decision to compare.
enum class Op { kDown, kMove, kUp, kTick, kReset };

// One call on the arbiter and the decision it must return (nullopt: nothing, idle).
struct Step {
  // The helpers below fill these fields by position, so their order must stay in step with the
  // braces there.
  Op op;
  double t = 0, x = 0, y = 0;
  uint32_t claim = 0;
  PointerKind kind = kTouch;
  int32_t button = 0;
  // An empty value is itself an expectation: the arbiter is idle and must return nothing.
  std::optional<GestureDecision> want;
};

// `want` stands before the claim so that a plain touch press needs no further arguments. It is not
// optional, since a down gives a decision in any state.
Step down(double t, double x, double y, GestureDecision want, uint32_t claim = 0,
          PointerKind kind = kTouch, int32_t button = 0) {
  return {Op::kDown, t, x, y, claim, kind, button, want};
}
// A move passes no claim, kind or button: the arbiter keeps those from the down, and the fillers
// here are not handed to it.
Step move(double t, double x, double y, std::optional<GestureDecision> want) {
  return {Op::kMove, t, x, y, 0, kTouch, 0, want};
}
Step up(double t, double x, double y, std::optional<GestureDecision> want) {
  return {Op::kUp, t, x, y, 0, kTouch, 0, want};
}
// The zero position is a filler too; `tick` takes the time alone.
Step tick(double t, std::optional<GestureDecision> want) {
  return {Op::kTick, t, 0, 0, 0, kTouch, 0, want};
}
Step reset() { return {Op::kReset, 0, 0, 0, 0, kTouch, 0, std::nullopt}; }

// Fills `GestureDecision` by position. `cancel` and `edge` are both bool, so swapping them in the
// struct would still compile and quietly change what the expectations mean.
GestureDecision d(bool cancel, bool edge, O owner, W event, A action, G gesture) {
  return {cancel, edge, owner, event, action, gesture};
}
// Serves both as the answer to a fresh down and as the answer to a move or tick that leaves the
// press undecided.
const GestureDecision kPress = d(false, false, O::kUndecided, W::kNone, A::kNone, G::kPress);
const GestureDecision kEdgePress = d(false, true, O::kUndecided, W::kNone, A::kNone, G::kPress);
const GestureDecision kTap = d(false, false, O::kWidget, W::kNone, A::kNone, G::kTap);
const GestureDecision kDoubleTap = d(false, false, O::kWidget, W::kDblclick, A::kNone, G::kDoubleTap);
// The contextmenu event belongs to the deciding step alone. In the claimed hold script the tick at
// 1500 returns this value, while the tick at 1600 restates the hold with no event.
const GestureDecision kWidgetHold = d(false, false, O::kWidget, W::kContextmenu, A::kNone, G::kHold);
// `cancel` is likewise set just in the decision that hands the press to the host; a later lift
// repeats owner, action and gesture with `cancel` false.
const GestureDecision kHostHold = d(true, false, O::kHost, W::kNone, A::kMenu, G::kHold);
const GestureDecision kSwipe = d(true, false, O::kHost, W::kNone, A::kSwipe, G::kDragX);
const GestureDecision kScroll = d(true, false, O::kHost, W::kNone, A::kScroll, G::kDragY);

// Every field of the decision goes into the text, so two valid decisions with equal texts are
// equal. Owner and event appear as numbers because they have no name function: `kHostHold` reads
// "cancel owner 2 event 2 action 'menu' hold".
std::string describe(const std::optional<GestureDecision>& v) {
  if (!v) return "nothing";
  return std::string(v->cancel ? "cancel " : "") + (v->edge ? "edge " : "") + "owner " +
         std::to_string(static_cast<int>(v->owner)) + " event " +
         std::to_string(static_cast<int>(v->widget_event)) + " action '" +
         std::string(action_name(v->action)) + "' " + std::string(gesture_name(v->gesture));
}

struct Script {
  const char* name;
  std::vector<Step> steps;
};

// Thresholds are tested at the limit and just past it: a lift at 50 and a down at 350 are 300 ms
// apart and pair up, a down at 351 does not. The move to (108, 108) is 8 px on each axis but about
// 11.3 px in a straight line, so it passes the 10 px slop. After the host hold lifted at 600, the
// tap pressed at 650 stays single, which shows that a hold is not remembered as a tap.
TEST(GestureArbiter, DecidesPressesByTheFixedThresholds) {
  const Script scripts[] = {
      // Double tap: 300 ms from the first up to the second down and 40 px between the presses,
      // both inclusive; the third tap starts afresh.
      {"double tap then a plain third tap",
       {down(0, 100, 100, kPress), up(50, 100, 100, kTap), down(350, 140, 100, kPress),
        up(400, 140, 100, kDoubleTap), down(500, 140, 100, kPress), up(520, 140, 100, kTap)}},
      {"a second tap 301 ms later is a tap",
       {down(0, 100, 100, kPress), up(50, 100, 100, kTap), down(351, 100, 100, kPress),
        up(360, 100, 100, kTap)}},
      {"a second tap 40.01 px away is a tap",
       {down(0, 100, 100, kPress), up(50, 100, 100, kTap), down(100, 140.01, 100, kPress),
        up(120, 140.01, 100, kTap)}},
      {"the double tap distance is from the first press, not its lift",
       {down(0, 100, 100, kPress), up(50, 105, 100, kTap), down(100, 140, 100, kPress),
        up(120, 140, 100, kDoubleTap)}},
      {"a reset forgets the last tap",
       {down(0, 100, 100, kPress), up(50, 100, 100, kTap), reset(), down(100, 100, 100, kPress),
        up(120, 100, 100, kTap)}},
      // Holds at the first tick at or after press time + 500 ms.
      {"a hold the widget claims gives contextmenu",
       {down(1000, 100, 100, kPress, kClaimHold), tick(1499, kPress), tick(1500, kWidgetHold),
        tick(1600, d(false, false, O::kWidget, W::kNone, A::kNone, G::kHold)),
        up(1700, 100, 100, d(false, false, O::kWidget, W::kNone, A::kNone, G::kHold))}},
      {"a hold without the claim is the host's menu",
       {down(1000, 100, 100, kPress), tick(1500, kHostHold),
        up(1700, 100, 100, d(false, false, O::kHost, W::kNone, A::kMenu, G::kHold))}},
      {"a move after the hold time decides the hold before the slop",
       {down(0, 100, 100, kPress), move(500, 200, 100, kHostHold)}},
      // The slop: exactly 10 px is inside, 10.01 px locks the axis.
      {"10 px stays inside, 10.01 px swipes",
       {down(0, 100, 100, kPress), move(10, 110, 100, kPress), move(20, 110.01, 100, kSwipe),
        move(30, 100, 200, d(false, false, O::kHost, W::kNone, A::kSwipe, G::kDragX))}},
      {"equal |dx| and |dy| is vertical: the host scrolls",
       {down(0, 100, 100, kPress), move(10, 108, 108, kScroll)}},
      {"a vertical touch drag scrolls even with every claim",
       {down(0, 100, 100, kPress, kClaimAll), move(10, 100, 120, kScroll)}},
      {"a horizontal touch drag the widget claims is its own",
       {down(0, 100, 100, kPress, kClaimX),
        move(10, 120, 100, d(false, false, O::kWidget, W::kNone, A::kNone, G::kDragX)),
        move(20, 120, 200, d(false, false, O::kWidget, W::kNone, A::kNone, G::kDragX)),
        up(30, 120, 200, d(false, false, O::kWidget, W::kNone, A::kNone, G::kDragX))}},
      {"a lift after the host took the press does not cancel again",
       {down(0, 100, 100, kPress), move(10, 100, 130, kScroll),
        up(20, 100, 130, d(false, false, O::kHost, W::kNone, A::kScroll, G::kDragY))}},
      // The leading edge: claims are ignored there.
      {"an edge press swiped is the host's back",
       {down(0, 19, 100, kEdgePress, kClaimAll),
        move(10, 40, 100, d(true, true, O::kHost, W::kNone, A::kBack, G::kDragX))}},
      {"an edge press held is the host's menu",
       {down(0, 19, 100, kEdgePress, kClaimAll),
        tick(500, d(true, true, O::kHost, W::kNone, A::kMenu, G::kHold))}},
      {"an edge tap is still the widget's",
       {down(0, 19, 100, kEdgePress, kClaimAll),
        up(50, 19, 100, d(false, true, O::kWidget, W::kNone, A::kNone, G::kTap))}},
      {"x = 20 is not the edge", {down(0, 20, 100, kPress), up(5, 20, 100, kTap)}},
      // A mouse never holds, drags the widget in both axes, and decides a right click at once.
      {"a mouse never holds",
       {down(0, 100, 100, kPress, 0, kMouse), tick(10000, kPress),
        move(10000, 100, 130, d(false, false, O::kWidget, W::kNone, A::kNone, G::kDragY))}},
      {"a mouse at x = 5 is no edge press",
       {down(0, 5, 100, kPress, 0, kMouse),
        move(10, 40, 100, d(false, false, O::kWidget, W::kNone, A::kNone, G::kDragX))}},
      {"a right click the widget claims",
       {down(0, 100, 100, d(false, false, O::kWidget, W::kContextmenu, A::kNone, G::kMenuClick),
             kClaimHold, kMouse, kMenuButton)}},
      {"a right click without the claim is the host's menu",
       {down(0, 100, 100, d(true, false, O::kHost, W::kNone, A::kMenu, G::kMenuClick), 0, kMouse,
             kMenuButton)}},
      {"button 2 of a touch is an ordinary press", {down(0, 100, 100, kPress, kClaimHold, kTouch, 2)}},
      // A won hold lost to a vertical drag.
      {"a won hold then 15 px down is the host's scroll",
       {down(0, 100, 100, kPress, kClaimHold), tick(500, kWidgetHold), move(600, 100, 115, kScroll)}},
      {"a won hold survives a horizontal drag",
       {down(0, 100, 100, kPress, kClaimHold), tick(500, kWidgetHold),
        move(600, 115, 100, d(false, false, O::kWidget, W::kNone, A::kNone, G::kHold))}},
      {"a won hold lost at the lift",
       {down(0, 100, 100, kPress, kClaimHold), tick(500, kWidgetHold), up(600, 100, 115, kScroll)}},
      // A hold lifted before any tick is decided on the lift.
      {"a hold lifted before any tick, host",
       {down(0, 100, 100, kPress), up(600, 100, 100, kHostHold), down(650, 100, 100, kPress),
        up(660, 100, 100, kTap)}},
      {"a hold lifted before any tick, widget",
       {down(0, 100, 100, kPress, kClaimHold), up(600, 100, 100, kWidgetHold)}},
      {"a drag decided at the lift", {down(0, 100, 100, kPress), up(100, 100, 150, kScroll)}},
      // Nothing while idle.
      {"idle", {move(0, 1, 1, std::nullopt), up(0, 1, 1, std::nullopt), tick(0, std::nullopt)}},
      {"idle after the lift",
       {down(0, 100, 100, kPress), up(10, 100, 100, kTap), move(20, 1, 1, std::nullopt),
        tick(900, std::nullopt), up(30, 1, 1, std::nullopt)}},
      {"idle after a reset", {down(0, 100, 100, kPress), reset(), up(30, 1, 1, std::nullopt)}},
  };
  for (const Script& script : scripts) {
    // A script may end with a remembered tap or an open press; a shared arbiter would leak that
    // into the next script.
    GestureArbiter arbiter;
    for (size_t i = 0; i < script.steps.size(); ++i) {
      const Step& s = script.steps[i];
      std::optional<GestureDecision> got;
      switch (s.op) {
        // `down` returns a bare decision, which the optional wraps; the other calls return an
        // optional themselves.
        case Op::kDown: got = arbiter.down(s.claim, s.kind, s.button, s.t, s.x, s.y); break;
        case Op::kMove: got = arbiter.move_to(s.t, s.x, s.y); break;
        case Op::kUp: got = arbiter.up(s.t, s.x, s.y); break;
        case Op::kTick: got = arbiter.tick(s.t); break;
        // `reset` returns nothing, so `continue` moves the step loop on and skips the comparison.
        case Op::kReset: arbiter.reset(); continue;
      }
      // The step number counts from zero and includes resets. A mismatch does not end the script,
      // so later steps may fail as a consequence of the first.
      EXPECT_EQ(describe(got), describe(s.want)) << script.name << ", step " << i;
    }
  }
}

// The returned decision and the stored fields differ on purpose after such a lift: the caller
// learns of the host's hold, while the arbiter's own press still reads undecided.
TEST(GestureArbiter, LiftDecidesOnACopyAndLeavesThePressFields) {
  GestureArbiter arbiter;
  (void)arbiter.down(0, kTouch, 0, 0, 100, 100);
  // No tick ran, and 600 ms is past the 500 ms hold time, so the lift itself has to decide the
  // hold.
  ASSERT_EQ(arbiter.up(600, 100, 100), kHostHold);
  EXPECT_TRUE(arbiter.idle());
  EXPECT_EQ(arbiter.owner, O::kUndecided);
  EXPECT_EQ(arbiter.gesture, G::kPress);
  // A remembered tap here would let the next quick press count as the second half of a double tap.
  EXPECT_FALSE(arbiter.last_tap.has_value());
}

TEST(GestureArbiter, HoldDeadlineOnlyWhileATouchPressIsUndecided) {
  GestureArbiter arbiter;
  EXPECT_FALSE(arbiter.hold_deadline());
  (void)arbiter.down(0, kTouch, 0, 250, 100, 100);
  // Press time 250 plus the 500 ms hold time.
  EXPECT_EQ(arbiter.hold_deadline(), 750);
  (void)arbiter.move_to(300, 100, 150);
  // The 50 px vertical move gave the press to the host, so no hold is pending any more.
  EXPECT_FALSE(arbiter.hold_deadline());
  (void)arbiter.down(0, kMouse, 0, 1000, 100, 100);
  // This press is undecided as well, but a mouse has no hold to wait for.
  EXPECT_FALSE(arbiter.hold_deadline());
}

TEST(GestureArbiter, NamesAreTheBubbleTexts) {
  EXPECT_EQ(gesture_name(G::kDoubleTap), "double-tap");
  EXPECT_EQ(gesture_name(G::kMenuClick), "menu-click");
  EXPECT_EQ(gesture_name(G::kDragY), "drag-y");
  EXPECT_EQ(action_name(A::kBack), "back");
  EXPECT_EQ(action_name(A::kNone), "");
  // 200 is no enumerator, yet the cast is well defined because the enum has a fixed 8-bit
  // underlying type; the name must come back empty.
  EXPECT_EQ(gesture_name(static_cast<G>(200)), "");
}

}  // namespace
}  // namespace zwidget_gesture
