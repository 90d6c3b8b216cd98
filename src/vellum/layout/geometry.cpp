// Geometry queries after a pass: placements in document coordinates, rendering and redraw
// boxes, baselines, scroll offsets, and the document size with the scroll views it builds.
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

bool is_fixed(const CssProperties& p) { return p.position == ElementPosition::Fixed; }

}  // namespace

Position Layout::border_box(RenderItemId id) {
  const RenderItem& r = it(id);
  return {r.pos.x - r.padding.left - r.borders.left, r.pos.y - r.padding.top - r.borders.top,
          r.pos.width + r.padding.left + r.padding.right + r.borders.left + r.borders.right,
          r.pos.height + r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom};
}

float Layout::get_scroll_left(RenderItemId id) {
  const RenderItem& r = it(id);
  return r.scroll_view ? r.scroll_view->scroll_left : 0;
}

float Layout::get_scroll_top(RenderItemId id) {
  const RenderItem& r = it(id);
  return r.scroll_view ? r.scroll_view->scroll_top : 0;
}

std::pair<float, float> Layout::calc_placement(RenderItemId id, float x, float y) {
  const auto [dx, dy] = sticky_offset(id);
  const RenderItem& r = it(id);
  return {x + r.pos.x + dx - get_scroll_left(id), y + r.pos.y + dy - get_scroll_top(id)};
}

Position Layout::get_placement(RenderItemId id) {
  Position p = it(id).pos;
  if (is_fixed(css(it(id).element))) {
    const Position v = cx.container.get_viewport();
    p.x += v.x;
    p.y += v.y;
    return p;
  }
  for (auto a = st.tree.parent(id); a; a = st.tree.parent(*a)) {
    const auto [dx, dy] = calc_placement(*a, 0, 0);
    p.x += dx;
    p.y += dy;
    if (is_fixed(css(it(*a).element))) {
      const Position v = cx.container.get_viewport();
      p.x += v.x;
      p.y += v.y;
      break;
    }
  }
  return p;
}

Position Layout::element_placement(ElementId e) {
  Position out{};
  if (e >= st.element_items.size()) return out;
  bool first = true;
  for (RenderItemId b : live_items(st.element_items[e])) {
    const Position p = get_placement(b);
    if (first) {
      out = p;
      first = false;
    } else {
      out.x = len_max(out.x, p.x);
      out.y = len_max(out.y, p.y);
    }
  }
  return out;
}

std::optional<std::vector<Position>> Layout::item_boxes(RenderItemId id) {
  const RenderItem& r = it(id);
  if (r.kind == RenderItemKind::Inline) return r.boxes;
  if (r.kind == RenderItemKind::TableRowBox) {
    std::vector<Position> out;
    for (RenderItemId c : r.children) {
      if (display(it(c).element) != StyleDisplay::TableCell) continue;
      const RenderItem& k = it(c);
      const Position b = border_box(c);
      out.push_back({b.x, b.y - k.margins.top - r.padding.top - r.borders.top, b.width,
                     margin_box_height(c) + r.padding.top + r.padding.bottom + r.borders.top +
                         r.borders.bottom});
    }
    return out;
  }
  return std::nullopt;
}

void Layout::get_rendering_boxes(RenderItemId id,
                                 const std::function<void(const Position&)>& sink) {
  float ox = 0, oy = 0;
  if (is_fixed(css(it(id).element))) {
    const Position v = cx.container.get_viewport();
    ox = v.x;
    oy = v.y;
  } else {
    for (auto a = st.tree.parent(id); a; a = st.tree.parent(*a)) {
      ox += it(*a).pos.x - get_scroll_left(*a);
      oy += it(*a).pos.y - get_scroll_top(*a);
      if (is_fixed(css(it(*a).element))) {
        const Position v = cx.container.get_viewport();
        ox += v.x;
        oy += v.y;
        break;
      }
    }
  }
  if (auto boxes = item_boxes(id)) {
    const float sx = get_scroll_left(id), sy = get_scroll_top(id);
    for (Position b : *boxes) {
      b.x += ox - sx;
      b.y += oy - sy;
      sink(b);
    }
    return;
  }
  Position b = border_box(id);
  b.x += ox;
  b.y += oy;
  sink(b);
}

bool Layout::is_visible(RenderItemId id) {
  const RenderItem& r = it(id);
  return !r.skip && display(r.element) != StyleDisplay::None &&
         text_css(r.element).visibility == Visibility::Visible;
}

Position Layout::get_redraw_box(RenderItemId id, Position box, float x, float y) {
  // An explicit stack of (item, offset): redraw boxes follow trees of any depth.
  struct Entry {
    RenderItemId id;
    float x, y;
  };
  std::vector<Entry> stack{{id, x, y}};
  while (!stack.empty()) {
    const Entry e = stack.back();
    stack.pop_back();
    if (!is_visible(e.id)) continue;
    const RenderItem& r = it(e.id);
    const float l = std::min(box.x, e.x + r.pos.x - r.padding.left - r.borders.left);
    const float t = std::min(box.y, e.y + r.pos.y - r.padding.top - r.borders.top);
    const float rr = std::max(box.x + box.width,
                              e.x + r.pos.x + r.pos.width + r.padding.right + r.borders.right);
    const float b = std::max(box.y + box.height,
                             e.y + r.pos.y + r.pos.height + r.padding.bottom + r.borders.bottom);
    box = {l, t, rr - l, b - t};
    const CssProperties& p = css(r.element);
    if (p.overflow != Overflow::Visible || (p.contain & 0x10u)) continue;
    for (RenderItemId c : r.children)
      if (!is_fixed(css(it(c).element))) stack.push_back({c, e.x + r.pos.x, e.y + r.pos.y});
  }
  return box;
}

