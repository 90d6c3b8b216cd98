// Flex items laid out as the browser lays them out: each row is a reduced page and the box that
// Debian's headless Chromium gives its element (500 px viewport, no body margin), as the border
// box within its parent's content box, recorded once with tools/oracle/element_boxes.mjs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

// One table row. Rows are brace-initialised in this field order, so a new field belongs at the end
// or every table below has to change. The pointers refer to string literals, which live for the
// whole program, so nothing is owned or freed.
struct BoxCase {
  // Printed when the row fails. A table's rows share one EXPECT line, so this text is what tells
  // them apart; keep it distinct within a table.
  const char* name;
  const char* markup;
  const char* css;
  // The element measured, written without the "#" of the CSS. It is often not the element the row
  // styles: a container's or a sibling's box can show an effect that the item's own box would
  // hide.
  const char* id;
  // x, y, width, height, with x and y counted from the parent's content edge. An item of a
  // container with 5 px of padding and a 5 px border therefore still starts at 0, and a negative
  // value means that it sticks out before that edge.
  Position expected;
};

// The browser keeps lengths on a 1/64 px grid; ours are floats.
constexpr float kGrid = 1.0f / 64;

bool near(float a, float b) { return std::fabs(a - b) <= kGrid; }

// Taking the array by reference keeps its length in N, so a table can gain rows without a count to
// update.
template <size_t N>
void run(const BoxCase (&cases)[N]) {
  for (const BoxCase& c : cases) {
    // A new page for each row: no styles, boxes or sizes carry over, so rows can be reordered or
    // removed freely.
    LayoutPage p;
    p.load(c.markup, c.css);
    // The width has to stay at the viewport the boxes were recorded in. Many rows give the
    // container no width and expect 500, or a share of it such as 15% = 75. Layout also has to
    // come before the box is read.
    p.layout(500);
    const Position b = p.lx().border_box(p.box(c.id));
    const Position& e = c.expected;
    // EXPECT, not ASSERT, so that the rows after a failing one still run. The four numbers are
    // checked together and both boxes are printed whole, since a wrong width often explains a
    // wrong x.
    EXPECT_TRUE(near(b.x, e.x) && near(b.y, e.y) && near(b.width, e.width) &&
                near(b.height, e.height))
        << c.name << ": " << b.x << " " << b.y << " " << b.width << " " << b.height << ", not "
        << e.x << " " << e.y << " " << e.width << " " << e.height;
  }
}

// The offset is applied after flex layout and changes neither sizes nor siblings. In the column, b
// starts at 10 under a; bottom:3px takes it up to 7 and right:4px takes it left to -4. The
// stretched item keeps all 50 px of height although it is moved down by 6 and so hangs out of the
// container.
TEST(FlexBrowserBoxes, RelativeOffsetsMoveItems) {
  // Percentages differ by axis: left:10% of a 100 px width is 10 even where the height is auto,
  // while top:50% needs a definite height. It gives 0 without one, 20 in a 40 px row, and
  // bottom:50% of a 60 px column gives -30.
  const BoxCase cases[] = {
      {"a relative item of a row moves by left and top",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;width:100px;height:50px} #a,#b{width:10px;height:10px} "
       "#a{position:relative;top:12px;left:10px}",
       "a",
       {10, 12, 10, 10}},
      {"right and bottom move a column item back",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-direction:column;width:100px} #a,#b{width:10px;height:10px} "
       "#b{position:relative;right:4px;bottom:3px}",
       "b",
       {-4, 7, 10, 10}},
      {"a stretched relative item moves too",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:100px;height:50px} #a{width:10px;position:relative;left:5px;top:6px}",
       "a",
       {5, 6, 10, 50}},
      {"top % of an auto-height container is 0",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:100px} #a{width:10px;height:10px;position:relative;top:50%;left:10%}",
       "a",
       {10, 0, 10, 10}},
      {"top % of a definite container",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:100px;height:40px} "
       "#a{width:10px;height:10px;position:relative;top:50%}",
       "a",
       {0, 20, 10, 10}},
      {"bottom % of a definite column container",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:100px;height:60px} "
       "#a{height:10px;position:relative;bottom:50%}",
       "a",
       {0, -30, 100, 10}},
  };
  run(cases);
}

// The ratio carries a size from one axis to the other after the limits of the first axis have been
// applied: min-height raises 20 to 30, which gives a width of 60, and max-width cuts 200 to 60,
// which gives a height of 30. It does not run backwards from a set width: with width:100px a
// max-height of 30 leaves the width at 100.
TEST(FlexBrowserBoxes, AspectRatioSizesItems) {
  // box-sizing decides which box has the ratio. With 10 px of padding in a 200 px column, the
  // content box is 180 wide and 90 high, so the border box is 90 + 20 = 110 high. With border-box
  // the division takes the whole width: 200 / 2 = 100.
  const BoxCase cases[] = {
      {"row item: width from height",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:400px} #a{height:50px;aspect-ratio:2}",
       "a",
       {0, 0, 100, 50}},
      {"row item: max-height holds the height its width gives",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:400px;align-items:flex-start} "
       "#a{flex:none;width:100px;aspect-ratio:1;max-height:30px}",
       "a",
       {0, 0, 100, 30}},
      {"row item: min-height raises the height its width comes from",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:400px;align-items:flex-start} "
       "#a{height:20px;aspect-ratio:2;min-height:30px}",
       "a",
       {0, 0, 60, 30}},
      {"column item: height from stretched width",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:200px} #a{aspect-ratio:4}",
       "a",
       {0, 0, 200, 50}},
      {"column item: height from width",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:200px;align-items:flex-start} "
       "#a{width:80px;aspect-ratio:2}",
       "a",
       {0, 0, 80, 40}},
      {"column item: width from height",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:200px;align-items:flex-start} "
       "#a{height:30px;aspect-ratio:2}",
       "a",
       {0, 0, 60, 30}},
      {"column item: max-width holds the stretched width its height comes from",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:200px} #a{aspect-ratio:2;max-width:60px}",
       "a",
       {0, 0, 60, 30}},
      {"column item: a content-box ratio leaves out the padding",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:200px} #a{aspect-ratio:2;padding:10px}",
       "a",
       {0, 0, 200, 110}},
      {"column item: a border-box ratio holds the padding",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:200px} "
       "#a{aspect-ratio:2;box-sizing:border-box;padding:10px}",
       "a",
       {0, 0, 200, 100}},
      {"column item: the ratio gives the flex base size, the next item follows",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-direction:column;width:200px;height:300px} #a{aspect-ratio:2} "
       "#b{height:10px}",
       "b",
       {0, 100, 200, 10}},
  };
  run(cases);
}

// A percentage height looks at the direct parent only. The outer div's 200 px must not reach
// through an auto-height flex container: 50% would otherwise give 100, and max-height:5% would cut
// 30 to 10. The first row is the opposite case: an item stretched in a definite single line counts
// as having a definite height, so its child's 100% is 100.
TEST(FlexBrowserBoxes, PercentHeightsOfItems) {
  const BoxCase cases[] = {
      {"a child's 100% of a stretched item of a 100px row",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;width:100px;height:100px} #a{width:50px} #b{height:100%}",
       "b",
       {0, 0, 50, 100}},
      {"height 50% of an item in an auto-height row is auto",
       "<div id=o><div id=c><div id=a><div id=b></div></div></div></div>",
       "#o{height:200px} #c{display:flex;width:100px} #a{width:50px;height:50%} #b{height:15px}",
       "a",
       {0, 0, 50, 15}},
      {"min-height 50% of an item in an auto-height row is auto",
       "<div id=o><div id=c><div id=a></div></div></div>",
       "#o{height:200px} #c{display:flex;width:100px;align-items:flex-start} "
       "#a{width:50px;height:10px;min-height:50%}",
       "a",
       {0, 0, 50, 10}},
      {"max-height 5% of an item in an auto-height row is none",
       "<div id=o><div id=c><div id=a></div></div></div>",
       "#o{height:200px} #c{display:flex;width:100px;align-items:flex-start} "
       "#a{width:50px;height:30px;max-height:5%}",
       "a",
       {0, 0, 50, 30}},
      {"height 50% of a column item in an auto-height column is auto",
       "<div id=o><div id=c><div id=a><div id=b></div></div></div></div>",
       "#o{height:200px} #c{display:flex;flex-direction:column;width:100px} #a{height:50%} "
       "#b{height:15px}",
       "a",
       {0, 0, 100, 15}},
  };
  run(cases);
}

// Free space is what remains after gaps, padding and borders. 368 - 8 - 8 of borders leaves 352,
// shared 1:2 as 117.33 and 234.67; with 4 px of border back on each, the boxes are 121.33 and
// 238.67, and the second starts at 121.33 + 8.
TEST(FlexBrowserBoxes, FreeSpaceIsSharedOnContentSizes) {
  // Shrinking is weighted by content size, not border-box size. The bases 120 and 200 overflow 250
  // by 70; their contents of 100 and 180 take 25 and 45 of that, giving 95 and 155. Weights of 120
  // and 200 would give 93.75. In the column a zero border-box basis still holds its 10 px of
  // borders, so the free space is 200 - 40 - 10 = 150, and 75 goes to each item.
  const BoxCase cases[] = {
      {"border-box flex 1 and 2 with borders share content sizes (first)",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;width:368px;gap:8px} #a,#b{box-sizing:border-box;border:2px "
       "solid;height:10px} #a{flex:1} #b{flex:2}",
       "a",
       {0, 0, 121.3281, 10}},
      {"border-box flex 1 and 2 with borders share content sizes (second)",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;width:368px;gap:8px} #a,#b{box-sizing:border-box;border:2px "
       "solid;height:10px} #a{flex:1} #b{flex:2}",
       "b",
       {129.3281, 0, 238.6719, 10}},
      {"border-box items shrink on their content sizes (first)",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;width:250px} #a,#b{box-sizing:border-box;padding:0 "
       "10px;height:10px;min-width:0} #a{width:120px} #b{width:200px}",
       "a",
       {0, 0, 95, 10}},
      {"border-box items shrink on their content sizes (second)",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;width:250px} #a,#b{box-sizing:border-box;padding:0 "
       "10px;height:10px;min-width:0} #a{width:120px} #b{width:200px}",
       "b",
       {95, 0, 155, 10}},
      {"border-box basis in a column",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-direction:column;height:200px;width:50px} "
       "#a,#b{box-sizing:border-box;border:5px solid} #a{flex:1 1 40px} #b{flex:1 1 0}",
       "b",
       {0, 115, 50, 85}},
  };
  run(cases);
}

// Auto margins take the free cross space before alignment does and switch stretching off. The item
// of auto width therefore falls to its content's 40 px and is centred at (300 - 40) / 2 = 130; it
// would be 300 wide if it were stretched first.
TEST(FlexBrowserBoxes, InlineAutoMarginsOfColumnItems) {
  const BoxCase cases[] = {
      {"margin 0 auto centres a column item",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:500px} #a{margin:0 "
       "auto;width:120px;height:10px}",
       "a",
       {190, 0, 120, 10}},
      {"margin-left auto pushes a column item to the end",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:300px} "
       "#a{margin-left:auto;width:100px;height:10px}",
       "a",
       {200, 0, 100, 10}},
      {"an auto-width column item with auto margins shrinks to fit",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column;width:300px} #a{margin:0 auto} "
       "#b{width:40px;height:10px}",
       "a",
       {130, 0, 40, 10}},
  };
  run(cases);
}

// A flex item is a formatting context of its own, so a child's margins do not collapse through its
// edges: 10 + 20 + 10 = 40. The item's own bottom margin stays outside its border box, which is
// why the last row gives 20 + 10 = 30 and not 37.
TEST(FlexBrowserBoxes, ItemsHoldTheirLastChildsMargin) {
  const BoxCase cases[] = {
      {"an item holds its last child's bottom margin",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;width:100px;align-items:flex-start} #a{width:50px} #b{margin:10px "
       "0;height:20px}",
       "a",
       {0, 0, 50, 40}},
      {"a column item holds its last child's bottom margin",
       "<div id=c><div id=a><div id=b></div></div><div id=d></div></div>",
       "#c{display:flex;flex-direction:column;width:100px} #b{margin:10px 0;height:20px} "
       "#d{height:5px}",
       "d",
       {0, 40, 100, 5}},
      {"the item keeps its child's bottom margin inside and its own outside",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;width:100px;align-items:flex-start} #a{width:50px;margin-bottom:7px} "
       "#b{margin-bottom:10px;height:20px}",
       "a",
       {0, 0, 50, 30}},
  };
  run(cases);
}

// Vertical margins and paddings take their percentage from the container's width, as horizontal
// ones do. margin:10% of 400 is 40 at the top as well, and leaves 400 - 80 = 320 to the growing
// item. padding:5% is 20 on each side, so a 10 px height becomes 50, while the 40 px left margin
// cuts the stretched width to 360.
TEST(FlexBrowserBoxes, PercentOutlinesResolveAgainstTheContainer) {
  const BoxCase cases[] = {
      {"margin 10% of a row item is 10% of the container width",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:400px;align-items:flex-start} #a{margin:10%;height:10px;flex:1}",
       "a",
       {40, 40, 320, 10}},
      {"margin 10% of an auto-width row item",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;width:400px;align-items:flex-start} #a{margin:10%} "
       "#b{width:20px;height:10px}",
       "a",
       {40, 40, 20, 10}},
      {"padding 5% of a column item",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:400px} "
       "#a{padding:5%;margin-left:10%;height:10px}",
       "a",
       {40, 0, 360, 50}},
  };
  run(cases);
}

