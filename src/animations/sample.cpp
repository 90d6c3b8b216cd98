// Sampling: the animated values of elements at a moment, composed in a fixed order (CSS
// animations in the element's animation-name order, then transitions by property name, then Web
// Animations by id; a later writer of a property replaces the earlier value). sample() records
// iteration, end and transition-end events and drops finished and cancelled transitions on the
// way; peek() is the same pass for one element that changes nothing.

#include <algorithm>
#include <cmath>

#include "animations/animator.h"
#include "animations/initial_values.h"
#include "animations/progress.h"

namespace zwidget_animations {

namespace {
// The slack of a transition's end (seconds): see css_transitions.
constexpr double kTransitionEndSlack = 1e-9;
}  // namespace

const ValueList* SampleResult::find(int64_t element) const {
  const Entry* it = std::lower_bound(begin(), end(), element, [](const Entry& e, int64_t id) { return e.first < id; });
  return it != end() && it->first == element ? &it->second : nullptr;
}

ValueList& SampleResult::append(int64_t element) {
  if (size_ == entries_.size()) entries_.emplace_back();
  Entry& e = entries_[size_++];
  e.first = element;
  e.second.clear();
  return e.second;
}

namespace sampling {

// The smallest keyframe interval used as a divisor.
constexpr double kMinInterval = 1e-6;
// Lists longer than this find their properties through a name index.
constexpr size_t kIndexFrom = 32;

// Writes one element's list through merge without a quadratic cost: a replaced pair is marked
// dead and the list is compacted once at the end; past a few dozen pairs a name index finds the
// live pair of a property.
class ListWriter {
 public:
  explicit ListWriter(std::vector<uint8_t>& dead) : dead_(dead) {}
  void reset(ValueList& list) {
    list_ = &list;
    dead_.assign(list.size(), 0);
    dead_count_ = 0;
    if (index_) index_->clear();
    indexed_ = false;
  }
  void merge(std::string_view property, std::string value) {
    if (auto at = find(property)) {
      dead_[*at] = 1;
      ++dead_count_;
    }
    list_->emplace_back(std::string(property), std::move(value));
    dead_.push_back(0);
    if (indexed_) {
      (*index_)[list_->back().first] = list_->size() - 1;
    } else if (list_->size() > kIndexFrom) {
      build_index();
    }
  }
  const std::string* last(std::string_view property) const {
    auto at = find(property);
    return at ? &(*list_)[*at].second : nullptr;
  }
  // Removes the replaced pairs, keeping the order of the others.
  void finish() {
    if (dead_count_ == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < list_->size(); ++i) {
      if (dead_[i]) continue;
      if (out != i) (*list_)[out] = std::move((*list_)[i]);
      ++out;
    }
    list_->resize(out);
  }

 private:
  std::optional<size_t> find(std::string_view property) const {
    if (indexed_) {
      auto it = index_->find(property);
      if (it == index_->end()) return std::nullopt;
      return it->second;
    }
    for (size_t i = list_->size(); i-- > 0;) {
      if (!dead_[i] && (*list_)[i].first == property) return i;
    }
    return std::nullopt;
  }
  void build_index() {
    if (!index_) index_.emplace(zw::make_keyed_string_map<size_t>());
    for (size_t i = 0; i < list_->size(); ++i) {
      if (!dead_[i]) (*index_)[(*list_)[i].first] = i;
    }
    indexed_ = true;
  }

  ValueList* list_ = nullptr;
  std::vector<uint8_t>& dead_;
  size_t dead_count_ = 0;
  std::optional<zw::KeyedStringMap<size_t>> index_;
  bool indexed_ = false;
};

const Timing& ease_timing() {
  static const Timing kEase = Timing::ease();
  return kEase;
}

}  // namespace sampling

using sampling::ListWriter;
using sampling::Stop;

const Animator::RuleMemo& Animator::rule_memo(std::string_view name, const std::vector<Keyframe>& keyframes,
                                              RuleMemo& scratch) const {
  RuleMemo* memo = &scratch;
  if (memo_on_) {
    if (auto it = memo_.find(name); it != memo_.end()) return it->second;
    memo = &memo_[std::string(name)];
  }
  memo->clear();
  // Distinct properties in first-seen order; per property the last declaration in each keyframe.
  auto index = zw::make_keyed_string_map<uint32_t>();
  for (uint32_t k = 0; k < keyframes.size(); ++k) {
    if (!keyframes[k].declarations) continue;
    for (const auto& [property, value] : *keyframes[k].declarations) {
      auto [it, fresh] = index.try_emplace(property, static_cast<uint32_t>(memo->size()));
      if (fresh) memo->push_back({property, {}});
      auto& stops = (*memo)[it->second].stops;
      if (!stops.empty() && stops.back().first == k) {
        stops.back().second = &value;
      } else {
        stops.emplace_back(k, &value);
      }
    }
  }
  return *memo;
}

// The sampling pass over one animator; `writable` is the animator itself for sample() and null
// for peek(), which changes nothing.
struct AnimatorSampling {
  AnimatorSampling(const Animator& animator, Animator* own, AnimationCaches::Guard& guard, double at)
      : a(animator),
        writable(own),
        caches(guard),
        now(at),
        writer(animator.scratch_.dead),
        stops(animator.scratch_.stops),
        key(animator.scratch_.key),
        transition_events(animator.scratch_.transition_events),
        dropped(animator.scratch_.dropped),
        collected(animator.scratch_.collected) {
    transition_events.clear();
  }

