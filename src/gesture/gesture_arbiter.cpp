#include "gesture/gesture_arbiter.h"

#include <cmath>

namespace zwidget_gesture {
namespace {

constexpr std::string_view kGestureNames[] = {"press",  "tap",    "double-tap", "hold",
                                              "drag-x", "drag-y", "menu-click"};
constexpr std::string_view kActionNames[] = {"menu", "swipe", "scroll", "back", ""};

GestureDecision decided(const GestureArbiter& a, WidgetEvent event) {
  return {a.owner == Owner::kHost, a.edge, a.owner, event, a.action, a.gesture};
}

// The hold rule of the move step and of tick: an undecided touch press held for kHoldMs.
bool hold_is_due(const GestureArbiter& a, double t) {
  return a.owner == Owner::kUndecided && a.kind == PointerKind::kTouch && t - a.press_time >= kHoldMs;
}

GestureDecision decide_hold(GestureArbiter& a) {
  a.gesture = Gesture::kHold;
  if (a.claim_hold) {
    a.owner = Owner::kWidget;
    a.action = Action::kNone;
    return decided(a, WidgetEvent::kContextmenu);
  }
  a.owner = Owner::kHost;
  a.action = Action::kMenu;
  return decided(a, WidgetEvent::kNone);
}

// The move step, shared by move_to (on the arbiter) and up (on a copy of it).
GestureDecision move_step(GestureArbiter& a, double t, double x, double y) {
  // 1. A touch press still undecided after the hold time is a hold; the slop waits.
  if (hold_is_due(a, t)) return decide_hold(a);
  // 2. Inside the slop, or the axis already locked: nothing new.
  const double dx = x - a.press_x, dy = y - a.press_y;
  if (a.state == PressState::kPastSlop || !(std::hypot(dx, dy) > kSlopPx)) return a.state_decision();
  // 3. The first move past the slop locks the axis; equal distances count as vertical.
  a.state = PressState::kPastSlop;
  const bool horizontal = std::fabs(dx) > std::fabs(dy);
  // 4. A hold the widget won survives a horizontal drag and goes to the host's scroll vertically.
  if (a.gesture == Gesture::kHold && a.owner == Owner::kWidget) {
    if (horizontal) return a.state_decision();
    a.owner = Owner::kHost;
    a.gesture = Gesture::kDragY;
    a.action = Action::kScroll;
    return decided(a, WidgetEvent::kNone);
  }
  // 5. A decided press keeps its owner.
  if (a.owner != Owner::kUndecided) return a.state_decision();
  // 6. Horizontal: the widget's when a mouse drags or the widget claims it, else a swipe or back.
  if (horizontal) {
    a.gesture = Gesture::kDragX;
    if (a.kind == PointerKind::kMouse || a.claim_x) {
      a.owner = Owner::kWidget;
      a.action = Action::kNone;
    } else {
      a.owner = Owner::kHost;
      a.action = a.edge ? Action::kBack : Action::kSwipe;
    }
    return decided(a, WidgetEvent::kNone);
  }
  // 7. Vertical: a mouse drags the widget; a touch always scrolls the chat, whatever the claim.
  a.gesture = Gesture::kDragY;
  if (a.kind == PointerKind::kMouse) {
    a.owner = Owner::kWidget;
    a.action = Action::kNone;
  } else {
    a.owner = Owner::kHost;
    a.action = Action::kScroll;
  }
  return decided(a, WidgetEvent::kNone);
}

}  // namespace

std::string_view gesture_name(Gesture gesture) {
  const auto i = static_cast<size_t>(gesture);
  return i < std::size(kGestureNames) ? kGestureNames[i] : std::string_view();
}

std::string_view action_name(Action action) {
  const auto i = static_cast<size_t>(action);
  return i < std::size(kActionNames) ? kActionNames[i] : std::string_view();
}

GestureDecision GestureArbiter::state_decision() const {
  return {false, edge, owner, WidgetEvent::kNone, action, gesture};
}

std::optional<double> GestureArbiter::hold_deadline() const {
  if (state == PressState::kIdle || owner != Owner::kUndecided || kind != PointerKind::kTouch)
    return std::nullopt;
  return press_time + kHoldMs;
}

GestureDecision GestureArbiter::down(uint32_t claim, PointerKind pointer_kind, int32_t button,
                                     double t, double x, double y) {
  // 1. An edge press is a touch in the leading strip, where the host's back swipe lives.
  edge = pointer_kind != PointerKind::kMouse && x < kLeadingEdgePx;
  // 2. The last tap is consumed; this press may end a double tap.
  const std::optional<LastTap> last = last_tap;
  last_tap.reset();
  double_candidate = last && t - last->time <= kDoubleTapMs &&
                     std::hypot(x - last->x, y - last->y) <= kDoubleTapPx;
  // 3. At the edge the widget claims nothing.
  if (edge) claim = 0;
  // 4. The press starts undecided.
  press_time = t;
  press_x = x;
  press_y = y;
  gesture = Gesture::kPress;
  action = Action::kNone;
  owner = Owner::kUndecided;
  kind = pointer_kind;
  claim_x = (claim & kClaimX) != 0;
  claim_y = (claim & kClaimY) != 0;
  claim_hold = (claim & kClaimHold) != 0;
  state = PressState::kPressed;
  // 5. A right click is decided at once: the widget's context menu or the host's menu.
  if (pointer_kind == PointerKind::kMouse && button == kMenuButton) {
    gesture = Gesture::kMenuClick;
    if (claim_hold) {
      owner = Owner::kWidget;
      return decided(*this, WidgetEvent::kContextmenu);
    }
    owner = Owner::kHost;
    action = Action::kMenu;
    return decided(*this, WidgetEvent::kNone);
  }
  // 6. Any other press waits.
  return state_decision();
}

std::optional<GestureDecision> GestureArbiter::move_to(double t, double x, double y) {
  if (idle()) return std::nullopt;
  return move_step(*this, t, x, y);
}

std::optional<GestureDecision> GestureArbiter::up(double t, double x, double y) {
  // 1. The press ends.
  if (idle()) return std::nullopt;
  // 2. A hold or drag may still be decided at the lift, on a copy: the fields stay as they were.
  GestureArbiter copy = *this;
  state = PressState::kIdle;
  const GestureDecision step = move_step(copy, t, x, y);
  // 3. A decided press: the step's decision, which restates an owner decided earlier, so a press
  // already handed to the host is not cancelled twice.
  if (copy.owner != Owner::kUndecided) return step;
  // 4. A tap: a double tap ends the series, a single tap may start one.
  if (double_candidate)
    return GestureDecision{false, edge, Owner::kWidget, WidgetEvent::kDblclick, Action::kNone,
                           Gesture::kDoubleTap};
  last_tap = LastTap{t, press_x, press_y};
  return GestureDecision{false, edge, Owner::kWidget, WidgetEvent::kNone, Action::kNone, Gesture::kTap};
}

std::optional<GestureDecision> GestureArbiter::tick(double t) {
  if (idle()) return std::nullopt;
  if (hold_is_due(*this, t)) return decide_hold(*this);
  return state_decision();
}

void GestureArbiter::reset() {
  state = PressState::kIdle;
  last_tap.reset();
}

}  // namespace zwidget_gesture
