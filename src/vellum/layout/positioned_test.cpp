/*
 * Checks where positioned boxes end up: which box holds them and in what order, what rectangle and
 * margins they get, which layout passes move them, and how far a sticky box shifts. Each test
 * loads markup into a LayoutPage, lays it out at a given width, then reads the results from the
 * page's items and layout state. Three tests are driven by tables and build a new page per row, so
 * nothing carries over between cases. The two about fixed boxes instead run further passes on one
 * page, where each step depends on what the previous one left behind.
 */
#include <gtest/gtest.h>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

Position border(LayoutPage& p, std::string_view id) {
  return p.border_box(id);
}

// The ids of the boxes in a box's positioned list, in order.
std::string positioned_ids(LayoutPage& p, std::string_view id) {
  // The list is read as layout stored it, without sorting, so the string exposes the layout's own
  // order. A box whose element has no id shows up as "?" instead of being dropped.
  std::string out;
  for (RenderItemId b : p.item(id).positioned) {
    if (!out.empty()) out += ",";
    out += std::string(p.doc.get_attr(p.st().tree.item(b).element, "id").value_or("?"));
  }
  return out;
}

TEST(PositionedLayout, ContainingBlocksAndZOrder) {
  struct Case {
    const char* name;
    const char* markup;
    // Id of the box whose positioned list is read, which need not be the parent: in the
    // static-parent row #a sits inside #s but must be listed under #r.
    const char* holder;
    const char* expected;
  };
  // In the 3.9 row #a comes first in the markup. Comparing fractions would put 3 before 3.9 and
  // give "b,a"; cut to 3 the two tie, and document order gives "a,b".
  const Case cases[] = {
      {"z-index 5 then 1 sort to (1, 5)",
       "<div id=r style='position:relative'><div id=a style='position:absolute;z-index:5'></div>"
       "<div id=b style='position:absolute;z-index:1'></div></div>",
       "r", "b,a"},
      {"equal z-index keeps document order",
       "<div id=r style='position:relative'><div id=a style='position:absolute;z-index:2'></div>"
       "<div id=b style='position:absolute;z-index:2'></div></div>",
       "r", "a,b"},
      {"z-index 3.9 orders as 3",
       "<div id=r style='position:relative'><div id=a style='position:absolute;z-index:3.9'></div>"
       "<div id=b style='position:absolute;z-index:3'></div></div>",
       "r", "a,b"},
      {"a static parent hands the box to the relative grandparent",
       "<div id=r style='position:relative'><div id=s><div id=a style='position:absolute'></div>"
       "</div></div>",
       "r", "a"},
      {"a transformed static parent is the containing block",
       "<div id=r style='position:relative'><div id=s style='transform:scale(2)'>"
       "<div id=a style='position:absolute'></div></div></div>",
       "s", "a"},
      {"layout containment makes a containing block",
       "<div id=s style='contain:layout'><div id=a style='position:fixed'></div></div>", "s", "a"},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(c.markup);
    p.layout(500);
    EXPECT_EQ(positioned_ids(p, c.holder), c.expected) << c.name;
  }
}

