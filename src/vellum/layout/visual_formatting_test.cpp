// Small pages of everyday CSS 2 layout, each against the border boxes headless Chromium gives the
// same markup with the box font (every glyph 1 em wide, ascent 0.8 em, descent 0.2 em): floats
// beside margins that collapse through their parent, inherited line-height numbers, percentage
// heights, margin collapsing, block-in-inline, list items, table geometry and inline alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

constexpr std::string_view kSheet =
    "body { margin: 0; font-size: 10px }\n"
    "thead { display: table-header-group } tfoot { display: table-footer-group }\n"
    "table { border-spacing: 2px } td { padding: 1px; vertical-align: inherit }\n"
    "thead, tbody, tfoot, tr { vertical-align: middle }\n"
    "span, b { display: inline } br { display: inline }\n"
    "colgroup { display: table-column-group } col { display: table-column }\n";

// One expected border box, in CSS pixels from the document's corner rather than from the parent: a
// child at the content edge of a box with a 1 px border at the origin is written as 1, 1. The
// cases fill it by position, so the order of the members is part of their meaning and a new member
// belongs at the end. Fractions are whole multiples of 1/64, which a float holds exactly:
// 13.390625 is 857/64.
struct Box {
  // Must match an id attribute in the markup of the same case. Other cases may use the same id
  // again, since each case is loaded into a page of its own.
  const char* id;
  // Positions may be negative and sizes may be zero. With 10 px siblings whose margins are -10 and
  // -20, the more negative margin of each pair counts: a box ending at 11 puts the next at 11 - 20
  // = -9, and that one, ending at 1, puts the third at 1 - 20 = -19. The parent's content height
  // does not go below zero, so 2 px of border is all that remains of it.
  float x, y, width, height;
};

// A page and the boxes wanted from it. It is an aggregate, so a case can stop after its boxes and
// take the default tolerance, or name one as a fourth value. That tolerance holds for the whole
// case: markup whose block must match closely while its span may be a pixel off is therefore
// listed twice, as the inherited line-height number is, once for the block and once for the span.
struct Case {
  // Names the rule under test. It goes in front of the element's id in the failure trace, as in
  // "negative sibling margins: #b", so a distinct text for each case is what tells failures apart.
  const char* what;
  // The body of the page without a doctype, which expect_boxes puts in front. The compiler joins
  // neighbouring string literals with nothing between them, so a space that takes part in the
  // layout has to stand inside one of the literals. In "b</span> " followed by the next span, that
  // space is 10 px of the line; losing it would move the second span from 40 to 30.
  const char* markup;
  // Lists just the elements worth checking. An element that matters for the layout but is not
  // listed, such as an unnamed float, is tested through what it does to its neighbours. The order
  // is free because each entry is looked up by id, and an empty list would lay the page out
  // without comparing anything.
  std::vector<Box> boxes;
  // Bounds the difference in y and height; x and width keep 1/64 in all cases. Even a whole pixel
  // leaves a real mistake visible. With line-height 2 inherited as a number, a 20 px span in a 10
  // px block has a 40 px line: 10 px of leading above its 16 px ascent, so the line is 40 high and
  // the span starts at 10. Inherited as a fixed 20 px instead, the line would be 13 + 7 for the
  // block joined with 16 + 4 for the span, 23 in all.
  float vertical = 1.0f / 64;  // 1 px for inline-level boxes
};

// The union of an element's rendering boxes in document coordinates, as a browser's
// getBoundingClientRect.
Position rect_of(LayoutPage& p, std::string_view id) {
  // Needs a page that has been both loaded and laid out. The result is optional because an element
  // can be in the document and still have no box, which is a different answer from a box of zero
  // size.
  const std::optional<Position> r = p.lx().element_rect(p.by_id(id));
  // An EXPECT and not an ASSERT: the fatal macros of GoogleTest return from the function without a
  // value, which does not compile in one that returns a Position. The failure is recorded here and
  // the remaining boxes are still compared.
  EXPECT_TRUE(r.has_value()) << id << " has a box";
  // Falls back to a default Position so that an empty optional is not read. The expectation above
  // has already failed the test by then, so an expected box of zero size cannot pass for an
  // element that has none.
  return r.value_or(Position{});
}

// Lays every case out at 800 px (standards mode, as the browser laid the pages out) over a host
// that `face` may give other font metrics, and compares the boxes.
void expect_boxes(const std::vector<Case>& cases, void (*face)(testing::BoxFontHost&) = nullptr) {
  // Cases are independent and a failed one does not stop the loop, so a single run reports all the
  // boxes that differ. A change to a shared rule, such as how margins collapse, then shows its
  // whole pattern of effects.
  for (const Case& c : cases) {
    // Built anew in each round, so the document, its ids and the font host start fresh and the
    // order of the cases does not matter. A face set for one case is gone with its page, which is
    // why it is applied again for the next.
    LayoutPage p;
    // Comes before load and layout so that nothing is measured with the metrics the host starts
    // with. Without a callback the page keeps the box font that the expected numbers of the first
    // test are worked out with.
    if (face) face(p.host);
    // The doctype decides the mode: HTML without one is laid out in quirks mode, where browsers
    // resolve a percentage height differently when the parent's height is auto. The case of
    // height:50% in an auto-height block expects 10, the height of its text, which is the
    // standards-mode answer. The std::string on the left is needed because two character pointers
    // cannot be added.
    p.load(std::string("<!DOCTYPE html>") + c.markup, kSheet);
    // The width is built into the expected numbers: a block of automatic width directly in the
    // body is 800 wide, and a left margin of 33.3% is 266.4, cut to 17049/64 = 266.390625, which
    // leaves 533.609375 for the box. Another width here would mean working those out again.
    p.layout(800);
    // The page is laid out once and then read for each box, so the boxes of a case describe the
    // same layout and can be checked against each other, for instance a float and the text beside
    // it.
    for (const Box& b : c.boxes) {
      // Covers an element with several fragments by one rectangle. A span split around a block 100
      // px wide is still 800 wide and 30 high: a line of 10, the block's 10 and another line of
      // 10, with the block's parts of the span reaching across the container.
      const Position r = rect_of(p, b.id);
      // The comparisons below are the same source lines for all cases, so the trace is what says
      // which case and element failed. It is held until the end of this round of the loop and is
      // then dropped, so a later box does not carry this one's name.
      SCOPED_TRACE(std::string(c.what) + ": #" + b.id);
      // The bound is one step of the layout grid and EXPECT_NEAR includes it, so a position that
      // is off by one step passes and one off by two fails. Cutting instead of rounding is often a
      // difference of one step, but sums carry it on: several cut widths in a row add up in the x
      // of the last box.
      EXPECT_NEAR(r.x, b.x, 1.0f / 64);
      // Stays at 1/64 for inline boxes too, since advances of exactly 1 em make text widths exact.
      // "abc" with 2 px of letter spacing is 3 * 10 + 3 * 2 = 36, because the spacing also follows
      // the last letter, and "a b" with 5 px of word spacing is 30 + 5 = 35.
      EXPECT_NEAR(r.width, b.width, 1.0f / 64);
      // Ascent and descent are rounded to whole pixels before the line is built. A 24 px span on
      // an 18 px line has 19 and 5, and its leading of 18 - 24 = -6 takes 3 from each side,
      // leaving 16 above the baseline and 2 below. The 12 px parent has 10 and 2 with 3 added to
      // each, so 13 and 5. The line is 16 + 5 = 21 high, and the span's own box starts at 16 - 19
      // = -3.
      EXPECT_NEAR(r.y, b.y, c.vertical);
      // Heights show how far a line grew. With text raised by super and lowered by sub on a 10 px
      // line, the raised part reaches 8 + 4.328125 above the baseline and the lowered one 2 + 3
      // below it, 17.328125 together. The lowered box itself stays 10 high and starts at 12.328125
      // + 3 - 8 = 7.328125.
      EXPECT_NEAR(r.height, b.height, c.vertical);
    }
  }
}

