/*
 * Drives RendererHost through its public methods and reads the effects back from the core's own
 * state and from a fake platform that records requests. Most tests build a CoreFixture and put a
 * host on its core and events; the dropped-core and big-run tests build a Core by hand so that
 * they hold the platform themselves. Tests seed layer, font and diagnostic state directly, so a
 * change to how canvas_painted, trim_fonts or take_pending uses those fields shows up here. The
 * last test needs no core, since the detached hosts keep no state.
 */
#include "renderer/renderer_host.h"

#include <gtest/gtest.h>

#include <memory>

#include "remote/messages.h"
#include "renderer/core.h"
#include "renderer/testing_fixture.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;

// A canvas becomes busy once its count reaches 3, and motion_digest is zeroed only when that
// insert is new: paints 1 and 2 fall short, paint 3 inserts id 5, paint 4 finds it already there.
TEST(RendererHost, BusyCanvases) {
  CoreFixture f;
  RendererHost host(f.core, f.events);
  layers::Layers& l = f.core.layers;
  for (int paint = 1; paint <= 4; ++paint) {
    // Each pass starts from values the call would have to change, so nothing left by the previous
    // paint can satisfy the checks.
    l.motion_digest = 99;
    f.core.repaint = false;
    l.canvas_only = true;
    host.canvas_painted(5);
    EXPECT_TRUE(l.painted_canvases.count(5));
    EXPECT_EQ(l.canvas_paints[5], static_cast<uint64_t>(paint));
    EXPECT_EQ(l.busy_canvases.count(5), paint >= 3 ? 1u : 0u);
    // Only the third paint forces a full layer update.
    EXPECT_EQ(l.motion_digest, paint == 3 ? 0u : 99u) << paint;
    EXPECT_TRUE(f.core.repaint);
    EXPECT_FALSE(l.canvas_only);  // no canvas layer exists
  }
  // With 256 busy canvases another is not recorded and forces nothing.
  for (int64_t c = 100; l.busy_canvases.size() < layers::kMaxTracked; ++c) l.busy_canvases.insert(c);
  l.motion_digest = 99;
  // Three paints reach the count, so only the size bound can be what keeps canvas 6 out.
  for (int paint = 0; paint < 3; ++paint) host.canvas_painted(6);
  EXPECT_FALSE(l.busy_canvases.count(6));
  EXPECT_EQ(l.motion_digest, 99u);
}

TEST(RendererHost, CanvasOnlyFollowsTheCanvasLayer) {
  CoreFixture f;
  RendererHost host(f.core, f.events);
  layers::Layers& l = f.core.layers;
  // canvas_only needs both a map entry marked as a canvas and a paint record for the same node;
  // with either missing, canvas_painted clears the flag.
  l.map[9].canvas = true;
  layers::LayerPaint paint;
  paint.node = 9;
  l.layer_paints.push_back(paint);
  // Read before the call, because drawing a serial advances next_serial.
  const uint64_t serial = l.next_serial;
  f.core.repaint = false;
  host.canvas_painted(9);
  EXPECT_TRUE(l.canvas_only);
  EXPECT_EQ(l.paints_generation, serial);
  EXPECT_EQ(l.next_serial, serial + 1);
  // A repaint requested earlier keeps the earlier value.
  l.canvas_only = false;
  // core.repaint is still true from the first call, so the flag is left as it was: other changes
  // may be waiting for that repaint.
  host.canvas_painted(9);
  EXPECT_FALSE(l.canvas_only);
}

TEST(RendererHost, ReleasesTellTheLayersThenThePlatform) {
  CoreFixture f;
  RendererHost host(f.core, f.events);
  f.core.layers.canvas_paints[4] = 2;
  host.canvas_released(4);
  EXPECT_FALSE(f.core.layers.canvas_paints.count(4));
  EXPECT_EQ(f.platform->canvas_releases, 1u);
  f.core.container.diagnostics.write()->push_back("font limit: 4096 faces");
  EXPECT_EQ(host.take_pending(), std::vector<std::string>{"font limit: 4096 faces"});
  // take_pending swaps the list with an empty one, so each message is handed out once.
  EXPECT_TRUE(f.core.container.diagnostics.read()->empty());
}

TEST(RendererHost, FontsAreReleasedPastSixtyFourEntries) {
  CoreFixture f;
  RendererHost host(f.core, f.events);
  for (uint32_t i = 1; i <= 64; ++i) {
    f.core.font_cache["f" + std::to_string(i)] = {i, {}};
    f.core.font_handles.push_back(i);
  }
  // The bound is exclusive: 64 entries stay, and the 65th releases the whole cache, not just the
  // excess.
  host.trim_fonts();
  EXPECT_TRUE(f.platform->released.empty());
  f.core.font_cache["f65"] = {65, {}};
  f.core.font_handles.push_back(65);
  host.trim_fonts();
  EXPECT_EQ(f.platform->released.size(), 65u);
  EXPECT_TRUE(f.core.font_cache.empty() && f.core.font_handles.empty());
}

