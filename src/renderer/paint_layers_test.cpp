// The layered frame over a hand-filled layer map (the layer tree itself stays switched off).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "compositor/digest.h"
#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;
using zwidget_wire::PaintCommand;

// A body (1) without margins holding a red box (2) with a green child (5) and a canvas (7), a
// blue box (3), a hidden box (8), a box that is not displayed (9) and a detached div (6).
struct LayerPage : testing::PageFixture {
  LayerPage() : PageFixture(R"([{"op":"el","id":1,"adopt":"body"},
              {"op":"style","id":1,"name":"margin","value":"0"},
              {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
              {"op":"style","id":2,"name":"background-color","value":"red"},
              {"op":"style","id":2,"name":"height","value":"40px"},
              {"op":"el","id":5,"tag":"div"},{"op":"ins","id":5,"parent":2},
              {"op":"style","id":5,"name":"background-color","value":"green"},
              {"op":"style","id":5,"name":"height","value":"5px"},
              {"op":"el","id":7,"tag":"canvas"},{"op":"ins","id":7,"parent":2},
              {"op":"attr","id":7,"name":"width","value":"10"},
              {"op":"attr","id":7,"name":"height","value":"10"},
              {"op":"canvas","id":7,"cmds":[["c","fillRect",0,0,5,5]]},
              {"op":"el","id":3,"tag":"div"},{"op":"ins","id":3,"parent":1},
              {"op":"style","id":3,"name":"background-color","value":"blue"},
              {"op":"style","id":3,"name":"height","value":"10px"},
              {"op":"el","id":8,"tag":"div"},{"op":"ins","id":8,"parent":1},
              {"op":"style","id":8,"name":"visibility","value":"hidden"},
              {"op":"style","id":8,"name":"height","value":"10px"},
              {"op":"el","id":10,"tag":"div"},{"op":"ins","id":10,"parent":8},
              {"op":"style","id":10,"name":"visibility","value":"visible"},
              {"op":"style","id":10,"name":"background-color","value":"blue"},
              {"op":"style","id":10,"name":"height","value":"4px"},
              {"op":"el","id":9,"tag":"div"},{"op":"ins","id":9,"parent":1},
              {"op":"style","id":9,"name":"display","value":"none"},
              {"op":"el","id":6,"tag":"div"}])") {}
  layers::Layer& add_layer(int64_t id, uint64_t paint_order) {
    layers::Layer& l = core.layers.map[id];
    l.samples.assign(1, layers::LayerSample{});
    l.paint_order = paint_order;
    l.serial = core.layers.draw_serial();
    return l;
  }
  std::vector<PaintCommand> frame() { return core.paint_frame(shadow, events); }
  const layers::LayerPaint& record(int64_t node) const {
    for (const auto& r : core.layers.layer_paints)
      if (r.node == node) return r;
    static const layers::LayerPaint none;
    ADD_FAILURE() << "no record of " << node;
    return none;
  }
};

TEST(LayeredFrame, LayersLeaveTheDocumentListAndPaintApart) {
  LayerPage p;
  const auto whole = p.frame();
  p.add_layer(2, 5);
  p.add_layer(3, 1);
  p.add_layer(6, 0);  // not laid out: no record, nothing hidden
  const auto list = p.frame();
  EXPECT_FALSE(p.core.layers_dirty);
  EXPECT_EQ(p.core.layers.painted_layouts, p.core.layouts);
  EXPECT_LT(list.size(), whole.size());
  // In paint order, then node id.
  ASSERT_EQ(p.core.layers.layer_paints.size(), 2u);
  EXPECT_EQ(p.core.layers.layer_paints[0].node, 3);
  EXPECT_EQ(p.core.layers.layer_paints[1].node, 2);
  // Every command goes either to the document or to one layer.
  size_t in_layers = 0;
  for (const auto& r : p.core.layers.layer_paints) {
    in_layers += r.paint.size();
    EXPECT_EQ(r.digest, p.core.layer_digest(r.paint));
  }
  EXPECT_EQ(list.size() + in_layers, whole.size());
  // The box: 48 px around the element, whole pixels.
  const layers::Rect b = p.record(2).bounds;
  EXPECT_EQ(b[0], -48);
  EXPECT_EQ(b[1], -48);
  EXPECT_EQ(b[2], 300 + 96);
  EXPECT_EQ(b[3], 40 + 96);
  for (float v : b) EXPECT_EQ(v, std::floor(v));
}

