#pragma once
// Helpers of the document rebuild that need no core.

#include <cstdint>
#include <string_view>

#include "shadow/document.h"

namespace zwidget_renderer {

// Whether markup uses viewport units: a digit or "." followed (directly or through one of "d",
// "l", "s") by "v" and then "h", "w", "min" or "max", case-insensitively, with no further letter.
bool uses_viewport_units(std::string_view markup);
// Stops the widget for the box limit; `count` is the limit + 1.
void layout_limit_stop(zwidget_shadow::Document& shadow, uint64_t count);

}  // namespace zwidget_renderer
