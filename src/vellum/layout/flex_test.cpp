/*
 * Loads small HTML and CSS pages into a LayoutPage, lays them out at a given width and checks the
 * resulting boxes in three ways. Tables of cases go through one runner that compares a single
 * element's border box with hand-computed numbers. Another test lays the same page out twice, with
 * and without the layout cache, and demands equal placements, so the uncached page supplies the
 * expected geometry. The last counts renders at two nesting depths to bound how the work grows. A
 * generator of nested containers feeds both the cache comparison and the render count.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

// The border box of an element relative to its parent's content box.
Position local(LayoutPage& p, std::string_view id) { return p.lx().border_box(p.box(id)); }

// One row of a case table. The strings are plain pointers, which suits the literals the tables are
// written with; a row owns nothing.
struct FlexCase {
  const char* name;
  const char* markup;
  const char* css;
  // One element is checked per row, so a layout where two items matter takes two rows with the
  // same markup and css, as the 125 and 175 pair does.
  const char* id;
  Position expected;  // border box within the container's content box
};

// The array has decayed to a pointer here, so the caller passes the count, taken with std::size
// while the type is still an array.
void run(const FlexCase* cases, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    const FlexCase& c = cases[k];
    // A new page for each case keeps styles and layout results of one case out of the next.
    LayoutPage p;
    p.load(c.markup, c.css);
    // The table cases set their container's width themselves, except the one on order, whose three
    // 10 px items fit easily in 500. The expected boxes therefore do not depend on this number.
    p.layout(500);
    const Position b = local(p, c.id);
    // EXPECT rather than ASSERT: a failing row prints its name and the box it got, and the rows
    // after it still run.
    EXPECT_EQ(b, c.expected) << c.name << ": " << b.x << " " << b.y << " " << b.width << " "
                             << b.height;
  }
}

// With two growing items the free space is 300 - 0 - 50 = 250, so each gains 125. When max-width
// stops the first at 100, the second gets all that is left: 50 + (300 - 100 - 50) = 200. A sum of
// grow factors below 1 hands out just that fraction of the space: 100 + 0.5 × 100 = 150.
TEST(FlexLayout, FlexibleLengths) {
  // In the shrink case both bases are 100 in a 100 px line, so equal factors take 50 from each. In
  // the wrapping case 20 + 150 exceeds 100, so b starts a second line at y 10 and shrinks from 150
  // to 100 there. Setting min-width to 0 keeps an automatic minimum out of these two results.
  const FlexCase cases[] = {
      {"grow 0.5 takes half of 100 px free", "<div id=c><div id=a></div></div>",
       "#c { display:flex; width:200px } #a { flex: 0.5 1 100px; height: 10px }", "a",
       {0, 0, 150, 10}},
      {"grow 1 on bases 0 and 50 in 300 px: 125 and 175 (first)",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; width:300px } div div { flex-grow:1; height:10px } #a { flex-basis:0 }"
       " #b { flex-basis:50px }",
       "a", {0, 0, 125, 10}},
      {"grow 1 on bases 0 and 50 in 300 px: 125 and 175 (second)",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; width:300px } div div { flex-grow:1; height:10px } #a { flex-basis:0 }"
       " #b { flex-basis:50px }",
       "b", {125, 0, 175, 10}},
      {"max-width 100 freezes the first, the second grows to 200",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; width:300px } div div { flex-grow:1; height:10px } #a { flex-basis:0;"
       " max-width:100px } #b { flex-basis:50px }",
       "b", {100, 0, 200, 10}},
      {"shrink -3 acts as 1", "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; width:100px } div div { height:10px; width:100px; min-width:0 }"
       " #a { flex-shrink:-3 }",
       "a", {0, 0, 50, 10}},
      {"basis -10px acts as auto", "<div id=c><div id=a></div></div>",
       "#c { display:flex; width:300px } #a { flex-basis:-10px; width:40px; height:10px }", "a",
       {0, 0, 40, 10}},
      {"an item wider than the line sits alone and shrinks",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; flex-wrap:wrap; width:100px } div div { height:10px; min-width:0 }"
       " #a { width:20px } #b { width:150px }",
       "b", {0, 10, 100, 10}},
  };
  run(cases, std::size(cases));
}

// The pair around 130 px brackets the tolerance of line breaking: a shortfall of 0.00005 px must
// be ignored and one of 0.01 px must break the line. Tightening or loosening the length
// comparisons beyond that range fails one of the two.
TEST(FlexLayout, LinesAndOrder) {
  // Stretching shares 60 - 3 × 10 = 30 px among three lines, which become 20 high, so the third
  // starts at 40. Under wrap-reverse the cross start is the bottom edge: packed there, the first
  // line lies at 100 - 10 = 90; packed at the other end, the second line takes 0 and the first 10.
  // An auto-height column has no free space to grow into.
  const FlexCase cases[] = {
      {"orders 2, 1, 1 put the first item last", "<div id=c><div id=a></div><div id=b></div>"
       "<div id=d></div></div>",
       "#c { display:flex } div div { width:10px; height:10px } #a { order:2 } #b,#d { order:1 }",
       "a", {20, 0, 10, 10}},
      {"129.99995 px holds 60 + 10 + 60 on one line",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; flex-wrap:wrap; column-gap:10px; width:129.99995px }"
       " div div { width:60px; height:10px; flex-shrink:0 }",
       "b", {70, 0, 60, 10}},
      {"129.99 px breaks them onto two lines", "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; flex-wrap:wrap; column-gap:10px; width:129.99px }"
       " div div { width:60px; height:10px; flex-shrink:0 }",
       "b", {0, 10, 60, 10}},
      {"align-content stretch adds 10 px to each of three lines",
       "<div id=c><div id=a></div><div id=b></div><div id=d></div></div>",
       "#c { display:flex; flex-wrap:wrap; width:100px; height:60px } div div { width:100px;"
       " height:10px; align-self:flex-start }",
       "d", {0, 40, 100, 10}},
      {"wrap-reverse flex-start packs lines at the cross end",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; flex-wrap:wrap-reverse; align-content:flex-start; width:100px;"
       " height:100px } div div { width:100px; height:10px }",
       "a", {0, 90, 100, 10}},
      {"wrap-reverse flex-end packs lines at the cross start",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; flex-wrap:wrap-reverse; align-content:flex-end; width:100px;"
       " height:100px } div div { width:100px; height:10px }",
       "a", {0, 10, 100, 10}},
      {"a column with auto height keeps hypothetical sizes", "<div id=c><div id=a></div>"
       "<div id=b></div></div>",
       "#c { display:flex; flex-direction:column; width:100px } div div { height:20px;"
       " flex-grow:1 }",
       "b", {0, 20, 100, 20}},
  };
  run(cases, std::size(cases));
}

// Main axis: space-evenly splits 100 - 2 × 20 = 60 px into three gaps of 20, so b starts at 20 +
// 20 + 20 = 60. Auto margins are served before justify-content: they take 40 px on each side and
// leave flex-end nothing to distribute. Overwide items make the free space negative, 100 - 120 =
// -20, and must not start at a negative offset.
TEST(FlexLayout, JustifyAndAlign) {
  const FlexCase cases[] = {
      {"space-between with one item is flex-start; row-reverse puts it at the end",
       "<div id=c><div id=a></div></div>",
       "#c { display:flex; flex-direction:row-reverse; justify-content:space-between;"
       " width:100px } #a { width:10px; height:10px }",
       "a", {90, 0, 10, 10}},
      {"space-around with overwide items starts them at the start edge, as the browser does",
       "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; justify-content:space-around; width:100px } div div { width:60px;"
       " height:10px; flex-shrink:0 }",
       "a", {0, 0, 60, 10}},
      {"right in a column acts as start", "<div id=c><div id=a></div></div>",
       "#c { display:flex; flex-direction:column; justify-content:right; height:100px;"
       " width:100px } #a { height:10px }",
       "a", {0, 0, 100, 10}},
      {"space-evenly", "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; justify-content:space-evenly; width:100px } div div { width:20px;"
       " height:10px }",
       "b", {60, 0, 20, 10}},
      {"auto main margins absorb the free space", "<div id=c><div id=a></div></div>",
       "#c { display:flex; justify-content:flex-end; width:100px } #a { width:20px; height:10px;"
       " margin-left:auto; margin-right:auto }",
       "a", {40, 0, 20, 10}},
      {"auto cross margins centre in the line", "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; width:100px } #a { width:20px; height:10px; margin:auto 0 }"
       " #b { width:20px; height:30px }",
       "a", {0, 10, 20, 10}},
      {"stretch takes the line's cross size", "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; width:100px } #a { width:20px } #b { width:20px; height:30px }", "a",
       {0, 0, 20, 30}},
      {"center", "<div id=c><div id=a></div><div id=b></div></div>",
       "#c { display:flex; align-items:center; width:100px } #a { width:20px; height:10px }"
       " #b { width:20px; height:30px }",
       "a", {0, 10, 20, 10}},
      {"baselines line up", "<div id=c><div id=a>x</div><div id=b>y</div></div>",
       "#c { display:flex; align-items:baseline; width:100px } #a { font-size:20px }"
       " #b { font-size:10px }",
       "b", {20, 8, 10, 10}},
  };
  run(cases, std::size(cases));
}

// An absolutely positioned child is no flex item, so the container has no lines and its auto
// height stays 0, yet the child is still placed: right:0 puts its 10 px box at 100 - 10 = 90.
TEST(FlexLayout, EmptyContainerAndPositionedChildren) {
  LayoutPage p;
  p.load("<div id=c><div id=a></div></div>",
         "#c { display:flex; position:relative; width:100px } #a { position:absolute; right:0;"
         " width:10px; height:10px }");
  p.layout(500);
  // ASSERT stops the test here, because the next line dereferences the records.
  ASSERT_TRUE(p.item("c").records);
  EXPECT_TRUE(p.item("c").records->flex_lines.empty());
  EXPECT_EQ(local(p, "a"), (Position{90, 0, 10, 10}));
  EXPECT_EQ(p.item("c").pos.height, 0);
}

// Flex containers nested `depth` deep, rows and columns in turn, each with two flexible items
// beside the next container; `extra` styles the innermost items.
std::string nested_flex(int depth, const std::string& extra = "") {
  std::string s = "<body>";
  // Even levels are rows and odd ones columns. The container's div stays open so that the next
  // level becomes its third child; extra goes to the first item of every level, and the second
  // item keeps its 30 px basis.
  for (int i = 0; i < depth; ++i)
    s += "<div style='display:flex;flex-direction:" + std::string(i % 2 ? "column" : "row") +
         ";padding:2px'><div style='flex:1;" + extra + "'>a" + std::to_string(i) +
         "</div><div style='flex:2 1 30px'>b</div>";
  // The items were closed as they were written, so one closing tag per level remains.
  for (int i = 0; i < depth; ++i) s += "</div>";
  return s + "</body>";
}

// The measurement slots and the sizing of flex items without laying them out must give the
// geometry that rendering every box afresh gives, whatever reads the containing block's height.
TEST(FlexLayout, CachedMeasurementsLayOutAsFreshRenders) {
  const struct {
    const char* name;
    // A std::string because some rows build their markup at run time with nested_flex, whose
    // result the row must own.
    std::string markup;
    const char* css;
  } cases[] = {
      {"nested rows and columns", nested_flex(7), ""},
      {"unbreakable items of fixed widths, borders and line breaks",
       nested_flex(6, "width:37px;border:3px solid;margin:1px 4px"),
       "div { text-align: center }"},
      {"columns of unbreakable lines in a narrow row",
       "<div id=c><div id=n><div>aaaaaaaa<br>bbbbbbbbbbbb<br>c</div><div><b>dddddd</b>"
       "<i style='vertical-align:super;font-size:20px'>e</i></div></div><div>ffffffff</div>"
       "</div>",
       "#c { display:flex; width:60px } #n { display:flex; flex-direction:column;"
       " align-items:baseline } #n > div { display:flex }"},
      {"columns of hyphenated words and inline boxes in a narrow row",
       "<div id=c><div id=n><div>aaaa-bbbb-cccc</div><div><b>dddddd</b><i>e</i></div></div>"
       "<div>ffffffff</div></div>",
       "#c { display:flex; width:30px } #n { display:flex; flex-direction:column }"},
      {"percentage heights under auto heights", nested_flex(5, "height:50%;min-height:10%"), ""},
      {"relative offsets in percent", nested_flex(5, "position:relative;top:10%"), ""},
      {"baseline-aligned nesting", nested_flex(5), "div { align-items: baseline }"},
      {"centred items and auto cross margins",
       "<div id=c><div id=a><div id=x>x y z</div></div><div id=b>b</div></div>",
       "#c { display:flex; width:120px } #a { display:flex; flex-direction:column;"
       " margin:auto 0; align-items:center } #b { align-self:flex-end; height:40px }"},
      {"percentage paddings and margins", nested_flex(5, "padding:0 5%;margin-left:3%"), ""},
      {"content wider than the container",
       "<div id=c><div>aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</div><div id=n>"
       "<div>x y z w v u t s r q p o n m l k j i h</div><div>b c</div></div></div>",
       "#c { display:flex } #n { display:flex; flex-direction:column; padding:0 3px }"},
      {"columns of wrapping rows",
       "<div id=c><div id=n><div>a b c d e f g h i j k l m n o p q r s t u v w x y z</div>"
       "<div>bb cc</div></div><div>dd</div></div>",
       "#c { display:flex; flex-direction:column } #n { display:flex; flex-wrap:wrap }"},
      {"wrapping columns with fixed heights",
       "<div id=c><div>aa bb</div><div>cc</div><div>dd ee ff</div></div>",
       "#c { display:flex; flex-flow:column wrap; height:30px } #c div { display:flex }"},
  };
  for (const auto& c : cases) {
    LayoutPage cached, fresh;
    cached.load(c.markup, c.css);
    fresh.load(c.markup, c.css);
    // Switched off before this page's first layout, so that no pass of it uses the cache.
    fresh.cx.switches.layout_cache = false;
    cached.layout(400);
    fresh.layout(400);
    EXPECT_EQ(cached.placements(), fresh.placements()) << c.name;
    // A second pass at another width and back again agrees too.
    cached.layout(250);
    // The cached page enters this pass after its layout at 400, so a measurement wrongly kept for
    // the old width would show up as a difference here.
    fresh.layout(250);
    EXPECT_EQ(cached.placements(), fresh.placements()) << c.name << " at 250";
  }
}

// Each item is laid out once per distinct context it meets, not once per way its ancestors
// reach it, and its content measurements do not follow every width its ancestors try: the
// renders of nested flex containers grow with a small power of the depth, not by a factor per
// level (eight levels made 93,737 renders when every level rendered its items 3-4 times; twenty
// made 238,046 when each measurement of an item was keyed by the width it was given; now ten
// make about 340 and twenty about 1,500).
TEST(FlexLayout, NestedContainersRenderPolynomiallyInTheDepth) {
  const int depths[] = {10, 20};
  uint64_t renders[2] = {};
  for (int k = 0; k < 2; ++k) {
    LayoutPage p;
    // Check mode renders every hit again, which would inflate the count measured below.
    p.cx.switches.layout_cache_check = p.check_caches = false;
    p.load(nested_flex(depths[k]));
    p.layout(800);
    renders[k] = p.st().render_count;
  }
  EXPECT_LT(renders[0], 600u);
  // Comparing depths bounds the growth itself: a factor below 6 for doubled depth means a power
  // under about 2.6, while merely doubling the renders per level would multiply them by 1,024 over
  // these ten levels.
  EXPECT_LT(renders[1], 6 * renders[0]);
  // Check mode: every measurement served at another width equals one made at that width, to
  // the bit (check mode renders every hit again, so deep nesting costs it a factor per level).
  LayoutPage p;
  p.cx.switches.layout_cache_check = p.check_caches = true;
  p.load(nested_flex(8));
  p.layout(800);
  // The second width gives measurements made during the 800 px pass a chance to be served again at
  // a different one.
  p.layout(640);
  EXPECT_EQ(p.st().cache_mismatches, 0u);
}

}  // namespace
}  // namespace vellum::layout
