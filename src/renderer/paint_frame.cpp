// The frame paint list and the paint entry of one frame: what a frame request turns into.

#include <cmath>

#include "compositor/digest.h"
#include "compositor/summary.h"
#include "renderer/core.h"

namespace zwidget_renderer {

using zwidget_wire::PaintCommand;

std::vector<PaintCommand> Core::paint_frame(const zwidget_shadow::Document& /*shadow*/,
                                            EventsView& /*events*/) {
  repaint = false;
  // A frame without layers: the whole document in one list. Any layer records left over are
  // dropped with a new generation, so that nothing is painted both here and in a layer; the
  // next layered frame repaints every layer.
  layers::Layers& l = layers;
  if (!l.layer_paints.empty()) {
    l.layer_paints.clear();
    l.paints_generation = l.draw_serial();
  }
  repaint_nodes.clear();
  layers_dirty = true;
  return container.paint_document(document ? &*document : nullptr, cx);
}

uint64_t Core::layer_digest(std::span<const PaintCommand> paint) const {
  uint64_t h = zwidget_compositor::paint_digest(paint);
  for (const PaintCommand& c : paint) {
    const int32_t canvas = zwidget_compositor::canvas_of(c);
    if (canvas == 0) continue;
    const auto count = layers.canvas_paints.find(uint32_t(canvas));
    const uint64_t g = count == layers.canvas_paints.end() ? 0 : count->second;
    h = (h ^ (g << 20) ^ uint64_t(int64_t(canvas))) * zwidget_compositor::kDigestPrime;
  }
  return h;
}

zwidget_compositor::CanvasTest Core::damage_canvas_test() const {
  return {&layers, [](const void* context, uint32_t canvas) {
            return static_cast<const layers::Layers*>(context)->painted_canvases.count(canvas) > 0;
          }};
}

std::pair<int32_t, int32_t> Core::device_size() const {
  return {saturate<int32_t>(std::ceil(width * dpr)),
          saturate<int32_t>(std::ceil(double(layout_height) * dpr))};
}

namespace {

// The last frame's list may stand for this one: the last change was a canvas layer's repaint
// alone and nothing the list depends on moved. Never while the layer tree is off.
bool frame_reusable(const Core& core) {
  const layers::Layers& l = core.layers;
  if (!l.canvas_only || !l.has_last_paint || l.map.empty()) return false;
  if (l.frame_layouts != core.layouts) return false;
  if (l.frame_container != uint64_t(reinterpret_cast<uintptr_t>(&core.container))) return false;
  const auto [w, h] = core.device_size();
  if (w != l.frame_device_width || h != l.frame_device_height) return false;
  if (l.layer_paints.size() != l.map.size()) return false;
  for (const layers::LayerPaint& p : l.layer_paints) {
    const auto layer = l.map.find(p.node);
    if (layer == l.map.end() || layer->second.serial != p.serial) return false;
  }
  return true;
}

bool keeps_last_paint(const layers::Layers& l) {
  for (const auto& [id, layer] : l.map)
    if (layer.canvas || layer.styled) return true;
  return false;
}

}  // namespace

std::vector<PaintCommand> Core::produce_frame(Host& host, zwidget_shadow::Messages& out) {
  render_if_pending(host, out);
  const double start = open_pass();
  const PendingCheck check = open_window();
  layers::Layers& l = layers;
  std::vector<PaintCommand> list;
  const auto [device_width, device_height] = device_size();
  if (frame_reusable(*this)) {
    list = l.last_paint;
    l.damage.clear();
    l.damage_valid = true;
  } else {
    host.events.paint_begins(host.shadow);
    list = paint_frame(host.shadow, host.events);
    zwidget_compositor::drop_inert_clips(list);
    host.events.paint_selection(*this, host.shadow, 0, true, list);
    zwidget_compositor::summarize(list, l.next_summary);
    l.damage_valid = false;
    if (l.has_last_summary && device_width == l.frame_device_width &&
        device_height == l.frame_device_height) {
      l.damage_valid = zwidget_compositor::damage_between(
          l.last_summary, l.next_summary, damage_canvas_test(), l.damage, l.damage_scratch);
    } else {
      l.damage.clear();
    }
    std::swap(l.last_summary, l.next_summary);
    l.has_last_summary = true;
    l.painted_canvases.clear();
    if (keeps_last_paint(l)) {
      l.last_paint = list;
      l.has_last_paint = true;
    } else if (l.has_last_paint) {
      std::vector<PaintCommand>().swap(l.last_paint);
      l.has_last_paint = false;
    }
  }
  l.canvas_only = false;
  l.frame_container = uint64_t(reinterpret_cast<uintptr_t>(&container));
  l.frame_layouts = layouts;
  l.frame_device_width = device_width;
  l.frame_device_height = device_height;
  close_window(host.shadow, check);
  end_render(start);
  return list;
}

}  // namespace zwidget_renderer
