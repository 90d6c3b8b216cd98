// Pages reduced from random text-free pages that our layout placed differently from the browser
// (tools/oracle/reduce_layout_pages.mjs): one row per cause, each with the browser's border box
// of the element that moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

Position border_box(LayoutPage& p, std::string_view id) {
  return p.border_box(id);
}

struct Case {
  const char* name;
  const char* markup;
  const char* id;
  Position browser;  // the browser's border box of #id
};

void expect_boxes(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    LayoutPage p;
    p.load(c->markup);
    p.layout(800);
    const Position got = border_box(p, c->id);
    const Position& want = c->browser;
    EXPECT_NEAR(got.x, want.x, 0.5f) << c->name;
    EXPECT_NEAR(got.y, want.y, 0.5f) << c->name;
    EXPECT_NEAR(got.width, want.width, 0.5f) << c->name;
    EXPECT_NEAR(got.height, want.height, 0.5f) << c->name;
  }
}

// A box's top and bottom margins adjoin through it only when all its in-flow children's do: an
// empty box that establishes a formatting context keeps them apart.
TEST(ReducedPages, MarginsCollapseThroughOnlyEmptyFlow) {
  const Case cases[] = {
      {"an empty grid inside keeps the margins apart",
       "<div id=o style='display:flow-root;width:300px'><div style='margin:10px 0'>"
       "<div style='display:grid'></div></div></div>",
       "o", {0, 0, 300, 20}},
      {"an empty flex box inside keeps the margins apart",
       "<div id=o style='display:flow-root;width:300px'><div style='margin:10px 0'>"
       "<div style='display:flex'></div></div></div>",
       "o", {0, 0, 300, 20}},
      {"an empty table inside keeps the margins apart",
       "<div id=o style='display:flow-root;width:300px'><div style='margin:10px 0'>"
       "<div style='display:table'></div></div></div>",
       "o", {0, 0, 300, 20}},
      {"an empty clipping block inside keeps the margins apart",
       "<div id=o style='display:flow-root;width:300px'><div style='margin:10px 0'>"
       "<div style='overflow:hidden'></div></div></div>",
       "o", {0, 0, 300, 20}},
      {"an empty block and a float inside let them collapse",
       "<div id=o style='display:flow-root;width:300px'><div style='margin:10px 0'><div></div>"
       "<div style='float:left'></div></div></div>",
       "o", {0, 0, 300, 10}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A flex or grid item's display is blockified: a table-internal display makes a block item, not
// a cell of an anonymous table around it.
TEST(ReducedPages, FlexAndGridItemsAreBlockified) {
  const Case cases[] = {
      {"a table-cell flex item keeps its width",
       "<div style='display:flex;width:300px'><div id=a style='display:table-cell;width:98px'>"
       "</div></div>",
       "a", {0, 0, 98, 0}},
      {"a table-row grid item is stretched as a block",
       "<div style='display:grid;width:300px'><div id=a style='display:table-row;height:20px'>"
       "</div></div>",
       "a", {0, 0, 300, 20}},
      {"two table-cell flex items are two items",
       "<div style='display:flex;width:300px'><div style='display:table-cell;width:50%'></div>"
       "<div id=a style='display:table-cell;width:50px;height:10px'></div></div>",
       "a", {150, 0, 50, 10}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// The percentages of an absolutely positioned box's margins, padding and limits are of its
// containing block (a relative 400 x 200 box here), not of the narrower box it sits in.
TEST(ReducedPages, AbsolutePercentagesAreOfTheContainingBlock) {
  const Case cases[] = {
      {"padding 5% is 20 on every side",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px'>"
       "<div id=a style='position:absolute;padding:5%'></div></div></div>",
       "a", {0, 0, 40, 40}},
      {"margins 5% are 20",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px'>"
       "<div id=a style='position:absolute;margin:5% 0 0 5%'></div></div></div>",
       "a", {20, 20, 0, 0}},
      {"min sizes are of the containing block's width and height",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px'>"
       "<div id=a style='position:absolute;min-height:50%;min-width:25%'></div></div></div>",
       "a", {0, 0, 100, 100}},
      {"a border-box width takes its padding from the same base",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px'>"
       "<div id=a style='position:absolute;padding:0 10% 0 0;box-sizing:border-box;width:50%'>"
       "</div></div></div>",
       "a", {0, 0, 200, 0}},
      {"an auto-size flex container keeps padding 5% of the containing block",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px'>"
       "<div id=a style='position:absolute;display:flex;padding:5%'>"
       "<div style='width:30px;height:10px'></div></div></div></div>",
       "a", {0, 0, 70, 50}},
      {"a max-height is of the containing block's height",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px;"
       "height:50px'><div id=a style='position:absolute;max-height:10%;height:100px'></div>"
       "</div></div>",
       "a", {0, 0, 0, 20}},
      {"a flex container fitted to a 16px content keeps a max-width of 45% above it",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px'>"
       "<div id=a style='position:absolute;display:flex;max-width:45%'>"
       "<div style='padding:8px'></div></div></div></div>",
       "a", {0, 0, 16, 16}},
      {"a grid fitted to the 300px that left 100px leaves is held to 45% of 400px",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px'>"
       "<div id=a style='position:absolute;display:grid;max-width:45%;left:100px'>"
       "<div style='width:500px'></div></div></div></div>",
       "a", {100, 0, 180, 0}},
      {"a flex container fitted to the 400px that left 400px leaves is held to 45% of 800px",
       "<div id=a style='position:absolute;display:flex;max-width:45%;left:400px'>"
       "<div style='width:500px'></div></div>",
       "a", {400, 0, 360, 0}},
      {"a content height is held to 65% of 200, not of the 50px box it sits in",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px;"
       "height:50px'><div id=a style='position:absolute;max-height:65%'>"
       "<div style='height:333px'></div></div></div></div>",
       "a", {0, 0, 0, 130}},
      {"and so below a top inset",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px;"
       "height:50px'><div id=a style='position:absolute;max-height:65%;top:10px'>"
       "<div style='height:333px'></div></div></div></div>",
       "a", {0, 10, 0, 130}},
      {"a border-box box's child is laid out inside padding 5% of 400px",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px'>"
       "<div style='position:absolute;box-sizing:border-box;width:355px;height:143px;"
       "padding:5%'><div id=a></div></div></div></div>",
       "a", {20, 20, 315, 0}},
      {"and a child's percentage height is of what that padding leaves of a set height",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px'>"
       "<div style='position:absolute;box-sizing:border-box;height:101px;padding:5% 4px 17px "
       "7px'><div id=a style='height:10%'></div></div></div></div>",
       "a", {7, 20, 0, 6.4f}},
      {"a positioned child's static position is below a margin of 5% of the placed width",
       "<div style='position:relative;width:400px;height:200px'><div style='width:100px'>"
       "<div style='position:absolute;width:50%'><div style='margin-top:5%'></div>"
       "<div id=a style='position:absolute'></div></div></div></div>",
       "a", {0, 10, 0, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An inline block and a table cell are formatting contexts: their children's margins stay
// inside them, even those of an empty child whose own margins collapse together.
TEST(ReducedPages, FormattingContextRootsKeepTheirChildrensMargins) {
  const Case cases[] = {
      {"an inline block holds an empty child's collapsed margins",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='margin:21px'>"
       "</div></div>",
       "a", {0, 0, 42, 21}},
      {"an inline block holds its child's vertical margins",
       "<div id=a style='display:inline-block;vertical-align:top'>"
       "<div style='margin:10px 0;height:10px'></div></div>",
       "a", {0, 0, 0, 30}},
      {"a table cell holds its child's vertical margins",
       "<div style='display:table'><div id=a style='display:table-cell'>"
       "<div style='margin:19px 0;height:10px'></div></div></div>",
       "a", {0, 0, 0, 48}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A border-box size or limit below the padding and borders leaves an empty content box: the
// box is as wide or tall as its padding and borders, and its children's percentages of the
// height are of 0. A border-box min-width is what the box asks for with its percentage padding
// at 0.
TEST(ReducedPages, BorderBoxSizesKeepPaddingAndBorders) {
  const Case cases[] = {
      {"a 4px border-box width with 18px of padding is 18 wide",
       "<div id=a style='box-sizing:border-box;width:4px;min-width:0px;padding:0 18px 0 0'>"
       "</div>",
       "a", {0, 0, 18, 0}},
      {"a border-box min-width below the padding leaves the padding",
       "<div id=a style='box-sizing:border-box;width:0%;min-width:40px;"
       "padding:0 5% 15px 13px'></div>",
       "a", {0, 0, 53, 15}},
      {"a border-box max-height below the padding leaves the padding",
       "<div id=a style='box-sizing:border-box;height:4px;max-height:2px;padding:10px'></div>",
       "a", {0, 0, 800, 20}},
      {"top 30% of a 2px border-box height with 3px borders moves nothing",
       "<div style='height:100px'><div style='box-sizing:border-box;height:2px;"
       "border:3px solid'><div id=a style='position:relative;top:30%'></div></div></div>",
       "a", {3, 3, 794, 0}},
      {"nor does bottom 30% under 10px of padding",
       "<div style='height:100px'><div style='box-sizing:border-box;height:2px;"
       "padding:10px 0 0'><div id=a style='position:relative;bottom:30%'></div></div></div>",
       "a", {0, 10, 800, 0}},
      {"a border-box min-width of 295px with 5% of padding asks for 295",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='box-sizing:"
       "border-box;min-width:295px;padding:0 5% 0 0'></div></div>",
       "a", {0, 0, 295, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// Percentage heights take the height the parent's own limits leave.
TEST(ReducedPages, PercentHeightsOfALimitedHeight) {
  const Case cases[] = {
      {"max-height 90% of a 200px height held at 173",
       "<div style='height:200px;max-height:173px'><div id=a style='height:187px;"
       "max-height:90%'></div></div>",
       "a", {0, 0, 800, 155.6875f}},
      {"50% of a 100px height raised to 150",
       "<div style='height:100px;min-height:150px'><div id=a style='height:50%'></div></div>",
       "a", {0, 0, 800, 75}},
      {"50% of a border-box height held at 60 with 10px of padding",
       "<div style='box-sizing:border-box;height:100px;max-height:60px;padding:10px'>"
       "<div id=a style='height:50%'></div></div>",
       "a", {10, 10, 780, 20}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// Tables: a cell's height is its row's (its min-height is left out), the border spacing is in
// whole pixels, and a table shrunk to its columns keeps the percentages of its margins and
// padding of its containing block's width.
TEST(ReducedPages, TableHeightsAndPercentages) {
  const Case cases[] = {
      {"a cell's min-height is left out",
       "<div style='display:table'><div id=a style='display:table-cell;min-height:52px;"
       "height:10px'></div></div>",
       "a", {0, 0, 0, 10}},
      {"padding 5% of an auto-width table is 40",
       "<div id=a style='display:table;padding:5%'><div style='display:table-cell'></div></div>",
       "a", {0, 0, 80, 80}},
      {"border spacing is cut to whole pixels",
       "<div id=a style='display:table;border-spacing:3.7px'><div style='display:table-cell;"
       "width:10px'></div><div style='display:table-cell;width:10px'></div></div>",
       "a", {0, 0, 29, 6}},
      {"margin-top 5% of an auto-width table is 40",
       "<div id=a style='display:table;margin:5% 0 0 16px'><div style='display:table-cell'>"
       "</div></div>",
       "a", {16, 40, 0, 0}},
      {"a cell's percentage height beside its row's smaller length",
       "<div style='display:table;height:149px'><div></div><div style='display:table-row;"
       "height:28px'><div id=a style='display:table-cell;height:93%'></div></div></div>",
       "a", {0, 10.438f, 0, 138.563f}},
      {"and beside a larger one",
       "<div style='display:table;height:300px'><div style='display:table-row;"
       "height:100px'><div id=a style='display:table-cell;height:10%'></div></div><div "
       "style='display:table-row'><div style='display:table-cell'></div></div></div>",
       "a", {0, 0, 0, 100}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A table without cells: its rows still take their heights (with no spacing between them) and
// span its width, its last row gives its height even without cells, and its minimum and
// maximum widths and a border-box minimum height hold it as they hold any table.
TEST(ReducedPages, TablesWithoutCells) {
  const Case cases[] = {
      {"a set height past a row without cells",
       "<div id=a style='display:table;height:161px'><div></div><div style='display:table-row'>"
       "</div></div>",
       "a", {0, 0, 0, 161}},
      {"a max-width below the set width",
       "<div id=a style='display:table;width:139px;max-width:36px'></div>", "a", {0, 0, 36, 0}},
      {"a border-box min-height takes in the padding",
       "<div id=a style='display:table;box-sizing:border-box;min-height:113px;padding:21px'>"
       "</div>",
       "a", {0, 0, 42, 113}},
      {"a lone row keeps its height",
       "<div id=a><div style='display:table-row;height:36px'></div></div>", "a", {0, 0, 800, 36}},
      {"rows without cells have no spacing between them",
       "<div id=a style='display:table;box-sizing:border-box;width:83px;padding:11px 0 20.5px;"
       "border-spacing:6.02px'><div style='display:table-row'></div><div style='display:table-row;"
       "height:36px'></div><div style='display:table-row'></div></div>",
       "a", {0, 0, 83, 67.5}},
      {"a min-width is what the table asks of its cell",
       "<div id=c style='display:table-cell'><div style='display:table;min-width:247px'></div>"
       "</div>",
       "c", {0, 0, 247, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A table's percentages and its aspect ratio: a percentage min-height of a height that depends
// on the content is none; laid out again at its columns' width, its percentage limits and
// margins stay those of its container's content box; an aspect ratio gives an auto height
// from the used width, an auto width from a set height, and with neither set makes the
// padding and borders across the ratio its least width.
TEST(ReducedPages, TablePercentagesAndAspectRatio) {
  const Case cases[] = {
      {"a min-height 35% of an auto-height body is none",
       "<div id=a style='display:table;min-height:35%'><div style='display:table-row'></div>"
       "</div>",
       "a", {0, 0, 0, 0}},
      {"a min-width 76% stays of the container once the table is narrowed",
       "<div><div id=a style='display:table;min-width:76%'></div></div>", "a",
       {0, 0, 608, 0}},
      {"a margin-left 10% is of a border-box container's content box",
       "<div style='box-sizing:border-box;width:375px;padding:5px'><div id=a "
       "style='display:table;margin-left:10%'></div></div>",
       "a", {41.5f, 5, 0, 0}},
      {"a set width gives the height",
       "<div id=a style='display:table;width:142px;aspect-ratio:1.5'></div>", "a",
       {0, 0, 142, 94.656f}},
      {"the content's width gives the height",
       "<div id=a style='display:table;aspect-ratio:16/9'><div style='width:254px'></div></div>",
       "a", {0, 0, 254, 142.875f}},
      {"a set height gives the width",
       "<div id=a style='display:table;height:127px;aspect-ratio:3/4'></div>", "a",
       {0, 0, 95.25f, 127}},
      {"border-box padding across the ratio is the least width",
       "<div id=a style='display:table;box-sizing:border-box;padding:0 0 14px 3px;"
       "aspect-ratio:1/1'></div>",
       "a", {0, 0, 14, 14}},
      {"a percentage width asks a grid column for the width a set height gives",
       "<div style='display:grid;width:784px;grid-template-columns:repeat(4,auto)'><div id=a "
       "style='display:table;width:55%;height:160px;aspect-ratio:16/9'></div></div>",
       "a", {0, 0, 225.125f, 160}},
      {"and an inline block for it",
       "<div id=a style='display:inline-block'><div style='display:table;width:50%;"
       "height:100px;aspect-ratio:2'></div></div>",
       "a", {0, 0, 200, 100}},
      {"or for the width a min-height gives",
       "<div id=a style='display:inline-block'><div style='display:table;width:50%;"
       "min-height:100px;aspect-ratio:2'></div></div>",
       "a", {0, 0, 200, 100}},
      {"out of flow, the spacing a table without rows asks for gives the height",
       "<div id=a style='display:table;position:absolute;aspect-ratio:1.5;border-spacing:2px'>"
       "</div>",
       "a", {0, 0, 4, 2.656f}},
      {"a max-height across the ratio holds an auto width",
       "<div id=a style='display:table;max-height:199px;aspect-ratio:4/3'><div "
       "style='display:table-cell;width:343px'></div></div>",
       "a", {0, 0, 265.328f, 198.984f}},
      {"and a border-box one with its padding",
       "<div id=a style='display:table;box-sizing:border-box;max-height:100px;padding:10px;"
       "aspect-ratio:2/1'><div style='display:table-cell;width:343px'></div></div>",
       "a", {0, 0, 200, 90}},
      {"the columns' minimum still wins over it",
       "<div id=a style='display:table;max-height:100px;aspect-ratio:1/1'><div "
       "style='display:table-cell'><div style='width:300px'></div></div></div>",
       "a", {0, 0, 300, 100}},
      {"a min-height across the ratio is a least width",
       "<div id=a style='display:table;min-height:50px;aspect-ratio:2/1'><div "
       "style='display:table-cell;width:43px'></div></div>",
       "a", {0, 0, 100, 50}},
      {"in a table without cells too",
       "<div id=a style='display:table;min-height:41px;aspect-ratio:2/1'></div>", "a",
       {0, 0, 82, 41}},
      {"held to the maximum width",
       "<div id=a style='display:table;min-height:41px;max-width:50px;aspect-ratio:2/1'></div>",
       "a", {0, 0, 50, 41}},
      {"past a smaller min-width, as a flex item",
       "<div style='display:inline-flex;width:188px'><div id=a style='display:table;"
       "min-width:173px;min-height:107px;aspect-ratio:16/9'></div></div>",
       "a", {0, 0, 190.219f, 107}},
      {"a set width keeps a min-height from crossing",
       "<div id=a style='display:table;width:20px;min-height:50px;aspect-ratio:2/1'><div "
       "style='display:table-cell;width:43px'></div></div>",
       "a", {0, 0, 20, 50}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A table without cells or rows: rows without cells share what the spacing around and between
// them leaves of the table's height (though no spacing stands between them), and a table
// without rows asks its container for the spacing at its two sides and is at least as wide as
// it, though an auto width in flow leaves it out.
TEST(ReducedPages, TablesWithoutRowsKeepTheirSpacing) {
  const Case cases[] = {
      {"a shrink-to-fit container takes in the spacing",
       "<div style='display:grid;justify-items:start'><div id=a><div style='display:table;"
       "border-spacing:7px'></div></div></div>",
       "a", {0, 0, 14, 0}},
      {"a set width narrower than the spacing",
       "<div id=a style='display:table;width:8px;border-spacing:9px'></div>", "a",
       {0, 0, 18, 0}},
      {"out of flow, the spacing is the width",
       "<div id=a style='display:table;position:absolute;border-spacing:5px'></div>", "a",
       {0, 0, 10, 0}},
      {"stretched across a narrower grid column, the spacing is the width",
       "<div style='display:grid;grid-template-columns:2px'><div id=a style='display:table;"
       "border-spacing:8px'></div></div>",
       "a", {0, 0, 16, 0}},
      {"stretched across a narrower column flex box, the spacing is the width",
       "<div style='display:flex;flex-direction:column;width:2px'><div id=a "
       "style='display:table;border-spacing:8px'></div></div>",
       "a", {0, 0, 16, 0}},
      {"a flex item held to no width keeps the spacing",
       "<div style='display:flex'><div id=a style='display:table;max-width:0;"
       "border-spacing:4px'></div></div>",
       "a", {0, 0, 8, 0}},
      {"a grid item not stretched takes none of it",
       "<div style='display:grid;justify-items:start'><div id=a style='display:table;"
       "border-spacing:8px'></div></div>",
       "a", {0, 0, 0, 0}},
      {"nor one placed at the end, nor its padding",
       "<div style='display:grid;justify-items:end'><div id=a style='display:table;"
       "padding:0 5px;border-spacing:8px'></div></div>",
       "a", {790, 0, 10, 0}},
      {"a grid item with an auto margin takes none of it",
       "<div style='display:grid'><div id=a style='display:table;margin-left:auto;"
       "border-spacing:1px 7px'></div></div>",
       "a", {800, 0, 0, 0}},
      {"a column flex item aligned at the start takes none of it",
       "<div style='display:flex;flex-direction:column;align-items:flex-start'><div id=a "
       "style='display:table;border-spacing:10px'></div></div>",
       "a", {0, 0, 0, 0}},
      {"a grid item's width from a set height and a ratio stays",
       "<div style='display:grid'><div id=a style='display:table;height:185px;"
       "aspect-ratio:2/1;justify-self:end'></div></div>",
       "a", {430, 0, 370, 185}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

TEST(ReducedPages, RowsWithoutCellsShareTheHeightLessTheSpacing) {
  LayoutPage p;
  p.load("<div style='display:table;height:196px;border-spacing:8px 6px'><div "
         "style='display:table-row'></div><div id=a style='display:table-row'></div></div>");
  p.layout(800);
  // A row's rectangle, from the table's content origin: the browser's is 89 px from 89.
  const std::vector<Position>& boxes = p.item("a").boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NEAR(boxes[0].y, 89, 0.5f);
  EXPECT_NEAR(boxes[0].height, 89, 0.5f);
}

// Out of flow, a table without columns is as wide as the spacing it asks for, and its rows
// without cells span that width (the browser's: 10 px, then 6 px); a set width they span as
// ever.
TEST(ReducedPages, OutOfFlowRowsSpanTheAskedSpacing) {
  const struct {
    const char* markup;
    float width;
  } cases[] = {
      {"<div style='display:table;position:absolute;border-spacing:5px'><div id=a "
       "style='display:table-row'></div></div>",
       10},
      {"<div style='display:table;position:absolute;border-spacing:3px;padding:2px'><div "
       "style='display:table-row'></div><div id=a style='display:table-row'></div></div>",
       6},
      {"<div style='display:table;position:absolute;border-spacing:3px;width:50px'><div id=a "
       "style='display:table-row'></div></div>",
       50},
  };
  for (const auto& c : cases) {
    LayoutPage p;
    p.load(c.markup);
    p.layout(800);
    const std::vector<Position>& boxes = p.item("a").boxes;
    ASSERT_EQ(boxes.size(), 1u) << c.markup;
    EXPECT_NEAR(boxes[0].x, 0, 0.5f) << c.markup;
    EXPECT_NEAR(boxes[0].width, c.width, 0.5f) << c.markup;
  }
}

// A table between the insets of its containing block is as tall as its content; placed, it is
// laid out at the width its containing block gives, its percentages of that block.
TEST(ReducedPages, AbsoluteTableIsSizedByItsContent) {
  const Case cases[] = {
      {"top and bottom insets leave the height auto",
       "<div id=a style='display:table;position:absolute;top:-4px;bottom:20%'></div>", "a",
       {0, -4, 0, 0}},
      // Laid out in flow in 400px first, then placed against the 800px viewport.
      {"a percentage width is of the containing block, and its cell spans it",
       "<div style='width:400px'><div style='display:table;width:10%;position:absolute'>"
       "<div id=a></div></div></div>",
       "a", {0, 0, 80, 0}},
      {"a border-box table's percentage padding is of the containing block too",
       "<div style='width:400px'><div style='display:table;box-sizing:border-box;width:30%;"
       "padding:0 10%;position:absolute'><div id=a></div></div></div>",
       "a", {80, 0, 80, 0}},
      {"a border-box height keeps percentage padding of the containing block's width",
       "<div style='width:400px'><div id=a style='display:table;box-sizing:border-box;"
       "height:165px;padding:5% 0 3px 18px;position:absolute'></div></div>",
       "a", {0, 0, 18, 165}},
      {"a cell's percentage padding is of the table's placed width",
       "<div style='width:400px'><div style='display:table;width:95%;position:absolute'>"
       "<div id=a style='padding:10% 5% 8px 14px'></div></div></div>",
       "a", {0, 0, 760, 84}},
      {"an auto width fits a percentage max-width of the containing block",
       "<div style='width:400px'><div id=a style='display:table;max-width:30%;"
       "position:absolute'><div style='display:table-cell;width:265px'></div></div></div>",
       "a", {0, 0, 240, 0}},
      {"an auto width fits the containing block, not the box it lies in",
       "<div style='width:100px'><div id=a style='display:table;position:absolute;"
       "font-size:0'><div style='display:inline-block;width:60px;height:5px'></div>"
       "<div style='display:inline-block;width:60px;height:5px'></div></div></div>",
       "a", {0, 0, 120, 5}},
      {"an auto top margin takes the room its content's height leaves past a set height",
       "<div id=a style='display:table;box-sizing:border-box;height:61px;margin:auto 0 0;"
       "padding:16px;position:absolute;top:60px;bottom:91px;border-spacing:4px 8px'>"
       "<div style='height:28px'></div></div>",
       "a", {0, 433, 40, 76}},
      {"auto side margins centre its content's width past a set width",
       "<div id=a style='display:table;width:20px;margin:0 auto;position:absolute;left:60px;"
       "right:91px;font-size:0'><div style='display:inline-block;width:100px;height:5px'>"
       "</div></div>",
       "a", {334.5, 0, 100, 5}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A table as a flex or grid item: its percentage margins are of the container (a grid's of the
// area, which the grid resolves), a stretched fixed-layout table keeps its max-width, and sized
// to its content it answers its columns' widths rather than its own width or percentage.
TEST(ReducedPages, TablesAsFlexAndGridItems) {
  const Case cases[] = {
      {"margin 6% of a flex item table is of the container",
       "<div id=a style='display:flex'><div style='display:table;margin:6%'></div></div>", "a",
       {0, 0, 800, 96}},
      {"margin-top 5% of a grid item table is of the area",
       "<div style='display:grid'><div id=a style='display:table;margin:5% 0 0 16px'></div>"
       "</div>",
       "a", {16, 40, 784, 0}},
      {"a stretched fixed-layout table keeps its max-width",
       "<div style='display:grid'><div id=a style='display:table;max-width:160px;"
       "table-layout:fixed'><div></div></div></div>",
       "a", {0, 0, 160, 0}},
      {"an empty table with a set width shrinks as a flex item",
       "<div style='display:flex'><div style='width:60%'></div><div style='width:344px'></div>"
       "<div id=a style='display:table;width:263px'></div></div>",
       "a", {606.44f, 0, 193.56f, 0}},
      {"a table's percentage width asks nothing of a shrink-to-fit flex container",
       "<div style='display:grid;justify-items:start'><div id=a style='display:flex;"
       "flex-wrap:wrap'><div style='display:table;width:85%'></div></div></div>",
       "a", {0, 0, 0, 0}},
      {"a flex item is never narrower than its content's minimum, whatever its width",
       "<div style='display:grid;width:784px'><div style='display:inline-flex;"
       "justify-content:space-around'><div id=a style='display:table;width:62px'><div "
       "style='min-width:201px'></div></div><div style='flex-grow:0.5'></div></div></div>",
       "a", {72.875f, 0, 201, 0}},
      {"nor than the width its min-height gives through its ratio",
       "<div style='display:flex;width:784px'><div id=a style='display:table;width:10%;"
       "min-height:107px;aspect-ratio:16/9'></div></div>",
       "a", {0, 0, 190.219f, 107}},
      {"though a set height's width through the ratio is no minimum",
       "<div style='display:flex;width:784px'><div id=a style='display:table;width:10%;"
       "height:107px;aspect-ratio:16/9'></div></div>",
       "a", {0, 0, 78.391f, 107}},
      {"a table of a set width shrinks to its columns' minimum, not its cell's set width",
       "<div style='display:flex;width:200px'><div id=a style='display:table;width:300px'><div "
       "style='display:table-cell;width:250px'></div></div></div>",
       "a", {0, 0, 200, 0}},
      {"with its padding",
       "<div style='display:flex;width:200px'><div id=a style='display:table;width:300px;"
       "padding:0 10px'><div style='display:table-cell;width:250px'></div></div></div>",
       "a", {0, 0, 200, 0}},
      {"a fixed layout without columns keeps its spacing as its least width in a row",
       "<div style='display:flex;width:784px'><div style='display:table;width:199px;"
       "max-width:0;border-spacing:4px;table-layout:fixed'></div><div id=a "
       "style='flex-grow:1'></div></div>",
       "a", {8, 0, 776, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A cell's percentage padding is of the table's content width and counts as 0 in the widths
// of its column (the table's width is what they make).
TEST(ReducedPages, CellPercentPaddingIsOfTheTable) {
  const Case cases[] = {
      {"padding-top 10% of a 308 px table",
       "<div><div id=a style='display:table-cell;padding:10% 0 0 4px'><div style='height:177px'>"
       "</div></div><div style='display:table-cell;width:304px'></div></div>",
       "a", {0, 0, 4, 207.797f}},
      {"padding 11% of an empty table is 0",
       "<div><div id=a style='display:table-cell;padding:11%'></div></div>", "a", {0, 0, 0, 0}},
      {"the table's content box holds its spacing, not its padding",
       "<div style='display:table;border-spacing:5px;padding:10px;border:3px solid'><div id=a "
       "style='display:table-cell;padding:10% 0 0 4px'><div style='height:20px'></div></div>"
       "<div style='display:table-cell;width:300px'></div></div>",
       "a", {18, 18, 4, 51.891f}},
      {"columns share the table's width as if the padding were 0",
       "<div style='display:table;width:500px;border-spacing:0'><div id=a "
       "style='display:table-cell;padding-left:10%'><div style='width:100px;height:10px'></div>"
       "</div><div style='display:table-cell'><div style='width:100px;height:10px'></div></div>"
       "</div>",
       "a", {0, 0, 250, 10}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A column is a percentage one when any of its cells has a percentage width (the largest
// wins; a cell's own length still asks for its width), a percentage max-width holds a cell's
// percentage, and consecutive rows and cells outside a table make one anonymous table.
TEST(ReducedPages, PercentageColumns) {
  const Case cases[] = {
      {"a later 80% cell makes the column a percentage one",
       "<div id=a style='display:table'><div style='display:table-row'><div "
       "style='display:table-cell;width:293px'></div></div><div style='display:table-cell;"
       "width:80%'></div></div>",
       "a", {0, 0, 366.25f, 0}},
      {"max-width 39% holds width 90%",
       "<div style='border:10px solid'><div id=a style='display:table-cell;width:90%;"
       "max-width:39%;padding-bottom:5%'><div style='width:73px'></div></div></div>",
       "a", {10, 10, 187.172f, 9.344f}},
      {"a row and a cell beside it share one table",
       "<div style='display:table-row'><div style='display:table-cell;width:61px'></div></div>"
       "<div id=a style='display:table-cell;width:5%'></div>",
       "a", {0, 0, 800, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A cell's rows are measured with its content's percentage heights auto; a cell with a set
// height, or one that the rows of a table with a set height make taller than its content, then
// lays its content out at its final height, which the percentages (heights, limits, offsets)
// are of and which the row's baseline follows. A scroll container's percentage height of a
// cell of a set height asks nothing of the row.
TEST(ReducedPages, CellContentPercentagesOfTheRowHeight) {
  const Case cases[] = {
      {"a min-height inside gives the row, 55% is of it",
       "<div style='display:table-cell;height:59px'><div id=a style='height:55%'><div "
       "style='min-height:91px'></div></div></div>",
       "a", {0, 0, 0, 50.047f}},
      {"85% and a bottom margin do not raise the set height",
       "<div id=a style='display:table-cell;height:129px'><div style='height:85%;"
       "margin:0 0 28px 18px'></div></div>",
       "a", {0, 0, 18, 129}},
      {"50% of a cell the table's height stretches",
       "<div style='display:table;height:100px'><div style='display:table-cell'><div id=a "
       "style='height:50%'><div style='height:10px'></div></div></div></div>",
       "a", {0, 0, 0, 50}},
      {"a cell its content makes taller keeps 50% auto",
       "<div style='display:table;height:100px'><div style='display:table-cell'><div id=a "
       "style='height:50%'><div style='height:120px'></div></div></div></div>",
       "a", {0, 0, 0, 120}},
      {"a relative bottom 40% of a middle-aligned cell",
       "<div style='display:table-cell;height:62px;vertical-align:middle'><div id=a "
       "style='position:relative;bottom:40%'></div></div>",
       "a", {0, 6.203f, 0, 0}},
      {"the baseline follows the content laid out again",
       "<div style='display:table'><div style='display:table-cell;height:100px'><div "
       "style='height:50%'></div></div><div style='display:table-cell'><div id=a "
       "style='height:50%'></div></div></div>",
       "a", {0, 50, 0, 0}},
      {"an inline block's min-height 50%",
       "<div style='display:table-cell;height:100px'><div id=a style='display:inline-block;"
       "width:20px;min-height:50%'></div></div>",
       "a", {0, 0, 20, 50}},
      {"a scroll container's 50% asks nothing of a 23px cell's row",
       "<div style='display:table-cell;height:23px'><div id=a style='height:50%;overflow:auto'>"
       "<div style='height:161px'></div></div></div>",
       "a", {0, 0, 0, 11.5f}},
      {"but its min-height of 30px",
       "<div style='display:table-cell;height:23px'><div id=a style='height:50%;"
       "min-height:30px;overflow:scroll'><div style='height:161px'></div></div></div>",
       "a", {0, 0, 0, 30}},
      {"a table's percentage height of nothing still makes its rows' height one",
       "<div style='display:table;height:50%'><div style='display:table-row;height:42px'><div "
       "id=a style='height:55%'></div></div></div>",
       "a", {0, 0, 0, 23.094f}},
      {"a height from the table's aspect ratio makes none",
       "<div style='display:table;width:100px;aspect-ratio:1'><div style='display:table-cell'>"
       "<div id=a style='height:50%;width:5px'></div></div></div>",
       "a", {0, 0, 5, 0}},
      {"nor does a sibling cell's height",
       "<div style='display:table'><div style='display:table-cell;height:65px'></div><div "
       "style='display:table-cell'><div id=a style='height:44%;width:5px'></div></div></div>",
       "a", {0, 0, 5, 0}},
      {"nor a height a flex container stretches the table to",
       "<div style='display:flex;height:100px'><div style='display:table'><div "
       "style='display:table-cell'><div id=a style='height:50%;width:5px'></div></div></div>"
       "</div>",
       "a", {0, 0, 5, 0}},
      {"nor one a grid stretches it to",
       "<div style='display:grid;height:100px'><div style='display:table'><div "
       "style='display:table-cell'><div id=a style='height:50%;width:5px'></div></div></div>"
       "</div>",
       "a", {0, 0, 5, 0}},
      {"a cell's widths take a 100% height through a ratio",
       "<div id=a style='display:table-cell;height:42px'><div style='height:100%;"
       "aspect-ratio:1/2;overflow:scroll'></div></div>",
       "a", {0, 0, 21, 42}},
      {"and a 31% min-height over a smaller max-height",
       "<div id=a style='display:table-cell;height:86px'><div style='min-height:31%;"
       "max-height:16px;aspect-ratio:1.5'></div></div>",
       "a", {0, 0, 39.984f, 86}},
      {"a scroller's percentage height is 0 while a set-height table's rows are measured",
       "<div style='display:table;height:50px'><div style='display:table-cell'><div id=a "
       "style='overflow:auto;height:50%'><div style='height:100px;width:5px'></div></div>"
       "</div></div>",
       "a", {0, 0, 5, 25}},
      {"as in a cell of a set height",
       "<div style='display:table-cell;height:50px'><div id=a style='overflow:auto;"
       "height:50%'><div style='height:100px;width:5px'></div></div></div>",
       "a", {0, 0, 5, 25}},
      {"but not in a cell of no restricted height",
       "<div style='display:table-cell'><div id=a style='overflow:auto;height:50%'><div "
       "style='height:100px;width:5px'></div></div></div>",
       "a", {0, 0, 5, 100}},
      {"nor for a box that only clips",
       "<div style='display:table;height:43px'><div id=a style='width:282px;height:65%;"
       "aspect-ratio:1/2;overflow:hidden'></div></div>",
       "a", {0, 0, 282, 564}},
      {"a cell's widths take its height held to its max-height through a ratio",
       "<div style='display:table'><div id=a style='display:table-cell;height:193px;"
       "max-height:144px'><div style='min-height:71%;aspect-ratio:2/1'></div></div></div>",
       "a", {0, 0, 204.469f, 193}},
      {"and to a border-box max-height with its padding",
       "<div style='display:table'><div id=a style='display:table-cell;box-sizing:border-box;"
       "padding:10px;height:100px;max-height:60px'><div style='height:50%;aspect-ratio:2/1'>"
       "</div></div></div>",
       "a", {0, 0, 60, 100}},
      {"or raised to its min-height",
       "<div style='display:table'><div id=a style='display:table-cell;height:50px;"
       "min-height:100px'><div style='min-height:50%;aspect-ratio:2/1'></div></div></div>",
       "a", {0, 0, 100, 50}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A percentage column widens its table's maximum width to what its percentage asks for; an
// auto-width table inside an auto-width or percentage cell of another auto-width table asks
// its container for no more than its columns' widths, yet its own width still widens. A
// table's percentage min-width asks nothing of a container sizing itself to its content; a
// fixed-layout table of a percentage width asks for all the width there is (held to its own
// max-width), percentage limits do not hold what a table asks for, and a percentage width asks
// for what a set height gives through an aspect ratio.
TEST(ReducedPages, TablePercentagesInIntrinsicWidths) {
  const Case cases[] = {
      {"a 15% column widens a table in a float",
       "<div style='float:left'><div id=a style='display:table'><div "
       "style='display:table-cell;width:15%;border-style:solid'></div></div></div>",
       "a", {0, 0, 40, 6}},
      {"a 15% column widens a table in a cell of a set width",
       "<div style='display:table-cell;width:300px'><div id=a style='display:table'><div "
       "style='display:table-cell;width:15%;border-style:solid'></div></div></div>",
       "a", {0, 0, 40, 6}},
      {"a 15% column leaves a table in an auto-width cell as it is",
       "<div style='display:table-cell'><div><div id=a style='display:table'><div "
       "style='display:table-cell;width:15%;border-style:solid'></div></div></div></div>",
       "a", {0, 0, 6, 6}},
      {"a table in a 75% cell asks for 6 px and then fills the cell's 8",
       "<div style='display:table-cell;width:75%'><div id=a style='display:table'><div "
       "style='display:table-cell;width:15%;border-style:solid'></div></div></div>",
       "a", {0, 0, 8, 6}},
      {"and beside a fixed column too",
       "<div style='display:table-cell'><div id=a style='display:table'><div "
       "style='display:table-cell;width:15%;border-style:solid'></div><div "
       "style='display:table-cell;width:20px'></div></div></div>",
       "a", {0, 0, 26, 6}},
      {"min-width 25% of a table with a cell asks nothing of an absolute box",
       "<div id=a style='position:absolute'><div style='display:table;min-width:25%'><div "
       "style='display:table-cell;width:10px'></div></div></div>",
       "a", {0, 0, 10, 0}},
      {"min-width 25% asks nothing of an absolute box",
       "<div id=a style='position:absolute'><div></div><div style='display:table;"
       "min-width:25%'></div></div>",
       "a", {0, 0, 0, 0}},
      {"a fixed-layout table of width 75% fills an inline block",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table;"
       "width:75%;table-layout:fixed'></div></div>",
       "a", {0, 0, 800, 0}},
      {"held to its max-width of 200px",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table;"
       "width:75%;max-width:200px;table-layout:fixed'></div></div>",
       "a", {0, 0, 200, 0}},
      {"and a float beside nothing",
       "<div id=a style='float:left'><div style='display:table;width:75%;"
       "table-layout:fixed'><div style='display:table-cell'><div style='width:50px'></div>"
       "</div></div></div>",
       "a", {0, 0, 800, 0}},
      {"a 365px table of max-width 60% asks a 269px box's inline block for 365",
       "<div style='width:269px'><div id=a style='display:inline-block;vertical-align:top'>"
       "<div style='display:table;width:365px;max-width:60%'></div></div></div>",
       "a", {0, 0, 365, 0}},
      {"a table of max-width 20% asks for its 300px cell",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table;"
       "max-width:20%'><div style='display:table-cell;width:300px'></div></div></div>",
       "a", {0, 0, 300, 0}},
      {"a 178px table of min-width 75% asks for 178",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table;"
       "width:178px;min-width:75%'><div style='display:table-cell'></div></div></div>",
       "a", {0, 0, 178, 0}},
      {"a table of width 89% asks for the 49.5 its 66px height gives through 3/4",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table;"
       "width:89%;height:66px;aspect-ratio:3/4'></div></div>",
       "a", {0, 0, 49.5f, 66}},
      {"and with 5px of padding",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table;"
       "width:89%;height:66px;padding:5px;aspect-ratio:3/4'></div></div>",
       "a", {0, 0, 59.5f, 76}},
      {"a 75% table with a cell asks an inline block for its 210px min-width",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table;"
       "width:75%;min-width:210px'><div style='display:table-cell'></div></div></div>",
       "a", {0, 0, 210, 0}},
      {"which a max-width below it does not lower",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table;"
       "width:75%;min-width:210px;max-width:100px'><div style='display:table-cell'></div></div>"
       "</div>",
       "a", {0, 0, 210, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An inline block's percentages are of its container's content box, also when the container's
// padding lies inside its set width.
TEST(ReducedPages, InlineBlockPercentagesOfABorderBoxContainer) {
  const Case cases[] = {
      {"width 40% of a 161px border-box block with 3px of padding",
       "<div style='box-sizing:border-box;width:161px;padding:3px;font-size:0'><div id=a "
       "style='display:inline-block;width:40%'></div></div>",
       "a", {3, 3, 62, 0}},
      {"padding 10% of the same block",
       "<div style='box-sizing:border-box;width:161px;padding:3px;font-size:0'><div id=a "
       "style='display:inline-block;padding-left:10%'></div></div>",
       "a", {3, 3, 15.5, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// Inline-level boxes stand on their baselines: an inline block on its last line box's (a
// block inside that clips its content on its bottom margin edge), an inline flex or grid
// container on its first item's (the item's border box bottom when the item has none); a box
// without one on its bottom margin edge. The pages use the browser's 16px box font (13 above
// the baseline, 3 below).
TEST(ReducedPages, InlineLevelBaselines) {
  const Case cases[] = {
      {"an inline grid on its first item's bottom",
       "<div style='font-size:16px'><div id=a style='display:inline-grid'><div></div>"
       "<div style='height:55px'></div></div></div>",
       "a", {0, 13, 0, 55}},
      {"an inline grid on its first item in grid order",
       "<div style='font-size:16px'><div id=a style='display:inline-grid;"
       "grid-template-columns:20px 20px'><div style='grid-column:2;height:10px'></div>"
       "<div style='grid-column:1;grid-row:2;height:30px'></div><div style='grid-column:1;"
       "grid-row:1;height:5px;margin-top:3px'></div></div></div>",
       "a", {0, 5, 40, 40}},
      {"an inline grid on a baseline-aligned item of its first row",
       "<div style='font-size:16px'><div id=a style='display:inline-grid;"
       "grid-template-columns:20px 20px'><div style='grid-column:2;height:10px;"
       "align-self:baseline'></div><div style='grid-column:1;grid-row:1;height:5px'></div>"
       "</div></div>",
       "a", {0, 3, 40, 10}},
      {"an inline grid on its item's border box, not its margin box",
       "<div id=a style='font-size:16px'><div style='display:inline-grid'>"
       "<div style='margin:25px'></div></div></div>",
       "a", {0, 0, 800, 50}},
      {"an empty inline grid on its bottom margin edge",
       "<div style='font-size:16px'><div style='display:inline-grid;height:66px;"
       "margin:6px 29px -36px 0'></div><div id=a></div></div>",
       "a", {0, 39, 800, 0}},
      {"an inline flex box on its item's border box bottom",
       "<div style='font-size:16px'><div style='display:inline-grid'></div><div id=a "
       "style='display:inline-flex'><div style='margin:12px'></div></div></div>",
       "a", {0, 1, 24, 24}},
      {"an inline flex box above its item's bottom margin",
       "<div style='font-size:16px'><div id=a style='display:inline-flex'>"
       "<div style='margin:0 0 20px'></div></div></div>",
       "a", {0, 13, 0, 20}},
      {"a clipping inline flex box still on its item",
       "<div style='font-size:16px'><div id=a style='display:inline-flex;padding:6px;"
       "overflow:hidden'><div></div></div></div>",
       "a", {0, 7, 12, 12}},
      {"an inline flex box on its first line, not its last",
       "<div style='font-size:16px'><div style='display:inline-flex;flex-direction:column'>"
       "<div style='width:50px'><div style='display:inline-block;width:50px;height:10px'>"
       "</div><div style='display:inline-block;width:50px;height:10px'></div></div></div>"
       "<div id=a style='display:inline-block'></div></div>",
       "a", {50, 13, 0, 0}},
      {"an inline block on the bottom margin edge of a clipping child",
       "<div style='font-size:16px'><div id=a style='display:inline-block;margin:3px 0 4px'>"
       "<div style='overflow:hidden'></div></div></div>",
       "a", {0, 13, 0, 0}},
      {"an inline block on a clipping child's margin edge, not on the line inside it",
       "<div id=a style='font-size:16px'><div style='display:inline-block'>"
       "<div style='overflow:hidden;margin-bottom:5px;padding-bottom:4px'>"
       "<div style='display:inline-block;height:20px'></div></div></div></div>",
       "a", {0, 0, 800, 35}},
      {"an inline block on its grid child's first item",
       "<div style='font-size:16px'><div id=a style='display:inline-block'>"
       "<div style='display:grid;margin-bottom:5px;height:10px'><div style='height:4px'></div>"
       "</div></div></div>",
       "a", {0, 9, 0, 15}},
      {"an inline block around an empty flex box on its bottom margin edge",
       "<div style='font-size:16px'><div id=a style='display:inline-block;"
       "margin:0 0 -20px -8px'><div style='display:flex'></div></div></div>",
       "a", {-8, 33, 0, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A box that clips its content holds the baselines found inside it within its border box.
TEST(ReducedPages, ClippingBoxesHoldTheirBaselines) {
  const Case cases[] = {
      {"an inline block on a 5px clipping grid around a 35px item",
       "<div style='font-size:16px'><div id=a style='display:inline-block'><div "
       "style='display:grid;overflow:hidden;height:5px'><div style='height:35px'></div></div>"
       "</div></div>",
       "a", {0, 8, 0, 5}},
      {"a clipping inline flex box with 3px of padding, 5px tall around a 35px item",
       "<div style='font-size:16px'><div style='display:inline-flex;overflow:hidden;"
       "height:5px;padding:3px'><div style='height:35px'></div></div><div id=a "
       "style='display:inline-block'></div></div>",
       "a", {6, 13, 0, 0}},
      {"an inline flex box on a 5px clipping item around a 35px line",
       "<div style='font-size:16px'><div style='display:inline-flex'><div style='overflow:hidden;"
       "height:5px'><div style='display:inline-block;height:35px'></div></div></div><div id=a "
       "style='display:inline-block'></div></div>",
       "a", {0, 13, 0, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// The anonymous block around inline content beside blocks is passed over when percentages
// of height resolve: they are of the block around it.
TEST(ReducedPages, PercentHeightsThroughAnAnonymousBlock) {
  const Case cases[] = {
      {"an inline block 50% of 127px",
       "<div style='font-size:16px;height:127px'><div id=a style='display:inline-block;"
       "height:50%'></div><div></div></div>",
       "a", {0, 0, 0, 63.5f}},
      {"an inline grid 5% of 85px after a block",
       "<div style='font-size:16px;height:85px'><div></div><div id=a style='display:inline-grid;"
       "height:5%'></div></div>",
       "a", {0, 8.75f, 0, 4.25f}},
      {"an inline block's min-height 10% of 85px inside a span",
       "<div style='font-size:16px;height:85px'><div></div><span><div id=a "
       "style='display:inline-block;min-height:10%'></div></span></div>",
       "a", {0, 4.5f, 0, 8.5f}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// Negative margins of atomic inlines may bring a line's unbroken width below its widest
// atomic inline; content sized to fit is then as wide as that one.
TEST(ReducedPages, ShrinkToFitIsAtLeastTheWidestAtomicInline) {
  const Case cases[] = {
      {"an inline flex box with -37px margins before a 236px minimum",
       "<div id=a style='display:inline-block'><div style='display:inline-flex;margin:-37px'>"
       "</div><div style='display:inline-block;min-width:236px'></div></div>",
       "a", {0, 0, 236, 10}},
      {"50px, then 10px with -37px margins, then 20px",
       "<div id=a style='display:inline-block'><div style='display:inline-block;width:50px'>"
       "</div><div style='display:inline-block;width:10px;margin:-37px'></div>"
       "<div style='display:inline-block;width:20px'></div></div>",
       "a", {0, 0, 50, 10}},
      {"a float around 40px with a -50px right margin, then 20px",
       "<div id=a style='float:left'><div style='display:inline-block;width:40px;"
       "margin-right:-50px'></div><div style='display:inline-block;width:20px'></div></div>",
       "a", {0, 0, 20, 10}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An atomic inline's percentage margins and padding count as 0 in the widths its line asks
// for: the box around it is sized without them, and they then resolve against that size; its
// percentage max-width resolves against the containing block, and its min-width still wins.
TEST(ReducedPages, AtomicInlinePercentagesLeaveIntrinsicWidths) {
  const Case cases[] = {
      {"a cell around an inline block with 7% and 5px of padding is 5 wide",
       "<div style='font-size:16px'><div id=a style='display:table-cell'><div "
       "style='display:inline-block;padding:0 5px 16px 7%'></div></div></div>",
       "a", {0, 0, 5, 19}},
      {"a cell around an inline block with 10% of padding is 0 wide",
       "<div style='font-size:16px'><div id=a style='display:table-cell'><div "
       "style='display:inline-block;padding:4px 0 9px 10%'></div></div></div>",
       "a", {0, 0, 0, 16}},
      {"an absolute box around one is 0 wide",
       "<div id=a style='position:absolute'><div style='display:inline-block;"
       "padding-left:10%'></div></div>",
       "a", {0, 0, 0, 10}},
      {"a float around a 50px one with 10% of padding and a 30px one is 80 wide",
       "<div id=a style='float:left'><div style='display:inline-block;padding-left:10%;"
       "width:50px'></div><div style='display:inline-block;width:30px'></div></div>",
       "a", {0, 0, 80, 20}},
      {"a min-width of 203px wins over a max-width of 20% around a 251px child",
       "<div id=a style='display:inline-block;vertical-align:top;min-width:203px;"
       "max-width:20%'><div style='width:251px'></div></div>",
       "a", {0, 0, 203, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An inline block's aspect ratio: a set height gives the width even with percentage margins,
// and a border-box ratio of an auto height asks at least the width its vertical padding and
// borders give through the ratio (as any box sized to fit does); of an auto height, the
// max-height and min-height carry their limits to the widths an auto or percentage width asks
// for.
TEST(ReducedPages, AspectRatioOfBoxesSizedToFit) {
  const Case cases[] = {
      {"height 190px with 2% margins gives width 142.5 through 3/4",
       "<div id=a style='display:inline-block;height:190px;margin:2%;aspect-ratio:3/4'></div>",
       "a", {16, 16, 142.5f, 190}},
      {"17px of bottom padding gives width 12.75 through a border-box 3/4",
       "<div id=a style='display:inline-block;box-sizing:border-box;padding:0 0 17px;"
       "aspect-ratio:3/4'></div>",
       "a", {0, 0, 12.75f, 17}},
      {"a float with 10px of padding is 40 wide through a border-box 2",
       "<div id=a style='float:left;aspect-ratio:2;padding:10px;box-sizing:border-box'></div>",
       "a", {0, 0, 40, 20}},
      {"a 95% child of min-height 65px asks for 97.5 through 1.5",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='width:95%;"
       "min-height:65px;aspect-ratio:1.5'></div></div>",
       "a", {0, 0, 97.5f, 65}},
      {"a 90% border-box child with 3px borders asks for 9 through 1.5",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='box-sizing:"
       "border-box;width:90%;border:3px solid;aspect-ratio:1.5'></div></div>",
       "a", {0, 0, 9, 6}},
      {"a 50% child of max-height 20px asks for at most 40 of its 100px content through 2",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='width:50%;"
       "max-height:20px;aspect-ratio:2'><div style='width:100px'></div></div></div>",
       "a", {0, 0, 40, 10}},
      {"an inline flex container of max-height 18px asks for 18 through 1/1 past its content",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:"
       "inline-flex;vertical-align:top;max-height:18px;padding:14px;aspect-ratio:1/1'><div "
       "style='margin:0 30px 0 0'></div></div></div>",
       "a", {0, 0, 46, 46}},
      {"a grid of max-height 50px asks for 100 of its 140px columns through 2/1",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:grid;"
       "max-height:50px;aspect-ratio:2/1;grid-template-columns:80px 60px'></div></div>",
       "a", {0, 0, 100, 50}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A box sized to fit that clips its content is still as wide as its content's minimum.
TEST(ReducedPages, ClippingBoxesSizedToFitKeepTheirContentsMinimum) {
  const Case cases[] = {
      {"a clipping inline grid in 205px around a 349px item",
       "<div style='max-width:205px'><div id=a style='display:inline-grid;overflow:hidden'>"
       "<div style='width:349px'></div></div></div>",
       "a", {0, 8, 349, 0}},
      {"a clipping inline block in 205px around a 349px child",
       "<div style='max-width:205px'><div id=a style='display:inline-block;overflow:hidden'>"
       "<div style='width:349px'></div></div></div>",
       "a", {0, 8, 349, 0}},
      {"a clipping float in 205px around a 349px child",
       "<div style='max-width:205px'><div id=a style='float:left;overflow:auto'>"
       "<div style='width:349px'></div></div></div>",
       "a", {0, 0, 349, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// Padding wider than the container leaves the lines no room, not less than none: boxes of no
// width still share a line.
TEST(ReducedPages, LinesOfABoxOverflowingItsContainer) {
  const Case cases[] = {
      {"a 20px inline block beside an empty one in 14px of padding within 12px",
       "<div style='font-size:16px;width:12px'><div style='padding:7px'><div "
       "style='display:inline-block'></div><div id=a style='display:inline-block;height:20px'>"
       "</div></div></div>",
       "a", {7, 7, 0, 20}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A cell's own fixed max-width holds the width it asks of its column, its padding added to a
// content-box max-width.
TEST(ReducedPages, CellMaxWidthHoldsItsColumn) {
  const Case cases[] = {
      {"width 181px held at 12px",
       "<div id=a style='display:table-cell;width:181px;max-width:12px'></div>", "a",
       {0, 0, 12, 0}},
      {"with 5px of padding on either side",
       "<div id=a style='display:table-cell;width:181px;max-width:12px;padding:0 5px'></div>",
       "a", {0, 0, 22, 0}},
      {"beside another cell of a 300px table",
       "<div style='display:table;width:300px'><div id=a style='display:table-cell;width:181px;"
       "max-width:12px'></div><div style='display:table-cell;width:20px'></div></div>",
       "a", {0, 0, 112.5, 0}},
      {"in a percentage column it holds what the percentage scales",
       "<div id=a style='display:table'><div style='display:table-row'><div "
       "style='display:table-cell;width:50%'></div></div><div style='display:table-row'><div "
       "style='display:table-cell;width:348px;max-width:46px'></div></div></div>",
       "a", {0, 0, 92, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A cell aligns its content by where the flow put it: a relative offset moves a child after.
TEST(ReducedPages, CellAlignsRelativeChildrenByTheirFlowPlace) {
  const Case cases[] = {
      {"bottom of a 74px cell, then 81px down",
       "<div style='display:table-cell;height:74px;vertical-align:bottom'><div id=a "
       "style='position:relative;top:81px'></div></div>",
       "a", {0, 155, 0, 0}},
      {"middle of a 74px cell, a 10px child 81px down",
       "<div style='display:table-cell;height:74px;vertical-align:middle'><div id=a "
       "style='position:relative;top:81px;height:10px'></div></div>",
       "a", {0, 113, 0, 10}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A row of a table without cells spans the table's content box.
TEST(ReducedPages, RowOfATableWithoutCellsSpansTheTable) {
  LayoutPage p;
  p.load("<div style='display:table;width:20%'><div id=a style='display:table-row'></div></div>");
  p.layout(800);
  Layout lx = p.lx();
  const RenderItem& row = lx.it(p.box("a"));
  ASSERT_EQ(row.boxes.size(), 1u);
  EXPECT_NEAR(row.boxes[0].x, 0, 0.5f);
  EXPECT_NEAR(row.boxes[0].width, 160, 0.5f);
  EXPECT_NEAR(row.boxes[0].height, 0, 0.5f);
}

// Aspect ratio in block flow: a set height (or a percentage of a definite one) held to its own
// limits gives the width, which an auto min-width raises to the content's minimum; the height the
// ratio gives is definite for the children's percentages, and content taller than it grows the
// box only under an auto min-height, without its last child's bottom margin (which is dropped,
// as of a box whose height is set). A border-box ratio makes an auto width at least the width its
// vertical padding and borders give. An absolute box's width from its insets gives its auto
// height likewise.
TEST(ReducedPages, AspectRatioInBlockFlow) {
  const Case cases[] = {
      {"a height held at max-height 81 gives width 108 through 4/3",
       "<div id=a style='height:123px;max-height:81px;aspect-ratio:4/3'></div>",
       "a", {0, 0, 108, 81}},
      {"a height held at max-height 66 gives width 132 through 2",
       "<div id=a style='height:196px;max-height:66px;aspect-ratio:2/1'></div>",
       "a", {0, 0, 132, 66}},
      {"a min-height of an indefinite percentage keeps the ratio's height over taller content",
       "<div style='width:784px'><div id=a style='max-width:168px;min-height:35%;"
       "aspect-ratio:16/9'><div style='height:137px'></div></div></div>",
       "a", {0, 0, 168, 94.5f}},
      {"14% of the height a 1/1 ratio gives a 784px width",
       "<div style='width:784px'><div style='aspect-ratio:1/1'><div id=a style='height:14%'>"
       "</div></div></div>",
       "a", {0, 0, 784, 109.75f}},
      {"99% of the height a 1.5 ratio gives a 784px width",
       "<div style='width:784px'><div style='aspect-ratio:1.5'><div id=a style='height:99%'>"
       "</div></div></div>",
       "a", {0, 0, 784, 517.422f}},
      {"65% of 116px gives width 75.391 through 1/1",
       "<div style='height:116px'><div id=a style='height:65%;aspect-ratio:1/1'></div></div>",
       "a", {0, 0, 75.391f, 75.391f}},
      {"under an auto min-width the ratio's width 30 rises to the content's 185, held at 180",
       "<div style='height:100px'><div id=a style='height:40%;aspect-ratio:3/4;"
       "max-width:180px'><div style='width:185px'></div></div></div>",
       "a", {0, 0, 180, 40}},
      {"a clipping box keeps the ratio's width under an auto min-width",
       "<div style='height:100px'><div id=a style='height:40%;aspect-ratio:3/4;"
       "max-width:180px;overflow:hidden'><div style='width:185px'></div></div></div>",
       "a", {0, 0, 30, 40}},
      {"a min-width of 0 keeps the ratio's width",
       "<div style='height:100px'><div id=a style='height:40%;aspect-ratio:3/4;"
       "max-width:180px;min-width:0'><div style='width:185px'></div></div></div>",
       "a", {0, 0, 30, 40}},
      {"an absolute box's width from its insets gives the height through 16/9",
       "<div id=a style='position:absolute;right:15%;left:22px;aspect-ratio:16/9'></div>",
       "a", {22, 0, 658, 370.125f}},
      {"content over the ratio's height keeps its last child's 8px margin out of the flow",
       "<div style='width:29px;aspect-ratio:4/3'><div style='height:51px;margin-bottom:8px'>"
       "</div></div><div id=a></div>",
       "a", {0, 51, 800, 0}},
      {"and its -8px margin",
       "<div style='width:29px;aspect-ratio:4/3'><div style='height:51px;margin-bottom:-8px'>"
       "</div></div><div id=a></div>",
       "a", {0, 51, 800, 0}},
      {"18px of border-box padding make an auto width at least 36 through 2/1",
       "<div style='width:20px'><div id=a style='box-sizing:border-box;padding:9px;"
       "aspect-ratio:2/1'></div></div>",
       "a", {0, 0, 36, 18}},
      {"and 6px of borders 9 through 1.5 past a margin wider than the room",
       "<div style='width:20px'><div id=a style='box-sizing:border-box;margin-left:25px;"
       "border:3px solid;aspect-ratio:1.5'></div></div>",
       "a", {25, 0, 9, 6}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A percentage width, which the container's width resolves, asks of a container sized by its
// content what an auto width asks: its content's widths.
TEST(ReducedPages, PercentWidthsContributeTheirContent) {
  const Case cases[] = {
      {"an absolute box in an inline grid around a 95% child of a 345px child is 345 wide",
       "<div style='display:inline-grid;vertical-align:top'><div id=a style='position:absolute'>"
       "<div style='width:95%'><div style='width:345px'></div></div></div></div>",
       "a", {0, 0, 345, 0}},
      {"a 55% child does not widen the 2.5 a 5px height gives through 1/2",
       "<div id=a style='height:5px;aspect-ratio:1/2'><div style='width:55%'></div></div>",
       "a", {0, 0, 2.5f, 5}},
      {"a scrolling 90% child still asks for its 185px content, held at max-width 180",
       "<div style='height:100px'><div id=a style='display:inline-block;height:40%;"
       "aspect-ratio:3/4;max-width:180px;vertical-align:top'><div style='width:90%;"
       "overflow:scroll'><div style='width:185px'></div></div></div></div>",
       "a", {0, 0, 180, 40}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An absolute box between two insets: its min size holds, a table keeps its content's size, an
// own align-self other than normal or stretch sizes it to its content and aligns it in the room
// the insets leave; a static position in a wrap-reverse flex container starts at its cross end;
// a height from content is no base for its children's percentages. Containing block: 400 x 200.
TEST(ReducedPages, AbsoluteBoxesBetweenInsets) {
  const char* relative = "<div style='position:relative;width:400px;height:200px'>";
  struct Row {
    const char* name;
    const char* markup;
    Position browser;
  };
  const Row rows[] = {
      {"min-height 50% holds over the 20% the insets leave",
       "<div id=a style='position:absolute;min-height:50%;top:10%;bottom:70%'></div>",
       {0, 20, 0, 100}},
      {"min-width 75% holds over max-width and the insets",
       "<div id=a style='position:absolute;min-width:75%;max-width:100px;left:-16px;right:2px'>"
       "</div>",
       {-16, 0, 300, 0}},
      {"a table is not stretched between top and bottom",
       "<div id=a style='display:table;position:absolute;top:-4px;bottom:20%'></div>",
       {0, -4, 0, 0}},
      {"align-self flex-end puts an empty box at the bottom inset",
       "<div style='display:flex'><div id=a style='position:absolute;top:50px;bottom:24px;"
       "align-self:flex-end'></div></div>",
       {0, 176, 0, 0}},
      {"align-self center centres a 20px box between the insets",
       "<div id=a style='position:absolute;top:20px;bottom:20px;align-self:center'>"
       "<div style='height:20px'></div></div>",
       {0, 90, 0, 20}},
      {"wrap-reverse puts the static position at the cross end, past a -33px margin",
       "<div style='display:flex;flex-wrap:wrap-reverse'><div id=a style='position:absolute;"
       "margin:0 0 -33px 4px'></div></div>",
       {4, 33, 0, 0}},
      {"max-height 45% of a content height is none",
       "<div style='position:absolute;left:50%;right:25%'><div id=a style='height:143px;"
       "max-height:45%'></div></div>",
       {200, 0, 100, 143}},
      {"a wrapping column flex container breaks its lines in the 99px the insets give",
       "<div id=a style='display:flex;position:absolute;top:25%;bottom:51px;"
       "flex-direction:column;flex-wrap:wrap'><div style='width:87px;height:60px'></div>"
       "<div style='width:50px;height:60px'></div></div>",
       {0, 50, 137, 99}},
      {"and in none where they cross, one item a line",
       "<div id=a style='display:flex;position:absolute;top:150px;bottom:60px;"
       "flex-direction:column;flex-wrap:wrap'><div style='border:3px solid'></div>"
       "<div style='width:249px'></div></div>",
       {0, 150, 255, 0}},
  };
  for (const Row& r : rows) {
    LayoutPage p;
    p.load(std::string(relative) + r.markup + "</div>");
    p.layout(800);
    const Position got = border_box(p, "a");
    EXPECT_NEAR(got.x, r.browser.x, 0.5f) << r.name;
    EXPECT_NEAR(got.y, r.browser.y, 0.5f) << r.name;
    EXPECT_NEAR(got.width, r.browser.width, 0.5f) << r.name;
    EXPECT_NEAR(got.height, r.browser.height, 0.5f) << r.name;
  }
}

// A block whose set height gives its width through its aspect ratio asks that width of a
// container sized by its content; the height the ratio gives a width is exceeded by taller
// content only under an auto min-height and an auto height of a box that is no scroll
// container.
TEST(ReducedPages, AspectRatioSizesAndContent) {
  const Case cases[] = {
      {"an absolute box around a 103px block of ratio 3/4 is 77.25 wide",
       "<div id=a style='position:absolute'><div style='height:103px;aspect-ratio:3/4'></div>"
       "</div>",
       "a", {0, 0, 77.25f, 103}},
      {"a flex item around an 83px block of ratio 1/2 is 41.5 wide",
       "<div style='display:flex'><div id=a><div style='height:83px;aspect-ratio:1/2'></div>"
       "</div></div>",
       "a", {0, 0, 41.5f, 83}},
      {"an inline block around a 43px block of ratio 16/9 is 76.438 wide",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='height:43px;"
       "aspect-ratio:16/9'></div></div>",
       "a", {0, 0, 76.438f, 43}},
      {"a table cell around a 133px block of ratio 2 is 266 wide",
       "<div id=a style='display:table-cell'><div style='height:133px;aspect-ratio:2/1'></div>"
       "</div>",
       "a", {0, 0, 266, 133}},
      {"a child's min-height 113 exceeds the 106.667 a 160px width gives through 1.5",
       "<div style='width:160px'><div id=a style='aspect-ratio:1.5'><div style='min-height:113px'>"
       "</div></div></div>",
       "a", {0, 0, 160, 113}},
      {"a child's 13px padding exceeds the 4.094 of a 5% width through 2",
       "<div style='width:164px'><div id=a style='width:5%;aspect-ratio:2/1'>"
       "<div style='padding-top:13px'></div></div></div>",
       "a", {0, 0, 8.188f, 13}},
      {"a scroll container keeps the ratio's 81.75 under a 125px inline block",
       "<div style='width:109px'><div id=a style='box-sizing:border-box;padding:10px;"
       "aspect-ratio:4/3;overflow:auto'><div style='display:inline-block;vertical-align:top;"
       "height:125px'></div></div></div>",
       "a", {0, 0, 109, 81.75f}},
      {"overflow hidden keeps the ratio's 50 under a 125px inline block",
       "<div style='width:100px'><div id=a style='aspect-ratio:2/1;overflow:hidden'>"
       "<div style='display:inline-block;vertical-align:top;height:125px'></div></div></div>",
       "a", {0, 0, 100, 50}},
      {"a height of 60% of an indefinite height keeps the ratio's 50 under a 177px child",
       "<div id=a style='width:100px;height:60%;aspect-ratio:2'><div style='height:177px'>"
       "</div></div>",
       "a", {0, 0, 100, 50}},
      {"so does a calc() height with a percentage",
       "<div id=a style='width:100px;height:calc(10% + 1px);aspect-ratio:2'>"
       "<div style='height:177px'></div></div>",
       "a", {0, 0, 100, 50}},
      {"overflow clip lets the 125px child exceed the ratio's 50",
       "<div style='width:100px'><div id=a style='aspect-ratio:2/1;overflow:clip'>"
       "<div style='height:125px'></div></div></div>",
       "a", {0, 0, 100, 125}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An absolute box's aspect ratio (containing block 400 x 200): an auto width comes from a set
// height even between two insets, or from the height that top and bottom give when left or
// right is auto; with all four insets the width is theirs and the height the ratio's, and a
// width held by its limits gives an inset height through the ratio again.
TEST(ReducedPages, AbsoluteAspectRatio) {
  const char* relative = "<div style='position:relative;width:400px;height:200px'>";
  const Case cases[] = {
      {"a 50px height between left and right gives width 100",
       "<div id=a style='position:absolute;height:50px;left:10px;right:10px;aspect-ratio:2'>"
       "</div>",
       "a", {10, 0, 100, 50}},
      {"top and bottom give 100, and the ratio 200",
       "<div id=a style='position:absolute;top:10px;bottom:90px;left:10px;aspect-ratio:2'></div>",
       "a", {10, 10, 200, 100}},
      {"four insets give width 380, and the ratio height 190",
       "<div id=a style='position:absolute;top:10px;bottom:90px;left:10px;right:10px;"
       "aspect-ratio:2'></div>",
       "a", {10, 10, 380, 190}},
      {"max-width 150 holds the 200 the insets' height gives, and the height follows",
       "<div id=a style='position:absolute;top:10px;bottom:90px;aspect-ratio:2;"
       "box-sizing:border-box;padding:5px;max-width:150px'></div>",
       "a", {0, 10, 150, 75}},
      {"a set width between set insets keeps 22px over a 300px child, the height its ratio",
       "<div id=a style='position:absolute;width:22px;top:10px;bottom:90px;left:10px;"
       "right:10px;aspect-ratio:3/4'><div style='width:300px'></div></div>",
       "a", {10, 10, 22, 29.33f}},
      {"with one set inset the insets' height holds it to the child's 300px",
       "<div id=a style='position:absolute;width:22px;top:10px;bottom:90px;left:10px;"
       "aspect-ratio:3/4'><div style='width:300px'></div></div>",
       "a", {10, 10, 300, 400}},
      {"a 150px child makes the box taller than the 100 the insets give",
       "<div id=a style='position:absolute;top:10px;bottom:90px;aspect-ratio:1'>"
       "<div style='height:150px'></div></div>",
       "a", {0, 10, 100, 150}},
      {"an auto top margin takes what that taller box leaves",
       "<div id=a style='position:absolute;top:10px;bottom:90px;aspect-ratio:1;"
       "margin-top:auto'><div style='height:150px'></div></div>",
       "a", {0, -40, 100, 150}},
      {"children's percentages are of the ratio's 120, which their 138 exceeds",
       "<div id=a style='position:absolute;width:50px;top:10px;bottom:90px;aspect-ratio:1'>"
       "<div style='width:120px;height:50%'></div><div style='height:65%'></div></div>",
       "a", {0, 10, 120, 138}},
  };
  for (const Case& c : cases) {
    Case wrapped = c;
    const std::string markup = std::string(relative) + c.markup + "</div>";
    wrapped.markup = markup.c_str();
    expect_boxes(&wrapped, &wrapped + 1);
  }
}

// The percentage margins a box's children raise through its edges are of its used width: a
// max-width that narrows the box takes back what they gave at the wider width.
TEST(ReducedPages, MarginsThroughANarrowedBoxAreOfItsWidth) {
  const Case cases[] = {
      {"an empty child's 5% and 10px collapse to 10 through a 104px max-width",
       "<div style='display:flow-root'><div id=a style='max-width:104px'>"
       "<div style='margin:5% 8px 10px 0'><div></div></div></div></div>",
       "a", {0, 10, 104, 0}},
      {"the 20% bottom margin below a 100px max-width is 20",
       "<div style='display:flow-root'><div style='max-width:100px'><div style='margin:10% 0 20%;"
       "height:10px'></div></div><div id=a style='height:5px'></div></div>",
       "a", {0, 40, 800, 5}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// Margins, padding and borders wider than a box's room leave its children a width of 0, not a
// negative one that their percentages would take.
TEST(ReducedPages, OutlinesWiderThanTheRoomLeaveNone) {
  const Case cases[] = {
      {"5% padding inside a box of no room is 0",
       "<div style='box-sizing:border-box;max-width:53px;padding:10px'><div style='margin:16px;"
       "padding:14px 19px 9px 0;border:3px solid'><div style='padding:7px 0 0 5%'>"
       "<div id=a></div></div></div></div>",
       "a", {29, 50, 0, 0}},
      {"10% padding under 30px of margins in 20px is 0",
       "<div style='width:20px'><div style='margin:0 15px'><div id=a style='padding-left:10%;"
       "height:5px'></div></div></div>",
       "a", {15, 0, 0, 5}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An absolutely positioned child of a flex container is no flex item: its flex-basis sizes
// nothing. One whose containing block is the grid container it sits in, placed on auto lines,
// has that container's padding box as its area: its static position is the padding box's start.
TEST(ReducedPages, AbsoluteChildrenOfFlexAndGridContainers) {
  const Case cases[] = {
      {"flex-basis 84px leaves a row child as wide as its content's 24px margin",
       "<div style='display:flex'><div id=a style='position:absolute;flex-basis:84px'>"
       "<div style='margin:0 0 23px 24px'></div></div></div>",
       "a", {0, 0, 24, 23}},
      {"a grid's padding does not move its auto-placed absolute child",
       "<div style='display:grid;padding:5px 0 0 13px;position:relative'>"
       "<div id=a style='position:absolute'></div></div>",
       "a", {0, 0, 0, 0}},
      {"nor one that spans two auto lines",
       "<div style='display:grid;padding:5px 0 0 13px;position:relative'>"
       "<div id=a style='position:absolute;grid-column:span 2'></div></div>",
       "a", {0, 0, 0, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A table's percentage min-height is of its containing block's height: none when that height
// depends on the content, and of an absolute table's containing block.
TEST(ReducedPages, TableMinHeightPercentages) {
  const Case cases[] = {
      {"35% of an auto height is none",
       "<div id=a style='display:table;min-height:35%'></div>",
       "a", {0, 0, 0, 0}},
      {"35% of 200px is 70",
       "<div style='height:200px'><div id=a style='display:table;min-height:35%'></div></div>",
       "a", {0, 0, 0, 70}},
      {"a border-box table holds its padding in the 70",
       "<div style='height:200px'><div id=a style='display:table;box-sizing:border-box;"
       "min-height:35%;padding:10px'></div></div>",
       "a", {0, 0, 20, 70}},
      {"an absolute table's 35% is of its containing block's 200px",
       "<div style='position:relative;height:200px'><div><div id=a style='position:absolute;"
       "display:table;min-height:35%'></div></div></div>",
       "a", {0, 0, 0, 70}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A height of 0% of a definite height is a height of 0, not an auto one.
TEST(ReducedPages, ZeroPercentHeightIsZero) {
  const Case cases[] = {
      {"0% of 134px holds a 157px child at 0",
       "<div style='width:784px;height:134px'><div id=a style='height:0%'>"
       "<div style='height:157px'></div></div></div>",
       "a", {0, 0, 784, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A border-box width holds its padding: a percentage of it, at 0 in the width the content asks
// for, leaves that width as wide as the box.
TEST(ReducedPages, BorderBoxWidthsHoldPercentPadding) {
  const Case cases[] = {
      {"an inline block around a 132px border-box child with 8% padding is 132 wide",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='box-sizing:"
       "border-box;width:132px;padding:0 0 0 8%'></div></div>",
       "a", {0, 0, 132, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A column flex item's flexed height is definite for its content only when its container's
// height or its own flex basis is: otherwise the content's percentages of height are auto.
TEST(ReducedPages, PercentagesInAColumnFlexItemOfAnIndefiniteHeight) {
  const Case cases[] = {
      {"a 35% height under an auto basis is auto, not 35% of the item's 16px",
       "<div style='display:flex;flex-direction:column'><div><div id=a style='height:35%;"
       "margin-top:16px'></div></div></div>",
       "a", {0, 16, 800, 0}},
      {"a 65% basis of an auto height is no definite basis",
       "<div style='display:flex;flex-direction:column'><div style='flex-basis:65%'><div id=a "
       "style='height:56%;margin-bottom:18px'></div></div></div>",
       "a", {0, 0, 800, 0}},
      {"a 25% max-height is none",
       "<div style='display:flex;flex-direction:column'><div><div id=a style='height:87px;"
       "max-height:25%'></div></div></div>",
       "a", {0, 0, 800, 87}},
      {"a 75% min-height is none",
       "<div style='display:flex;flex-direction:column'><div><div id=a style='min-height:75%;"
       "padding:19px'></div></div></div>",
       "a", {0, 0, 800, 38}},
      {"a relative 5% top is auto",
       "<div style='display:flex;flex-direction:column-reverse'><div><div id=a style='position:"
       "relative;top:5%;height:40px'></div></div></div>",
       "a", {0, 0, 800, 40}},
      {"an inline block's 90% height is auto",
       "<div style='display:flex;flex-direction:column;font-size:16px'><div><div id=a "
       "style='display:inline-block;height:90%'></div></div></div>",
       "a", {0, 13, 0, 0}},
      {"a 30px basis makes the 40px item definite",
       "<div style='display:flex;flex-direction:column'><div style='flex-basis:30px'><div id=a "
       "style='height:50%'></div><div style='height:40px'></div></div></div>",
       "a", {0, 0, 800, 20}},
      {"a 100px container makes its 40px item definite",
       "<div style='display:flex;flex-direction:column;height:100px'><div><div id=a "
       "style='height:50%'></div><div style='height:40px'></div></div></div>",
       "a", {0, 0, 800, 20}},
      {"a 30px height is definite",
       "<div style='display:flex;flex-direction:column'><div style='height:30px;align-self:start;"
       "width:100px'><div id=a style='height:50%'></div><div style='height:40px'></div></div>"
       "</div>",
       "a", {0, 0, 100, 15}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A stretched grid item's height is definite: its content's percentages of height take it,
// even where the item's content gave the row its height and stretching leaves it as it was.
TEST(ReducedPages, PercentagesInAStretchedGridItem) {
  const Case cases[] = {
      {"18% of the 7px the child's margin gives the row",
       "<div style='display:grid'><div><div id=a style='height:18%;margin:auto 0 7px 0'></div>"
       "</div></div>",
       "a", {0, 0, 800, 1.25f}},
      {"a 45% min-height of the 119px a sibling gives",
       "<div style='display:grid'><div><div style='height:119px'></div><div id=a "
       "style='min-height:45%'></div></div></div>",
       "a", {0, 119, 800, 53.547f}},
      {"60% of the 36px the child's own padding gives",
       "<div style='display:grid'><div><div id=a style='height:60%;padding:18px'></div></div>"
       "</div>",
       "a", {0, 0, 800, 57.594f}},
      {"a relative 15% top of the child's 32px",
       "<div style='display:grid'><div><div id=a style='height:32px;position:relative;top:15%'>"
       "</div></div></div>",
       "a", {0, 4.797f, 800, 32}},
      {"an inline block's 55% of the line's 16px",
       "<div style='display:grid;font-size:16px'><div><div id=a style='display:inline-block;"
       "height:55%'></div></div></div>",
       "a", {0, 4.203f, 0, 8.797f}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A relative offset moves a box after the flow has placed it: the baselines of the boxes around
// it are read where the flow put it, so a line holding them keeps its height (a percentage
// offset is of the height an aspect ratio gives its container).
TEST(ReducedPages, RelativeOffsetsLeaveBaselines) {
  const Case cases[] = {
      {"an inline block whose child moves 51px down stays on a 16px line",
       "<div id=a style='font-size:16px'><div style='display:inline-block'><div style='position:"
       "relative;top:51px'><div style='display:inline-block'></div></div></div></div>",
       "a", {0, 0, 800, 16}},
      {"an inline flex box whose item's child moves 97px down stays on a 16px line",
       "<div id=a style='font-size:16px'><div style='display:inline-flex'><div><div style='"
       "position:relative;top:97px'><div style='display:inline-block'></div></div></div></div>"
       "</div>",
       "a", {0, 0, 800, 16}},
      {"50% of a 100px height moves no baseline",
       "<div style='font-size:16px'><div id=a style='display:inline-block;width:10px;height:20px'>"
       "</div><div style='display:inline-block;height:100px'><div style='position:relative;"
       "top:50%'><div style='display:inline-block'></div></div></div></div>",
       "a", {0, 0, 10, 20}},
      {"an inline grid stands on its item where the grid placed it, not 55% of 6px lower",
       "<div style='font-size:16px'><div style='display:inline-block;width:10px;height:20px'>"
       "</div><div id=a style='display:inline-grid'><div style='border-style:solid;position:"
       "relative;top:55%'></div></div></div>",
       "a", {10, 14, 6, 6}},
      {"an inline grid stands on its item where the grid placed it, not 25px lower",
       "<div style='font-size:16px'><div style='display:inline-block;width:10px;height:20px'>"
       "</div><div id=a style='display:inline-grid'><div style='height:10px;position:relative;"
       "top:25px'></div></div></div>",
       "a", {10, 10, 0, 10}},
      {"top 45% of the 1.125 a ratio of 16/9 gives moves no baseline under taller content",
       "<div style='font-size:16px'><div style='display:inline-block;aspect-ratio:16/9'><div "
       "style='display:grid;position:relative;top:45%'><div style='width:2px;height:87px'>"
       "</div></div></div><div id=a></div></div>",
       "a", {0, 90, 800, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An aspect ratio gives an auto width from the height the box ends with: its height held to
// its limits (percentages among them), and a border-box height never below the box's padding
// and borders.
TEST(ReducedPages, AspectRatioWidthFromTheUsedHeight) {
  const Case cases[] = {
      {"a border-box 30% of 180px under 57px of padding is 57 tall, so 85.5 wide",
       "<div style='width:90%;height:180px'><div id=a style='box-sizing:border-box;height:30%;"
       "padding:21px 0 5% 0;aspect-ratio:1.5'></div></div>",
       "a", {0, 0, 85.5f, 57}},
      {"a border-box 10px under 40px of padding gives 80",
       "<div><div id=a style='box-sizing:border-box;height:10px;padding:20px 0;aspect-ratio:2'>"
       "</div></div>",
       "a", {0, 0, 80, 40}},
      {"a 50% max-height of 1px holds 152px at 0.5",
       "<div style='height:1px'><div id=a style='height:152px;max-height:50%;aspect-ratio:1.5'>"
       "</div></div>",
       "a", {0, 0, 0.75f, 0.5f}},
      {"an 80% min-height of 100px wins over a 50% max-height",
       "<div style='height:100px'><div id=a style='height:152px;min-height:80%;max-height:50%;"
       "aspect-ratio:2'></div></div>",
       "a", {0, 0, 160, 80}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A grid item that clips its content still has its content's minimum as its min-content width,
// which fitting it to its area keeps; only the grid's tracks leave that minimum out.
TEST(ReducedPages, ClippingGridItemsFitTheirContent) {
  const Case cases[] = {
      {"a centred clipping item fits its 349px child, wider than the 205px area",
       "<div style='display:grid;max-width:205px'><div id=a style='overflow:hidden;"
       "justify-self:center'><div style='width:349px'></div></div></div>",
       "a", {-72, 0, 349, 0}},
      {"a centred clipping grid fits its 115px column, wider than the 47px area",
       "<div style='display:grid;width:47px;justify-items:center'><div id=a style='display:grid;"
       "overflow:hidden;grid-auto-columns:115px'><div></div></div></div>",
       "a", {-34, 0, 115, 0}},
      {"a clipping item's 11px minimum leaves its auto column at 0",
       "<div style='height:117px;aspect-ratio:3/4'><div id=a style='display:grid;"
       "grid-template-columns:111px 2fr'><div style='overflow:hidden;grid-column:3'><div "
       "style='padding:0 0 11px 11px'></div></div></div></div>",
       "a", {0, 0, 111, 11}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// What a block asks of a container sized to its content: a percentage width asks as an auto one
// does, so under an aspect ratio the width its set height gives; a width of its own asks for
// itself, which its percentage limits (resolved only against the container) do not hold.
TEST(ReducedPages, ContributionsOfPercentagesAndRatios) {
  const Case cases[] = {
      {"a 72% width asks for the 114px its 57px height gives, plus its 25px margin",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='width:72%;"
       "height:57px;margin-right:25px;aspect-ratio:2'></div></div>",
       "a", {0, 0, 139, 57}},
      {"the same in a flex item",
       "<div id=a style='display:inline-flex'><div><div></div><div style='width:72%;height:57px;"
       "margin:5% 25px 24px 0;aspect-ratio:2/1'></div></div></div>",
       "a", {0, 0, 139, 87.938f}},
      {"a 0% max-width leaves the 224px width and 27px margin asked for in 96px",
       "<div style='max-width:96px'><div id=a style='display:inline-block;vertical-align:top'>"
       "<div style='width:224px;max-width:0%;margin-right:27px'></div></div></div>",
       "a", {0, 0, 251, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A percentage height of a definite height is definite: a column flex container of 42% of 91px
// resolves its items' percentage flex bases against it, and their content against them.
TEST(ReducedPages, PercentagesOfAPercentageHeightColumn) {
  const Case cases[] = {
      {"a 15% basis of the 38.22px column",
       "<div style='height:91px'><div style='display:flex;height:42%;flex-direction:column'>"
       "<div id=a style='flex-basis:15%'></div></div></div>",
       "a", {0, 0, 800, 5.719f}},
      {"50% of that item",
       "<div style='height:91px'><div style='display:flex;height:42%;flex-direction:column'>"
       "<div style='flex-basis:15%'><div id=a style='height:50%'></div></div></div></div>",
       "a", {0, 0, 800, 2.859f}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An aspect ratio carries a min-height to an auto width: a container sized to its content is at
// least that wide.
TEST(ReducedPages, RatioMinHeightIsAMinimumWidthAskedFor) {
  const Case cases[] = {
      {"an inline block around a 141px min-height at 1/1 is 141 wide",
       "<div id=a style='display:inline-block;vertical-align:top'><div></div><div "
       "style='min-height:141px;aspect-ratio:1/1'></div></div>",
       "a", {0, 0, 141, 141}},
      {"an inline block around a 65px min-height at 1.5 is 97.5 wide",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='min-height:65px;"
       "aspect-ratio:1.5'></div></div>",
       "a", {0, 0, 97.5f, 65}},
      {"an inline grid's auto column takes 1.5 times a 112px min-height",
       "<div id=a style='display:inline-grid'><div style='min-height:112px;aspect-ratio:1.5'>"
       "</div></div>",
       "a", {0, 0, 168, 112}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A border-box width holds its percentage padding, which a container sized to its content takes
// at 0: the width it asks for is its width held to its own fixed limits.
TEST(ReducedPages, BorderBoxPercentPaddingWithinFixedLimits) {
  const Case cases[] = {
      {"a 320px width held to a 0px max-width asks for its 7px of fixed padding",
       "<div style='display:flex;width:58px;flex-direction:column'><div id=a "
       "style='align-self:start'><div style='box-sizing:border-box;width:320px;max-width:0px;"
       "padding:9px 5% 0 7px'></div></div></div>",
       "a", {0, 0, 7, 9}},
      {"a 20px width raised to a 60px min-width asks for 60",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='box-sizing:"
       "border-box;width:20px;min-width:60px;padding:0 10% 0 7px'></div></div>",
       "a", {0, 0, 60, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}


// A table without columns: a set width or minimum width makes the spacing at its two sides its
// least width, rows or not; an automatic one leaves the spacing out (though in a block's flow
// the table asks for it, rows or not), and takes it off a width from an aspect ratio. An aspect
// ratio gives an auto height across the content width as if that were the width box-sizing
// names, held to the maximum height, and definite for the percentages of the cells' content.
// What the table asks of its container is the ratio's width, spacing and all; in a column a
// table is as tall as the ratio makes its min-width.
TEST(ReducedPages, TableSpacingAndRatioWithoutColumns) {
  const Case cases[] = {
      {"a min-width of 0 keeps the spacing of a table with a row",
       "<div id=a style='display:table;min-width:0;border-spacing:9px 8px'>"
       "<div style='display:table-row'></div></div>",
       "a", {0, 0, 18, 0}},
      {"a percentage width narrower than the spacing",
       "<div style='max-width:40px'><div id=a style='display:table;width:20%;"
       "border-spacing:5px'><div style='display:table-row'></div></div></div>",
       "a", {0, 0, 10, 0}},
      {"a maximum width below the spacing",
       "<div style='max-width:7px'><div id=a style='display:table;width:388px;max-width:95%;"
       "border-spacing:10px'></div></div>",
       "a", {0, 0, 20, 0}},
      {"a width from a set height and a ratio loses the spacing",
       "<div id=a style='display:table;height:127px;aspect-ratio:3/4;border-spacing:1px'>"
       "</div>",
       "a", {0, 0, 93.25f, 127}},
      {"the ratio's height leaves the padding out of the content width",
       "<div id=a style='display:table;width:254px;padding:5px;aspect-ratio:3/4'></div>", "a",
       {0, 0, 264, 335.328f}},
      {"a max-height holds the ratio's height",
       "<div id=a style='display:table;width:346px;max-height:213px;aspect-ratio:1/1'></div>",
       "a", {0, 0, 346, 213}},
      {"a cell's child's percentage height is of a height from the ratio",
       "<div style='display:table;height:65%;aspect-ratio:16/9;table-layout:fixed'><div "
       "style='display:table-cell'><div id=a style='width:360px;height:90%'></div></div></div>",
       "a", {0, 0, 360, 182.25f}},
      {"a table with a row asks an inline block for its 3px spacing at both sides",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table;"
       "border-spacing:3px 8px'><div style='display:table-row'></div></div></div>",
       "a", {0, 0, 6, 0}},
      {"and an absolute box",
       "<div id=a style='position:absolute;border-spacing:3px 8px'><div style='display:table'>"
       "<div style='display:table-row'></div></div></div>",
       "a", {0, 0, 6, 0}},
      {"out of flow, a width from a set height keeps the spacing",
       "<div id=a style='display:table;height:117px;position:absolute;aspect-ratio:1.5;"
       "border-spacing:2px'></div>",
       "a", {0, 0, 175.5f, 117}},
      {"a min-height gives the width, which loses the spacing in flow",
       "<div id=a style='display:table;min-height:100px;aspect-ratio:2;border-spacing:3px'>"
       "</div>",
       "a", {0, 0, 194, 100}},
      {"a max-width holds the width a min-height gives",
       "<div id=a style='display:table;min-height:100px;max-width:50px;aspect-ratio:2'></div>",
       "a", {0, 0, 50, 100}},
      {"a border-box min-height across the ratio",
       "<div id=a style='display:table;min-height:100px;aspect-ratio:2;padding:5px;"
       "border-style:solid;box-sizing:border-box'></div>",
       "a", {0, 0, 200, 100}},
      {"out of flow, a min-height widens narrower cells",
       "<div id=a style='display:table;min-height:100px;position:absolute;aspect-ratio:2'>"
       "<div style='display:table-cell'><div style='width:30px'></div></div></div>",
       "a", {0, 0, 200, 100}},
      {"a width from a height and a ratio asks an inline block for the spacing it loses",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table;"
       "height:147px;aspect-ratio:1/2;border-spacing:9px'></div></div>",
       "a", {0, 0, 73.5f, 147}},
      {"held to the table's max-width",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table;"
       "height:147px;aspect-ratio:1/2;border-spacing:9px;max-width:30px'></div></div>",
       "a", {0, 0, 30, 147}},
      {"a column's table item is as tall as its min-width gives through the ratio",
       "<div style='display:inline-flex;flex-direction:column-reverse'><div id=a "
       "style='display:table;min-width:123px;min-height:113px;aspect-ratio:3/4;flex-basis:35px'>"
       "</div></div>",
       "a", {0, 0, 123, 164}},
      {"past its max-height, and not from the stretched width",
       "<div style='display:flex;flex-direction:column;width:200px'><div id=a "
       "style='display:table;min-width:123px;aspect-ratio:3/4;flex-basis:35px;max-height:100px'>"
       "</div></div>",
       "a", {0, 0, 200, 164}},
      {"a fit-content width from a set height through the ratio loses the spacing",
       "<div style='display:grid;width:784px'><div id=a style='display:table;height:73px;"
       "margin-left:auto;aspect-ratio:1/2;border-spacing:1px 7px'></div></div>",
       "a", {749.5f, 0, 34.5f, 73}},
      {"as does one from the height a column flex box gives",
       "<div style='display:flex;flex-direction:column;align-items:flex-start'><div id=a "
       "style='display:table;aspect-ratio:1/1;border-spacing:10px'></div></div>",
       "a", {0, 0, 0, 20}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A row without cells spans the width its table ends with, also when a first pass laid the
// table out wider.
TEST(ReducedPages, RowsWithoutCellsSpanTheFinalWidth) {
  LayoutPage p;
  p.load("<div style='max-width:52px'><div style='display:table;width:74%'><div id=a "
         "style='display:table-row'></div></div></div>");
  p.layout(800);
  const std::vector<Position>& boxes = p.item("a").boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NEAR(boxes[0].width, 38.469f, 0.5f);
}


// A table cell's content and rows: content that negative margins end above its top takes no
// height, so vertical-align moves it by the whole free height or half of it; a table's extra
// height goes to its rows that neither have a set height nor hold a cell with one.
TEST(ReducedPages, TableCellContent) {
  const Case cases[] = {
      {"bottom-aligned content with negative margins stays at the top",
       "<div style='display:table-cell;vertical-align:bottom'><div id=a style='margin:-29px'>"
       "</div></div>",
       "a", {-29, -29, 58, 0}},
      {"middle-aligned content ending above the top takes half the cell's height",
       "<div style='display:table-cell;height:50px;vertical-align:middle'><div id=a "
       "style='margin:-10px 0 -20px'></div></div>",
       "a", {0, 15, 0, 0}},
      {"a table's extra height goes to the row without a set height, empty or not",
       "<div style='display:table;height:160px'><div style='display:table-row'></div>"
       "<div id=a style='display:table-cell;height:86px'></div></div>",
       "a", {0, 74, 0, 86}},
      {"a cell's set height keeps its row out of the extra height",
       "<div style='display:table;height:100px'><div style='display:table-row'>"
       "<div style='display:table-cell;height:10px'></div></div><div style='display:table-row'>"
       "<div id=a style='display:table-cell'><div style='height:30px'></div></div></div></div>",
       "a", {0, 10, 0, 90}},
      {"a wrapping flex row asks a cell of a set width for its widest item",
       "<div id=a style='display:table-cell;width:100px'><div style='display:flex;"
       "flex-wrap:wrap'><div style='width:78px'></div><div style='width:145px'></div></div>"
       "</div>",
       "a", {0, 0, 145, 0}},
      {"and a table of a max-width, its items on lines of their own",
       "<div style='display:table;max-width:219px'><div style='display:flex;flex-wrap:wrap'>"
       "<div style='display:inline-grid;grid-template-columns:78px'></div><div id=a "
       "style='width:145px'></div></div></div>",
       "a", {0, 0, 145, 0}},
      {"the margins of an empty child collapse through it before bottom alignment",
       "<div style='display:table-cell;height:100px;vertical-align:bottom'><div id=a "
       "style='margin:3px'></div></div>",
       "a", {3, 100, 0, 0}},
      {"and with the margin above them",
       "<div style='display:table-cell;height:100px;vertical-align:bottom'><div id=a "
       "style='height:5px;margin-bottom:10px'></div><div style='margin:3px 0 4px'></div></div>",
       "a", {0, 85, 0, 5}},
      {"negative ones too, in a middle-aligned cell",
       "<div style='display:table-cell;height:100px;vertical-align:middle'><div id=a "
       "style='height:5px;margin-bottom:20px'></div><div style='margin:-5px 0 10px'></div></div>",
       "a", {0, 40, 0, 5}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}


// Column widths from cells with set widths: a set width holds only a cell's maximum width
// (wider content still widens the table past its own width or max-width), and the widest set
// length of a column's cells is the column's, each held to its cell's smaller max-width.
TEST(ReducedPages, TableColumnsOfCellsWithSetWidths) {
  const Case cases[] = {
      {"content wider than its cell's set width widens a table with a percentage width",
       "<div style='width:269px'><div id=a style='display:table;width:75%'><div "
       "style='display:table-cell;width:130px'><div style='width:369px'></div></div></div></div>",
       "a", {0, 0, 369, 0}},
      {"a table's max-width holds a lone cell's set width",
       "<div id=a style='display:table;width:393px;max-width:384px'><div "
       "style='display:table-cell;width:291px'></div></div>",
       "a", {0, 0, 384, 0}},
      {"the wider set width of a later row's cell is the column's",
       "<div id=a style='display:table'><div style='display:table-row'><div "
       "style='display:table-cell;width:76px'></div></div><div style='display:table-cell;"
       "width:243px'></div></div>",
       "a", {0, 0, 243, 0}},
      {"a cell's smaller max-width holds its set width for the whole column",
       "<div id=a style='display:table'><div style='display:table-row'><div></div></div>"
       "<div style='display:table-cell;width:349px;max-width:15px'></div></div>",
       "a", {0, 0, 15, 0}},
      {"a cell without a set width adds its padding to none of the column's",
       "<div id=a style='display:table'><div style='display:table-row'><div "
       "style='display:table-cell;padding:12px'></div></div><div style='display:table-cell;"
       "width:313px'></div></div>",
       "a", {0, 0, 313, 24}},
      {"a cell without a set width adds its borders to none of the column's",
       "<div id=a style='display:table'><div style='display:table-row'><div "
       "style='display:table-cell;width:259px'></div></div><div style='display:table-cell;"
       "border:3px solid'></div></div>",
       "a", {0, 0, 259, 6}},
      {"each cell's set width counts with its own padding",
       "<div id=a style='display:table'><div style='display:table-row'><div "
       "style='display:table-cell;width:100px;padding:5px'></div></div><div "
       "style='display:table-row'><div style='display:table-cell;width:90px;padding:20px'>"
       "</div></div></div>",
       "a", {0, 0, 130, 50}},
      {"fixed columns share a table's width by their cells' own widths and minimums",
       "<div style='display:table;width:300px'><div style='display:table-row'><div id=a "
       "style='display:table-cell;width:100px'></div><div style='display:table-cell;width:50px'>"
       "</div></div><div style='display:table-row'><div style='display:table-cell;padding:12px'>"
       "</div><div style='display:table-cell;padding:30px'></div></div></div>",
       "a", {0, 0, 187.5f, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}


// A cell's percentage padding: of the table's content width for its rows' heights, and of the
// rows' width (the spacing at the table's two sides left out) where its content is placed; a
// baseline-aligned cell's content moves down by what its top padding lost.
TEST(ReducedPages, TableCellPercentPadding) {
  const Case cases[] = {
      {"5% of an anonymous table's spacing alone is 0",
       "<div style='border-spacing:7px'><div style='display:table-cell;padding:0 0 0 5%'>"
       "<div id=a></div></div></div>",
       "a", {7, 7, 0, 0}},
      {"10% of a 200px table with 10px spacing is 18 across, the content 2 lower",
       "<div style='display:table;width:200px;border-spacing:10px'><div "
       "style='display:table-cell;padding:10%'><div id=a></div></div></div>",
       "a", {28, 30, 144, 0}},
      {"a top-aligned cell's top padding is of the rows' width",
       "<div style='border-spacing:10px'><div style='display:table-cell;padding:10% 0 0;"
       "vertical-align:top'><div id=a style='width:100px'></div></div></div>",
       "a", {10, 20, 100, 0}},
      {"a cell laid out again at its set height keeps its padding of the rows' width",
       "<div style='border-spacing:9px'><div style='display:table-cell;height:148px;"
       "padding-left:5%'><div id=a></div></div></div>",
       "a", {9, 9, 0, 0}},
      {"and its content's percentage width of what that padding leaves",
       "<div style='width:784px;border-spacing:9px'><div style='display:table-row'><div "
       "style='display:table-cell;width:53%'></div></div><div style='display:table-cell;"
       "width:37px;height:145px;padding:0 10% 0 0'><div id=a style='width:55%'></div></div>"
       "</div>",
       "a", {9, 18, 34.547f, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}


// table-layout: fixed needs a set width: a table of an automatic width that its container
// sizes (a flex or grid item) lays out automatically.
TEST(ReducedPages, FixedTableLayoutNeedsASetWidth) {
  const Case cases[] = {
      {"a flex item shrinks past its cell's set width",
       "<div style='display:flex;max-width:120px'><div id=a style='display:table;"
       "table-layout:fixed'><div style='display:table-cell;width:327px'></div></div></div>",
       "a", {0, 0, 120, 0}},
      {"a cell's max-width holds its set width",
       "<div style='display:flex'><div id=a style='display:table;table-layout:fixed'><div "
       "style='display:table-cell;width:354px;max-width:278px'></div></div></div>",
       "a", {0, 0, 278, 0}},
      {"a grid item is as wide as its content past its max-width",
       "<div style='display:grid'><div id=a style='display:table;max-width:160px;"
       "table-layout:fixed'><div style='width:389px'></div></div></div>",
       "a", {0, 0, 389, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}


// A percentage column does not widen the max-content width a flex container asks of a table
// as its item (an inline block's shrink-to-fit width it still widens).
TEST(ReducedPages, PercentColumnsOfATableFlexItem) {
  const Case cases[] = {
      {"a 50% cell around 50px in a flex item",
       "<div style='display:flex'><div id=a style='display:table'><div "
       "style='display:table-cell;width:50%'><div style='width:50px'></div></div></div></div>",
       "a", {0, 0, 50, 0}},
      {"a 50% cell around 50px in an inline block",
       "<div id=a style='display:inline-block;vertical-align:top'><div style='display:table'>"
       "<div style='display:table-cell;width:50%'><div style='width:50px'></div></div></div>"
       "</div>",
       "a", {0, 0, 100, 0}},
      {"a 25% cell in a block of a positioned column sized to its content",
       "<div id=a style='display:flex;position:absolute;flex-direction:column-reverse'><div>"
       "<div style='display:table-cell;width:25%;padding:0 15px 0 0'></div></div></div>",
       "a", {0, 0, 15, 0}},
      {"a 50% cell around 50px in an inline grid",
       "<div id=a style='display:inline-grid;vertical-align:top'><div style='display:table'>"
       "<div style='display:table-cell;width:50%'><div style='width:50px'></div></div></div>"
       "</div>",
       "a", {0, 0, 50, 0}},
      {"a column of the page's width leaves its item's percentage columns widening it",
       "<div style='display:flex;flex-direction:column-reverse'><div id=a style='display:table;"
       "align-self:end'><div style='border-style:solid'></div><div style='display:table-cell;"
       "width:90%'></div></div></div>",
       "a", {740, 0, 60, 6}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A flex container without baseline-aligned items takes its baseline from its startmost item,
// the one a reversed direction places first: the top one of a reversed column, the left one of
// a reversed row.
TEST(ReducedPages, FlexBaselinesFromTheStartmostItem) {
  const Case cases[] = {
      {"a reversed column on its top item, its last",
       "<div style='font-size:16px'><div id=a style='display:inline-flex;"
       "flex-direction:column-reverse'><div style='height:33px'></div><div></div></div></div>",
       "a", {0, 13, 0, 33}},
      {"a reversed row on its left item, its last",
       "<div style='font-size:16px'><div id=a style='display:inline-flex;"
       "flex-direction:row-reverse'><div style='height:33px'></div>"
       "<div style='height:10px;align-self:start'></div></div></div>",
       "a", {0, 3, 0, 33}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A table whose first row holds no cell has its baseline at that row's top.
TEST(ReducedPages, TableBaselineOfAFirstRowWithoutCells) {
  const Case cases[] = {
      {"an inline table",
       "<div style='font-size:16px'><div id=a style='display:inline-table'>"
       "<div style='display:table-row;height:20px'></div></div></div>",
       "a", {0, 13, 0, 20}},
      {"an inline flex box on its table item, a later row holding a cell",
       "<div style='font-size:16px'><div id=a style='display:inline-flex'>"
       "<div style='display:table'><div style='display:table-row;height:20px'></div>"
       "<div style='display:table-row;height:20px'><div style='display:table-cell;height:5px'>"
       "</div></div></div></div></div>",
       "a", {0, 13, 0, 40}},
      {"an inline grid on its item's anonymous table",
       "<div style='font-size:16px'><div id=a style='display:inline-grid'>"
       "<div style='min-height:120px'><div style='display:table-row'></div></div></div></div>",
       "a", {0, 13, 0, 120}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// The containing block of an absolutely positioned box whose containing block is a grid
// container is its grid area: the lines its placement names, an auto line (or one the grid does
// not have) being the padding edge, an end line the end of the track before it.
TEST(ReducedPages, AbsoluteBoxesInTheirGridArea) {
  const char* grid =
      "<div style='display:grid;position:relative;width:300px;grid-template-columns:50px 100px "
      "50px'>";
  const std::string g(grid);
  const std::string two_rows =
      "<div style='display:grid;position:relative;width:300px;grid-template-columns:50px 50px "
      "50px;grid-template-rows:20px 20px;column-gap:10px;padding:3px 0 0 11px'>";
  const std::string a1 = two_rows +
                         "<div id=a style='position:absolute;left:0;right:0;top:0;bottom:0;"
                         "grid-column:2 / span 1;grid-row:2 / span 1'></div></div>";
  const std::string a2 = two_rows +
                         "<div id=a style='position:absolute;left:0;right:0;top:0;bottom:0;"
                         "grid-column:2;grid-row:2'></div></div>";
  const std::string a3 =
      "<div style='display:grid;position:relative;width:300px;grid-template-columns:50px 50px "
      "50px;grid-template-rows:20px 20px;row-gap:4px'><div id=a style='position:absolute;left:0;"
      "right:0;top:0;bottom:0;grid-column:span 2;grid-row:auto / 2'></div></div>";
  const std::string a4 =
      "<div style='display:grid;position:relative;width:300px;grid-template-columns:50px 50px "
      "50px;justify-content:space-between'><div id=a style='position:absolute;left:0;right:0;"
      "height:5px;grid-column:span 2 / 3'></div></div>";
  const std::string a5 =
      "<div style='display:grid;position:relative;width:300px;height:100px;"
      "grid-template-columns:50px 100px 50px'><div id=a style='position:absolute;width:10%;"
      "height:10%;margin:10%;grid-column:2 / 4'></div></div>";
  const std::string a6 = g +
                         "<div><div id=a style='position:absolute;left:10%;right:0;height:5px;"
                         "grid-column:2 / 3'></div></div></div>";
  const std::string a7 = g +
                         "<div id=a style='position:absolute;right:20px;width:10px;height:5px;"
                         "grid-column:2 / 2'></div></div>";
  const std::string a8 = g +
                         "<div id=a style='position:absolute;left:5px;width:10px;height:5px;"
                         "grid-column:3 / 2'></div></div>";
  const std::string a9 = g +
                         "<div id=a style='position:absolute;left:5px;width:10px;height:5px;"
                         "grid-column:6'></div></div>";
  const std::string a10 = g +
                          "<div id=a style='position:absolute;width:10px;height:5px;"
                          "justify-self:end;grid-column:2 / 3'></div></div>";
  const std::string a11 = g +
                          "<div id=a style='position:absolute;width:10px;height:5px;left:0;"
                          "right:10px;justify-self:center;grid-column:2 / 3'></div></div>";
  const std::string a12 = g +
                          "<div id=a style='position:absolute;width:40%;margin:0 auto;left:0;"
                          "right:0;height:5px;grid-column:2 / 4'></div></div>";
  const Case cases[] = {
      {"span 1 from line 2 of each axis: one cell, short of the gap", a1.c_str(), "a",
       {71, 23, 50, 20}},
      {"an auto end line is the padding edge", a2.c_str(), "a", {71, 23, 240, 20}},
      {"a lone span is auto; auto / 2 ends at the first row", a3.c_str(), "a", {0, 0, 300, 20}},
      {"the end line is the track's end, not the distributed space after it", a4.c_str(), "a",
       {0, 0, 175, 5}},
      {"percentage sizes and margins are of the area", a5.c_str(), "a", {65, 15, 15, 10}},
      {"a descendant that is no grid item has its own area too", a6.c_str(), "a",
       {60, 0, 90, 5}},
      {"2 / 2 is one track", a7.c_str(), "a", {120, 0, 10, 5}},
      {"3 / 2 is 2 / 3", a8.c_str(), "a", {55, 0, 10, 5}},
      {"a line the grid does not have is the padding edge", a9.c_str(), "a", {5, 0, 10, 5}},
      {"justify-self aligns the static position in the area", a10.c_str(), "a",
       {140, 0, 10, 5}},
      {"and the box between its insets in the area", a11.c_str(), "a", {90, 0, 10, 5}},
      {"auto margins share what the area leaves", a12.c_str(), "a", {95, 0, 60, 5}},
      {"a grid without columns has its one line in the centre under space-around",
       "<div style='display:grid;position:relative;width:400px;justify-content:space-around'>"
       "<div id=a style='position:absolute;grid-column:1'></div></div>",
       "a", {200, 0, 0, 0}},
      {"and at the end under space-evenly",
       "<div style='display:grid;position:relative;width:400px;justify-content:space-evenly'>"
       "<div id=a style='position:absolute;grid-column:1'></div></div>",
       "a", {400, 0, 0, 0}},
      {"a grid without rows has its one line in the centre under align-content center",
       "<div style='display:grid;position:relative;height:100px;align-content:center'>"
       "<div id=a style='position:absolute;grid-row:1'></div></div>",
       "a", {0, 50, 0, 0}},
      {"that line past the start makes no content height",
       "<div style='display:inline-flex;height:103px;flex-direction:column-reverse'><div id=a "
       "style='display:grid;height:198px;padding:10px 20px 0 0;align-content:center'></div>"
       "</div>",
       "a", {0, 0, 20, 103}},
      {"a min-width of the area gives the height through the ratio",
       "<div style='display:grid;position:relative;width:784px;grid-template-columns:20px 41% "
       "minmax(auto,136px)'><div id=a style='width:43px;min-width:25%;position:absolute;"
       "aspect-ratio:1 / 2;grid-column:-1'></div></div>",
       "a", {477.44f, 0, 76.64f, 153.28f}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// justify-self and align-self place a positioned box of a set size between its insets; one
// larger than the room they leave is kept inside its containing block (start edge first) unless
// its alignment is normal or unsafe, and a safe one starts the room. A child of a grid or flex
// container that is not its containing block has its static position in that container's
// content box, aligned by its self-alignment or the container's justify-items and align-items.
TEST(ReducedPages, AbsoluteBoxesAlignedBetweenTheirInsets) {
  const std::string block = "<div style='position:relative;width:300px;height:100px'>";
  const std::string flex = "<div style='position:relative;width:300px;height:100px;display:flex'>";
  const std::string tall = "<div id=a style='position:absolute;width:10px;height:80px;top:50px;"
                           "bottom:10px;align-self:";
  const std::string b1 = block + tall + "start'></div></div>";
  const std::string b2 = block + tall + "normal'></div></div>";
  const std::string b3 = block + tall + "end'></div></div>";
  const std::string b4 = block + tall + "unsafe start'></div></div>";
  const std::string b5 = block + tall + "safe end'></div></div>";
  const std::string b6 = block +
                         "<div id=a style='position:absolute;width:10px;height:20px;top:70px;"
                         "bottom:60px;align-self:end'></div></div>";
  const std::string b7 = block +
                         "<div id=a style='position:absolute;width:100px;height:10px;left:250px;"
                         "right:10px;justify-self:stretch'></div></div>";
  const std::string b8 = flex +
                         "<div id=a style='position:absolute;width:10px;height:20px;top:10px;"
                         "bottom:10px;align-self:flex-end'></div></div>";
  const std::string b9 = flex +
                         "<div id=a style='position:absolute;display:table;top:10px;bottom:10px;"
                         "align-self:end'></div></div>";
  const std::string b10 = block +
                          "<div style='display:grid;padding:5px 7px 15px 3px;width:200px;"
                          "height:20px;align-items:end;justify-items:center'><div id=a "
                          "style='position:absolute;width:10px;height:30px'></div></div></div>";
  const std::string b11 = block +
                          "<div style='display:grid;padding:5px 7px 15px 3px;width:200px;"
                          "height:20px;grid-template-columns:10px 10px;grid-template-rows:5px "
                          "5px'><div id=a style='position:absolute;width:10px;height:30px;"
                          "grid-column:2;grid-row:2;align-self:end;justify-self:end'></div></div>"
                          "</div>";
  const std::string b12 = block +
                          "<div style='display:grid;width:200px;justify-items:end'><div id=a "
                          "style='position:absolute;width:10px;height:5px;justify-self:center'>"
                          "</div></div></div>";
  const std::string b13 = block +
                          "<div style='display:grid;width:200px'><div id=a style='position:"
                          "absolute;display:flex;left:10px;right:10px;justify-self:center'><div "
                          "style='width:30px;height:5px'></div></div></div></div>";
  const Case cases[] = {
      {"start: moved up to end at the containing block's bottom", b1.c_str(), "a",
       {0, 20, 10, 80}},
      {"normal: left overflowing", b2.c_str(), "a", {0, 50, 10, 80}},
      {"end: at the room's end", b3.c_str(), "a", {0, 10, 10, 80}},
      {"unsafe start: left overflowing", b4.c_str(), "a", {0, 50, 10, 80}},
      {"safe end: at the room's start", b5.c_str(), "a", {0, 50, 10, 80}},
      {"insets that cross leave an empty room at the start inset", b6.c_str(), "a",
       {0, 50, 10, 20}},
      {"stretch of a set width: kept inside", b7.c_str(), "a", {200, 0, 100, 10}},
      {"a flex child at flex-end between its insets", b8.c_str(), "a", {0, 70, 10, 20}},
      {"a table child too", b9.c_str(), "a", {0, 90, 0, 0}},
      {"a grid's child by its items' alignment in the content box", b10.c_str(), "a",
       {98, -5, 10, 30}},
      {"whose lines it leaves aside", b11.c_str(), "a", {193, -5, 10, 30}},
      {"justify-self before justify-items", b12.c_str(), "a", {95, 0, 10, 5}},
      {"a flex box aligned between insets is as wide as its content", b13.c_str(), "a",
       {135, 0, 30, 5}},
      {"a grid's child of last baseline at the end of the content box",
       "<div style='display:grid;height:100px'><div id=a style='position:absolute;"
       "width:5px;height:5px;align-self:last baseline'></div></div>",
       "a", {0, 95, 5, 5}},
      {"a column flex container's child of last baseline at the cross end",
       "<div style='display:flex;flex-direction:column;width:100px;height:100px'><div id=a "
       "style='position:absolute;width:5px;height:5px;align-self:last baseline'></div></div>",
       "a", {95, 0, 5, 5}},
      {"baseline stays at the start of a wrap-reverse flex container",
       "<div style='display:flex;height:100px;flex-wrap:wrap-reverse;align-items:baseline'>"
       "<div id=a style='position:absolute;width:5px;height:5px;margin:0 0 13px 20px'></div>"
       "</div>",
       "a", {20, 0, 5, 5}},
      {"a min-width holds a box aligned in no room",
       "<div style='display:grid;position:absolute'><div id=a style='min-width:198px;"
       "position:absolute;right:21px;left:38%;justify-self:start'></div></div>",
       "a", {0, 0, 198, 0}},
      {"auto margins share less than no room around content aligned in it",
       "<div style='position:relative;height:100px'><div id=a style='position:absolute;"
       "top:10px;bottom:80px;align-self:center;margin:auto 0'><div style='height:175px'></div>"
       "</div></div>",
       "a", {0, -72.5f, 0, 175}},
      {"a grid's content box as the room of no height",
       "<div style='position:relative'><div style='display:grid'><div id=a style='margin:auto 0;"
       "position:absolute;top:15%;bottom:26%;align-self:center'><div style='height:175px'>"
       "</div></div></div></div>",
       "a", {0, -87.5f, 0, 175}},
      {"one auto margin takes it all",
       "<div style='position:relative;height:100px'><div id=a style='position:absolute;"
       "top:10px;bottom:80px;align-self:end;margin:auto 0 0'><div style='height:175px'></div>"
       "</div></div>",
       "a", {0, -155, 0, 175}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// Insets that leave less than no room leave none: a box stretched between them is as large as
// its negative margins make it, and auto margins share what a set size leaves of no room.
TEST(ReducedPages, AbsoluteInsetsThatCrossLeaveNoRoom) {
  const Case cases[] = {
      {"margins of -27px stretch the box to 54",
       "<div style='position:relative;width:300px;height:0'><div id=a style='margin:-27px;"
       "position:absolute;top:44px;bottom:39px;left:0;width:10px'></div></div>",
       "a", {-27, 17, 10, 54}},
      {"a top margin of -29px and an auto bottom one to 29",
       "<div style='position:relative;width:300px;height:0'><div id=a style='margin:-29px 0 "
       "auto 0;position:absolute;top:32px;bottom:107px;width:10px'></div></div>",
       "a", {0, 3, 10, 29}},
      {"across, in a containing block of no width",
       "<div style='position:relative;width:0;height:10px'><div id=a style='margin:-32px;"
       "position:absolute;right:52px;left:87px;height:5px'></div></div>",
       "a", {55, -32, 64, 5}},
      {"an auto top margin takes all of a 62px height",
       "<div style='position:relative;width:300px;height:0'><div id=a style='height:62px;"
       "margin:auto 0 0 29px;position:absolute;top:1px;bottom:63px;width:10px'></div></div>",
       "a", {29, -61, 10, 62}},
      {"and none of a height of 0",
       "<div style='position:relative;width:300px;height:0'><div id=a style='height:0;"
       "margin:auto 0 0 0;position:absolute;top:0;bottom:54px;width:10px'></div></div>",
       "a", {0, 0, 10, 0}},
      {"an auto width's auto margin takes what no room leaves after the other margin",
       "<div style='position:absolute'><div id=a style='margin:0 18px 0 auto;"
       "position:absolute;right:96px;left:89px'></div></div>",
       "a", {71, 0, 0, 0}},
      {"and after its min-width",
       "<div style='position:absolute'><div id=a style='margin:0 18px 0 auto;"
       "position:absolute;right:96px;left:89px;min-width:50px'></div></div>",
       "a", {21, 0, 50, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A positioned box that was block-level before it was taken out of flow has its static
// position where a block after the line it sits in would go: at the start of that line's
// bottom, once something is on the line; an inline-level one stays on the line, unless the
// content before it overflows a line that may wrap.
TEST(ReducedPages, AbsoluteStaticPositionAfterInlineContent) {
  const std::string box = "<div style='font-size:16px;width:300px";
  const std::string ib = "<div style='display:inline-block;width:50px;height:10px'></div>";
  const std::string abs = "<div id=a style='position:absolute;width:5px;height:5px";
  const std::string c1 = box + "'>" + ib + abs + "'></div></div>";
  const std::string c2 = box + "'>" + ib + abs + ";display:inline-block'></div></div>";
  const std::string c3 = box + ";text-align:center'>" + ib + abs + "'></div></div>";
  const std::string c4 = box + "'>" + abs + "'></div>" + ib + "</div>";
  const std::string c5 = box + "'>" + ib + abs +
                         "'></div><div style='display:inline-block;width:50px;height:30px'>"
                         "</div></div>";
  const std::string c6 = box + ";text-indent:20px'>" + ib + abs + "'></div></div>";
  const std::string c7 = box + "'>" + ib + abs + ";display:flex'></div></div>";
  const std::string c8 = box + "'>" + ib + abs + ";top:3px'></div></div>";
  const std::string wide = "<div style='display:inline-block;width:310px;height:10px'></div>";
  const std::string c9 = box + "'>" + wide + abs + ";display:inline-block'></div></div>";
  const std::string c10 =
      box + ";white-space:nowrap'>" + wide + abs + ";display:inline-block'></div></div>";
  const Case cases[] = {
      {"a block after an inline block: below the line", c1.c_str(), "a", {0, 16, 5, 5}},
      {"an inline block after one: on the line", c2.c_str(), "a", {50, 0, 5, 5}},
      {"text-align leaves the block at the start", c3.c_str(), "a", {0, 16, 5, 5}},
      {"a block before the line's content: at its top", c4.c_str(), "a", {0, 0, 5, 5}},
      {"below the bottom of the whole line", c5.c_str(), "a", {0, 33, 5, 5}},
      {"the first line's indent leaves it at the start", c6.c_str(), "a", {0, 16, 5, 5}},
      {"a flex box is block-level too", c7.c_str(), "a", {0, 16, 5, 5}},
      {"a set top is of the containing block", c8.c_str(), "a", {0, 3, 5, 5}},
      {"an inline block after a line's overflow starts the next line", c9.c_str(), "a",
       {0, 16, 5, 5}},
      {"on a line that may not wrap it stays after the overflow", c10.c_str(), "a",
       {310, 0, 5, 5}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An aspect ratio of a positioned box: under an auto min-width, a box of a definite height
// (set, or given by both insets) that does not scroll is at least as wide as its content's
// minimum, held to its max-width; an auto width whose height follows it through the ratio is
// held to the limits of that height carried over.
TEST(ReducedPages, AbsoluteBoxesWithAnAspectRatio) {
  const std::string box = "<div style='position:relative;width:400px;height:200px'>";
  const std::vector<std::string> markups = {
      box + "<div id=a style='height:151px;position:absolute;aspect-ratio:1 / 1'>"
            "<div style='width:242px'></div></div></div>",
      box + "<div id=a style='width:12px;height:52px;position:absolute;aspect-ratio:16 / 9'>"
            "<div style='width:15px'></div></div></div>",
      box + "<div id=a style='width:156px;position:absolute;top:10px;aspect-ratio:1 / 1'>"
            "<div style='height:154px;aspect-ratio:16 / 9'></div></div></div>",
      box + "<div id=a style='width:156px;position:absolute;top:10px;bottom:20px;"
            "aspect-ratio:1 / 1'><div style='height:154px;aspect-ratio:16 / 9'></div></div></div>",
      box + "<div id=a style='position:absolute;top:10px;bottom:120px;aspect-ratio:1 / 1'>"
            "<div style='width:100px'></div></div></div>",
      box + "<div id=a style='height:7px;position:absolute;aspect-ratio:1 / 2'>"
            "<div style='min-width:85px'></div></div></div>",
      box + "<div id=a style='height:50px;position:absolute;aspect-ratio:1 / 1;overflow:hidden'>"
            "<div style='width:200px'></div></div></div>",
      box + "<div id=a style='height:50px;position:absolute;aspect-ratio:1 / 1;min-width:0'>"
            "<div style='width:200px'></div></div></div>",
      box + "<div id=a style='height:50px;position:absolute;aspect-ratio:1 / 1;max-width:100px'>"
            "<div style='width:200px'></div></div></div>",
      box + "<div id=a style='display:flex;width:68px;height:156px;position:absolute;"
            "aspect-ratio:1.5'><div style='width:180px'></div></div></div>",
      box + "<div id=a style='max-height:50%;position:absolute;left:0;right:100px;"
            "aspect-ratio:1.5'></div></div>",
      box + "<div id=a style='min-height:50%;position:absolute;left:0;right:300px;"
            "aspect-ratio:1.5'></div></div>",
      box + "<div id=a style='box-sizing:border-box;padding:0 10px;max-height:50%;"
            "position:absolute;left:0;right:100px;aspect-ratio:1.5'></div></div>",
      box + "<div style='height:50px'><div id=a style='max-height:65%;position:absolute;"
            "aspect-ratio:1.5'><div style='width:180px'></div></div></div></div>",
      box + "<div style='height:50px'><div id=a style='max-height:65%;position:absolute;"
            "aspect-ratio:1.5'><div style='width:300px'></div></div></div></div>",
      box + "<div id=a style='display:flex;width:90%;position:absolute;right:-21px;"
            "aspect-ratio:1 / 2'></div></div>",
      box + "<div id=a style='display:grid;width:90%;position:absolute;right:-21px;"
            "aspect-ratio:1 / 2'><div style='height:750px'></div></div></div>",
  };
  const Case cases[] = {
      {"a set height: at least the content's 242px minimum",
       markups[0].c_str(), "a", {0, 0, 242, 151}},
      {"a set width and height: at least the content's 15px",
       markups[1].c_str(), "a", {0, 0, 15, 52}},
      {"a set width and an auto height: the width, not the content's",
       markups[2].c_str(), "a", {0, 10, 156, 156}},
      {"a height from both insets: the content's, and the height follows",
       markups[3].c_str(), "a", {0, 10, 273.766, 273.766}},
      {"an auto width from the insets' height: the content's",
       markups[4].c_str(), "a", {0, 10, 100, 100}},
      {"a 7px height: the child's 85px min-width", markups[5].c_str(), "a", {0, 0, 85, 7}},
      {"a scroll container: the ratio's width", markups[6].c_str(), "a", {0, 0, 50, 50}},
      {"a min-width of 0: the ratio's width", markups[7].c_str(), "a", {0, 0, 50, 50}},
      {"the content's minimum held to max-width", markups[8].c_str(), "a", {0, 0, 100, 50}},
      {"a flex box too", markups[9].c_str(), "a", {0, 0, 180, 156}},
      {"a width from the insets held to max-height through the ratio",
       markups[10].c_str(), "a", {0, 0, 150, 100}},
      {"and raised to min-height", markups[11].c_str(), "a", {0, 0, 150, 100}},
      {"between border boxes", markups[12].c_str(), "a", {0, 0, 150, 100}},
      {"a percentage max-height is of the containing block, not of the box in flow",
       markups[13].c_str(), "a", {0, 0, 180, 120}},
      {"and holds wider content through the ratio", markups[14].c_str(), "a",
       {0, 0, 195, 130}},
      {"a flex box's height follows its width, not the width it had in the room the insets "
       "leave",
       markups[15].c_str(), "a", {61, 0, 360, 720}},
      {"and a grid's taller content still makes it taller", markups[16].c_str(), "a",
       {61, 0, 360, 750}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A positioned flex or grid container of an auto width is laid out in the room its
// containing block leaves it (from its static position when both its insets are auto), not in
// the width of the box it sits in.
TEST(ReducedPages, AbsoluteGridContainersFitTheirContainingBlock) {
  const std::string padded =
      "<div style='position:relative;width:400px;height:100px;padding-left:20px'>";
  const std::string narrow = "<div style='position:relative;width:400px;height:100px'>"
                             "<div style='width:100px'>";
  const std::string c1 = padded +
                         "<div id=a style='display:grid;border-style:solid;position:absolute;"
                         "grid-template-columns:3fr;grid-auto-columns:1fr'><div style='grid-row:"
                         "1 / span 2'></div><div style='width:185px;margin:20px;padding:0 0 0 "
                         "19px;border-style:solid;grid-row:1'></div></div></div>";
  const std::string c2 = narrow +
                         "<div id=a style='position:absolute;display:grid;grid-template-columns:"
                         "minmax(2px,3fr) minmax(59px,0.5fr) minmax(9px,160px)'></div></div>"
                         "</div>";
  const std::string c3 = padded +
                         "<div id=a style='display:grid;margin:0 10%;position:absolute;"
                         "grid-template-columns:142px 1fr 3fr auto'><div style='width:31px;"
                         "grid-column:3'></div></div></div>";
  const Case cases[] = {
      {"fr columns fill what the static position leaves", c1.c_str(), "a", {20, 0, 400, 52}},
      {"not the 100px of the box around it", c2.c_str(), "a", {0, 0, 396, 0}},
      {"less its margins", c3.c_str(), "a", {62, 0, 183.328f, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// The static position of an out-of-flow box in a table cell moves with the cell's vertical
// alignment, as its in-flow content does, also when it is all the cell holds; it is where the
// cell's content laid out at its column's width puts it.
TEST(ReducedPages, AbsoluteBoxesInAlignedCells) {
  const char* abs = "<div id=a style='position:absolute;width:5px;height:5px'></div>";
  const std::string c1 =
      std::string("<div style='display:table-cell;height:191px;vertical-align:middle'>") + abs +
      "</div>";
  const std::string c2 = std::string("<div style='display:table-row;height:42px'><div "
                                     "style='display:table-cell;vertical-align:bottom'>") +
                         abs + "</div></div>";
  const std::string c3 = std::string("<div style='display:table-cell;height:100px;width:50px;"
                                     "vertical-align:middle'><div style='height:20px'></div>") +
                         abs + "</div>";
  const std::string c4 = std::string("<div style='display:table-cell;height:100px;width:50px;"
                                     "vertical-align:bottom'>") +
                         abs + "<div style='height:20px'></div></div>";
  const Case cases[] = {
      {"alone in a middle cell: at its middle", c1.c_str(), "a", {0, 95.5f, 5, 5}},
      {"alone in a bottom cell of a 42px row: at its bottom", c2.c_str(), "a", {0, 42, 5, 5}},
      {"after a block of a middle cell", c3.c_str(), "a", {0, 60, 5, 5}},
      {"before a block of a bottom cell", c4.c_str(), "a", {0, 80, 5, 5}},
      {"after a block of a fixed-layout table's cell, with its margin",
       "<div style='display:table;width:70%;table-layout:fixed'><div style='height:20px'>"
       "</div><div id=a style='margin-left:35px;position:absolute'></div></div>",
       "a", {35, 20, 0, 0}},
      {"after a padding of 5% of the cell's 288px, not of the width it was measured at",
       "<div style='display:table-cell;width:288px'><div style='padding-bottom:5%'></div>"
       "<div id=a style='position:absolute'></div></div>",
       "a", {0, 14.4f, 0, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A positioned box laid out at the height its placement gives (held to its limits against its
// containing block) is no base for those limits again: its children's percentages take that
// height.
TEST(ReducedPages, AbsoluteHeightsHeldOnce) {
  const Case cases[] = {
      {"38% of a height from the insets held to 40% of 200px",
       "<div style='position:relative;width:400px;height:200px'><div style='max-height:40%;"
       "position:absolute;top:-18px;bottom:8px'><div id=a style='height:38%'></div></div></div>",
       "a", {0, -18, 0, 30.391f}},
      {"70% of a set height held to 30%",
       "<div style='position:relative;width:400px;height:200px'><div style='width:193px;"
       "height:43%;max-height:30%;position:absolute'><div id=a style='height:70%'></div></div>"
       "</div>",
       "a", {0, 0, 193, 42}},
      {"a grid's stretched item under a max-height of 95%",
       "<div style='position:relative;width:400px;height:200px'><div style='display:grid;"
       "width:45%;height:138px;max-height:95%;position:absolute'><div id=a></div></div></div>",
       "a", {0, 0, 180, 138}},
      {"45% of the insets' height held to the 100px its content reached in flow too",
       "<div style='position:relative;width:400px;height:200px'><div style='max-height:100px;"
       "position:absolute;top:-5%;bottom:-19px'><div id=a style='height:45%'>"
       "<div style='height:130px'></div><div style='height:116px'></div></div></div></div>",
       "a", {0, -10, 0, 45}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A positioned box of an auto width is laid out again at its content's width without its width
// limits, which its placement holds it to against its containing block: percentages of them
// are not of the content's width.
TEST(ReducedPages, AbsoluteWidthLimitsOfTheContainingBlock) {
  const Case cases[] = {
      {"max-width 45% leaves the padding's 16px",
       "<div style='position:relative;width:400px;height:200px'><div id=a style='max-width:45%;"
       "position:absolute'><div style='padding:8px'></div></div></div>",
       "a", {0, 0, 16, 16}},
      {"max-width 75% in an inline block leaves 32px",
       "<div style='position:relative;width:400px;height:200px;font-size:16px'><div "
       "style='display:inline-block'><div id=a style='max-width:75%;position:absolute'><div "
       "style='padding:16px'></div></div></div></div>",
       "a", {0, 13, 32, 32}},
      {"max-width 5% of 400px holds a 100px child to 20",
       "<div style='position:relative;width:400px;height:200px'><div id=a style='max-width:5%;"
       "position:absolute'><div style='width:100px'></div></div></div>",
       "a", {0, 0, 20, 0}},
      {"min-width 10% of 400px raises a 10px child to 40",
       "<div style='position:relative;width:400px;height:200px'><div id=a style='min-width:10%;"
       "position:absolute'><div style='width:10px'></div></div></div>",
       "a", {0, 0, 40, 0}},
      {"in a 100px box it fits its two 60px inline blocks to the containing block's room",
       "<div style='position:relative;width:400px;height:200px;font-size:0'><div "
       "style='width:100px'><div id=a style='position:absolute'><div style='display:inline-block;"
       "width:60px;height:5px'></div><div style='display:inline-block;width:60px;height:5px'>"
       "</div></div></div></div>",
       "a", {0, 0, 120, 5}},
      {"and to what its left inset leaves",
       "<div style='position:relative;width:400px;height:200px;font-size:0'><div "
       "style='width:100px'><div id=a style='position:absolute;left:300px'><div "
       "style='display:inline-block;width:60px;height:5px'></div><div style='display:"
       "inline-block;width:60px;height:5px'></div></div></div></div>",
       "a", {300, 0, 100, 10}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A positioned table is never narrower or shorter than its content: a set size, a maximum or
// a percentage that asks for less leaves it at the size its layout gives.
TEST(ReducedPages, AbsoluteTableNotBelowItsContent) {
  const Case cases[] = {
      {"width 183px below a 239px minimum",
       "<div id=a style='display:table;width:183px;position:absolute'><div "
       "style='min-width:239px'></div></div>",
       "a", {0, 0, 239, 0}},
      {"max-width 49px below a 295px minimum",
       "<div id=a style='display:table;max-width:49px;position:absolute'><div "
       "style='min-width:295px'></div></div>",
       "a", {0, 0, 295, 0}},
      {"width 316px below 297px and the spacing",
       "<div id=a style='display:table;width:316px;position:absolute;border-spacing:10px'><div "
       "style='min-width:297px'></div></div>",
       "a", {0, 0, 317, 20}},
      {"width 45% below a 399px child",
       "<div id=a style='display:table;width:45%;position:absolute'><div style='width:399px'>"
       "</div></div>",
       "a", {0, 0, 399, 0}},
      {"max-height 87px below a 163px child",
       "<div id=a style='display:table;max-height:87px;position:absolute'><div "
       "style='height:163px'></div></div>",
       "a", {0, 0, 0, 163}},
      {"a border-box height of 25% below a 146px child",
       "<div id=a style='display:table;box-sizing:border-box;height:25%;border-style:solid;"
       "position:absolute'><div style='height:146px'></div></div>",
       "a", {0, 0, 6, 152}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A positioned box larger than the room its insets leave, aligned in that room, is kept within
// the containing block and the room together: where the insets cross, it goes by the room's
// start rather than the containing block's.
TEST(ReducedPages, AbsoluteAlignedOverflowKeptInTheRoomAndContainingBlock) {
  const Case cases[] = {
      {"align-self end with the insets crossing an empty grid",
       "<div style='display:grid;position:absolute'><div id=a style='height:15px;"
       "position:absolute;top:108px;bottom:38px;align-self:end'></div></div>",
       "a", {0, 93, 0, 15}},
      {"align-self end of a 100px box in a relative grid",
       "<div style='display:grid;position:relative'><div id=a style='height:100px;"
       "position:absolute;top:104px;bottom:51px;align-self:end'></div></div>",
       "a", {0, 4, 0, 100}},
      {"align-self end of a margin box",
       "<div style='display:grid;position:relative'><div id=a style='margin:10px 5% -4px 0;"
       "position:absolute;top:113px;bottom:0;align-self:end'></div></div>",
       "a", {0, 117, 0, 0}},
      {"align-self center ends at the room's start",
       "<div style='display:grid;width:55%;max-height:10px;position:absolute'><div id=a "
       "style='margin:0 0 5% 27px;position:absolute;top:75px;bottom:50%;align-self:center'>"
       "</div></div>",
       "a", {27, 53, 0, 0}},
      {"a negative left inset lets the box start before the containing block",
       "<div style='display:flex;flex-wrap:wrap'><div style='display:grid;position:relative'>"
       "<div style='margin:18px'></div><div id=a style='width:395px;position:absolute;"
       "right:10%;left:-8%;justify-self:baseline'></div></div></div>",
       "a", {-2.875f, 0, 395, 0}},
      {"the end of a scrolling containing block is no limit",
       "<div style='position:relative;height:600px;overflow:hidden'><div id=a style='height:"
       "540px;position:absolute;top:240px;bottom:300px;align-self:start'></div></div>",
       "a", {0, 240, 0, 540}},
      {"nor is the end of the initial containing block",
       "<div style='display:grid'><div id=a style='height:90%;position:absolute;top:40%;"
       "bottom:50%;align-self:start'></div></div>",
       "a", {0, 240, 0, 540}},
      {"but its start is",
       "<div id=a style='height:540px;position:absolute;top:240px;bottom:300px;"
       "align-self:end'></div>",
       "a", {0, 0, 0, 540}},
      {"the start of a scrolling row-reverse flex container is no limit",
       "<div style='width:100px;position:relative;display:flex;flex-direction:row-reverse;"
       "overflow:hidden'><div id=a style='width:215px;position:absolute;left:-45px;"
       "right:100px;justify-self:end'></div></div>",
       "a", {-215, 0, 215, 0}},
      {"a stretched box that its min-height makes taller than the room is kept within",
       "<div style='height:100px;position:relative'><div id=a style='min-height:215px;"
       "position:absolute;top:45px;bottom:-18px;align-self:stretch'></div></div>",
       "a", {0, 0, 0, 215}},
      {"and one held by its min-width in a scrolling wrap-reverse column",
       "<div style='display:flex;width:100px;position:relative;overflow:hidden;"
       "flex-direction:column;flex-wrap:wrap-reverse'><div id=a style='min-width:215px;"
       "position:absolute;right:-18px;left:45px;justify-self:stretch'></div></div>",
       "a", {-97, 0, 215, 0}},
      {"which a plain wrapping column keeps at its start",
       "<div style='display:flex;width:100px;position:relative;overflow:hidden;"
       "flex-direction:column;flex-wrap:wrap'><div id=a style='min-width:215px;"
       "position:absolute;right:-18px;left:45px;justify-self:stretch'></div></div>",
       "a", {45, 0, 215, 0}},
      {"a grid area's box is kept within the grid's padding box, not the area",
       "<div style='display:grid;position:relative;width:300px;grid-template-rows:100px 100px "
       "100px'><div id=a style='position:absolute;top:0;bottom:0;height:250px;grid-row:2;"
       "align-self:start'></div></div>",
       "a", {0, 50, 0, 250}},
      {"its start edge first",
       "<div style='display:grid;position:relative;width:300px;grid-template-rows:100px 100px "
       "100px'><div id=a style='position:absolute;top:0;bottom:0;height:350px;grid-row:2;"
       "align-self:start'></div></div>",
       "a", {0, 0, 0, 350}},
      {"the padding included",
       "<div style='display:grid;position:relative;width:300px;grid-template-rows:100px 100px "
       "100px;padding:10px'><div id=a style='position:absolute;top:0;bottom:0;height:250px;"
       "grid-row:2;align-self:start'></div></div>",
       "a", {0, 70, 0, 250}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A positioned box's static position in a line is where the next item would go: a relatively
// positioned inline block before it moves only itself, and after content overflowing a line
// that may wrap that is the start of the next line. In a block it is below the content laid
// out at the block's used width.
TEST(ReducedPages, AbsoluteStaticPositionAfterARelativeInlineBlock) {
  const Case cases[] = {
      {"after an inline block shifted by right 35%",
       "<div style='display:inline-block;position:relative;right:35%'></div><div id=a "
       "style='display:inline-block;position:absolute'></div>",
       "a", {0, 0, 0, 0}},
      {"after an inline block shifted by right 7%",
       "<div style='display:inline-block;position:relative;right:7%'></div><div id=a "
       "style='display:inline-block;position:absolute'></div>",
       "a", {0, 0, 0, 0}},
      {"after an inline block overflowing its line it starts the next line",
       "<div style='width:322px'><div style='display:inline-block;width:344px'></div><div id=a "
       "style='display:inline-block;position:absolute'></div></div>",
       "a", {0, 10, 0, 0}},
      {"there its negative margin moves it left of the line",
       "<div style='width:322px'><div style='display:inline-block;width:344px'></div><div id=a "
       "style='display:inline-block;position:absolute;margin-left:-50px'></div></div>",
       "a", {-50, 10, 0, 0}},
      {"after an inline block filling its line exactly it stays on the line",
       "<div style='width:322px'><div style='display:inline-block;width:322px'></div><div id=a "
       "style='display:inline-block;position:absolute'></div></div>",
       "a", {322, 0, 0, 0}},
      {"a line that does not wrap keeps it after the overflow",
       "<div style='width:322px;white-space:nowrap'><div style='display:inline-block;"
       "width:344px'></div><div id=a style='display:inline-block;position:absolute'></div></div>",
       "a", {344, 0, 0, 0}},
      {"a block's static top is below the content laid out at the width a min-width gives",
       "<div style='width:0;min-width:80px'><div style='padding:5% 0 0'></div><div id=a "
       "style='position:absolute'></div></div>",
       "a", {0, 4, 0, 0}},
      {"and at the width a max-width gives, after more content",
       "<div style='width:200px;max-width:80px'><div style='padding:5% 0 0'></div>"
       "<div style='height:3px'></div><div id=a style='position:absolute'></div></div>",
       "a", {0, 7, 0, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A positioned box of an auto height aligned between its top and bottom insets is as tall as
// its content, however little room the insets leave.
TEST(ReducedPages, AbsoluteAlignedHeightIsItsContents) {
  const Case cases[] = {
      {"align-self start over 16px of room keeps 18px of content",
       "<div style='display:grid;position:absolute'><div id=a style='position:absolute;"
       "top:13px;bottom:-29px;align-self:start'><div style='margin:18px'></div></div></div>",
       "a", {0, 11, 36, 18}},
      {"align-self baseline keeps a min-height of 80px with no room",
       "<div style='display:inline-flex;max-height:14%;position:absolute'><div id=a "
       "style='min-height:80px;position:absolute;top:-18px;bottom:65px;align-self:baseline'>"
       "</div></div>",
       "a", {0, -18, 0, 80}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A table is never narrower than its columns' minimum, whatever its width, its limits or its
// flex base size: what it asks of a flex or grid container sized to its content is that width.
TEST(ReducedPages, TableItemsAskForTheirColumnsMinimum) {
  const char* table = "<div style='width:224px'></div></div></div></div>";
  const std::string rows[] = {
      std::string("<div style='font-size:0'><div id=a style='display:inline-flex'><div "
                  "style='display:table;width:68px'>") + table,
      std::string("<div style='font-size:0'><div id=a style='display:inline-flex'><div "
                  "style='display:table;width:68px;max-width:50px'>") + table,
      std::string("<div style='font-size:0'><div id=a style='display:inline-flex'><div "
                  "style='display:table;width:68px;flex-basis:30px'>") + table,
      std::string("<div style='font-size:0'><div id=a style='display:inline-flex'><div "
                  "style='display:table;box-sizing:border-box;width:68px;padding:0 5px;"
                  "border-spacing:3px'>") + table,
      std::string("<div style='font-size:0'><div id=a style='display:inline-grid'><div "
                  "style='display:table;width:68px'>") + table,
      std::string("<div style='font-size:0'><div id=a style='display:inline-grid'><div "
                  "style='display:table;width:68px;max-width:50px;margin-left:6px'>") + table,
      std::string("<div style='display:grid;justify-items:start'><div id=a style='display:flex'>"
                  "<div style='display:table;width:68px'>") + table,
  };
  const Case cases[] = {
      {"an inline flex container holds a 68px table of a 224px child", rows[0].c_str(), "a",
       {0, 0, 224, 0}},
      {"a max-width below the columns' minimum asks for that minimum", rows[1].c_str(), "a",
       {0, 0, 224, 0}},
      {"a flex base size below the columns' minimum asks for that minimum", rows[2].c_str(), "a",
       {0, 0, 224, 0}},
      {"a border-box table asks for its spacing and padding around the columns",
       rows[3].c_str(), "a", {0, 0, 240, 6}},
      {"an inline grid holds a 68px table of a 224px child", rows[4].c_str(), "a",
       {0, 0, 224, 0}},
      {"an inline grid holds the margin and the minimum past a max-width", rows[5].c_str(), "a",
       {0, 0, 230, 0}},
      {"a flex container fitted to its grid area holds the table's minimum", rows[6].c_str(),
       "a", {0, 0, 224, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// The fixed table layout: a cell's length width is held to a smaller length max-width and its
// percentage padding counts as 0; percentage columns keep their shares where the table has room
// (its length columns share the rest in proportion) and give way to the length columns where it
// has none, down to nothing of their padding.
TEST(ReducedPages, FixedLayoutColumnShares) {
  const Case cases[] = {
      {"a percentage column squeezed out by a wider length column",
       "<div style='display:table;width:83px;table-layout:fixed'><div style='display:table-cell;"
       "width:250px'></div><div id=a style='display:table-cell;width:50%;padding-left:10px'>"
       "</div></div>",
       "a", {250, 0, 0, 0}},
      {"a percentage column left less than its padding",
       "<div style='display:table;width:255px;table-layout:fixed'><div style='display:table-cell;"
       "width:250px'></div><div id=a style='display:table-cell;width:50%;padding-left:10px'>"
       "</div></div>",
       "a", {250, 0, 5, 0}},
      {"a cell's max-width holds its width",
       "<div id=a style='display:table;width:100px;table-layout:fixed'><div "
       "style='display:table-cell;width:300px;max-width:121px'></div></div>",
       "a", {0, 0, 121, 0}},
      {"a cell's percentage padding counts as 0",
       "<div id=a style='display:table;width:80%;max-width:144px;table-layout:fixed'><div "
       "style='display:table-cell;width:140px;padding:0 10%'></div></div>",
       "a", {0, 0, 144, 0}},
      {"length columns share the room in proportion",
       "<div style='display:table;width:300px;table-layout:fixed'><div style='display:table-cell;"
       "width:100px;max-width:50px'></div><div id=a style='display:table-cell;width:100px'>"
       "</div></div>",
       "a", {100, 0, 200, 0}},
      {"a percentage column keeps its share beside a length column",
       "<div style='display:table;width:200px;table-layout:fixed'><div style='display:table-cell;"
       "width:50%;padding-left:10px'></div><div id=a style='display:table-cell;width:50px'>"
       "</div></div>",
       "a", {110, 0, 90, 0}},
      {"a grid sizes its column to a table's length columns past its width",
       "<div style='display:grid;justify-content:center'><div id=a style='display:table;"
       "width:181px;table-layout:fixed'><div style='display:table-cell;width:396px'></div>"
       "</div></div>",
       "a", {202, 0, 396, 0}},
      {"with the spacing and padding, a percentage column giving way",
       "<div style='display:grid;grid-template-columns:auto auto;justify-content:start'><div "
       "style='display:table;width:50px;table-layout:fixed;border-spacing:5px;padding:3px'><div "
       "style='display:table-cell;width:100px'></div><div style='display:table-cell;width:20%;"
       "padding-left:7px'></div></div><div id=a style='height:5px'></div></div>",
       "a", {121, 0, 0, 5}},
      {"a percentage width asks a grid column for all the room there is",
       "<div style='display:grid;width:784px;grid-template-columns:auto auto 32px'><div id=a "
       "style='display:table;width:5%;table-layout:fixed'></div></div>",
       "a", {0, 0, 37.594f, 0}},
      {"and a float for all its container's width",
       "<div style='width:784px'><div id=a style='float:left'><div style='display:table;"
       "width:50%;table-layout:fixed'></div></div></div>",
       "a", {0, 0, 784, 0}},
      {"up to a maximum width of a length",
       "<div style='width:784px'><div id=a style='float:left'><div style='display:table;"
       "width:75%;max-width:294px;table-layout:fixed'></div></div></div>",
       "a", {0, 0, 294, 0}},
      {"a percentage cell at its narrowest gives none: the table keeps its width",
       "<div style='display:table;width:300px'><div id=a style='display:table-cell;width:30%'>"
       "<div style='display:table;width:75%;table-layout:fixed'></div></div><div "
       "style='display:table-cell'><div style='width:40px'></div></div></div>",
       "a", {0, 0, 90, 0}},
      {"so does a cell of a length width",
       "<div style='display:table;width:300px'><div id=a style='display:table-cell;width:30px'>"
       "<div style='display:table;width:75%;table-layout:fixed'></div></div><div "
       "style='display:table-cell'><div style='width:40px'></div></div></div>",
       "a", {0, 0, 30, 0}},
      {"and one in an auto-width table",
       "<div style='width:784px'><div style='display:table'><div id=a style='display:table-cell;"
       "width:30%'><div style='display:table;width:75%;table-layout:fixed'></div></div><div "
       "style='display:table-cell'><div style='width:40px'></div></div></div></div>",
       "a", {0, 0, 235.188f, 0}},
      {"a smaller percentage max-width holds a first-row cell's percentage",
       "<div style='width:784px'><div style='display:table;width:85%;table-layout:fixed'><div "
       "id=a style='display:table-cell;width:20%;max-width:5%'></div><div></div></div></div>",
       "a", {0, 0, 33.313f, 0}},
      {"its padding added to the share",
       "<div style='display:table;width:500px;table-layout:fixed'><div id=a "
       "style='display:table-cell;width:20%;max-width:5%;padding:10px'></div><div></div></div>",
       "a", {0, 0, 45, 20}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A grid in a table cell asks the cell's narrowest width for its own minimum, its tracks at
// their base sizes, rather than its max-content width.
TEST(ReducedPages, GridInACellAsksForItsMinimum) {
  const Case cases[] = {
      {"flexible tracks at their minimums fit a narrower cell width",
       "<div id=a style='display:table-cell;width:334px'><div style='display:grid;"
       "grid-template-columns:minmax(82px,1fr) minmax(40px,2fr) 2fr'></div></div>",
       "a", {0, 0, 334, 0}},
      {"with the grid's padding and a fixed track",
       "<div id=a style='display:table-cell;width:372px'><div style='display:grid;"
       "padding:0 18px 0 0;grid-template-columns:minmax(31px,3fr) minmax(100px,2fr) 122px'>"
       "</div></div>",
       "a", {0, 0, 372, 0}},
      {"a grid beside a cell widens a narrow table to its minimum only",
       "<div id=a style='display:table;width:36px'><div style='display:table-cell'></div><div "
       "style='display:grid;grid-template-columns:minmax(3px,105px) 149px 2fr'></div></div>",
       "a", {0, 0, 152, 0}},
      {"a percentage cell keeps its table's width",
       "<div id=a style='display:table;width:148px'><div style='display:table-cell;width:60%'>"
       "<div style='display:grid;grid-template-columns:minmax(12px,139px) minmax(0,104px) auto "
       "3fr'></div></div></div>",
       "a", {0, 0, 148, 0}},
      {"a scrolling item asks for nothing",
       "<div style='width:784px'><div style='width:15%'><div><div id=a "
       "style='display:table-cell'><div style='display:grid'><div style='overflow:auto'><div "
       "style='width:238px'></div></div></div></div></div></div></div>",
       "a", {0, 0, 117.594f, 0}},
      {"a percentage width counts as auto: the cell asks for the grid's minimum",
       "<div style='display:table;width:148px'><div id=a style='display:table-cell'><div "
       "style='display:grid;width:50%;grid-template-columns:minmax(12px,139px) minmax(0,104px)'>"
       "</div></div><div style='display:table-cell'></div></div>",
       "a", {0, 0, 148, 0}},
      {"so does it in a percentage cell, which keeps its share",
       "<div style='display:table;width:148px'><div id=a style='display:table-cell;width:60%'>"
       "<div style='display:grid;width:50%;grid-template-columns:minmax(12px,139px) "
       "minmax(0,104px)'></div></div><div style='display:table-cell;width:60%'></div></div>",
       "a", {0, 0, 88.7969f, 0}},
      {"a percentage-width grid in a block in the cell asks for its max-content width",
       "<div style='display:table;width:148px'><div id=a style='display:table-cell'><div><div "
       "style='display:grid;width:50%;grid-template-columns:minmax(12px,139px) minmax(0,104px)'>"
       "</div></div></div><div style='display:table-cell'></div></div>",
       "a", {0, 0, 243, 0}},
      {"an auto-width block between the cell and the grid passes the minimum on",
       "<div id=a style='display:table-cell;width:372px'><div><div style='display:grid;"
       "padding:0 18px 0 0;grid-template-columns:minmax(31px,3fr) minmax(100px,2fr) 122px'>"
       "</div></div></div>",
       "a", {0, 0, 372, 0}},
      {"so that a table's max-width holds it",
       "<div id=a style='display:table;max-width:249px'><div><div style='display:grid;"
       "grid-template-columns:minmax(auto,136px) minmax(43px,128px)'></div></div></div>",
       "a", {0, 0, 249, 0}},
      {"a percentage width asks an auto table for the grid's max-content width",
       "<div style='display:table'><div id=a style='display:table-cell'><div style='display:grid;"
       "width:50%;grid-template-columns:minmax(12px,139px) minmax(0,104px)'></div></div><div "
       "style='display:table-cell'><div style='width:100px'></div></div></div>",
       "a", {0, 0, 243, 0}},
      {"its flexible tracks at the flex fraction of their bases",
       "<div id=a style='display:table-cell'><div style='display:grid;width:11%;"
       "grid-template-columns:2fr minmax(98px,3fr) minmax(91px,3fr) 0.5fr'></div></div>",
       "a", {0, 0, 277.656f, 0}},
      {"up to the width of the cell's container",
       "<div style='width:200px'><div id=a style='display:table-cell'><div style='display:grid;"
       "width:50%;grid-template-columns:minmax(12px,139px) minmax(0,104px)'></div></div></div>",
       "a", {0, 0, 200, 0}},
      {"and all of it in a float",
       "<div style='float:left'><div id=a style='display:table-cell'><div style='display:grid;"
       "width:50%;grid-template-columns:minmax(12px,139px) minmax(0,104px)'></div></div></div>",
       "a", {0, 0, 243, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// The height an aspect ratio gives a box of a set width is the base of its content's
// percentages: never below 0, and kept when the rows or the line that the box's own taller
// content sized stretch it to that content; a taller area, a fixed row or a definite line is the
// base instead.
TEST(ReducedPages, PercentagesOfTheHeightAnAspectRatioGives) {
  const Case cases[] = {
      {"a border-box ratio shorter than the padding gives 0",
       "<div style='width:71px'><div style='box-sizing:border-box;width:35%;padding:7px 0 20px 0;"
       "aspect-ratio:4/3'><div id=a style='height:69px;max-height:5%'></div></div></div>",
       "a", {0, 7, 24.844f, 0}},
      {"a grid row of the item's own content keeps the ratio's 192px",
       "<div style='display:grid;grid-template-columns:200px 100px'><div style='width:144px;"
       "aspect-ratio:3/4;align-self:stretch'><div id=a style='height:50%'></div><div "
       "style='height:200px'></div></div><div style='height:290px'></div></div>",
       "a", {0, 0, 144, 96}},
      {"a taller row of another item is the base",
       "<div style='display:grid;grid-template-columns:200px 100px'><div style='width:144px;"
       "aspect-ratio:3/4;align-self:stretch'><div id=a style='height:50%'></div><div "
       "style='height:200px'></div></div><div style='height:297px'></div></div>",
       "a", {0, 0, 144, 148.5f}},
      {"a fixed row as tall as the content is the base",
       "<div style='display:grid;grid-template-rows:348px'><div style='width:234px;"
       "aspect-ratio:1/1;align-self:stretch'><div id=a style='height:50%'></div><div "
       "style='height:231px'></div></div></div>",
       "a", {0, 0, 234, 174}},
      {"a flex line of the item's own content keeps the ratio's 20px",
       "<div style='display:flex'><div style='width:30px;aspect-ratio:1.5'><div id=a "
       "style='height:50%'></div><div style='height:40px'></div></div></div>",
       "a", {0, 0, 30, 10}},
      {"a definite flex height as tall as the content is the base",
       "<div style='display:flex;height:50px'><div style='width:30px;aspect-ratio:1.5'><div id=a "
       "style='height:50%'></div><div style='height:40px'></div></div></div>",
       "a", {0, 0, 30, 25}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// What a percentage-width box with an aspect ratio asks of its container carries the box's own
// height limits through the ratio; only a percentage of a container whose height is its own
// ratio's from an auto width (which these widths decide) acts as auto.
TEST(ReducedPages, RatioLimitsInContributionsUnderARatioContainer) {
  const Case cases[] = {
      {"a 201px max-height holds the 225px content to 150.75px",
       "<div id=a style='display:inline-block;aspect-ratio:16/9;vertical-align:top'><div "
       "style='width:35%;max-height:201px;aspect-ratio:3/4'><div style='width:225px'></div>"
       "</div></div>",
       "a", {0, 0, 150.75f, 84.797f}},
      {"a 50% max-height of that container acts as none",
       "<div id=a style='display:inline-block;aspect-ratio:16/9;vertical-align:top'><div "
       "style='width:35%;max-height:50%;aspect-ratio:3/4'><div style='width:225px'></div>"
       "</div></div>",
       "a", {0, 0, 225, 126.563f}},
      {"a set height under a percentage min-height of it gives the width",
       "<div id=a style='display:inline-block;aspect-ratio:4/3;vertical-align:top'><div "
       "style='width:25%;height:149px;min-height:85%;aspect-ratio:3/4'></div></div>",
       "a", {0, 0, 111.75f, 149}},
      {"a container of a set width has a definite ratio height: the item shrinks to fit",
       "<div style='width:784px'><div style='display:flex;width:15%;max-height:38px;"
       "aspect-ratio:3/4'><div id=a style='width:97%;height:198px;max-height:80%;"
       "margin:0 2px 23px 10%;aspect-ratio:2/1'></div></div></div>",
       "a", {11.75f, 0, 103.844f, 30.391f}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An atomic inline gives the line's min-content width its own min-content width (its
// max-content width is what the line's natural width takes).
TEST(ReducedPages, AtomicInlineGivesItsMinContentWidth) {
  const Case cases[] = {
      {"an inline-block of two floats asks for the wider float",
       "<div id=w style='width:min-content;height:20px'><div style='display:inline-block'>"
       "<div style='float:left;width:150px;height:5px'></div>"
       "<div style='float:left;width:150px;height:5px'></div></div></div>",
       "w", {0, 0, 150, 20}},
      {"an inline grid asks for its tracks' bases, its flexible tracks without their share",
       "<div id=w style='width:min-content;height:20px'><div style='display:inline-grid;"
       "grid-template-columns:1fr 0.5fr 98px auto'><div style='width:102px'></div></div></div>",
       "w", {0, 0, 200, 20}},
      {"so does it in a grid item whose aspect ratio gives a narrower width",
       "<div style='display:grid;grid-template-columns:75px minmax(12px,1fr)'><div id=w "
       "style='height:127px;aspect-ratio:1/2'><div style='display:inline-grid;"
       "grid-template-columns:1fr 0.5fr 98px auto'><div style='width:102px'></div></div></div>"
       "</div>",
       "w", {0, 0, 200, 127}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An atomic inline asks its line for its preferred width unbroken and for its minimum at the
// line's narrowest: a box sized to fit around it takes the room between the two.
TEST(ReducedPages, AtomicInlinesAskTheirLinesForTheirMinimum) {
  const Case cases[] = {
      {"an inline grid of 97px to 282px in a 262px inline block fills it",
       "<div style='width:262px'><div style='display:inline-block;vertical-align:top'><div id=a "
       "style='display:inline-grid;vertical-align:top;grid-template-columns:minmax(auto,141px) "
       "minmax(auto,141px)'><div style='width:97px'></div></div></div></div>",
       "a", {0, 0, 262, 0}},
      {"one of 97px to 238px takes its preferred width",
       "<div style='width:262px'><div style='display:inline-block;vertical-align:top'><div id=a "
       "style='display:inline-grid;vertical-align:top;grid-template-columns:2fr "
       "minmax(auto,141px)'><div style='width:97px'></div></div></div></div>",
       "a", {0, 0, 238, 0}},
      {"with padding and a bordered item",
       "<div style='width:262px'><div style='display:inline-block;vertical-align:top'><div id=a "
       "style='display:inline-grid;vertical-align:top;padding:12px 7px 5px 20px;"
       "grid-template-columns:2fr minmax(auto,141px)'><div style='width:81px;padding:0 4px 0 6px;"
       "border-style:solid'></div></div></div></div>",
       "a", {0, 0, 262, 23}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// A table's baseline is its first row's: that of the row's first cell aligned by the baseline
// that holds content, else the lowest bottom of the row's cells' content boxes, which a line
// around an inline table or grid then stands on.
TEST(ReducedPages, TableBaselineOfARowWithoutBaselineCells) {
  const Case cases[] = {
      {"a top-aligned cell: the line stands on the 100px table's bottom",
       "<div id=a style='font-size:16px'><div style='display:inline-table;height:100px'><div "
       "style='display:table-cell;"
       "vertical-align:top'><div style='display:inline-block;width:10px;height:10px'></div>"
       "</div></div></div>",
       "a", {0, 0, 800, 103}},
      {"a top-aligned cell's bottom padding lifts it",
       "<div id=a style='font-size:16px'><div style='display:inline-table;height:100px'><div "
       "style='display:table-cell;"
       "vertical-align:top;padding:5px 0 7px 0'><div style='display:inline-block;width:10px;"
       "height:10px'></div></div></div></div>",
       "a", {0, 0, 800, 100}},
      {"the lowest of two cells' content boxes",
       "<div id=a style='font-size:16px'><div style='display:inline-table;height:100px'><div "
       "style='display:table-cell;"
       "vertical-align:top;padding-bottom:20px'><div style='display:inline-block;width:10px;"
       "height:10px'></div></div><div style='display:table-cell;vertical-align:top'></div></div>"
       "</div>",
       "a", {0, 0, 800, 103}},
      {"an empty baseline-aligned cell does not count",
       "<div id=a style='font-size:16px'><div style='display:inline-table;height:100px'><div "
       "style='display:table-cell;"
       "vertical-align:top'><div style='display:inline-block;width:10px;height:10px'></div>"
       "</div><div style='display:table-cell;padding-bottom:20px'></div></div></div>",
       "a", {0, 0, 800, 103}},
      {"a baseline-aligned cell with a line gives it",
       "<div id=a style='font-size:16px'><div style='display:inline-table;height:100px'><div "
       "style='display:table-cell;"
       "vertical-align:top;padding-bottom:20px'><div style='display:inline-block;width:10px;"
       "height:10px'></div></div><div style='display:table-cell'><div style='display:"
       "inline-block;width:10px;height:10px'></div></div></div></div>",
       "a", {0, 0, 800, 100}},
      {"an inline grid's 181px table item of a top-aligned cell",
       "<div id=a style='font-size:16px'><div style='display:inline-grid;height:145px'><div "
       "style='display:table;"
       "height:181px'><div style='display:table-cell;vertical-align:top'><div "
       "style='display:inline-block'></div></div></div></div></div>",
       "a", {0, 0, 800, 184}},
      {"a baseline-aligned cell without a line: the bottom of its 20px block, not of the row",
       "<div id=a style='font-size:16px'><div style='display:inline-table;height:100px'><div "
       "style='display:table-cell'><div style='height:20px'></div></div></div></div>",
       "a", {0, 0, 800, 100}},
      {"and of a float in it",
       "<div id=a style='font-size:16px'><div style='display:inline-table;height:100px'><div "
       "style='display:table-cell'><div style='height:20px;float:left;width:10px'></div></div>"
       "</div></div>",
       "a", {0, 0, 800, 100}},
      {"an inline grid's stretched table item of an empty block stands on its top",
       "<div id=a style='font-size:16px'><div style='display:inline-grid;height:142px'><div "
       "style='display:table'><div></div></div></div></div>",
       "a", {0, 0, 800, 155}},
      {"a line after an empty block gives the cell its baseline",
       "<div id=a style='font-size:16px'><div style='display:inline-grid;height:142px'><div "
       "style='display:table'><div></div><div style='display:inline-block'></div></div></div>"
       "</div>",
       "a", {0, 0, 800, 142}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An automatic-layout table of an auto width asks for its columns' maximum however narrow the
// block it was laid out in: a percentage-width block measured for its content, or a grid item
// laid out in a narrow grid.
TEST(ReducedPages, TableAsksForItsColumnsMaximum) {
  const Case cases[] = {
      {"a percentage-width block around a cell of a set width asks for the cell's width",
       "<div id=w style='width:max-content;height:20px'><div style='width:20%'>"
       "<div style='display:table-cell;width:342px'></div></div></div>",
       "w", {0, 0, 342, 20}},
      {"so does such a grid item of its column",
       "<div style='display:grid;width:400px'><div id=p style='width:20%;grid-column:3'>"
       "<div style='display:table-cell;width:342px'></div></div></div>",
       "p", {38.6563f, 0, 72.2656f, 0}},
      {"an item fitted to its area fills the area its table's width passes",
       "<div style='display:grid;width:4px;justify-items:end'><div id=p><div "
       "style='display:table-cell;width:182px'></div></div><div style='width:176px'></div></div>",
       "p", {0, 0, 176, 0}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

// An item of an auto width with an aspect ratio in a wrapping column flex container asks the
// container's widths for its content's width: the height its line gives it does not go through
// the ratio there.
TEST(ReducedPages, WrappingColumnRatioItemAsksForItsContent) {
  const Case cases[] = {
      {"a flex basis gives the width nothing",
       "<div id=w style='width:max-content;height:20px'><div style='display:flex;"
       "flex-direction:column;flex-wrap:wrap'><div style='aspect-ratio:4/3;flex-basis:129px'>"
       "</div></div></div>",
       "w", {0, 0, 0, 20}},
      {"a line shorter than the content's width leaves it",
       "<div style='width:max-content'><div id=f style='display:flex;flex-direction:column;"
       "flex-wrap:wrap;max-height:245px'><div style='min-height:0;aspect-ratio:1/1'>"
       "<div style='width:398px'></div></div></div></div>",
       "f", {0, 0, 398, 245}},
  };
  expect_boxes(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace vellum::layout
