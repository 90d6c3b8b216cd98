/*
 * Asks a laid-out page for its element answers and compares them with exact values, so the numbers
 * here pin down both the arithmetic and the JSON shape of the replies. The page is built from
 * shadow-document ops, and each query goes as JSON through Core::answer, which needs the shadow
 * document as well as the core that laid it out. A table checks the dumped text for the kinds and
 * their edge cases, while separate tests read parsed members for computed style, a split inline
 * box and a textarea. The last test calls the subtree walk directly.
 */
#include "renderer/element_answer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "animations/computed_motion.h"
#include "computed_style/answer.h"
#include "document/engine.h"
#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;

// A body (1) without margins holding:
//  2  a 100 px border-box div with 10 px borders;
//  3  a 100 px div with 7 px padding and hidden overflow around a 300 px child (4);
//  5  a 60 px div around a span (6) that breaks over two lines;
//  7  an empty 30 px block;
//  8  an svg with a 10 × 20 rect (9) at (4, 5);
// 10  a canvas with one rectangle path and a line dash;
// 11  a detached div (in the shadow document, not laid out);
// 12  a div carrying the custom property --gap.
struct ElementPage : testing::PageFixture {
  // The blocks stack from y 0 because the body's margin is cleared, and later answers depend on
  // it. Box 2 takes 0 to 40, box 3 is 7 + 10 + 7 = 24 high and ends at 64, and the two lines of
  // box 5 take 40.5, so box 7 starts at 104.5. Changing the height of an earlier element moves the
  // expected numbers of the later ones. Node 20 is the text in the span; its id is out of step
  // with its place in the tree, which the walk test relies on.
  ElementPage() : PageFixture(R"([{"op":"el","id":1,"adopt":"body"},
        {"op":"style","id":1,"name":"margin","value":"0"},
        {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
        {"op":"style","id":2,"name":"box-sizing","value":"border-box"},
        {"op":"style","id":2,"name":"width","value":"100px"},
        {"op":"style","id":2,"name":"height","value":"40px"},
        {"op":"style","id":2,"name":"border","value":"10px solid black"},
        {"op":"el","id":3,"tag":"div"},{"op":"ins","id":3,"parent":1},
        {"op":"style","id":3,"name":"width","value":"100px"},
        {"op":"style","id":3,"name":"padding","value":"7px"},
        {"op":"style","id":3,"name":"overflow","value":"hidden"},
        {"op":"el","id":4,"tag":"div"},{"op":"ins","id":4,"parent":3},
        {"op":"style","id":4,"name":"width","value":"300px"},
        {"op":"style","id":4,"name":"height","value":"10px"},
        {"op":"el","id":5,"tag":"div"},{"op":"ins","id":5,"parent":1},
        {"op":"style","id":5,"name":"width","value":"60px"},
        {"op":"el","id":6,"tag":"span"},{"op":"ins","id":6,"parent":5},
        {"op":"text","id":20,"data":"aaaa bbbb"},{"op":"ins","id":20,"parent":6},
        {"op":"el","id":7,"tag":"div"},{"op":"ins","id":7,"parent":1},
        {"op":"style","id":7,"name":"height","value":"30px"},
        {"op":"el","id":8,"tag":"svg","svg":true},{"op":"ins","id":8,"parent":1},
        {"op":"attr","id":8,"name":"width","value":"50"},
        {"op":"attr","id":8,"name":"height","value":"50"},
        {"op":"el","id":9,"tag":"rect","svg":true},{"op":"ins","id":9,"parent":8},
        {"op":"attr","id":9,"name":"x","value":"4"},{"op":"attr","id":9,"name":"y","value":"5"},
        {"op":"attr","id":9,"name":"width","value":"10"},
        {"op":"attr","id":9,"name":"height","value":"20"},
        {"op":"el","id":10,"tag":"canvas"},{"op":"ins","id":10,"parent":1},
        {"op":"canvas","id":10,"cmds":[["c","rect",0,0,10,10],["c","setLineDash",[1,2]]]},
        {"op":"el","id":11,"tag":"div"},
        {"op":"el","id":12,"tag":"div"},{"op":"ins","id":12,"parent":1},
        {"op":"style","id":12,"name":"--gap","value":"5px"}])") {}
  // Returns dumped text, so a comparison also fixes the order of the keys and how numbers are
  // written, such as 104.5 but 40 without a fraction.
  std::string ask(std::string_view query) { return core.answer(shadow, json(query)).dump(); }
};