// Neighbouring cases often differ in one value to pin the point where a rule switches. A 10 px
// paragraph with a 20 px bottom margin sits in a parent with a min-height, before a paragraph with
// a 10 px top margin. At min-height 5 the content decides, the margin passes through the parent
// and the next paragraph is at 10 + 20 = 30. At 20 the parent is raised, the inner margin is
// dropped and the next is at 20 + 10 = 30 as well, so the parent's height, 10 or 20, tells the two
// apart. At 50 it is at 60.
TEST(VisualFormatting, BoxesAsTheBrowserLaysThemOut) {
  // The clearing cases need the most care. A 16 px paragraph with a 5 px bottom margin is followed
  // by an empty cleared block and one with a 40 px top margin. Beside a 4 px float the margins
  // collapse through the empty block, giving 16 + 40 = 56; beside a 6 px float they stop there,
  // giving 16 + 5 + 40 = 61. The empty block is at 21 both times. With 20 px of padding on the
  // parent, the 4 px float ends at 24 from its border edge and the collapsing stops again: 20 + 21
  // + 40 = 81.
  const std::vector<Case> cases = {
      // 1. A float before a block whose top margin collapses through its parent starts at the
      // parent's content edge, and the text beside it takes the rest of the line.
      {"float beside a collapsed-through margin",
       "<div id=p style='width:100px'><div id=f style='float:left;width:30px;height:20px'></div>"
       "<p id=a style='margin-top:10px'>ab cd</p></div>",
       {{"p", 0, 10, 100, 10}, {"f", 0, 10, 30, 20}, {"a", 0, 10, 100, 10}}},
      {"two left floats beside a collapsed-through margin",
       "<div id=p style='width:100px'><div id=f style='float:left;width:30px;height:20px'></div>"
       "<div id=g style='float:left;width:30px;height:20px'></div>"
       "<p id=a style='margin-top:10px'>ab cd</p></div>",
       {{"f", 0, 10, 30, 20}, {"g", 30, 10, 30, 20}, {"a", 0, 10, 100, 20}}},
      {"a right float beside a collapsed-through margin",
       "<div id=p style='width:100px'><div id=f style='float:right;width:30px;height:20px'></div>"
       "<p id=a style='margin-top:10px'>ab cd</p></div>",
       {{"f", 70, 10, 30, 20}, {"a", 0, 10, 100, 10}}},
      {"a float never starts above an earlier float",
       "<div style='width:100px'><div style='float:left;width:60px;height:10px'></div>"
       "<div id=b style='float:left;width:60px;height:20px'></div>"
       "<div id=c style='float:left;width:30px;height:10px'></div></div>",
       {{"b", 0, 10, 60, 20}, {"c", 60, 10, 30, 10}}},
      {"float margin boxes stay apart; a new context's margins may lie over floats",
       "<div style='width:300px'><div style='float:left;width:100px;height:20px'></div>"
       "<div id=g style='float:left;width:50px;height:20px;margin-left:10px'></div>"
       "<div id=a style='overflow:hidden;height:10px;margin-left:15px'></div>"
       "<div id=b style='overflow:hidden;height:10px;margin-left:200px'></div></div>",
       {{"g", 110, 0, 50, 20}, {"a", 160, 0, 140, 10}, {"b", 200, 10, 100, 10}}},
      {"no clearance when the collapsed margins already put the border edge below the floats",
       "<div style='width:200px'><p style='margin:10px 0'>aa bb cc</p>"
       "<div id=f style='float:left;width:50px;height:30px;margin:5px'></div>"
       "<p style='margin:20px 0 5px'>dd ee ff gg hh ii jj kk</p>"
       "<div id=c style='clear:both;margin-top:15px'>x</div></div>",
       {{"f", 5, 35, 50, 30}, {"c", 0, 75, 200, 10}}},
      {"margins and paddings lie on the 1/64 px grid, cut toward zero; so does a super shift",
       "<div id=a style='font-size:20px;margin:0.67em 0'>one</div>"
       "<div id=b style='padding-top:0.83em'>x</div>"
       "<div id=c style='margin-left:33.3%;padding-left:1.3px'>y "
       "<span style='vertical-align:super;font-size:7px'>s</span></div>",
       {{"a", 0, 13.390625f, 800, 20}, {"b", 0, 46.78125f, 800, 18.296875f},
        {"c", 266.390625f, 65.078125f, 533.609375f, 12.328125f}}},
      // 2. A unitless line-height is inherited as the number.
      {"an inherited line-height number",
       "<div id=p style='line-height:2'>a <span id=s style='font-size:20px'>b</span></div>",
       {{"p", 0, 0, 800, 40}},
       1.0f / 64},
      {"an inherited line-height number (the span)",
       "<div id=p style='line-height:2'>a <span id=s style='font-size:20px'>b</span></div>",
       {{"s", 20, 10, 20, 20}},
       1.0f},
      {"font ascents and descents in whole pixels",
       "<div id=p style='font-size:12px;line-height:18px'><span id=s style='font-size:24px'>a"
       "</span></div>",
       {{"p", 0, 0, 800, 21}, {"s", 0, -3, 24, 24}}},
      // 3. A percentage of a content-sized height is auto.
      {"a percentage of an auto height", "<div><div id=a style='height:50%'>x</div></div>",
       {{"a", 0, 0, 800, 10}}},
      {"a percentage of a definite height",
       "<div style='height:100px'><div id=a style='height:50%'>x</div></div>",
       {{"a", 0, 0, 800, 50}}},
      // 4. Margin collapsing with negative margins, through empty blocks, and between a parent
      // and its last child.
      {"negative sibling margins",
       "<div id=p style='border:1px solid'><div id=a style='height:10px;margin-bottom:-10px'>"
       "</div><div id=b style='height:10px;margin-top:-20px;margin-bottom:-10px'></div>"
       "<div id=c style='height:10px;margin-top:-20px'></div></div>",
       {{"p", 0, 0, 800, 2}, {"a", 1, 1, 798, 10}, {"b", 1, -9, 798, 10}, {"c", 1, -19, 798, 10}}},
      {"margins collapse through an empty block",
       "<div id=a style='margin-bottom:10px'>a</div>"
       "<div id=e style='margin-top:20px;margin-bottom:30px'></div>"
       "<div id=b style='margin-top:5px'>b</div>",
       {{"e", 0, 30, 800, 0}, {"b", 0, 40, 800, 10}}},
      {"a last child's margin collapses through its parent",
       "<div id=p><div id=a style='margin-bottom:20px'>a</div></div>"
       "<div id=b style='margin-top:5px'>b</div>",
       {{"p", 0, 0, 800, 10}, {"b", 0, 30, 800, 10}}},
      {"a min-height that raises the box drops its last child's margin",
       "<div id=p style='min-height:50px'><p style='margin-bottom:20px'>a</p></div>"
       "<p id=b style='margin-top:10px'>b</p>",
       {{"p", 0, 0, 800, 50}, {"b", 0, 60, 800, 10}}},
      {"a min-height between the content and the content with the margin drops the margin",
       "<div id=p style='min-height:20px'><p style='margin-bottom:20px'>a</p></div>"
       "<p id=b style='margin-top:10px'>b</p>",
       {{"p", 0, 0, 800, 20}, {"b", 0, 30, 800, 10}}},
      {"a min-height below the content lets the margin collapse through",
       "<div id=p style='min-height:5px'><p style='margin-bottom:20px'>a</p></div>"
       "<p id=b style='margin-top:10px'>b</p>",
       {{"p", 0, 0, 800, 10}, {"b", 0, 30, 800, 10}}},
      {"positive and negative margins through nested last children",
       "<div id=p style='margin-bottom:5px'><div id=q style='margin-bottom:-15px'>"
       "<div id=a style='margin-bottom:30px'>a</div></div></div><div id=b>b</div>",
       {{"p", 0, 0, 800, 10}, {"b", 0, 25, 800, 10}}},
      // A float after a forced break goes to the top of the next line, and the words after
      // the break stay on that line when the float makes room beside them.
      {"a float after the words after a break",
       "<div id=p>line<br><b id=b>break</b> <span id=f style='float:right;width:30px;"
       "height:30px'></span></div>",
       {{"p", 0, 0, 800, 20}, {"b", 0, 10, 50, 10}, {"f", 770, 10, 30, 30}},
       1.0f},
      {"a float right after a break",
       "<div id=p>line<br><span id=f style='float:right;width:30px;height:30px'></span>"
       "<b id=x>x</b></div>",
       {{"p", 0, 0, 800, 20}, {"f", 770, 10, 30, 30}, {"x", 0, 10, 10, 10}},
       1.0f},
      // 5. An inline split around a block covers the block.
      {"block-in-inline",
       "<div id=p>xx <span id=s>aa<div id=a>bb</div>cc</span> yy</div>",
       {{"s", 0, 0, 800, 30}, {"a", 0, 10, 800, 10}},
       1.0f},
      {"block-in-inline around a narrow block spans the container",
       "<div><span id=s>g<div id=a style='width:100px'>h</div>i</span></div>",
       {{"s", 0, 0, 800, 30}, {"a", 0, 10, 100, 10}},
       1.0f},
      // 6. List items.
      // An inside bullet at 10 px: a 3 px square one pixel in and a 10 px gap, 14 px in all,
      // as the browser sets it; on the first line of the anonymous box before a block too.
      {"an inside bullet before inline content",
       "<ul style='list-style-position:inside;padding:0'><li>"
       "<img id=i style='width:4px;height:4px'></li></ul>",
       {{"i", 14, 4, 4, 4}}},
      {"an inside bullet on the line before a block in its item",
       "<ul style='list-style-position:inside;padding:0'><li>"
       "<img id=i style='width:4px;height:4px'> a<div><img id=j style='width:4px;height:4px'>"
       "</div></li></ul>",
       {{"i", 14, 4, 4, 4}, {"j", 0, 14, 4, 4}}},
      // An inside number: its text with the full stop and a space in the item's font (here
      // 10 px a character); a value attribute sets an item's number (" -3x" reads as -3, "x"
      // as none) and the next items count on.
      {"inside numbers from a value attribute on",
       "<ol style='list-style:decimal inside;padding:0'><li value=9>"
       "<img id=i style='width:4px;height:4px'></li><li><img id=j style='width:4px;height:4px'>"
       "</li><li value=' -3x'><img id=k style='width:4px;height:4px'></li><li value=x>"
       "<img id=l style='width:4px;height:4px'></li></ol>",
       {{"i", 30, 4, 4, 4}, {"j", 40, 14, 4, 4}, {"k", 40, 24, 4, 4}, {"l", 40, 34, 4, 4}}},
      {"an inside marker before a block",
       "<ul style='list-style-position:inside'><li id=a><div id=d>one</div></li></ul>",
       {{"a", 0, 0, 800, 20}, {"d", 0, 10, 800, 10}}},
      {"an empty item without a marker",
       "<ul style='list-style:none'><li><div>one</div></li><li id=b></li><li id=c>c</li></ul>",
       {{"b", 0, 10, 800, 0}, {"c", 0, 10, 800, 10}}},
      // 7. Tables: row groups and border spacing, fixed columns with padding and borders, captions.
      {"row groups with border spacing",
       "<table style='border-spacing:5px 3px'><thead id=h><tr><td id=c0>a</td><td>b</td></tr>"
       "</thead><tbody id=g><tr><td>c</td><td>d</td></tr><tr><td>e</td><td>f</td></tr></tbody>"
       "</table>",
       {{"h", 5, 3, 29, 12}, {"c0", 5, 3, 12, 12}, {"g", 5, 18, 29, 27}}},
      {"fixed columns with padding and borders",
       "<table style='table-layout:fixed;width:200px;border-spacing:0'><tr>"
       "<td id=a style='width:50px;padding:5px;border:2px solid'>a</td>"
       "<td id=b style='padding:3px'>b</td><td id=c style='width:40px;border:1px solid'>c</td>"
       "</tr></table>",
       {{"a", 0, 0, 64, 24}, {"b", 64, 0, 92, 24}, {"c", 156, 0, 44, 24}}},
      {"a fixed table's percentage column adds its cell's padding and borders to its share",
       "<table style='table-layout:fixed;width:300px;border-spacing:0'><tr>"
       "<td id=a style='width:100px'>a</td><td id=b style='width:20%'>b</td><td id=c>c</td>"
       "</tr></table>",
       {{"a", 0, 0, 102, 12}, {"b", 102, 0, 62, 12}, {"c", 164, 0, 136, 12}}},
      {"a caption wider than its grid widens the table and its column",
       "<table id=t><caption id=d style='caption-side:bottom;padding:2px'>bot</caption>"
       "<tr><td id=c>c</td></tr></table>",
       {{"t", 0, 0, 34, 30}, {"d", 0, 16, 34, 14}, {"c", 2, 2, 30, 12}}},
      {"a row spans the columns from its top to its bottom, beside a row-spanning cell",
       "<table style='border-spacing:3px 5px'><caption style='height:7px'></caption>"
       "<tr id=r0><td id=a rowspan=3>a</td><td>b</td><td>c</td></tr><tr id=r1><td>d</td></tr>"
       "<tr id=r2><td colspan=2 style='height:30px'>e</td></tr><tr id=r3><td>f</td></tr></table>",
       {{"r0", 3, 12, 42, 12}, {"a", 3, 12, 12, 66}, {"r1", 3, 29, 42, 12},
        {"r2", 3, 46, 42, 32}, {"r3", 3, 83, 42, 12}}},
      {"column widths are the columns' own, spans repeat them, columns have rectangles",
       "<table id=t style='border-spacing:0'><colgroup id=g><col style='width:100px'>"
       "<col id=s span=2 style='width:30px'></colgroup><col style='width:50px'><tr>"
       "<td id=a style='padding:5px'>a</td><td>b</td><td>c</td><td>d</td><td id=e>e</td></tr>"
       "</table>",
       {{"t", 0, 0, 222, 20}, {"g", 0, 0, 160, 20}, {"s", 100, 0, 60, 20}, {"a", 0, 0, 100, 20},
        {"e", 210, 0, 12, 20}}},
      {"a fixed table's column groups: a group's width only without columns",
       "<table style='border-spacing:0;table-layout:fixed;width:400px'>"
       "<colgroup id=g span=2 style='width:60px'></colgroup><colgroup id=h style='width:70px'>"
       "<col id=c><col style='width:20px'></colgroup><tr><td id=a style='padding:5px'>a</td>"
       "<td>b</td><td>c</td><td>d</td><td id=e>e</td></tr></table>",
       {{"g", 0, 0, 120, 20}, {"h", 120, 0, 150, 20}, {"c", 120, 0, 130, 20},
        {"a", 0, 0, 60, 20}, {"e", 270, 0, 130, 20}}},
      {"columns past the cells and cells wider than their column",
       "<table id=t><caption>cap</caption><colgroup><col style='width:40px'><col></colgroup>"
       "<col id=x span=3 style='width:25px'><tr id=r><td>aa bb</td><td>b</td></tr><tr>"
       "<td id=c style='width:60px'>c</td><td>dd</td></tr></table>",
       {{"t", 0, 0, 171, 40}, {"x", 90, 12, 79, 26}, {"r", 2, 12, 167, 12},
        {"c", 2, 26, 62, 12}}},
      {"a percentage column",
       "<table style='border-spacing:3px'><col id=p style='width:20%'><col><tr><td>a</td>"
       "<td id=b>b</td></tr><tr><td colspan=2>cc</td></tr></table>",
       {{"p", 3, 3, 12, 27}, {"b", 18, 3, 48, 12}}},
      // 8. Inline formatting.
      {"a taller line-height on a span grows the line",
       "<div id=p>a <span style='line-height:30px'>b</span> c</div>", {{"p", 0, 0, 800, 30}}},
      {"top and bottom alignment against the line box",
       "<div id=p>a <span style='font-size:30px'>b</span> <span id=t style='vertical-align:top'>"
       "c</span> <span id=u style='vertical-align:bottom'>d</span></div>",
       {{"p", 0, 0, 800, 30}, {"t", 60, 0, 10, 10}, {"u", 80, 20, 10, 10}},
       1.0f},
      {"text-top and text-bottom put the inline box's leading at the parent's text edges",
       "<div id=p style='line-height:20px'>a<span id=t style='vertical-align:text-top;"
       "font-size:5px'>t</span><span id=u style='vertical-align:text-bottom;font-size:5px'>u"
       "</span></div>",
       {{"p", 0, 0, 800, 30}, {"t", 10, 17, 5, 5}, {"u", 15, 7, 5, 5}}},
      {"vertical-align lengths and percentages of the line height",
       "<div id=p>a <span id=s style='vertical-align:5px'>b</span> "
       "<span id=t style='vertical-align:-50%'>c</span> "
       "<span style='vertical-align:100%'>d</span></div>",
       {{"p", 0, 0, 800, 25}, {"s", 20, 5, 10, 10}, {"t", 40, 15, 10, 10}}},
      {"super and sub against the baseline",
       "<div id=p>a <span style='vertical-align:super'>b</span> "
       "<span id=t style='vertical-align:sub'>c</span></div>",
       {{"p", 0, 0, 800, 17.328125f}, {"t", 40, 7.328125f, 10, 10}}},
      {"a flow root keeps its children's margins inside",
       "<div id=a style='display:flow-root;margin:10px 0'><p id=p style='margin:10px 0'>x</p>"
       "</div>",
       {{"a", 0, 10, 800, 30}, {"p", 0, 20, 800, 10}}},
      {"a relatively positioned span moves with what it holds",
       "<div>aa <span id=s style='position:relative;top:-5px;left:3px'>bb <b id=b>cc</b></span>"
       " dd</div>",
       {{"s", 33, -5, 50, 10}, {"b", 63, -5, 20, 10}},
       1.0f},
      {"a percentage height of a border-box parent's content box",
       "<div style='height:100px;padding:10px;box-sizing:border-box'>"
       "<div id=c style='height:50%'>x</div></div>",
       {{"c", 10, 10, 780, 40}}},
      {"a line-height factor is cut to the 1/64 px grid",
       "<div id=d style='font-size:18.72px;line-height:1.2'>a<br>b</div>",
       {{"d", 0, 0, 800, 44.90625f}}},
      {"shrink-to-fit takes the unbroken width, not the widest wrapped line",
       "<div style='width:100px'><div id=f style='float:left'>aaa bbb ccc ddd</div>"
       "<div style='clear:left'><span id=i style='display:inline-block'>aaa bbb ccc ddd</span>"
       "</div><table id=t><tr><td id=c>aaa bbb ccc ddd</td></tr></table></div>",
       {{"f", 0, 0, 100, 20}, {"i", 0, 20, 100, 20}, {"t", 0, 40, 100, 26},
        {"c", 2, 42, 96, 22}}},
      {"an inline block that clips sits on its bottom margin edge",
       "<div id=d><span id=i style='display:inline-block;overflow:hidden;height:30px'>x</span>"
       "</div>",
       {{"d", 0, 0, 800, 32}, {"i", 0, 0, 10, 30}}},
      {"a link that ends right after a block in it is that block's box",
       "<div><a id=a><p id=p>b</p></a><a id=c>c</a></div>",
       {{"a", 0, 0, 800, 10}, {"p", 0, 0, 800, 10}, {"c", 0, 10, 10, 10}}},
      {"a cell spanning columns covers the spacing between them",
       "<table><tr><td id=a>a</td><td id=b>b</td><td id=c>c</td></tr><tr>"
       "<td id=s colspan=3>aaaaaaaaaaaaaaaaaa</td></tr></table>",
       {{"a", 2, 2, 59.328125f, 12}, {"b", 63.328125f, 2, 59.328125f, 12},
        {"c", 124.65625f, 2, 59.34375f, 12}, {"s", 2, 16, 182, 12}}},
      {"an empty block clearing floats that reach below the edge above it ends the collapsing",
       "<div style='float:left;width:10px;height:25px'></div><p id=p style='margin:10px 0 16px'>"
       "a</p><div id=c style='clear:both'></div><div id=h style='margin-top:20px'>h</div>",
       {{"p", 0, 10, 800, 10}, {"c", 0, 36, 800, 0}, {"h", 0, 56, 800, 10}}},
      {"an empty block clearing a float below its parent's edge and margins ends the collapsing",
       "<section style='display:flow-root'><div style='float:left;width:10px;height:6px'></div>"
       "<p style='margin:0 0 5px;height:16px'></p><div id=c style='clear:both'></div>"
       "<div id=h style='margin-top:40px'>h</div></section>",
       {{"c", 0, 21, 800, 0}, {"h", 0, 61, 800, 10}}},
      {"an empty block clearing a float above its parent's edge and margins collapses through",
       "<section style='display:flow-root'><div style='float:left;width:10px;height:4px'></div>"
       "<p style='margin:0 0 5px;height:16px'></p><div id=c style='clear:both'></div>"
       "<div id=h style='margin-top:40px'>h</div></section>",
       {{"c", 0, 21, 800, 0}, {"h", 0, 56, 800, 10}}},
      {"the edge an empty cleared block is measured from is its parent's border edge",
       "<section style='display:flow-root;padding-top:20px'>"
       "<div style='float:left;width:10px;height:4px'></div>"
       "<p style='margin:0 0 5px;height:16px'></p>"
       "<div id=c style='clear:both'></div>"
       "<div id=h style='margin-top:40px'>h</div></section>",
       {{"c", 0, 41, 800, 0}, {"h", 0, 81, 800, 10}}},
      {"a cleared empty block's own margins start at its margin edge and collapse with the next",
       "<section style='display:flow-root'><div style='float:left;width:50px;height:120px'></div>"
       "<p style='margin:16px 0;height:16px'></p>"
       "<div id=c style='clear:left;margin-top:8px;margin-bottom:12px'></div>"
       "<div id=g style='float:right;width:40px;height:10px'></div>"
       "<div id=h style='margin-top:21px'>h</div></section>",
       {{"c", 0, 120, 800, 0}, {"g", 760, 124, 40, 10}, {"h", 0, 133, 800, 10}}},
      {"the children of a display: contents box are flex items of its parent",
       "<div style='display:flex;width:200px'><div style='display:contents'><span id=a>ab</span>"
       "<span id=b style='flex:1'>c</span></div><span id=c>d</span></div>",
       {{"a", 0, 0, 20, 10}, {"b", 20, 0, 170, 10}, {"c", 190, 0, 10, 10}}},
      {"a display: contents box's margins, borders and padding make no room",
       "<section style='display:contents;margin:50px;padding:10px;border:5px solid'>"
       "<p id=a style='margin:0'>x</p></section><div id=b>y</div>",
       {{"a", 0, 0, 800, 10}, {"b", 0, 10, 800, 10}}},
      {"the text of a display: contents span flows on the lines of its parent",
       "<p id=p style='margin:0'>a <span style='display:contents'>b <b id=b>c</b></span> d</p>",
       {{"p", 0, 0, 800, 10}, {"b", 40, 0, 10, 10}}},
      {"a table of an automatic width narrows beside a float down to its columns' minimum",
       "<div style='width:200px'><div style='float:right;width:100px;height:30px'></div>"
       "<table id=t><tr><td id=c>aaa bbb ccc</td></tr></table></div>",
       {{"t", 0, 0, 100, 26}, {"c", 2, 2, 96, 22}}},
      {"a bottom-aligned image taller than its line grows the line upwards",
       "<p id=p style='margin:0'><span id=s>bottom <img id=i width=20 height=50 "
       "style='vertical-align:bottom'> x</span></p>",
       {{"p", 0, 0, 800, 50}, {"s", 0, 40, 110, 10}, {"i", 70, 0, 20, 50}}, 1},
      {"a bottom-aligned span aligns the bottom of its whole subtree with the line's",
       "<p id=p style='margin:0'><span id=s style='vertical-align:bottom;padding:3px;"
       "border:1px solid'>low <span id=b style='font-size:30px'>big</span></span> "
       "<img width=20 height=60></p>",
       {{"p", 0, 0, 800, 62}, {"s", 0, 44, 138, 18}, {"b", 44, 32, 90, 30}}, 1},
      {"top- and bottom-aligned images taller than the line grow it each their way",
       "<p id=p style='margin:0'><span id=s>top <img id=i width=20 height=50 "
       "style='vertical-align:top'> x <img id=j width=20 height=70 style='vertical-align:bottom'>"
       "</span></p>",
       {{"p", 0, 0, 800, 70}, {"s", 0, 60, 110, 10}, {"i", 40, 0, 20, 50}, {"j", 90, 0, 20, 70}},
       1},
      {"the tallest of the boxes aligned with the line's edges is taken first",
       "<p id=p style='margin:0'><span id=s>top <img id=i width=20 height=70 "
       "style='vertical-align:top'> x <img id=j width=20 height=50 style='vertical-align:bottom'>"
       "</span></p>",
       {{"p", 0, 0, 800, 70}, {"s", 0, 0, 110, 10}, {"i", 40, 0, 20, 70}, {"j", 90, 20, 20, 50}},
       1},
      {"an image without a natural size keeps its width and height attributes' ratio",
       "<div style='width:100px'><img id=i width=200 height=100 style='max-width:100%;"
       "height:auto'></div>",
       {{"i", 0, 0, 100, 50}}},
      {"an image sits on the baseline by its bottom margin edge",
       "<div id=d><img id=i width=20 height=20 style='margin:5px'>x</div>",
       {{"d", 0, 0, 800, 32}, {"i", 5, 5, 20, 20}}},
      {"a line's ending break stands after its last item, on the baseline",
       "<div id=d style='text-align:center;width:100px'><img width=40 height=30><br id=b>text"
       "</div>",
       {{"d", 0, 0, 100, 42}, {"b", 70, 22, 0, 10}}},
      {"auto columns below their maximum widths grow from their minimums by what the maximums add",
       "<table style='width:200px'><tr><td id=a>aaaa bb</td><td id=b>cccccccccc dddddddddd</td>"
       "</tr></table>",
       {{"a", 2, 2, 52.703125f, 22}, {"b", 56.703125f, 2, 141.296875f, 22}}},
      {"a line break moves with its line when a cell centres its content",
       "<table><tr><td style='height:40px'>a<br id=b>b</td></tr></table>",
       {{"b", 13, 13, 0, 10}},
       1.0f},
      {"an inline table sits on its first row's baseline",
       "<div id=d><span id=t style='display:inline-table;border:1px solid'>"
       "<span style='display:table-cell'>x</span></span> y</div>",
       {{"d", 0, 0, 800, 12}, {"t", 0, 0, 12, 12}}},
      {"a minimum width counts in what an inline block asks of its container",
       "<div><span id=o style='display:inline-block'>ab <span id=i style='display:inline-block;"
       "min-width:30px;padding:0 4px'>3</span></span></div>",
       {{"o", 0, 0, 68, 10}, {"i", 30, 0, 38, 10}}},
      {"a nowrap span goes to the next line whole and overflows there",
       "<div style='width:100px'>aa <span id=s style='white-space:nowrap'>bb cc dd ee</span> ff"
       "</div><div style='width:100px'><span id=t style='white-space:nowrap'>bb cc dd ee</span>"
       "</div>",
       {{"s", 0, 10, 110, 10}, {"t", 0, 30, 110, 10}},
       1.0f},
      {"a percentage width is cut to the 1/64 px grid",
       "<div style='width:99px'><div id=a style='width:30%'>x</div></div>",
       {{"a", 0, 0, 29.6875f, 10}}},
      {"a cell's percentage height makes a percentage row of the height between the spacings",
       "<table style='height:100px'><tr id=a><td style='height:25%'>a</td></tr><tr id=b>"
       "<td>b</td></tr></table>",
       {{"a", 2, 2, 12, 24}, {"b", 2, 28, 12, 70}}},
      {"percentage columns are cut to the 1/64 px grid",
       "<table style='width:300px'><tr><td id=a>a</td><td id=b style='width:30%'>b</td>"
       "<td id=c style='width:30%'>c</td></tr></table>",
       {{"a", 2, 2, 116.8125f, 12}, {"b", 120.8125f, 2, 87.59375f, 12},
        {"c", 210.40625f, 2, 87.59375f, 12}}},
      {"a first child that clears floats keeps its margins apart from its parent's",
       "<div id=o><div id=f style='float:left;width:50px;height:40px'></div>"
       "<div id=a style='clear:left;margin-top:20px'>x</div></div>",
       {{"o", 0, 0, 800, 50}, {"f", 0, 0, 50, 40}, {"a", 0, 40, 800, 10}}},
      {"a first child that clears sits at the floats' bottom even when its margin reaches past",
       "<div style='float:left;width:50px;height:10px'></div><div id=o>"
       "<div id=a style='clear:left;margin-top:30px'>x</div></div>",
       {{"o", 0, 0, 800, 20}, {"a", 0, 10, 800, 10}}},
      {"a float with no room beside the content of its line goes below the line",
       "<div style='width:100px'><span id=i style='display:inline-block;width:80px;height:10px'>"
       "</span><span id=f style='float:left;width:50px;height:10px'></span> <span id=t>ab</span>"
       "</div>",
       {{"i", 0, 0, 80, 10}, {"f", 0, 12, 50, 10}, {"t", 50, 12, 20, 10}},
       1.0f},
      {"a float after one that went below its line goes below it too, though it would fit",
       "<div style='width:100px'><span id=i style='display:inline-block;width:80px;height:10px'>"
       "</span><span id=r style='float:right;width:30px;height:10px'></span>"
       "<span id=l style='float:left;width:10px;height:10px'></span></div>",
       {{"i", 0, 0, 80, 10}, {"r", 70, 12, 30, 10}, {"l", 0, 12, 10, 10}},
       1.0f},
      {"a float after inline content is placed on its line, beside what came before",
       "<div style='width:200px'><div>a</div><span id=i style='display:inline-block;width:50px;"
       "height:10px'></span><div id=f style='float:left;width:30px;height:10px'></div></div>",
       {{"i", 30, 10, 50, 10}, {"f", 0, 10, 30, 10}}},
      {"a line that the floats leave too narrow for its first word moves down to where it fits",
       "<div style='width:100px'><div style='float:left;width:70px;height:10px'></div>"
       "<div style='float:right;width:10px;height:20px'></div><span id=s>abcd</span></div>",
       {{"s", 0, 10, 40, 10}},
       1.0f},
      {"a shrink-to-fit box holds a float and the text beside it on one line",
       "<div id=o style='display:inline-block'><span id=f style='float:right'>ab</span>cd ef"
       "</div>",
       {{"o", 0, 0, 70, 10}, {"f", 50, 0, 20, 10}}},
      {"a space that did not fit before a wrap still counts in the unbroken width",
       "<div style='position:relative;width:100px'><div id=o style='position:absolute'>"
       "<div id=f style='float:left;width:50%;height:10px'></div><div id=t>abcde fg</div></div>"
       "</div>",
       {{"o", 0, 0, 80, 20}, {"f", 0, 0, 40, 10}, {"t", 0, 0, 80, 20}}},
      {"min-height wins over a smaller max-height",
       "<div id=a style='height:50px;max-height:20px;min-height:30px'></div>",
       {{"a", 0, 0, 800, 30}}},
      {"letter spacing follows every character, word spacing every space",
       "<div><span id=s style='letter-spacing:2px'>abc</span> "
       "<span id=w style='word-spacing:5px'>a b</span></div>",
       {{"s", 0, 0, 36, 10}, {"w", 46, 0, 35, 10}},
       1.0f},
      {"a percentage vertical-align is of the image's line-height",
       "<div id=d style='line-height:20px'>x<img id=i style='vertical-align:-50%;width:10px;"
       "height:10px'></div>",
       {{"d", 0, 0, 800, 23}, {"i", 10, 13, 10, 10}},
       1.0f},
      {"super and sub move an image's own baseline, its bottom edge",
       "<div id=d>x<img id=i style='vertical-align:super;width:10px;height:10px'>"
       "<img id=j style='vertical-align:sub;width:10px;height:10px'></div>",
       {{"d", 0, 0, 800, 17.328125f}, {"i", 10, 0, 10, 10}, {"j", 20, 7.328125f, 10, 10}},
       1.0f},
      {"percentage offsets of a positioned box are cut to the 1/64 px grid",
       "<div style='position:relative;width:99px;height:10px'><div id=a style='position:absolute;"
       "left:10%;right:10%;height:5px'></div></div>",
       {{"a", 9.890625f, 0, 79.21875f, 5}}},
      {"an absolutely positioned box among inline content keeps its line whole",
       "<div id=p>ab <em id=e style='position:absolute'>cd</em> ef</div>",
       {{"p", 0, 0, 800, 10}, {"e", 30, 0, 20, 10}}},
      {"an absolutely positioned box among inline content moves with its line's alignment",
       "<div style='text-align:center;width:100px'>ab<span id=a style='position:absolute'>x"
       "</span> cd</div><div style='text-align:right;width:100px'>ab "
       "<em id=b style='position:absolute'>x</em>cd</div>",
       {{"a", 45, 0, 10, 10}, {"b", 80, 10, 10, 10}}},
      {"a line break is a zero-width box in its line",
       "<div>aa<br id=b1>bb<br><br>cc <span style='font-size:20px'>dd<br id=b4>ee</span></div>",
       {{"b1", 20, 0, 0, 10}, {"b4", 70, 30, 0, 20}},
       1.0f},
      {"an empty span alone in a cell is a zero-size box where the centred content starts",
       "<table id=t style='border-spacing:3px;font-size:16px'><tr><td style='border:1px solid;"
       "padding:4px'><span id=s></span></td><td style='border:1px solid;padding:4px'>&nbsp;</td>"
       "</tr></table>",
       {{"t", 0, 0, 45.015625f, 32}, {"s", 8, 16, 0, 0}}},
      {"empty spans alone in a block are zero-size boxes at its top",
       "<div id=d style='padding:5px'><span id=s><span id=k></span></span></div>",
       {{"d", 0, 0, 800, 10}, {"s", 5, 5, 0, 0}, {"k", 5, 5, 0, 0}}},
      // An inline box's fragment on each line is its own content area (its font's ascent and
      // descent) grown by its vertical padding and borders: a taller child makes the line
      // taller, not the inline around it.
      {"a link around an image is its own line fragment",
       "<div id=d><a id=a href='#'><img id=i width=40 height=40></a></div>",
       {{"d", 0, 0, 800, 42}, {"a", 0, 32, 40, 10}, {"i", 0, 0, 40, 40}}},
      {"a span around an inline block is its own line fragment",
       "<div id=d>a <span id=s>b <span id=k style='display:inline-block;width:20px;"
       "height:30px'></span> c</span></div>",
       {{"d", 0, 0, 800, 32}, {"s", 20, 22, 60, 10}, {"k", 40, 0, 20, 30}}},
      {"a small-font span around a big-font span is its own font's height",
       "<div id=d><span id=s style='font-size:10px'>a <span id=b style='font-size:30px'>B</span>"
       "</span></div>",
       {{"d", 0, 0, 800, 30}, {"s", 0, 16, 50, 10}, {"b", 20, 0, 30, 30}}},
      {"an inline's padding and borders grow its own fragment, not the taller child's",
       "<div id=d><span id=s style='padding:2px;border:3px solid'>a <span id=k "
       "style='display:inline-block;width:10px;height:40px'></span></span></div>",
       {{"d", 0, 0, 800, 42}, {"s", 0, 27, 40, 20}, {"k", 25, 0, 10, 40}}},
      {"a middle-aligned image inside a span leaves the span its font's height",
       "<div id=d><span id=s>a <img id=i width=10 height=40 style='vertical-align:middle'>"
       "</span></div>",
       {{"d", 0, 0, 800, 40}, {"s", 0, 14.5f, 30, 10}, {"i", 20, 0, 10, 40}},
       1.0f},
      {"a top-aligned image inside a span leaves the span its font's height",
       "<div id=d><span id=s>a <img id=i width=10 height=40 style='vertical-align:top'></span>"
       " b</div>",
       {{"d", 0, 0, 800, 40}, {"s", 0, 0, 30, 10}, {"i", 20, 0, 10, 40}}},
      {"links holding an image and an inline block reaching below the line",
       "<div id=d><a id=a href='#'>a <img id=i width=10 height=40> b</a> <a id=c href='#'>"
       "<span id=k style='display:inline-block;height:25px'>k</span></a></div>",
       {{"d", 0, 0, 800, 57}, {"a", 0, 32, 50, 10}, {"i", 20, 0, 10, 40}, {"c", 60, 32, 10, 10},
        {"k", 60, 32, 10, 25}}},
      // A line that holds only an empty inline box is empty unless the box has a margin,
      // border or padding along the line (its vertical ones alone leave the line empty).
      {"an empty span with padding holds a line",
       "<div id=d style='font-size:16px'><span id=s style='padding:5px'></span></div>",
       {{"d", 0, 0, 800, 16}, {"s", 0, -5, 10, 26}},
       1.0f},
      {"an empty span with borders holds a line",
       "<div id=d style='font-size:16px'><span id=s style='border:2px solid'></span></div>",
       {{"d", 0, 0, 800, 16}, {"s", 0, -2, 4, 20}},
       1.0f},
      {"an empty span with side margins holds a line",
       "<div id=d style='font-size:16px'><span id=s style='margin:0 4px'></span></div>",
       {{"d", 0, 0, 800, 16}, {"s", 4, 0, 0, 16}},
       1.0f},
      {"an empty span with vertical padding alone leaves the line empty",
       "<div id=d style='font-size:16px'><span id=s style='padding:6px 0'></span></div>",
       {{"d", 0, 0, 800, 0}}},
      {"a space after an empty span with side padding still starts the line",
       "<div id=d style='font-size:16px'><span id=s style='padding-left:5px'></span> "
       "<b id=t>text</b></div>",
       {{"d", 0, 0, 800, 16}, {"s", 0, 0, 5, 16}, {"t", 5, 0, 64, 16}},
       1.0f},
      {"an empty span with side padding after a break starts the next line",
       "<div id=d style='font-size:16px'>text<br><span id=s style='padding:0 5px'></span></div>",
       {{"d", 0, 0, 800, 32}, {"s", 0, 16, 10, 16}},
       1.0f},
      // A float is at least as wide as its content's narrowest width (shrink-to-fit), even in
      // a container of no width: text that breaks anywhere is its widest character.
      {"a float breaking anywhere in a container of no width",
       "<div style='width:0;font-size:16px'><div id=f style='float:left;"
       "overflow-wrap:anywhere'>abcdef</div></div>",
       {{"f", 0, 0, 16.015625f, 96}}},
      {"a padded float breaking anywhere in a container of no width",
       "<div style='width:0;font-size:16px'><div id=f style='float:left;"
       "overflow-wrap:anywhere;padding:0 3px'>abc</div></div>",
       {{"f", 0, 0, 22.015625f, 48}}},
  };
  // No face is passed, so the table runs with the box font. Table widths follow from it in the
  // same way: in a 200 px table three 2 px spacings leave 194 for two columns with minimums of 42
  // and 102 and maximums of 72 and 212. The 50 px left over are shared as 30 to 110, the room
  // between each minimum and maximum. The first column gains 50 * 30 / 140 = 10.714, cut to
  // 10.703125, and is 52.703125 wide; the last takes the rest, 141.296875, so that the columns
  // fill the table exactly.
  expect_boxes(cases);
}

