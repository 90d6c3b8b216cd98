#include "raster/path_paint.h"

#include <algorithm>
#include <cmath>

#include "raster/paint_list_raster.h"
#include "wire/paint_roles.h"

namespace zw_raster {
namespace {

namespace roles = zwidget_wire::paint_roles;

// Dash lists beyond this many pieces over the path are drawn solid, so that a tiny dash over a
// long path cannot take the tool's memory.
constexpr double kMaxDashPieces = 100000;

// Clamped to 0-1; NaN counts as 0.
float unit_opacity(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

Rgba scaled(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

struct PathMap {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Pt apply(Pt p) const {
    return {float(a * p[0] + c * p[1] + e), float(b * p[0] + d * p[1] + f)};
  }
};

// The colour at t of an SVG gradient's stops, padded at both ends: SVG gradients (as Chromium
// paints them) interpolate the stops' colours and alphas apart, not premultiplied as CSS does.
Rgba svg_stop_color(const std::vector<zwidget_wire::GradientStop>& stops, float t) {
  if (stops.empty()) return {};
  auto of = [](const zwidget_wire::Rgba& c) { return from_bytes(c.r, c.g, c.b, c.a); };
  if (!(t > stops.front().offset)) return of(stops.front().color);
  for (size_t i = 0; i + 1 < stops.size(); ++i) {
    const float a = stops[i].offset, b = stops[i + 1].offset;
    if (t > b) continue;
    const zwidget_wire::Rgba& x = stops[i].color;
    const zwidget_wire::Rgba& y = stops[i + 1].color;
    const float u = b - a > 0 ? (t - a) / (b - a) : 1;
    const auto mix = [u](uint8_t p, uint8_t q) { return (p + (float(q) - p) * u) / 255; };
    const float alpha = mix(x.a, y.a);
    return {mix(x.r, y.r) * alpha, mix(x.g, y.g) * alpha, mix(x.b, y.b) * alpha, alpha};
  }
  return of(stops.back().color);
}

// The shader of a path's gradient times its opacity, its points mapped back through the
// command's transform.
Canvas::Shader gradient_shader(const roles::PathGradient& g, const std::vector<zwidget_wire::GradientStop>& stops,
                               float k, const PathMap& m) {
  std::array<double, 5> v{};
  for (size_t i = 0; i < 5; ++i) v[i] = g.geometry[i];
  if (g.kind == 1) {
    return [v, stops, k, m](float x, float y) {
      const Pt p = m.apply({x, y});
      const double dx = v[2] - v[0], dy = v[3] - v[1], len2 = dx * dx + dy * dy;
      // A gradient whose ends coincide paints its last stop's colour.
      const double t = len2 > 0 ? ((p[0] - v[0]) * dx + (p[1] - v[1]) * dy) / len2 : 1;
      return scaled(svg_stop_color(stops, float(t)), k);
    };
  }
  // A radial gradient runs from its focal point (a circle of radius 0) out to its circle.
  const std::array<double, 6> circles{v[2], v[3], 0, v[0], v[1], v[4]};
  return [circles, stops, k, m](float x, float y) -> Rgba {
    if (!(circles[5] > 0)) return scaled(svg_stop_color(stops, 1), k);
    const Pt p = m.apply({x, y});
    const std::optional<double> t = two_circle_offset(circles, p[0], p[1]);
    return t ? scaled(svg_stop_color(stops, float(*t)), k) : Rgba{};
  };
}

// Fills the coverage with a fill's or a stroke's paint: its gradient when it has one with stops,
// else its colour, times its opacity.
void fill_with(Canvas& canvas, const Canvas::Coverage& cov, const roles::PathGradient& g,
               const std::vector<zwidget_wire::GradientStop>& stops, const zwidget_wire::Rgba& color,
               float opacity, const std::optional<PathMap>& to_path) {
  const float k = unit_opacity(opacity);
  if ((g.kind == 1 || g.kind == 2) && !stops.empty() && to_path)
    canvas.fill(cov, gradient_shader(g, stops, k, *to_path));
  else
    canvas.fill(cov, scaled(from_bytes(color.r, color.g, color.b, color.a), k));
}

// The dash list as SVG uses it: an odd list repeated to an even one; none (solid) when a length
// is negative or not finite, or all are 0.
std::vector<float> dash_pattern(const std::vector<float>& dashes) {
  double total = 0;
  for (const float v : dashes) {
    if (!(v >= 0) || !std::isfinite(v)) return {};
    total += v;
  }
  if (!(total > 0)) return {};
  std::vector<float> out = dashes;
  if (out.size() % 2 == 1) out.insert(out.end(), dashes.begin(), dashes.end());
  return out;
}

double length_of(const Line& l) {
  double s = 0;
  for (size_t i = 1; i < l.size(); ++i) s += std::hypot(double(l[i][0]) - l[i - 1][0], double(l[i][1]) - l[i - 1][1]);
  return s;
}

}  // namespace

std::optional<double> two_circle_offset(const std::array<double, 6>& g, double x, double y) {
  const double cdx = g[3] - g[0], cdy = g[4] - g[1], dr = g[5] - g[2];
  const double px = x - g[0], py = y - g[1];
  const double a = cdx * cdx + cdy * cdy - dr * dr;
  const double b = -2 * (px * cdx + py * cdy + g[2] * dr);
  const double c = px * px + py * py - g[2] * g[2];
  std::vector<double> roots;
  if (std::fabs(a) < 1e-12) {
    if (b != 0) roots.push_back(-c / b);
  } else {
    const double disc = b * b - 4 * a * c;
    if (disc >= 0) {
      roots.push_back((-b + std::sqrt(disc)) / (2 * a));
      roots.push_back((-b - std::sqrt(disc)) / (2 * a));
    }
  }
  std::sort(roots.rbegin(), roots.rend());
  for (const double w : roots) {
    if (g[2] + w * dr >= 0) return w;
  }
  return std::nullopt;
}

PathLines path_lines(const std::vector<uint8_t>& verbs, const std::vector<float>& coords) {
  PathLines out;
  size_t at = 0;
  Pt cur{0, 0}, start{0, 0};
  bool open = false;  // the last line takes further segments
  auto take = [&]() -> Pt {
    if (at + 2 > coords.size()) return cur;
    const Pt v{coords[at], coords[at + 1]};
    at += 2;
    return v;
  };
  auto begin = [&](Pt p) {
    out.lines.push_back({p});
    out.closed.push_back(false);
    open = true;
  };
  for (const uint8_t verb : verbs) {
    if (verb == 0) {
      cur = start = take();
      begin(cur);
      continue;
    }
    if (verb == 4) {
      if (open) out.closed.back() = true;
      open = false;
      cur = start;
      continue;
    }
    if (verb != 1 && verb != 2 && verb != 3) continue;
    if (!open) begin(cur);
    if (verb == 1) {
      cur = take();
      out.lines.back().push_back(cur);
      continue;
    }
    const Pt q1 = take();
    const Pt q2 = verb == 3 ? take() : q1;
    const Pt e = take();
    append_curve(out.lines.back(), cur, verb, q1, q2, e);
    cur = e;
  }
  return out;
}

void draw_path_paint(const zwidget_wire::WirePath& p, const zwidget_wire::Affine& transform,
                     Canvas& canvas) {
  const bool identity = transform.is_identity_pattern();
  const PathMap to_list{transform.a, transform.b, transform.c, transform.d, transform.e, transform.f};
  std::optional<PathMap> to_path = PathMap{};
  if (!identity) {
    const PathMap& m = to_list;
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) to_path.reset();
    else to_path = PathMap{m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.f - m.d * m.e) / det, (m.b * m.e - m.a * m.f) / det};
  }
  if (roles::filled(p)) {
    Polygon outline = flatten_path(p.verbs, p.coords, roles::even_odd(p));
    if (!identity)
      for (auto& contour : outline.contours)
        for (auto& pt : contour) pt = to_list.apply(pt);
    fill_with(canvas, canvas.polygon(outline), roles::fill_gradient(p), p.fill_stops, p.fill_color,
              roles::fill_opacity(p), to_path);
  }
  if (!p.stroke || !std::isfinite(p.stroke_width) || !(p.stroke_width > 0)) return;
  const float miter_limit = std::isfinite(p.miter_limit) ? p.miter_limit : 4;
  const StrokeStyle style{p.stroke_width / 2.0, p.line_cap, p.line_join, miter_limit};
  const PathLines lines = path_lines(p.verbs, p.coords);
  std::vector<float> dashes = dash_pattern(p.dashes);
  if (!dashes.empty()) {
    double path_length = 0, total = 0;
    for (const Line& l : lines.lines) path_length += length_of(l);
    for (const float v : dashes) total += v;
    if (path_length / total * double(dashes.size()) > kMaxDashPieces) dashes.clear();
  }
  const double offset = std::isfinite(p.dash_offset) ? p.dash_offset : 0;
  Outline outline;
  for (size_t i = 0; i < lines.lines.size(); ++i) {
    if (dashes.empty()) {
      stroke_line(lines.lines[i], lines.closed[i], style, outline);
      continue;
    }
    for (const Line& piece : dash_line(lines.lines[i], lines.closed[i], dashes, offset))
      stroke_line(piece, false, style, outline);
  }
  if (outline.pieces().empty()) return;
  Polygon stroke;
  stroke.contours = std::move(outline.pieces());
  if (!identity)
    for (auto& piece : stroke.contours)
      for (auto& pt : piece) pt = to_list.apply(pt);
  fill_with(canvas, canvas.polygon(stroke), roles::stroke_gradient(p), p.stroke_stops, p.stroke_color,
            roles::stroke_opacity(p), to_path);
}

}  // namespace zw_raster
