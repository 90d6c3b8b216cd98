// Shimmer layers: an element whose only animation slides its one gradient background sideways
// gets a layer that paints the gradient tile once; the compositor moves the tile along the
// track of horizontal offsets that the animated background position gives.

#include <cmath>

#include "compositor/digest.h"
#include "renderer/animated_layers.h"
#include "renderer/core.h"
#include "vellum/layout/layout.h"
#include "vellum/paint/borders.h"
#include "vellum/paint/gradient_points.h"
#include "vellum/paint/paint.h"

namespace zwidget_renderer {

namespace {

layers::Rect rect_of(const vellum::Position& p) { return {p.x, p.y, p.width, p.height}; }
bool positive(const vellum::Position& p) { return p.width > 0 && p.height > 0; }

layers::Radii radii_of(const vellum::BorderRadiuses& r) {
  return {r.top_left_x,     r.top_left_y,     r.top_right_x,   r.top_right_y,
          r.bottom_right_x, r.bottom_right_y, r.bottom_left_x, r.bottom_left_y};
}

bool is_gradient(const vellum::CssImage& image) {
  if (image.kind != vellum::CssImageKind::Gradient || !image.gradient) return false;
  using namespace vellum::paint;
  const vellum::StringId k = image.gradient->kind;
  return k == kLinearGradient || k == kRepeatingLinearGradient || k == kRadialGradient ||
         k == kRepeatingRadialGradient || k == kConicGradient || k == kRepeatingConicGradient;
}

// The x offsets of a gradient tile along the animated background position.
class ShimmerSampler final : public layers::TrackSampler {
 public:
  ShimmerSampler(const zwidget_animations::Animator& animator, const layers::MotionEntry& m,
                 const layers::Rect& area, const layers::Rect& tile)
      : animator_(animator), m_(m), area_(area), tile_(tile) {}

  std::optional<layers::LayerSample> sample(double progress) override {
    const double t = layers::sampling_time(m_.start, m_.duration, m_.kind, progress);
    const zwidget_animations::ValueList values = animator_.peek(m_.id, t);
    std::string_view text;
    bool found = false;
    for (auto it = values.rbegin(); it != values.rend() && !found; ++it)
      if (it->first == "background-position-x" || it->first == "background-position") {
        text = it->second;
        found = true;
      }
    if (!found) {
      text = animator_.base_bytes(m_.id, "background-position");
      if (text.empty()) text = "0% 0%";
    }
    const std::optional<float> x = layers::shimmer_x(text, area_, tile_);
    if (!x) return std::nullopt;
    return layers::LayerSample{1, 0, 0, 1, *x - tile_[0], 0, 0, 1};
  }

 private:
  const zwidget_animations::Animator& animator_;
  const layers::MotionEntry& m_;
  layers::Rect area_, tile_;
};

}  // namespace

bool Core::shimmer_layer(const zwidget_shadow::Document& shadow, const layers::MotionEntry& m) {
  layers::LayerRun& run = layer_run;
  // 1. A childless element that nothing above keeps from being layered.
  const std::optional<uint32_t> slot = shadow.node(m.id);
  if (!slot || !shadow.get(*slot).children.empty() || run.fresh.count(m.id) || run.blocked.count(m.id))
    return false;
  if (ancestor_blocks_any(shadow, m.id, false)) return false;
  const auto found = node_index.find(m.id);
  if (found == node_index.end() || !document) return false;
  vellum::Document& doc = *document;
  const vellum::ElementId e = found->second;
  vellum::layout::Layout lx(doc, cx);
  // 2. A block-level leaf box without paint effects or borders.
  const std::optional<vellum::layout::RenderItemId> item = lx.get_render_item(e);
  if (!item || doc.el(e).parent == vellum::kNoElement || vellum::is_inline_level(lx.display(e)))
    return false;
  if (!doc.el(e).parts) return false;
  for (vellum::ElementId c : doc.el(e).parts->children)
    if (doc.el(c).is_tag()) return false;
  const vellum::CssProperties& style = lx.css(e);
  if (zwidget_document::engine::unlayerable(style) || vellum::paint::borders_visible(style.borders))
    return false;
  // 3. One gradient that does not repeat, scrolls with the box and sits in its padding box.
  const vellum::Background& bg = *style.background_layers;
  if (bg.image.size() != 1 || !is_gradient(bg.image[0]) || bg.repeat.empty() || bg.repeat[0] != 3)
    return false;
  if (!bg.attachment.empty() && bg.attachment[0] != 0) return false;
  if (!bg.origin.empty() && bg.origin[0] != 1) return false;
  // 4. No ancestor box composites or stays fixed.
  for (auto a = lx.st.tree.parent(*item); a && lx.st.tree.alive(*a); a = lx.st.tree.parent(*a)) {
    const vellum::CssProperties& p = lx.css(lx.it(*a).element);
    if (zwidget_document::engine::unlayerable(p) || p.position == vellum::ElementPosition::Fixed)
      return false;
  }
  // 5. The background layer of the image at the element's placement.
  container.clear_paint_state();
  container.prepare_paint(doc);
  vellum::paint::Paint painter(doc, cx, container.engine_paint());
  const vellum::Position placed = lx.get_placement(*item);
  vellum::BackgroundLayer background;
  if (!painter.get_layer(e, 0, placed, e, *item, background)) return false;
  if (!positive(background.border_box) || !positive(background.clip_box) ||
      !positive(background.origin_box))
    return false;
  // 6. The tile painted alone.
  painter.draw_layer(e, 0, 0, background);
  std::vector<zwidget_wire::PaintCommand> paint = container.take_commands();
  if (paint.empty()) return false;
  // 7. A clip of the ancestors must hold the layer's own clip.
  zwidget_document::AncestorClip clip;
  if (!zwidget_document::engine::ancestor_clip(lx, e, clip)) return false;
  const layers::Rect own_clip = rect_of(background.clip_box);
  if (clip.clipped &&
      !layers::inside_shrunk(own_clip, rect_of(clip.clip), layers::corner_of(clip.radii), 0.01f))
    return false;

  layers::Layer layer;
  layer.rect = rect_of(background.origin_box);
  layer.clip = layer.own_clip = own_clip;
  layer.clip_radii = radii_of(background.border_radius);
  layer.clipped = layer.shimmer = true;
  layer.paint_hash = zwidget_compositor::paint_digest(paint);
  layer.paint = std::move(paint);
  layer.content_key = m.signature;
  const auto old = layers.map.find(m.id);
  if (old != layers.map.end() && old->second.shimmer &&
      reuses_track(old->second, m.kind, m.start, m.duration, m.signature, layer.rect)) {
    layers::copy_track(old->second, layer);
  } else {
    // The positioning area: the padding box.
    const vellum::layout::RenderItem& r = lx.it(*item);
    const layers::Rect area{placed.x - r.padding.left, placed.y - r.padding.top,
                            placed.width + r.padding.left + r.padding.right,
                            placed.height + r.padding.top + r.padding.bottom};
    ShimmerSampler sampler(animator, m, area, layer.rect);
    if (!new_track(sampler, layers::corners_of(layer.rect), m.start, m.duration, m.kind, layer)) return false;
  }
  layer.bounds = layer.clip;
  run.fresh.insert_or_assign(m.id, std::move(layer));
  return true;
}

}  // namespace zwidget_renderer
