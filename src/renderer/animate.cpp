// The animation run of the renderer core: the style key that decides when the @keyframes rules
// are read again, the planning of the animator from the declared values of the laid-out
// document, the sampling into per-element declarations (leaving to each layer what it moves),
// and the DOM events the animator recorded.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "animations/compose.h"
#include "animations/keyframes.h"
#include "animations/transitionable.h"
#include "css/rewrite.h"
#include "css/text.h"
#include "document/engine.h"
#include "renderer/core.h"

namespace zwidget_renderer {

using zwidget_json::Json;

namespace {

// The declarations that decide an element's animations and transitions; the animator plans with
// their declared values and those of the transitionable properties, in this order.
constexpr std::string_view kMotionDeclarations[] = {
    "animation", "animation-name", "animation-duration", "animation-timing-function",
    "animation-delay", "animation-iteration-count", "animation-direction", "animation-fill-mode",
    "animation-play-state", "transition", "transition-property", "transition-duration",
    "transition-timing-function", "transition-delay"};

constexpr char kStyleEnd = 0x01;

std::vector<std::string> names_of(std::span<const std::string_view> names) {
  return {names.begin(), names.end()};
}

const std::vector<std::string>& animatable_properties() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = names_of(kMotionDeclarations);
    for (const std::string_view p : zwidget_animations::transitionable_properties())
      all.emplace_back(p);
    return all;
  }();
  return names;
}

// The declarations that make an element take part in the animation run.
const std::vector<std::string>& motion_triggers() {
  static const std::vector<std::string> names = {"animation", "animation-name", "transition",
                                                 "transition-property", "backdrop-filter",
                                                 "filter", "box-shadow"};
  return names;
}

enum class LayerKind : uint8_t { None, Shimmer, Moving };

LayerKind layer_kind(const std::map<int64_t, layers::Layer>& map, int64_t node) {
  const auto it = map.find(node);
  if (it == map.end()) return LayerKind::None;
  return it->second.shimmer ? LayerKind::Shimmer : LayerKind::Moving;
}

// The properties a layer of kind `kind` moves, which restyle leaves alone.
bool layer_owned(LayerKind kind, std::string_view property) {
  switch (kind) {
    case LayerKind::None:
      return false;
    case LayerKind::Shimmer:
      return property == "background-position" || property == "background-position-x";
    case LayerKind::Moving:
      return property == "transform" || property == "translate" || property == "rotate" ||
             property == "scale" || property == "opacity";
  }
  return false;
}

// The style key: the scheme byte, then every style element's CSS text and 0x01 in document
// order; `slots` gets the style elements. An iterative walk from the html slot.
void build_style_key(const zwidget_shadow::Document& doc, std::vector<uint32_t>& slots,
                     std::string& key) {
  key.clear();
  slots.clear();
  key += doc.dark ? 'd' : 'l';
  std::vector<uint32_t> stack;
  if (zwidget_shadow::kHtmlSlot < doc.nodes.size() && doc.nodes[zwidget_shadow::kHtmlSlot])
    stack.push_back(zwidget_shadow::kHtmlSlot);
  while (!stack.empty()) {
    const uint32_t slot = stack.back();
    stack.pop_back();
    const zwidget_shadow::Node& node = doc.get(slot);
    if (!node.is_element()) continue;
    if (node.tag == "style") {
      slots.push_back(slot);
      key += node.data;
      key += kStyleEnd;
      continue;
    }
    for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) stack.push_back(*c);
  }
}

constexpr size_t kMaxMediaPrelude = 512;

// Whether an @media prelude asks for the colour scheme the document does not show. Only a plain
// condition is decided (no query list, no "not", no "or"): anything else may still match.
bool asks_other_scheme(std::string_view prelude, bool dark) {
  // A longer prelude is no plain condition; the bound keeps a sheet of many "@media" words
  // before one "{" linear.
  if (prelude.size() > kMaxMediaPrelude) return false;
  const std::string p = zwidget_css::lower(prelude);
  if (p.find(',') != std::string::npos || p.find("not") != std::string::npos ||
      p.find(" or ") != std::string::npos || p.find(")or") != std::string::npos)
    return false;
  constexpr std::string_view kFeature = "prefers-color-scheme";
  const size_t at = p.find(kFeature);
  if (at == std::string::npos) return false;
  size_t k = at + kFeature.size();
  while (k < p.size() && (p[k] == ' ' || p[k] == '\t' || p[k] == '\n' || p[k] == ':')) ++k;
  size_t end = k;
  while (end < p.size() && p[end] >= 'a' && p[end] <= 'z') ++end;
  const std::string_view value = std::string_view(p).substr(k, end - k);
  return (value == "dark" && !dark) || (value == "light" && dark);
}

