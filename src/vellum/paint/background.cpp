// Box decorations: shadows, background layers, borders and outlines, whole or per line fragment.
#include <algorithm>
#include <cmath>

#include "vellum/layout/lengths.h"
#include "vellum/paint/borders.h"
#include "vellum/paint/gradient_points.h"
#include "vellum/paint/paint.h"

namespace vellum::paint {
namespace {

constexpr float kEpsilon = 0.0001f;

bool image_empty(const CssImage& i) {
  switch (i.kind) {
    case CssImageKind::None: return true;
    case CssImageKind::Url: return i.url.empty();
    case CssImageKind::Gradient: return !i.gradient || i.gradient->color_points.empty();
  }
  return true;
}

bool color_layer_exists(const WebColor& c) {
  return c.red != 0 || c.green != 0 || c.blue != 0 || c.alpha != 0;
}

// One entry of a per-layer list: repeated by index, 0 when empty.
template <typename T>
T layer_value(const std::vector<T>& list, size_t i, T none) {
  return list.empty() ? none : list[i % list.size()];
}

// Snaps the three boxes of a layer; false when one is not finite.
bool snap_layer(BackgroundLayer& l, float s) {
  l.border_box = snap_rect(l.border_box, s);
  l.clip_box = snap_rect(l.clip_box, s);
  l.origin_box = snap_rect(l.origin_box, s);
  return is_finite_rect(l.border_box) && is_finite_rect(l.clip_box) && is_finite_rect(l.origin_box);
}

bool is_row_group_display(StyleDisplay d) {
  return d == StyleDisplay::TableRowGroup || d == StyleDisplay::TableHeaderGroup ||
         d == StyleDisplay::TableFooterGroup;
}

// Row groups, rows, column groups and columns paint their backgrounds behind the cells only.
bool is_table_part_display(StyleDisplay d) {
  return is_row_group_display(d) || d == StyleDisplay::TableRow ||
         d == StyleDisplay::TableColumn || d == StyleDisplay::TableColumnGroup;
}

}  // namespace

bool background_is_empty(const CssProperties& p) {
  if (p.background_color.alpha != 0) return false;
  for (const CssImage& i : p.background_layers->image)
    if (!image_empty(i)) return false;
  return true;
}

// get_background: the root paints the body's background when it has none of its own.
std::optional<ElementId> Paint::get_background(ElementId e, bool own_only) const {
  const ElementData& d = doc.el(e);
  // 1. Only an element has a background.
  if (!d.is_tag() || !d.parts) return std::nullopt;
  const bool empty = background_is_empty(d.parts->css);
  // 2. Its own background alone, when asked.
  if (own_only) return empty ? std::nullopt : std::optional<ElementId>(e);
  // 3. An empty root takes its first body child's.
  if (empty) {
    if (d.parent != kNoElement) return std::nullopt;
    for (ElementId c : d.parts->children) {
      if (doc.el(c).kind != ElementKind::body) continue;
      if (doc.el(c).parts && !background_is_empty(doc.el(c).parts->css)) return c;
      return std::nullopt;
    }
    return std::nullopt;
  }
  // 4. A body whose root has no background leaves its own to the root.
  if (d.kind == ElementKind::body && d.parent != kNoElement) {
    const ElementData& parent = doc.el(d.parent);
    if (parent.parts && background_is_empty(parent.parts->css)) return std::nullopt;
  }
  return e;
}

bool Paint::get_layer(ElementId owner, int32_t index, const Position& c, ElementId e,
                      RenderItemId id, BackgroundLayer& out) {
  const CssProperties& bp = css(owner);
  const Background& bg = *bp.background_layers;
  const int32_t images = static_cast<int32_t>(bg.image.size());
  const int32_t count = images + (color_layer_exists(bp.background_color) ? 1 : 0);
  if (index < 0 || index >= count) return false;
  const RenderItem& r = it(id);
  // 1. The padding and border boxes.
  const Position pb{c.x - r.padding.left, c.y - r.padding.top,
                    c.width + r.padding.left + r.padding.right,
                    c.height + r.padding.top + r.padding.bottom};
  const Position bb{pb.x - r.borders.left, pb.y - r.borders.top,
                    pb.width + r.borders.left + r.borders.right,
                    pb.height + r.borders.top + r.borders.bottom};
  out = BackgroundLayer{};
  out.border_box = bb;
  out.border_radius = calc_percents(css(e).borders.radius, bb.width, bb.height);
  out.is_root = !has_parent(e);
  auto box_of = [&](int32_t v) { return v == 0 ? bb : v == 1 ? pb : c; };
  // 2. The colour layer needs only its clip box.
  if (index == images) {
    const int32_t clip = bg.clip.empty() ? 0 : bg.clip[size_t(std::max(images - 1, 0)) % bg.clip.size()];
    out.clip_box = box_of(clip);
    out.origin_box = out.clip_box;
    return true;
  }
  const size_t i = size_t(index);
  out.attachment = uint32_t(layer_value(bg.attachment, i, 0));
  out.repeat = uint32_t(layer_value(bg.repeat, i, 0));
  out.clip_box = box_of(layer_value(bg.clip, i, 0));
  const Position o = box_of(layer_value(bg.origin, i, 1));
  // 3. The size.
  float w = o.width, h = o.height;
  const CssImage& img = bg.image[i];
  const CssSize size = bg.size.empty() ? CssSize{CssLength::predef_value(0), CssLength::predef_value(0)}
                                       : bg.size[i % bg.size.size()];
  const CssLength& sw = size.first;
  const CssLength& sh = size.second;
  bool sized = false;
  if (img.kind == CssImageKind::Url) {
    const auto [iw, ih] = cx.container.get_image_size(img.url);
    if (iw >= kEpsilon && ih >= kEpsilon) {
      sized = true;
      const float ratio = ih / iw;
      if (sw.is_predefined() && sw.predef() == 1) {  // cover
        if (ratio * o.width > o.height || std::fabs(ratio * o.width - o.height) < kEpsilon)
          w = o.width, h = ratio * o.width;
        else
          w = o.height / ratio, h = o.height;
      } else if (sw.is_predefined() && sw.predef() == 2) {  // contain
        if (ratio * o.width < o.height || std::fabs(ratio * o.width - o.height) < kEpsilon)
          w = o.width, h = ratio * o.width;
        else
          w = o.height / ratio, h = o.height;
      } else if (sw.is_predefined() && sw.predef() == 0) {  // auto
        if (sh.is_predefined()) {
          w = iw, h = ih;
        } else {
          h = sh.calc_percent(o.height);
          w = h / ratio;
        }
      } else if (sw.is_predefined()) {
        w = iw, h = ih;
      } else {
        w = resolve_against(sw, o.width);
        h = sh.is_predefined() ? ratio * w : resolve_against(sh, o.height);
      }
    }
  }
  if (!sized && img.kind != CssImageKind::Url) {
    if (!sw.is_predefined()) w = resolve_against(sw, o.width);
    if (!sh.is_predefined()) h = resolve_against(sh, o.height);
  }
  // 4. The position within the free space.
  const float px = resolve_against(layer_value(bg.position_x, i, CssLength::predef_value(0)), o.width - w);
  const float py = resolve_against(layer_value(bg.position_y, i, CssLength::predef_value(0)), o.height - h);
  out.origin_box = {o.x + px, o.y + py, w, h};
  return true;
}

void Paint::draw_layer(ElementId owner, int32_t index, DrawContext hdc, const BackgroundLayer& l) {
  const CssProperties& bp = css(owner);
  const Background& bg = *bp.background_layers;
  const int32_t images = static_cast<int32_t>(bg.image.size());
  if (index == images) {
    if (color_layer_exists(bp.background_color))
      cx.container.draw_solid_fill(hdc, l, bp.background_color);
    return;
  }
  if (index < 0 || index > images) return;
  if (std::fabs(l.origin_box.width) < kEpsilon || std::fabs(l.origin_box.height) < kEpsilon) return;
  const CssImage& img = bg.image[size_t(index)];
  switch (img.kind) {
    case CssImageKind::None: return;
    case CssImageKind::Url: cx.container.draw_image(hdc, l, img.url, bg.baseurl); return;
    case CssImageKind::Gradient: break;
  }
  if (!img.gradient) return;
  const Gradient& g = *img.gradient;
  switch (g.kind) {
    case kLinearGradient:
    case kRepeatingLinearGradient: {
      LinearGradientLayer out;
      if (linear_gradient_layer(g, l.origin_box, out)) cx.container.draw_linear_gradient(hdc, l, out);
      return;
    }
    case kRadialGradient:
    case kRepeatingRadialGradient: {
      RadialGradientLayer out;
      if (radial_gradient_layer(g, l.origin_box, out)) cx.container.draw_radial_gradient(hdc, l, out);
      return;
    }
    case kConicGradient:
    case kRepeatingConicGradient: {
      ConicGradientLayer out;
      if (conic_gradient_layer(g, l.origin_box, out)) cx.container.draw_conic_gradient(hdc, l, out);
      return;
    }
    default: return;
  }
}

std::vector<RenderItemId> Paint::cell_background_parts(RenderItemId cell) {
  std::vector<RenderItemId> out;
  auto parent = [&](RenderItemId id) -> std::optional<RenderItemId> {
    const std::optional<RenderItemId> p = lx.st.tree.parent(id);
    return p && lx.st.tree.alive(*p) ? p : std::nullopt;
  };
  // The row and row group the cell starts in (a cell spanning rows paints its first row's).
  std::optional<RenderItemId> row = parent(cell), group;
  if (row && lx.display(it(*row).element) != StyleDisplay::TableRow) row.reset();
  if (row) group = parent(*row);
  if (group && !is_row_group_display(lx.display(it(*group).element))) group.reset();
  std::optional<RenderItemId> table = group ? parent(*group) : row ? parent(*row) : std::nullopt;
  if (table && it(*table).kind != RenderItemKind::Table) table.reset();
  auto own = [&](RenderItemId id) { return get_background(it(id).element, true).has_value(); };
  // Columns across the cell, by their rectangles: a group before its columns.
  const RenderItem* t = table ? &it(*table) : nullptr;
  if (t && t->records && t->records->table && !t->records->table->column_boxes.empty()) {
    std::vector<RenderItemId> columns;
    for (const layout::TableColumnBox& c : t->records->table->column_boxes)
      if (lx.st.tree.alive(c.box) && own(c.box)) columns.push_back(c.box);
    if (!columns.empty()) {
      const Position cb = item_rect(cell);
      for (RenderItemId c : columns) {
        const Position r = item_rect(c);
        if (std::min(r.x + r.width, cb.x + cb.width) - std::max(r.x, cb.x) >= kEpsilon &&
            std::min(r.y + r.height, cb.y + cb.height) - std::max(r.y, cb.y) >= kEpsilon)
          out.push_back(c);
      }
    }
  }
  if (group && own(*group)) out.push_back(*group);
  if (row && own(*row)) out.push_back(*row);
  return out;
}

Position Paint::item_rect(RenderItemId id) {
  std::optional<Position> u;
  lx.get_rendering_boxes(id, [&](const Position& p) { u = u ? layout::unite(*u, p) : p; });
  return u.value_or(Position{});
}

void Paint::draw_cell_part_backgrounds(RenderItemId cell, const std::vector<RenderItemId>& parts,
                                       DrawContext hdc, const Position& cell_box) {
  // Layout's rectangles are in document coordinates; the cell's border box tells how far
  // painting has moved them (scrolling, groups).
  const Position at = item_rect(cell);
  const float dx = cell_box.x - at.x, dy = cell_box.y - at.y;
  for (RenderItemId part : parts) {
    const ElementId pe = it(part).element;
    Position box = item_rect(part);
    box.x += dx;
    box.y += dy;
    const RenderItem& r = it(part);
    const Position content{box.x + r.borders.left + r.padding.left,
                           box.y + r.borders.top + r.padding.top,
                           box.width - r.borders.left - r.borders.right - r.padding.left - r.padding.right,
                           box.height - r.borders.top - r.borders.bottom - r.padding.top - r.padding.bottom};
    const CssProperties& bp = css(pe);
    const int32_t images = static_cast<int32_t>(bp.background_layers->image.size());
    const int32_t count = images + (color_layer_exists(bp.background_color) ? 1 : 0);
    for (int32_t i = count - 1; i >= 0; --i) {
      BackgroundLayer l;
      if (!get_layer(pe, i, content, pe, part, l)) continue;
      // The whole cell shows the part's background (a cell spanning rows shows its first row's
      // all the way down); images stay placed on the part's box.
      l.border_box = l.clip_box = cell_box;
      l.border_radius = BorderRadiuses{};
      if (!snap_layer(l, scale())) continue;
      draw_layer(pe, i, hdc, l);
    }
  }
}

// draw_background: outer shadows, layers, inset shadows, borders and the outline of one box.
void Paint::draw_background(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id,
                            float x, float y) {
  const CssProperties& p = css(e);
  // 1. Only an outline is left without background, borders and shadows. Table parts paint
  // their backgrounds behind their cells, which paint them first.
  const StyleDisplay display = lx.display(e);
  const std::optional<ElementId> owner = get_background(e, false);
  const bool own_layers = owner.has_value() && !is_table_part_display(display);
  const std::vector<RenderItemId> parts =
      display == StyleDisplay::TableCell ? cell_background_parts(id) : std::vector<RenderItemId>{};
  const float outline_w = plain_length(p.outline_width);
  const bool outline = std::isfinite(outline_w) && outline_w > 0 && p.outline_style != BorderStyle::None;
  const std::vector<BoxShadow>& shadows = *p.box_shadows;
  if (!own_layers && parts.empty() && !borders_visible(p.borders) && shadows.empty() && !outline)
    return;
  const RenderItem& r = it(id);
  // 2. Inline boxes paint per line fragment.
  if (r.kind == RenderItemKind::Inline) {
    const float extent = shadow_extent(shadows);
    const size_t n = r.boxes.size();
    for (size_t k = 0; k < n; ++k)
      draw_fragment(e, owner.value_or(e), owner.has_value(), id, hdc, clip, it(id).boxes[k], k == 0,
                    k + 1 == n, x, y, extent);
    return;
  }
  // 3. The border box at the offset.
  const Position bb = border_box_at(id, x, y);
  // 4. Culling by the paint extent; the root is never culled.
  if (clip && has_parent(e)) {
    float g = shadow_extent(shadows);
    float off = plain_length(p.outline_offset);
    if (!std::isfinite(off) || off <= 0) off = 0;
    if (off + outline_w >= kEpsilon) g += off + outline_w;
    if (!intersects(grown(bb, g), *clip)) return;
  }
  // 5. Snap the box to the pixel grid; radii against the snapped size.
  const Position sb = snap_rect(bb, scale());
  if (!is_finite_rect(sb)) return;
  const BorderRadiuses radii = calc_percents(p.borders.radius, sb.width, sb.height);
  // 6. Outer shadows, last first.
  const bool shadows_off = ps.unfiltered_element == e && ps.unfiltered_shadows;
  if (!shadows_off)
    for (auto s = shadows.rbegin(); s != shadows.rend(); ++s)
      if (!s->inset) cx.container.draw_box_shadow(hdc, sb, radii, resolve_box_shadow(*s));
  // 7. Layers: those of the cell's table parts, then the colour, then the images from the last.
  if (!parts.empty()) draw_cell_part_backgrounds(id, parts, hdc, bb);
  if (own_layers) {
    const CssProperties& bp = css(*owner);
    const int32_t images = static_cast<int32_t>(bp.background_layers->image.size());
    const int32_t count = images + (color_layer_exists(bp.background_color) ? 1 : 0);
    const Position content{x + r.pos.x, y + r.pos.y, r.pos.width, r.pos.height};
    const bool skip_images = ps.skipped_background_images.count(e) != 0;
    for (int32_t i = count - 1; i >= 0; --i) {
      if (skip_images && i != images) continue;
      BackgroundLayer l;
      if (!get_layer(*owner, i, content, e, id, l)) continue;
      if (!has_parent(e) && clip) l.border_box = l.clip_box = *clip;
      if (!snap_layer(l, scale())) continue;
      draw_layer(*owner, i, hdc, l);
    }
  }
  // 8. Inset shadows inside the padding box.
  const Position pad{sb.x + r.borders.left, sb.y + r.borders.top,
                     sb.width - r.borders.left - r.borders.right,
                     sb.height - r.borders.top - r.borders.bottom};
  BorderRadiuses inner = radii;
  shrink(inner, EdgeWidths{r.borders.left, r.borders.right, r.borders.top, r.borders.bottom});
  if (!shadows_off)
    for (auto s = shadows.rbegin(); s != shadows.rend(); ++s)
      if (s->inset) cx.container.draw_box_shadow(hdc, pad, inner, resolve_box_shadow(*s));
  // 9. Borders, unless a collapsed table paints them after its cells.
  const StyleDisplay d = display;
  const bool table = d == StyleDisplay::Table || d == StyleDisplay::InlineTable;
  const bool collapsed_cell = d == StyleDisplay::TableCell && in_collapsed_table(id);
  if (!(table && p.border_collapse != BorderCollapse::Separate) && !collapsed_cell)
    draw_borders(id, hdc, bb);
  // 10. The outline around the border box.
  if (outline) {
    const float t = plain_length(p.outline_offset) + outline_w;
    const Position ob = grown(sb, t);
    Borders ol;
    ol.left = ol.top = ol.right = ol.bottom = Border{outline_w, uint32_t(p.outline_style), p.outline_color};
    ol.radius = radii;
    if (radii.top_left_x >= kEpsilon || radii.top_right_x >= kEpsilon ||
        radii.bottom_right_x >= kEpsilon || radii.bottom_left_x >= kEpsilon)
      grow(ol.radius, EdgeWidths{t, t, t, t});
    if (is_finite_rect(ob)) cx.container.draw_borders(hdc, ol, ob, false);
  }
}

// The decorations of one line fragment of an inline box: its left border and corners only on
// the first line, its right ones only on the last.
void Paint::draw_fragment(ElementId e, ElementId owner, bool has_bg, RenderItemId id,
                          DrawContext hdc, const Clip& clip, Position f, bool first, bool last,
                          float x, float y, float extent) {
  const CssProperties& p = css(e);
  f.x += x, f.y += y;
  // 1. Culling.
  if (clip && !intersects(grown(f, extent), *clip)) return;
  // 2. The sliced borders and radii.
  CssBorders slice;
  slice.top = p.borders.top;
  slice.bottom = p.borders.bottom;
  if (first) {
    slice.left = p.borders.left;
    slice.radius.top_left_x = p.borders.radius.top_left_x;
    slice.radius.top_left_y = p.borders.radius.top_left_y;
    slice.radius.bottom_left_x = p.borders.radius.bottom_left_x;
    slice.radius.bottom_left_y = p.borders.radius.bottom_left_y;
  }
  if (last) {
    slice.right = p.borders.right;
    slice.radius.top_right_x = p.borders.radius.top_right_x;
    slice.radius.top_right_y = p.borders.radius.top_right_y;
    slice.radius.bottom_right_x = p.borders.radius.bottom_right_x;
    slice.radius.bottom_right_y = p.borders.radius.bottom_right_y;
  }
  // 3. Snap the fragment to the pixel grid; radii against its size.
  const Position fr = snap_rect(f, scale());
  if (!is_finite_rect(fr)) return;
  const BorderRadiuses frr = calc_percents(slice.radius, f.width, f.height);
  const std::vector<BoxShadow>& shadows = *p.box_shadows;
  // 4. Outer shadows.
  for (auto s = shadows.rbegin(); s != shadows.rend(); ++s)
    if (!s->inset) cx.container.draw_box_shadow(hdc, fr, frr, resolve_box_shadow(*s));
  // 5. Layers against the fragment's content box.
  if (has_bg) {
    const RenderItem& r = it(id);
    const CssProperties& bp = css(owner);
    const int32_t images = static_cast<int32_t>(bp.background_layers->image.size());
    const int32_t count = images + (color_layer_exists(bp.background_color) ? 1 : 0);
    const Position content{f.x + r.padding.left + r.borders.left, f.y + r.padding.top + r.borders.top,
                           f.width - r.padding.left - r.padding.right - r.borders.left - r.borders.right,
                           f.height - r.padding.top - r.padding.bottom - r.borders.top - r.borders.bottom};
    const bool skip_images = ps.skipped_background_images.count(e) != 0;
    for (int32_t i = count - 1; i >= 0; --i) {
      if (skip_images && i != images) continue;
      BackgroundLayer l;
      if (!get_layer(owner, i, content, e, id, l)) continue;
      l.border_radius = frr;
      if (!snap_layer(l, scale())) continue;
      draw_layer(owner, i, hdc, l);
    }
  }
  // 6. Inset shadows with the fragment's outer rectangle.
  for (auto s = shadows.rbegin(); s != shadows.rend(); ++s)
    if (s->inset) cx.container.draw_box_shadow(hdc, fr, frr, resolve_box_shadow(*s));
  // 7. Borders.
  if (borders_visible(slice)) {
    Borders b = borders_from(slice);
    b.radius = frr;
    cx.container.draw_borders(hdc, b, fr, false);
  }
}

}  // namespace vellum::paint
