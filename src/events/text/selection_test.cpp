/*
 * Checks how a selection is placed on text runs, read out as text, cleared, painted as highlight
 * rectangles and listed as JSON, with a fake host standing in for the laid-out document. A test
 * gives the host its runs through lay_out, then calls the code with caches it owns, and the host's
 * counters show which calls reached it. The paint tests go through PaintFixture, whose run() edits
 * the paint list in place and returns it as text, so one string comparison covers both the order
 * of commands and the inserted fills.
 */
#include "events/text/selection.h"

#include <gtest/gtest.h>

#include <string>

#include "events/text/testing/fake_host.h"

namespace zwidget_events {
namespace {

using testing::FakeHost;
using testing::run_of;
using zwidget_wire::PaintCommand;
using zwidget_wire::PaintKind;
using zwidget_wire::Rgba;
using RootVars = std::vector<std::pair<std::string, std::string>>;

SelectionState range(int64_t anchor_node, uint64_t anchor_offset, int64_t focus_node,
                     uint64_t focus_offset) {
  return {anchor_node, anchor_offset, focus_node, focus_offset};
}

// The two runs of node 1 meet at offset 5. For that offset the first run gives inside = 5, its
// full size, so it is only remembered, and the second run gives 5 - 5 = 0 and is returned at once.
// Offset 10 is past the first run and equals the end of the second, so the remembered end {1, 5}
// is the answer. Offset 11 gives 11 - 5 = 6, more than the 5 bytes there.
TEST(Selection, PlacesEndsOnRuns) {
  // One node wrapped into two runs, then another node.
  const std::vector<TextRun> runs = {run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 1, 5, 0, 30, 50),
                                     run_of("!", 2, 0, 50, 30, 10)};
  struct Case { const char* rule; int64_t node; uint64_t offset; std::optional<RunPoint> want; };
  const Case cases[] = {
      {"the first byte", 1, 0, RunPoint{0, 0}},
      {"inside the first run", 1, 4, RunPoint{0, 4}},
      {"the boundary goes to the start of the second run", 1, 5, RunPoint{1, 0}},
      {"the very end is the end of the last run", 1, 10, RunPoint{1, 5}},
      {"past the end", 1, 11, std::nullopt},
      {"the end of a single run", 2, 1, RunPoint{2, 1}},
      {"a node without runs", 3, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(place_selection_end(runs, c.node, c.offset), c.want) << c.rule;
}

TEST(Selection, SelectedTextJoinsRuns) {
  // A line break run has text but no box. It gets no separator before it, and the line feed it
  // leaves at the end of the output also suppresses the one before the next run.
  TextRun br = run_of("\n", 1, 5, 50, 0, 0);
  br.no_box = true;
  struct Case {
    const char* rule;
    std::vector<TextRun> runs;
    SelectionState selection;
    std::string want;
  };
  // Runs are 20 high unless a case says otherwise, so the next line starts at y = 0 + 20 / 2 = 10:
  // 9.5 still joins directly and 10 adds a space. A skipped run never becomes the last one, which
  // is why "world" after the unselectable "menu" is compared with "Hello". A selection ending at a
  // run boundary places its end at offset 0 of the next run, and that empty slice is dropped
  // before its separator is worked out.
  const Case cases[] = {
      {"one block wrapped: a space",
       {run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 2, 0, 0, 30, 50)}, range(1, 0, 2, 5),
       "Hello world"},
      {"a focus before the anchor reads the same",
       {run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 2, 0, 0, 30, 50)}, range(2, 5, 1, 0),
       "Hello world"},
      {"two blocks: a line feed",
       {run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 2, 0, 0, 30, 50, 20, 2)}, range(1, 0, 2, 5),
       "Hello\nworld"},
      {"one block on one line: nothing between",
       {run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 2, 0, 50, 0, 50)}, range(1, 0, 2, 5),
       "Helloworld"},
      {"a next line just under half a line down is the same line",
       {run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 2, 0, 50, 9.5f, 50)}, range(1, 0, 2, 5),
       "Helloworld"},
      {"exactly half a line down is the next line",
       {run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 2, 0, 0, 10, 50)}, range(1, 0, 2, 5),
       "Hello world"},
      {"a run starting with a space gets no other",
       {run_of("Hello", 1, 0, 0, 0, 50), run_of(" world", 2, 0, 0, 30, 60)}, range(1, 0, 2, 6),
       "Hello world"},
      {"a run ending with a space gets no other",
       {run_of("Hello ", 1, 0, 0, 0, 60), run_of("world", 2, 0, 0, 30, 50)}, range(1, 0, 2, 5),
       "Hello world"},
      {"a run ending with a tab gets no space",
       {run_of("Hello\t", 1, 0, 0, 0, 60), run_of("world", 2, 0, 0, 30, 50)}, range(1, 0, 2, 5),
       "Hello\tworld"},
      {"an unselectable run gives nothing and no separator",
       {run_of("Hello", 1, 0, 0, 0, 50), run_of("menu", 3, 0, 0, 30, 40, 20, 2, false),
        run_of("world", 2, 0, 50, 0, 50)},
       range(1, 0, 2, 5), "Helloworld"},
      {"a line break run ends the line",
       {run_of("Hello", 1, 0, 0, 0, 50), br, run_of("world", 2, 0, 0, 30, 50)}, range(1, 0, 2, 5),
       "Hello\nworld"},
      {"partial ends",
       {run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 2, 0, 0, 30, 50)}, range(1, 1, 2, 3),
       "ello wor"},
      {"an end at a run boundary starts the next run",
       {run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 1, 5, 0, 30, 50)}, range(1, 5, 1, 10),
       "world"},
      {"a selection up to a run boundary ends before the next run",
       {run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 1, 5, 0, 30, 50)}, range(1, 0, 1, 5),
       "Hello"},
      {"anchor equal to focus", {run_of("Hello", 1, 0, 0, 0, 50)}, range(1, 2, 1, 2), ""},
      {"an end that cannot be placed", {run_of("Hello", 1, 0, 0, 0, 50)}, range(1, 0, 9, 1), ""},
      {"the cleared state", {run_of("Hello", 1, 0, 0, 0, 50)}, SelectionState{}, ""},
  };
  for (const Case& c : cases) {
    FakeHost host;
    TextRunCache cache;
    host.lay_out(c.runs);
    EXPECT_EQ(selected_text(cache, c.selection, host), c.want) << c.rule;
    // The answer follows the text, not the state: the case with node 9 has differing ends, yet
    // counts as no selection because nothing can be read.
    EXPECT_EQ(has_selection(cache, c.selection, host), !c.want.empty()) << c.rule;
  }
}

