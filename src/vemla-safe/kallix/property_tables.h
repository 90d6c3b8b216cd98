#pragma once
// The generated Unicode property tables (property_tables.cpp, from tools/gen/unicode): every
// distinct range list once (aliases and equal Script/Script_Extensions lists share one), the
// lone names (binary properties and General_Category values) and the script names sorted by
// text, and the strings of the properties of strings as runs in one code point pool.

#include <cstddef>
#include <cstdint>

#include "vemla-safe/kallix/code_point_set.h"

namespace kallix::tables {

struct RangeList {
  uint32_t offset;  // into kIntervals
  uint32_t count;
};

enum class PropertyTable : uint8_t { kGeneralCategory, kBinary };

struct PropertyName {
  const char* name;
  PropertyTable table;
  uint16_t list;
};

struct ScriptName {
  const char* name;
  uint16_t script_list;
  uint16_t extensions_list;
};

struct StringRun {
  uint32_t offset;  // into kStringPool
  uint32_t length;
};

struct StringList {
  const char* name;
  uint32_t first;  // into kStringRuns
  uint32_t count;
};

extern const Interval kIntervals[];
extern const RangeList kLists[];
extern const size_t kListCount;
extern const PropertyName kLoneNames[];
extern const size_t kLoneNameCount;
extern const ScriptName kScriptNames[];
extern const size_t kScriptNameCount;
extern const uint32_t kStringPool[];
extern const StringRun kStringRuns[];
extern const StringList kStringLists[];
extern const size_t kStringListCount;

}  // namespace kallix::tables
