/*
 * Supplies the text an animation starts from or returns to when a style gives no value, using a
 * small fixed table as the last resort.
 */
#include "animations/initial_values.h"

namespace zwidget_animations {

std::optional<std::string_view> initial_value(std::string_view property) {
  struct Row {
    std::string_view property, value;
  };
  static constexpr Row kRows[] = {{"opacity", "1"},  {"scale", "1"},     {"rotate", "0deg"},
                                  {"translate", "0px"}, {"transform", "none"}, {"filter", "none"},
                                  {"letter-spacing", "0px"}};
  for (const Row& row : kRows) {
    if (row.property == property) return row.value;
  }
  return std::nullopt;
}

std::string_view base_text(const Declarations* declared, const Declarations* underlying,
                           std::string_view property) {
  // The order here is the precedence. A null map is skipped, and an entry that is present wins
  // even if its text is empty.
  for (const Declarations* map : {declared, underlying}) {
    if (map == nullptr) continue;
    if (auto it = map->find(property); it != map->end()) return it->second;
  }
  return initial_value(property).value_or("");
}

}  // namespace zwidget_animations
