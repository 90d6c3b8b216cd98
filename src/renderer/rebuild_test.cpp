/*
 * Exercises how a render pass brings a laid-out document in line with the shadow document, and
 * what each route costs. JSON ops change the shadow, and the next `core.render` then writes single
 * values (holes) into the live document, patches it from newly serialised markup, or builds it
 * afresh. The tests tell these routes apart by counters and flags: `generation` rises with an
 * update, `in_place_updates` with the first two routes, and `html_stale` is left set by a hole
 * update. Many results are checked against a fresh build, by snapshot and by height. The remaining
 * tests cover the height bounds, viewport units, media queries, the box limit and animated styles.
 */
#include "renderer/rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"
#include "vellum/layout/layout.h"
#include "vellum/patch/testing/hole_changes.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;

// A core opened on a body (id 1) that holds what `ops` make, rendered once.
struct Page : CoreFixture {
  // Receives what the shadow reports while ops are applied. It is separate from the fixture's
  // `host`, which the core is opened and rendered with.
  zwidget_shadow::testing::RecordingHost doc_host;
  // The order matters for the counters: `open` builds a document before any op arrives, so the
  // render at the end is already a second update. Tests therefore read their starting counts after
  // construction instead of assuming zero.
  explicit Page(std::string_view ops = "[]") {
    Core::open(host);
    apply(R"([{"op":"el","id":1,"adopt":"body"}])");
    apply(ops);
    core.render(host, true);
  }
  // Feeds ops to the shadow without rendering, so the changes stay pending until the test renders.
  // That gap is what lets `holes()` look at them. Messages the shadow sends back are dropped.
  void apply(std::string_view ops) {
    zwidget_shadow::Messages out;
    shadow.receive_ops(json(ops), doc_host, out);
  }
  // The holes the next rebuild would collect, or none when it needs markup.
  std::optional<std::vector<Hole>> holes() {
    // Two cases have no holes to offer: a shadow that is no longer patchable, and one with no
    // attribute or text change pending.
    if (!shadow.patchable || (shadow.attribute_changes.empty() && shadow.text_changes.empty()))
      return std::nullopt;
    // `collect_holes` leaves its result in `core.holes` and returns false when some change cannot
    // be expressed as a hole. The pending changes survive the call, so a test may still render
    // them afterwards.
    if (!core.collect_holes(shadow, shadow.attribute_changes, shadow.text_changes))
      return std::nullopt;
    // Returns a copy of the vector, so a later pass that refills `core.holes` does not alter what
    // the test holds.
    return core.holes;
  }
  // The documents built afresh so far.
  uint32_t fresh_builds() const { return core.generation - core.in_place_updates; }
  // A pass that builds the document afresh.
  void fresh() {
    // With the document gone there is nothing to patch, so the render that follows has to build.
    core.drop_document();
    core.render(host, false);
  }
  // Expects an id that is in the index. Look it up again after a markup patch or a fresh build,
  // since either may replace the element.
  vellum::ElementId element(int64_t id) const { return core.node_index.at(id); }
};

// Follows the core from the empty body through a markup patch to a forced build, then checks that
// everything derived from the document (index, markup, sizes, record count) was refreshed with it.
TEST(Rebuild, FirstPassBuildsAFreshDocumentWithItsIndex) {
  Page p(R"([{"op":"el","id":2,"tag":"p"},{"op":"ins","id":2,"parent":1},
             {"op":"text","id":3,"data":"hello"},{"op":"ins","id":3,"parent":2}])");
  // Open built the empty body afresh; the ops reached that document by a markup patch.
  EXPECT_EQ(p.fresh_builds(), 1u);
  EXPECT_EQ(p.core.in_place_updates, 1u);
  p.fresh();
  EXPECT_EQ(p.fresh_builds(), 2u);
  ASSERT_TRUE(p.core.has_document);
  EXPECT_TRUE(p.core.node_index.count(1));
  EXPECT_TRUE(p.core.node_index.count(2));
  EXPECT_NE(p.core.html.find("hello"), std::string::npos);
  EXPECT_FALSE(p.core.html_stale);
  EXPECT_GE(p.core.layouts, 2u);
  EXPECT_GT(p.core.content_height, 0);
  // The one short paragraph needs less than the minimum height, so the layout height stays at the
  // fixture's lower bound of 50.
  EXPECT_EQ(p.core.layout_height, 50);
  EXPECT_EQ(p.core.built_width, 300.0f);
  // The record count taken at a fresh build is the baseline from which leftovers of later in-place
  // updates are measured.
  EXPECT_EQ(p.core.built_state_count, p.core.document->size());
}

