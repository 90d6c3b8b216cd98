// The motion plan of one element: from its CSS animations, transitions and Web Animations, the
// span over which its motion stays predictable, its common period if it has one, and the
// earliest time at which the plan may change.

#include <cmath>
#include <limits>

#include "animations/animator.h"

namespace zwidget_animations {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Two periods are one when they differ by no more than this.
constexpr double kPeriodTolerance = 0.000001;
// The shortest iteration of a CSS animation.
constexpr double kMinIteration = 0.0001;

bool alternates(std::string_view direction) { return direction == "alternate" || direction == "alternate-reverse"; }

struct PlanWalk {
  double now = 0;
  double earliest_start = kInfinity;
  double earliest_end = kInfinity;
  double boundary = kInfinity;
  std::optional<double> period;
  double origin = 0;

  // An iterating animation active from A with iterations of length L, `count` of them and a
  // period factor; false when its period disagrees with one already known.
  bool iterate(double a, double length, double count, double factor) {
    const double k = std::floor((now - a) / length) + 1;
    double b = std::min(a + length * k, boundary);
    if (std::isinf(count)) {
      const double p = factor * length;
      if (period && std::abs(*period - p) > kPeriodTolerance) return false;
      if (!period) origin = a;
      period = p;
    } else {
      earliest_end = std::min(earliest_end, a + count * length);
      if (count <= k) b = boundary;
    }
    boundary = b;
    return true;
  }
};

}  // namespace

std::optional<MotionPlan> Animator::plan(int64_t element, bool iteration_events, double now) const {
  PlanWalk walk;
  walk.now = now;
  std::string k;
  // 1. CSS animations with a rule, not ended, not held or paused.
  const std::vector<RunningAnimation>* list = animations.find(element);
  if (!keyframes_.empty() && list != nullptr) {
    for (const RunningAnimation& r : *list) {
      if (r.ended || !keyframes_.contains(r.spec.name)) continue;
      k.assign(kAnimationKeyPrefix);
      k += r.spec.name;
      double base, rate;
      if (const CssControl* c = override_in(controls, element, k)) {
        if (c->cancelled || c->hold || !c->start) continue;
        base = *c->start;
        rate = c->rate;
      } else {
        if (r.spec.paused) continue;
        base = r.start + r.paused_total;
        rate = 1;
      }
      // 1.1 A control that plays backwards or not at all has no plan.
      if (!(rate > 0)) return std::nullopt;
      // 1.2 Still in its delay.
      const double a = base + r.spec.delay / rate;
      if (now < a) {
        walk.earliest_start = std::min(walk.earliest_start, a);
        continue;
      }
      // 1.3-1.6 Walk its iterations.
      const double length = std::max(r.spec.duration, kMinIteration) / rate;
      if (!walk.iterate(a, length, r.spec.iteration_count, alternates(r.spec.direction) ? 2 : 1)) return std::nullopt;
    }
  }
  // 2. Transitions not held or cancelled.
  if (const TransitionMap* map = transitions.find(element)) {
    for (const auto& [property, t] : *map) {
      k.assign(kTransitionKeyPrefix);
      k += property;
      double base = t.start, rate = 1;
      if (const CssControl* c = override_in(controls, element, k)) {
        if (c->cancelled || c->hold || !c->start) continue;
        base = *c->start;
        rate = c->rate;
      }
      if (!(rate > 0) || !(t.duration > 0)) return std::nullopt;
      const double a = base + t.delay / rate;
      if (now < a) {
        walk.earliest_start = std::min(walk.earliest_start, a);
      } else {
        walk.earliest_end = std::min(walk.earliest_end, a + t.duration / rate);
      }
    }
  }
  // 3. Web Animations that play.
  for (const auto& [id, w] : web_) {
    if (w.target != element || !w.start_time || w.hold_time || w.playback_rate == 0) continue;
    // 3.1 Only a replacing, forward, timed animation can be planned.
    if (w.iteration_composite != "replace" || w.playback_rate < 0 || !(w.duration > 0)) return std::nullopt;
    // 3.2-3.3 A delay not yet over waits for the start.
    const double factor = alternates(w.direction) ? 2 : 1;
    const double a = w.delay / 1000 / w.playback_rate + *w.start_time / 1000;
    if (now < a) {
      walk.earliest_start = std::min(walk.earliest_start, a);
      continue;
    }
    // 3.4 Walk its iterations.
    if (!walk.iterate(a, w.duration / 1000 / w.playback_rate, w.iterations, factor)) return std::nullopt;
  }
  // 4. The result.
  double next = std::min(walk.earliest_end, walk.earliest_start);
  if (iteration_events && walk.boundary < next) next = walk.boundary;
  // 4.1 Only waiting for animations to begin.
  if (walk.earliest_start < kInfinity && walk.earliest_end == kInfinity && !walk.period) {
    return MotionPlan{0, 0, next, false, false};
  }
  // 4.2 The span runs to the earliest start or end, else over one period.
  const double e = std::min(walk.earliest_start, walk.earliest_end);
  double start = now, span = 0;
  bool periodic = false;
  if (std::isfinite(e)) {
    span = e - now;
  } else if (walk.period) {
    span = *walk.period;
    start = walk.origin + std::floor((now - walk.origin) / *walk.period) * *walk.period;
    periodic = true;
  }
  // 4.3 A span that is not positive gives no plan.
  if (!(span > 0)) return std::nullopt;
  return MotionPlan{start, span, next, true, periodic};
}

}  // namespace zwidget_animations
