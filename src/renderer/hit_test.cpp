#include <gtest/gtest.h>

#include <string>

#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;

// A body (1) with two 100 × 20 boxes stacked at the top: 2 at y 0, 3 at y 20.
struct HitPage : testing::PageFixture {
  explicit HitPage(std::string_view extra = "[]") {
    receive(R"([{"op":"el","id":1,"adopt":"body"},
              {"op":"style","id":1,"name":"margin","value":"0"},
              {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
              {"op":"style","id":2,"name":"width","value":"100px"},
              {"op":"style","id":2,"name":"height","value":"20px"},
              {"op":"el","id":3,"tag":"div"},{"op":"ins","id":3,"parent":1},
              {"op":"style","id":3,"name":"width","value":"100px"},
              {"op":"style","id":3,"name":"height","value":"20px"}])");
    apply(extra);
  }
  // A layer that shows node `id` (laid out at y `top`) moved right by `dx`.
  layers::Layer& layer(int64_t id, float top, float dx, uint64_t order = 1) {
    layers::Layer& l = core.layers.map[id];
    layers::LayerSample s;
    s.e = dx;
    l.samples.assign(1, s);
    l.rect = {0, top, 100, 20};
    l.paint_order = order;
    return l;
  }
};

TEST(ElementAtPoint, WithoutLayersTheDocumentAnswers) {
  CoreFixture empty;
  EXPECT_EQ(empty.core.element_at_point(nullptr, 5, 5), 0);
  HitPage p;
  struct Case {
    double x, y;
    int64_t id;
  };
  const Case cases[] = {{5, 5, 2}, {5, 25, 3}, {150, 25, 1}, {99.5, 19.5, 2}};
  for (const auto& c : cases) EXPECT_EQ(p.core.element_at_point(nullptr, c.x, c.y), c.id) << c.x;
  std::optional<layers::Rect> box;
  EXPECT_EQ(p.core.element_at_point(&box, 5, 25), 3);
  ASSERT_TRUE(box);
  EXPECT_EQ(*box, (layers::Rect{0, 20, 100, 20}));
}

TEST(ElementAtPoint, PointerEventsNoneFallsThrough) {
  HitPage p(R"([{"op":"style","id":2,"name":"pointer-events","value":"none"}])");
  EXPECT_EQ(p.core.element_at_point(nullptr, 5, 5), 1);
  EXPECT_EQ(p.core.element_at_point(nullptr, 5, 25), 3);
}

TEST(ElementAtPoint, ThroughLayers) {
  struct Case {
    const char* name;
    void (*setup)(HitPage&);
    double x, y;
    int64_t id;
  };
  const Case cases[] = {
      {"displaced", [](HitPage& p) { p.layer(3, 20, 100); }, 150, 25, 3},
      {"layout position falls to the document", [](HitPage& p) { p.layer(3, 20, 100); }, 5, 25,
       3},
      {"no layer", [](HitPage&) {}, 150, 25, 1},
      {"opacity 0", [](HitPage& p) { p.layer(3, 20, 100).samples[0].opacity = 0; }, 150, 25, 1},
      {"singular",
       [](HitPage& p) {
         auto& s = p.layer(3, 20, 100).samples[0];
         s.a = s.d = 0;
       },
       150, 25, 1},
      {"shimmer", [](HitPage& p) { p.layer(3, 20, 100).shimmer = true; }, 150, 25, 1},
      {"clipped away",
       [](HitPage& p) {
         auto& l = p.layer(3, 20, 100);
         l.clipped = true;
         l.clip = {0, 0, 120, 100};
       },
       150, 25, 1},
      {"higher paint order first",
       [](HitPage& p) {
         p.layer(3, 20, 100, 1);
         p.layer(2, 0, 100, 2).samples[0].f = 20;
       },
       150, 25, 2},
      {"ties by node id, highest first",
       [](HitPage& p) {
         p.layer(2, 0, 100, 1).samples[0].f = 20;
         p.layer(3, 20, 100, 1);
       },
       150, 25, 3},
      {"a missing parent layer",
       [](HitPage& p) { p.layer(3, 20, 100).parent = 9; }, 150, 25, 1},
  };
  for (const auto& c : cases) {
    HitPage p;
    c.setup(p);
    EXPECT_EQ(p.core.element_at_point(nullptr, c.x, c.y), c.id) << c.name;
  }
}

TEST(ElementTransform, FollowsTheChainOfLayers) {
  HitPage p;
  EXPECT_FALSE(p.core.element_transform(3, 0));
  p.layer(3, 20, 10).samples[0].opacity = 0.5f;
  p.core.layers.map[3].parent = 2;
  EXPECT_FALSE(p.core.element_transform(3, 0));  // no layer for the parent
  layers::Layer& parent = p.layer(2, 0, 0);
  parent.samples[0].a = parent.samples[0].d = 2;
  parent.samples[0].opacity = 0.5f;
  const auto shown = p.core.element_transform(3, 0);
  ASSERT_TRUE(shown);
  EXPECT_FLOAT_EQ(shown->first.a, 2);
  EXPECT_FLOAT_EQ(shown->first.e, 20);  // the own sample first, then the parent's
  EXPECT_FLOAT_EQ(shown->second, 0.25f);
  // A cycle of parents answers nothing.
  parent.parent = 3;
  EXPECT_FALSE(p.core.element_transform(3, 0));
}

// The default body margin leaves a band of the root element around the body, and a short page
// leaves the rest of the viewport to the root: Chromium's elementFromPoint answers html there.
TEST(ElementAtPoint, TheViewportOutsideEveryBoxIsTheRoot) {
  testing::PageFixture f(R"([{"op":"el","id":100,"adopt":"html"},
      {"op":"el","id":1,"adopt":"body"},
      {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
      {"op":"style","id":2,"name":"height","value":"20px"}])");
  ASSERT_EQ(f.core.layout_height, 50);
  struct Case {
    double x, y;
    int64_t id;
  };
  const Case cases[] = {
      {2, 2, 100},    // the body's margin
      {20, 15, 2},    // the div
      {20, 40, 100},  // below the page, inside the viewport
      {299, 49, 100}, {300, 10, 0}, {20, 50, 0}, {-1, 5, 0},  // the viewport's edges
  };
  for (const auto& c : cases)
    EXPECT_EQ(f.core.element_at_point(nullptr, c.x, c.y), c.id) << c.x << "," << c.y;
  // With an unnamed root the band names nothing.
  testing::PageFixture g(R"([{"op":"el","id":1,"adopt":"body"}])");
  EXPECT_EQ(g.core.element_at_point(nullptr, 2, 2), 0);
}

}  // namespace
}  // namespace zwidget_renderer
