#pragma once
// Fixture of the patch tests, fuzz target and benchmark: a page made as an updatable document
// over the box-font host under the layout tests' master sheet (as LayoutPage), whose host also
// keeps the breakers it released and the image sources it was asked to load, and logs what is
// painted when a test paints the page.

#include <string>
#include <string_view>
#include <vector>

#include "vellum/document/document.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/testing/layout_page.h"
#include "vellum/paint/testing/paint_log_host.h"
#include "vellum/style/declaration_cache.h"

namespace vellum::testing {

class PatchHost : public PaintLogHost {
 public:
  std::vector<uint64_t> released_breakers;
  std::vector<std::string> loaded_images;
  void release_breaker(uint64_t breaker) override { released_breakers.push_back(breaker); }
  void load_image(std::string_view src, std::optional<std::string_view> base_url,
                  bool redraw) override {
    loaded_images.emplace_back(src);
    PaintLogHost::load_image(src, base_url, redraw);
  }
};

class PatchPage {
 public:
  Names names;
  PatchHost host;
  DeclarationCache cache;
  StyleCx cx{names, host, cache, {}};
  Document doc;

  PatchPage() { layout::install_layout_hooks(); }
  explicit PatchPage(std::string_view markup, std::string_view css = "") : PatchPage() {
    load(markup, css);
  }
  void load(std::string_view markup, std::string_view css = "") {
    std::string master(kLayoutMaster);
    master += css;
    doc = Document::create_updatable(markup, master, cx);
  }
  layout::Layout lx() { return layout::Layout(doc, cx); }
  layout::LayoutState& st() { return layout::layout_state(doc); }
  float layout(float width) { return lx().layout_document(width); }
  ElementId by_id(std::string_view id) const {
    for (ElementId e = 0; e < doc.size(); ++e)
      if (doc.get_attr(e, "id") == id) return e;
    ::zw::fatal("a test names an element id that its page has");
  }
  const CssProperties& css(std::string_view id) { return doc.el(by_id(id)).parts->css; }
  std::vector<ElementId> children(ElementId e) const { return doc.el(e).parts->children; }
};

}  // namespace vellum::testing
