#include "vellum/paint/paint_group.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "vellum/paint/borders.h"
#include "vellum/paint/paint.h"

namespace vellum::paint {

Matrix2D transform_function_matrix(const TransformFunction& f, const Position& ref) {
  const auto& v = f.values;
  switch (f.kind) {
    case TransformKind::Translate:
      return Matrix2D::translate(resolve_against(f.x, ref.width), resolve_against(f.y, ref.height));
    case TransformKind::Scale: return {v[0], 0, 0, v[1], 0, 0};
    case TransformKind::Rotate: return {cosf(v[0]), sinf(v[0]), -sinf(v[0]), cosf(v[0]), 0, 0};
    case TransformKind::Skew: return {1, tanf(v[1]), tanf(v[0]), 1, 0, 0};
    case TransformKind::Matrix: return {v[0], v[1], v[2], v[3], v[4], v[5]};
    case TransformKind::RotateX: return {1, 0, 0, cosf(v[0]), 0, 0};
    case TransformKind::RotateY: return {cosf(v[0]), 0, 0, 1, 0, 0};
  }
  return {};
}

// group_transform: translate(origin) · F1 · … · Fn · translate(−origin).
Matrix2D group_transform(const CssProperties& p, const Position& r) {
  const std::vector<TransformFunction>& list = *p.transforms;
  if (list.empty()) return {};
  // 1. The origin within the reference box.
  const float ox = r.x + resolve_against(p.transform_origin_x, r.width);
  const float oy = r.y + resolve_against(p.transform_origin_y, r.height);
  // 2. The functions from the last to the first, each applied after the ones to its right.
  Matrix2D m = Matrix2D::translate(-ox, -oy);
  for (auto f = list.rbegin(); f != list.rend(); ++f) m = transform_function_matrix(*f, r) * m;
  // 3. Back from the origin.
  return Matrix2D::translate(ox, oy) * m;
}

std::optional<Position> map_clip_into_group(const Matrix2D& m, const Position& clip) {
  const double a = m.a, b = m.b, c = m.c, d = m.d, e = m.e, f = m.f;
  const double det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) <= 1e-8) return std::nullopt;
  const double l = double(clip.x) - 1, t = double(clip.y) - 1;
  const double r = double(clip.x) + clip.width + 1, btm = double(clip.y) + clip.height + 1;
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -min_x, max_y = -min_x;
  for (auto [px, py] : {std::pair{l, t}, {r, t}, {r, btm}, {l, btm}}) {
    const double X = px - e, Y = py - f;
    const double x = (d * X - c * Y) / det, y = (a * Y - b * X) / det;
    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
  }
  for (double v : {min_x, min_y, max_x, max_y})
    if (!std::isfinite(v) || std::fabs(v) >= 1e6) return std::nullopt;
  const double fx = std::floor(min_x), fy = std::floor(min_y);
  return Position{float(fx), float(fy), float(std::ceil(max_x) - fx), float(std::ceil(max_y) - fy)};
}

