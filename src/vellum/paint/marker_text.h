#pragma once
// The number text of a list marker: what a counter-style marker shows for an item's index, read
// by the painter and by the inline layout, which sets an inside marker's text before the line.

#include <cstdint>
#include <string>

#include "vellum/css/css_values.h"

namespace vellum::paint {

// The number text of a list marker type without its full stop; empty for the shapes and the
// systems the container paints itself.
std::string get_list_marker_text(ListStyleType type, int32_t index);

}  // namespace vellum::paint
