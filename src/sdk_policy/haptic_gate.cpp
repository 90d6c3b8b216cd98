#include "sdk_policy/haptic_gate.h"

#include <algorithm>

namespace zwidget_sdk_policy {

HapticVerdict HapticGate::decide(bool visible, double now) {
  enum class Step { Series, Spend, Refuse };
  // Refill: one token per 100 ms, continuously, up to the capacity.
  if (last_refill_) {
    tokens_ = std::min(tokens_ + std::max(now - *last_refill_, 0.0) * kRefillPerMs, kCapacity);
  }
  last_refill_ = now;

  Step step;
  // A press held past its limit counts as ended at that limit.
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
    // Hidden widgets play nothing.
    step = Step::Refuse;
  } else if (press_end_ && now - *press_end_ <= kTouchWindowMs) {
    step = Step::Spend;
  } else {
    // A series outside a touch.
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
  // Spend a token.
  if (step == Step::Spend && visible && tokens_ >= 1) {
    tokens_ -= 1;
    return HapticVerdict::Play;
  }
  // Refuse, reporting at most once per second.
  if (last_report_ && now - *last_report_ < kReportGapMs) return HapticVerdict::DropQuietly;
  last_report_ = now;
  return HapticVerdict::DropAndReport;
}

}  // namespace zwidget_sdk_policy
