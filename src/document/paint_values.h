#pragma once
// Conversions from the engine's paint records to wire paint values, and the finiteness test of
// what the container derives itself.

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "vellum/container/records.h"
#include "wire/values.h"

namespace zwidget_document {

inline zwidget_wire::WireRect wire_rect(const vellum::Position& p) {
  return {p.x, p.y, p.width, p.height};
}
inline std::array<float, 8> wire_radii(const vellum::BorderRadiuses& r) {
  return {r.top_left_x,     r.top_left_y,     r.top_right_x,   r.top_right_y,
          r.bottom_right_x, r.bottom_right_y, r.bottom_left_x, r.bottom_left_y};
}
inline zwidget_wire::Rgba wire_color(const vellum::WebColor& c) {
  return {c.red, c.green, c.blue, c.alpha};
}
inline bool all_finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}
inline bool finite_rect(const vellum::Position& p) {
  return all_finite({p.x, p.y, p.width, p.height});
}
inline bool finite_points(const std::vector<float>& points) {
  for (float v : points)
    if (!std::isfinite(v)) return false;
  return true;
}
// The bounding box of flat x/y points; all zero without a point.
inline zwidget_wire::WireRect point_bounds(const std::vector<float>& pts) {
  if (pts.size() < 2) return {};
  float x0 = pts[0], y0 = pts[1], x1 = x0, y1 = y0;
  for (size_t i = 0; i + 1 < pts.size(); i += 2) {
    x0 = std::min(x0, pts[i]);
    x1 = std::max(x1, pts[i]);
    y0 = std::min(y0, pts[i + 1]);
    y1 = std::max(y1, pts[i + 1]);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
// A command of a kind with every other field at its default.
inline zwidget_wire::PaintCommand command_of(zwidget_wire::PaintKind kind) {
  zwidget_wire::PaintCommand c;
  c.kind = kind;
  return c;
}

}  // namespace zwidget_document
