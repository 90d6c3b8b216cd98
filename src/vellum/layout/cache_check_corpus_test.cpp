// The layout caches over the page corpus: in check mode every cache hit is rendered again and
// compared, through passes at two widths and images that get their sizes between passes.
#include <gtest/gtest.h>

#include <utility>

#include "vellum/layout/testing/layout_page.h"
#include "vellum/layout/testing/page_corpus.h"

namespace vellum::layout {
namespace {

// Lays a page out as the renderer does over a few frames; the cache hits it checked.
uint64_t check_page(const std::string& markup, const std::string& master) {
  testing::LayoutPage p;
  p.cx.switches.layout_cache_check = p.check_caches = true;
  p.doc = Document::create_updatable(markup, master, p.cx);
  p.layout(800);
  p.layout(800);
  // The images are decoded: every source gets a size, each its own.
  float n = 0;
  for (ElementId e = 0; e < p.doc.size(); ++e) {
    if (!p.doc.el(e).is_tag()) continue;
    if (auto src = p.doc.get_attr(e, "src"))
      p.host.image_sizes[std::string(*src)] = {20 + n, 10 + n};
    if (p.doc.el(e).parts && !p.doc.el(e).parts->css.list_style_image.empty())
      p.host.image_sizes[std::string(p.doc.el(e).parts->css.list_style_image)] = {8, 12};
    n = n < 50 ? n + 1 : 0;
  }
  p.layout(800);
  p.layout(640);
  p.layout(640);
  EXPECT_EQ(p.st().cache_mismatches, 0u);
  return p.st().cache_hits;
}

TEST(LayoutCacheCheck, PageCorpusHasNoMismatch) {
  size_t pages = 0;
  uint64_t hits = 0;
  // Each folder of pages with the master sheet it is laid out over.
  const std::pair<const char*, const char*> sets[] = {
      {"pages", "pages"},
      {"layout", "layout"},
      {"layout/defaults", "pages"},
      {"layout/tables_forms", "pages"},
      {"layout/flow", "pages"},
      {"layout/inlinebox", "pages"},
      {"layout/tables2", "pages"},
      {"layout/controls", "pages"},
      {"layout/flow2", "pages"}};
  for (const auto& [dir, sheet] : sets) {
    const std::string master = testing::read_file(std::string(ZW_SOURCE_DIR) + "/testdata/" +
                                                  sheet + "/master.css");
    pages += testing::for_each_corpus_page(dir, [&](const auto& path, const std::string& markup) {
      SCOPED_TRACE(path.string());
      hits += check_page(markup, master);
    });
  }
  EXPECT_GE(pages, 250u) << "pages missing from testdata/pages or testdata/layout";
  EXPECT_GT(hits, 5000u);
}

}  // namespace
}  // namespace vellum::layout
