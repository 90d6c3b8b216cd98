#pragma once
// The @keyframes rules of a style sheet's text: for each rule name its keyframes, sorted by
// offset. The scan works on the raw text (the word "keyframes" after "@" or "@-webkit-", braces
// matched by counting), in time linear in the text.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "animations/timing.h"
#include "base/keyed_hash.h"

namespace zwidget_animations {

using PropertyValues = std::vector<std::pair<std::string, std::string>>;

struct Keyframe {
  // The block's animation-timing-function; null when it declares none or not a timing.
  std::shared_ptr<const Timing> easing;
  // The block's other declarations; the selectors of one block share them.
  std::shared_ptr<const PropertyValues> declarations;
  double offset = 0;  // 0 from, 1 to, p/100 for p%; not limited to [0, 1]
};

using KeyframesTable = zw::KeyedStringMap<std::vector<Keyframe>>;

// Adds or replaces one entry of `keyframes` per rule found in `text`. The caller holds the
// animation caches' lock (keyframe easings go through the timing cache).
void parse_keyframes(TimingCache& cache, std::string_view text, KeyframesTable& keyframes);

}  // namespace zwidget_animations
