/*
 * Checks the layer helpers one by one, without a renderer: hashing and bitwise comparison, the
 * record's starting state and clean-up, ancestry, the removal of orphaned layers and the reading
 * of shimmer positions. The tests that need a document share the one from `tree()`, and `at()`
 * makes the minimal layers placed over it. The larger sets of inputs are tables of cases whose
 * name or token is printed on failure.
 */
#include "renderer/layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shadow/document.h"
#include "shadow/test_support.h"

namespace zwidget_renderer::layers {
namespace {

using zwidget_shadow::testing::json;

// A separate FNV-1a to check against, fed with bytes spelled out by the caller. The XOR has to
// come before the multiplication; the other order is a different hash.
uint64_t fnv1a(std::initializer_list<uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

TEST(LayerHelpers, HashDouble) {
  EXPECT_EQ(hash_double(0.0), hash_double(-0.0));
  EXPECT_EQ(hash_double(0.0), fnv1a({0, 0, 0, 0, 0, 0, 0, 0}));
  // 1.0 is stored as 0x3ff0000000000000, so with the lowest byte first it reads as six zero bytes,
  // then f0 and 3f.
  EXPECT_EQ(hash_double(1.0), fnv1a({0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
  EXPECT_NE(hash_double(1.0), hash_double(-1.0));
}

TEST(LayerHelpers, RectsAndRadiiCompareByBits) {
  // The two rectangles are equal under `==`, as -0 equals 0; only the sign bit tells them apart.
  EXPECT_FALSE(same_rect({0, 0, 10, 10}, {-0.0f, 0, 10, 10}));
  EXPECT_TRUE(same_rect({1, 2, 3, 4}, {1, 2, 3, 4}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The reverse case: a NaN is unequal to itself as a number but has the same bits.
  EXPECT_TRUE(same_rect({nan, 0, 0, 0}, {nan, 0, 0, 0}));
  EXPECT_NE(radii_bits({0, 0, 0, 0, 0, 0, 0, 0}), radii_bits({-0.0f, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(corner_of({1, 7, 2, 0, 0, 3, 0, 0}), 7);
}

TEST(LayerHelpers, SampledTakesTheLastEntry) {
  const std::vector<std::pair<std::string, std::string>> samples = {
      {"opacity", "0.2"}, {"transform", "none"}, {"opacity", "0.5"}};
  // "opacity" is listed twice and the later 0.5 wins over 0.2. "scale" is not listed, so the base
  // text comes back.
  EXPECT_EQ(sampled(samples, "opacity", "1"), "0.5");
  EXPECT_EQ(sampled(samples, "scale", "2"), "2");
}

TEST(LayersRecord, StartsEmptyAndForgetsCanvasesAndFrames) {
  Layers l;
  EXPECT_EQ(l.next_serial, 1u);
  EXPECT_EQ(l.next_wake, std::numeric_limits<double>::infinity());
  EXPECT_EQ(l.motion_digest, 0u);
  EXPECT_FALSE(l.enabled());
  EXPECT_TRUE(l.strict && l.limits_dirty && l.summary_dirty);
  // With all bits set, this matches a reported pair only if both counts are 0xffffffff, so it
  // stands for nothing reported yet.
  EXPECT_EQ(l.limits_key, ~uint64_t{0});
  l.canvas_paints[7] = 3;
  l.busy_canvases.insert(7);
  // Puts a layer for the canvas into the map, to show below that a release clears the count and
  // the busy mark but not the layer.
  l.map[7].canvas = true;
  l.canvas_released(7);
  EXPECT_TRUE(l.canvas_paints.empty());
  EXPECT_TRUE(l.busy_canvases.empty());
  EXPECT_EQ(l.map.size(), 1u);  // the layer goes at the next full update
  l.last_paint.resize(3);
  l.has_last_paint = l.has_last_summary = true;
  l.last_summary.resize(2);
  l.trim();
  EXPECT_TRUE(l.last_paint.empty() && l.last_summary.empty());
  EXPECT_FALSE(l.has_last_paint || l.has_last_summary);
}

// A document with html > body (id 1) > div 2 > (p 3, p 4) and body > div 5.
zwidget_shadow::Document tree() {
  zwidget_shadow::Document d(false);
  zwidget_shadow::testing::RecordingHost host;
  zwidget_shadow::Messages out;
  d.receive_ops(json(R"([{"op":"el","id":1,"adopt":"body"},
      {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
      {"op":"el","id":3,"tag":"p"},{"op":"ins","id":3,"parent":2},
      {"op":"el","id":4,"tag":"p"},{"op":"ins","id":4,"parent":2},
      {"op":"el","id":5,"tag":"div"},{"op":"ins","id":5,"parent":1}])"),
                host, out);
  return d;
}

TEST(LayerHelpers, IsAncestorWalksTheParentsOnly) {
  const zwidget_shadow::Document d = tree();
  EXPECT_TRUE(is_ancestor(d, 2, 3));
  EXPECT_TRUE(is_ancestor(d, 1, 4));
  EXPECT_FALSE(is_ancestor(d, 3, 3));   // not its own ancestor
  EXPECT_FALSE(is_ancestor(d, 0, 3));   // 0 names no node
  // 5 and 2 are siblings under the body, so 5 is not on the way up from 3.
  EXPECT_FALSE(is_ancestor(d, 5, 3));
  EXPECT_FALSE(is_ancestor(d, 2, 99));  // no such node
}

Layer at(uint64_t paint_order, int64_t parent = 0) {
  Layer l;
  // One default sample, because layers in a map are never without samples. Parent 0, the default,
  // makes a layer that `drop_orphans` leaves alone.
  l.samples.resize(1);
  l.paint_order = paint_order;
  l.parent = parent;
  return l;
}

TEST(DropOrphans, RemovesLayersInterruptedOrWithoutParent) {
  const zwidget_shadow::Document d = tree();
  struct Case {
    const char* name;
    std::map<int64_t, Layer> map;
    std::vector<int64_t> kept;
  };
  // Entries read as id, then `at(paint order, parent layer)`. In the second case layer 3 at 14
  // belongs to layer 2 at 10, and 5 at 12 lies between them without being inside 2, so 3 is
  // dropped. In the third case 4 has the same place but is a child of 2, so 3 stays.
  const Case cases[] = {
      {"a parent layer that is gone", {{3, at(14, 2)}}, {}},
      {"a sibling of the parent painted between", {{2, at(10)}, {3, at(14, 2)}, {5, at(12)}},
       {2, 5}},
      {"a layer inside the parent painted between", {{2, at(10)}, {3, at(14, 2)}, {4, at(12)}},
       {2, 3, 4}},
      {"a node that no longer exists painted between",
       {{2, at(10)}, {3, at(14, 2)}, {77, at(12)}}, {2, 77}},
      // 3 passes its check before 4 is removed; the next pass removes it.
      {"removals that cascade", {{2, at(10)}, {4, at(14, 2)}, {3, at(16, 4)}, {5, at(12)}},
       {2, 5}},
  };
  for (const Case& c : cases) {
    // The cases are const and `drop_orphans` edits the map in place, so it works on a copy.
    std::map<int64_t, Layer> map = c.map;
    drop_orphans(d, map);
    std::vector<int64_t> kept;
    for (const auto& [k, l] : map) kept.push_back(k);
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST(ShimmerPosition, Components) {
  struct Case {
    std::string_view token;
    float extent;
    std::optional<float> x;
  };
  // Keywords are matched with their exact case, so "Center" is refused. "12" fails for want of a
  // unit, while "0" needs none. The last token is given its length, since a plain literal would
  // end at the NUL and never test the cut.
  const Case cases[] = {
      {"left", 100, 0.0f},   {"top", 100, 0.0f},  {"right", 100, 100.0f},
      {"bottom", 100, 100.0f}, {"center", 100, 50.0f}, {"Center", 100, std::nullopt},
      {"12", 100, std::nullopt}, {"0", 100, 0.0f},  {"25%", 200, 50.0f},
      {"7px", 100, 7.0f},    {"7em", 100, std::nullopt}, {"", 100, std::nullopt},
      {"px", 100, std::nullopt}, {std::string_view("5px\0zz", 6), 100, 5.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(position_component(c.token, c.extent), c.x) << c.token;
}

TEST(ShimmerPosition, TileX) {
  // The tile is 200 px wider than the area, so percentages move it left: "50%" gives -100. The
  // heights are equal, which leaves no vertical room.
  const Rect area{0, 0, 100, 20}, tile{-300, 0, 300, 20};
  EXPECT_EQ(shimmer_x("200% 0", area, tile), -400.0f);
  EXPECT_EQ(shimmer_x("   50%", area, tile), -100.0f);
  EXPECT_EQ(shimmer_x("0 0 0", area, tile), std::nullopt);
  EXPECT_EQ(shimmer_x("", area, tile), std::nullopt);
  // "top" gives 0 but the tile was painted at 5, and a difference of 5 is beyond the 0.5 allowed.
  EXPECT_EQ(shimmer_x("0 top", area, {0, 5, 300, 20}), std::nullopt);  // painted lower
  // The horizontal part is fine here; an unreadable vertical part alone is enough to refuse the
  // text.
  EXPECT_EQ(shimmer_x("0 7em", area, tile), std::nullopt);
}

}  // namespace
}  // namespace zwidget_renderer::layers
