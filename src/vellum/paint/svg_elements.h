#pragma once
// The questions that SVG code and the document bridge ask about the elements of an svg's
// content: the first element that a selector finds, whether a CSS property is declared on an
// element, attribute texts, tag names and placements. DocSvg answers them over one document
// and the style context of the current pass; it holds both by reference and owns nothing.

#include <optional>
#include <string>
#include <string_view>

#include "vellum/document/document.h"

namespace vellum::paint {

class SvgElements {
 public:
  virtual ~SvgElements() = default;
  // The first element in document order of root's subtree (root included) that the selector
  // matches; none when the selector does not parse or nothing matches.
  virtual std::optional<ElementId> select_one(ElementId root, std::string_view selector) = 0;
  // Whether the element's own declared style sets the property; false for script, style, text
  // and whitespace elements.
  virtual bool has_own_property(ElementId e, StringId property) const = 0;
  // The attribute's text by lower-case name; none for elements that carry no attributes here.
  virtual std::optional<std::string_view> get_attr(ElementId e, std::string_view name) const = 0;
  virtual std::string tag_name(ElementId e) const = 0;
  // The element's placement as hit testing reports it.
  virtual Position placement(ElementId e) = 0;
};

class DocSvg final : public SvgElements {
 public:
  DocSvg(Document& doc, StyleCx& cx) : doc_(doc), cx_(cx) {}

  std::optional<ElementId> select_one(ElementId root, std::string_view selector) override;
  bool has_own_property(ElementId e, StringId property) const override;
  std::optional<std::string_view> get_attr(ElementId e, std::string_view name) const override;
  std::string tag_name(ElementId e) const override;
  Position placement(ElementId e) override;

 private:
  Document& doc_;
  StyleCx& cx_;
};

}  // namespace vellum::paint
