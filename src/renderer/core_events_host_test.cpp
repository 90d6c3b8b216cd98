#include "renderer/core_events_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/engine.h"
#include "events/shadow_document.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using zwidget_document::LayoutStamp;
using zwidget_document::TextStamp;
using zwidget_shadow::testing::json;

// A widget on a core, 300 px wide, its clock at 10 s: a body (1) with a paragraph (2) holding a
// text (3) and a div (4) with a class, every batch sent as script sends it.
struct HostPage : testing::CoreFixture {
  RendererHost doc_host{core, events};
  zwidget_shadow::Messages out;
  CoreEventsHost& host_table = core.events_host;

  HostPage() {
    clock->ms = 10'000;
    Core::open(host);
    send(R"([{"op":"el","id":1,"adopt":"body"},
             {"op":"el","id":2,"tag":"p"},{"op":"ins","id":2,"parent":1},
             {"op":"text","id":3,"data":"hello"},{"op":"ins","id":3,"parent":2},
             {"op":"el","id":4,"tag":"div","attrs":[["class","a"],["style","height:30px"]]},
             {"op":"ins","id":4,"parent":1}])");
  }
  void send(std::string_view ops) {
    std::string message = R"({"type":"ops","ops":)";
    message += ops;
    message += "}";
    core.receive_ops(host, doc_host, json(message), -100, out);
  }
  // The index the document queries read agrees with the core's own map and with an index
  // built afresh from the document as it stands.
  void expect_current_index() {
    std::vector<std::pair<int64_t, vellum::ElementId>> map(core.node_index.begin(),
                                                           core.node_index.end());
    EXPECT_EQ(core.index_state.index, map);
    zwidget_document::IndexState fresh;
    zwidget_document::BridgeView view{core.document ? &*core.document : nullptr, core.cx,
                                      core.container, fresh};
    zwidget_document::engine::index_widget_ids(view);
    EXPECT_EQ(core.index_state.index, fresh.index);
  }
};

TEST(CoreEventsHost, TheCoreKeepsItsIndexThroughBatches) {
  struct Case {
    const char* name;
    std::string_view ops;
    bool reindexed;  // the index was built again
    bool patched;    // an in-place update changed the document
    int64_t present, absent;
  };
  const Case cases[] = {
      {"a text of a single child is a hole", R"([{"op":"data","id":3,"data":"world"}])", false,
       true, 2, 0},
      {"a class is a hole", R"([{"op":"attr","id":4,"name":"class","value":"b"}])", false, true,
       4, 0},
      {"an inserted element is patched in and indexed",
       R"([{"op":"el","id":9,"tag":"span"},{"op":"ins","id":9,"parent":2}])", true, true, 9, 0},
      {"a removed element leaves the index", R"([{"op":"rm","id":4}])", true, true, 2, 4},
      {"an empty batch changes nothing", "[]", false, false, 4, 0},
      {"an element left out of the tree is not indexed", R"([{"op":"el","id":9,"tag":"b"}])",
       false, false, 4, 9},
  };
  for (const Case& c : cases) {
    HostPage p;
    const uint64_t builds = p.core.index_builds;
    const TextStamp text = p.host_table.text_stamp();
    const LayoutStamp layout = p.host_table.layout_stamp();
    p.send(c.ops);
    EXPECT_EQ(p.core.index_builds != builds, c.reindexed) << c.name;
    EXPECT_EQ(p.core.index_state.patch_counter != text.patches, c.patched) << c.name;
    // Only a new document moves the serials of the source and the document.
    EXPECT_EQ(p.host_table.text_stamp().source_serial, text.source_serial) << c.name;
    EXPECT_EQ(p.host_table.layout_stamp().document_serial, layout.document_serial) << c.name;
    // A change moves the text stamp; without one the layout stands (the document may still
    // count a revision of its own).
    if (c.patched) {
      EXPECT_NE(p.host_table.text_stamp(), text) << c.name;
    } else {
      EXPECT_EQ(p.host_table.text_stamp().layout_generation, text.layout_generation) << c.name;
    }
    EXPECT_TRUE(p.host_table.find_node(c.present)) << c.name;
    if (c.absent) {
      EXPECT_FALSE(p.host_table.find_node(c.absent)) << c.name;
    }
    p.expect_current_index();
  }
}

// A removed element stays behind, detached, in a patched document, with its data-zwid: the
// index holds the element in the tree, so a node id used again names its new element.
TEST(CoreEventsHost, ANodeIdUsedAgainNamesTheElementInTheTree) {
  HostPage p;
  p.send(R"([{"op":"rm","id":4}])");
  p.send(R"([{"op":"el","id":4,"tag":"div","attrs":[["style","height:40px"]]},
             {"op":"ins","id":4,"parent":1}])");
  EXPECT_EQ(p.host_table.node_box(4).height, 40);
  // A hole update reaches the element on the page.
  const uint64_t builds = p.core.index_builds;
  p.send(R"([{"op":"attr","id":4,"name":"style","value":"height:80px"}])");
  EXPECT_EQ(p.core.index_builds, builds);
  EXPECT_EQ(p.host_table.node_box(4).height, 80);
  p.expect_current_index();
}

TEST(CoreEventsHost, QuestionsNeverRebuildTheIndex) {
  HostPage p;
  const uint64_t builds = p.core.index_builds;
  const TextStamp text = p.host_table.text_stamp();
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(p.host_table.find_node(4));
    EXPECT_EQ(p.host_table.node_box(4).height, 30);
    EXPECT_EQ(p.host_table.text_stamp(), text);
    EXPECT_FALSE(p.host_table.text_runs_of().empty());
  }
  EXPECT_EQ(p.core.index_builds, builds);
}

