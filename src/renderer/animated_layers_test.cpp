/*
 * Checks sample tracks at two levels. The first tests feed build_track, compact_track and
 * sampling_time with plain functions and hand-made samples, so the expected counts and progresses
 * can be worked out by hand. The others load small pages through LayeredPage, advance them with
 * update and inspect the resulting layer: its samples, serial, clip and bounds. A layer is looked
 * up again after an update, and a null result means that the element was not layered.
 */
#include "renderer/animated_layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "renderer/core.h"
#include "renderer/testing/layered_page.h"

namespace zwidget_renderer {
namespace {

using layers::LayerSample;
using testing::element_ops;
using testing::LayeredPage;

// A sampler over a function of the progress: the x offset and the opacity.
struct FunctionSampler final : layers::TrackSampler {
  std::function<std::optional<LayerSample>(double)> f;
  // Each progress asked for, including midpoints that never reach the track.
  std::vector<double> asked;
  std::optional<LayerSample> sample(double p) override {
    asked.push_back(p);
    return f(p);
  }
};

// An identity matrix shifted by x, with progress 0 for the track builder to fill in.
LayerSample moved(double x, double opacity = 1) { return {1, 0, 0, 1, float(x), 0, 0, float(opacity)}; }

// A pure shift moves all four corners alike, so the refinement error in these tests is simply the
// error in x.
const layers::Corners kCorners = layers::corners_of({0, 0, 40, 20});

// The midpoints are sampled too, but each lies exactly halfway between its neighbours and is
// dropped, which leaves the start and eight interval ends.
TEST(SampleTrack, ALinearMotionGivesTheNineEighths) {
  FunctionSampler s;
  s.f = [](double p) { return moved(80 * p); };
  std::vector<LayerSample> track;
  ASSERT_TRUE(layers::build_track(s, kCorners, track));
  ASSERT_EQ(track.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_FLOAT_EQ(track[i].progress, float(i * 0.125));
    EXPECT_NEAR(track[i].e, 10.0 * i, 1e-4);
  }
}

TEST(SampleTrack, RefinementFollowsCurvesAndStopsAtItsLimits) {
  struct Case {
    std::string name;
    std::function<std::optional<LayerSample>(double)> f;
    bool built;
    // Read for built tracks only; the failing cases leave both at 0.
    size_t min_samples, max_samples;
  };
  // For 100p² the midpoint error is 100 × width² / 4: 0.39 px over an eighth, 0.098 over a
  // sixteenth and 0.024 over a thirty-second, so each eighth splits into four and the track has 33
  // samples. The jump at 0.3 adds one flat half per level: 10 samples for that eighth, 18 in all.
  // The noise depends on the number of calls, not on p, so no interval settles.
  const Case cases[] = {
      // An eased motion needs more than the eighths, an opacity ramp within 0.002 none.
      {"eased", [](double p) { return moved(100 * p * p); }, true, 10, 1024},
      {"fade", [](double p) { return moved(0, 1 - p); }, true, 9, 9},
      // A jump inside an eighth refines to the depth limit at the jump only.
      {"jump", [](double p) { return moved(p < 0.3 ? 0 : 50); }, true, 10, 40},
      // Noise at every scale passes 1,024 samples.
      {"noise", [n = 0](double) mutable { return moved(double(++n * 37 % 11) * 10); }, false, 0, 0},
      {"fails", [](double p) { return p > 0.6 ? std::nullopt : std::optional(moved(p)); }, false, 0, 0},
  };
  for (const Case& c : cases) {
    FunctionSampler s;
    s.f = c.f;
    std::vector<LayerSample> track;
    EXPECT_EQ(layers::build_track(s, kCorners, track), c.built) << c.name;
    if (!c.built) continue;
    EXPECT_GE(track.size(), c.min_samples) << c.name;
    EXPECT_LE(track.size(), c.max_samples) << c.name;
    // Strictly rising progress shows that the halves were appended left to right and that no
    // shared end was pushed twice.
    for (size_t i = 1; i < track.size(); ++i) EXPECT_LT(track[i - 1].progress, track[i].progress) << c.name;
    // Midpoints nine halvings below the first split of an eighth at most.
    for (double p : s.asked) {
      // The first midpoint of an eighth is at 1/16 and nine more halvings reach 1/8192, so every
      // progress asked for is a whole multiple of 1/8192.
      const double steps = p * 8 * 1024;
      EXPECT_NEAR(steps, std::round(steps), 1e-6) << c.name << " " << p;
    }
  }
}

TEST(SampleTrack, ARepeatingCycleIsSampledJustBeforeTheWrap) {
  EXPECT_DOUBLE_EQ(layers::sampling_time(2, 4, layers::kRepeating, 1), 2 + 4 * 0.999999);
  EXPECT_DOUBLE_EQ(layers::sampling_time(2, 4, layers::kFinite, 1), 6);
  EXPECT_DOUBLE_EQ(layers::sampling_time(2, 4, layers::kRepeating, 0.5), 4);
  LayeredPage p(".a{width:40px;height:20px;animation:slide 1s linear infinite}"
                "@keyframes slide{from{translate:0px 0px}to{translate:80px 0px}}",
                element_ops(10, 1, "a"));
  p.update(1000, true);
  const layers::Layer* l = p.layer(10);
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->repeats);
  EXPECT_DOUBLE_EQ(l->duration, 1);
  EXPECT_EQ(l->samples.back().progress, 1.f);
  // The sample labelled 1 holds the value from just before the wrap, about 79.9999 px. Sampled at
  // the wrap itself, it could show the 0 px of the next cycle.
  EXPECT_NEAR(l->samples.back().e, 80 * 0.999999, 1e-4);
  EXPECT_LT(l->samples.back().e, 80.f);
}

TEST(SampleTrack, CompactionLeavesTwoSamplesOfEachEqualRun) {
  struct Case {
    std::vector<double> xs;
    std::vector<double> kept_x;
    std::vector<float> kept_progress;
  };
  // In the fourth case the 5s span indices 1 to 5 and the 2s 6 to 8, so each run keeps its two
  // ends. A run that reaches the end of the track keeps three samples, because the last one is
  // never merged.
  const Case cases[] = {
      {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}},
      {{5, 5, 5, 5, 7}, {5, 5, 7}, {0, 3, 4}},
      {{5, 5, 5, 5}, {5, 5, 5}, {0, 2, 3}},  // the final sample always stays
      {{1, 5, 5, 5, 5, 5, 2, 2, 2, 9}, {1, 5, 5, 2, 2, 9}, {0, 1, 5, 6, 8, 9}},
      {{3}, {3}, {0}},
  };
  for (const Case& c : cases) {
    std::vector<LayerSample> t;
    for (size_t i = 0; i < c.xs.size(); ++i) {
      t.push_back(moved(c.xs[i]));
      // Progress is the index here, so kept_progress names the original sample whose progress
      // survived.
      t.back().progress = float(i);
    }
    layers::compact_track(t);
    // Stops the test on a wrong size, since the loop below indexes the expected lists by the
    // track's length.
    ASSERT_EQ(t.size(), c.kept_x.size());
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(t[i].e, float(c.kept_x[i]));
      EXPECT_EQ(t[i].progress, c.kept_progress[i]);
    }
  }
  // A motion that holds still for several eighths, through the core.
  LayeredPage p(".a{width:40px;height:20px;animation:hold 1s linear infinite}"
                "@keyframes hold{0%,60%{translate:0px 0px}100%{translate:40px 0px}}",
                element_ops(10, 1, "a"));
  p.update(1000, true);
  const layers::Layer* l = p.layer(10);
  ASSERT_NE(l, nullptr);
  ASSERT_GE(l->samples.size(), 3u);
  EXPECT_EQ(l->samples[0].e, 0.f);
  EXPECT_EQ(l->samples[1].e, 0.f);
  // The hold ends at 0.6, between the eighths 0.5 and 0.625. Refinement may add still samples up
  // to 0.6, and compaction moves the second kept sample to the last of them.
  EXPECT_GE(l->samples[1].progress, 0.5f);
  EXPECT_LE(l->samples[1].progress, 0.6f);
  EXPECT_GT(l->samples[2].e, 0.f);
}