// A face with a line gap (Liberation Sans' vertical metrics: at 16 px a 14 px ascent, 3 px
// descent and 1 px gap, an 18 px normal line; the box font's advances): the gap is leading, half
// of it rounded down above the ascent, so the odd pixel lies below the descent, and an inline
// box covers the ascent and descent alone. Tops and heights as Chromium lays such lines out in
// that face (its control font).
TEST(VisualFormatting, LineGapIsLeadingBelowTheBaseline) {
  // At 16 px the line has 14 px above the baseline and 3 + 1 below. An image 16 px high therefore
  // makes a line of 16 + 4 = 20; with the gap above the ascent it would be 16 + 3 = 19. The 5 px
  // inline block ends on the baseline, so it starts at 14 - 5 = 9. A 22 px line has 22 - 17 = 5 px
  // of leading, 2 above and 3 below, so the span starts at 2. The cases keep the 1/64 tolerance,
  // because a looser one would hide the single pixel they are about.
  const std::vector<Case> cases = {
      {"a span on a normal line",
       "<div id=d style='font-size:16px'><span id=s>ab</span></div>",
       {{"d", 0, 0, 800, 18}, {"s", 0, 0, 32, 17}}},
      {"an image on the baseline beside text",
       "<div id=d style='font-size:16px'><img id=i width=16 height=16> ab</div>",
       {{"d", 0, 0, 800, 20}, {"i", 0, 0, 16, 16}}},
      {"an inline block on the baseline, 14 px below the line's top",
       "<div id=d style='font-size:16px'>ab <span id=k style='display:inline-block;width:10px;"
       "height:5px'></span></div>",
       {{"d", 0, 0, 800, 18}, {"k", 48, 9, 10, 5}}},
      {"a taller line shares its leading, the odd pixel below",
       "<div id=d style='font-size:16px;line-height:22px'><span id=s>ab</span></div>",
       {{"d", 0, 0, 800, 22}, {"s", 0, 2, 32, 17}}},
  };
  // A lambda without captures converts to the plain function pointer that expect_boxes takes; one
  // that captured something would not. It is called once for each case, on the host of that case's
  // page, so it has to set the whole face each time.
  expect_boxes(cases, [](testing::BoxFontHost& h) {
    // In parts of an em: 16 * 1854 / 2048 is 14.48, which becomes 14 px. The float literal matters
    // here and in the next two lines, since a division of two integers would give 0.
    h.ascent_em = 1854.0f / 2048;
    // 16 * 434 / 2048 is 3.39, so 3 px. With the ascent it makes the 17 px that an inline box
    // covers whatever the line's height is, as the span on the 22 px line shows.
    h.descent_em = 434.0f / 2048;
    // 16 * 67 / 2048 is 0.52, which becomes 1 px and brings the normal line to 18. Half of a
    // single pixel rounds down to 0 above the ascent, so the text starts at the very top of the
    // line.
    h.line_gap_em = 67.0f / 2048;
  });
}

