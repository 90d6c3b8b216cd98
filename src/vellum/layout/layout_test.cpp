#include <gtest/gtest.h>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

// The border box of an element in document coordinates.
Position border(LayoutPage& p, std::string_view id) {
  return p.border_box(id);
}

// The rows below fill these fields by position, so a new field in the middle would shift the
// meaning of every row.
struct BoxCase {
  const char* name;
  const char* markup;
  const char* css;
  // Passed to layout() as the available width. A row with its own fixed-width wrapper gets its
  // numbers from the wrapper instead, which is why 500 appears beside boxes that resolve against
  // 200 or 300.
  float width;  // of the layout
  const char* id;
  // In the order x, y, width, height, and compared exactly, so rows should use numbers that floats
  // represent without rounding.
  Position expected;  // border box
};

TEST(BlockLayout, BoxSizesAndPositions) {
  // Some rows worked through: 10% of the 200 wide parent is 20, for the top margin too, leaving a
  // width of 180. A 300 wide box centred in 400 gets (400 - 300) / 2 = 50. Sibling margins of 20
  // and 30 after a 10 high box put the next at 10 + 30 = 40, not 60. A 250 wide box does not fit
  // in the 300 - 100 = 200 beside the float, so it drops to the float's bottom at 60. The root's
  // content is 500 wide, less 8 on both sides: 484.
  const BoxCase cases[] = {
      {"percent margins resolve against the width", "<div style='width:200px'><div id=b></div></div>",
       "#b { margin-left: 10%; margin-top: 10%; height: 5px }", 500, "b", {20, 20, 180, 5}},
      {"auto margins centre", "<div style='width:400px'><div id=b></div></div>",
       "#b { width: 300px; height: 1px; margin: 0 auto }", 500, "b", {50, 0, 300, 1}},
      {"auto margins of an overwide box are 0", "<div style='width:200px'><div id=b></div></div>",
       "#b { width: 300px; height: 1px; margin: 0 auto }", 500, "b", {0, 0, 300, 1}},
      {"a negative auto margin becomes 0",
       "<div style='width:100px'><div id=b></div></div>",
       "#b { width: 100px; height: 1px; margin-left: auto; margin-right: 30px }", 500, "b",
       {0, 0, 100, 1}},
      {"border-box width includes padding", "<div id=b></div>",
       "#b { box-sizing: border-box; width: 100px; padding: 10px; height: 50px }", 500, "b",
       {0, 0, 100, 50}},
      {"relative shift, left over right", "<div id=b></div><div id=n></div>",
       "#b { position: relative; left: 10px; right: 20px; top: 5px; height: 10px } #n { height: 1px }",
       500, "b", {10, 5, 500, 10}},
      {"the relative shift does not move the next sibling", "<div id=b></div><div id=n></div>",
       "#b { position: relative; top: 5px; height: 10px } #n { height: 1px }", 500, "n",
       {0, 10, 500, 1}},
      {"sibling margins collapse to the larger", "<div id=a></div><div id=b></div>",
       "div { height: 10px } #a { margin-bottom: 20px } #b { margin-top: 30px }", 500, "b",
       {0, 40, 500, 10}},
      {"a first child's margin collapses through its parent",
       "<div id=p><div id=b></div></div>", "#b { margin-top: 30px; height: 10px }", 500, "b",
       {0, 30, 500, 10}},
      {"a negative margin never collapses", "<div id=p style='height:50px'></div><div id=b></div>",
       "#b { margin-top: -10px; height: 10px }", 500, "b", {0, 40, 500, 10}},
      {"clear both starts below the floats",
       "<div id=f style='float:left;width:50px;height:60px'></div><div id=b></div>",
       "#b { clear: both; height: 10px }", 500, "b", {0, 60, 500, 10}},
      {"an overflow box sits beside a float",
       "<div style='width:300px'><div style='float:left;width:100px;height:60px'></div><div id=b></div></div>",
       "#b { overflow: hidden; height: 10px }", 500, "b", {100, 0, 200, 10}},
      {"a box too wide for the room goes below the float",
       "<div style='width:300px'><div style='float:left;width:100px;height:60px'></div><div id=b></div></div>",
       "#b { overflow: hidden; height: 10px; width: 250px }", 500, "b", {0, 60, 250, 10}},
      {"right to left aligns to the right",
       "<div style='width:300px;direction:rtl'><div id=b></div></div>",
       "#b { width: 100px; height: 1px }", 500, "b", {200, 0, 100, 1}},
      {"aspect ratio is a minimum height", "<div style='width:300px'><div id=b></div></div>",
       "#b { aspect-ratio: 2 }", 500, "b", {0, 0, 300, 150}},
      {"fit-content takes the content's width", "<div id=b>abc</div>",
       "#b { width: fit-content }", 500, "b", {0, 0, 30, 10}},
      {"the root's width leaves out its margins", "<div id=b></div>",
       "html { width: 500px; margin: 8px } #b { height: 1px }", 800, "b", {8, 8, 484, 1}},
      {"a 1e30 percentage clamps", "<div style='width:1e30px'><div id=b></div></div>",
       "#b { width: 100%; height: 1px }", 500, "b", {0, 0, 33554432, 1}},
      // A block-level text area keeps its columns' width (20 columns and the scroll bar).
      {"textarea rows", "<textarea id=b rows=5></textarea>", "textarea { display: block }", 500,
       "b", {0, 0, 215, 50}},
      {"textarea rows that do not parse give two", "<textarea id=b rows=x></textarea>",
       "textarea { display: block }", 500, "b", {0, 0, 215, 20}},
      {"textarea rows of zero give two", "<textarea id=b rows=0></textarea>",
       "textarea { display: block }", 500, "b", {0, 0, 215, 20}},
      {"huge textarea rows are bounded", "<textarea id=b rows=2147483647></textarea>",
       "textarea { display: block }", 500, "b", {0, 0, 215, 1048576}},
      {"img with a width keeps its ratio", "<img id=b src=pic.png>", "#b { display: block; width: 200px }",
       500, "b", {0, 0, 200, 150}},
      {"img of natural width 0 keeps its height", "<img id=b src=flat.png>",
       "#b { display: block; width: 200px }", 500, "b", {0, 0, 200, 30}},
      {"list item of no content is one line", "<ul><li id=b></li></ul>", "", 500, "b",
       {0, 0, 500, 10}},
  };
  for (const BoxCase& c : cases) {
    // A new page for each row keeps caches, ids and styles of one case out of the next.
    LayoutPage p;
    // Natural sizes are width, then height. A CSS width of 200 on the 400 x 300 image gives 200 *
    // 300 / 400 = 150. With a natural width of 0 there is no ratio to scale by, so the second
    // image stays 30 high.
    p.host.image_sizes["pic.png"] = {400, 300};
    p.host.image_sizes["flat.png"] = {0, 30};
    p.load(c.markup, c.css);
    p.layout(c.width);
    const Position b = border(p, c.id);
    // A failing row does not end the loop. The message names the row and prints the actual box,
    // since the line number is the same for all of them.
    EXPECT_EQ(b, c.expected) << c.name << ": " << b.x << " " << b.y << " " << b.width << " "
                             << b.height;
  }
}

