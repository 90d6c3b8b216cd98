#include "vellum/paint/paint.h"
#include "vellum/paint/borders.h"

#include <algorithm>
#include <cmath>

namespace vellum::paint {

float snap(float v, float scale) { return std::round(v * scale) / scale; }

Position snap_rect(const Position& p, float scale) {
  const float l = snap(p.x, scale), t = snap(p.y, scale);
  const float r = snap(p.x + p.width, scale), b = snap(p.y + p.height, scale);
  return {l, t, r - l, b - t};
}

float snap_trunc(float v, float ratio) {
  const float s = v * ratio;
  return std::trunc(s + (s < 0 ? -0.49999997f : 0.49999997f)) / ratio;
}

bool intersects(const Position& a, const Position& b) {
  return !(a.x > b.x + b.width || b.x > a.x + a.width || a.y > b.y + b.height ||
           b.y > a.y + a.height);
}

bool is_finite_rect(const Position& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.width) &&
         std::isfinite(p.height) && std::isfinite(p.x + p.width) &&
         std::isfinite(p.y + p.height);
}

namespace {

// Adds the rectangle with edges (l, t, r, b); ignored when an edge is NaN. Edges, not a width:
// a list marker's ink reaches to −infinity, whose width would be NaN.
void add_edges(PaintInk& k, float l, float t, float r, float b) {
  if (std::isnan(l) || std::isnan(t) || std::isnan(r) || std::isnan(b)) return;
  if (k.empty) {
    k.x1 = l, k.y1 = t, k.x2 = r, k.y2 = b;
    k.empty = false;
    return;
  }
  k.x1 = std::min(k.x1, l), k.y1 = std::min(k.y1, t), k.x2 = std::max(k.x2, r), k.y2 = std::max(k.y2, b);
}

}  // namespace

void PaintInk::add_box(const Position& p, float g) {
  add_edges(*this, p.x - g, p.y - g, p.x + p.width + g, p.y + p.height + g);
}

void PaintInk::add_ink(const PaintInk& o, float dx, float dy) {
  if (o.unbounded) {
    unbounded = true;
    return;
  }
  if (o.empty) return;
  add_edges(*this, o.x1 + dx, o.y1 + dy, o.x2 + dx, o.y2 + dy);
}

bool PaintInk::is_bounded() const {
  return !empty && !unbounded && std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) &&
         std::isfinite(y2);
}

Paint::Paint(Document& d, StyleCx& c, PaintState& s) : doc(d), cx(c), ps(s), lx(d, c) {
  // Sized once per frame so that references into the ink cache stay valid while painting.
  if (ps.ink_cache.size() < lx.st.tree.items.size()) ps.ink_cache.resize(lx.st.tree.items.size());
}

Position Paint::border_box_at(RenderItemId id, float x, float y) {
  const RenderItem& r = it(id);
  return {x + r.pos.x - r.padding.left - r.borders.left, y + r.pos.y - r.padding.top - r.borders.top,
          r.pos.width + r.padding.left + r.padding.right + r.borders.left + r.borders.right,
          r.pos.height + r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom};
}

bool Paint::paintable(RenderItemId id) { return lx.is_visible(id); }

void Paint::prefetch_children(RenderItemId id) {
  const std::vector<RenderItem>& items = lx.st.tree.items;
  for (RenderItemId k : it(id).children)
    if (k.slot < items.size()) {
      const RenderItem& kr = items[k.slot];
      __builtin_prefetch(&kr.alive);
      __builtin_prefetch(&kr.pos);
      __builtin_prefetch(&kr.children);
    }
}

bool Paint::needs_paint_group(ElementId e, bool with_sticky) const {
  const ElementData& d = doc.el(e);
  if (!d.parts) return false;
  const CssProperties& p = d.parts->css;
  return p.clip_path->kind != ClipShapeKind::None ||
         (with_sticky && p.position == ElementPosition::Sticky) || p.opacity < 1.0f ||
         !p.transforms->empty() || p.backface_visibility != 0 || !p.filters->empty() ||
         !p.backdrop_filters->empty();
}

