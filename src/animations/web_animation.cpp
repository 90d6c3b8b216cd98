#include "animations/web_animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace zwidget_animations {

namespace {

using zwidget_json::Json;

constexpr size_t kMaxKeyframes = 64;
constexpr size_t kMaxValues = 64;
constexpr double kMaxTime = 86'400'000;  // one day in ms
constexpr double kMaxIterations = 1e9;
constexpr double kMaxHoldTime = 1e12;
constexpr double kMaxPlaybackRate = 1000;
constexpr size_t kMaxEasingBytes = 4096;
constexpr size_t kMaxEasingPoints = 256;

const Json* member(const Json& object, std::string_view key) {
  return object.is_object() ? object.get(key) : nullptr;
}

std::shared_ptr<const Timing> linear() {
  static const std::shared_ptr<const Timing> t = std::make_shared<const Timing>(Timing::default_timing());
  return t;
}

// A Web Animations easing: a string of 1 to 4096 bytes that parses, with the extra rules of the
// interface; any other value is linear. Null when refused.
std::shared_ptr<const Timing> web_easing(TimingCache& cache, const Json* value) {
  if (value == nullptr || !value->is_string()) return linear();
  const std::string_view text = value->as_string();
  if (text.empty() || text.size() > kMaxEasingBytes) return nullptr;
  std::shared_ptr<const Timing> t = Timing::parse(cache, text);
  if (!t) return nullptr;
  if (t->kind == TimingKind::Bezier && (t->x1 < 0 || t->x1 > 1 || t->x2 < 0 || t->x2 > 1)) return nullptr;
  if (t->kind == TimingKind::Steps && t->position == StepPosition::JumpNone && t->steps < 2) return nullptr;
  if (t->kind == TimingKind::Piecewise && t->points.size() > kMaxEasingPoints) return nullptr;
  return t;
}

// A time of the timing record: missing or null 0, a finite number within a day, else refused.
std::optional<double> timing_time(const Json& timing, std::string_view key) {
  const Json* v = member(timing, key);
  if (v == nullptr || v->is_null()) return 0.0;
  if (!v->is_number()) return std::nullopt;
  const double x = v->as_number();
  if (!std::isfinite(x) || std::fabs(x) > kMaxTime) return std::nullopt;
  return x;
}

bool one_of(std::string_view text, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), text) != names.end();
}

}  // namespace