TEST(BlockLayout, ParentTakesTheCollapsedMargin) {
  LayoutPage p;
  p.load("<div id=p><div id=c></div></div>", "#c { margin-top: 30px; height: 10px }");
  p.layout(300);
  // With no padding or border between them, the child's 30 becomes the parent's own top margin. It
  // must not be counted again in the parent's height, which stays 10 and not 40.
  EXPECT_EQ(p.item("p").margins.top, 30);
  EXPECT_EQ(p.item("p").pos.height, 10);
}

// Runs the alignment step alone on a finished layout. The content is 40 high in a box of 100, so
// 60 is free: the middle puts it at 30, the bottom at 60.
TEST(BlockLayout, VerticalAlignOfACellContent) {
  LayoutPage p;
  p.load("<div id=c><div id=k></div></div>", "#k { height: 40px } #c { height: 100px }");
  p.layout(300);
  Layout lx = p.lx();
  const RenderItemId c = p.box("c");
  struct Case {
    VerticalAlign va;
    float y;
  };
  for (const Case& k : {Case{VerticalAlign::Middle, 30}, Case{VerticalAlign::Bottom, 60}}) {
    // Written straight into the computed style with no dirty mark, which is enough here because no
    // further layout pass runs; the method reads the value when called.
    p.doc.el(p.by_id("c")).parts->css.vertical_align = k.va;
    lx.block_context_apply_vertical_align(c);
    EXPECT_EQ(p.item("k").pos.y, k.y);
    // The offset must be worked out from the content's size, not added to the present one: a
    // second middle would otherwise give 60. The bottom case tests this too, as it starts with the
    // content already at 30 and must end at 60, not 90.
    lx.block_context_apply_vertical_align(c);  // twice is once
    EXPECT_EQ(p.item("k").pos.y, k.y);
  }
}

