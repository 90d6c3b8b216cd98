/*
 * Shapes become coverage masks of device pixels, and painting multiplies a mask by the current
 * clip and blends the colour into the last layer, with every channel premultiplied. Opening a
 * group adds a layer and sets the clip stack aside; ending it restores those clips and blends the
 * layer into the one below. The direct pixel reads and writes and the final export use the first
 * layer, so they do not see a group's content until that group has ended.
 */
#include "raster/canvas.h"

#include <algorithm>
#include <cmath>

#include "raster/box_blur.h"
#include "raster/rounded_rect_coverage.h"

namespace zw_raster {
namespace {

// NaN counts as 0.
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

}  // namespace

// Premultiplies: the bytes (255, 0, 0, 128) give af ≈ 0.502 and so {0.502, 0, 0, 0.502}.
Rgba from_bytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const float af = a / 255.0f;
  return {r / 255.0f * af, g / 255.0f * af, b / 255.0f * af, af};
}

Canvas::Canvas(int width, int height, float scale)
    : w_(std::max(width, 1)), h_(std::max(height, 1)), scale_(scale > 0 ? scale : 1) {
  // This bottom layer spans the whole canvas and is never popped, so layers_.front() and
  // layers_.back() always exist.
  layers_.push_back(Layer{0, 0, w_, h_, std::vector<Rgba>(size_t(w_) * size_t(h_)), 1, {1, 0, 0, 1, 0, 0}, {}});
}

// The far side is clamped from the near one, so a box off the canvas or reversed comes out empty,
// not negative: on a canvas 100 wide, 120 to 150 becomes 100 to 100.
Canvas::Coverage Canvas::area_px(int x0, int y0, int x1, int y1) const {
  Coverage c;
  c.x0 = std::clamp(x0, 0, w_), c.y0 = std::clamp(y0, 0, h_);
  c.x1 = std::clamp(x1, c.x0, w_), c.y1 = std::clamp(y1, c.y0, h_);
  c.v.assign(size_t(c.x1 - c.x0) * size_t(c.y1 - c.y0), 0.0f);
  return c;
}

