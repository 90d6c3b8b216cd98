// The document size kept across passes: after style changes, passes at other widths and
// scrolls, the kept extents give the document size and scroll views of a walk from scratch,
// and a pass that changed one box walks only its branch.
#include <gtest/gtest.h>

#include <random>

#include "vellum/layout/testing/layout_page.h"
#include "vellum/layout/testing/page_corpus.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

// Changes of a style attribute: geometry, positioning, overflow, visibility and fixed boxes.
constexpr const char* kChanges[] = {
    "background-color:#abcdef",
    "margin-top:13px",
    "padding:5px 9px",
    "width:60%",
    "width:1200px",
    "height:40px",
    "border:4px solid red",
    "position:relative;left:7px;top:-3px",
    "position:absolute;left:20px;top:900px",
    "position:fixed;right:0;bottom:0;width:50px",
    "position:sticky;top:0",
    "float:left;width:100px",
    "font-size:25px",
    "line-height:40px",
    "overflow:hidden;height:30px",
    "overflow:scroll;height:50px",
    "overflow:auto;width:50px",
    "visibility:hidden",
    "display:none",
    "white-space:nowrap",
    "margin-left:-40px",
    "contain:paint",
    "",
};

constexpr const char* kMixed =
    "<html><body><div id=a style='float:left;width:120px'>float <b>bold</b> text</div>"
    "<p>Some <span style='border:1px solid'>inline <i>nested</i> text</span> over several lines"
    " of a paragraph that wraps <img src=pic.png width=30 height=20> at the width.</p>"
    "<table border=1><tr><td>one</td><td rowspan=2>two</td></tr><tr><td>three</td></tr></table>"
    "<div style='display:flex;gap:4px'><div>f1</div><div style='flex:1'>f2 longer</div></div>"
    "<div style='display:grid;grid-template-columns:1fr 2fr'><div>g1</div><div>g2</div>"
    "<div>g3</div></div><ul><li>first<li>second<ol><li>inner</ol></ul>"
    "<div style='position:relative'><div style='position:absolute;right:0;top:5px'>abs</div>"
    "rel</div><div style='overflow:auto;height:40px'><div style='height:200px'>tall</div></div>"
    "<textarea>a\nb\nc\nd\ne\nf</textarea>"
    "<div style='display:inline-block;width:50px'>ib</div> after</body></html>";

void check_after_random_changes(const std::string& markup, int rounds, uint32_t seed) {
  LayoutPage p;
  // Check mode renders every cache hit again, which marks every box: nothing would be kept.
  p.cx.switches.layout_cache_check = p.check_caches = false;
  p.load(markup);
  p.layout(640);
  const std::vector<ElementId> tags = testing::restylable_elements(p.doc);
  ASSERT_FALSE(tags.empty());
  std::mt19937 rng(seed);
  std::string why;
  for (int round = 0; round < rounds; ++round) {
    testing::restyle_randomly(p.doc, p.names, p.cx, tags, kChanges, rng);
    if (rng() % 4 == 0) p.host.image_sizes["pic.png"] = {float(rng() % 90), float(rng() % 90)};
    p.layout(rng() % 4 == 0 ? 560 : 640);
    // Scroll the scrollers now and then, within their range, as the pointer handlers do.
    if (rng() % 3 == 0) {
      Layout lx = p.lx();
      for (uint32_t slot = 0; slot < p.st().tree.items.size(); ++slot) {
        RenderItem& r = p.st().tree.items[slot];
        if (!r.alive || !r.scroll_view) continue;
        ScrollView& v = *r.scroll_view;
        v.scroll_top = std::min(static_cast<float>(rng() % 60),
                                std::max(v.content_height - v.view.height, 0.0f));
        lx.note_ink_change({slot, r.generation}, false);
      }
    }
    ASSERT_TRUE(p.lx().document_size_matches_fresh_walk(&why)) << "round " << round << ": " << why;
  }
}

TEST(KeptDocumentSize, EqualsAWalkFromScratchAfterRandomChanges) {
  for (uint32_t seed = 1; seed <= 8; ++seed) check_after_random_changes(kMixed, 30, seed);
}

TEST(KeptDocumentSize, TablesEqualAWalkFromScratch) {
  for (uint32_t seed = 1; seed <= 6; ++seed)
    check_after_random_changes(testing::kTablesPage, 30, seed);
}

TEST(KeptDocumentSize, EqualsAWalkFromScratchOverThePageCorpus) {
  const size_t pages = testing::for_each_corpus_page("pages", [](const auto& path,
                                                                  const std::string& markup) {
    SCOPED_TRACE(path.filename().string());
    check_after_random_changes(markup, markup.size() > 200000 ? 2 : 10, 7);
  });
  EXPECT_GE(pages, 9u) << "pages missing from testdata/pages";
}

TEST(KeptDocumentSize, APassWalksOnlyTheChangedBranch) {
  LayoutPage p;
  p.cx.switches.layout_cache_check = p.check_caches = false;
  p.load("<div id=b><p id=q>one</p></div><div id=a><p id=p1>two</p><p id=p2>three</p></div>",
         "#a, #b { contain: layout }");
  p.layout(300);
  const auto serial = [&](std::string_view id) {
    return p.st().extents[p.box(id).slot].serial;
  };
  const uint32_t a = serial("a"), b = serial("b"), q = serial("q");
  // Nothing changed: the root's entry answers.
  p.layout(300);
  EXPECT_EQ(serial("a"), a);
  // A taller paragraph in a: a's branch is walked again (a render of a may move its children
  // without marking them, so all of them). The body's render may have moved b too, so b is
  // walked, but what b holds keeps its entries.
  p.doc.set_attr(p.names, p.by_id("p2"), "style", "height:50px");
  p.doc.compute_styles(p.cx, p.by_id("p2"), false);
  p.layout(300);
  EXPECT_EQ(p.st().document_height, 70);
  EXPECT_GT(serial("a"), a);
  EXPECT_GT(serial("p2"), a);
  EXPECT_GT(serial("b"), b);
  EXPECT_EQ(serial("q"), q);
  std::string why;
  EXPECT_TRUE(p.lx().document_size_matches_fresh_walk(&why)) << why;
}

}  // namespace
}  // namespace vellum::layout
