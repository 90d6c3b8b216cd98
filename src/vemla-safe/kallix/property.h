#pragma once
// Unicode property lookup for \p{...} and \P{...}: General_Category values, Script and
// Script_Extensions, the binary properties and (with the v flag) the properties of strings, all
// Unicode 17.0. Names compare exactly (no loose matching); lookups allocate nothing and the
// result borrows static data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vemla-safe/kallix/code_point_set.h"
#include "vemla-safe/kallix/property_tables.h"

namespace kallix {

enum class PropertyNameKind : uint8_t { GeneralCategory, Script, ScriptExtensions, Lone };

struct PropertySet {
  // Ranges (a code point property) ...
  const Interval* ranges = nullptr;
  size_t range_count = 0;
  // ... or strings (a property of strings, v flag only).
  bool is_strings = false;
  const tables::StringRun* strings = nullptr;
  size_t string_count = 0;

  CodePointSet to_set() const { return CodePointSet::from_sorted(ranges, range_count); }
};

std::optional<PropertyNameKind> property_name_kind(std::string_view name);
std::optional<PropertySet> unicode_property_from_str(std::string_view text, PropertyNameKind kind,
                                                     bool unicode_sets);
// The code points of one string of a property of strings.
inline const uint32_t* string_data(const tables::StringRun& run) { return tables::kStringPool + run.offset; }

}  // namespace kallix
