/*
 * Turns paint calls into pixels on one canvas. Every override first passes its arguments to
 * PaintLogHost; the fills then build a coverage and paint it with a flat colour or a function of
 * the point. Background layers push their rounded border box as a clip for a single fill and pop
 * it again, so clips opened by set_clip or set_clip_path stay as they were. Clips and groups are
 * state that later calls draw through, so their opening and closing calls must pair up.
 */
#include "raster/raster_container.h"

#include "raster/paint_list_raster.h"
#include "raster/path_paint.h"
#include "wire/paint_roles.h"

#include <cmath>

namespace zw_raster {
namespace {

Rect rect(const vellum::Position& p) { return {p.x, p.y, p.width, p.height}; }
Radii radii(const vellum::BorderRadiuses& r) {
  const float* f = &r.top_left_x;
  Radii out;
  for (int i = 0; i < 8; ++i) out[size_t(i)] = f[i];
  return out;
}
Rgba color(const vellum::WebColor& c) { return from_bytes(c.red, c.green, c.blue, c.alpha); }

zwidget_wire::Rgba wire_color(const vellum::WebColor& c) { return {c.red, c.green, c.blue, c.alpha}; }

// Code 1 is linear and 2 radial, and the five numbers follow it: both ends and a 0, or x1, y1, fx,
// fy and r. Another kind gives the default value.
zwidget_wire::paint_roles::PathGradient path_gradient(const vellum::SvgGradient& g) {
  using vellum::SvgGradientKind;
  if (g.kind == SvgGradientKind::linear) return {1, {g.x1, g.y1, g.x2, g.y2, 0}};
  if (g.kind == SvgGradientKind::radial) return {2, {g.x1, g.y1, g.fx, g.fy, g.r}};
  return {};
}

std::vector<zwidget_wire::GradientStop> gradient_stops(const vellum::SvgGradient& g) {
  std::vector<zwidget_wire::GradientStop> out;
  for (const vellum::SvgGradientStop& s : g.stops) out.push_back({s.offset, wire_color(s.color)});
  return out;
}

Rgba mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// Takes the first segment that ends at or after t, so positions must ascend. With points at 0,
// 0.5, 0.5 and 1, t = 0.5 gives the second point's colour and a slightly larger t starts from the
// third's.
Rgba gradient_color(const std::vector<vellum::GradientPoint>& pts, float t) {
  if (pts.empty()) return {};
  // Written as a negation so that a NaN t also takes the first colour.
  if (!(t > pts.front().position)) return color(pts.front().color);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const float a = pts[i].position, b = pts[i + 1].position;
    if (t <= b) {
      if (b - a <= 0) return color(pts[i + 1].color);
      float u = (t - a) / (b - a);
      // A hint moves the midpoint: u ↦ u^(log 0.5 / log h) with h the hint's share.
      if (pts[i].has_hint) {
        const float h = (pts[i].hint - a) / (b - a);
        // With a = 0, b = 1 and the hint at 0.25 the exponent is 0.5, so t = 0.25 gives the even
        // mix. A share of 0 or 1 has no usable exponent and leaves the mix linear.
        if (h > 0 && h < 1) u = std::pow(u, std::log(0.5f) / std::log(h));
      }
      return mix(color(pts[i].color), color(pts[i + 1].color), u);
    }
  }
  return color(pts.back().color);
}

void RasterContainer::draw_text(vellum::DrawContext ctx, std::string_view text, uint64_t font,
                                vellum::WebColor c, const vellum::Position& p) {
  PaintLogHost::draw_text(ctx, text, font, c, p);
  const size_t n = code_points(text);
  if (n == 0) return;
  // The mean advance, so the boxes fill the given width whatever the font: four characters in 40
  // px get 10 px each, the last one painted from 31 to 39.
  const float em = p.width / float(n);
  const float h = p.height;
  size_t i = 0;
  for (size_t at = 0; at < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[at]);
    const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Blanks paint nothing, but i still counts them, so later boxes keep their places.
    if (b != ' ' && b != '\t' && b != '\n')
      canvas.fill(canvas.rounded_rect({p.x + em * float(i) + em * 0.1f, p.y + h * 0.15f, em * 0.8f, h * 0.65f}, {}),
                  color(c));
    at += len;
  }
}

