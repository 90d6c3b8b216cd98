/*
 * Tests how Events queues moves, gates event types, reads control messages, flushes its reports
 * and times touch holds. The queue and gate tests call emit and receive on a bare Events and
 * inspect the messages collected in out. The flush and hold tests build a Page, whose document and
 * scripted host are passed into the calls, and set host.now by hand so that a hold is decided at
 * an exact millisecond. Each table case starts from a fresh Events or Page, because listened
 * types, pending moves and pointers persist between calls.
 */
#include <gtest/gtest.h>

#include "events/testing/scripted_host.h"

namespace zwidget_events {
namespace {

using testing::json;
using testing::Page;
using testing::summaries;
using testing::Lines;

// The pointer id is a double so that a case can pass 2.9 or -1e300 and exercise the conversion to
// the 64-bit integer in the key.
Json move(std::string_view type, double pointer_id, double mx, double my = 0) {
  Json ev = Json::object();
  ev.set("type", type);
  ev.set("targetId", 3);
  ev.set("movementX", mx);
  ev.set("movementY", my);
  ev.set("pointerId", pointer_id);
  return ev;
}

Json plain(std::string_view type) {
  Json ev = Json::object();
  ev.set("type", type);
  ev.set("targetId", 3);
  return ev;
}

TEST(EventsQueue, MovesCoalescePerTypeAndPointerBeforeTheNextEvent) {
  Events e;
  e.receive(json(R"({"type":"listen","types":["pointermove","mousemove","pointerup"]})"));
  Messages out;
  // The movements add up to 1 + 2 + 3 = 6 in one stored event. The false passed for trusted is not
  // kept with a queued move: the expected message says true.
  for (double mx : {1.0, 2.0, 3.0}) e.emit(false, move("pointermove", 2, mx), out, false);
  EXPECT_TRUE(out.empty());
  e.emit(false, plain("pointerup"), out, true);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].dump(),
            R"({"type":"event","ev":{"type":"pointermove","targetId":3,"movementX":6,)"
            R"("movementY":0,"pointerId":2},"trusted":true})");
  EXPECT_EQ(summaries(out)[1], "pointerup@3");
}

TEST(EventsQueue, KeysAreTypeAndPointer) {
  struct Case {
    std::vector<std::pair<std::string, double>> moves;
    Lines keys;
  };
  // The third move of the first case replaces the stored event in place, so pointer 2 stays ahead
  // of pointer 3. Ids are truncated, 2.9 to 2, and clamped, -1e300 to the lowest 64-bit integer.
  const Case cases[] = {
      {{{"pointermove", 2}, {"pointermove", 3}, {"pointermove", 2}},
       {"pointermove:2", "pointermove:3"}},
      {{{"pointermove", 1}, {"mousemove", 1}}, {"pointermove:1", "mousemove:1"}},
      {{{"pointermove", 2.9}}, {"pointermove:2"}},
      {{{"pointermove", -1e300}}, {"pointermove:-9223372036854775808"}},
  };
  for (const Case& c : cases) {
    Events e;
    e.receive(json(R"({"type":"listen","types":["pointermove","mousemove"]})"));
    Messages out;
    for (const auto& [type, id] : c.moves) e.emit(false, move(type, id, 1), out, true);
    Lines keys;
    for (const auto& [key, ev] : e.pending_moves) keys.push_back(key);
    EXPECT_EQ(keys, c.keys);
    e.flush_moves(out);
    EXPECT_EQ(out.size(), c.keys.size());
  }
  // The second of two moves keeps its own fields and the summed movement.
  Events e;
  e.receive(json(R"({"type":"listen","types":["pointermove"]})"));
  Messages out;
  e.emit(false, move("pointermove", 1, 0, 3), out, true);
  Json second = move("pointermove", 1, 0, 4);
  second.set("clientX", 9);
  // The stored movement 3 is added to the new 4, giving 7, while clientX survives because the
  // later event is the one kept.
  e.emit(false, second, out, true);
  e.flush_moves(out);
  EXPECT_EQ(out[0]["ev"]["movementY"].dump(), "7");
  EXPECT_EQ(out[0]["ev"]["clientX"].dump(), "9");
}

TEST(EventsQueue, DroppedAndRefusedMovesSendNothing) {
  Events e;
  e.receive(json(R"({"type":"listen","types":["pointermove"]})"));
  Messages out;
  for (int i = 0; i < 3; ++i) e.emit(false, move("pointermove", i, 1), out, true);
  e.drop_moves();
  e.flush_moves(out);
  EXPECT_TRUE(out.empty());
  // A refused type neither queues nor flushes.
  e.emit(false, move("pointermove", 1, 1), out, true);
  e.emit(false, move("mousemove", 1, 1), out, true);
  // This type fails the gate before emit reaches its flush for non-moves, so the queued
  // pointermove has to stay.
  e.emit(false, plain("touchstart"), out, true);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(e.pending_moves.size(), 1u);
  // A frozen document drops the event before the gate.
  e.emit(true, plain("click"), out, true);
  // A click passes the gate without a listen and would push the queued move out ahead of itself,
  // so an empty result shows that suppression is checked first.
  EXPECT_TRUE(out.empty());
}

