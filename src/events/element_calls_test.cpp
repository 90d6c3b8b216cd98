/*
 * Drives Events::call by method name against a small scripted page whose boxes, sizes and clock
 * the test sets by hand, then reads the public state of the events record to see what the call
 * did. Focus calls depend on an earlier hover or touch to open their time window, and capture
 * calls on a press that has put a pointer in the map. Selection calls need an edited field, which
 * those cases set directly in the editor state. Observation calls show their effect once
 * flush_pending compares the stored size with the host's placement.
 */
#include <gtest/gtest.h>

#include "events/testing/scripted_host.h"

namespace zwidget_events {
namespace {

using testing::json;
using testing::Page;

// Node 4 is the one editable field; node 7 is a plain div that stands for any node focus must
// refuse.
constexpr std::string_view kPage = R"([{"op":"el","id":1,"adopt":"body"},
  {"op":"el","id":4,"tag":"input"},{"op":"ins","id":4,"parent":1},
  {"op":"el","id":7,"tag":"div"},{"op":"ins","id":7,"parent":1}])";

// The clock is in milliseconds while last_activation is in seconds and starts at -1e9, so the
// window is closed before any input. After input at 10000, 10500 gives 0.5 < 1 (open) and 11500
// gives 1.5 (closed).
TEST(ElementCalls, FocusIsAllowedForOneSecondAfterInput) {
  Page p(kPage);
  p.box(7, 0, 0, 10, 10);
  EXPECT_FALSE(p.events.focus_window_open(p.host)) << "no input yet";
  p.host.now = 10000;
  // The point lies outside the only box, so input that hits no element still opens the window.
  p.hover(0, 500, 500);
  p.host.now = 10500;
  EXPECT_TRUE(p.events.focus_window_open(p.host));
  p.host.now = 11500;
  EXPECT_FALSE(p.events.focus_window_open(p.host));
  p.touch(0, 5, 5);
  EXPECT_TRUE(p.events.focus_window_open(p.host)) << "a touch report counts too";
}

TEST(ElementCalls, FocusBeginsEditingOnlyInsideTheWindowAndOnlyOnAField) {
  struct Case {
    double after_ms;
    int64_t node;
    int64_t edited;
  };
  // One row passes both conditions; each of the others breaks just one: 1.5 seconds is too late,
  // and node 7 is not a field.
  const Case cases[] = {{500, 4, 4}, {1500, 4, 0}, {500, 7, 0}};
  for (const Case& c : cases) {
    Page p(kPage);
    p.host.now = 10000;
    p.hover(0, 500, 500);
    p.host.now = 10000 + c.after_ms;
    Messages out;
    p.events.call(p.doc, p.host, c.node, "focus", Json(), out);
    EXPECT_EQ(p.events.editing.editor.node, c.edited) << c.after_ms << " " << c.node;
    EXPECT_TRUE(out.empty()) << "focus and focusin never reach the script";
    // blur ends editing on the edited node only.
    p.events.call(p.doc, p.host, 7, "blur", Json(), out);
    EXPECT_EQ(p.events.editing.editor.node, c.edited);
    // In the rows that never began editing, the editor's node is already 0 and differs from 4, so
    // this blur does nothing and the same check fits every row.
    p.events.call(p.doc, p.host, 4, "blur", Json(), out);
    EXPECT_EQ(p.events.editing.editor.node, 0);
  }
}

