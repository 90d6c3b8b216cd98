// The records of running CSS animations and transitions that script's getAnimations receives.
// Times are milliseconds on the renderer's clock; the keys of a record come in a fixed order.

#include <cmath>

#include "animations/animator.h"

namespace zwidget_animations {

namespace {

using zwidget_json::Json;

// The fields that a script control decides, or their uncontrolled values.
void play_fields(Json& record, const CssControl* control, double uncontrolled_elapsed, bool uncontrolled_paused,
                 double now) {
  if (control != nullptr) {
    record.set("currentTime", control->elapsed(now) * 1000);
    record.set("playbackRate", control->rate);
    record.set("paused", control->hold.has_value());
  } else {
    record.set("currentTime", uncontrolled_elapsed * 1000);
    record.set("playbackRate", 1);
    record.set("paused", uncontrolled_paused);
  }
}

Json transition_record(int64_t element, const std::string& property, const RunningTransition& t,
                       const CssControl* control, double now) {
  Json r = Json::object(14);
  r.set("kind", "transition");
  r.set("id", element);
  r.set("name", property);
  r.set("index", 0);
  r.set("origin", t.start * 1000);
  play_fields(r, control, now - t.start, false, now);
  r.set("duration", t.duration * 1000);
  r.set("delay", t.delay * 1000);
  r.set("iterations", 1);
  r.set("direction", "normal");
  r.set("fill", "backwards");
  r.set("easing", t.timing ? std::string_view(t.timing->text) : std::string_view("ease"));
  return r;
}

Json animation_record(int64_t element, size_t index, const RunningAnimation& a, const CssControl* control,
                      double now) {
  const AnimationSpec& s = a.spec;
  Json r = Json::object(14);
  r.set("kind", "animation");
  r.set("id", element);
  r.set("name", s.name);
  r.set("index", index);
  r.set("origin", a.start * 1000);
  play_fields(r, control, a.paused_since.value_or(now) - (a.start + a.paused_total), s.paused, now);
  r.set("duration", s.duration * 1000);
  r.set("delay", s.delay * 1000);
  r.set("direction", s.direction);
  r.set("fill", s.fill_mode);
  r.set("easing", s.timing);
  r.set("iterations", std::isfinite(s.iteration_count) ? Json(s.iteration_count) : Json());
  return r;
}

}  // namespace

Json Animator::css_animations(std::span<const int64_t> ids, double now) const {
  Json out = Json::array();
  std::string k;
  for (const int64_t element : ids) {
    // 1. Transitions by property name; a cancelled one is not listed.
    if (const TransitionMap* map = transitions.find(element)) {
      for (const auto& [property, t] : *map) {
        k.assign(kTransitionKeyPrefix);
        k += property;
        const CssControl* control = override_in(controls, element, k);
        if (control != nullptr && control->cancelled) continue;
        out.push(transition_record(element, property, t, control, now));
      }
    }
    // 2. CSS animations with a rule, numbered by their place in the element's list.
    const std::vector<RunningAnimation>* list = animations.find(element);
    if (keyframes_.empty() || list == nullptr) continue;
    for (size_t i = 0; i < list->size(); ++i) {
      const RunningAnimation& a = (*list)[i];
      if (!keyframes_.contains(a.spec.name)) continue;
      k.assign(kAnimationKeyPrefix);
      k += a.spec.name;
      const CssControl* control = override_in(controls, element, k);
      if (control != nullptr && control->cancelled) continue;
      out.push(animation_record(element, i, a, control, now));
    }
  }
  return out;
}

}  // namespace zwidget_animations
