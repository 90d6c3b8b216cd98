// Frames through the output step: every frame of an edit sequence, encoded as a Frame or a
// FrameDelta and rebuilt at the platform end, decodes to the frame's paint list.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "compositor/digest.h"
#include "ends/delta.h"
#include "remote/frame.h"
#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;

// Plays the sending end: the page, the base kept from frame to frame, and the frame counter.
struct DeltaPage : CoreFixture {
  zwidget_shadow::testing::RecordingHost doc_host;
  // Empty until a frame has been encoded; encode_frame_step gets it on each step and works out
  // deltas against it.
  std::optional<zwidget_ends::renderer_end::Painted> base;
  zwidget_wire::WireCaps caps;
  uint64_t next_id = 0;

  DeltaPage() {
    Core::open(host);
    std::string ops = R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"style"},
        {"op":"text","id":3,"data":".on{background:#eef;border:2px solid red}"},
        {"op":"ins","id":3,"parent":2},{"op":"ins","id":2,"parent":1})";
    // Row i has div id 10 + 2i and text id 11 + 2i, so the rows use ids 10 to 33. random_edit
    // relies on the same numbering.
    for (int i = 0; i < 12; ++i) {
      const std::string id = std::to_string(10 + 2 * i), text = std::to_string(11 + 2 * i);
      ops += R"(,{"op":"el","id":)" + id + R"(,"tag":"div"},{"op":"ins","id":)" + id +
             R"(,"parent":1},{"op":"text","id":)" + text + R"(,"data":"row )" +
             std::to_string(i) + R"("},{"op":"ins","id":)" + text + R"(,"parent":)" + id + "}";
    }
    // The ops string is still an open JSON array here; the bracket closes it.
    apply(ops + "]");
  }
  void apply(const std::string& ops) {
    zwidget_shadow::Messages out;
    shadow.receive_ops(json(ops), doc_host, out);
    // Renders after the ops so that the next produced frame shows the edit.
    core.render(host, true);
  }
};

// Makes one edit: set or clear the class, set a height of 10 to 39 px, add an empty paragraph to a
// row, or change a row's text.
std::string random_edit(std::mt19937& rng, int& next_node) {
  const std::string row = std::to_string(10 + 2 * int(rng() % 12));
  switch (rng() % 5) {
    case 0: return R"([{"op":"attr","id":)" + row + R"(,"name":"class","value":"on"}])";
    case 1: return R"([{"op":"attr","id":)" + row + R"(,"name":"class","value":""}])";
    case 2:
      return R"([{"op":"style","id":)" + row + R"(,"name":"height","value":")" +
             std::to_string(10 + rng() % 30) + R"(px"}])";
    case 3: {
      const std::string id = std::to_string(next_node++);
      return R"([{"op":"el","id":)" + id + R"(,"tag":"p"},{"op":"ins","id":)" + id +
             R"(,"parent":)" + row + "}]";
    }
    default:
      return R"([{"op":"text","id":)" + std::to_string(11 + 2 * int(rng() % 12)) +
             R"(,"data":"changed )" + std::to_string(rng() % 100) + R"("}])";
  }
}

TEST(FrameDeltas, RebuildToTheFramesPaintList) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    DeltaPage p;
    std::mt19937 rng(seed);
    // Starts well above the page's own ids so that added paragraphs never reuse one.
    int next_node = 1000;
    zwidget_wire::Bytes received_base;
    uint64_t received_id = 0;
    int deltas = 0;
    for (int step = 0; step < 12; ++step) {
      // Step 0 sends the unedited page, which gives both ends a first frame to build on.
      if (step > 0) p.apply(random_edit(rng, next_node));
      zwidget_shadow::Messages out;
      zwidget_remote::Frame frame;
      frame.commands = p.core.produce_frame(p.host, out);
      frame.id = ++p.next_id;
      frame.has_paint = true;
      // Taken before encoding, so it describes the frame as the core produced it.
      const uint64_t digest = zwidget_compositor::paint_digest(frame.commands);
      zwidget_wire::Bytes bytes;
      bool delta = false;
      ASSERT_TRUE(
          zwidget_ends::renderer_end::encode_frame_step(frame, p.base, p.caps, bytes, &delta));
      // The platform end's side.
      std::vector<zwidget_wire::PaintCommand> got;
      if (delta) {
        ++deltas;
        // Needs the id and paint list of the frame before, so both are updated only after the
        // rebuild.
        auto rebuilt = zwidget_remote::rebuild(bytes, p.caps, received_id, received_base);
        ASSERT_TRUE(rebuilt.ok()) << "seed " << seed << " step " << step;
        got = rebuilt.value().frame.commands;
        received_base = rebuilt.value().paint_list;
      } else {
        auto decoded = zwidget_remote::Frame::decode(bytes, p.caps);
        ASSERT_TRUE(decoded.ok()) << "seed " << seed << " step " << step;
        got = decoded.value().commands;
        // After a whole frame the receiver starts again from the same base bytes that the sender
        // now holds.
        received_base = p.base ? p.base->bytes : zwidget_wire::Bytes{};
      }
      received_id = frame.id;
      ASSERT_EQ(got.size(), frame.commands.size()) << "seed " << seed << " step " << step;
      EXPECT_EQ(zwidget_compositor::paint_digest(got), digest) << "seed " << seed << " step " << step;
    }
    // Without this the test would also pass if every frame were sent whole.
    EXPECT_GT(deltas, 0) << "seed " << seed;
  }
}

}  // namespace
}  // namespace zwidget_renderer