// draw_group: a box and its stacking context inside one compositing group.
void Paint::draw_group(RenderItemId id, DrawContext hdc, const Clip& clip, float x, float y) {
  const ElementId e = it(id).element;
  const CssProperties& p = css(e);
  // 1. A sticky box paints shifted by its sticky offset.
  const auto [dx, dy] = lx.sticky_offset(id);
  const float ox = x + dx, oy = y + dy;
  // 2. The border box at the offset.
  const Position bb = border_box_at(id, ox, oy);
  // 3. The group record, its bounds widened by the box's redraw box and, under opacity, its ink.
  PaintGroup g;
  g.element = e;
  g.opacity = std::isfinite(p.opacity) ? p.opacity : 1;
  g.bounds = lx.get_redraw_box(id, bb, ox, oy);
  g.backface_hidden = p.backface_visibility != 0;
  if (g.opacity < 1.0f) {
    const PaintInk& k = ink(id, false);
    if (k.unbounded) {
      g.unbounded = true;
    } else if (!k.empty) {
      PaintInk u;
      u.add_box(g.bounds, 0);
      u.add_ink(k, ox, oy);
      if (u.is_bounded()) {
        g.bounds = {u.x1, u.y1, u.x2 - u.x1, u.y2 - u.y1};
        g.bounds_from_ink = true;
      } else {
        // An ink reaching to infinity (a list marker's) bounds nothing.
        g.unbounded = true;
      }
    }
  }
  // 4. The transform.
  if (!p.transforms->empty()) g.transform = group_transform(p, bb);
  // 5. Filters widen the bounds by their reach.
  const bool filtered = !p.filters->empty() && ps.unfiltered_element != e;
  if (filtered) g.bounds = grown(g.bounds, css_effects::filter_reach(*p.filters));
  if (!is_finite_rect(g.bounds)) {
    g.unbounded = true;
    g.bounds = is_finite_rect(bb) ? bb : Position{};
  }
  for (float* v : {&g.transform.a, &g.transform.b, &g.transform.c, &g.transform.d,
                   &g.transform.e, &g.transform.f})
    if (!std::isfinite(*v)) {
      g.transform = Matrix2D{0, 0, 0, 0, 0, 0};
      break;
    }
  // 6. Open the group.
  cx.container.begin_group(hdc, g);
  // 7. The clip path, inside the group.
  const bool clip_path = p.clip_path->kind != ClipShapeKind::None;
  if (clip_path) cx.container.set_clip_path(ShapePath{p.clip_path->resolve(bb)});
  // 8. The clip of the content.
  Clip content_clip = clip;
  if (!g.transform.is_identity()) {
    content_clip = std::nullopt;
    if (!filtered && clip && ps.transformed_culling && ps.culling && p.backdrop_filters->empty())
      content_clip = map_clip_into_group(g.transform, *clip);
  }
  // 9. Note the painted item.
  record_painted(id);
  // 10. The backdrop filter before the content.
  if (!p.backdrop_filters->empty() && ps.unfiltered_element != e) {
    FilterGroup f;
    f.element = e;
    f.filters = &*p.backdrop_filters;
    f.content = f.border_box = bb;
    f.radii = calc_percents(p.borders.radius, bb.width, bb.height);
    fix_values_in(f.radii, bb.width, bb.height);
    if (is_finite_rect(bb)) cx.container.draw_backdrop_filter(hdc, f);
  }
  // 11. The content, directly or through the container's filter.
  if (!filtered) {
    draw_element(e, hdc, content_clip, id, ox, oy);
    draw_group_stacking_context(id, hdc, content_clip, ox, oy);
  } else {
    FilterGroup f;
    f.element = e;
    f.filters = &*p.filters;
    f.border_box = bb;
    const PaintInk& k = ink(id, false);
    f.content = k.is_bounded() ? Position{k.x1 + ox, k.y1 + oy, k.x2 - k.x1, k.y2 - k.y1} : bb;
    if (!is_finite_rect(f.content)) f.content = bb;
    if (!is_finite_rect(f.border_box)) f.content = f.border_box = Position{};
    cx.container.draw_filtered_group(hdc, f, [this, e, id, ox, oy](DrawContext h) {
      draw_element(e, h, std::nullopt, id, ox, oy);
      draw_group_stacking_context(id, h, std::nullopt, ox, oy);
    });
  }
  // 12-13. Close the clip path and the group.
  if (clip_path) cx.container.del_clip();
  cx.container.end_group(hdc);
}

void Paint::draw_group_stacking_context(RenderItemId id, DrawContext hdc, const Clip& clip,
                                        float x, float y) {
  if (!paintable(id)) return;
  std::vector<int32_t>& zs = ps.z_scratch;
  const size_t base = zs.size();
  collect_group_z_indexes(id, zs);
  draw_in_z_order(id, hdc, clip, x, y, base);
  zs.resize(base);
}