  const Animator& a;
  Animator* writable;
  AnimationCaches::Guard& caches;
  double now;
  ListWriter writer;
  std::vector<Stop>& stops;
  Animator::RuleMemo scratch_memo;
  std::string& key;
  std::vector<AnimationEvent>& transition_events;
  std::vector<std::string>& dropped;
  ValueList& collected;

  // The value of one property of a CSS animation at progress p.
  std::optional<std::string> css_value(const Animator::PropertyStops& property, const std::vector<Keyframe>& rule,
                                       const Declarations* base, const Timing& easing, double p) {
    // 1. The declared stops.
    stops.clear();
    for (const auto& [k, value] : property.stops) stops.push_back({*value, rule[k].easing.get(), rule[k].offset});
    // 4. No stop at all: no value.
    if (stops.empty()) return std::nullopt;
    // 2. The underlying value: the base style's, else the initial value.
    std::optional<std::string_view> underlying;
    if (base != nullptr) {
      if (auto it = base->find(property.property); it != base->end()) underlying = it->second;
    }
    if (!underlying) underlying = initial_value(property.property);
    // 3. Implicit stops at 0 and 1 from the underlying value.
    if (underlying) {
      if (stops.front().offset > 0) stops.insert(stops.begin(), Stop{*underlying, rule.front().easing.get(), 0});
      if (stops.back().offset < 1) stops.push_back(Stop{*underlying, nullptr, 1});
    }
    // 5. Before the first stop or past the last.
    if (p <= stops.front().offset) return std::string(stops.front().value);
    if (p >= stops.back().offset) return std::string(stops.back().value);
    // 6. The first pair of neighbouring stops that holds p.
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
      const Stop& s = stops[i];
      const Stop& e = stops[i + 1];
      if (!(s.offset <= p && p <= e.offset)) continue;
      const double local = (p - s.offset) / std::max(e.offset - s.offset, sampling::kMinInterval);
      const double eased = (s.easing != nullptr ? *s.easing : easing).css(local);
      return interpolate(caches.interpolation(), s.value, e.value, eased);
    }
    return std::nullopt;
  }

  void css_animations(int64_t element) {
    if (a.keyframes_.empty()) return;
    const std::vector<RunningAnimation>* list = a.animations.find(element);
    if (list == nullptr) return;
    const Declarations* base = a.bases.find(element);
    for (size_t i = 0; i < list->size(); ++i) {
      const RunningAnimation& r = (*list)[i];
      // 1. The rule.
      auto rule = a.keyframes_.find(r.spec.name);
      if (rule == a.keyframes_.end() || rule->second.empty()) continue;
      // 2. The progress, with its events and report kept only when sampling.
      ProgressReport report{r.last_iteration, r.started, r.ended};
      const std::optional<double> p = animation_progress(a.controls, element, r, report,
                                                         writable != nullptr ? &writable->events : nullptr, now);
      if (writable != nullptr) {
        RunningAnimation& w = (*writable->animations.find(element))[i];
        w.last_iteration = report.last_iteration;
        w.started = report.started;
        w.ended = report.ended;
      }
      if (!p) continue;
      // 3. The animation's easing, ease when the text is not one.
      std::shared_ptr<const Timing> parsed = Timing::parse(caches.timing(), r.spec.timing);
      const Timing& easing = parsed ? *parsed : sampling::ease_timing();
      // 4.-5. Every property of the rule, in first-seen order.
      for (const Animator::PropertyStops& property : a.rule_memo(r.spec.name, rule->second, scratch_memo)) {
        if (auto value = css_value(property, rule->second, base, easing, *p)) writer.merge(property.property, std::move(*value));
      }
    }
  }

