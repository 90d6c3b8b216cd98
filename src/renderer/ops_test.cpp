#include <gtest/gtest.h>

#include <string>

#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;

class MovingEvents final : public EventsView {
 public:
  bool moves = false;
  bool has_coalesced_moves() override { return moves; }
};

// A core on a body (id 1) with a div (id 2), rendered once, its clock at 10 s.
struct OpsPage : testing::HostedPage<MovingEvents> {
  OpsPage() {
    send(R"~([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"div"},
             {"op":"ins","id":2,"parent":1}])~");
  }
  // A batch of `n` attribute writes on the div.
  static std::string attr_writes(size_t n) {
    std::string ops = "[";
    for (size_t i = 0; i < n; ++i) {
      if (i) ops += ",";
      ops += R"~({"op":"attr","id":2,"name":"title","value":")~" + std::to_string(i) + "\"}";
    }
    return ops + "]";
  }
  // A script-transform layer on the div: a 100 × 100 box at (0, 0), bounds grown by 48.
  layers::Layer& styled_layer() {
    layers::Layer& l = core.layers.map[2];
    l.styled = true;
    l.samples.assign(1, layers::LayerSample{});
    l.rect = {0, 0, 100, 100};
    l.bounds = {-48, -48, 196, 196};
    l.scale = 1;
    l.serial = core.layers.draw_serial();
    return l;
  }
};

TEST(OpsBatch, RendersAtOnceOrDefers) {
  struct Case {
    const char* name;
    size_t ops;
    bool moves, throttled;
    bool deferred;
  };
  const Case cases[] = {
      {"999 quiet", 999, false, false, false},
      {"999 with an animation due", 999, true, false, true},
      {"999 throttled", 999, false, true, true},
      {"1000", 1000, false, false, true},
      {"one", 1, false, false, false},
  };
  for (const auto& c : cases) {
    OpsPage p;
    p.events.moves = c.moves;
    if (c.throttled) p.core.throttle_until = p.core.now_s() + 5;
    const uint64_t layouts = p.core.layouts;
    p.send(OpsPage::attr_writes(c.ops));
    EXPECT_EQ(p.shadow.render_pending, c.deferred) << c.name;
    EXPECT_EQ(p.core.layouts == layouts, c.deferred) << c.name;
  }
}

TEST(OpsBatch, RecentActivationRendersAtOnce) {
  OpsPage p;
  p.events.moves = true;
  p.send(OpsPage::attr_writes(10), p.core.now_s() - 0.1);
  EXPECT_FALSE(p.shadow.render_pending);
}

TEST(OpsBatch, PolicyTexts) {
  struct Case {
    const char* message;
    bool strict, reports;
  };
  const Case cases[] = {
      {R"~({"type":"policy","policy":"compat"})~", false, false},
      {R"~({"type":"policy","policy":"strict","paintReports":true})~", true, true},
      {R"~({"type":"policy","policy":"COMPAT","paintReports":1})~", true, false},
      {R"~({"type":"policy"})~", true, false},
  };
  for (const auto& c : cases) {
    CoreFixture f;
    f.core.layers.strict = false;
    f.core.layers.limits_dirty = false;
    f.core.set_policy(json(c.message));
    EXPECT_EQ(f.core.layers.strict, c.strict) << c.message;
    EXPECT_EQ(f.core.layers.paint_reports, c.reports) << c.message;
    EXPECT_EQ(f.core.layers.limits_dirty, c.strict) << c.message;
    EXPECT_EQ(f.core.layers.limits_key, ~uint64_t{0});
  }
}

TEST(OpsBatch, WithoutLayersTransformsTakeTheNormalPath) {
  OpsPage p;
  const uint64_t layouts = p.core.layouts;
  p.send(R"~([{"op":"style","id":2,"name":"transform","value":"translateX(5px)"}])~");
  EXPECT_GT(p.core.layouts, layouts);
  EXPECT_TRUE(p.core.layers.map.empty());
  EXPECT_FALSE(p.core.patched_on_layers);
}

TEST(OpsBatch, LayersOnlyPath) {
  struct Case {
    const char* name;
    std::string ops;
    bool patched;
  };
  const Case cases[] = {
      {"three writes on one layer",
       R"~([{"op":"style","id":2,"name":"transform","value":"translateX(5px)"},
           {"op":"style","id":2,"name":"Opacity","value":"0.5"},
           {"op":"style","id":2,"name":"translate","value":"1px 2px"}])~",
       true},
      {"important",
       R"~([{"op":"style","id":2,"name":"transform","value":"translateX(5px)","important":true}])~",
       false},
      {"another property",
       R"~([{"op":"style","id":2,"name":"color","value":"red"}])~", false},
      {"growing scale", R"~([{"op":"style","id":2,"name":"transform","value":"scale(2)"}])~",
       false},
      {"0.005 outside", R"~([{"op":"style","id":2,"name":"transform","value":"translateX(48.005px)"}])~",
       true},
      {"0.02 outside", R"~([{"op":"style","id":2,"name":"transform","value":"translateX(48.02px)"}])~",
       false},
  };
  for (const auto& c : cases) {
    OpsPage p;
    p.styled_layer();
    p.core.layers.motion_digest = 7;
    p.core.repaint = false;
    const uint64_t layouts = p.core.layouts;
    p.send(c.ops);
    EXPECT_EQ(p.core.patched_on_layers, c.patched) << c.name;
    EXPECT_EQ(p.core.layouts == layouts, c.patched) << c.name;
    const layers::Layer& layer = p.core.layers.map[2];
    if (c.patched) {
      ASSERT_EQ(layer.samples.size(), 1u) << c.name;
      EXPECT_TRUE(p.core.repaint) << c.name;
      EXPECT_GT(layer.samples[0].e, 1) << c.name;
    }
  }
  // The scale case takes the normal path with the motion digest reset.
  OpsPage p;
  p.styled_layer();
  p.core.layers.motion_digest = 7;
  p.send(R"~([{"op":"style","id":2,"name":"transform","value":"scale(2)"}])~");
  EXPECT_EQ(p.core.layers.motion_digest, 0u);
  // The first case's one sample carries the opacity and both translations.
  OpsPage q;
  q.styled_layer();
  q.send(cases[0].ops);
  const layers::LayerSample s = q.core.layers.map[2].samples[0];
  EXPECT_FLOAT_EQ(s.e, 6);
  EXPECT_FLOAT_EQ(s.f, 2);
  EXPECT_FLOAT_EQ(s.opacity, 0.5f);
}

