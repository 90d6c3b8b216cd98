/*
 * Builds small pages with animated, restyled or repainting elements and checks which of them the
 * layer update turns into entries of `layers.map`. The page tests make a `LayeredPage` from a
 * stylesheet and element ops, move its clock through `update` or `animate`, then read the record
 * on `p.core.layers`: the map, the motion digest, the next wake and the repaint flag. The first
 * two pass `false` as the third argument and expect no layers, while the later pages leave it out.
 * The last test needs no page and holds `layers::sort_small` against `std::stable_sort`.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "renderer/core.h"
#include "renderer/renderer_host.h"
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
  // The animator does report a running animation here, so the empty map below is owed to the
  // switch and not to an idle page.
  ASSERT_FALSE(p.core.animator.animated_ids(1.2).empty());
  for (double ms : {1000.0, 1250.0, 1500.0, 3000.0}) {
    p.clock->ms = ms;
    p.core.animate(p.shadow);
    EXPECT_TRUE(p.core.layers.map.empty()) << ms;
    EXPECT_EQ(p.core.layers.motion_digest, 0u) << ms;
  }
  // A map left over is emptied, with a repaint.
  p.core.layers.map[10].samples.assign(1, {});
  // The ids, the digest and the map are filled by hand because a switched-off record never fills
  // them in this test. `repaint` is lowered first, so that finding it true afterwards shows the
  // update raised it.
  p.core.layers.layer_ids.insert(10);
  p.core.layers.motion_digest = 7;
  p.core.repaint = false;
  p.update(3100);
  EXPECT_TRUE(p.core.layers.map.empty());
  EXPECT_TRUE(p.core.layers.layer_ids.empty());
  EXPECT_EQ(p.core.layers.motion_digest, 0u);
  EXPECT_TRUE(p.core.repaint);
}

TEST(LayerUpdate, SwitchedOffNoSourceOfLayersMakesOne) {
  // Every source fed as the product feeds it: a transform animation, a shimmer, script writes of
  // a transform, an svg that keeps receiving children and a canvas that keeps repainting.
  LayeredPage p(std::string(kSlide) +
                    ".s{width:100px;height:20px;background:linear-gradient(90deg,red,blue) no-repeat;"
                    "background-size:300px 20px;animation:sh 1s linear infinite}"
                    "@keyframes sh{from{background-position:0% 0}to{background-position:100% 0}}"
                    ".e{width:30px;height:30px}canvas{display:block}",
                element_ops(10, 1, "a") + element_ops(11, 1, "s") + element_ops(12, 1, "e") +
                    element_ops(13, 1, "", "svg") + element_ops(7, 1, "", "canvas"),
                false);
  RendererHost renderer_host(p.core, p.events);
  for (int i = 0; i < 4; ++i) {
    // Ids 100 to 103, a new child each round, so that the svg 13 grows in every batch while
    // element 12 gets a new translate value.
    const std::string child = std::to_string(100 + i);
    p.core.receive_ops(p.host, renderer_host,
                       zwidget_shadow::testing::json(
                           R"({"type":"ops","ops":[{"op":"style","id":12,"name":"translate","value":")" +
                           std::to_string(i) + R"(px 0px"},{"op":"el","id":)" + child +
                           R"(,"tag":"rect"},{"op":"ins","id":)" + child + R"(,"parent":13}]})"),
                       -100, p.out);
    p.shadow.receive_ops(zwidget_shadow::testing::json(R"([{"op":"canvas","id":7,"cmds":[["c","fillRect",0,0,5,5]]}])"),
                         renderer_host, p.out);
    p.clock->ms += 50;
    p.core.animate(p.shadow);
    p.core.produce_frame(p.host, p.out);
    EXPECT_TRUE(p.core.layers.map.empty()) << i;
    EXPECT_TRUE(p.core.layers.layer_paints.empty()) << i;
    EXPECT_EQ(p.core.layers.motion_digest, 0u) << i;
  }
  // The marks for busy canvases, restyled nodes and growing svg roots are still collected with the
  // switch off. What stays away is the layer each of them could lead to.
  EXPECT_EQ(p.core.layers.busy_canvases.count(7), 1u);
  EXPECT_EQ(p.core.layers.restyled.count(12), 1u);
  EXPECT_EQ(p.core.layers.growing_parents.count(13), 1u);
  // Hit testing finds the element where the restyled document places it.
  EXPECT_EQ(p.core.element_at_point(nullptr, 30, 10), 10);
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
  // Serials are drawn from a counter that starts at 1, so a layer given a new one here would carry
  // a far lower number than 999.
  EXPECT_EQ(p.layer(10)->serial, 999u);
  // A forgotten digest runs in full again: the old track is kept, its serial with it.
  p.update(1300, true);
  EXPECT_EQ(p.layer(10)->serial, 999u);
  // The digest is the same at 1200 and 1300 ms: it follows the state of the animations, not the
  // progress within a cycle.
  EXPECT_EQ(p.core.layers.motion_digest, digest);
}

TEST(LayerUpdate, AFiniteAnimationNearItsEndIsNotLayeredButSetsTheWake) {
  LayeredPage p(".a{width:40px;height:20px;animation:slide 1s linear}"
                "@keyframes slide{to{translate:80px 0px}}",
                element_ops(10, 1, "a"));
  p.update(1500, true);
  EXPECT_NE(p.layer(10), nullptr);
  // The wake is in seconds while the clock is in milliseconds. The one-second run ends at 2.0, so
  // half a second is left here and the layer is made.
  EXPECT_NEAR(p.core.layers.next_wake, 2.0, 1e-9);
  p.update(1950, true);
  // At 1950 ms only 0.05 s is left and the layer is gone, yet the wake still points at the end of
  // the animation.
  EXPECT_EQ(p.layer(10), nullptr);
  EXPECT_NEAR(p.core.layers.next_wake, 2.0, 1e-9);
}

TEST(LayerUpdate, AnAnimatedParentBlocksUnlessItAnimatesOnlyALayerableBackgroundColour) {
  struct Case {
    std::string parent_animation;
    bool layered;
  };
  // `grow` changes the parent's width and keeps the child off a layer, `tint` changes only a
  // background colour and does not. The third case shows that one blocking animation in the list
  // is enough.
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
    // The parent has no layer in any case, not even where its colour animation lets the child have
    // one.
    EXPECT_EQ(p.layer(9), nullptr) << c.parent_animation;
  }
}

TEST(LayerUpdate, TheBudgetKeepsThe256LayersPaintedLast) {
  std::string ops;
  for (int64_t id = 100; id < 400; ++id) ops += element_ops(id, 2, "b");
  // The 8 px gap is wider than the 1 px each box moves, so no box reaches its neighbour and
  // overlap plays no part in which layers are kept.
  LayeredPage p(".g{display:flex;flex-wrap:wrap;gap:8px}"
                ".b{width:4px;height:4px;background:red;animation:m 1s linear infinite}"
                "@keyframes m{to{translate:1px 0px}}",
                element_ops(2, 1, "g") + ops);
  p.update(1200, true);
  ASSERT_EQ(p.core.layers.map.size(), 256u);
  // 300 boxes less 256 places leaves 44 to drop. They are the first in the document, ids 100 to
  // 143, so the lowest key left is 144.
  EXPECT_EQ(p.core.layers.map.begin()->first, 144);
  // The map is ordered by id, and 144 to 399 is exactly 256 ids, so with the size checked above
  // these two ends prove that there are no gaps.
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
  // The animated box covers 0 to 20 px vertically. The plain neighbour would start at 20 but is
  // pulled up to 10, so the two overlap; with the 200 px margin it starts at 210 and stays clear.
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
  // The map was empty before and after, so nothing on screen changed and the flag must stay down.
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
  // Element 10 has the same slide animation that earns a layer elsewhere in these tests. Here it
  // stands inside element 9, whose width is animated, and so the map stays empty.
  LayeredPage p(std::string(kSlide) + ".w{animation:grow 1s linear infinite}@keyframes grow{to{width:50px}}",
                element_ops(9, 1, "w") + element_ops(10, 9, "a"));
  p.update(1200, true);
  EXPECT_TRUE(p.core.layers.map.empty());
  EXPECT_EQ(p.core.layer_run.blocked.count(1), 1u);
}

TEST(LayerUpdate, SortsKeepTheStatedOrderOnBothSidesOfTwentyPairs) {
  for (size_t n : {0u, 1u, 7u, 20u, 21u, 300u}) {
    std::vector<std::pair<uint64_t, int64_t>> v;
    // The keys run 0, 4, 3, 2, 1 and repeat, which gives many ties once n passes 5, and the second
    // member records the input position. For n = 7 the result must begin (0,0), (0,5), (1,4); an
    // unstable sort could swap the first two.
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