// In each case `setup` is rendered and `change` is left pending, so the collected holes are those
// of the change alone. One change that cannot be a hole makes the whole answer empty.
TEST(Rebuild, HolesOfAttributeAndTextChanges) {
  struct Case {
    const char* name;
    std::string_view setup, change;
    // Pairs of attribute name and value, with an empty name for a text hole. Values are in escaped
    // markup form: `a"b` is expected as `a&quot;b`. No value at all means that the change needs
    // markup.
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
    // Presence is compared first, with an assertion that ends the test, because dereferencing an
    // empty optional below would be undefined.
    ASSERT_EQ(holes.has_value(), c.holes.has_value()) << c.name;
    if (!holes) continue;
    std::vector<std::pair<std::string, std::string>> got;
    for (const Hole& h : *holes) got.emplace_back(h.name, h.value);
    EXPECT_EQ(got, *c.holes) << c.name;
  }
}

// Counterpart of the emptied style above that needed markup. Here the element also has an animated
// declaration, so the style value is not empty after the clearing and the change can still be a
// hole.
TEST(Rebuild, StyleHoleCarriesTheAnimatedDeclarations) {
  Page p(R"([{"op":"el","id":2,"tag":"p"},{"op":"style","id":2,"name":"color","value":"red"},
             {"op":"ins","id":2,"parent":1}])");
  // Set directly instead of through `restyle`, which would also update the document and leave
  // nothing for `holes()` to collect.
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
  // Marks the canvas source as changed by hand, so that the collector has to compose its value
  // without a drawing op.
  p.shadow.attribute_changes[7].names.insert("src");
  p.apply(R"([{"op":"prop","id":8,"name":"value","value":"\nabc"}])");
  const auto holes = p.holes();
  ASSERT_TRUE(holes.has_value());
  std::vector<std::string> values;
  for (const Hole& h : *holes) values.push_back(h.name + "=" + h.value);
  // The source names the canvas id and its size in pixels, as in `zw-canvas:7/WxH`. The size is
  // read from the shadow's canvas, so the expectation holds for whatever default size it has.
  const std::string src = "src=zw-canvas:7/" + std::to_string(p.shadow.canvas(7)->width()) + "x" +
                          std::to_string(p.shadow.canvas(7)->height());
  EXPECT_NE(std::find(values.begin(), values.end(), src), values.end());
  // The value `\nabc` gains a second line feed, because an HTML parser drops the one directly
  // after the textarea's start tag. Without the extra one the field would lose its own first line
  // break.
  EXPECT_NE(std::find(values.begin(), values.end(), "=\n\nabc"), values.end());
}

// A render must consume the pending changes. Left in the map, they would be applied again by the
// next pass.
TEST(Rebuild, ChangesMapsAreEmptiedAndTheDocumentRebuilt) {
  Page p(R"([{"op":"el","id":2,"tag":"p"},{"op":"ins","id":2,"parent":1}])");
  // Taken after the constructor's own updates, so the check below sees exactly the one update of
  // this change.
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
    // Each element is created and inserted at once under the body, with ids from 10 up so that
    // none collides with the body's id 1.
    ops += R"({"op":"el","id":)" + std::to_string(10 + i) + R"(,"tag":"b"},{"op":"ins","id":)" +
           std::to_string(10 + i) + R"(,"parent":1})";
  }
  Page p(ops + "]");
  // Starts from a fresh build, so that `built_state_count` equals the actual record count and the
  // leftovers are zero.
  p.fresh();
  const uint64_t records = p.core.element_state_count();
  ASSERT_GT(records, 4'097u);
  EXPECT_EQ(p.core.built_state_count, records);
  struct Case {
    uint64_t left_behind;
    bool in_place;
  };
  // The allowance is inclusive: 4,096 stale records still permit an in-place update, one more does
  // not.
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

// The content height is rounded up and then held between the bounds: 120.2 gives 121, 20 is raised
// to 50 and 900 is cut to 600. Where the bounds cross, the minimum wins: 100 is cut to 30 and then
// raised to 50.
TEST(Rebuild, LayoutHeightBetweenTheBounds) {
  struct Case {
    double content, min, max;
    int32_t height;
  };
  const Case cases[] = {{20, 50, 600, 50}, {900, 50, 600, 600}, {100, 50, 30, 50},
                        {120.2, 50, 600, 121}};
  for (const Case& c : cases) {
    Page p(R"([{"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1}])");
    // Overwrites the laid-out height, so `candidate_height` can be tried with exact numbers and
    // without a layout that produces them.
    vellum::layout::layout_state(*p.core.document).document_height = static_cast<float>(c.content);
    p.core.min_height = c.min;
    p.core.max_height = c.max;
    EXPECT_EQ(p.core.candidate_height(), c.height) << c.content;
  }
}

