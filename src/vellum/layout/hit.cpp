// Hit testing in reverse painting order, the pointer handlers and scrolling.
#include "vellum/layout/hit.h"

#include <algorithm>
#include <cmath>

#include "base/fatal.h"
#include "vellum/layout/lengths.h"
#include "vellum/paint/el_svg.h"
#include "vellum/paint/paint_group.h"

namespace vellum::layout {

namespace {

// Left and top edges count as inside within the tolerance; right and bottom edges are
// exclusive by at least the tolerance.
bool in_rect(float x, float y, const Position& r) {
  return len_ge(x, r.x) && len_lt(x, r.x + r.width) && len_ge(y, r.y) &&
         len_lt(y, r.y + r.height);
}

// A closed test with a margin: culling must never lose a point that the exact tests accept.
bool in_bounds(float x, float y, const Position& b) {
  return x >= b.x - 1 && x <= b.x + b.width + 1 && y >= b.y - 1 && y <= b.y + b.height + 1;
}

constexpr float kHuge = 1e30f;
const Position kUnbounded{-kHuge, -kHuge, 2 * kHuge, 2 * kHuge};

// A subtree's extent gathered in double precision and handed out rounded outwards. Boxes far
// from the origin (millions of pixels) lose their fractions in float sums: the extent grows by a
// margin for the float rounding of its own sums and of the point's way down to any box in it, so
// that it holds every box the exact tests can hit.
class Extent {
 public:
  explicit Extent(const Position& b) : l_(b.x), t_(b.y), r_(double{b.x} + b.width),
                                       b_(double{b.y} + b.height) {}
  // Adds a rectangle given in this extent's coordinates moved by (dx, dy).
  void add(const Position& p, double dx = 0, double dy = 0) {
    l_ = std::min(l_, p.x + dx);
    t_ = std::min(t_, p.y + dy);
    r_ = std::max(r_, p.x + dx + p.width);
    b_ = std::max(b_, p.y + dy + p.height);
  }
  Position rounded_out() const {
    // Eight float units in the last place of the largest edge.
    constexpr double kSlack = 1.0 / (1 << 20);
    const double sx = kSlack * std::max(std::abs(l_), std::abs(r_));
    const double sy = kSlack * std::max(std::abs(t_), std::abs(b_));
    // Near the end of the float range the extent bounds nothing.
    if (!(std::max(sx, sy) < kHuge * kSlack)) return kUnbounded;
    const auto x = static_cast<float>(l_ - sx), y = static_cast<float>(t_ - sy);
    return {x, y, static_cast<float>(r_ + sx - x), static_cast<float>(b_ + sy - y)};
  }