// The container's width is being worked out here, so a percentage of it has no base yet.
// Percentage widths, min-widths and bases fall back to the content, and percentage margins,
// paddings and gaps count as 0. Once the width is known, layout resolves them against it, so the
// items may then not fit the width they asked for.
TEST(FlexBrowserBoxes, IntrinsicWidthsLeaveOutPercentagesAndShrinkableBases) {
  // The column-gap row shows both passes. Asked for, the gap is 0 and the width 10 + 10 = 20. Laid
  // out, the gap is 10% of 20 = 2, the items shrink to 9 each, and b starts at 9 + 2 = 11. In the
  // 313 px column the first item's 5% top padding likewise counts nothing for the width and then
  // becomes 15.65 px of height. The absolute row asks for 348 + 3 + 0 = 351, since a 90% basis
  // falls back to empty content.
  const BoxCase cases[] = {
      {"an inline-flex with a 50% child",
       "<div id=o><div id=c><div id=a></div></div></div>",
       "#o{width:400px} #c{display:inline-flex;height:10px} #a{width:50%;height:10px}",
       "c",
       {0, 0, 0, 10}},
      {"flex-basis 80px without content",
       "<div id=o><div id=c><div id=a></div></div></div>",
       "#o{width:400px} #c{display:inline-flex;height:10px} #a{flex-basis:80px}",
       "c",
       {0, 0, 0, 10}},
      {"a float around a flex with a 50% child",
       "<div id=o><div id=c><div id=a></div><div id=b></div></div></div>",
       "#o{width:400px} #c{float:left;display:flex;height:10px} #a{width:50%;height:10px} "
       "#b{width:30px;height:10px}",
       "c",
       {0, 0, 30, 10}},
      {"a min-width % holds nothing",
       "<div id=c><div id=a></div></div>",
       "#c{display:inline-flex;vertical-align:top} #a{min-width:25%}",
       "c",
       {0, 0, 0, 0}},
      {"a min-width % leaves the content's width",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:inline-flex;vertical-align:top} #a{min-width:30%} #b{width:30px}",
       "c",
       {0, 0, 30, 0}},
      {"a margin % counts as 0",
       "<div id=c><div id=a></div></div>",
       "#c{display:inline-flex;vertical-align:top} "
       "#a{margin-right:20%;width:10px;flex-shrink:0}",
       "c",
       {0, 0, 10, 0}},
      {"a column-gap % counts as 0, then resolves against the width it gives",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:inline-flex;vertical-align:top;column-gap:10%} #a,#b{width:10px}",
       "b",
       {11, 0, 9, 0}},
      {"a column item's width % is its content's",
       "<div id=c><div id=a></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column} #a{width:50%}",
       "c",
       {0, 0, 0, 0}},
      {"a column item's margin and padding % count as 0",
       "<div id=c><div id=a></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column} "
       "#a{width:10px;margin-left:10%;padding-left:10%}",
       "c",
       {0, 0, 10, 0}},
      {"a flex-basis % acts as auto, which takes the width",
       "<div id=c><div id=a></div></div>",
       "#c{display:inline-flex;vertical-align:top} #a{width:276px;flex-basis:40%}",
       "c",
       {0, 0, 276, 0}},
      {"a shrinkable item asks for its content, not a larger flex-basis",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:inline-flex;vertical-align:top} "
       "#a{flex-grow:1;flex-basis:80px} #b{width:50px}",
       "c",
       {0, 0, 50, 0}},
      {"a width % asks for content wider than the container's container",
       "<div id=o><div id=c><div id=a><div id=b></div></div></div></div>",
       "#o{width:100px} #c{display:inline-flex;vertical-align:top} #a{width:50%} "
       "#b{width:300px}",
       "c",
       {0, 0, 300, 0}},
      {"a column item's set width, not its min-width %",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column} "
       "#a{padding:5% 0 0 10%} #b{width:313px;min-width:70%}",
       "c",
       {0, 0, 313, 15.6406f}},
      {"an item asks for its content's width, wider than the container's container",
       "<div id=o><div id=c><div id=a><div id=b></div></div><div id=d></div></div></div>",
       "#o{width:0} #c{display:inline-flex;vertical-align:top} #a{min-width:0} #b{width:50px} "
       "#d{width:30px}",
       "c",
       {0, 0, 80, 0}},
      {"a wrapping row asks for its items and gaps on one line",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;position:absolute;flex-wrap:wrap;column-gap:3px} #a{width:348px} "
       "#b{flex-basis:90%}",
       "c",
       {0, 0, 351, 0}},
      {"a cell around a flex of a width % holding an item of a width %",
       "<div id=t><div id=c><div id=a><div id=b></div></div></div></div>",
       "#t{display:table-cell} #c{display:flex;width:52%} #a{width:50%} #b{width:398px}",
       "t",
       {0, 0, 398, 0}},
  };
  run(cases);
}

// A zero-width parent makes each shrink-to-fit container show its min-content width. With
// wrapping, each item may have its own line, so 50 and 30 give 50; a single line has to hold them
// side by side, 80.
TEST(FlexBrowserBoxes, MinContentWidthsOfContainers) {
  // In the last row f and d want 131 + 279 in 203 px. Shrinking in proportion would take f to
  // about 65, but its automatic minimum is its widest item, 114 against 17, and stops it there; d
  // gives up the rest.
  const BoxCase cases[] = {
      {"a wrapping row's minimum is its widest item's",
       "<div id=o><div id=c><div id=a><div id=x></div></div><div id=b></div></div></div>",
       "#o{width:0} #c{display:inline-flex;vertical-align:top;flex-wrap:wrap} #x{width:50px} "
       "#b{width:30px}",
       "c",
       {0, 0, 50, 0}},
      {"a single line's minimum is its items' side by side",
       "<div id=o><div id=c><div id=a><div id=x></div></div><div id=b></div></div></div>",
       "#o{width:0} #c{display:inline-flex;vertical-align:top} #x{width:50px} #b{width:30px}",
       "c",
       {0, 0, 80, 0}},
      {"a column's minimum is its widest item's minimum",
       "<div id=o><div id=c><div id=a><div id=x></div><div id=y></div></div></div></div>",
       "#o{width:0} #c{display:inline-flex;vertical-align:top;flex-direction:column} "
       "#a{display:flex;flex-wrap:wrap} #x{width:50px} #y{width:30px}",
       "c",
       {0, 0, 50, 0}},
      {"a wrapping flex item shrinks to its minimum",
       "<div id=c><div id=f><div id=a></div><div id=b></div></div><div id=d></div></div>",
       "#c{display:flex;width:203px} #f{display:flex;flex-wrap:wrap} #a{padding-right:17px} "
       "#b{min-width:114px} #d{width:279px}",
       "f",
       {0, 0, 114, 0}},
  };
  run(cases);
}

// Sizes of the container are settled before its items are placed. max-height:24% of 4 is under 1
// px, yet min-height puts it back at 82, and flex-end places the empty item there. Row gaps
// resolve against the definite height: 10% of 120 is 12, which gives 120 - 12 = 108 in the column
// and 10 + 12 = 22 for the second line.
TEST(FlexBrowserBoxes, ContainerSizesGapsAndContentBoxes) {
  // A border-box size smaller than the outlines leaves a content box of 0, not a negative one: 9
  // px of height against 34 of padding still centres at 0. In the last row column-reverse fills
  // from the bottom edge, which lies at 0 too, so the item's 18 px bottom margin takes its box to
  // -18; its width is 500 - 36 of padding - 36 of margins = 428. A percentage width also takes the
  // content box: (143 - 6) / 2 = 68.5.
  const BoxCase cases[] = {
      {"a column's min-height wins over its max-height %",
       "<div id=o><div id=c><div id=a></div></div></div>",
       "#o{height:4px} #c{display:flex;height:191px;min-height:82px;max-height:24%;"
       "flex-direction:column;justify-content:flex-end} #a{height:0}",
       "a",
       {0, 82, 500, 0}},
      {"a row-gap % of a definite column", "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;height:120px;flex-direction:column;justify-content:end;row-gap:10%}",
       "a",
       {0, 108, 500, 0}},
      {"a row-gap % between the lines of a definite row",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-wrap:wrap;width:100px;height:120px;row-gap:10%;"
       "align-content:start} #a,#b{width:60px;height:10px}",
       "b",
       {0, 22, 60, 10}},
      {"a width % of a border-box column's item takes the content box",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;box-sizing:border-box;width:143px;border:3px solid;"
       "flex-direction:column-reverse} #a{width:50%}",
       "a",
       {0, 0, 68.5f, 0}},
      {"a border-box height below the padding leaves no room to centre in",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;box-sizing:border-box;height:9px;padding:17px;align-items:center}",
       "a",
       {0, 0, 0, 0}},
      {"column-reverse overflows a container with no room past its start",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;box-sizing:border-box;height:34px;padding:18px;"
       "flex-direction:column-reverse} #a{margin:18px}",
       "a",
       {18, -18, 428, 0}},
  };
  run(cases);
}

TEST(FlexBrowserBoxes, StretchFillsTheUsedCrossSize) {
  const BoxCase cases[] = {
      {"border-box container with a height: the item fills its content box",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;box-sizing:border-box;height:100px;padding:5px;border:5px "
       "solid;width:100px} #a{width:10px}",
       "a",
       {0, 0, 10, 80}},
      {"container min-height % stretches",
       "<div id=o><div id=c><div id=a></div></div></div>",
       "#o{height:200px} #c{display:flex;min-height:25%;width:100px} #a{width:10px}",
       "a",
       {0, 0, 10, 50}},
  };
  run(cases);
}

// A percentage on a content-box item sets its content size, and padding and borders come on top:
// 240 + 40 = 280 and 50 + 20 = 70. The same goes for the limit: stretching would give 400 - 40 =
// 360, max-width:50% allows 200 of content, and the 10 px border makes it 210.
TEST(FlexBrowserBoxes, PercentSizesOfStretchedItems) {
  const BoxCase cases[] = {
      {"width 50% of a column item with padding",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:480px} #a{width:50%;padding:0 "
       "20px;height:10px}",
       "a",
       {0, 0, 280, 10}},
      {"max-width 50% of a stretched column item with margins",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:400px} #a{max-width:50%;margin:0 20px;border:0 "
       "solid;border-left-width:10px;height:10px}",
       "a",
       {20, 0, 210, 10}},
      {"height 50% of a row item with padding",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;height:100px;width:200px} #a{height:50%;padding:10px 0;width:10px}",
       "a",
       {0, 0, 10, 70}},
  };
  run(cases);
}

// wrap-reverse swaps cross start and cross end, so a 10 px item lands at 80 - 10 = 70 and an item
// held to 132 px in a 500 px column at 368. align-content moves a single line only if the
// container wraps; under nowrap the line fills the container and the item stays at 0.
TEST(FlexBrowserBoxes, WrappingSingleLinesAndNegativeFreeSpace) {
  // Negative free space is treated by kind. Plain centring keeps it, so a 72 px item in 20 px goes
  // to (20 - 72) / 2 = -26. Space distribution and auto margins drop it and start at 0. Under
  // wrap-reverse the line is held at the bottom edge and overflows upward: the item is 164 + 28 =
  // 192 high, the container 169, so it starts at -23.
  const BoxCase cases[] = {
      {"wrap-reverse flips a single line",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-wrap:wrap-reverse;width:100px;height:80px} #a{width:10px;height:10px}",
       "a",
       {0, 70, 10, 10}},
      {"align-content center on a single wrapping line",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-wrap:wrap;align-content:center;width:100px;height:80px} "
       "#a{width:10px;height:10px}",
       "a",
       {0, 35, 10, 10}},
      {"an overflowing single wrapping line starts at the cross start",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-wrap:wrap;align-content:center;width:100px;height:20px} "
       "#a{width:10px;height:72px}",
       "a",
       {0, -26, 10, 72}},
      {"align-content flex-end on a single wrapping line",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-wrap:wrap;align-content:flex-end;width:100px;height:80px} "
       "#a{width:10px;height:10px}",
       "a",
       {0, 70, 10, 10}},
      {"space-evenly with negative free space starts at 0",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;justify-content:space-evenly;width:100px} "
       "#a,#b{width:60px;height:10px;flex-shrink:0}",
       "a",
       {0, 0, 60, 10}},
      {"cross auto margins of an item taller than its line act as 0",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:100px;height:20px} #a{margin:auto 0;width:10px;height:50px}",
       "a",
       {0, 0, 10, 50}},
      {"inline auto margins of a column item wider than the line act as 0",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:100px} #a{margin:0 "
       "auto;width:160px;height:10px}",
       "a",
       {0, 0, 160, 10}},
      {"align-content does not move the line of a nowrap container",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;align-content:center;width:100px;height:80px} "
       "#a{width:10px;height:10px;align-self:flex-start}",
       "a",
       {0, 0, 10, 10}},
      {"a column wrap-reverse item of a set width sits at the line's right",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-flow:column wrap-reverse;width:100px;height:50px} "
       "#a{width:10px;height:10px}",
       "a",
       {90, 0, 10, 10}},
      {"a stretched column wrap-reverse item its max-width holds sits at the line's right",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;flex-wrap:wrap-reverse} #a{max-width:132px}",
       "a",
       {368, 0, 132, 0}},
      {"a stretched row wrap-reverse item its max-height holds sits at the line's bottom",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-wrap:wrap-reverse;height:50px;align-content:stretch} "
       "#a{max-height:20px;width:10px} #b{width:10px}",
       "a",
       {0, 30, 10, 20}},
      {"wrap-reverse lines overflow a container its max-height holds at the start",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;max-height:169px;flex-wrap:wrap-reverse} #b{height:164px;margin:14px}",
       "a",
       {0, -23, 28, 192}},
  };
  run(cases);
}
// The container is measured, not the item: an inline box would need a line with the font's height,
// and the container would then not be 0 high.
TEST(FlexBrowserBoxes, InlineLevelItemsAreBlockified) {
  const BoxCase cases[] = {
      {"an inline-grid item is a grid, not an inline box on a line",
       "<div id=c><div id=a></div></div>", "#c{display:flex} #a{display:inline-grid}", "c",
       {0, 0, 500, 0}},
  };
  run(cases);
}

// The limits are applied in the order maximum, then minimum, so that the minimum wins a conflict:
// a 300 basis goes to 255 and then to 280, and 85% of 784 = 666.4 beats 15% = 117.6.
TEST(FlexBrowserBoxes, MinimumWinsOverMaximumWhileFlexing) {
  // The fourth row shows that an item's limits stay out of its base size. Width 65% is 509.6 and
  // b's base is 0, so 274.4 is shared 1:2 and b gets 182.93. If b began at its 80 px min-width it
  // would end at 209.6.
  const BoxCase cases[] = {
      {"a growing item whose min-width % is above its max-width %",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:784px} #a{min-width:85%;max-width:15%;flex-grow:1}", "a",
       {0, 0, 666.391f, 0}},
      {"a growing item whose min-width is above its max-width",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex} #a{min-width:280px;max-width:255px;flex-grow:1}", "a",
       {0, 0, 280, 0}},
      {"an inflexible item's hypothetical size: the basis held to the maximum, then the minimum",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:400px} #a{flex:0 0 300px;min-width:280px;max-width:255px}",
       "a",
       {0, 0, 280, 0}},
      {"a content flex-basis leaves out the item's own min-width",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;width:784px} #a{width:65%;flex-grow:1} #b{min-width:80px;flex-grow:2}",
       "b",
       {601.0625f, 0, 182.9375f, 0}},
      {"a content flex-basis is the content's width, wider than the container",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;width:100px} #a{flex-shrink:0;min-width:0} #b{width:300px}",
       "a",
       {0, 0, 300, 0}},
  };
  run(cases);
}