// The 900px of content exceed the fixture's maximum of 600. The reported height, the height the
// document was built for and the container's viewport height must all agree, or viewport units and
// the layout would refer to different sizes.
TEST(Rebuild, TheLayoutHeightFollowsTheContent) {
  Page p(R"([{"op":"el","id":2,"tag":"div"},{"op":"style","id":2,"name":"height","value":"900px"},
             {"op":"ins","id":2,"parent":1}])");
  EXPECT_EQ(p.core.layout_height, 600);
  EXPECT_EQ(p.core.built_height, 600);
  EXPECT_EQ(p.core.container.viewport_height, 600);
}

// The digit before the unit is what separates `1svmin` from a plain word, so a bare `vh` does not
// count. In `.5dvw` the match runs from the 5 over one prefix letter to `vw`; in `3vhx` the
// trailing letter spoils it, while the semicolon in `1lvh;` does not.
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
  // The flag is derived from the markup of the last build. It has to survive the width change
  // below, since the element still depends on the viewport.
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

// `max-width: 359px` includes 359 itself, so 360 and 359 lie on either side of the switch. The
// sequence ends at 400 again to show that the narrow rule is also taken back, not just applied.
TEST(Rebuild, WidthMediaQueriesFollowEveryWidthChange) {
  // Boxes of class "box" are 300 px wide, 150 px below 360 px of viewport width.
  Page p(R"([{"op":"style","id":1,"name":"margin","value":"0"},
             {"op":"el","id":5,"tag":"style"},
             {"op":"css","id":5,
              "text":".box{width:300px;height:10px} @media (max-width: 359px) {.box{width:150px}}"},
             {"op":"ins","id":5,"parent":1},
             {"op":"el","id":2,"tag":"div"},{"op":"attr","id":2,"name":"class","value":"box"},
             {"op":"ins","id":2,"parent":1}])");
  // Asks the core the same `rect` query a widget would, so the width comes from the current layout
  // and not from the style.
  auto width_of = [&p](int64_t id) {
    return p.core.answer(p.shadow, json(R"({"q":"rect","id":)" + std::to_string(id) + "}"))["width"]
        .as_number();
  };
  struct Case {
    double viewport;
    double box;
  };
  const Case cases[] = {{400, 300}, {360, 300}, {359, 150}, {280, 150}, {400, 300}};
  // Ids for the inserted boxes start above 1, 2 and 5, which the page already uses, and rise by
  // one per case because the boxes of earlier cases stay in the page.
  int64_t next = 10;
  for (const Case& c : cases) {
    zwidget_shadow::Messages out;
    Core::set_width(p.host, c.viewport, out);
    EXPECT_EQ(width_of(2), c.box) << c.viewport;
    // A box inserted after the change takes the rule in force.
    const std::string id = std::to_string(next);
    // The new box is inserted after the width has changed, so its style is resolved separately
    // from that of box 2. Both must end up under the same media rule.
    p.apply(R"([{"op":"el","id":)" + id + R"(,"tag":"div"},{"op":"attr","id":)" + id +
            R"(,"name":"class","value":"box"},{"op":"ins","id":)" + id + R"(,"parent":1}])");
    p.core.render(p.host, true);
    EXPECT_EQ(width_of(next), c.box) << c.viewport << " inserted";
    EXPECT_EQ(width_of(2), c.box) << c.viewport << " after the insertion";
    ++next;
  }
}

TEST(Rebuild, AHeightDependentLayoutBuildsAtMostFourTimes) {
  // 100vh + 10px never fits: every build at a new height grows the content again.
  Page p;
  // Applied after construction, so that the layouts counted below begin with the first build that
  // contains this element.
  p.apply(R"j([{"op":"el","id":2,"tag":"div"},
             {"op":"style","id":2,"name":"height","value":"calc(100vh + 10px)"},
             {"op":"ins","id":2,"parent":1}])j");
  const uint64_t layouts = p.core.layouts;
  p.core.render(p.host, false);
  // The cap of four bounds the work of one pass. Growing by 26px a time from 50, the page would
  // otherwise need more than twenty builds before the maximum of 600 stopped it.
  EXPECT_EQ(p.core.layouts - layouts, 4u);
  // Each build grows the content by the 10px and the body's 16px of margins: built at 50, 76,
  // 102 and 128; 154 is stored without a fifth build.
  EXPECT_EQ(p.core.layout_height, 154);
}

