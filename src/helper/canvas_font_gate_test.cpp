// The canvas font gate: allowances, the one refusal report, unresolvable fonts and em heights.

#include <gtest/gtest.h>

#include "helper/testing/recording_platform.h"

namespace zwidget_helper::glue {
namespace {

// Joins a glue, whose platform records the reports, with a separate fake that answers the font
// requests. `platform` must be declared before `glue`, which is initialised from it.
struct GateFixture {
  std::shared_ptr<testing::RecordingPlatform> platform = std::make_shared<testing::RecordingPlatform>();
  Glue glue{platform, Services{std::make_shared<serve::HostedRendererShared>(), nullptr}, 300, false};
  zwidget_ends::testing::FakePlatform requests;
  // Returns the gate's answer, where 0 means no font, and drops the metrics.
  uint32_t ask(const std::string& font) {
    zwidget_canvas::FontMetrics metrics{};
    return canvas_font_gate(glue, requests, font, metrics);
  }
  size_t refusals() { return platform->reports(wire::Kind::canvas_refused); }
};

// Gives a different text for each number, from "10px serif" upwards, so that no ask repeats an
// earlier font.
std::string font_number(int i) { return std::to_string(10 + i) + "px serif"; }

// A refill renews the allowance of 64 but not the report: after it 64 more fonts pass, the next is
// refused, and the count stays at 1.
TEST(CanvasFontGate, TheAllowanceIsRefusedOnceInTheGlueLife) {
  GateFixture f;
  for (int i = 0; i < 64; ++i) EXPECT_NE(f.ask(font_number(i)), 0u) << i;
  EXPECT_EQ(f.refusals(), 0u);
  EXPECT_EQ(f.ask(font_number(64)), 0u);  // the 65th
  EXPECT_EQ(f.refusals(), 1u);
  canvas_refill(*f.glue.shared);
  for (int i = 100; i < 164; ++i) EXPECT_NE(f.ask(font_number(i)), 0u) << i;
  EXPECT_EQ(f.ask(font_number(200)), 0u);
  EXPECT_EQ(f.refusals(), 1u);
}

TEST(CanvasFontGate, FontTextsPastFiveHundredTwelveBytesAreRefused) {
  GateFixture f;
  // The prefix is 5 bytes, and 5 + 507 = 512.
  std::string at_bound = "10px " + std::string(507, 'a');
  ASSERT_EQ(at_bound.size(), 512u);
  EXPECT_NE(f.ask(at_bound), 0u);
  EXPECT_EQ(f.ask(at_bound + "a"), 0u);
  EXPECT_EQ(f.refusals(), 1u);
}

// A font the platform does not answer is remembered as such. It gives 0 without counting as a
// refusal.
TEST(CanvasFontGate, AnUnresolvableFontIsAskedOnceUntilARefill) {
  GateFixture f;
  f.requests.silent = true;
  EXPECT_EQ(f.ask("12px nothing"), 0u);
  EXPECT_EQ(f.ask("12px nothing"), 0u);
  EXPECT_EQ(f.requests.fonts_asked.size(), 1u);
  EXPECT_EQ(f.refusals(), 0u);
  canvas_refill(*f.glue.shared);
  EXPECT_EQ(f.ask("12px nothing"), 0u);
  EXPECT_EQ(f.requests.fonts_asked.size(), 2u);
}

TEST(CanvasFontGate, EmHeightsComeFromAscentAndDescentWhenThePlatformGivesNone) {
  GateFixture f;
  f.requests.metrics_override = zwidget_wire::WireFontMetrics{{3, 1, 5, 2, 10, 0, 0}};
  zwidget_canvas::FontMetrics metrics{};
  ASSERT_NE(canvas_font_gate(f.glue, f.requests, "10px serif", metrics), 0u);
  // The leading 3 and 1 share 10 in proportion: 10 * 3/4 = 7.5 and 10 * 1/4 = 2.5.
  EXPECT_EQ(metrics[5], 7.5f);
  EXPECT_EQ(metrics[6], 2.5f);
  // The cached entry answers with the same metrics and no second request.
  zwidget_canvas::FontMetrics again{};
  canvas_font_gate(f.glue, f.requests, "10px serif", again);
  EXPECT_EQ(again, metrics);
  EXPECT_EQ(f.requests.fonts_asked.size(), 1u);
}

TEST(CanvasFontGate, AStoppedGlueReportsNoRefusal) {
  GateFixture f;
  {
    std::lock_guard<std::mutex> lock(f.glue.shared->mutex);
    f.glue.shared->stopped = true;
  }
  // At 600 bytes the text is over the bound, which a running glue would report.
  EXPECT_EQ(f.ask(std::string(600, 'a')), 0u);
  EXPECT_EQ(f.refusals(), 0u);
}

}  // namespace
}  // namespace zwidget_helper::glue