TEST(PositionedLayout, Placement) {
  struct Case {
    const char* name;
    const char* markup;
    const char* css;
    Position expected;  // border box of #a
    // Used margins expected on #a after layout; rows that leave them out expect 0.
    float margin_left = 0, margin_right = 0;
  };
  // With both offsets and the width set, auto margins share what is left: 300 - 10 - 10 - 100 =
  // 180, so 90 each and x = 10 + 90 = 100. In the 100px container the rest is -20; instead of -10
  // each, the left margin stays 0 and the right takes all of it, keeping x at 10. In the padding
  // row the reference width is 300 + 2 * 10 = 320, hence x = 320 - 50 = 270.
  const Case cases[] = {
      {"auto margins share 180 as 90 and 90",
       "<div style='position:relative;width:300px;height:100px'><div id=a></div></div>",
       "#a { position:absolute; left:10px; right:10px; width:100px; height:10px; margin:0 auto }",
       {100, 0, 100, 10}, 90, 90},
      {"a negative half gives margins 0 and -20",
       "<div style='position:relative;width:100px;height:100px'><div id=a></div></div>",
       "#a { position:absolute; left:10px; right:10px; width:100px; height:10px; margin:0 auto }",
       {10, 0, 100, 10}, 0, -20},
      {"left and right stretch an auto width",
       "<div style='position:relative;width:300px;height:100px'><div id=a></div></div>",
       "#a { position:absolute; left:10px; right:20px; top:5px; bottom:5px }", {10, 5, 270, 90}},
      {"right and bottom place against the far edges",
       "<div style='position:relative;width:300px;height:100px'><div id=a></div></div>",
       "#a { position:absolute; right:0; bottom:0; width:50px; height:20px }", {250, 80, 50, 20}},
      {"offsets resolve against the padding box",
       "<div style='position:relative;width:300px;height:100px;padding:10px'><div id=a></div></div>",
       "#a { position:absolute; right:0; top:0; width:50px; height:20px }", {270, 0, 50, 20}},
      {"a max-width caps the stretched width",
       "<div style='position:relative;width:300px;height:100px'><div id=a></div></div>",
       "#a { position:absolute; left:0; right:0; max-width:50%; height:1px }", {0, 0, 150, 1}},
      {"auto offsets keep the static position",
       "<div style='position:relative;width:300px'><div style='height:30px'></div><div id=a></div></div>",
       "#a { position:absolute; width:10px; height:10px }", {0, 30, 10, 10}},
      {"a shrink-to-fit width", "<div style='position:relative;width:300px'><div id=a>abc</div></div>",
       "#a { position:absolute; left:5px }", {5, 0, 30, 10}},
      {"fixed boxes use the viewport", "<div style='height:10px'></div><div id=a></div>",
       "#a { position:fixed; right:0; bottom:0; width:10px; height:10px }", {790, 590, 10, 10}},
      {"absolute under the static root uses the viewport", "<div id=a></div>",
       "#a { position:absolute; bottom:0; height:10px; width:10px }", {0, 590, 10, 10}},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    // The viewport is deliberately wider than the 500 layout width, so x = 800 - 10 = 790 in the
    // fixed row can only come from the viewport. It is set before the layout that reads it.
    p.host.viewport = {0, 0, 800, 600};
    p.load(c.markup, c.css);
    p.layout(500);
    const Position b = border(p, "a");
    // The comparison is exact, so the table's numbers are chosen to come out whole; the message
    // prints the actual rectangle.
    EXPECT_EQ(b, c.expected) << c.name << ": " << b.x << " " << b.y << " " << b.width << " "
                             << b.height;
    EXPECT_EQ(p.item("a").margins.left, c.margin_left) << c.name;
    EXPECT_EQ(p.item("a").margins.right, c.margin_right) << c.name;
  }
}

TEST(PositionedLayout, FixedOnlyAndNoFixedPasses) {
  LayoutPage p;
  p.host.viewport = {0, 0, 800, 600};
  p.load("<div id=f></div><div id=a></div>",
         "#f { position:fixed; top:5px; left:5px; width:10px; height:10px }"
         "#a { position:absolute; top:20px; left:20px; width:10px; height:10px }");
  p.layout(500);
  // An assert, since the next line indexes the first entry and must not run on an empty list. Only
  // #f is recorded; the absolute #a is not.
  ASSERT_EQ(p.st().fixed_boxes.size(), 1u);
  EXPECT_EQ(p.st().fixed_boxes[0], (Position{5, 5, 10, 10}));
  // Move both boxes away; FixedOnly places only the fixed one and refills the list.
  p.item("f").pos.x = p.item("a").pos.x = 400;
  p.lx().layout_document_as(RenderType::FixedOnly, 500);
  EXPECT_EQ(p.item("f").pos.x, 5);
  EXPECT_EQ(p.item("a").pos.x, 400);
  // Still one entry: the pass replaces the entry from the full layout rather than adding a second.
  EXPECT_EQ(p.st().fixed_boxes.size(), 1u);
  // At a new width (the boxes above them are laid out again, not served from their caches).
  p.item("f").pos.x = p.item("a").pos.x = 400;
  // The list holds an entry from the pass before, so finding it empty afterwards shows that this
  // pass clears it.
  p.lx().layout_document_as(RenderType::NoFixed, 450);
  EXPECT_EQ(p.item("a").pos.x, 20);
  // The main render left the fixed box at its static position; nothing placed it.
  EXPECT_EQ(p.item("f").pos.x, 0);
  EXPECT_TRUE(p.st().fixed_boxes.empty());
}

