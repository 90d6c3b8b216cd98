/*
 * Drives a document through batches of JSON operations and checks what is left: the serialised
 * HTML, the node table, the counters and the calls made to the host. One test reads its cases from
 * a JSON table; the others build batches in code, mostly to reach a limit exactly and then step
 * past it. A test makes its own document, and the tests that apply operations hand it a recording
 * host and a message list, so no state passes between tests. Violations have two destinations, the
 * message list of a call and the document's own `violations`, and the tests check them apart.
 */
#include "shadow/document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shadow/test_support.h"

namespace zwidget_shadow {
namespace {

using testing::bare_html;
using testing::json;
using testing::RecordingHost;
using zwidget_json::Json;

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty text, so the
// caller's assertion names the path.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> details(const Messages& out) {
  std::vector<std::string> texts;
  for (const Json& m : out) texts.emplace_back(m["detail"].as_string());
  return texts;
}

std::vector<std::string> texts(const Json& list) {
  std::vector<std::string> v;
  for (const Json& t : list.items()) v.emplace_back(t.as_string());
  return v;
}

// The table of batches and what they leave: the serialisation (without html's variables), the
// violations of the batches and those the document keeps.
TEST(ShadowDocument, CaseTable) {
  const std::string path = std::string(ZW_SOURCE_DIR) + "/testdata/shadow/document_cases.json";
  const Json cases = json(read_file(path));
  ASSERT_TRUE(cases.is_array()) << path;
  ASSERT_GT(cases.size(), 0u);
  // The keys "stop", "freeze", "html", "html_exact", "out" and "violations" are optional, and a
  // case checks just the ones it has. The batches run first, then the stop, then the freeze, so a
  // case can look at a document frozen after its content was built.
  for (const Json& c : cases.items()) {
    const std::string name(c["name"].as_string());
    Document d(c["dark"].as_bool());
    RecordingHost host;
    Messages out;
    for (const Json& batch : c["batches"].items()) d.receive_ops(batch, host, out);
    if (const Json* stop = c.get("stop")) d.stop((*stop)["reason"].as_string(), (*stop)["detail"].as_string(), host);
    if (const Json* freeze = c.get("freeze")) {
      d.freeze((*freeze)["text"].as_string(), (*freeze)["fatal"].as_bool(), host);
    }
    if (const Json* html = c.get("html")) {
      EXPECT_EQ(bare_html(d), html->as_string()) << name;
    }
    if (const Json* html = c.get("html_exact")) {
      EXPECT_EQ(d.serialize({}), html->as_string()) << name;
    }
    if (const Json* o = c.get("out")) {
      EXPECT_EQ(details(out), texts(*o)) << name;
    }
    if (const Json* v = c.get("violations")) {
      EXPECT_EQ(d.violations, texts(*v)) << name;
    }
  }
}

TEST(ShadowDocument, FreshDocument) {
  Document d(false);
  // Id 0 names no node, although the three unadopted roots hold 0 as their id.
  EXPECT_FALSE(d.node(0));
  for (uint32_t slot : {kHtmlSlot, kHeadSlot, kBodySlot}) EXPECT_TRUE(d.attached(slot));
  EXPECT_FALSE(d.attached(std::nullopt));
  EXPECT_TRUE(d.patchable);
  EXPECT_EQ(bare_html(d), "<!DOCTYPE html><html><head></head><body></body></html>");
  // The light theme's 19 variables and the 10 surface variables sit on html, each important.
  EXPECT_EQ(d.root_vars.size(), 29u);
  const std::string html = d.serialize({});
  EXPECT_NE(html.find("<html style=\"--zk-theme-bg-color:#ffffff !important;"), std::string::npos)
      << html;
}

TEST(ShadowDocument, ReusesTheMostRecentlyFreedSlot) {
  Document d(false);
  RecordingHost host;
  Messages out;
  d.receive_ops(json(R"([{"op":"comment","id":10},{"op":"comment","id":11},{"op":"comment","id":12},
      {"op":"comment","id":13},{"op":"comment","id":14},{"op":"comment","id":15},
      {"op":"comment","id":16}])"), host, out);
  // The roots hold slots 0 to 2, so ids 10 to 16 take slots 3 to 9: 14 is in slot 7 and 16 in slot
  // 9.
  ASSERT_EQ(*d.node(14), 7u);
  ASSERT_EQ(*d.node(16), 9u);
  d.receive_ops(json(R"([{"op":"rm","id":14},{"op":"rm","id":16},{"op":"text","id":20,"data":"x"},
      {"op":"text","id":21,"data":"y"}])"), host, out);
  // The removals push slot 7 and then slot 9 on the free stack, so the next two nodes take 9 and
  // then 7.
  EXPECT_EQ(*d.node(20), 9u);
  EXPECT_EQ(*d.node(21), 7u);
  EXPECT_FALSE(d.node(14));
}

TEST(ShadowDocument, NodeLimitHoldsWhileRemovalsGoOn) {
  Document d(false);
  RecordingHost host;
  Messages out;
  // 50,000 operations in one batch stay below the 200,000 of the batch limit, so the node limit
  // alone is tested.
  Json batch = Json::array(kMaxNodes);
  for (size_t i = 1; i <= kMaxNodes; ++i) {
    Json op = Json::object(2);
    op.set("op", "comment");
    op.set("id", static_cast<double>(i));
    batch.push(std::move(op));
  }
  d.receive_ops(batch, host, out);
  ASSERT_EQ(d.ids.size(), kMaxNodes);
  // At the limit a creation is dropped without a message, which is why `out` is still empty at the
  // end.
  d.receive_ops(json(R"([{"op":"el","id":60000,"tag":"p"}])"), host, out);
  EXPECT_FALSE(d.node(60000));
  d.receive_ops(json(R"([{"op":"rm","id":1},{"op":"el","id":60000,"tag":"p"}])"), host, out);
  EXPECT_TRUE(d.node(60000));
  EXPECT_TRUE(out.empty());
}

TEST(ShadowDocument, RemovalTellsTheHostParentsFirstAndCanvasesBeforeTheirNode) {
  Document d(false);
  RecordingHost host;
  Messages out;
  d.receive_ops(json(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"div"},
      {"op":"ins","id":2,"parent":1},{"op":"el","id":3,"tag":"canvas"},{"op":"ins","id":3,"parent":2},
      {"op":"el","id":4,"tag":"canvas"},{"op":"ins","id":4,"parent":2},{"op":"text","id":5,"data":"t"},
      {"op":"ins","id":5,"parent":3},{"op":"canvas","id":3},{"op":"canvas","id":4}])"),
                 host, out);
  // Drops the calls made while the tree was built, so the comparison sees those of the removal
  // alone.
  host.calls.clear();
  d.receive_ops(json(R"([{"op":"rm","id":2}])"), host, out);
  // The walk goes depth first in child order: 3 and its text 5 are finished before 4 begins.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"forgotten 2", "released 3", "forgotten 3",
                                                   "forgotten 5", "released 4", "forgotten 4"}));
  EXPECT_TRUE(d.canvases.empty());
  EXPECT_EQ(d.text_bytes, 0u);
  EXPECT_EQ(d.text_runs, 0u);
}

