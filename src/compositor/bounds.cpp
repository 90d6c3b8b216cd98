/*
 * Works out how much area a paint command may touch and carries such rectangles through affine
 * transforms. op_bounds picks a growth margin by command kind, or measures the path's coordinates,
 * and answers in the command's own coordinates. Callers then pass the result to transform_rect
 * with the transform in force. An all-zero result stands for no area, which has_area rejects.
 */
#include "compositor/bounds.h"

#include <algorithm>
#include <cmath>

#include "wire/paint_roles.h"

namespace zwidget_compositor {
namespace {

using zwidget_wire::PaintKind;

Rect grown(const zwidget_wire::WireRect& r, float s) {
  return {r.x - s, r.y - s, r.width + 2 * s, r.height + 2 * s};
}

Rect shape_bounds(const zwidget_wire::WirePath& p) {
  // Fewer than two coordinates make no point, and returning here also keeps the read of coords[1]
  // in range.
  if (p.coords.size() < 2) return {0, 0, 0, 0};
  float x0 = p.coords[0], y0 = p.coords[1], x1 = x0, y1 = y0;
  // The i + 1 bound leaves out an odd trailing coordinate.
  for (size_t i = 0; i + 1 < p.coords.size(); i += 2) {
    x0 = std::min(x0, p.coords[i]);
    x1 = std::max(x1, p.coords[i]);
    y0 = std::min(y0, p.coords[i + 1]);
    y1 = std::max(y1, p.coords[i + 1]);
  }
  // A mitred corner can reach miter_limit times half the stroke width, so limit 4 and width 2 give
  // 4 * 2 * 0.5 + 1 = 5 on each side. The floor of 1 keeps at least half the stroke width when the
  // limit is smaller.
  const float s = p.stroke ? std::max(1.0f, p.miter_limit) * p.stroke_width * 0.5f + 1 : 1.0f;
  return {x0 - s, y0 - s, x1 - x0 + 2 * s, y1 - y0 + 2 * s};
}

}  // namespace

Rect op_bounds(const zwidget_wire::PaintCommand& c) {
  switch (c.kind) {
    case PaintKind::fill_rect:
    case PaintKind::fill_ellipse:
    case PaintKind::image:
    case PaintKind::linear_gradient:
    case PaintKind::radial_gradient:
    case PaintKind::conic_gradient:
    case PaintKind::begin_filter:
    case PaintKind::backdrop_filter:
      return grown(c.rect, 1);
    case PaintKind::stroke_rect:
    case PaintKind::stroke_ellipse:
      return grown(c.rect, c.width * 0.5f + 1);
    case PaintKind::text:
      // The two branches meet at height 1, where 0.25 * 1 + 1 is also 1.25.
      return grown(c.rect, c.rect.height < 1 ? 1.25f : 0.25f * c.rect.height + 1);
    case PaintKind::box_shadow: {
      const auto s = zwidget_wire::paint_roles::shadow(c);
      return grown(c.rect, std::max(std::fabs(s.x), std::fabs(s.y)) + std::fabs(s.spread) +
                               1.5f * s.blur + 2);
    }
    case PaintKind::path:
      return c.path ? shape_bounds(*c.path) : Rect{0, 0, 0, 0};
    case PaintKind::push_clip:
    case PaintKind::pop_clip:
    case PaintKind::begin_group:
    case PaintKind::end_group:
    case PaintKind::end_filter:
      break;
  }
  return {0, 0, 0, 0};
}

Rect transform_rect(const Rect& r, const zwidget_wire::Affine& m) {
  // Returning early keeps the values bit for bit; the path below would recompute the sides by
  // subtraction, which can round.
  if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0) return r;
  // Comparisons with NaN are false, so a NaN corner never replaces these seeds. If all corners are
  // NaN the sides come out negative, and has_area rejects the result.
  float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
  const float xs[2] = {r[0], r[0] + r[2]}, ys[2] = {r[1], r[1] + r[3]};
  for (float x : xs) {
    for (float y : ys) {
      const float px = m.a * x + m.c * y + m.e, py = m.b * x + m.d * y + m.f;
      lx = std::min(lx, px);
      ly = std::min(ly, py);
      hx = std::max(hx, px);
      hy = std::max(hy, py);
    }
  }
  return {lx, ly, hx - lx, hy - ly};
}

}  // namespace zwidget_compositor
