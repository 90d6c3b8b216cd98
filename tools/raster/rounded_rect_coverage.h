#pragma once
// The coverage of a rounded rectangle: for each device pixel, the share of its 4 × 4 sample
// points that lie inside the shape (the rectangle, less what each corner's ellipse cuts away).
//
// The answer equals testing every sample point with in_rounded_rect, bit for bit, but costs no
// test per sample: along one row of samples the shape is an interval, the points where the test
// can change are the rectangle's edges and its corner boxes' edges, and within a corner box the
// ellipse's test is monotonic in x (the float steps of the test are monotonic), so a binary
// search finds each end. The inside and the straight edges are filled from those ends alone;
// only the pixels a corner curve crosses take tests, a few per row.

#include "raster/canvas.h"

namespace zw_raster {

inline constexpr int kSubSamples = 4;  // sample points per device pixel side

// The CSS coordinate of sample `sub` (0 … kSubSamples − 1) of device pixel `pixel`.
inline float sample_coordinate(int pixel, int sub, float scale) {
  return (pixel + (sub + 0.5f) / kSubSamples) / scale;
}

// Whether the CSS point lies in the rounded rectangle; on its edges counts as inside. A corner
// with a radius of zero on either axis is square.
bool in_rounded_rect(float x, float y, const Rect& r, const Radii& radii);

// Writes the coverage of the rounded rectangle into `c`, whose box (device pixels) is the
// pixels the rectangle touches, at the canvas's device scale.
void cover_rounded_rect(const Rect& r, const Radii& radii, float scale, Canvas::Coverage& c);

}  // namespace zw_raster