TEST(CoreEventsHost, AFreshBuildIsANewSourceAndAResetClearsIt) {
  HostPage p;
  const TextStamp before = p.host_table.text_stamp();
  const LayoutStamp layout = p.host_table.layout_stamp();
  ASSERT_NE(before.source_serial, 0u);
  EXPECT_EQ(before.source_serial, layout.document_serial);

  // The reset: no document, no index, no source.
  p.core.drop_document();
  EXPECT_FALSE(p.host_table.find_node(4));
  EXPECT_TRUE(p.core.index_state.index.empty());
  EXPECT_TRUE(p.core.node_index.empty());
  EXPECT_EQ(p.host_table.text_stamp().source_serial, 0u);
  EXPECT_EQ(p.host_table.layout_stamp(), LayoutStamp{});
  EXPECT_TRUE(p.host_table.text_runs_of().empty());

  // The next pass builds afresh: a new document from a new source, indexed once.
  const uint64_t builds = p.core.index_builds;
  p.core.render(p.host, false);
  EXPECT_EQ(p.core.index_builds, builds + 1);
  const TextStamp after = p.host_table.text_stamp();
  EXPECT_EQ(p.host_table.layout_stamp().document_serial, layout.document_serial + 1);
  EXPECT_EQ(after.source_serial, layout.document_serial + 1);
  EXPECT_NE(after, before);
  EXPECT_TRUE(p.host_table.find_node(4));
  p.expect_current_index();
}

TEST(CoreEventsHost, ARestyleIsAnInPlaceUpdate) {
  HostPage p;
  const uint64_t builds = p.core.index_builds;
  const TextStamp text = p.host_table.text_stamp();
  p.core.restyle(p.shadow, {{4, {{"height", "60px"}}}});
  EXPECT_EQ(p.core.index_builds, builds);
  EXPECT_EQ(p.core.index_state.patch_counter, text.patches + 1);
  EXPECT_EQ(p.host_table.text_stamp().source_serial, text.source_serial);
  EXPECT_EQ(p.host_table.node_box(4).height, 60);
  // The same map again does no work.
  p.core.restyle(p.shadow, {{4, {{"height", "60px"}}}});
  EXPECT_EQ(p.core.index_state.patch_counter, text.patches + 1);
}

TEST(CoreEventsHost, RenderPassesOpenAndCloseOnTheCore) {
  HostPage p;
  zwidget_document::ShadowDocument doc(p.shadow);
  zwidget_document::MessageList out;
  // Nothing pending: no pass.
  EXPECT_FALSE(p.host_table.render_if_dirty(doc, out));
  EXPECT_EQ(p.core.pending_checks.size(), 0u);
  // A change deferred to the next render: the pass opens, and the finish closes it.
  zwidget_shadow::Messages ignored;
  p.shadow.receive_ops(json(R"([{"op":"attr","id":4,"name":"style","value":"height:70px"}])"),
                       p.doc_host, ignored);
  p.shadow.render_pending = true;  // as the host marks a deferred batch
  EXPECT_TRUE(p.host_table.render_if_dirty(doc, out));
  EXPECT_EQ(p.core.pending_checks.size(), 1u);
  EXPECT_EQ(p.host_table.node_box(4).height, 70);
  p.host_table.finish_pass(doc, out);
  EXPECT_EQ(p.core.pending_checks.size(), 0u);
  // A finish without an open pass only reports the size; a second finds nothing new.
  out.clear();
  p.host_table.finish_pass(doc, out);
  zwidget_document::MessageList again;
  p.host_table.finish_pass(doc, again);
  EXPECT_TRUE(again.empty());
  p.host_table.finish_pass_quiet(doc);
  EXPECT_EQ(p.core.pending_checks.size(), 0u);
}

TEST(CoreEventsHost, ThinRowsReadTheCore) {
  HostPage p;
  EXPECT_EQ(p.host_table.now_ms(), 10'000);
  EXPECT_EQ(p.host_table.width(), 300);
  // A hit on the div answers its node and its border box.
  const zwidget_document::Position div = p.host_table.node_box(4);
  zwidget_document::Position hit;
  EXPECT_EQ(p.host_table.element_at_point(&hit, div.x + 2, div.y + 2), 4);
  EXPECT_EQ(hit.y, div.y);
  EXPECT_EQ(hit.height, div.height);
  EXPECT_EQ(p.host_table.element_at_point(nullptr, div.x + 2, div.y + 2), 4);
  // The pointer is stored only.
  p.host_table.set_pointer(4, 1.5, 2.5);
  EXPECT_EQ(p.host_table.last_press().pointer, 4u);
  EXPECT_EQ(p.host_table.last_press().y, 2.5);
  // Queued messages move out once.
  p.core.outbox.push_back(json(R"({"type":"x"})"));
  zwidget_document::MessageList taken;
  p.host_table.take_events(taken);
  p.host_table.take_events(taken);
  EXPECT_EQ(taken.size(), 1u);
  // No layer: no transform.
  EXPECT_FALSE(p.host_table.element_transform(4, 10).has_value());
  // A paint request marks the frame.
  p.core.repaint = p.core.layers_dirty = false;
  p.host_table.request_paint();
  EXPECT_TRUE(p.core.repaint && p.core.layers_dirty);
  // A new platform serves the core and its container.
  auto other = std::make_shared<zwidget_ends::testing::FakePlatform>();
  p.host_table.set_platform(other);
  EXPECT_EQ(p.core.requests, other);
  EXPECT_EQ(*p.core.container.platform.read(), other);
}

}  // namespace
}  // namespace zwidget_renderer
