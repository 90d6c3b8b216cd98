// A pass after one box changed: in-flow blocks of a context without floats keep their layout
// when their containing block is unchanged, and the pass equals a first layout of the changed
// page whatever floats, clearance, margin collapsing, auto margins or percentages surround the
// change.
#include <gtest/gtest.h>

#include <string>

#include "vellum/layout/testing/layout_page.h"
#include "vellum/layout/testing/page_corpus.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

struct OneBoxChange {
  const char* name;
  const char* markup;
  const char* css;
  float height;  // the new height of #a; negative: the new width instead
};

const OneBoxChange kOneBoxChanges[] = {
    {"siblings below move", "<div id=a>x</div><div><p>y</p></div><div id=z>w</div>", "", 30},
    {"parent and child top margins collapse below",
     "<div id=a></div><div style='margin-top:10px'><p style='margin-top:20px'>x</p></div>", "",
     15},
    {"the changed box collapses through",
     "<div id=a></div><div></div><div style='margin-top:8px'><p style='margin-top:12px'>x</p>"
     "</div>",
     "", 10},
    {"an empty box starts to collapse through",
     "<div style='margin-bottom:9px'>t</div><div id=a style='height:4px'></div>"
     "<div style='margin-top:3px'><p>x</p></div>",
     "", 0},
    {"the last child's bottom margin leaves its parent",
     "<div><p id=a style='margin-bottom:10px'>x</p></div><div style='margin-top:5px'>y</div>",
     "", 25},
    {"a float above the blocks",
     "<div style='float:left;width:50px;height:40px'></div><div id=a>x</div>"
     "<p>some words that wrap beside the float and below it</p>",
     "", 30},
    {"a float inside a later block",
     "<div id=a></div><div><div style='float:left;width:40px;height:30px'>f</div></div>"
     "<p>text beside it</p><div><p>after</p></div>",
     "", 12},
    {"clearance below the change",
     "<div style='float:right;width:30px;height:25px'></div><div id=a style='height:5px'></div>"
     "<div style='clear:both'><p>x</p></div>",
     "", 40},
    {"a percentage height below",
     "<div id=a></div><div style='height:100px'><div style='height:50%'><p>x</p></div></div>", "",
     7},
    {"auto margins below", "<div id=a></div><div style='width:100px;margin:0 auto'><p>x</p></div>",
     "", 9},
    {"a relative shift below",
     "<div id=a></div><div style='position:relative;top:5px'><p>x</p></div>", "", 11},
    {"a list", "<ul><li id=a>x</li><li>y</li><li><p>z</p></li></ul>", "", 22},
    {"deep in a sibling of clean blocks",
     "<div><div><p id=a>x</p></div><div><p>y</p></div></div><div><p>z</p></div>", "", 18},
    {"the containing block narrows",
     "<div id=a><div><p>some longer text that wraps at a narrow width</p></div></div>", "", -60},
    {"the containing block widens",
     "<div id=a style='width:40px'><div><p>some longer text that wraps</p></div></div>", "",
     -300},
    {"an inline block among the lines",
     "<div id=a></div><div>words <span style='display:inline-block;width:20px'>b</span> more"
     "</div>",
     "", 14},
};

void change_box_a(LayoutPage& p, float value) {
  CssProperties& css = p.doc.el(p.by_id("a")).parts->css;
  if (value < 0) css.width = px_length(-value);
  else css.height = px_length(value);
}

TEST(IncrementalLayout, APassAfterOneChangedBoxEqualsAFirstLayout) {
  for (const OneBoxChange& c : kOneBoxChanges) {
    for (const bool check : {false, true}) {
      LayoutPage kept, fresh;
      kept.cx.switches.layout_cache_check = kept.check_caches = check;
      kept.load(c.markup, c.css);
      fresh.load(c.markup, c.css);
      kept.layout(300);
      change_box_a(kept, c.height);
      kept.doc.layout_dirty.push_back(kept.by_id("a"));
      kept.layout(300);
      change_box_a(fresh, c.height);
      fresh.layout(300);
      EXPECT_EQ(kept.placements(), fresh.placements()) << c.name << (check ? " (checked)" : "");
      EXPECT_EQ(kept.st().cache_mismatches, 0u) << c.name;
      EXPECT_EQ(kept.st().document_height, fresh.st().document_height) << c.name;
    }
  }
}