 private:
  double l_, t_, r_, b_;
};

bool has_clip_path(const CssProperties& p) { return p.clip_path->kind != ClipShapeKind::None; }

// The inline-level displays whose boxes the hit test takes in its inline pass.
bool hit_inline_level(StyleDisplay d) {
  return d == StyleDisplay::Inline || d == StyleDisplay::InlineBlock ||
         d == StyleDisplay::InlineTable || d == StyleDisplay::InlineFlex;
}

// The maximum scroll offset of one axis.
float max_offset(float content, float view) { return len_gt(content - view, 0) ? content - view : 0; }
float clamp_offset(float v, float max) {
  if (len_lt(v, 0)) return 0;
  if (len_gt(v, max)) return max;
  return v;
}

// The element a box that the point hits answers for itself: its own, except that an svg answers
// the SVG shape or text under the point when there is one (its content has no boxes of its
// own). A filter judges boxes, so a filtered test keeps the svg element. (x, y) is the point
// that is_point_inside took, in the coordinates of the box's `pos`.
ElementId self_element(Layout& lx, RenderItemId item, float x, float y, const HitFilter& filter) {
  const RenderItem& r = lx.it(item);
  const ElementId e = r.element;
  if (filter || lx.doc.el(e).kind != ElementKind::svg) return e;
  const auto [dx, dy] = lx.sticky_offset(item);
  paint::SvgIdIndex ids;  // built only when a `use` resolves its reference
  return paint::el_svg_element_at(lx.doc, lx.cx, ids, 0, e, r.pos, x - dx, y - dy).value_or(e);
}

}  // namespace

// --- Hit testing ---

std::optional<ElementId> Hit::get_element_by_point(RenderItemId item, HitPoint p,
                                                   const HitFilter& filter) {
  return element_at(item, p, filter);
}

std::optional<ElementId> Hit::element_at_point(float x, float y, float client_x, float client_y,
                                               const HitFilter& filter) {
  LayoutState& st = lx_.st;
  if (!st.root_render_item || !st.tree.alive(*st.root_render_item)) return std::nullopt;
  return element_at(*st.root_render_item, {x, y, client_x, client_y}, filter);
}

std::optional<ElementId> Hit::element_at(RenderItemId item, HitPoint p, const HitFilter& filter) {
  // The walk follows the tree's depth, which the document bounds; the guard keeps it so.
  if (depth_ >= 4 * kMaxTagDepth) return std::nullopt;
  struct Depth {
    int32_t& d;
    explicit Depth(int32_t& v) : d(v) { ++d; }
    ~Depth() { --d; }
  } guard(depth_);
  const RenderItem& r = lx_.it(item);
  const ElementId e = r.element;
  // 1. Nothing is hit in a skipped, undisplayed or invisible box.
  if (r.skip || lx_.display(e) == StyleDisplay::None ||
      lx_.text_css(e).visibility != Visibility::Visible)
    return std::nullopt;
  // 2. Undo the sticky offset.
  const auto [dx, dy] = lx_.sticky_offset(item);
  p.x -= dx;
  p.y -= dy;
  // 3. Outside the clip path nothing is hit.
  const CssProperties& css = lx_.css(e);
  if (has_clip_path(css) && !clip_path_contains(item, p.x, p.y)) return std::nullopt;
  // 4. The passes: positive z-indexes from the highest, 0, inline, float and block content,
  // then negative z-indexes from the lowest.
  std::vector<int32_t> own;
  const std::vector<int32_t>& zs = culling_ ? hit_z_indexes(item) : (own = z_indexes(item));
  // Every pass tests the same point against the same children: the point is moved into the
  // content once and the children whose extent holds it are picked once.
  const std::optional<HitPoint> q = content_point(item, p);
  std::vector<RenderItemId> candidates;
  if (q) candidates = candidate_children(item, *q);
  auto pass = [&](PaintPhase phase, int32_t z) -> std::optional<ElementId> {
    if (!q) return std::nullopt;
    return children_at(candidates, *q, phase, z, filter);
  };
  for (auto z = zs.rbegin(); z != zs.rend(); ++z)
    if (*z > 0)
      if (auto hit = pass(PaintPhase::Positioned, *z)) return hit;
  if (std::binary_search(zs.begin(), zs.end(), 0))
    if (auto hit = pass(PaintPhase::Positioned, 0)) return hit;
  for (PaintPhase phase : {PaintPhase::Inlines, PaintPhase::Floats, PaintPhase::Blocks})
    if (auto hit = pass(phase, 0)) return hit;
  for (int32_t z : zs)
    if (z < 0)
      if (auto hit = pass(PaintPhase::Positioned, z)) return hit;
  // 5. The box itself.
  const bool fixed = css.position == ElementPosition::Fixed;
  const float tx = fixed ? p.client_x : p.x + dx, ty = fixed ? p.client_y : p.y + dy;
  if (is_point_inside(item, tx, ty) && (!filter || filter(item)))
    return self_element(lx_, item, tx, ty, filter);
  return std::nullopt;
}

std::optional<ElementId> Hit::get_child_by_point(RenderItemId item, HitPoint p, PaintPhase phase,
                                                 int32_t z, const HitFilter& filter) {
  const std::optional<HitPoint> q = content_point(item, p);
  if (!q) return std::nullopt;
  return children_at(candidate_children(item, *q), *q, phase, z, filter);
}

std::optional<HitPoint> Hit::content_point(RenderItemId item, HitPoint p) {
  const RenderItem& r = lx_.it(item);
  const CssProperties& css = lx_.css(r.element);
  // 1. Outside the clip path nothing is hit.
  if (has_clip_path(css) && !clip_path_contains(item, p.x, p.y)) return std::nullopt;
  // 2. Clipped content is hit only inside the box.
  if (clips_content(css) && !in_rect(p.x, p.y, r.pos)) return std::nullopt;
  // 3. The point in the box's scrolled content coordinates.
  return HitPoint{p.x - r.pos.x + lx_.get_scroll_left(item),
                  p.y - r.pos.y + lx_.get_scroll_top(item), p.client_x, p.client_y};
}

std::vector<RenderItemId> Hit::candidate_children(RenderItemId item, const HitPoint& q) {
  // Hit testing makes no boxes, so the list stays put while it is walked.
  const std::vector<Position>* bounds = culling_ ? &subtree_bounds() : nullptr;
  std::vector<RenderItemId> out;
  for (RenderItemId c : lx_.it(item).children) {
    if (!lx_.st.tree.alive(c)) continue;
    if (bounds && c.slot < bounds->size() && !in_bounds(q.x, q.y, (*bounds)[c.slot])) continue;
    out.push_back(c);
  }
  return out;
}

std::optional<ElementId> Hit::children_at(const std::vector<RenderItemId>& children,
                                          const HitPoint& q, PaintPhase phase, int32_t z,
                                          const HitFilter& filter) {
  // 4. From the last child to the first.
  for (size_t n = children.size(); n-- > 0;)
    if (auto hit = child_at(children[n], q, phase, z, filter)) return hit;
  return std::nullopt;
}

std::optional<ElementId> Hit::child_at(RenderItemId child, HitPoint q, PaintPhase phase,
                                       int32_t z, const HitFilter& filter) {
  // 1. Classify the child; a skipped child gives nothing.
  const Decision d = classify(child, q, phase, z);
  if (d.skip) return std::nullopt;
  // 2. Descend into the child or its content.
  std::optional<ElementId> r;
  if (d.descent == 1) r = element_at(child, d.point, filter);
  else if (d.descent == 2) r = get_child_by_point(child, d.point, phase, z, filter);
  // 3. Else the child's own box.
  if (!r && d.self_test && is_point_inside(child, d.point.x, d.point.y) &&
      (!filter || filter(child)))
    r = self_element(lx_, child, d.point.x, d.point.y, filter);
  // 4. Then its content, when the filter accepts what is found there.
  if (d.descend_after) {
    if (auto s = get_child_by_point(child, d.point, phase, z, filter)) {
      bool accepted = !filter;
      if (filter && *s < lx_.st.element_items.size())
        for (RenderItemId b : lx_.live_items(lx_.st.element_items[*s]))
          if (filter(b)) accepted = true;
      if (accepted) r = s;
    }
  }
  return r;
}

Hit::Decision Hit::classify(RenderItemId child, HitPoint q, PaintPhase phase, int32_t z) {
  Decision d;
  const RenderItem& r = lx_.it(child);
  const ElementId e = r.element;
  const StyleDisplay display = lx_.display(e);
  // 1. Skip a skipped, undisplayed, inline-text or invisible child.
  if (r.skip || display == StyleDisplay::None || display == StyleDisplay::InlineText ||
      lx_.text_css(e).visibility != Visibility::Visible) {
    d.skip = true;
    return d;
  }
  // 2. Map the point through the child's transform; one that cannot be inverted skips it.
  const CssProperties& css = lx_.css(e);
  if (!css.transforms->empty() && !untransform_point(child, q)) {
    d.skip = true;
    return d;
  }
  d.point = q;
  // 3. The decision by the phase and the child's kind.
  const bool f = css.float_side != ElementFloat::None;
  const bool positioned = css.position != ElementPosition::Static;
  const bool inline_level = hit_inline_level(display);
  auto as_root = [&] {
    if (f || positioned || display == StyleDisplay::InlineBlock ||
        display == StyleDisplay::InlineFlex)
      return;
    d.descend_after = display != StyleDisplay::InlineGrid;
  };
  switch (phase) {
    case PaintPhase::Root: as_root(); break;
    case PaintPhase::Blocks:
      if (inline_level) as_root();
      else if (display == StyleDisplay::InlineGrid || f || positioned) break;
      else {
        d.descent = 2;
        d.self_test = true;
      }
      break;
    case PaintPhase::Floats:
      if (f && !positioned) {
        d.descent = 1;
        d.self_test = true;
      } else if (!f && !(positioned || display == StyleDisplay::InlineBlock ||
                         display == StyleDisplay::InlineFlex)) {
        d.descend_after = display != StyleDisplay::InlineGrid;
      }
      break;
    case PaintPhase::Inlines:
      if (inline_level || display == StyleDisplay::InlineGrid) {
        if (f || positioned) break;
        if (display == StyleDisplay::Inline) {
          d.self_test = true;
          d.descend_after = true;
        } else {
          d.descent = 1;
          d.self_test = true;
        }
      } else {
        as_root();
      }
      break;
    case PaintPhase::Positioned:
      if (!positioned) {
        d.descend_after = true;
      } else if (css.get_z_index() == z) {
        d.descent = 1;
        d.self_test = true;
        if (css.position == ElementPosition::Fixed) d.point = {q.client_x, q.client_y, q.client_x, q.client_y};
      }
      break;
  }
  return d;
}

std::vector<int32_t> Hit::z_indexes(RenderItemId item) {
  // The positioned list is in z order after a pass, so runs of equal values are adjacent; the
  // sort only does work when styles changed since.
  std::vector<int32_t> zs;
  for (RenderItemId b : lx_.it(item).positioned) {
    if (!lx_.st.tree.alive(b)) continue;
    const int32_t z = lx_.css(lx_.it(b).element).get_z_index();
    if (zs.empty() || zs.back() != z) zs.push_back(z);
  }
  if (!std::is_sorted(zs.begin(), zs.end())) std::sort(zs.begin(), zs.end());
  zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
  return zs;
}

const std::vector<int32_t>& Hit::hit_z_indexes(RenderItemId item) {
  subtree_bounds();
  std::vector<std::vector<int32_t>>& all = lx_.st.hit_z_indexes;
  static const std::vector<int32_t> kNone;
  if (item.slot >= all.size()) return kNone;
  return all[item.slot];
}

const std::vector<Position>& Hit::subtree_bounds() {
  LayoutState& st = lx_.st;
  if (st.hit_bounds_serial == st.pass_serial && st.hit_bounds.size() == st.tree.items.size())
    return st.hit_bounds;
  st.hit_bounds.assign(st.tree.items.size(), kUnbounded);
  st.hit_z_indexes.assign(st.tree.items.size(), {});
  st.hit_bounds_serial = st.pass_serial;
  if (!st.root_render_item || !st.tree.alive(*st.root_render_item)) return st.hit_bounds;
  // Post-order with an explicit stack.
  std::vector<std::pair<RenderItemId, bool>> stack{{*st.root_render_item, false}};
  while (!stack.empty()) {
    const auto [id, done] = stack.back();
    stack.pop_back();
    const RenderItem& r = lx_.it(id);
    if (!done) {
      stack.push_back({id, true});
      for (RenderItemId c : r.children)
        if (st.tree.alive(c)) stack.push_back({c, false});
      continue;
    }
    if (!r.positioned.empty()) st.hit_z_indexes[id.slot] = z_indexes(id);
    const CssProperties& p = lx_.css(r.element);
    const Position own = lx_.border_box(id);
    bool unbounded = !p.transforms->empty() || p.position == ElementPosition::Fixed ||
                     p.position == ElementPosition::Sticky || !std::isfinite(own.x) ||
                     !std::isfinite(own.y) || !std::isfinite(own.width) ||
                     !std::isfinite(own.height);
    Extent b(own);
    if (auto boxes = lx_.item_boxes(id))
      for (const Position& f : *boxes) b.add(f);
    if (keeps_fragments(r.kind))
      for (const Position& f : r.boxes) b.add(f);
    const bool clips = clips_content(p);
    if (!clips)
      for (RenderItemId c : r.children) {
        if (!st.tree.alive(c)) continue;
        const Position& cb = st.hit_bounds[c.slot];
        if (cb.width >= kHuge) {
          unbounded = true;
          break;
        }
        b.add(cb, r.pos.x, r.pos.y);
      }
    st.hit_bounds[id.slot] = unbounded ? kUnbounded : b.rounded_out();
  }
  return st.hit_bounds;
}

bool Hit::is_point_inside(RenderItemId item, float x, float y) {
  const RenderItem& r = lx_.it(item);
  if (r.kind == RenderItemKind::Inline || r.kind == RenderItemKind::InlineText) {
    for (const Position& b : r.boxes)
      if (in_rect(x, y, b)) return true;
    return false;
  }
  if (r.kind == RenderItemKind::TableRowBox || r.kind == RenderItemKind::TablePart) {
    // Rows by their cells, row groups by their rows' cells; columns are never hit (their
    // cells are).
    const StyleDisplay d = lx_.display(r.element);
    if (d == StyleDisplay::TableColumn || d == StyleDisplay::TableColumnGroup) return false;
    if (auto boxes = lx_.table_part_boxes(item, true))
      for (const Position& b : *boxes)
        if (in_rect(x, y, b)) return true;
    return false;
  }
  const auto [dx, dy] = lx_.sticky_offset(item);
  x -= dx;
  y -= dy;
  const Position bb = lx_.border_box(item);
  const CssProperties& css = lx_.css(r.element);
  if (has_clip_path(css) &&
      !lx_.cx.container.path_contains(ShapePath{css.clip_path->resolve(bb)}, x, y))
    return false;
  return in_rect(x, y, bb);
}

bool Hit::clip_path_contains(RenderItemId item, float x, float y) {
  const CssProperties& css = lx_.css(lx_.it(item).element);
  return lx_.cx.container.path_contains(ShapePath{css.clip_path->resolve(lx_.border_box(item))},
                                        x, y);
}

bool Hit::untransform_point(RenderItemId child, HitPoint& q) {
  const Matrix2D m = paint::group_transform(lx_.css(lx_.it(child).element),
                                                   lx_.border_box(child));
  const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
  // A singular or non-finite transform makes the box unhittable, as a scale of 0 does.
  if (!(std::fabs(det) >= 1e-12) || !std::isfinite(det) || !std::isfinite(m.e) ||
      !std::isfinite(m.f))
    return false;
  auto map = [&](float& x, float& y) {
    const double X = static_cast<double>(x) - m.e, Y = static_cast<double>(y) - m.f;
    x = static_cast<float>((m.d * X - m.c * Y) / det);
    y = static_cast<float>((m.a * Y - m.b * X) / det);
  };
  map(q.x, q.y);
  if (lx_.css(lx_.it(child).element).position == ElementPosition::Fixed) map(q.client_x, q.client_y);
  return std::isfinite(q.x) && std::isfinite(q.y);
}

Position Hit::element_placement(ElementId e) { return lx_.element_placement(e); }

// --- Pointer handlers ---

void Hit::raise_generation() {
  uint32_t& g = lx_.st.layout_generation;
  g = g == UINT32_MAX ? 1 : g + 1;
}

void Hit::hold(std::optional<ElementId>& field, std::optional<ElementId> e) {
  if (e && *e < lx_.doc.size()) {
    ElementData& d = lx_.doc.el(*e);
    if (d.parts && d.parts->anonymous) {
      ZW_ASSERT(d.parts->anon_refs != UINT32_MAX, "an anonymous use count within u32");
      ++d.parts->anon_refs;
    }
  }
  const std::optional<ElementId> old = field;
  field = e;
  if (old && *old < lx_.doc.size() && lx_.doc.el(*old).parts &&
      lx_.doc.el(*old).parts->anonymous)
    lx_.release_anonymous(*old);
}

void Hit::set_hover_element(std::optional<ElementId> e) { hold(lx_.st.hover_element, e); }
void Hit::set_active_element(std::optional<ElementId> e) { hold(lx_.st.active_element, e); }

bool Hit::mark_chain(ElementId e, bool active) {
  return active ? lx_.doc.on_lbutton_down(e) : lx_.doc.on_mouse_over(e);
}

void Hit::update_cursor() {
  const std::optional<ElementId> h = lx_.st.hover_element;
  if (!h) {
    lx_.cx.container.set_cursor("");
    return;
  }
  lx_.cx.container.set_cursor(cut_at_nul(lx_.text_css(*h).cursor));
}

bool Hit::leave(ElementId e) {
  const bool removed = lx_.doc.on_mouse_leave(e);
  if (removed) lx_.cx.container.on_mouse_event(1, e);
  return removed;
}

bool Hit::pointer_down_or_over(RedrawSink& redraw, HitPoint p, bool down) {
  raise_generation();
  LayoutState& st = lx_.st;
  // 1. Nothing without a root element and box.
  if (!lx_.doc.root || !st.root_render_item || !st.tree.alive(*st.root_render_item)) return false;
  // 2. Hit-test the point.
  const std::optional<ElementId> h = element_at(*st.root_render_item, p, nullptr);
  if (down) set_active_element(h);
  bool changed = false;
  if (h && h == st.hover_element) {
    // 3. The same element: mark its chain again.
    changed = mark_chain(*h, false);
  } else {
    // 4. Otherwise leave the old element and mark the new one's chain.
    if (st.hover_element) changed = leave(*st.hover_element);
    set_hover_element(h);
    if (h) changed = mark_chain(*h, false) || changed;
  }
  if (down && st.hover_element) changed = mark_chain(*st.hover_element, true) || changed;
  // 5. The cursor.
  update_cursor();
  // 6. When the marks changed, tell the container and restyle.
  if (!changed) return false;
  if (st.hover_element) lx_.cx.container.on_mouse_event(0, *st.hover_element);
  return lx_.doc.find_styles_changes_with(lx_.cx, *lx_.doc.root, redraw);
}

bool Hit::on_mouse_over(RedrawSink& redraw, float x, float y, float client_x, float client_y) {
  return pointer_down_or_over(redraw, {x, y, client_x, client_y}, false);
}

bool Hit::on_lbutton_down(RedrawSink& redraw, float x, float y, float client_x, float client_y) {
  return pointer_down_or_over(redraw, {x, y, client_x, client_y}, true);
}

bool Hit::on_lbutton_up(RedrawSink& redraw) {
  raise_generation();
  LayoutState& st = lx_.st;
  if (!lx_.doc.root || !st.root_render_item || !st.hover_element) return false;
  const bool click = st.active_element && st.active_element == st.hover_element;
  const bool changed = lx_.doc.on_lbutton_up(lx_.cx.env(), *st.hover_element, click);
  return changed && lx_.doc.find_styles_changes_with(lx_.cx, *lx_.doc.root, redraw);
}

bool Hit::on_mouse_leave(RedrawSink& redraw) {
  raise_generation();
  LayoutState& st = lx_.st;
  if (!lx_.doc.root || !st.root_render_item) return false;
  if (!st.hover_element) return false;
  const ElementId l = *st.hover_element;
  // The field keeps its use of an anonymous element until the leave is done.
  const bool removed = lx_.doc.on_mouse_leave(l);
  bool result = false;
  if (removed) {
    lx_.cx.container.on_mouse_event(1, l);
    result = lx_.doc.find_styles_changes_with(lx_.cx, *lx_.doc.root, redraw);
  }
  set_hover_element(std::nullopt);
  return result;
}

bool Hit::on_button_cancel(RedrawSink& redraw) {
  set_active_element(std::nullopt);
  raise_generation();
  return on_mouse_leave(redraw);
}

// --- Scrolling ---

float Hit::h_scroll(RenderItemId item, float dx) {
  ScrollView* s = lx_.it(item).scroll_view.get();
  if (!s || len_zero(s->content_width)) return 0;
  const float old = s->scroll_left;
  s->scroll_left = clamp_offset(old + dx, max_offset(s->content_width, s->view.width));
  if (s->scroll_left != old) lx_.note_ink_change(item, false);
  return s->scroll_left - old;
}

float Hit::v_scroll(RenderItemId item, float dy) {
  ScrollView* s = lx_.it(item).scroll_view.get();
  if (!s || len_zero(s->content_height)) return 0;
  const float old = s->scroll_top;
  s->scroll_top = clamp_offset(old + dy, max_offset(s->content_height, s->view.height));
  if (s->scroll_top != old) lx_.note_ink_change(item, false);
  return s->scroll_top - old;
}

std::optional<RenderItemId> Hit::scroll_box_of(ElementId e) {
  LayoutState& st = lx_.st;
  if (e >= st.element_items.size() || st.element_items[e].empty()) return std::nullopt;
  const RenderItemId b = st.element_items[e].front();
  if (!st.tree.alive(b) || !lx_.it(b).scroll_view) return std::nullopt;
  return b;
}

float Hit::element_h_scroll(ElementId e, float dx) {
  const std::optional<RenderItemId> b = scroll_box_of(e);
  return b ? h_scroll(*b, dx) : 0;
}

float Hit::element_v_scroll(ElementId e, float dy) {
  const std::optional<RenderItemId> b = scroll_box_of(e);
  return b ? v_scroll(*b, dy) : 0;
}

void Hit::scroll_to(RenderItemId item, float left, float top) {
  ScrollView* s = lx_.it(item).scroll_view.get();
  if (!s) return;
  s->scroll_left = clamp_offset(left, max_offset(s->content_width, s->view.width));
  s->scroll_top = clamp_offset(top, max_offset(s->content_height, s->view.height));
  lx_.note_ink_change(item, false);
}

bool Hit::is_h_scrollable(RenderItemId item, float dx, float) {
  const ScrollView* s = lx_.it(item).scroll_view.get();
  if (!s || len_zero(s->content_width)) return false;
  const float n = clamp_offset(s->scroll_left + dx, max_offset(s->content_width, s->view.width));
  return !len_eq(n, s->scroll_left);
}

bool Hit::is_v_scrollable(RenderItemId item, float, float dy) {
  const ScrollView* s = lx_.it(item).scroll_view.get();
  if (!s || len_zero(s->content_height)) return false;
  const float n = clamp_offset(s->scroll_top + dy, max_offset(s->content_height, s->view.height));
  return !len_eq(n, s->scroll_top);
}

std::vector<ScrollResult> Hit::on_scroll(float dx, float dy, float x, float y, float client_x,
                                         float client_y) {
  // 1. A new generation; nothing to scroll without a root box or a distance.
  raise_generation();
  std::vector<ScrollResult> out;
  LayoutState& st = lx_.st;
  if (!st.root_render_item || !st.tree.alive(*st.root_render_item)) return out;
  const bool vertical = std::fabs(dy) >= kTolerance, horizontal = std::fabs(dx) >= kTolerance;
  if (!vertical && !horizontal) return out;
  const HitPoint p{x, y, client_x, client_y};
  // 2-3. The elements that scroll vertically and horizontally under the point.
  std::optional<ElementId> v, h;
  if (vertical)
    v = element_at(*st.root_render_item, p,
                   [&](RenderItemId b) { return is_v_scrollable(b, dx, dy); });
  if (horizontal)
    h = element_at(*st.root_render_item, p,
                   [&](RenderItemId b) { return is_h_scrollable(b, dx, dy); });
  // 4. One entry when one element scrolls both ways, else one per element.
  if (v && h && *v == *h) {
    const float sh = element_h_scroll(*v, dx);
    const float sv = element_v_scroll(*v, dy);
    out.push_back({element_placement(*v), sh, sv});
  } else if (v) {
    const float sv = element_v_scroll(*v, dy);
    out.push_back({element_placement(*v), 0, sv});
    if (h) {
      const float sh = element_h_scroll(*h, dx);
      out.push_back({element_placement(*h), sh, 0});
    }
  } else if (h) {
    const float sh = element_h_scroll(*h, dx);
    out.push_back({element_placement(*h), sh, 0});
  }
  return out;
}

}  // namespace vellum::layout
