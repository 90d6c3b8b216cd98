#pragma once
// The roles of the paint command fields: which field of a `PaintCommand` or `WirePath` carries
// which value of the document's display list. The document container writes commands through
// these setters; the renderer core, the compositor and the picture tools read them through the
// readers, so the mapping lives in this one place.
//
// - fills and gradients clipped to their box: `rect` is the clip box, `rect2` the box that
//   `radii` round, `flag1` set; an image tile: `rect` the tile, `rect2` the visible rectangle;
// - a text's platform font is `word6`, its baseline `params` 0-1; gradient geometry `params` 0-3;
//   a box shadow's (x, y, blur, spread) `params` 4-7 with `flag3` for inset;
// - an image reference is `id` (platform image id in the low 32 bits, canvas id in the high 32);
//   a cached group's key is `id`; `flag2` hides a group; `alpha` is a group's opacity;
// - a filter list is `segments`: one entry per filter function, verb = its kind (0-9), words =
//   three f32 values and the colour (red in the low byte, then green, blue, alpha);
// - a path: `flag_a` even-odd, `flag_b` filled, `fill_params` 0 the fill opacity, 1 the fill
//   gradient kind (0 none, 1 linear, 2 radial) and 2-6 its geometry (linear x1, y1, x2, y2;
//   radial cx, cy, fx, fy, r); `stroke_word` the stroke opacity, `stroke_params` 0 the stroke
//   gradient kind and 1-5 its geometry.

#include <array>
#include <cstdint>

#include "wire/values.h"

