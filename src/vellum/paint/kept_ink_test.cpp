// Kept ink: after style changes, layout passes and scrolls, the ink painting kept for every box
// equals the ink computed from scratch.
#include <gtest/gtest.h>

#include <random>

#include "vellum/layout/hit.h"
#include "vellum/layout/testing/page_corpus.h"
#include "vellum/paint/paint.h"
#include "vellum/paint/testing/paint_page.h"

namespace vellum::paint {
namespace {

using testing::PaintPage;

// Changes of a style attribute: paint-only ones, geometry, ink reach (shadows, outlines,
// filters, transforms, list markers, text shadows), positioning, overflow and scrolling.
constexpr const char* kChanges[] = {
    "background-color:#abcdef",
    "color:red",
    "margin-top:13px",
    "padding:5px 9px",
    "width:60%",
    "height:40px",
    "border:4px solid red",
    "box-shadow:3px 3px 9px red",
    "box-shadow:inset 0 0 20px blue",
    "outline:2px solid blue;outline-offset:3px",
    "filter:blur(3px)",
    "transform:rotate(15deg)",
    "transform:translate(10px,5px) scale(1.5)",
    "transform-origin:0 0;transform:skewX(10deg)",
    "position:relative;left:7px;top:-3px",
    "position:absolute;left:20px;top:30px",
    "position:sticky;top:0",
    "float:left;width:100px",
    "font-size:25px",
    "line-height:40px",
    "text-shadow:2px 2px 4px red",
    "overflow:hidden;height:30px",
    "overflow:scroll;height:50px",
    "white-space:nowrap",
    "list-style-type:square",
    "opacity:0.5",
    "",
};

// A page with every kind of box: floats, inline boxes over lines, a table, flex and grid
// containers, positioned and transformed boxes, lists and a scroller.
constexpr const char* kMixed =
    "<html><body><div id=a style='float:left;width:120px'>float <b>bold</b> text</div>"
    "<p>Some <span style='border:1px solid'>inline <i>nested</i> text</span> over several lines"
    " of a paragraph that wraps <img width=30 height=20> at the width.</p>"
    "<table border=1><tr><td>one</td><td rowspan=2>two</td></tr><tr><td>three</td></tr></table>"
    "<div style='display:flex;gap:4px'><div>f1</div><div style='flex:1'>f2 longer</div></div>"
    "<div style='display:grid;grid-template-columns:1fr 2fr'><div>g1</div><div>g2</div>"
    "<div>g3</div></div><ul><li>first<li>second<ol><li>inner</ol></ul>"
    "<div style='position:relative'><div style='position:absolute;right:0;top:5px'>abs</div>"
    "rel</div><div style='overflow:auto;height:40px'><div style='height:200px'>tall</div></div>"
    "<div style='transform:rotate(3deg)'>turned <span>text</span></div>"
    "<div style='display:inline-block;width:50px'>ib</div> after</body></html>";

void check_after_random_changes(const std::string& markup, int rounds, uint32_t seed) {
  PaintPage p;
  p.load(markup, "", 640);
  const std::vector<ElementId> tags = vellum::testing::restylable_elements(p.doc);
  ASSERT_FALSE(tags.empty());
  std::mt19937 rng(seed);
  std::string why;
  // The first frame fills the cache.
  p.paint(Position{0, 0, 640, 480}, true);
  ASSERT_TRUE(p.painter().kept_ink_matches(&why)) << why;
  for (int round = 0; round < rounds; ++round) {
    vellum::testing::restyle_randomly(p.doc, p.names, p.cx, tags, kChanges, rng);
    layout::Layout lx(p.doc, p.cx);
    lx.layout_document(rng() % 4 == 0 ? 560 : 640);
    // Scroll a scroller now and then.
    if (rng() % 3 == 0) {
      layout::LayoutState& st = layout::layout_state(p.doc);
      for (uint32_t slot = 0; slot < st.tree.items.size(); ++slot) {
        const layout::RenderItem& r = st.tree.items[slot];
        if (!r.alive || !r.scroll_view) continue;
        layout::Hit(lx).scroll_to({slot, r.generation}, 0, static_cast<float>(rng() % 60));
      }
    }
    p.paint(Position{0, 0, 640, 480}, true);
    ASSERT_TRUE(p.painter().kept_ink_matches(&why)) << "round " << round << ": " << why;
  }
}

TEST(KeptInk, EqualsInkFromScratchAfterRandomChanges) {
  for (uint32_t seed = 1; seed <= 6; ++seed) check_after_random_changes(kMixed, 25, seed);
}

TEST(KeptInk, TablesEqualInkFromScratch) {
  for (uint32_t seed = 1; seed <= 6; ++seed)
    check_after_random_changes(vellum::testing::kTablesPage, 25, seed);
}

TEST(KeptInk, EqualsInkFromScratchOverThePageCorpus) {
  const size_t pages = vellum::testing::for_each_corpus_page(
      "pages", [](const auto& path, const std::string& markup) {
        SCOPED_TRACE(path.filename().string());
        check_after_random_changes(markup, markup.size() > 200000 ? 2 : 10, 7);
      });
  EXPECT_GE(pages, 9u) << "pages missing from testdata/pages";
}

TEST(KeptInk, PaintOnlyChangeKeepsTheInkOfOtherBoxes) {
  PaintPage p;
  p.load("<html><body><div id=a>one</div><div id=b style='height:50px;overflow:hidden;"
         "padding:2px'><p id=c>two</p></div></body></html>");
  p.paint(Position{0, 0, 800, 600}, true);
  layout::LayoutState& st = layout::layout_state(p.doc);
  const uint32_t touched_b = st.tree.item(p.box("b")).ink_touch;
  const uint32_t touched_c = st.tree.item(p.box("c")).ink_touch;
  p.doc.set_attr(p.names, p.by_id("a"), "style", "background-color:red");
  p.doc.compute_styles(p.cx, p.by_id("a"), false);
  layout::Layout(p.doc, p.cx).layout_document(800);
  // No layout: the restyled box and its ancestors are marked, the sibling and its content not.
  EXPECT_EQ(st.render_count, 0u);
  EXPECT_GT(st.tree.item(p.box("a")).ink_touch, touched_b);
  EXPECT_EQ(st.tree.item(p.box("b")).ink_touch, touched_b);
  EXPECT_EQ(st.tree.item(p.box("c")).ink_touch, touched_c);
  std::string why;
  EXPECT_TRUE(p.painter().kept_ink_matches(&why)) << why;
  // A box shadow is painting's alone too, and reaches further: the kept ink grows with it.
  p.doc.set_attr(p.names, p.by_id("a"), "style", "box-shadow:0 0 30px red");
  p.doc.compute_styles(p.cx, p.by_id("a"), false);
  layout::Layout(p.doc, p.cx).layout_document(800);
  EXPECT_EQ(st.render_count, 0u);
  EXPECT_TRUE(p.painter().kept_ink_matches(&why)) << why;
  EXPECT_LE(p.painter().ink(p.box("a"), false).x1, -60);
  // Paint-only restyles without a layout in between keep the list of restyled elements bounded.
  for (int i = 0; i < 5000; ++i) {
    for (const char* id : {"a", "c"}) {
      p.doc.set_attr(p.names, p.by_id(id), "style", i % 2 ? "background-color:red" : "background-color:blue");
      p.doc.compute_styles(p.cx, p.by_id(id), false);
    }
  }
  EXPECT_LE(p.doc.restyled_for_paint.size(), 2 * p.doc.size() + 17);
  layout::Layout(p.doc, p.cx).layout_document(800);
  EXPECT_TRUE(p.doc.restyled_for_paint.empty());
  EXPECT_TRUE(p.painter().kept_ink_matches(&why)) << why;
}

}  // namespace
}  // namespace vellum::paint
