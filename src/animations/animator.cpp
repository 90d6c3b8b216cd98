#include "animations/animator.h"

#include <algorithm>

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
  // 3. CSS animations not ended, not paused by their play state, with a rule.
  for (const auto& [element, list] : animations) {
    if (excluded(element)) continue;
    for (const RunningAnimation& r : list) {
      if (!r.ended && !r.spec.paused && keyframes_.contains(r.spec.name)) return true;
    }
  }
  return false;
}

size_t keyframe_bytes(const WebAnimation& animation) {
  size_t bytes = 0;
  for (const WebKeyframe& k : animation.keyframes) {
    for (const auto& [property, value] : k.values) bytes += property.size() + value.size();
  }
  return bytes;
}

}  // namespace zwidget_animations
