#pragma once
// Draws a canvas's op list (what the renderer sends in CanvasRun messages) with the developer
// rasteriser: fills with the nonzero and even-odd rules, strokes with their caps, joins, miter
// limit and dashes (stroked in user space, so non-uniform transforms shape them), clips,
// clearRect, linear, radial and conic gradients, global alpha, images of other canvases and
// pixel puts, all composited source-over; filled text in the box font when the caller knows
// its fonts' sizes. Stroked text, shadows and the other composite operations are not drawn.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "json/json.h"
#include "raster/canvas.h"
#include "wire/values.h"

namespace zw_raster {

// The picture of another canvas, for drawImage; null when there is none.
using CanvasPictures = std::function<const Canvas*(uint32_t canvas_id)>;

// The em size of a platform font handle in canvas pixels; 0 when unknown.
using CanvasFonts = std::function<float(uint32_t font)>;

void draw_canvas_ops(const std::vector<zwidget_wire::CanvasOp>& ops, Canvas& canvas,
                     const CanvasPictures& pictures, const CanvasFonts& fonts = {});

// The picture of a scripted drawing {"width","height","cmds","sources"}: its command batch run
// through a fresh canvas (id 1) and the ops drawn. "sources" maps node ids to further drawings
// that drawImage may name (each drawn first, as the canvas with that id).
std::unique_ptr<Canvas> draw_canvas_drawing(const zwidget_json::Json& drawing);

}  // namespace zw_raster
