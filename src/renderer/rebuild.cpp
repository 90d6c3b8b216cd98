// The document rebuild inside every render pass: a hole update, a markup patch or a fresh
// build, each followed by a layout under the box limit and the fitting of the layout height;
// and the restyle that applies the declarations of running animations.

#include "renderer/rebuild.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "css/text.h"
#include "document/engine.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "shadow/escape.h"
#include "vellum/layout/layout.h"

namespace zwidget_renderer {

namespace {

bool is_letter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// The length of a viewport unit starting at `i` ("vh", "dvw", "svmin", ...), 0 when none.
size_t viewport_unit_at(std::string_view s, size_t i) {
  size_t k = i;
  if (k < s.size() && (lower(s[k]) == 'd' || lower(s[k]) == 'l' || lower(s[k]) == 's')) ++k;
  if (k >= s.size() || lower(s[k]) != 'v') return 0;
  ++k;
  auto word = [&](std::string_view w) {
    if (s.size() - k < w.size()) return false;
    for (size_t j = 0; j < w.size(); ++j)
      if (lower(s[k + j]) != w[j]) return false;
    return true;
  };
  size_t len = 0;
  if (word("min") || word("max")) len = 3;
  else if (k < s.size() && (lower(s[k]) == 'h' || lower(s[k]) == 'w')) len = 1;
  else return 0;
  k += len;
  if (k < s.size() && is_letter(s[k])) return 0;
  return k - i;
}

}  // namespace

bool uses_viewport_units(std::string_view markup) {
  for (size_t i = 0; i + 1 < markup.size(); ++i) {
    const char c = markup[i];
    if (!((c >= '0' && c <= '9') || c == '.')) continue;
    if (viewport_unit_at(markup, i + 1) > 0) return true;
  }
  return false;
}

void layout_limit_stop(zwidget_shadow::Document& shadow, uint64_t count) {
  DetachedHost detached;
  shadow.stop("layout limit: more than " + std::to_string(count == 0 ? 0 : count - 1) +
                  " boxes in one layout",
              "Layout limit exceeded", detached);
}

uint64_t Core::element_state_count() const { return document ? document->size() : 0; }

void Core::drop_document() {
  node_index.clear();
  zwidget_document::engine::reset_index(index_state, container, document);
  has_document = false;
}

zwidget_document::BridgeView Core::bridge_view() {
  return {document ? &*document : nullptr, cx, container, index_state, paint_order_list,
          paint_order_stamp};
}

void Core::index_nodes() {
  zwidget_document::BridgeView view = bridge_view();
  zwidget_document::engine::index_widget_ids(view);
  ++index_builds;
  // The index is sorted by node id: every entry goes in at the end.
  node_index.clear();
  for (const auto& [id, element] : index_state.index)
    node_index.emplace_hint(node_index.end(), id, element);
}

void Core::hand_over_violations(zwidget_shadow::Document& shadow) {
  auto queued = container.diagnostics.write();
  for (std::string& text : *queued) shadow.violations.push_back(std::move(text));
  queued->clear();
}

int32_t Core::candidate_height() const {
  const double c =
      has_document && document ? static_cast<double>(vellum::layout::layout_state(
                                     const_cast<vellum::Document&>(*document)).document_height)
                               : 0;
  const double h = c < min_height ? min_height : std::min(std::max(max_height, min_height), c);
  return saturate<int32_t>(std::ceil(h));
}

bool Core::collect_holes(const zwidget_shadow::Document& shadow,
                         const std::map<int64_t, zwidget_shadow::AttributeChange>& attributes,
                         const std::map<int64_t, uint32_t>& texts) {
  holes.clear();
  std::string value;
  // 4. Attribute holes, by node id, then name.
  for (const auto& [id, change] : attributes) {
    if (!node_index.count(id)) return false;
    const std::optional<uint32_t> slot = shadow.node(id);
    if (!slot) return false;
    const zwidget_shadow::Node& node = shadow.get(*slot);
    for (const std::string& name : change.names) {
      value.clear();
      if (name == "src" && !node.svg && node.tag == "canvas") {
        const zwidget_canvas::Canvas* canvas = shadow.canvas(id);
        if (!canvas) return false;
        value = "zw-canvas:" + std::to_string(canvas->id()) + "/" +
                std::to_string(canvas->width()) + "x" + std::to_string(canvas->height());
      } else if (name == "style") {
        // A style attribute that disappears needs markup.
        if (node.styles.empty() && !style.animated.count(id) && style.edited != id) return false;
        shadow.write_style(*slot, style, value);
      } else {
        auto attr = std::find_if(node.attrs.begin(), node.attrs.end(),
                                 [&](const auto& a) { return a.first == name; });
        if (attr == node.attrs.end() || !zwidget_css::is_attribute_name(name)) return false;
        zwidget_shadow::escape_attr(attr->second, value);
      }
      holes.push_back({name, value, id, 0});
    }
  }
  // 5. Text holes: a single text child, or a textarea's own value.
  for (const auto& [id, text_slot] : texts) {
    if (!node_index.count(id)) return false;
    const std::optional<uint32_t> slot = shadow.node(id);
    if (!slot) return false;
    const zwidget_shadow::Node& node = shadow.get(*slot);
    if (node.tag == "script" || node.tag == "style") return false;
    std::string_view text;
    bool textarea = false;
    if (node.tag == "textarea" && node.children.empty()) {
      text = node.data;
      textarea = true;
    } else {
      if (node.children.size() != 1) return false;
      const zwidget_shadow::Node& child = shadow.get(node.children[0]);
      if (child.kind != zwidget_shadow::NodeKind::Text) return false;
      text = child.data;
    }
    if (text.empty()) return false;
    value.clear();
    // The HTML parser drops the first line feed of a textarea.
    if (textarea && text.front() == '\n') value += '\n';
    zwidget_shadow::escape_text(text, value);
    holes.push_back({std::string(), value, id, 1});
  }
  return true;
}

bool Core::apply_holes(zwidget_shadow::Document& shadow) {
  // 1. The holes as the document names them, the layout element from the node index (their
  // texts move over; `holes` is collected afresh by the next update).
  hole_values.resize(holes.size());
  for (size_t i = 0; i < holes.size(); ++i) {
    vellum::HoleValue& v = hole_values[i];
    v.name.swap(holes[i].name);
    v.value.swap(holes[i].value);
    const auto at = node_index.find(holes[i].node);
    v.element = at == node_index.end() ? std::nullopt : std::optional(at->second);
    v.text = holes[i].kind == 1;
  }
  // 2. Without a document there is nothing to patch.
  if (!document) return false;
  // 3. Patch the holes in the document.
  bool changed = false;
  if (!document->update_holes(cx, hole_values, changed)) return false;
  // 4. The patch stands; lay out again unless it changed paint alone.
  patched = true;
  if (changed) ++index_state.patch_counter;
  if (changed && !document->patch_state.last_patch_paint_only) {
    const LayoutOutcome outcome = layout(shadow, built_width);
    if (outcome.exceeded) layout_limit_stop(shadow, outcome.boxes);
    ++layouts;
  }
  return true;
}

LayoutOutcome Core::layout(zwidget_shadow::Document& /*shadow*/, float layout_width) {
  LayoutOutcome out;
  if (!document) return out;
  vellum::Document& doc = *document;
  // 1.-2. Count the elements of the tree from the root.
  uint64_t visited = 0;
  if (doc.root) {
    std::vector<vellum::ElementId> stack{*doc.root};
    while (!stack.empty()) {
      const vellum::ElementId e = stack.back();
      stack.pop_back();
      ++visited;
      if (const vellum::TagParts* parts = doc.el(e).parts)
        for (auto it = parts->children.rbegin(); it != parts->children.rend(); ++it)
          stack.push_back(*it);
    }
  }
  // 3. The widths layout will ask for, in one batch.
  container.ask_text_widths(doc);
  // 4. The box limit follows the size of the tree.
  vellum::layout::LayoutState& st = vellum::layout::layout_state(doc);
  st.render_budget = box_limit_base + box_limit_per_element * visited;
  vellum::layout::Layout(doc, cx).layout_document(layout_width);
  container.pending_breakable.write()->clear();
  // Between passes no computation holds a font of its own: the fonts that animated styles
  // left behind go back.
  doc.release_unused_fonts(cx.env());
  // 5. Report whether the box limit was passed, and the box count.
  out.exceeded = st.layout_aborted;
  out.boxes = st.render_count;
  return out;
}

bool Core::depends_on_height(std::string_view markup) {
  // 1. Without a laid-out root nothing depends on the height.
  if (!has_document || !document || !document->root) return false;
  // 2. Viewport units depend on it.
  if (uses_viewport_units) return true;
  // 3. Media queries on the viewport's height or shape.
  for (std::optional<size_t> at = container::find(markup, "@media", 0); at;
       at = container::find(markup, "@media", *at + 1)) {
    const size_t end = container::find(markup, "{", *at).value_or(markup.size());
    const std::string_view query = markup.substr(*at, end - *at);
    if (query.find("height") != std::string_view::npos ||
        query.find("aspect") != std::string_view::npos ||
        query.find("orientation") != std::string_view::npos)
      return true;
  }
  vellum::Document& doc = *document;
  // 4. So do fixed-position boxes.
  if (!vellum::layout::layout_state(doc).fixed_boxes.empty()) return true;
  // 5. A root or body height in percent.
  auto percent_height = [&](vellum::ElementId e) {
    const vellum::TagParts* parts = doc.el(e).parts;
    return parts && (parts->css.height.units() == vellum::CssUnits::Percentage ||
                     parts->css.min_height.units() == vellum::CssUnits::Percentage);
  };
  const vellum::ElementId root = *doc.root;
  if (percent_height(root)) return true;
  if (const vellum::TagParts* parts = doc.el(root).parts)
    for (vellum::ElementId c : parts->children)
      if (doc.el(c).parts && doc.get_tag_name(cx.names, c) == "body" && percent_height(c))
        return true;
  // 6. An absolutely positioned element whose containing block is the viewport.
  auto positioned = [&](vellum::ElementId e) {
    const vellum::TagParts* parts = doc.el(e).parts;
    return parts && parts->css.position != vellum::ElementPosition::Static;
  };
  for (const auto& [id, e] : node_index) {
    const vellum::TagParts* parts = doc.el(e).parts;
    if (!parts || parts->css.position != vellum::ElementPosition::Absolute) continue;
    bool contained = false;
    for (std::optional<vellum::ElementId> p = doc.parent(e); p && !contained; p = doc.parent(*p))
      contained = positioned(*p);
    if (!contained) return true;
  }
  return false;
}

bool Core::build_from_markup(zwidget_shadow::Document& shadow, int32_t height,
                             double layout_width) {
  // 1. Store the new height; no patch has been made yet.
  const int32_t old = built_height;
  built_height = height;
  container.viewport_height = height;
  patched = false;
  // 2.-3. Whether to try a patch.
  const bool vu = zwidget_renderer::uses_viewport_units(html);
  const bool geometry_changed = height != old || static_cast<float>(layout_width) != built_width;
  bool try_patch = false;
  if (geometry_changed) {
    if (vu) {
      uses_viewport_units = true;
    } else {
      try_patch = has_document && !uses_viewport_units;
      uses_viewport_units = false;
    }
  } else {
    uses_viewport_units = vu;
    try_patch = has_document;
  }
  // 4. The markup patch, within the stale-record allowance.
  if (try_patch && document && in_place_allowed()) {
    bool changed = false;
    if (document->update_from_string(cx, html, changed)) {
      patched = true;
      if (changed) ++index_state.patch_counter;
      const bool width_same = static_cast<float>(layout_width) == built_width;
      const bool paint_only = document->patch_state.last_patch_paint_only;
      if (height == old) {
        if (!changed && width_same) return false;
        if (paint_only && width_same) return true;
      }
      // A new viewport width or height may flip media lists either way.
      if (height != old || !width_same) document->media_changed(cx);
      const LayoutOutcome outcome = layout(shadow, static_cast<float>(layout_width));
      if (outcome.exceeded) layout_limit_stop(shadow, outcome.boxes);
      built_width = static_cast<float>(layout_width);
      ++layouts;
      // Elements stand when nothing changed or the change was paint-only.
      if (changed && !paint_only) index_nodes();
      return true;
    }
  }
  // 5. Fresh build.
  drop_document();
  container.clear_cache();
  document.emplace(vellum::Document::create_updatable(html, master_css, cx));
  // A document from a new source: new text and layout stamps.
  index_state.source_serial = ++index_state.document_serial;
  has_document = true;
  built_width = static_cast<float>(layout_width);
  const LayoutOutcome outcome = layout(shadow, built_width);
  if (outcome.exceeded) layout_limit_stop(shadow, outcome.boxes);
  ++layouts;
  index_nodes();
  built_state_count = element_state_count();
  return true;
}

void Core::keep_pointer_marks(zwidget_shadow::Document& shadow) {
  if (!has_document || !document || shadow.stopped) return;
  if (!events_host.restore_pointer()) return;
  const LayoutOutcome outcome = layout(shadow, built_width);
  if (outcome.exceeded) layout_limit_stop(shadow, outcome.boxes);
  ++layouts;
}

void Core::rebuild(zwidget_shadow::Document& shadow, bool allow_patch) {
  // 1. Bring the core up to date with the shadow document.
  sync_from_shadow(shadow);
  patched_on_layers = false;
  // 2. The change maps are emptied whether they are used or not.
  const std::map<int64_t, zwidget_shadow::AttributeChange> attributes =
      std::exchange(shadow.attribute_changes, {});
  const std::map<int64_t, uint32_t> texts = std::exchange(shadow.text_changes, {});
  const bool patchable = std::exchange(shadow.patchable, true);
  // 3.-7. The hole update.
  const bool try_holes = allow_patch && template_updates && !shadow.stopped && patchable &&
                         (!attributes.empty() || !texts.empty()) && has_document &&
                         built_width == static_cast<float>(width) &&
                         in_place_allowed();
  if (try_holes && collect_holes(shadow, attributes, texts)) {
    const bool applied = apply_holes(shadow);
    hand_over_violations(shadow);
    if (applied) {
      const int32_t h = candidate_height();
      bool fresh = false;
      if (h != layout_height) {
        if (depends_on_height(html)) {
          fresh = true;
        } else {
          layout_height = built_height = h;
          container.viewport_height = h;
        }
      }
      if (!fresh) {
        keep_pointer_marks(shadow);
        content_height = document ? std::ceil(static_cast<double>(static_cast<float>(
                                        vellum::layout::layout_state(*document).document_height)))
                                  : 0;
        for (const auto& [id, change] : attributes) repaint_nodes.insert(id);
        for (const auto& [id, slot] : texts) repaint_nodes.insert(id);
        ZW_ASSERT(generation < UINT32_MAX && in_place_updates < UINT32_MAX,
                  "document generations within u32");
        ++generation;
        ++in_place_updates;
        repaint = true;
        html_stale = true;
        if (!shadow.stopped) return;
      }
    }
  }
  // 8. Fresh markup.
  html = shadow.serialize(style);
  html_stale = false;
  // 9.-10. Build, then follow the layout height while the layout depends on it.
  bool changed = build_from_markup(shadow, layout_height, width);
  hand_over_violations(shadow);
  if (!shadow.stopped) {
    if (patched) ++in_place_updates;
    for (int builds = 1;; ++builds) {
      const int32_t h = candidate_height();
      if (h == layout_height) break;
      const bool depends = depends_on_height(html);
      layout_height = h;
      if (!depends) {
        built_height = h;
        container.viewport_height = h;
        break;
      }
      if (builds == kMaxBuilds) break;
      changed = build_from_markup(shadow, layout_height, width) || changed;
      hand_over_violations(shadow);
      if (shadow.stopped) break;
    }
  }
  // 11. Past the box limit the stopped page replaces the document.
  if (has_document && document && vellum::layout::layout_state(*document).layout_aborted) {
    drop_document();
    html = shadow.serialize(style);
    build_from_markup(shadow, layout_height, width);
    hand_over_violations(shadow);
    const int32_t h = candidate_height();
    layout_height = built_height = h;
    container.viewport_height = h;
    if (!document) {
      content_height = 0;
      ++generation;
      repaint = layers_dirty = true;
      return;
    }
  }
  // 12. The pointer's marks, the content height, and a new generation.
  if (changed) keep_pointer_marks(shadow);
  content_height = document ? std::ceil(static_cast<double>(static_cast<float>(
                                  vellum::layout::layout_state(*document).document_height)))
                            : 0;
  ZW_ASSERT(generation < UINT32_MAX, "document generations within u32");
  ++generation;
  if (changed) repaint = layers_dirty = true;
}

void Core::restyle(zwidget_shadow::Document& shadow,
                   std::map<int64_t, zwidget_shadow::NameValues> next) {
  // 1. An equal map does no work at all.
  if (next == style.animated) return;
  // 2. The nodes whose animated declarations changed, in ascending order.
  std::vector<int64_t> changed_ids;
  {
    auto a = style.animated.begin();
    auto b = next.begin();
    while (a != style.animated.end() || b != next.end()) {
      if (b == next.end() || (a != style.animated.end() && a->first < b->first)) {
        changed_ids.push_back((a++)->first);
      } else if (a == style.animated.end() || b->first < a->first) {
        changed_ids.push_back((b++)->first);
      } else {
        if (a->second != b->second) changed_ids.push_back(a->first);
        ++a;
        ++b;
      }
    }
  }
  style.animated = std::move(next);
  // 3. Each changed node's whole style text.
  style_values.clear();
  bool patchable = true;
  for (const int64_t id : changed_ids) {
    const std::optional<uint32_t> slot = shadow.node(id);
    const auto at = node_index.find(id);
    if (!slot || at == node_index.end()) {
      patchable = false;
      break;
    }
    vellum::StyleHoleValue& v = style_values.emplace_back();
    v.element = at->second;
    shadow.write_style(*slot, style, v.style);
  }
  bool applied = false;
  if (patchable) {
    // 4. Patch the changed styles in place.
    sync_from_shadow(shadow);
    if (has_document && document && in_place_allowed()) {
      bool changed = false;
      applied = document->update_styles(cx, style_values, changed);
      if (applied) {
        patched = true;
        if (changed) ++index_state.patch_counter;
        if (changed && !document->patch_state.last_patch_paint_only) {
          built_width = static_cast<float>(width);
          const LayoutOutcome outcome = layout(shadow, built_width);
          if (outcome.exceeded) layout_limit_stop(shadow, outcome.boxes);
          ++layouts;
        }
      }
    }
    // 5. Hand over the container's violations.
    hand_over_violations(shadow);
    // 6. The patch stands while the layout height does.
    if (applied && !shadow.stopped && candidate_height() == layout_height) {
      content_height = std::ceil(static_cast<double>(
          static_cast<float>(vellum::layout::layout_state(*document).document_height)));
      ZW_ASSERT(generation < UINT32_MAX && in_place_updates < UINT32_MAX,
                "document generations within u32");
      ++generation;
      ++in_place_updates;
      repaint = true;
      html_stale = true;
      repaint_nodes.insert(changed_ids.begin(), changed_ids.end());
      return;
    }
  }
  // 7. Otherwise rebuild without a patch.
  rebuild(shadow, false);
}

}  // namespace zwidget_renderer