void Paint::record_painted(RenderItemId id) {
  if (ps.paint_record) ps.paint_record->push_back(id);
}

PaintHooks& paint_hooks() {
  static PaintHooks hooks;
  return hooks;
}

// draw: the whole document, with culling decided for this call only.
void Paint::draw(DrawContext hdc, const Clip& clip, bool cull, float x, float y) {
  const auto root = lx.st.root_render_item;
  if (!doc.root || !root || !lx.st.tree.alive(*root)) return;
  const bool saved = ps.culling;
  ps.culling = clip.has_value() && cull && ps.paint_record == nullptr;
  const ElementId e = *doc.root;
  // Group properties other than a clip path take no effect at the root.
  if (doc.el(e).parts && css(e).clip_path->kind != ClipShapeKind::None) {
    draw_group(*root, hdc, clip, x, y);
  } else {
    draw_element(it(*root).element, hdc, clip, *root, x, y);
    draw_stacking_context(*root, hdc, clip, x, y, true);
  }
  ps.culling = saved;
}

void Paint::draw_element(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id, float x,
                         float y) {
  switch (doc.el(e).kind) {
    case ElementKind::image: el_image_draw(e, hdc, clip, id, x, y); return;
    case ElementKind::svg: el_svg_draw(e, hdc, clip, id, x, y); return;
    case ElementKind::input:
    case ElementKind::select:
    case ElementKind::button:
    case ElementKind::textarea:
    case ElementKind::fieldset:
    case ElementKind::meter:
      if (ElementPainter draw = paint_hooks().form_control) draw(*this, e, hdc, clip, id, x, y);
      else html_tag_draw(e, hdc, clip, id, x, y);
      return;
    case ElementKind::text:
    case ElementKind::whitespace: el_text_draw(e, hdc, clip, id, x, y); return;
    case ElementKind::script:
    case ElementKind::style:
    case ElementKind::comment:
    case ElementKind::cdata: return;
    // SVG content and form controls paint their own box this way before their content, which
    // comes with their painters.
    default: html_tag_draw(e, hdc, clip, id, x, y); return;
  }
}

void Paint::draw_element_background(ElementId e, DrawContext hdc, const Clip& clip,
                                    RenderItemId id, float x, float y) {
  if (doc.el(e).is_tag()) draw_background(e, hdc, clip, id, x, y);
}

// draw_stacking_context: the children of a box in stacking order.
void Paint::draw_stacking_context(RenderItemId id, DrawContext hdc, const Clip& clip, float x,
                                  float y, bool with_positioned) {
  if (!paintable(id)) return;
  // 1. The distinct z-indexes of the positioned boxes this box contains, ascending. They go on
  // the shared scratch list above the lists of the contexts being painted around this one.
  std::vector<int32_t>& zs = ps.z_scratch;
  const size_t base = zs.size();
  if (with_positioned) {
    for (RenderItemId p : it(id).positioned)
      if (RenderItem* r = lx.st.tree.get(p)) zs.push_back(css(r->element).get_z_index());
  }
  // 2-5. Paint the layers in z order.
  draw_in_z_order(id, hdc, clip, x, y, base);
  zs.resize(base);
}