void RasterContainer::draw_list_marker(vellum::DrawContext ctx, const vellum::ListMarker& m) {
  PaintLogHost::draw_list_marker(ctx, m);
  const Rect r = rect(m.pos);
  const float k = std::min(r.w, r.h) / 2;
  if (m.marker_type == 1 || m.marker_type == 2) {  // circle, disc
    const Radii round{k, k, k, k, k, k, k, k};
    if (m.marker_type == 2)
      canvas.fill(canvas.rounded_rect(r, round), color(m.color));
    else
      canvas.fill(canvas.ring(r, round, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, {k - 1, k - 1, k - 1, k - 1, k - 1, k - 1, k - 1, k - 1}),
                  color(m.color));
    return;
  }
  canvas.fill(canvas.rounded_rect(r, {}), color(m.color));
}

void RasterContainer::draw_image(vellum::DrawContext ctx, const vellum::BackgroundLayer& l,
                                 std::string_view url, std::string_view base) {
  PaintLogHost::draw_image(ctx, l, url, base);
  const Rect o = rect(l.origin_box);
  canvas.push_clip(canvas.rounded_rect(rect(l.border_box), radii(l.border_radius)));
  canvas.fill(canvas.rounded_rect(rect(l.clip_box), {}), [o](float x, float y) {
    // Cells count from the origin box, so the pattern moves with it. floor keeps them even on its
    // left: an offset of -3 is in cell -1, where truncation would join it to cell 0.
    const int cx = int(std::floor((x - o.x) / 8)), cy = int(std::floor((y - o.y) / 8));
    return ((cx + cy) & 1) ? from_bytes(204, 204, 204, 255) : from_bytes(153, 153, 153, 255);
  });
  canvas.pop_clip();
}

void RasterContainer::draw_solid_fill(vellum::DrawContext ctx, const vellum::BackgroundLayer& l,
                                      vellum::WebColor c) {
  PaintLogHost::draw_solid_fill(ctx, l, c);
  canvas.push_clip(canvas.rounded_rect(rect(l.border_box), radii(l.border_radius)));
  canvas.fill(canvas.rounded_rect(rect(l.clip_box), {}), color(c));
  canvas.pop_clip();
}

void RasterContainer::draw_linear_gradient(vellum::DrawContext ctx,
                                           const vellum::BackgroundLayer& l,
                                           const vellum::LinearGradientLayer& g) {
  PaintLogHost::draw_linear_gradient(ctx, l, g);
  const float dx = g.end_x - g.start_x, dy = g.end_y - g.start_y;
  const float len2 = dx * dx + dy * dy;
  canvas.push_clip(canvas.rounded_rect(rect(l.border_box), radii(l.border_radius)));
  canvas.fill(canvas.rounded_rect(rect(l.clip_box), {}), [&](float x, float y) {
    // The point's projection on the gradient line, as a share of its length: from (0, 0) to (10,
    // 0), x = 5 gives 0.5 at any y. A line of no length gives 0 everywhere.
    const float t = len2 > 0 ? ((x - g.start_x) * dx + (y - g.start_y) * dy) / len2 : 0;
    return gradient_color(g.points, t);
  });
  canvas.pop_clip();
}