TEST(EventsGate, Families) {
  struct Case {
    const char* type;
    bool before, after;  // before and after a "listen" naming it
  };
  // Two true flags mark a type that needs no listen, false then true one that passes once named,
  // and two false ones a type refused even when named. Matching is case-sensitive, so "Click" is
  // not "click".
  const Case cases[] = {
      {"click", true, true},          {"load", true, true},
      {"error", true, true},          {"toggle", true, true},
      {"animationstart", true, true}, {"animationend", true, true},
      {"transitionend", true, true},  {"pointerdown", false, true},
      {"mouseleave", false, true},    {"dblclick", false, true},
      {"contextmenu", false, true},   {"animationiteration", false, true},
      {"touchstart", false, false},   {"input", false, false},
      {"focus", false, false},        {"gotpointercapture", false, true},
      {"wheel", false, false},        {"Click", false, false},
  };
  for (const Case& c : cases) {
    Events e;
    EXPECT_EQ(e.listened(c.type), c.before) << c.type;
    e.receive(json(std::string(R"({"type":"listen","types":[")") + c.type + "\"]}"));
    EXPECT_EQ(e.listened(c.type), c.after) << c.type;
  }
}

TEST(EventsGate, ControlMessagesAreReadFieldByField) {
  Events e;
  e.receive(json(R"({"type":"listen","types":["click",3,"pointermove"]})"));
  EXPECT_EQ(e.listened_types, (std::unordered_set<std::string>{"click", "pointermove"}));
  // A listen replaces the whole set, so one without types clears it instead of leaving the earlier
  // names.
  e.receive(json(R"({"type":"listen"})"));
  EXPECT_TRUE(e.listened_types.empty());
  e.receive(json(R"({"type":"preventDefault","keys":["12:click",null]})"));
  EXPECT_EQ(e.prevented, (std::unordered_set<std::string>{"12:click"}));
  // The touch flag counts only together with bubble, so bubble_touch ends up false although the
  // message says true.
  e.receive(json(R"({"type":"arbitrate","bubble":false,"touch":true,"rtl":true})"));
  EXPECT_FALSE(e.bubble);
  EXPECT_FALSE(e.bubble_touch);
  EXPECT_TRUE(e.rtl);
  e.receive(json(R"({"type":"arbitrate","bubble":true,"touch":true,"rtl":1})"));
  EXPECT_TRUE(e.bubble && e.bubble_touch);
  EXPECT_FALSE(e.rtl) << "a non-boolean reads as false";
  // Not objects, no text type, other types: nothing.
  for (const char* m : {"[]", R"({"type":1,"types":["x"]})", R"({"type":"other"})", "3"})
    e.receive(json(m));
  EXPECT_TRUE(e.bubble);
  EXPECT_EQ(e.prevented.size(), 1u);
}

TEST(EventsGate, ValueSetChangesTheEditedFieldOnlyForANewText) {
  Events e;
  e.editing.editor.node = 4;
  e.editing.editor.text = "abc";
  e.editing.editor.selection_start = e.editing.editor.selection_end = 1;
  // Writing the text the field already holds must not disturb the selection or the generation, and
  // node 5 below is not the edited node.
  e.value_set(4, "abc");
  EXPECT_EQ(e.editing.editor.generation, 0u);
  EXPECT_EQ(e.editing.editor.selection_start, 1);
  e.value_set(5, "xyz");
  EXPECT_EQ(e.editing.editor.text, "abc");
  // A different text invalidates the old offsets, so both go to -1 and each counter steps once.
  e.value_set(4, "xyz");
  EXPECT_EQ(e.editing.editor.text, "xyz");
  EXPECT_EQ(e.editing.editor.selection_start, -1);
  EXPECT_EQ(e.editing.editor.selection_end, -1);
  EXPECT_EQ(e.editing.editor.generation, 1u);
  EXPECT_EQ(e.editing.edit_counter, 1u);
}

TEST(EventsFlush, ResizeReportsOnlyChangedSizesOfACurrentLayout) {
  Page p(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":5,"tag":"div"},
             {"op":"ins","id":5,"parent":1}])");
  Messages calls;
  p.events.call(p.doc, p.host, 5, "observeResize", Json(), calls);
  p.host.placements[5] = {40, 20};
  // The size 40 by 20 is unreported at this point. A pending render only delays the report, which
  // comes with the first flush after the flag clears.
  p.doc.render_pending = true;
  Messages out;
  p.events.flush_pending(p.doc, p.host, out);
  EXPECT_TRUE(out.empty()) << "no report while a render is pending";
  p.doc.render_pending = false;
  p.events.flush_pending(p.doc, p.host, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].dump(), R"({"type":"resize","entries":[{"id":5,"width":40,"height":20}]})");
  out.clear();
  p.events.flush_pending(p.doc, p.host, out);
  EXPECT_TRUE(out.empty()) << "no change, no report";
  p.host.placements[5] = {41, 20};
  p.events.flush_pending(p.doc, p.host, out);
  EXPECT_EQ(out.size(), 1u);
}