// space-around and space-evenly centre a lone line that fits, as in 85 / 2 = 42.5, but fall back
// to a start that keeps the content reachable when it does not fit. Reversed directions then sit
// at the top or left and not at their own start edge, which is the bottom or right. In the first
// row the line is 119 + 39.2 high in 135 px, so the item stays below its 39.2 px margin.
TEST(FlexBrowserBoxes, DistributedAlignmentFallsBackSafely) {
  // A sum of shrink factors below 1 takes up only that part of the overflow: 84 in 63 overflows by
  // 21, a factor of 0.5 removes 10.5, and the item stays 73.5 high. It still overflows after
  // flexing, so the space-evenly fallback has to look at the flexed size.
  const BoxCase cases[] = {
      {"space-around on an overflowing wrap-reverse line starts at the top",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-wrap:wrap-reverse;align-content:space-around;width:784px;"
       "height:135px} #a{height:119px;margin-top:5%}",
       "a",
       {0, 39.188f, 0, 119}},
      {"space-around on an overflowing column line starts at the left",
       "<div id=w><div id=c><div id=a></div></div></div>",
       "#w{width:784px} #c{display:flex;flex-flow:column wrap;align-content:space-around;"
       "box-sizing:border-box;width:73px;padding:7px 0 0 5%} #a{width:52px}",
       "a",
       {0, 0, 52, 0}},
      {"space-around on an overflowing column wrap-reverse line starts at the left",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-flow:column-reverse wrap-reverse;align-content:space-around;"
       "width:68px} #a{width:291px}",
       "a",
       {0, 0, 291, 0}},
      {"space-evenly centres a single wrapping line",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-wrap:wrap;align-content:space-evenly;height:85px}", "a",
       {0, 42.5f, 0, 0}},
      {"space-evenly puts an overflowing column-reverse item at the top",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column-reverse;justify-content:space-evenly;height:63px} "
       "#a{height:84px;flex-shrink:0.5}",
       "a",
       {0, 0, 500, 73.5f}},
      {"space-evenly puts an overflowing row-reverse item at the left",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:row-reverse;justify-content:space-evenly;width:15%} "
       "#a{width:257px;flex-shrink:0}",
       "a",
       {0, 0, 257, 0}},
  };
  run(cases);
}

// In the first row a and b need 548.8 + 11, and d's 525.28 no longer fits, so d gets a line of
// 177. wrap-reverse puts that later line on top, and the first line, 19 px high from b's bottom
// margin, starts at 177. The top auto margin has nothing left to take in that line.
TEST(FlexBrowserBoxes, CrossAutoMarginsInLaterLines) {
  // In the second row the widths 588 + 7 and 392 exceed 784 and break into two lines. Auto margins
  // count as 0 for the line's height, so the container is 18 + 191 = 209 high.
  const BoxCase cases[] = {
      {"an item with a top auto margin sits in its own wrap-reverse line",
       "<div id=c><div id=a></div><div id=b></div><div id=d></div></div>",
       "#c{display:flex;flex-wrap:wrap-reverse;width:784px} #a{width:70%} "
       "#b{margin:auto 11px 19px 0} #d{height:177px;flex-basis:67%}",
       "b",
       {548.797f, 177, 0, 0}},
      {"an item with auto margins in the second line makes the container taller",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-wrap:wrap;width:784px} #a{width:75%;padding:0 0 18px 7px} "
       "#b{height:191px;margin:auto;flex-basis:50%}",
       "c",
       {0, 0, 784, 209}},
  };
  run(cases);
}
// A column without a height is sized from its items, then held to its limits, and flexing happens
// in the result. min-height:144px leaves 144 px for the growing item, a 147 px item outgrows a
// minimum of 139, and a maximum never acts as a height: the empty wrapping column stays at 0.
TEST(FlexBrowserBoxes, ContentSizedColumnsFlexInTheirUsedHeight) {
  const BoxCase cases[] = {
      {"a growing item fills a column's min-height",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;min-height:144px} #a{flex-grow:3}", "a",
       {0, 0, 500, 144}},
      {"a column-reverse taller than its min-height holds its item",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column-reverse;min-height:139px} #a{height:147px}", "c",
       {0, 0, 500, 147}},
      {"a wrapping column-reverse is as tall as its line, not its max-height",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-flow:column-reverse wrap;max-height:177px}", "c",
       {0, 0, 500, 0}},
  };
  run(cases);
}
// Each baseline is read from border boxes, without the margins below them and without relative
// offsets. An empty item with a 40 px top margin has its baseline at 40, not at 66. A child offset
// by 16 px still counts at 0, so its 10 px neighbour stays at 0 and is not moved to 6.
TEST(FlexBrowserBoxes, BaselinesOfItemsAndContainers) {
  // The search goes into the item's children and skips those that have no baseline. A 10 px block
  // is passed over and the flex box after it gives 10 + 4 = 14, so a 6 px item sits at 8. If no
  // child has one, the item's own border-box bottom is used: 5 + 10 + 7 + 5 = 27 against 30 moves
  // it down by 3. With a nested flex box in the same padding it is 5 + 3 = 8, and against 10 the
  // item moves by 2.
  const BoxCase cases[] = {
      {"a column-reverse container's baseline is its first item's, at the bottom",
       "<div id=w><div id=c><div id=a></div></div></div>",
       "#c{display:inline-flex;flex-direction:column-reverse;height:189px} #a{max-height:31%}",
       "c",
       {0, 0, 0, 189}},
      {"an item with cross auto margins takes no part in baseline alignment",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;align-items:baseline;width:784px} #a{height:46px;margin:auto}", "b",
       {784, 0, 0, 0}},
      {"an empty item's baseline is its border box's bottom, not its margin box's",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;align-items:baseline} #a{margin:40px 0 26px}",
       "b",
       {0, 40, 0, 0}},
      {"an item takes its baseline from the first child that has one",
       "<div id=c><div id=a><div id=x></div><div id=f><div id=y></div></div></div>"
       "<div id=b></div></div>",
       "#c{display:flex;align-items:baseline} #x{height:10px} #f{display:flex} "
       "#y{height:4px;margin-bottom:3px} #b{height:6px}",
       "b",
       {0, 8, 0, 6}},
      {"an item whose children have no baseline synthesizes its own",
       "<div id=c><div id=a><div id=x></div></div><div id=b></div></div>",
       "#c{display:flex;align-items:baseline} #a{padding:5px} "
       "#x{height:10px;margin-bottom:7px} #b{height:30px}",
       "a",
       {0, 3, 10, 27}},
      {"a flex item's baseline is its first item's border-box bottom",
       "<div id=c><div id=a><div id=f><div id=x></div></div></div><div id=b></div></div>",
       "#c{display:flex;align-items:baseline} #a{padding:5px} "
       "#f{display:flex;height:10px;margin-bottom:7px} #x{height:3px;margin-bottom:2px} "
       "#b{height:10px}",
       "a",
       {0, 2, 10, 27}},
      {"a flex container's baseline leaves out its first item's relative offset",
       "<div id=c><div id=a><div id=x></div></div><div id=b></div></div>",
       "#c{display:flex;align-items:baseline} #a{display:flex} #x{position:relative;top:16px} "
       "#b{height:10px}",
       "b",
       {0, 0, 0, 10}},
      {"a flex container's baseline leaves out its first item's bottom margin",
       "<div id=c><div id=a><div id=x></div></div><div id=b></div></div>",
       "#c{display:flex;align-items:baseline} #a{display:flex} #x{margin-bottom:20px} "
       "#b{height:10px}",
       "a",
       {0, 10, 0, 20}},
  };
  run(cases);
}

// The automatic minimum is the smaller of the content's height and the item's own height. Here the
// content is above 131 (106 plus a 78.4 margin), so the 174 basis shrinks to 131 and no further,
// although the container is about 31 high.
TEST(FlexBrowserBoxes, HeightLimitsOfItems) {
  // Percentage limits read the container's height: 80% of 98 holds the stretched item at 78.4,
  // where its negative margins would let it reach 134. 90% of 200 gives 180, placed at 20 by the
  // reversed column; 90% of the item's own 187 would give 168.3.
  const BoxCase cases[] = {
      {"a column item's automatic minimum is at most its height",
       "<div id=w><div id=c><div id=a><div id=x></div><div id=y></div></div></div></div>",
       "#w{width:784px;height:31px} #c{display:flex;flex-direction:column;height:99%} "
       "#a{height:131px;flex-basis:174px} #x{margin:10% -18px 1% auto} #y{height:106px}",
       "a",
       {0, 0, 784, 131}},
      {"a stretched row item keeps to its max-height % of the container",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;height:98px} #a{max-height:80%;margin:-19px 0 -17px 12px}", "a",
       {12, -19, 0, 78.391f}},
      {"a column item's max-height % resolves against the container, not itself",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column-reverse;height:200px} "
       "#a{height:187px;max-height:90%}",
       "a",
       {0, 20, 500, 180}},
  };
  run(cases);
}

// A basis in per cent of a column without a height acts as content, and the content size of an
// item with a ratio comes from its width: 784 at 1/1 gives 784. The automatic minimum is found in
// the same way and outweighs a definite container: 784 * 3/4 = 588 in a 25 px column.
TEST(FlexBrowserBoxes, PercentBasesAndAspectRatiosOfColumnItems) {
  // In the narrow row the set width is 10% of 32 = 3.2, but 11 px of padding cannot fit in a 3.2
  // px border box. The width has to be raised to 11 before the ratio reads it, or the height would
  // come out too small. In the wrapping column the lines are not known while the item is measured,
  // so the ratio works from the empty content and gives 0, not 500 / 1.5.
  const BoxCase cases[] = {
      {"a flex-basis % of a content-sized column is content, which the ratio gives",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;width:784px} #a{aspect-ratio:1/1;flex-basis:19%}",
       "a",
       {0, 0, 784, 784}},
      {"a flex-basis % of a content-sized column is the content's height",
       "<div id=c><div id=a><div id=x></div></div></div>",
       "#c{display:flex;flex-direction:column} #a{flex-basis:19%;min-height:0} #x{height:50px}",
       "a",
       {0, 0, 500, 50}},
      {"the ratio gives a column item its automatic minimum",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-direction:column;width:784px;height:25px} #a{aspect-ratio:4/3}", "a",
       {0, 0, 784, 588}},
      {"a border-box width below its padding is the padding when the ratio reads it",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:32px;flex-direction:column} #a{box-sizing:border-box;width:10%;"
       "padding:2px 0 5% 11px;aspect-ratio:1/1;flex-basis:19%}",
       "a",
       {0, 0, 11, 11}},
      {"a stretched item of a wrapping column has no definite width for its ratio",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;flex-wrap:wrap} #a{aspect-ratio:1.5}",
       "a",
       {0, 0, 500, 0}},
  };
  run(cases);
}

// An item's height depends on the width its content is laid out at, so the width has to be settled
// first. A 6% margin is 7.62 in an item held to 127 px and would be 30 at the container's 500. An
// unstretched item is as wide as its content: 8 px of padding make 10% worth 0.8, and the height
// 14.8.
TEST(FlexBrowserBoxes, ColumnItemsMeasureTheirContentAtTheirWidth) {
  // Row by row the width is the centred item's 0, the max-width's 127, the set 172 (below 25% of
  // 784 = 196), and the content's 8. In the grid row the tracks could reach 261, but the line is
  // held to the container's 134. In the scrolling row no content minimum applies, so the 134 basis
  // stands below 162 px of content. In the last row a margin of -9 against 1.6 leaves a height of
  // 0.
  const BoxCase cases[] = {
      {"an unstretched item's child with a ratio",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column} #a{align-self:center} #b{aspect-ratio:3/4}",
       "a",
       {250, 0, 0, 0}},
      {"a child's margin % of an item its max-width holds",
       "<div id=c><div id=a><div id=b></div><div></div></div></div>",
       "#c{display:flex;flex-direction:column-reverse} #a{max-width:127px} "
       "#b{margin:auto 0 6% 0}",
       "a",
       {0, 0, 127, 7.6094f}},
      {"a child's margin % of an item of a width below its max-width %",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column;width:784px} #a{width:172px;max-width:25%} "
       "#b{width:310px;margin-top:10%}",
       "a",
       {0, 0, 172, 17.1875f}},
      {"a child's padding % of an unstretched item",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column} #a{align-self:center} "
       "#b{padding:10% 8px 14px 0}",
       "a",
       {246, 0, 8, 14.7969f}},
      {"a wrapping column's line is no wider than the container lets its item's content be",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:134px;flex-direction:column-reverse;flex-wrap:wrap} "
       "#a{display:grid;grid-template-columns:91px minmax(auto,152px) 18px}",
       "a",
       {0, 0, 134, 0}},
      {"a scroll container has no automatic minimum height",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column-reverse} "
       "#a{overflow:scroll;flex-basis:134px} #b{height:162px}",
       "a",
       {0, 0, 0, 134}},
      {"a child's margin % of an item as wide as its content",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column-reverse} #a{align-self:flex-end} "
       "#b{margin:-9px 0 20% 8px}",
       "a",
       {492, 0, 8, 0}},
  };
  run(cases);
}

// When an item is clamped, the next pass must begin again from the base sizes, not from the sizes
// of the pass before. In the second row the column is 152 + 178 = 330 high and the bases sum to
// 334; the first pass takes a to about 150.2. Freezing b at 178 leaves nothing to remove, so a has
// to return to 152.
TEST(FlexBrowserBoxes, FlexingStartsEachPassFromTheBaseSizes) {
  const BoxCase cases[] = {
      {"an item starts again from its base size when nothing remains to share",
       "<div id=c><div id=a></div><div id=b><div></div></div></div>",
       "#c{display:flex;flex-direction:column;justify-content:flex-end} "
       "#a{height:191px;max-height:30px} #b{min-height:53px} #b>div{height:167px}",
       "b",
       {0, 30, 500, 167}},
      {"a shrunk item goes back to its base size once a clamped one takes the space",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-direction:column} #a{flex-basis:152px} "
       "#b{max-height:178px;flex-basis:182px}",
       "a",
       {0, 0, 500, 152}},
  };
  run(cases);
}

// A single line takes the container's height itself, with max-height only as a bound on it: 185 -
// 192 = -7, where 186 would give -6. The second row's content needs 68 + 34 = 102, but the line
// and with it the stretched item stay at 74.
TEST(FlexBrowserBoxes, SingleLinesTakeTheContainersUsedHeight) {
  const BoxCase cases[] = {
      {"a single line is as tall as the container's height, not its larger max-height",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;height:185px;max-height:186px} #a{height:192px;align-self:end}",
       "a",
       {0, -7, 0, 192}},
      {"a stretched item of a single line fills the height, not its content",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;height:74px;max-height:151px} #a>div{height:68px;margin:17px}",
       "a",
       {0, 0, 34, 74}},
  };
  run(cases);
}

