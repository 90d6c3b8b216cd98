// Ops batches: the layers-only path for transform and opacity writes, the restyle and insert
// streaks that make layer candidates, and the choice between rendering a batch at once and
// deferring a heavy one.

#include <algorithm>
#include <cmath>

#include "css/text.h"
#include "compositor/bounds.h"
#include "css/transform.h"
#include "renderer/core.h"

namespace zwidget_renderer {

using zwidget_json::Json;
using zwidget_wire::Affine;

namespace {

// Batches of this many operations or more are heavy.
constexpr size_t kHeavyBatch = 1'000;
constexpr double kActivationQuiet = 0.25;
constexpr size_t kMaxStreakIds = 256;
constexpr size_t kMaxStreakEntries = 4'096;

std::string_view text_field(const Json& op, std::string_view key) {
  const Json& v = op[key];
  return v.is_string() ? v.as_string() : std::string_view{};
}

bool is_compositor_property(std::string_view name) {
  const std::string n = zwidget_css::lower(name);
  return n == "scale" || n == "rotate" || n == "opacity" || n == "translate" || n == "transform";
}

struct PatchRecord {
  int64_t node = 0;
  layers::LayerSample sample;
};

}  // namespace

std::optional<std::vector<int64_t>> Core::scan_style_writes(const zwidget_shadow::Document& shadow,
                                                            const Json& ops) const {
  // 1. Only a non-empty batch on a live document with layers.
  if (!ops.is_array() || ops.size() == 0) return std::nullopt;
  if (shadow.frozen || shadow.limited || shadow.stopped || layers.map.empty()) return std::nullopt;
  // 2-3. Every operation a plain style write of a compositor property on a styled layer.
  std::vector<int64_t> ids;
  for (const Json& op : ops.items()) {
    if (!op.is_object() || text_field(op, "op") != "style") return std::nullopt;
    if (op["important"].is_bool() && op["important"].as_bool()) return std::nullopt;
    const Json& value = op["value"];
    if (!value.is_string() || value.as_string().empty() || value.as_string().size() > 256)
      return std::nullopt;
    if (!is_compositor_property(text_field(op, "name"))) return std::nullopt;
    const int64_t id = zwidget_shadow::read_node_id(op["id"]);
    const auto layer = layers.map.find(id);
    if (layer == layers.map.end() || !layer->second.styled) return std::nullopt;
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

bool Core::patch_layers(const zwidget_shadow::Document& shadow, const std::vector<int64_t>& ids) {
  layers::Layers& l = layers;
  std::vector<PatchRecord> records;
  records.reserve(ids.size());
  for (int64_t id : ids) {
    // 1. The element's current matrix and opacity.
    const auto layer = l.map.find(id);
    if (layer == l.map.end()) return false;
    const auto motion = styled_transform(shadow, id, layer->second);
    if (!motion) return false;
    const Affine& m = motion->first;
    // 2. No larger than the layer was rasterised for.
    if (std::sqrt(std::fabs(double(m.a) * m.d - double(m.b) * m.c)) >
        double(layer->second.scale) + 0.001)
      return false;
    // 3. Still inside the painted bounds.
    layers::Rect box = zwidget_compositor::transform_rect(layer->second.rect, m);
    if (layer->second.clipped) box = layers::intersect(box, layer->second.clip);
    if (box[2] > 0 && box[3] > 0) {
      const layers::Rect& b = layer->second.bounds;
      constexpr float kTolerance = 0.01f;
      if (!(box[0] >= b[0] - kTolerance && box[1] >= b[1] - kTolerance &&
            box[0] + box[2] <= b[0] + b[2] + kTolerance &&
            box[1] + box[3] <= b[1] + b[3] + kTolerance))
        return false;
    }
    // 4. One record per node.
    records.push_back({id, {m.a, m.b, m.c, m.d, m.e, m.f, 0, motion->second}});
  }
  // 5. The new single samples.
  const double now = now_s();
  bool any_changed = false, all_recorded = true;
  for (const PatchRecord& r : records) {
    layers::Layer& layer = l.map.find(r.node)->second;
    if (layer.samples.size() == 1 && layers::same_motion(layer.samples[0], r.sample)) continue;
    layer.samples.assign(1, r.sample);
    layer.start = now;
    layer.duration = 0;
    layer.repeats = false;
    layer.serial = l.draw_serial();
    any_changed = true;
    bool recorded = false;
    for (layers::LayerPaint& paint : l.layer_paints) {
      if (paint.node != r.node) continue;
      paint.samples = layer.samples;
      paint.start = now;
      paint.duration = 0;
      paint.repeats = false;
      paint.serial = layer.serial;
      recorded = true;
      break;
    }
    all_recorded = all_recorded && recorded;
  }
  // 6. A new generation, and the repaint.
  if (any_changed) {
    l.paints_generation = l.draw_serial();
    const bool repaint_was_pending = repaint && !l.canvas_only;
    l.canvas_only = all_recorded && !repaint_was_pending;
    repaint = true;
  }
  return true;
}

void Core::note_style_writes(const Json& ops, double now) {
  layers::Layers& l = layers;
  // 1. This batch's number.
  const uint64_t b = ++l.batches;
  // 2. The nodes of its compositor-property writes.
  std::vector<int64_t> ids;
  if (ops.is_array())
    for (const Json& op : ops.items())
      if (op.is_object() && text_field(op, "op") == "style" &&
          is_compositor_property(text_field(op, "name")))
        ids.push_back(zwidget_shadow::read_node_id(op["id"]));
  // 3. No compositor property written: nothing to note.
  if (ids.empty()) return;
  const size_t restyled_before = l.restyled.size();
  bool restyled_changed = false;
  if (ids.size() <= kMaxStreakIds) {
    // 4. A node written in consecutive batches or quickly again builds up its streak.
    for (int64_t id : ids) {
      auto [entry, fresh] = l.restyle_streaks.try_emplace(id);
      layers::RestyleStreak& s = entry->second;
      if (!fresh && s.batch == b) continue;
      // Quick and consecutive: a node written in nearby batches but seconds apart is no motion.
      s.streak = (!fresh && b - s.batch < 5 && now - s.time <= 0.12) ? s.streak + 1 : 1;
      s.batch = b;
      s.time = now;
      if (s.streak >= 3 && l.restyled.size() < kMaxStreakIds && l.restyled.insert(id).second)
        restyled_changed = true;
    }
  } else {
    // 5. A bulk restyle is no motion.
    for (int64_t id : ids) restyled_changed |= l.restyled.erase(id) > 0;
  }
  // 6. Old entries go once the map is large.
  if (l.restyle_streaks.size() > kMaxStreakEntries) {
    for (auto it = l.restyle_streaks.begin(); it != l.restyle_streaks.end();) {
      if (b - it->second.batch > 7 && now - it->second.time >= 1.0)
        it = l.restyle_streaks.erase(it);
      else
        ++it;
    }
  }
  // 7. A change in the restyled set makes the next layer update run in full.
  if (restyled_changed || l.restyled.size() != restyled_before) l.motion_digest = 0;
}

void Core::after_ops(const zwidget_shadow::Document& shadow, const Json& ops) {
  layers::Layers& l = layers;
  // 1. The outermost svg element around each node the batch touched.
  std::vector<int64_t> touched;
  if (ops.is_array()) {
    for (const Json& op : ops.items()) {
      if (!op.is_object()) continue;
      const bool insert = text_field(op, "op") == "ins";
      const auto slot = shadow.node(zwidget_shadow::read_node_id(op[insert ? "parent" : "id"]));
      if (!slot) continue;
      int64_t outer = 0;
      size_t steps = 0;
      for (std::optional<uint32_t> at = slot; at && steps <= zwidget_shadow::kMaxNodes; ++steps) {
        const zwidget_shadow::Node& n = shadow.get(*at);
        if (n.is_element() && n.tag == "svg") outer = n.id;
        at = n.parent;
      }
      if (outer != 0 && std::find(touched.begin(), touched.end(), outer) == touched.end())
        touched.push_back(outer);
    }
  }
  // 2. Streaks of consecutive batches; untouched ids drop out.
  std::unordered_map<int64_t, uint32_t> streaks;
  for (int64_t id : touched) {
    const auto old = l.insert_streaks.find(id);
    streaks[id] = old == l.insert_streaks.end() ? 1 : old->second + 1;
  }
  l.insert_streaks = std::move(streaks);
  // 3. Subtrees that keep growing become candidates.
  bool gained = false;
  for (int64_t id : touched)
    if (l.insert_streaks[id] >= 3 && l.growing_parents.size() < kMaxStreakIds)
      gained |= l.growing_parents.insert(id).second;
  if (gained) l.motion_digest = 0;
}

void Core::set_policy(const Json& message) {
  layers::Layers& l = layers;
  const Json& policy = message["policy"];
  const bool strict = !(policy.is_string() && policy.as_string() == "compat");
  const Json& reports = message["paintReports"];
  l.paint_reports = reports.is_bool() && reports.as_bool();
  l.limits_key = ~uint64_t{0};
  if (strict && !l.strict) l.limits_dirty = l.summary_dirty = true;
  l.strict = strict;
}

void Core::receive_ops(Host& host, zwidget_shadow::DocumentHost& doc_host, const Json& message,
                       double last_activation, zwidget_shadow::Messages& out) {
  zwidget_shadow::Document& shadow = host.shadow;
  const bool was_frozen = shadow.frozen, was_limited = shadow.limited;
  const PendingCheck check = open_window();
  const Json& ops = message["ops"];
  const size_t count = ops.is_array() ? ops.size() : 0;
  // 1-2. A stopped or limited document ignores the batch; an oversized one is refused whole.
  if (shadow.limited || shadow.stopped || count > zwidget_shadow::kMaxOpsPerBatch) {
    if (count > zwidget_shadow::kMaxOpsPerBatch && !shadow.limited && !shadow.stopped)
      shadow.receive_ops(ops, doc_host, out);
    close_window(shadow, check);
    settle_input(host, was_frozen, was_limited);
    return;
  }
  // 3. The layers-only candidates.
  const auto style_only = scan_style_writes(shadow, ops);
  // 4. Whether to defer.
  const double now = now_s();
  const bool quiet = now - last_activation > kActivationQuiet;
  const bool heavy = count >= kHeavyBatch ||
                     (quiet && (animation_due(host) || over_budget(last_activation)));
  // 5-6. Apply.
  shadow.dirty = false;
  if (count > 0) shadow.receive_ops(ops, doc_host, out);
  sync_from_shadow(shadow);
  // 7. The layers-only path.
  bool patched = false;
  if (!style_only) {
    note_style_writes(ops, now);
  } else if (patch_layers(shadow, *style_only)) {
    shadow.dirty = false;
    patched_on_layers = true;
    patched = true;
  } else {
    layers.motion_digest = 0;
  }
  if (!patched) {
    // 8. Note what the batch changed.
    after_ops(shadow, ops);
    // 9. Render now, or at the next tick when heavy.
    if (shadow.dirty && heavy) {
      shadow.render_pending = true;
    } else if (shadow.dirty || (shadow.render_pending && count < kHeavyBatch)) {
      render(host, true);
      report_size(&out);
    }
  }
  // 10. Layers follow at once when their inputs changed.
  if (layers.motion_digest == 0 && layers.enabled() && !shadow.render_pending)
    update_layers(shadow, now);
  close_window(shadow, check);
  settle_input(host, was_frozen, was_limited);
}

}  // namespace zwidget_renderer
