#pragma once
// CSS easing functions: animation-timing-function, transition-timing-function, the easing of a
// @keyframes block and of a Web Animation. A Timing maps input progress to output progress in
// two forms: the CSS form (Bezier curves clamped to [0, 1], steps without a before flag) and the
// Web Animations form (Bezier curves extended along their end tangents, the step algorithm with
// its before flag).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/keyed_hash.h"

namespace zwidget_animations {

enum class TimingKind : uint8_t { Linear = 0, Bezier = 1, Steps = 2, Piecewise = 3 };
enum class StepPosition : uint8_t { JumpEnd = 0, JumpStart = 1, JumpBoth = 2, JumpNone = 3 };

class TimingCache;

struct Timing {
  std::vector<std::pair<double, double>> points;  // Piecewise stops (input, output)
  std::string text;                               // trimmed and lower-cased
  double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
  int32_t steps = 1;
  TimingKind kind = TimingKind::Linear;
  StepPosition position = StepPosition::JumpEnd;

  // "linear".
  static Timing default_timing();
  // cubic-bezier(0.25, 0.1, 0.25, 1).
  static Timing ease();
  // The cached result for `text` (null when it is not a timing function). The caller holds the
  // animation caches' lock.
  static std::shared_ptr<const Timing> parse(TimingCache& cache, std::string_view text);
  // The grammar, without the cache.
  static std::shared_ptr<const Timing> parse_uncached(std::string_view text);

  // The CSS form at input progress x.
  double css(double x) const;
  // The Web Animations form at input progress x.
  double web(bool before, double x) const;

  friend bool operator==(const Timing&, const Timing&) = default;
};

// Parsed timing texts by their exact text (untrimmed), absent results included. Emptied whole
// when a miss finds 256 entries; a text over 4,096 bytes is parsed but never stored.
class TimingCache {
 public:
  static constexpr size_t kMaxEntries = 256;
  static constexpr size_t kMaxKeyBytes = 4096;

  TimingCache();
  size_t size() const { return entries_.size(); }

 private:
  friend struct Timing;
  zw::KeyedStringMap<std::shared_ptr<const Timing>> entries_;
};

}  // namespace zwidget_animations
