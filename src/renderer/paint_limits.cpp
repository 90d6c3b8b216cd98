// The paint-limit count: the box shares, the heavy-motion pass that feeds running heavy
// animations into it, and the core's check that recounts the laid-out document and stops a
// widget past a limit.

#include "renderer/paint_limits.h"

#include <algorithm>
#include <string>

#include "base/fatal.h"
#include "document/boxes.h"
#include "document/engine.h"
#include "json/json.h"
#include "paint/paint_limit.h"
#include "renderer/core.h"
#include "vellum/layout/layout.h"

namespace zwidget_renderer {

using zwidget_json::Json;

bool BoxCount::counts_backdrop() const {
  if (backdrop) return true;
  for (const BoxAnimation& a : animations)
    if (a.backdrop) return true;
  return false;
}

namespace {

// Moves a count by the change of one box's share; the counts stay far inside i32 (one share per
// box of a bounded document and animator), so an overflow is a programming error.
void adjust(int32_t& count, bool before, bool after) {
  const int32_t delta = static_cast<int32_t>(after) - static_cast<int32_t>(before);
  ZW_ASSERT(delta <= 0 || count < INT32_MAX, "paint-limit counts stay within i32");
  count += delta;
}

}  // namespace

void PaintLimits::count_box(uint64_t key, bool heavy, bool backdrop) {
  BoxCount& box = boxes[key];
  box.epoch = epoch;
  // The box's share moves from what it was to what it is now.
  const bool heavy_old = box.counts_heavy();
  const bool backdrop_old = box.counts_backdrop();
  box.heavy = heavy;
  box.backdrop = backdrop;
  adjust(heavy_count, heavy_old, box.counts_heavy());
  adjust(backdrop_count, backdrop_old, box.counts_backdrop());
}

bool PaintLimits::has_animation(uint64_t key, std::string_view name) const {
  const auto it = boxes.find(key);
  if (it == boxes.end()) return false;
  for (const BoxAnimation& a : it->second.animations)
    if (a.key == name) return true;
  return false;
}

void PaintLimits::add_motion(const MotionRecord& record) {
  auto [it, inserted] = boxes.try_emplace(record.box);
  BoxCount& box = it->second;
  if (inserted) box.epoch = epoch;
  const bool heavy_old = box.counts_heavy(), backdrop_old = box.counts_backdrop();
  auto a = std::find_if(box.animations.begin(), box.animations.end(),
                        [&](const BoxAnimation& x) { return x.key == record.key; });
  if (a != box.animations.end()) {
    ++a->count;
    a->backdrop = a->backdrop || record.backdrop;
  } else {
    box.animations.push_back({record.key, 1, record.backdrop});
  }
  adjust(heavy_count, heavy_old, box.counts_heavy());
  adjust(backdrop_count, backdrop_old, box.counts_backdrop());
}

void PaintLimits::remove_motion(const MotionRecord& record) {
  const auto it = boxes.find(record.box);
  if (it == boxes.end()) return;
  BoxCount& box = it->second;
  const bool heavy_old = box.counts_heavy(), backdrop_old = box.counts_backdrop();
  auto a = std::find_if(box.animations.begin(), box.animations.end(),
                        [&](const BoxAnimation& x) { return x.key == record.key; });
  if (a != box.animations.end() && --a->count == 0) box.animations.erase(a);
  adjust(heavy_count, heavy_old, box.counts_heavy());
  adjust(backdrop_count, backdrop_old, box.counts_backdrop());
  if (!box.heavy && box.animations.empty()) boxes.erase(it);
}

bool PaintLimits::drop_unseen() {
  bool had_animations = false;
  for (auto it = boxes.begin(); it != boxes.end();) {
    if (it->second.epoch == epoch) {
      ++it;
      continue;
    }
    adjust(heavy_count, it->second.counts_heavy(), false);
    adjust(backdrop_count, it->second.counts_backdrop(), false);
    had_animations = had_animations || !it->second.animations.empty();
    it = boxes.erase(it);
  }
  return had_animations;
}

std::string motion_key(const zwidget_animations::HeavyMotion& motion) {
  std::string key(1, static_cast<char>(motion.kind));
  key += ':';
  if (motion.kind == zwidget_animations::kHeavyWebAnimation)
    key += std::to_string(motion.animation_id);
  else
    key += motion.name;
  return key;
}

bool Core::count_heavy_motion(double now) {
  layers::Layers& l = layers;
  PaintLimits& p = l.paint_limits;
  // 1. Nothing moved: the digest decides in time proportional to the animations.
  const uint64_t digest = animator.heavy_motion(nullptr, now);
  if (!l.summary_dirty && digest == p.heavy_motion_digest) return false;
  l.summary_dirty = false;
  p.heavy_motion_digest = digest;
  // 2. The running heavy animations, as motion records.
  animator.heavy_motion(&p.motion_scratch, now);
  std::vector<MotionRecord> next;
  next.reserve(p.motion_scratch.size());
  for (const zwidget_animations::HeavyMotion& m : p.motion_scratch)
    next.push_back({motion_key(m), box_key(m.element, BoxPart::Element), m.paint_class != 0,
                    m.backdrop != 0});
  // Both lists in (box, key) order (`motion` was sorted when it was stored), so that one merge
  // walk finds what ended and what began, a record repeated in a list matched once per copy.
  const auto before = [](const MotionRecord& a, const MotionRecord& b) {
    return a.box != b.box ? a.box < b.box : a.key < b.key;
  };
  std::sort(next.begin(), next.end(), before);
  // 3. Records that ended leave their boxes, records that began join theirs.
  size_t i = 0, j = 0;
  while (i < p.motion.size() || j < next.size()) {
    if (j == next.size() || (i < p.motion.size() && before(p.motion[i], next[j]))) {
      p.remove_motion(p.motion[i++]);
    } else if (i == p.motion.size() || before(next[j], p.motion[i])) {
      p.add_motion(next[j++]);
    } else {
      ++i, ++j;
    }
  }
  p.motion = std::move(next);
  return true;
}

namespace {

struct Entry {
  uint64_t key = 0;
  zwidget_document::BoxTraits traits;
  bool generated = false;
};

bool is_generated(const vellum::ElementData& d) {
  using vellum::ElementKind;
  return d.kind == ElementKind::generated_before || d.kind == ElementKind::generated_after ||
         (d.is_tag() && (d.tag == vellum::name_ids::generated_before ||
                         d.tag == vellum::name_ids::generated_after));
}

bool is_after(const vellum::ElementData& d) {
  return d.kind == vellum::ElementKind::generated_after ||
         (d.is_tag() && d.tag == vellum::name_ids::generated_after);
}

// The boxes of the laid-out document in document order, an iterative walk that passes over
// text and skips display: none subtrees whole.
void collect_boxes(const vellum::Document& doc, std::vector<Entry>& out) {
  struct Item {
    vellum::ElementId e;
    int64_t parent_node;
  };
  std::vector<Item> stack{{*doc.root, 0}};
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    const vellum::ElementData& d = doc.el(item.e);
    if (!d.parts) continue;  // text, white space and other leaves
    if (d.parts->css.display == vellum::StyleDisplay::None) continue;
    if (is_generated(d)) {
      if (item.parent_node != 0)
        out.push_back({box_key(item.parent_node, is_after(d) ? BoxPart::After : BoxPart::Before),
                       zwidget_document::engine::box_traits(doc, item.e, true), true});
      continue;
    }
    int64_t node = 0;
    if (const std::optional<std::string_view> v = doc.get_attr(item.e, "data-zwid"))
      node = zwidget_document::boxes::zwid(*v);
    if (node != 0)
      out.push_back({box_key(node, BoxPart::Element),
                     zwidget_document::engine::box_traits(doc, item.e, false), false});
    for (auto c = d.parts->children.rbegin(); c != d.parts->children.rend(); ++c)
      stack.push_back({*c, node});
  }
}

}  // namespace