TEST(Rebuild, TheLayoutLimit) {
  Page p;
  // The count passed is the limit plus one, the first box too many, so 150'001 is reported as a
  // limit of 150000.
  layout_limit_stop(p.shadow, 150'001);
  EXPECT_EQ(p.shadow.violations.back(), "layout limit: more than 150000 boxes in one layout");
  EXPECT_EQ(p.shadow.frozen_text, "Layout limit exceeded");
  EXPECT_TRUE(p.events.seen.empty());  // the detached host tells no one
  // The stopped page renders.
  p.core.render(p.host, true);
  EXPECT_NE(p.core.html.find("Layout limit exceeded"), std::string::npos);
  EXPECT_TRUE(p.core.has_document);
}

// The box budget grows with the number of elements, so a large but ordinary page is not stopped by
// a limit meant for small ones.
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
  // Leaves room for 50 boxes for each of 20 further elements, so the budget has to lie from
  // 150,000 up to 150,999.
  EXPECT_LT(budget, 150'000u + 50 * 20);
  EXPECT_FALSE(p.shadow.stopped);
}

TEST(Rebuild, PastTheBoxLimitTheStoppedPageIsBuilt) {
  // A limit of 40 boxes, so that 200 paragraphs pass it and the stopped page does not.
  Page p;
  // Both parts of the limit are set after the page has opened and before the paragraphs arrive.
  // With nothing added per element, the limit stays at 40 however many paragraphs there are.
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
  // One call does both steps: the layout of the 200 paragraphs passes the limit and stops the
  // widget, and the stopped page is then built in its place.
  p.core.render(p.host, true);
  ASSERT_TRUE(p.shadow.stopped);
  // Asserted rather than expected, because `back()` on an empty list is undefined.
  ASSERT_FALSE(p.shadow.violations.empty());
  // A reference into the list, valid only while the list does not grow, so it is read before the
  // render further down.
  const std::string& reason = p.shadow.violations.back();
  EXPECT_EQ(reason, "layout limit: more than 40 boxes in one layout");
  EXPECT_EQ(p.shadow.frozen_text, "Layout limit exceeded");
  // The stopped page replaced the document and lays out within its limit.
  EXPECT_TRUE(p.core.has_document);
  EXPECT_NE(p.core.html.find("Layout limit exceeded"), std::string::npos);
  // The flag belongs to the document now in place. Were it set, the core would be showing the
  // interrupted layout and its sizes could not be relied on.
  EXPECT_FALSE(vellum::layout::layout_state(*p.core.document).layout_aborted);
  EXPECT_GT(p.core.content_height, 0);
  // The core stays usable: another pass renders the stopped page again.
  p.core.render(p.host, true);
  EXPECT_TRUE(p.core.has_document);
}

// `restyle` compares the new map with `style.animated` and returns early when they are equal,
// which matters because animations may call it for every frame.
TEST(Restyle, AnEqualMapDoesNoWork) {
  Page p(R"([{"op":"el","id":2,"tag":"p"},{"op":"ins","id":2,"parent":1}])");
  p.core.style.animated[2] = {{"opacity", "0.5"}};
  const uint32_t generation = p.core.generation;
  const uint64_t layouts = p.core.layouts;
  p.core.restyle(p.shadow, {{2, {{"opacity", "0.5"}}}});
  EXPECT_EQ(p.core.generation, generation);
  EXPECT_EQ(p.core.layouts, layouts);
  // A different value must go through. The paragraph was built without a style attribute, so there
  // is no style hole and the change goes by markup, which is why `html` contains it afterwards.
  p.core.restyle(p.shadow, {{2, {{"opacity", "0.25"}}}});
  EXPECT_EQ(p.core.generation, generation + 1);
  EXPECT_NE(p.core.html.find("opacity"), std::string::npos);
}


// In-place updates on the real engine. The widget: a style sheet and a list of cards.
constexpr std::string_view kCards = R"([
  {"op":"el","id":5,"tag":"style"},
  {"op":"css","id":5,"text":".card{padding:4px}.card.on{padding:20px}.big{height:300px}"},
  {"op":"ins","id":5,"parent":1},{"op":"el","id":8,"tag":"div"},{"op":"ins","id":8,"parent":1},
  {"op":"el","id":10,"tag":"div"},{"op":"attr","id":10,"name":"class","value":"card"},
  {"op":"attr","id":10,"name":"title","value":"first"},{"op":"ins","id":10,"parent":8},
  {"op":"text","id":11,"data":"one"},{"op":"ins","id":11,"parent":10},
  {"op":"el","id":20,"tag":"div"},{"op":"attr","id":20,"name":"class","value":"card"},
  {"op":"style","id":20,"name":"color","value":"red"},{"op":"ins","id":20,"parent":8},
  {"op":"text","id":21,"data":"two"},{"op":"ins","id":21,"parent":20},
  {"op":"el","id":40,"tag":"textarea"},{"op":"ins","id":40,"parent":8}])";

// How a pass brought the document up to date.
enum class UpdatePath { holes, markup_patch, fresh_build };

