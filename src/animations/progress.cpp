/*
 * Turns a time into a position between 0 and 1 within an animation's iteration, and mixes an
 * animation's description into a running hash. The position comes from the elapsed time after the
 * delay, taken from a control if there is one and otherwise from the animation's own start and
 * pauses. That time falls into one of three phases: delay, finished or running. The caller keeps
 * one `ProgressReport` per animation between samples, since it is what stops start and end events
 * from being repeated.
 */
#include "animations/progress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "css/text.h"

namespace zwidget_animations {

void digest_text(uint64_t& state, std::string_view bytes) {
  for (const char c : bytes) {
    // The cast keeps bytes above 127 from being sign-extended, which would flip the upper bits of
    // the state where `char` is signed.
    state ^= static_cast<unsigned char>(c);
    state *= kFnvPrime;
  }
  // The separator keeps field borders apart: "ab" then "c" hashes differently from "a" then "bc".
  state ^= static_cast<unsigned char>('|');
  state *= kFnvPrime;
}

void digest_number(uint64_t& state, double value) {
  std::string text;
  zwidget_css::format_number_to(value, 6, text);
  digest_text(state, text);
}

void digest_flag(uint64_t& state, bool flag) { digest_text(state, flag ? "1" : "0"); }

// Iterations count from 0, so "alternate" reverses 1, 3, 5 and "alternate-reverse" reverses 0, 2,
// 4. Unknown text runs forwards.
bool is_reversed(const AnimationSpec& spec, int32_t iteration) {
  if (spec.direction == "reverse") return true;
  if (spec.direction == "alternate") return iteration >= 0 && iteration % 2 == 1;
  if (spec.direction == "alternate-reverse") return iteration % 2 == 0;
  return false;
}

std::optional<double> animation_progress(const Controls& controls, int64_t element,
                                         const RunningAnimation& animation, ProgressReport& report,
                                         std::vector<AnimationEvent>* events, double now) {
  const AnimationSpec& spec = animation.spec;
  // The elapsed time since the end of the delay.
  double elapsed;
  const CssControl* control = nullptr;
  if (auto e = controls.find(element); e != controls.end()) {
    if (auto c = e->second.find("animation:" + spec.name); c != e->second.end()) control = &c->second;
  }
  if (control != nullptr) {
    if (control->cancelled) return std::nullopt;
    elapsed = control->elapsed(now) - spec.delay;
  } else {
    // A paused animation is read at the moment it paused, so its elapsed time stands still.
    // Earlier pauses, summed in `paused_total`, push the start later.
    elapsed = animation.paused_since.value_or(now) - (animation.start + animation.paused_total) - spec.delay;
  }
  // The floor avoids a division by zero below, and keeps an infinite count times a zero duration
  // from becoming NaN.
  const double d = std::max(spec.duration, 0.0001);
  const double total = spec.iteration_count * d;
  // animationstart once the delay is over, even when the same sample finds the animation done;
  // its elapsed time is where the active interval starts.
  if (elapsed >= 0 && !report.started) {
    // Set even without an event list, so a sample taken without one uses up the start event.
    report.started = true;
    if (events != nullptr) {
      // A negative delay starts part of the way in: a delay of -0.5 reports 0.5. It is capped at
      // the total, and a negative count makes the total negative, hence the inner floor of 0.
      const double from = spec.delay < 0 ? std::min(-spec.delay, std::max(total, 0.0)) : 0.0;
      events->push_back({spec.name, element, from, AnimationEventKind::Start});
    }
  }
  // 1. In the delay.
  if (elapsed < 0) {
    if (spec.fill_mode != "both" && spec.fill_mode != "backwards") return std::nullopt;
    const bool reverse = spec.direction.starts_with("reverse") || spec.direction == "alternate-reverse";
    return reverse ? 1.0 : 0.0;
  }
  // 2. Finished.
  if (elapsed >= total) {
    int32_t last;
    if (spec.iteration_count > 1e9) {
      last = 999'999'999;
    } else if (spec.iteration_count < 0) {
      last = -1;
    } else {
      // The index of the last iteration begun: a count of 2.5 gives 2, a count of 2 gives 1. Huge
      // counts are handled above because they would not fit the cast.
      last = static_cast<int32_t>(std::ceil(spec.iteration_count)) - 1;
    }
    const bool reversed = is_reversed(spec, std::max(last, 0));
    if (!report.ended) {
      report.ended = true;
      if (events != nullptr) events->push_back({spec.name, element, total, AnimationEventKind::End});
    }
    if (spec.fill_mode != "both" && spec.fill_mode != "forwards") return std::nullopt;
    // The fraction is how far the last iteration got, 0.5 for a count of 2.5. A whole count leaves
    // 0, which here means a completed iteration, so it becomes 1.
    double f = spec.iteration_count - std::trunc(spec.iteration_count);
    if (f == 0) f = 1;
    return reversed ? 1 - f : f;
  }
  // 3. Running.
  const double index = std::min(elapsed / d, 1e9);
  // `std::min` lets a NaN through, and converting that to an integer is undefined.
  const int32_t i = std::isnan(index) ? 0 : static_cast<int32_t>(std::trunc(index));
  // Any change counts, backwards too. A sample that jumps over several iterations reports only the
  // one it lands in.
  if (i != report.last_iteration) {
    report.last_iteration = i;
    // Its elapsed time is the iteration's start, not the moment of the sample.
    if (events != nullptr) events->push_back({spec.name, element, i * spec.duration, AnimationEventKind::Iteration});
  }
  // Past a billion iterations the index stays capped, so the progress is taken within the
  // iteration the time really is in, never beyond 1.
  const double u = index < 1e9 ? (elapsed - i * d) / d : std::fmod(elapsed, d) / d;
  // For 1 s iterations at 1.25, `i` is 1 and `u` is 0.25. Under "alternate" that iteration is
  // reversed and gives 0.75.
  return is_reversed(spec, i) ? 1 - u : u;
}

void animation_digest(const RunningAnimation& animation, uint64_t& state) {
  const AnimationSpec& spec = animation.spec;
  digest_text(state, spec.name);
  // Start and pauses go in as one sum, so the digest changes when a finished pause moves the
  // animation, but not while a pause lasts.
  digest_number(state, animation.start + animation.paused_total);
  digest_number(state, spec.duration);
  digest_text(state, spec.timing);
  digest_number(state, spec.delay);
  digest_number(state, spec.iteration_count);
  digest_text(state, spec.direction);
  digest_text(state, spec.fill_mode);
  digest_text(state, spec.paused ? "1" : "0");
}

}  // namespace zwidget_animations