TEST(AnimatedLayer, AnOldTrackKeepsItsSerialUntilTheBoxMoves) {
  LayeredPage p(".a{width:40px;height:20px;animation:slide 1s linear infinite}"
                "@keyframes slide{to{translate:80px 0px}}",
                element_ops(10, 1, "a"));
  p.update(1100, true);
  ASSERT_NE(p.layer(10), nullptr);
  // The number is copied because the layer itself may be replaced by the next update.
  const uint64_t serial = p.layer(10)->serial;
  p.update(1700, true);
  EXPECT_EQ(p.layer(10)->serial, serial);
  p.core.repaint = false;
  p.apply(R"([{"op":"style","id":10,"name":"margin-left","value":"5px"}])");
  p.update(1800, true);
  ASSERT_NE(p.layer(10), nullptr);
  // The margin shifts the box by 5 px while the plan stays the same, so the changed rectangle
  // alone must force a new track.
  EXPECT_NE(p.layer(10)->serial, serial);
  EXPECT_EQ(p.layer(10)->rect[0], 5.f);
}

TEST(AnimatedLayer, AMotionInsideItsClipShrunkByTheCornerNeedsNoClip) {
  struct Case {
    const char* to;
    bool clipped;
  };
  // The padding places the 20 px box 30 px inside the clip. Moving 20 px sweeps 30 to 70 px and
  // stays within; moving 300 px reaches 350 px and crosses the right edge.
  for (const Case c : {Case{"translate:20px 0px", false}, Case{"translate:300px 0px", true}}) {
    LayeredPage p(std::string(".c{margin:0;width:200px;height:100px;overflow:hidden;border-radius:10px;"
                              "padding:30px}.a{width:20px;height:20px;animation:m 1s linear infinite}"
                              "@keyframes m{to{") + c.to + "}}",
                  element_ops(9, 1, "c") + element_ops(10, 9, "a"));
    p.update(1100, true);
    const layers::Layer* l = p.layer(10);
    ASSERT_NE(l, nullptr) << c.to;
    EXPECT_TRUE(l->clip_given) << c.to;
    EXPECT_EQ(l->clipped, c.clipped) << c.to;
    if (c.clipped) {
      // A layer that keeps its clip has its bounds cut to it, so they cannot reach past the clip's
      // right edge.
      EXPECT_LE(l->bounds[0] + l->bounds[2], l->clip[0] + l->clip[2]) << c.to;
    }
  }
}