void Paint::draw_in_z_order(RenderItemId id, DrawContext hdc, const Clip& clip, float x, float y,
                            size_t base) {
  std::vector<int32_t>& zs = ps.z_scratch;
  std::sort(zs.begin() + static_cast<std::ptrdiff_t>(base), zs.end());
  zs.erase(std::unique(zs.begin() + static_cast<std::ptrdiff_t>(base), zs.end()), zs.end());
  const size_t end = zs.size();
  // Negative z-indexes under everything else.
  size_t i = base;
  for (; i < end && zs[i] < 0; ++i) draw_children(id, hdc, clip, x, y, PaintPhase::positioned, zs[i]);
  // Blocks, floats, inline content.
  draw_children(id, hdc, clip, x, y, PaintPhase::blocks, 0);
  draw_children(id, hdc, clip, x, y, PaintPhase::floats, 0);
  draw_children(id, hdc, clip, x, y, PaintPhase::inlines, 0);
  // z-index 0 (and auto), then the positive ones. The list is read by index: passes push and
  // pop lists of their own above it.
  for (; i < end; ++i) draw_children(id, hdc, clip, x, y, PaintPhase::positioned, zs[i]);
}

void Paint::draw_children(RenderItemId id, DrawContext hdc, const Clip& clip, float x, float y,
                          PaintPhase phase, int32_t z) {
  if (it(id).kind == RenderItemKind::InlineContext)
    inline_context_draw_children(id, hdc, clip, x, y, phase, z);
  else
    render_item_draw_children(id, hdc, clip, x, y, phase, z);
  if (it(id).kind == RenderItemKind::Table && phase == PaintPhase::blocks)
    table_draw_collapsed_borders(id, hdc, clip, x, y);
}

// A table's rows and cells are nested boxes (row groups, rows, cells, each placed in its parent),
// so the walk above paints them in place. Under collapsed borders the cells leave their borders
// (see draw_background) and the table paints them after every cell: its own border box first,
// then each cell's, row by row, without the sides that a neighbour or the table paints; each
// border centred on its grid line.
void Paint::table_draw_collapsed_borders(RenderItemId id, DrawContext hdc, const Clip& clip,
                                         float x, float y) {
  const RenderItem& t = it(id);
  if (!t.records || !t.records->table || !doc.el(t.element).is_tag()) return;
  if (css(t.element).border_collapse != BorderCollapse::Collapse) return;
  const layout::TableGrid& g = *t.records->table;
  auto paint_box = [&](RenderItemId box, const Position& bb) {
    if (!clip || intersects(bb, *clip)) draw_borders(box, hdc, bb);
  };
  paint_box(id, border_box_at(id, x, y));
  for (int32_t r = 0; r < g.rows_count && size_t(r) < g.cells.size(); ++r)
    for (int32_t c = 0; c < g.cols_count && size_t(c) < g.cells[size_t(r)].size(); ++c) {
      const std::optional<RenderItemId>& cell = g.cells[size_t(r)][size_t(c)].cell_box;
      if (!cell || !lx.st.tree.alive(*cell) || !paintable(*cell)) continue;
      // The cell's origin: the table's content origin and the boxes between them.
      float ox = x + t.pos.x, oy = y + t.pos.y;
      for (auto a = lx.st.tree.parent(*cell); a && *a != id && lx.st.tree.alive(*a);
           a = lx.st.tree.parent(*a)) {
        ox += it(*a).pos.x;
        oy += it(*a).pos.y;
      }
      // A cell's box holds half of each collapsed border: its own border, as wide as the
      // whole collapsed one where it paints, is centred on the grid line.
      Position bb = border_box_at(*cell, ox, oy);
      if (it(*cell).collapsed_border_sides & layout::kHalfCollapsedBorders) {
        const layout::Edges& half = it(*cell).borders;
        bb = {bb.x - half.left, bb.y - half.top, bb.width + half.left + half.right,
              bb.height + half.top + half.bottom};
      }
      paint_box(*cell, bb);
    }
}

bool Paint::in_collapsed_table(RenderItemId id) {
  for (auto a = lx.st.tree.parent(id); a && lx.st.tree.alive(*a); a = lx.st.tree.parent(*a))
    if (it(*a).kind == RenderItemKind::Table)
      return doc.el(it(*a).element).is_tag() &&
             css(it(*a).element).border_collapse == BorderCollapse::Collapse;
  return false;
}