TEST(ElementCalls, AClickOnAFieldEditsItAndAClickElsewhereStops) {
  Page p(kPage);
  p.box(4, 0, 0, 100, 20);
  p.box(7, 0, 50, 100, 20);
  // Phase 0 presses and phase 2 releases; y 5 falls in the field's box (0 to 20), y 55 further
  // down in the div's (50 to 70).
  p.touch(0, 5, 5);
  p.touch(2, 5, 5);
  EXPECT_EQ(p.events.editing.editor.node, 4);
  EXPECT_EQ(p.events.editing.editor.input_type, "text");
  // Edits are matched against this number. It must not be 0, or the unsigned generation - 1 used
  // for the stale edit would wrap around.
  const uint64_t generation = p.events.editing.editor.generation;
  EXPECT_NE(generation, 0u);
  EXPECT_EQ(p.events.editor_json().substr(0, 1), "{");
  // The platform's edit of that state reaches the field; one of an older state does not.
  p.events.edit(p.doc, p.host, generation, "hi", "insertText");
  EXPECT_EQ(p.events.editing.editor.text, "hi");
  EXPECT_EQ(value_of(p.doc, *p.doc.node(4)), "hi");
  p.events.edit(p.doc, p.host, generation - 1, "stale", "insertText");
  EXPECT_EQ(p.events.editing.editor.text, "hi");
  p.touch(0, 5, 55);
  p.touch(2, 5, 55);
  EXPECT_EQ(p.events.editing.editor.node, 0);
  EXPECT_EQ(p.events.editor_json(), "null");
}

TEST(ElementCalls, SelectionRangesOfTheEditedField) {
  struct Case {
    const char* text;
    const char* method;
    const char* args;
    int32_t start, end;
  };
  // The start is clamped to the text and the end to start..length, so [2,1] collapses to 2,2. A
  // missing end takes the start, and a non-number start becomes 0. In the last row the two lead
  // bytes count 1 each and their continuation bytes 0, giving 2.
  const Case cases[] = {
      {"abc", "setSelectionRange", "[2,1]", 2, 2},
      {"abc", "setSelectionRange", "[-5,99]", 0, 3},
      {"abc", "setSelectionRange", "[1]", 1, 1},
      {"abc", "setSelectionRange", "[\"x\",2]", 0, 2},
      {"abc", "setSelectionRange", "[1.9,2.9]", 1, 2},
      {"abc", "setSelectionRange", "[1e300,-1e300]", 3, 3},
      {"abc", "setSelectionRange", "{}", 0, 0},
      {"a\xF0\x9F\x98\x80", "select", "[]", 0, 3},  // an emoji counts 2
      {"\xC3\xA9\xE2\x82\xAC", "select", "null", 0, 2},
  };
  for (const Case& c : cases) {
    Page p(kPage);
    // Setting the node directly skips begin_editing, so the generation is still 0 and one call
    // must bring it to exactly 1.
    p.events.editing.editor.node = 4;
    p.events.editing.editor.text = c.text;
    Messages out;
    p.events.call(p.doc, p.host, 4, c.method, json(c.args), out);
    EXPECT_EQ(p.events.editing.editor.selection_start, c.start) << c.args;
    EXPECT_EQ(p.events.editing.editor.selection_end, c.end) << c.args;
    EXPECT_EQ(p.events.editing.editor.generation, 1u);
    EXPECT_TRUE(out.empty());
  }
  // select() counts a generation even when the range stays; other nodes change nothing.
  Page p(kPage);
  p.events.editing.editor.node = 4;
  p.events.editing.editor.text = "ab";
  Messages out;
  p.events.call(p.doc, p.host, 4, "select", Json(), out);
  p.events.call(p.doc, p.host, 4, "select", Json(), out);
  EXPECT_EQ(p.events.editing.editor.generation, 2u);
  p.events.call(p.doc, p.host, 7, "select", Json(), out);
  // Method names are compared exactly, so the capital letter matches no branch; the call on node 7
  // returned before the counter was touched.
  p.events.call(p.doc, p.host, 4, "Select", Json(), out);
  EXPECT_EQ(p.events.editing.editor.generation, 2u);
  EXPECT_EQ(utf16_length("a\xF0\x9F\x98\x80"), 3);
}

