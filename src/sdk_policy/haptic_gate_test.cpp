/*
 * Replays timed presses and haptics against a fresh gate and checks the verdict of every haptic.
 * Each scenario is a list of steps fed to `run`; since the gate takes its time from the caller, no
 * test waits. Steps must be listed in time order, because tokens, series and the report interval
 * all depend on earlier steps.
 */
#include "sdk_policy/haptic_gate.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/clock.h"

namespace zwidget_sdk_policy {
namespace {

using V = HapticVerdict;
constexpr V Play = V::Play;
constexpr V Quiet = V::DropQuietly;
constexpr V Report = V::DropAndReport;

// One step of a scenario: an event at a time (ms) and, for haptics, the expected verdict.
struct Step {
  // HiddenHaptic differs from Haptic only in passing visible = false to the gate.
  enum Kind { Haptic, HiddenHaptic, PressBegan, PressEnded } kind;
  double at;
  // Left out, it expects Play; press steps ignore it.
  V verdict = Play;
};

void run(const std::vector<Step>& steps, const char* name) {
  HapticGate gate;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    switch (s.kind) {
      case Step::PressBegan: gate.press_began(s.at); break;
      case Step::PressEnded: gate.press_ended(s.at); break;
      case Step::Haptic:
      case Step::HiddenHaptic:
        EXPECT_EQ(gate.decide(s.kind == Step::Haptic, s.at), s.verdict)
            << name << ": step " << i << " at " << s.at;
        break;
    }
  }
}

TEST(HapticGate, Scenarios) {
  using S = Step;
  // Refill between the calls is too slow to help: after five plays 0.4 tokens remain at 40 ms, and
  // 0.5 at 50 ms is below the one token needed.
  run({{S::Haptic, 0}, {S::Haptic, 10}, {S::Haptic, 20}, {S::Haptic, 30}, {S::Haptic, 40},
       {S::Haptic, 50, Report}, {S::Haptic, 60, Quiet}},
      "a burst without a press plays five");

  // Both series limits are exclusive: at 10000 ms a new series may start, and at 11000 ms, exactly
  // 1 s into it, the haptic is refused.
  run({{S::Haptic, 0}, {S::Haptic, 1500, Report}, {S::Haptic, 2000, Quiet},
       {S::Haptic, 9999, Report}, {S::Haptic, 10000, Play}, {S::Haptic, 10500, Play},
       {S::Haptic, 11000, Report}},
      "outside a touch a series lasts 1 s and the next begins 10 s later");

  // The touch window ends at 6000 ms. At 6001 ms the series from 0 would still block, but the
  // press ended at 1000, after that series began, so a new one starts.
  run({{S::Haptic, 0}, {S::PressBegan, 500}, {S::PressEnded, 1000}, {S::Haptic, 3000, Play},
       {S::Haptic, 5900, Play}, {S::Haptic, 6001, Play}, {S::Haptic, 6500, Play},
       {S::Haptic, 7100, Report}},
      "a press after the series began allows a new series after the touch window");

  // The press counts as ended at 30000 ms, so 33000 is inside the 5 s window and 36000 opens a
  // series.
  run({{S::PressBegan, 0}, {S::Haptic, 100}, {S::Haptic, 5000}, {S::Haptic, 12000},
       {S::Haptic, 29000}, {S::Haptic, 33000, Play}, {S::Haptic, 36000, Play},
       {S::Haptic, 36500, Play}, {S::Haptic, 37100, Report}},
      "a held press spends tokens only and counts as ended at 30 s");

  run({{S::HiddenHaptic, 0, Report}, {S::HiddenHaptic, 500, Quiet},
       {S::HiddenHaptic, 999, Quiet}, {S::HiddenHaptic, 1000, Report},
       {S::PressBegan, 1100}, {S::HiddenHaptic, 1200, Quiet}, {S::PressEnded, 1300},
       {S::HiddenHaptic, 1400, Quiet}, {S::HiddenHaptic, 2500, Report}},
      "a hidden widget plays nothing and reports at most once per second");

  // The wait from 10 to 110 ms earns exactly one token; the next 50 ms earn only half of one.
  run({{S::PressBegan, 0}, {S::Haptic, 10}, {S::Haptic, 10}, {S::Haptic, 10}, {S::Haptic, 10},
       {S::Haptic, 10}, {S::Haptic, 110, Play}, {S::Haptic, 160, Report}},
      "tokens refill at 10 per second");
}

TEST(HapticGate, TokensNeverExceedTheCapacity) {
  HapticGate gate;
  zw::FakeClock clock;
  gate.press_began(0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gate.decide(true, 0), Play);
  clock.advance(3600);
  // The gate counts in milliseconds, so the clock's seconds are scaled.
  const double later = clock.steady_seconds() * 1000;
  gate.press_began(later);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gate.decide(true, later), Play);
  // The long pause would have earned far more than five tokens without the cap, so this sixth
  // haptic would have played.
  EXPECT_EQ(gate.decide(true, later), Report);
  // Time running backwards refills nothing.
  EXPECT_EQ(gate.decide(true, later - 5000), Quiet);
  EXPECT_LT(gate.tokens(), 1);
}

TEST(HapticGate, ReportTexts) {
  EXPECT_EQ(kHapticLimit, "haptic-limit");
  EXPECT_EQ(kHapticHiddenText, "haptics of a hidden widget are dropped");
  EXPECT_EQ(kHapticRateText,
            "haptics over 5 per burst or 10 per second, or outside a touch after a 1 s series, "
            "are dropped");
}

}  // namespace
}  // namespace zwidget_sdk_policy