// What an item asks for is held to its limits before the container adds it up, so 365 counts as
// 130 and 30 as 60. Automatic minimums obey max-width as well: content of 43 px gives way to 10%
// of 120 = 12. In the last row the container takes its width from the 55 px content first, and 29%
// of that is 15.95.
TEST(FlexBrowserBoxes, ContributionsAndMinimumsWithinTheLimits) {
  const BoxCase cases[] = {
      {"an item that cannot shrink asks for no more than its max-width",
       "<div id=c><div id=a></div></div>",
       "#c{display:inline-flex;vertical-align:top} "
       "#a{width:365px;max-width:130px;flex-shrink:0}",
       "c",
       {0, 0, 130, 0}},
      {"an item that cannot grow asks for no less than its min-width",
       "<div id=c><div id=a></div></div>",
       "#c{display:inline-flex;vertical-align:top} "
       "#a{width:30px;min-width:60px;flex-grow:0}",
       "c",
       {0, 0, 60, 0}},
      {"an automatic minimum is held to the max-width",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;width:120px} #a{max-width:10%} #a>div{width:43px}",
       "a",
       {0, 0, 12, 0}},
      {"an automatic minimum of a zero basis is held to a max-width %",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:inline-flex;vertical-align:top} #a{max-width:29%;flex-basis:0} "
       "#a>div{width:55px}",
       "a",
       {0, 0, 15.9375f, 0}},
  };
  run(cases);
}

// Both the base size and the automatic minimum have to leave the right things out. In the first
// row 79 + 185 overflow 249 by 15. b's content is empty, so it may shrink below its height, and
// the loss is spread by base size: about 4.49 and 10.51.
TEST(FlexBrowserBoxes, AutomaticMinimumsAndBasesReadTheContent) {
  // In the second row the base is 0: half of the free 74 is 37, which already meets the
  // min-height. Starting at 37 would give 55.5. The padded item goes from 187 + 36 = 223 to 200.
  // The fourth row's item keeps its basis of 15% of 305 = 45.75, since its grid needs no width and
  // its own 87 is no floor. The last basis resolves through two definite heights: 55% of 128 is
  // 70.4, and 60% of that 42.24.
  const BoxCase cases[] = {
      {"a column item's minimum is its content's height, not its own height",
       "<div id=c><div id=a></div><div id=b><div></div></div></div>",
       "#c{display:flex;max-height:249px;flex-direction:column} #a{flex-basis:79px} "
       "#b{height:185px}",
       "b",
       {0, 74.5156f, 500, 174.4844f}},
      {"a column item's base size leaves its min-height out",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;height:74px;flex-direction:column} "
       "#a{min-height:37px;flex-grow:0.5}",
       "a",
       {0, 0, 500, 37}},
      {"a padded column item shrinks to the container below its own height",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;height:200px;flex-direction:column-reverse} "
       "#a{width:72px;height:187px;padding:18px}",
       "a",
       {0, 0, 108, 200}},
      {"a row item's minimum is its content's width, not its own width",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;width:305px} #a{width:87px;flex-basis:15%} "
       "#a>div{display:grid;grid-template-columns:minmax(auto,106px)}",
       "a",
       {0, 0, 45.75f, 0}},
      {"a min-height % of a content-sized column is 0, not automatic",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column} "
       "#a{min-height:95%;flex-basis:72px} #a>div{height:163px}",
       "a",
       {0, 0, 0, 72}},
      {"a flex-basis % of a column whose height is a % of a definite one",
       "<div id=p><div id=c><div id=a></div></div></div>",
       "#p{height:128px} #c{display:flex;height:55%;flex-direction:column} "
       "#a{flex-basis:60%}",
       "a",
       {0, 0, 500, 42.2344f}},
  };
  run(cases);
}

// For a row item a definite height, set or stretched, becomes a width through the ratio. That
// width is also the minimum: 100 * 2 = 200 in a 50 px container does not shrink. Height limits are
// carried over too, min-height:50px to a width of 100 and max-height:20px to 40, below the 100 px
// content.
TEST(FlexBrowserBoxes, AspectRatiosOfRowItems) {
  // With an auto height and empty width, the ratio gives 0 and the 120 px child sets the height.
  // In the wrapping row the size used for a is 155 * 4/3 = 206.67 and not its 42 px basis; it goes
  // to the second line, under the 10 px one.
  const BoxCase cases[] = {
      {"a row item's ratio height gives way to taller content",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex} #a{aspect-ratio:16/9} #a>div{height:120px;margin-top:10%}",
       "a",
       {0, 0, 0, 120}},
      {"a stretched item of a definite single line takes its width from the line's height",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;height:100px} #a{aspect-ratio:2}",
       "a",
       {0, 0, 200, 100}},
      {"min-height carries a minimum width through the ratio",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex} #a{aspect-ratio:2;min-height:50px}",
       "a",
       {0, 0, 100, 50}},
      {"max-height carries a maximum width through the ratio",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex} #a{aspect-ratio:2;max-height:20px} #a>div{width:100px}",
       "a",
       {0, 0, 40, 20}},
      {"a definite height through the ratio is the item's minimum width",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:50px} #a{aspect-ratio:2;height:100px}",
       "a",
       {0, 0, 200, 100}},
      {"a definite height's width through the ratio outweighs a small basis and wraps",
       "<div id=c><div id=b></div><div id=a></div></div>",
       "#c{display:flex;width:54px;flex-wrap:wrap} #b{width:40px;height:10px} "
       "#a{height:155px;aspect-ratio:4/3;flex-basis:42px}",
       "a",
       {0, 10, 206.6563f, 155}},
      {"min-height through the ratio is the minimum of an item in a zero-width container",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:0} #a{min-height:148px;aspect-ratio:16/9}",
       "a",
       {0, 0, 263.1094f, 148}},
  };
  run(cases);
}

// For a column item the width comes first and the ratio turns it into a height, both as size and
// as automatic minimum. Which width is read depends on the case: a stretched one is the
// container's (500 at 1/2 gives 1000, past a 13 px basis), an unstretched one the content's or the
// min-width's (58 / 2 = 29).
TEST(FlexBrowserBoxes, AspectRatiosOfColumnItems) {
  // max-width is carried through the ratio and caps the content-based minimum: 9% of 189 is 17,
  // and 17 * 9/16 = 9.56 wins over 72 px of content. The grid likewise gets 45 * 3/4 = 33.75 in
  // spite of rows adding up to 360. In the wrapping column the height is worked out from the
  // content's 158 px (210.67), and only then is the item stretched to 500.
  const BoxCase cases[] = {
      {"an item of a wrapping column takes its height from its content's width",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;flex-direction:column;flex-wrap:wrap} #a{aspect-ratio:3/4} "
       "#a>div{width:158px}",
       "a",
       {0, 0, 500, 210.6563f}},
      {"an unstretched item's min-width gives its height through the ratio",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column} "
       "#a{min-width:58px;aspect-ratio:2/1;align-self:start}",
       "a",
       {0, 0, 58, 29}},
      {"max-width through the ratio holds the automatic minimum below the content",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;width:189px;flex-direction:column-reverse} "
       "#a{max-width:9%;aspect-ratio:16/9;flex-basis:35%} #a>div{height:72px}",
       "a",
       {0, 0, 17, 9.5625f}},
      {"an unstretched item's preferred width gives its height",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;flex-direction:column} #a{aspect-ratio:2;align-self:start} "
       "#a>div{width:100px}",
       "a",
       {0, 0, 100, 50}},
      {"a grid item's minimum is held by its max-width through the ratio",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;align-items:end} "
       "#a{display:grid;max-width:9%;aspect-ratio:4/3;grid-template-rows:repeat(3,minmax(auto,120px))}",
       "a",
       {455, 0, 45, 33.75f}},
      {"a stretched width through the ratio is the minimum over a small basis",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column} #a{aspect-ratio:1/2;flex-basis:13px}",
       "a",
       {0, 0, 500, 1000}},
      {"the ratio's height is the minimum beyond the container's max-height",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;max-height:29px} #a{aspect-ratio:3/1}",
       "a",
       {0, 0, 500, 166.6563f}},
  };
  run(cases);
}

// overflow other than visible takes away the automatic minimum for flexing, but not the content's
// width from shrink-to-fit sizing. The item in a column of 20% of 500 = 100 is still 257 wide, and
// flex-end puts it at 100 - 257 = -157. In the nested row that minimum has to pass up through two
// flex containers.
TEST(FlexBrowserBoxes, ScrollContainersKeepTheirContentsMinimumWidth) {
  const BoxCase cases[] = {
      {"an unstretched scroll container of a column is as wide as its content's minimum",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;width:20%;flex-direction:column} "
       "#a{overflow:hidden;align-self:flex-end} #a>div{width:257px}",
       "a",
       {-157, 0, 257, 0}},
      {"an inline-flex scroll container fits its content's minimum, not the available width",
       "<div id=w><div id=c><div></div></div></div>",
       "#w{width:49px} #c{display:inline-flex;vertical-align:top;overflow:hidden} "
       "#c>div{width:252px}",
       "c",
       {0, 0, 252, 0}},
      {"a nested scroll container's minimum reaches the outer item's automatic minimum",
       "<div id=w><div id=c><div id=a><div id=f><div "
       "id=b><div></div></div></div></div></div></div>",
       "#w{display:inline-block} #c{display:flex} #a{flex-basis:50%} #f{display:flex} "
       "#b{overflow:auto} #b>div{width:177px}",
       "a",
       {0, 0, 177, 0}},
  };
  run(cases);
}

// The reversed direction decides which item counts. In the column the second div is on top, empty,
// with its baseline at 0, so c moves down by r's full 20. In the row the second div is leftmost
// with a baseline of 10, so c moves by 20 - 10. Taking the first div in the markup would use its
// 33 px height instead.
TEST(FlexBrowserBoxes, ReversedContainersTakeTheirBaselineFromTheFirstItemPlaced) {
  const BoxCase cases[] = {
      {"a column-reverse container's baseline is its topmost item's",
       "<div id=o><div id=c><div></div><div></div></div><div id=r></div></div>",
       "#o{display:flex;align-items:baseline} "
       "#c{display:flex;flex-direction:column-reverse} #c>div:first-child{height:33px} "
       "#r{height:20px}",
       "c",
       {0, 20, 0, 33}},
      {"a row-reverse container's baseline is its leftmost item's",
       "<div id=o><div id=c><div></div><div></div></div><div id=r></div></div>",
       "#o{display:flex;align-items:baseline} "
       "#c{display:flex;flex-direction:row-reverse} #c>div:first-child{height:33px} "
       "#c>div:last-child{height:10px} #r{height:20px}",
       "c",
       {0, 10, 0, 33}},
  };
  run(cases);
}

// In a column the baseline group is aligned on the items' left edges. The largest left margin sets
// the shared edge, so an item without margins moves to 4 next to one with a 4 px margin. A
// negative margin of a lone item takes the edge to -34.
TEST(FlexBrowserBoxes, BaselineAlignmentOfColumnItems) {
  // For the last baseline the group is pushed to the line's end as a whole: b ends at 500 - 9 and
  // starts 20 before that, at 471, and a takes the same left edge although it is narrower. Under
  // wrap-reverse the first baseline's group goes right: 500 - 324 = 176.
  const BoxCase cases[] = {
      {"a column's baseline-aligned items line their left edges up inside the largest margin",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-direction:column;align-items:baseline} #b{margin:4px}",
       "a",
       {4, 0, 0, 0}},
      {"the last baseline puts the group at the line's end",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-direction:column;align-items:last baseline} "
       "#a{width:10px} #b{margin:4px 9px;width:20px}",
       "a",
       {471, 0, 10, 0}},
      {"wrap-reverse puts the first baseline's group at the right",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-direction:column;flex-wrap:wrap-reverse;align-items:baseline} "
       "#b{width:324px}",
       "a",
       {176, 0, 0, 0}},
      {"a lone item's negative margin moves its edge left",
       "<div id=c><div id=a></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column;align-items:baseline} "
       "#a{margin:27px -14px 2px -34px}",
       "a",
       {-34, 27, 0, 0}},
  };
  run(cases);
}

// The column's height is the sum of the items' outer sizes, not the lowest item bottom, and is
// floored at 0: 1 - 34 - 32 is negative, and so is 46 - 34 - 34 although the first item itself is
// 46 high.
TEST(FlexBrowserBoxes, ColumnsAreAsTallAsTheirMainSize) {
  const BoxCase cases[] = {
      {"negative margins take a column's height below its items' bottoms, to 0",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-direction:column} #a{margin-top:1px} #b{margin:-34px 24px "
       "-32px 16px}",
       "c",
       {0, 0, 500, 0}},
      {"an inline-flex column's negative margins outweigh an item's height",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column} "
       "#a{height:46px} #b{margin:-34px}",
       "c",
       {0, 0, 0, 0}},
  };
  run(cases);
}

// The ratio gives a single line a definite height to stretch to, and that height is only a minimum
// for the container. 145 / 2 = 72.5 holds the stretched grid, whose rows could take 82.
// Unstretched content pushes the container past it: 139 + 32 of padding + 38 of margins = 209
// against 182.67.
TEST(FlexBrowserBoxes, AspectRatiosOfContainers) {
  // The last two rows compare the ratio with sums along the block axis: 30 + 40 = 70 against 100 /
  // 2 = 50 in a column, and lines of 20 + 15 = 35 against 100 / 4 = 25 in a wrapping row. In the
  // nested row the width is 0, so the ratio gives 0 and the 95 px track sets the height.
  const BoxCase cases[] = {
      {"a stretched item of a ratio's single line takes the ratio's height, not its content's",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;max-width:145px;max-height:117px;aspect-ratio:2/1} "
       "#a{display:grid;grid-template-rows:auto minmax(59px,82px)}",
       "a",
       {0, 0, 0, 72.5f}},
      {"an unstretched item taller than the ratio's height makes the container taller",
       "<div id=c><div id=e></div><div id=a></div></div>",
       "#c{display:flex;width:274px;aspect-ratio:1.5;align-items:center} "
       "#a{min-height:139px;margin:9px 0 29px 4px;padding:16px}",
       "c",
       {0, 0, 274, 209}},
      {"a nested ratio container is as tall as its unstretched item",
       "<div id=w><div id=c><div id=a></div></div></div>",
       "#w{display:flex} #c{display:flex;aspect-ratio:1.5} "
       "#a{display:grid;grid-template-rows:2fr 95px;align-self:flex-end}",
       "c",
       {0, 0, 0, 95}},
      {"a ratio column grows to its items' heights",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-direction:column;width:100px;aspect-ratio:2} "
       "#a{height:30px} #b{height:40px}",
       "c",
       {0, 0, 100, 70}},
      {"a ratio's wrapping lines make the container taller",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;flex-wrap:wrap;width:100px;aspect-ratio:4} "
       "#a{width:60px;height:20px} #b{width:60px;height:15px}",
       "c",
       {0, 0, 100, 35}},
  };
  run(cases);
}

