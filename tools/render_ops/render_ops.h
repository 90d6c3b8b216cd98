#pragma once
// The core of render-ops: a widget's ops batches run through the shadow document and the
// renderer core in-process, over the test platform (fixed font metrics, the box font's widths),
// one frame painted after each batch exactly as the helper's paint entry paints it.

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "json/json.h"
#include "wire/values.h"

namespace zw_render_ops {

// One painted frame: its paint list, its layout height and its damage against the frame before
// (valid only when `damage_valid`).
struct Frame {
  std::vector<zwidget_wire::PaintCommand> list;
  int32_t height = 0;
  std::vector<std::array<float, 4>> damage;
  bool damage_valid = false;
};

// The batches file: a JSON array whose members are each an array of DOM operations or an
// {"type":"ops","ops":[...]} message. The error says what is wrong with the file.
zw::Result<std::vector<zwidget_json::Json>, std::string> read_batches(const std::string& text);

// Opens a widget at `width` and `dpr`, and after each batch renders and paints one frame.
std::vector<Frame> render_batches(const std::vector<zwidget_json::Json>& batches, double width,
                                  double dpr);

// The output path of frame `index` (from 1) of `count`: `out` itself for a single frame, else
// with "-INDEX" before its extension ("f.png" -> "f-2.png").
std::string frame_path(const std::string& out, size_t index, size_t count);

// One line about a frame: "frame N: C commands, height H, damage ..." ("damage all" when it
// is not valid).
std::string describe(const Frame& frame, size_t index);

}  // namespace zw_render_ops