// The ways to lack an element differ. Ids 99 (unknown) and 20 (a text node) give an error. Id 11
// has a shadow slot but no layout element, so it gets zeros, an empty list, string or object, or
// "unsupported" for svg. A query without an id has no slot either and gets the empty answers.
TEST(ElementAnswer, KindsAndTheirEdgeCases) {
  // The query can be a view because it points at a string literal, which outlives the table.
  struct Case {
    std::string_view query;
    std::string answer;
  };
  // For box 3 the child's right edge is 7 + 300 = 307, and the right padding of 7 makes the scroll
  // width 314. The rect's outline is 2 * (10 + 20) = 60 long. Distance 12 runs 10 along the top
  // edge to (14, 5), then 2 down to (14, 7). The distance -5 is clamped to 0, and "12" is a string
  // rather than a number, so both give the start point (4, 5).
  const Case cases[] = {
      // Borders: the client box is the border box less them.
      {R"({"q":"box","id":2})",
       R"({"offsetWidth":100,"offsetHeight":40,"offsetTop":0,"offsetLeft":0,"offsetParent":1,)"
       R"("clientWidth":80,"clientHeight":20,"clientTop":10,"clientLeft":10,"scrollWidth":80,)"
       R"("scrollHeight":20,"scrollTop":0,"scrollLeft":0})"},
      // Hidden overflow: the scroll width reaches the child's right edge and the right padding.
      {R"({"q":"box","id":3})",
       R"({"offsetWidth":114,"offsetHeight":24,"offsetTop":40,"offsetLeft":0,"offsetParent":1,)"
       R"("clientWidth":114,"clientHeight":24,"clientTop":0,"clientLeft":0,"scrollWidth":314,)"
       R"("scrollHeight":24,"scrollTop":0,"scrollLeft":0})"},
      // Not laid out, or no id: every metric 0.
      {R"({"q":"box","id":11})",
       R"({"offsetWidth":0,"offsetHeight":0,"offsetTop":0,"offsetLeft":0,"offsetParent":0,)"
       R"("clientWidth":0,"clientHeight":0,"clientTop":0,"clientLeft":0,"scrollWidth":0,)"
       R"("scrollHeight":0,"scrollTop":0,"scrollLeft":0})"},
      {R"({"q":"box"})",
       R"({"offsetWidth":0,"offsetHeight":0,"offsetTop":0,"offsetLeft":0,"offsetParent":0,)"
       R"("clientWidth":0,"clientHeight":0,"clientTop":0,"clientLeft":0,"scrollWidth":0,)"
       R"("scrollHeight":0,"scrollTop":0,"scrollLeft":0})"},
      {R"({"q":"box","id":99})", R"({"error":"no such element"})"},
      {R"({"q":"box","id":20})", R"({"error":"no such element"})"},
      {R"({"q":"rect","id":2})",
       R"({"x":0,"y":0,"width":100,"height":40,"top":0,"left":0,"right":100,"bottom":40})"},
      {R"({"q":"rect","id":11})",
       R"({"x":0,"y":0,"width":0,"height":0,"top":0,"left":0,"right":0,"bottom":0})"},
      {R"({"q":"rects","id":11})", "[]"},
      {R"({"q":"rects"})", "[]"},
      // A block without line boxes: its border box alone.
      {R"({"q":"rects","id":7})",
       R"([{"x":0,"y":104.5,"width":300,"height":30,"top":104.5,"left":0,"right":300,)"
       R"("bottom":134.5}])"},
      {R"({"q":"svg","id":11,"method":"getBBox"})", R"({"error":"unsupported"})"},
      {R"({"q":"svg","id":7,"method":"getBBox"})", R"({"error":"unsupported"})"},
      {R"({"q":"svg","id":9,"method":"getBBox"})", R"({"x":4,"y":5,"width":10,"height":20})"},
      {R"({"q":"svg","id":9,"method":"getTotalLength"})", "60"},
      {R"({"q":"svg","id":9,"method":"getPointAtLength","args":[-5]})", R"({"x":4,"y":5})"},
      {R"({"q":"svg","id":9,"method":"getPointAtLength","args":[]})", R"({"x":4,"y":5})"},
      {R"({"q":"svg","id":9,"method":"getPointAtLength","args":[12]})", R"({"x":14,"y":7})"},
      {R"({"q":"svg","id":9,"method":"getPointAtLength","args":["12"]})", R"({"x":4,"y":5})"},
      {R"({"q":"svg","id":9,"method":"getComputedTextLength"})", R"({"error":"unsupported"})"},
      {R"({"q":"svg","id":9})", R"({"error":"unsupported"})"},
      {R"({"q":"cs","id":12,"prop":"--gap"})", R"("5px")"},
      {R"({"q":"cs","id":12,"prop":"--none"})", R"("")"},
      {R"({"q":"cs","id":12,"prop":7})", R"("")"},
      {R"({"q":"cs","id":11,"prop":"--gap"})", R"("")"},
      {R"({"q":"cs","id":11})", "{}"},
      {R"({"q":"cs"})", "{}"},
      {R"({"q":"anims","id":1,"subtree":true})", R"({"list":[]})"},
      {R"({"q":"anims"})", R"({"list":[]})"},
      // The canvas's own state answers its value calls.
      {R"({"q":"canvasCall","id":10,"method":"getLineDash"})", "[1,2]"},
      {R"({"q":"canvasCall","id":10,"method":"getTransform"})", "[1,0,0,1,0,0]"},
      {R"({"q":"canvasCall","id":10,"method":"isPointInPath","args":[5,5]})", "true"},
      {R"({"q":"canvasCall","id":10,"method":"isPointInPath","args":[15,5]})", "false"},
      {R"({"q":"canvasCall","id":10,"method":"isPointInPath"})", "true"},
      {R"({"q":"canvasCall","id":10,"method":"isPointInStroke","args":[10,5]})", "true"},
      {R"({"q":"canvasCall","id":10,"method":"fill"})", R"({"error":"unsupported"})"},
  };
  // One page serves the whole table, so a query added here must not change the state that later
  // rows read.
  ElementPage p;
  // A mismatch does not stop the loop, and the printed query tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(p.ask(c.query), c.answer) << c.query;
}

