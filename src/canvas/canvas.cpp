#include "canvas/canvas.h"

#include <algorithm>

namespace zwidget_canvas {

Canvas Canvas::create(uint32_t id, int32_t width, int32_t height, CanvasHost& host) {
  Canvas canvas(id);
  std::vector<zwidget_wire::CanvasOp> scratch;
  canvas.resize(host, width, height, scratch);
  return canvas;
}

void Canvas::run(CanvasHost&, const zwidget_json::Json&, std::vector<zwidget_wire::CanvasOp>&) {
  // The command interpreter is not built yet: a batch draws nothing.
}

void Canvas::resize(CanvasHost& host, int32_t width, int32_t height,
                    std::vector<zwidget_wire::CanvasOp>& out) {
  // 1. Each side clamped to 0..8192.
  const int64_t w = std::clamp<int32_t>(width, 0, kMaxCanvasSide);
  const int64_t h = std::clamp<int32_t>(height, 0, kMaxCanvasSide);
  // 2. Taken only when the document's allowance holds it.
  const int64_t allowance = std::min(host.canvas_allowance(id_), kDocumentPixelAllowance);
  if (allowance >= w * h) {
    width_ = static_cast<uint32_t>(w);
    height_ = static_cast<uint32_t>(h);
  }
  // 3. The drawing state and the current path start again.
  current_path_floats_ = 0;
  // 4. The platform clears the canvas at its (possibly unchanged) size.
  zwidget_wire::CanvasOp reset;
  reset.kind = 0;
  out.push_back(std::move(reset));
}

void Canvas::trim() {}

}  // namespace zwidget_canvas
