// Static layers, one sample each: elements whose transform or opacity the script keeps
// rewriting, containers that keep receiving children, canvases that keep repainting, and the
// content painted above any layer within its bounds.

#include <algorithm>
#include <cmath>

#include "compositor/bounds.h"
#include "css/transform.h"
#include "renderer/core.h"
#include "vellum/layout/layout.h"

namespace zwidget_renderer {

using zwidget_wire::Affine;
namespace engine = zwidget_document::engine;

namespace {

layers::Rect rect_of(const vellum::Position& p) { return {p.x, p.y, p.width, p.height}; }
vellum::Position position_of(const layers::Rect& r) { return {r[0], r[1], r[2], r[3]}; }

// Moves a clip of the element's ancestors into the layer; false when none can express it.
bool take_clip(zwidget_document::BridgeView& view, int64_t id, layers::Layer& layer) {
  const std::optional<zwidget_document::AncestorClip> clip = engine::ancestor_clip_of_node(view, id);
  if (!clip) return false;
  layer.clipped = clip->clipped;
  if (clip->clipped) {
    layer.clip = layer.own_clip = rect_of(clip->clip);
    layer.clip_radii = clip->radii;
  }
  return true;
}

}  // namespace

std::string Core::style_text(const zwidget_shadow::Node& node, const layers::Layer& layer,
                             int64_t id, std::string_view name) const {
  for (const auto& [n, v] : node.styles)
    if (n == name) return v;
  if (const auto d = layer.declared.find(std::string(name)); d != layer.declared.end())
    return d->second;
  return animator.base_value(id, name);
}

std::optional<std::pair<Affine, float>> Core::styled_transform(
    const zwidget_shadow::Document& shadow, int64_t id, const layers::Layer& layer) const {
  const auto slot = shadow.node(id);
  if (!slot) return std::nullopt;
  const zwidget_shadow::Node& node = shadow.get(*slot);
  const float w = layer.rect[2], h = layer.rect[3];
  const auto text = [&](std::string_view name) { return style_text(node, layer, id, name); };
  // 1. Every part of the element's motion from its style texts.
  const auto origin = zwidget_css::parse_origin(text("transform-origin"), w, h);
  const auto translate = zwidget_css::parse_translate(text("translate"), w, h);
  const auto rotate = zwidget_css::parse_rotate(text("rotate"));
  const auto scale = zwidget_css::parse_scale(text("scale"));
  const auto transform = zwidget_css::parse_transform(text("transform"), w, h);
  const auto opacity = zwidget_css::parse_opacity(text("opacity"));
  if (!origin || !translate || !rotate || !scale || !transform || !opacity) return std::nullopt;
  // 2. T(p) × translate × rotate × scale × transform × T(−p) around the pivot p.
  const float px = layer.rect[0] + origin->first, py = layer.rect[1] + origin->second;
  Affine m{1, 0, 0, 1, px, py};
  for (const Affine& part : {*translate, *rotate, *scale, *transform}) m = Affine::mul(m, part);
  m = Affine::mul(m, Affine{1, 0, 0, 1, -px, -py});
  return std::pair{m, *opacity};
}

void Core::keep_or_draw_sample(int64_t id, layers::Layer& layer, const Affine& m, float opacity,
                               bool same_kind, double now) {
  const layers::LayerSample sample{m.a, m.b, m.c, m.d, m.e, m.f, 0, opacity};
  const auto old = layers.map.find(id);
  if (old != layers.map.end() && same_kind && layers::same_rect(old->second.rect, layer.rect) &&
      old->second.samples.size() == 1 && layers::same_motion(old->second.samples[0], sample)) {
    layers::copy_track(old->second, layer);
    return;
  }
  layer.samples.assign(1, sample);
  layer.start = now;
  layer.duration = 0;
  layer.repeats = false;
  layer.serial = layers.draw_serial();
}

bool Core::fill_static_layer(const zwidget_shadow::Document& shadow, int64_t id, layers::Layer& layer,
                             double now) {
  // 1-2. The declared transform values, and the matrix and opacity they give.
  zwidget_document::BridgeView view = bridge_view();
  layer.declared = engine::transform_declarations(view, id);
  const auto motion = styled_transform(shadow, id, layer);
  if (!motion) return false;
  // 3. Keep the old sample when the layer has not changed, else draw a new one.
  const auto old = layers.map.find(id);
  keep_or_draw_sample(id, layer, motion->first, motion->second,
                      old != layers.map.end() && old->second.content_key == layer.content_key, now);
  // 4. The bounds are the rectangle under the matrix, clipped.
  layer.bounds = zwidget_compositor::transform_rect(layer.rect, motion->first);
  if (layer.clipped) layer.bounds = layers::intersect(layer.bounds, layer.clip);
  return true;
}

bool Core::nests_with_layer(const zwidget_shadow::Document& shadow, int64_t id) const {
  for (const auto& [key, layer] : layer_run.fresh)
    if (layers::is_ancestor(shadow, key, id) || layers::is_ancestor(shadow, id, key)) return true;
  return false;
}

bool Core::ancestor_blocks_any(const zwidget_shadow::Document& shadow, int64_t id,
                               bool pass_compositable) {
  const std::optional<uint32_t> slot = shadow.node(id);
  if (!slot) return true;
  for (std::optional<uint32_t> p = shadow.get(*slot).parent; p; p = shadow.get(*p).parent) {
    const int64_t a = shadow.get(*p).id;
    if (a == 0) continue;
    if (pass_compositable && layer_run.compositable.count(a)) continue;
    if (ancestor_blocks(a)) return true;
  }
  return false;
}

void Core::styled_layers(const zwidget_shadow::Document& shadow, double now) {
  layers::LayerRun& run = layer_run;
  // 1. Selection.
  run.accepted.clear();
  for (int64_t id : layers.restyled) {
    const std::optional<uint32_t> slot = shadow.node(id);
    if (!slot || run.fresh.count(id) || run.animated.count(id) || run.blocked.count(id)) continue;
    if (animator.declares_motion(id)) continue;
    const zwidget_shadow::Node& node = shadow.get(*slot);
    if (node.svg || node.tag == "svg") continue;
    if (nests_with_layer(shadow, id)) continue;
    bool nested = false;
    for (int64_t other : layers.restyled)
      if (other != id && (layers::is_ancestor(shadow, other, id) || layers::is_ancestor(shadow, id, other)))
        nested = true;
    if (nested || ancestor_blocks_any(shadow, id, false) || !node_index.count(id)) continue;
    run.accepted.push_back(id);
  }
  zwidget_document::BridgeView view = bridge_view();
  const std::set<int64_t> accepted_nodes(run.accepted.begin(), run.accepted.end());
  const zwidget_document::ElementSet accepted = engine::elements_of_nodes(view, accepted_nodes);
  for (int64_t id : run.accepted) {
    // 2. The element must have a visible border box of sane size and a clip.
    const std::optional<vellum::Position> box = engine::visible_border_box(view, id, nullptr);
    if (!box || !(double(box->width) * box->height < 2'000'000) || !document) continue;
    layers::Layer layer;
    if (!take_clip(view, id, layer)) continue;
    layer.rect = rect_of(*box);
    layer.styled = true;
    layer.declared = engine::transform_declarations(view, id);
    const auto motion = styled_transform(shadow, id, layer);
    if (!motion) continue;
    const Affine& m = motion->first;
    // 3. Rotated or skewed content is rasterised at twice its size at least.
    if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1) {
      layer.scale = 1;
    } else {
      const double s = 1.25 * std::sqrt(std::fabs(double(m.a) * m.d - double(m.b) * m.c));
      const double floor = std::fabs(m.b) > 0.0001 || std::fabs(m.c) > 0.0001 ? 2 : 1;
      layer.scale = float(std::min(3.0, std::max(s, floor)));
    }
    // 4. Keep the sample of the same styled layer, else draw a new one.
    layer.content_key = uint64_t(id) ^ layers::kStyledKey;
    const auto old = layers.map.find(id);
    keep_or_draw_sample(id, layer, m, motion->second, old != layers.map.end() && old->second.styled, now);
    // 5. Room to move in, less where other content is painted above.
    const layers::Rect t = zwidget_compositor::transform_rect(layer.rect, m);
    const auto clipped_to = [&](float margin) {
      const layers::Rect g = layers::grown(t, margin);
      return std::pair{g, layer.clipped ? layers::intersect(g, layer.clip) : g};
    };
    const vellum::ElementId e = node_index.at(id);
    auto [grown, bounds] = clipped_to(std::max(48.f, std::max(layer.rect[2], layer.rect[3]) * 0.5f));
    for (float margin : {16.f, 2.f}) {
      if (engine::occluders(view, true, e, position_of(bounds), accepted, nullptr, 0) !=
          zwidget_document::Occlusion::covered)
        break;
      std::tie(grown, bounds) = clipped_to(margin);
    }
    layer.bounds = bounds;
    // 6. A layer whose room stays inside the clip's rounded corners needs no clip.
    if (layer.clipped &&
        layers::inside_shrunk(grown, layer.clip, layers::corner_of(layer.clip_radii), 0.01f))
      layer.clipped = false;
    // 7. Insert into the new map.
    run.fresh.insert_or_assign(id, std::move(layer));
  }
}