// Each change is tried on its own page, and the route is read from the counters and the markup.
// Whichever route was taken, the outcome must equal a fresh build, so a cheap route that is not
// exact fails here.
TEST(Rebuild, EachChangeTakesTheCheapestExactPath) {
  struct Case {
    const char* name;
    std::string_view change;
    // The route expected of the render: holes and markup patch both count as in-place updates, and
    // only `html_stale` separates them.
    UpdatePath path;
  };
  const Case cases[] = {
      {"a class change", R"([{"op":"attr","id":10,"name":"class","value":"card on"}])",
       UpdatePath::holes},
      {"a class change that grows the page",
       R"([{"op":"attr","id":10,"name":"class","value":"card big"}])", UpdatePath::holes},
      {"a text", R"([{"op":"data","id":11,"data":"one, longer now"}])", UpdatePath::holes},
      {"an inline declaration", R"([{"op":"style","id":20,"name":"color","value":"blue"}])",
       UpdatePath::holes},
      {"an emptied inline style", R"([{"op":"style","id":20,"name":"color","value":""}])",
       UpdatePath::markup_patch},
      {"a text field's value", R"([{"op":"prop","id":40,"name":"value","value":"abc"}])",
       UpdatePath::markup_patch},
      // The parser drops the first line feed of a textarea, which no hole can show.
      {"a text field's value after a line feed",
       R"([{"op":"prop","id":40,"name":"value","value":"\nabc"}])", UpdatePath::markup_patch},
      {"a removed attribute", R"([{"op":"rattr","id":10,"name":"title"}])",
       UpdatePath::markup_patch},
      {"an attribute without a hole", R"([{"op":"attr","id":10,"name":"title","value":"x"}])",
       UpdatePath::markup_patch},
      {"a new element", R"([{"op":"el","id":30,"tag":"p"},{"op":"ins","id":30,"parent":8},
          {"op":"text","id":31,"data":"three"},{"op":"ins","id":31,"parent":30}])",
       UpdatePath::markup_patch},
      {"a removed element", R"([{"op":"rm","id":20}])", UpdatePath::markup_patch},
      {"a new style sheet", R"([{"op":"css","id":5,"text":".card{padding:9px}"}])",
       UpdatePath::fresh_build},
      // A child list of the body that holds the style element is built afresh.
      {"a new element beside the style sheet",
       R"([{"op":"el","id":30,"tag":"p"},{"op":"ins","id":30,"parent":1}])", UpdatePath::fresh_build},
  };
  for (const Case& c : cases) {
    Page p(kCards);
    const std::string html = p.core.html;
    const uint32_t generation = p.core.generation;
    const uint32_t in_place = p.core.in_place_updates;
    p.apply(c.change);
    p.core.render(p.host, true);
    EXPECT_FALSE(p.shadow.stopped) << c.name;
    // A pass counts as one update on every route, even when the change also alters the page's
    // height.
    EXPECT_EQ(p.core.generation, generation + 1) << c.name;
    EXPECT_EQ(p.core.in_place_updates, in_place + (c.path == UpdatePath::fresh_build ? 0 : 1))
        << c.name;
    // The hole update writes into the document and leaves the markup as it was.
    EXPECT_EQ(p.core.html_stale, c.path == UpdatePath::holes) << c.name;
    // Comparing the markup itself guards against a flag that is right while the text is not: a
    // hole update must leave it alone, the other routes must rewrite it.
    if (c.path == UpdatePath::holes) {
      EXPECT_EQ(p.core.html, html) << c.name;
    } else {
      EXPECT_NE(p.core.html, html) << c.name;
    }
    // The document shows what a fresh build of the same markup shows.
    const std::string patched = vellum::patch::testing::snapshot(*p.core.document, p.core.cx);
    const double height = p.core.content_height;
    const int32_t layout_height = p.core.layout_height;
    p.fresh();
    EXPECT_EQ(patched, vellum::patch::testing::snapshot(*p.core.document, p.core.cx)) << c.name;
    EXPECT_EQ(height, p.core.content_height) << c.name;
    EXPECT_EQ(layout_height, p.core.layout_height) << c.name;
  }
}

