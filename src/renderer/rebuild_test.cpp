#include "renderer/rebuild.h"

#include <gtest/gtest.h>

#include <string>

#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"
#include "vellum/layout/layout.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;

// A core opened on a body (id 1) that holds what `ops` make, rendered once.
struct Page : CoreFixture {
  zwidget_shadow::testing::RecordingHost doc_host;
  explicit Page(std::string_view ops = "[]") {
    Core::open(host);
    apply(R"([{"op":"el","id":1,"adopt":"body"}])");
    apply(ops);
    core.render(host, true);
  }
  void apply(std::string_view ops) {
    zwidget_shadow::Messages out;
    shadow.receive_ops(json(ops), doc_host, out);
  }
  // The holes the next rebuild would collect, or none when it needs markup.
  std::optional<std::vector<Hole>> holes() {
    if (!shadow.patchable || (shadow.attribute_changes.empty() && shadow.text_changes.empty()))
      return std::nullopt;
    if (!core.collect_holes(shadow, shadow.attribute_changes, shadow.text_changes))
      return std::nullopt;
    return core.holes;
  }
};

TEST(Rebuild, FirstPassBuildsAFreshDocumentWithItsIndex) {
  Page p(R"([{"op":"el","id":2,"tag":"p"},{"op":"ins","id":2,"parent":1},
             {"op":"text","id":3,"data":"hello"},{"op":"ins","id":3,"parent":2}])");
  ASSERT_TRUE(p.core.has_document);
  EXPECT_TRUE(p.core.node_index.count(1));
  EXPECT_TRUE(p.core.node_index.count(2));
  EXPECT_NE(p.core.html.find("hello"), std::string::npos);
  EXPECT_FALSE(p.core.html_stale);
  EXPECT_GE(p.core.layouts, 2u);
  EXPECT_GT(p.core.content_height, 0);
  EXPECT_EQ(p.core.layout_height, 50);
  EXPECT_EQ(p.core.built_width, 300.0f);
  EXPECT_EQ(p.core.built_state_count, p.core.document->size());
}

TEST(Rebuild, HolesOfAttributeAndTextChanges) {
  struct Case {
    const char* name;
    std::string_view setup, change;
    std::optional<std::vector<std::pair<std::string, std::string>>> holes;
  };
  const Case cases[] = {
      {"a class change is one hole",
       R"([{"op":"el","id":2,"tag":"p"},{"op":"ins","id":2,"parent":1}])",
       R"([{"op":"attr","id":2,"name":"class","value":"a\"b"}])",
       std::vector<std::pair<std::string, std::string>>{{"class", "a&quot;b"}}},
      {"a removed attribute needs markup",
       R"([{"op":"el","id":2,"tag":"p"},{"op":"attr","id":2,"name":"title","value":"t"},
           {"op":"ins","id":2,"parent":1}])",
       R"([{"op":"rattr","id":2,"name":"title"}])", std::nullopt},
      {"an emptied style without animations needs markup",
       R"([{"op":"el","id":2,"tag":"p"},{"op":"style","id":2,"name":"color","value":"red"},
           {"op":"ins","id":2,"parent":1}])",
       R"([{"op":"attr","id":2,"name":"style","value":""}])", std::nullopt},
      {"a canvas width needs markup",
       R"([{"op":"el","id":7,"tag":"canvas"},{"op":"ins","id":7,"parent":1}])",
       R"([{"op":"attr","id":7,"name":"width","value":"300"}])", std::nullopt},
      {"an svg attribute is one hole",
       R"([{"op":"el","id":4,"tag":"svg","ns":"svg"},{"op":"ins","id":4,"parent":1},
           {"op":"el","id":5,"tag":"rect","ns":"svg"},{"op":"ins","id":5,"parent":4}])",
       R"([{"op":"attr","id":5,"name":"width","value":"<3"}])",
       std::vector<std::pair<std::string, std::string>>{{"width", "&lt;3"}}},
      {"a text of a single child",
       R"([{"op":"el","id":2,"tag":"p"},{"op":"ins","id":2,"parent":1},
           {"op":"text","id":3,"data":"a"},{"op":"ins","id":3,"parent":2}])",
       R"([{"op":"data","id":3,"data":"<b>"}])",
       std::vector<std::pair<std::string, std::string>>{{"", "&lt;b&gt;"}}},
      {"an element that is not indexed needs markup",
       R"([{"op":"el","id":2,"tag":"p"}])",
       R"([{"op":"attr","id":2,"name":"class","value":"x"}])", std::nullopt},
  };
  for (const Case& c : cases) {
    Page p(c.setup);
    p.apply(c.change);
    const std::optional<std::vector<Hole>> holes = p.holes();
    ASSERT_EQ(holes.has_value(), c.holes.has_value()) << c.name;
    if (!holes) continue;
    std::vector<std::pair<std::string, std::string>> got;
    for (const Hole& h : *holes) got.emplace_back(h.name, h.value);
    EXPECT_EQ(got, *c.holes) << c.name;
  }
}

