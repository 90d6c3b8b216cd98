#pragma once
// Gradient geometry: the colour points of a gradient line (positions as fractions, repeating
// gradients unrolled within a bound, fully transparent stops fixed) and the line, centre and
// radii of linear, radial and conic gradients over an image rectangle.

#include <cstdint>
#include <vector>

#include "vellum/css/gradient.h"
#include "vellum/paint/paint_records.h"

namespace vellum::paint {

inline constexpr size_t kMaxGradientPoints = 4096;
// Gradient function name ids.
inline constexpr StringId kLinearGradient = 350, kRepeatingLinearGradient = 351;
inline constexpr StringId kRadialGradient = 352, kRepeatingRadialGradient = 353;
inline constexpr StringId kConicGradient = 354, kRepeatingConicGradient = 355;

// Fills `out` from the stops of a gradient whose line is `length` long; false when there are
// no colour points.
bool prepare_color_points(std::vector<GradientPoint>& out, StringId kind,
                          const std::vector<ColorPoint>& stops, float length);
// A point of alpha 0 takes its neighbours' colour, so interpolation fades instead of passing
// through black.
void color_points_transparent_fix(std::vector<GradientPoint>& points);

// The records over an image rectangle; false when the gradient has no colour points.
bool linear_gradient_layer(const Gradient& g, const Position& box, LinearGradientLayer& out);
bool radial_gradient_layer(const Gradient& g, const Position& box, RadialGradientLayer& out);
bool conic_gradient_layer(const Gradient& g, const Position& box, ConicGradientLayer& out);

}  // namespace vellum::paint