void Core::tracked_layers(const zwidget_shadow::Document& shadow, double now, bool canvases) {
  layers::LayerRun& run = layer_run;
  zwidget_document::BridgeView view = bridge_view();
  for (int64_t id : canvases ? layers.busy_canvases : layers.growing_parents) {
    // A growing container must not be blocked itself; a canvas must still be a canvas.
    const std::optional<uint32_t> slot = shadow.node(id);
    if (!slot || run.fresh.count(id) || run.animated.count(id)) continue;
    if (canvases ? shadow.get(*slot).tag != "canvas" : run.blocked.count(id) != 0) continue;
    if (nests_with_layer(shadow, id) || ancestor_blocks_any(shadow, id, false) || !node_index.count(id))
      continue;
    const std::optional<vellum::Position> box = engine::visible_border_box(view, id, nullptr);
    if (!box) continue;
    layers::Layer layer;
    layer.rect = rect_of(*box);
    if (!take_clip(view, id, layer)) continue;
    (canvases ? layer.canvas : layer.growing) = true;
    layer.content_key = uint64_t(id) ^ (canvases ? layers::kCanvasKey : layers::kGrowingKey);
    if (!fill_static_layer(shadow, id, layer, now)) continue;
    run.fresh.insert_or_assign(id, std::move(layer));
  }
}