Canvas::Coverage Canvas::area(float x, float y, float w, float h) const {
  auto to_px = [](double v, bool up) {
    const double r = up ? std::ceil(v) : std::floor(v);
    // Clamped while still a double, because converting an out-of-range value to int is undefined.
    return int(std::clamp(r, -1.0, 1e6));
  };
  // Written as a negation so that a NaN width or height fails too.
  if (!(w > 0 && h > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
    return Coverage{};
  return area_px(to_px(double(x) * scale_, false), to_px(double(y) * scale_, false),
                 to_px((double(x) + w) * scale_, true), to_px((double(y) + h) * scale_, true));
}

Canvas::Coverage Canvas::rounded_rect(const Rect& r, const Radii& k) const {
  Coverage c = area(r.x, r.y, r.w, r.h);
  cover_rounded_rect(r, k, scale_, c);
  return c;
}

// Subtracts pixel by pixel: an edge covered 0.75 by the outer shape and 0.25 by the inner keeps
// 0.5. The clamp stops an inner shape that reaches past the outer one from going negative.
Canvas::Coverage Canvas::ring(const Rect& outer, const Radii& ro, const Rect& inner,
                              const Radii& ri) const {
  Coverage c = rounded_rect(outer, ro);
  const Coverage in = rounded_rect(inner, ri);
  for (int y = c.y0; y < c.y1; ++y)
    for (int x = c.x0; x < c.x1; ++x) c.ref(x, y) = clamp01(c.ref(x, y) - in.at(x, y));
  return c;
}

// Scanline fill: each sub-scanline crosses the edges; the winding number between crossings
// decides the spans by the fill rule, sampled at sub-pixel columns.
Canvas::Coverage Canvas::polygon(const Polygon& p) const {
  // Stored top to bottom, y0 < y1; dir keeps the contour's own direction, 1 for down and -1 for
  // up.
  struct Edge {
    float x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
  for (const auto& contour : p.contours)
    for (size_t i = 0; i < contour.size(); ++i) {
      const auto& a = contour[i];
      // The index wraps round, so every contour is closed whether or not its last point repeats
      // the first.
      const auto& b = contour[(i + 1) % contour.size()];
      const float ax = a[0] * scale_, ay = a[1] * scale_, bx = b[0] * scale_, by = b[1] * scale_;
      if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) continue;
      min_x = std::min({min_x, ax, bx}), max_x = std::max({max_x, ax, bx});
      min_y = std::min({min_y, ay, by}), max_y = std::max({max_y, ay, by});
      // A level edge widens the bounds but can have no crossing, and would divide by zero below.
      if (ay == by) continue;
      edges.push_back(ay < by ? Edge{ax, ay, bx, by, 1} : Edge{bx, by, ax, ay, -1});
    }
  if (edges.empty()) return Coverage{};
  // Clamped on both sides: a shape wholly far right of or above the canvas (a widget's fill at
  // 1e38) must not convert an out-of-range float to int.
  const auto to_px = [](float v) { return int(std::clamp(v, -1.0f, 1e6f)); };
  Coverage c = area_px(to_px(std::floor(min_x)), to_px(std::floor(min_y)), to_px(std::ceil(max_x)),
                       to_px(std::ceil(max_y)));
  // Crossings in double: the span of two finite floats far apart overflows a float, and a NaN
  // crossing would break the sort.
  std::vector<std::pair<double, int>> xs;
  for (int y = c.y0; y < c.y1; ++y)
    for (int sy = 0; sy < kSubSamples; ++sy) {
      const float fy = y + (sy + 0.5f) / kSubSamples;
      xs.clear();
      // The test is half open, so a vertex where one edge ends and the next goes on downward is
      // crossed once, not twice.
      for (const Edge& e : edges)
        if (fy >= e.y0 && fy < e.y1)
          xs.push_back({e.x0 + (double(fy) - e.y0) * (double(e.x1) - e.x0) / (double(e.y1) - e.y0), e.dir});
      if (xs.empty()) continue;
      std::sort(xs.begin(), xs.end());
      int winding = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        // Two nested contours of one direction cross as 1, 1, -1, -1, so the winding runs 1, 2, 1:
        // nonzero fills all three spans, even-odd only the first and last, leaving a hole.
        winding += xs[i].second;
        const bool inside = p.even_odd ? (i % 2 == 0) : winding != 0;
        if (!inside) continue;
        // Within the coverage's columns, so both ends convert to int.
        const double a = std::max(xs[i].first, double(c.x0)), b = std::min(xs[i + 1].first, double(c.x1));
        if (!(a < b)) continue;
        for (int x = int(std::floor(a)); x < int(std::ceil(b)); ++x)
          for (int sx = 0; sx < kSubSamples; ++sx) {
            const float fx = x + (sx + 0.5f) / kSubSamples;
            // A pixel has kSubSamples² samples of equal weight, so full cover adds up to 1. ref
            // does not check its range; the clipping of a and b above keeps x inside.
            if (fx >= a && fx < b) c.ref(x, y) += 1.0f / (kSubSamples * kSubSamples);
          }
      }
    }
  for (float& v : c.v) v = clamp01(v);
  return c;
}

// Three box blurs approximate a Gaussian of the given radius; the box grows by their reach.
void Canvas::blur(Coverage& c, float radius_css) const {
  if (!(radius_css > 0)) return;
  // The reach is half the device radius: 10 CSS pixels at scale 2 give 10. The cap comes before
  // the conversion, so an infinite radius is harmless to it.
  const int r = int(std::round(std::min(radius_css * scale_ / 2, 200.0f)));
  if (r <= 0 || c.empty()) return;
  // Each pass spreads by r, so three need 3 * r on every side, as far as the canvas goes.
  Coverage g = area_px(c.x0 - 3 * r, c.y0 - 3 * r, c.x1 + 3 * r, c.y1 + 3 * r);
  for (int y = c.y0; y < c.y1; ++y)
    for (int x = c.x0; x < c.x1; ++x) g.ref(x, y) = c.ref(x, y);
  box_blur3(g.v, g.x1 - g.x0, g.y1 - g.y0, r);
  c = std::move(g);
}

// The shader's fill for one colour, without a call per pixel: the same blend over the pixels
// both the coverage and the layer hold.
void Canvas::fill(const Coverage& c, const Rgba& s) {
  Layer& l = layers_.back();
  const int x0 = std::max(c.x0, l.x0), x1 = std::min(c.x1, l.x1);
  const int y0 = std::max(c.y0, l.y0), y1 = std::min(c.y1, l.y1);
  // An empty y range simply runs no row, but an empty x range would still form the row pointers
  // below.
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) {
    const float* cover = &c.v[size_t(y - c.y0) * size_t(c.x1 - c.x0) + size_t(x0 - c.x0)];
    Rgba* d = &l.pixels[size_t(y - l.y0) * size_t(l.x1 - l.x0) + size_t(x0 - l.x0)];
    for (int x = x0; x < x1; ++x, ++cover, ++d) {
      const float k = *cover * clip_at(x, y);
      if (k <= 0) continue;
      const float sa = s.a * k;
      // Source-over for premultiplied colour: opaque red at k = 0.5 over opaque white gives r 1, g
      // 0.5, b 0.5, a 1.
      d->r = s.r * k + d->r * (1 - sa);
      d->g = s.g * k + d->g * (1 - sa);
      d->b = s.b * k + d->b * (1 - sa);
      d->a = sa + d->a * (1 - sa);
    }
  }
}