// Errors of in-place updates can add up or depend on what an earlier update left behind, which
// single changes on new pages would not show. The steps build on each other: element 30 is
// inserted by one and then styled, and its text changed, by later ones.
TEST(Rebuild, ASeriesOfInPlaceUpdatesKeepsShowingTheMarkup) {
  // One page takes every change in place where it can; its twin is built afresh after each.
  const std::string_view steps[] = {
      R"([{"op":"attr","id":10,"name":"class","value":"card on"}])",
      R"([{"op":"prop","id":40,"name":"value","value":"abc"}])",
      R"([{"op":"prop","id":40,"name":"value","value":"abd"}])",
      R"([{"op":"attr","id":10,"name":"class","value":"card"}])",
      R"([{"op":"attr","id":10,"name":"class","value":"card on"}])",
      R"([{"op":"data","id":21,"data":"two words"}])",
      R"([{"op":"el","id":30,"tag":"p"},{"op":"ins","id":30,"parent":8,"before":20},
          {"op":"text","id":31,"data":"between"},{"op":"ins","id":31,"parent":30}])",
      R"([{"op":"style","id":30,"name":"height","value":"40px"}])",
      R"([{"op":"attr","id":20,"name":"class","value":"card big"},
          {"op":"data","id":31,"data":"in between"}])",
      R"([{"op":"rm","id":10}])",
      R"([{"op":"attr","id":20,"name":"class","value":"card"}])",
  };
  Page patched(kCards);
  Page fresh(kCards);
  for (const std::string_view step : steps) {
    patched.apply(step);
    patched.core.render(patched.host, true);
    fresh.apply(step);
    // The twin gets the same ops but never keeps a document from one step to the next, so it
    // serves as the reference after each step.
    fresh.fresh();
    EXPECT_EQ(vellum::patch::testing::snapshot(*patched.core.document, patched.core.cx),
              vellum::patch::testing::snapshot(*fresh.core.document, fresh.core.cx))
        << step;
    EXPECT_EQ(patched.core.content_height, fresh.core.content_height) << step;
    EXPECT_EQ(patched.core.layout_height, fresh.core.layout_height) << step;
  }
  // Only the opening build was fresh.
  EXPECT_EQ(patched.fresh_builds(), 2u);
  EXPECT_EQ(patched.core.in_place_updates, std::size(steps));
}

TEST(Rebuild, AClassChangeIsOneHoleWithoutSerialisation) {
  Page p(kCards);
  // The address and capacity of the buffer are kept so that the test can tell an untouched string
  // from one rewritten with equal text.
  const std::string::const_pointer text = p.core.html.data();
  const size_t capacity = p.core.html.capacity();
  const uint32_t generation = p.core.generation;
  const uint32_t in_place = p.core.in_place_updates;
  const uint64_t layouts = p.core.layouts;
  const double height = p.core.content_height;
  p.apply(R"([{"op":"attr","id":10,"name":"class","value":"card on"}])");
  // Collecting before the render shows that the class is the sole pending change. It does not use
  // the change up, so the render below still applies it.
  const auto holes = p.holes();
  ASSERT_TRUE(holes.has_value());
  ASSERT_EQ(holes->size(), 1u);
  p.core.render(p.host, true);
  EXPECT_EQ(p.core.generation, generation + 1);
  EXPECT_EQ(p.core.in_place_updates, in_place + 1);
  EXPECT_TRUE(p.core.patched);
  EXPECT_TRUE(p.core.html_stale);
  // `html` was not written: same text, same buffer.
  EXPECT_EQ(p.core.html.data(), text);
  EXPECT_EQ(p.core.html.capacity(), capacity);
  EXPECT_EQ(p.core.html.find("card on"), std::string::npos);
  // The document has the new class while `html` still shows the old one. Code that needs current
  // markup has to check `html_stale` first.
  EXPECT_EQ(p.core.document->get_attr(p.element(10), "class"), "card on");
  // The padding grew, so the page was laid out again and is taller.
  EXPECT_EQ(p.core.layouts, layouts + 1);
  // The padding goes from 4px to 20px, which adds 16px above and 16px below the text, 32px in all.
  EXPECT_GT(p.core.content_height, height);
  // Only the changed card is listed for repainting, although the whole page was laid out again.
  EXPECT_EQ(p.core.repaint_nodes, (std::set<int64_t>{10}));
  EXPECT_TRUE(p.core.repaint);
  // The cursor's snapshot serialises again after the in-place update.
  zwidget_renderer::CursorSource cursor(p.host);
  EXPECT_NE(std::string(cursor.snapshot().html).find("card on"), std::string::npos);
  EXPECT_FALSE(p.core.html_stale);
}

// Collecting succeeds for this value, as the table of holes shows; it is the document that refuses
// the hole later. The pass must then fall back to markup instead of losing the change.
TEST(Rebuild, AHoleUpdateTheDocumentRefusesGoesByMarkup) {
  // A class value with a quote reaches the document as an entity, which no hole takes.
  Page p(kCards);
  const uint32_t fresh = p.fresh_builds();
  p.apply(R"([{"op":"attr","id":10,"name":"class","value":"a\"b"}])");
  p.core.render(p.host, true);
  EXPECT_FALSE(p.core.html_stale);
  EXPECT_NE(p.core.html.find("class=\"a&quot;b\""), std::string::npos);
  // The parser has decoded the entity, so the document holds the plain quote that the op carried.
  EXPECT_EQ(p.core.document->get_attr(p.element(10), "class"), "a\"b");
  EXPECT_EQ(p.fresh_builds(), fresh);  // the markup patch took it
}

