#pragma once
// Draws a wire paint list (the display list a frame sends to the platform end) into a Canvas:
// fills, strokes, ovals, text as em squares, paths (as path_paint.h draws them),
// images as checkerboards (a canvas's image as its picture when the caller has one), gradients, clips by
// rectangle or path, groups with opacity and transform, outer and inset box shadows. Filters and backdrop
// filters are drawn as plain groups. Unbalanced pops are ignored; groups nest at most 64 deep
// (deeper ones are drawn into their parent).

#include <vector>

#include "raster/canvas.h"
#include "raster/canvas_ops_raster.h"
#include "wire/values.h"

namespace zw_raster {

// Appends the eight steps after `from` of a quadratic (verb 2, one control q1) or cubic (verb 3,
// controls q1 and q2) curve ending at `to`.
void append_curve(std::vector<std::array<float, 2>>& line, std::array<float, 2> from, uint8_t verb,
                  std::array<float, 2> q1, std::array<float, 2> q2, std::array<float, 2> to);

// The contours of a path of verbs (0 move, 1 line, 2 quadratic, 3 cubic, 4 close) over flat
// x/y coordinates; curves in eight steps.
Polygon flatten_path(const std::vector<uint8_t>& verbs, const std::vector<float>& coords,
                     bool even_odd);

// The colour at t of wire gradient stops (offsets ascending as sent), premultiplied and padded
// at both ends.
Rgba stop_color(const std::vector<zwidget_wire::GradientStop>& stops, float t);

// The corner radii of a box shadow's shape, the box grown by `spread` on every side (shrunk when
// it is negative), as CSS spreads a shadow: each radius grows by the spread, but by less where
// it is smaller than the spread (the spread times 1 + (r / spread − 1)³, so that a radius of 0
// stays 0 and small radii stay sharp), and a shrinking one stops at 0. An inset shadow's inner
// shape is the box grown by the negated spread.
Radii spread_radii(const Radii& radii, float spread);

// The coverage of a box shadow of the box `r` rounded by `radii`, as CSS draws it. An outer one
// is the box moved by the offset and grown by the spread, blurred, and never under the box. An
// inset one (the box is then the padding box, its radii the padding box's) is everything
// outside its inner shape, the box moved by the offset and shrunk by the spread, blurred as a
// shape that goes on without end outside the box, and shown only inside the box.
Canvas::Coverage box_shadow_coverage(const Canvas& canvas, const Rect& r, const Radii& radii, float x,
                                     float y, float blur, float spread, bool inset);

// `canvases` gives the pictures of the canvases that image commands name (their pixels stretched
// over the command's rectangle); an image with none is drawn as the checkerboard.
void draw_paint_list(const std::vector<zwidget_wire::PaintCommand>& commands, Canvas& canvas,
                     const CanvasPictures& canvases = {});

}  // namespace zw_raster