TEST(LayoutPass, ASecondPassIsOneCacheHit) {
  LayoutPage p;
  // Counts renders, which check mode doubles on purpose.
  p.cx.switches.layout_cache_check = p.check_caches = false;
  p.load("<div><p>some words here</p><p>more</p></div>");
  const float first = p.layout(300);
  // Read before the next pass, because the count starts again there. More than one render shows
  // that the page had descendants for the root's cache to spare.
  const uint64_t renders = p.st().render_count;
  EXPECT_GT(renders, 1u);
  const uint64_t hits = p.st().cache_hits;
  const float second = p.layout(300);
  EXPECT_EQ(second, first);
  // Exactly one hit: the root answers for its whole subtree, so no descendant's cache is even
  // asked.
  EXPECT_EQ(p.st().cache_hits, hits + 1);
  EXPECT_EQ(p.st().render_count, 0u);
  // Another width lays out again.
  p.layout(200);
  EXPECT_GT(p.st().render_count, 0u);
}

TEST(LayoutPass, ViewportChangesBelowTheToleranceKeepTheEpoch) {
  LayoutPage p;
  // Counts renders, which check mode doubles on purpose.
  p.cx.switches.layout_cache_check = p.check_caches = false;
  p.load("<div>x</div>");
  p.layout(300);
  const uint64_t epoch = p.st().viewport_epoch;
  // The two steps lie on either side of the tolerance. The first must leave the epoch and the
  // caches alone; the second must raise the epoch by one and force renders although the layout
  // width is still 300.
  p.host.viewport.height += 0.00005f;
  p.layout(300);
  EXPECT_EQ(p.st().viewport_epoch, epoch);
  EXPECT_EQ(p.st().render_count, 0u);
  p.host.viewport.height += 0.001f;
  p.layout(300);
  EXPECT_EQ(p.st().viewport_epoch, epoch + 1);
  EXPECT_GT(p.st().render_count, 0u);
}

// Thirty blocks need far more than ten renders, so the second budget is certain to run out during
// the pass.
TEST(LayoutPass, TheBudgetStopsThePassAtTheNextRender) {
  for (uint64_t budget : {0u, 10u}) {
    LayoutPage p;
    std::string markup;
    for (int i = 0; i < 30; ++i) markup += "<div>x</div>";
    p.load(markup);
    p.st().render_budget = budget;
    p.layout(300);
    // A budget of 0 means no limit, not that no render is allowed.
    if (budget == 0) {
      EXPECT_FALSE(p.st().layout_aborted);
    } else {
      EXPECT_TRUE(p.st().layout_aborted);
      // The render that goes over the budget is counted before the pass stops, so a budget of 10
      // ends with a count of 11.
      EXPECT_EQ(p.st().render_count, budget + 1);
      // An aborted document does not lay out again.
      EXPECT_EQ(p.layout(300), 0);
    }
  }
}

