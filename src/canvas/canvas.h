#pragma once
// The 2D canvas of one canvas element. A widget's drawing arrives as command batches that the
// canvas interprets against its drawing state and turns into canvas operation lists for the
// platform, which rasterises them. This record holds the canvas's identity, its size within the
// document's pixel allowance and the path floats it holds; the command interpreter runs the
// batches.

#include <cstdint>
#include <vector>

#include "canvas/host.h"
#include "json/json.h"
#include "wire/values.h"

namespace zwidget_canvas {

// A side of a canvas never exceeds this many pixels.
inline constexpr int32_t kMaxCanvasSide = 8192;

class Canvas {
 public:
  // A canvas for the element whose node id has the low 32 bits `id`, sized by `resize` with the
  // requested size (so it has that size only when the host's allowance admits it).
  static Canvas create(uint32_t id, int32_t width, int32_t height, CanvasHost& host);

  // Runs one command batch, appending an operation per visible drawing call to `out`.
  void run(CanvasHost& host, const zwidget_json::Json& cmds, std::vector<zwidget_wire::CanvasOp>& out);
  // Applies a size: each side clamped to 0..8192, kept as it was when the allowance cannot hold
  // it; the drawing state is reset either way and one reset operation is appended to `out`.
  void resize(CanvasHost& host, int32_t width, int32_t height,
              std::vector<zwidget_wire::CanvasOp>& out);
  // Drops cached data that can be made again.
  void trim();

  uint32_t id() const { return id_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  // Floats held in cached paths and in the current path.
  uint64_t path_floats() const { return path_floats_; }
  uint64_t current_path_floats() const { return current_path_floats_; }

 private:
  explicit Canvas(uint32_t id) : id_(id) {}

  uint32_t id_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint64_t path_floats_ = 0;
  uint64_t current_path_floats_ = 0;
};

}  // namespace zwidget_canvas
