#pragma once
// Style: a declaration block, the element's own declarations (its style attribute and what code
// added). The style computation fills and reads it; until then the block only says whether it
// holds anything.

#include <cstdint>
#include <string>
#include <vector>

#include "vellum/names/string_id.h"

namespace vellum {

// One declared property as text; the style computation replaces this with parsed values.
struct StyleDeclaration {
  StringId name = kEmptyName;
  std::string value;
  bool important = false;
};

struct Style {
  std::vector<StyleDeclaration> declarations;
  bool empty() const { return declarations.empty(); }
};

}  // namespace vellum
