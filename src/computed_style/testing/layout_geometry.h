#pragma once
// Test, fuzz and benchmark helper: fills a computed-style view's layout geometry from the
// element's live render item the way the document bridge does (the content box's size and the
// laid-out margin, padding and border widths), and the same for its ::before and ::after views.

#include <array>
#include <optional>

#include "computed_style/view.h"
#include "vellum/document/document.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/render_item.h"

namespace zwidget_computed_style::testing {

inline void fill_geometry(vellum::layout::Layout& lx, vellum::ElementId id, Element& view) {
  const auto item = lx.get_render_item(id);
  if (!item) return;
  const vellum::layout::RenderItem& r = lx.st.tree.item(*item);
  view.content_size = {r.pos.width, r.pos.height};
  auto edges = [](const vellum::layout::Edges& e) {
    return std::array<float, 4>{e.top, e.right, e.bottom, e.left};
  };
  view.box_edges = BoxEdges{edges(r.margins), edges(r.padding), edges(r.borders)};
}

// The first child of the kind, as of_cascade chooses the pseudo-element views.
inline std::optional<vellum::ElementId> first_child_of_kind(const vellum::Document& doc,
                                                            vellum::ElementId id,
                                                            vellum::ElementKind kind) {
  const vellum::ElementData& e = doc.el(id);
  if (e.parts == nullptr) return std::nullopt;
  for (vellum::ElementId c : e.parts->children)
    if (doc.el(c).kind == kind) return c;
  return std::nullopt;
}

// The view of `id` with its geometry and its pseudo-element views' geometry filled in.
inline Element bridge_view(vellum::Document& doc, vellum::StyleCx& cx, vellum::layout::Layout& lx,
                           vellum::ElementId id) {
  Element v = Element::of_cascade(doc, cx, id);
  fill_geometry(lx, id, v);
  if (v.before)
    if (auto b = first_child_of_kind(doc, id, vellum::ElementKind::generated_before)) fill_geometry(lx, *b, *v.before);
  if (v.after)
    if (auto a = first_child_of_kind(doc, id, vellum::ElementKind::generated_after)) fill_geometry(lx, *a, *v.after);
  return v;
}

}  // namespace zwidget_computed_style::testing
