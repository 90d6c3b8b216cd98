/*
 * Finds a keyword's position by scanning its list from the front, comparing bytes exactly; an
 * empty name matches nothing.
 */
#include "vellum/css/css_values.h"

namespace vellum::css_values {

std::optional<int32_t> value_index(CssValues list, std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int32_t>(i);
  return std::nullopt;
}

}  // namespace vellum::css_values
