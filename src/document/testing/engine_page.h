#pragma once
// Test fixture: a page made, styled and laid out by the real engine with a HostedContainer over
// a FakePlatform as its host, and painted by paint_document.

#include <string>
#include <string_view>

#include "document/testing/bridge.h"
#include "vellum/document/document.h"
#include "vellum/layout/el_form_draw.h"
#include "vellum/layout/layout.h"
#include "vellum/paint/el_svg.h"
#include "vellum/style/declaration_cache.h"

namespace zwidget_document::testing {

struct EnginePage : Bridge {
  vellum::Names names;
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, c, cache, {}};
  vellum::Document doc;

  EnginePage() {
    vellum::layout::install_layout_hooks();
    vellum::paint::install_svg_hooks();
    vellum::layout::install_form_controls();
  }
  // Makes and styles the page and lays it out; `batched` measures its runs first in one
  // batch, as the renderer core does.
  void load(std::string_view markup, float width = 400, std::string_view master = "",
            bool batched = false) {
    c.viewport_width = width;
    c.viewport_height = 600;
    doc = vellum::Document::create_updatable(markup, master, cx);
    if (batched) c.ask_text_widths(doc);
    layout(width);
    c.pending_breakable.write()->clear();
  }
  void layout(float width) { vellum::layout::Layout(doc, cx).layout_document(width); }
  std::vector<PaintCommand> paint() { return c.paint_document(&doc, cx); }
};

}  // namespace zwidget_document::testing