bool Paint::culled(RenderItemId id, const Position& c, float ox, float oy, bool transformed) {
  const PaintInk& k = ink(id, transformed);
  if (k.unbounded) return false;
  if (k.empty) return true;
  const float l = k.x1 + ox, t = k.y1 + oy, r = k.x2 + ox, b = k.y2 + oy;
  return c.x > r || l > c.x + c.width || c.y > b || t > c.y + c.height;
}

// render_item_draw_children: one phase over an ordinary box's children.
void Paint::render_item_draw_children(RenderItemId id, DrawContext hdc, const Clip& clip, float x,
                                      float y, PaintPhase phase, int32_t z) {
  const ElementId e = it(id).element;
  // 1. An element whose children are not painted.
  if (!ps.childless_elements.empty() && ps.childless_elements.count(e)) return;
  // 2. The child origin, less the scroll offset.
  float ox = x + it(id).pos.x, oy = y + it(id).pos.y;
  if (const layout::ScrollView* sv = it(id).scroll_view.get()) {
    ox -= sv->scroll_left;
    oy -= sv->scroll_top;
  }
  // 3. Overflow clip.
  const CssProperties& p = css(e);
  const bool clips = clips_content(p) && doc.el(e).is_tag() && ps.unclipped_element != e &&
                     lx.display(e) != StyleDisplay::Inline;
  if (clips) set_overflow_clip(id, x, y);
  // 4. The children, culled against the clip. Children are read by index: painting makes no
  // boxes, but the list is the box's own and stays put.
  const size_t n = it(id).children.size();
  const bool skips = !ps.skipped_elements.empty();
  for (size_t k = 0; k < n; ++k) {
    const RenderItemId c = it(id).children[k];
    if (!lx.st.tree.alive(c)) continue;
    if (skips && ps.skipped_elements.count(it(c).element)) continue;
    if (ps.culling && clip && culled(c, *clip, ox, oy, true)) continue;
    if (!paintable(c)) continue;
    draw_child(c, hdc, clip, ox, oy, phase, z);
  }
  if (clips) cx.container.del_clip();
}

void Paint::inline_context_draw_children(RenderItemId id, DrawContext hdc, const Clip& clip,
                                         float x, float y, PaintPhase phase, int32_t z) {
  render_item_draw_children(id, hdc, clip, x, y, phase, z);
  if (phase != PaintPhase::inlines) return;
  const RenderItem& r = it(id);
  const ElementId e = r.element;
  if (!r.inline_context || r.inline_context->ellipsis_marks.empty()) return;
  const CssProperties& p = lx.text_css(e);
  if (p.font == 0) return;
  for (const Position& m : r.inline_context->ellipsis_marks) {
    const Position at{m.x + r.pos.x + x, m.y + r.pos.y + y, m.width, m.height};
    if (is_finite_rect(at)) cx.container.draw_text(hdc, "\xE2\x80\xA6", p.font, p.color, at);
  }
}

