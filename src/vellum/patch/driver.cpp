// The patch driver: a list of hole changes screened without touching the document, applied in
// place (class switches replayed or re-matched, texts put into their elements or replaced,
// attributes and style attributes set or patched), restyled once, and the verdict whether the
// patch needs layout.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/utf8.h"
#include "vellum/html5/utf8.h"
#include "vellum/layout/layout.h"
#include "vellum/patch/restyle.h"
#include "vellum/patch/style_change.h"

namespace vellum {

namespace {

constexpr int32_t kApplied = 1;
constexpr int32_t kRefused = -1;
constexpr int32_t kRefusedHard = -2;
constexpr int32_t kDriverSiblingSensitive = 1;
constexpr int32_t kDriverContentSensitive = 4;

bool is_table_part(StyleDisplay d) {
  return d >= StyleDisplay::TableCaption && d <= StyleDisplay::TableRowGroup;
}

bool block_like(StyleDisplay d) {
  return d == StyleDisplay::Block || d == StyleDisplay::InlineBlock || d == StyleDisplay::Flex ||
         d == StyleDisplay::InlineFlex || d == StyleDisplay::Grid || d == StyleDisplay::InlineGrid;
}

bool shallow_width_kind(ElementKind k) {
  return k == ElementKind::generic || k == ElementKind::body || k == ElementKind::div ||
         k == ElementKind::paragraph;
}

bool background_kind(ElementKind k) {
  return k == ElementKind::generic || k == ElementKind::div || k == ElementKind::table_cell;
}

// A value the in-place paths can take: no carriage return, ampersand or NUL, valid UTF-8, and
// no code point that a parse of the markup would read as U+FFFD (controls other than white
// space, noncharacters), so that the document shows what the markup says.
bool plain_value(std::string_view v) {
  for (char c : v)
    if (c == '\r' || c == '&' || c == '\0') return false;
  if (zw::utf8_valid_up_to(v) != v.size()) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(v.data());
  for (size_t at = 0; at < v.size();) {
    const zw::Utf8Sequence seq = zw::decode_utf8(bytes + at, v.size() - at);
    if (!seq.valid() || seq.length == 0) return false;
    if (html5::utf8_is_invalid_code_point(static_cast<int32_t>(seq.code_point))) return false;
    at += seq.length;
  }
  return true;
}

bool blank(std::string_view v) {
  for (char c : v)
    if (c != '\t' && c != '\n' && c != '\f' && c != ' ') return false;
  return true;
}

bool inside(const Document& doc, ElementId id, const Names& names, std::string_view tag) {
  for (auto a = doc.parent(id); a; a = doc.parent(*a))
    if (doc.el(*a).is_tag() && *names.s(doc.el(*a).tag) == tag) return true;
  return false;
}

bool inside_svg(const Document& doc, ElementId id) {
  for (auto a = doc.parent(id); a; a = doc.parent(*a))
    if (doc.el(*a).kind == ElementKind::svg) return true;
  return false;
}

// A text hole's elements are live leaves in one run of their parent's children.
bool text_run_consistent(const Document& doc, const std::vector<ElementId>& elements) {
  if (elements.empty() || elements.front() >= doc.size()) return false;
  const std::optional<ElementId> parent = doc.parent(elements.front());
  if (!parent || !doc.el(*parent).parts) return false;
  const std::vector<ElementId>& kids = doc.el(*parent).parts->children;
  auto at = std::find(kids.begin(), kids.end(), elements.front());
  if (at == kids.end() || static_cast<size_t>(kids.end() - at) < elements.size()) return false;
  for (size_t k = 0; k < elements.size(); ++k) {
    if (elements[k] >= doc.size() || at[k] != elements[k]) return false;
    if (!is_leaf_kind(doc.el(elements[k]).kind)) return false;
  }
  return true;
}

AttributeList with_attribute(AttributeList list, std::string_view key, std::string_view value) {
  auto it = std::lower_bound(list.begin(), list.end(), key,
                             [](const auto& kv, std::string_view k) { return kv.first < k; });
  if (it != list.end() && it->first == key) it->second = std::string(value);
  else list.insert(it, {std::string(key), std::string(value)});
  return list;
}

// Per change, what screening found.
struct Plan {
  patch::PropertyPatch patch;
  bool property = false;
  bool width_only = false;
  bool background_only = false;
};

struct TextSize {
  ElementId id;
  float width, height;
};

using LayerSignature = std::pair<bool, bool>;
LayerSignature layer_signature(const Document& doc, ElementId id) {
  const CssProperties& css = doc.el(id).parts->css;
  return {css.needs_layer(), css.transforms->empty()};
}

// Structural text under a kept render tree: the line box of `parent` whose children are the
// boxes of `old` gets boxes of `fresh` in their place. False when no such box is laid out in
// the document's tree (the restyle pass then rebuilds the render tree).
bool relink_line_box(Document& doc, StyleCx& cx, ElementId parent,
                     const std::vector<ElementId>& old, const std::vector<ElementId>& fresh) {
  if (fresh.empty() || !doc.layout || !doc.layout->root_render_item) return false;
  if (doc.el(parent).parts->children != fresh) return false;
  layout::Layout lx(doc, cx);
  layout::LayoutState& st = lx.st;
  if (parent >= st.element_items.size()) return false;
  std::optional<layout::RenderItemId> line_box;
  for (layout::RenderItemId item : lx.live_items(st.element_items[parent])) {
    if (lx.it(item).kind != layout::RenderItemKind::InlineContext) continue;
    const std::vector<layout::RenderItemId>& kids = st.tree.children(item);
    if (kids.size() != old.size()) continue;
    bool same = true;
    for (size_t k = 0; same && k < kids.size(); ++k)
      same = st.tree.alive(kids[k]) && lx.it(kids[k]).element == old[k];
    if (!same) continue;
    layout::RenderItemId top = item;
    while (auto up = st.tree.parent(top)) top = *up;
    if (top != *st.root_render_item) continue;
    line_box = item;
    break;
  }
  if (!line_box) return false;
  const layout::RenderItemId box = *line_box;
  const std::vector<layout::RenderItemId> gone = st.tree.children(box);
  auto unlisted = [&](std::vector<layout::RenderItemId>& list) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](layout::RenderItemId id) {
                                return std::find(gone.begin(), gone.end(), id) != gone.end();
                              }),
               list.end());
  };
  unlisted(st.relayout_list);
  unlisted(st.dirty_items);
  for (layout::RenderItemId child : st.tree.take_children(box, 0, gone.size()))
    lx.release_render_item(child);
  for (ElementId e : fresh) {
    const std::optional<layout::RenderItemId> made = lx.create_render_item(e, box);
    if (!made) ::zw::fatal("a text element gets a render item");
    st.tree.append_child(box, lx.render_init(*made));
  }
  lx.mark_layout_dirty(box);
  layout::raise_counter(st.tree_generation);
  return true;
}

}  // namespace