void RasterContainer::draw_radial_gradient(vellum::DrawContext ctx,
                                           const vellum::BackgroundLayer& l,
                                           const vellum::RadialGradientLayer& g) {
  PaintLogHost::draw_radial_gradient(ctx, l, g);
  canvas.push_clip(canvas.rounded_rect(rect(l.border_box), radii(l.border_radius)));
  canvas.fill(canvas.rounded_rect(rect(l.clip_box), {}), [&](float x, float y) {
    // Each axis is measured in its own radius, so t is 1 on the ellipse: with radii 20 and 10, a
    // point 10 right of the centre has 0.5 and one 10 below it has 1.
    const float u = g.radius_x > 0 ? (x - g.center_x) / g.radius_x : 0;
    const float v = g.radius_y > 0 ? (y - g.center_y) / g.radius_y : 0;
    return gradient_color(g.points, std::sqrt(u * u + v * v));
  });
  canvas.pop_clip();
}

void RasterContainer::draw_conic_gradient(vellum::DrawContext ctx,
                                          const vellum::BackgroundLayer& l,
                                          const vellum::ConicGradientLayer& g) {
  PaintLogHost::draw_conic_gradient(ctx, l, g);
  canvas.push_clip(canvas.rounded_rect(rect(l.border_box), radii(l.border_radius)));
  canvas.fill(canvas.rounded_rect(rect(l.clip_box), {}), [&](float x, float y) {
    // Angles clockwise from the top, as fractions of a turn after the start angle.
    float a = std::atan2(x - g.center_x, -(y - g.center_y)) * 180 / float(M_PI) - g.angle;
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so a negative angle needs a turn added: straight left of the centre is
    // -90, which becomes 270 and t = 0.75 for a start angle of 0.
    if (a < 0) a += 360;
    return gradient_color(g.points, a / 360);
  });
  canvas.pop_clip();
}

// Each side paints the part of the ring nearer to it (by the widths), in its own colour.
void RasterContainer::draw_borders(vellum::DrawContext ctx, const vellum::Borders& b,
                                   const vellum::Position& p, bool root) {
  PaintLogHost::draw_borders(ctx, b, p, root);
  const Rect outer = rect(p);
  const Rect inner{p.x + b.left.width, p.y + b.top.width, p.width - b.left.width - b.right.width,
                   p.height - b.top.width - b.bottom.width};
  Radii ro = radii(b.radius), ri = ro;
  // Widths in the order of the radii, x then y for each corner, clockwise from the top left. A
  // radius of 8 with left 4 and top 2 leaves 4 by 6 inside; a border wider than the radius leaves
  // a square inner corner.
  const float w[8] = {b.left.width, b.top.width, b.right.width, b.top.width,
                      b.right.width, b.bottom.width, b.left.width, b.bottom.width};
  for (size_t i = 0; i < 8; ++i) ri[i] = std::max(0.0f, ro[i] - w[i]);
  const Canvas::Coverage ring = canvas.ring(outer, ro, inner, ri);
  const vellum::Border* sides[4] = {&b.left, &b.top, &b.right, &b.bottom};
  for (int s = 0; s < 4; ++s) {
    const vellum::Border& side = *sides[s];
    // A skipped side's share of the ring stays empty: the distances below still count its width,
    // so no neighbour spreads into it.
    if (side.style <= 1 || side.width <= 0) continue;  // none, hidden
    canvas.fill(ring, [&](float x, float y) -> Rgba {
      // Distances to each edge, in units of that edge's width.
      const float d[4] = {b.left.width > 0 ? (x - p.x) / b.left.width : 1e9f,
                          b.top.width > 0 ? (y - p.y) / b.top.width : 1e9f,
                          b.right.width > 0 ? (p.x + p.width - x) / b.right.width : 1e9f,
                          b.bottom.width > 0 ? (p.y + p.height - y) / b.bottom.width : 1e9f};
      // In these units the seam runs from the outer corner to the inner one: with left 4 and top
      // 2, the point (4, 2) from the corner is at 1 from both. A tie goes to the earlier side, so
      // no point is painted twice.
      int nearest = 0;
      for (int k = 1; k < 4; ++k)
        if (d[k] < d[nearest]) nearest = k;
      return nearest == s ? color(side.color) : Rgba{};
    });
  }
}

