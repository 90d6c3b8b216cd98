/*
 * Pins the rules for when keyframes make an animation heavy to paint, the arithmetic of a script
 * control's elapsed time, and that two threads can use one set of parse caches when each takes the
 * guard around each call.
 */
#include "animations/records.h"

#include <gtest/gtest.h>

#include <thread>

namespace zwidget_animations {
namespace {

// Declarations are set for each frame because paint_class dereferences them unchecked; the null
// easing is never read there.
std::vector<Keyframe> frames(std::initializer_list<std::pair<double, PropertyValues>> list) {
  std::vector<Keyframe> out;
  for (const auto& [offset, values] : list) {
    out.push_back({nullptr, std::make_shared<const PropertyValues>(values), offset});
  }
  return out;
}

TEST(AnimationRecords, PaintClassOfKeyframes) {
  EXPECT_FALSE(paint_class(std::vector<Keyframe>{}));
  EXPECT_FALSE(paint_class(frames({{0, {{"box-shadow", "1px 1px 0 red"}}}, {1, {{"box-shadow", "2px 2px 0 red"}}}})));
  // A light shadow at offset 0 alone is not enough: with none at 1 the class is heavy, without
  // backdrop.
  EXPECT_EQ(paint_class(frames({{0, {{"box-shadow", "1px 1px 0 red"}}}, {1, {{"color", "red"}}}})), PaintClass{false});
  EXPECT_EQ(paint_class(frames({{0, {{"box-shadow", "0 0 4px red"}}}, {1, {{"box-shadow", "0 0 0 red"}}}})), PaintClass{false});
  EXPECT_EQ(paint_class(frames({{0.5, {{"opacity", "0.5"}}}})), PaintClass{false});
  EXPECT_EQ(paint_class(frames({{0.5, {{"backdrop-filter", "blur(3px)"}}}})), PaintClass{true});
  std::vector<WebKeyframe> web(1);
  web[0].values = {{"filter", "blur(1px)"}};
  EXPECT_EQ(paint_class(web), PaintClass{false});
}

TEST(AnimationRecords, ControlledElapsedTime) {
  // The hold wins over the start: without it the result would be (1000 - 10) x 2 = 1980.
  const CssControl held{10.0, 0.5, 0, 2, false};
  EXPECT_EQ(held.elapsed(1000), 0.5);
  const CssControl unstarted{std::nullopt, std::nullopt, 0, 1, false};
  EXPECT_EQ(unstarted.elapsed(1000), 0);
  const CssControl running{10.0, std::nullopt, 0, 2, false};
  EXPECT_EQ(running.elapsed(11), 2);
}

TEST(AnimationRecords, CachesAreSharedUnderOneLock) {
  const auto caches = AnimationCaches::create();
  std::thread a([&] {
    for (int i = 0; i < 1000; ++i) {
      auto guard = caches->lock();
      Timing::parse(guard.timing(), "steps(" + std::to_string(i % 300 + 1) + ")");
    }
  });
  std::thread b([&] {
    for (int i = 0; i < 1000; ++i) {
      auto guard = caches->lock();
      interpolate(guard.interpolation(), "0px", std::to_string(i) + "px", 0.5);
    }
  });
  a.join();
  b.join();
  // The mutex is not recursive, so one guard serves both checks.
  auto guard = caches->lock();
  EXPECT_LE(guard.timing().size(), TimingCache::kMaxEntries);
  EXPECT_GT(guard.interpolation().size(), 0u);
}

}  // namespace
}  // namespace zwidget_animations