TEST(RendererHost, ADroppedCoreGivesItsFontsBack) {
  vellum::Names names;
  auto platform = std::make_shared<zwidget_ends::testing::FakePlatform>();
  {
    // The inner scope ends the core while the test's own pointer keeps the platform alive to be
    // read.
    Core core(names, platform, nullptr, 300, 1);
    core.font_handles = {4, 9};
  }
  EXPECT_EQ(platform->released, (std::vector<uint32_t>{4, 9}));
}

// A platform that keeps every canvas run as the message the glue would send.
class RunRecorder final : public zwidget_ends::testing::FakePlatform {
 public:
  std::vector<zwidget_wire::Bytes> messages;
  void canvas_run(uint32_t canvas, uint32_t width, uint32_t height,
                  const std::vector<zwidget_wire::CanvasOp>& ops) override {
    // Encoded during the call, since the host clears and refills the vector it passes for a split
    // batch.
    zwidget_wire::Bytes bytes;
    EXPECT_TRUE(zwidget_remote::encode_canvas_run(canvas, width, height, ops, {}, bytes));
    messages.push_back(std::move(bytes));
  }
};
TEST(RendererHost, CanvasFontsComeFromTheCoresLookup) {
  CoreFixture f;
  RendererHost host(f.core, f.events);
  zwidget_canvas::FontMetrics m{};
  const uint32_t id = host.canvas_font("20px serif", m);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(f.core.font_handles, std::vector<uint32_t>{id});
  EXPECT_EQ(f.platform->fonts_asked.size(), 1u);
  // Asked again: the core's cache answers, the platform is not asked twice.
  zwidget_canvas::FontMetrics again{};
  EXPECT_EQ(host.canvas_font("20px serif", again), id);
  EXPECT_EQ(again, m);
  EXPECT_EQ(f.platform->fonts_asked.size(), 1u);
  // An installed hook answers instead, with the core's platform requests.
  std::string asked;
  f.core.canvas_font_hook = [&asked](zwidget_ends::PlatformRequests&, std::string_view font,
                                     zwidget_canvas::FontMetrics&) {
    asked = std::string(font);
    return 77u;
  };
  EXPECT_EQ(host.canvas_font("9px mono", again), 77u);
  EXPECT_EQ(asked, "9px mono");
}

TEST(RendererHost, ABigRunLeavesAsSeveralMessages) {
  vellum::Names names;
  auto platform = std::make_shared<RunRecorder>();
  Core core(names, platform, nullptr, 300, 1);
  EventsView events;
  RendererHost host(core, events);
  // 16 fills of a path of a million floats: 64 MB of coordinates.
  zwidget_wire::CanvasOp fill;
  fill.verbs.assign(1, 0);
  fill.coords.assign(1'000'000, 1.5f);
  fill.verbs.assign(500'000, 1);
  fill.verbs[0] = 0;
  // Each fill counts 512 + 500,000 + 4,000,000 = 4,500,512 bytes, so five fit in 25,165,824 and a
  // sixth does not. The 16 fills leave as 5, 5, 5 and 1; the last run then takes 8,191 small
  // operations up to the count bound, and 809 go in a fifth.
  std::vector<zwidget_wire::CanvasOp> ops(16, fill);
  // And many small ones after them, past the op count of one message.
  zwidget_wire::CanvasOp small;
  small.verbs = {0, 1};
  small.coords = {0, 0, 1, 1};
  ops.insert(ops.end(), 9'000, small);
  host.canvas_run(3, 300, 150, ops);
  ASSERT_GT(platform->messages.size(), 2u);
  size_t total = 0;
  for (const zwidget_wire::Bytes& m : platform->messages) {
    // The extra 4,096 bytes leave room for what a message holds besides its operations, which the
    // host's byte count does not cover.
    EXPECT_LE(m.size(), 24u << 20 | 4096);
    auto run = zwidget_remote::CanvasRun::decode(m, {});
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.value().canvas, 3u);
    EXPECT_LE(run.value().ops.size(), kMaxOpsPerRun);
    total += run.value().ops.size();
  }
  // No operation is lost or sent twice at the seams between runs.
  EXPECT_EQ(total, ops.size());
}

TEST(DetachedHosts, AnswerNothing) {
  // DetachedHost overrides nothing, so these answers are the defaults of DocumentHost.
  DetachedHost detached;
  zwidget_canvas::FontMetrics metrics{};
  EXPECT_EQ(detached.canvas_font("10px a", metrics), 0u);
  EXPECT_EQ(detached.text_width(1, "abc"), 0);
  EXPECT_FALSE(detached.image_size("data:x").has_value());
  EXPECT_TRUE(detached.take_pending().empty());
  DetachedCanvasHost canvas;
  EXPECT_EQ(canvas.canvas_allowance(1), 0);
  EXPECT_EQ(canvas.canvas_text_width(1, "abc"), 0);
  EXPECT_FALSE(canvas.canvas_source(1).has_value());
  EXPECT_EQ(canvas.canvas_path_floats(1), 0u);
  // A new canvas gets no pixels.
  const zwidget_canvas::Canvas c = zwidget_canvas::Canvas::create(1, 300, 150, canvas);
  EXPECT_EQ(c.width() * c.height(), 0u);
}

}  // namespace
}  // namespace zwidget_renderer
