#include "renderer/renderer_host.h"

#include <utility>

#include "renderer/core.h"

namespace zwidget_renderer {

uint64_t canvas_op_bytes(const zwidget_wire::CanvasOp& op) {
  // The fixed part: kind, presence flags and every word, colour, matrix and number field.
  uint64_t bytes = 512;
  bytes += op.verbs.size() + 4 * op.coords.size() + 4 * op.line_dash.size();
  bytes += 32 * op.style_stops.size() + op.text.size();
  if (op.clip)
    for (const zwidget_wire::SubPath& sp : *op.clip) bytes += 16 + sp.verbs.size() + 4 * sp.coords.size();
  if (op.data) bytes += op.data->size();
  return bytes;
}

void RendererHost::canvas_run(uint32_t id, uint32_t width, uint32_t height,
                              const std::vector<zwidget_wire::CanvasOp>& ops) {
  if (!core_.requests) return;
  uint64_t total = 0;
  bool fits = ops.size() <= kMaxOpsPerRun;
  for (size_t i = 0; fits && i < ops.size(); ++i) fits = (total += canvas_op_bytes(ops[i])) <= kMaxRunBytes;
  if (fits) {
    core_.requests->canvas_run(id, width, height, ops);
    return;
  }
  // In order, in runs within both bounds; an operation larger than a run goes alone.
  piece_.clear();
  uint64_t piece_bytes = 0;
  for (const zwidget_wire::CanvasOp& op : ops) {
    const uint64_t b = canvas_op_bytes(op);
    if (!piece_.empty() && (piece_.size() == kMaxOpsPerRun || piece_bytes + b > kMaxRunBytes)) {
      core_.requests->canvas_run(id, width, height, piece_);
      piece_.clear();
      piece_bytes = 0;
    }
    piece_.push_back(op);
    piece_bytes += b;
  }
  if (!piece_.empty()) core_.requests->canvas_run(id, width, height, piece_);
  piece_.clear();
}

void RendererHost::canvas_released(uint32_t id) {
  core_.layers.canvas_released(id);
  if (core_.requests) core_.requests->canvas_release(id);
}

void RendererHost::trim_fonts() {
  if (core_.font_cache.size() > kMaxCachedFonts) core_.release_fonts();
}

void RendererHost::canvas_painted(uint32_t id) {
  layers::Layers& l = core_.layers;
  // 1. Note the painted canvas.
  l.painted_canvases.insert(id);
  // 2. A canvas that keeps repainting may get a layer of its own at the next full update.
  const uint64_t count = ++l.canvas_paints[id];
  if (count >= 3 && l.busy_canvases.size() < layers::kMaxTracked &&
      l.busy_canvases.insert(id).second)
    l.motion_digest = 0;
  // 3. Ask for a repaint.
  const bool repaint_before = core_.repaint;
  core_.repaint = true;
  // 4. Only a canvas layer with a paint record keeps the change to that record.
  auto layer = l.map.find(id);
  if (layer != l.map.end() && layer->second.canvas) {
    for (layers::LayerPaint& paint : l.layer_paints) {
      if (paint.node != static_cast<int64_t>(id)) continue;
      paint.digest = core_.layer_digest(paint.paint);
      l.paints_generation = l.draw_serial();
      if (!repaint_before) l.canvas_only = true;
      return;
    }
  }
  l.canvas_only = false;
}

uint32_t RendererHost::canvas_font(std::string_view font, zwidget_canvas::FontMetrics& metrics) {
  return core_.canvas_font(font, metrics);
}

float RendererHost::text_width(uint32_t font, std::string_view text) {
  return core_.requests ? core_.requests->width(font, text) : 0;
}

std::optional<zwidget_shadow::ImageSize> RendererHost::image_size(std::string_view source) {
  const std::optional<zwidget_document::ImageSize> size = core_.container.image_size(source);
  if (!size) return std::nullopt;
  return zwidget_shadow::ImageSize{size->platform_image, size->width, size->height};
}

void RendererHost::node_forgotten(int64_t id) {
  events_.node_forgotten(id);
  forget_scroll(core_, id);
}

void RendererHost::value_set(int64_t id, std::string_view text) { events_.value_set(id, text); }

void RendererHost::call(zwidget_shadow::Document& document, int64_t id, std::string_view method,
                        const zwidget_json::Json& args, zwidget_shadow::Messages& out) {
  // A script scroll waits for the pass that lays the batch out.
  if (hold_scroll_call(core_, id, method, args)) {
    document.render_pending = true;
    return;
  }
  events_.call(document, id, method, args, out);
}

void RendererHost::on_frozen() { events_.on_frozen(); }

std::vector<std::string> RendererHost::take_pending() {
  std::vector<std::string> out;
  std::swap(out, *core_.container.diagnostics.write());
  return out;
}

}  // namespace zwidget_renderer
