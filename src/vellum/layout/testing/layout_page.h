#pragma once
// Test fixture: a page styled with a small master sheet over the box-font host, its render tree
// built by the layout hooks, and helpers that lay it out and read boxes by element id.

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellum/document/document.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/testing/box_font_host.h"
#include "vellum/style/declaration_cache.h"

namespace vellum::testing {

// Block displays of the usual tags, 10 px box fonts and no default margins.
inline constexpr std::string_view kLayoutMaster =
    "html, body, div, p, ul, ol, h1, section, details, summary, article { display: block }\n"
    "li { display: list-item }\n"
    "table { display: table } tbody { display: table-row-group } tr { display: table-row }\n"
    "td { display: table-cell } caption { display: table-caption }\n"
    "head, style, script, title { display: none }\n"
    "html { font-size: 10px }\n";

// A redraw sink that drops what it is told (for pointer handlers whose repaints a test ignores).
class NullRedrawSink final : public RedrawSink {
 public:
  void add_redraw() override {}
  void add_box(float, float, float, float) override {}
};

class LayoutPage {
 public:
  Names names;
  BoxFontHost host;
  DeclarationCache cache;
  StyleCx cx{names, host, cache, {}};
  Document doc;

  // With ZW_LAYOUT_CACHE_CHECK set, every page runs in check mode and every pass must find its
  // cache hits equal to fresh renders.
  bool check_caches = std::getenv("ZW_LAYOUT_CACHE_CHECK") != nullptr;

  LayoutPage() {
    layout::install_layout_hooks();
    cx.switches.layout_cache_check = check_caches;
  }
  void load(std::string_view markup, std::string_view author_css = "") {
    std::string master(kLayoutMaster);
    master += author_css;
    doc = Document::create_updatable(markup, master, cx);
  }
  layout::Layout lx() { return layout::Layout(doc, cx); }
  layout::LayoutState& st() { return layout::layout_state(doc); }
  float layout(float width) {
    const float w = lx().layout_document(width);
    if (check_caches) {
      EXPECT_EQ(st().cache_mismatches, 0u) << "a cache hit differs from a render";
    }
    return w;
  }
  ElementId by_id(std::string_view id) const {
    for (ElementId e = 0; e < doc.size(); ++e)
      if (doc.get_attr(e, "id") == id) return e;
    ::zw::fatal("a test names an element id that its page has");
  }
  layout::RenderItemId box(std::string_view id) {
    auto r = lx().get_render_item(by_id(id));
    if (!r) ::zw::fatal("a test names an element that has a box");
    return *r;
  }
  layout::RenderItem& item(std::string_view id) { return st().tree.item(box(id)); }
  // The content box of an element's box in document coordinates.
  Position placement(std::string_view id) { return lx().get_placement(box(id)); }
  // The border box of an element's box in document coordinates.
  Position border_box(std::string_view id) {
    layout::Layout l = lx();
    const layout::RenderItemId b = box(id);
    const Position pl = l.get_placement(b);
    const layout::RenderItem& r = l.it(b);
    return {pl.x - r.padding.left - r.borders.left, pl.y - r.padding.top - r.borders.top,
            pl.width + r.padding.left + r.padding.right + r.borders.left + r.borders.right,
            pl.height + r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom};
  }
  // Every tag element's placement, or none: what two layouts of a page are compared by.
  std::vector<std::optional<Position>> placements() {
    std::vector<std::optional<Position>> out;
    layout::Layout l = lx();
    for (ElementId e = 0; e < doc.size(); ++e) {
      if (!doc.el(e).is_tag()) continue;
      const auto r = l.get_render_item(e);
      out.push_back(r ? std::optional<Position>(l.get_placement(*r)) : std::nullopt);
    }
    return out;
  }
};

// Lays a page out at each width three ways, with its caches, without them and in check mode,
// and expects the placements with caches to equal those without and check mode to find no
// cache hit that differs from a render.
inline void expect_cached_layouts_fresh(std::string_view name, std::string_view markup,
                                        std::string_view css, std::initializer_list<float> widths) {
  LayoutPage cached, fresh, checked;
  cached.load(markup, css);
  fresh.load(markup, css);
  checked.load(markup, css);
  fresh.cx.switches.layout_cache = false;
  checked.cx.switches.layout_cache_check = checked.check_caches = true;
  for (float width : widths) {
    cached.layout(width);
    fresh.layout(width);
    checked.layout(width);
    EXPECT_EQ(cached.placements(), fresh.placements()) << name << " at " << width;
    EXPECT_EQ(checked.st().cache_mismatches, 0u) << name << " at " << width;
  }
}

}  // namespace vellum::testing