TEST(ElementAnswer, ComputedStyleAnswersEveryProperty) {
  ElementPage p;
  // The query names no pseudo-element on purpose: the play state and the motion longhands are
  // added only when "pseudo" is not a string.
  const zwidget_json::Json cs = p.core.answer(p.shadow, json(R"({"q":"cs","id":2})"));
  // Every property of the computed style, animation-play-state from the animator, and the
  // transition and animation longhands from the element's declarations (none here: their
  // initial values).
  EXPECT_EQ(cs.members().size(),
            zwidget_computed_style::kAnswerKeys + 1 + zwidget_animations::computed_motion_longhands().size());
  EXPECT_EQ(cs["transition-property"].as_string(), "all");
  EXPECT_EQ(cs["transition-duration"].as_string(), "0s");
  EXPECT_EQ(cs["animation-name"].as_string(), "none");
  // With border-box sizing the computed width is the declared 100px, not the 80px left between the
  // borders.
  EXPECT_EQ(cs["width"].as_string(), "100px");
  EXPECT_EQ(cs["border-top-width"].as_string(), "10px");
}

// The 60 px block is too narrow for "aaaa bbbb" on one line, so the span breaks at the space and
// "rects" returns one entry per line, while "rect" returns a single box around them.
TEST(ElementAnswer, AnInlineSplitOverTwoLines) {
  ElementPage p;
  const zwidget_json::Json rects = p.core.answer(p.shadow, json(R"({"q":"rects","id":6})"));
  // Must stop the test on failure, since the next line reads entries 0 and 1.
  ASSERT_EQ(rects.size(), 2u) << rects.dump();
  EXPECT_LT(rects.at(0)["top"].as_number(), rects.at(1)["top"].as_number());
  const zwidget_json::Json rect = p.core.answer(p.shadow, json(R"({"q":"rect","id":6})"));
  EXPECT_EQ(rect["width"].as_number(), 60) << rect.dump();
  // An inline box has offsets but no client or scroll area.
  const zwidget_json::Json box = p.core.answer(p.shadow, json(R"({"q":"box","id":6})"));
  EXPECT_EQ(box["offsetWidth"].as_number(), 60) << box.dump();
  // These are the six values that element_metrics resets for an inline box. The offsets before
  // them and the two scroll positions after them are left as measured.
  for (const char* key : {"clientWidth", "clientHeight", "clientTop", "clientLeft",
                          "scrollWidth", "scrollHeight"})
    EXPECT_EQ(box[key].as_number(), 0) << key;
}

