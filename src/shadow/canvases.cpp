/*
 * Answers what a canvas asks while it runs. Fonts and text widths are passed on to the document
 * host, image sources are looked up by node id, and the two budgets are summed over the document's
 * canvas map. The canvas asking is left out of both sums.
 */
#include "shadow/canvases.h"

namespace zwidget_shadow {

uint32_t Canvases::canvas_font(std::string_view font, zwidget_canvas::FontMetrics& metrics) {
  return host_.canvas_font(font, metrics);
}

float Canvases::canvas_text_width(uint32_t font, std::string_view text) {
  return host_.text_width(font, text);
}

std::optional<zwidget_canvas::CanvasSource> Canvases::canvas_source(int64_t node_id) {
  // 1. Another canvas of the document.
  if (const zwidget_canvas::Canvas* other = document_.canvas(node_id)) {
    return zwidget_canvas::CanvasSource{0, other->id(), static_cast<float>(other->width()),
                                        static_cast<float>(other->height())};
  }
  // 2. The canvas being run draws itself.
  if (current_ && current_->node_id == node_id) {
    return zwidget_canvas::CanvasSource{0, current_->canvas_id, static_cast<float>(current_->width),
                                        static_cast<float>(current_->height)};
  }
  // 3. An img element with a data: address.
  const std::optional<uint32_t> slot = document_.node(node_id);
  if (!slot || !document_.nodes[*slot]) return std::nullopt;
  const Node& n = document_.get(*slot);
  if (!n.is_element() || n.tag != "img") return std::nullopt;
  for (const auto& [name, value] : n.attrs) {
    // The prefix test is case-sensitive, so "DATA:" is passed over like an https address. Once a
    // src matches, the host's answer is final: no size means no source.
    if (name != "src" || value.size() <= 4 || !value.starts_with("data:")) continue;
    const std::optional<ImageSize> image = host_.image_size(value);
    if (!image) return std::nullopt;
    return zwidget_canvas::CanvasSource{image->image, 0, image->width, image->height};
  }
  // 4. Nothing else is a source.
  return std::nullopt;
}

// What is left for this canvas, its own pixels not deducted: beside one canvas of 2000 × 2000 it
// is 4,000,000 below the limit. The result is signed and goes negative if the others exceed the
// limit.
int64_t Canvases::canvas_allowance(uint32_t canvas_id) {
  int64_t used = 0;
  for (const auto& [node_id, canvas] : document_.canvases) {
    if (canvas.id() != canvas_id) {
      used += static_cast<int64_t>(canvas.width()) * static_cast<int64_t>(canvas.height());
    }
  }
  return zwidget_canvas::kDocumentPixelAllowance - used;
}

uint64_t Canvases::canvas_path_floats(uint32_t canvas_id) {
  uint64_t held = 0;
  for (const auto& [node_id, canvas] : document_.canvases) {
    // Both the stored paths and the path still being built count.
    if (canvas.id() != canvas_id) held += canvas.path_floats() + canvas.current_path_floats();
  }
  return held;
}

}  // namespace zwidget_shadow
