/*
 * Lays out small HTML pages at a fixed width and compares the border boxes of chosen elements with
 * numbers written beside each page. Two tests each hold a table of cases and pass its rows one by
 * one to a shared checker. The checker builds a page for the row, loads the markup and style
 * sheet, runs layout, and only then reads geometry back by element id. The content box from layout
 * is widened by padding and borders, then the result and the expected box are turned into short
 * text and compared as strings. A mismatch is reported without stopping the run, and rows share no
 * page, so one wrong rule does not hide or disturb the rows after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

// One element to measure and the rectangle it must have. The border box is used because that is
// what getBoundingClientRect reports, while layout hands back content boxes, so the two sides meet
// only after border_box has added padding and borders. The struct is filled by position, as in
// {"a", {10, 12, 100, 20}}: swapping or inserting fields changes what the rows in both tables
// mean.
struct Box {
  // The bare id attribute, without the # that selectors use; the failure message adds that sign
  // itself. It has to match an id in the same row's markup, because it is the key for both lookups
  // in border_box. Ids such as g and a return in row after row, which works because a page holds
  // one row's markup only.
  const char* id;
  // Given as x, y, width, height. The box may lie outside its parent and start below zero: an item
  // 388 wide, centred in a column 89 wide, starts at (89 - 388) / 2 = -149.5. Clipping does not
  // shorten it either, so a child 48 wide inside an overflow:hidden item 10 wide is still listed
  // as 48. Sizes stop at 0: with top 80 and bottom 40 in a parent 100 high, 100 - 80 - 40 = -20
  // becomes a height of 0.
  Position expected;  // border box in document coordinates
};

// A complete page and what must come out of it. Rows are filled by position, and the first three
// fields share one type, so markup and css put in the wrong order still compile and show up only
// as wrong boxes. The pointers refer to string literals, which live for the whole program, so a
// row can be held or passed by reference without owning its text. None of the three may be null:
// markup is appended to a std::string, which needs a real string.
struct SizingCase {
  // Names the layout rule the row pins down, and is what identifies the row in a failure, since a
  // whole table runs inside one test. Some rows of the second table continue the sentence of the
  // row before, with openings such as "and so a column of an inline-grid" or "whose percentage
  // padding is of the area's width". Those make sense only in their present order, so a row moved
  // or inserted among them needs its wording checked.
  const char* rule;
  // Body content only, as the doctype is put in front when the page is loaded. Tags follow each
  // other without spaces on purpose: between inline-level boxes a space would become part of the
  // line and push the next box along. In the row with two inline-grids side by side, the second is
  // expected at x 205, exactly where the first, 205 wide, ends. Attributes are unquoted or in
  // single quotes so that the C++ literal needs no escapes.
  const char* markup;
  // The row's own style sheet, often split over several literals that the compiler joins with
  // nothing between them. A piece that starts a new selector or value therefore carries its own
  // leading or trailing space, while a split inside a token, such as 1 followed by px, must have
  // none. Selector rank matters when editing: #g>div outranks #a, so a child that has to differ
  // from its siblings in a property set by #g>div needs a style attribute or a stronger selector.
  const char* css;
  // The elements to check, in the order their failures are reported. It need not name each element
  // of the page, and those left out are not compared at all: the row about a grid that spreads its
  // rows twice lists the items but not the three grids. An empty list would make a row pass
  // without checking anything. The number of boxes differs from row to row, hence a vector and not
  // a fixed array.
  std::vector<Box> boxes;
};

std::string text(const Position& p) {
  // Room for the longest possible result. A double printed with %g takes at most 13 characters, as
  // in -1.17549e-308, so four of them, three spaces and the terminator need 4 * 13 + 3 + 1 = 56
  // bytes. Adding a fifth number would still fit, but a format with more digits, or %f, which can
  // write hundreds of digits for a huge value, would need this size worked out again.
  char b[96];
  // The casts give %g the double it expects whatever arithmetic type Position uses. Trailing zeros
  // and a bare decimal point are dropped, so {10, 12, 100, 20} becomes "10 12 100 20" and 220.5
  // stays "220.5". Negative zero prints as "-0", which as text differs from "0" although the two
  // numbers are equal. The write is bounded by the size of b and is always terminated.
  snprintf(b, sizeof b, "%g %g %g %g", static_cast<double>(p.x), static_cast<double>(p.y),
           static_cast<double>(p.width), static_cast<double>(p.height));
  // Converting to std::string copies the characters before the local array goes away, so the
  // caller gets text it owns.
  return b;
}

// An element's border box in document coordinates.
Position border_box(LayoutPage& p, const char* id) {
  // This is the content box, without padding or borders, which is why the return below has to
  // widen it. For the border-box grid of height 100 with 5 px padding and a 5 px border, the row
  // expects an item filling the content box at {10, 10, 480, 80}, while the grid itself is listed
  // as {0, 0, 500, 100}. The position must already include shifts such as top and left on a
  // relative box, since nothing here adds them: the first row of the first table expects 10 and 12
  // from exactly that.
  const Position content = p.placement(id);
  // Padding and borders are read after layout because they have to be the pixels layout used, not
  // the declared values. In the row with padding:0 10% in a grid area 200 wide, the padding is 20
  // on the left and 20 on the right, and with 3 px borders a cell 122 wide makes its item 122 + 20
  // + 20 + 3 + 3 = 168. A percentage still unresolved here, or resolved against the grid's own
  // width of 100, would give another number.
  const RenderItem& r = p.item(id);
  // The origin moves by the left and top sides only, while the size takes both sides of its axis.
  // With padding:4px 1px 20px 2px, no border and no content height, a content box at x 2, width
  // 497 and height 0 becomes x 2 - 2 = 0, width 497 + 2 + 1 = 500 and height 0 + 4 + 20 = 24.
  // Margins are left out, as a border box ends at the border: a block with margin:10px 0 and
  // height 20 is expected at y 10 with height 20, not 40.
  return {content.x - r.padding.left - r.borders.left, content.y - r.padding.top - r.borders.top,
          content.width + r.padding.left + r.padding.right + r.borders.left + r.borders.right,
          content.height + r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom};
}

// Runs one row from start to end. The order is fixed: the markup and sheet are loaded, then laid
// out, and only then can border_box read positions, since those come from the layout. It returns
// nothing and does not stop at a mismatch, so the calling loops go on to the next row whatever
// happened in this one. Failures are added straight to the running gtest test, so it has to be
// called from within one.
void expect_boxes(const SizingCase& c) {
  // A new page for each row, destroyed when the row is done. The rows use the same few ids and
  // give them quite different styles: #a is a grid item in one, an absolutely positioned box in
  // the next. Sharing a page would let one row's elements or rules reach another, and would make
  // results depend on the order of the table.
  LayoutPage p;
  // In standards mode, as the browser laid the pages out.
  p.load(std::string("<!doctype html>") + c.markup, c.css);
  // The width the expected numbers were taken at. A block or grid of auto width comes out 500
  // wide, and outermost percentages are of it: the grid with width:20% is 100 wide. The item
  // inside it is 280 wide, which sizes the column to 280, and max-width:70% of that area gives the
  // expected 196. Another width here would make such rows fail although the engine had not
  // changed. The call belongs after load and before the loop that measures.
  p.layout(500);
  // The boxes are read from one finished layout, so their order affects only the order of
  // messages. When several fail in a row, the outer box is often the useful one to look at first,
  // because a container of the wrong size moves or resizes the items in it, and rows generally
  // list containers ahead of their contents.
  for (const Box& b : c.boxes) {
    // Both sides go through the same formatter, so rounding treats them alike: an expected 44.7969
    // and a laid-out 44.796875 both read 44.7969. Comparing the raw numbers would reject that
    // pair. Formatting only one side, or giving the two sides different precision, would break the
    // rows whose expected values are written with six digits. The strings are kept in variables
    // because the message prints them too.
    const std::string got = text(border_box(p, b.id)), want = text(b.expected);
    // ADD_FAILURE marks the test as failed but lets it continue, so the remaining boxes and rows
    // are still checked in the same run. The source position gtest prints is that of this
    // statement and thus the same for all rows; the rule text and the id are what lead back to the
    // row. If relative offsets were ignored, the message would read "a relative grid item is
    // shifted by its offsets: #a is 0 0 100 20, not 10 12 100 20".
    if (got != want) ADD_FAILURE() << c.rule << ": #" << b.id << " is " << got << ", not " << want;
  }
}

// Small pages of grid items, positioned boxes, tables, inline-blocks and aspect ratios, each
// with the border boxes Chromium gives them at 500 px (getBoundingClientRect, recorded once with
// Debian's chromium-headless-shell over testdata/layout/box.ttf at 10 px, in standards mode,
// under this fixture's master sheet with the browser's body margin, table spacing and cell
// padding set to 0). Each row is a page the engine laid out otherwise before.
TEST(BrowserSizing, GridPositionedTableAndRatioPages) {
  // Rows with inline-level boxes depend on the test font as well as on the rule: an inline-block
  // 10 high makes its parent 12 high, because the line keeps 2 px below the baseline. Most other
  // numbers can be worked out by hand. With height:72px and three rows of minmax(16px,auto), 72 -
  // 3 * 16 = 24 is free; only the first row, holding an item 137 high, can grow, so the rows are
  // 40, 16 and 16. The empty item centred by auto margins in the third lands at 40 + 16 + 8 = 64.
  const SizingCase cases[] = {
      {"a relative grid item is shifted by its offsets",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;grid-template-columns:100px}"
       " #a{position:relative;top:12px;left:10px;height:20px}",
       {{"g", {0, 0, 500, 20}}, {"a", {10, 12, 100, 20}}}},
      {"a block's auto width follows its height through the ratio",
       "<div id=a></div>",
       "#a{height:50px;aspect-ratio:2}",
       {{"a", {0, 0, 100, 50}}}},
      {"an unstretched grid item's width follows its height",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;grid-template-columns:200px;justify-items:start}"
       " #a{aspect-ratio:2;height:30px}",
       {{"g", {0, 0, 500, 30}}, {"a", {0, 0, 60, 30}}}},
      {"max-height holds a height made from the width",
       "<div id=a></div>",
       "#a{width:100px;aspect-ratio:1;max-height:50px}",
       {{"a", {0, 0, 100, 50}}}},
      {"min-height carried to the width through the ratio",
       "<div id=w><div id=a></div></div>",
       "#w{width:100px} #a{aspect-ratio:2;min-height:80px}",
       {{"w", {0, 0, 100, 80}}, {"a", {0, 0, 160, 80}}}},
      {"a percentage height of a grid area",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;grid-template-rows:60px} #a{height:50%}",
       {{"g", {0, 0, 500, 60}}, {"a", {0, 0, 500, 30}}}},
      {"a percentage height of a table cell's height",
       "<table><tr><td id=c><div id=a></div></td></tr></table>",
       "#c{height:40px;vertical-align:top} #a{height:50%;width:10px}",
       {{"c", {0, 0, 10, 40}}, {"a", {0, 0, 10, 20}}}},
      {"a percentage top against an auto height is auto",
       "<div id=w><div id=a></div></div>",
       "#a{position:relative;top:50%;height:10px}",
       {{"w", {0, 0, 500, 10}}, {"a", {0, 0, 500, 10}}}},
      {"inline auto margins centre a grid item",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;width:400px} #a{width:20px;height:10px;margin:0 auto}",
       {{"g", {0, 0, 400, 10}}, {"a", {190, 0, 20, 10}}}},
      {"a grid item holds its last child's bottom margin",
       "<div id=g><div id=a><div id=b></div></div></div>",
       "#g{display:grid} #b{margin:10px 0;height:20px}",
       {{"g", {0, 0, 500, 40}}, {"a", {0, 0, 500, 40}}, {"b", {0, 10, 500, 20}}}},
      {"a grid item's percentage margins are of the grid's width",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;width:400px} #a{margin:10%;height:10px}",
       {{"g", {0, 0, 400, 90}}, {"a", {40, 40, 320, 10}}}},
      {"an auto-width inline-block's percentage margins are of its containing block",
       "<div id=w><div id=a><div id=b></div></div></div>",
       "#w{width:400px} #a{display:inline-block;margin:10%} #b{width:20px;height:10px}",
       {{"w", {0, 0, 400, 92}}, {"a", {40, 40, 20, 10}}, {"b", {40, 40, 20, 10}}}},
      {"fr rows of an auto height share by the largest item per fr",
       "<div id=g><div id=a style='height:20px'></div><div id=b style='height:40px'></div></div>",
       "#g{display:grid;grid-template-rows:1fr 1fr}",
       {{"g", {0, 0, 500, 80}}, {"a", {0, 0, 500, 20}}, {"b", {0, 40, 500, 40}}}},
      {"fr columns of a shrinking grid keep their minimums per fr",
       "<div id=g></div>",
       "#g{display:inline-grid;grid-template-columns:minmax(50px,1fr) minmax(0,1fr);height:10px}",
       {{"g", {0, 0, 100, 10}}}},
      {"a percentage row of an auto-height grid is auto",
       "<div id=g><div id=a style='height:30px'></div><div id=b style='height:5px'></div></div>",
       "#g{display:grid;grid-template-rows:50% 10px}",
       {{"g", {0, 0, 500, 40}}, {"a", {0, 0, 500, 30}}, {"b", {0, 20, 500, 5}}}},
      {"a percentage column contributes nothing to a shrinking grid",
       "<div id=g></div>",
       "#g{display:inline-grid;grid-template-columns:50% 100px;height:10px}",
       {{"g", {0, 0, 100, 10}}}},
      {"items stretch to a grid's min-height",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;min-height:100px}",
       {{"g", {0, 0, 500, 100}}, {"a", {0, 0, 500, 100}}}},
      {"items stretch to a grid held by max-height",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;height:200px;max-height:100px}",
       {{"g", {0, 0, 500, 100}}, {"a", {0, 0, 500, 100}}}},
      {"items stretch to a border-box grid's content height",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;box-sizing:border-box;height:100px;padding:5px;border:5px solid}",
       {{"g", {0, 0, 500, 100}}, {"a", {10, 10, 480, 80}}}},
      {"a height from insets is never negative",
       "<div id=w><div id=a></div></div>",
       "#w{position:relative;height:100px} #a{position:absolute;top:80px;bottom:40px;width:10px}",
       {{"w", {0, 0, 500, 100}}, {"a", {0, 80, 10, 0}}}},
      {"a border-box width is never below padding and border",
       "<div id=w><div id=a></div></div>",
       "#w{position:relative;height:100px}"
       " #a{position:absolute;box-sizing:border-box;width:1px;padding:0 8px;height:10px}",
       {{"w", {0, 0, 500, 100}}, {"a", {0, 0, 16, 10}}}},
      {"an absolute child's static position follows justify-content",
       "<div id=w><div id=a></div></div>",
       "#w{display:flex;justify-content:flex-end;width:400px;height:50px}"
       " #a{position:absolute;width:10px;height:10px}",
       {{"w", {0, 0, 400, 50}}, {"a", {390, 0, 10, 10}}}},
      {"an empty table keeps its set size",
       "<table id=t></table>",
       "#t{width:300px;height:40px;border-spacing:2px}",
       {{"t", {0, 0, 300, 40}}}},
      {"an empty table drops its border spacing",
       "<table id=t></table>",
       "#t{border-spacing:2px;padding:3px}",
       {{"t", {0, 0, 6, 6}}}},
      {"an inline-block's percentage min-width",
       "<div id=w><div id=a></div></div>",
       "#w{width:400px} #a{display:inline-block;min-width:50%;height:10px}",
       {{"w", {0, 0, 400, 12}}, {"a", {0, 0, 200, 10}}}},
      {"an inline-block of blocks without lines has its baseline at its margin bottom",
       "<div id=w><div id=a><div style='height:10px'></div></div><span id=s"
       " style='display:inline-block'>x</span></div>",
       "#w{line-height:10px} #a{display:inline-block;width:10px;margin-bottom:6px}",
       {{"w", {0, 0, 500, 18}}, {"a", {0, 0, 10, 10}}, {"s", {10, 8, 10, 10}}}},
      {"a cell of a set height holding an empty block does not grow by the baseline offset",
       "<table><tr><td id=c style='height:45px'><div></div></td><td id=d>x</td></tr></table>",
       "td{vertical-align:baseline}",
       {{"c", {0, 0, 0, 45}}, {"d", {0, 0, 10, 45}}}},
      {"a cell holds its last child's bottom margin and has its baseline at its content's bottom",
       "<table><tr><td id=c><div id=a style='height:45px;margin-bottom:18px'></div></td><td"
       " id=d>x</td></tr></table>",
       "td{vertical-align:baseline}",
       {{"c", {0, 0, 0, 65}}, {"a", {0, 0, 0, 45}}, {"d", {0, 0, 10, 65}}}},
      {"a relative percentage inset is of a border-box parent's content width",
       "<div id=w><div id=a></div></div>",
       "#w{box-sizing:border-box;width:400px;padding:0 20px}"
       " #a{position:relative;left:10%;height:10px}",
       {{"w", {0, 0, 400, 10}}, {"a", {56, 0, 360, 10}}}},
      {"a border-box width between insets is never below padding and border",
       "<div id=w><div id=a></div></div>",
       "#w{position:relative;height:100px}"
       " #a{position:absolute;left:0;right:0;box-sizing:border-box;width:1px;padding:0"
       " 8px;height:10px}",
       {{"w", {0, 0, 500, 100}}, {"a", {0, 0, 16, 10}}}},
      {"a width from insets is never negative",
       "<div id=w><div id=a></div></div>",
       "#w{position:relative;width:100px;height:100px}"
       " #a{position:absolute;left:80px;right:40px;height:10px}",
       {{"w", {0, 0, 100, 100}}, {"a", {80, 0, 0, 10}}}},
      {"an absolute child's static position follows align-items and a reversed direction",
       "<div id=w><div id=a></div></div>",
       "#w{display:flex;flex-direction:row-reverse;align-items:center;width:400px;height:50px}"
       " #a{position:absolute;width:10px;height:10px}",
       {{"w", {0, 0, 400, 50}}, {"a", {390, 20, 10, 10}}}},
      {"a child's percentage margins contribute nothing to a shrinking block",
       "<div id=g><div id=a></div></div>",
       "#g{display:inline-block} #a{margin:0 10%;width:30px;height:10px}",
       {{"g", {0, 0, 30, 10}}, {"a", {3, 0, 30, 10}}}},
      {"a percentage gap contributes nothing to a shrinking grid",
       "<div id=g><div id=a style='width:30px'></div><div style='width:30px'></div></div>",
       "#g{display:inline-grid;grid-template-columns:auto auto;column-gap:10%;height:10px}",
       {{"g", {0, 0, 60, 10}}, {"a", {0, 0, 30, 10}}}},
      {"an empty border-box table keeps its set size",
       "<table id=t></table>",
       "#t{width:300px;height:40px;border-spacing:2px;box-sizing:border-box;padding:5px;border:1"
       "px solid}",
       {{"t", {0, 0, 300, 40}}}},
      {"a spanning item grows the implicit column no item sized",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;grid-template-columns:50px;justify-content:start} #a{grid-column:1 /"
       " span 3;width:200px;height:10px} #b{grid-column:3;width:20px;height:10px}",
       {{"g", {0, 0, 500, 20}}, {"a", {0, 0, 200, 10}}, {"b", {180, 10, 20, 10}}}},
      {"items stretch to a grid's min-height through fr rows",
       "<div id=g><div id=a style='height:10px'></div><div id=b></div></div>",
       "#g{display:grid;grid-template-rows:1fr 3fr;min-height:100px}",
       {{"g", {0, 0, 500, 100}}, {"a", {0, 0, 500, 10}}, {"b", {0, 25, 500, 75}}}},
      {"an aspect ratio of a border-box block holds between its border-box sizes",
       "<div id=a></div>",
       "#a{box-sizing:border-box;height:50px;padding:5px;aspect-ratio:2}",
       {{"a", {0, 0, 100, 50}}}},
      {"a row's content-sized minimum takes its item past the row's fixed maximum",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;grid-template-rows:minmax(auto,87px) auto auto} #a{height:120px}",
       {{"g", {0, 0, 500, 120}}, {"a", {0, 0, 500, 120}}}},
      {"a row with a fixed minimum grows by the definite height's free space only",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;height:72px;grid-auto-rows:minmax(16px,auto)}"
       " #a{margin:auto 0 auto auto;grid-row:3 / span 1} #b{height:137px}",
       {{"g", {0, 0, 500, 72}}, {"a", {500, 64, 0, 0}}, {"b", {0, 0, 500, 137}}}},
      {"an inline-grid flex item is a grid item of the line",
       "<div id=f><div id=g></div></div>",
       "#f{display:flex} #g{display:inline-grid;flex-grow:1}",
       {{"f", {0, 0, 500, 0}}, {"g", {0, 0, 500, 0}}}},
      {"implicit columns take their sizes from grid-auto-columns in turn",
       "<div id=g><div id=a></div><div id=b style='grid-column:2'></div><div id=c"
       " style='grid-column:3'></div></div>",
       "#g{display:grid;justify-content:start;grid-auto-columns:69px 20px} #g>div{height:10px}",
       {{"g", {0, 0, 500, 10}}, {"a", {0, 0, 69, 10}}, {"b", {69, 0, 20, 10}},
        {"c", {89, 0, 69, 10}}}},
      {"an implicit column after the explicit grid is a grid-auto-columns size",
       "<div id=g><div id=a style='grid-column:2'></div></div>",
       "#g{display:grid;grid-auto-columns:68px} #a{height:10px}",
       {{"g", {0, 0, 500, 10}}, {"a", {68, 0, 68, 10}}}},
      {"a column flow fills a column's rows, then starts the next column",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;grid-auto-flow:column} #g>div{height:10px}",
       {{"g", {0, 0, 500, 10}}, {"a", {0, 0, 250, 10}}, {"b", {250, 0, 250, 10}}}},
      {"a column flow places down the explicit rows first",
       "<div id=g><div id=a></div><div id=b></div><div id=c></div></div>",
       "#g{display:grid;grid-auto-flow:column;grid-template-rows:10px 20px} #g>div{min-height:5px}",
       {{"g", {0, 0, 500, 30}}, {"a", {0, 0, 250, 10}}, {"b", {0, 10, 250, 20}},
        {"c", {250, 0, 250, 10}}}},
      {"a dense flow fills the hole a placed item left before it",
       "<div id=g><div id=a style='grid-column:2'></div><div id=b></div></div>",
       "#g{display:grid;grid-auto-flow:row dense;grid-template-columns:100px 100px}"
       " #g>div{height:10px}",
       {{"g", {0, 0, 500, 10}}, {"a", {100, 0, 100, 10}}, {"b", {0, 0, 100, 10}}}},
      {"a sparse flow never goes back before the last item placed",
       "<div id=g><div id=a style='grid-column:2'></div><div id=b></div></div>",
       "#g{display:grid;grid-template-columns:100px 100px} #g>div{height:10px}",
       {{"g", {0, 0, 500, 20}}, {"a", {100, 0, 100, 10}}, {"b", {0, 10, 100, 10}}}},
      {"a percentage min-width counts as auto while the columns are sized",
       "<div id=g><div id=a style='grid-column:4'></div><div id=b style='min-width:80%'></div>"
       "</div>",
       "#g{display:grid} #g>div{height:10px}",
       {{"g", {0, 0, 500, 20}}, {"a", {375, 0, 125, 10}}, {"b", {0, 10, 125, 10}}}},
      {"a set width is the minimum contribution whatever its min-width",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid} #a{width:59px;min-width:0;grid-column:3 / span 2;height:10px}",
       {{"g", {0, 0, 500, 10}}, {"a", {220.5, 0, 59, 10}}}},
      {"a percentage max-width resolves against the area its set width sized",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;width:20%} #a{width:280px;max-width:70%;height:10px}",
       {{"g", {0, 0, 100, 10}}, {"a", {0, 0, 196, 10}}}},
      {"percentage padding counts as 0 while the columns are sized",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid} #a{padding:0 8% 2px 0;grid-column:4}",
       {{"g", {0, 0, 500, 2}}, {"a", {375, 0, 125, 2}}}},
      {"percentage margins count as 0 while the columns are sized, then take the area's",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid} #g>div{height:10px} #b{margin:0 5% 9px 20px;grid-column:2}",
       {{"g", {0, 0, 500, 19}}, {"a", {0, 0, 240, 10}}, {"b", {260, 0, 227, 10}}}},
      {"a stretched item's percentage max-width is of the area, not of its own width",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;align-items:center} #a{max-width:90%;padding:21px}",
       {{"g", {0, 0, 500, 42}}, {"a", {0, 0, 492, 42}}}},
      {"a centred item fits its content no narrower than its min-content width",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;max-width:45px;justify-items:center} #a{min-width:89px}"
       " #c{width:388px;height:10px}",
       {{"g", {0, 0, 45, 10}}, {"a", {-149.5, 0, 388, 10}}, {"c", {-149.5, 0, 388, 10}}}},
      {"an end-justified item's percentage min-width is of its area",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;justify-items:end} #a{min-width:85%;height:10px}",
       {{"g", {0, 0, 500, 10}}, {"a", {75, 0, 425, 10}}}},
      {"an item locked to rows that are taken opens an implicit column",
       "<div id=g><div id=a style='grid-row:4'></div><div id=b style='grid-row:3 / span 2'></div>"
       "</div>",
       "#g{display:grid} #g>div{height:10px}",
       {{"g", {0, 0, 500, 10}}, {"a", {0, 0, 250, 10}}, {"b", {250, 0, 250, 10}}}},
      {"a percentage height counts as auto while the rows are sized, then is of the area",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;height:100px;align-content:space-evenly} #a{height:90%}",
       {{"g", {0, 0, 500, 100}}, {"a", {0, 50, 500, 0}}}},
      {"a percentage max-height is of the row its height sized",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;height:100px} #a{height:200px;max-height:65%}",
       {{"g", {0, 0, 500, 100}}, {"a", {0, 0, 500, 130}}}},
      {"a stretched item's percentage max-height is of its area",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;grid-template-columns:100px 100px} #a{height:80px} #b{max-height:25%}",
       {{"g", {0, 0, 500, 80}}, {"a", {0, 0, 100, 80}}, {"b", {100, 0, 100, 20}}}},
      {"a stretched item's percentage limits are of its area in a grid of a set height",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;height:80px} #a{max-height:25%;min-height:10%}",
       {{"g", {0, 0, 500, 80}}, {"a", {0, 0, 500, 20}}}},
      {"rows overflowing the max-height are still aligned to the end",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;max-height:40px;align-content:end} #a{height:70px}",
       {{"g", {0, 0, 500, 40}}, {"a", {0, -30, 500, 70}}}},
      {"columns overflowing the grid are still centred",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;width:10px;justify-content:center} #a{width:250px;height:10px}",
       {{"g", {0, 0, 10, 10}}, {"a", {-120, 0, 250, 10}}}},
      {"a percentage row gap of an auto height is of the height the rows gave",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;row-gap:10%} #a{padding:4px 1px 20px 2px;grid-row:2}",
       {{"g", {0, 0, 500, 24}}, {"a", {0, 2.390625, 500, 24}}}},
      {"percentage rows of an auto height overflow it and are centred",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;grid-template-rows:20% 100px 30%;align-content:center} #a{height:10px}",
       {{"g", {0, 0, 500, 110}}, {"a", {0, -22.5, 500, 10}}}},
      {"a stretched item takes its row's height even when its content is taller",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;height:50px;grid-auto-rows:minmax(20px,auto)} #c{height:80px}",
       {{"g", {0, 0, 500, 50}}, {"a", {0, 0, 500, 50}}, {"c", {0, 0, 500, 80}}}},
      {"an item spanning flexible rows gives them its height in proportion to their factors",
       "<div id=g><div id=a></div></div>",
       "#g{display:inline-grid;grid-template-rows:2fr 80px 1fr} #a{height:131px;grid-row:span 3}",
       {{"g", {0, 0, 0, 131}}, {"a", {0, 0, 0, 131}}}},
      {"a set min-height is an item's minimum contribution to its rows",
       "<div id=g><div id=a><div id=c></div></div><div id=b></div></div>",
       "#g{display:grid} #a{min-height:48px;grid-row:3} #c{height:186px}"
       " #b{height:166px;grid-row:2 / span 2}",
       {{"g", {0, 0, 500, 245}}, {"a", {0, 59, 250, 186}}, {"c", {0, 59, 250, 186}},
        {"b", {250, 0, 250, 166}}}},
      {"flexible rows that would pass the max-height share it instead",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;max-height:137px;grid-template-rows:minmax(0px,1fr) auto 0.5fr}"
       " #a{height:200px;grid-row:2 / span 2}",
       {{"g", {0, 0, 500, 137}}, {"a", {0, 0, 500, 200}}}},
      {"rows of an auto height grow to their content past the max-height",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;max-height:166px} #a{min-height:98px} #c{height:170px}",
       {{"g", {0, 0, 500, 166}}, {"a", {0, 0, 500, 170}}, {"c", {0, 0, 500, 170}}}},
      {"a positioned box of a grid that is not its containing block starts at the content box",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;padding:10px 0 0 13px;margin:5px} #a{position:absolute;width:10px;"
       "height:10px}",
       {{"g", {5, 5, 490, 10}}, {"a", {18, 15, 10, 10}}}},
      {"a positioned box of its containing grid is aligned in the padding box",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;padding:10px 0 0 13px;margin:5px;position:relative;justify-items:center}"
       " #a{position:absolute;width:10px;height:10px} #b{height:20px}",
       {{"g", {5, 5, 490, 30}}, {"a", {245, 5, 10, 10}}, {"b", {256.5, 15, 0, 20}}}},
      {"a positioned box of its containing grid starts at the line it names",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;position:relative;grid-template-columns:repeat(4,31px);padding:3px}"
       " #a{position:absolute;grid-column:2 / 2;width:10px;height:10px}",
       {{"g", {0, 0, 500, 6}}, {"a", {34, 0, 10, 10}}}},
      {"a flexible column with a fixed minimum takes its share of the content widths",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;position:absolute;grid-template-columns:minmax(7px,0.5fr)}"
       " #a{margin:0 17px 0 4px;height:10px}",
       {{"g", {0, 0, 10.5, 10}}, {"a", {4, 0, 0, 10}}}},
      {"flexible columns with a 0 minimum ask for no minimum width",
       "<div id=f><div id=g><div id=a></div></div></div>",
       "#f{display:grid;width:37px} #g{display:grid;grid-template-columns:repeat(4,minmax(0px,1fr))}"
       " #a{margin:0 24px 0 28px;height:10px}",
       {{"f", {0, 0, 37, 10}}, {"g", {0, 0, 37, 10}}, {"a", {28, 0, 0, 10}}}},
      {"a percentage column gap counts as 0 in the content width of a spanning item",
       "<div id=f><div id=g><div id=a></div></div></div>",
       "#f{display:flex;flex-direction:column;align-items:end} #g{display:grid;"
       "grid-template-columns:minmax(0px,1fr);column-gap:5%}"
       " #a{margin:0 26px 0 20px;grid-column:span 3;height:10px}",
       {{"f", {0, 0, 500, 10}}, {"g", {454, 0, 46, 10}}, {"a", {474, 0, 0, 10}}}},
      {"an item of a set width spanning flexible columns gives them its width",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;width:6px;grid-auto-columns:1fr;justify-content:center}"
       " #a{width:254px;grid-column:3 / span 2;height:10px}",
       {{"g", {0, 0, 6, 10}}, {"a", {-124, 0, 254, 10}}}},
      {"flexible columns share a spanning item's width in proportion to their factors",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;width:100px;grid-template-columns:1fr 3fr}"
       " #a{width:300px;grid-column:span 2;height:10px} #b{height:10px}",
       {{"g", {0, 0, 100, 20}}, {"a", {0, 0, 300, 10}}, {"b", {0, 10, 75, 10}}}},
      {"auto columns stretch into what flexible columns below 1fr leave",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;grid-template-columns:0.5fr auto 100px} #g>div{height:10px}",
       {{"g", {0, 0, 500, 10}}, {"a", {0, 0, 200, 10}}, {"b", {200, 0, 200, 10}}}},
      {"an item spanning columns counts in the grid's content widths",
       "<div id=f><div id=g><div id=a></div></div></div>",
       "#f{display:inline-grid} #g{display:grid} #a{width:383px;grid-column:span 3;height:10px}",
       {{"f", {0, 0, 383, 10}}, {"g", {0, 0, 383, 10}}, {"a", {0, 0, 383, 10}}}},
      // Grid tracks.
      {"a definite height of 0 still aligns its overflowing row at the end",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;box-sizing:border-box;height:20px;padding:14px 0 10px;align-content:end}"
       " #a{height:30px}",
       {{"g", {0, 0, 500, 24}}, {"a", {0, -16, 500, 30}}}},
      {"a scroll container in a grid of height 0 has no minimum and stretches to 0",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;height:0} #a{overflow:hidden} #c{height:16px}",
       {{"g", {0, 0, 500, 0}}, {"a", {0, 0, 500, 0}}, {"c", {0, 0, 500, 16}}}},
      {"an item of a percentage height has the minimum of its min-height in the rows",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;height:64px} #a{height:70%;min-height:0} #c{height:149px}",
       {{"g", {0, 0, 500, 64}}, {"a", {0, 0, 500, 44.7969}}, {"c", {0, 0, 500, 149}}}},
      {"a percentage min-height counts as 0 while the rows are sized",
       "<div id=g><div id=b></div><div id=a><div id=c></div></div></div>",
       "#g{display:grid;height:104px;grid-template-rows:2fr 79px} #b{grid-row:-2}"
       " #a{min-height:70%;margin:10px} #c{padding-top:17px}",
       {{"g", {0, 0, 500, 104}}, {"b", {0, 25, 500, 79}}, {"a", {10, 10, 480, 17.5}},
        {"c", {10, 10, 480, 17}}}},
      {"a column's fixed maximum holds the content-based minimum of its item",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;grid-template-columns:minmax(auto,99px)} #c{min-width:165px;height:10px}",
       {{"g", {0, 0, 500, 10}}, {"a", {0, 0, 99, 10}}, {"c", {0, 0, 165, 10}}}},
      {"a row's fixed maximum holds the content-based minimum of its item",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;grid-template-rows:minmax(auto,33px) auto} #c{height:72px}",
       {{"g", {0, 0, 500, 33}}, {"a", {0, 0, 500, 33}}, {"c", {0, 0, 500, 72}}}},
      {"a line before the first opens an implicit row ahead of the explicit grid",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;grid-auto-rows:26px} #a{grid-row:-2} #b{grid-row:3}",
       {{"g", {0, 0, 500, 104}}, {"a", {0, 0, 500, 26}}, {"b", {0, 78, 500, 26}}}},
      {"a line before the first opens an implicit column ahead of the explicit grid",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid} #a{grid-column:1;height:10px} #b{grid-column:-2;height:10px}",
       {{"g", {0, 0, 500, 20}}, {"a", {250, 0, 250, 10}}, {"b", {0, 10, 250, 10}}}},
      {"implicit rows before the explicit grid take grid-auto-rows backwards",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;grid-auto-rows:10px 20px 30px} #a{grid-row:-3 / -1} #b{grid-row:1}",
       {{"g", {0, 0, 500, 60}}, {"a", {0, 0, 500, 50}}, {"b", {0, 50, 500, 10}}}},
      {"a grid without items has no implicit column",
       "<div id=g></div>",
       "#g{display:inline-grid;grid-auto-columns:72px;position:absolute;height:10px}",
       {{"g", {0, 0, 0, 10}}}},
      {"an item spanning columns that a smaller span gave growth limits grows the others",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid} #a{grid-column:span 2;height:10px}"
       " #b{margin-right:7px;grid-column:2 / 5;height:10px}",
       {{"g", {0, 0, 500, 20}}, {"a", {0, 0, 246.5, 10}}, {"b", {123.25, 10, 369.75, 10}}}},
      {"an item spanning rows grows those no item of one row sized",
       "<div id=g><div id=a></div><div id=b></div><div id=c></div></div>",
       "#g{display:grid;width:480px} #b{height:87px;grid-row:span 3} #c{grid-column:span 3}",
       {{"g", {0, 0, 480, 87}}, {"a", {0, 0, 160, 0}}, {"b", {160, 0, 160, 87}},
        {"c", {0, 87, 480, 0}}}},
      {"a percentage min-width gives a flexible column no minimum in the grid's widths",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:inline-grid;position:absolute;grid-template-columns:0.5fr} #a{min-width:70%}"
       " #c{padding:14px}",
       {{"g", {0, 0, 14, 28}}, {"a", {0, 0, 7, 28}}, {"c", {0, 0, 28, 28}}}},
      {"rows taller than an aspect ratio's height grow the grid and align in its height",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;width:10px;aspect-ratio:1/2;align-content:end} #a{height:198px}",
       {{"g", {0, 0, 10, 198}}, {"a", {0, 0, 10, 198}}}},
      {"rows taller than an aspect ratio's height align in the max-height that holds it",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;width:10px;aspect-ratio:1/2;max-height:100px;align-content:end}"
       " #a{height:198px}",
       {{"g", {0, 0, 10, 100}}, {"a", {0, -98, 10, 198}}}},
      {"flexible rows of an auto height are sized again in the height they gave",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;grid-template-rows:0.5fr auto} #a{min-height:0} #c{height:81px}",
       {{"g", {0, 0, 500, 40.5}}, {"a", {0, 0, 500, 20.25}}, {"c", {0, 0, 500, 81}}}},
      {"rows with a flexible one are sized again in the max-height they pass",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;max-height:42px;grid-template-rows:2fr minmax(5px,127px) auto}"
       " #a{grid-row:4}",
       {{"g", {0, 0, 500, 42}}, {"a", {0, 42, 500, 0}}}},
      {"rows without a flexible or percentage one keep their sizes past the max-height",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;max-height:217px;grid-template-rows:81px 94px minmax(60px,83px)}"
       " #a{grid-row:3}",
       {{"g", {0, 0, 500, 217}}, {"a", {0, 175, 500, 83}}}},
      {"an item spanning flexible rows has no content-based minimum in them",
       "<div id=g><div id=a><div id=c></div></div><div id=b></div></div>",
       "#g{display:grid;height:6px;grid-auto-rows:1fr;align-content:center} #a{grid-row:span 3}"
       " #c{height:131px}",
       {{"g", {0, 0, 500, 6}}, {"a", {0, 0, 500, 4.5}}, {"c", {0, 0, 500, 131}},
        {"b", {0, 4.5, 500, 1.5}}}},
      {"a grid's min-content width takes its items' minimum contributions",
       "<div id=o><div id=g><div id=a><div id=c></div></div></div></div>",
       "#o{display:grid;width:40px} #g{display:grid} #a{width:25%;overflow:hidden;height:10px}"
       " #c{width:48px}",
       {{"o", {0, 0, 40, 10}}, {"g", {0, 0, 40, 10}}, {"a", {0, 0, 10, 10}}, {"c", {0, 0, 48, 0}}}},
      {"a border-box min-width holds the fixed padding in a grid's content width",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;position:absolute} #a{box-sizing:border-box;min-width:145px;"
       "padding:0 19px 12px 5%}",
       {{"g", {0, 0, 145, 12}}, {"a", {0, 0, 145, 12}}}},
      {"a border-box width with percentage padding contributes its min-width to its column",
       "<div id=g><div id=b></div><div id=a></div></div>",
       "#g{display:grid;width:500px} #a{box-sizing:border-box;width:38px;min-width:138px;"
       "padding:0 5% 0 0;grid-column:3 / 2}",
       {{"g", {0, 0, 500, 0}}, {"b", {0, 0, 181, 0}}, {"a", {181, 0, 138, 0}}}},
      {"a grid item that clips is still as wide as its content's minimum when it fits",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;width:100px} #a{overflow:hidden;justify-self:start;height:10px}"
       " #c{min-width:281px}",
       {{"g", {0, 0, 100, 10}}, {"a", {0, 0, 281, 10}}, {"c", {0, 0, 281, 0}}}},
      {"a grid item that clips has no automatic minimum in its column",
       "<div id=g><div id=a><div id=c></div></div><div id=b></div></div>",
       "#g{display:grid;width:100px;grid-template-columns:auto auto}"
       " #a{overflow:hidden;height:10px} #c{width:281px} #b{width:30px;height:10px}",
       {{"g", {0, 0, 100, 10}}, {"a", {0, 0, 70, 10}}, {"c", {0, 0, 281, 0}},
        {"b", {70, 0, 30, 10}}}},
      // Grid items: placement, sizing in the area and alignment.
      {"a percentage min-height of a grid item asks its row for no content minimum",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;height:60px} #a{min-height:50%} #c{height:100px}",
       {{"g", {0, 0, 500, 60}}, {"a", {0, 0, 500, 60}}, {"c", {0, 0, 500, 100}}}},
      {"a percentage height of a grid item is auto for its row's minimum",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;height:60px} #a{height:50%;min-height:0} #c{height:100px}",
       {{"g", {0, 0, 500, 60}}, {"a", {0, 0, 500, 30}}, {"c", {0, 0, 500, 100}}}},
      {"a scroll container that is not stretched fits its content's minimum, not its area",
       "<div id=g><div id=a><div id=c></div></div><div id=b><div id=d></div></div></div>",
       "#g{display:grid;width:50px;grid-template-columns:40px;justify-items:end} #a{overflow:auto}"
       " #b{overflow:hidden;margin-right:auto;justify-self:stretch} #c{width:100px;height:10px}"
       " #d{width:70px;height:10px}",
       {{"g", {0, 0, 50, 20}}, {"a", {-60, 0, 100, 10}}, {"b", {0, 10, 70, 10}}}},
      {"baseline-aligned grid items share the baseline of the row they start in",
       "<div id=g><div id=a></div><div id=b></div><div id=c></div><div id=d></div>"
       "<div id=e></div></div>",
       "#g{display:grid;grid-template-columns:repeat(3,50px);align-items:baseline}"
       " #a{height:20px} #b{height:30px;margin-top:5px} #c{align-self:start;height:10px}"
       " #d{grid-row:2 / span 2;height:10px} #e{grid-row:2;height:25px;margin-bottom:4px}",
       {{"g", {0, 0, 500, 64}}, {"a", {0, 15, 50, 20}}, {"b", {50, 5, 50, 30}},
        {"c", {100, 0, 50, 10}}, {"d", {0, 50, 50, 10}}, {"e", {50, 35, 50, 25}}}},
      {"the content minimum of an item in columns of fixed maximums is at most their sum",
       "<div id=g><div id=a><div id=c></div></div><div id=b><div id=d></div></div></div>",
       "#g{display:grid;width:300px;grid-template-columns:minmax(auto,40px) minmax(auto,20%)"
       " auto;column-gap:5px} #a{padding-left:4px} #c{width:100px;height:10px}"
       " #b{grid-column:2 / span 2;grid-row:2} #d{width:200px;height:10px}",
       {{"g", {0, 0, 300, 20}}, {"a", {0, 0, 40, 10}}, {"b", {45, 10, 255, 10}}}},
      {"the content minimum of an item in a row of a fixed maximum is at most that maximum",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;grid-template-rows:minmax(auto,30px)} #c{height:100px}",
       {{"g", {0, 0, 500, 30}}, {"a", {0, 0, 500, 30}}, {"c", {0, 0, 500, 100}}}},
      {"an aspect ratio gives a grid item's width from its height, held to its content",
       "<div id=g><div id=a></div><div id=b></div><div id=c><div id=d></div></div></div>",
       "#g{display:grid;grid-template-columns:200px}"
       " #a{height:20px;aspect-ratio:1/1;justify-self:stretch} #b{max-height:15px;aspect-ratio:2/1}"
       " #c{height:10px;aspect-ratio:1/1} #d{width:60px}",
       {{"g", {0, 0, 500, 45}}, {"a", {0, 0, 200, 20}}, {"b", {0, 20, 30, 15}},
        {"c", {0, 35, 60, 10}}}},
      {"a percentage height of a grid item with an aspect ratio gives its width",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;grid-template-columns:200px} #a{height:50%;aspect-ratio:1/2}",
       {{"g", {0, 0, 500, 400}}, {"a", {0, 0, 100, 200}}}},
      {"an item with an aspect ratio that is not stretched across fills its row's height",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;height:40px;justify-items:start} #a{aspect-ratio:3/2}",
       {{"g", {0, 0, 500, 40}}, {"a", {0, 0, 60, 40}}}},
      {"an item with an aspect ratio gives its columns the width its row's height makes",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;grid-template-columns:auto auto} #a{aspect-ratio:1/1} #b{height:300px}",
       {{"g", {0, 0, 500, 300}}, {"a", {0, 0, 400, 400}}, {"b", {400, 0, 100, 300}}}},
      {"a grid without items opens no implicit column",
       "<div id=g><div id=a><div id=b></div></div></div>",
       "#g{display:grid;justify-items:end} #a{display:grid;grid-auto-columns:80px;"
       "grid-auto-rows:20px;position:relative} #b{position:absolute;width:10px;height:10px}",
       {{"g", {0, 0, 500, 0}}, {"a", {500, 0, 0, 0}}, {"b", {500, 0, 10, 10}}}},
      {"a border-box item with an aspect ratio gives its column the width its height makes",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;grid-template-columns:auto 1fr;justify-content:start}"
       " #a{box-sizing:border-box;height:30px;max-height:4px;padding:10px 6px 0 0;"
       "aspect-ratio:2/1} #b{height:10px}",
       {{"g", {0, 0, 500, 10}}, {"a", {0, 0, 20, 10}}, {"b", {20, 0, 480, 10}}}},
      {"an item of a percentage width and an aspect ratio gives its column its row's width",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid} #a{grid-column:2} #b{width:70%;aspect-ratio:2/1}",
       {{"g", {0, 0, 500, 87.5}}, {"a", {337.5, 0, 162.5, 0}}, {"b", {0, 0, 236.25, 118.125}}}},
      {"a min-height gives an item with an aspect ratio a least width in its column",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;justify-content:end} #a{height:55%;min-height:40px;aspect-ratio:1.5}",
       {{"g", {0, 0, 500, 40}}, {"a", {440, 0, 60, 40}}}},
      {"a percentage height keeps an item out of its row's baseline unless the row is fixed",
       "<div id=g><div id=a></div><div id=b></div><div id=c></div><div id=d></div></div>",
       "#g{display:grid;grid-template-columns:50px 50px;grid-auto-rows:auto 40px;"
       "align-items:baseline} #a{margin-top:30px} #b{height:45%} #c{height:25%} #d{height:2px}",
       {{"g", {0, 0, 500, 70}}, {"a", {0, 30, 50, 0}}, {"b", {50, 0, 50, 13.5}},
        {"c", {0, 30, 50, 10}}, {"d", {50, 38, 50, 2}}}},
      {"a percentage max-height holds the width an aspect ratio gives, down to the content",
       "<div id=g><div id=a></div><div id=b><div id=c></div></div></div>",
       "#g{display:grid;grid-template-columns:100px 100px;grid-template-rows:60px}"
       " #a{height:50px;max-height:50%;aspect-ratio:1/2} #b{height:50px;max-height:50%;"
       "aspect-ratio:1/2} #c{width:40px}",
       {{"g", {0, 0, 500, 60}}, {"a", {0, 0, 15, 30}}, {"b", {100, 0, 40, 30}}}},
      // (The browser gives 333.3281 and 127.0469, its sizes being whole 64ths of a pixel.)
      {"a percentage height of an item with an aspect ratio gives its columns the width the "
       "rows make, and the rows follow the columns",
       "<div id=g><div id=a></div><div id=b></div></div><div id=h><div id=c></div></div>",
       "#g,#h{display:grid} #g{grid-template-columns:auto auto} #b{height:100%;aspect-ratio:3/4}"
       " #c{height:42%;aspect-ratio:1/1;grid-column:2}",
       {{"g", {0, 0, 500, 333.333}}, {"a", {0, 0, 125, 500}}, {"b", {125, 0, 375, 500}},
        {"h", {0, 333.333, 500, 250}}, {"c", {197.5, 333.333, 127.05, 127.047}}}},
      {"a grid whose aspect ratio gives its height spreads its rows twice, unless it scrolls or "
       "has flexible rows",
       "<div id=g><div id=a></div><div id=b></div></div>"
       "<div id=h><div id=c></div><div id=d></div></div>"
       "<div id=k><div id=e></div><div id=f></div><div id=i></div></div>",
       "#g,#h,#k{display:grid;aspect-ratio:1/1} #g,#h{align-content:space-around}"
       " #g{grid-template-rows:10px 20px} #h{overflow:scroll} #d,#f{grid-row:2} #i{grid-row:3}"
       " #k{align-content:space-evenly;grid-template-rows:auto auto 0.5fr}",
       {{"a", {0, 58.75, 500, 10}}, {"b", {0, 421.25, 500, 20}}, {"c", {0, 625, 500, 0}},
        {"d", {0, 875, 500, 0}}, {"e", {0, 1062.5, 500, 0}}, {"f", {0, 1125, 500, 0}},
        {"i", {0, 1187.5, 500, 250}}}},
      // (The browser gives 284.8125 and 215.1875, whole 64ths of a pixel.)
      {"a percentage height of an item is auto while its columns are sized, though the grid's "
       "height is definite",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;height:35px} #a{height:80%;min-width:51px;aspect-ratio:1/1;"
       "justify-self:end} #c{min-width:269px}",
       {{"g", {0, 0, 500, 35}}, {"a", {284.8, 0, 215.2, 215.188}}}},
      {"the width a scroll container's aspect ratio takes from its rows is no minimum of its "
       "column",
       "<div id=g><div id=a></div></div><div id=h><div id=b></div></div>",
       "#g{display:grid;width:20px;height:78px} #a{aspect-ratio:1/2;overflow:hidden}"
       " #h{display:grid;max-width:90px} #b{min-height:103px;aspect-ratio:1.5;overflow:auto;"
       "justify-self:stretch}",
       {{"g", {0, 0, 20, 78}}, {"a", {0, 0, 20, 40}}, {"h", {0, 78, 90, 103}},
        {"b", {0, 78, 90, 103}}}},
      {"the width an aspect ratio takes from an item's rows is no less than its content's minimum",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;width:120px} #a{width:75%;aspect-ratio:1/2} #c{width:326px}",
       {{"g", {0, 0, 120, 489}}, {"a", {0, 0, 244.5, 489}}}},
      {"an item whose height is a percentage of percentage rows shares their baseline at the "
       "height it is laid out at in its area",
       "<div id=g><div id=a></div><div id=b></div></div><div id=h><div id=c></div><div id=d>"
       "</div></div>",
       "#g{display:grid;grid-template-columns:auto auto 144px;grid-template-rows:15% 85px 30%;"
       "align-items:baseline} #a{margin:30px 12% 0 20%} #b{height:45%} #h{display:grid;"
       "grid-template-rows:15%;align-items:baseline} #c{min-height:45%;grid-column:-1;"
       "grid-row:1/span 1} #d{height:79px;grid-column:-2}",
       {{"g", {0, 0, 500, 115}}, {"a", {35.5938, 30, 121.047, 0}}, {"b", {178, 22.25, 178, 7.75}},
        {"h", {0, 115, 500, 79}}, {"c", {250, 188.672, 250, 5.32812}}, {"d", {0, 115, 250, 79}}}},
      {"the border-box width an aspect ratio gives holds the item's percentage padding in its "
       "column's contribution",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;width:40px;grid-template-columns:auto 30%} #a{box-sizing:border-box;"
       "height:18px;padding:0 5% 0 0;aspect-ratio:2/1;justify-self:stretch}",
       {{"g", {0, 0, 40, 18}}, {"a", {0, 0, 36, 18}}, {"b", {36, 0, 12, 18}}}},
      {"a table cell's own width is no minimum of the item that holds its table",
       "<div id=g><div id=a><div id=t></div></div><div id=b><div id=u></div></div></div>",
       "#g{display:grid;width:120px;grid-template-columns:minmax(10px,1fr) 3fr}"
       " #a{justify-self:end} #t{display:table-cell;width:111px} #b{justify-self:start}"
       " #u{display:table-cell;width:200px}",
       {{"g", {0, 0, 120, 0}}, {"a", {0, 0, 30, 0}}, {"t", {0, 0, 30, 0}}, {"b", {30, 0, 90, 0}},
        {"u", {30, 0, 90, 0}}}},
      // (The browser gives 229.3281, a whole 64th of a pixel.)
      {"an item stretched by align-self in its rows and not across takes the width its aspect "
       "ratio gives the rows' height",
       "<div id=g><div id=a></div></div><div id=h><div id=b></div><div id=c></div></div>",
       "#g{display:inline-grid;max-width:23px;grid-template-rows:minmax(auto,129px) 66px "
       "minmax(20px,100px)} #a{margin:0 auto 0 28px;aspect-ratio:16/9;align-self:stretch}"
       " #h{display:grid;grid-template-columns:auto 1fr} #b{justify-self:start;aspect-ratio:2/1;"
       "align-self:stretch} #c{height:50px}",
       {{"g", {0, 0, 23, 295}}, {"a", {28, 0, 229.333, 129}}, {"h", {0, 295, 500, 50}},
        {"b", {0, 295, 100, 50}}, {"c", {100, 295, 400, 50}}}},
      {"a set min-width, not the width an aspect ratio takes from the rows, is an item's "
       "minimum in its column",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;width:109px} #a{min-width:0;min-height:108px;aspect-ratio:2/1;"
       "justify-self:center}",
       {{"g", {0, 0, 109, 108}}, {"a", {-53.5, 0, 216, 108}}}},
      // (The browser gives 240.4063, 19.1719 and 143.8906, whole 64ths of a pixel.)
      {"percentage limits of a set height give an item with an aspect ratio the width its rows "
       "make in its columns",
       "<div id=g><div id=a></div><div id=b></div></div><div id=h><div id=c></div></div>",
       "#g{display:grid;height:198px;grid-template-rows:minmax(44px,75px) 2fr minmax(33px,0.5fr)}"
       " #a{height:49px;max-height:65%;margin:0 0 0 auto;aspect-ratio:1/2} #b{height:106px;"
       "grid-column:span 2} #h{display:grid;width:324px;grid-template-columns:3fr auto "
       "minmax(0,1fr) auto} #c{width:50%;height:102px;min-height:95%;margin:auto 0 0% 27px;"
       "padding:4px 10px 0 0;border-style:solid;aspect-ratio:2/1}",
       {{"g", {0, 0, 500, 198}}, {"a", {240.412, 0, 19.175, 38.3438}}, {"b", {0, 59, 500, 106}},
        {"h", {0, 198, 324, 112}}, {"c", {27, 198, 143.9, 116.391}}}},
      {"a table item is no scroll container: its overflow keeps its content's minimum height",
       "<div id=g><div id=a></div><div id=b><div id=c></div></div></div>",
       "#g{display:grid;height:17px;align-content:end} #b{display:table;border-style:solid;"
       "border-width:3px 0 10px 0;overflow:auto} #c{border-style:solid}",
       {{"g", {0, 0, 500, 17}}, {"a", {0, -2, 500, 0}}, {"b", {0, -2, 500, 19}},
        {"c", {0, 1, 500, 6}}}},
      // (The browser gives 69.3281 and 38.9844, its width a whole 64th of a pixel.)
      {"the width an aspect ratio gives from the height an item fills its area to keeps no "
       "minimum of its content",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:inline-grid;grid-template-rows:39px 44px minmax(11px,95px);"
       "justify-items:start} #a{aspect-ratio:16/9} #c{width:399px}",
       {{"g", {0, 0, 399, 178}}, {"a", {0, 0, 69.3333, 39}}, {"c", {0, 0, 399, 0}}}},
      // (The browser gives 57.1406 and 42.8594.)
      {"a grid's content height, which a column flex item shrinks to, leaves its own height out "
       "of its flexible and percentage rows",
       "<div id=f><div id=g></div><div id=h><div id=a></div></div></div>",
       "#f{display:flex;flex-direction:column;height:100px}"
       " #g{display:grid;height:80px;grid-template-rows:1fr 3fr}"
       " #h{display:grid;height:60px;grid-template-rows:50% 1fr} #a{height:10px}",
       {{"f", {0, 0, 500, 100}}, {"g", {0, 0, 500, 57.1429}}, {"h", {0, 57.1429, 500, 42.8571}},
        {"a", {0, 57.1429, 500, 10}}}},
      {"a percentage column does not hold its items' content-based minimum in the grid's own "
       "widths",
       "<div id=w><div id=g><div id=a><div id=b></div></div></div></div>"
       "<div id=h><div id=c><div id=d></div></div></div>",
       "#w{width:10px} #g{display:grid;float:left;grid-template-columns:10%} #b{width:300px}"
       " #h{display:grid;width:100px;justify-items:start}"
       " #c{display:grid;grid-template-columns:20% 30px} #d{width:200px;height:5px}",
       {{"g", {0, 0, 300, 0}}, {"a", {0, 0, 30, 0}}, {"b", {0, 0, 300, 0}}, {"h", {0, 0, 100, 5}},
        {"c", {0, 0, 230, 5}}, {"d", {0, 0, 200, 5}}}},
      {"an item with an aspect ratio in rows of fixed sizes gives the grid's own width the width "
       "the rows make",
       "<div id=g><div id=a></div></div><div id=h><div id=b></div><div id=c></div></div>",
       "#g,#h{display:grid;float:left;clear:left} #g{grid-auto-rows:48px} #a{aspect-ratio:4/3}"
       " #h{grid-template-rows:30px 20px;row-gap:10px} #b{grid-row:1/span 2;aspect-ratio:1/2}"
       " #c{width:10px;height:5px}",
       {{"g", {0, 0, 64, 48}}, {"a", {0, 0, 64, 48}}, {"h", {0, 48, 30, 75}},
        {"b", {0, 48, 30, 60}}, {"c", {0, 118, 10, 5}}}},
      {"a grid's min-height does not fill its flexible rows in the content height a column flex "
       "item grows from",
       "<div id=f><div id=g></div><div id=h></div></div>",
       "#f{display:flex;flex-direction:column;height:200px}"
       " #g{display:grid;min-height:100px;grid-template-rows:2fr;flex-grow:0.5} #h{height:20px}",
       {{"f", {0, 0, 500, 200}}, {"g", {0, 0, 500, 100}}, {"h", {0, 100, 500, 20}}}},
      {"a grid item of a column whose height its content gives sizes its rows in an indefinite "
       "height",
       "<div id=f><div id=g><div id=a></div></div><div id=h></div></div>",
       "#f{display:flex;flex-direction:column} #g{display:grid;max-height:3px;"
       "grid-auto-rows:minmax(10px,auto)} #a{display:grid;grid-template-rows:minmax(44px,2fr) 1fr}"
       " #h{height:5px}",
       {{"f", {0, 0, 500, 8}}, {"g", {0, 0, 500, 3}}, {"a", {0, 0, 500, 66}},
        {"h", {0, 3, 500, 5}}}},
      // (The browser gives 21.6875 and 12.1875, its sizes being whole 64ths of a pixel.)
      {"an item with an aspect ratio whose width its row gives is still at least its content's "
       "minimum wide in its column, unless it scrolls",
       "<div id=g><div id=a></div><div id=b><div id=c></div></div></div>",
       "#g{display:grid;grid-template-columns:1fr 1fr 3fr} #a{display:grid;width:10%;"
       "aspect-ratio:16/9;grid-template-columns:130px minmax(87px,1fr)}"
       " #b{aspect-ratio:2;overflow:hidden} #c{width:50px}",
       {{"g", {0, 0, 500, 35.375}}, {"a", {0, 0, 21.7, 12.2063}}, {"b", {217, 0, 70.75, 35.375}},
        {"c", {217, 0, 50, 0}}}},
      {"an item of a percentage height whose content gives it a baseline shares its row's "
       "baseline, and is aligned again by the baseline it has in its area",
       "<div id=g><div id=a></div><div id=b><div id=c></div></div></div>"
       "<div id=h><div id=d><div id=e></div></div></div>",
       "#g{display:grid;grid-template-columns:100px 100px;align-items:baseline} #a{height:100px}"
       " #b{display:flex;height:50%;margin:10px} #h{display:grid;width:100px}"
       " #d{display:grid;height:70%;overflow:hidden;align-self:baseline} #e{height:80px}",
       {{"g", {0, 0, 500, 110}}, {"a", {0, 0, 100, 100}}, {"b", {110, 45, 80, 55}},
        {"c", {110, 45, 0, 55}}, {"h", {0, 110, 100, 80}}, {"d", {0, 110, 100, 56}},
        {"e", {0, 110, 100, 80}}}},
      {"a baseline-aligned item kept out of its row's baseline does not give the grid its "
       "baseline",
       "<div id=w><div id=g><div id=a></div><div id=b></div></div><div id=s></div></div>",
       "#g{display:inline-grid;align-items:baseline} #a{height:80%;max-height:16px}"
       " #b{height:81px;grid-column:4} #s{display:inline-block;width:10px;height:10px}",
       {{"w", {0, 0, 500, 83}}, {"g", {0, 0, 0, 81}}, {"a", {0, 0, 0, 16}}, {"b", {0, 0, 0, 81}},
        {"s", {0, 71, 10, 10}}}},
      {"a set min-width stays the minimum an item with an aspect ratio gives its column",
       "<div id=g><div id=a></div></div><div id=h><div id=c></div><div id=d></div></div>",
       "#g{display:grid;width:200px}"
       " #a{height:100px;min-width:150px;padding-right:10%;aspect-ratio:2/1}"
       " #h{display:grid;width:170px;grid-template-columns:auto 10px;grid-template-rows:100px}"
       " #c{aspect-ratio:2/1;min-width:150px} #d{height:5px}",
       {{"g", {0, 0, 200, 100}}, {"a", {0, 0, 220, 100}}, {"h", {0, 100, 170, 100}},
        {"c", {0, 100, 160, 80}}, {"d", {160, 100, 10, 5}}}},
      {"a percentage max-height of a set height gives an item with an aspect ratio the width "
       "its rows make",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;grid-template-columns:auto 1fr;grid-template-rows:100px}"
       " #a{height:80px;max-height:50%;aspect-ratio:2/1} #b{height:10px}",
       {{"g", {0, 0, 500, 100}}, {"a", {0, 0, 100, 50}}, {"b", {100, 0, 400, 10}}}},
      {"an item holding a table of an auto width gives its column the table's least width",
       "<div id=h><div id=d></div><div id=e><div id=f></div></div></div>",
       "#h{display:grid;width:75px;grid-auto-flow:column} #d{width:346px}"
       " #e{justify-self:end} #f{display:table-cell;width:305px}",
       {{"h", {0, 0, 75, 0}}, {"d", {0, 0, 346, 0}}, {"e", {346, 0, 0, 0}},
        {"f", {346, 0, 0, 0}}}},
      {"rows that pass the height an aspect ratio gives make the grid as tall, and percentage "
       "rows and row gaps resolve against that height",
       "<div id=g><div id=a></div></div><div id=h><div id=b></div></div>",
       "#g{display:grid;width:132px;aspect-ratio:4/3;grid-template-rows:35%}"
       " #a{height:141px;grid-row:2} #h{display:grid;width:100px;aspect-ratio:1/1;row-gap:5%}"
       " #b{height:120px;grid-row:3}",
       {{"g", {0, 0, 132, 175.65f}}, {"a", {0, 61.4775f, 132, 141}}, {"h", {0, 175.65f, 100, 130}},
        {"b", {0, 188.65f, 100, 120}}}},
      {"an explicit stretch across with an auto margin lets an aspect ratio give the width "
       "from the area's height",
       "<div id=g><div id=a></div></div><div id=h><div id=b></div></div>",
       "#g,#h{display:grid;width:300px;grid-template-rows:100px}"
       " #a{margin-left:auto;aspect-ratio:1/2;justify-self:stretch}"
       " #b{margin-right:auto;aspect-ratio:1/2;max-height:60%;justify-self:stretch}",
       {{"g", {0, 0, 300, 100}}, {"a", {250, 0, 50, 100}}, {"h", {0, 100, 300, 100}},
        {"b", {0, 100, 30, 60}}}},
      {"an item whose negative margin passes its content still gives its column a growth "
       "limit, so a spanning item's space goes to the other column",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:grid;width:200px} #a{border:3px solid;grid-column:span 2}"
       " #b{margin-left:-18px}",
       {{"g", {0, 0, 200, 6}}, {"a", {0, 0, 200, 6}}, {"b", {-18, 6, 115, 0}}}},
      {"a table whose first cell holds no line has its baseline at the bottom of the cell's "
       "content",
       "<div id=g><div id=a><div id=c></div></div><div id=b></div></div>",
       "#g{display:grid;width:300px;grid-template-columns:100px 100px;align-items:baseline}"
       " #a{padding:20px} #c{display:table-cell;height:50px;padding:7px 0 3px}",
       {{"g", {0, 0, 300, 100}}, {"a", {0, 0, 100, 100}}, {"b", {100, 77, 100, 0}}}},
      {"flexible rows of a definite height give an item with an aspect ratio the width the "
       "grid's own width holds",
       "<div id=g><div id=a></div></div><div id=h><div id=c></div></div>",
       "#g{display:inline-grid;height:139px;grid-template-rows:1fr 1fr} #a{aspect-ratio:1.5}"
       " #h{display:inline-grid;height:100px;grid-template-rows:2fr 1fr 1fr;row-gap:8px}"
       " #c{grid-row:1/3;aspect-ratio:2}",
       {{"g", {0, 1.5, 104.25, 139}}, {"a", {0, 1.5, 104.25, 69.5}}, {"h", {104.25, 0, 142, 100}},
        {"c", {104.25, 0, 142, 71}}}},
      {"sized to its content, a grid gives an auto minimum an item's max-content contribution "
       "held to the area of the fixed maxima it spans, but never below its minimum contribution",
       "<div id=g><div id=a><div id=k></div></div></div>"
       "<div id=h><div id=c><div id=m></div></div><div id=b></div></div>",
       "#g,#h{display:inline-grid;vertical-align:top} #k,#m{height:10px}"
       " #g{grid-template-columns:minmax(auto,21px) 94px 121px} #a,#c{grid-column:1/span 2}"
       " #k{width:99px;margin-right:22px}"
       " #h{grid-template-columns:minmax(auto,21px) 94px minmax(auto,40px)} #m{width:140px}"
       " #b{grid-column:2/span 2;width:200px}",
       {{"g", {0, 0, 236, 10}}, {"a", {0, 0, 115, 10}}, {"h", {236, 0, 221, 10}},
        {"b", {257, 10, 200, 0}}}},
      {"percentage margins and padding count as 0 in the width that an aspect ratio gives an "
       "item from its rows, content-box and border-box alike",
       "<div id=g><div id=a></div></div><div id=h><div id=b></div></div>"
       "<div id=k><div id=c></div></div>",
       "#g{display:grid;height:40px;align-items:stretch} #a{margin:20% 0 8px;aspect-ratio:2}"
       " #h{display:grid;grid-template-columns:repeat(4,auto)}"
       " #b{box-sizing:border-box;padding:0 5%;aspect-ratio:16/9}"
       " #k{display:grid;width:400px;grid-template-columns:repeat(2,auto)}"
       " #c{padding:10%;aspect-ratio:2;grid-column:2}",
       {{"g", {0, 0, 500, 40}}, {"a", {0, 140, 700, 350}},
        {"h", {0, 40, 500, 70.3125f}}, {"b", {0, 40, 218.75f, 123.0469f}},
        {"k", {0, 110.3125f, 400, 120}}, {"c", {80, 110.3125f, 320, 192}}}},
      {"an item with an aspect ratio that fills its rows keeps its content's minimum width past "
       "what a max-height carries through the ratio, in its columns and under a set height; one "
       "aligned otherwise gives its columns the ratio's width",
       "<div id=g><div id=e></div><div id=a><div class=f></div><div class=f></div></div></div>"
       "<div id=h><div id=d></div><div id=b><div class=f></div><div class=f></div></div></div>"
       "<div id=k><div id=c><div id=x></div></div></div>",
       "#g,#h{display:grid;grid-template-columns:repeat(4,auto)} #h{align-items:center}"
       " #e,#d{grid-column:4} #a,#b{max-height:100px;aspect-ratio:3/2}"
       " .f{float:left;width:160px;height:5px} #k{display:grid}"
       " #c{height:50%;max-height:40px;aspect-ratio:1} #x{width:300px}",
       {{"g", {0, 0, 500, 100}}, {"e", {415, 0, 85, 0}}, {"a", {0, 0, 150, 100}},
        {"h", {0, 100, 500, 100}}, {"d", {412.5f, 100, 87.5f, 0}}, {"b", {0, 100, 150, 100}},
        {"k", {0, 200, 500, 40}}, {"c", {0, 200, 300, 20}}}},
      {"the rows sized again for the columns an aspect ratio widened share the grid's height "
       "that the first rows gave: a row whose item has no minimum height gives way",
       "<div id=g><div id=a><div id=c></div></div><div id=b></div></div>",
       "#g{display:grid} #a{min-height:0;grid-column:span 2} #c{height:50px} #b{aspect-ratio:2}",
       {{"g", {0, 0, 500, 175}}, {"a", {0, 0, 500, 0}}, {"c", {0, 0, 500, 50}},
        {"b", {0, 0, 375, 187.5f}}}},
      {"a column that the width an aspect ratio gives from the rows widens lays its items out "
       "again though distributed space keeps its lines",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;grid-template-columns:auto 47px;justify-content:space-between}"
       " #a{width:50%;min-height:50%;margin:20px 0;aspect-ratio:2}",
       {{"g", {0, 0, 500, 40}}, {"a", {0, 20, 20, 20}}}},
      {"a percentage max-height of an auto height that does not fill the rows holds the "
       "content's width through the aspect ratio when the columns are sized again",
       "<div id=g><div id=a><div id=c></div></div><div id=b></div></div>",
       "#g{display:grid;grid-template-columns:auto 30px;justify-content:start;"
       "align-items:center} #a{max-height:50%;aspect-ratio:1} #c{width:100px} #b{height:10px}",
       {{"g", {0, 0, 500, 100}}, {"a", {0, 25, 50, 50}}, {"c", {0, 25, 100, 0}},
        {"b", {50, 45, 30, 10}}}},
      {"the columns take the width an aspect ratio gives from the rows of an auto height "
       "before its percentage rows are sized in that height",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;grid-template-columns:auto auto;grid-template-rows:minmax(10px,100px) 40%}"
       " #a{aspect-ratio:2;grid-column:2}",
       {{"g", {0, 0, 500, 100}}, {"a", {150, 0, 350, 175}}}},
      {"a grid whose percentage height of an auto height behaves as auto, its height its "
       "aspect ratio's, distributes what its rows' spacing leaves once more",
       "<div id=g><div id=a></div><div id=b></div><div id=c></div></div>",
       "#g{display:grid;width:200px;height:45%;aspect-ratio:1/1;align-content:space-evenly}"
       " #b{width:200px} #c{grid-row:1/3}",
       {{"g", {0, 0, 200, 200}}, {"a", {0, 128, 200, 0}}, {"b", {0, 184, 200, 0}},
        {"c", {0, 16, 200, 56}}}},
      {"rows sized again for an aspect ratio's width in columns its items size share the "
       "height a max-height holds; in a flexible column they keep the first rows",
       "<div id=g><div id=a></div></div><div id=h><div id=b></div></div>",
       "#g,#h{display:grid;max-height:60px} #h{grid-template-columns:1fr}"
       " #a,#b{height:50%;aspect-ratio:2;overflow:hidden}",
       {{"g", {0, 0, 500, 60}}, {"a", {0, 0, 60, 30}}, {"h", {0, 60, 500, 60}},
        {"b", {0, 60, 250, 125}}}},
  };
  // Rows are taken by reference, which avoids copying their vectors. The last row shows how two
  // close pages can differ. Both grids are held to 60 high and their item has height:50% and a
  // ratio of 2. In the auto column the percentage is taken of the 60, giving 30 high and 60 wide.
  // In the 1fr column the width of 500 first makes a row of 500 / 2 = 250, and half of that gives
  // 125 high and 250 wide, past the grid's own height.
  for (const SizingCase& c : cases) expect_boxes(c);
}


// Grid tracks and containers, recorded as above.
TEST(BrowserSizing, GridTrackPages) {
  // Kept as a test of its own, so it can be run alone by the name BrowserSizing.GridTrackPages. In
  // its first row the wrapping item needs at least 100, split as 50 and 50 over two columns; the
  // first then grows to its maximum of 155, and 155 + 50 = 205. In the row with minmax(42px,0.5fr)
  // 114px 3fr, the first row keeps its base of 42, which also sets the size of 1fr, so the third
  // is 3 * 42 = 126 and the grid is 42 + 114 + 126 = 282 high.
  const SizingCase cases[] = {
      {"a grid sized under a max-content constraint gives an auto minimum its items' minimum "
       "contributions, not their max-content ones: a spanning item's max-content goes to the "
       "growth limits, which a fixed maximum has already",
       "<div id=g><div id=a><div id=x></div><div id=y></div></div></div>"
       "<div id=h><div id=b><div id=z></div><div id=w></div></div></div>",
       "#g,#h{display:inline-grid;vertical-align:top} "
       "#g{grid-template-columns:minmax(auto,155px) auto} #a{grid-column:1/3} "
       "#h{grid-template-columns:minmax(50px,155px) auto auto} #b{grid-column:1/4} "
       "#a,#b{display:flex;flex-wrap:wrap} #x,#z{width:100px;height:5px} "
       "#y,#w{width:98px;height:5px}",
       {{"g", {0, 0, 205, 5}}, {"a", {0, 0, 205, 5}}, {"h", {205, 0, 205, 5}},
        {"b", {205, 0, 205, 5}}}},
      {"an item not stretched across an area wider than the grid fits a table of its own to "
       "the area, not to the grid's width, which the table's cells give way to",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;width:100px;grid-template-columns:150px} #a{justify-self:start} "
       "#c{display:table-cell;width:122px;height:5px}",
       {{"g", {0, 0, 100, 5}}, {"a", {0, 0, 122, 5}}, {"c", {0, 0, 122, 5}}}},
      {"and so in a column a wider item sizes",
       "<div id=g><div id=a><div id=c></div></div><div id=b></div></div>",
       "#g{display:grid;width:135px} #a{border:3px solid;justify-self:start} "
       "#c{display:table-cell;width:122px;padding:6px} #b{width:203px}",
       {{"g", {0, 0, 135, 18}}, {"a", {0, 0, 140, 18}}, {"c", {3, 3, 134, 12}},
        {"b", {0, 18, 203, 0}}}},
      {"whose percentage padding is of the area's width",
       "<div id=g><div id=a><div id=c></div></div></div>",
       "#g{display:grid;width:100px;grid-template-columns:200px} #a{justify-self:start;"
       "padding:0 10%;border:3px solid} #c{display:table-cell;width:122px;height:5px}",
       {{"g", {0, 0, 100, 11}}, {"a", {0, 0, 168, 11}}, {"c", {23, 3, 122, 5}}}},
      {"in an indefinite height, an item of one flexible row whose share of the flex fraction "
       "would be less than the row's base makes the row inflexible: the fraction it asks for "
       "is what is left of it past the base",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;grid-template-rows:minmax(42px,0.5fr) 114px 3fr} "
       "#a{height:65px;margin:-23px 0 11px}",
       {{"g", {0, 0, 500, 282}}, {"a", {0, -23, 500, 65}}}},
      {"and so a column of an inline-grid",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g{display:inline-grid;vertical-align:top;grid-template-columns:minmax(40px,0.5fr) 2fr} "
       "#a{width:50px;height:5px} #b{height:5px}",
       {{"g", {0, 0, 120, 5}}, {"a", {0, 0, 50, 5}}, {"b", {40, 0, 80, 5}}}},
      {"an inline-block asks the line it sits on for its content's minimum width, not its "
       "preferred one: a grid item holding it is as narrow as that minimum lets it be",
       "<div id=g><div id=a><div id=b><div id=x></div><div id=y></div></div></div></div>",
       "#g{display:grid;width:76px;line-height:0} #b,#x,#y{display:inline-block;"
       "vertical-align:top} #x,#y{width:50px;height:5px}",
       {{"g", {0, 0, 76, 10}}, {"a", {0, 0, 76, 10}}, {"b", {0, 0, 76, 10}},
        {"y", {0, 5, 50, 5}}}},
      {"and so a grid in an inline-block of a grid item",
       "<div id=g><div id=a><div id=b><div id=h></div></div></div></div>",
       "#g{display:grid;width:76px;line-height:0} #b{display:inline-block;vertical-align:top} "
       "#h{display:grid;grid-template-columns:39px minmax(8px,120px)}",
       {{"a", {0, 0, 76, 0}}, {"b", {0, 0, 76, 0}}, {"h", {0, 0, 76, 0}}}},
      {"and an inline-block in an inline-block",
       "<div id=o><div id=b><div id=c><div id=h></div></div></div></div>",
       "#o{width:76px;line-height:0} #b,#c{display:inline-block;vertical-align:top} "
       "#h{display:grid;grid-template-columns:39px minmax(8px,120px)}",
       {{"b", {0, 0, 76, 0}}, {"c", {0, 0, 76, 0}}, {"h", {0, 0, 76, 0}}}},
      {"while its preferred width is still what a flex item holding it asks for",
       "<div id=f><div id=a><div id=h></div></div></div>",
       "#f{display:inline-flex;vertical-align:top;line-height:0} #h{display:inline-grid;"
       "vertical-align:top;grid-template-columns:2fr minmax(auto,124px)}",
       {{"f", {0, 0, 124, 0}}, {"a", {0, 0, 124, 0}}, {"h", {0, 0, 124, 0}}}},
      {"a border-box item's min-width holds its padding as a percentage of its area, not of "
       "the grid's width its content was measured at",
       "<div id=g><div id=a></div></div>",
       "#g{display:grid;width:66px;justify-items:center} "
       "#a{box-sizing:border-box;min-width:290px;padding:5%;height:0}",
       {{"g", {0, 0, 66, 29}}, {"a", {0, 0, 290, 29}}}},
      {"and its max-width gives its column the whole of that width",
       "<div id=g><div id=a></div><div id=b><div id=c></div></div></div>",
       "#g{display:grid;width:500px} "
       "#b{box-sizing:border-box;max-width:283px;padding-right:3%;grid-column:2} #c{width:397px}",
       {{"a", {0, 0, 108.5f, 0}}, {"b", {108.5f, 0, 283, 0}}, {"c", {108.5f, 0, 397, 0}}}},
      {"a table whose first row has no cells has its baseline at that row's top, below the "
       "spacing: a baseline-aligned grid item holding it is lowered by what that lacks",
       "<div id=g><div id=a><div id=t><div id=r></div><div id=c></div></div></div>"
       "<div id=b></div></div>",
       "#g{display:grid;grid-template-columns:53px 53px;align-items:baseline} "
       "#t{border-spacing:2px 10px} #r{display:table-row} #c{display:table-cell} "
       "#b{height:44px}",
       {{"g", {0, 0, 500, 64}}, {"a", {0, 34, 53, 30}}, {"b", {53, 0, 53, 44}}}},
  };
  // The same checker serves both tables, so a change to how boxes are loaded, measured or compared
  // affects the two tests together. The last row here can be followed by hand: the table has an
  // empty first row and 10 px of spacing above, between and below its two rows, so it is 30 high
  // with its baseline at 10. The empty block beside it is 44 high and has its baseline at the
  // bottom. Lining them up lowers the table's item by 44 - 10 = 34, and the grid is 34 + 30 = 64
  // high.
  for (const SizingCase& c : cases) expect_boxes(c);
}
}  // namespace
}  // namespace vellum::layout
