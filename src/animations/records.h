#pragma once
// What the animator keeps for each running CSS animation, CSS transition, script control and
// pending DOM event. Times are seconds on the renderer's clock; element ids are node ids.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "animations/specs.h"
#include "animations/timing.h"
#include "animations/web_animation.h"
#include "base/keyed_hash.h"

namespace zwidget_animations {

enum class AnimationEventKind : uint8_t { Start = 0, Iteration = 1, End = 2, TransitionEnd = 3 };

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
  bool ended = false;
};

struct RunningTransition {
  std::string from;
  std::string to;
  std::string property;  // the matching entry: the property itself or "all"
  std::shared_ptr<const Timing> timing;
  double duration = 0;
  double delay = 0;
  double start = 0;
  std::optional<PaintClass> paint;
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
  bool ended = false;
};

}  // namespace zwidget_animations
