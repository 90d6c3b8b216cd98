#pragma once
// A name checked at compile time against the table that lists its kind: `zw::listed(kTable,
// "name")` is the name when the table holds it and does not compile otherwise. Code that reads
// keys or dispatches on names through it cannot use a name its table (and so the documents
// checked against that table) leaves out.

#include <cstddef>
#include <string_view>

namespace zw {

namespace detail {
// Not constexpr: reaching it in a constant evaluation is the compile error.
inline void name_missing_from_its_table() {}
}  // namespace detail

template <size_t N>
consteval std::string_view listed(const std::string_view (&table)[N], std::string_view name) {
  for (const std::string_view entry : table) {
    if (entry == name) return name;
  }
  detail::name_missing_from_its_table();
  return name;
}

}  // namespace zw