TEST(LayoutPass, AStaircaseOfFloatsWalksFewBandsPerFloat) {
  LayoutPage p;
  std::string markup = "<div style='width:300px'>";
  // Widths climb from 1 to 290 and then start again at 1, while heights cycle from 1 to 7. In a
  // 300 wide container this makes rows of uneven depth, with many different float bottoms to step
  // past.
  for (int i = 0; i < 300; ++i)
    markup += "<div id=f" + std::to_string(i) + " style='float:left;width:" +
              std::to_string(1 + i % 290) + "px;height:" + std::to_string(1 + i % 7) +
              "px'></div>";
  p.load(markup + "</div>");
  // Every band step is charged like a render: the page fits a budget of a few per float.
  p.st().render_budget = 2000;
  p.layout(300);
  EXPECT_FALSE(p.st().layout_aborted);
  // No float starts above an earlier one, and none overlaps the one placed before it.
  float last_top = 0;
  for (int i = 0; i < 300; ++i) {
    const Position b = p.placement("f" + std::to_string(i));
    EXPECT_GE(b.y, last_top) << i;
    if (i > 0) {
      const Position a = p.placement("f" + std::to_string(i - 1));
      // Two boxes are apart when one ends before the other begins on either axis. Touching edges
      // count as apart: the first float spans 0 to 1, and the second may start at exactly 1.
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                         a.y + a.height <= b.y || b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << i;
    }
    last_top = b.y;
  }
}

// With size containment the box's size does not depend on its content, so a change inside it can
// be laid out again from that box alone, without involving its ancestors.
TEST(LayoutPass, SizeContainedBoundaryIsQueuedOnce) {
  LayoutPage p;
  p.load("<div id=o><div id=b><div><p id=deep>text</p></div></div><div id=s>x</div></div>",
         "#b { contain: size layout; width: 100px; height: 50px; overflow: hidden }");
  p.layout(300);
  Layout lx = p.lx();
  const ElementId deep = p.by_id("deep");
  // Marking walks up from the paragraph and stops at the contained box. The second mark must find
  // that box already queued instead of adding it again.
  lx.mark_element_layout_dirty(deep);
  lx.mark_element_layout_dirty(deep);
  // Must hold before the first entry is read in the next check, so it ends the test on failure.
  ASSERT_EQ(p.st().relayout_list.size(), 1u);
  EXPECT_TRUE(p.st().relayout_list[0] == p.box("b"));
  // The ancestors above the boundary keep their caches.
  EXPECT_TRUE(p.item("o").layout_cache.valid || !p.item("o").relayout_pending);
  EXPECT_FALSE(p.item("o").relayout_pending);
  const Position before = p.item("b").pos;
  // This pass empties the queue. The box stays at 100 x 50 in the same place, which is what allows
  // its neighbours to be left alone.
  p.layout(300);
  EXPECT_TRUE(p.st().relayout_list.empty());
  EXPECT_EQ(p.item("b").pos, before);
}

TEST(LayoutPass, AbsoluteBoxesAreNotCachedFromTheirLayoutInFlow) {
  LayoutPage p;
  p.load("<div id=a>abs</div>", "#a { position: absolute }");
  p.layout(300);
  Layout lx = p.lx();
  // Checks both the rule and its effect: the query refuses the cache for this box, and the
  // finished pass has left no valid entry on it.
  EXPECT_FALSE(lx.uses_layout_cache(p.box("a"), true));
  EXPECT_FALSE(p.item("a").layout_cache.valid);
}

