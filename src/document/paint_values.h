#pragma once
// Conversions from the engine's paint records to wire paint values, and the finiteness test of
// what the container derives itself.

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>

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
// A command of a kind with every other field at its default.
inline zwidget_wire::PaintCommand command_of(zwidget_wire::PaintKind kind) {
  zwidget_wire::PaintCommand c;
  c.kind = kind;
  return c;
}

}  // namespace zwidget_document
