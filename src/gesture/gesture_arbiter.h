// The gesture arbiter: for the primary pointer of each press, decides whether the press belongs to
// the widget or to the messenger around it (its hold menu, reply swipe, back swipe and chat scroll),
// with one fixed set of thresholds. It knows nothing of the document: the caller passes the
// widget's claim at pointerdown, times in milliseconds of the renderer clock and distances in CSS
// pixels in leading-edge coordinates (the caller mirrors x in right-to-left mode).
//
// Every operation returns a decision, or nothing while the arbiter is idle. The owner of a press
// moves from undecided to widget or host once; the only later change is a hold the widget won and
// then lost to a vertical drag (widget to host).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zwidget_gesture {

// What the press is so far; the names are the texts of the "bubble" message.
enum class Gesture : uint8_t { kPress = 0, kTap, kDoubleTap, kHold, kDragX, kDragY, kMenuClick };
// What the host does with a press it owns; the names are the texts of the "bubble" message.
enum class Action : uint8_t { kMenu = 0, kSwipe, kScroll, kBack, kNone };
enum class Owner : uint8_t { kUndecided = 0, kWidget, kHost };
enum class PointerKind : uint8_t { kTouch = 0, kMouse = 2 };
// An event the widget gets at once from a decision.
enum class WidgetEvent : uint8_t { kDblclick = 0, kContextmenu, kNone };
// Where a press stands: inside the slop, past it (axis locked), or no press at all.
enum class PressState : uint8_t { kPressed = 0, kPastSlop = 1, kIdle = 2 };

// "press", "tap", "double-tap", "hold", "drag-x", "drag-y", "menu-click".
std::string_view gesture_name(Gesture gesture);
// "menu", "swipe", "scroll", "back"; none gives "".
std::string_view action_name(Action action);

// The thresholds, in milliseconds and CSS pixels; every comparison is inclusive except the edge.
inline constexpr double kDoubleTapMs = 300;
inline constexpr double kDoubleTapPx = 40;
inline constexpr double kSlopPx = 10;
inline constexpr double kHoldMs = 500;
inline constexpr double kLeadingEdgePx = 20;  // a touch press at x below this is an edge press

// The claim passed to `down`, one byte each (0 or 1): byte 0 horizontal drags, byte 1 vertical
// drags (stored, never read), byte 2 holds and right clicks.
inline constexpr uint32_t kClaimX = 1u << 0;
inline constexpr uint32_t kClaimY = 1u << 8;
inline constexpr uint32_t kClaimHold = 1u << 16;

// The mouse button that asks for the context menu.
inline constexpr int32_t kMenuButton = 2;

struct GestureDecision {
  bool cancel = false;  // the host takes the press: the widget's pointer is to be cancelled
  bool edge = false;    // copy of the arbiter's edge flag
  Owner owner = Owner::kUndecided;
  WidgetEvent widget_event = WidgetEvent::kNone;
  Action action = Action::kNone;
  Gesture gesture = Gesture::kPress;

  bool operator==(const GestureDecision&) const = default;
};

struct LastTap {
  double time = 0;  // its up time
  double x = 0;     // its press position
  double y = 0;
};

struct GestureArbiter {
  std::optional<LastTap> last_tap;  // the last single tap; consumed by every down
  double press_time = 0;
  double press_x = 0;
  double press_y = 0;
  Gesture gesture = Gesture::kPress;
  Action action = Action::kNone;
  PointerKind kind = PointerKind::kTouch;
  Owner owner = Owner::kUndecided;
  bool claim_x = false;
  bool claim_y = false;  // stored from the claim; nothing reads it
  bool claim_hold = false;
  bool edge = false;  // the press began in the leading edge (touch only)
  bool double_candidate = false;
  PressState state = PressState::kIdle;

  // Starts a press. `button` is the mouse button (0 primary, 2 the menu button).
  GestureDecision down(uint32_t claim, PointerKind pointer_kind, int32_t button, double t, double x,
                       double y);
  // A move of the pressing pointer.
  std::optional<GestureDecision> move_to(double t, double x, double y);
  // The end of the press: decides a hold or drag still pending at the lift on a copy of the press,
  // else a tap or a double tap.
  std::optional<GestureDecision> up(double t, double x, double y);
  // Time passes: decides holds.
  std::optional<GestureDecision> tick(double t);
  // A cancel of the primary pointer: idle, and the last tap forgotten.
  void reset();

  bool idle() const { return state == PressState::kIdle; }
  // The time at which `tick` would decide a hold: only while a touch press is undecided.
  std::optional<double> hold_deadline() const;
  // The decision that restates the current fields (an undecided owner stays undecided).
  GestureDecision state_decision() const;
};

}  // namespace zwidget_gesture
