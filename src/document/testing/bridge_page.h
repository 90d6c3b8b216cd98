#pragma once
// Test fixture: an engine page (a real document laid out over a HostedContainer) with the
// index state a renderer core would own, the BridgeView over both, and the paint-order list of
// a paint pass for the occlusion tests.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/engine.h"
#include "document/testing/engine_page.h"
#include "vellum/layout/testing/layout_page.h"
#include "vellum/paint/paint.h"

namespace zwidget_document::testing {

struct BridgePage : EnginePage {
  IndexState state;
  std::vector<vellum::layout::RenderItemId> order;
  uint64_t stamp = 0;

  // Loads the page with the layout tests' master sheet and indexes it.
  void open(std::string_view markup, float width = 400) {
    load(markup, width, vellum::testing::kLayoutMaster);
    BridgeView v = view();
    engine::index_widget_ids(v);
  }
  BridgeView view() { return BridgeView{&doc, cx, c, state, order, stamp}; }
  // The render list of a paint pass, under a new stamp.
  void record_paint_order() {
    order.clear();
    vellum::paint::PaintState ps;
    ps.paint_record = &order;
    vellum::paint::Paint painter(doc, cx, ps);
    painter.draw(0, Position{0, 0, 10000, 10000}, false, 0, 0);
    take();
    ++stamp;
  }
  vellum::ElementId by_id(std::string_view id) const {
    for (vellum::ElementId e = 0; e < doc.size(); ++e)
      if (doc.get_attr(e, "id") == id) return e;
    ::zw::fatal("a test names an element id that its page has");
  }
  vellum::layout::Layout lx() { return vellum::layout::Layout(doc, cx); }
};

}  // namespace zwidget_document::testing
