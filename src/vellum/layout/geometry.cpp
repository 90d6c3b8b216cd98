// Geometry queries after a pass: placements in document coordinates, rendering and redraw
// boxes, baselines, scroll offsets, and the document size with the scroll views it builds.
#include <cstring>
#include <limits>
#include <string>

#include "base/small_vector.h"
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
  if (r.kind == RenderItemKind::Inline) {
    // A line break is a zero-width box at its place in the line, as tall as its font's content
    // area.
    if (r.boxes.empty() && is_forced_break(r.element))
      return std::vector<Position>{{r.pos.x, r.pos.y, 0, content_height(font_metrics(r.element))}};
    return r.boxes;
  }
  return table_part_boxes(id, false);
}

std::optional<std::vector<Position>> Layout::table_part_boxes(RenderItemId id, bool cells_only) {
  const RenderItem& r = it(id);
  if (r.kind == RenderItemKind::TableRowBox) {
    // A row of a table grid spans the grid's columns; a row outside one covers its cells.
    if (!cells_only && !r.boxes.empty()) return r.boxes;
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
  if (r.kind == RenderItemKind::TablePart) {
    // A column or column group spans its columns over the rows; without columns it has no box.
    const StyleDisplay d = display(r.element);
    if (d == StyleDisplay::TableColumn || d == StyleDisplay::TableColumnGroup) {
      if (r.boxes.empty()) return std::nullopt;
      return r.boxes;
    }
    // A row group covers its rows (or, for a pointer, is its rows' cells).
    std::optional<Position> u;
    std::vector<Position> cells;
    for (RenderItemId c : r.children) {
      if (it(c).kind != RenderItemKind::TableRowBox) continue;
      const std::optional<std::vector<Position>> rows = table_part_boxes(c, cells_only);
      if (!rows) continue;
      for (const Position& b : *rows) {
        if (cells_only) cells.push_back({b.x + r.pos.x, b.y + r.pos.y, b.width, b.height});
        else u = u ? unite(*u, b) : b;
      }
    }
    if (cells_only) return cells;
    if (!u) return std::nullopt;
    u->x += r.pos.x;
    u->y += r.pos.y;
    return std::vector<Position>{*u};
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
    if (it(id).kind == RenderItemKind::Inline) split_block_boxes(it(id).element, sink);
    return;
  }
  Position b = border_box(id);
  b.x += ox;
  b.y += oy;
  sink(b);
}

std::optional<Position> Layout::element_rect(ElementId e) {
  if (e >= st.element_items.size()) return std::nullopt;
  std::optional<Position> u;
  const auto items = live_items(st.element_items[e]);
  auto add = [&](const Position& p) { u = u ? unite(*u, p) : p; };
  for (RenderItemId h : items) {
    // An inline split around a block has a part before the block and one after it; a part that
    // holds nothing and draws no edges has no box of its own (a link ending right after a
    // block in it), only the blocks split out of it.
    const RenderItem& r = it(h);
    if (items.size() > 1 && r.kind == RenderItemKind::Inline && r.children.empty() &&
        len_zero(r.padding.left + r.padding.right + r.borders.left + r.borders.right)) {
      split_block_boxes(r.element, add);
      continue;
    }
    get_rendering_boxes(h, add);
  }
  return u;
}

void Layout::split_block_boxes(ElementId e, const std::function<void(const Position&)>& sink) {
  // The element depth bounds the recursion.
  const ElementData& el = doc.el(e);
  if (!el.parts) return;
  for (ElementId c : el.parts->children) {
    if (c >= st.element_items.size()) continue;
    const CssProperties& p = css(c);
    if (p.float_side != ElementFloat::None || p.position == ElementPosition::Absolute ||
        p.position == ElementPosition::Fixed)
      continue;
    for (RenderItemId h : live_items(st.element_items[c])) {
      if (it(h).kind == RenderItemKind::Inline) {
        split_block_boxes(c, sink);
        break;
      }
      // Texts and atomic inlines (images, inline blocks, controls) stand on the inline's own
      // lines: only block-level children are split out of it.
      if (it(h).kind == RenderItemKind::InlineText || is_inline_level(display(c))) continue;
      // The anonymous block around a split-out block spans its container's content width
      // from the block's left margin edge.
      const Edges m = it(h).margins;
      const std::optional<RenderItemId> up = st.tree.parent(h);
      const float across = up ? it(*up).pos.width : 0;
      get_rendering_boxes(h, [&](const Position& b) {
        sink({b.x - m.left, b.y, len_max(b.width + m.left + m.right, across), b.height});
      });
    }
  }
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
    if (clips_content(p)) continue;
    for (RenderItemId c : r.children)
      if (!is_fixed(css(it(c).element))) stack.push_back({c, e.x + r.pos.x, e.y + r.pos.y});
  }
  return box;
}

