/*
 * Follows an edited field through its life: which node may be edited, what the editor takes from
 * attributes and layout, when its generation moves on, and which events and renders go with each
 * step. Each `Page` joins a real shadow document, built from ops, to a fake layout host and to a
 * recorder that stands in for the rest of the events code. The recorder writes every call into one
 * ordered list, so a test checks the order of steps as well as their presence. It renders nothing,
 * so tests clear the document's render flags themselves where a later step depends on them.
 */
#include "events/text/editing.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "events/text/testing/fake_host.h"
#include "json/parse.h"

namespace zwidget_events {
namespace {

using testing::FakeHost;
using zwidget_json::Json;
using zwidget_shadow::Document;

// A bad text fails the test but lets it run on with a default Json: the ASSERT macros return
// without a value and so cannot be used in a function that returns one.
Json json(std::string_view text) {
  auto parsed = zwidget_json::parse(text, 64, false);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(parsed).value() : Json();
}

// Records what editing asks of the rest of the events code, one line per call.
class RecordingEvents : public EditingEvents {
 public:
  // An input event reads "input 5 insertText"; with an empty input type the line ends at the node,
  // as in "focus 5".
  void fire_input_event(Document&, std::string_view type, int64_t node, Messages&,
                        std::string_view input_type) override {
    calls.push_back(std::string(type) + " " + std::to_string(node) +
                    (input_type.empty() ? "" : " " + std::string(input_type)));
  }
  // The document's flags stay as they were, so `render_pending` is still set after a recorded
  // render.
  void force_render(Document&, Messages&) override { calls.push_back("render"); }
  void flush_pending(Document&, Messages&) override { calls.push_back("flush"); }
  void on_frozen() override { calls.push_back("frozen"); }
  void drop_moves() override { calls.push_back("drop"); }

  std::vector<std::string> calls;
};

// A document with body 1 and the elements the ops create, each inserted where "parent" says.
struct Page {
  Document document{false};
  // A host that knows nothing of `state`: a value set through `apply` changes the document but not
  // the editor's text.
  zwidget_shadow::DocumentHost plain;
  FakeHost host;
  RecordingEvents events;
  EditingState state;
  Messages out;

  explicit Page(std::string_view ops = "[]") {
    // The body comes first because `el` inserts into node 1 unless told otherwise.
    apply(R"([{"op":"el","id":1,"tag":"body","adopt":"body"}])");
    apply(ops);
    // Building the page may leave these flags in either state. They start from known values here,
    // so a change seen later comes from the editing code; `patchable` starts true because a redraw
    // turns it false.
    document.dirty = document.render_pending = false;
    document.patchable = true;
  }
  void apply(std::string_view ops) {
    Messages ignored;
    document.apply_ops(json(ops), plain, ignored);
  }
  void begin(int64_t node) { begin_editing(state, document, host, events, node, out); }
};

// An element `id` with `attrs` inside `parent`.
std::string el(int64_t id, std::string_view tag, std::string_view attrs = "[]", int64_t parent = 1) {
  // Gives two ops joined by a comma and without the array's brackets. Callers chain several with
  // "," and add "[" and "]" themselves, a parent before its children.
  return R"({"op":"el","id":)" + std::to_string(id) + R"(,"tag":")" + std::string(tag) +
         R"(","attrs":)" + std::string(attrs) + R"(},{"op":"ins","id":)" + std::to_string(id) +
         R"(,"parent":)" + std::to_string(parent) + "}";
}

