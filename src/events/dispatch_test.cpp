#include <gtest/gtest.h>

#include "events/testing/scripted_host.h"

namespace zwidget_events {
namespace {

using testing::json;
using testing::Page;
using testing::summaries;
using testing::Lines;

constexpr std::string_view kForm = R"([
  {"op":"el","id":1,"adopt":"body"},
  {"op":"el","id":2,"tag":"input","attrs":[["type","text"],["type","CheckBox"],["checked",""],
                                          ["value","a"],["value","b"]]},
  {"op":"ins","id":2,"parent":1},
  {"op":"el","id":3,"tag":"input","attrs":[["type","radio"]]},{"op":"ins","id":3,"parent":1},
  {"op":"el","id":4,"tag":"textarea","attrs":[["value","ignored"]]},{"op":"ins","id":4,"parent":1},
  {"op":"prop","id":4,"name":"value","value":"typed"},
  {"op":"el","id":5,"tag":"div","attrs":[["value","v"],["checked",""]]},
  {"op":"ins","id":5,"parent":1}])";

TEST(Dispatch, PointerEventObjectsKeepTheirKeyOrder) {
  Page p(kForm);
  PointerEventInput in;
  in.client_x = 12.5;
  in.client_y = 7;
  in.related = 9;
  in.movement_x = 1;
  in.pointer_id = 2147483647;
  in.buttons = 1;
  in.detail = 2;
  in.is_primary = true;
  EXPECT_EQ(p.events.pointer_event_json(p.doc, "click", 5, in, 10, 5).dump(),
            R"({"type":"click","targetId":5,"clientX":12.5,"clientY":7,"pageX":12.5,"pageY":7,)"
            R"("offsetX":2.5,"offsetY":2,"movementX":1,"movementY":0,"button":0,"buttons":1,)"
            R"("detail":2,"modifiers":0,"relatedId":9,"pointerId":2147483649,)"
            R"("pointerType":"touch","isPrimary":true,"pressure":0.5,"defaultActions":true})");
  struct Case {
    const char* type;
    bool pointer_fields;
  };
  const Case cases[] = {{"pointermove", true},      {"mousemove", false},
                        {"gotpointercapture", true}, {"lostpointercapture", true},
                        {"pointercapture", true},    {"contextmenu", true},
                        {"dblclick", true},          {"mouseover", false},
                        {"toggle", false}};
  for (const Case& c : cases) {
    const Json ev = p.events.pointer_event_json(p.doc, c.type, 5, PointerEventInput{}, 0, 0);
    EXPECT_EQ(ev.get("pointerId") != nullptr, c.pointer_fields) << c.type;
    EXPECT_EQ(ev.get("defaultActions"), nullptr) << c.type;
    EXPECT_EQ(ev.get("relatedId"), nullptr) << c.type;
  }
}

TEST(Dispatch, FormElementsCarryCheckedAndValue) {
  Page p(kForm);
  struct Case {
    int64_t node;
    const char* checked;  // dump of "checked", "null" when absent
    const char* value;
  };
  const Case cases[] = {
      {2, "true", "\"b\""},          // the last type attribute decides, lower-cased; last value
      {3, "false", "null"},          // a radio without checked or value
      {4, "null", "\"typed\""},      // a textarea's data
      {5, "null", "null"},           // a div: neither
  };
  for (const Case& c : cases) {
    const Json ev = p.events.pointer_event_json(p.doc, "click", c.node, PointerEventInput{}, 0, 0);
    EXPECT_EQ(ev["checked"].dump(), c.checked) << c.node;
    EXPECT_EQ(ev["value"].dump(), c.value) << c.node;
  }
}