TEST(Rebuild, ThePatchesStopAtTheStaleRecordAllowance) {
  Page p(kCards);
  // As if in-place updates had left 4,097 records of replaced elements behind.
  p.core.built_state_count = p.core.element_state_count() - 4'097;
  const uint32_t fresh = p.fresh_builds();
  p.apply(R"([{"op":"attr","id":10,"name":"class","value":"card on"}])");
  p.core.render(p.host, true);
  // The same class change goes by a hole on a page with few leftovers. Here the allowance alone
  // forces the fresh build.
  EXPECT_EQ(p.fresh_builds(), fresh + 1);
  EXPECT_FALSE(p.core.html_stale);
  // Taking the count again is what allows in-place updates to resume. With the old baseline every
  // later change would build afresh.
  EXPECT_EQ(p.core.built_state_count, p.core.element_state_count());
  // The next change is in place again.
  p.apply(R"([{"op":"attr","id":10,"name":"class","value":"card"}])");
  p.core.render(p.host, true);
  EXPECT_EQ(p.fresh_builds(), fresh + 1);
  EXPECT_TRUE(p.core.html_stale);
}

TEST(Rebuild, AMarkupPatchWithoutChangeLeavesTheDocumentAsItWas) {
  Page p(kCards);
  const uint64_t layouts = p.core.layouts;
  const uint32_t fresh = p.fresh_builds();
  // Cleared by hand because the constructor's render may have set them, which would hide whether
  // the next pass does.
  p.core.repaint = p.core.layers_dirty = false;
  p.core.render(p.host, true);
  EXPECT_EQ(p.core.layouts, layouts);
  EXPECT_EQ(p.fresh_builds(), fresh);
  EXPECT_FALSE(p.core.layers_dirty);
}

TEST(Restyle, AnimatedDeclarationsPatchTheStyleInPlace) {
  Page p(kCards);
  const std::string html = p.core.html;
  const uint32_t generation = p.core.generation;
  const uint32_t in_place = p.core.in_place_updates;
  // Card 20 was built with an inline colour, so its style attribute exists and can take the
  // opacity as a hole.
  p.core.restyle(p.shadow, {{20, {{"opacity", "0.5"}}}});
  EXPECT_EQ(p.core.generation, generation + 1);
  EXPECT_EQ(p.core.in_place_updates, in_place + 1);
  EXPECT_TRUE(p.core.html_stale);
  EXPECT_EQ(p.core.html, html);
  EXPECT_EQ(p.core.repaint_nodes, (std::set<int64_t>{20}));
  const vellum::ElementId e = p.element(20);
  // Checks the computed style as well as the attribute, since writing the attribute alone would
  // not change what is painted.
  EXPECT_FLOAT_EQ(p.core.document->el(e).parts->css.opacity, 0.5f);
  EXPECT_NE(p.core.document->get_attr(e, "style")->find("opacity"), std::string_view::npos);
  // An animation that ends gives the element its own declarations back.
  p.core.restyle(p.shadow, {});
  EXPECT_EQ(p.core.in_place_updates, in_place + 2);
  EXPECT_FLOAT_EQ(p.core.document->el(e).parts->css.opacity, 1.0f);
}

// The map is taken as a whole: card 20 alone could go by its hole, but together with card 10,
// which has none, both go by markup.
TEST(Restyle, WhatTheStylePatchCannotTakeIsRebuilt) {
  struct Case {
    const char* name;
    std::map<int64_t, zwidget_shadow::NameValues> animated;
    std::vector<int64_t> faded;  // the cards shown at opacity 0.5 afterwards
  };
  const Case cases[] = {
      // Card 10 was built without a style attribute: its declarations have no hole.
      {"an element without a style hole", {{10, {{"opacity", "0.5"}}}}, {10}},
      {"a node that is not in the document", {{99, {{"opacity", "0.5"}}}}, {}},
      {"one of two that cannot", {{10, {{"opacity", "0.5"}}}, {20, {{"opacity", "0.5"}}}},
       {10, 20}},
  };
  for (const Case& c : cases) {
    Page p(kCards);
    const uint32_t in_place = p.core.in_place_updates;
    const uint32_t fresh = p.fresh_builds();
    p.core.restyle(p.shadow, c.animated);
    EXPECT_FALSE(p.core.html_stale) << c.name;
    // The rebuild brings the new style attributes by a markup patch.
    EXPECT_EQ(p.core.in_place_updates, in_place + 1) << c.name;
    EXPECT_EQ(p.fresh_builds(), fresh) << c.name;
    // The map is stored as given, including an entry for node 99, which the document does not
    // contain.
    EXPECT_EQ(p.core.style.animated, c.animated) << c.name;
    // Both cards are checked in every case, so an opacity that reached the wrong card would show.
    // The elements are looked up here, after the patch, because it may have replaced them.
    for (const int64_t id : {10, 20}) {
      const bool faded = std::find(c.faded.begin(), c.faded.end(), id) != c.faded.end();
      EXPECT_FLOAT_EQ(p.core.document->el(p.element(id)).parts->css.opacity, faded ? 0.5f : 1.0f)
          << c.name << " " << id;
    }
  }
}


