/*
 * Checks which nodes of a page earn a layer, and with what margin, scale and serial. The tests
 * build a LayeredPage, which renders once at 1000 ms, then put node ids straight into sets of
 * core.layers (restyled, busy_canvases, growing_parents) and call update. They read the outcome
 * through layer(id), which is null when the node has no layer. The sets must be filled before the
 * update, since that call decides the layers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "renderer/core.h"
#include "renderer/testing/layered_page.h"

namespace zwidget_renderer {
namespace {

using testing::element_ops;
using testing::LayeredPage;

// Node 10 lies inside 9 and both are restyled, so neither gets a layer. Node 11 is restyled too,
// but has no restyled ancestor or descendant, and it does.
TEST(ScriptTransformLayer, NestedRestyledElementsGetNone) {
  LayeredPage p(".o{width:100px;height:50px}.i{width:20px;height:10px}",
                element_ops(9, 1, "o") + element_ops(10, 9, "i") + element_ops(11, 1, "o"));
  p.core.layers.restyled = {9, 10, 11};
  p.update(1100, true);
  EXPECT_EQ(p.layer(9), nullptr);
  EXPECT_EQ(p.layer(10), nullptr);
  ASSERT_NE(p.layer(11), nullptr);
  EXPECT_TRUE(p.layer(11)->styled);
  EXPECT_EQ(p.layer(11)->content_key, uint64_t(11) ^ 0x5c819);
}

// Declaring motion is enough: animation:none names no animation to run, yet with its 1s duration
// it keeps the layer away just as the transition does.
TEST(ScriptTransformLayer, AnElementWhoseStyleDeclaresMotionGetsNone) {
  for (const char* motion : {"transition:opacity 1s", "animation:none 1s"}) {
    LayeredPage p(std::string(".o{width:100px;height:50px;") + motion + "}", element_ops(10, 1, "o"));
    p.core.layers.restyled = {10};
    p.update(1100, true);
    EXPECT_EQ(p.layer(10), nullptr) << motion;
  }
}

TEST(ScriptTransformLayer, TheMarginShrinksWhereContentIsPaintedAbove) {
  // A 300 × 10 px element; a sibling 100 px below is within the 150 px margin, one 10 px below
  // within the 16 px ring too.
  struct Case {
    std::string siblings;
    float margin;
  };
  const std::string css =
      ".e{width:300px;height:10px}.s{height:5px;background:blue}.gap100{margin-top:100px}"
      ".gap10{margin-top:10px}.gap400{margin-top:400px}";
  // The sibling comes later in the document and so paints above the element. At 400 px it is out
  // of reach and counts as no sibling at all.
  const Case cases[] = {
      {"", 150},
      {element_ops(11, 1, "s gap400"), 150},
      {element_ops(11, 1, "s gap100"), 16},
      {element_ops(11, 1, "s gap10"), 2},
  };
  for (const Case& c : cases) {
    LayeredPage p(css, element_ops(10, 1, "e") + c.siblings);
    p.core.layers.restyled = {10};
    p.update(1100, true);
    const layers::Layer* l = p.layer(10);
    ASSERT_NE(l, nullptr) << c.margin;
    // The layer grows by the margin on both sides, so its origin goes negative: a margin of 16
    // gives a left of -16, a width of 332 and a height of 42.
    EXPECT_FLOAT_EQ(l->bounds[0], -c.margin) << c.margin;
    EXPECT_FLOAT_EQ(l->bounds[2], 300 + 2 * c.margin) << c.margin;
    EXPECT_FLOAT_EQ(l->bounds[3], 10 + 2 * c.margin) << c.margin;
  }
}

// The area limit excludes its own value: 1000 × 1999 is 1,999,000 and is layered, 2000 × 1000 is
// not. A plain translation keeps scale 1, while even a 0.01 degree rotation asks for 2. Enlarging
// by 2 gives 2.5, enlarging by 4 stops at 3, and shrinking to a half does not go below 1.
TEST(ScriptTransformLayer, SizeAndScaleRules) {
  struct Case {
    std::string style;
    bool layered;
    float scale;
  };
  const Case cases[] = {
      {"width:1000px;height:1999px", true, 1},
      {"width:2000px;height:1000px", false, 0},  // an area of 2,000,000
      {"width:40px;height:40px;rotate:0.01deg", true, 2},
      {"width:40px;height:40px;scale:2", true, 2.5},
      {"width:40px;height:40px;scale:4", true, 3},
      {"width:40px;height:40px;scale:0.5", true, 1},
      {"width:40px;height:40px;transform:translate(3px,4px)", true, 1},
  };
  for (const Case& c : cases) {
    LayeredPage p(".e{" + c.style + "}", element_ops(10, 1, "e"));
    // The fixture's core is 300 px wide; at 3000 the 2000 px box lies within the width.
    p.core.width = 3000;
    p.core.layers.restyled = {10};
    p.update(1100, true);
    const layers::Layer* l = p.layer(10);
    ASSERT_EQ(l != nullptr, c.layered) << c.style;
    // The refused case has no layer to read, so its scale of 0 is never compared.
    if (l) {
      EXPECT_FLOAT_EQ(l->scale, c.scale) << c.style;
    }
  }
}

TEST(ScriptTransformLayer, AnUnchangedStyleKeepsItsSampleAndSerial) {
  LayeredPage p(".e{width:40px;height:40px}", element_ops(10, 1, "e"));
  p.core.layers.restyled = {10};
  p.update(1100, true);
  ASSERT_NE(p.layer(10), nullptr);
  const uint64_t serial = p.layer(10)->serial;
  // The digest is forgotten again, so the serial has to survive a full update. The start stays at
  // the time of the first one, 1100 ms or 1.1 s.
  p.update(1200, true);
  EXPECT_EQ(p.layer(10)->serial, serial);
  EXPECT_DOUBLE_EQ(p.layer(10)->start, 1.1);
  // receive changes the shadow document without rendering, which leaves the new translate for the
  // next update to pick up.
  p.receive(R"([{"op":"style","id":10,"name":"translate","value":"5px 0px"}])");
  p.update(1300, true);
  EXPECT_NE(p.layer(10)->serial, serial);
  EXPECT_FLOAT_EQ(p.layer(10)->samples[0].e, 5);
}

TEST(CanvasLayer, OnlyACanvasElementGetsOne) {
  LayeredPage p("canvas{display:block;width:50px;height:30px}.d{height:10px}",
                element_ops(7, 1, "", "canvas") + element_ops(8, 1, "d"));
  // Being in the set is not enough: 8 is a div and 99 names no element of the page.
  p.core.layers.busy_canvases = {7, 8, 99};
  p.update(1100, true);
  ASSERT_NE(p.layer(7), nullptr);
  EXPECT_TRUE(p.layer(7)->canvas);
  EXPECT_EQ(p.layer(7)->content_key, uint64_t(7) ^ 0xca9);
  EXPECT_EQ(p.layer(8), nullptr);
}

TEST(GrowingLayer, AContainerThatKeepsGrowingGetsOne) {
  LayeredPage p(".d{height:30px}", element_ops(8, 1, "d"));
  p.core.layers.growing_parents = {8, 404};
  p.update(1100, true);
  ASSERT_NE(p.layer(8), nullptr);
  EXPECT_TRUE(p.layer(8)->growing);
  EXPECT_EQ(p.layer(8)->content_key, uint64_t(8) ^ 0x5f6);
  // A parent that left the document leaves the set.
  EXPECT_EQ(p.core.layers.growing_parents.count(404), 0u);
}

// Box 8 covers 0 to 30 px. Box 11 would start at 30 and is pulled up to 10, box 12 would start at
// 35 and is pulled up to 15, so both lie over 8. The blur on 12 in the second case costs 11 its
// layer too.
TEST(OverlapLayer, ContentAboveALayerIsLayeredAllOrNothing) {
  // Growing layer 8; above it (relatively placed over it) boxes 11 and 12.
  const std::string css =
      ".d{height:30px;background:red}.s{position:relative;top:-20px;height:5px;background:blue}"
      ".f{filter:blur(1px)}";
  struct Case {
    std::string second;
    bool layered;
  };
  for (const Case& c : {Case{"s", true}, Case{"s f", false}}) {
    LayeredPage p(css, element_ops(8, 1, "d") + element_ops(11, 1, "s") + element_ops(12, 1, c.second));
    p.core.layers.growing_parents = {8};
    p.update(1100, true);
    EXPECT_EQ(p.layer(11) != nullptr, c.layered) << c.second;
    EXPECT_EQ(p.layer(12) != nullptr, c.layered) << c.second;
    if (c.layered) {
      EXPECT_EQ(p.layer(11)->content_key, uint64_t(11) ^ 0x57a71c);
    }
    // Without its overlap layers the covered layer goes in the budget pass.
    EXPECT_EQ(p.layer(8) != nullptr, c.layered) << c.second;
  }
}

TEST(OverlapLayer, NoneWhenTwoWouldPassTheBudget) {
  // 255 growing layers; the first one is covered by two boxes.
  std::string ops = element_ops(8, 1, "d") + element_ops(11, 1, "s") + element_ops(12, 1, "s");
  // The 254 ids from 100 to 353 and node 8 make 255 layers; two overlap layers would make 257. The
  // 200 px gap above these boxes keeps them clear of one another, so 8 is the covered one.
  for (int64_t id = 100; id < 354; ++id) ops += element_ops(id, 1, "t");
  LayeredPage p(".d{height:30px}.s{position:relative;top:-20px;height:5px;background:blue}"
                ".t{width:4px;height:1px;margin-top:200px}",
                ops);
  p.core.layers.growing_parents.insert(8);
  for (int64_t id = 100; id < 354; ++id) p.core.layers.growing_parents.insert(id);
  ASSERT_EQ(p.core.layers.growing_parents.size(), 255u);
  p.update(1100, true);
  EXPECT_EQ(p.layer(11), nullptr);
  EXPECT_EQ(p.layer(12), nullptr);
  EXPECT_EQ(p.layer(8), nullptr);
  EXPECT_NE(p.layer(100), nullptr);
}

}  // namespace
}  // namespace zwidget_renderer
