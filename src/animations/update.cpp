// Update after a style pass: per element, keep, restart or drop the running CSS animations
// (matched by name), start and cancel CSS transitions when a declared animatable value changes,
// record the base style; then forget departed elements and prune script controls whose
// animation or transition no longer runs with the start time script saw.

#include <algorithm>
#include <cmath>

#include "animations/animator.h"
#include "animations/initial_values.h"
#include "animations/transitionable.h"
#include "css/text.h"
#include "paint/animation_paint.h"

namespace zwidget_animations {

namespace {

// The declarations that say an element animates or transitions.
constexpr std::string_view kMotionProperties[] = {"animation", "animation-name", "transition", "transition-property"};

bool declares_motion_in(const Declarations& d) {
  for (const std::string_view name : kMotionProperties) {
    auto it = d.find(name);
    if (it == d.end()) continue;
    const std::string_view v = zwidget_css::trim_view(it->second);
    if (!v.empty() && v != "none") return true;
  }
  return false;
}

const std::string* find_value(const Declarations& d, std::string_view property) {
  auto it = d.find(property);
  return it == d.end() ? nullptr : &it->second;
}

std::optional<PaintClass> transition_paint(std::string_view property, std::string_view from, std::string_view to) {
  zwidget_paint::AnimationPaint paint;
  paint.offset = 0;
  paint.property(property, from);
  paint.offset = 1;
  paint.property(property, to);
  if (paint.heavy) return PaintClass{paint.backdrop};
  if (paint.shadow) {
    if (!paint.blurred_shadow && paint.shadow_at_start && paint.shadow_at_end) return std::nullopt;
    return PaintClass{false};
  }
  return std::nullopt;
}

// The first record of each name in an element's old list. Long lists go through a hash index.
class RecordsByName {
 public:
  explicit RecordsByName(const std::vector<RunningAnimation>& old) : old_(old) {
    if (old.size() <= kLinear) return;
    index_.emplace(zw::make_keyed_string_map<size_t>());
    for (size_t i = 0; i < old.size(); ++i) index_->try_emplace(old[i].spec.name, i);
  }
  const RunningAnimation* find(std::string_view name) const {
    if (index_) {
      auto it = index_->find(name);
      return it == index_->end() ? nullptr : &old_[it->second];
    }
    for (const RunningAnimation& r : old_) {
      if (r.spec.name == name) return &r;
    }
    return nullptr;
  }

 private:
  static constexpr size_t kLinear = 16;
  const std::vector<RunningAnimation>& old_;
  std::optional<zw::KeyedStringMap<size_t>> index_;
};

// The start times of an element's running animations by name, for matching its controls; a
// long list goes through a hash index.
class StartsByName {
 public:
  explicit StartsByName(const std::vector<RunningAnimation>* runs) : runs_(runs) {
    if (runs == nullptr || runs->size() <= kLinear) return;
    index_.emplace(zw::make_keyed_string_map<std::vector<double>>());
    for (const RunningAnimation& r : *runs) (*index_)[r.spec.name].push_back(r.start);
  }
  // Whether an animation of that name started within the match distance of `origin`.
  bool any_near(std::string_view name, double origin) const {
    const auto near = [&](double start) { return std::abs(start - origin) < Animator::kControlMatch; };
    if (index_) {
      auto it = index_->find(name);
      return it != index_->end() && std::any_of(it->second.begin(), it->second.end(), near);
    }
    if (runs_ == nullptr) return false;
    return std::any_of(runs_->begin(), runs_->end(),
                       [&](const RunningAnimation& r) { return r.spec.name == name && near(r.start); });
  }