TEST(Rebuild, AClassSwitchBackAndForthPaintsOnlyAndReplaysFromFlipMemory) {
  // A card switched card -> card on -> card -> card on by hole updates; the rule it gains paints
  // only, by the `background` shorthand or its colour. A card whose children are all text takes
  // every switch after the first two from its flip memory; one with an element child is matched
  // again each time. No switch lays the page out.
  struct Case {
    const char* name;
    const char* rule;
    bool element_child;
    // Switches out of four that are expected to be replayed from memory; the others have to match
    // the card's rules again.
    uint64_t replays;
  };
  const Case cases[] = {
      {"the shorthand, text only", ".card.on{background:#eef}", false, 3},
      {"the colour, text only", ".card.on{background-color:#eef}", false, 3},
      {"the shorthand with layers", ".card.on{background:url(a.png) 0 0/4px no-repeat #eef}",
       false, 3},
      {"the shorthand, an element child", ".card.on{background:#eef}", true, 0},
  };
  for (const Case& c : cases) {
    std::string ops = R"([{"op":"el","id":5,"tag":"style"},{"op":"css","id":5,"text":")";
    // The rule is spliced into a JSON string as it stands, so rules in the table must contain no
    // double quotes or backslashes. This is why the `url()` is written without quotes.
    ops += std::string(".card{padding:4px;margin:2px}") + c.rule;
    ops += R"("},{"op":"ins","id":5,"parent":1},
      {"op":"el","id":8,"tag":"div"},{"op":"ins","id":8,"parent":1},
      {"op":"el","id":10,"tag":"div"},{"op":"attr","id":10,"name":"class","value":"card"},
      {"op":"attr","id":10,"name":"title","value":"card 3"},{"op":"ins","id":10,"parent":8},
      {"op":"text","id":11,"data":"one"},{"op":"ins","id":11,"parent":10})";
    // An element child may be affected by the class of its parent, so the card's own remembered
    // style is not enough and each switch is matched anew.
    if (c.element_child)
      ops += R"(,{"op":"el","id":12,"tag":"h3"},{"op":"ins","id":12,"parent":10},
        {"op":"text","id":13,"data":"two"},{"op":"ins","id":13,"parent":12})";
    ops += "]";
    Page p(ops);
    const std::string on = R"([{"op":"attr","id":10,"name":"class","value":"card on"}])";
    const std::string off = R"([{"op":"attr","id":10,"name":"class","value":"card"}])";
    const uint64_t layouts = p.core.layouts;
    const uint32_t fresh = p.fresh_builds();
    // A copy, not a reference, because the counters in the document go on rising during the loop.
    const vellum::PatchState::PathCounts before = p.core.document->patch_state.paths;
    for (int i = 0; i < 4; ++i) {
      // The four rounds switch on, off, on and off, so the card ends with the class it started
      // with.
      p.apply(i % 2 ? off : on);
      p.core.render(p.host, true);
      EXPECT_TRUE(p.core.html_stale) << c.name << " " << i;
      // Read after each round because the flag describes the latest patch only.
      EXPECT_TRUE(p.core.document->patch_state.last_patch_paint_only) << c.name << " " << i;
    }
    // This one is a reference into the live document and must be read before `fresh()` drops that
    // document.
    const vellum::PatchState::PathCounts& after = p.core.document->patch_state.paths;
    EXPECT_EQ(after.replay - before.replay, c.replays) << c.name;
    // Each switch is counted once, as a replay or as a retag: 3 replays leave 1 retag, and 0
    // replays leave 4.
    EXPECT_EQ(after.retag - before.retag, 4 - c.replays) << c.name;
    EXPECT_EQ(p.core.layouts, layouts) << c.name;
    EXPECT_EQ(p.fresh_builds(), fresh) << c.name;
    // The document shows what a fresh build of the same markup shows.
    const std::string patched = vellum::patch::testing::snapshot(*p.core.document, p.core.cx);
    p.fresh();
    EXPECT_EQ(patched, vellum::patch::testing::snapshot(*p.core.document, p.core.cx)) << c.name;
  }
}

}  // namespace
}  // namespace zwidget_renderer
