// The frame paint list and the paint entry of one frame: what a frame request turns into.

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "compositor/digest.h"
#include "compositor/summary.h"
#include "document/boxes.h"
#include "renderer/core.h"
#include "vellum/layout/layout.h"
#include "vellum/paint/paint.h"

namespace zwidget_renderer {

using zwidget_wire::PaintCommand;

namespace {

// Whether a previous layer paint draws one of the canvases repainted since the last frame.
bool draws_painted_canvas(const layers::LayerPaint& record, const layers::Layers& l) {
  if (record.paint.empty() || l.painted_canvases.empty()) return false;
  for (const PaintCommand& c : record.paint) {
    const int32_t canvas = zwidget_compositor::canvas_of(c);
    if (canvas != 0 && l.painted_canvases.count(uint32_t(canvas))) return true;
  }
  return false;
}

// Whether a new layer record differs from the previous one at its position.
bool record_changed(const layers::LayerPaint& a, const layers::LayerPaint& b) {
  return a.node != b.node || a.digest != b.digest || a.serial != b.serial ||
         a.parent != b.parent || !layers::same_rect(a.bounds, b.bounds) ||
         !layers::same_rect(a.clip, b.clip) || a.clipped != b.clipped ||
         layers::radii_bits(a.clip_radii) != layers::radii_bits(b.clip_radii);
}

// The area a painted layer covers: its border box with its ink, 48 px around, whole pixels.
layers::Rect painted_bounds(vellum::layout::Layout& lx, vellum::ElementId e,
                            vellum::layout::RenderItemId item, float dx, float dy) {
  const vellum::Position border = zwidget_document::boxes::border_box_of(lx, e);
  const vellum::Position redraw = lx.get_redraw_box(item, border, dx, dy);
  constexpr float kGrow = 48;
  const float left = std::floor(std::min(border.x, redraw.x) - kGrow);
  const float top = std::floor(std::min(border.y, redraw.y) - kGrow);
  const float right =
      std::ceil(std::max(border.x + border.width, redraw.x + redraw.width) + kGrow);
  const float bottom =
      std::ceil(std::max(border.y + border.height, redraw.y + redraw.height) + kGrow);
  return {left, top, right - left, bottom - top};
}

}  // namespace

std::vector<PaintCommand> Core::paint_frame(const zwidget_shadow::Document& shadow,
                                            EventsView& events) {
  repaint = false;
  layers::Layers& l = layers;
  // A frame without layers: the whole document in one list; the next layered frame repaints
  // every layer.
  if (l.map.empty() && l.layer_paints.empty()) {
    repaint_nodes.clear();
    layers_dirty = true;
    return container.paint_document(document ? &*document : nullptr, cx);
  }

  // 1. The visible layers: those whose element is laid out.
  std::vector<std::pair<uint64_t, int64_t>> order;
  std::vector<int64_t> painted, shimmer;
  for (const auto& [id, layer] : l.map) {
    if (!node_index.count(id)) continue;
    order.emplace_back(layer.paint_order, id);
    (layer.shimmer ? shimmer : painted).push_back(id);
  }
  vellum::paint::PaintState& engine = container.engine_paint();
  const auto fill_sets = [&](int64_t except) {
    for (int64_t id : painted)
      if (id != except) engine.skipped_elements.insert(node_index.at(id));
  };
  // 2. The document without the layers' elements and with the shimmers' colours alone.
  std::vector<PaintCommand> list;
  if (document) {
    fill_sets(0);
    for (int64_t id : shimmer) engine.skipped_background_images.insert(node_index.at(id));
    list = container.paint_document(&*document, cx);
    engine.skipped_elements.clear();
    engine.skipped_background_images.clear();
  }
  // 3. Paint order, then node id.
  std::sort(order.begin(), order.end());
  // 4. The previous records.
  std::vector<layers::LayerPaint> previous;
  previous.swap(l.layer_paints);
  const uint64_t previous_generation = l.paints_generation;
  bool changed = order.size() != previous.size();
  // 5. The records that may be reused: none after a layout or a layerless frame; none of a
  // node that changed in place or of its ancestors.
  std::unordered_map<int64_t, size_t> reuse;
  if (!layers_dirty && l.painted_layouts == layouts) {
    for (size_t i = 0; i < previous.size(); ++i) reuse[previous[i].node] = i;
    for (const int64_t id : repaint_nodes) {
      reuse.erase(id);
      const std::optional<uint32_t> slot = shadow.node(id);
      if (!slot) continue;
      for (std::optional<uint32_t> p = shadow.get(*slot).parent; p; p = shadow.get(*p).parent)
        if (const int64_t ancestor = shadow.get(*p).id; ancestor != 0) reuse.erase(ancestor);
    }
  }
  // 6. One record per visible layer.
  std::vector<layers::LayerPaint> records;
  records.reserve(order.size());
  for (const auto& [paint_order, id] : order) {
    const layers::Layer& layer = l.map.at(id);
    layers::LayerPaint record;
    const auto kept = reuse.find(id);
    const bool reusable = kept != reuse.end() && !draws_painted_canvas(previous[kept->second], l);
    if (layer.shimmer) {
      record.paint = layer.paint;
      record.bounds = layer.rect;
      record.digest = layer.paint_hash;
    } else if (reusable) {
      layers::LayerPaint& old = previous[kept->second];
      record.paint = std::move(old.paint);
      record.bounds = old.bounds;
      record.digest = old.digest;
      events.paint_selection(*this, shadow, id, false, record.paint);
    } else {
      container.clear_paint_state();
      const vellum::ElementId e = node_index.at(id);
      std::optional<vellum::layout::RenderItemId> item;
      if (document) item = vellum::layout::Layout(*document, cx).get_render_item(e);
      if (item) {
        vellum::layout::Layout lx(*document, cx);
        fill_sets(id);
        container.prepare_paint(*document);
        const vellum::Position placed = lx.get_placement(*item);
        const vellum::Position& own = lx.it(*item).pos;
        const float dx = placed.x - own.x, dy = placed.y - own.y;
        container.paint_element(*document, cx, e, *item, dx, dy);
        engine.skipped_elements.clear();
        record.bounds = painted_bounds(lx, e, *item, dx, dy);
        record.paint = container.take_commands();
      }
      events.paint_selection(*this, shadow, id, true, record.paint);
      record.digest = layer_digest(record.paint);
    }
    record.samples = layer.samples;
    record.start = layer.start;
    record.duration = layer.duration;
    record.repeats = layer.repeats;
    record.node = id;
    record.clip = layer.clip;
    record.clip_radii = layer.clip_radii;
    record.serial = layer.serial;
    record.parent = layer.parent;
    record.scale = layer.scale;
    record.clipped = layer.clipped;
    if (!changed) changed = record_changed(record, previous[records.size()]);
    records.push_back(std::move(record));
  }
  // 9. The records and their generation.
  l.layer_paints = std::move(records);
  l.paints_generation = changed ? l.draw_serial() : previous_generation;
  // 10. The frame is painted: nothing waits for a repaint.
  repaint_nodes.clear();
  layers_dirty = false;
  l.painted_layouts = layouts;
  return list;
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

// The paint epoch of the layout document, 0 without one.
uint32_t paint_epoch(const Core& core) { return core.document ? core.document->paint_epoch : 0; }

// The last frame's list may stand for this one: the last change was a canvas layer's repaint
// alone and nothing the list depends on moved. Never while the layer tree is off.
bool frame_reusable(const Core& core) {
  const layers::Layers& l = core.layers;
  if (!l.canvas_only || !l.has_last_paint || l.map.empty()) return false;
  if (l.frame_layouts != core.layouts) return false;
  if (l.frame_container != uint64_t(reinterpret_cast<uintptr_t>(&core.container))) return false;
  if (l.frame_paint_epoch != paint_epoch(core)) return false;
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
  l.frame_paint_epoch = paint_epoch(*this);
  l.frame_layouts = layouts;
  l.frame_device_width = device_width;
  l.frame_device_height = device_height;
  close_window(host.shadow, check);
  end_render(start);
  return list;
}

}  // namespace zwidget_renderer
