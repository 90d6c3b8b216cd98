#pragma once
// DocumentElements: the layout document as the selector matcher's element view (the
// SelectElements shape of vellum/style/matcher.h). It reads element records only.

#include <optional>
#include <span>
#include <string_view>

#include "vellum/document/document.h"

namespace vellum {

class DocumentElements {
 public:
  DocumentElements(const Document& doc, const Names& names) : doc_(doc), names_(names) {}

  bool is_element(ElementId e) const { return doc_.el(e).is_tag(); }
  StringId tag(ElementId e) const {
    const ElementData& d = doc_.el(e);
    return has_tag_parts(d.kind) ? d.tag : kEmptyName;
  }
  StringId id_of(ElementId e) const { return doc_.el(e).id; }
  std::span<const StringId> classes(ElementId e) const {
    const ElementData& d = doc_.el(e);
    if (d.parts == nullptr) return {};
    return d.parts->class_ids;
  }
  // The attribute named by an interned name; none for non-elements.
  std::optional<std::string_view> attr(ElementId e, StringId name) const;
  bool has_pseudo_class(ElementId e, StringId name) const;
  std::optional<ElementId> parent(ElementId e) const { return doc_.el(e).parent_id(); }
  std::span<const ElementId> children(ElementId e) const {
    const ElementData& d = doc_.el(e);
    if (d.parts == nullptr) return {};
    return d.parts->children;
  }
  // Text nodes: leaves whose display is inline-text (comments too until the document gives
  // them another display).
  bool is_text(ElementId e) const {
    const ElementData& d = doc_.el(e);
    return is_leaf_kind(d.kind) && d.leaf_display == StyleDisplay::InlineText;
  }
  bool is_comment(ElementId e) const { return doc_.el(e).kind == ElementKind::comment; }
  bool is_generated_before(ElementId e) const {
    const ElementData& d = doc_.el(e);
    return d.kind == ElementKind::generated_before || (d.is_tag() && d.tag == name_ids::generated_before);
  }
  bool is_generated_after(ElementId e) const {
    const ElementData& d = doc_.el(e);
    return d.kind == ElementKind::generated_after || (d.is_tag() && d.tag == name_ids::generated_after);
  }
  bool is_document_language(std::string_view text) const {
    return text == doc_.language || text == doc_.culture;
  }

 private:
  const Document& doc_;
  const Names& names_;
};

}  // namespace vellum
