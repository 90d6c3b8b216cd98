#include "sdk_policy/haptic_gate.h"

#include <algorithm>

namespace zwidget_sdk_policy {

HapticVerdict HapticGate::decide(bool visible, double now) {
  enum class Step { Series, Spend, Refuse };
  // 1. Refill: one token per 100 ms, continuously, up to the capacity.
  if (last_refill_) {
    tokens_ = std::min(tokens_ + std::max(now - *last_refill_, 0.0) * kRefillPerMs, kCapacity);
  }
  last_refill_ = now;

  Step step;
  // 2. A press held past its limit counts as ended at that limit.
  bool touching = false;
  if (press_start_) {
    if (now - *press_start_ > kPressMaxMs) {
      press_end_ = *press_start_ + kPressMaxMs;
      press_start_.reset();
    } else {
      touching = true;
    }
  }
  if (touching) {
    step = Step::Spend;
  } else if (!visible) {
    // 3. Hidden widgets play nothing.
    step = Step::Refuse;
  } else if (press_end_ && now - *press_end_ <= kTouchWindowMs) {
    step = Step::Spend;
  } else {
    // 4. A series outside a touch.
    if (series_start_ && now - *series_start_ < kSeriesMs) {
      step = Step::Spend;
    } else if (series_start_ && now - *series_start_ < kSeriesGapMs &&
               !(press_end_ && *press_end_ > *series_start_)) {
      step = Step::Refuse;
    } else {
      series_start_ = now;
      step = Step::Spend;
    }
  }
  // 5. Spend a token.
  if (step == Step::Spend && visible && tokens_ >= 1) {
    tokens_ -= 1;
    return HapticVerdict::Play;
  }
  // 6. Refuse, reporting at most once per second.
  if (last_report_ && now - *last_report_ < kReportGapMs) return HapticVerdict::DropQuietly;
  last_report_ = now;
  return HapticVerdict::DropAndReport;
}

}  // namespace zwidget_sdk_policy