// collect_group_z_indexes: positioned boxes reached without passing a positioned box or a
// group. An explicit stack: the subtree may be as deep as the document.
void Paint::collect_group_z_indexes(RenderItemId id, std::vector<int32_t>& out) {
  std::vector<RenderItemId> stack(it(id).children.rbegin(), it(id).children.rend());
  while (!stack.empty()) {
    const RenderItemId c = stack.back();
    stack.pop_back();
    const RenderItem* r = lx.st.tree.get(c);
    if (!r) continue;
    const ElementId e = r->element;
    if (doc.el(e).is_tag() && css(e).position != ElementPosition::Static) {
      out.push_back(css(e).get_z_index());
      continue;
    }
    if (needs_paint_group(e, false)) continue;
    stack.insert(stack.end(), r->children.rbegin(), r->children.rend());
  }
}

bool Paint::inside_paint_group(RenderItemId id) {
  for (auto a = lx.st.tree.parent(id); a && lx.st.tree.alive(*a); a = lx.st.tree.parent(*a))
    if (needs_paint_group(it(*a).element)) return true;
  return false;
}

Matrix2D visual_transform(layout::Layout& lx, layout::RenderItemId id) {
  const ElementId e = lx.it(id).element;
  const Document& doc = lx.doc;
  if (!doc.el(e).is_tag() || lx.css(e).transforms->empty()) return {};
  const StyleDisplay d = lx.display(e);
  const ElementKind k = doc.el(e).kind;
  if ((d == StyleDisplay::Inline || d == StyleDisplay::InlineText) && k != ElementKind::image &&
      k != ElementKind::svg)
    return {};
  const Position p = lx.get_placement(id);
  const RenderItem& r = lx.it(id);
  const Position bb{p.x - r.padding.left - r.borders.left, p.y - r.padding.top - r.borders.top,
                    p.width + r.padding.left + r.padding.right + r.borders.left + r.borders.right,
                    p.height + r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom};
  return group_transform(lx.css(e), bb);
}

Matrix2D Paint::get_visual_transform(RenderItemId id) { return visual_transform(lx, id); }

// ink: the subtree ink of a box, kept across layout passes for the boxes that layout did not
// change (see PaintState::InkEntry). The root's subtree is brought up to date first: only a
// walk from the root knows the boxes that a render of their parent moved without marking them.
const PaintInk& Paint::ink(RenderItemId id, bool transformed) {
  layout::LayoutState& st = lx.st;
  if (!doc.restyled_for_paint.empty()) lx.take_paint_restyles();
  if (ps.ink_owner_address != &st || ps.ink_owner.expired() ||
      ps.ink_tree_generation != st.tree_generation || ps.ink_epoch != st.ink_epoch) {
    ps.ink_cache.clear();
    ps.ink_owner = doc.layout;
    ps.ink_owner_address = &st;
    ps.ink_tree_generation = st.tree_generation;
    ps.ink_epoch = st.ink_epoch;
  }
  if (st.root_render_item && st.tree.alive(*st.root_render_item) &&
      !ink_fresh(*st.root_render_item))
    refresh_ink(*st.root_render_item);
  if (!ink_fresh(id)) refresh_ink(id);
  return ps.ink_cache[id.slot].ink[transformed ? 1 : 0];
}

const PaintState::InkEntry* Paint::kept_ink(RenderItemId id) const {
  if (id.slot >= ps.ink_cache.size()) return nullptr;
  const PaintState::InkEntry& en = ps.ink_cache[id.slot];
  return en.valid && en.item_generation == id.generation ? &en : nullptr;
}

bool Paint::ink_fresh(RenderItemId id) {
  const PaintState::InkEntry* en = kept_ink(id);
  return en && it(id).ink_touch <= en->serial;
}