// The search stops at the first field it meets, even when that field is refused: the radio input
// inside a text input gives 0 and not the outer field. The depth cases sit on both sides of the
// limit. From node 10 the steps 0 to 5 visit 10, 9, 8, 7, 6 and 5, which is the textarea; from
// node 11 the last step reaches 6. A disabled attribute counts by its presence, so the value
// "false" disables too.
TEST(Editing, EditableTargets) {
  struct Case { const char* rule; std::string ops; int64_t node; int64_t want; };
  const Case cases[] = {
      {"an input without a type", el(5, "input"), 5, 5},
      {"a type of Email and a space is email", el(5, "input", R"([["type","Email "]])"), 5, 5},
      {"each text type", el(5, "input", R"([["type","search"]])"), 5, 5},
      {"an empty type", el(5, "input", R"([["type",""]])"), 5, 5},
      {"a checkbox is not edited", el(5, "input", R"([["type","checkbox"]])"), 5, 0},
      {"a disabled field is not edited", el(5, "input", R"([["disabled",""]])"), 5, 0},
      {"a disabled textarea is not edited", el(5, "textarea", R"([["disabled","false"]])"), 5, 0},
      {"a textarea", el(5, "textarea"), 5, 5},
      {"an unknown node", el(5, "input"), 6, 0},
      {"a field not in the document", R"({"op":"el","id":5,"tag":"input"})", 5, 0},
      {"five levels below the field",
       el(5, "textarea") + "," + el(6, "span", "[]", 5) + "," + el(7, "span", "[]", 6) + "," +
           el(8, "span", "[]", 7) + "," + el(9, "span", "[]", 8) + "," + el(10, "b", "[]", 9),
       10, 5},
      {"six levels below the field",
       el(5, "textarea") + "," + el(6, "span", "[]", 5) + "," + el(7, "span", "[]", 6) + "," +
           el(8, "span", "[]", 7) + "," + el(9, "span", "[]", 8) + "," + el(10, "b", "[]", 9) + "," +
           el(11, "i", "[]", 10),
       11, 0},
      {"a text node inside a textarea",
       el(5, "textarea") + R"(,{"op":"text","id":6,"data":"hi"},{"op":"ins","id":6,"parent":5})", 6, 5},
      {"the nearest field decides", el(5, "input") + "," + el(6, "input", R"([["type","radio"]])", 5), 6, 0},
  };
  for (const Case& c : cases) {
    // A new page for each case, so that all of them can use id 5.
    Page page("[" + c.ops + "]");
    EXPECT_EQ(editable_target(page.document, c.node), c.want) << c.rule;
  }
}

// The host has no geometry to give here, so frame, font and colour keep the defaults of `Editor`.
// The default colour, opaque black, is 255 in the top byte: 255 * 16777216 = 4278190080. The
// textarea's type attribute is passed over, which leaves its `inputType` empty, while an input
// without a type becomes "text".
TEST(Editing, BeginEditingReadsTheField) {
  struct Case { const char* rule; std::string ops; std::string json; };
  const Case cases[] = {
      {"an input of type Email and a space",
       el(5, "input", R"([["type","Email "],["value","a@b"],["placeholder","mail"]])"),
       R"({"id":5,"generation":1,"multiline":false,"frame":[0,0,0,0],"font":0,"fontFamily":"",)"
       R"("fontSize":16,"fontWeight":400,"italic":false,"color":4278190080,"align":0,"text":"a@b",)"
       R"("placeholder":"mail","inputType":"email","maxLength":-1,"readOnly":false,)"
       R"("selectionStart":-1,"selectionEnd":-1})"},
      {"maxlength 12 and letters is 12, readonly",
       el(5, "input", R"([["maxlength","12ab"],["readonly",""]])"),
       R"({"id":5,"generation":1,"multiline":false,"frame":[0,0,0,0],"font":0,"fontFamily":"",)"
       R"("fontSize":16,"fontWeight":400,"italic":false,"color":4278190080,"align":0,"text":"",)"
       R"("placeholder":"","inputType":"text","maxLength":12,"readOnly":true,)"
       R"("selectionStart":-1,"selectionEnd":-1})"},
      {"a textarea: multiline, no type, its text as value",
       el(5, "textarea", R"([["type","email"]])") +
           R"(,{"op":"prop","id":5,"name":"value","value":"line"})",
       R"({"id":5,"generation":1,"multiline":true,"frame":[0,0,0,0],"font":0,"fontFamily":"",)"
       R"("fontSize":16,"fontWeight":400,"italic":false,"color":4278190080,"align":0,)"
       R"("text":"line","placeholder":"","inputType":"","maxLength":-1,"readOnly":false,)"
       R"("selectionStart":-1,"selectionEnd":-1})"},
  };
  for (const Case& c : cases) {
    Page page("[" + c.ops + "]");
    page.begin(5);
    EXPECT_EQ(editor_json(page.state.editor), c.json) << c.rule;
  }
  // A negative maxlength is none; one past i32 is held at its largest.
  Page negative("[" + el(5, "input", R"([["maxlength"," -3"]])") + "]");
  // The leading space is skipped and -3 is read; any negative number is stored as -1, the mark for
  // no limit.
  negative.begin(5);
  EXPECT_EQ(negative.state.editor.max_length, -1);
  Page huge("[" + el(5, "input", R"([["maxlength","99999999999"]])") + "]");
  // The number is held to the int32 range while still 64 bits wide; narrowing it first would give
  // some unrelated limit.
  huge.begin(5);
  EXPECT_EQ(huge.state.editor.max_length, 2147483647);
}

