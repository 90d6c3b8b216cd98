#pragma once
// Compile-time ids of the built-in names that the CSS code compares against, read from the
// interner's own list so the two cannot drift apart.

#include <string_view>

#include "vellum/names/string_id.h"

namespace vellum::css_names {

inline constexpr std::string_view kBuiltinList =
#include "vellum/names/builtin_names.inc"
    ;

// The id of a built-in name (hyphens as written in CSS); kEmptyName when it is not built in.
consteval StringId builtin_id(std::string_view name) {
  StringId id = 0;
  size_t i = 0;
  const std::string_view list = kBuiltinList;
  while (i < list.size()) {
    while (i < list.size() && list[i] != '_') ++i;  // to the opening underscore
    if (i >= list.size()) break;
    size_t end = list.find(',', i);
    if (end == std::string_view::npos) end = list.size();
    size_t last = end;
    while (last > i && list[last - 1] != '_') --last;  // the closing underscore
    const std::string_view entry = list.substr(i + 1, last - 1 - (i + 1));
    bool same = entry.size() == name.size();
    for (size_t k = 0; same && k < entry.size(); ++k)
      same = (entry[k] == '_' ? '-' : entry[k]) == name[k];
    if (same) return id;
    ++id;
    i = end;
  }
  return kEmptyName;
}

inline constexpr StringId kWhere = builtin_id("where");
static_assert(builtin_id("a") == 0 && kWhere != kEmptyName && builtin_id("-tag-before") != kEmptyName);

}  // namespace vellum::css_names