void Core::recount_boxes() {
  layers::Layers& l = layers;
  PaintLimits& p = l.paint_limits;
  l.limits_dirty = false;
  ++p.epoch;
  std::vector<Entry> entries;
  if (document && document->root) collect_boxes(*document, entries);
  for (const Entry& e : entries) {
    const zwidget_document::BoxTraits& t = e.traits;
    const bool style_heavy = t.blurred_shadow || t.filter || t.backdrop;
    bool heavy = style_heavy;
    bool backdrop = t.backdrop;
    if (e.generated) {
      heavy = heavy || t.opacity < 1;
    } else if (!style_heavy && !t.pressed_button) {
      // The opacity of a script-transform layer with one sample stands for the element's own.
      float opacity = t.opacity;
      const auto layer = l.map.find(static_cast<int64_t>(e.key / 4));
      if (layer != l.map.end() && layer->second.styled && layer->second.samples.size() == 1)
        opacity = layer->second.samples.front().opacity;
      heavy = opacity < 1;
      backdrop = false;
    }
    p.count_box(e.key, heavy, backdrop);
  }
}

void Core::check_paint_limits(zwidget_shadow::Document& shadow) {
  layers::Layers& l = layers;
  PaintLimits& p = l.paint_limits;
  // 1. Only the strict policy counts, and only a live document.
  if (!l.strict || shadow.frozen || shadow.limited || shadow.stopped) return;
  // 2. A change of the running heavy animations forces a recount.
  const double now = now_s();
  if (count_heavy_motion(now)) l.limits_dirty = true;
  // 3. The full recount, which drops the boxes it no longer sees.
  if (l.limits_dirty) {
    recount_boxes();
    if (p.drop_unseen()) l.summary_dirty = true;
    count_heavy_motion(now);
  }
  // 4. One report per change of the counts.
  const uint64_t key = (uint64_t{static_cast<uint32_t>(p.heavy_count)} << 32) |
                       static_cast<uint32_t>(p.backdrop_count);
  if (l.paint_reports && key != l.limits_key) {
    l.limits_key = key;
    Json report = Json::object(3);
    report.set("type", Json("paint"));
    report.set("heavy", Json(static_cast<double>(p.heavy_count)));
    report.set("backdrop", Json(static_cast<double>(p.backdrop_count)));
    outbox.push_back(std::move(report));
  }
  // 5. The limit, set once.
  if (!p.limit_hit) {
    if (p.heavy_count > zwidget_paint::kMaxHeavyBoxes)
      p.limit_hit = LimitHit{static_cast<uint32_t>(p.heavy_count), false};
    else if (p.backdrop_count > zwidget_paint::kMaxBackdropBoxes)
      p.limit_hit = LimitHit{static_cast<uint32_t>(p.backdrop_count), true};
    else
      return;
  }
  stop_for_paint_limit(shadow, now);
}

void Core::stop_for_paint_limit(zwidget_shadow::Document& shadow, double now) {
  layers::Layers& l = layers;
  const LimitHit hit = *l.paint_limits.limit_hit;
  const auto kind = hit.backdrop ? zwidget_paint::PaintLimit::Kind::Backdrop
                                 : zwidget_paint::PaintLimit::Kind::Paint;
  // The document stops taking operations, and the host is told which limit it passed.
  shadow.limited = true;
  Json message = Json::object(3);
  message.set("type", Json("limit"));
  message.set("code", Json(zwidget_paint::PaintLimit::code(kind)));
  message.set("count", Json(static_cast<double>(hit.count)));
  outbox.push_back(std::move(message));
  // The reduced-effects mode, once; nothing painted before it is reused.
  if (!container.heavy) {
    container.heavy = true;
    container.clear_cache();
    if (document) document->advance_paint_epoch();
  }
  update_layers(shadow, now);
  // The next frame is painted whole and sent without damage.
  shadow.render_pending = false;
  repaint = layers_dirty = true;
  l.canvas_only = false;
  l.has_last_summary = false;
}

}  // namespace zwidget_renderer