void Canvas::fill(const Coverage& c, const Shader& shader) {
  for (int y = c.y0; y < c.y1; ++y)
    for (int x = c.x0; x < c.x1; ++x) {
      const float k = c.at(x, y) * clip_at(x, y);
      if (k <= 0) continue;
      Rgba* at = pixel(x, y);
      if (!at) continue;
      // Called only for pixels that will change, with the pixel's centre in CSS pixels: column 3
      // at scale 2 is 1.75.
      const Rgba s = shader((x + 0.5f) / scale_, (y + 0.5f) / scale_);
      Rgba& d = *at;
      const float sa = s.a * k;
      d.r = s.r * k + d.r * (1 - sa);
      d.g = s.g * k + d.g * (1 - sa);
      d.b = s.b * k + d.b * (1 - sa);
      d.a = sa + d.a * (1 - sa);
    }
}

// Scaling all four channels alike keeps them premultiplied; k = 0.25 leaves three quarters of the
// pixel.
void Canvas::clear(const Coverage& c) {
  for (int y = c.y0; y < c.y1; ++y)
    for (int x = c.x0; x < c.x1; ++x) {
      const float k = c.at(x, y) * clip_at(x, y);
      Rgba* at = pixel(x, y);
      if (k <= 0 || !at) continue;
      at->r *= 1 - k;
      at->g *= 1 - k;
      at->b *= 1 - k;
      at->a *= 1 - k;
    }
}

Rgba Canvas::pixel_at(int x, int y) const {
  const Layer& l = layers_.front();
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
  return l.pixels[size_t(y) * size_t(w_) + size_t(x)];
}

void Canvas::put(int x, int y, const Rgba& color) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  layers_.front().pixels[size_t(y) * size_t(w_) + size_t(x)] = color;
}

// Stores the product with the clip below, so clip_at reads only the top mask and a pop needs no
// recomputation. Outside the older clip's box at gives 0, which cuts the new one there.
void Canvas::push_clip(const Coverage& c) {
  Coverage next = c;
  if (!clips_.empty())
    for (int y = next.y0; y < next.y1; ++y)
      for (int x = next.x0; x < next.x1; ++x) next.ref(x, y) *= clips_.back().at(x, y);
  clips_.push_back(std::move(next));
}

void Canvas::pop_clip() {
  if (!clips_.empty()) clips_.pop_back();
}

void Canvas::suspend_clips() {
  suspended_.push_back(std::move(clips_));
  // A moved-from vector has no promised content, so it is emptied explicitly; painting is then
  // unclipped until resume_clips.
  clips_.clear();
}

void Canvas::resume_clips() {
  if (suspended_.empty()) return;
  clips_ = std::move(suspended_.back());
  suspended_.pop_back();
}

