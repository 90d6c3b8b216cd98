#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "renderer/core.h"
#include "renderer/testing/layered_page.h"

namespace zwidget_renderer {
namespace {

using testing::element_ops;
using testing::LayeredPage;

constexpr std::string_view kSlide =
    ".a{width:40px;height:20px;animation:slide 1s linear infinite}"
    "@keyframes slide{from{translate:0px 0px}to{translate:80px 0px}}";

TEST(LayerUpdate, SwitchedOffTheMapStaysEmptyAndTheDigestUntouched) {
  LayeredPage p(kSlide, element_ops(10, 1, "a"), false);
  ASSERT_FALSE(p.core.animator.animated_ids(1.2).empty());
  for (double ms : {1000.0, 1250.0, 1500.0, 3000.0}) {
    p.clock->ms = ms;
    p.core.animate(p.shadow);
    EXPECT_TRUE(p.core.layers.map.empty()) << ms;
    EXPECT_EQ(p.core.layers.motion_digest, 0u) << ms;
  }
  // A map left over is emptied, with a repaint.
  p.core.layers.map[10].samples.assign(1, {});
  p.core.layers.layer_ids.insert(10);
  p.core.layers.motion_digest = 7;
  p.core.repaint = false;
  p.update(3100);
  EXPECT_TRUE(p.core.layers.map.empty());
  EXPECT_TRUE(p.core.layers.layer_ids.empty());
  EXPECT_EQ(p.core.layers.motion_digest, 0u);
  EXPECT_TRUE(p.core.repaint);
}

TEST(LayerUpdate, ASecondRunWithTheSameAnimationStateReturnsAtTheDigest) {
  LayeredPage p(kSlide, element_ops(10, 1, "a"));
  p.update(1200, true);
  ASSERT_NE(p.layer(10), nullptr);
  const uint64_t digest = p.core.layers.motion_digest;
  EXPECT_NE(digest, 0u);
  // A mark on the map survives a second run at the same state.
  p.core.layers.map[10].serial = 999;
  p.update(1200);
  EXPECT_EQ(p.core.layers.motion_digest, digest);
  EXPECT_EQ(p.layer(10)->serial, 999u);
  // A forgotten digest runs in full again: the old track is kept, its serial with it.
  p.update(1300, true);
  EXPECT_EQ(p.layer(10)->serial, 999u);
  EXPECT_EQ(p.core.layers.motion_digest, digest);
}

TEST(LayerUpdate, AFiniteAnimationNearItsEndIsNotLayeredButSetsTheWake) {
  LayeredPage p(".a{width:40px;height:20px;animation:slide 1s linear}"
                "@keyframes slide{to{translate:80px 0px}}",
                element_ops(10, 1, "a"));
  p.update(1500, true);
  EXPECT_NE(p.layer(10), nullptr);
  EXPECT_NEAR(p.core.layers.next_wake, 2.0, 1e-9);
  p.update(1950, true);
  EXPECT_EQ(p.layer(10), nullptr);
  EXPECT_NEAR(p.core.layers.next_wake, 2.0, 1e-9);
}

TEST(LayerUpdate, AnAnimatedParentBlocksUnlessItAnimatesOnlyALayerableBackgroundColour) {
  struct Case {
    std::string parent_animation;
    bool layered;
  };
  const Case cases[] = {
      {"grow 1s linear infinite", false},
      {"tint 1s linear infinite", true},
      {"grow 1s linear infinite, tint 1s linear infinite", false},
  };
  for (const Case& c : cases) {
    LayeredPage p(".p{width:200px;height:60px;animation:" + c.parent_animation + "}" + std::string(kSlide) +
                      "@keyframes grow{to{width:250px}}@keyframes tint{from{background-color:red}"
                      "to{background-color:blue}}",
                  element_ops(9, 1, "p") + element_ops(10, 9, "a"));
    p.update(1200, true);
    EXPECT_EQ(p.layer(10) != nullptr, c.layered) << c.parent_animation;
    EXPECT_EQ(p.layer(9), nullptr) << c.parent_animation;
  }
}

TEST(LayerUpdate, TheBudgetKeepsThe256LayersPaintedLast) {
  std::string ops;
  for (int64_t id = 100; id < 400; ++id) ops += element_ops(id, 2, "b");
  LayeredPage p(".g{display:flex;flex-wrap:wrap;gap:8px}"
                ".b{width:4px;height:4px;background:red;animation:m 1s linear infinite}"
                "@keyframes m{to{translate:1px 0px}}",
                element_ops(2, 1, "g") + ops);
  p.update(1200, true);
  ASSERT_EQ(p.core.layers.map.size(), 256u);
  EXPECT_EQ(p.core.layers.map.begin()->first, 144);
  EXPECT_EQ(p.core.layers.map.rbegin()->first, 399);
  EXPECT_EQ(p.core.layers.layer_ids.size(), 256u);
  // Paint order follows the document.
  EXPECT_LT(p.layer(144)->paint_order, p.layer(399)->paint_order);
}

TEST(LayerUpdate, ALayerWithANeighbourPaintedAboveItIsDropped) {
  // The neighbour paints through a filter, so it cannot have an overlap layer of its own.
  const std::string css = std::string(kSlide) +
                          ".n{position:relative;top:-10px;height:20px;background:blue;filter:blur(1px)}"
                          ".far{margin-top:200px}";
  for (const char* cls : {"n", "n far"}) {
    LayeredPage p(css, element_ops(10, 1, "a") + element_ops(11, 1, cls));
    p.update(1200, true);
    EXPECT_EQ(p.layer(10) != nullptr, std::string(cls) != "n") << cls;
    EXPECT_EQ(p.layer(11), nullptr) << cls;
  }
}

TEST(LayerUpdate, NothingQualifyingOnAnEmptyMapAsksForNoRepaint) {
  LayeredPage p(".a{width:40px;height:20px}", element_ops(10, 1, "a"));
  p.core.repaint = false;
  p.update(1200, true);
  EXPECT_TRUE(p.core.layers.map.empty());
  EXPECT_FALSE(p.core.repaint);
  // A map left over is emptied with a repaint.
  p.core.layers.map[10].samples.assign(1, {});
  p.core.layers.canvas_only = true;
  p.update(1300, true);
  EXPECT_TRUE(p.core.layers.map.empty());
  EXPECT_FALSE(p.core.layers.canvas_only);
  EXPECT_TRUE(p.core.repaint);
}

TEST(LayerUpdate, AnAnimationOfOtherPropertiesGivesNoLayerButBlocksItsDescendants) {
  LayeredPage p(std::string(kSlide) + ".w{animation:grow 1s linear infinite}@keyframes grow{to{width:50px}}",
                element_ops(9, 1, "w") + element_ops(10, 9, "a"));
  p.update(1200, true);
  EXPECT_TRUE(p.core.layers.map.empty());
  EXPECT_EQ(p.core.layer_run.blocked.count(1), 1u);
}

TEST(LayerUpdate, SortsKeepTheStatedOrderOnBothSidesOfTwentyPairs) {
  for (size_t n : {0u, 1u, 7u, 20u, 21u, 300u}) {
    std::vector<std::pair<uint64_t, int64_t>> v;
    for (size_t i = 0; i < n; ++i) v.emplace_back((i * 7919) % 5, int64_t(i));
    auto expected = v;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    layers::sort_small(v, [](const auto& x, const auto& y) { return x.first < y.first; });
    EXPECT_EQ(v, expected) << n;
  }
}

}  // namespace
}  // namespace zwidget_renderer