TEST(Editing, BeginEditingRedrawsTheFieldAndFocusesIt) {
  Page page("[" + el(5, "input", R"([["value","v"]])") + "]");
  zwidget_document::EditorGeometry g;
  g.font_family = "Inter";
  g.frame = {1, 2, 100, 20};
  g.clip = {0, 0, 50, 50};
  g.clipped = true;
  g.font_size = 14;
  g.font_weight = 700;
  // Packed as 128 * 16777216 = 2147483648 for alpha plus 255 * 65536 = 16711680 for red, which
  // makes the 2164195328 expected below.
  g.color = {255, 0, 0, 128};
  g.align = 2;
  g.font = 3;
  g.italic = true;
  page.host.geometry = g;
  page.begin(5);
  // Beginning to edit asks for no render; it only marks the document, and the field is redrawn
  // with the next pass.
  EXPECT_EQ(page.events.calls, (std::vector<std::string>{"focus 5", "focusin 5"}));
  // All three matter: the document is dirty, a render is due, and that render may not be a patch,
  // since the field has to be drawn again without its own text.
  EXPECT_TRUE(page.document.dirty && page.document.render_pending && !page.document.patchable);
  // Kept apart from the editor's text as the value that decides at the end whether "change" fires.
  EXPECT_EQ(page.state.focus_value, "v");
  ASSERT_EQ(page.host.geometry_asks.size(), 1u);
  EXPECT_EQ(page.host.geometry_asks[0].first, 5);
  // "clip" only with a clip; the colour as alpha, red, green, blue from the top byte down.
  EXPECT_EQ(editor_json(page.state.editor),
            R"({"id":5,"generation":1,"multiline":false,"frame":[1,2,100,20],"clip":[0,0,50,50],)"
            R"("font":3,"fontFamily":"Inter","fontSize":14,"fontWeight":700,"italic":true,)"
            R"("color":2164195328,"align":2,"text":"v","placeholder":"","inputType":"text",)"
            R"("maxLength":-1,"readOnly":false,"selectionStart":-1,"selectionEnd":-1})");
  // The same field again: only a new generation.
  page.begin(5);
  EXPECT_EQ(page.state.editor.generation, 2u);
  // Still the two calls of the first begin: focus is not announced twice.
  EXPECT_EQ(page.events.calls.size(), 2u);
}

TEST(Editing, NothingEditedIsNull) {
  EXPECT_EQ(editor_json(Editor{}), "null");
  Page page("[" + el(5, "input") + "]");
  // A frozen document is refused before anything is touched, so even the counter stays at 0.
  page.document.frozen = true;
  page.begin(5);
  EXPECT_EQ(page.state.editor.node, 0);
  EXPECT_EQ(page.state.edit_counter, 0u);
  page.document.frozen = false;
  page.begin(9);  // no such node
  EXPECT_EQ(page.state.editor.node, 0);
}

TEST(Editing, AnotherFieldStopsTheFirst) {
  Page page("[" + el(5, "input", R"([["value","a"]])") + "," + el(6, "textarea") + "]");
  page.begin(5);
  // Goes through the plain host, so the editor still shows "a" while the document holds "b". The
  // "change" event compares the document's value with the one at focus, and so it fires.
  page.apply(R"([{"op":"prop","id":5,"name":"value","value":"b"}])");
  page.begin(6);
  // The first field is finished completely, with "change" ahead of "blur", before the second one
  // hears of its focus.
  EXPECT_EQ(page.events.calls, (std::vector<std::string>{"focus 5", "focusin 5", "change 5", "blur 5",
                                                         "focusout 5", "focus 6", "focusin 6"}));
  EXPECT_EQ(page.state.editor.node, 6);
  // The counter outlives the reset in between, so an edit the platform still sends for generation
  // 1 cannot be taken for one of the new field.
  EXPECT_EQ(page.state.editor.generation, 3u);  // begin, stop, begin
  EXPECT_EQ(page.state.edit_counter, 3u);
}