TEST(LayeredFrame, ReuseAndItsBreakers) {
  LayerPage p;
  p.add_layer(2, 1);
  p.add_layer(3, 2);
  p.frame();  // after a layerless state: every layer painted, a new generation
  const uint64_t g0 = p.core.layers.paints_generation;
  const uint64_t d2 = p.record(2).digest, d3 = p.record(3).digest;
  // Nothing changed: the same records and generation.
  p.frame();
  EXPECT_EQ(p.core.layers.paints_generation, g0);
  EXPECT_EQ(p.record(2).digest, d2);
  // A change inside the red box (its child 5) repaints it and its ancestors' layers; the
  // repainted content is the same, so the generation stays.
  p.core.repaint_nodes = {5};
  p.core.layers.layer_paints[0].digest ^= 1;  // marks the record: a repaint recomputes it
  p.core.layers.layer_paints[1].digest ^= 1;
  p.frame();
  EXPECT_EQ(p.record(2).digest, d2);         // repainted
  EXPECT_EQ(p.record(3).digest, d3 ^ 1);     // kept
  EXPECT_TRUE(p.core.repaint_nodes.empty());
  // A repainted canvas forces the layer that draws it, whose digest takes its paint count.
  const uint32_t canvas = p.shadow.canvas(7)->id();
  bool draws = false;
  for (const auto& c : p.record(2).paint) draws = draws || zwidget_compositor::canvas_of(c) != 0;
  ASSERT_TRUE(draws);
  p.core.layers.painted_canvases.insert(canvas);
  p.core.layers.canvas_paints[canvas] = 3;
  p.core.layers.layer_paints[1].digest = d3 ^ 1;
  p.frame();
  EXPECT_NE(p.record(2).digest, d2);
  EXPECT_EQ(p.record(3).digest, d3 ^ 1);
  // A layout since the last layered frame repaints everything.
  p.core.layouts++;
  p.frame();
  EXPECT_EQ(p.record(3).digest, d3);
}

TEST(LayeredFrame, GenerationRules) {
  struct Case {
    const char* what;
    void (*change)(layers::Layer&);
  };
  const Case cases[] = {
      {"serial", [](layers::Layer& l) { l.serial += 100; }},
      {"parent", [](layers::Layer& l) { l.parent = 3; }},
      {"clip +0 to -0", [](layers::Layer& l) { l.clip[0] = -0.0f; }},
      {"radii bits", [](layers::Layer& l) { l.clip_radii[7] = -0.0f; }},
      {"clipped", [](layers::Layer& l) { l.clipped = true; }},
  };
  for (const auto& c : cases) {
    LayerPage p;
    p.add_layer(2, 1);
    p.frame();
    const uint64_t g = p.core.layers.paints_generation;
    c.change(p.core.layers.map.at(2));
    p.frame();
    EXPECT_NE(p.core.layers.paints_generation, g) << c.what;
    const uint64_t g1 = p.core.layers.paints_generation;
    p.frame();
    EXPECT_EQ(p.core.layers.paints_generation, g1) << c.what;
  }
  // A layerless frame forces a repaint and a new generation on the next layered one.
  LayerPage p;
  p.add_layer(2, 1);
  p.frame();
  const uint64_t g = p.core.layers.paints_generation;
  p.core.layers_dirty = true;
  p.core.layers.layer_paints[0].digest ^= 1;
  p.frame();
  EXPECT_NE(p.core.layers.paints_generation, g);
}

TEST(LayeredFrame, ShimmerInvisibleAndUnrenderedLayers) {
  LayerPage p;
  const auto whole = p.frame();
  layers::Layer& s = p.add_layer(3, 1);
  s.shimmer = true;
  s.paint.assign(2, PaintCommand{});
  s.rect = {0, 40, 300, 10};
  s.paint_hash = 77;
  p.add_layer(8, 2);
  p.add_layer(9, 3);
  const auto list = p.frame();
  // The shimmer keeps its own paint, rect and digest; its element stays in the document.
  const layers::LayerPaint& shimmer = p.record(3);
  EXPECT_EQ(shimmer.paint.size(), 2u);
  EXPECT_EQ(shimmer.digest, 77u);
  EXPECT_TRUE(layers::same_rect(shimmer.bounds, s.rect));
  // Hidden: its own box only, not its visible child.
  EXPECT_TRUE(p.record(8).paint.empty());
  // Not rendered: an empty paint at (0, 0, 0, 0).
  EXPECT_TRUE(p.record(9).paint.empty());
  EXPECT_TRUE(layers::same_rect(p.record(9).bounds, layers::Rect{0, 0, 0, 0}));
  // The shimmer's colour stays in the document list; the hidden box paints nothing there.
  EXPECT_EQ(list.size(), whole.size());
}

TEST(ProduceFrame, ReusesTheLastListOnlyWithinOnePaintEpoch) {
  LayerPage p;
  p.add_layer(7, 1).canvas = true;
  p.core.produce_frame(p.host, p.out);
  ASSERT_TRUE(p.core.layers.has_last_paint);
  // A canvas layer's repaint alone: the last list stands, with nothing damaged.
  const std::vector<PaintCommand> marker(17, PaintCommand{});
  const auto reuse = [&p, &marker] {
    p.core.layers.last_paint = marker;
    p.core.layers.canvas_only = true;
    return p.core.produce_frame(p.host, p.out).size() == marker.size();
  };
  EXPECT_TRUE(reuse());
  EXPECT_TRUE(p.core.layers.damage_valid);
  EXPECT_TRUE(p.core.layers.damage.empty());
  // A new paint epoch (a paint limit changed how the document is drawn) paints afresh once.
  p.core.document->advance_paint_epoch();
  EXPECT_FALSE(reuse());
  EXPECT_TRUE(reuse());
  // The epoch skips 0 when it wraps.
  p.core.document->paint_epoch = UINT32_MAX;
  p.core.document->advance_paint_epoch();
  EXPECT_EQ(p.core.document->paint_epoch, 1u);
}

}  // namespace
}  // namespace zwidget_renderer