TEST(Rebuild, StyleHoleCarriesTheAnimatedDeclarations) {
  Page p(R"([{"op":"el","id":2,"tag":"p"},{"op":"style","id":2,"name":"color","value":"red"},
             {"op":"ins","id":2,"parent":1}])");
  p.core.style.animated[2] = {{"opacity", "0.5"}};
  p.apply(R"([{"op":"attr","id":2,"name":"style","value":""}])");
  const auto holes = p.holes();
  ASSERT_TRUE(holes.has_value());
  ASSERT_EQ(holes->size(), 1u);
  EXPECT_EQ((*holes)[0].name, "style");
  EXPECT_NE((*holes)[0].value.find("opacity"), std::string::npos);
}

TEST(Rebuild, CanvasSourceAndTextareaHoles) {
  Page p(R"([{"op":"el","id":7,"tag":"canvas"},{"op":"ins","id":7,"parent":1},
             {"op":"canvas","id":7,"cmds":[]},
             {"op":"el","id":8,"tag":"textarea"},{"op":"ins","id":8,"parent":1}])");
  ASSERT_NE(p.shadow.canvas(7), nullptr);
  p.shadow.attribute_changes[7].names.insert("src");
  p.apply(R"([{"op":"prop","id":8,"name":"value","value":"\nabc"}])");
  const auto holes = p.holes();
  ASSERT_TRUE(holes.has_value());
  std::vector<std::string> values;
  for (const Hole& h : *holes) values.push_back(h.name + "=" + h.value);
  const std::string src = "src=zw-canvas:7/" + std::to_string(p.shadow.canvas(7)->width()) + "x" +
                          std::to_string(p.shadow.canvas(7)->height());
  EXPECT_NE(std::find(values.begin(), values.end(), src), values.end());
  EXPECT_NE(std::find(values.begin(), values.end(), "=\n\nabc"), values.end());
}

TEST(Rebuild, ChangesMapsAreEmptiedAndTheDocumentRebuilt) {
  Page p(R"([{"op":"el","id":2,"tag":"p"},{"op":"ins","id":2,"parent":1}])");
  const uint32_t generation = p.core.generation;
  p.apply(R"([{"op":"attr","id":2,"name":"class","value":"x"}])");
  p.core.render(p.host, true);
  EXPECT_TRUE(p.shadow.attribute_changes.empty());
  EXPECT_TRUE(p.shadow.patchable);
  EXPECT_EQ(p.core.generation, generation + 1);
  EXPECT_NE(p.core.html.find("class=\"x\""), std::string::npos);
}