TEST(Editing, StopEditingWithoutChangeFiresNoChange) {
  Page page("[" + el(5, "input", R"([["value","a"]])") + "]");
  page.begin(5);
  // Clears what the begin left behind, so the render recorded below is owed to the stop alone,
  // which marks the field to be drawn with its text again.
  page.document.dirty = page.document.render_pending = false;
  const Messages out = end_editing(page.state, page.document, page.host, page.events);
  EXPECT_EQ(page.events.calls, (std::vector<std::string>{"focus 5", "focusin 5", "blur 5", "focusout 5",
                                                         "render", "flush"}));
  // The size is reported after a render; one render, one report.
  EXPECT_EQ(page.host.size_reports, 1);
  EXPECT_EQ(page.state.editor.node, 0);
  // Emptying the editor is a new state as well, so the generation moves although no node is
  // edited.
  EXPECT_EQ(page.state.editor.generation, 2u);
  // Nothing edited: only the flush.
  page.events.calls.clear();
  // The recorded render left the flag set; without this line the second end would render again.
  page.document.render_pending = false;
  (void)end_editing(page.state, page.document, page.host, page.events);
  EXPECT_EQ(page.events.calls, (std::vector<std::string>{"flush"}));
}

TEST(Editing, RefreshFollowsTheLayout) {
  Page page("[" + el(5, "input") + "]");
  zwidget_document::EditorGeometry g;
  g.frame = {0, 0, 100, 20};
  g.font_size = 16;
  g.color = {1, 2, 3, 255};
  page.host.geometry = g;
  page.begin(5);
  const uint64_t first = page.state.editor.generation;
  refresh_editor(page.state, page.document, page.host);
  // The same geometry read twice is no new state, so the platform's pending edits remain valid.
  EXPECT_EQ(page.state.editor.generation, first);  // unchanged geometry
  // `counts` says whether the change gives the editor a new generation. Each `change` works on the
  // geometry left by the case before it, so the order of the cases matters.
  struct Case { const char* rule; void (*change)(zwidget_document::EditorGeometry&); bool counts; };
  const Case cases[] = {
      {"a moved frame", [](zwidget_document::EditorGeometry& x) { x.frame.x = 1; }, true},
      {"a clip", [](zwidget_document::EditorGeometry& x) { x.clipped = true; }, true},
      {"an alignment", [](zwidget_document::EditorGeometry& x) { x.align = 1; }, true},
      {"a colour is not followed", [](zwidget_document::EditorGeometry& x) { x.color = {9, 9, 9, 9}; }, false},
      {"a family is taken without a generation",
       [](zwidget_document::EditorGeometry& x) { x.font_family = "Serif"; }, false},
      // NaN never equals, so every refresh under it counts: kept last.
      {"a font size of NaN",
       [](zwidget_document::EditorGeometry& x) { x.font_size = std::numeric_limits<float>::quiet_NaN(); }, true},
      {"and again", [](zwidget_document::EditorGeometry&) {}, true},
  };
  for (const Case& c : cases) {
    zwidget_document::EditorGeometry next = *page.host.geometry;
    c.change(next);
    page.host.geometry = next;
    const uint64_t before = page.state.editor.generation;
    refresh_editor(page.state, page.document, page.host);
    EXPECT_EQ(page.state.editor.generation, before + (c.counts ? 1 : 0)) << c.rule;
  }
  // The layout reported {9, 9, 9, 9} in between. The colour is read only at the begin, because the
  // field's own text is transparent while it is edited.
  EXPECT_EQ(page.state.editor.color, (zwidget_wire::Rgba{1, 2, 3, 255}));
  // The family is stored at the refresh although it does not count as a change by itself.
  EXPECT_EQ(page.state.editor.font_family, "Serif");
  // The field removed: the editor resets in a new generation, without events.
  page.apply(R"([{"op":"rm","id":5}])");
  page.events.calls.clear();
  const uint64_t before = page.state.editor.generation;
  // Unlike `stop_editing`, a refresh that finds the field gone fires neither "blur" nor "change".
  refresh_editor(page.state, page.document, page.host);
  EXPECT_EQ(page.state.editor.node, 0);
  EXPECT_EQ(page.state.editor.generation, before + 1);
  EXPECT_TRUE(page.events.calls.empty());
}

