// The element answers of the DOM queries, over the document bridge's boxes and computed styles.

#include "renderer/element_answer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "animations/computed_motion.h"
#include "animations/timing.h"
#include "computed_style/answer.h"
#include "document/boxes.h"
#include "document/engine.h"
#include "renderer/answer.h"
#include "renderer/core.h"
#include "vellum/layout/layout.h"

namespace zwidget_renderer {

using zwidget_json::Json;
namespace boxes = zwidget_document::boxes;
namespace engine = zwidget_document::engine;

namespace {

// A bounded number of ids for "anims".
constexpr size_t kMaxAnimationIds = 100'000;

std::array<float, 4> as_rect(const vellum::Position& p) { return {p.x, p.y, p.width, p.height}; }

// Whether the element's box is a non-replaced inline box (its content flows in line fragments).
bool is_inline_box(vellum::layout::Layout& lx, vellum::ElementId e) {
  const vellum::StyleDisplay d = lx.display(e);
  const vellum::ElementKind k = lx.doc.el(e).kind;
  return (d == vellum::StyleDisplay::Inline || d == vellum::StyleDisplay::InlineText) &&
         k != vellum::ElementKind::image && k != vellum::ElementKind::svg;
}

// "box": the offset, client and scroll metrics of the element.
Json element_metrics(Core& core, const zwidget_shadow::Document& shadow, uint32_t slot, int64_t id,
                     std::optional<vellum::ElementId> element) {
  double values[13] = {};
  static constexpr const char* kKeys[13] = {
      "offsetWidth", "offsetHeight", "offsetTop",    "offsetLeft", "offsetParent",
      "clientWidth", "clientHeight", "clientTop",    "clientLeft", "scrollWidth",
      "scrollHeight", "scrollTop",   "scrollLeft"};
  if (element && core.document) {
    vellum::layout::Layout lx(*core.document, core.cx);
    const vellum::Position b = boxes::border_box_of(lx, *element);
    const std::optional<vellum::layout::RenderItemId> item = lx.get_render_item(*element);
    float l = 0, r = 0, t = 0, bt = 0;
    boxes::Offsets off{b.x, b.y, 0};
    if (item) {
      const vellum::layout::RenderItem& it = lx.it(*item);
      l = it.borders.left, r = it.borders.right, t = it.borders.top, bt = it.borders.bottom;
      off = boxes::offsets_of(lx, *item);
    }
    const float client_w = std::max(0.f, b.width - l - r);
    const float client_h = std::max(0.f, b.height - t - bt);
    float scroll_w = client_w, scroll_h = client_h, scroll_left = 0, scroll_top = 0;
    if (item) {
      scroll_left = lx.get_scroll_left(*item);
      scroll_top = lx.get_scroll_top(*item);
      const vellum::CssProperties& css = lx.css(*element);
      const bool clips = css.overflow_x != vellum::Overflow::Visible ||
                         css.overflow_y != vellum::Overflow::Visible;
      float right = -std::numeric_limits<float>::infinity(), bottom = right;
      boxes::content_extent(lx, *item, right, bottom, clips);
      const vellum::layout::RenderItem& it = lx.it(*item);
      const float pr = clips ? it.padding.right : 0, pb = clips ? it.padding.bottom : 0;
      // The descendants' edges are where the box's scroll offsets put them; the scrolling
      // area is measured from the unscrolled content.
      if (!std::isinf(right)) scroll_w = std::max(client_w, right + scroll_left + pr - (b.x + l));
      if (!std::isinf(bottom)) scroll_h = std::max(client_h, bottom + scroll_top + pb - (b.y + t));
    }
    // A text field scrolls over its text.
    if (shadow.get(slot).tag == "textarea") {
      zwidget_document::BridgeView view = core.bridge_view();
      if (const auto text = engine::text_length(view, id)) {
        scroll_w = std::max(client_w, text->padding_left + text->padding_right + text->width);
        scroll_h = std::max(client_h, text->padding_top + text->padding_bottom + text->height);
      }
    }
    const double filled[13] = {b.width,  b.height, off.top, off.left,  double(off.parent),
                               client_w, client_h, t,       l,         scroll_w,
                               scroll_h, scroll_top, scroll_left};
    std::copy(std::begin(filled), std::end(filled), values);
    // An inline box has no client or scroll area: CSSOM and Chromium answer 0 for all six.
    if (is_inline_box(lx, *element)) std::fill(values + 5, values + 11, 0.0);
  }
  Json o = Json::object(13);
  for (size_t i = 0; i < 13; ++i) o.set(kKeys[i], values[i]);
  return o;
}

// "rects": the line boxes, else the one transformed border box.
Json client_rects(Core& core, vellum::ElementId element) {
  Json a = Json::array();
  if (!core.document) {
    a.push(rect_json({0, 0, 0, 0}));
    return a;
  }
  vellum::layout::Layout lx(*core.document, core.cx);
  for (const vellum::Position& line : boxes::inline_boxes_of(lx, element))
    a.push(rect_json(as_rect(boxes::transformed_box(lx, element, line))));
  if (a.size() == 0) a.push(rect_json(as_rect(boxes::visual_box_of(lx, element))));
  return a;
}

// "svg": the SVG element methods the bridge can answer.
Json svg_answer(Core& core, int64_t id, const Json& query) {
  const Json& m = query["method"];
  const std::string_view method = m.is_string() ? m.as_string() : std::string_view{};
  if (!core.document) return renderer::error("unsupported");
  zwidget_document::BridgeView view = core.bridge_view();
  // 1. Text.
  if (const auto text = engine::svg_text_box(view, id)) {
    if (method == "getBBox") {
      Json o = Json::object(4);
      o.set("x", double(text->x));
      o.set("y", double(text->y));
      o.set("width", double(text->width));
      o.set("height", double(text->height));
      return o;
    }
    if (method == "getComputedTextLength") return Json(double(text->width));
  }
  // 2. Shapes.
  if (engine::has_svg_shape(view, id)) {
    if (method == "getTotalLength")
      return Json(double(engine::svg_shape_length(view, id, -1).length));
    if (method == "getPointAtLength") {
      float distance = 0;
      const Json& args = query["args"];
      if (args.is_array() && args.size() > 0 && args.at(0).is_number() &&
          std::isfinite(args.at(0).as_number()))
        distance = float(std::max(0.0, args.at(0).as_number()));
      const zwidget_document::ShapeLength at = engine::svg_shape_length(view, id, distance);
      Json o = Json::object(2);
      o.set("x", double(at.x));
      o.set("y", double(at.y));
      return o;
    }
    if (method == "getBBox") {
      if (const auto b = engine::svg_shape_box(view, id)) {
        Json o = Json::object(4);
        o.set("x", double(b->min_x));
        o.set("y", double(b->min_y));
        o.set("width", double(b->max_x - b->min_x));
        o.set("height", double(b->max_y - b->min_y));
        return o;
      }
    }
  }
  // 3. Anything else, a shape without bounds included, is unsupported.
  return renderer::error("unsupported");
}

// The declarations the element's animations give it now. A frozen, stopped or limited page
// shows its cascade alone.
std::vector<std::pair<std::string, std::string>> animated_values(
    Core& core, const zwidget_shadow::Document& shadow, int64_t id) {
  if (shadow.frozen || shadow.stopped || shadow.limited) return {};
  return core.animator.peek(id, core.now_s());
}

// animation-play-state as getComputedStyle gives it: one keyword per CSS animation of the
// element, "running" for none. A pause by script (Animation.pause) is not a declared one.
std::string animation_play_state(const zwidget_animations::Animator& animator, int64_t id) {
  const std::vector<zwidget_animations::RunningAnimation>* list = animator.animations.find(id);
  if (list == nullptr || list->empty()) return "running";
  std::string out;
  for (const zwidget_animations::RunningAnimation& r : *list) {
    if (!out.empty()) out += ", ";
    out += r.spec.paused ? "paused" : "running";
  }
  return out;
}

// "cs": the computed style, or one custom property.
Json computed_style_answer(Core& core, const zwidget_shadow::Document& shadow, int64_t id,
                           std::optional<vellum::ElementId> element, const Json& query) {
  const Json* prop = query.get("prop");
  if (!element || !core.document) return prop ? Json::from("") : Json::object();
  zwidget_document::BridgeView view = core.bridge_view();
  if (prop) {
    const std::string_view name = prop->is_string() ? prop->as_string() : std::string_view{};
    return Json::from(engine::custom_property_of(view, id, name));
  }
  const std::vector<std::pair<std::string, std::string>> animated =
      animated_values(core, shadow, id);
  const Json& pseudo = query["pseudo"];
  Json style = engine::computed_style_of(view, id, animated,
                                         pseudo.is_string() ? pseudo.as_string() : std::string_view{});
  if (style.is_object() && style.size() > 0 && !pseudo.is_string()) {
    style.set("animation-play-state", animation_play_state(core.animator, id));
    // The transition and animation longhands, from what the element declares.
    const auto declared = engine::declared_texts_of(view, id, zwidget_animations::computed_motion_declarations());
    zwidget_animations::TimingCache timings;
    for (const auto& [name, value] : zwidget_animations::computed_motion_values(timings, declared))
      style.set(name, value);
  }
  return style;
}

// The records of the CSS animations and transitions of `ids` now.
Json css_animations(Core& core, const std::vector<int64_t>& ids) { return core.animator.css_animations(ids, core.now_s()); }

// "anims": the CSS animations and transitions of the element or its subtree.
Json animations_answer(Core& core, const zwidget_shadow::Document& shadow,
                       std::optional<uint32_t> slot, const Json& query) {
  std::vector<int64_t> ids;
  if (slot) {
    const Json& subtree = query["subtree"];
    visit(shadow, *slot, subtree.is_bool() && subtree.as_bool(), ids);
  }
  Json o = Json::object(1);
  o.set("list", css_animations(core, ids));
  return o;
}

}  // namespace

void visit(const zwidget_shadow::Document& shadow, uint32_t slot, bool subtree,
           std::vector<int64_t>& ids) {
  std::vector<uint32_t> stack{slot};
  while (!stack.empty() && ids.size() < kMaxAnimationIds) {
    const uint32_t at = stack.back();
    stack.pop_back();
    const zwidget_shadow::Node& node = shadow.get(at);
    if (node.id != 0) ids.push_back(node.id);
    if (!subtree) break;
    // Children in order: pushed last to first.
    for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) stack.push_back(*c);
  }
}

std::optional<Json> answer_element(Core& core, const zwidget_shadow::Document& shadow,
                                   const ElementQuery& q) {
  std::optional<vellum::ElementId> element;
  if (q.slot)
    if (const auto at = core.node_index.find(q.id); at != core.node_index.end())
      element = at->second;
  if (q.kind == "anims") return animations_answer(core, shadow, q.slot, q.query);
  if (q.kind == "cs") return computed_style_answer(core, shadow, q.id, element, q.query);
  if (q.kind == "box") {
    if (!q.slot) return element_metrics(core, shadow, 0, 0, std::nullopt);
    return element_metrics(core, shadow, *q.slot, q.id, element);
  }
  if (q.kind == "rect") {
    if (!element || !core.document) return rect_json({0, 0, 0, 0});
    vellum::layout::Layout lx(*core.document, core.cx);
    return rect_json(as_rect(boxes::visual_box_of(lx, *element)));
  }
  if (q.kind == "rects") {
    if (!element) return Json::array();
    return client_rects(core, *element);
  }
  if (q.kind == "svg") {
    if (!element) return renderer::error("unsupported");
    return svg_answer(core, q.id, q.query);
  }
  return std::nullopt;
}

}  // namespace zwidget_renderer
