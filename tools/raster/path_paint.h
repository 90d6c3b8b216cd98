#pragma once
// Draws a paint list's path (kind 11) as SVG paints a shape: the fill by its rule, then the
// stroke with its joins, caps, miter limit and dashes, each in its colour or its linear or
// radial gradient (padded at both ends, its stops interpolated unpremultiplied) times its
// opacity. The command's transform maps the path, its stroke and its gradients together.

#include <array>
#include <optional>
#include <vector>

#include "raster/canvas.h"
#include "raster/stroker.h"
#include "wire/values.h"

namespace zw_raster {

// A path's polylines (curves in eight steps, as flatten_path cuts them) and whether each was
// closed. A close returns to its subpath's start, where a following drawing verb begins anew.
struct PathLines {
  std::vector<Line> lines;
  std::vector<bool> closed;
};
PathLines path_lines(const std::vector<uint8_t>& verbs, const std::vector<float>& coords);

// The offset at (x, y) of the gradient between two circles, (x0, y0, r0) at 0 and (x1, y1, r1)
// at 1: the largest ω whose circle passes through the point with a radius of at least 0; none
// where no circle does.
std::optional<double> two_circle_offset(const std::array<double, 6>& g, double x, double y);

void draw_path_paint(const zwidget_wire::WirePath& path, const zwidget_wire::Affine& transform,
                     Canvas& canvas);

}  // namespace zw_raster