  void css_transitions(int64_t element) {
    const TransitionMap* map = a.transitions.find(element);
    if (map == nullptr) return;
    dropped.clear();
    for (const auto& [property, t] : *map) {
      // 1. The script control, if any.
      key.assign(kTransitionKeyPrefix);
      key += property;
      const CssControl* control = override_in(a.controls, element, key);
      if (control != nullptr && control->cancelled) {
        dropped.push_back(property);
        continue;
      }
      const double x = control != nullptr ? control->elapsed(now) : now - t.start;
      // 2. The time since the delay ended; transitionrun on the first sample, transitionstart on
      // the first past the delay, both with the time where the active interval starts.
      const double elapsed = x - t.delay;
      if (writable != nullptr && (!t.ran || (!t.started && elapsed >= 0))) {
        RunningTransition& w = *writable->transitions.find(element)->find(property);
        const double from = t.delay < 0 ? std::min(-t.delay, std::max(t.duration, 0.0)) : 0.0;
        if (!w.ran) transition_events.push_back({property, element, from, AnimationEventKind::TransitionRun});
        if (!w.started && elapsed >= 0) transition_events.push_back({property, element, from, AnimationEventKind::TransitionStart});
        w.ran = true;
        w.started = w.started || elapsed >= 0;
      }
      // 3. Finished: one transitionend, then the declared value shows. Times are milliseconds
      // turned into seconds, so an end reached exactly (2.3 - 2.0 against 0.3) may fall a few
      // units in the last place short: a nanosecond's slack keeps the event on its frame.
      if (elapsed >= t.duration - kTransitionEndSlack) {
        transition_events.push_back({property, element, t.duration, AnimationEventKind::TransitionEnd});
        dropped.push_back(property);
        continue;
      }
      // 4.-5. The from value during the delay, else the eased interpolation.
      std::string value;
      if (elapsed <= 0) {
        value = t.from;
      } else {
        const double x = elapsed / t.duration;
        const double eased = t.timing ? t.timing->css(x) : x;
        value = interpolate(caches.interpolation(), t.from, t.to, eased);
      }
      // 6. The value goes into the element's list.
      writer.merge(property, std::move(value));
    }
    if (writable == nullptr || dropped.empty()) return;
    TransitionMap& own = *writable->transitions.find(element);
    for (const std::string& property : dropped) own.erase(property);
    if (own.empty()) writable->transitions.erase(element);
  }

  void web_animations(int64_t element, std::span<const WebAnimation* const> group) {
    const auto provider = [&](std::string_view property) {
      if (const std::string* v = writer.last(property)) return *v;
      return std::string(a.base_of(element, property));
    };
    for (const WebAnimation* w : group) {
      // 1. The local time.
      std::optional<double> local;
      if (w->hold_time) {
        local = *w->hold_time;
      } else if (w->start_time) {
        local = (now * 1000 - *w->start_time) * w->playback_rate;
      }
      // 2. Only an animation in effect contributes.
      const ComputedTiming timing = compute(*w, local, w->playback_rate >= 0);
      if (timing.state != ComputedTiming::State::Effect) continue;
      // 3. Every property, the underlying value seeing what this pass gave so far.
      collected.clear();
      for (const std::string& property : w->properties) {
        if (auto v = web_value(caches.interpolation(), *w, property, provider, timing.progress,
                               timing.current_iteration)) {
          collected.emplace_back(property, std::move(*v));
        }
      }
      // 4. The collected values go into the element's list.
      for (auto& [property, value] : collected) writer.merge(property, std::move(value));
    }
  }

  void element(int64_t id, ValueList& list, std::span<const WebAnimation* const> group) {
    writer.reset(list);
    css_animations(id);
    css_transitions(id);
    web_animations(id, group);
    writer.finish();
  }
};

namespace {

// The Web Animations of one target, in id order, as a span of `sorted`.
std::span<const WebAnimation* const> group_of(const std::vector<const WebAnimation*>& sorted, int64_t target) {
  auto lo = std::lower_bound(sorted.begin(), sorted.end(), target,
                             [](const WebAnimation* w, int64_t t) { return w->target < t; });
  auto hi = lo;
  while (hi != sorted.end() && (*hi)->target == target) ++hi;
  return {lo, hi};
}

}  // namespace

void Animator::sample(double now, SampleResult& out) {
  out.clear();
  auto guard = lock(*caches_);
  AnimatorSampling pass(*this, this, guard, now);
  // The Web Animations grouped by target, each target's in id order.
  std::vector<const WebAnimation*>& by_target = scratch_.by_target;
  by_target.clear();
  for (const auto& [id, w] : web_) by_target.push_back(&w);
  std::stable_sort(by_target.begin(), by_target.end(),
                   [](const WebAnimation* x, const WebAnimation* y) { return x->target < y->target; });
  // Every element that anything animates, ascending.
  std::vector<int64_t>& ids = scratch_.ids;
  ids.clear();
  if (!keyframes_.empty()) {
    for (const auto& [id, list] : animations) ids.push_back(id);
  }
  for (const auto& [id, map] : transitions) ids.push_back(id);
  for (const WebAnimation* w : by_target) ids.push_back(w->target);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (const int64_t id : ids) {
    ValueList& list = out.append(id);
    pass.element(id, list, group_of(by_target, id));
    if (list.empty()) out.drop_last();
  }
  // Transition ends follow the events of CSS animations.
  for (AnimationEvent& e : pass.transition_events) events.push_back(std::move(e));
  pass.transition_events.clear();
}

ValueList Animator::peek(int64_t element, double now) const {
  auto guard = lock(*caches_);
  AnimatorSampling pass(*this, nullptr, guard, now);
  std::vector<const WebAnimation*>& group = scratch_.by_target;
  group.clear();
  for (const auto& [id, w] : web_) {
    if (w.target == element) group.push_back(&w);
  }
  ValueList list;
  pass.element(element, list, group);
  return list;
}

}  // namespace zwidget_animations
