#pragma once
// The HTML standard's named character references (generated table, see char_ref_table.cpp).

#include <cstdint>
#include <string_view>

namespace vellum::html5 {

struct CharRefEntry {
  std::string_view name;  // after the "&"; ends in ";" except for the 106 legacy names
  int32_t first;
  int32_t second;  // -1 when the reference gives one code point
};

inline constexpr uint32_t kCharRefCount = 2231;
extern const CharRefEntry CHAR_REF_ENTRIES[kCharRefCount];

}  // namespace vellum::html5
