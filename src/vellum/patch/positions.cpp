// Document::forget_positions: the stored boxes of the render items a patch touched are cleared,
// so that the next layout places them afresh instead of reusing them.
#include "vellum/layout/layout.h"

namespace vellum {

void Document::forget_positions(StyleCx& cx) {
  // 1. Only a document with a render tree.
  if (!layout || !layout->root_render_item) return;
  layout::Layout lx(*this, cx);
  layout::LayoutState& st = lx.st;
  if (!cx.switches.layout_cache) {
    // 2. Without the layout cache every box is placed again: all of them, from the root. The
    // tree is the layout's own, so every handle met is live.
    std::vector<layout::RenderItemId> stack{*st.root_render_item};
    while (!stack.empty()) {
      const layout::RenderItemId at = stack.back();
      stack.pop_back();
      layout::RenderItem& r = st.tree.item(at);
      r.pos = Position{};
      stack.insert(stack.end(), r.children.begin(), r.children.end());
    }
    return;
  }
  // 3. With it, the boxes marked for layout. The elements the style code marked since the last
  // pass are handed to layout's marking first, as the next pass would.
  for (ElementId e : layout_dirty) {
    if (e < size() && el(e).parts) el(e).parts->layout_dirty = false;
    lx.mark_element_layout_dirty(e);
  }
  layout_dirty.clear();
  std::vector<layout::RenderItemId> marked = std::move(st.dirty_items);
  st.dirty_items.clear();
  for (layout::RenderItemId id : marked)
    if (layout::RenderItem* r = st.tree.get(id)) r->pos = Position{};
}

}  // namespace vellum