TEST(ElementAnswer, ATextFieldScrollsOverItsText) {
  // The value has five line breaks, so its text needs at least six lines and cannot fit a 20px
  // high field. The raw string keeps each \n as a JSON escape, which the parser turns into a line
  // break.
  testing::PageFixture f(R"([{"op":"el","id":1,"adopt":"body"},
      {"op":"el","id":2,"tag":"textarea"},{"op":"ins","id":2,"parent":1},
      {"op":"style","id":2,"name":"height","value":"20px"},
      {"op":"style","id":2,"name":"width","value":"40px"},
      {"op":"prop","id":2,"name":"value","value":"a\nb\nc\nd\ne\nf aaaaaaaaaaaaaaaaaaaa"}])");
  const zwidget_json::Json box = f.core.answer(f.shadow, json(R"({"q":"box","id":2})"));
  // The scroll size is the text's extent with the field's padding.
  zwidget_document::IndexState state;
  // The bridge finds elements by node id through this index, so the entry for node 2 has to be
  // there before text_length is asked about it.
  state.index.emplace_back(2, f.core.node_index.at(2));
  zwidget_document::BridgeView view{&*f.core.document, f.core.cx, f.core.container, state};
  const auto text = zwidget_document::engine::text_length(view, 2);
  ASSERT_TRUE(text);
  // The sum is made in float and widened last, as element_metrics does it. Adding in double could
  // differ in the last bits and fail the exact comparison.
  EXPECT_EQ(box["scrollHeight"].as_number(),
            double(std::max(float(box["clientHeight"].as_number()),
                            text->padding_top + text->padding_bottom + text->height)))
      << box.dump();
  // Rules out a pass where the maximum merely fell back to the client height and the text played
  // no part.
  EXPECT_GT(box["scrollHeight"].as_number(), box["clientHeight"].as_number());
}

TEST(ElementAnswer, AnimationWalkVisitsTheSubtreeInOrder) {
  ElementPage p;
  // The walk takes a slot of the shadow document, not a node id, so ids are first looked up with
  // node().
  const uint32_t body = *p.shadow.node(1);
  std::vector<int64_t> ids;
  // The walk appends to the list it is given, hence the clear() between the calls.
  visit(p.shadow, *p.shadow.node(3), true, ids);
  EXPECT_EQ(ids, (std::vector<int64_t>{3, 4}));
  ids.clear();
  visit(p.shadow, body, false, ids);
  EXPECT_EQ(ids, std::vector<int64_t>{1});
  ids.clear();
  visit(p.shadow, body, true, ids);
  // Text node 20 comes between 6 and 7 because the order is that of the tree, not of the ids. Node
  // 11 is missing because it was never inserted.
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 20, 7, 8, 9, 10, 12}));
  // A full list takes no more.
  ids.assign(99'999, 0);
  // With 99,999 entries there is room for one more: the body's id is added, the size reaches the
  // limit and the loop ends before its children.
  visit(p.shadow, body, true, ids);
  EXPECT_EQ(ids.size(), 100'000u);
  EXPECT_EQ(ids.back(), 1);
}

}  // namespace
}  // namespace zwidget_renderer
