#pragma once
// Web Animations as widget script describes them: a JSON description read into a WebAnimation
// (refused whole when it breaks any rule), and the Web Animations timing model evaluated for one
// animation at a local time. Times are milliseconds, as script sends them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "animations/timing.h"
#include "json/json.h"

namespace zwidget_animations {

// The paint cost of a heavy animation; a light animation has none.
struct PaintClass {
  bool backdrop = false;  // a backdrop filter is animated
  friend bool operator==(const PaintClass&, const PaintClass&) = default;
};

struct WebKeyframe {
  std::shared_ptr<const Timing> easing;  // linear unless the keyframe says otherwise
  std::string composite;                 // empty unless given
  std::vector<std::pair<std::string, std::string>> values;  // sorted by property, then value
  double offset = 0;
};

struct WebAnimation {
  std::optional<double> start_time;  // ms
  std::optional<double> hold_time;   // ms
  std::vector<WebKeyframe> keyframes;
  std::string direction = "normal";
  std::string fill = "none";
  std::shared_ptr<const Timing> easing;  // linear
  std::string composite = "replace";
  std::string iteration_composite = "replace";
  std::vector<std::string> properties;  // every keyframe property, first-seen order
  int64_t id = 0;
  int64_t target = 0;
  double duration = 0;
  double delay = 0;
  double end_delay = 0;
  double iterations = 1;
  double iteration_start = 0;
  double playback_rate = 1;
  std::optional<PaintClass> paint;

  static WebAnimation default_animation();
  // The animation a description gives, or nothing when any rule is broken. The caller holds
  // the animation caches' lock.
  static std::optional<WebAnimation> parse(TimingCache& cache, const zwidget_json::Json& description,
                                           double time_origin);
};

struct ComputedTiming {
  enum class State : uint8_t { Unresolved, Inactive, Effect };
  State state = State::Unresolved;
  double active_time = 0;  // ms
  double progress = 0;     // eased
  double current_iteration = 0;
  bool before = false;
  bool after = false;
};

// The timing model at `local_time` (absent: no usable time); `forwards` when the playback rate
// is 0 or more.
ComputedTiming compute(const WebAnimation& animation, std::optional<double> local_time, bool forwards);

// A double as an int32 the way ids are read: truncated, clamped, non-finite as 0.
int32_t saturating_id(double value);

}  // namespace zwidget_animations