// The sheet without the @media blocks that ask for the other colour scheme. @keyframes are read
// wherever they stand, conditions unread, so the rules of the scheme not shown are taken out
// first; otherwise a dark-only @keyframes rule would replace the light one in a light widget.
std::string without_other_scheme(std::string_view css, bool dark) {
  constexpr std::string_view kMedia = "@media";
  std::string out;
  out.reserve(css.size());
  size_t next_open = 0;  // a forward cursor on the next "{", so no prelude is searched twice
  size_t i = 0;
  while (i < css.size()) {
    if (const size_t after = zwidget_css::skip_opaque(css, i); after > i) {
      out.append(css.substr(i, after - i));
      i = after;
      continue;
    }
    if (css.size() - i < kMedia.size() || !zwidget_css::iequals(css.substr(i, kMedia.size()), kMedia)) {
      out += css[i++];
      continue;
    }
    if (next_open != std::string_view::npos && next_open < i) next_open = css.find('{', i);
    if (next_open == std::string_view::npos ||
        !asks_other_scheme(css.substr(i + kMedia.size(), next_open - i - kMedia.size()), dark)) {
      out += css[i++];
      continue;
    }
    // The block to its matching "}" (or the end of an unclosed one) goes.
    size_t depth = 0, k = next_open;
    for (; k < css.size(); ++k) {
      if (const size_t after = zwidget_css::skip_opaque(css, k); after > k) {
        k = after - 1;
        continue;
      }
      if (css[k] == '{') ++depth;
      if (css[k] == '}' && --depth == 0) break;
    }
    i = k < css.size() ? k + 1 : css.size();
  }
  return out;
}

// Reads the @keyframes rules of every style element for the document's colour scheme.
void parse_keyframes_of(const zwidget_shadow::Document& doc, const std::vector<uint32_t>& slots,
                        zwidget_animations::Animator& animator) {
  std::vector<std::string> texts;
  texts.reserve(slots.size());
  for (const uint32_t slot : slots)
    texts.push_back(zwidget_css::resolve_light_dark(
        doc.rewrite_color_scheme(without_other_scheme(doc.get(slot).data, doc.dark)), doc.dark));
  auto guard = zwidget_animations::lock(*animator.caches());
  zwidget_animations::KeyframesTable table =
      zw::make_keyed_string_map<std::vector<zwidget_animations::Keyframe>>();
  for (const std::string& css : texts) zwidget_animations::parse_keyframes(guard.timing(), css, table);
  animator.set_keyframes(std::move(table));
}

// Forgets what the animator keeps for elements whose node id names no node any more, the Web
// Animations that target them included.
void drop_departed(const zwidget_shadow::Document& doc, zwidget_animations::Animator& a) {
  a.forget_elements([&](int64_t id) { return !doc.node(id).has_value(); });
}

void add_declared(const zwidget_document::DeclaredMap& from, zwidget_animations::Styles& to) {
  for (const auto& [node, values] : from) {
    zwidget_animations::Declarations& d = to.get_or_insert(node);
    for (const auto& [name, value] : values) d.insert_or_assign(name, value);
  }
}

// The event message of one recorded animation or transition event.
Json event_message(const zwidget_animations::AnimationEvent& e) {
  using Kind = zwidget_animations::AnimationEventKind;
  std::string_view type = "animationstart";
  switch (e.kind) {
    case Kind::Start: type = "animationstart"; break;
    case Kind::Iteration: type = "animationiteration"; break;
    case Kind::End: type = "animationend"; break;
    case Kind::TransitionEnd: type = "transitionend"; break;
    case Kind::TransitionRun: type = "transitionrun"; break;
    case Kind::TransitionStart: type = "transitionstart"; break;
  }
  Json ev = Json::object(4);
  ev.set("type", Json(type));
  ev.set("targetId", Json(static_cast<double>(e.target)));
  const bool transition = e.kind == Kind::TransitionEnd || e.kind == Kind::TransitionRun || e.kind == Kind::TransitionStart;
  ev.set(transition ? "propertyName" : "animationName", Json(e.name));
  ev.set("elapsedTime", Json(e.elapsed));
  return trusted_event_message(std::move(ev));
}

}  // namespace

