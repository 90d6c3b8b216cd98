/*
 * Lays out small markup strings at 300 px and checks the boxes and line state that come out. A
 * test loads markup and style into a page, runs layout, then finds text boxes with leaf or an
 * inline context with state_of and compares exact numbers. Those numbers rest on a test font whose
 * characters are 10 px wide, so "aa b" takes 40 px. Reads have to follow layout, since the boxes
 * and their inline state are made by it.
 */
#include <gtest/gtest.h>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

// The box of the n-th text or white-space leaf whose text is `text`.
RenderItemId leaf(LayoutPage& p, std::string_view text, int n = 0) {
  for (ElementId e = 0; e < p.doc.size(); ++e) {
    if (!is_text_kind(p.doc.el(e).kind) || p.doc.el(e).text != text) continue;
    // The count drops at each match, so n = 1 passes over one match and takes the second. If the
    // chosen element has no box, n is already negative and the next match that has one is
    // returned; running out of elements is fatal.
    if (n-- > 0) continue;
    auto b = p.lx().get_render_item(e);
    if (b) return *b;
  }
  ::zw::fatal("a test names a leaf that has a box");
}

// The id has to name a box of the InlineContext kind, the only one given this record. The result
// is a reference into the box, so values to compare across a change must be copied out first.
const InlineContextState& state_of(LayoutPage& p, std::string_view id) {
  return *p.item(id).inline_context;
}

TEST(InlineLayout, WhiteSpaceCollapsing) {
  struct Case {
    const char* markup;
    const char* css;
    std::vector<bool> skipped;  // the white-space leaves in order
  };
  const Case cases[] = {
      // Two white-space leaves in a row: the second goes.
      {"<div id=d>a <b> </b>c</div>", "", {false, true}},
      // After a br the following space goes too.
      {"<div id=d>a<br> c</div>", "", {true}},
      // Under pre on the context nothing is skipped, whatever the children say.
      {"<div id=d>a <b style='white-space:normal'> </b>c</div>", "#d { white-space: pre }",
       {false, false}},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(c.markup, c.css);
    p.layout(300);
    std::vector<bool> got;
    // A white-space element without a box adds no entry, so a missing box shows as a difference in
    // length and not just in flags.
    for (ElementId e = 0; e < p.doc.size(); ++e)
      if (p.doc.el(e).kind == ElementKind::whitespace)
        if (auto b = p.lx().get_render_item(e)) got.push_back(p.lx().it(*b).skip);
    EXPECT_EQ(got, c.skipped) << c.markup;
  }
}

TEST(InlineLayout, LinesOfOnlyCollapsedSpaceHaveTheLineHeight) {
  LayoutPage p;
  p.load("<div id=d>a<br> <br>b</div>");
  p.layout(300);
  const auto& lines = state_of(p, "d").lines;
  ASSERT_EQ(lines.size(), 3u);
  // The middle line holds only the skipped space between the two breaks, yet keeps a full 10 px.
  // That is why "b" starts at 20, below two lines, and not at 10.
  EXPECT_EQ(lines[1].height, 10);
  EXPECT_EQ(lines[1].baseline, 2);
  EXPECT_EQ(p.lx().it(leaf(p, "b")).pos.y, 20);
}

TEST(InlineLayout, PunctuationStaysWithTheWordBeforeIt) {
  LayoutPage p;
  // "aaa bbb" fits 70 px; "bbb" with ")" and "," behind it does not.
  p.load("<div id=d style='width:75px'>aaa <i>bbb</i>, c</div>");
  // With the comma the first line would need 80 px of 75. The comma may not start a line alone, so
  // "bbb" moves down with it and both land at y 10.
  p.layout(300);
  const RenderItemId bbb = leaf(p, "bbb"), comma = leaf(p, ",");
  EXPECT_EQ(p.lx().it(bbb).pos.y, 10);
  EXPECT_EQ(p.lx().it(comma).pos.y, 10);
}

TEST(InlineLayout, LongWordsBreakOnlyWhenAllowed) {
  struct Case {
    const char* css;
    size_t pieces;
    float min_width;
  };
  // The word is 100 px wide in a 40 px box, so breaking gives pieces of 4, 4 and 2 characters.
  // Both breaking styles cut it alike but differ in minimum width: break-word still reports the
  // whole word's 100 px, break-all a single character's 10. The nowrap case shows that forbidding
  // wrapping also stops the breaks inside a word.
  const Case cases[] = {
      {"overflow-wrap: break-word", 3, 100},
      {"word-break: break-all", 3, 10},
      {"", 0, 100},
      {"overflow-wrap: break-word; white-space: nowrap", 0, 100},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load("<div id=d>aaaaaaaaaa</div>", std::string("#d { width: 40px; ") + c.css + " }");
    p.layout(300);
    const RenderItem& word = p.lx().it(leaf(p, "aaaaaaaaaa"));
    EXPECT_EQ(word.text_data->pieces.size(), c.pieces) << c.css;
    if (c.pieces > 0) {
      EXPECT_EQ(state_of(p, "d").lines.size(), c.pieces) << c.css;
      // Pieces are boxes of their own, listed by the word's box, which stays the one registered
      // for the element. The second piece fills line two.
      const RenderItem& second = p.lx().it(word.text_data->pieces[1]);
      EXPECT_EQ(second.text_data->piece_text, "aaaa");
      EXPECT_EQ(second.pos.y, 10);
    }
    EXPECT_EQ(state_of(p, "d").min_width, c.min_width) << c.css;
  }
}

