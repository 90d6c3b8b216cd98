/*
 * Drives the core's frame painting and checks the state it leaves behind: repaint flags, layer
 * records, the paint generation, the paint-order list and frame damage. Most tests plant state by
 * hand, run a frame and read the fields back. State carries over from one frame to the next on the
 * same core, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "compositor/digest.h"
#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "wire/paint_roles.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;
using zwidget_wire::PaintCommand;
using zwidget_wire::PaintKind;

// A core opened on a body (id 1) holding two coloured boxes (ids 2 and 3), rendered once.
struct FramePage : testing::PageFixture {
  FramePage() : PageFixture(R"([{"op":"el","id":1,"adopt":"body"},
              {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
              {"op":"style","id":2,"name":"background-color","value":"red"},
              {"op":"style","id":2,"name":"height","value":"20px"},
              {"op":"el","id":3,"tag":"div"},{"op":"ins","id":3,"parent":1},
              {"op":"style","id":3,"name":"background-color","value":"blue"},
              {"op":"style","id":3,"name":"height","value":"10px"}])") {}
  // Goes through produce_frame, which also renders pending changes and works out damage; the
  // PaintFrame tests call paint_frame directly.
  std::vector<PaintCommand> frame() { return core.produce_frame(host, out); }
};

TEST(PaintFrame, WithoutLayersPaintsTheWholeDocument) {
  FramePage p;
  // Each field starts at the opposite of what the frame must leave, so an untouched field fails
  // the test.
  p.core.repaint = true;
  p.core.layers_dirty = false;
  p.core.repaint_nodes = {2, 3};
  const auto list = p.core.paint_frame(p.shadow, p.events);
  EXPECT_FALSE(p.core.repaint);
  // Stays set after a layerless frame, so that the next layered frame repaints its layers instead
  // of reusing records.
  EXPECT_TRUE(p.core.layers_dirty);
  EXPECT_TRUE(p.core.repaint_nodes.empty());
  EXPECT_TRUE(p.core.layers.layer_paints.empty());
  const auto direct = p.core.container.paint_document(&*p.core.document, p.core.cx);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(zwidget_compositor::paint_digest(list), zwidget_compositor::paint_digest(direct));
}

TEST(PaintFrame, LeftoverLayerRecordsGoWithANewGeneration) {
  FramePage p;
  // The record has no layer in the map, so the frame runs layerless with a leftover to drop.
  layers::LayerPaint record;
  record.node = 2;
  p.core.layers.layer_paints.push_back(record);
  // Read before the frame, because the new generation takes its value from this counter.
  const uint64_t serial = p.core.layers.next_serial;
  p.core.paint_frame(p.shadow, p.events);
  EXPECT_TRUE(p.core.layers.layer_paints.empty());
  EXPECT_EQ(p.core.layers.paints_generation, serial);
  // Without records the generation stays.
  p.core.paint_frame(p.shadow, p.events);
  EXPECT_EQ(p.core.layers.paints_generation, serial);
}

// Each layout refills the paint-order list in place: a widget laid out every frame keeps one
// entry per painted box, however many frames it runs.
TEST(PaintFrame, ThePaintOrderIsRefilledNotAppended) {
  FramePage p;
  p.core.refresh_paint_order();
  const size_t boxes = p.core.paint_order_list.size();
  // With no boxes, the size checks below would hold without proving anything.
  ASSERT_GT(boxes, 0u);
  for (int frame = 0; frame < 3; ++frame) {
    // Raising the count stands in for a new layout; the document is unchanged, so the sizes must
    // be too.
    ++p.core.layouts;
    p.core.refresh_paint_order();
    EXPECT_EQ(p.core.paint_order_list.size(), boxes) << frame;
    EXPECT_EQ(p.core.paint_order_index.size(), boxes) << frame;
  }
}

TEST(PaintFrame, WithoutDocumentTheListIsEmpty) {
  CoreFixture f;
  EXPECT_TRUE(f.core.paint_frame(f.shadow, f.events).empty());
}

TEST(LayerDigest, FoldsInCanvasPaintCounts) {
  CoreFixture f;
  PaintCommand image;
  image.kind = PaintKind::image;
  // The 7 is the canvas id under which canvas_paints is looked up below.
  zwidget_wire::paint_roles::set_image(image, {3, 7});
  const std::vector<PaintCommand> list{image};
  const uint64_t d0 = f.core.layer_digest(list);
  EXPECT_NE(d0, zwidget_compositor::paint_digest(list));
  // The command list is the same, but a redrawn canvas must still change the digest, or its layer
  // would pass for unchanged.
  f.core.layers.canvas_paints[7] = 1;
  const uint64_t d1 = f.core.layer_digest(list);
  EXPECT_NE(d0, d1);
  f.core.layers.canvas_paints[8] = 5;  // another canvas changes nothing
  EXPECT_EQ(f.core.layer_digest(list), d1);
  const std::vector<PaintCommand> plain{PaintCommand{}};
  EXPECT_EQ(f.core.layer_digest(plain), zwidget_compositor::paint_digest(plain));
}

TEST(ProduceFrame, DamageAgainstTheLastFrame) {
  FramePage p;
  // The first frame has nothing to compare with.
  const auto first = p.frame();
  EXPECT_FALSE(first.empty());
  EXPECT_FALSE(p.core.layers.damage_valid);
  EXPECT_TRUE(p.core.layers.has_last_summary);
  // Nothing changed: valid and empty.
  p.frame();
  // Valid but empty damage means nothing changed, whereas invalid damage means the frame is taken
  // whole.
  EXPECT_TRUE(p.core.layers.damage_valid);
  EXPECT_TRUE(p.core.layers.damage.empty());
  // A colour change damages the box that changed and nothing below it.
  p.apply(R"([{"op":"style","id":3,"name":"background-color","value":"green"}])");
  p.frame();
  ASSERT_TRUE(p.core.layers.damage_valid);
  ASSERT_FALSE(p.core.layers.damage.empty());
  for (const auto& r : p.core.layers.damage) {
    // Box 3 lies under the 20px box 2, so a rectangle with top 0 and height 10 ends at 10 and
    // fails.
    EXPECT_GE(r[1] + r[3], 20.0f);
    EXPECT_LE(r[1], 30.0f);
  }
  // A new device size takes the frame whole.
  zwidget_shadow::Messages out;
  Core::set_width(p.host, 200, out);
  p.frame();
  EXPECT_FALSE(p.core.layers.damage_valid);
  // The whole frame left a summary at the new size, so this one can be compared again.
  p.frame();
  EXPECT_TRUE(p.core.layers.damage_valid);
}

TEST(ProduceFrame, RendersAPendingChangeFirstAndEmptiesRepaintedCanvases) {
  FramePage p;
  p.frame();
  p.core.layers.painted_canvases.insert(4);
  p.shadow.receive_ops(json(R"([{"op":"style","id":2,"name":"height","value":"40px"}])"),
                       p.doc_host, p.out);
  // The operations went straight to the shadow, so the flag is raised by hand to leave the render
  // to produce_frame.
  p.shadow.render_pending = true;
  const uint64_t layouts = p.core.layouts;
  p.frame();
  EXPECT_FALSE(p.shadow.render_pending);
  EXPECT_GT(p.core.layouts, layouts);
  EXPECT_TRUE(p.core.layers.painted_canvases.empty());
  EXPECT_FALSE(p.core.layers.has_last_paint);  // no canvas or script-transform layer
  EXPECT_EQ(p.core.render_depth, 0);
}

}  // namespace
}  // namespace zwidget_renderer