TEST(EventsFlush, ViolationsFollowTheCoresMessages) {
  Page p;
  p.host.outbox.push_back(json(R"({"type":"size"})"));
  p.doc.violations = {"text limit", "tree depth"};
  Messages out;
  // Host messages leave first, then one message per violation in list order. The list is emptied
  // so that the next flush does not repeat them.
  p.events.flush_pending(p.doc, p.host, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].dump(), R"({"type":"size"})");
  EXPECT_EQ(out[1].dump(), R"({"type":"violation","detail":"text limit"})");
  EXPECT_EQ(out[2].dump(), R"({"type":"violation","detail":"tree depth"})");
  EXPECT_TRUE(p.doc.violations.empty());
}

TEST(EventsHold, AHoldFiresOnce500MsAfterATouchPress) {
  struct Case {
    bool mouse, claim_hold, frozen;
    Lines at_499, at_500;
  };
  // With the touch action "none" on node 3 the widget keeps the hold and gets contextmenu; without
  // it the host receives the press. A mouse press starts no hold. The press is at 1000, so 1499 is
  // one millisecond short and 1500 is due.
  const Case cases[] = {
      {false, true, false, {}, {"contextmenu@3"}},
      {false, false, false, {}, {"bubble menu hold"}},
      {true, true, false, {}, {}},
      {false, true, true, {}, {}},
  };
  for (const Case& c : cases) {
    Page p(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":3,"tag":"div"},
               {"op":"ins","id":3,"parent":1}])");
    p.box(3, 0, 0, 100, 100);
    p.listen(R"(["contextmenu"])");
    p.events.receive(json(R"({"type":"arbitrate","bubble":true})"));
    if (c.claim_hold) p.host.touch_actions[3] = "none";
    p.host.now = 1000;
    p.touch(0, 50, 50, 0, c.mouse);
    // Freezing comes after the press, so this case tests check_hold itself and not a press that
    // was refused.
    p.doc.frozen = c.frozen;
    Messages out;
    p.host.now = 1499;
    p.events.check_hold(p.doc, p.host, out);
    EXPECT_EQ(summaries(out), c.at_499);
    p.host.now = 1500;
    p.events.check_hold(p.doc, p.host, out);
    EXPECT_EQ(summaries(out), c.at_500) << c.mouse << c.claim_hold << c.frozen;
    out.clear();
    p.host.now = 2500;
    p.events.check_hold(p.doc, p.host, out);
    EXPECT_TRUE(out.empty()) << "only once";
  }
}

TEST(EventsHold, AHoldLiftedBeforeAnyTickIsDecidedAtTheLift) {
  struct Case {
    bool claim_hold;
    Lines up;
  };
  const Case cases[] = {
      // The widget's hold decided at pointerup fires no contextmenu, and its tap still clicks.
      {true, {"pointerup@3", "click@3"}},
      // The host's hold cancels the pointer and hands the press over.
      {false, {"pointercancel@3", "bubble menu hold"}},
  };
  for (const Case& c : cases) {
    Page p(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":3,"tag":"div"},
               {"op":"ins","id":3,"parent":1}])");
    p.box(3, 0, 0, 100, 100);
    p.listen(R"(["contextmenu","pointerup","pointercancel"])");
    p.events.receive(json(R"({"type":"arbitrate","bubble":true})"));
    if (c.claim_hold) p.host.touch_actions[3] = "none";
    p.touch(0, 50, 50);
    // No check_hold runs between press and lift, so the touch call for the lift has to decide the
    // overdue hold from the clock.
    p.host.now = 700;
    EXPECT_EQ(summaries(p.touch(2, 50, 50)), c.up) << c.claim_hold;
  }
}

TEST(EventsHold, AHeldPointerDoesNotClick) {
  Page p(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":3,"tag":"div"},
             {"op":"ins","id":3,"parent":1}])");
  p.box(3, 0, 0, 100, 100);
  p.host.touch_actions[3] = "none";
  p.touch(0, 50, 50);
  Messages out;
  p.host.now = 600;
  p.events.check_hold(p.doc, p.host, out);
  EXPECT_TRUE(p.events.pointers.at(0).held);
  // Nothing is listened to, so a pointerup would be refused anyway, but a click would pass the
  // gate. An empty result therefore shows that the held flag suppressed it.
  EXPECT_TRUE(p.touch(2, 50, 50).empty());
}

}  // namespace
}  // namespace zwidget_events