int32_t saturating_id(double value) {
  if (!std::isfinite(value)) return 0;
  const double t = std::trunc(value);
  if (t <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  if (t >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(t);
}

WebAnimation WebAnimation::default_animation() {
  WebAnimation a;
  a.easing = linear();
  return a;
}

std::optional<WebAnimation> WebAnimation::parse(TimingCache& cache, const Json& d, double time_origin) {
  // 1. The description must be an object with an id, a target and keyframes.
  if (!d.is_object()) return std::nullopt;
  const Json* aid = d.get("aid");
  const Json* target = d.get("target");
  const Json* keyframes = d.get("keyframes");
  if (aid == nullptr || !aid->is_number() || target == nullptr || !target->is_number() ||
      keyframes == nullptr || !keyframes->is_array() || keyframes->size() > kMaxKeyframes) {
    return std::nullopt;
  }
  // 2. Start from the defaults with the ids.
  WebAnimation a = default_animation();
  a.id = saturating_id(aid->as_number());
  a.target = saturating_id(target->as_number());
  const Json& t = d["timing"];
  // 3. Duration, delay and end delay; a negative duration is refused.
  const auto duration = timing_time(t, "duration");
  const auto delay = timing_time(t, "delay");
  const auto end_delay = timing_time(t, "endDelay");
  if (!duration || !delay || !end_delay || *duration < 0) return std::nullopt;
  a.duration = *duration;
  a.delay = *delay;
  a.end_delay = *end_delay;
  // 4. The iteration count, null meaning infinite.
  if (const Json* v = member(t, "iterations")) {
    if (v->is_null()) {
      a.iterations = std::numeric_limits<double>::infinity();
    } else if (v->is_number() && v->as_number() >= 0 && v->as_number() <= kMaxIterations) {
      a.iterations = v->as_number();
    } else {
      return std::nullopt;
    }
  }
  // 5. The iteration start.
  if (const Json* v = member(t, "iterationStart");
      v != nullptr && v->is_number() && v->as_number() >= 0 && v->as_number() <= kMaxIterations) {
    a.iteration_start = v->as_number();
  }
  // 6-7. The direction and the fill, each one of its keywords.
  if (const Json* v = member(t, "direction"); v != nullptr && v->is_string()) {
    if (!one_of(v->as_string(), {"normal", "reverse", "alternate", "alternate-reverse"})) return std::nullopt;
    a.direction = std::string(v->as_string());
  }
  if (const Json* v = member(t, "fill"); v != nullptr && v->is_string()) {
    if (!one_of(v->as_string(), {"none", "forwards", "backwards", "both", "auto"})) return std::nullopt;
    a.fill = v->as_string() == "auto" ? "none" : std::string(v->as_string());
  }
  // 8. The easing.
  a.easing = web_easing(cache, member(t, "easing"));
  if (!a.easing) return std::nullopt;
  // 9. The keyframes, offsets never going back.
  double previous = 0;
  std::unordered_set<std::string> seen;
  for (const Json& k : keyframes->items()) {
    WebKeyframe frame;
    const Json* offset = member(k, "offset");
    if (offset == nullptr || !offset->is_number() || !(offset->as_number() >= previous) ||
        offset->as_number() > 1) {
      return std::nullopt;
    }
    frame.offset = previous = offset->as_number();
    frame.easing = web_easing(cache, member(k, "easing"));
    if (!frame.easing) return std::nullopt;
    if (const Json* c = member(k, "composite"); c != nullptr && c->is_string()) {
      if (!one_of(c->as_string(), {"add", "accumulate", "replace"})) return std::nullopt;
      frame.composite = std::string(c->as_string());
    }
    if (const Json* values = member(k, "values"); values != nullptr && values->is_object()) {
      if (values->size() > kMaxValues) return std::nullopt;
      for (const auto& m : values->members()) {
        if (m.value.is_string()) frame.values.emplace_back(std::string(m.key()), std::string(m.value.as_string()));
      }
      std::sort(frame.values.begin(), frame.values.end());
      for (const auto& [property, value] : frame.values) {
        if (seen.insert(property).second) a.properties.push_back(property);
      }
    }
    a.keyframes.push_back(std::move(frame));
  }
  // 10-11. The composite operations, each one of its keywords.
  if (const Json* v = d.get("composite"); v != nullptr && v->is_string()) {
    if (!one_of(v->as_string(), {"add", "accumulate", "replace"})) return std::nullopt;
    a.composite = std::string(v->as_string());
  }
  if (const Json* v = d.get("iterationComposite"); v != nullptr && v->is_string()) {
    if (!one_of(v->as_string(), {"accumulate", "replace"})) return std::nullopt;
    a.iteration_composite = std::string(v->as_string());
  }
  // 12-14. The start time, hold time and playback rate, finite and within bounds.
  if (const Json* v = d.get("startTime"); v != nullptr && v->is_number()) {
    if (!std::isfinite(v->as_number())) return std::nullopt;
    a.start_time = v->as_number() + time_origin;
  }
  if (const Json* v = d.get("holdTime"); v != nullptr && v->is_number()) {
    if (!std::isfinite(v->as_number()) || std::fabs(v->as_number()) > kMaxHoldTime) return std::nullopt;
    a.hold_time = v->as_number();
  }
  if (const Json* v = d.get("playbackRate"); v != nullptr && v->is_number()) {
    if (!std::isfinite(v->as_number()) || std::fabs(v->as_number()) > kMaxPlaybackRate) return std::nullopt;
    a.playback_rate = v->as_number();
  }
  // 15. An animation with neither a start time nor a hold time is refused.
  if (!a.start_time && !a.hold_time) return std::nullopt;
  return a;
}

ComputedTiming compute(const WebAnimation& a, std::optional<double> local_time, bool forwards) {
  ComputedTiming r;
  // 1. Without a local time the animation is idle.
  if (!local_time || !std::isfinite(*local_time)) return r;
  const double t = *local_time;
  // 2-3. The active duration, the end time and the phase boundaries.
  const double ad = a.duration == 0 || a.iterations == 0 ? 0 : a.duration * a.iterations;
  const double end = std::max(a.delay + ad + a.end_delay, 0.0);
  const double before_boundary = std::max(std::min(a.delay, end), 0.0);
  const double after_boundary = std::max(std::min(a.delay + ad, end), 0.0);
  // 4. The fill modes.
  const bool fill_backwards = a.fill == "backwards" || a.fill == "both";
  const bool fill_forwards = a.fill == "forwards" || a.fill == "both";
  // 5. The phase: before, active or after.
  bool before = false, after = false;
  if (t < before_boundary) {
    before = true;
  } else if (forwards) {
    after = t >= after_boundary;
  } else if (t == before_boundary) {
    before = true;
  } else {
    after = t > after_boundary;
  }
  // 6. The active time and the overall progress; outside the fill it is inactive.
  double active = 0, overall = 0;
  if (before) {
    if (!fill_backwards) {
      r.state = ComputedTiming::State::Inactive;
      r.before = true;
      return r;
    }
    active = std::max(t - a.delay, 0.0);
    overall = a.duration == 0 ? 0 : active / a.duration;
  } else if (after) {
    if (!fill_forwards) {
      r.state = ComputedTiming::State::Inactive;
      r.after = true;
      return r;
    }
    active = std::max(std::min(t - a.delay, ad), 0.0);
    overall = a.duration == 0 ? a.iterations : active / a.duration;
  } else {
    active = t - a.delay;
    overall = a.duration == 0 ? a.iterations : active / a.duration;
  }
  // 7-8. The overall and simple iteration progress.
  overall += a.iteration_start;
  const double base = std::isinf(overall) ? a.iteration_start : overall;
  double simple = base - std::trunc(base);
  if (!before && simple == 0 && active == ad && a.iterations != 0) simple = 1;
  // 9. The current iteration.
  double iteration;
  if (after && std::isinf(a.iterations)) {
    iteration = std::numeric_limits<double>::infinity();
  } else {
    iteration = std::floor(overall) - (simple == 1 ? 1 : 0);
  }
  // 10. The directed progress.
  auto odd = [](double c) { return std::isfinite(c) && c - 2 * std::trunc(c / 2) != 0; };
  bool reversed = false;
  if (a.direction == "reverse") {
    reversed = true;
  } else if (a.direction == "alternate") {
    reversed = odd(iteration);
  } else if (a.direction == "alternate-reverse") {
    reversed = odd(iteration + 1);
  }
  // 11-12. The eased progress of an animation in effect.
  const double directed = reversed ? 1 - simple : simple;
  const bool before_flag = reversed ? after : before;
  r.state = ComputedTiming::State::Effect;
  r.active_time = active;
  r.progress = a.easing->web(before_flag, directed);
  r.current_iteration = iteration;
  r.before = before;
  r.after = after;
  return r;
}

}  // namespace zwidget_animations
