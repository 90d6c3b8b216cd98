#pragma once
// Text dumps of a layout document for tools and tests: its element records (with each tag
// element's box fields when styled) and its render tree's boxes. With `ids` false no element id
// appears (elements in document order from the root, indented by depth, no class ids), so two
// documents of the same page built by different histories (patched in place, built afresh) dump
// the same text.

#include <string>

#include "vellum/document/document.h"
#include "vellum/layout/layout.h"

namespace vellum::page_dump {

// Text with quotes, backslashes and control bytes escaped, on one line, in double quotes.
std::string quoted(std::string_view s);
// A number with at most two decimals, trailing zeros dropped, never "-0".
std::string number(float v);

// One line per element: id, kind, tag, attributes, class ids and leaf text (with `ids` false:
// depth indentation, kind, tag, attributes and leaf text); with `styles` each tag element's line
// is followed by its box fields (css_properties::describe_box).
std::string elements(const Document& doc, const Names& names, bool styles, bool ids = true);

// One line per box of the render tree, depth first and indented by depth: kind, element id (not
// with `ids` false) and tag or quoted text, the content box in document coordinates and the
// margins; then "size:" and the document size.
std::string boxes(Document& doc, layout::Layout& lx, const Names& names, bool ids = true);

}  // namespace vellum::page_dump