void Layout::calc_document_size(RenderItemId root, float& out_w, float& out_h, float x0,
                                float y0, bool reuse) {
  // Depth first with an explicit stack. Every box that is walked gathers what its subtree adds
  // into an extent of its own (starting empty), which is kept by slot (LayoutState::extents)
  // and then extends the size the box belongs to: the document's, or the scratch size of a
  // scroll container or a clipped box. A box layout has not marked since its entry was made
  // adds its kept extent at the same offset without a walk below it; the scroll views below it
  // are as that walk left them. Extents are maxima of the same sums as a full walk makes, so
  // the result is the same to the bit.
  if (st.extents_tree_generation != st.tree_generation || st.extents_ink_epoch != st.ink_epoch) {
    st.extents.clear();
    st.extents_tree_generation = st.tree_generation;
    st.extents_ink_epoch = st.ink_epoch;
  }
  if (st.extents.size() < st.tree.items.size()) st.extents.resize(st.tree.items.size());
  constexpr float kEmpty = -std::numeric_limits<float>::infinity();
  struct Size {
    float w = 0, h = 0;
  };
  enum class Step : uint8_t { Visit, ScrollView, Finish };
  struct Entry {
    RenderItemId id;
    float x, y;
    uint32_t size;        // index of the size it extends
    uint32_t own = 0;     // Finish: the box's own extent
    Step step = Step::Visit;
    bool forced = false;  // Visit: walked whatever its entry says
  };
  auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  std::vector<Size> sizes{{out_w, out_h}};
  std::vector<Entry> stack{{root, x0, y0, 0}};
  auto extend = [&](uint32_t s, float r, float b) {
    sizes[s].w = std::max(sizes[s].w, r);
    sizes[s].h = std::max(sizes[s].h, b);
  };
  auto new_size = [&](float start) {
    sizes.push_back({start, start});
    return static_cast<uint32_t>(sizes.size() - 1);
  };
  KeptTextStyle text_style;
  // The margin box of a visible box at the entry's offset, unless fixed.
  auto margin_box = [&](const Entry& e, const RenderItem& r, const CssProperties& p) {
    Size self{kEmpty, kEmpty};
    if (!is_fixed(p)) {
      const float left = e.x + r.pos.x - r.padding.left - r.borders.left - r.margins.left;
      const float top = e.y + r.pos.y - r.padding.top - r.borders.top - r.margins.top;
      self = {left + margin_box_width_of(r), top + margin_box_height_of(r)};
    }
    return self;
  };
  // A visit of a box without children that draws no fragments and scrolls nothing (most boxes
  // are words), inline in the walk over its parent's children: it is its own extent, made
  // again by every walk from the same sums that a kept entry would hold, so it keeps no entry
  // (one left from when it had children no longer stands). False for any other box.
  auto visit_leaf = [&](const Entry& e, RenderItem& r) -> bool {
    if (r.kind == RenderItemKind::Inline || r.kind == RenderItemKind::TableRowBox ||
        !r.children.empty())
      return false;
    // Invisible boxes add nothing (is_visible_of, the words of a text sharing their parent's
    // style).
    const ElementData& d = doc.el(r.element);
    if (r.skip || display_of(d) == StyleDisplay::None ||
        kept_text_css_of(text_style, d).visibility != Visibility::Visible)
      return true;
    const CssProperties& p = css_of(d);
    const Overflow o = p.overflow;
    if (o == Overflow::Hidden || o == Overflow::Scroll || o == Overflow::Auto) return false;
    st.extents[e.id.slot].valid = false;
    const Size self = margin_box(e, r, p);
    extend(e.size, self.w, self.h);
    return true;
  };
  // A visit: the box's fragments or margin box, and its children on the stack; a child without
  // children is visited at once (what it adds is a maximum, the same in any order).
  auto visit = [&](auto& visit_kid, const Entry& e, RenderItem& r) -> void {
    if (visit_leaf(e, r)) return;
    // 1. Fragments.
    if (r.kind == RenderItemKind::Inline) {
      for (const Position& b : r.boxes) extend(e.size, b.x + e.x + b.width, b.y + e.y + b.height);
      return;
    }
    if (r.kind == RenderItemKind::TableRowBox) {
      if (auto boxes = item_boxes(e.id))
        for (const Position& b : *boxes)
          extend(e.size, b.x + e.x + b.width, b.y + e.y + b.height);
      return;
    }
    // 2. Invisible boxes add nothing (is_visible_of, the words of a text sharing their
    // parent's style); an unchanged box at the same offset adds its known extent.
    const ElementData& d = doc.el(r.element);
    if (r.skip || display_of(d) == StyleDisplay::None ||
        kept_text_css_of(text_style, d).visibility != Visibility::Visible)
      return;
    const CssProperties& p = css_of(d);
    const Overflow o = p.overflow;
    const bool scrolls = o == Overflow::Hidden || o == Overflow::Scroll || o == Overflow::Auto;
    const std::vector<RenderItemId>& kids = r.children;
    // 3. The box's own margin box (visit_leaf took the boxes without children that scroll
    // nothing).
    LayoutState::ExtentEntry& kept = st.extents[e.id.slot];
    // A box that nothing changed since its entry, at the same offset.
    const bool known = kept.valid && kept.generation == e.id.generation;
    if (reuse && known && !e.forced && r.ink_touch <= kept.serial && same(kept.x, e.x) &&
        same(kept.y, e.y)) {
      extend(e.size, kept.right, kept.bottom);
      return;
    }
    const uint32_t own = new_size(kEmpty);
    stack.push_back({e.id, e.x, e.y, e.size, own, Step::Finish});
    const Size self = margin_box(e, r, p);
    extend(own, self.w, self.h);
    // The children are walked whatever their entries say when a render laid this box's
    // content out since its entry (it may have moved them without marking them), and below a
    // walked box that its formatting context places itself.
    const bool kids_forced = !known ||
                             (e.id.slot < st.ink_render.size() &&
                              st.ink_render[e.id.slot] > kept.serial) ||
                             (e.forced && placed_without_render(r.kind));
    if (scrolls) {
      // 5. A scroll container measures its content from (0, 0).
      const uint32_t s = new_size(0);
      stack.push_back({e.id, 0, 0, s, 0, Step::ScrollView});
      for (size_t k = kids.size(); k-- > 0;) {
        const Entry kid{kids[k], 0, 0, s, 0, Step::Visit, kids_forced};
        RenderItem& kr = it(kid.id);
        if (visit_leaf(kid, kr)) continue;
        if (kr.children.empty()) visit_kid(visit_kid, kid, kr);
        else stack.push_back(kid);
      }
      return;
    }
    // 4. Tables, clipped and paint-contained boxes measure into a discarded size.
    uint32_t target = own;
    if (display_of(d) == StyleDisplay::Table || o != Overflow::Visible ||
        (p.contain & 0x10u))
      target = new_size(0);
    const float cx0 = e.x + r.pos.x, cy0 = e.y + r.pos.y;
    for (size_t k = kids.size(); k-- > 0;) {
      const Entry kid{kids[k], cx0, cy0, target, 0, Step::Visit, kids_forced};
      RenderItem& kr = it(kid.id);
      if (visit_leaf(kid, kr)) continue;
      if (kr.children.empty()) visit_kid(visit_kid, kid, kr);
      else stack.push_back(kid);
    }
  };
  while (!stack.empty()) {
    const Entry e = stack.back();
    stack.pop_back();
    RenderItem& r = it(e.id);
    if (e.step == Step::Finish) {
      LayoutState::ExtentEntry& kept = st.extents[e.id.slot];
      kept = {e.id.generation, st.ink_serial, e.x, e.y, sizes[e.own].w, sizes[e.own].h, true};
      st.ink_serial_read = true;
      extend(e.size, kept.right, kept.bottom);
      continue;
    }
    if (e.step == Step::ScrollView) {
      // The scroll view of a scroll container from its content's size.
      Size content = sizes[e.size];
      if (has_tag(r.element, tag_name("textarea")) && r.kind == RenderItemKind::InlineContext) {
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
    visit(visit, e, r);
  }
  out_w = sizes[0].w;
  out_h = sizes[0].h;
}

bool Layout::document_size_matches_fresh_walk(std::string* why) {
  if (!st.root_render_item || !st.tree.alive(*st.root_render_item)) return true;
  struct View {
    uint32_t slot;
    ScrollView view;
  };
  std::vector<View> views;
  for (uint32_t slot = 0; slot < st.tree.items.size(); ++slot) {
    const RenderItem& r = st.tree.items[slot];
    if (r.alive && r.scroll_view) views.push_back({slot, *r.scroll_view});
  }
  const float kept_w = st.document_width, kept_h = st.document_height;
  st.document_width = st.document_height = 0;
  calc_document_size(*st.root_render_item, st.document_width, st.document_height, 0, 0, false);
  auto differs = [&](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  if (!same(kept_w, st.document_width) || !same(kept_h, st.document_height))
    return differs("document size " + std::to_string(kept_w) + " x " + std::to_string(kept_h) +
                   ", from scratch " + std::to_string(st.document_width) + " x " +
                   std::to_string(st.document_height));
  size_t fresh_views = 0;
  for (const RenderItem& r : st.tree.items) fresh_views += r.alive && r.scroll_view ? 1 : 0;
  if (fresh_views != views.size()) return differs("a scroll view made from scratch only");
  for (const View& k : views) {
    const ScrollView& f = *st.tree.items[k.slot].scroll_view;
    const ScrollView& v = k.view;
    for (auto [a, b] : {std::pair{v.view.x, f.view.x}, {v.view.y, f.view.y},
                        {v.view.width, f.view.width}, {v.view.height, f.view.height},
                        {v.content_width, f.content_width}, {v.content_height, f.content_height},
                        {v.scroll_left, f.scroll_left}, {v.scroll_top, f.scroll_top}})
      if (!same(a, b))
        return differs("the scroll view of slot " + std::to_string(k.slot) + ": " +
                       std::to_string(a) + ", from scratch " + std::to_string(b));
  }
  return true;
}

std::optional<float> Layout::table_first_row_baseline(RenderItemId id) {
  // The offset of a child's margin box top below its parent's margin box top.
  auto below = [this](RenderItemId parent, RenderItemId child) {
    const RenderItem& p = it(parent);
    const RenderItem& c = it(child);
    return p.margins.top + p.borders.top + p.padding.top + c.pos.y - c.margins.top -
           c.borders.top - c.padding.top;
  };
  auto first_row = [&](RenderItemId parent, float& offset) -> std::optional<RenderItemId> {
    for (RenderItemId c : it(parent).children) {
      if (!st.tree.alive(c)) continue;
      if (it(c).kind == RenderItemKind::TableRowBox) {
        offset += below(parent, c);
        return c;
      }
    }
    return std::nullopt;
  };
  float offset = 0;
  std::optional<RenderItemId> row = first_row(id, offset);
  if (!row) {
    for (RenderItemId g : it(id).children) {
      if (!st.tree.alive(g) || it(g).kind != RenderItemKind::TablePart) continue;
      const StyleDisplay d = display(it(g).element);
      if (d == StyleDisplay::TableColumn || d == StyleDisplay::TableColumnGroup) continue;
      float in = below(id, g);
      if ((row = first_row(g, in))) {
        offset = in;
        break;
      }
    }
  }
  if (!row) return std::nullopt;
  // The row's baseline is that of its first cell aligned by the baseline that holds content;
  // with none, the lowest bottom of its cells' content boxes, as in browsers.
  bool any_cell = false;
  float lowest = 0;
  for (RenderItemId c : it(*row).children) {
    if (!st.tree.alive(c) || display(it(c).element) != StyleDisplay::TableCell) continue;
    const RenderItem& b = it(c);
    // The bottom of the cell's content box, which spans the row's height.
    const float bottom =
        below(*row, c) + b.margins.top + b.borders.top + b.padding.top + b.pos.height;
    const VerticalAlign v = css(b.element).vertical_align;
    if (v != VerticalAlign::Top && v != VerticalAlign::Middle && v != VerticalAlign::Bottom &&
        !b.children.empty()) {
      // The first line box (or row) inside, however deep.
      if (const std::optional<float> line = box_baseline(c, BaselineSearch::First))
        return offset + below(*row, c) + *line;
      // Without a line box (or a row) inside, the bottom of the cell's content: its children's
      // margin boxes (floats too, which the cell holds) where the row placed them, not the
      // height the row gave it.
      if (b.kind != RenderItemKind::BlockContext && b.kind != RenderItemKind::InlineContext)
        return offset + bottom;
      float content = 0;
      for (RenderItemId k : b.children) {
        if (!st.tree.alive(k)) continue;
        const CssProperties& kp = css(it(k).element);
        if (display(it(k).element) == StyleDisplay::None ||
            kp.position == ElementPosition::Absolute || kp.position == ElementPosition::Fixed)
          continue;
        const RenderItem& kr = it(k);
        const float top = kr.pos.y - relative_flow_shift(c, k) - kr.margins.top -
                          kr.padding.top - kr.borders.top;
        content = std::max(content, top + margin_box_height(k));
      }
      return offset + below(*row, c) + b.margins.top + b.borders.top + b.padding.top +
             std::min(content, b.pos.height);
    }
    lowest = any_cell ? std::max(lowest, bottom) : bottom;
    any_cell = true;
  }
  if (any_cell) return offset + lowest;
  // A first row without cells has its baseline at its top, as in browsers (a row box sits at
  // the table's content origin and keeps its place in its rectangle).
  const RenderItem& first = it(*row);
  return offset + (first.boxes.empty() ? 0.0f : first.boxes.front().y);
}

namespace {
bool clips_overflow(Overflow o) {
  return o == Overflow::Hidden || o == Overflow::Scroll || o == Overflow::Auto;
}
}  // namespace

std::optional<float> Layout::box_baseline(RenderItemId id, BaselineSearch how) {
  const bool last = how != BaselineSearch::First;
  const bool inline_block = how == BaselineSearch::InlineBlock;
  // An explicit stack of (box, offset of its margin box below the first box's, the range its
  // baseline is held in) keeps deep trees flat; children are pushed so that the one to look at
  // first is on top.
  struct Entry {
    RenderItemId id;
    float offset;
    float low, high;
  };
  constexpr float kFar = std::numeric_limits<float>::infinity();
  zw::SmallVector<Entry, 16> stack;
  stack.push_back({id, 0, -kFar, kFar});
  while (!stack.empty()) {
    Entry at = stack.back();
    stack.pop_back();
    const RenderItem& r = it(at.id);
    // A box that clips its content holds the baselines inside it within its border box.
    if (clips_overflow(css(r.element).overflow)) {
      at.low = std::max(at.low, at.offset + r.margins.top);
      at.high = std::min(at.high, at.offset + r.margins.top + border_box(at.id).height);
    }
    auto held = [&at](float b) { return std::min(std::max(b, at.low), at.high); };
    // Under an inline block, a block that clips its content stands on its bottom margin edge.
    if (inline_block && at.id != id &&
        (r.kind == RenderItemKind::BlockContext || r.kind == RenderItemKind::InlineContext) &&
        clips_overflow(css(r.element).overflow))
      return at.offset + margin_box_height_of(r);
    // A form control stands on its own text line (a text area on its bottom margin edge).
    if (at.id == id &&
        (r.kind == RenderItemKind::BlockContext || r.kind == RenderItemKind::InlineContext))
      if (const std::optional<float> text = control_text_baseline(id)) return held(*text);
    switch (r.kind) {
      case RenderItemKind::InlineContext:
        if (r.inline_context && !r.inline_context->lines.empty())
          return held(at.offset + (last ? inline_context_last_baseline(at.id)
                                        : inline_context_first_baseline(at.id)));
        if (const std::optional<float> text = control_text_baseline(at.id))
          return held(at.offset + *text);
        continue;
      case RenderItemKind::Flex:
      case RenderItemKind::Grid: {
        // An inline block takes a flex or grid container's first baseline.
        const bool first = how != BaselineSearch::Last;
        const std::optional<float> b = r.kind == RenderItemKind::Flex
                                           ? flex_container_baseline(at.id, first)
                                           : grid_container_baseline(at.id, first);
        if (b) return held(at.offset + *b);
        continue;
      }
      case RenderItemKind::Table:
        // A table gives no baseline to an inline block around it, as in browsers.
        if (inline_block) continue;
        if (const std::optional<float> b = table_first_row_baseline(at.id))
          return held(at.offset + *b);
        continue;
      case RenderItemKind::BlockContext: break;
      default: continue;
    }
    if (const std::optional<float> text = control_text_baseline(at.id))
      return held(at.offset + *text);
    const float outline = r.margins.top + r.padding.top + r.borders.top;
    const size_t first = stack.size();
    for (RenderItemId c : r.children) {
      if (!st.tree.alive(c)) continue;
      const ElementId ce = it(c).element;
      const CssProperties& p = css(ce);
      if (display(ce) == StyleDisplay::None || p.float_side != ElementFloat::None ||
          p.position == ElementPosition::Absolute || p.position == ElementPosition::Fixed)
        continue;
      const RenderItem& k = it(c);
      // Where the flow put the child: a relative offset does not move the baseline.
      const float shifted = relative_flow_shift(at.id, c);
      const float child_top = k.pos.y - shifted - k.margins.top - k.padding.top - k.borders.top;
      stack.push_back({c, at.offset + outline + child_top, at.low, at.high});
    }
    // The first child is looked at first for a first baseline, the last for a last one.
    if (!last) std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
  return std::nullopt;
}

float Layout::item_baseline(RenderItemId id, bool first) {
  if (const std::optional<float> b =
          box_baseline(id, first ? BaselineSearch::First : BaselineSearch::Last))
    return *b;
  const RenderItem& r = it(id);
  if (r.kind == RenderItemKind::Inline || r.kind == RenderItemKind::InlineText)
    return font_metrics(r.element).ascent;
  return r.margins.top + border_box(id).height;
}

float Layout::get_baseline(RenderItemId id, bool last) {
  const RenderItem& r = it(id);
  if (r.kind == RenderItemKind::BlockContext || r.kind == RenderItemKind::InlineContext)
    if (const std::optional<float> text = control_text_baseline(id)) return *text;
  switch (r.kind) {
    case RenderItemKind::BlockContext:
      return last ? block_context_last_baseline(id) : block_context_first_baseline(id);
    case RenderItemKind::InlineContext:
      return last ? inline_context_last_baseline(id) : inline_context_first_baseline(id);
    case RenderItemKind::Flex:
    case RenderItemKind::Grid: return item_baseline(id, !last);
    case RenderItemKind::Table:
      if (const std::optional<float> b = table_first_row_baseline(id)) return *b;
      return r.margins.top + border_box(id).height;
    case RenderItemKind::Inline:
    case RenderItemKind::InlineText: return font_metrics(r.element).ascent;
    default: return r.margins.top + border_box(id).height;
  }
}

}  // namespace vellum::layout