void Paint::refresh_ink(RenderItemId id) {
  // Bottom-up with an explicit stack so that deep trees never recurse.
  layout::LayoutState& st = lx.st;
  std::vector<PaintState::InkFrame>& stack = ps.ink_stack;
  stack.clear();
  stack.push_back({id, false, false});
  while (!stack.empty()) {
    PaintState::InkFrame& f = stack.back();
    const RenderItemId cur = f.id;
    if (!f.expanded) {
      if (!f.forced && ink_fresh(cur)) {
        stack.pop_back();
        continue;
      }
      f.expanded = true;
      // The children's own entries are made again when a render laid this box's content out
      // since its entry, or when its formatting context placed it and what it holds.
      const RenderItem& r = it(cur);
      const PaintState::InkEntry* old = kept_ink(cur);
      const bool kids_forced = old == nullptr ||
                               (cur.slot < st.ink_render.size() && st.ink_render[cur.slot] > old->serial) ||
                               (f.forced && layout::placed_without_render(r.kind));
      prefetch_children(cur);
      const std::vector<RenderItemId>& kids = r.children;
      for (auto k = kids.rbegin(); k != kids.rend(); ++k)
        if (st.tree.alive(*k) && (kids_forced || !ink_fresh(*k)))
          stack.push_back({*k, kids_forced, false});
      continue;
    }
    stack.pop_back();
    // 2. The box's own extent at origin (0, 0).
    PaintInk sum;
    add_self_ink(cur, sum, 0, 0);
    // 3. The children's transformed inks in this box's content coordinates.
    const RenderItem& r = it(cur);
    float dx = r.pos.x, dy = r.pos.y;
    if (r.scroll_view) dx -= r.scroll_view->scroll_left, dy -= r.scroll_view->scroll_top;
    for (RenderItemId k : r.children) {
      if (!st.tree.alive(k)) continue;
      const PaintInk& ck = ps.ink_cache[k.slot].ink[1];
      if (ck.unbounded) {
        sum.unbounded = true;
        break;
      }
      sum.add_ink(ck, dx, dy);
    }
    // 4. Finish the box's ink and store both.
    PaintState::InkEntry en;
    finish_ink(cur, sum, en.ink[1]);
    en.ink[0] = sum;
    en.item_generation = cur.generation;
    en.serial = st.ink_serial;
    en.valid = true;
    st.ink_serial_read = true;
    if (ps.ink_cache.size() <= cur.slot) ps.ink_cache.resize(cur.slot + 1);
    ps.ink_cache[cur.slot] = en;
  }
}

namespace {

bool same_ink(const PaintInk& a, const PaintInk& b) {
  auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return a.empty == b.empty && a.unbounded == b.unbounded && same(a.x1, b.x1) &&
         same(a.y1, b.y1) && same(a.x2, b.x2) && same(a.y2, b.y2);
}

}  // namespace

bool Paint::kept_ink_matches(std::string* why) {
  layout::LayoutState& st = lx.st;
  if (!st.root_render_item || !st.tree.alive(*st.root_render_item)) return true;
  PaintState scratch;
  Paint fresh(doc, cx, scratch);
  // Every box painting reaches: the root and the children below it.
  std::vector<RenderItemId> stack{*st.root_render_item};
  while (!stack.empty()) {
    const RenderItemId id = stack.back();
    stack.pop_back();
    for (bool transformed : {false, true}) {
      const PaintInk kept = ink(id, transformed);
      const PaintInk& made = fresh.ink(id, transformed);
      if (!same_ink(kept, made)) {
        if (why) {
          char text[256];
          std::snprintf(text, sizeof text,
                        "box %u (%s, element %u) %s ink kept (%g, %g, %g, %g) made (%g, %g, %g, %g)",
                        id.slot, layout::render_item_kind_name(it(id).kind), it(id).element,
                        transformed ? "transformed" : "own", kept.x1, kept.y1, kept.x2, kept.y2,
                        made.x1, made.y1, made.x2, made.y2);
          *why = text;
        }
        return false;
      }
    }
    for (RenderItemId k : it(id).children)
      if (st.tree.alive(k)) stack.push_back(k);
  }
  return true;
}