void Layout::calc_document_size(RenderItemId root, float& out_w, float& out_h, float x0,
                                float y0) {
  // Depth first with an explicit stack; each entry extends one size (the document's, or the
  // scratch size of a scroll container or a clipped box).
  struct Size {
    float w = 0, h = 0;
  };
  struct Entry {
    RenderItemId id;
    float x, y;
    size_t size;          // index of the size it extends
    bool finish = false;  // the scroll container whose scratch size is complete
  };
  std::vector<Size> sizes{{out_w, out_h}};
  std::vector<Entry> stack{{root, x0, y0, 0, false}};
  auto extend = [&](size_t s, float r, float b) {
    sizes[s].w = std::max(sizes[s].w, r);
    sizes[s].h = std::max(sizes[s].h, b);
  };
  while (!stack.empty()) {
    const Entry e = stack.back();
    stack.pop_back();
    RenderItem& r = it(e.id);
    if (e.finish) {
      // The scroll view of a scroll container from its content's size.
      Size content = sizes[e.size];
      if (has_tag(r.element, "textarea") && r.kind == RenderItemKind::InlineContext) {
        const auto [tw, th] = text_content_size(e.id);
        content = {tw, th};
      }
      RenderItem& s = it(e.id);
      const Position view{s.pos.x - s.padding.left, s.pos.y - s.padding.top,
                          s.pos.width + s.padding.left + s.padding.right,
                          s.pos.height + s.padding.top + s.padding.bottom};
      const float cw = content.w + s.padding.left + s.padding.right;
      const float ch = content.h + s.padding.top + s.padding.bottom;
      if (!s.scroll_view) s.scroll_view = std::make_unique<ScrollView>();
      ScrollView& v = *s.scroll_view;
      v.view = view;
      v.content_width = cw;
      v.content_height = ch;
      const float left = v.scroll_left, top = v.scroll_top;
      v.scroll_left = std::clamp(v.scroll_left, 0.0f, std::max(cw - view.width, 0.0f));
      v.scroll_top = std::clamp(v.scroll_top, 0.0f, std::max(ch - view.height, 0.0f));
      if (v.scroll_left != left || v.scroll_top != top) note_ink_change(e.id, false);
      continue;
    }
    // 1. Fragments.
    if (auto boxes = item_boxes(e.id)) {
      for (const Position& b : *boxes) extend(e.size, b.x + e.x + b.width, b.y + e.y + b.height);
      continue;
    }
    // 2.
    if (!is_visible(e.id)) continue;
    const CssProperties& p = css(r.element);
    // 3.
    if (!is_fixed(p)) {
      const float left = e.x + r.pos.x - r.padding.left - r.borders.left - r.margins.left;
      const float top = e.y + r.pos.y - r.padding.top - r.borders.top - r.margins.top;
      extend(e.size, left + margin_box_width(e.id), top + margin_box_height(e.id));
    }
    const Overflow o = p.overflow;
    const bool scrolls = o == Overflow::Hidden || o == Overflow::Scroll || o == Overflow::Auto;
    const std::vector<RenderItemId>& kids = r.children;
    if (scrolls) {
      // 5. A scroll container measures its content from (0, 0).
      sizes.push_back({});
      const size_t s = sizes.size() - 1;
      stack.push_back({e.id, 0, 0, s, true});
      for (size_t k = kids.size(); k-- > 0;) stack.push_back({kids[k], 0, 0, s, false});
      continue;
    }
    // 4. Tables, clipped and paint-contained boxes measure into a discarded size.
    size_t target = e.size;
    if (display(r.element) == StyleDisplay::Table || o != Overflow::Visible ||
        (p.contain & 0x10u)) {
      sizes.push_back({});
      target = sizes.size() - 1;
    }
    const float cx0 = e.x + r.pos.x, cy0 = e.y + r.pos.y;
    for (size_t k = kids.size(); k-- > 0;) stack.push_back({kids[k], cx0, cy0, target, false});
  }
  out_w = sizes[0].w;
  out_h = sizes[0].h;
}

float Layout::get_baseline(RenderItemId id, bool last) {
  const RenderItem& r = it(id);
  switch (r.kind) {
    case RenderItemKind::BlockContext:
      return last ? block_context_last_baseline(id) : block_context_first_baseline(id);
    case RenderItemKind::InlineContext:
      return last ? inline_context_last_baseline(id) : inline_context_first_baseline(id);
    case RenderItemKind::Flex: return flex_container_baseline(id, !last);
    case RenderItemKind::Inline:
    case RenderItemKind::InlineText: {
      const FontMetrics& m = font_metrics(r.element);
      return m.height - m.descent;
    }
    default: return r.margins.top + border_box(id).height;
  }
}

}  // namespace vellum::layout