namespace zwidget_wire::paint_roles {

// ---- Clipped areas and image tiles ----
inline void set_clipped_area(PaintCommand& c, const WireRect& clip, const WireRect& rounded) {
  c.rect = clip;
  c.rect2 = rounded;
  c.flag1 = true;
}
inline bool use_clip(const PaintCommand& c) { return c.flag1; }
inline WireRect clip_box(const PaintCommand& c) { return c.rect; }
inline WireRect rounded_box(const PaintCommand& c) { return c.flag1 ? c.rect2 : c.rect; }
inline void set_image_tile(PaintCommand& c, const WireRect& tile, const WireRect& visible) {
  c.rect = tile;
  c.rect2 = visible;
  c.flag1 = true;
}
inline WireRect tile_visible(const PaintCommand& c) { return c.rect2; }

// ---- Text ----
inline void set_font(PaintCommand& c, int32_t font) { c.word6 = uint32_t(font); }
inline int32_t font(const PaintCommand& c) { return int32_t(c.word6); }
inline void set_baseline(PaintCommand& c, float x, float y) {
  c.params[0] = word_of(x);
  c.params[1] = word_of(y);
}
inline std::array<float, 2> baseline(const PaintCommand& c) {
  return {float_of(c.params[0]), float_of(c.params[1])};
}

// ---- Gradients and shadows ----
inline void set_gradient_geometry(PaintCommand& c, const std::array<float, 4>& g) {
  for (size_t i = 0; i < 4; ++i) c.params[i] = word_of(g[i]);
}
inline std::array<float, 4> gradient_geometry(const PaintCommand& c) {
  return {float_of(c.params[0]), float_of(c.params[1]), float_of(c.params[2]),
          float_of(c.params[3])};
}
struct Shadow {
  float x = 0, y = 0, blur = 0, spread = 0;
  bool inset = false;
};
inline void set_shadow(PaintCommand& c, const Shadow& s) {
  c.params[4] = word_of(s.x);
  c.params[5] = word_of(s.y);
  c.params[6] = word_of(s.blur);
  c.params[7] = word_of(s.spread);
  c.flag3 = s.inset;
}
inline Shadow shadow(const PaintCommand& c) {
  return {float_of(c.params[4]), float_of(c.params[5]), float_of(c.params[6]),
          float_of(c.params[7]), c.flag3};
}

// ---- Images and groups ----
struct ImageReference {
  uint32_t platform_image = 0;
  int32_t canvas = 0;
  friend bool operator==(const ImageReference&, const ImageReference&) = default;
};
inline void set_image(PaintCommand& c, ImageReference r) {
  c.id = uint64_t(r.platform_image) | (uint64_t(uint32_t(r.canvas)) << 32);
}
inline ImageReference image(const PaintCommand& c) {
  return {uint32_t(c.id), int32_t(uint32_t(c.id >> 32))};
}
inline void set_group_key(PaintCommand& c, uint64_t key) { c.id = key; }
inline uint64_t group_key(const PaintCommand& c) { return c.id; }
inline void set_hidden(PaintCommand& c, bool hidden) { c.flag2 = hidden; }
inline bool hidden(const PaintCommand& c) { return c.flag2; }
inline void set_opacity(PaintCommand& c, float opacity) { c.alpha = opacity; }
inline float opacity(const PaintCommand& c) { return c.alpha; }

// ---- Filters ----
struct Filter {
  uint8_t kind = 0;  // 0 blur, 1-8 one amount, 9 drop-shadow
  float values[3] = {0, 0, 0};
  Rgba color = kOpaqueBlack;
};
inline uint32_t color_word(Rgba c) {
  return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}
inline Rgba color_of_word(uint32_t w) {
  return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
}
inline WireSegment filter_segment(const Filter& f) {
  return {f.kind,
          {word_of(f.values[0]), word_of(f.values[1]), word_of(f.values[2]), color_word(f.color)}};
}
inline Filter filter_of(const WireSegment& s) {
  Filter f;
  f.kind = s.verb;
  for (size_t i = 0; i < 3; ++i) f.values[i] = float_of(s.words[i]);
  f.color = color_of_word(s.words[3]);
  return f;
}

// ---- Paths ----
inline void set_even_odd(WirePath& p, bool v) { p.flag_a = v; }
inline bool even_odd(const WirePath& p) { return p.flag_a; }
inline void set_filled(WirePath& p, bool v) { p.flag_b = v; }
inline bool filled(const WirePath& p) { return p.flag_b; }
inline void set_fill_opacity(WirePath& p, float v) { p.fill_params[0] = word_of(v); }
inline float fill_opacity(const WirePath& p) { return float_of(p.fill_params[0]); }
inline void set_stroke_opacity(WirePath& p, float v) { p.stroke_word = word_of(v); }
inline float stroke_opacity(const WirePath& p) { return float_of(p.stroke_word); }
// A path's gradient: kind 0 none, 1 linear (x1, y1, x2, y2), 2 radial (cx, cy, fx, fy, r).
struct PathGradient {
  uint32_t kind = 0;
  std::array<float, 5> geometry{};
};
// The kind word, then the five geometry words, from `at` in a path's parameter words.
template <size_t N>
inline void write_gradient(std::array<uint32_t, N>& words, size_t at, const PathGradient& g) {
  words[at] = g.kind;
  for (size_t i = 0; i < 5; ++i) words[at + 1 + i] = word_of(g.geometry[i]);
}
template <size_t N>
inline PathGradient read_gradient(const std::array<uint32_t, N>& words, size_t at) {
  PathGradient g{words[at], {}};
  for (size_t i = 0; i < 5; ++i) g.geometry[i] = float_of(words[at + 1 + i]);
  return g;
}
inline void set_fill_gradient(WirePath& p, const PathGradient& g) { write_gradient(p.fill_params, 1, g); }
inline PathGradient fill_gradient(const WirePath& p) { return read_gradient(p.fill_params, 1); }
inline void set_stroke_gradient(WirePath& p, const PathGradient& g) {
  write_gradient(p.stroke_params, 0, g);
}
inline PathGradient stroke_gradient(const WirePath& p) { return read_gradient(p.stroke_params, 0); }

}  // namespace zwidget_wire::paint_roles
