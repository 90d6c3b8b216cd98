/*
 * Resolves the two halves of a property escape to slices of static tables by binary search. The
 * text before "=" first goes through property_name_kind, and the resulting kind tells
 * unicode_property_from_str which table to search for the value; a bare name is passed as Lone.
 */
#include "vemla-safe/kallix/property.h"

#include <algorithm>
#include <cstring>

namespace kallix {
namespace {

template <typename T>
const T* find_name(const T* table, size_t count, std::string_view text) {
  const T* end = table + count;
  // Needs the table sorted by name in byte order (capitals before lowercase), or present names
  // would be missed.
  const T* it = std::lower_bound(table, end, text, [](const T& e, std::string_view t) { return std::string_view(e.name) < t; });
  // lower_bound gives the first name not less than the text, which may be a different name or the
  // end.
  return (it != end && std::string_view(it->name) == text) ? it : nullptr;
}

PropertySet ranges_of(uint32_t list) {
  PropertySet p;
  const tables::RangeList& l = tables::kLists[list];
  p.ranges = tables::kIntervals + l.offset;
  p.range_count = l.count;
  return p;
}

}  // namespace

std::optional<PropertyNameKind> property_name_kind(std::string_view name) {
  if (name == "gc" || name == "General_Category") return PropertyNameKind::GeneralCategory;
  if (name == "sc" || name == "Script") return PropertyNameKind::Script;
  if (name == "scx" || name == "Script_Extensions") return PropertyNameKind::ScriptExtensions;
  return std::nullopt;
}

std::optional<PropertySet> unicode_property_from_str(std::string_view text, PropertyNameKind kind, bool unicode_sets) {
  switch (kind) {
    case PropertyNameKind::GeneralCategory: {
      const auto* e = find_name(tables::kLoneNames, tables::kLoneNameCount, text);
      // Binary properties share this table, so "gc=Alpha" is found but refused here.
      if (!e || e->table != tables::PropertyTable::kGeneralCategory) return std::nullopt;
      return ranges_of(e->list);
    }
    case PropertyNameKind::Script:
    case PropertyNameKind::ScriptExtensions: {
      const auto* e = find_name(tables::kScriptNames, tables::kScriptNameCount, text);
      if (!e) return std::nullopt;
      return ranges_of(kind == PropertyNameKind::Script ? e->script_list : e->extensions_list);
    }
    case PropertyNameKind::Lone: {
      const auto* e = find_name(tables::kLoneNames, tables::kLoneNameCount, text);
      if (e && e->table == tables::PropertyTable::kBinary) return ranges_of(e->list);
      if (unicode_sets) {
        const auto* s = find_name(tables::kStringLists, tables::kStringListCount, text);
        if (s) {
          PropertySet p;
          p.is_strings = true;
          p.strings = tables::kStringRuns + s->first;
          p.string_count = s->count;
          return p;
        }
      }
      // Binary entries have returned above, so this is a General_Category value standing alone, as
      // in \p{Lu}.
      if (e) return ranges_of(e->list);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace kallix
