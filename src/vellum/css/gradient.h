#pragma once
// Gradients: the six gradient functions parsed from one function component value into a
// Gradient record (painting fills in missing stop positions later), and the angle reader that
// gradients and colour hues share.

#include <cstdint>
#include <optional>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_length.h"
#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"

namespace vellum {

class DocumentContainer;

// One colour stop or transition hint. Conic gradients position by angle, the others by length.
struct ColorPoint {
  std::optional<float> angle;
  std::optional<CssLength> length;
  bool is_hint = false;
  WebColor color;  // opaque black for a hint
};

// Bits of Gradient::side_flags.
inline constexpr uint32_t kSideLeft = 1, kSideRight = 2, kSideTop = 4, kSideBottom = 8;
inline constexpr uint32_t kSideCenterX = 16, kSideCenterY = 32;
inline constexpr uint32_t kSidePositionX = 64, kSidePositionY = 128;

struct Gradient {
  std::vector<ColorPoint> color_points;
  CssLength position_x = CssLength::predef_value(0);
  CssLength position_y = CssLength::predef_value(0);
  CssLength radius_x = CssLength::predef_value(0);
  CssLength radius_y = CssLength::predef_value(0);
  uint32_t radial_extent = 3;      // 0 explicit, 1 closest-corner … 4 farthest-side
  uint32_t hue_interpolation = 1;  // 1 shorter, 2 longer, 3 increasing, 4 decreasing
  uint32_t color_space = 8;        // from 1: srgb … oklab (8) … oklch (15)
  StringId kind = kEmptyName;
  uint32_t side_flags = 0;
  float angle = 180;
  uint32_t radial_shape = 2;  // 1 circle, 2 ellipse
  float conic_from = 0;

  Gradient() = default;
  explicit Gradient(StringId k) : kind(k) {}
};

namespace gradient {

// An angle in degrees: a deg, grad, rad or turn dimension; a percentage (of a full turn) when
// allowed; a number only when it is zero.
std::optional<float> parse_angle(Names& names, const CssToken& token, bool allow_percentages);

// linear-, radial-, conic-gradient() and their repeating forms.
std::optional<Gradient> parse_gradient(Names& names, const CssToken& token,
                                       DocumentContainer* container);

}  // namespace gradient
}  // namespace vellum
