#pragma once
// The new values the renderer hands to an updatable document: a value for one hole, named by
// the element that carries it (an attribute hole's element, a text hole's parent), and a new
// style attribute text, named by its element.

#include <optional>
#include <string>

#include "vellum/container/records.h"

namespace vellum {

struct HoleValue {
  std::string name;  // the hole's attribute name; ignored for text values
  std::string value;
  std::optional<ElementId> element;
  bool text = false;
};

struct StyleHoleValue {
  std::optional<ElementId> element;
  std::string style;
};

}  // namespace vellum