void Core::overlap_layers(const zwidget_shadow::Document& shadow, double now) {
  layers::LayerRun& run = layer_run;
  zwidget_document::BridgeView view = bridge_view();
  // 1. The budget is what the layer limit leaves.
  size_t budget = run.fresh.size() < layers::kMaxLayers ? layers::kMaxLayers - run.fresh.size() : 0;
  run.ids.clear();
  for (const auto& [key, layer] : run.fresh) run.ids.push_back(key);
  run.subtree = engine::elements_of_nodes(view, std::set<int64_t>(run.ids.begin(), run.ids.end()));
  std::vector<int64_t> above;
  std::vector<std::pair<int64_t, layers::Layer>> made;
  for (int64_t key : run.ids) {
    if (budget == 0) break;
    // 2. What is painted above the layer, three elements at most.
    const layers::Rect bounds = run.fresh.at(key).bounds;
    const auto element = node_index.find(key);
    if (element == node_index.end() || !(bounds[2] > 0) || !(bounds[3] > 0)) continue;
    const vellum::Position area = position_of(bounds);
    if (engine::occluders(view, true, element->second, area, run.subtree, nullptr, 0) !=
        zwidget_document::Occlusion::covered)
      continue;
    above.clear();
    if (engine::occluders(view, true, element->second, area, run.subtree, &above, 3) !=
            zwidget_document::Occlusion::covered ||
        above.empty() || above.size() > budget)
      continue;
    // 3. A layer for each of them, or none.
    made.clear();
    for (int64_t id : above) {
      const std::optional<uint32_t> slot = shadow.node(id);
      if (!slot || run.fresh.count(id) || run.animated.count(id)) break;
      const zwidget_shadow::Node& node = shadow.get(*slot);
      if (node.svg && node.tag != "svg") break;
      if (layers::is_ancestor(shadow, key, id) || layers::is_ancestor(shadow, id, key)) break;
      if (!node_index.count(id) || !document) break;
      const std::optional<vellum::Position> box = engine::visible_border_box(view, id, nullptr);
      if (!box) break;
      layers::Layer layer;
      layer.rect = rect_of(*box);
      if (!take_clip(view, id, layer)) break;
      layer.content_key = uint64_t(id) ^ layers::kOverlapKey;
      if (!fill_static_layer(shadow, id, layer, now)) break;
      made.emplace_back(id, std::move(layer));
    }
    if (made.size() != above.size()) continue;
    // 4. Insert the whole set, each one lowering the budget.
    for (auto& [id, layer] : made) {
      run.subtree.insert(node_index.at(id));
      run.fresh.insert_or_assign(id, std::move(layer));
      --budget;
    }
  }
}

}  // namespace zwidget_renderer