// getBoundingClientRect of a display: contents element, and of an image with display none or
// contents, is all zero in the browser: they have no box.
TEST(VisualFormatting, ElementsWithoutBoxes) {
  // Works on a page directly and not through expect_boxes, because rect_of records a failure for
  // an element without a box, and that is the very result wanted here.
  LayoutPage p;
  // Three ways to have no box. The div's paragraph does get one, yet the div must not report its
  // child's rectangle as its own. An image has no contents that could take its place, so display:
  // contents removes it just as display: none does. Both images carry a width and height, which
  // must not be enough to bring a box about.
  p.load("<!DOCTYPE html><div id=c style='display:contents'><p>x</p></div>"
         "<img id=i style='display:contents' width=10 height=10>"
         "<img id=n style='display:none' width=10 height=10>", kSheet);
  // Lookups read the result of a layout, so it has to run first; otherwise a missing box would say
  // nothing about the display values.
  p.layout(800);
  // Tests for an empty optional and not for a rectangle of zeros. An empty span alone in a block
  // does have a box of zero size at the content's start, 5, 5 in a block with 5 px of padding, and
  // the two must stay distinguishable. The id is streamed into the message because the loop shares
  // one expectation.
  for (const char* id : {"c", "i", "n"})
    EXPECT_FALSE(p.lx().element_rect(p.by_id(id)).has_value()) << id;
}

}  // namespace
}  // namespace vellum::layout
