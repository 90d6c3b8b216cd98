/*
 * Answers questions about svg content by handing them to the document, the selector matcher and
 * the layout code. Attribute and style questions first pass carries_attributes, so elements
 * without parts or a tag get none or false. Nothing is remembered between calls: select_one parses
 * its selector anew and placement builds a Layout for its one question.
 */
#include "vellum/paint/svg_elements.h"

#include "vellum/css/css_selector.h"
#include "vellum/document/select_elements.h"
#include "vellum/layout/layout.h"
#include "vellum/style/matcher.h"

namespace vellum::paint {
namespace {

// Script, style, text and whitespace elements have no attributes or style for SVG code.
bool carries_attributes(const ElementData& d) {
  // The test of parts comes first and must stay: has_own_property reads parts->style as soon as
  // this returns true.
  return d.parts && d.is_tag() && d.kind != ElementKind::script && d.kind != ElementKind::style;
}

// Quirks mode compares class names and ids in selectors without regard to case, so the parser
// needs the document's mode.
DocumentMode mode_of(const Document& doc) {
  switch (doc.quirks) {
    case 1: return DocumentMode::Quirks;
    case 2: return DocumentMode::LimitedQuirks;
    default: return DocumentMode::NoQuirks;
  }
}

}  // namespace

std::optional<ElementId> DocSvg::select_one(ElementId root, std::string_view selector) {
  const std::optional<CssSelector> s = CssSelector::parse(cx_.names, selector, mode_of(doc_));
  if (!s) return std::nullopt;
  DocumentElements view(doc_, cx_.names);
  Matcher<DocumentElements> m(view, doc_.match_names(cx_.names), nullptr,
                              cx_.switches.descendant_prune, cx_.switches.sibling_index);
  return m.find_first(root, *s);
}

bool DocSvg::has_own_property(ElementId e, StringId property) const {
  const ElementData& d = doc_.el(e);
  return carries_attributes(d) && d.parts->style.has(property);
}

std::optional<std::string_view> DocSvg::get_attr(ElementId e, std::string_view name) const {
  if (!carries_attributes(doc_.el(e))) return std::nullopt;
  return doc_.get_attr(e, name);
}

std::string DocSvg::tag_name(ElementId e) const { return doc_.get_tag_name(cx_.names, e); }

Position DocSvg::placement(ElementId e) { return layout::Layout(doc_, cx_).element_placement(e); }

}  // namespace vellum::paint
