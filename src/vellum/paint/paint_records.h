#pragma once
// The records that painting hands to the DocumentContainer: background layers and gradients,
// borders and shadows, compositing groups, clip shapes and list markers. The container reads
// them during the call only; none outlives the call that passes it. Every number in them is
// finite: painting drops a draw whose rectangle is not, and gives a group an unbounded form.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_effects.h"

namespace vellum {

// A 2D affine transform (a, b, c, d, e, f) mapping (x, y) to (a·x + c·y + e, b·x + d·y + f).
// M * N applies N first.
struct Matrix2D {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  friend bool operator==(const Matrix2D&, const Matrix2D&) = default;
  bool is_identity() const { return *this == Matrix2D{}; }
  friend Matrix2D operator*(const Matrix2D& m, const Matrix2D& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b, m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.e + m.c * n.f + m.e, m.b * n.e + m.d * n.f + m.f};
  }
  static Matrix2D translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
};

// One layer of box decoration: the boxes a fill, image or gradient is clipped to and placed in.
struct BackgroundLayer {
  Position border_box;
  BorderRadiuses border_radius;
  Position clip_box;
  Position origin_box;  // the image rectangle
  uint32_t attachment = 0;  // scroll 0, fixed 1
  uint32_t repeat = 0;      // repeat 0, repeat-x 1, repeat-y 2, no-repeat 3
  bool is_root = false;
};

// One colour point of a gradient line: a position as a fraction of the line (of a turn for
// conic gradients), and the hint that follows the point when `has_hint`.
struct GradientPoint {
  uint32_t has_hint = 0;
  float hint = 0;
  float position = 0;
  WebColor color;
  friend bool operator==(const GradientPoint&, const GradientPoint&) = default;
};

struct LinearGradientLayer {
  std::vector<GradientPoint> points;
  uint32_t interpolation = 0;
  float start_x = 0, start_y = 0, end_x = 0, end_y = 0;
};
struct RadialGradientLayer {
  std::vector<GradientPoint> points;
  uint32_t interpolation = 0;
  float center_x = 0, center_y = 0, radius_x = 0, radius_y = 0;
};
struct ConicGradientLayer {
  std::vector<GradientPoint> points;
  uint32_t interpolation = 0;  // colour space · 16 + hue method
  float center_x = 0, center_y = 0, angle = 0, radius = 0;
};

// One paintable border side; `style` in the order none, hidden, dotted, dashed, solid, double,
// groove, ridge, inset, outset.
struct Border {
  float width = 0;
  uint32_t style = 0;
  WebColor color;
};
struct Borders {
  BorderRadiuses radius;
  Border left, top, right, bottom;
};

// A resolved box shadow; blur is never negative.
struct BoxShadowLayer {
  float x = 0, y = 0, blur = 0, spread = 0;
  WebColor color;
  bool inset = false;
};

// A compositing group: everything painted between begin_group and end_group, blended with the
// opacity and transformed by `transform` about nothing (the matrix is in drawing coordinates).
// `unbounded` says the content cannot be bounded; `bounds` is then the border box only.
struct PaintGroup {
  std::optional<ElementId> element;
  float opacity = 1;
  Matrix2D transform;
  Position bounds;
  bool backface_hidden = false;
  bool bounds_from_ink = false;
  bool unbounded = false;
};

// A filtered group or a backdrop filter.
struct FilterGroup {
  std::optional<ElementId> element;
  const std::vector<FilterFunction>* filters = nullptr;  // borrowed for the call
  Position content;
  Position border_box;
  BorderRadiuses radii;
};

// A clip outline in drawing coordinates (verbs and points as ClipOutline has them).
struct ShapePath {
  ClipOutline outline;
};

// The marker of a list item: an image, a shape (circle … disclosure-closed) or a numbering that
// the container paints itself from `marker_type` and `index`.
struct ListMarker {
  std::string image;
  std::optional<std::string> base_url;
  Position pos;
  uint64_t font = 0;
  int32_t marker_type = 0;
  int32_t index = -1;
  WebColor color;
};

}  // namespace vellum