TEST(LayoutPass, PositionedBoxesKeepTheirPlaceWhenTheirAncestorsAreServedFromCache) {
  // Laid out at 800, then at 100, then at 100 again: the third pass renders nothing, and every
  // pass places every box where a layout without caches puts it. Its cache hits are the root's
  // and, for a box laid out again at its placed size, that layout's.
  struct Case {
    const char* name;
    const char* markup;
    const char* css;
    // Rows that leave this out expect the root's hit alone.
    uint64_t hits = 1;
  };
  const Case cases[] = {
      {"a lone absolute box", "<div id=a>x</div>", "#a { position: absolute }"},
      {"a box fitted to a width wider than the one it wraps at in flow",
       "<div id=a>words that wrap at 100</div>", "#a { position: absolute }", 2},
      {"a height the insets make definite", "<div id=a>short</div>",
       "#a { position: absolute; top: 0; bottom: 0 }", 2},
      {"a static position on a centred line",
       "<div style='text-align:center'>some <span id=a>abs</span> words</div>",
       "#a { position: absolute }"},
      {"offsets and an auto width", "<div style='position:relative;height:40px'>"
       "<div id=a>stretched between its offsets</div></div>",
       "#a { position: absolute; left: 10px; right: 20%; top: 5px }"},
      {"a percentage height and the static top",
       "<div style='position:relative;height:60px'><p>first</p>"
       "<div id=a><div style='height:50%'>half</div></div></div>",
       "#a { position: absolute; height: 50%; right: 0 }"},
      {"nested positioned boxes", "<div><div id=a><p>in</p><div id=b>inner</div></div></div>",
       "#a { position: absolute; width: 50% } #b { position: absolute; right: 0 }"},
      {"a fixed box at its static position",
       "<div style='margin:10px 12px'><p>before</p><div id=a>fixed</div></div>",
       "#a { position: fixed }"},
      {"a fixed box at the foot of the viewport", "<p>before</p><div id=a>fixed</div>",
       "#a { position: fixed; bottom: 0 }"},
  };
  for (const Case& k : cases) {
    // Compares positions over the same widths as the counting run below. Going from 800 to 100
    // makes entries from the wide pass stale; repeating 100 then uses those the narrow pass
    // stored.
    testing::expect_cached_layouts_fresh(k.name, k.markup, k.css, {800.0f, 100.0f, 100.0f});
    LayoutPage p;
    // Counts renders, which check mode doubles on purpose.
    p.cx.switches.layout_cache_check = p.check_caches = false;
    p.load(k.markup, k.css);
    p.layout(800);
    p.layout(100);
    // Taken after the second pass, so that only hits of the third are counted.
    const uint64_t hits = p.st().cache_hits;
    p.layout(100);
    EXPECT_EQ(p.st().render_count, 0u) << k.name;
    EXPECT_EQ(p.st().cache_hits, hits + k.hits) << k.name;
  }
}

