#pragma once
// What the animator keeps for each running CSS animation, CSS transition, script control and
// pending DOM event. Times are seconds on the renderer's clock; element ids are node ids.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "animations/interpolate.h"
#include "animations/keyframes.h"
#include "animations/specs.h"
#include "animations/timing.h"
#include "animations/web_animation.h"
#include "base/keyed_hash.h"

namespace zwidget_animations {

enum class AnimationEventKind : uint8_t {
  Start = 0,
  Iteration = 1,
  End = 2,
  TransitionEnd = 3,
  TransitionRun = 4,
  TransitionStart = 5,
};

struct AnimationEvent {
  std::string name;  // the animation's name, or a transition's property
  int64_t target = 0;
  double elapsed = 0;
  AnimationEventKind kind = AnimationEventKind::Start;
  friend bool operator==(const AnimationEvent&, const AnimationEvent&) = default;
};

struct RunningAnimation {
  std::optional<double> paused_since;
  AnimationSpec spec;
  std::optional<uint64_t> digest;
  double start = 0;
  double paused_total = 0;
  int32_t last_iteration = 0;
  bool started = false;  // animationstart was recorded: the delay is over
  bool ended = false;
};

struct RunningTransition {
  std::string from;
  std::string to;
  std::string property;  // the matching entry: the property itself, a shorthand of it or "all"
  std::shared_ptr<const Timing> timing;
  double duration = 0;
  double delay = 0;
  double start = 0;
  std::optional<PaintClass> paint;
  bool ran = false;      // transitionrun was recorded
  bool started = false;  // transitionstart was recorded: the delay is over
};

// Script control of one CSS animation or transition.
struct CssControl {
  std::optional<double> start;
  std::optional<double> hold;
  double origin = 0;
  double rate = 1;
  bool cancelled = false;

  // `hold` when set, else (now - start) x rate, a missing start counting as now.
  double elapsed(double now) const { return hold ? *hold : (start ? (now - *start) * rate : 0); }
};

// Element id to control key ("animation:NAME", "transition:PROPERTY") to control.
using Controls = std::map<int64_t, zw::KeyedStringMap<CssControl>>;

// The iteration and end report of one running animation, updated in place.
struct ProgressReport {
  int32_t last_iteration = 0;
  bool started = false;
  bool ended = false;
};

// The parse caches that all animation code of one widget shares, under one lock. Held for a
// whole update, sampling pass or Web Animations call, and by the renderer while it rebuilds the
// keyframes or samples. A holder that fails leaves the caches usable.
class AnimationCaches {
 public:
  class Guard {
   public:
    TimingCache& timing() { return caches_.timing_; }
    InterpolationCache& interpolation() { return caches_.interpolation_; }

   private:
    friend class AnimationCaches;
    explicit Guard(AnimationCaches& caches) : caches_(caches), lock_(caches.mu_) {}
    AnimationCaches& caches_;
    std::lock_guard<std::mutex> lock_;
  };

  static std::shared_ptr<AnimationCaches> create() { return std::make_shared<AnimationCaches>(); }
  // Takes the lock for the guard's life.
  Guard lock() { return Guard(*this); }

 private:
  std::mutex mu_;
  TimingCache timing_;
  InterpolationCache interpolation_;
};

// The paint class of an animation's keyframes: heavy (with its backdrop flag) when a filter,
// opacity or backdrop filter is animated, or a box shadow unless every shadow value is light and
// shadows stand at offsets 0 and 1; otherwise light (nothing). An empty list is light.
std::optional<PaintClass> paint_class(const std::vector<Keyframe>& keyframes);
std::optional<PaintClass> paint_class(const std::vector<WebKeyframe>& keyframes);

}  // namespace zwidget_animations
