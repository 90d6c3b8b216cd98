// The document size kept across passes: after style changes, passes at other widths and
// scrolls, the kept extents give the document size and scroll views of a walk from scratch,
// and a pass that changed one box walks only its branch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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
  std::vector<ElementId> tags;
  for (ElementId e = 0; e < p.doc.size(); ++e)
    if (p.doc.el(e).is_tag() && p.doc.el(e).parent != kNoElement) tags.push_back(e);
  ASSERT_FALSE(tags.empty());
  std::mt19937 rng(seed);
  std::string why;
  for (int round = 0; round < rounds; ++round) {
    const int changes = 1 + static_cast<int>(rng() % 3);
    for (int c = 0; c < changes; ++c) {
      const ElementId e = tags[rng() % tags.size()];
      p.doc.set_attr(p.names, e, "style", kChanges[rng() % std::size(kChanges)]);
      p.doc.refresh_styles(p.cx, e);
      p.doc.compute_styles(p.cx, e, true);
    }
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

TEST(KeptDocumentSize, EqualsAWalkFromScratchOverThePageCorpus) {
  size_t pages = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(ZW_SOURCE_DIR) + "/testdata/pages")) {
    if (entry.path().extension() != ".html") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const bool large = std::filesystem::file_size(entry.path()) > 200000;
    check_after_random_changes(read_file(entry.path()), large ? 2 : 10, 7);
    ++pages;
  }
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
