#pragma once
// Test fixture: a page styled over the layout tests' master sheet, laid out with box fonts and
// painted into a PaintLogHost; helpers paint it and read the log.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vellum/document/document.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/testing/layout_page.h"
#include "vellum/paint/paint.h"
#include "vellum/paint/testing/paint_log_host.h"
#include "vellum/style/declaration_cache.h"

namespace vellum::testing {

class PaintPage {
 public:
  Names names;
  PaintLogHost host;
  DeclarationCache cache;
  StyleCx cx{names, host, cache, {}};
  Document doc;
  paint::PaintState state;

  PaintPage() {
    layout::install_layout_hooks();
    paint::install_svg_hooks();
  }
  // Loads and lays out a page at the width.
  void load(std::string_view markup, std::string_view author_css = "", float width = 800) {
    std::string master(kLayoutMaster);
    master += author_css;
    doc = Document::create_updatable(markup, master, cx);
    layout::Layout(doc, cx).layout_document(width);
  }
  paint::Paint painter() { return paint::Paint(doc, cx, state); }
  // Paints the document and answers the log; checks the container's promises.
  std::vector<std::string> paint(std::optional<Position> clip = std::nullopt, bool cull = false) {
    host.clear();
    painter().draw(0, clip, cull, 0, 0);
    host.finish();
    EXPECT_TRUE(host.faults.empty()) << host.faults.front();
    // ZW_PAINT_LOG=1 shows every log while a test is written.
    if (std::getenv("ZW_PAINT_LOG"))
      for (const std::string& l : host.log) std::fprintf(stderr, "  %s\n", l.c_str());
    return host.log;
  }
  ElementId by_id(std::string_view id) const {
    for (ElementId e = 0; e < doc.size(); ++e)
      if (doc.get_attr(e, "id") == id) return e;
    ::zw::fatal("a test names an element id that its page has");
  }
  layout::RenderItemId box(std::string_view id) {
    auto r = layout::Layout(doc, cx).get_render_item(by_id(id));
    if (!r) ::zw::fatal("a test names an element that has a box");
    return *r;
  }
};

// The log lines that contain a text.
inline std::vector<std::string> containing(const std::vector<std::string>& log,
                                           std::string_view text) {
  std::vector<std::string> out;
  for (const std::string& l : log)
    if (l.find(text) != std::string::npos) out.push_back(l);
  return out;
}

}  // namespace vellum::testing
