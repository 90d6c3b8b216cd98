#pragma once
// Keeps a widget's haptic feedback tied to the user's touches and bounded in rate: haptics play
// freely while the user touches the widget and for 5 s after, outside a touch only during a 1 s
// series (a new one at most every 10 s, or after a later press), never more than a token bucket
// of 5 refilled at 10 per second allows, and never on a hidden widget.
//
// One gate per widget engine, touched only on its script thread. Times are milliseconds of the
// engine's steady clock, passed in by the caller.

#include <optional>
#include <string_view>

#include "sdk_policy/reasons.h"

namespace zwidget_sdk_policy {

enum class HapticVerdict { Play = 0, DropQuietly = 1, DropAndReport = 2 };

// The texts of a reported haptic refusal (its reason code is kHapticLimit).
inline constexpr std::string_view kHapticHiddenText = "haptics of a hidden widget are dropped";
inline constexpr std::string_view kHapticRateText =
    "haptics over 5 per burst or 10 per second, or outside a touch after a 1 s series, are dropped";

class HapticGate {
 public:
  static constexpr double kCapacity = 5;
  static constexpr double kRefillPerMs = 10.0 / 1000.0;
  static constexpr double kPressMaxMs = 30000;
  static constexpr double kTouchWindowMs = 5000;
  static constexpr double kSeriesMs = 1000;
  static constexpr double kSeriesGapMs = 10000;
  static constexpr double kReportGapMs = 1000;

  void press_began(double now_ms) { press_start_ = now_ms; }
  void press_ended(double now_ms) {
    press_start_.reset();
    press_end_ = now_ms;
  }

  // Decides one haptic and updates the gate.
  HapticVerdict decide(bool visible, double now_ms);

  double tokens() const { return tokens_; }

 private:
  std::optional<double> last_refill_;
  std::optional<double> last_report_;
  std::optional<double> press_start_;
  std::optional<double> press_end_;
  std::optional<double> series_start_;
  double tokens_ = kCapacity;
};

}  // namespace zwidget_sdk_policy