TEST(Selection, ClearSelectionRepaintsOnlyWhatWasSelected) {
  FakeHost host;
  // Both ends are equal but not zero, so the selection is empty without being in the cleared
  // state. The state and the pointer are still reset; only the repaint and the true result depend
  // on there having been something selected.
  SelectionState s = range(1, 2, 1, 2);
  int32_t pointer = 4;
  EXPECT_FALSE(clear_selection(s, pointer, host));
  EXPECT_EQ(host.paint_requests, 0);
  EXPECT_EQ(pointer, -1);
  EXPECT_EQ(s, SelectionState{});
  s = range(1, 0, 1, 2);
  EXPECT_TRUE(clear_selection(s, pointer, host));
  EXPECT_EQ(host.paint_requests, 1);
  EXPECT_EQ(s, SelectionState{});
}

TEST(Selection, SelectableTextIsAskedOncePerDocument) {
  FakeHost host;
  SelectableTextCache cache;
  // The stamp of a host with no layout equals the default key of the cache, so the host is not
  // asked.
  EXPECT_FALSE(selectable_text(cache, host));  // no document: the initial answer stands
  EXPECT_EQ(host.selectable_asks, 0);
  host.lay_out({run_of("Hello", 1, 0, 0, 0, 50)});
  EXPECT_TRUE(selectable_text(cache, host));
  EXPECT_TRUE(selectable_text(cache, host));
  EXPECT_EQ(host.selectable_asks, 1);
}

// The size stays zero because pairing a command with its run compares only x and y.
PaintCommand text_command(float x, float y, std::string text) {
  PaintCommand c;
  c.kind = PaintKind::text;
  c.rect = {x, y, 0, 0};
  c.text = std::move(text);
  return c;
}

// The matrix matters only for begin_group, where the walk multiplies it onto the current one; for
// end_group it is not read.
PaintCommand group(PaintKind kind, Affine m = {}) {
  PaintCommand c;
  c.kind = kind;
  c.transform = m;
  return c;
}

// The list as one line per command: kind, and for fills their rectangle and colour.
std::string dump(const std::vector<PaintCommand>& paint) {
  std::string out;
  for (const PaintCommand& c : paint) {
    out += std::to_string(static_cast<int>(c.kind));
    if (c.kind == PaintKind::text) out += " " + c.text;
    if (c.kind == PaintKind::fill_rect) {
      char buf[128];
      std::snprintf(buf, sizeof buf, " %g,%g,%g,%g rgba %d,%d,%d,%d", c.rect.x, c.rect.y,
                    c.rect.width, c.rect.height, c.color.r, c.color.g, c.color.b, c.color.a);
      out += buf;
    }
    out += "\n";
  }
  return out;
}