void RasterContainer::set_clip(const vellum::Position& box, const vellum::BorderRadiuses& r) {
  PaintLogHost::set_clip(box, r);
  // Stays open for later calls until del_clip, which pops the newest clip whether it came from
  // here or from set_clip_path.
  canvas.push_clip(canvas.rounded_rect(rect(box), radii(r)));
}

void RasterContainer::del_clip() {
  PaintLogHost::del_clip();
  canvas.pop_clip();
}

void RasterContainer::suspend_clips() {
  PaintLogHost::suspend_clips();
  canvas.suspend_clips();
}

void RasterContainer::resume_clips() {
  PaintLogHost::resume_clips();
  canvas.resume_clips();
}

void RasterContainer::draw_box_shadow(vellum::DrawContext ctx, const vellum::Position& p,
                                      const vellum::BorderRadiuses& r,
                                      const vellum::BoxShadowLayer& s) {
  PaintLogHost::draw_box_shadow(ctx, p, r, s);
  // Offset, blur, spread and inset all shape the coverage, so the colour stays flat. An unshifted
  // inset shadow with spread 3 in a box from 4 to 44 leaves a hole from 7 to 41.
  canvas.fill(box_shadow_coverage(canvas, rect(p), radii(r), s.x, s.y, s.blur, s.spread, s.inset), color(s.color));
}

void RasterContainer::set_clip_path(const vellum::ShapePath& shape) {
  PaintLogHost::set_clip_path(shape);
  const Polygon poly = flatten_path(shape.outline.verbs, shape.outline.points, shape.outline.even_odd);
  canvas.push_clip(canvas.polygon(poly));
}

// The outline as the hosted container sends it to the platform: its colours carry their
// opacity, so the path's opacities are 1.
void RasterContainer::draw_path(vellum::DrawContext ctx, const vellum::PathBuilder& path) {
  namespace roles = zwidget_wire::paint_roles;
  PaintLogHost::draw_path(ctx, path);
  zwidget_wire::WirePath p;
  p.verbs.resize(path.verbs.size());
  // The cast passes the enum's number on as it is, so both sets of verbs must keep the same
  // values.
  for (size_t i = 0; i < p.verbs.size(); ++i) p.verbs[i] = static_cast<uint8_t>(path.verbs[i]);
  p.coords = path.points;
  roles::set_filled(p, path.fill);
  roles::set_even_odd(p, path.fill_even_odd);
  p.fill_color = wire_color(path.fill_color);
  roles::set_fill_opacity(p, 1);
  roles::set_fill_gradient(p, path_gradient(path.fill_gradient));
  p.fill_stops = gradient_stops(path.fill_gradient);
  p.stroke = path.stroke && path.stroke_width > 0;
  p.stroke_color = wire_color(path.stroke_color);
  // Needed even at full opacity: a stroke whose opacity is absent paints nothing.
  roles::set_stroke_opacity(p, 1);
  p.stroke_width = path.stroke_width;
  p.line_cap = path.line_cap;
  p.line_join = path.line_join;
  p.miter_limit = path.miter_limit;
  p.dashes = path.dash_array;
  p.dash_offset = path.dash_offset;
  roles::set_stroke_gradient(p, path_gradient(path.stroke_gradient));
  p.stroke_stops = gradient_stops(path.stroke_gradient);
  draw_path_paint(p, zwidget_wire::Affine{}, canvas);
}

void RasterContainer::begin_group(vellum::DrawContext ctx, const vellum::PaintGroup& g) {
  PaintLogHost::begin_group(ctx, g);
  const vellum::Matrix2D& m = g.transform;
  const Rect bounds = rect(g.bounds);
  // Later drawing goes into the group until end_group. Null means no bounds; otherwise the pointer
  // is to a local and is good only during this call.
  canvas.begin_group(g.opacity, {m.a, m.b, m.c, m.d, m.e, m.f}, g.unbounded ? nullptr : &bounds);
}

void RasterContainer::end_group(vellum::DrawContext ctx) {
  PaintLogHost::end_group(ctx);
  canvas.end_group();
}

}  // namespace zw_raster