void Canvas::begin_group(float opacity, const Affine& t, const Rect* bounds) {
  Layer l{0, 0, w_, h_, {}, clamp01(opacity), t, {}};
  // Bounds that area rejects or that lie off the canvas give an empty layer, and the group's
  // painting is then dropped.
  if (bounds) {
    const Coverage a = area(bounds->x, bounds->y, bounds->w, bounds->h);
    l.x0 = a.x0, l.y0 = a.y0, l.x1 = a.x1, l.y1 = a.y1;
  }
  l.pixels.assign(size_t(l.x1 - l.x0) * size_t(l.y1 - l.y0), Rgba{});
  l.outer_clips = std::move(clips_);
  clips_.clear();
  layers_.push_back(std::move(l));
}

// Composites the group into the one below through its transform (nearest source pixel), cut
// by the clips that were open when it began.
void Canvas::end_group() {
  if (layers_.size() < 2) return;
  // The layer is popped and the outer clips restored before blending, because pixel and clip_at
  // refer to the current top of each stack.
  Layer g = std::move(layers_.back());
  layers_.pop_back();
  clips_ = std::move(g.outer_clips);
  const Affine& m = g.transform;
  const bool identity = m == Affine{1, 0, 0, 1, 0, 0};
  const double det = double(m[0]) * m[3] - double(m[1]) * m[2];
  // A transform that flattens the group draws nothing, but both stacks are already restored by
  // now.
  if (!identity && (std::fabs(det) < 1e-12 || !std::isfinite(det))) return;
  auto blend = [&](int x, int y, const Rgba& s) {
    Rgba* at = pixel(x, y);
    if (!at) return;
    const float k = g.opacity * clip_at(x, y), sa = s.a * k;
    if (k <= 0) return;
    at->r = s.r * k + at->r * (1 - sa);
    at->g = s.g * k + at->g * (1 - sa);
    at->b = s.b * k + at->b * (1 - sa);
    at->a = sa + at->a * (1 - sa);
  };
  const int gw = g.x1 - g.x0;
  if (identity) {
    for (int y = g.y0; y < g.y1; ++y)
      for (int x = g.x0; x < g.x1; ++x) blend(x, y, g.pixels[size_t(y - g.y0) * gw + (x - g.x0)]);
    return;
  }
  // Walks the destination, not the group, so an enlarged group leaves no holes.
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // Inverse-map the pixel centre in CSS pixels.
      const double X = (x + 0.5) / scale_ - m[4], Y = (y + 0.5) / scale_ - m[5];
      // With {2, 0, 0, 2, 10, 0} at scale 1, column 14 has X = 4.5 and det = 4, so sx = 2.25 and
      // source column 2 is read.
      const double sx = (m[3] * X - m[2] * Y) / det, sy = (m[0] * Y - m[1] * X) / det;
      const double fx = std::floor(sx * scale_), fy = std::floor(sy * scale_);
      // Compared as doubles and negated, so NaN and huge values are rejected before the conversion
      // to long.
      if (!(fx >= g.x0 && fy >= g.y0 && fx < g.x1 && fy < g.y1)) continue;
      blend(x, y, g.pixels[size_t(long(fy) - g.y0) * gw + size_t(long(fx) - g.x0)]);
    }
}

std::vector<uint8_t> Canvas::rgba_over_white() const {
  std::vector<uint8_t> out(size_t(w_) * size_t(h_) * 4);
  const std::vector<Rgba>& px = layers_.front().pixels;
  auto byte = [](float v) { return uint8_t(std::lround(clamp01(v) * 255)); };
  for (size_t i = 0; i < px.size(); ++i) {
    const Rgba& p = px[i];
    // Adds the white that shows through: black at alpha 0.5 gives 0.5, hence byte 128.
    out[i * 4] = byte(p.r + (1 - p.a));
    out[i * 4 + 1] = byte(p.g + (1 - p.a));
    out[i * 4 + 2] = byte(p.b + (1 - p.a));
    out[i * 4 + 3] = 255;
  }
  return out;
}

}  // namespace zw_raster