TEST(Editing, EditsOfTheCurrentGenerationOnly) {
  Page page("[" + el(5, "input", R"([["value","a"]])") + "]");
  page.begin(5);
  // A selection is set by hand so that its return to -1 after the accepted edit can be seen.
  page.state.editor.selection_start = 0;
  page.state.editor.selection_end = 1;
  page.events.calls.clear();
  // Far below any time the host gives, so the write shows even for an edit that is refused.
  double activation = -1e9;
  page.host.now = 2500;
  // A stale generation changes nothing but the activation time.
  Messages out = edit(page.state, page.document, page.host, page.events, activation, 0, "x", "insertText");
  EXPECT_TRUE(out.empty());
  // 2500 ms on the host's clock, stored in seconds.
  EXPECT_EQ(activation, 2.5);
  EXPECT_EQ(page.state.editor.text, "a");
  EXPECT_TRUE(page.events.calls.empty());
  // The current one sets the value, resets the selection and keeps that generation.
  const uint64_t generation = page.state.editor.generation;
  out = edit(page.state, page.document, page.host, page.events, activation, generation, "ab", "insertText");
  EXPECT_EQ(page.state.editor.text, "ab");
  EXPECT_EQ(page.state.editor.selection_start, -1);
  EXPECT_EQ(page.state.editor.selection_end, -1);
  EXPECT_EQ(page.state.editor.generation, generation);
  EXPECT_EQ(page.state.edit_counter, generation);  // value_set found the text in place
  const auto slot = page.document.node(5);
  ASSERT_TRUE(slot);
  // The edit reaches the document too, through the same kind of "prop" op that a script would
  // send, and not just the editor.
  EXPECT_EQ(value_of(page.document, *slot), "ab");
  // The render comes first, so the document is already drawn with the new value when the input
  // event fires. It happens because the op made the document dirty; `edit` lowers that flag
  // beforehand, so older changes do not count.
  EXPECT_EQ(page.events.calls, (std::vector<std::string>{"render", "input 5 insertText", "flush"}));
  // A frozen document: nothing.
  page.events.calls.clear();
  // The generation passed next is still the current one, so only the freeze can be what refuses
  // the edit.
  page.document.frozen = true;
  out = edit(page.state, page.document, page.host, page.events, activation, generation, "abc", "insertText");
  EXPECT_TRUE(page.events.calls.empty());
  EXPECT_EQ(page.state.editor.text, "ab");
}

// Needs no document: the function looks only at the editor's node and text. The fields are set by
// hand, so the counter starts at 0 and the first real change gives generation 1.
TEST(Editing, ValueSetByScript) {
  EditingState state;
  state.editor.node = 5;
  state.editor.text = "a";
  state.editor.selection_start = state.editor.selection_end = 1;
  // Setting the same text must leave the selection alone, or a script that writes back the current
  // value would move the user's caret.
  editor_value_set(state, 5, "a");  // the text already shown
  EXPECT_EQ(state.edit_counter, 0u);
  EXPECT_EQ(state.editor.selection_start, 1);
  editor_value_set(state, 6, "b");  // another node
  EXPECT_EQ(state.edit_counter, 0u);
  EditOp op(state);
  // `EditOp` passes the call on to the same function, so an op applied during an edit follows
  // these rules too.
  op.value_set(5, "b");
  EXPECT_EQ(state.editor.text, "b");
  EXPECT_EQ(state.editor.selection_start, -1);
  EXPECT_EQ(state.editor.generation, 1u);
}

}  // namespace
}  // namespace zwidget_events
