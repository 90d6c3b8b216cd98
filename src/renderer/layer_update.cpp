// The layer update pass: which elements of the widget's document are layers. An unchanged
// animation state returns at its digest; otherwise the map is built afresh from animated,
// shimmer, script-transform, growing, canvas and overlap layers, then ordered, nested, held to
// the layer budget and swapped in.

#include <algorithm>
#include <limits>

#include "renderer/core.h"
#include "vellum/layout/layout.h"

namespace zwidget_renderer {

namespace engine = zwidget_document::engine;

namespace layers {

bool is_compositable(std::string_view name) {
  return name == "transform" || name == "translate" || name == "rotate" || name == "scale" ||
         name == "opacity";
}

// The bit words are zeroed rather than dropped, so step 7 of `update_layers` can resize them to
// the document and find only zeros. `subtree` needs no reset here because `budget_layers` assigns
// it whole on each pass.
void LayerRun::clear() {
  animated_ids.clear();
  motion.clear();
  animated.clear();
  compositable.clear();
  blocked.clear();
  std::fill(compositable_elements.words.begin(), compositable_elements.words.end(), 0);
  ancestor_cache.clear();
  transforms.clear();
  shimmers.clear();
  fresh.clear();
  properties.clear();
  pairs.clear();
  costs.clear();
  ids.clear();
  accepted.clear();
}

}  // namespace layers

namespace {

constexpr uint64_t kFnvPrime = 0x100000001b3ull;
constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// The tag is tested besides the flag, so an `svg` element is turned down whatever its own `svg`
// flag says.
bool eligible(const zwidget_shadow::Node& node) { return !node.svg && node.tag != "svg"; }

// One other property is enough to fail: transform with width answers false. An empty list answers
// false too; otherwise an element with no animated properties would pass the loop as compositable.
bool all_compositable(const std::vector<std::string>& names) {
  if (names.empty()) return false;
  for (const std::string& n : names)
    if (!layers::is_compositable(n)) return false;
  return true;
}

// Mirrors `all_compositable`, also for the empty list, so in step 10 an element without names
// takes neither branch.
bool all_shimmer(const std::vector<std::string>& names) {
  if (names.empty()) return false;
  for (const std::string& n : names)
    if (n != "background-position" && n != "background-position-x") return false;
  return true;
}

}  // namespace

// Answers true when the ancestor blocks, while the cache holds the opposite, whether it lets
// layers through; hence the negation on a cache hit. The cache lasts for one update, since
// `LayerRun::clear` empties it.
bool Core::ancestor_blocks(int64_t id) {
  layers::LayerRun& run = layer_run;
  // 1-2. Only an animated ancestor can block; its answer is cached.
  if (!run.animated.count(id)) return false;
  if (const auto cached = run.ancestor_cache.find(id); cached != run.ancestor_cache.end())
    return !cached->second;
  // 3. Only an ancestor that animates its own background colour alone lets layers through.
  run.ancestor_cache.emplace(id, false);
  const std::vector<std::string> names = animator.animated_properties(id);
  zwidget_document::BridgeView view = bridge_view();
  const bool layerable = names.size() == 1 && names[0] == "background-color" && engine::layerable(view, id);
  run.ancestor_cache[id] = layerable;
  return !layerable;
}

// Records the order in which a full paint visits the render items, then indexes it by item. The
// painted result itself is recycled at once; only the record matters.
void Core::refresh_paint_order() {
  if (!document) {
    paint_order_list.clear();
    paint_order_index.clear();
    paint_order_key = {};
    return;
  }
  // The leading 1 keeps a real key from equalling the all-zero key stored when there is no
  // document, so the first call with a document records even if the other three parts are 0.
  const std::array<uint64_t, 4> key{1, index_state.document_serial, index_state.patch_counter, layouts};
  if (key == paint_order_key) return;
  vellum::paint::PaintState& engine_state = container.engine_paint();
  paint_order_list.clear();
  // The record pointer is set for this one paint and taken back afterwards, so it does not stay in
  // the shared paint state.
  engine_state.paint_record = &paint_order_list;
  container.recycle(container.paint_document(&*document, cx));
  engine_state.paint_record = nullptr;
  paint_order_index.clear();
  for (size_t i = 0; i < paint_order_list.size(); ++i) {
    const vellum::layout::RenderItemId item = paint_order_list[i];
    // Slot in the upper 32 bits, generation in the lower: slot 3, generation 2 gives 3 × 2^32 + 2.
    // Step 18 of `update_layers` builds the same key, so both must change together. `emplace`
    // keeps the first position if an item is recorded twice.
    paint_order_index.emplace(uint64_t{item.slot} << 32 | item.generation, i);
  }
  paint_order_key = key;
  ++paint_order_stamp;
}

// The order of the steps matters: `compositable` must be full before `blocked` is derived from it,
// and both before the candidates are chosen. The new map grows in `run.fresh`, so `l.map` still
// holds the previous layers until the commit compares the two.
void Core::update_layers(zwidget_shadow::Document& shadow, double now) {
  layers::Layers& l = layers;
  layers::LayerRun& run = layer_run;
  // 1. Nothing needs waking yet.
  l.next_wake = std::numeric_limits<double>::infinity();
  // 2. The gate: with the layer tree switched off the map stays empty.
  if (!l.enabled() || shadow.frozen || shadow.stopped || shadow.limited) {
    if (!l.map.empty()) {
      l.map.clear();
      l.layer_ids.clear();
      // A digest of 0 never counts as unchanged in step 6, so the first update after switching on
      // again builds the map.
      l.motion_digest = 0;
      repaint = true;
    }
    return;
  }
  run.clear();
  // 3-5. The digest of the animation state.
  const bool iterations = listeners.count("animationiteration") != 0;
  run.animated_ids = animator.animated_ids(now);
  // Width and layouts seed the digest, so a change in either leads to a rebuild even when the
  // animations are the same.
  uint64_t digest = layers::hash_double(width) ^ (layouts * kGolden);
  for (int64_t id : run.animated_ids) {
    const std::optional<zwidget_animations::MotionPlan> plan = animator.plan(id, iterations, now);
    if (!plan) continue;
    layers::MotionEntry entry;
    entry.id = id;
    entry.start = plan->start;
    entry.duration = plan->span;
    entry.next = plan->next;
    entry.plannable = plan->active;
    entry.kind = plan->periodic ? layers::kRepeating : layers::kFinite;
    // Taken before the digest test and for plans that cannot be layered too, so an update that
    // returns early still leaves a current wake time.
    l.next_wake = std::min(l.next_wake, entry.next);
    // A finite motion shorter than 0.1 s gets no layer, while a repeating one of 0.05 s may.
    // Either way it enters the digest.
    const bool layerable = entry.plannable && (entry.kind == layers::kRepeating || entry.duration >= 0.1);
    entry.signature = animator.signature(id);
    if (layerable) run.motion.push_back(entry);
    // Multiplying before each xor makes the order of ids count. The kind takes bit 0 and the
    // layerable flag bit 1, so a layerable repeating entry adds 3; the shift keeps the signature
    // clear of both.
    digest = (digest * kFnvPrime) ^ (layerable ? 2 : 0) ^ uint64_t(entry.kind) ^ uint64_t(id) ^
             (entry.signature << 2);
  }
  // 6. An unchanged digest leaves the layer map as it is.
  if (digest != 0 && digest == l.motion_digest) return;
  // Stored before the build, so the early return of step 12 also stands as the answer for this
  // state.
  l.motion_digest = digest;
  // 7-8. Which animated elements move only in ways the compositor can.
  run.animated.insert(run.animated_ids.begin(), run.animated_ids.end());
  if (document) {
    // Rounds up to whole 64-bit words: 64 elements need 1, 65 need 2.
    const size_t words = (document->size() + 63) / 64;
    run.compositable_elements.words.resize(words);
  }
  for (const layers::MotionEntry& m : run.motion) {
    const std::optional<uint32_t> slot = shadow.node(m.id);
    if (!slot || !eligible(shadow.get(*slot)) || !all_compositable(animator.animated_properties(m.id)))
      continue;
    run.compositable.insert(m.id);
    if (const auto e = node_index.find(m.id); e != node_index.end() && document)
      run.compositable_elements.insert(e->second);
  }
  // 9. The ancestors of the other animated elements.
  for (int64_t id : run.animated_ids) {
    if (run.compositable.count(id)) continue;
    const std::optional<uint32_t> slot = shadow.node(id);
    if (!slot) continue;
    for (std::optional<uint32_t> p = shadow.get(*slot).parent; p; p = shadow.get(*p).parent) {
      const int64_t a = shadow.get(*p).id;
      if (a == 0) continue;
      // An ancestor already in the set had its own ancestors walked before, so the rest of the way
      // up is done. With 5 and 6 both under 3 under 1, the walk from 5 adds 3 and 1, and the walk
      // from 6 stops at 3.
      if (!run.blocked.insert(a).second) break;
    }
  }
  // 10. The candidates.
  zwidget_document::BridgeView view = bridge_view();
  for (size_t i = 0; i < run.motion.size(); ++i) {
    const layers::MotionEntry& m = run.motion[i];
    const std::vector<std::string> names = animator.animated_properties(m.id);
    if (all_compositable(names)) {
      const std::optional<uint32_t> slot = shadow.node(m.id);
      if (!slot || !eligible(shadow.get(*slot)) || run.blocked.count(m.id)) continue;
      if (ancestor_blocks_any(shadow, m.id, true) || !node_index.count(m.id)) continue;
      const std::optional<vellum::Position> box =
          engine::visible_border_box(view, m.id, &run.compositable_elements);
      if (!box) continue;
      run.transforms.push_back({{box->x, box->y, box->width, box->height}, m.id, m.signature,
                                m.start, m.duration, m.kind});
    } else if (all_shimmer(names)) {
      // An index stays valid because `run.motion` no longer grows after step 5.
      run.shimmers.push_back(i);
    }
  }
  // 11. Forget restyled and growing ids whose nodes are gone.
  for (std::set<int64_t>* set : {&l.restyled, &l.growing_parents})
    for (auto it = set->begin(); it != set->end();) it = shadow.node(*it) ? std::next(it) : set->erase(it);
  // 12. Nothing can be a layer.
  if (l.restyled.empty() && run.transforms.empty() && run.shimmers.empty() &&
      l.growing_parents.empty() && l.busy_canvases.empty()) {
    if (!l.map.empty()) {
      l.map.clear();
      l.layer_ids.clear();
      l.canvas_only = false;
      repaint = true;
    }
    return;
  }
  // 13-17. The layers of each source.
  for (const layers::TransformCandidate& c : run.transforms) transform_layer(c);
  for (size_t i : run.shimmers) shimmer_layer(shadow, run.motion[i]);
  refresh_paint_order();
  styled_layers(shadow, now);
  tracked_layers(shadow, now, false);
  tracked_layers(shadow, now, true);
  overlap_layers(shadow, now);
  // 18-19. Paint order and parents.
  for (auto& [id, layer] : run.fresh) {
    // One past the last recorded position, for a layer whose item was not painted or does not
    // exist. With 10 items recorded it gets 10, so hit testing and the budget both treat it as
    // topmost.
    layer.paint_order = paint_order_list.size();
    const auto e = node_index.find(id);
    if (e != node_index.end() && document) {
      if (const auto item = vellum::layout::Layout(*document, cx).get_render_item(e->second)) {
        const auto at = paint_order_index.find(uint64_t{item->slot} << 32 | item->generation);
        if (at != paint_order_index.end()) layer.paint_order = at->second;
      }
    }
    layer.parent = 0;
    if (const std::optional<uint32_t> slot = shadow.node(id))
      for (std::optional<uint32_t> p = shadow.get(*slot).parent; p; p = shadow.get(*p).parent)
        if (const int64_t a = shadow.get(*p).id; a != 0 && run.compositable.count(a)) {
          // The nearest compositable ancestor, which need not have become a layer itself; step 20
          // therefore looks the parent up again and passes over a missing one.
          layer.parent = a;
          break;
        }
  }
  // 20. Nested layers: by depth, each inside the motion of its parent layer.
  run.pairs.clear();
  for (const auto& [id, layer] : run.fresh) {
    if (layer.parent == 0) continue;
    uint64_t depth = 0;
    // Counts the parents found in the new map: a layer inside a layer inside a top layer gets 2.
    // The limit also ends a cycle of parents.
    for (int64_t p = layer.parent; p != 0 && depth < uint64_t(layers::kMaxDepth); ++depth) {
      const auto parent = run.fresh.find(p);
      if (parent == run.fresh.end()) break;
      p = parent->second.parent;
    }
    run.pairs.emplace_back(depth, id);
  }
  // Outer layers come first because the loop may clear a parent's `clipped`, which its children
  // then read.
  layers::sort_small(run.pairs, [](const auto& x, const auto& y) { return x < y; });
  for (const auto& [depth, id] : run.pairs) {
    layers::Layer& layer = run.fresh.at(id);
    const auto parent = run.fresh.find(layer.parent);
    if (parent == run.fresh.end()) continue;
    const layers::Layer& p = parent->second;
    if (layer.clipped && p.clip_given && layers::same_rect(layer.own_clip, p.own_clip)) layer.clipped = false;
    layer.bounds = layers::track_box(layer.bounds, p.samples);
    if (p.clipped) layer.bounds = layers::intersect(layer.bounds, p.clip);
  }
  // 21. Drop layers whose nodes left the document.
  layers::drop_orphans(shadow, run.fresh);
  // 22. The budget.
  budget_layers(shadow);
  // 23. Commit.
  bool changed = run.fresh.size() != l.map.size();
  // With equal sizes, finding each new id in the old map proves that both hold the same ids, so
  // removed layers need no second loop.
  for (auto it = run.fresh.begin(); !changed && it != run.fresh.end(); ++it) {
    const auto old = l.map.find(it->first);
    changed = old == l.map.end() || old->second.serial != it->second.serial ||
              old->second.paint_order != it->second.paint_order ||
              old->second.parent != it->second.parent || !layers::same_rect(old->second.rect, it->second.rect);
  }
  // Swapped even when `changed` is false, so differences the comparison does not look at still
  // reach the map, without a repaint.
  l.map.swap(run.fresh);
  run.fresh.clear();
  l.layer_ids.clear();
  for (const auto& [id, layer] : l.map) l.layer_ids.insert(id);
  if (changed) {
    l.canvas_only = false;
    repaint = true;
  }
}

// Repeats because the occlusion test depends on which layers remain: dropping one changes
// `run.subtree` for the next pass. Each pass but the last drops at least one layer, which bounds
// the count.
void Core::budget_layers(const zwidget_shadow::Document& shadow) {
  layers::LayerRun& run = layer_run;
  zwidget_document::BridgeView view = bridge_view();
  const size_t passes = run.fresh.size() + 1;
  for (size_t pass = 0; pass < passes && !run.fresh.empty(); ++pass) {
    const size_t at_start = run.fresh.size();
    // 1-2. The layers nothing else is painted above, with their raster cost.
    run.ids.clear();
    for (const auto& [id, layer] : run.fresh) run.ids.push_back(id);
    run.subtree = engine::elements_of_nodes(view, std::set<int64_t>(run.ids.begin(), run.ids.end()));
    run.costs.clear();
    double total = 0;
    for (const auto& [id, layer] : run.fresh) {
      const layers::Rect& b = layer.bounds;
      const auto e = node_index.find(id);
      // The negated comparisons also turn down NaN sizes. A layer skipped here or by the occlusion
      // test gets no cost entry, and step 4 drops whatever has none.
      if (!(b[2] > 0) || !(b[3] > 0) || e == node_index.end()) continue;
      if (engine::occluders(view, true, e->second, {b[0], b[1], b[2], b[3]}, run.subtree, nullptr, 0) !=
          zwidget_document::Occlusion::uncovered)
        continue;
      const double s = double(layer.scale) * dpr;
      // A 100 × 20 rect at scale 1 and `dpr` 2 costs 196 × 116 × 4 = 90,944.
      const double cost = (double(layer.rect[2]) + 96) * (double(layer.rect[3]) + 96) * s * s;
      run.costs.emplace_back(id, cost);
      total += cost;
    }
    // 3. Past the budget, the layers painted last are kept first.
    size_t keep = run.costs.size();
    // The negated test also sends a NaN total through the trimming.
    if (run.costs.size() > layers::kMaxLayers || !(total <= layers::kMaxLayerCost)) {
      const auto& fresh = run.fresh;
      layers::sort_small(run.costs, [&](const auto& x, const auto& y) {
        const uint64_t px = fresh.at(x.first).paint_order, py = fresh.at(y.first).paint_order;
        return px != py ? px > py : x.first > y.first;
      });
      double running = 0;
      keep = 0;
      for (const auto& [id, cost] : run.costs) {
        // Stops at the first layer that does not fit instead of trying cheaper ones below it: of
        // costs 10, 8 and 1 million only the first is kept.
        if (keep + 1 > layers::kMaxLayers || !(running + cost <= layers::kMaxLayerCost)) break;
        running += cost;
        ++keep;
      }
    }
    // 4. Move the retained layers into a map of their own, without orphans; it becomes the new map.
    std::map<int64_t, layers::Layer> kept;
    for (size_t i = 0; i < keep; ++i) {
      // Extraction moves the map node without copying the layer. It has to follow the sort, whose
      // comparison looks the ids up in `run.fresh`.
      auto node = run.fresh.extract(run.costs[i].first);
      kept.insert(std::move(node));
    }
    layers::drop_orphans(shadow, kept);
    run.fresh.swap(kept);
    // 5. Stop once a pass keeps every layer it started with.
    if (run.fresh.size() == at_start) break;
  }
}

}  // namespace zwidget_renderer
