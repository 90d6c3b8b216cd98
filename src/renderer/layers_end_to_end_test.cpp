// The layer tree switched on, through the renderer's own passes: animation, layer update, the
// layered frame, hit testing, ops batches, canvas reports and the paint limits.
#include <gtest/gtest.h>

#include <string>

#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "renderer/testing/layered_page.h"

namespace zwidget_renderer {
namespace {

using testing::element_ops;
using testing::LayeredPage;
using zwidget_shadow::testing::json;

constexpr std::string_view kMovingBox =
    ".a{width:40px;height:20px;background:red;animation:slide 1s linear infinite}"
    "@keyframes slide{from{translate:0px 0px}to{translate:80px 0px}}";

// The order matters: `animate` brings the layers up to date for the new time, and `produce_frame`
// then paints from them.
void frame_at(LayeredPage& p, double ms) {
  p.clock->ms = ms;
  p.core.animate(p.shadow);
  p.core.produce_frame(p.host, p.out);
}

TEST(LayersEndToEnd, AnAnimatedElementMovesOnItsLayerWithoutRepaintingIt) {
  // Element 11 has no animation and is there to show that the page yields one layer record, not
  // one per element.
  LayeredPage p(kMovingBox, element_ops(10, 1, "a") + element_ops(11, 1));
  frame_at(p, 1100);
  ASSERT_NE(p.layer(10), nullptr);
  ASSERT_EQ(p.core.layers.layer_paints.size(), 1u);
  const uint64_t serial = p.core.layers.layer_paints[0].serial;
  const uint64_t generation = p.core.layers.paints_generation;
  const uint64_t layouts = p.core.layouts;
  EXPECT_EQ(p.core.layers.layer_paints[0].samples.size(), p.layer(10)->samples.size());
  // Later frames reuse the record while the compositor moves it along the track.
  for (double ms : {1300.0, 1500.0, 1900.0}) {
    frame_at(p, ms);
    ASSERT_EQ(p.core.layers.layer_paints.size(), 1u) << ms;
    // An unchanged serial means the track was kept, and an unchanged generation below means the
    // list of paint records was not replaced.
    EXPECT_EQ(p.core.layers.layer_paints[0].serial, serial) << ms;
    EXPECT_EQ(p.core.layers.paints_generation, generation) << ms;
  }
  EXPECT_EQ(p.core.layouts, layouts);
  // The running animation does not restyle the element it moves on a layer.
  EXPECT_EQ(p.core.style.animated.count(10), 0u);
  // Half way through the cycle the box stands 40 px to the right.
  p.clock->ms = 2500;
  // The 40 px wide box now covers 40 to 80, so 60 and 79 hit it and 81 misses. No frame is made
  // after the clock moves, so the hit test has to work out the position for the current time
  // itself.
  EXPECT_EQ(p.core.element_at_point(nullptr, 60, 10), 10);
  EXPECT_EQ(p.core.element_at_point(nullptr, 79, 19), 10);
  EXPECT_NE(p.core.element_at_point(nullptr, 81, 10), 10);
  p.clock->ms = 2000;
  // At a whole cycle the box is back at 0 to 40, and the point that hit it a moment ago misses.
  EXPECT_NE(p.core.element_at_point(nullptr, 60, 10), 10);
}

TEST(LayersEndToEnd, ATransformOnlyBatchMovesTheScriptTransformLayerWithoutARebuild) {
  LayeredPage p(".e{width:40px;height:40px;background:red}", element_ops(10, 1, "e"));
  // Marks the node as restyled by hand, in place of the run of script batches that would otherwise
  // put it there.
  p.core.layers.restyled = {10};
  p.update(1100, true);
  ASSERT_NE(p.layer(10), nullptr);
  ASSERT_TRUE(p.layer(10)->styled);
  p.core.produce_frame(p.host, p.out);
  // Both counters are read after the first frame, so that an increase could only come from the
  // batch that follows.
  const uint64_t layouts = p.core.layouts;
  const uint32_t generation = p.core.cursor_generation();
  p.core.receive_ops(p.host, p.doc_host,
                     json(R"({"type":"ops","ops":[{"op":"style","id":10,"name":"translate","value":"6px 2px"}]})"),
                     -100, p.out);
  EXPECT_EQ(p.core.layouts, layouts);
  EXPECT_EQ(p.core.cursor_generation(), generation);
  ASSERT_NE(p.layer(10), nullptr);
  // `e` and `f` are the horizontal and vertical shift of the sample's matrix, here the 6px and 2px
  // of the batch.
  EXPECT_FLOAT_EQ(p.layer(10)->samples[0].e, 6);
  EXPECT_FLOAT_EQ(p.layer(10)->samples[0].f, 2);
  // The map and the paint record hold separate copies of the samples. Both must show the new
  // shift, although the test asks for no frame after the batch.
  ASSERT_EQ(p.core.layers.layer_paints.size(), 1u);
  EXPECT_FLOAT_EQ(p.core.layers.layer_paints[0].samples[0].e, 6);
}

TEST(LayersEndToEnd, ACanvasPaintedThreeTimesGetsALayerAndCanvasOnlyFrames) {
  // The raw string starts with a comma because it carries on the list of ops before it.
  LayeredPage p("canvas{display:block}",
                element_ops(7, 1, "", "canvas") +
                    R"(,{"op":"attr","id":7,"name":"width","value":"20"},{"op":"attr","id":7,"name":"height","value":"10"})");
  RendererHost renderer_host(p.core, p.events);
  const auto paint = [&] {
    p.shadow.receive_ops(json(R"([{"op":"canvas","id":7,"cmds":[["c","fillRect",0,0,5,5]]}])"), renderer_host,
                         p.out);
  };
  // All three paints come before the first frame, so the canvas is already marked busy when that
  // frame decides on layers.
  for (int i = 0; i < 3; ++i) paint();
  EXPECT_EQ(p.core.layers.busy_canvases.count(7), 1u);
  frame_at(p, 1100);
  ASSERT_NE(p.layer(7), nullptr);
  EXPECT_TRUE(p.layer(7)->canvas);
  ASSERT_EQ(p.core.layers.layer_paints.size(), 1u);
  // A repaint of the canvas alone.
  paint();
  // Set because nothing but the layered canvas has changed since the last frame.
  EXPECT_TRUE(p.core.layers.canvas_only);
  p.core.produce_frame(p.host, p.out);
  // The canvas-only frame must leave the layer in place for the next repaint.
  EXPECT_NE(p.layer(7), nullptr);
}

TEST(LayersEndToEnd, ThePaintLimitsReadTheScriptTransformLayersOpacity) {
  LayeredPage p(".e{width:40px;height:40px;background:red}", element_ops(10, 1, "e"));
  p.apply(R"([{"op":"style","id":10,"name":"opacity","value":"0.5"}])");
  p.core.layers.restyled = {10};
  p.update(1100, true);
  ASSERT_NE(p.layer(10), nullptr);
  // The opacity written before the update is carried by the layer's sample, which is where the
  // paint limits are expected to find it.
  EXPECT_FLOAT_EQ(p.layer(10)->samples[0].opacity, 0.5);
  // Raised by hand before both checks, so that neither count depends on whether an earlier step
  // raised it.
  p.core.layers.limits_dirty = true;
  p.core.check_paint_limits(p.shadow);
  EXPECT_EQ(p.core.layers.paint_limits.heavy_count, 1);
  p.core.produce_frame(p.host, p.out);
  // The batch moves the layer only; the document keeps its old opacity, the count follows the layer.
  p.core.receive_ops(p.host, p.doc_host,
                     json(R"({"type":"ops","ops":[{"op":"style","id":10,"name":"opacity","value":"1"}]})"), -100,
                     p.out);
  EXPECT_FLOAT_EQ(p.layer(10)->samples[0].opacity, 1);
  p.core.layers.limits_dirty = true;
  p.core.check_paint_limits(p.shadow);
  // Opacity 0.5 counted as one heavy element and opacity 1 counts as none. A count taken from the
  // document, which still has 0.5, would have stayed at 1.
  EXPECT_EQ(p.core.layers.paint_limits.heavy_count, 0);
}

}  // namespace
}  // namespace zwidget_renderer