// draw_child: what one child contributes to a phase.
void Paint::draw_child(RenderItemId c, DrawContext hdc, const Clip& clip, float x, float y,
                       PaintPhase phase, int32_t z) {
  const ElementId e = it(c).element;
  const CssProperties& p = css(e);
  const StyleDisplay d = lx.display(e);
  const bool positioned = doc.el(e).is_tag() && p.position != ElementPosition::Static;
  const bool floats = doc.el(e).is_tag() && p.float_side != ElementFloat::None;
  const bool inline_level = is_inline_level(d);
  const bool fixed = positioned && p.position == ElementPosition::Fixed;
  // A fixed box paints at origin (0, 0), outside the clips of its ancestors unless a group of
  // an ancestor holds it.
  auto fixed_paint = [&](auto&& body) {
    if (inside_paint_group(c)) {
      body(0.0f, 0.0f);
    } else {
      cx.container.suspend_clips();
      body(0.0f, 0.0f);
      cx.container.resume_clips();
    }
  };
  if (needs_paint_group(e)) {
    switch (phase) {
      case PaintPhase::root: return;
      case PaintPhase::blocks:
        if (!floats && !positioned && !inline_level) draw_group(c, hdc, clip, x, y);
        return;
      case PaintPhase::floats:
        if (floats && !positioned) draw_group(c, hdc, clip, x, y);
        return;
      case PaintPhase::inlines:
        if (inline_level && !floats && !positioned) draw_group(c, hdc, clip, x, y);
        return;
      case PaintPhase::positioned:
        if (!positioned || p.get_z_index() != z) return;
        if (fixed)
          fixed_paint([&](float fx, float fy) { draw_group(c, hdc, clip, fx, fy); });
        else
          draw_group(c, hdc, clip, x, y);
        return;
    }
    return;
  }
  switch (phase) {
    case PaintPhase::root:
      if (!floats && !positioned && d != StyleDisplay::InlineBlock)
        draw_children(c, hdc, clip, x, y, PaintPhase::root, z);
      return;
    case PaintPhase::blocks:
      if (inline_level) {
        if (!floats && !positioned && d != StyleDisplay::InlineBlock)
          draw_children(c, hdc, clip, x, y, PaintPhase::blocks, z);
      } else if (!floats && !positioned) {
        record_painted(c);
        draw_element(e, hdc, clip, c, x, y);
        draw_children(c, hdc, clip, x, y, PaintPhase::blocks, z);
      }
      return;
    case PaintPhase::floats:
      if (floats && !positioned) {
        record_painted(c);
        draw_element(e, hdc, clip, c, x, y);
        draw_stacking_context(c, hdc, clip, x, y, false);
      } else if (!floats && !positioned && d != StyleDisplay::InlineBlock) {
        draw_children(c, hdc, clip, x, y, PaintPhase::floats, z);
      }
      return;
    case PaintPhase::inlines:
      if (inline_level && !floats && !positioned) {
        record_painted(c);
        draw_element(e, hdc, clip, c, x, y);
        if (d == StyleDisplay::InlineBlock || d == StyleDisplay::InlineFlex ||
            d == StyleDisplay::InlineGrid)
          draw_stacking_context(c, hdc, clip, x, y, false);
        else
          draw_children(c, hdc, clip, x, y, PaintPhase::inlines, z);
      } else if (!inline_level && !floats && !positioned) {
        draw_children(c, hdc, clip, x, y, PaintPhase::inlines, z);
      }
      return;
    case PaintPhase::positioned:
      if (!positioned) {
        draw_children(c, hdc, clip, x, y, PaintPhase::positioned, z);
        return;
      }
      if (p.get_z_index() != z) return;
      record_painted(c);
      if (fixed) {
        fixed_paint([&](float fx, float fy) {
          draw_element(e, hdc, clip, c, fx, fy);
          draw_stacking_context(c, hdc, clip, fx, fy, true);
        });
      } else {
        draw_element(e, hdc, clip, c, x, y);
        draw_stacking_context(c, hdc, clip, x, y, true);
      }
      return;
  }
}

// set_overflow_clip: the padding box with the inner radii.
void Paint::set_overflow_clip(RenderItemId id, float x, float y) {
  const RenderItem& r = it(id);
  const Position box{x + r.pos.x - r.padding.left, y + r.pos.y - r.padding.top,
                     r.pos.width + r.padding.left + r.padding.right,
                     r.pos.height + r.padding.top + r.padding.bottom};
  const Position bb = border_box_at(id, x, y);
  BorderRadiuses radii = calc_percents(css(r.element).borders.radius, bb.width, bb.height);
  shrink(radii, EdgeWidths{r.borders.left, r.borders.right, r.borders.top, r.borders.bottom});
  // The clip is pushed whatever its numbers, so that its del_clip has a partner; a box that is
  // not finite clips everything away.
  cx.container.set_clip(is_finite_rect(box) ? box : Position{}, radii);
}

}  // namespace vellum::paint
