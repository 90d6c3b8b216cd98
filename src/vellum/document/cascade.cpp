// Document::cascade_element: an element's computed style from its matched rules and its style
// attribute, with var() substitution and style sharing between elements whose inputs are equal.
#include <algorithm>
#include <optional>

#include "vellum/document/style_link.h"
#include "vellum/style/declaration_cache.h"
#include "vellum/style/get.h"

namespace vellum {

namespace {

bool starts_with_data(std::string_view name) { return name.substr(0, 5) == "data-"; }

// Whether the element may take, and give, a shared computed style: no state, no inline style,
// no var(), no declarations of its own and no attribute a selector could tell apart.
bool may_share(Document& doc, const StyleCx& cx, const ElementData& e) {
  if (!cx.switches.style_sharing) return false;
  const TagParts& parts = *e.parts;
  if (parts.anonymous || parts.own_declarations || !parts.pseudo_classes.empty()) return false;
  // Generated elements take their blocks from their parent's rules, which their own records
  // do not list.
  if (is_generated_kind(e.kind)) return false;
  for (const auto& [name, value] : parts.attributes)
    if (name == "style") return false;
  if (parts.style.has_var_property()) return false;
  const bool ids = doc.ids_selectable(cx);
  if (e.id != kEmptyName && ids) return false;
  for (const auto& [name, value] : parts.attributes) {
    if (name == "class" || starts_with_data(name)) continue;
    if (name == "id" && !ids) continue;
    return false;
  }
  return true;
}

// The sharing key: the parent's style number, the tag, and per matched rule its sheet and order
// with whether it applies now.
StyleShareCache::Key share_key(const Document& doc, const ElementData& e) {
  StyleShareCache::Key key;
  key.reserve(2 + e.parts->matched_rules.size());
  const ElementData* parent = e.parent == kNoElement ? nullptr : &doc.el(e.parent);
  key.push_back(parent && parent->parts ? parent->parts->css.style_number : 0);
  key.push_back(e.tag);
  for (const MatchedRule& r : e.parts->matched_rules) {
    const uint64_t rule = (static_cast<uint64_t>(r.selector->sheet_value) << 32) |
                          static_cast<uint32_t>(r.selector->order);
    // The "applies now" mark goes into a bit the rule key never uses (sheet values are 0 to 2).
    key.push_back(rule | (r.applies ? 0 : (uint64_t{1} << 63)));
  }
  return key;
}

}  // namespace

void Document::cascade_element(StyleCx& cx, ElementId id) {
  ElementData& e = el(id);
  ZW_ASSERT(e.parts != nullptr, "a cascaded element has tag parts");
  // A laid-out element keeps its old record until the new one shows whether its layout went
  // stale (form controls, whose look depends on their colours, always mark it).
  std::optional<CssProperties> before;
  if (cx.switches.paint_only_restyle && layout && !e.parts->layout_dirty &&
      !(e.kind >= ElementKind::input && e.kind <= ElementKind::meter))
    before = e.parts->css;
  [&] {
    // 3-4. Style sharing.
    const bool share = may_share(*this, cx, e);
    StyleShareCache::Key key;
    if (share) {
      key = share_key(*this, e);
      if (const CssProperties* cached = share_cache.find(key)) {
        e.parts->css = *cached;
        return;
      }
    }
    // 5. The style attribute, after the rules' declarations.
    if (std::optional<std::string_view> inline_style = get_attr(id, "style")) {
      if (!e.parts->style_cached) {
        e.parts->base_style = e.parts->style;
        e.parts->style_cached = true;
      }
      e.parts->style.add_text(cx.names, cx.cache, *inline_style, "", &cx.container);
    }
    // 6. var() substitution against the parent's custom properties.
    {
      Style block = std::move(e.parts->style);
      e.parts->style = Style();
      ElementVars vars(*this, e.parent_id(), &cx.container);
      block.subst_vars(cx.names, vars);
      e.parts->style = std::move(block);
    }
    // 7. The computation, with the default record in the element's slot meanwhile.
    CssProperties record = std::move(e.parts->css);
    e.parts->css = CssProperties();
    Get g = Get::make(*this, cx, id);
    record.compute(g);
    // 8. A new style number; 64 bits, so numbers are never reused.
    if (style_numbers == UINT64_MAX) ::zw::fatal("the style number does not overflow");
    record.style_number = ++style_numbers;
    // 9. Shared with later equal elements.
    if (share) share_cache.insert(std::move(key), record);
    // 10. The record is the element's.
    el(id).parts->css = std::move(record);
  }();
  if (before && !css_properties::changes_beyond_paint(*before, el(id).parts->css)) {
    note_restyled_for_paint(id);
    return;
  }
  // 1. A new style generation for layout.
  if (style_generation == UINT64_MAX) ::zw::fatal("the style generation does not overflow");
  ++style_generation;
  // 2. Every other cascade marks the layout dirty.
  mark_element_layout_dirty(cx, id);
}

}  // namespace vellum
