#pragma once
// Length comparisons of layout. Two lengths are equal when they differ by less than 1e-4; a is
// greater than b when a > b and they are not equal; "the larger of a and b" keeps a unless b is
// greater. Every comparison of lengths in layout goes through these helpers, never through bare
// operators, so the tolerance is applied the same way everywhere.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "vellum/container/records.h"
#include "vellum/css/css_length.h"

namespace vellum::layout {

inline constexpr float kTolerance = 0.0001f;

inline bool len_eq(float a, float b) { return std::fabs(a - b) < kTolerance; }
inline bool len_gt(float a, float b) { return a > b && !len_eq(a, b); }
inline bool len_lt(float a, float b) { return len_gt(b, a); }
inline bool len_ge(float a, float b) { return !len_lt(a, b); }
inline bool len_le(float a, float b) { return !len_gt(a, b); }
inline bool len_zero(float a) { return len_eq(a, 0); }
// Whether content of width `need` fits in `room` on a line: as the browser fits its text in
// layout units, content wider than the room by less than half a 1/64 px step still fits.
inline bool len_fits(float need, float room) { return need < room + 0.5f / 64.0f; }
inline float len_max(float a, float b) { return len_gt(b, a) ? b : a; }
inline float len_min(float a, float b) { return len_lt(b, a) ? b : a; }
// The same float bit for bit: what a cache compares when what it keeps must be what a render
// would make.
inline bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether a length is a percentage, or a calc() that may hold one: what resolves against a
// base that may not be definite yet.
inline bool percentage_like(const CssLength& l) {
  return !l.is_predefined() && (l.units() == CssUnits::Percentage || l.units() == CssUnits::Calc);
}

// A float as an integer, saturated to the i32 range; NaN gives 0.
inline int32_t saturate_i32(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Finite values pass; NaN and infinities count as 0.
inline float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }
inline float clamp_px(float v) {
  if (!(v == v)) return 0;
  return v < -kMaxPixels ? -kMaxPixels : v > kMaxPixels ? kMaxPixels : v;
}

// Percentage resolution of a computed length against a base: a keyword gives 0; a percentage
// base × value / 100 (NaN 0); calc() evaluated with the base (non-finite 0); both clamped to
// ±2^25. Any other unit already holds px.
inline float resolve_length(const CssLength& l, float base) {
  if (l.is_predefined()) return 0;
  switch (l.units()) {
    case CssUnits::Percentage: return clamp_px(base * l.val() / 100);
    case CssUnits::Calc:
      return clamp_px(finite_or_zero(css_length::calc_evaluate(l.calc(), nullptr, base)));
    default: return l.val();
  }
}

// A length on the 1/64 px grid of box edges, cut toward zero as a browser's fixed-point layout
// units cut it (13.4 px is 857/64 px).
inline float layout_unit(float v) {
  if (!(std::fabs(v) < kMaxPixels)) return v;
  return std::trunc(v * 64.0f) / 64.0f;
}

// A margin or padding: the resolved length on the grid of box edges.
inline float box_edge_length(const CssLength& l, float base) {
  return layout_unit(resolve_length(l, base));
}

// The value of a length without a percentage base (calc() at base 0, non-finite 0).
inline float length_value(const CssLength& l) {
  if (l.is_predefined()) return 0;
  if (l.units() == CssUnits::Calc)
    return finite_or_zero(css_length::calc_evaluate(l.calc(), nullptr, 0));
  return l.val();
}

// The smallest rectangle holding both.
inline Position unite(const Position& a, const Position& b) {
  const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.width, b.x + b.width) - x,
          std::max(a.y + a.height, b.y + b.height) - y};
}

}  // namespace vellum::layout