TEST(IncrementalLayout, CleanBlocksAreNotLaidOutAgain) {
  // The changed paragraph first, then many sections: the pass renders the paragraph and its
  // ancestors, and only serves the sections from their caches. With a float first the sections
  // share the float's context and are laid out again; so they are with the switch off.
  std::string sections;
  for (int i = 0; i < 40; ++i) sections += "<div><p>a b</p><div><p>c</p></div></div>";
  struct Case {
    const char* name;
    const char* before;
    bool blocks;
    bool few;
  };
  for (const Case& c : {Case{"clean blocks", "", true, true},
                        Case{"a float before", "<div style='float:left;width:5px'>f</div>", true,
                             false},
                        Case{"switch off", "", false, false}}) {
    LayoutPage p;
    p.cx.switches.layout_cache_check = p.check_caches = false;
    p.cx.switches.block_layout_cache = c.blocks;
    p.load(std::string("<div id=root>") + c.before + "<p id=a>x</p>" + sections + "</div>");
    p.layout(300);
    const uint64_t first = p.st().render_count;
    change_box_a(p, 20);
    p.doc.layout_dirty.push_back(p.by_id("a"));
    p.layout(300);
    if (c.few) EXPECT_LE(p.st().render_count, 10u) << c.name;
    else EXPECT_GT(p.st().render_count, first / 2) << c.name;
  }
}

TEST(IncrementalLayout, PagesChangedBoxByBoxEqualFirstLayouts) {
  // Over the page corpus: a few block boxes of each page take another height one after the
  // other, each change marked and laid out at once; every pass must equal a first layout of the
  // page with the same heights.
  size_t changes = 0;
  for (const char* dir : {"pages", "layout"}) {
    const std::string master = testing::read_file(std::string(ZW_SOURCE_DIR) + "/testdata/" +
                                                  dir + "/master.css");
    testing::for_each_corpus_page(dir, [&](const auto& path, const std::string& markup) {
      LayoutPage kept, fresh;
      kept.cx.switches.layout_cache_check = kept.check_caches = false;
      kept.doc = Document::create_updatable(markup, master, kept.cx);
      kept.layout(800);
      std::vector<ElementId> blocks;
      for (ElementId e = 0; e < kept.doc.size(); ++e) {
        const ElementData& d = kept.doc.el(e);
        if (d.parts && !d.parts->anonymous && kept.lx().get_render_item(e) &&
            (d.parts->css.display == StyleDisplay::Block ||
             d.parts->css.display == StyleDisplay::ListItem))
          blocks.push_back(e);
      }
      const size_t step = blocks.size() / 4 + 1;
      std::vector<std::pair<ElementId, float>> done;
      for (size_t i = 1; i < blocks.size(); i += step) {
        const float h = static_cast<float>(5 + 13 * done.size());
        kept.doc.el(blocks[i]).parts->css.height = px_length(h);
        kept.doc.layout_dirty.push_back(blocks[i]);
        kept.layout(800);
        done.push_back({blocks[i], h});
        LayoutPage fresh;
        fresh.cx.switches.layout_cache_check = fresh.check_caches = false;
        fresh.doc = Document::create_updatable(markup, master, fresh.cx);
        for (const auto& [e, v] : done) fresh.doc.el(e).parts->css.height = px_length(v);
        fresh.layout(800);
        EXPECT_EQ(kept.placements(), fresh.placements()) << path << " element " << blocks[i];
        EXPECT_EQ(kept.st().document_height, fresh.st().document_height) << path;
        ++changes;
      }
    });
  }
  EXPECT_GT(changes, 300u);
}

}  // namespace
}  // namespace vellum::layout
