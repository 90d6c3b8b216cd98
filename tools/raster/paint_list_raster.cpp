#include "raster/paint_list_raster.h"

#include <algorithm>
#include <cmath>

#include "raster/path_paint.h"
#include "wire/paint_roles.h"

namespace zw_raster {
namespace {

using zwidget_wire::PaintCommand;
using zwidget_wire::PaintKind;
namespace roles = zwidget_wire::paint_roles;

constexpr size_t kMaxGroupDepth = 64;

Rect rect(const zwidget_wire::WireRect& r) { return {r.x, r.y, r.width, r.height}; }
Radii radii(const std::array<float, 8>& r) {
  Radii out;
  for (size_t i = 0; i < 8; ++i) out[i] = std::isfinite(r[i]) && r[i] > 0 ? r[i] : 0;
  return out;
}
Rgba color(const zwidget_wire::Rgba& c) { return from_bytes(c.r, c.g, c.b, c.a); }

// The coverage a fill, image or gradient paints: its rectangle, within the rounded second
// rectangle (a fill's rounded box, an image tile's visible rectangle) when it is clipped.
Canvas::Coverage area_of(const Canvas& canvas, const PaintCommand& c) {
  const bool clipped = roles::use_clip(c);
  Canvas::Coverage cov = canvas.rounded_rect(rect(c.rect), clipped ? Radii{} : radii(c.radii));
  if (clipped) {
    const zwidget_wire::WireRect second =
        c.kind == PaintKind::image ? roles::tile_visible(c) : roles::rounded_box(c);
    const Canvas::Coverage box = canvas.rounded_rect(rect(second), radii(c.radii));
    for (int y = cov.y0; y < cov.y1; ++y)
      for (int x = cov.x0; x < cov.x1; ++x) cov.ref(x, y) *= box.at(x, y);
  }
  return cov;
}

}  // namespace

Rgba stop_color(const std::vector<zwidget_wire::GradientStop>& stops, float t) {
  if (stops.empty()) return {};
  if (!(t > stops.front().offset)) return color(stops.front().color);
  for (size_t i = 0; i + 1 < stops.size(); ++i) {
    const float a = stops[i].offset, b = stops[i + 1].offset;
    if (t <= b) {
      const Rgba x = color(stops[i].color), y = color(stops[i + 1].color);
      const float u = b - a > 0 ? (t - a) / (b - a) : 1;
      return {x.r + (y.r - x.r) * u, x.g + (y.g - x.g) * u, x.b + (y.b - x.b) * u, x.a + (y.a - x.a) * u};
    }
  }
  return color(stops.back().color);
}


void append_curve(std::vector<std::array<float, 2>>& line, std::array<float, 2> from, uint8_t verb,
                  std::array<float, 2> q1, std::array<float, 2> q2, std::array<float, 2> to) {
  // A quadratic curve is the cubic whose controls lie two thirds of the way from each end to
  // its one control point.
  std::array<float, 2> c1 = q1, c2 = q2;
  if (verb == 2) {
    for (int k = 0; k < 2; ++k) {
      c1[k] = from[k] + 2.0f / 3 * (q1[k] - from[k]);
      c2[k] = to[k] + 2.0f / 3 * (q1[k] - to[k]);
    }
  }
  for (int i = 1; i <= 8; ++i) {
    const float t = float(i) / 8, u = 1 - t;
    line.push_back(
        {u * u * u * from[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t * t * t * to[0],
         u * u * u * from[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t * t * t * to[1]});
  }
}

Polygon flatten_path(const std::vector<uint8_t>& verbs, const std::vector<float>& coords, bool even_odd) {
  Polygon p;
  p.even_odd = even_odd;
  size_t at = 0;
  std::array<float, 2> cur{0, 0};
  auto take = [&]() -> std::array<float, 2> {
    if (at + 2 > coords.size()) return cur;
    const std::array<float, 2> v{coords[at], coords[at + 1]};
    at += 2;
    return v;
  };
  for (uint8_t verb : verbs) {
    if (verb == 0) {
      cur = take();
      p.contours.push_back({cur});
      continue;
    }
    if (p.contours.empty()) p.contours.push_back({cur});
    if (verb == 1) {
      cur = take();
      p.contours.back().push_back(cur);
    } else if (verb == 2 || verb == 3) {
      const auto q1 = take();
      const auto q2 = verb == 3 ? take() : q1;
      const auto e = take();
      append_curve(p.contours.back(), cur, verb, q1, q2, e);
      cur = e;
    }
  }
  return p;
}

Radii spread_radii(const Radii& radii, float spread) {
  if (!std::isfinite(spread) || spread == 0) return radii;
  Radii out;
  for (size_t i = 0; i < 8; ++i) {
    const float r = radii[i];
    if (spread < 0) {
      out[i] = std::max(r + spread, 0.0f);
    } else if (!(r > 0)) {
      out[i] = 0;
    } else {
      const float ratio = r / spread;
      const float share = r < spread ? 1 + (ratio - 1) * (ratio - 1) * (ratio - 1) : 1;
      out[i] = r + spread * share;
    }
  }
  return out;
}

Canvas::Coverage box_shadow_coverage(const Canvas& canvas, const Rect& r, const Radii& radii, float ox,
                                     float oy, float blur, float spread, bool inset) {
  const float b = std::isfinite(blur) ? blur : 0;
  const Canvas::Coverage self = canvas.rounded_rect(r, radii);
  if (!inset) {
    Canvas::Coverage cov = canvas.rounded_rect({r.x + ox - spread, r.y + oy - spread, r.w + 2 * spread, r.h + 2 * spread},
                                               spread_radii(radii, spread));
    canvas.blur(cov, b);
    for (int y = cov.y0; y < cov.y1; ++y)
      for (int x = cov.x0; x < cov.x1; ++x) cov.ref(x, y) *= 1 - self.at(x, y);
    return cov;
  }
  // The blur of the shape outside the hole is 1 less the blur of the hole, for the blur keeps a
  // uniform coverage as it is.
  Canvas::Coverage hole = canvas.rounded_rect({r.x + ox + spread, r.y + oy + spread, r.w - 2 * spread, r.h - 2 * spread},
                                              spread_radii(radii, -spread));
  canvas.blur(hole, b);
  Canvas::Coverage cov = self;
  for (int y = cov.y0; y < cov.y1; ++y)
    for (int x = cov.x0; x < cov.x1; ++x) cov.ref(x, y) *= 1 - hole.at(x, y);
  return cov;
}

namespace {

// The picture's pixel under a CSS point of the rectangle it is stretched over, transparent
// outside it (the index found in floating point, so no placement overflows an integer).
Rgba picture_pixel(const Canvas& picture, const Rect& r, float x, float y) {
  const double u = std::floor((double(x) - r.x) / r.w * picture.width());
  const double v = std::floor((double(y) - r.y) / r.h * picture.height());
  if (!(u >= 0 && u < picture.width() && v >= 0 && v < picture.height())) return {};
  return picture.pixel_at(int(u), int(v));
}

}  // namespace

void draw_paint_list(const std::vector<PaintCommand>& commands, Canvas& canvas,
                     const CanvasPictures& canvases) {
  // The clips open in each drawn group, the outermost level first: a clip belongs to the group
  // it was pushed in (the canvas sets the outer ones aside), so a pop inside a group never
  // reaches a clip from outside it.
  std::vector<int> clips{0};
  int skipped_groups = 0;
  for (const PaintCommand& c : commands) {
    const Rect r = rect(c.rect);
    switch (c.kind) {
      case PaintKind::fill_rect: canvas.fill(area_of(canvas, c), color(c.color)); break;
      case PaintKind::stroke_rect:
      case PaintKind::stroke_ellipse: {
        const float w = std::isfinite(c.width) && c.width > 0 ? c.width : 1;
        // A stroked rectangle's rect and radii are those of the line's middle: its outer edge
        // is half the width further out, its inner edge half the width further in.
        Radii ro = radii(c.radii), ri = ro;
        for (size_t i = 0; i < 8; ++i) {
          ro[i] = ro[i] > 0 ? ro[i] + w / 2 : 0;
          ri[i] = std::max(ri[i] - w / 2, 0.0f);
        }
        if (c.kind == PaintKind::stroke_ellipse) {
          ro = {r.w / 2 + w / 2, r.h / 2 + w / 2, r.w / 2 + w / 2, r.h / 2 + w / 2,
                r.w / 2 + w / 2, r.h / 2 + w / 2, r.w / 2 + w / 2, r.h / 2 + w / 2};
          for (float& v : ri = ro) v = std::max(v - w, 0.0f);
        }
        canvas.fill(canvas.ring({r.x - w / 2, r.y - w / 2, r.w + w, r.h + w}, ro,
                                {r.x + w / 2, r.y + w / 2, r.w - w, r.h - w}, ri),
                    color(c.color));
        break;
      }
      case PaintKind::fill_ellipse:
        canvas.fill(canvas.rounded_rect(r, {r.w / 2, r.h / 2, r.w / 2, r.h / 2, r.w / 2, r.h / 2, r.w / 2, r.h / 2}),
                    color(c.color));
        break;
      case PaintKind::text: {
        size_t n = 0;
        for (unsigned char b : c.text) n += (b & 0xC0) != 0x80;
        if (n == 0 || n > 4096) break;
        const float em = r.w / float(n);
        for (size_t i = 0; i < n; ++i)
          canvas.fill(canvas.rounded_rect({r.x + em * float(i) + em * 0.1f, r.y + r.h * 0.15f, em * 0.8f, r.h * 0.65f}, {}),
                      color(c.color));
        break;
      }
      case PaintKind::image: {
        const int32_t id = roles::image(c).canvas;
        const Canvas* picture = id > 0 && canvases ? canvases(uint32_t(id)) : nullptr;
        if (picture && r.w > 0 && r.h > 0) {
          canvas.fill(area_of(canvas, c), [&](float x, float y) { return picture_pixel(*picture, r, x, y); });
          break;
        }
        canvas.fill(area_of(canvas, c), [r](float x, float y) {
          // The 8-pixel checker's cell parity, found in floating point: a cell index far outside
          // the range of an integer (an image placed at a huge offset) must not overflow.
          const auto odd = [](float d) { return std::fmod(std::floor(double(d) / 8), 2.0) != 0; };
          return odd(x - r.x) != odd(y - r.y) ? from_bytes(204, 204, 204, 255) : from_bytes(153, 153, 153, 255);
        });
        break;
      }
      case PaintKind::linear_gradient:
      case PaintKind::radial_gradient:
      case PaintKind::conic_gradient: {
        const std::array<float, 4> g = roles::gradient_geometry(c);
        const float p0 = g[0], p1 = g[1], p2 = g[2], p3 = g[3];
        const PaintKind k = c.kind;
        canvas.fill(area_of(canvas, c), [&](float x, float y) {
          float t = 0;
          if (k == PaintKind::linear_gradient) {
            const float dx = p2 - p0, dy = p3 - p1, len2 = dx * dx + dy * dy;
            t = len2 > 0 ? ((x - p0) * dx + (y - p1) * dy) / len2 : 0;
          } else if (k == PaintKind::radial_gradient) {
            const float u = p2 > 0 ? (x - p0) / p2 : 0, v = p3 > 0 ? (y - p1) / p3 : 0;
            t = std::sqrt(u * u + v * v);
          } else {
            float a = std::atan2(x - p0, -(y - p1)) * 180 / float(M_PI) - p2;
            a = std::fmod(a, 360.0f);
            t = (a < 0 ? a + 360 : a) / 360;
          }
          return stop_color(c.stops, t);
        });
        break;
      }
      case PaintKind::push_clip:
        canvas.push_clip(c.path ? canvas.polygon(flatten_path(c.path->verbs, c.path->coords, zwidget_wire::paint_roles::even_odd(*c.path)))
                                : canvas.rounded_rect(r, radii(c.radii)));
        ++clips.back();
        break;
      case PaintKind::pop_clip:
        if (clips.back() > 0) {
          canvas.pop_clip();
          --clips.back();
        }
        break;
      case PaintKind::path:
        if (c.path) draw_path_paint(*c.path, c.transform, canvas);
        break;
      case PaintKind::begin_group:
      case PaintKind::begin_filter:
        if (clips.size() > kMaxGroupDepth) {
          ++skipped_groups;
        } else {
          const zwidget_wire::Affine& m = c.transform;
          // A hidden group (a mirrored back face, an opacity of 0 in heavy painting) shows nothing.
          const float opacity = c.kind != PaintKind::begin_group ? 1 : roles::hidden(c) ? 0 : roles::opacity(c);
          canvas.begin_group(opacity, {m.a, m.b, m.c, m.d, m.e, m.f}, nullptr);
          clips.push_back(0);
        }
        break;
      case PaintKind::end_group:
      case PaintKind::end_filter:
        if (skipped_groups > 0) {
          --skipped_groups;
        } else if (clips.size() > 1) {
          canvas.end_group();  // also closes the group's own clips
          clips.pop_back();
        }
        break;
      case PaintKind::box_shadow: {
        const roles::Shadow s = roles::shadow(c);
        canvas.fill(box_shadow_coverage(canvas, r, radii(c.radii), s.x, s.y, s.blur, s.spread, s.inset), color(c.color));
        break;
      }
      case PaintKind::backdrop_filter: break;
    }
  }
  for (; clips.size() > 1; clips.pop_back()) canvas.end_group();
  for (; clips.back() > 0; --clips.back()) canvas.pop_clip();
}

}  // namespace zw_raster