struct PaintFixture {
  FakeHost host;
  TextRunCache runs;
  SelectableTextCache selectable;
  std::vector<PaintCommand> paint;

  PaintFixture() {
    host.lay_out({run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 2, 0, 0, 30, 50)});
    paint = {text_command(0, 0, "Hello"), text_command(0, 30, "world")};
  }
  // Any highlights stay in the paint member afterwards, so a second call walks the list as the
  // first one left it.
  std::string run(const SelectionState& s, const RootVars& vars = {}, bool highlight = true,
                  int64_t layer = 0) {
    paint_selection(selectable, runs, s, host, vars, paint, layer, highlight);
    return dump(paint);
  }
};

TEST(Selection, HighlightGoesRightAfterItsTextCommand) {
  struct Case { const char* rule; RootVars vars; std::string want; };
  // At 10 px a byte, bytes 1 to 5 of "Hello" cover x 10 to 50, and bytes 0 to 3 of "world" cover 0
  // to 30. The alpha is 3/10 of the link colour's, rounded: 255 gives 76.5, so 77, and 0x55 = 85
  // gives 25.5, so 26.
  const Case cases[] = {
      {"the default colour", {},
       "4 Hello\n0 10,0,40,20 rgba 51,144,236,77\n4 world\n0 0,30,30,20 rgba 51,144,236,77\n"},
      {"an opaque link colour at alpha 77", {{"--zk-theme-link-color", "#ff0000"}},
       "4 Hello\n0 10,0,40,20 rgba 255,0,0,77\n4 world\n0 0,30,30,20 rgba 255,0,0,77\n"},
      {"a transparent link colour at alpha 0", {{"--zk-theme-link-color", "rgba(0, 128, 0, 0)"}},
       "4 Hello\n0 10,0,40,20 rgba 0,128,0,0\n4 world\n0 0,30,30,20 rgba 0,128,0,0\n"},
      {"half an alpha rounds half away from zero", {{"--zk-theme-link-color", "#00000055"}},
       "4 Hello\n0 10,0,40,20 rgba 0,0,0,26\n4 world\n0 0,30,30,20 rgba 0,0,0,26\n"},
      {"a value that is no colour keeps the default", {{"--zk-theme-link-color", "blurple"}},
       "4 Hello\n0 10,0,40,20 rgba 51,144,236,77\n4 world\n0 0,30,30,20 rgba 51,144,236,77\n"},
  };
  for (const Case& c : cases) {
    PaintFixture f;
    EXPECT_EQ(f.run(range(1, 1, 2, 3), c.vars), c.want) << c.rule;
  }
  EXPECT_EQ(highlight_color({{"--zk-theme-link-color", "#ffffff"}}), (Rgba{255, 255, 255, 77}));
}

TEST(Selection, PaintWalkRecordsWhereRunsAreDrawn) {
  PaintFixture f;
  // The second text command is 0.04 off in x and y, within the 0.05 allowed. Its y range, 29.91 to
  // 30.01, spans buckets 29 and 30, and the run lies in bucket 30, so looking only at the
  // command's own bucket would miss it. The surplus end_group leaves the identity at the bottom of
  // the stack, so "world" is drawn under the identity.
  f.paint = {group(PaintKind::begin_group, {1, 0, 0, 1, 5, 7}), text_command(0, 0, "Hello"),
             group(PaintKind::end_group), group(PaintKind::end_group),  // one end too many
             text_command(0.04f, 29.96f, "world")};
  // The selection is empty, so no fill is added, but the runs are still paired and get their
  // matrix and layer 12.
  EXPECT_EQ(f.run(SelectionState{}, {}, true, 12), "12\n4 Hello\n13\n13\n4 world\n");
  ASSERT_EQ(f.runs.runs.size(), 2u);
  EXPECT_TRUE(f.runs.runs[0].kept && f.runs.runs[1].kept);
  EXPECT_EQ(run_matrix(f.runs.runs[0]), Affine({1, 0, 0, 1, 5, 7}));
  EXPECT_EQ(run_matrix(f.runs.runs[1]), Affine::identity());
  EXPECT_EQ(f.runs.transformed, (std::vector<int64_t>{12, 12}));
  // The next paint forgets it.
  paint_begins(f.selectable, f.runs, f.host);
  EXPECT_FALSE(f.runs.runs[0].kept || f.runs.runs[1].kept);
}

