// The restyle after a patch and its in-place updates.
#include "vellum/patch/restyle.h"

#include <algorithm>

#include "vellum/css/css_parser.h"
#include "vellum/css/css_transform.h"
#include "vellum/document/style_link.h"
#include "vellum/layout/layout.h"
#include "vellum/patch/predicates.h"
#include "vellum/style/get.h"
#include "vellum/style/property_ids.h"

namespace vellum::patch {

namespace {

// Layout (0x04) and paint (0x10) containment: with a transform, what makes a box the containing
// block of its positioned descendants.
constexpr uint32_t kContainsPositioned = 0x04u | 0x10u;

// What the positioned-box filing of layout reads of one element.
struct PositionRole {
  ElementId id = kNoElement;
  ElementPosition position = ElementPosition::Static;
  bool transformed = false;
  uint32_t contain = 0;
  friend bool operator==(const PositionRole&, const PositionRole&) = default;
};

PositionRole role_of(const Document& doc, ElementId id) {
  const CssProperties& p = doc.el(id).parts->css;
  return PositionRole{id, p.position, !p.transforms->empty(), p.contain & kContainsPositioned};
}

bool is_form_control(ElementKind k) { return k >= ElementKind::input && k <= ElementKind::meter; }

// Whether an update of the element may count as one that painting alone reads, as the cascade
// decides it: a laid-out element whose layout is not already stale, not a form control.
bool may_be_paint_only(const Document& doc, const StyleCx& cx, ElementId id) {
  const ElementData& e = doc.el(id);
  return cx.switches.paint_only_restyle && doc.layout && !e.parts->layout_dirty &&
         !is_form_control(e.kind);
}

// The end of an in-place update, as the cascade ends: a new style number, and either a note for
// painting (only painted fields changed since `before`) or a new style generation with the
// layout marked dirty.
void end_in_place_update(Document& doc, StyleCx& cx, ElementId id, const CssProperties& before) {
  const bool paint_candidate = may_be_paint_only(doc, cx, id);
  CssProperties& css = doc.el(id).parts->css;
  if (doc.style_numbers == UINT64_MAX) ::zw::fatal("the style number does not overflow");
  css.style_number = ++doc.style_numbers;
  if (paint_candidate && !css_properties::changes_beyond_paint(before, css)) {
    doc.note_restyled_for_paint(id);
    return;
  }
  if (doc.style_generation == UINT64_MAX) ::zw::fatal("the style generation does not overflow");
  ++doc.style_generation;
  doc.mark_element_layout_dirty(cx, id);
}

// Whether a proper ancestor of the element is changed and restyled with its subtree.
bool under_deep_change(const Document& doc, ElementId id, const std::vector<ElementId>& changed,
                       const std::set<ElementId>& shallow) {
  for (ElementId at = doc.el(id).parent; at != kNoElement; at = doc.el(at).parent)
    if (std::binary_search(changed.begin(), changed.end(), at) && !shallow.count(at)) return true;
  return false;
}

// The element and, with `deep`, its subtree's tag elements, depth first.
void record_roles(const Document& doc, ElementId root, bool deep, std::vector<PositionRole>& out) {
  std::vector<ElementId> stack{root};
  while (!stack.empty()) {
    const ElementId at = stack.back();
    stack.pop_back();
    const ElementData& e = doc.el(at);
    if (!e.is_tag()) continue;
    out.push_back(role_of(doc, at));
    if (!deep && at == root) continue;
    const std::vector<ElementId>& kids = e.parts->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

// Whether a direct child element declares one of the properties as inherit (its whole block:
// a rule's inherit makes it follow the new value as much as its style attribute's).
bool child_inherits(const Document& doc, ElementId id, const std::vector<StringId>& properties) {
  for (ElementId c : doc.el(id).parts->children) {
    const ElementData& ce = doc.el(c);
    if (!ce.is_tag()) continue;
    for (StringId p : properties) {
      const ParsedValue* v = ce.parts->style.find(p);
      if (v != nullptr && v->is(ParsedValueKind::Inherit)) return true;
    }
  }
  return false;
}

// The declarations of a patch text, parsed into a block of their own (the host's declaration
// filter applies).
Style parse_patch_block(StyleCx& cx, const std::vector<StringId>& properties,
                        std::string_view text) {
  Style block;
  // A single transform declaration skips the general parser when the fast tokenizer reads it.
  constexpr std::string_view kTransform = "transform:";
  if (properties.size() == 1 && properties[0] == props::transform && text.size() > 11 &&
      text.substr(0, kTransform.size()) == kTransform && text.back() == ';') {
    CssTokens tokens;
    const std::string_view value =
        text.substr(kTransform.size(), text.size() - kTransform.size() - 1);
    if (css_effects::fast_transform_tokens(value, tokens)) {
      if (cx.container.accept_declaration("transform", tokens))
        block.parse_property(cx.names, props::transform, tokens, "", false, &cx.container);
      return block;
    }
  }
  block.add_declarations(
      cx.names,
      css_parser::normalize(text, css_parser::kComponentize | css_parser::kRemoveWhitespace), "",
      &cx.container);
  return block;
}

}  // namespace

void restore_base_style(Document& doc, ElementId id) {
  TagParts* parts = doc.el(id).parts;
  if (parts == nullptr || !parts->style_cached) return;
  parts->style = parts->base_style;
  parts->style_cached = false;
}

namespace {

// patch_inline_properties, calling `before_full_restyle` when the element is about to be
// restyled in full with its subtree.
template <typename Hook>
bool patch_in_place(Document& doc, StyleCx& cx, ElementId id,
                    const std::vector<StringId>& properties, std::string_view text,
                    Hook&& before_full_restyle) {
  ElementData& e = doc.el(id);
  if (!e.is_tag()) return false;
  TagParts& parts = *e.parts;
  // 1. An element of the markup whose last full cascade left its base copy.
  if (parts.anonymous || !parts.style_cached) return false;
  // 2. Nothing that var() substitution would have to see again.
  if (holds_var(doc, id)) return false;
  // 3. A child that inherits a patched property would have to follow it.
  if (!properties.empty() && child_inherits(doc, id, properties)) return false;
  // 4. The new declarations.
  Style block = parse_patch_block(cx, properties, cut_at_nul(text));
  // 5. The patched properties and their raw copies.
  std::vector<StringId> replaced;
  for (StringId p : properties) {
    replaced.push_back(p);
    const StringId raw = raw_declaration_id(cx.names, p);
    if (raw != kEmptyName) replaced.push_back(raw);
  }
  // 6. Only those, and no var().
  if (block.has_var_property() || !block.declares_only(replaced)) return false;
  // 7. The block's declarations of those properties come from the patch, else from the base;
  // their computed values alone are computed again.
  CssProperties original = parts.css;
  const bool layered = parts.css.needs_layer();
  const bool transformed = !parts.css.transforms->empty();
  parts.style.replace_properties(replaced, parts.base_style, block);
  parts.own_declarations = true;
  Get g = Get::make(doc, cx, id);
  for (StringId p : properties) {
    if (p == props::opacity) parts.css.compute_opacity(g);
    else if (p == props::transform) parts.css.compute_transform(g);
    else parts.css.compute_background_color(g);
  }
  // 8. An element that starts or stops forming a layer is restyled in full, from its record
  // before the patch, so that the cascade sees what changed (a new containing block for
  // positioned descendants, a layout to redo).
  if (parts.css.needs_layer() != layered || parts.css.transforms->empty() == transformed) {
    parts.css = std::move(original);
    before_full_restyle();
    restore_base_style(doc, id);
    doc.compute_styles(cx, id, true);
    return true;
  }
  // 9. Finish the update in place.
  end_in_place_update(doc, cx, id, original);
  return true;
}

}  // namespace

bool patch_inline_properties(Document& doc, StyleCx& cx, ElementId id,
                             const std::vector<StringId>& properties, std::string_view text) {
  return patch_in_place(doc, cx, id, properties, text, [] {});
}

void compute_background_style(Document& doc, StyleCx& cx, ElementId id) {
  ElementData& e = doc.el(id);
  if (!e.is_tag()) return;
  TagParts& parts = *e.parts;
  const CssProperties before = parts.css;
  // 2. The style attribute's current text over the base block: a held base is put back first,
  // so a declaration the new text no longer makes does not survive.
  if (parts.style_cached) {
    parts.style = parts.base_style;
  } else {
    parts.base_style = parts.style;
    parts.style_cached = true;
  }
  if (std::optional<std::string_view> attr = doc.get_attr(id, "style"))
    parts.style.add_text(cx.names, cx.cache, cut_at_nul(*attr), "", &cx.container);
  // 3. var() against the parent's custom properties.
  {
    Style block = std::move(parts.style);
    parts.style = Style();
    ElementVars vars(doc, e.parent_id(), &cx.container);
    block.subst_vars(cx.names, vars);
    parts.style = std::move(block);
  }
  // 4. The background colour alone.
  Get g = Get::make(doc, cx, id);
  parts.css.compute_background_color(g);
  // 5. Finish the update in place.
  end_in_place_update(doc, cx, id, before);
}

void restyle_after_patch(Document& doc, StyleCx& cx, const RestyleInputs& in) {
  // 1. A new style generation for the cascade; shared records are from an older one.
  doc.bump_generation();
  doc.share_cache.clear();
  // 2. Every changed element once, in id order.
  std::vector<ElementId> changed;
  changed.reserve(in.restyled.size() + in.created.size() + in.retexted.size());
  for (const auto* list : {&in.restyled, &in.created, &in.retexted})
    changed.insert(changed.end(), list->begin(), list->end());
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  // 3. In-place patches of elements that no deep restyle covers; every other restyled tag
  // element starts again from its base block.
  std::map<ElementId, const PropertyPatch*> in_place;
  for (ElementId id : in.restyled) {
    const PropertyPatch* patch = nullptr;
    if (in.property_patches) {
      auto it = in.property_patches->find(id);
      if (it != in.property_patches->end()) patch = &it->second;
    }
    if (patch && !under_deep_change(doc, id, changed, in.shallow_elements))
      in_place.emplace(id, patch);
    else if (doc.el(id).is_tag())
      restore_base_style(doc, id);
  }
  // 4. Whether layout's positioned-box stamp is current.
  layout::LayoutState* st = doc.layout.get();
  const bool stamps_current = in.keep_tree && in.created.empty() && st != nullptr &&
                              st->positioned_generations[1] == doc.style_generation &&
                              st->positioned_generations[0] == st->tree_generation;
  // 5. The roots: changed elements under no deeply restyled changed ancestor, each once.
  std::vector<ElementId> roots;
  std::vector<bool> seen(doc.size(), false);
  for (const auto* list : {&in.restyled, &in.created, &in.retexted})
    for (ElementId id : *list) {
      if (under_deep_change(doc, id, changed, in.shallow_elements) || seen[id]) continue;
      seen[id] = true;
      roots.push_back(id);
    }
  // 6. What the positioned-box filing reads, before: a shallow root alone, any other root with
  // its subtree. The subtree of a root patched in place is recorded only when the patch turns
  // into a full restyle (until then nothing below the root changes), which spares a walk of the
  // subtree on the fast path.
  std::vector<PositionRole> roles_before;
  std::vector<bool> deep_root(doc.size(), false);
  for (ElementId id : roots)
    deep_root[id] = !in.shallow_elements.count(id) && !in_place.count(id);
  if (stamps_current)
    for (ElementId id : roots) record_roles(doc, id, deep_root[id], roles_before);
  // 7. Each root.
  const uint64_t generation_before = doc.style_generation;
  for (ElementId id : roots) {
    const bool tag = doc.el(id).is_tag();
    auto patched = in_place.find(id);
    if (tag && patched != in_place.end()) {
      // Before a full restyle the subtree (without the root, already recorded) joins the record.
      auto record_subtree = [&] {
        if (deep_root[id]) return;
        deep_root[id] = true;
        if (!stamps_current) return;
        for (ElementId c : doc.el(id).parts->children) record_roles(doc, c, true, roles_before);
      };
      if (!patch_in_place(doc, cx, id, patched->second->properties,
                          patched->second->declarations, record_subtree)) {
        record_subtree();
        restore_base_style(doc, id);
        doc.compute_styles(cx, id, true);
      }
    } else if (tag && in.background_elements && in.background_elements->count(id)) {
      compute_background_style(doc, cx, id);
    } else {
      doc.compute_styles(cx, id, !in.shallow_elements.count(id));
    }
  }
  // 8. No box changed its role for the positioned walk: the walk's stamp is carried over.
  if (stamps_current) {
    std::vector<PositionRole> roles_after;
    for (ElementId id : roots) record_roles(doc, id, deep_root[id], roles_after);
    // Roots are disjoint subtrees, so each element is recorded once: compared by element.
    auto by_element = [](const PositionRole& a, const PositionRole& b) { return a.id < b.id; };
    std::sort(roles_before.begin(), roles_before.end(), by_element);
    std::sort(roles_after.begin(), roles_after.end(), by_element);
    if (roles_after == roles_before) st->positioned_generations[1] = doc.style_generation;
  }
  // 9. The render tree is kept as it is; layout learns which subtrees' styles changed.
  if (in.keep_tree && st != nullptr && st->root_render_item) {
    if (in.created.empty()) layout::Layout::note_restyled_subtrees(doc, generation_before, roots);
    return;
  }
  // 10. Rebuilt, after the pending releases.
  layout::Layout(doc, cx).recreate_render_tree_after_patch();
  doc.render_tree_rebuilt();
}

}  // namespace vellum::patch