// A wrapping container's minimum comes from its items' content, here 0, even though the 192 px
// basis cannot shrink. The second row checks that this minimum does not lift a width found through
// the ratio: 19 / 2 = 9.5 stays.
TEST(FlexBrowserBoxes, WrappingMinimumsLeaveBasesOut) {
  const BoxCase cases[] = {
      {"a wrapping container's minimum leaves an unshrinkable basis out",
       "<div style='width:0'><div id=c><div id=a></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-wrap:wrap} "
       "#a{flex-shrink:0;flex-basis:192px}",
       "c",
       {0, 0, 0, 0}},
      {"a wrapping container's ratio width from its height is not widened by an unshrinkable basis",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-wrap:wrap;height:19px;aspect-ratio:1/2} "
       "#a{flex-shrink:0;flex-basis:192px}",
       "c",
       {0, 0, 9.5f, 19}},
  };
  run(cases);
}

// A table's rows are a hard floor for its height, its own height is not. With rows of 106 a height
// of 30 gives 106; with no rows a height of 200 shrinks to the container's 100.
TEST(FlexBrowserBoxes, TablesInColumnsAreAtLeastTheirRows) {
  // The floor must not become the base size. In the last row the table starts at 20 and b at 0,
  // the free 280 is halved, and 20 + 140 = 160 clears the 150 px of rows. Starting from 150 would
  // give 225.
  const BoxCase cases[] = {
      {"a table is never shorter than its rows, so a column-reverse container holds it",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;flex-direction:column-reverse} #a{display:table;height:30px} "
       "#a>div{height:106px}",
       "a",
       {0, 0, 500, 106}},
      {"a content-sized column is as tall as its table's rows",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;flex-direction:column} #a{display:table;height:1px} "
       "#a>div{height:58px}",
       "c",
       {0, 0, 500, 58}},
      {"a table's own height is no minimum: it shrinks to the container",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;flex-direction:column;height:100px} "
       "#a{display:table;height:200px}",
       "a",
       {0, 0, 500, 100}},
      {"a growing table grows from its own height, its rows its least",
       "<div id=c><div id=a><div></div></div><div id=b></div></div>",
       "#c{display:flex;flex-direction:column;height:300px} "
       "#a{display:table;height:20px;flex-grow:1} #a>div{height:150px} #b{flex-grow:1}",
       "a",
       {0, 0, 500, 160}},
  };
  run(cases);
}

// Width and height depend on each other here, so the order counts: the width is fitted first, the
// ratio gives the minimum height, flexing settles the height, and the width then follows it. 139 /
// 1.5 = 92.67 exceeds the 63 px container, and going back from the grid value 92.6563 gives
// 138.9844, hence the x of 0.0156.
TEST(FlexBrowserBoxes, AspectRatiosOfColumnItemsAcross) {
  // After shrinking from 101 to 50 the width is 50 * 16/9 = 88.89 and flex-end puts it at 411.125.
  // The 1/2 row does not narrow to 46, since its content needs 293. The wrapping line is 71 * 1.5
  // = 106.5 wide and centred at (500 - 106.5) / 2. A max-height of 25 limits the width asked for
  // to 33.33, whatever the 331 px content wants.
  const BoxCase cases[] = {
      {"an unstretched item's fitted width through the ratio is its minimum height",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;height:63px;flex-direction:column} "
       "#a{aspect-ratio:1.5;align-self:end} #a>div{width:139px}",
       "a",
       {0.0156f, 0, 138.9844f, 92.6563f}},
      {"an item of a set height is at least as wide as its content's minimum",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column-reverse} "
       "#a{height:92px;aspect-ratio:1/2;align-self:center} #a>div{width:293px}",
       "a",
       {0, 0, 293, 92}},
      {"a stretched item of a wrapping column takes its line's width from its height",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column-reverse;flex-wrap:wrap;align-content:space-evenly} "
       "#a{aspect-ratio:1.5;flex-basis:71px}",
       "a",
       {196.75f, 0, 106.5f, 71}},
      {"an item of a set height shrinks and its width follows its flexed height",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;height:50px;flex-direction:column-reverse;align-items:flex-end} "
       "#a{height:101px;aspect-ratio:16/9}",
       "a",
       {411.125f, 0, 88.875f, 50}},
      {"a stretched item asks for its content's width held by its max-height through the ratio",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column-reverse} "
       "#a{max-height:25px;aspect-ratio:4/3} #a>div{width:331px}",
       "c",
       {0, 0, 33.3281f, 24.9844f}},
      {"a stretched item asks for no width of the line it is stretched to",
       "<div id=c><div id=a></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column} "
       "#a{aspect-ratio:2/1}",
       "c",
       {0, 0, 0, 0}},
      {"a definite width through the ratio outweighs a zero basis up to the item's height",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column} "
       "#a{height:53px;aspect-ratio:1.5;flex-basis:0px}",
       "a",
       {0, 0, 500, 53}},
      {"and up to a percentage height of a definite column",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;width:303px;height:173px;flex-direction:column-reverse} "
       "#a{height:82%;margin-top:12px;aspect-ratio:16/9} #b{margin:11px}",
       "a",
       {0, 31.1406f, 303, 141.8594f}},
  };
  run(cases);
}

// Whether an item's height can serve as a base depends on where it came from. Content of a
// content-sized column, or a min-height, gives none: 40% of 53 stays 0. A length basis (25% of 140
// = 35), a ratio (201 / 2 = 100.5, half of it 50.25) and flexing in a definite column (50% of 200)
// each give one.
TEST(FlexBrowserBoxes, MainSizesOfContentSizedColumnsAreIndefinite) {
  const BoxCase cases[] = {
      {"a percentage height in an item of a content-sized column is auto",
       "<div id=c><div id=a><div id=b><div></div></div></div></div>",
       "#c{display:flex;flex-direction:column} #b{height:95%} #b>div{height:41px}",
       "b",
       {0, 0, 500, 41}},
      {"so is a percentage min-height",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column} #a{min-height:53px} #b{min-height:40%}",
       "b",
       {0, 0, 500, 0}},
      {"a length basis makes the item's height definite",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column} #a{flex-basis:140px} #b{height:25%}",
       "b",
       {0, 0, 500, 35}},
      {"so does an aspect ratio",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column} "
       "#a{aspect-ratio:2/1} #b{width:201px;position:relative;bottom:50%}",
       "b",
       {0, -50.25f, 201, 0}},
      {"an item of a definite column is a base for percentages",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column;height:200px} #a{flex-grow:1} "
       "#b{height:50%}",
       "b",
       {0, 0, 500, 100}},
  };
  run(cases);
}

// Wrapping changes how the basis counts. On a single line a 35 px basis that cannot grow caps what
// is asked for at 35; in a wrapping container the same item asks for its content's 348. A basis
// that cannot shrink still counts as 164 there.
TEST(FlexBrowserBoxes, WrappingContributionsAskForTheContent) {
  // In the third row the container is an item itself, with a 61 px basis in 100 px. Its automatic
  // minimum is its own item's width, 326, so it overflows instead of stopping at the 114 px basis.
  const BoxCase cases[] = {
      {"an item of a wrapping container that cannot grow still asks for its content",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-wrap:wrap} "
       "#a{flex-grow:0;flex-basis:35px;overflow:auto} #a>div{width:348px}",
       "c",
       {0, 0, 348, 0}},
      {"one that cannot shrink asks for its flex base size",
       "<div id=c><div id=a></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-wrap:wrap} "
       "#a{flex-shrink:0;flex-basis:164px}",
       "c",
       {0, 0, 164, 0}},
      {"a sized item's minimum is its width, not a smaller flex base size",
       "<div id=o><div id=c><div id=a></div></div></div>",
       "#o{display:flex;width:100px} #c{display:flex;flex-wrap:wrap;flex-basis:61px} "
       "#a{width:326px;flex-basis:114px}",
       "c",
       {0, 0, 326, 0}},
      {"in a single line an item that cannot grow asks for no more than its flex base size",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:inline-flex;vertical-align:top} "
       "#a{flex-grow:0;flex-basis:35px;overflow:auto} #a>div{width:348px}",
       "c",
       {0, 0, 35, 0}},
  };
  run(cases);
}

// An unresolved percentage height is not the same as auto for an item with a ratio: the content
// does not join the automatic minimum. So 500 / 2 = 250 stands against a 600 px child and 37 / 2 =
// 18.5 against a 40 px one. With a true auto height the content counts: its margins alone are 25,
// more than 18.5, and the line brings it to 27.
TEST(FlexBrowserBoxes, UnresolvedPercentHeightsOfRatioItems) {
  const BoxCase cases[] = {
      {"a percentage height of a content-sized column leaves the content out of a ratio item's minimum",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;flex-direction:column} #a{height:50%;aspect-ratio:2} "
       "#a>div{height:600px}",
       "a",
       {0, 0, 500, 250}},
      {"in a wrapping column the item fits its content's width and takes its height from it",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;flex-direction:column;flex-wrap:wrap} "
       "#a{height:50%;aspect-ratio:2} #a>div{height:600px}",
       "a",
       {0, 0, 500, 0}},
      {"a child taller than the ratio's height overflows",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;flex-direction:column;width:37px} "
       "#a{height:45%;aspect-ratio:2} #a>div{height:40px}",
       "a",
       {0, 0, 37, 18.5f}},
      {"with an auto height the content is the minimum",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;flex-direction:column;width:37px} #a{aspect-ratio:2} "
       "#a>div{display:inline-block;margin:15px 0 10px}",
       "a",
       {0, 0, 37, 27}},
  };
  run(cases);
}

// Mind the box that min-height belongs to. f's basis is 72 as a border box with 1 + 30 + 12 = 43
// of vertical outlines, so its items flex in 29; the minimum of 69 is met already and adds
// nothing. The width left is 500 - 19 - 12 = 469. In the second row the minimum of 40 is above the
// basis of 20 and does lengthen the main size.
TEST(FlexBrowserBoxes, MinHeightsOfNestedColumns) {
  const BoxCase cases[] = {
      {"a column item's own min-height, held already, does not lengthen its items' main size",
       "<div id=c><div id=f><div id=a></div></div></div>",
       "#c{display:flex;flex-direction:column-reverse} "
       "#f{display:inline-flex;box-sizing:border-box;min-height:69px;padding:1px 10px "
       "30px 9px;border:6px solid;flex-direction:column;flex-basis:72px} "
       "#a{flex-grow:2}",
       "a",
       {0, 0, 469, 29}},
      {"a nested column's min-height still holds its own height",
       "<div id=c><div id=f><div id=a></div></div></div>",
       "#c{display:flex;flex-direction:column;height:50px} "
       "#f{display:flex;flex-direction:column;min-height:40px;flex-basis:20px;flex-shrink:0} "
       "#a{flex-grow:1}",
       "a",
       {0, 0, 500, 40}},
  };
  run(cases);
}

// A height that an item gets from a content-sized column works for stretching and flexing but not
// as a percentage base. f is 40 high in the first row, yet 25% is not 10. The item does not
// stretch to 40 either: its height is treated as auto for its size, but it is still set, and only
// a truly auto height stretches.
TEST(FlexBrowserBoxes, PercentHeightsInFlexItemsOfContentSizedColumns) {
  // The last four rows keep the two uses apart. In a grown f of 100 an auto-height item stretches
  // to 100 while its neighbour's 50% gives 0; a growing item takes the whole 100, so b with its
  // unresolved 30% lies at 100. Lines spread over that height too: the second one, 5 px high from
  // min-height, starts at 95.
  const BoxCase cases[] = {
      {"a row item of a column sized by its content gives its items' percentage heights no base",
       "<div id=c><div id=f><div id=a></div><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column} #f{display:flex} #a{width:10px;height:25%} "
       "#b{width:10px;padding-top:40px}",
       "a",
       {0, 0, 10, 0}},
      {"nor their percentage max-heights",
       "<div id=c><div id=f><div id=a></div></div></div>",
       "#c{display:flex;flex-direction:column-reverse} #f{display:flex} "
       "#a{width:10px;height:87px;max-height:25%}",
       "a",
       {0, 0, 10, 87}},
      {"a column item with a percentage flex basis gives its items' max-heights no base",
       "<div id=c><div id=f><div id=a></div></div></div>",
       "#c{display:flex;flex-direction:column-reverse} "
       "#f{display:flex;flex-direction:column;width:103px;flex-basis:65%} "
       "#a{max-height:45%;flex-basis:86px}",
       "a",
       {0, 0, 103, 86}},
      {"a grown row item still stretches its items to its height",
       "<div id=c><div id=f><div id=a></div><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column;min-height:100px} #f{display:flex;flex-grow:1} "
       "#a{width:10px} #b{width:10px;height:50%}",
       "a",
       {0, 0, 10, 100}},
      {"while a percentage height in it acts as auto",
       "<div id=c><div id=f><div id=a></div><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column;min-height:100px} #f{display:flex;flex-grow:1} "
       "#a{width:10px} #b{width:10px;height:50%}",
       "b",
       {10, 0, 10, 0}},
      {"a grown column item flexes its items in its height",
       "<div id=c><div id=f><div id=a></div><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column;min-height:100px} "
       "#f{display:flex;flex-direction:column;flex-grow:1} #a{flex-grow:1} #b{height:30%}",
       "b",
       {0, 100, 500, 0}},
      {"a grown wrapping row spreads its lines over its height",
       "<div id=c><div id=f><div id=a></div><div id=b></div></div></div>",
       "#c{display:flex;flex-direction:column;min-height:100px} "
       "#f{display:flex;flex-wrap:wrap;align-content:space-between;flex-grow:1} "
       "#a{width:300px;height:10px} #b{width:300px;height:20%;min-height:5px}",
       "b",
       {0, 95, 300, 5}},
  };
  run(cases);
}

// The item overflows its container because its content's minimum is larger, and everything inside
// must use the item's width. 150 / 2 = 75 for the ratio. With the auto margin 5% of 160 is 8 on
// top and bottom, so 10 + 16 = 26; at the container's 100 it would be 20. The auto margin itself
// is 0, as there is no space to take.
TEST(FlexBrowserBoxes, ColumnItemsWiderThanTheContainerMeasureAtTheirWidth) {
  const BoxCase cases[] = {
      {"an unstretched ratio item takes its content's minimum width and its height from it",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;flex-direction:column;width:100px} #a{align-self:start;aspect-ratio:2/1} "
       "#k{width:150px}",
       "a",
       {0, 0, 150, 75}},
      {"an item with an auto margin lays its content out at its own width",
       "<div id=c><div id=a><div id=k></div><div id=p></div></div></div>",
       "#c{display:flex;flex-direction:column;width:100px} #a{margin-left:auto} "
       "#k{height:10px;min-width:160px} #p{padding:5%}",
       "a",
       {0, 0, 160, 26}},
  };
  run(cases);
}