// add_self_ink: the box's own painted extent.
void Paint::add_self_ink(RenderItemId id, PaintInk& ink, float x, float y) {
  const RenderItem& r = it(id);
  const ElementId e = r.element;
  const Position p{x + r.pos.x, y + r.pos.y, r.pos.width, r.pos.height};
  // 1. Text reaches beyond its box by half its height (at least 4) and its shadows. White
  // space that layout skipped is not painted, and keeps whatever place an earlier layout gave
  // it: it has no ink.
  if (doc.is_text(e)) {
    if (r.skip) return;
    float t = std::max(0.5f * p.height, 4.0f) + 2;
    if (doc.el(e).parent != kNoElement) t += shadow_reach(*css(doc.el(e).parent).text_shadows);
    ink.add_box(p, t);
    return;
  }
  // 2. The border box grown by the shadows and the outline.
  const CssProperties& c = css(e);
  float reach = shadow_reach(*c.box_shadows);
  const float w = plain_length(c.outline_width), s = std::max(plain_length(c.outline_offset), 0.0f);
  if (w + s > 0) reach += w + s;
  ink.add_box(border_box_at(id, x, y), reach + 2);
  // 3. The line fragments of an inline box.
  if (r.kind == RenderItemKind::Inline)
    for (const Position& b : r.boxes) ink.add_box({b.x + x, b.y + y, b.width, b.height}, reach + 2);
}

// finish_ink: filters, out-of-flow positioning, the list marker and the box's transform.
void Paint::finish_ink(RenderItemId id, PaintInk& i, PaintInk& i1) {
  const RenderItem& r = it(id);
  const ElementId e = r.element;
  if (!doc.el(e).is_tag()) {
    i1 = i;
    return;
  }
  const CssProperties& p = css(e);
  // 1. Filters widen the ink by their reach.
  if (!p.filters->empty() && !i.empty && !i.unbounded) {
    const float reach = css_effects::filter_reach(*p.filters);
    PaintInk g = i;
    g.x1 -= reach, g.y1 -= reach, g.x2 += reach, g.y2 += reach;
    if (!std::isnan(g.x1) && !std::isnan(g.y1) && !std::isnan(g.x2) && !std::isnan(g.y2)) i = g;
  }
  // 2. Fixed and sticky boxes move with the viewport: no bounds.
  if (p.position == ElementPosition::Fixed || p.position == ElementPosition::Sticky) {
    i.unbounded = true;
    i1 = i;
    return;
  }
  // 3. The list marker sits outside the box.
  if (!i.empty && !i.unbounded && p.display == StyleDisplay::ListItem) {
    if (!p.list_style_image.empty()) {
      i.unbounded = true;
      i1 = i;
      return;
    }
    if (p.list_style_type != ListStyleType::None) {
      const float lh = p.line_height.units() == CssUnits::Calc ? plain_length(p.line_height)
                                                               : p.line_height_px;
      const float a = std::max(p.font_metrics.height, lh);
      const float b = std::max(p.get_font_size(), a);
      auto keep = [](float& f, float v) {
        if (!std::isnan(v)) f = v;
      };
      keep(i.x1, -std::numeric_limits<float>::infinity());
      keep(i.x2, std::max(i.x2, r.pos.x + a + 4));
      keep(i.y1, i.y1 - (4 + 2 * b));
      keep(i.y2, i.y2 + 4 + 2 * b);
    }
  }
  // 4. The transformed ink.
  i1 = i;
  if (!i.empty && !i.unbounded && !p.transforms->empty()) {
    const Position bb{r.pos.x - r.padding.left - r.borders.left,
                      r.pos.y - r.padding.top - r.borders.top,
                      r.pos.width + r.padding.left + r.padding.right + r.borders.left + r.borders.right,
                      r.pos.height + r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom};
    const Matrix2D m = group_transform(p, bb);
    PaintInk t;
    bool finite = true;
    for (auto [px, py] : {std::pair{i.x1, i.y1}, {i.x2, i.y1}, {i.x2, i.y2}, {i.x1, i.y2}}) {
      const float mx = m.a * px + m.c * py + m.e, my = m.b * px + m.d * py + m.f;
      if (!std::isfinite(mx) || !std::isfinite(my)) finite = false;
      t.add_box({mx, my, 0, 0}, 0);
    }
    i1 = t;
    if (!finite) i1.unbounded = true;
  }
}

}  // namespace vellum::paint