TEST(PositionedLayout, FixedOnlyPassesKeepAStaticPosition) {
  // A fixed box without offsets stands at its static position inside a box with margins; passes
  // that place the fixed boxes alone (scrolling) put it there again, not shifted by the margins.
  LayoutPage p;
  // The margins must be nonzero, or a pass that wrongly added them would go unnoticed. The
  // paragraph puts the static position below the top of the container.
  p.load("<div style='margin:10px 12px'><p>before</p><div id=f>fixed</div></div>",
         "#f { position:fixed }");
  p.layout(500);
  // The full layout's result is the reference for both later passes.
  const Position placed = p.placement("f");
  // Two passes, so that a shift which builds up from one pass to the next is caught as well.
  for (int pass = 0; pass < 2; ++pass) {
    p.lx().layout_document_as(RenderType::FixedOnly, 500);
    EXPECT_EQ(p.placement("f"), placed) << "pass " << pass;
  }
}

TEST(PositionedLayout, StickyOffsets) {
  struct Case {
    const char* name;
    const char* markup;
    // Scroll offset given to #s, if the markup has one.
    float scroll;
    // Expected vertical move of #a, the second value of the pair that sticky_offset returns.
    float dy;
  };
  // In the first row #a starts 20 below the scroller's top, so a scroll of 50 moves it 50 - 20 =
  // 30. In the second, a scroll of 200 would ask for 180, but the 60px parent leaves only 60 - 20
  // - 10 = 30 below the box.
  const Case cases[] = {
      {"top 0 in a scroller scrolled by 50 moves by 50 less its distance",
       "<div id=s style='overflow:auto;height:100px'><div style='height:300px'>"
       "<div style='height:20px'></div><div id=a style='position:sticky;top:0;height:10px'></div>"
       "</div></div>",
       50, 30},
      {"never past the end of its parent",
       "<div id=s style='overflow:auto;height:100px'><div style='height:60px'>"
       "<div style='height:20px'></div><div id=a style='position:sticky;top:0;height:10px'></div>"
       "</div><div style='height:500px'></div></div>",
       200, 30},
      {"no scrolling ancestor, no move",
       "<div style='height:300px'><div id=a style='position:sticky;top:0;height:10px'></div></div>",
       50, 0},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(c.markup);
    p.layout(500);
    if (c.dy != 0 || c.scroll != 0) {
      // Searching the document first means #s is looked up only where it exists; the last row has
      // no such element, so its scroll value is never applied.
      for (ElementId e = 0; e < p.doc.size(); ++e)
        if (p.doc.get_attr(e, "id") == std::string_view("s")) {
          RenderItem& s = p.item("s");
          // A scroll view that layout already made is kept; one is created only if absent. The
          // scroll is set after layout, and no further layout runs before the offset is asked for.
          if (!s.scroll_view) s.scroll_view = std::make_unique<ScrollView>();
          s.scroll_view->scroll_top = c.scroll;
        }
    }
    EXPECT_EQ(p.lx().sticky_offset(p.box("a")).second, c.dy) << c.name;
  }
}

}  // namespace
}  // namespace vellum::layout
