#pragma once
// How sampled values combine with what lies beneath them: additive composition of two value
// texts and the "add" and "accumulate" composite operations, the value of one property of a Web
// Animation at an iteration progress, and the small operations with which a sampling pass keeps
// its results (merge, last_value) and reaches the animator's shared state (override_in, key,
// lock).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "animations/records.h"
#include "base/small_vector.h"

namespace zwidget_animations {

// An element's sampled values in one pass: (property, value) pairs, each property once when
// written only through merge, the last pair current.
using ValueList = PropertyValues;

// A borrowed callable giving the underlying value text of a property; it lives on the caller's
// stack for one call and allocates nothing itself.
class UnderlyingProvider {
 public:
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, UnderlyingProvider>>>
  UnderlyingProvider(const F& f)  // NOLINT: implicit by design, like a function reference
      : object_(static_cast<const void*>(&f)),
        call_([](const void* o, std::string_view p) { return (*static_cast<const F*>(o))(p); }) {}
  std::string operator()(std::string_view property) const { return call_(object_, property); }

 private:
  const void* object_;
  std::string (*call_)(const void*, std::string_view);
};

// The sum of two values token by token, or nothing when they do not pair. With `scale_aware`
// the factors of scale functions add as (a - 1) + (b - 1) + 1.
std::optional<std::string> add_values(std::string_view a, std::string_view b, bool scale_aware);

// `value` composed onto `underlying` by "add" (accumulate false) or "accumulate" (true).
std::string compose_value(std::string_view underlying, std::string_view value, std::string_view property,
                          bool accumulate);

// The state of one web_value call: the keyframes that name the property, with neutral entries
// at 0 and 1 where the animation has none.
struct KeyframeEntry {
  const Timing* easing = nullptr;  // null: linear
  std::string_view composite;
  double offset = 0;
  std::optional<std::string_view> value;  // absent for a neutral entry
};
struct WebValueState {
  const WebAnimation* animation = nullptr;
  std::string_view property;
  std::string underlying;
  std::optional<std::string_view> final_value;
  double current_iteration = 0;
  // Inline for the usual handful of keyframes: a frame's web_value calls allocate no list.
  zw::SmallVector<KeyframeEntry, 8> entries;
};

// The value of one entry after iteration and keyframe composition.
std::string keyframe_entry_value(const WebValueState& state, size_t entry);

// The value of `property` of a Web Animation at iteration progress `progress` of iteration
// `current_iteration`; nothing when no keyframe names it. `provider` is called exactly once
// when some keyframe does. The caller holds the caches' lock.
std::optional<std::string> web_value(InterpolationCache& cache, const WebAnimation& animation,
                                     std::string_view property, UnderlyingProvider provider, double progress,
                                     double current_iteration);

// Records a value: every pair of the property goes, the new pair is appended.
void merge(ValueList& list, std::string_view property, std::string value);

// The value of the property's last pair, or null; it points into the list.
const std::string* last_value(const ValueList& list, std::string_view property);

// The control stored for the element under `key`, or null; it points into the map.
const CssControl* override_in(const Controls& controls, int64_t element, std::string_view key);

// The control key: the prefix followed directly by the name.
std::string key(std::string_view prefix, std::string_view name);

inline constexpr std::string_view kAnimationKeyPrefix = "animation:";
inline constexpr std::string_view kTransitionKeyPrefix = "transition:";

// The caches' lock, held until the guard goes.
inline AnimationCaches::Guard lock(AnimationCaches& caches) { return caches.lock(); }

}  // namespace zwidget_animations