TEST(Rebuild, StaleElementRecordsBoundTheInPlaceUpdates) {
  // A page of more than 4,097 element records, so that any count of them can be "left behind".
  std::string ops = "[";
  for (int i = 0; i < 4'200; ++i) {
    if (i) ops += ",";
    ops += R"({"op":"el","id":)" + std::to_string(10 + i) + R"(,"tag":"b"},{"op":"ins","id":)" +
           std::to_string(10 + i) + R"(,"parent":1})";
  }
  Page p(ops + "]");
  const uint64_t records = p.core.element_state_count();
  ASSERT_GT(records, 4'097u);
  EXPECT_EQ(p.core.built_state_count, records);
  struct Case {
    uint64_t left_behind;
    bool in_place;
  };
  for (const Case c : {Case{0, true}, Case{4'096, true}, Case{4'097, false}}) {
    // As if in-place updates had left `left_behind` records of replaced elements.
    p.core.built_state_count = records - c.left_behind;
    EXPECT_EQ(p.core.in_place_allowed(), c.in_place) << c.left_behind;
  }
  // A fresh build prunes them: the count is taken again.
  p.core.render(p.host, false);
  EXPECT_EQ(p.core.built_state_count, p.core.element_state_count());
  EXPECT_TRUE(p.core.in_place_allowed());
}

TEST(Rebuild, LayoutHeightBetweenTheBounds) {
  struct Case {
    double content, min, max;
    int32_t height;
  };
  const Case cases[] = {{20, 50, 600, 50}, {900, 50, 600, 600}, {100, 50, 30, 50},
                        {120.2, 50, 600, 121}};
  for (const Case& c : cases) {
    Page p(R"([{"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1}])");
    vellum::layout::layout_state(*p.core.document).document_height = static_cast<float>(c.content);
    p.core.min_height = c.min;
    p.core.max_height = c.max;
    EXPECT_EQ(p.core.candidate_height(), c.height) << c.content;
  }
}

TEST(Rebuild, TheLayoutHeightFollowsTheContent) {
  Page p(R"([{"op":"el","id":2,"tag":"div"},{"op":"style","id":2,"name":"height","value":"900px"},
             {"op":"ins","id":2,"parent":1}])");
  EXPECT_EQ(p.core.layout_height, 600);
  EXPECT_EQ(p.core.built_height, 600);
  EXPECT_EQ(p.core.container.viewport_height, 600);
}

TEST(Rebuild, ViewportUnitsInMarkup) {
  struct Case {
    std::string_view markup;
    bool uses;
  };
  const Case cases[] = {{"height:100vh", true}, {"height:100VH", true}, {"width:.5dvw", true},
                        {"x:1svmin", true},     {"x:3vmax", true},      {"x:3vhx", false},
                        {"x:3px", false},       {"vh", false},          {"x:1lvh;", true}};
  for (const Case& c : cases) EXPECT_EQ(uses_viewport_units(c.markup), c.uses) << c.markup;
}

TEST(Rebuild, ViewportUnitsAndAWidthChangeBuildAfresh) {
  Page p(R"([{"op":"el","id":2,"tag":"div"},{"op":"style","id":2,"name":"height","value":"100vh"},
             {"op":"ins","id":2,"parent":1}])");
  EXPECT_TRUE(p.core.uses_viewport_units);
  const vellum::Document* before = &*p.core.document;
  const uint64_t layouts = p.core.layouts;
  zwidget_shadow::Messages out;
  Core::set_width(p.host, 200, out);
  EXPECT_TRUE(p.core.uses_viewport_units);
  EXPECT_GT(p.core.layouts, layouts);
  EXPECT_EQ(p.core.built_width, 200.0f);
  (void)before;
}

TEST(Rebuild, AHeightDependentLayoutBuildsAtMostFourTimes) {
  // 100vh + 10px never fits: every build at a new height grows the content again.
  Page p;
  p.apply(R"j([{"op":"el","id":2,"tag":"div"},
             {"op":"style","id":2,"name":"height","value":"calc(100vh + 10px)"},
             {"op":"ins","id":2,"parent":1}])j");
  const uint64_t layouts = p.core.layouts;
  p.core.render(p.host, false);
  EXPECT_EQ(p.core.layouts - layouts, 4u);
  // Each build grows the content by the 10px and the body's 16px of margins: built at 50, 76,
  // 102 and 128; 154 is stored without a fifth build.
  EXPECT_EQ(p.core.layout_height, 154);
}