TEST(Dispatch, TheTouchActionChainDecidesTheClaim) {
  struct Case {
    std::map<int64_t, std::string> actions;
    std::vector<std::string> prevented;
    int64_t node;
    Claim claim;
  };
  const Case cases[] = {
      {{{3, "pan-y"}, {2, "none"}}, {}, 3, {true, false, true}},
      {{{3, "pan-x"}}, {}, 3, {false, false, false}},
      {{{3, " PAN-LEFT pinch-zoom "}}, {}, 3, {false, false, false}},
      {{{3, "pinch-zoom"}}, {}, 3, {true, false, false}},
      {{{3, "auto"}, {2, "manipulation"}, {1, ""}}, {}, 3, {false, false, false}},
      {{{3, "none"}, {2, "pinch-zoom"}}, {}, 3, {true, false, true}},
      {{}, {"3:pointerdown"}, 3, {true, false, false}},
      {{}, {"3:touchstart"}, 3, {true, false, false}},
      {{}, {"2:pointerdown"}, 3, {false, false, false}},
      // A node the document does not hold: the listener keys alone.
      {{{99, "none"}}, {"99:pointerdown"}, 99, {true, false, false}},
      // Node 0 walks up from the html root, which has no id here; the body is below it.
      {{{1, "none"}}, {}, 0, {false, false, false}},
  };
  for (const Case& c : cases) {
    Page p(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"div"},
               {"op":"ins","id":2,"parent":1},{"op":"el","id":3,"tag":"span"},
               {"op":"ins","id":3,"parent":2}])");
    p.host.touch_actions = c.actions;
    for (const std::string& key : c.prevented) p.events.prevented.insert(key);
    EXPECT_EQ(p.events.prevent_keys_at(p.doc, p.host, c.node), c.claim) << c.node;
  }
}

constexpr std::string_view kDetails = R"([
  {"op":"el","id":1,"adopt":"body"},
  {"op":"el","id":2,"tag":"details"},{"op":"ins","id":2,"parent":1},
  {"op":"text","id":9,"data":" "},{"op":"ins","id":9,"parent":2},
  {"op":"el","id":3,"tag":"summary"},{"op":"ins","id":3,"parent":2},
  {"op":"el","id":4,"tag":"span"},{"op":"ins","id":4,"parent":3},
  {"op":"el","id":5,"tag":"summary"},{"op":"ins","id":5,"parent":2}])";

TEST(Dispatch, DetailsToggleUnlessTheScriptHandlesTheClick) {
  struct Case {
    std::vector<std::string> prevented;
    int64_t clicked;
    bool toggles;
  };
  const Case cases[] = {
      {{}, 4, true},
      {{}, 3, true},
      {{"4:click"}, 4, false},
      {{"3:click"}, 4, false},
      {{"2:click"}, 4, true},  // the details element's key is not on the walk
      {{}, 5, false},          // not the first summary
      {{}, 2, false},          // no summary on the way up
  };
  for (const Case& c : cases) {
    Page p(kDetails);
    p.box(2, 10, 20, 100, 100);
    for (const std::string& key : c.prevented) p.events.prevented.insert(key);
    Messages out;
    p.events.toggle_details(p.doc, p.host, c.clicked, out);
    EXPECT_EQ(summaries(out), c.toggles ? Lines{"toggle@2"} : Lines{}) << c.clicked;
    EXPECT_EQ(p.doc.render_pending, c.toggles);
    if (!c.toggles) continue;
    EXPECT_EQ(out[0]["ev"].dump(),
              R"({"type":"toggle","targetId":2,"clientX":0,"clientY":0,"pageX":0,"pageY":0,)"
              R"("offsetX":-10,"offsetY":-20,"movementX":0,"movementY":0,"button":0,)"
              R"("buttons":0,"detail":0,"modifiers":0,"open":true})");
    EXPECT_FALSE(p.doc.patchable);
    // The second click closes it again.
    out.clear();
    p.events.toggle_details(p.doc, p.host, c.clicked, out);
    EXPECT_EQ(out[0]["ev"]["open"].dump(), "false");
    EXPECT_TRUE(p.doc.get(*p.doc.node(2)).attrs.empty());
  }
}

TEST(Dispatch, TreeWalks) {
  Page p(kDetails);
  EXPECT_EQ(Events::ancestor_ids(p.doc, 4), (std::vector<int64_t>{4, 3, 2, 1}));
  EXPECT_TRUE(Events::ancestor_ids(p.doc, 77).empty());
  EXPECT_TRUE(Events::is_ancestor(p.doc, 2, 4));
  EXPECT_FALSE(Events::is_ancestor(p.doc, 4, 4)) << "proper ancestors only";
  EXPECT_FALSE(Events::is_ancestor(p.doc, 0, 4));
  EXPECT_FALSE(Events::is_ancestor(p.doc, 2, 77));
}

TEST(Dispatch, InputEventsAreBuiltAndRefusedByTheGate) {
  Page p(kForm);
  p.listen(R"(["input","change","focus"])");
  Messages out;
  p.events.fire_input_event(p.doc, "input", 2, out, "insertText");
  p.events.fire_input_event(p.doc, "focus", 2, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace zwidget_events
