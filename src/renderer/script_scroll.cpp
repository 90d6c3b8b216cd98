// Scrolling from script: held element calls, applied after layout, and the offsets they leave.

#include "renderer/script_scroll.h"

#include <algorithm>
#include <cmath>

#include "document/boxes.h"
#include "renderer/core.h"
#include "vellum/layout/layout.h"

namespace zwidget_renderer {

namespace {

using vellum::layout::Layout;
using vellum::layout::RenderItemId;
using vellum::layout::ScrollView;
namespace boxes = zwidget_document::boxes;

// A finite argument as a float offset, none for null, a missing element or a non-number. Offsets
// beyond the float range clamp to it (the scroll range clamps them again).
std::optional<float> offset_argument(const zwidget_json::Json& args, size_t i) {
  const zwidget_json::Json& v = args.at(i);
  if (!v.is_number()) return std::nullopt;
  const double d = v.as_number();
  if (std::isnan(d)) return 0.f;
  return static_cast<float>(std::clamp(d, -1e30, 1e30));
}

std::optional<vellum::ElementId> element_of(Core& core, int64_t node) {
  const auto at = core.node_index.find(node);
  if (at == core.node_index.end()) return std::nullopt;
  return at->second;
}

// The element's first live box when it scrolls.
ScrollView* scroll_view_of(Layout& lx, vellum::ElementId e, RenderItemId* item = nullptr) {
  const std::optional<RenderItemId> b = lx.get_render_item(e);
  if (!b || !lx.st.tree.alive(*b)) return nullptr;
  if (item) *item = *b;
  return lx.it(*b).scroll_view.get();
}

// Moves the view to the offsets, clamped to its scroll range (CSSOM: the scroll position is
// clamped between zero and the scrolling area less the scrollport); true when it moved.
bool move_view(Layout& lx, RenderItemId item, ScrollView& v, float left, float top) {
  const float l = std::clamp(left, 0.f, std::max(v.content_width - v.view.width, 0.f));
  const float t = std::clamp(top, 0.f, std::max(v.content_height - v.view.height, 0.f));
  if (l == v.scroll_left && t == v.scroll_top) return false;
  v.scroll_left = l;
  v.scroll_top = t;
  lx.note_ink_change(item, false);
  return true;
}

// The distance that brings [start, start + size) into [view, view + extent) with the least
// movement ("nearest"), or aligns its start when `align_start`.
float distance_into(float start, float size, float view, float extent, bool align_start) {
  if (align_start) return start - view;
  if (start < view) return start - view;
  if (start + size > view + extent) return std::min(start - view, start + size - (view + extent));
  return 0;
}

}  // namespace

bool hold_scroll_call(Core& core, int64_t node, std::string_view method,
                      const zwidget_json::Json& args) {
  ScrollRequest r;
  r.node = node;
  if (method == "scrollIntoView") {
    r.into_view = true;
  } else if (method == "scrollTo") {
    r.left = offset_argument(args, 0);
    r.top = offset_argument(args, 1);
  } else {
    return false;
  }
  if (core.scroll_requests.size() < kMaxScrollRequests) core.scroll_requests.push_back(r);
  return true;
}

void forget_scroll(Core& core, int64_t node) { core.script_scrolls.erase(node); }

ScrollOffsets scroll_offsets_of(Core& core, int64_t node) {
  const std::optional<vellum::ElementId> e = element_of(core, node);
  if (!e || !core.document) return {};
  Layout lx(*core.document, core.cx);
  const ScrollView* v = scroll_view_of(lx, *e);
  return v ? ScrollOffsets{v->scroll_left, v->scroll_top} : ScrollOffsets{};
}

void apply_script_scrolls(Core& core) {
  if (!core.document || (core.script_scrolls.empty() && core.scroll_requests.empty())) return;
  Layout lx(*core.document, core.cx);
  // 1. A rebuilt document starts unscrolled: the offsets the script set come back, clamped to
  // the new scroll ranges.
  for (auto& [node, offsets] : core.script_scrolls) {
    const std::optional<vellum::ElementId> e = element_of(core, node);
    RenderItemId item{};
    ScrollView* v = e ? scroll_view_of(lx, *e, &item) : nullptr;
    if (!v) continue;
    move_view(lx, item, *v, offsets.left, offsets.top);
    offsets = {v->scroll_left, v->scroll_top};
  }
  // 2. The held calls in order; each box that moved is scrolled once more in the script's
  // eyes, however many calls moved it.
  std::vector<int64_t> moved;
  auto scroll = [&](int64_t node, RenderItemId item, ScrollView& v, float left, float top) {
    if (!move_view(lx, item, v, left, top)) return;
    core.script_scrolls[node] = {v.scroll_left, v.scroll_top};
    if (std::find(moved.begin(), moved.end(), node) == moved.end()) moved.push_back(node);
  };
  std::vector<ScrollRequest> requests;
  requests.swap(core.scroll_requests);
  for (const ScrollRequest& r : requests) {
    const std::optional<vellum::ElementId> e = element_of(core, r.node);
    if (!e) continue;
    if (!r.into_view) {
      RenderItemId item{};
      if (ScrollView* v = scroll_view_of(lx, *e, &item))
        scroll(r.node, item, *v, r.left.value_or(v->scroll_left), r.top.value_or(v->scroll_top));
      continue;
    }
    // scrollIntoView(): every scroll box around the element, innermost first, brings the
    // element's border box to its top edge (block "start") and into view across (inline
    // "nearest").
    for (std::optional<vellum::ElementId> a = lx.doc.el(*e).parent_id(); a;
         a = lx.doc.el(*a).parent_id()) {
      RenderItemId item{};
      ScrollView* v = scroll_view_of(lx, *a, &item);
      if (!v) continue;
      const vellum::Position target = boxes::border_box_of(lx, *e);
      const vellum::Position port = boxes::padding_box_of(lx, item);
      const float dx = distance_into(target.x, target.width, port.x, port.width, false);
      const float dy = distance_into(target.y, target.height, port.y, port.height, true);
      if (const std::optional<int64_t> box_node = zwidget_document::engine::node_id_of(lx.doc, *a))
        scroll(*box_node, item, *v, v->scroll_left + dx, v->scroll_top + dy);
    }
  }
  if (moved.empty()) return;
  // 3. The boxes that moved are painted again, and their elements hear of it.
  core.request_paint();
  if (core.listeners.count("scroll") == 0) return;
  for (const int64_t node : moved) {
    zwidget_json::Json ev = zwidget_json::Json::object(2);
    ev.set("type", zwidget_json::Json("scroll"));
    ev.set("targetId", zwidget_json::Json(static_cast<double>(node)));
    core.outbox.push_back(trusted_event_message(std::move(ev)));
  }
}

}  // namespace zwidget_renderer
