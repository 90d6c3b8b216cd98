#include <gtest/gtest.h>

#include "shadow/document.h"
#include "shadow/test_support.h"

namespace zwidget_shadow {
namespace {

using testing::bare_html;
using testing::json;
using testing::RecordingHost;
using zwidget_json::Json;

TEST(ShadowOps, CanvasDrawnByALaterCanvasIsBroughtUpToDateFirst) {
  // A (id 1) draws B (id 2), whose element, attribute and first run come later in the batch.
  const char* batch = R"([
      {"op":"el","id":1,"tag":"canvas"},
      {"op":"canvas","id":1,"cmds":[[0,"drawImage",{"n":2}]]},
      {"op":"el","id":3,"tag":"p"},
      {"op":"el","id":2,"tag":"canvas"},
      {"op":"attr","id":2,"name":"width","value":"20"},
      {"op":"canvas","id":2,"cmds":[]}])";
  Document d(false);
  RecordingHost host;
  Messages out;
  d.receive_ops(json(batch), host, out);
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "run 2 20x150 1", "trim_fonts", "take_pending",  // B first
                            "run 1 300x150 1", "trim_fonts", "take_pending"}));
  EXPECT_TRUE(d.node(3));
  // With one canvas id the batch keeps its order.
  Document plain(false);
  RecordingHost plain_host;
  plain.receive_ops(json(R"([{"op":"el","id":1,"tag":"canvas"},
      {"op":"canvas","id":1,"cmds":[[0,"drawImage",{"n":2}]]},{"op":"el","id":2,"tag":"canvas"}])"),
                    plain_host, out);
  EXPECT_EQ(plain_host.calls,
            (std::vector<std::string>{"run 1 300x150 1", "trim_fonts", "take_pending"}));
}

TEST(ShadowOps, DirtyFollowsWhatCanChangeTheLook) {
  struct Case {
    const char* op;
    bool dirty;
  };
  const Case cases[] = {
      {R"({"op":"prop","id":5,"name":"scrollTop","value":3})", false},
      {R"({"op":"prop","id":5,"name":"scrollLeft","value":3})", false},
      {R"({"op":"call","id":5,"method":"focus"})", false},
      {R"({"op":"canvas","id":5})", false},
      {R"({"op":"whatever","id":5})", true},
      {R"({"op":"attr","id":99,"name":"a","value":"b"})", true},
      {R"({"op":"call","id":5,"method":"show"})", true},
  };
  for (const auto& c : cases) {
    Document d(false);
    RecordingHost host;
    Messages out;
    d.receive_ops(json(R"([{"op":"el","id":5,"tag":"div"}])"), host, out);
    d.dirty = false;
    d.apply_op(json(c.op), host, out);
    EXPECT_EQ(d.dirty, c.dirty) << c.op;
  }
}

TEST(ShadowOps, TreeDepthCountsTheParentChainAndTheSubtree) {
  // A chain of 24 nodes from html (html, body, 22 divs) and a subtree 1,000 levels deep.
  auto build = [](int subtree_height) {
    Json batch = Json::array();
    batch.push(json(R"({"op":"el","id":1,"adopt":"body"})"));
    int parent = 1;
    for (int i = 0; i < 22; ++i) {
      const int id = 100 + i;
      batch.push(json(R"({"op":"el","tag":"div","id":)" + std::to_string(id) + "}"));
      batch.push(json(R"({"op":"ins","id":)" + std::to_string(id) + R"(,"parent":)" +
                      std::to_string(parent) + "}"));
      parent = id;
    }
    int below = 0;
    for (int i = 0; i < subtree_height; ++i) {
      const int id = 10000 + i;
      batch.push(json(R"({"op":"el","tag":"i","id":)" + std::to_string(id) + "}"));
      if (below != 0) {
        batch.push(json(R"({"op":"ins","id":)" + std::to_string(below) + R"(,"parent":)" +
                        std::to_string(id) + "}"));
      }
      below = id;
    }
    batch.push(json(R"({"op":"ins","id":)" + std::to_string(below) + R"(,"parent":)" +
                    std::to_string(parent) + "}"));
    return std::make_pair(batch, below);
  };
  for (const auto& [height, accepted] : {std::pair{1000, true}, std::pair{1001, false}}) {
    Document d(false);
    RecordingHost host;
    Messages out;
    const auto [batch, top] = build(height);
    d.receive_ops(batch, host, out);
    EXPECT_EQ(d.attached(d.node(top)), accepted) << height;
    EXPECT_EQ(out.size(), accepted ? 0u : 1u) << height;
    if (!accepted) {
      EXPECT_EQ(out[0]["detail"].as_string(), "tree depth");
    }
  }
}

TEST(ShadowOps, OpsLimitRefusesTheWholeBatch) {
  Document d(false);
  RecordingHost host;
  Messages out;
  Json batch = Json::array(kMaxOpsPerBatch + 1);
  for (size_t i = 0; i <= kMaxOpsPerBatch; ++i) batch.push(json(R"({"op":"comment","id":1})"));
  d.receive_ops(batch, host, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["detail"].as_string(), "ops limit: 200001 operations in one batch");
  EXPECT_FALSE(d.node(1));
  // Nothing at all while limited.
  d.limited = true;
  d.receive_ops(json(R"([{"op":"comment","id":1}])"), host, out);
  EXPECT_FALSE(d.node(1));
}

TEST(ShadowOps, AHostThatOverridesNothingStillGetsCanvasCallAndPropApplied) {
  Document d(false);
  DocumentHost host;
  Messages out;
  d.receive_ops(json(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"canvas"},
      {"op":"ins","id":2,"parent":1},{"op":"canvas","id":2,"cmds":[]},
      {"op":"call","id":2,"method":"focus","args":[1]},
      {"op":"el","id":3,"tag":"input"},{"op":"ins","id":3,"parent":1},
      {"op":"prop","id":3,"name":"value","value":"v"}])"),
                 host, out);
  EXPECT_NE(d.canvas(2), nullptr);
  EXPECT_EQ(bare_html(d),
            "<!DOCTYPE html><html><head></head><body data-zwid=\"1\"><canvas data-zwid=\"2\" "
            "src=\"zw-canvas:2/300x150\"></canvas><input data-zwid=\"3\" value=\"v\"></body></html>");
}

TEST(ShadowOps, CallsAndValuesReachTheHost) {
  Document d(false);
  RecordingHost host;
  Messages out;
  d.receive_ops(json(R"([{"op":"el","id":3,"tag":"input"},
      {"op":"call","id":3,"method":"focus","args":[1]},{"op":"call","id":3},
      {"op":"prop","id":3,"name":"value","value":null},
      {"op":"prop","id":3,"name":"value","value":12}])"),
                 host, out);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"call 3 focus [1]", "call 3  null", "value 3 ",
                                                   "value 3 12"}));
}

TEST(ShadowOps, SixtyFiveCanvasesAndTheCanvasStateLimit) {
  Document d(false);
  RecordingHost host;
  Messages out;
  Json batch = Json::array();
  for (int id = 1; id <= 65; ++id) {
    batch.push(json(R"({"op":"el","tag":"canvas","id":)" + std::to_string(id) + "}"));
    batch.push(json(R"({"op":"canvas","id":)" + std::to_string(id) + R"(,"cmds":[]})"));
  }
  d.receive_ops(batch, host, out);
  EXPECT_EQ(d.canvases.size(), kMaxCanvases);
  EXPECT_EQ(d.canvas(65), nullptr);
}

}  // namespace
}  // namespace zwidget_shadow