 private:
  static constexpr size_t kLinear = 16;
  const std::vector<RunningAnimation>* runs_;
  std::optional<zw::KeyedStringMap<std::vector<double>>> index_;
};

RunningAnimation fresh_animation(const AnimationSpec& spec, double now) {
  RunningAnimation r;
  r.spec = spec;
  r.start = now;
  if (spec.paused) r.paused_since = now;
  return r;
}

// A record of old whose spec changed: start and iteration kept, the paused span carried over.
RunningAnimation changed_animation(const RunningAnimation& old, const AnimationSpec& spec, double now) {
  RunningAnimation r;
  r.spec = spec;
  r.start = old.start;
  r.last_iteration = old.last_iteration;
  r.started = old.started;
  r.paused_total = old.paused_total;
  if (spec.paused) {
    r.paused_since = old.paused_since.value_or(now);
  } else if (old.paused_since) {
    r.paused_total = old.paused_total + (now - *old.paused_since);
  }
  return r;
}

// The transitions of one element's animated properties after a style pass: `prev` (its recorded
// base style) and `running` (its transitions) are brought up to date with the declarations.
void transition_properties(InterpolationCache& cache, const Declarations& d, const std::vector<TransitionSpec>& tspecs,
                           bool known, double now, Declarations& prev, TransitionMap& running) {
  const auto record = [&prev](std::string_view property, const std::string& value) {
    if (auto it = prev.find(property); it != prev.end()) {
      it->second = value;
    } else {
      prev.emplace(std::string(property), value);
    }
  };
  for (const std::string_view property : transitionable_properties()) {
    const std::string* cur = find_value(d, property);
    auto before_it = prev.find(property);
    // 1. Not declared: no transition, nothing recorded.
    if (cur == nullptr) {
      running.erase(property);
      if (before_it != prev.end()) prev.erase(before_it);
      continue;
    }
    // 2. Nothing recorded: from the initial value on a known element, else no transition.
    std::string_view before;
    if (before_it != prev.end()) {
      before = before_it->second;
    } else if (auto initial = initial_value(property); known && initial) {
      before = *initial;
    } else {
      record(property, *cur);
      continue;
    }
    // 3. Unchanged.
    if (before == *cur) {
      if (before_it == prev.end()) record(property, *cur);
      continue;
    }
    // 4. The last transition entry that names the property, a shorthand of it or "all".
    const TransitionSpec* match = nullptr;
    for (auto it = tspecs.rbegin(); it != tspecs.rend(); ++it) {
      if (transition_covers(it->property, property)) {
        match = &*it;
        break;
      }
    }
    // 5. No entry: the running transition goes.
    if (match == nullptr) {
      running.erase(property);
      record(property, *cur);
      continue;
    }
    // 6. The start value: where a running transition stands now, else the recorded value.
    std::string from(before);
    if (const RunningTransition* x = running.find(property)) {
      const double elapsed = now - x->start - x->delay;
      if (elapsed <= 0) {
        from = x->from;
      } else {
        const double t = std::min(elapsed / x->duration, 1.0);
        std::string current = interpolate(cache, x->from, x->to, x->timing ? x->timing->css(t) : t);
        if (current.size() <= Animator::kMaxStartValue) from = std::move(current);
      }
    }
    // 7.-8. The new transition, replacing any running one without an event.
    RunningTransition t;
    t.paint = transition_paint(property, from, *cur);
    t.from = std::move(from);
    t.to = *cur;
    t.property = match->property;
    t.timing = match->timing;
    t.duration = match->duration;
    t.delay = match->delay;
    t.start = now;
    running.assign(property, std::move(t));
    record(property, *cur);
  }
}

}  // namespace

std::vector<RunningAnimation> Animator::next_animations(const std::vector<AnimationSpec>& specs,
                                                       const std::vector<RunningAnimation>* found, int64_t /*element*/,
                                                       double now) {
  static const std::vector<RunningAnimation> kNone;
  const std::vector<RunningAnimation>& old = found != nullptr ? *found : kNone;
  const RecordsByName by_name(old);
  std::vector<RunningAnimation> list;
  list.reserve(specs.size());
  for (const AnimationSpec& s : specs) {
    const RunningAnimation* r = by_name.find(s.name);
    if (r != nullptr && r->spec == s) {
      // Unchanged: the record whole, digest included.
      list.push_back(*r);
    } else if (r != nullptr) {
      list.push_back(changed_animation(*r, s, now));
    } else {
      list.push_back(fresh_animation(s, now));
    }
  }
  // Records no spec claimed are dropped without events.
  return list;
}

// Controls live while their animation or transition runs with the start time script saw; a
// cancelled transition control also while no transition of its property runs.
void Animator::prune_controls() {
  for (auto c = controls.begin(); c != controls.end();) {
    const int64_t element = c->first;
    const std::vector<RunningAnimation>* runs = animations.find(element);
    const TransitionMap* trans = transitions.find(element);
    const StartsByName starts(runs);
    auto& map = c->second;
    for (auto it = map.begin(); it != map.end();) {
      const std::string_view k = it->first;
      const CssControl& q = it->second;
      bool keep = false;
      if (k.size() > 9 && k.starts_with(kAnimationKeyPrefix)) {
        keep = starts.any_near(k.substr(kAnimationKeyPrefix.size()), q.origin);
      } else {
        const std::string_view property = k.size() > kTransitionKeyPrefix.size() ? k.substr(kTransitionKeyPrefix.size()) : "";
        const RunningTransition* t = trans != nullptr ? trans->find(property) : nullptr;
        keep = t != nullptr ? std::abs(t->start - q.origin) < kControlMatch : q.cancelled;
      }
      it = keep ? std::next(it) : map.erase(it);
    }
    c = map.empty() ? controls.erase(c) : std::next(c);
  }
}

void Animator::update(const Styles& styles, double now) {
  // 1. Hold the caches for the whole update.
  auto guard = lock(*caches_);
  IdMap<std::vector<RunningAnimation>> next;
  IdMap<Declarations> next_bases;
  IdMap<TransitionMap> next_transitions;
  std::vector<int64_t> motion;
  // 2. Each element of the pass.
  for (const auto& [element, d] : styles) {
    if (declares_motion_in(d)) motion.push_back(element);
    // 2.1 CSS animations.
    const std::vector<AnimationSpec> specs = AnimationSpec::list(guard.timing(), d);
    if (!specs.empty()) {
      const std::vector<RunningAnimation>* old = animations.find(element);
      next.assign(element, next_animations(specs, old, element, now));
    }
    // 2.2 CSS transitions. The element's base style and transitions move into the new maps,
    // which are built in ascending order: a pass costs time linear in its elements.
    const std::vector<TransitionSpec> tspecs = TransitionSpec::list(guard.timing(), d);
    Declarations* recorded = bases.find(element);
    const bool known = recorded != nullptr;
    Declarations prev = known ? std::move(*recorded) : Declarations{};
    TransitionMap* old_running = transitions.find(element);
    TransitionMap running = old_running != nullptr ? std::move(*old_running) : TransitionMap{};
    transition_properties(guard.interpolation(), d, tspecs, known, now, prev, running);
    // 2.2.3-2.2.4 The element's base style and running transitions go into the new maps.
    next_bases.assign(element, std::move(prev));
    if (!running.empty()) next_transitions.assign(element, std::move(running));
  }
  // 3. Departed elements lose their base style and transitions.
  bases = std::move(next_bases);
  transitions = std::move(next_transitions);
  // 4. The new running animations and the elements that declare motion.
  animations = std::move(next);
  motion_declared_ = std::move(motion);
  // 5. Drop the controls of animations that no longer run.
  prune_controls();
  // 6. The guard goes.
}

bool Animator::declares_motion(int64_t element) const {
  return std::binary_search(motion_declared_.begin(), motion_declared_.end(), element);
}

}  // namespace zwidget_animations
