// Timing texts, keyframes texts, Web Animation descriptions and value pairs from arbitrary bytes,
// through every reader of the animation values. Checks the cache bounds, that an accepted
// description's progress is finite, and that t = 0 and t = 1 give the input bytes back.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "animations/keyframes.h"
#include "animations/records.h"
#include "animations/specs.h"
#include "animations/web_animation.h"
#include "base/fatal.h"
#include "json/parse.h"

using namespace zwidget_animations;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks the split of the rest into two texts.
  const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = all.size() * data[0] / 256;
  const std::string_view a = all.substr(0, cut);
  const std::string_view b = all.substr(cut);
  static const auto caches = AnimationCaches::create();
  auto guard = caches->lock();

  if (const auto t = Timing::parse(guard.timing(), a)) {
    for (const double x : {-0.5, 0.0, 0.3, 1.0, 1.7}) {
      (void)t->css(x);
      (void)t->web(true, x);
    }
  }
  ZW_ASSERT(guard.timing().size() <= TimingCache::kMaxEntries, "the timing cache stays bounded");

  KeyframesTable table = zw::make_keyed_string_map<std::vector<Keyframe>>();
  parse_keyframes(guard.timing(), a, table);
  for (const auto& [name, frames] : table) (void)paint_class(frames);

  const Declarations declarations{{"animation", std::string(a)}, {"transition", std::string(b)},
                                  {"animation-duration", std::string(b)}};
  (void)AnimationSpec::list(guard.timing(), declarations);
  (void)TransitionSpec::list(guard.timing(), declarations);

  if (auto json = zwidget_json::parse(a, 64, false); json.ok()) {
    if (const auto w = WebAnimation::parse(guard.timing(), json.value(), 0)) {
      for (const double t : {-1000.0, 0.0, 250.0, 1e6}) {
        const ComputedTiming r = compute(*w, t, w->playback_rate >= 0);
        if (r.state == ComputedTiming::State::Effect) {
          ZW_ASSERT(std::isfinite(r.progress), "an accepted animation's progress is finite");
        }
      }
    }
  }

  ZW_ASSERT(interpolate(guard.interpolation(), a, b, 0) == a, "t = 0 gives the from text");
  ZW_ASSERT(interpolate(guard.interpolation(), a, b, 1) == b, "t = 1 gives the to text");
  (void)interpolate(guard.interpolation(), a, b, 0.37);
  ZW_ASSERT(guard.interpolation().size() <= InterpolationCache::kMaxEntries &&
                guard.interpolation().cost_bytes() <= InterpolationCache::kMaxCostBytes,
            "the interpolation cache stays bounded");
  return 0;
}