TEST(ShadowDocument, TextMeasure) {
  EXPECT_EQ(text_runs(""), 0u);
  // The first byte starts a word, then come the change to the space and the change back: 3.
  EXPECT_EQ(text_runs("ab cd"), 3u);
  EXPECT_EQ(text_runs(" "), 1u);
  EXPECT_EQ(text_runs("\xe2\x82\xac"), 2u);  // a three-byte sequence and one change
}

TEST(ShadowDocument, TextLimitRefusesGrowthAndAcceptsShrinking) {
  Document d(false);
  RecordingHost host;
  Messages out;
  Json batch = Json::array(2);
  Json big = Json::object(3);
  big.set("op", "text");
  big.set("id", 1);
  // A text of exactly the limit is accepted, so the single byte of node 2 is what goes over.
  big.set("data", std::string(kMaxTextBytes, 'a'));
  batch.push(std::move(big));
  batch.push(json(R"({"op":"text","id":2,"data":"b"})"));
  d.receive_ops(batch, host, out);
  EXPECT_TRUE(d.node(1));
  EXPECT_FALSE(d.node(2));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].dump(), R"({"type":"violation","detail":"text limit"})");
  // The replacement gives back the four mebibytes before node 2 is tried again, which leaves 5 + 1
  // = 6 bytes.
  d.receive_ops(json(R"([{"op":"data","id":1,"data":"short"},{"op":"text","id":2,"data":"b"}])"),
                host, out);
  EXPECT_TRUE(d.node(2));
  EXPECT_EQ(d.text_bytes, 6u);
}