void Core::animate(zwidget_shadow::Document& shadow) {
  // 1. Never nested, never on a frozen, stopped or limited document.
  if (animating || shadow.frozen || shadow.stopped || shadow.limited) return;
  animating = true;
  const double now = now_ms();
  // 2. The keyframes are read again only when the style key changed.
  std::vector<uint32_t> style_slots;
  build_style_key(shadow, style_slots, style_key);
  if (style_key != keyframes_key) {
    keyframes_key = style_key;
    parse_keyframes_of(shadow, style_slots, animator);
  }
  drop_departed(shadow, animator);
  const double t = now / 1000;
  // 3. The declared values of the elements that animate.
  zwidget_document::BridgeView view = bridge_view();
  const zwidget_document::Declared declared =
      zwidget_document::engine::elements_declaring(view, animatable_properties(), motion_triggers(), {});
  // 4. Plan; while Web Animations exist, with their targets' values of their properties too.
  const std::vector<int64_t> targets = animator.web_targets();
  if (targets.empty()) {
    if (declared.stamp == 0 || declared.stamp != declared_stamp) {
      animator.web_bases.clear();  // the base values are taken afresh from the declared ones
      zwidget_animations::Styles styles;
      add_declared(*declared.map, styles);
      animator.update(styles, t);
      declared_stamp = declared.stamp;
    }
  } else {
    declared_stamp = 0;
    animator.web_bases.clear();
    std::vector<std::string> wanted = animatable_properties();
    for (const int64_t target : targets)
      for (std::string& p : animator.web_properties(target))
        if (std::find(wanted.begin(), wanted.end(), p) == wanted.end()) wanted.push_back(std::move(p));
    const zwidget_document::Declared web =
        zwidget_document::engine::elements_declaring(view, wanted, {}, targets);
    zwidget_animations::Styles styles;
    add_declared(*declared.map, styles);
    add_declared(*web.map, styles);
    animator.update(styles, t);
  }
  // 5. The sampling step; the paint limits follow once the run is closed.
  sample_animations(shadow, t);
  animating = false;
  check_paint_limits(shadow);
}

void Core::sample_animations(zwidget_shadow::Document& shadow, double t) {
  update_layers(shadow, t);
  std::map<int64_t, zwidget_shadow::NameValues> next = run_animations(animator, layers.map, t);
  animation_events();
  restyle(shadow, std::move(next));
}

std::map<int64_t, zwidget_shadow::NameValues> Core::run_animations(
    zwidget_animations::Animator& animator, const std::map<int64_t, layers::Layer>& map, double t) {
  // The animator samples CSS animations, transitions and Web Animations in that order (a later
  // writer of a property wins), records the transition ends and drops finished and cancelled
  // transitions; the result is reused so a steady frame allocates only value texts.
  thread_local zwidget_animations::SampleResult sampled;
  animator.sample(t, sampled);
  std::map<int64_t, zwidget_shadow::NameValues> out;
  for (const auto& [node, values] : sampled) {
    const LayerKind kind = layer_kind(map, node);
    zwidget_shadow::NameValues list;
    list.reserve(values.size());
    for (const auto& [name, value] : values)
      if (!layer_owned(kind, name)) list.emplace_back(name, value);
    if (!list.empty()) out.emplace(node, std::move(list));
  }
  return out;
}

std::string Core::underlying_value(const zwidget_animations::Animator& animator, int64_t node,
                                   std::string_view property) {
  if (const zwidget_animations::Declarations* d = animator.bases.find(node)) {
    const auto it = d->find(property);
    if (it != d->end()) return it->second;
  }
  return animator.underlying_value(node, property);
}

void Core::animation_events() {
  std::vector<zwidget_animations::AnimationEvent> events = animator.take_events();
  if (events.empty()) return;
  // animationiteration, transitionrun and transitionstart only for a listener; the others
  // always, in recorded order.
  using Kind = zwidget_animations::AnimationEventKind;
  const bool iterations = listeners.count("animationiteration") != 0;
  const bool runs = listeners.count("transitionrun") != 0;
  const bool starts = listeners.count("transitionstart") != 0;
  for (const zwidget_animations::AnimationEvent& e : events) {
    if (e.kind == Kind::Iteration && !iterations) continue;
    if (e.kind == Kind::TransitionRun && !runs) continue;
    if (e.kind == Kind::TransitionStart && !starts) continue;
    outbox.push_back(event_message(e));
  }
}

}  // namespace zwidget_renderer
