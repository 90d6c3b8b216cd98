// Hit testing through the compositor's layers: a point is mapped back through the transform a
// layer currently shows before the element's own hit test, then the document answers.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "compositor/track.h"
#include "computed_style/view.h"
#include "renderer/core.h"
#include "vellum/layout/hit.h"
#include "vellum/layout/layout.h"

namespace zwidget_renderer {

using zwidget_wire::Affine;

namespace {

bool point_inside(const layers::Rect& r, float x, float y) {
  return r[0] <= x && x < r[0] + r[2] && r[1] <= y && y < r[1] + r[3];
}

// The node id of an element's data-zwid attribute or its nearest numbered ancestor's, with
// the element that carries it.
std::pair<int64_t, vellum::ElementId> numbered_element(const vellum::Document& doc,
                                                       vellum::ElementId e) {
  std::optional<vellum::ElementId> at = e;
  for (size_t steps = 0; at && steps < doc.size(); ++steps) {
    if (const auto attr = doc.get_attr(*at, "data-zwid")) {
      int64_t v = 0;
      const auto [end, ec] = std::from_chars(attr->data(), attr->data() + attr->size(), v);
      if (ec == std::errc() && end == attr->data() + attr->size()) return {v, *at};
    }
    at = doc.parent(*at);
  }
  return {0, e};
}

// Boxes whose pointer-events is "none" are passed over; one cascade walk per element.
struct PointerEventsFilter {
  vellum::Document& doc;
  vellum::StyleCx& cx;
  vellum::layout::LayoutState& state;
  std::unordered_map<vellum::ElementId, bool> takes_part;

  bool operator()(vellum::layout::RenderItemId id) {
    const vellum::ElementId e = state.tree.item(id).element;
    auto [it, fresh] = takes_part.try_emplace(e, true);
    if (fresh) {
      const auto view = zwidget_computed_style::Element::of_cascade(doc, cx, e);
      it->second = zwidget_computed_style::computed_pointer_events(view) != "none";
    }
    return it->second;
  }
};

}  // namespace

std::optional<std::pair<Affine, float>> Core::element_transform(int64_t id, double t) const {
  // 1. The element's own layer.
  auto layer = layers.map.find(id);
  if (layer == layers.map.end()) return std::nullopt;
  // 2. Its sample, then each ancestor layer's, innermost first.
  Affine m{};
  float opacity = 1;
  for (size_t steps = 0; steps <= layers.map.size(); ++steps) {
    const layers::Layer& l = layer->second;
    const zwidget_compositor::Track now =
        zwidget_compositor::resume_track(l.samples, l.duration, l.repeats, t - l.start);
    if (now.samples.empty()) return std::nullopt;
    const auto parent = l.parent == 0 ? layers.map.end() : layers.map.find(l.parent);
    if (l.parent != 0 && parent == layers.map.end()) return std::nullopt;
    const zwidget_compositor::LayerSample& s = now.samples.front();
    m = Affine::mul(Affine{s.a, s.b, s.c, s.d, s.e, s.f}, m);
    opacity *= s.opacity;
    if (l.parent == 0) return std::pair{m, opacity};
    layer = parent;
  }
  return std::nullopt;  // a cycle of parents
}

int64_t Core::element_at_point(std::optional<layers::Rect>* box, double x, double y) {
  if (box) box->reset();
  if (!document) return 0;
  vellum::Document& doc = *document;
  vellum::layout::LayoutState& state = vellum::layout::layout_state(doc);
  vellum::layout::Layout lx(doc, cx);
  vellum::layout::Hit hit(lx);
  PointerEventsFilter filter{doc, cx, state, {}};
  const vellum::layout::HitFilter hit_filter = [&filter](vellum::layout::RenderItemId id) {
    return filter(id);
  };
  const auto answer = [&](std::optional<vellum::ElementId> found) -> int64_t {
    if (!found) return 0;
    const auto [node, carrier] = numbered_element(doc, *found);
    if (node != 0 && box) {
      if (const auto item = lx.get_render_item(carrier)) {
        const vellum::Position p = lx.get_placement(*item);
        *box = layers::Rect{p.x, p.y, p.width, p.height};
      }
    }
    return node;
  };
  const float fx = float(x), fy = float(y);
  // 1. The layers, highest paint order first.
  if (!layers.map.empty()) {
    std::vector<std::pair<uint64_t, int64_t>> candidates;
    candidates.reserve(layers.map.size());
    for (const auto& [id, layer] : layers.map) candidates.emplace_back(layer.paint_order, id);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a > b; });
    const double t = now_s();
    for (const auto& [order, id] : candidates) {
      const layers::Layer& layer = layers.map.find(id)->second;
      if (layer.shimmer) continue;
      if (layer.clipped && !point_inside(layer.clip, fx, fy)) continue;
      const auto shown = element_transform(id, t);
      if (!shown || !(shown->second > 0)) continue;
      const Affine& m = shown->first;
      const float det = m.a * m.d - m.b * m.c;
      if (det == 0 || !std::isfinite(det)) continue;
      const float lx_ = (m.d * (fx - m.e) - m.c * (fy - m.f)) / det;
      const float ly_ = (m.a * (fy - m.f) - m.b * (fx - m.e)) / det;
      if (!point_inside(layer.rect, lx_, ly_)) continue;
      const auto element = node_index.find(id);
      if (element == node_index.end()) continue;
      const auto item = lx.get_render_item(element->second);
      if (!item) continue;
      // Inside the element: its placement, its own offset and its sticky offset.
      const vellum::Position p = lx.get_placement(*item);
      const vellum::Position& o = state.tree.item(*item).pos;
      const auto [sx, sy] = lx.sticky_offset(*item);
      const vellum::layout::HitPoint point{lx_ - p.x + o.x + sx, ly_ - p.y + o.y + sy, lx_, ly_};
      if (const int64_t node = answer(hit.get_element_by_point(*item, point, hit_filter)))
        return node;
    }
  }
  // 2. The document.
  if (!state.root_render_item) return 0;
  const vellum::layout::RenderItemId root = *state.root_render_item;
  if (const auto found = hit.get_element_by_point(root, {fx, fy, fx, fy}, hit_filter))
    return answer(found);
  // A point of the viewport that no box holds (below a short page, or where the root's box
  // ends) belongs to the root element, as Chromium's elementFromPoint answers.
  if (fx >= 0 && fx < float(width) && fy >= 0 && fy < float(layout_height))
    return answer(state.tree.item(root).element);
  return 0;
}

}  // namespace zwidget_renderer
