// The renderer's read-only questions: base and underlying values, the targets and properties of
// Web Animations, which elements move and which properties their animations touch. None takes
// the caches' lock or changes the animator.

#include <algorithm>

#include "animations/animator.h"
#include "animations/initial_values.h"

namespace zwidget_animations {

namespace {

// Appends `name` unless the list has it: a linear scan while the list is short, a name index
// past a few dozen entries (keyframes may name thousands of properties).
class UniqueNames {
 public:
  explicit UniqueNames(std::vector<std::string>& out) : out_(out) {}
  void add(std::string_view name) {
    if (index_) {
      if (!index_->emplace(std::string(name), 0).second) return;
    } else {
      if (std::find(out_.begin(), out_.end(), name) != out_.end()) return;
      if (out_.size() >= kLinear) {
        index_.emplace(zw::make_keyed_string_map<char>());
        for (const std::string& n : out_) index_->emplace(n, 0);
        index_->emplace(std::string(name), 0);
      }
    }
    out_.emplace_back(name);
  }

 private:
  static constexpr size_t kLinear = 32;
  std::vector<std::string>& out_;
  std::optional<zw::KeyedStringMap<char>> index_;
};

}  // namespace

std::string_view Animator::base_of(int64_t element, std::string_view property) const {
  return base_text(bases.find(element), web_bases.find(element), property);
}

std::string Animator::UnderlyingSource::operator()(std::string_view property) const {
  if (const std::string* v = last_value(list_, property)) return *v;
  return animator_.base_value(element_, property);
}

std::vector<int64_t> Animator::web_targets() const {
  std::vector<int64_t> out;
  for (const auto& [id, w] : web_) {
    if (std::find(out.begin(), out.end(), w.target) == out.end()) out.push_back(w.target);
  }
  return out;
}

std::vector<std::string> Animator::web_properties(int64_t element) const {
  std::vector<std::string> out;
  UniqueNames names(out);
  for (const auto& [id, w] : web_) {
    if (w.target != element) continue;
    for (const std::string& p : w.properties) names.add(p);
  }
  return out;
}

std::vector<int64_t> Animator::animated_ids(double now) const {
  std::vector<int64_t> out;
  // 1. CSS animations that move.
  for (const auto& entry : animations) {
    const int64_t element = entry.first;
    const std::vector<RunningAnimation>& list = entry.second;
    const bool moves = std::any_of(list.begin(), list.end(), [&](const RunningAnimation& r) {
      if (r.ended || !keyframes_.contains(r.spec.name)) return false;
      if (const CssControl* c = override_in(controls, element, key(kAnimationKeyPrefix, r.spec.name))) {
        return !c->cancelled && !c->hold;
      }
      return !r.spec.paused;
    });
    if (moves) out.push_back(element);
  }
  // 2. Every element with transitions.
  for (const auto& [element, map] : transitions) out.push_back(element);
  // 3. Targets of Web Animations that move.
  for (const auto& [id, w] : web_) {
    if (web_animation_moves(w, now)) out.push_back(w.target);
  }
  // 4. Ascending, each element once.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::string> Animator::animated_properties(int64_t element) const {
  std::vector<std::string> out;
  UniqueNames names(out);
  // 1. Every property of the rules of the element's CSS animations.
  if (const auto* list = animations.find(element)) {
    for (const RunningAnimation& r : *list) {
      auto rule = keyframes_.find(r.spec.name);
      if (rule == keyframes_.end()) continue;
      for (const Keyframe& k : rule->second) {
        if (!k.declarations) continue;
        for (const auto& [property, value] : *k.declarations) names.add(property);
      }
    }
  }
  // 2. Transitions.
  if (const auto* map = transitions.find(element)) {
    for (const auto& [property, t] : *map) names.add(property);
  }
  // 3. Web Animations.
  for (const auto& [id, w] : web_) {
    if (w.target != element) continue;
    for (const std::string& p : w.properties) names.add(p);
  }
  return out;
}

}  // namespace zwidget_animations
