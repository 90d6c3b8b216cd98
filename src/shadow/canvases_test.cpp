/*
 * Checks the canvas host in two ways. The first test sends whole op batches through a document and
 * reads the drawing ops that reach the fake host, so it covers the source lookup during a real
 * run. The second builds two canvases the same way, then asks a Canvases view directly for its
 * budgets, with no canvas running.
 */
#include "shadow/canvases.h"

#include <gtest/gtest.h>

#include "canvas/op.h"
#include "shadow/document.h"
#include "shadow/test_support.h"

namespace zwidget_shadow {
namespace {

using testing::json;
namespace f = zwidget_canvas::op_fields;

// Keeps the ops of every run and answers data: images with handle 9, 16 × 8 pixels.
class ImageHost final : public DocumentHost {
 public:
  void canvas_run(uint32_t id, uint32_t, uint32_t,
                  const std::vector<zwidget_wire::CanvasOp>& ops) override {
    runs.emplace_back(id, ops);
  }
  std::optional<ImageSize> image_size(std::string_view source) override {
    // Recording each question lets a test prove which addresses never reach the host.
    asked.emplace_back(source);
    return ImageSize{9, 16, 8};
  }
  std::vector<std::pair<uint32_t, std::vector<zwidget_wire::CanvasOp>>> runs;
  std::vector<std::string> asked;
};

TEST(Canvases, ImageSourcesComeFromDataImagesAndCanvases) {
  Document d(false);
  ImageHost host;
  Messages out;
  d.receive_ops(json(R"([{"op":"el","id":1,"tag":"canvas"},
      {"op":"el","id":2,"tag":"img"},{"op":"attr","id":2,"name":"src","value":"data:image/png;base64,AA"},
      {"op":"el","id":3,"tag":"img"},{"op":"attr","id":3,"name":"src","value":"https://x/a.png"},
      {"op":"el","id":4,"tag":"canvas"},{"op":"attr","id":4,"name":"width","value":"20"},
      {"op":"canvas","id":4,"cmds":[]},
      {"op":"el","id":5,"tag":"img"},{"op":"attr","id":5,"name":"src","value":"DATA:image/png,A"},
      {"op":"canvas","id":1,"cmds":[["c","drawImage",{"n":2},0,0],["c","drawImage",{"n":3},0,0],
          ["c","drawImage",{"n":1},0,0],["c","drawImage",{"n":4},0,0],["c","drawImage",{"n":5},0,0],
          ["c","drawImage",{"n":77},0,0]]}])"),
                host, out);
  // Canvas 4 has a batch of its own before canvas 1, so the run under test is the last one.
  ASSERT_FALSE(host.runs.empty());
  const auto& [id, ops] = host.runs.back();
  EXPECT_EQ(id, 1u);
  // Six draws go in and three come out: node 3 has an https address, node 5 an upper-case scheme
  // and node 77 does not exist.
  ASSERT_EQ(ops.size(), 3u);
  // The data: image.
  EXPECT_EQ(f::source_image(ops[0]), 9u);
  EXPECT_EQ(f::dw(ops[0]), 16);
  EXPECT_EQ(f::dh(ops[0]), 8);
  // The running canvas draws itself at its own size.
  EXPECT_EQ(f::source_canvas(ops[1]), 1u);
  // Canvas 1 sets no size, so it has the HTML default of 300 × 150.
  EXPECT_EQ(f::dw(ops[1]), 300);
  EXPECT_EQ(f::dh(ops[1]), 150);
  // Another canvas of the document.
  EXPECT_EQ(f::source_canvas(ops[2]), 4u);
  EXPECT_EQ(f::dw(ops[2]), 20);
  // Only node 2 led to a question; the canvases are resolved without the host.
  EXPECT_EQ(host.asked, (std::vector<std::string>{"data:image/png;base64,AA"}));
}

TEST(Canvases, BudgetsCountTheOtherCanvasesOfTheDocument) {
  Document d(false);
  ImageHost host;
  Messages out;
  std::string svg = "M0 0";
  // One M and 49 L make 50 points, which is 100 floats.
  for (int i = 0; i < 49; ++i) svg += "L1 1";
  d.receive_ops(json(R"([{"op":"el","id":1,"tag":"canvas"},{"op":"attr","id":1,"name":"width","value":"2000"},
      {"op":"attr","id":1,"name":"height","value":"2000"},{"op":"canvas","id":1,"cmds":[]},
      {"op":"el","id":2,"tag":"canvas"},{"op":"attr","id":2,"name":"width","value":"1000"},
      {"op":"attr","id":2,"name":"height","value":"1000"},
      {"op":"canvas","id":2,"cmds":[["pn",1,")" + svg + R"("],["c","moveTo",0,0],["c","lineTo",1,1],
          ["c","lineTo",1,1],["c","lineTo",1,1],["c","lineTo",1,1],["c","lineTo",1,1],["c","lineTo",1,1],
          ["c","lineTo",1,1],["c","lineTo",1,1],["c","lineTo",1,1]]}])"),
                host, out);
  ASSERT_NE(d.canvas(2), nullptr);
  ASSERT_EQ(d.canvas(1)->width(), 2000u);
  Canvases view(d, host, std::nullopt);
  // No canvas has id 3, so both count: 16,777,216 - 4,000,000 - 1,000,000.
  EXPECT_EQ(view.canvas_allowance(3), 11'777'216);
  EXPECT_EQ(view.canvas_allowance(1), 16'777'216 - 1'000'000);
  // Canvas 2 holds 100 floats in the SVG path and 20 in its current path, from one moveTo and nine
  // lineTo.
  EXPECT_EQ(view.canvas_path_floats(1), 120u);
  EXPECT_EQ(view.canvas_path_floats(2), 0u);
}

}  // namespace
}  // namespace zwidget_shadow