TEST(OpsBatch, RestyleStreaks) {
  struct Case {
    const char* name;
    int batches;
    double gap_ms;
    bool joins;
    uint32_t streak;
  };
  const Case cases[] = {
      {"three quick batches", 3, 20, true, 3},
      {"ten slow batches", 10, 1000, false, 1},
      {"two quick batches", 2, 20, false, 2},
  };
  for (const auto& c : cases) {
    OpsPage p;
    for (int i = 0; i < c.batches; ++i) {
      p.send(R"~([{"op":"style","id":2,"name":"opacity","value":"0.5"}])~");
      p.clock->ms += c.gap_ms;
    }
    EXPECT_EQ(p.core.layers.restyled.count(2) > 0, c.joins) << c.name;
    EXPECT_EQ(p.core.layers.restyle_streaks[2].streak, c.streak) << c.name;
  }
  // A bulk restyle of more than 256 writes takes its nodes out.
  OpsPage p;
  for (int i = 0; i < 3; ++i) {
    p.send(R"~([{"op":"style","id":2,"name":"opacity","value":"0.5"}])~");
    p.clock->ms += 20;
  }
  ASSERT_TRUE(p.core.layers.restyled.count(2));
  p.core.layers.motion_digest = 7;
  std::string bulk = "[";
  for (int i = 0; i < 300; ++i)
    bulk += std::string(i ? "," : "") + R"~({"op":"style","id":2,"name":"opacity","value":"0.4"})~";
  p.send(bulk + "]");
  EXPECT_FALSE(p.core.layers.restyled.count(2));
  EXPECT_EQ(p.core.layers.motion_digest, 0u);
}

// The streak entries are bounded by age once there are many: a widget that writes a transform
// on ever new nodes keeps the entries of the last second and the last eight batches, not all.
TEST(OpsBatch, OldRestyleStreaksGoOnceTheyAreMany) {
  OpsPage p;
  auto batch = [&](int64_t first, int64_t count, double now) {
    std::string ops = "[";
    for (int64_t id = first; id < first + count; ++id)
      ops += std::string(id > first ? "," : "") + R"~({"op":"style","id":)~" +
             std::to_string(id) + R"~(,"name":"opacity","value":"0.5"})~";
    p.core.note_style_writes(json(ops + "]"), now);
  };
  // 1. Twenty batches of 250 new nodes in one second: 5,000 entries, all young.
  int64_t next = 100;
  for (int i = 0; i < 20; ++i, next += 250) batch(next, 250, 10 + i * 0.05);
  EXPECT_EQ(p.core.layers.restyle_streaks.size(), 5'000u);
  // 2. Two seconds later the first batch past the bound drops the first thirteen batches,
  // older than a second and than eight batches; the map stays under the bound after that.
  for (int i = 0; i < 8; ++i, next += 250) batch(next, 250, 13 + i * 0.05);
  EXPECT_EQ(p.core.layers.restyle_streaks.size(), 15u * 250);
  EXPECT_FALSE(p.core.layers.restyle_streaks.count(100));
  EXPECT_TRUE(p.core.layers.restyle_streaks.count(next - 1));
}

TEST(OpsBatch, SvgSubtreesThatKeepGrowing) {
  OpsPage p;
  p.send(R"~([{"op":"el","id":5,"tag":"svg"},{"op":"ins","id":5,"parent":1}])~");
  for (int i = 0; i < 3; ++i) {
    const std::string id = std::to_string(10 + i);
    p.send(R"~([{"op":"el","id":)~" + id + R"~(,"tag":"rect","ns":"svg"},{"op":"ins","id":)~" + id +
           R"~(,"parent":5}])~");
  }
  EXPECT_EQ(p.core.layers.insert_streaks[5], 4u);  // the svg's own batch counts
  EXPECT_TRUE(p.core.layers.growing_parents.count(5));
  // A batch that touches no svg ends the streaks.
  p.send(R"~([{"op":"attr","id":2,"name":"title","value":"x"}])~");
  EXPECT_TRUE(p.core.layers.insert_streaks.empty());
}

TEST(OpsBatch, StoppedDocumentIgnoresTheBatch) {
  OpsPage p;
  p.shadow.stopped = true;
  const uint64_t layouts = p.core.layouts;
  p.send(OpsPage::attr_writes(3));
  EXPECT_EQ(p.core.layouts, layouts);
  EXPECT_EQ(p.core.layers.batches, 1u);  // only the opening batch counted
}

}  // namespace
}  // namespace zwidget_renderer
