#include "animations/animator.h"

#include <algorithm>
#include <limits>

namespace zwidget_animations {

Animator::Animator() : Animator(with_caches(AnimationCaches::create())) {}

Animator Animator::with_caches(std::shared_ptr<AnimationCaches> caches) {
  Animator a(0);
  a.caches_ = caches ? std::move(caches) : AnimationCaches::create();
  return a;
}

Animator::Animator(int)
    : keyframes_(zw::make_keyed_string_map<std::vector<Keyframe>>()),
      paint_classes_(zw::make_keyed_string_map<std::optional<PaintClass>>()),
      memo_(zw::make_keyed_string_map<RuleMemo>()) {}

void Animator::set_keyframes(KeyframesTable keyframes) {
  keyframes_ = std::move(keyframes);
  paint_classes_.clear();
  memo_.clear();
}

namespace {

// Whether a Web Animation is past its end in its direction of play, or otherwise not moving:
// it counts when it has a start time, no hold time, a non-zero rate and a resolved timing that
// is not past its end (after phase playing forwards, before phase playing backwards).
bool web_moves(const WebAnimation& w, double now) {
  if (w.hold_time || !w.start_time || w.playback_rate == 0) return false;
  const double local = (now * 1000 - *w.start_time) * w.playback_rate;
  const ComputedTiming t = compute(w, local, w.playback_rate > 0);
  if (t.state == ComputedTiming::State::Unresolved) return false;
  if (w.playback_rate > 0 && t.after) return false;
  if (w.playback_rate < 0 && t.before) return false;
  return true;
}

// Whether a CSS animation still needs ticks. Without a script control, or under one that holds
// or cancels it: not ended and not paused by its play state (the control is not looked at).
// Played by script from a start time: at a non-zero rate until it passes its end in that
// direction, whatever its play state and end flag say, since script may play a paused or ended
// animation again.
bool css_animation_moves(const RunningAnimation& r, const CssControl* control, double now) {
  const AnimationSpec& spec = r.spec;
  // Cancelled by script: it shows nothing any more, so it keeps no tick coming (as a cancelled
  // transition is dropped by sampling).
  if (control != nullptr && control->cancelled) return false;
  if (control == nullptr || control->hold || !control->start) return !r.ended && !spec.paused;
  if (control->rate == 0) return false;
  const double elapsed = control->elapsed(now) - spec.delay;
  if (control->rate > 0) return !(elapsed >= spec.iteration_count * std::max(spec.duration, 0.0001));
  return elapsed > 0;
}

}  // namespace

bool web_animation_moves(const WebAnimation& animation, double now) { return web_moves(animation, now); }

bool Animator::active_except(std::span<const int64_t> except, double now) const {
  std::vector<int64_t> left_out(except.begin(), except.end());
  std::sort(left_out.begin(), left_out.end());
  const auto excluded = [&](int64_t id) { return std::binary_search(left_out.begin(), left_out.end(), id); };
  // 1. Transitions, whatever their times.
  for (const auto& [element, map] : transitions) {
    if (!excluded(element)) return true;
  }
  // 2. Web Animations that play, in their delay included, not past their end.
  for (const auto& [id, w] : web_) {
    if (!excluded(w.target) && web_moves(w, now)) return true;
  }
  // 3. CSS animations with a rule that still move, script controls taken into account.
  for (const auto& [element, list] : animations) {
    if (excluded(element)) continue;
    for (const RunningAnimation& r : list) {
      if (css_animation_needs_ticks(element, r, now)) return true;
    }
  }
  return false;
}

bool Animator::css_animation_needs_ticks(int64_t element, const RunningAnimation& r, double now) const {
  if (!keyframes_.contains(r.spec.name)) return false;
  const CssControl* control = nullptr;
  if (const auto controlled = controls.find(element); controlled != controls.end()) {
    if (auto c = controlled->second.find("animation:" + r.spec.name); c != controlled->second.end())
      control = &c->second;
  }
  return css_animation_moves(r, control, now);
}

double Animator::next_motion_in(double now) const {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  double soonest = kNever;
  // Whether an element with motion only waits for its animations to begin; its start joins
  // `soonest`.
  const auto waits = [&](int64_t element) {
    const std::optional<MotionPlan> p = plan(element, false, now);
    if (!p || p->active) return false;
    soonest = std::min(soonest, p->next);
    return true;
  };
  // 1. The elements that active_except counts, each asked for its plan.
  for (const auto& [element, map] : transitions) {
    if (!waits(element)) return 0;
  }
  for (const auto& [id, w] : web_) {
    if (web_moves(w, now) && !waits(w.target)) return 0;
  }
  for (const auto& [element, list] : animations) {
    for (const RunningAnimation& r : list) {
      if (css_animation_needs_ticks(element, r, now) && !waits(element)) return 0;
    }
  }
  // 2. None active, or the first start of those that wait.
  return soonest == kNever ? kNever : std::max(0.0, soonest - now);
}

void Animator::forget_elements(const std::function<bool(int64_t)>& gone) {
  const auto departed = [&](const auto& entry) { return gone(entry.first); };
  animations.erase_if(departed);
  transitions.erase_if(departed);
  bases.erase_if(departed);
  web_bases.erase_if(departed);
  std::erase_if(controls, departed);
  web_.erase_if([&](const auto& entry) {
    if (!gone(entry.second.target)) return false;
    web_keyframe_bytes_ -= keyframe_bytes(entry.second);
    return true;
  });
  std::erase_if(motion_declared_, gone);
}

size_t keyframe_bytes(const WebAnimation& animation) {
  size_t bytes = 0;
  for (const WebKeyframe& k : animation.keyframes) {
    for (const auto& [property, value] : k.values) bytes += property.size() + value.size();
  }
  return bytes;
}

}  // namespace zwidget_animations