int32_t Document::apply_hole_changes(StyleCx& cx, const std::vector<HoleChange>& changes,
                                     bool& changed) {
  const PatchSwitches& sw = cx.switches.patch;
  // Phase 1: screening. 1-2. The cascade's generation; the one layout stamps its walks with
  // moves only when a restyle changes more than paint.
  bump_generation();
  std::vector<Plan> plans(changes.size());
  std::vector<std::pair<size_t, AttributeList>> class_flips;
  std::vector<size_t> general;
  // 3. Screen every change; a value that is not plain refuses the whole update.
  for (size_t i = 0; i < changes.size(); ++i) {
    if (changes[i].hole >= tmpl.holes.size()) continue;
    const Hole& h = tmpl.holes[changes[i].hole];
    const std::string& v = changes[i].value;
    if (v == h.value) continue;
    if (!plain_value(v)) return kRefused;
    switch (h.kind()) {
      case HoleKind::class_list: {
        if (!h.element || !sw.class_holes) return kRefused;
        const ElementId e = *h.element;
        if (!parent(e)) return kRefused;
        if (selector_scope(cx) & (kDriverSiblingSensitive | kDriverContentSensitive)) return kRefused;
        if (inside(*this, e, cx.names, "select") || !el(e).is_tag()) return kRefused;
        AttributeList next = with_attribute(el(e).parts->attributes, "class", v);
        if (!retag_allowed(cx, e, get_tag_name(cx.names, e), false, next, false))
          return kRefused;
        class_flips.emplace_back(i, std::move(next));
        continue;
      }
      case HoleKind::text: {
        if (v.empty() || blank(v) || !text_run_consistent(*this, h.elements)) return kRefused;
        const std::string parent_tag = get_tag_name(cx.names, *parent(h.elements.front()));
        if (v[0] == '\n' &&
            (parent_tag == "textarea" || parent_tag == "listing" || parent_tag == "pre"))
          return kRefused;
        general.push_back(i);
        continue;
      }
      case HoleKind::src:
      case HoleKind::svg_attribute:
        if (!h.element) return kRefused;
        general.push_back(i);
        continue;
      case HoleKind::style: {
        if (style_attributes_selectable(cx.names)) return kRefusedHard;
        if (!h.element) ::zw::fatal("a style hole has its element");
        Plan& plan = plans[i];
        if (patch::style_change_property_patch(sw, h.value, v, plan.patch)) {
          plan.property = true;
          general.push_back(i);
          continue;
        }
        plan.patch.properties.clear();
        plan.width_only = patch::style_change_is_width_only(h.value, v);
        if (plan.width_only)
          for (ElementId c : el(*h.element).parts->children)
            if (is_generated_kind(el(c).kind)) return kRefusedHard;
        plan.background_only = patch::style_change_is_background_color(sw, h.value, v);
        if (!plan.background_only && !patch::style_change_is_local(h.value, v)) return kRefused;
        general.push_back(i);
        continue;
      }
    }
  }
  // 4. Nothing to change.
  if (general.empty() && class_flips.empty()) {
    patch_state.last_patch_paint_only = true;
    return kApplied;
  }
  // 5-6. Apply the changes, noting what each one restyles.
  changed = true;
  patch::RestyleInputs in;
  std::set<ElementId> background;
  std::map<ElementId, patch::PropertyPatch> properties;
  std::vector<TextSize> text_sizes;
  bool shallow_width = sw.shallow_width_patch && class_flips.empty() && !has_svg &&
                       (!layout || layout->tabular_items.empty());
  bool keep_tree = sw.keep_tree;
  bool paint_only = sw.paint_only;
  std::vector<ElementId> class_elements;
  std::vector<ElementId> replayed;
  std::vector<LayerSignature> replayed_layers;
  // Phase 2a: class changes, replayed or re-matched.
  for (auto& [i, next] : class_flips) {
    Hole& h = tmpl.holes[changes[i].hole];
    const ElementId e = *h.element;
    const std::string& v = changes[i].value;
    class_elements.push_back(e);
    // A replay swaps the computed record at once: its layer signature is taken before.
    const LayerSignature before_flip = layer_signature(*this, e);
    const bool flipped = flip_class(cx, e, h.value, v, patch_state.patch_serial);
    if (!flipped) {
      ++patch_state.paths.retag;
      bool keeps_tree = false;
      if (apply_retag(cx, e, next, true, &keeps_tree)) {
        note_flip(e, h.value, v);
      } else {
        forget_flips(e);
        // Rules that only move boxes (sizes, margins, colours) leave the render tree as it
        // is: layout places the kept boxes again.
        if (!keeps_tree) keep_tree = false;
        else ++patch_state.paths.moving_retag;
        paint_only = false;
      }
      in.restyled.push_back(e);
    } else {
      ++patch_state.paths.replay;
      replayed.push_back(e);
      replayed_layers.push_back(before_flip);
    }
    h.value = v;
  }
  // Phase 2b: the other changes in list order.
  for (size_t i : general) {
    Hole& h = tmpl.holes[changes[i].hole];
    const std::string& v = changes[i].value;
    const Plan& plan = plans[i];
    const HoleKind kind = h.kind();
    // 1. Text into its elements as they are.
    std::vector<std::string> pieces;
    const bool in_place =
        kind == HoleKind::text && retext_in_place(cx, h.elements, std::string_view(v), pieces);
    const std::optional<ElementId> e = h.element;
    // 2. Width-only changes restyled without their subtree.
    if (!((kind == HoleKind::text && in_place) ||
          (kind == HoleKind::style && (plan.property || plan.width_only || plan.background_only))))
      shallow_width = false;
    if (shallow_width && kind == HoleKind::style && plan.width_only &&
        shallow_width_kind(el(*e).kind) && block_like(el(*e).parts->css.display) &&
        can_restyle_width_shallow(cx.names, *e))
      in.shallow_elements.insert(*e);
    // 3. The paint-only verdict so far.
    if (paint_only) {
      switch (kind) {
        case HoleKind::src: paint_only = false; break;
        case HoleKind::text: paint_only = in_place && sw.same_size_text; break;
        case HoleKind::svg_attribute: paint_only = inside_svg(*this, *e); break;
        case HoleKind::style:
          paint_only = plan.property || plan.background_only ||
                       patch::style_change_is_paint_only(h.value, v);
          break;
        case HoleKind::class_list: break;
      }
    }
    // 4. Whether the render tree keeps its shape, and background-only restyles.
    if (!in_place) {
      if (kind == HoleKind::src) {
        keep_tree = false;
      } else if (kind == HoleKind::style && !plan.property && !plan.background_only &&
                 keep_tree) {
        const StyleDisplay d = el(*e).parts->css.display;
        keep_tree = patch::tree_neutral_change(h.value, v, d == StyleDisplay::Inline,
                                               is_table_part(d));
      }
    }
    if (kind == HoleKind::style && plan.background_only && background_kind(el(*e).kind) &&
        background_color_is_local(*e))
      background.insert(*e);
    // 5. The change itself.
    h.value = v;
    switch (kind) {
      case HoleKind::text: {
        if (in_place) {
          ++patch_state.paths.text_in_place;
          for (size_t k = 0; k < pieces.size(); ++k) {
            const ElementId t = h.elements[k];
            measure_width(cx.env(), t);
            text_sizes.push_back({t, el(t).measured_width, el(t).measured_height});
            if (is_text(t)) set_text(cx, t, pieces[k]);
            in.retexted.push_back(t);
          }
          break;
        }
        // New text elements in place of the old run; the old leaves are detached and give
        // their breakers back.
        std::vector<ElementId> fresh;
        cx.container.split_text(cut_at_nul(v), [&](std::string_view piece, bool space) {
          fresh.push_back(new_text(piece, space));
        });
        const ElementId p = *parent(h.elements.front());
        if (!replace_children(p, h.elements, fresh))
          ::zw::fatal("a text hole's elements are a run of their parent's children");
        for (ElementId old : h.elements) {
          ElementData& o = el(old);
          o.parent = kNoElement;
          if (o.line_breaker != 0) cx.container.release_breaker(o.line_breaker);
          o.line_breaker = 0;
        }
        if (keep_tree) {
          if (relink_line_box(*this, cx, p, h.elements, fresh)) ++patch_state.paths.relink;
          else keep_tree = false;
        }
        h.elements = fresh;
        in.created.insert(in.created.end(), fresh.begin(), fresh.end());
        break;
      }
      case HoleKind::src:
      case HoleKind::svg_attribute: {
        const bool src = kind == HoleKind::src;
        const std::string_view name = src ? std::string_view("src") : h.attribute;
        const std::string tag = get_tag_name(cx.names, *e);
        const bool accepted = cx.container.accept_element(tag, !src, *e);
        set_attr(cx.names, *e, name, accepted ? std::string_view(v) : std::string_view());
        if (src && el(*e).kind == ElementKind::image) update_src(*e);
        in.restyled.push_back(*e);
        break;
      }
      case HoleKind::style:
        set_attr(cx.names, *e, "style", v);
        in.restyled.push_back(*e);
        if (plan.property && is_tag_kind(el(*e).kind) && !(has_svg && inside_svg(*this, *e)))
          properties[*e] = plan.patch;
        break;
      case HoleKind::class_list: break;
    }
  }
  // Phase 3. 1. The layer signatures, replayed elements included: a replay may start or stop
  // a layer as the first switch did.
  std::vector<ElementId> signed_elements = in.restyled;
  signed_elements.insert(signed_elements.end(), replayed.begin(), replayed.end());
  std::vector<LayerSignature> layers;
  if (paint_only) {
    for (ElementId id : in.restyled) layers.push_back(layer_signature(*this, id));
    layers.insert(layers.end(), replayed_layers.begin(), replayed_layers.end());
  }
  // 2. The fast-path sets lose elements restyled in full.
  for (ElementId id : class_elements) {
    background.erase(id);
    properties.erase(id);
  }
  std::map<ElementId, int> times;
  for (ElementId id : in.restyled) ++times[id];
  for (const auto& [id, n] : times)
    if (n > 1) {
      background.erase(id);
      properties.erase(id);
      in.shallow_elements.erase(id);
    }
  for (const auto* list : {&in.restyled, &in.created, &in.retexted})
    for (ElementId id : *list)
      for (auto a = parent(id); a; a = parent(*a)) {
        background.erase(*a);
        properties.erase(*a);
      }
  // Layout writes a replaced element's line height (its margin-box height) into its computed
  // record, and a restyle computes it again from the font: after a paint-only patch no layout
  // writes it back, so the laid-out values of the replaced elements below the restyled ones
  // are kept.
  std::vector<std::pair<ElementId, float>> replaced_lines;
  if (paint_only && layout) {
    std::vector<ElementId> walk;
    for (ElementId id : in.restyled)
      if (!properties.count(id) && !background.count(id)) walk.push_back(id);
    std::vector<bool> seen(size(), false);
    while (!walk.empty()) {
      const ElementId id = walk.back();
      walk.pop_back();
      if (seen[id] || !el(id).parts) continue;
      seen[id] = true;
      if (el(id).kind == ElementKind::image || el(id).kind == ElementKind::svg)
        replaced_lines.emplace_back(id, el(id).parts->css.line_height_px);
      walk.insert(walk.end(), el(id).parts->children.begin(), el(id).parts->children.end());
    }
  }
  // 3-4. Restyle what the changes touched.
  if (!(shallow_width && keep_tree && in.created.empty())) in.shallow_elements.clear();
  in.keep_tree = keep_tree;
  patch_state.paths.property_patch += properties.size();
  patch_state.paths.background_only += background.size();
  patch_state.paths.shallow_width += in.shallow_elements.size();
  in.background_elements = &background;
  in.property_patches = &properties;
  patch::restyle_after_patch(*this, cx, in);
  // 5. Paint only when no text changed its size and no element its layering.
  bool verdict = paint_only;
  for (size_t k = 0; verdict && k < text_sizes.size(); ++k) {
    const TextSize& t = text_sizes[k];
    measure_width(cx.env(), t.id);
    verdict = std::fabs(el(t.id).measured_width - t.width) < 0.0001f &&
              std::fabs(el(t.id).measured_height - t.height) < 0.0001f;
  }
  for (size_t k = 0; verdict && k < signed_elements.size(); ++k)
    verdict = layers[k] == layer_signature(*this, signed_elements[k]);
  verdict = verdict && keep_tree;
  if (verdict)
    for (const auto& [id, line] : replaced_lines) el(id).parts->css.line_height_px = line;
  // 6. Record the verdict; a tree that moves forgets its positions.
  patch_state.last_patch_paint_only = verdict;
  if (!verdict && keep_tree) forget_positions(cx);
  return kApplied;
}

}  // namespace vellum