// The width asked for is the larger of two sums: all items side by side at what they ask for, and
// the widest item alone at its full width. 16 + 130 = 146 loses to 354, while 40 + 60 + 30 = 130
// beats 100.
TEST(FlexBrowserBoxes, WrappingRowsAreAsWideAsTheirWidestItemAlone) {
  // The item alone is limited and gets its margins before it is compared: 80 + 40 = 120 against 10
  // + 50 + 40 = 100. In the grid row the height gives 100 * 2 = 200 through the ratio, and neither
  // the 20% width nor the zero basis lowers it.
  const BoxCase cases[] = {
      {"an item that cannot grow asks for its base, but a line of its own takes its width",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-wrap:wrap} #a{width:16px} "
       "#b{width:354px;flex-basis:130px}",
       "c",
       {0, 0, 354, 0}},
      {"the items' bases side by side when they are wider",
       "<div id=c><div id=a></div><div id=b></div><div id=d></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-wrap:wrap} #a{width:40px} "
       "#b{width:100px;flex-basis:60px} #d{width:30px}",
       "c",
       {0, 0, 130, 0}},
      {"the item alone is held to its max-width and keeps its margins",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-wrap:wrap} #a{width:10px} "
       "#b{width:100px;max-width:80px;flex-basis:50px;margin:0 20px}",
       "c",
       {0, 0, 120, 0}},
      {"its minimum is its content's, not held to a zero base",
       "<div id=g><div id=c><div id=a></div></div></div>",
       "#g{display:grid;width:365px;grid-template-columns:minmax(37px,2fr) minmax(78px,3fr) "
       "1fr minmax(64px,1fr);justify-items:start} #c{display:flex;flex-wrap:wrap} "
       "#a{width:20%;height:100px;aspect-ratio:2/1;flex-basis:0px}",
       "c",
       {0, 0, 200, 100}},
  };
  run(cases);
}

// The child's percentage width has no base while the item is measured, but its percentage height
// does, because the item's height is set. The height is therefore resolved first and the width
// taken through the ratio: 50% of 30 = 15 gives 26.67, 30% of 185 = 55.5 gives 111, 65% of 174 =
// 113.1 gives 226.2.
TEST(FlexBrowserBoxes, RatioChildrenOfItemsAskForTheWidthTheirResolvedHeightGives) {
  const BoxCase cases[] = {
      {"a percentage max-height of the item's height holds the child's height",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex} #a{height:30px} "
       "#k{width:55%;height:124px;max-height:50%;aspect-ratio:16/9}",
       "a",
       {0, 0, 26.6563f, 30}},
      {"a percentage min-height gives an auto height's width",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex} #a{height:185px} #k{width:29%;min-height:30%;aspect-ratio:2/1}",
       "a",
       {0, 0, 111, 185}},
      {"a percentage height gives the width",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:inline-flex;vertical-align:top} #a{height:174px} "
       "#k{width:89%;height:65%;aspect-ratio:2/1}",
       "c",
       {0, 0, 226.1875f, 174}},
      {"but not a percentage of a height its container's own ratio gives",
       "<div id=a><div id=k></div></div>",
       "#a{display:inline-block;vertical-align:top;aspect-ratio:4/3} "
       "#k{width:25%;min-height:85%;aspect-ratio:3/4}",
       "a",
       {0, 0, 0, 0}},
  };
  run(cases);
}

// The minimum is measured as if the item had no height, otherwise a tall item could not shrink to
// its content. That also takes away the base of percentages inside: k counts with all of its 174,
// not with 44% of 180 = 79.2, and the item stops at 174 in a 49 px column.
TEST(FlexBrowserBoxes, ColumnItemsMeasureTheirContentWithoutTheirOwnHeight) {
  // Layout then uses the height that flexing gave: 44% of 174 = 76.56. In the last row the content
  // of 75 is taller than the set 65, so the smaller value is the minimum, the item stays at 65 and
  // k is held to 40% of that, 26.
  const BoxCase cases[] = {
      {"a column flex item's content leaves its own height out of its minimum",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;flex-direction:column;height:34px} "
       "#a{display:flex;flex-direction:column;height:158px}",
       "a",
       {0, 0, 500, 34}},
      {"a child's percentage max-height has no base while the item's minimum is measured",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;flex-direction:column;height:49px} #a{height:180px} "
       "#k{height:174px;max-height:44%}",
       "a",
       {0, 0, 500, 174}},
      {"then resolves against the height the item takes",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;flex-direction:column;height:49px} #a{height:180px} "
       "#k{height:174px;max-height:44%}",
       "k",
       {0, 0, 500, 76.5469f}},
      {"an item shorter than its content keeps its own height",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;flex-direction:column;height:147px} "
       "#a{height:65px;margin:10% 27px 30px 0} #k{height:75px;max-height:40%}",
       "k",
       {0, 0, 473, 26}},
  };
  run(cases);
}

// A border-box size can't be smaller than its own padding and borders, and the ratio has to see
// the raised size. 6 px of padding at 1.5 ask for 9; 2 + 2 at 2/1 ask for 8; max-height:15% of 80
// is 12, but 10 + 6 of outlines make it 16, and 16 * 3/4 = 12 wide.
TEST(FlexBrowserBoxes, BorderBoxSizesAndLimitsAskForNoLessThanTheirOutlines) {
  const BoxCase cases[] = {
      {"an item's child of a percentage height asks for its top padding through the ratio",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex} #k{box-sizing:border-box;height:25%;padding-top:6px;aspect-ratio:1.5}",
       "a",
       {0, 0, 9, 6}},
      {"and so does an inline-block's",
       "<div id=a><div id=k></div></div>",
       "#a{display:inline-block;vertical-align:top} "
       "#k{box-sizing:border-box;height:0%;padding:2px;aspect-ratio:2/1}",
       "a",
       {0, 0, 8, 4}},
      {"a row item's border-box max-height below its vertical outlines holds it at them",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;height:80px;align-items:flex-start} "
       "#a{box-sizing:border-box;max-height:15%;padding-bottom:10px;border:3px solid;"
       "aspect-ratio:3/4}",
       "a",
       {0, 0, 12, 16}},
      {"a column item's border-box max-width below its padding asks for the padding",
       "<div id=g><div id=c><div id=a></div></div></div>",
       "#g{display:inline-grid;vertical-align:top;justify-items:end} "
       "#c{display:flex;flex-direction:column} #a{box-sizing:border-box;max-width:2px;"
       "padding-left:15px}",
       "c",
       {0, 0, 15, 0}},
  };
  run(cases);
}

// For a table max-width gives way to the columns' minimum, unlike for a block, where it wins. The
// second row adds the outlines: 224 + 14 of padding + 6 of borders = 244, just past a border-box
// limit of 242, and a height of 15 + 6 = 21 without any content height.
TEST(FlexBrowserBoxes, TablesAskForTheirColumnsMinimumWhateverTheirMaxWidth) {
  const BoxCase cases[] = {
      {"a row's table of an auto width",
       "<div id=c><div id=t><div id=k></div></div></div>",
       "#c{display:inline-flex;vertical-align:top} #t{display:table;max-width:167px} "
       "#k{min-width:294px}",
       "c",
       {0, 0, 294, 0}},
      {"a column's table with its padding and borders",
       "<div id=c><div id=t><div id=k></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column-reverse} "
       "#t{display:table;box-sizing:border-box;max-width:242px;padding:15px 14px 0 0;"
       "border:3px solid} #k{width:224px}",
       "c",
       {0, 0, 244, 21}},
  };
  run(cases);
}

// The item measured is empty and aligned to the end, so its x reads off the line's width. The
// group's only member has a left margin of -10, and that does not narrow the line: it is 371 wide
// and not 361. The container's max-width of 116 does not limit it either.
TEST(FlexBrowserBoxes, ColumnLinesHoldTheirBaselineGroups) {
  const BoxCase cases[] = {
      {"a line is as wide as its baseline group's margins before the edge and boxes after it",
       "<div id=c><div id=a></div><div id=b></div><div id=d></div></div>",
       "#c{display:flex;max-width:116px;flex-direction:column;flex-wrap:wrap;"
       "align-items:baseline} #a{align-self:end} #b{width:371px;margin:16px 0 0 -10px}",
       "a",
       {371, 0, 0, 0}},
  };
  run(cases);
}

// An empty table asks for its border-spacing on both sides but is laid out 0 wide unless it is
// stretched. That leaves a trace in the second row: the container is 7 + 7 = 14 wide, and the 0 px
// table is centred in it at 7. In the third row the line is 14 wide, the table fills it, and
// wrap-reverse puts it at 300 - 14 = 286.
TEST(FlexBrowserBoxes, EmptyTablesInColumnsDropTheirSpacingUnlessStretched) {
  const BoxCase cases[] = {
      {"a table without columns that is not stretched is as wide as its own layout",
       "<div id=c><div id=t></div></div>",
       "#c{display:flex;flex-direction:column;align-items:flex-start} "
       "#t{display:table;border-spacing:10px}",
       "t",
       {0, 0, 0, 0}},
      {"while its container asks for the spacing",
       "<div id=c><div id=t></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column;align-items:center} "
       "#t{display:table;border-spacing:7px}",
       "t",
       {7, 0, 0, 0}},
      {"a stretched one fills its line, which is as wide as the spacing",
       "<div id=c><div id=t></div></div>",
       "#c{display:flex;flex-direction:column;flex-wrap:wrap-reverse;align-content:flex-start;"
       "width:300px} #t{display:table;border-spacing:7px}",
       "t",
       {286, 0, 14, 0}},
  };
  run(cases);
}

// The empty item a is stretched and so shows the line's height. The ratio gives 35 / 1.5 = 23.33.
// b's padding of 13 + 17 = 30 can't be compressed and raises the line, while 50 px of content in b
// may overflow and leaves it at 23.33.
TEST(FlexBrowserBoxes, RatioRowsGrowForTheOutlinesOfStretchedItems) {
  const BoxCase cases[] = {
      {"a stretched item's padding makes the line taller than the ratio's height",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;width:35px;aspect-ratio:1.5} #b{padding:13px 0 17px 13px}",
       "a",
       {0, 0, 0, 30}},
      {"its content does not",
       "<div id=c><div id=a></div><div id=b><div id=k></div></div></div>",
       "#c{display:flex;width:35px;aspect-ratio:1.5} #k{height:50px}",
       "a",
       {0, 0, 0, 23.3281f}},
  };
  run(cases);
}

// An absolutely positioned child without offsets takes the place that alignment would give it.
// wrap-reverse would turn flex-start to the bottom, but baseline falls back to start and end,
// which are not flipped: 0 for the first baseline and 100 - 10 = 90 for the last.
TEST(FlexBrowserBoxes, StaticPositionsOfBaselineAlignedBoxesIgnoreWrapReverse) {
  const BoxCase cases[] = {
      {"a first baseline falls back to the start edge",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-wrap:wrap-reverse;align-items:baseline;height:100px} "
       "#a{position:absolute;width:10px;height:10px}",
       "a",
       {0, 0, 10, 10}},
      {"a last baseline to the end edge",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-wrap:wrap-reverse;align-items:last baseline;height:100px} "
       "#a{position:absolute;width:10px;height:10px}",
       "a",
       {0, 90, 10, 10}},
      {"in a column too",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;flex-wrap:wrap-reverse;align-items:baseline;"
       "width:100px;height:100px} #a{position:absolute;width:10px;height:10px}",
       "a",
       {0, 0, 10, 10}},
  };
  run(cases);
}

// The resolved height times the ratio is narrower than the content here, and the content wins:
// 11.4 / 2 = 5.7 against fixed tracks and a least first column of 27 + 117 + 139 = 283, with the
// 30% track counted as 0; and 10 / 2 = 5 against 80.
TEST(FlexBrowserBoxes, ResolvedPercentHeightsOfColumnRatioItemsKeepTheContentsMinimumWidth) {
  const BoxCase cases[] = {
      {"a grid's columns",
       "<div id=c><div id=g></div></div>",
       "#c{display:inline-flex;vertical-align:top;height:114px;flex-direction:column-reverse} "
       "#g{display:inline-grid;height:10%;margin-right:auto;aspect-ratio:1/2;"
       "grid-template-columns:minmax(27px,129px) 117px 139px 30%}",
       "c",
       {0, 0, 283, 114}},
      {"a block's content",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;height:100px;flex-direction:column;"
       "align-items:start} #a{height:10%;aspect-ratio:1/2} #k{width:80px}",
       "a",
       {0, 0, 80, 10}},
  };
  run(cases);
}

// The ratio's height serves twice, as the limit at which lines break and as a least height for the
// container. 300 / 1.5 = 200 is less than 41 + 257, so b begins a second line at half the width,
// 150. The container then grows to the longest line, 257.
TEST(FlexBrowserBoxes, WrappingColumnsBreakAtTheHeightTheirRatioGives) {
  // In the third row the column is measured as one line, so the wider item counts and the outer
  // box is 30 wide although layout then breaks the lines. In the last row the width is 0 and so is
  // the ratio's height; each item gets its own line, the tallest makes the container 150 high, and
  // column-reverse puts the 20 px item at 130. A break at 238 would have stacked them.
  const BoxCase cases[] = {
      {"an item that does not fit under the ratio's height starts a line",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;width:300px;aspect-ratio:1.5;flex-direction:column;flex-wrap:wrap} "
       "#a{min-height:41px} #b{flex-basis:257px}",
       "b",
       {150, 0, 150, 257}},
      {"and the container grows for a line taller than that height",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c{display:flex;width:300px;aspect-ratio:1.5;flex-direction:column;flex-wrap:wrap} "
       "#a{min-height:41px} #b{flex-basis:257px}",
       "c",
       {0, 0, 300, 257}},
      {"what it asks of its container is its items' width on one line",
       "<div id=o><div id=c><div id=a></div><div id=b></div></div></div>",
       "#o{display:inline-block;vertical-align:top} #c{display:flex;width:15%;"
       "aspect-ratio:3/4;flex-direction:column;flex-wrap:wrap} #a{height:80px;width:30px} "
       "#b{height:80px;width:25px}",
       "o",
       {0, 0, 30, 80}},
      {"the ratio's height held to the max-height breaks the lines before that does",
       "<div id=o><div id=c><div id=a></div><div id=b></div></div></div>",
       "#o{position:absolute} #c{display:flex;max-height:238px;aspect-ratio:3/4;"
       "flex-direction:column-reverse;flex-wrap:wrap} #a{min-height:150px} #b{height:20px}",
       "b",
       {0, 130, 0, 20}},
  };
  run(cases);
}