TEST(InlineLayout, EllipsisCutsAtACharacterBoundary) {
  struct Case {
    const char* css;
    bool applies;
  };
  const Case cases[] = {
      {"overflow: hidden; text-overflow: ellipsis", true},
      {"overflow: hidden; text-overflow: ellipsis; direction: rtl", false},
      {"text-overflow: ellipsis", false},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load("<div id=d>ab \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9</div>",
           std::string("#d { width: 60px; white-space: nowrap; ") + c.css + " }");
    p.layout(300);
    const InlineContextState& s = state_of(p, "d");
    const RenderItem& word = p.lx().it(leaf(p, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
    // Where no ellipsis applies, both records must stay at their defaults: no mark on the context
    // and no cut on the word.
    if (!c.applies) {
      EXPECT_TRUE(s.ellipsis_marks.empty()) << c.css;
      EXPECT_EQ(word.text_data->ellipsis_cut, kNoEllipsisCut) << c.css;
      continue;
    }
    // 60 px less the 10 px ellipsis leaves 50: "ab " is 30, so two of the é fit.
    ASSERT_EQ(s.ellipsis_marks.size(), 1u);
    // The cut is an offset in bytes, not characters: two é of two UTF-8 bytes each give 4. The
    // mark then starts where the kept text ends, at 30 + 20 = 50.
    EXPECT_EQ(word.text_data->ellipsis_cut, 4u);
    EXPECT_EQ(s.ellipsis_marks[0].x, 50);
    EXPECT_EQ(s.ellipsis_marks[0].width, 10);
  }
}

TEST(InlineLayout, TextAlignAndDirection) {
  struct Case {
    const char* css;
    float x_of_a;
  };
  // The text is 40 px in a 100 px box, leaving 60 px free: all of it goes before "aa" at the
  // right, half of it when centred. Under rtl, start means the right edge, while an explicit left
  // stays left.
  const Case cases[] = {
      {"text-align: left", 0},
      {"text-align: right", 60},
      {"text-align: center", 30},
      {"direction: rtl; text-align: start", 60},
      {"direction: rtl; text-align: left", 0},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load("<div id=d>aa b</div>", std::string("#d { width: 100px; ") + c.css + " }");
    p.layout(300);
    EXPECT_EQ(p.lx().it(leaf(p, "aa")).pos.x, c.x_of_a) << c.css;
  }
}

TEST(InlineLayout, RightToLeftLinesKeepLatinRunsInOrder) {
  LayoutPage p;
  p.load("<div id=d>aa bb</div>", "#d { width: 100px; direction: rtl }");
  p.layout(300);
  // The 50 px line sits against the right edge, with "aa" at 50 and "bb" at 80. Direction moves
  // the line but does not swap the two Latin words.
  EXPECT_LT(p.lx().it(leaf(p, "aa")).pos.x, p.lx().it(leaf(p, "bb")).pos.x);
  EXPECT_EQ(p.lx().it(leaf(p, "bb")).pos.x + 20, 100);
}

TEST(InlineLayout, JustifiedLinesEndAtTheRightEdge) {
  LayoutPage p;
  p.load("<div id=d>aa bb cc dd ee ff</div>", "#d { width: 75px; text-align: justify }");
  p.layout(300);
  // Line one: "aa bb" (50 px of 75); its last word ends at the right edge.
  const RenderItem& bb = p.lx().it(leaf(p, "bb"));
  EXPECT_EQ(bb.pos.x + bb.pos.width, 75);
  // The last line is not justified.
  EXPECT_EQ(p.lx().it(leaf(p, "ee")).pos.x, 0);
  // Lines hold two words each, as a third would need 80 px of 75. "ff" keeps its natural place, 20
  // px of "ee" plus a 10 px space, where a stretched gap would push it further right.
  EXPECT_EQ(p.lx().it(leaf(p, "ff")).pos.x, 30);
}

TEST(InlineLayout, FloatsMetInALine) {
  LayoutPage p;
  p.load("<div id=d>aa <span id=f>f</span>bb</div>",
         "#d { width: 100px } #f { float: left; width: 20px; height: 10px }");
  p.layout(300);
  // Without clear the line is rebuilt beside the float.
  EXPECT_EQ(p.lx().it(leaf(p, "aa")).pos.x, 20);
  // The float is met after "aa" is already on the line, so "aa" has to move as well: 20 px of
  // float, 20 of "aa" and 10 of space put "bb" at 50.
  EXPECT_EQ(p.lx().it(leaf(p, "bb")).pos.x, 50);
}

TEST(InlineLayout, BreaksWithClearStartNewLines) {
  LayoutPage p;
  p.load("<div id=d>aa<br style='clear:both'>bb cc</div>", "#d { width: 100px }");
  p.layout(300);
  EXPECT_EQ(p.lx().it(leaf(p, "bb")).pos.y, 10);
  // The break opens one new line and clear adds no second one; "bb cc" needs 50 px of 100 and
  // stays together.
  EXPECT_EQ(p.lx().it(leaf(p, "cc")).pos.y, 10);
}

TEST(InlineLayout, InlineBlocksNarrowerThanTheirFirstRender) {
  LayoutPage p;
  p.load("<div id=d><span id=ib>abc</span></div>", "#ib { display: inline-block }");
  p.layout(300);
  EXPECT_EQ(p.item("ib").pos.width, 30);
}

TEST(InlineLayout, VerticalAlignOfTheLines) {
  LayoutPage p;
  p.load("<div id=c>abcd</div>", "#c { height: 100px; line-height: 40px; vertical-align: middle }");
  p.layout(300);
  Layout lx = p.lx();
  // Copied before the call because the state is changed in place. The test measures the shift this
  // call adds, whatever layout applied before: 100 px less a 40 px line leaves 60, and the middle
  // takes half.
  const float top = state_of(p, "c").lines[0].top;
  lx.inline_context_apply_vertical_align(p.box("c"));
  EXPECT_EQ(state_of(p, "c").lines[0].top, top + 30);
}

TEST(InlineLayout, CheckboxBaselineIsItsBottomMarginEdge) {
  // As the browser puts it (a 13 px check box on a 16 px line of the box font stands on the
  // text's baseline, 13 px below the line's top).
  LayoutPage p;
  p.load("<div><input id=i type=CheckBox style='margin:0 0 3px'> x</div>",
         "#i { display: inline-block; height: 13px }");
  p.layout(300);
  Layout lx = p.lx();
  // The 13 px height plus the 3 px bottom margin.
  EXPECT_EQ(lx.get_last_baseline(p.box("i")), 16);
}

TEST(InlineLayout, TextPastALineTooNarrowForAPieceIsNeverLost) {
  // A breaker that finds no room for any piece after the first one.
  struct FirstPieceOnly : testing::BoxFontHost {
    size_t breaker_fit(uint64_t b, size_t start, float width) override {
      // Returning the start position means no progress. The first call, at 0, still breaks
      // normally, so the stall begins with the second piece.
      return start > 0 ? start : BoxFontHost::breaker_fit(b, start, width);
    }
  };
  struct Page : LayoutPage {
    FirstPieceOnly narrow;
    StyleCx ncx{names, narrow, cache, {}};
  } p;
  // The document is created with the page's second style context rather than through load, so that
  // styling and layout both use the narrow font host.
  p.doc = Document::create_updatable("<div id=d>aaaaaaaaaa</div>",
                                     std::string(testing::kLayoutMaster) +
                                         "#d { width: 40px; word-break: break-all }",
                                     p.ncx);
  Layout(p.doc, p.ncx).layout_document(300);
  // The Layout here is a temporary, but the reference outlives it: the box belongs to the
  // document's layout state.
  const RenderItem& word = Layout(p.doc, p.ncx).it(leaf(p, "aaaaaaaaaa"));
  std::vector<std::string> pieces;
  for (RenderItemId piece : word.text_data->pieces)
    pieces.push_back(Layout(p.doc, p.ncx).it(piece).text_data->piece_text);
  // After the stall the remaining six characters become one piece that overflows the 40 px box.
  EXPECT_EQ(pieces, (std::vector<std::string>{"aaaa", "aaaaaa"}));
}

TEST(InlineLayout, UnbreakableWordsStayWhole) {
  LayoutPage p;
  std::string word(100000, 'w');
  p.load("<div id=d>" + word + "</div>", "#d { width: 50px; overflow-wrap: anywhere }");
  p.layout(300);
  // The check is that layout of a 100000-character word in a 50 px box runs through without
  // setting the abort flag.
  EXPECT_FALSE(p.st().layout_aborted);
}

}  // namespace
}  // namespace vellum::layout
