#pragma once
// The motion plan of one animated element: over which span its animations stay predictable,
// whether they repeat with one period, and when the renderer must look again.

namespace zwidget_animations {

struct MotionPlan {
  double start = 0;   // seconds: now, or the start of the current period of a periodic plan
  double span = 0;    // seconds the motion stays as planned from `start`; the period when periodic
  double next = 0;    // seconds: the earliest time the plan may change
  bool active = false;    // false while the element only waits for animations to begin
  bool periodic = false;  // the motion repeats with period `span` for ever
  friend bool operator==(const MotionPlan&, const MotionPlan&) = default;
};

}  // namespace zwidget_animations