TEST(LayoutPass, BoxesAboveImagesAreCachedUntilAnImageSizeChanges) {
  // The host knows no size until an image is decoded; the boxes read it in their renders.
  struct Case {
    const char* name;
    const char* markup;
    const char* css;
    const char* image;
    const char* id;       // the box whose height follows the image
    // The inline image's line is 2 higher than the image, 30 + 2 = 32 and 15 + 2 = 17, and falls
    // back to the text's 10 without a size. The list item is as high as the larger of its line and
    // its marker: 10, 30, 15. The block image has no text to fall back on, so it is 0 high without
    // a size.
    float none, big, small;  // its border-box height without a size, at 40 x 30 and 20 x 15
  };
  const Case cases[] = {
      {"an inline image", "<div><p id=b>text <img src=pic.png> after</p></div><p>other</p>", "",
       "pic.png", "b", 10, 32, 17},
      {"a block image", "<div><img id=b src=pic.png></div>", "img { display: block }",
       "pic.png", "b", 0, 30, 15},
      {"a list marker image", "<ul><li id=b>x</li></ul>", "li { list-style-image: url(m.png) }",
       "m.png", "b", 10, 30, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutPage p;
    // Counts renders, which check mode doubles on purpose; check mode runs in the cases below.
    p.cx.switches.layout_cache_check = p.check_caches = false;
    p.load(c.markup, c.css);
    p.layout(300);
    EXPECT_EQ(border(p, c.id).height, c.none);
    p.layout(300);
    EXPECT_EQ(p.st().render_count, 0u) << "the root is a cache hit";
    // Nothing is marked dirty here: the new size in the host must by itself keep the next pass
    // from using the cached boxes, even the root's.
    p.host.image_sizes[c.image] = {40, 30};
    p.layout(300);
    EXPECT_GT(p.st().render_count, 0u);
    EXPECT_EQ(border(p, c.id).height, c.big);
    p.layout(300);
    EXPECT_EQ(p.st().render_count, 0u);
    // Check mode: the caches agree with fresh renders as the size changes again.
    p.cx.switches.layout_cache_check = p.check_caches = true;
    p.host.image_sizes[c.image] = {20, 15};
    // The first pass lays out with the new size; the second is the one that can be served from the
    // caches it filled.
    p.layout(300);
    p.layout(300);
    EXPECT_EQ(border(p, c.id).height, c.small);
  }
}

TEST(LayoutPass, CheckModeFindsNoMismatchOnItsOwnCaches) {
  LayoutPage p;
  p.cx.switches.layout_cache_check = true;
  p.load("<div><p>some words</p><div style='float:left;width:20px'>f</div><p>more text</p></div>");
  p.layout(300);
  p.layout(300);
  // Without any hit, the zero mismatches below would prove nothing, since there would have been no
  // cached result to compare.
  EXPECT_GT(p.st().cache_hits, 0u);
  EXPECT_EQ(p.st().cache_mismatches, 0u);
}

TEST(LayoutPass, CheckModeCountsAStaleCache) {
  // A change that nobody marked: every cached box around it is stale. The root always keeps a
  // cache; body and the div only as in-flow blocks of a context without floats.
  for (const bool blocks : {true, false}) {
    LayoutPage p;
    p.cx.switches.layout_cache_check = true;
    p.cx.switches.block_layout_cache = blocks;
    p.load("<div id=a>words</div>");
    // Off because this test wants the mismatches to occur and counts them itself.
    p.check_caches = false;
    p.layout(300);
    // The style changes but no dirty mark follows, so the caches still describe a 10 high line of
    // text while a fresh render gives 77.
    p.doc.el(p.by_id("a")).parts->css.height = px_length(77);
    p.layout(300);
    // With block caches on, the root, body and the div each hold an outdated entry, which makes 3.
    // With them off, only the root has one.
    EXPECT_EQ(p.st().cache_mismatches, blocks ? 3u : 1u) << blocks;
  }
}

TEST(DocumentSize, ExtentsAndScrollViews) {
  LayoutPage p;
  p.load("<div id=s><div id=tall></div></div><div id=h><div id=wide></div></div>",
         "#s { overflow: auto; height: 50px } #tall { height: 200px }"
         "#h { overflow: hidden; width: 100px; height: 10px } #wide { width: 900px; height: 500px }");
  p.layout(300);
  // Content clipped or scrolled inside a box does not enlarge the document: the 900 wide child is
  // left out of the width, and the height is 50 + 10 = 60, without the 200 and 500 of the inner
  // boxes.
  EXPECT_EQ(p.st().document_width, 300);
  EXPECT_EQ(p.st().document_height, 60);
  // The scroll view is optional, so its presence is settled before it is dereferenced.
  ASSERT_TRUE(p.item("s").scroll_view);
  EXPECT_EQ(p.item("s").scroll_view->content_height, 200);
  EXPECT_EQ(p.item("s").scroll_view->scroll_top, 0);
  // A scrolled container moves its content up; a shrinking one clamps its offset.
  p.item("s").scroll_view->scroll_top = 100;
  EXPECT_EQ(p.placement("tall").y, -100);
  p.doc.el(p.by_id("tall")).parts->css.height = px_length(80);
  // Needed because the style was written directly. Without the mark the cached 200 high content
  // would be used again and the offset would have no reason to change.
  p.lx().mark_element_layout_dirty(p.by_id("tall"));
  p.layout(300);
  // Content of 80 in a 50 high box can scroll by 80 - 50 = 30 at most, so the old offset of 100 is
  // cut to 30.
  EXPECT_EQ(p.item("s").scroll_view->scroll_top, 30);
}

TEST(Geometry, FragmentsOfAnInlineOverThreeLines) {
  LayoutPage p;
  // A line of 50 holds five characters. Two words with their space need 90, so each four-letter
  // word gets its own line, at 0, 10 and 20.
  p.load("<div style='width:50px'><span id=s>aaaa bbbb cccc</span></div>");
  p.layout(300);
  std::vector<Position> boxes;
  Layout lx = p.lx();
  // Calls back once for each line's fragment, from the top down, rather than once with a box
  // around all three.
  lx.get_rendering_boxes(p.box("s"), [&](const Position& b) { boxes.push_back(b); });
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].y, 10);
  EXPECT_EQ(boxes[2].y, 20);
}