TEST(Selection, PaintWalkPairsEachRunOnce) {
  PaintFixture f;
  // A second command at the same place, and one 0.06 px off: neither is paired or highlighted.
  f.paint = {text_command(0, 0, "Hello"), text_command(0, 0, "Hello"), text_command(0.06f, 30, "world")};
  // The repeated command finds its run already marked with the current walk number and gets
  // nothing, so the highlight is not painted twice.
  EXPECT_EQ(f.run(range(1, 0, 2, 5)), "4 Hello\n0 0,0,50,20 rgba 51,144,236,77\n4 Hello\n4 world\n");
  EXPECT_FALSE(f.runs.runs[1].kept);
  // A run already paired ends the search: a second run at nearly the same place is not taken.
  f.host.lay_out({run_of("Hello", 1, 0, 0, 0, 50), run_of("Hallo", 3, 0, 0.02f, 0, 50)});
  // Both runs fall in bucket 0 and lie within 0.05 of x = 0. The search meets run 0 first for both
  // commands, as buckets sort by index within a y, and stops there the second time.
  f.paint = {text_command(0, 0, "Hello"), text_command(0, 0, "Hallo")};
  f.run(SelectionState{}, {}, false);
  EXPECT_TRUE(f.runs.runs[0].kept);
  EXPECT_FALSE(f.runs.runs[1].kept);
  // The next walk pairs afresh.
  f.paint = {text_command(0, 0, "Hello")};
  // Every walk takes a new number, so marks left by the previous one no longer match and need no
  // clearing.
  f.run(SelectionState{}, {}, false);
  EXPECT_TRUE(f.runs.runs[0].kept);
}

TEST(Selection, NoHighlightWithoutASelectionOrWithHighlightOff) {
  PaintFixture f;
  EXPECT_EQ(f.run(range(1, 2, 1, 2)), "4 Hello\n4 world\n");
  // Switching the highlight off skips only the fills; pairing goes on, so the run is still marked
  // as kept.
  EXPECT_EQ(f.run(range(1, 0, 2, 5), {}, false), "4 Hello\n4 world\n");
  EXPECT_TRUE(f.runs.runs[0].kept);
  // A document without selectable text is left alone.
  FakeHost empty;
  TextRunCache runs;
  SelectableTextCache selectable;
  std::vector<PaintCommand> paint = {text_command(0, 0, "Hello")};
  // With no selectable text the function returns before it touches the runs or the list, although
  // the selection itself is not empty.
  paint_selection(selectable, runs, range(1, 0, 1, 5), empty, {}, paint, 0, true);
  EXPECT_EQ(dump(paint), "4 Hello\n");
}

TEST(Selection, LongRunsHighlightInProportion) {
  PaintFixture f;
  // 2500 px over 5000 bytes is 0.5 px a byte, so bytes 1000 to 3000 cover x 500 to 1500. The
  // command's text need not match the run's, since position alone pairs them.
  f.host.lay_out({run_of(std::string(5000, 'a'), 1, 0, 0, 0, 2500)});
  f.paint = {text_command(0, 0, "a")};
  EXPECT_EQ(f.run(range(1, 1000, 1, 3000)), "4 a\n0 500,0,1000,20 rgba 51,144,236,77\n");
  // A run this long takes its widths from the proportion, without asking the host to measure.
  EXPECT_EQ(f.host.measures, 0);
}

TEST(Selection, SelectableTextJson) {
  FakeHost host;
  TextRunCache runs;
  TextRun br = run_of("\n", 1, 5, 50, 0, 0);
  br.no_box = true;
  TextRun unknown_font = run_of("x", 3, 0, 0, 60, 10);
  // The host knows no font 99, so this run is left out of the list. The line break run has no box,
  // skips the font lookup and is listed with zeros for its font values and baseline.
  unknown_font.font = 99;
  host.lay_out({run_of("Hello", 1, 0, 0, 0, 50), br, run_of("menu", 2, 0, 0, 30, 40, 20, 2, false),
                unknown_font, run_of("q\"", 4, 0, 0, 90, 20, 20, 3)});
  host.fonts[7] = {42, 16, 0.5, 2};
  // The baseline is y + height - font size: 0 + 20 - 16 = 4 and 90 + 20 - 16 = 94. Nothing has
  // been painted, so the matrices are the identity.
  EXPECT_EQ(selectable_text_json(runs, host),
            R"([[1,0,0,50,20,4,42,0.5,2,"Hello",[1,0,0,1,0,0]],)"
            R"([1,50,0,0,20,0,0,0,0,"\n",[1,0,0,1,0,0]],)"
            R"([3,0,90,20,20,94,42,0.5,2,"q\"",[1,0,0,1,0,0]]])");
}

}  // namespace
}  // namespace zwidget_events
