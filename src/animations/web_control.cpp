// Script's Web Animations calls: one batch of entries that create, replace or remove Web
// Animations, or pause, seek, retime, cancel or release CSS animations and transitions. Entries
// that cannot be used are skipped one by one; nothing is reported to script. What script can
// make the animator keep is bounded: 1,024 Web Animations with 16 MiB of keyframe text, and
// controls on 1,024 elements, 4,096 in all with 1 MiB of keys.

#include <cmath>

#include "animations/animator.h"

namespace zwidget_animations {

namespace {

using zwidget_json::Json;

const Json* number_at(const Json& object, std::string_view key) {
  const Json* v = object.get(key);
  return v != nullptr && v->is_number() ? v : nullptr;
}

const Json* text_at(const Json& object, std::string_view key) {
  const Json* v = object.get(key);
  return v != nullptr && v->is_string() ? v : nullptr;
}

bool flag_at(const Json& object, std::string_view key) {
  const Json* v = object.get(key);
  return v != nullptr && v->is_bool() && v->as_bool();
}

// The controls' count and key bytes, against the animator's caps.
struct ControlBudget {
  size_t count = 0;
  size_t key_bytes = 0;

  explicit ControlBudget(const Controls& controls) {
    for (const auto& [element, map] : controls) {
      count += map.size();
      for (const auto& [k, c] : map) key_bytes += k.size();
    }
  }
};

}  // namespace

void Animator::apply_web(const Json& message, double origin) {
  // 1. The timing cache parses the descriptions.
  auto guard = lock(*caches_);
  // 2. At most 4,096 entries of an array.
  const Json* anims = message.get("anims");
  if (anims == nullptr || !anims->is_array()) return;
  ControlBudget budget(controls);
  size_t walked = 0;
  for (const Json& entry : anims->items()) {
    if (walked++ == kMaxBatchEntries) break;
    if (!entry.is_object()) continue;
    const Json* aid = number_at(entry, "aid");
    if (aid == nullptr) continue;
    const Json* css = entry.get("css");
    if (css != nullptr && css->is_object()) {
      apply_css_control(entry, *css, origin, budget.count, budget.key_bytes);
    } else {
      apply_web_animation(guard.timing(), entry, saturating_id(aid->as_number()), origin);
    }
  }
  // 5. The guard goes.
}

// 3. A CSS control entry.
void Animator::apply_css_control(const Json& entry, const Json& css, double origin, size_t& count,
                                 size_t& key_bytes) {
  // 3.1 A CSS control names its kind, name, origin and target.
  const Json* kind = text_at(css, "kind");
  const Json* name = text_at(css, "name");
  const Json* css_origin = number_at(css, "origin");
  const Json* target_json = number_at(entry, "target");
  if (kind == nullptr || name == nullptr || css_origin == nullptr || target_json == nullptr) return;
  if (kind->as_string() != "animation" && kind->as_string() != "transition") return;
  const int64_t target = saturating_id(target_json->as_number());
  // 3.2 The key: kind, a colon and the name.
  std::string control_key(kind->as_string());
  control_key += ':';
  control_key += name->as_string();
  auto element = controls.find(target);
  // 3.3 Removal of the control.
  if (flag_at(entry, "remove")) {
    if (element == controls.end()) return;
    if (auto it = element->second.find(control_key); it != element->second.end()) {
      element->second.erase(it);
      --count;
      key_bytes -= control_key.size();
    }
    if (element->second.empty()) controls.erase(element);
    return;
  }
  // 3.4 The rate.
  const Json* rate_json = number_at(entry, "playbackRate");
  const double rate = rate_json != nullptr ? rate_json->as_number() : 1;
  if (!(std::abs(rate) <= kMaxPlaybackRate)) return;
  // 3.5 The control's times, with the CSS origin.
  CssControl control;
  if (const Json* s = number_at(entry, "startTime")) control.start = (s->as_number() + origin) / 1000;
  if (const Json* h = number_at(entry, "holdTime")) control.hold = h->as_number() / 1000;
  control.cancelled = flag_at(entry, "cancelled");
  control.origin = css_origin->as_number() / 1000;
  control.rate = rate;
  // 3.6 Nothing to say: an existing control stays.
  if (!control.hold && !control.start && !control.cancelled) return;
  // 3.7 Finite times; new elements, controls and key bytes within the caps.
  if ((control.start && !std::isfinite(*control.start)) || (control.hold && !std::isfinite(*control.hold))) return;
  if (element == controls.end() && controls.size() >= kMaxControlElements) return;
  const bool replaces = element != controls.end() && element->second.contains(control_key);
  if (!replaces && (count >= kMaxControls || key_bytes + control_key.size() > kMaxControlKeyBytes)) return;
  // 3.8 Store the control.
  if (element == controls.end()) element = controls.emplace(target, zw::make_keyed_string_map<CssControl>()).first;
  if (!replaces) {
    ++count;
    key_bytes += control_key.size();
  }
  element->second.insert_or_assign(std::move(control_key), control);
}

// 4. A Web Animation entry.
void Animator::apply_web_animation(TimingCache& cache, const Json& entry, int64_t id, double origin) {
  const auto remove_stored = [&] {
    if (const WebAnimation* old = web_.find(id)) {
      web_keyframe_bytes_ -= keyframe_bytes(*old);
      web_.erase(id);
    }
  };
  // 4.1 A removal.
  if (flag_at(entry, "remove")) {
    remove_stored();
    return;
  }
  // 4.2 A description that does not parse, or would pass the keyframe text budget, removes
  // the stored animation.
  std::optional<WebAnimation> parsed = WebAnimation::parse(cache, entry, origin);
  const WebAnimation* old = web_.find(id);
  const size_t old_bytes = old != nullptr ? keyframe_bytes(*old) : 0;
  const size_t new_bytes = parsed ? keyframe_bytes(*parsed) : 0;
  if (!parsed || web_keyframe_bytes_ - old_bytes + new_bytes > kMaxWebKeyframeBytes) {
    remove_stored();
    return;
  }
  // 4.3 A new id past the cap is dropped.
  if (old == nullptr && web_.size() >= kMaxWebAnimations) return;
  // 4.4 Its paint class.
  parsed->paint = paint_class(parsed->keyframes);
  // 4.5 Stored under its id, replacing an older one.
  web_keyframe_bytes_ = web_keyframe_bytes_ - old_bytes + new_bytes;
  web_.assign(id, std::move(*parsed));
}

}  // namespace zwidget_animations