TEST(ElementCalls, PointerCaptureNamesPointersByTheirScriptIds) {
  struct Case {
    bool mouse;
    const char* args;
    int64_t node;
    int64_t capture;
  };
  // A touch pointer's script id is its platform id + 2, hence 2 here. An empty argument list reads
  // as id 0, which matches neither the mouse's 1 nor this touch's 2.
  const Case cases[] = {
      {false, "[2]", 7, 7},    // touch pointer 0 is pointerId 2
      {false, "[2.7]", 7, 7},  // truncated
      {false, "[1]", 7, 0},
      {true, "[1]", 7, 7},     // every mouse is pointerId 1
      {false, "[2]", 99, 0},   // a node the layout does not know
      {false, "[]", 7, 0},
  };
  for (const Case& c : cases) {
    Page p(kPage);
    p.box(7, 0, 0, 10, 10);
    p.touch(0, 5, 5, 0, c.mouse);
    Messages out;
    p.events.call(p.doc, p.host, c.node, "setPointerCapture", json(c.args), out);
    EXPECT_EQ(p.events.pointers.at(0).capture, c.capture) << c.args;
    EXPECT_TRUE(out.empty());
  }
  // A node that left the layout releases the capture it held; releasePointerCapture too.
  Page p(kPage);
  p.box(7, 0, 0, 10, 10);
  p.touch(0, 5, 5);
  Messages out;
  p.events.call(p.doc, p.host, 7, "setPointerCapture", json("[2]"), out);
  // Without a box the host no longer finds node 7, so the capture call falls through to the
  // release branch, which applies because 7 is the current holder.
  p.host.boxes.clear();
  p.events.call(p.doc, p.host, 7, "setPointerCapture", json("[2]"), out);
  EXPECT_EQ(p.events.pointers.at(0).capture, 0);
  // The box returns so that node 7 can capture again; the release checks need a holder.
  p.host.boxes.emplace_back(7, Position{0, 0, 10, 10});
  p.events.call(p.doc, p.host, 7, "setPointerCapture", json("[2]"), out);
  p.events.call(p.doc, p.host, 4, "releasePointerCapture", json("[2]"), out);
  EXPECT_EQ(p.events.pointers.at(0).capture, 7) << "another node's release does nothing";
  p.events.call(p.doc, p.host, 7, "releasePointerCapture", json("[2]"), out);
  EXPECT_EQ(p.events.pointers.at(0).capture, 0);
}

// Observation starts from the size (-1, -1), so the first flush sees 10 by 20 as a change, reports
// it and stores it.
TEST(ElementCalls, ObservedSizesAreReportedUntilUnobservedOrForgotten) {
  Page p(kPage);
  p.host.placements[7] = {10, 20};
  Messages out;
  p.events.call(p.doc, p.host, 7, "observeResize", Json(), out);
  p.events.flush_pending(p.doc, p.host, out);
  p.events.call(p.doc, p.host, 7, "observeResize", Json(), out);
  EXPECT_EQ(p.events.observed.at(7), (std::pair<float, float>(10, 20)))
      << "a second observeResize keeps the reported size";
  // The list still holds the first flush's resize message; it is emptied so that the next check
  // sees only what a flush with an unchanged size adds.
  out.clear();
  p.events.flush_pending(p.doc, p.host, out);
  EXPECT_TRUE(out.empty());
  p.events.call(p.doc, p.host, 7, "unobserveResize", Json(), out);
  // A width of 11 differs from the stored 10, so a leftover observation would show up as a message
  // in the next flush.
  p.host.placements[7] = {11, 20};
  p.events.flush_pending(p.doc, p.host, out);
  EXPECT_TRUE(out.empty());
  p.events.call(p.doc, p.host, 4, "observeResize", Json(), out);
  p.events.node_forgotten(4);
  p.events.call(p.doc, p.host, 99, "observeResize", Json(), out);
  EXPECT_TRUE(p.events.observed.empty()) << "only nodes of the document are observed";
}

}  // namespace
}  // namespace zwidget_events
