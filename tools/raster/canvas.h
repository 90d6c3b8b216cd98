#pragma once
// A small software rasteriser for developer pictures: shapes given as coverage (rounded
// rectangles, scanline-filled paths with the nonzero or even-odd rule) are painted with a flat
// colour or a colour function (gradients, checkerboards) into premultiplied RGBA, through a
// clip stack of coverage masks and a stack of groups composited with their opacity and affine
// transform. Coordinates are CSS pixels; the canvas scales them by its device scale.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace zw_raster {

// Premultiplied colour, channels 0 … 1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};
Rgba from_bytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};
// Radii in the order top-left x, y, top-right x, y, bottom-right x, y, bottom-left x, y.
using Radii = std::array<float, 8>;

// An outline: polygons (curves flattened by the caller), in CSS pixels.
struct Polygon {
  std::vector<std::vector<std::array<float, 2>>> contours;
  bool even_odd = false;
};

// An affine (a, b, c, d, e, f): (x, y) → (a·x + c·y + e, b·x + d·y + f).
using Affine = std::array<float, 6>;

class Canvas {
 public:
  Canvas(int width, int height, float scale);
  int width() const { return w_; }
  int height() const { return h_; }

  // The coverage of a shape per device pixel within its bounding box [x0, x1) × [y0, y1);
  // zero outside. The painter's colour at a CSS point.
  struct Coverage {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<float> v;  // (x1 − x0) × (y1 − y0), rows top to bottom
    float at(int x, int y) const {
      return x < x0 || y < y0 || x >= x1 || y >= y1 ? 0 : v[size_t(y - y0) * size_t(x1 - x0) + size_t(x - x0)];
    }
    float& ref(int x, int y) { return v[size_t(y - y0) * size_t(x1 - x0) + size_t(x - x0)]; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  using Shader = std::function<Rgba(float x, float y)>;

  Coverage rounded_rect(const Rect& r, const Radii& radii) const;
  Coverage polygon(const Polygon& p) const;
  // A rectangle ring: the outer rounded rectangle less the inner one.
  Coverage ring(const Rect& outer, const Radii& ro, const Rect& inner, const Radii& ri) const;
  void blur(Coverage& c, float radius_css) const;

  void fill(const Coverage& c, const Rgba& color);
  void fill(const Coverage& c, const Shader& shader);

  void push_clip(const Coverage& c);
  void pop_clip();
  void suspend_clips();
  void resume_clips();
  // A group's pixels are kept only within its bounds (CSS pixels, before its transform); none
  // means the whole canvas. The clips open at the start of a group are in the space outside
  // its transform: they cut the group where it is composited, not its content, and clips
  // pushed inside the group are its own (in its space) until it ends.
  void begin_group(float opacity, const Affine& transform, const Rect* bounds);
  void end_group();

  // Makes the covered pixels transparent (within the clip), as a canvas's clearRect does.
  void clear(const Coverage& c);
  // The premultiplied pixel at device (x, y) of the bottom layer, transparent outside; and its
  // replacement, unclipped, as a canvas's putImageData does.
  Rgba pixel_at(int x, int y) const;
  void put(int x, int y, const Rgba& color);

  // The picture as straight-alpha RGBA bytes over white.
  std::vector<uint8_t> rgba_over_white() const;

 private:
  float clip_at(int x, int y) const { return clips_.empty() ? 1.0f : clips_.back().at(x, y); }
  // An empty coverage over the device pixels that the CSS rectangle touches.
  Coverage area(float x, float y, float w, float h) const;
  Coverage area_px(int x0, int y0, int x1, int y1) const;
  Rgba* pixel(int x, int y) {
    Layer& l = layers_.back();
    if (x < l.x0 || y < l.y0 || x >= l.x1 || y >= l.y1) return nullptr;
    return &l.pixels[size_t(y - l.y0) * size_t(l.x1 - l.x0) + size_t(x - l.x0)];
  }
  int w_, h_;
  float scale_;
  struct Layer {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<Rgba> pixels;
    float opacity = 1;
    Affine transform{1, 0, 0, 1, 0, 0};
    std::vector<Coverage> outer_clips;  // the clip stack outside the group, set aside
  };
  std::vector<Layer> layers_;
  std::vector<Coverage> clips_;  // each the product of all clips below it
  std::vector<std::vector<Coverage>> suspended_;
};

}  // namespace zw_raster