// A table's minimum column width has to be applied during flexing, not after it, so that the
// others share what is really left: 500 - 201 = 299, and a grow factor of 0.5 takes 149.5. Spacing
// counts in the same way: 7 + 7 leaves 486 to the growing item.
TEST(FlexBrowserBoxes, RowTablesAreNeverNarrowerThanTheirColumnsMinimum) {
  // The exception is table-layout:fixed with a set width, which does not read its columns: 76% of
  // 80 = 60.8 stands although the cell wants 134. An automatic table keeps its floor against a
  // max-width of 0 (4 + 4 = 8) and against a limit of 168 in a 160 px parent (256).
  const BoxCase cases[] = {
      {"a table's columns' minimum is its automatic minimum, which the free space leaves out",
       "<div id=c><div id=t><div id=k></div></div><div id=b></div></div>",
       "#c{display:flex;width:500px} #t{display:table;width:62px} #k{min-width:201px} "
       "#b{flex-grow:0.5}",
       "b",
       {201, 0, 149.5f, 0}},
      {"and holds a max-width below its spacing",
       "<div id=c><div id=t></div><div id=b></div></div>",
       "#c{display:flex} #t{display:table;max-width:0px;border-spacing:4px}",
       "t",
       {0, 0, 8, 0}},
      {"a fixed layout of a set width flexes below its columns",
       "<div id=c><div id=t><div id=k></div></div></div>",
       "#c{display:flex;width:80px} #t{display:table;width:45%;table-layout:fixed;"
       "flex-basis:76%} #k{min-width:134px}",
       "t",
       {0, 0, 60.7969f, 0}},
      {"a table with a row but no cells asks for its spacing at both sides, which a growing "
       "item leaves it",
       "<div id=c><div id=a></div><div id=t><div id=r></div></div></div>",
       "#c{display:flex} #a{flex-grow:1} #t{display:table;border-spacing:7px} "
       "#r{display:table-row}",
       "a",
       {0, 0, 486, 0}},
      {"and asks a column sized to its content for it",
       "<div id=c><div id=t><div id=r></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column;align-items:center} "
       "#t{display:table;border-spacing:7px 3px} #r{display:table-row}",
       "c",
       {0, 0, 14, 0}},
      {"and its minimum, whatever its max-width, to a column shrinking to fit",
       "<div id=o><div id=c><div id=t><div id=k></div></div></div></div>",
       "#o{max-width:160px} #c{display:inline-flex;flex-direction:column;vertical-align:top} "
       "#t{display:table;max-width:168px} #k{width:256px}",
       "c",
       {0, 0, 256, 0}},
  };
  run(cases);
}

// An inline-level flex or grid container can't be broken by the line it is on, but its own minimum
// is smaller than its preferred width: the wrapping one needs its widest item, 100, without the
// gap and the 50 px item. The grids need 44 + 63 = 107 and 44 + 30 = 74, with the flexible track
// at its lower bound.
TEST(FlexBrowserBoxes, AtomicFlexAndGridContainersAskForTheirMinimumInAnItemsMinimum) {
  const BoxCase cases[] = {
      {"a wrapping inline-flex asks for its widest item",
       "<div id=c><div id=a><div id=b><div id=k></div><div></div></div></div></div>",
       "#c{display:flex} #a{flex-basis:0;height:20px} "
       "#b{display:inline-flex;flex-wrap:wrap;column-gap:14px} #k{width:100px} "
       "#b>div+div{width:50px}",
       "a",
       {0, 0, 100, 20}},
      {"an inline-grid asks for its tracks' minimums",
       "<div id=c><div id=a><div id=b></div></div></div>",
       "#c{display:flex} #a{flex-basis:64px;height:20px} "
       "#b{display:inline-grid;grid-template-columns:minmax(44px,72px) 63px}",
       "a",
       {0, 0, 107, 20}},
      {"and a column item fits to it at any width",
       "<div id=c><div id=a><div id=b><div id=k></div><div></div></div></div></div>",
       "#c{display:flex;flex-direction:column;flex-wrap:wrap;width:85px} #a{height:20px} "
       "#b{display:inline-flex;flex-wrap:wrap} #k{width:100px} #b>div+div{width:50px}",
       "a",
       {0, 0, 100, 20}},
      {"as does a min-content width",
       "<div id=c><div id=b></div></div>",
       "#c{display:inline-block;width:min-content;height:20px;vertical-align:top} "
       "#b{display:inline-grid;grid-template-columns:minmax(44px,72px) 30px}",
       "c",
       {0, 0, 74, 20}},
  };
  run(cases);
}

// The base is raised to the content's minimum before the container adds it up: 42 becomes 75 + 108
// = 183, where the third track counts 0 as its lower bound is empty content. The scrolling item
// would flex down to 35, yet for the container's width its widest unbreakable child, 150, counts;
// side by side the two would be 250.
TEST(FlexBrowserBoxes, WrappingRowsAskForAnAutoWidthItemsBaseAlone) {
  const BoxCase cases[] = {
      {"an item that cannot grow asks for its base held to its content's minimum",
       "<div id=c><div id=a></div></div>",
       "#c{display:inline-flex;flex-wrap:wrap;vertical-align:top} "
       "#a{flex-basis:42px;display:grid;grid-template-columns:75px 108px minmax(auto,129px)}",
       "c",
       {0, 0, 183, 0}},
      {"a scrolling one, whose automatic minimum is none, still asks for its content's minimum",
       "<div id=c><div id=a><div id=k></div><div id=l></div></div></div>",
       "#c{display:inline-flex;flex-wrap:wrap;vertical-align:top} "
       "#a{flex-basis:35px;overflow:auto;height:10px} "
       "#k,#l{display:inline-block;vertical-align:top;width:150px} #l{width:100px}",
       "c",
       {0, 0, 150, 10}},
  };
  run(cases);
}

// The measured box is a row inside a row, so its width is both what it asks for and its minimum.
// The 35% has no base yet and falls back to the content, 337, which then outweighs the 167 basis
// and the outer 219 px. max-width is a length and still caps it, at 300.
TEST(FlexBrowserBoxes, ContentSizedRowsTakeAPercentageWidthItemsContentAsItsMinimum) {
  const BoxCase cases[] = {
      {"an item of a percentage width that cannot grow asks for its content's minimum",
       "<div id=c><div id=d><div id=a><div id=k></div></div></div></div>",
       "#c{display:flex;width:219px} #d{display:flex} #a{width:35%;flex-basis:167px} "
       "#k{width:337px}",
       "d",
       {0, 0, 337, 0}},
      {"held to its max-width",
       "<div id=c><div id=d><div id=a><div id=k></div></div></div></div>",
       "#c{display:flex;width:219px} #d{display:flex} "
       "#a{width:35%;max-width:300px;flex-basis:167px} #k{width:337px}",
       "d",
       {0, 0, 300, 0}},
  };
  run(cases);
}

// The item's own height is not its main size here, yet it still sets where its lines break. In the
// first row 6 + 153 does not fit 26, so there are two lines; they are 6 and 0 wide, the free 494
// is halved, and m gets 247 starting at 253.
TEST(FlexBrowserBoxes, WrappingColumnsMeasuredForTheirContentBreakAtTheirOwnHeight) {
  // The second row tells the limit from the height: 20 + 15 = 35 would fit in 40 but not in 26, so
  // there are two lines of 250. In the third row the 40% margin counts as 0 while measuring, 60 +
  // 30 fits in 100, and the width asked for is that of one line, 50 and not 90.
  const BoxCase cases[] = {
      {"a column item whose basis leaves its height out is as tall as its longest line",
       "<div id=c><div id=a><div id=k></div><div id=m></div></div></div>",
       "#c{display:flex;flex-direction:column} #a{display:flex;height:26px;"
       "flex-direction:column;flex-wrap:wrap;flex-basis:0%} #k{border:3px solid} "
       "#m{height:153px}",
       "m",
       {253, 0, 247, 153}},
      {"its max-height holds the height the lines break at",
       "<div id=c><div id=a><div id=k></div><div id=m></div></div></div>",
       "#c{display:flex;flex-direction:column} #a{display:flex;height:40px;max-height:26px;"
       "flex-direction:column;flex-wrap:wrap;flex-basis:0px;flex-grow:1} #k{height:20px} "
       "#m{height:15px}",
       "m",
       {250, 0, 250, 15}},
      {"what it asks for breaks its lines with percentage margins at 0",
       "<div id=c><div id=d><div id=a></div><div id=b></div></div></div>",
       "#c{display:inline-flex;flex-direction:column;vertical-align:top} #d{display:flex;"
       "height:100px;flex-direction:column;flex-wrap:wrap} #a{height:60px;width:50px} "
       "#b{height:30px;width:40px;margin-top:40%}",
       "c",
       {0, 0, 50, 100}},
  };
  run(cases);
}

// In a wrapping column the line can be wider than the container, and unstretched items fit to the
// line. The 200 px sibling makes room for 60 + 70 = 130, centred at 35. With a line of 110 less a
// 5 px margin there is room for 105, so the item takes that and wraps inside.
TEST(FlexBrowserBoxes, WrappingColumnItemsFitTheirContentIntoALineWiderThanTheContainer) {
  const BoxCase cases[] = {
      {"a centred item takes its max-content width where the line holds it",
       "<div id=c><div id=a></div><div id=b><div id=k></div><div id=l></div></div></div>",
       "#c{display:flex;width:100px;flex-direction:column;flex-wrap:wrap} #a{width:200px} "
       "#b{align-self:center;display:flex;flex-wrap:wrap} #k{width:60px} #l{width:70px}",
       "b",
       {35, 0, 130, 0}},
      {"and the line's width less its margins where it does not",
       "<div id=c><div id=a></div><div id=b><div id=k></div><div id=l></div></div></div>",
       "#c{display:flex;width:100px;flex-direction:column;flex-wrap:wrap} #a{width:110px} "
       "#b{align-self:flex-start;margin-left:5px;display:flex;flex-wrap:wrap} #k{width:60px} "
       "#l{width:70px}",
       "b",
       {5, 0, 105, 0}},
  };
  run(cases);
}

// A cell's percentage could blow up the width that its table prefers: 20 px at 12% would want
// about 167. The item asks for the plain 20 px instead.
TEST(FlexBrowserBoxes, PercentageCellsDoNotWidenWhatAColumnItemAsks) {
  // In the wrapping rows a asks for 10 and b for 0, so the two lines share the free 490 and a's is
  // 10 + 245 = 255 wide. Inside that line the cell does use its percentage: 10 / 0.35 = 28.57.
  const BoxCase cases[] = {
      {"an item that is not stretched fits the cell's own width",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;width:181px;flex-direction:column} #a{align-self:flex-start} "
       "#k{display:table-cell;width:12%;padding:0 20px 2px 0}",
       "a",
       {0, 0, 20, 2}},
      {"a wrapping line is as wide as the cell's own width, and the cell takes its share of "
       "the line",
       "<div id=c><div id=a><div id=k></div></div><div id=b></div></div>",
       "#c{display:flex;height:50px;flex-direction:column;flex-wrap:wrap} #a{flex-basis:114px} "
       "#k{display:table-cell;width:35%;min-width:10px} #b{order:3}",
       "k",
       {0, 0, 28.5625f, 0}},
      {"as wide as the line",
       "<div id=c><div id=a><div id=k></div></div><div id=b></div></div>",
       "#c{display:flex;height:50px;flex-direction:column;flex-wrap:wrap} #a{flex-basis:114px} "
       "#k{display:table-cell;width:35%;min-width:10px} #b{order:3}",
       "a",
       {0, 0, 255, 50}},
  };
  run(cases);
}

// A table differs from a block with a ratio: its columns' minimum, its min-width, spacing and
// padding give a height through the ratio that is a floor for its own height. 20 px of columns at
// 1/2 give 40 over a set 5, and 8 of spacing + 9 of padding give 34 over 25. max-height cuts this
// back to 20, while columns past a max-width of 18 still count in full, 68 * 4/3 = 90.67.
TEST(FlexBrowserBoxes, ColumnTablesWithAnAspectRatio) {
  // For tables a set height stays the automatic minimum over a smaller basis: 166 * 3/4 = 124.5
  // wide, where the block goes down to its 100 basis and 75. A set width gives no height by
  // itself, so 30 by 5 stays; only what exceeds it, a column or min-width of 50, gives 100.
  // overflow:hidden drops the minimum altogether, so the 22 px basis stands under a 500 px width.
  const BoxCase cases[] = {
      {"a table of an auto width is as tall as its columns' minimum gives through its ratio",
       "<div id=c><div id=t><div id=k></div></div></div>",
       "#c{display:flex;flex-direction:column} #t{display:table;height:5px;aspect-ratio:1/2} "
       "#k{min-width:20px}",
       "t",
       {0, 0, 500, 40}},
      {"as its min-width gives, which no min-height drops",
       "<div id=c><div id=t></div></div>",
       "#c{display:flex;flex-direction:column;align-items:start} "
       "#t{display:table;height:5px;aspect-ratio:1/2;min-width:30px;min-height:0px}",
       "t",
       {0, 0, 30, 60}},
      {"its columns' minimum within its max-height, its rows past it",
       "<div id=c><div id=t><div id=k></div></div></div>",
       "#c{display:flex;flex-direction:column} "
       "#t{display:table;height:5px;aspect-ratio:1/2;max-height:20px} #k{width:30px;height:10px}",
       "t",
       {0, 0, 500, 20}},
      {"the spacing and padding of a border-box table across its ratio",
       "<div id=c><div id=t></div></div>",
       "#c{display:flex;flex-direction:column} #t{display:table;box-sizing:border-box;"
       "height:25px;padding:0 9px 1px 0;aspect-ratio:1/2;border-spacing:4px}",
       "t",
       {0, 0, 500, 34}},
      {"its columns past its max-width",
       "<div id=c><div id=t><div id=k></div></div></div>",
       "#c{display:flex;flex-direction:column-reverse} "
       "#t{display:table;max-width:18px;aspect-ratio:3/4} #k{min-width:68px}",
       "t",
       {0, 0, 68, 90.6563f}},
      {"a scrolling table has no automatic minimum from its stretched width",
       "<div id=c><div id=t></div></div>",
       "#c{display:flex;flex-direction:column-reverse} "
       "#t{display:table;aspect-ratio:1/2;overflow:hidden;flex-basis:22px}",
       "t",
       {0, 0, 500, 22}},
      {"a set height is the automatic minimum of a table its ratio widens",
       "<div id=c><div id=t></div></div>",
       "#c{display:flex;flex-direction:column;align-items:start} "
       "#t{display:table;height:166px;aspect-ratio:3/4;flex-basis:100px}",
       "t",
       {0, 0, 124.5f, 166}},
      {"under an indefinite percentage basis",
       "<div id=c><div id=t></div></div>",
       "#c{display:flex;flex-direction:column} "
       "#t{display:table;height:166px;aspect-ratio:3/4;flex-basis:95%;align-self:end}",
       "t",
       {375.5f, 0, 124.5f, 166}},
      {"held to its max-height",
       "<div id=c><div id=t></div></div>",
       "#c{display:flex;flex-direction:column;align-items:start} "
       "#t{display:table;height:166px;aspect-ratio:3/4;flex-basis:100px;max-height:120px}",
       "t",
       {0, 0, 90, 120}},
      {"which a block does not have",
       "<div id=c><div id=t></div></div>",
       "#c{display:flex;flex-direction:column;align-items:start} "
       "#t{height:166px;aspect-ratio:3/4;flex-basis:100px}",
       "t",
       {0, 0, 75, 100}},
      {"a table's columns wider than its set width give their height across its ratio",
       "<div id=c><div id=t><div id=k></div></div></div>",
       "#c{display:flex;flex-direction:column} "
       "#t{display:table;height:5px;width:30px;aspect-ratio:1/2} #k{width:50px}",
       "t",
       {0, 0, 50, 100}},
      {"so does a min-width past it",
       "<div id=c><div id=t></div></div>",
       "#c{display:flex;flex-direction:column} "
       "#t{display:table;height:5px;width:30px;min-width:50px;aspect-ratio:1/2}",
       "t",
       {0, 0, 50, 100}},
      {"but not the set width itself",
       "<div id=c><div id=t></div></div>",
       "#c{display:flex;flex-direction:column} "
       "#t{display:table;height:5px;width:30px;aspect-ratio:1/2}",
       "t",
       {0, 0, 30, 5}},
      {"whatever percentage height a nested column resolves",
       "<div id=c><div id=i><div id=t></div></div></div>",
       "#c{display:flex;flex-direction:column;height:100px} #i{display:flex;flex-direction:column} "
       "#t{display:table;height:35%;width:30px;min-width:50px;aspect-ratio:1/2}",
       "t",
       {0, 0, 50, 100}},
  };
  run(cases);
}