TEST(Rebuild, TheLayoutLimit) {
  Page p;
  layout_limit_stop(p.shadow, 150'001);
  EXPECT_EQ(p.shadow.violations.back(), "layout limit: more than 150000 boxes in one layout");
  EXPECT_EQ(p.shadow.frozen_text, "Layout limit exceeded");
  EXPECT_TRUE(p.events.seen.empty());  // the detached host tells no one
  // The stopped page renders.
  p.core.render(p.host, true);
  EXPECT_NE(p.core.html.find("Layout limit exceeded"), std::string::npos);
  EXPECT_TRUE(p.core.has_document);
}

TEST(Rebuild, TheBoxLimitFollowsTheElementCount) {
  std::string ops = "[";
  for (int i = 0; i < 1000; ++i) {
    if (i) ops += ",";
    ops += R"({"op":"el","id":)" + std::to_string(10 + i) + R"(,"tag":"b"},{"op":"ins","id":)" +
           std::to_string(10 + i) + R"(,"parent":1})";
  }
  ops += "]";
  Page p(ops);
  const uint64_t budget = vellum::layout::layout_state(*p.core.document).render_budget;
  // 1,000 elements and the few of the page around them.
  EXPECT_GE(budget, 150'000u);
  EXPECT_LT(budget, 150'000u + 50 * 20);
  EXPECT_FALSE(p.shadow.stopped);
}

TEST(Rebuild, PastTheBoxLimitTheStoppedPageIsBuilt) {
  // A limit of 40 boxes, so that 200 paragraphs pass it and the stopped page does not.
  Page p;
  p.core.box_limit_base = 40;
  p.core.box_limit_per_element = 0;
  std::string ops = "[";
  for (int i = 0; i < 200; ++i) {
    const std::string id = std::to_string(10 + i);
    if (i) ops += ",";
    ops += R"({"op":"el","id":)" + id + R"(,"tag":"p"},{"op":"ins","id":)" + id +
           R"(,"parent":1})";
  }
  p.apply(ops + "]");
  p.core.render(p.host, true);
  ASSERT_TRUE(p.shadow.stopped);
  ASSERT_FALSE(p.shadow.violations.empty());
  const std::string& reason = p.shadow.violations.back();
  EXPECT_EQ(reason, "layout limit: more than 40 boxes in one layout");
  EXPECT_EQ(p.shadow.frozen_text, "Layout limit exceeded");
  // The stopped page replaced the document and lays out within its limit.
  EXPECT_TRUE(p.core.has_document);
  EXPECT_NE(p.core.html.find("Layout limit exceeded"), std::string::npos);
  EXPECT_FALSE(vellum::layout::layout_state(*p.core.document).layout_aborted);
  EXPECT_GT(p.core.content_height, 0);
  // The core stays usable: another pass renders the stopped page again.
  p.core.render(p.host, true);
  EXPECT_TRUE(p.core.has_document);
}

TEST(Restyle, AnEqualMapDoesNoWork) {
  Page p(R"([{"op":"el","id":2,"tag":"p"},{"op":"ins","id":2,"parent":1}])");
  p.core.style.animated[2] = {{"opacity", "0.5"}};
  const uint32_t generation = p.core.generation;
  const uint64_t layouts = p.core.layouts;
  p.core.restyle(p.shadow, {{2, {{"opacity", "0.5"}}}});
  EXPECT_EQ(p.core.generation, generation);
  EXPECT_EQ(p.core.layouts, layouts);
  p.core.restyle(p.shadow, {{2, {{"opacity", "0.25"}}}});
  EXPECT_EQ(p.core.generation, generation + 1);
  EXPECT_NE(p.core.html.find("opacity"), std::string::npos);
}

}  // namespace
}  // namespace zwidget_renderer
