#pragma once
// The template of an updatable document: its markup cut into static segments and holes, the
// stretches (class, style, src and SVG geometry attribute values, text runs) whose content may
// later change without the document being rebuilt. While a document is a template, the
// segments and the holes' values joined in order give back its markup byte for byte.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vellum/container/records.h"

namespace vellum {

// The kinds of holes, by what they fill: a run of text, an image source, a class list, an SVG
// presentation attribute or a style attribute.
enum class HoleKind : uint8_t { text, src, class_list, svg_attribute, style };

struct Hole {
  std::optional<uint64_t> node;  // the Text node, or the Element node carrying the attribute
  std::string name;              // attribute name; empty for a text hole
  std::string attribute;         // the name again for an SVG attribute hole
  std::string value;             // current content
  std::vector<ElementId> elements;  // a text hole's elements
  std::optional<ElementId> element;  // an attribute hole's element
  bool text_hole = false;
  bool src_hole = false;
  bool class_hole = false;
  uint8_t quote = 0;

  HoleKind kind() const {
    if (text_hole) return HoleKind::text;
    if (src_hole) return HoleKind::src;
    if (class_hole) return HoleKind::class_list;
    return attribute.empty() ? HoleKind::style : HoleKind::svg_attribute;
  }
};

struct Template {
  std::vector<std::string> segments;
  std::vector<Hole> holes;
  std::map<uint64_t, std::vector<uint64_t>> holes_by_node;
  bool is_template = false;
  std::string kept_css;

  // The segments and hole values joined, when the template is valid.
  std::optional<std::string> html() const;
};

}  // namespace vellum