// The item's width depends on its content, whose width depends on the item's height, so the width
// may be fitted only after flexing. Shrunk from 200 to 100, 30% is 30 and the ratio gives 60;
// reading the set 200 would give 120. Grown to 300 it is 180, and the auto margins then centre the
// 60 px item at 220.
TEST(FlexBrowserBoxes, ColumnItemsFitTheirWidthAtTheirFlexedHeight) {
  // What the container is asked for is found earlier, without a flexed height. In the last two
  // rows the set 191 is the base, 70% gives 133.7, and that is the container's size; the item is
  // then 133.6875 high and the same child is laid out at 70% of it, 93.58. In the row before them
  // the child counts nothing in the container's width but becomes 20% of 162 * 1.5 = 48.6 wide, so
  // the item sticks out to the left, and its 162 px in 42 px start at -120.
  const BoxCase cases[] = {
      {"a shrunk item's content resolves its percentage height against the flexed height",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;height:100px;flex-direction:column;align-items:start} #a{height:200px} "
       "#k{height:30%;aspect-ratio:2/1}",
       "a",
       {0, 0, 60, 100}},
      {"and its percentage min-height",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;height:100px;flex-direction:column;align-items:start} #a{height:200px} "
       "#k{min-height:30%;aspect-ratio:2/1}",
       "k",
       {0, 0, 60, 30}},
      {"a length basis in a container sized to its content is definite",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;flex-direction:column;align-items:start} #a{flex-basis:200px} "
       "#k{height:30%;aspect-ratio:2/1}",
       "a",
       {0, 0, 120, 200}},
      {"a grown item",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;height:300px;flex-direction:column;align-items:start} "
       "#a{flex-basis:100px;flex-grow:1} #k{height:30%;aspect-ratio:2/1}",
       "a",
       {0, 0, 180, 300}},
      {"an item centred by its auto margins",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;height:100px;flex-direction:column} #a{height:200px;margin:0 auto} "
       "#k{height:30%;aspect-ratio:2/1}",
       "a",
       {220, 0, 60, 100}},
      {"what the item asks of a container sized to its content reads no flexed height",
       "<div id=c><div id=a><div id=j></div><div id=k></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;height:42px;flex-direction:column-reverse;"
       "align-items:flex-end} #a{flex-shrink:0} #j{height:162px} #k{height:20%;aspect-ratio:1.5}",
       "a",
       {-48.5781f, -120, 48.5781f, 162}},
      {"the item's own height is its content's base for what it asks, whatever its basis",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column} "
       "#a{height:191px;flex-basis:0} #k{height:70%;aspect-ratio:1/1}",
       "c",
       {0, 0, 133.6875f, 133.6875f}},
      {"and its flexed height the base its content is laid out in",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;flex-direction:column} "
       "#a{height:191px;flex-basis:0} #k{height:70%;aspect-ratio:1/1}",
       "k",
       {0, 0, 93.5781f, 93.5781f}},
  };
  run(cases);
}

// In a definite single line a stretched item's height is known before its width, so its content
// can use it: 90% of 200 is 180, and 3/4 of that 135. The base is the item's content height, 200 -
// 20 - 10 = 170 in the second row, which gives 114.75, or the max-height's 100, which gives 67.5.
TEST(FlexBrowserBoxes, StretchedRowItemsMeasureTheirContentAtTheLinesHeight) {
  // The last row is the counter-case: with flex-wrap the line's height is known only after the
  // items are measured, so the child's width counts as 0, although the item is stretched to 200 in
  // the end.
  const BoxCase cases[] = {
      {"a stretched item's content resolves its percentage height against the line's",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;height:200px} #k{height:90%;aspect-ratio:3/4}",
       "a",
       {0, 0, 135, 200}},
      {"less the item's margins, padding and borders",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;height:200px} #a{margin-top:20px;padding-bottom:10px} "
       "#k{height:90%;aspect-ratio:3/4}",
       "a",
       {0, 20, 114.75f, 180}},
      {"which is the automatic minimum under a smaller basis",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;height:200px} #a{flex-basis:10px} #k{height:90%;aspect-ratio:3/4}",
       "a",
       {0, 0, 135, 200}},
      {"held to the item's max-height",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;height:200px} #a{max-height:100px} #k{height:90%;aspect-ratio:3/4}",
       "a",
       {0, 0, 67.5f, 100}},
      {"and asked of a container sized to its content",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:inline-flex;vertical-align:top;height:200px} #k{height:90%;aspect-ratio:3/4}",
       "c",
       {0, 0, 135, 200}},
      {"a wrapping line's height is no base",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;height:200px;flex-wrap:wrap} #k{height:90%;aspect-ratio:3/4}",
       "a",
       {0, 0, 0, 200}},
  };
  run(cases);
}

// The minimum height is the content's width taken through the ratio, but not more than the set
// height: 60 / 2 = 30, 600 / 2 = 300 held to 100. Border-box padding counts as content: 30 / 2 =
// 15. In the nested row 20 px of padding give 15, which sizes the column, and 85% of that is
// 12.75.
TEST(FlexBrowserBoxes, RatioColumnItemsOfASetHeightTakeTheirContentsWidthAcross) {
  // The last two rows show that the content's height joins in. b needs 54 of 173, which leaves 119
  // for a; its 106 plus a percentage padding at a's width stays below that, so a is 119 high and
  // 238 wide. A fixed 33 px padding makes 139, which can't shrink, and a becomes 278 wide.
  const BoxCase cases[] = {
      {"the automatic minimum of an item of a set height is its content's width across its "
       "ratio",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;flex-direction:column;align-items:start} "
       "#a{height:100px;aspect-ratio:2/1;flex-basis:0} #a>div{width:60px}",
       "a",
       {0, 0, 60, 30}},
      {"its padding and borders at least",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;flex-direction:column;align-items:start} "
       "#a{height:100px;aspect-ratio:2/1;flex-basis:0;padding-left:30px;box-sizing:border-box}",
       "a",
       {0, 0, 30, 15}},
      {"held to the set height",
       "<div id=c><div id=a><div></div></div></div>",
       "#c{display:flex;flex-direction:column;align-items:start} "
       "#a{height:100px;aspect-ratio:2/1;flex-basis:0} #a>div{width:600px}",
       "a",
       {0, 0, 600, 100}},
      {"a percentage height of a column its row stretches",
       "<div id=c><div id=i><div id=g></div><div id=a></div></div></div>",
       "#c{display:flex} #i{display:flex;flex-direction:column-reverse} #g{flex-grow:1} "
       "#a{box-sizing:border-box;height:85%;margin:auto;padding-left:20px;aspect-ratio:4/3;"
       "flex-basis:0}",
       "a",
       {0, 0, 20, 12.75f}},
      {"its content is measured at that width, which its percentage padding resolves against",
       "<div id=c><div id=a><div id=k></div></div><div id=b></div></div>",
       "#c{display:flex;height:173px;flex-direction:column;align-items:end} "
       "#a{height:165px;aspect-ratio:2/1} #k{min-height:106px;padding-bottom:10%} "
       "#b{min-height:54px}",
       "a",
       {262, 0, 238, 119}},
      {"a length padding holds the minimum",
       "<div id=c><div id=a><div id=k></div></div><div id=b></div></div>",
       "#c{display:flex;height:173px;flex-direction:column;align-items:end} "
       "#a{height:165px;aspect-ratio:2/1} #k{min-height:106px;padding-bottom:33px} "
       "#b{min-height:54px}",
       "a",
       {222, 0, 278, 139}},
  };
  run(cases);
}

// The least width is the larger of the horizontal outlines and the vertical ones taken through the
// ratio. With the 5% counted as 0 that is 13 against 18 / 2 = 9, so 13 wide and 26 high. With a 50
// px padding instead it is (50 + 18) / 2 = 34 against 13.
TEST(FlexBrowserBoxes, RatioMinimumsAskedForLeavePercentagePaddingOut) {
  const BoxCase cases[] = {
      {"a border-box ratio's least width asked of a column item counts percentage padding as 0",
       "<div id=c><div id=a><div id=k></div></div></div>",
       "#c{display:flex;flex-direction:column;align-items:flex-end} "
       "#k{box-sizing:border-box;padding:5% 0 18px 13px;aspect-ratio:1/2}",
       "a",
       {487, 0, 13, 26}},
      {"and of an inline-block",
       "<div id=a><div id=k></div></div>",
       "#a{display:inline-block;vertical-align:top} "
       "#k{box-sizing:border-box;padding:5% 0 18px 13px;aspect-ratio:1/2}",
       "a",
       {0, 0, 13, 26}},
      {"a length padding counts",
       "<div id=a><div id=k></div></div>",
       "#a{display:inline-block;vertical-align:top} "
       "#k{box-sizing:border-box;padding:50px 0 18px 13px;aspect-ratio:1/2}",
       "a",
       {0, 0, 34, 68}},
  };
  run(cases);
}

// The item wants 97 + 10 of margin in 100 px and must be able to shrink to 90. Its set 198 would
// make a minimum of 396 through the ratio; max-height has to cap it first. 80% of 100 / 3 is
// 26.67, so the minimum is 53.33 and does not interfere.
TEST(FlexBrowserBoxes, RatioRowItemsOfAPercentageWidthMeasureTheirContentAlone) {
  // In the second row the ratio alone would make the container 133.33 high; its own max-height
  // cuts that to 38 before the item's 80% is taken, 30.4.
  const BoxCase cases[] = {
      {"the automatic minimum of an item in a container whose ratio gives its height reads the "
       "item's max-height across the ratio, not its height",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:100px;aspect-ratio:3} "
       "#a{width:97%;height:198px;max-height:80%;margin-left:10%;aspect-ratio:2/1}",
       "a",
       {10, 0, 90, 26.6563f}},
      {"and a max-height the container's own limits",
       "<div id=c><div id=a></div></div>",
       "#c{display:flex;width:100px;max-height:38px;aspect-ratio:3/4} "
       "#a{width:97%;height:198px;max-height:80%;margin-left:10%;aspect-ratio:2/1}",
       "a",
       {10, 0, 90, 30.3906f}},
  };
  run(cases);
}

// flex-shrink:0 by itself does not raise the container's minimum. With a base from content the
// wrapping item counts as its widest child, 30, so the container takes the 50 px on offer,
// although the item is then 60 wide and keeps both children on one 5 px line. A set basis of 80
// does count and overflows the 50.
TEST(FlexBrowserBoxes, AnItemThatCannotShrinkAsksForItsBaseOnlyWhenTheBaseIsDefinite) {
  // In the table row the container takes the full 500 and 20% of that is 100; the table's share
  // must not feed back into what the container asked for.
  const BoxCase cases[] = {
      {"a base its content gives leaves the content's minimum",
       "<div id=o><div id=c><div id=a><div id=x></div><div id=y></div></div></div></div>",
       "#o{width:50px} #c{display:inline-flex;vertical-align:top} "
       "#a{flex-shrink:0;display:flex;flex-wrap:wrap} #x,#y{width:30px;height:5px}",
       "c",
       {0, 0, 50, 5}},
      {"so a fixed layout of a percentage width asks for no more than its container gives",
       "<div id=c><div id=t></div></div>",
       "#c{display:inline-flex;vertical-align:top} "
       "#t{display:table;width:20%;table-layout:fixed;flex-shrink:0}",
       "t",
       {0, 0, 100, 0}},
      {"a set flex-basis is the minimum",
       "<div id=o><div id=c><div id=a></div></div></div>",
       "#o{width:50px} #c{display:inline-flex;vertical-align:top} "
       "#a{flex-basis:80px;flex-shrink:0}",
       "c",
       {0, 0, 80, 0}},
  };
  run(cases);
}

TEST(FlexBrowserBoxes, FixedTablesOfAPercentageWidthAskForTheirRatiosWidth) {
  const BoxCase cases[] = {
      {"a fixed-layout table of a percentage width asks a row item for what its height gives "
       "across its ratio",
       "<div id=c><div id=a><div id=t></div></div></div>",
       "#c{display:flex} "
       "#t{display:table;width:80%;height:7px;aspect-ratio:3/4;table-layout:fixed}",
       "a",
       {0, 0, 5.25f, 7}},
      {"and an inline-block",
       "<div id=a><div id=t></div></div>",
       "#a{display:inline-block;vertical-align:top} "
       "#t{display:table;width:80%;height:7px;aspect-ratio:3/4;table-layout:fixed}",
       "t",
       {0, 0, 4.1875f, 7}},
      {"without a ratio it asks for all the room there is",
       "<div id=a><div id=t></div></div>",
       "#a{display:inline-block;vertical-align:top} "
       "#t{display:table;width:80%;height:7px;table-layout:fixed}",
       "a",
       {0, 0, 500, 7}},
  };
  run(cases);
}
}  // namespace
}  // namespace vellum::layout
