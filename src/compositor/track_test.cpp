#include "compositor/track.h"

#include <gtest/gtest.h>

namespace zwidget_compositor {
namespace {

LayerSample at(float progress, float e, float opacity = 1) {
  LayerSample s;
  s.progress = progress;
  s.e = e;
  s.opacity = opacity;
  return s;
}

TEST(ResumeTrack, Cases) {
  const std::vector<LayerSample> track{at(0, 0), at(0.5f, 50), at(1, 100, 0)};
  // Nothing to re-base.
  EXPECT_EQ(resume_track(track, 0, true, 5).samples.size(), 3u);
  EXPECT_EQ(resume_track(track, 10, true, 0).samples.size(), 3u);
  EXPECT_EQ(resume_track({at(0, 1)}, 10, true, 3).samples.size(), 1u);
  // A whole number of periods starts again with the first sample.
  const Track whole = resume_track(track, 10, true, 20);
  ASSERT_EQ(whole.samples.size(), 4u);
  EXPECT_EQ(whole.samples[0].e, 0);
  EXPECT_EQ(whole.samples[0].progress, 0);
  EXPECT_EQ(whole.samples[1].progress, 0.5f);
  EXPECT_EQ(whole.samples.back().progress, 1);
  EXPECT_EQ(whole.duration, 10);
  // A quarter into a repeating track.
  const Track quarter = resume_track(track, 10, true, 12.5);
  ASSERT_EQ(quarter.samples.size(), 4u);
  EXPECT_FLOAT_EQ(quarter.samples[0].e, 25);
  EXPECT_FLOAT_EQ(quarter.samples[1].progress, 0.25f);
  EXPECT_FLOAT_EQ(quarter.samples[2].progress, 0.75f);
  EXPECT_FLOAT_EQ(quarter.samples[3].progress, 1);
  EXPECT_FLOAT_EQ(quarter.samples[3].e, 25);
  // Three quarters in: the samples before the point come round again after the end.
  const Track late = resume_track({at(0, 0), at(0.5f, 50), at(0.9f, 90), at(1, 100)}, 10, true,
                                  7.5);
  ASSERT_EQ(late.samples.size(), 5u);
  EXPECT_FLOAT_EQ(late.samples[1].progress, 0.15f);
  EXPECT_FLOAT_EQ(late.samples[2].progress, 0.25f);
  EXPECT_FLOAT_EQ(late.samples[3].progress, 0.75f);
  EXPECT_EQ(late.samples[3].e, 50);
  // Not repeating: the rest of the track, shortened.
  const Track once = resume_track(track, 10, false, 7.5);
  ASSERT_EQ(once.samples.size(), 2u);
  EXPECT_FLOAT_EQ(once.samples[0].e, 75);
  EXPECT_FLOAT_EQ(once.samples[0].opacity, 0.5f);
  EXPECT_FLOAT_EQ(once.samples[1].progress, 1);
  EXPECT_DOUBLE_EQ(once.duration, 2.5);
  // Past the end: the last sample alone.
  const Track done = resume_track(track, 10, false, 11);
  ASSERT_EQ(done.samples.size(), 1u);
  EXPECT_EQ(done.samples[0].e, 100);
  EXPECT_EQ(done.samples[0].progress, 0);
}

}  // namespace
}  // namespace zwidget_compositor