TEST(Geometry, DeepNestingStaysWithinTheStack) {
  LayoutPage p;
  std::string markup;
  // The tags are left open, so each pair nests inside the one before, 252 elements deep, with a
  // block inside an inline at every step.
  for (int i = 0; i < 126; ++i) markup += "<span>a<div>";
  markup += "x";
  p.load(markup);
  p.layout(500);
  EXPECT_FALSE(p.st().layout_aborted);
  // Shows that the deep tree was really laid out and that the pass did not merely end early with
  // nothing.
  EXPECT_GT(p.st().document_height, 0);
}

}  // namespace
}  // namespace vellum::layout

namespace vellum::layout {
namespace {

TEST(Floats, UpdateFloatsMovesOnlyTheFloatsOfTheMovedBox) {
  testing::LayoutPage p;
  p.load("<div id=a><div id=fa style='float:left;width:10px;height:10px'></div></div>"
         "<div id=b><div id=fb style='float:right;width:10px;height:10px'></div></div>");
  p.layout(300);
  Layout lx = p.lx();
  // Filled by hand instead of by the layout pass, so the starting positions are known: both floats
  // begin at 0.
  FormattingContext fc;
  for (const char* id : {"fa", "fb"}) {
    FloatBox f;
    // These tie the hand-made float to a real box of the page, which lets update_floats tell the
    // floats inside the moved box from the rest.
    f.item = p.box(id);
    f.element = p.by_id(id);
    f.pos = {0, 0, 10, 10};
    f.float_side = std::string_view(id) == "fa" ? ElementFloat::Left : ElementFloat::Right;
    fc.add_float(f);
  }
  lx.update_floats(fc, p.box("a"), 20);
  EXPECT_EQ(fc.left_floats[0].pos.y, 20);
  EXPECT_EQ(fc.right_floats[0].pos.y, 0);
  // After the shift the left float covers 20 to 30, so a line at 25 starts at its right edge, 10.
  // At its old place, 0 to 10, it would not have reached that line.
  EXPECT_EQ(fc.get_line_left(25), 10);
}

}  // namespace
}  // namespace vellum::layout

namespace vellum::layout {
namespace {

TEST(LayoutPass, MeasurementsAreServedFromTheirTwoSlots) {
  testing::LayoutPage p;
  p.cx.switches.layout_cache_check = p.check_caches = false;
  p.load("<div id=m style='overflow:hidden'>some words to measure</div>");
  p.layout(300);
  Layout lx = p.lx();
  // Builds the constraints for one measurement. Only the width varies; no minimum or maximum
  // applies, so any difference in the results comes from the width.
  auto at = [](float w) {
    ContainingBlockContext c;
    c.depth = 1;
    c.width = {w, LengthKind::Absolute};
    c.min_width = c.max_width = c.min_height = c.max_height = {0, LengthKind::None};
    return c;
  };
  float h100 = 0, h50 = 0, again = 0;
  lx.measure_cached(p.box("m"), at(100), nullptr, 0, 0, false, &h100);
  // A second width fills the other slot. If there were only one, this call would push out the
  // result for 100 and the repeat below would miss.
  lx.measure_cached(p.box("m"), at(50), nullptr, 0, 0, false, &h50);
  const uint64_t hits = p.st().cache_hits;
  lx.measure_cached(p.box("m"), at(100), nullptr, 0, 0, false, &again);
  EXPECT_EQ(p.st().cache_hits, hits + 1);
  EXPECT_EQ(again, h100);
  // The narrower width wraps more: ten characters a line give "some words" and "to measure", while
  // five put each of the four words on its own line.
  EXPECT_GT(h50, h100);
  // A dirty mark empties both slots.
  lx.mark_layout_dirty(p.box("m"));
  // The same width as before, but it has to be measured afresh, so the hit count does not move.
  lx.measure_cached(p.box("m"), at(100), nullptr, 0, 0, false, &again);
  EXPECT_EQ(p.st().cache_hits, hits + 1);
}

}  // namespace
}  // namespace vellum::layout
