// The patch predicates: does a selector test the style attribute, may a background colour or a
// width change be applied to one element alone.
#include "vellum/patch/predicates.h"

#include "vellum/style/property_ids.h"

namespace vellum::patch {

namespace {

bool equal_ascii_caseless(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool contains_var_call(std::string_view text) {
  for (size_t i = 0; i + 4 <= text.size(); ++i)
    if (equal_ascii_caseless(text.substr(i, 4), "var(")) return true;
  return false;
}

// Whether a block declares the property as inherit.
bool declares_inherit(const Style& block, StringId property) {
  const ParsedValue* v = block.find(property);
  return v != nullptr && v->is(ParsedValueKind::Inherit);
}

// A declared width of a plain px or percentage length, without calc().
bool plain_width(const Style& block) {
  const ParsedValue* v = block.find(props::width);
  if (v == nullptr || !v->is(ParsedValueKind::Length)) return false;
  const CssLength& l = v->length_value();
  if (l.is_predefined() || l.calc()) return false;
  return l.units() == CssUnits::Px || l.units() == CssUnits::Percentage;
}

}  // namespace

bool selector_tests_style_attribute(const Names& names, const CssSelector& selector) {
  // Argument lists nest; an explicit stack keeps hostile nesting off the call stack.
  std::vector<const CssSelector*> pending{&selector};
  while (!pending.empty()) {
    const CssSelector* complex = pending.back();
    pending.pop_back();
    // 1-3. Each compound from the subject leftwards, each condition in order.
    for (const CssSelector* s = complex; s != nullptr; s = s->left.get()) {
      for (const CssAttributeSelector& item : s->right.attrs) {
        if (item.kind == SelectorKind::Attribute && equal_ascii_caseless(*names.s(item.name), "style"))
          return true;
        if (item.selector_list)
          for (const auto& inner : *item.selector_list)
            if (inner) pending.push_back(inner.get());
      }
    }
  }
  return false;
}

bool holds_var(const Document& doc, ElementId id) {
  const ElementData& e = doc.el(id);
  if (e.parts == nullptr) return false;
  if (e.parts->style.has_var_property() || e.parts->base_style.has_var_property()) return true;
  const std::optional<std::string_view> attr = doc.get_attr(id, "style");
  return attr && contains_var_call(cut_at_nul(*attr));
}

}  // namespace vellum::patch

namespace vellum {

bool Document::style_attributes_selectable(const Names& names) {
  // 1. The remembered answer.
  if (patch_state.style_attribute_memo != Memo::unknown)
    return patch_state.style_attribute_memo == Memo::yes;
  // 2-3. Every selector of the three sheets once.
  bool found = false;
  for (SheetOrigin o : {SheetOrigin::master, SheetOrigin::author, SheetOrigin::user}) {
    for (const auto& s : sheets[sheet_slot(o)].selectors)
      if (s && patch::selector_tests_style_attribute(names, *s)) {
        found = true;
        break;
      }
    if (found) break;
  }
  patch_state.style_attribute_memo = found ? Memo::yes : Memo::no;
  return found;
}

bool Document::background_color_is_local(ElementId id) const {
  const ElementData& e = el(id);
  // 1. Only an element of the markup.
  if (e.parts == nullptr || e.parts->anonymous) return false;
  // 2. A child that inherits the colour would have to follow it; the child's whole block is
  // read, so a rule's inherit counts as well as its style attribute's.
  for (ElementId c : e.parts->children) {
    const ElementData& ce = el(c);
    if (ce.is_tag() && patch::declares_inherit(ce.parts->style, props::background_color)) return false;
  }
  // 3. Otherwise the colour stays with the element.
  return true;
}

bool Document::can_restyle_width_shallow(const Names& names, ElementId id) const {
  const ElementData& e = el(id);
  if (!e.is_tag()) return false;
  const TagParts& parts = *e.parts;
  // 1. A computed, unhovered element of the markup.
  if (parts.anonymous || !parts.style_cached || !parts.pseudo_classes.empty()) return false;
  // 2-3. Nothing a child could read through a custom property.
  if (patch::holds_var(*this, id)) return false;
  if (parts.style.declares_custom_property(names) ||
      parts.base_style.declares_custom_property(names))
    return false;
  // 4. A plain width.
  if (!patch::plain_width(parts.style)) return false;
  // 5. Children that do not follow the element's width through their styles.
  for (ElementId c : parts.children) {
    const ElementData& ce = el(c);
    if (!ce.is_tag()) continue;
    if (ce.tag == name_ids::generated_before || ce.tag == name_ids::generated_after) return false;
    if (ce.parts->anonymous) return false;
    if (patch::declares_inherit(ce.parts->style, props::width)) return false;
    if (patch::holds_var(*this, c)) return false;
  }
  return true;
}

}  // namespace vellum