TEST(ShadowDocument, TheOpTextEstimateStopsTheDocumentOnlyPastItsRecount) {
  // 20 MiB in one op fits a fresh estimate.
  Document d(false);
  RecordingHost host;
  Messages out;
  auto comment = [](int id, size_t bytes) {
    Json op = Json::object(3);
    op.set("op", "comment");
    op.set("id", id);
    op.set("data", std::string(bytes, 'c'));
    Json batch = Json::array(1);
    batch.push(std::move(op));
    return batch;
  };
  d.receive_ops(comment(1, 20 << 20), host, out);
  EXPECT_TRUE(d.node(1));
  // Three comments of 20 MiB bring the estimate to 60 MiB, still below the 64 MiB at which a
  // recount is made.
  d.receive_ops(comment(2, 20 << 20), host, out);
  d.receive_ops(comment(3, 20 << 20), host, out);
  EXPECT_FALSE(d.stopped);
  // The estimate would pass 64 MiB: a recount of 60 MiB is above 48 MiB, so the document stops.
  d.receive_ops(comment(4, 8 << 20), host, out);
  EXPECT_TRUE(d.stopped);
  ASSERT_EQ(d.violations.size(), 1u);
  // The first number is the recount of the three stored comments, 3 * 20,971,520 bytes; the
  // refused 8 MiB are reported apart.
  EXPECT_EQ(d.violations[0],
            "tree limit: 62914560 bytes of text, attributes and styles, 8388608 more in one op");
  EXPECT_EQ(d.frozen_text, "Document limit exceeded");
  EXPECT_TRUE(d.fatal);
  EXPECT_TRUE(d.render_pending);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"frozen"}));
  // A stopped document ignores everything, and a second stop keeps the first reason.
  d.stop("again", "x", host);
  EXPECT_EQ(d.violations.size(), 1u);
  d.receive_ops(comment(5, 1), host, out);
  EXPECT_FALSE(d.node(5));
}

TEST(ShadowDocument, RecountLetsSmallOpsOnAfterRemovals) {
  Document d(false);
  RecordingHost host;
  Messages out;
  // Four comments of 16 MiB bring the estimate to exactly 64 MiB. Removing two does not lower the
  // estimate by itself, so the one-byte comment triggers the recount, which finds 32 MiB and lets
  // it through.
  Json batch = Json::array(4);
  for (int id = 1; id <= 4; ++id) {
    Json op = Json::object(3);
    op.set("op", "comment");
    op.set("id", id);
    op.set("data", std::string(16 << 20, 'c'));
    batch.push(std::move(op));
  }
  batch.push(json(R"({"op":"rm","id":1})"));
  batch.push(json(R"({"op":"rm","id":2})"));
  batch.push(json(R"({"op":"comment","id":9,"data":"x"})"));
  d.receive_ops(batch, host, out);
  EXPECT_FALSE(d.stopped);
  EXPECT_TRUE(d.node(9));
  // The recount replaced the estimate, and the byte of node 9 was added to it.
  EXPECT_EQ(d.op_text, (32u << 20) + 1);
}

TEST(ShadowDocument, StopAfterAPausedFreezeKeepsItsText) {
  Document d(false);
  RecordingHost host;
  d.freeze("paused", false, host);
  // A frozen document ignores a second freeze: neither the text nor `fatal` changes, and the host
  // hears of the first one alone.
  d.freeze("again", true, host);
  d.stop("reason", "detail", host);
  EXPECT_EQ(d.frozen_text, "paused");
  EXPECT_FALSE(d.fatal);
  EXPECT_TRUE(d.stopped);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"frozen"}));
  // The badge reads "fatal" once the document is stopped, even though the `fatal` field stayed
  // false.
  EXPECT_NE(d.serialize({}).find("<div data-zw-badge=\"fatal\">paused</div>"), std::string::npos);
}

}  // namespace
}  // namespace zwidget_shadow