TEST(ShimmerLayer, OnlyAGradientThatDoesNotRepeatAndStaysOnItsRowIsLayered) {
  struct Case {
    const char* repeat;
    const char* to;
    bool layered;
  };
  // The vertical offset decides the last two cases: 3px leaves the row, while 0.4px is still
  // accepted.
  const Case cases[] = {
      {"no-repeat", "background-position:100% 0%", true},
      {"repeat", "background-position:100% 0%", false},   // the default repeat
      {"no-repeat", "background-position:100% 3px", false},  // off the painted row
      {"no-repeat", "background-position:100% 0.4px", true},
  };
  for (const Case& c : cases) {
    LayeredPage p(std::string(".s{width:100px;height:20px;background-image:linear-gradient(90deg,red,blue);"
                              "background-size:300px 20px;background-repeat:") +
                      c.repeat + ";animation:sh 1s linear infinite}@keyframes sh{from{background-position:0% 0px}to{" +
                      c.to + "}}",
                  element_ops(10, 1, "s"));
    p.update(1100, true);
    const layers::Layer* l = p.layer(10);
    EXPECT_EQ(l != nullptr, c.layered) << c.repeat << " " << c.to;
    // Where no layer is expected the pointer is null, so the checks below must be skipped.
    if (!l) continue;
    EXPECT_TRUE(l->shimmer);
    EXPECT_TRUE(l->clipped);
    EXPECT_FALSE(l->paint.empty());
    EXPECT_NE(l->paint_hash, 0u);
    // From 0% to 100% of the free space (100 − 300): the tile slides 200 px to the left.
    EXPECT_EQ(l->samples.front().e, 0.f);
    EXPECT_NEAR(l->samples.back().e, -200, 0.01);
  }
}

}  // namespace
}  // namespace zwidget_renderer
