#pragma once
// The names that \p{...} and \P{...} accept: General_Category values, Script values (for Script,
// sc, Script_Extensions and scx), binary properties and properties of strings. Four fixed tables
// sorted by byte value, searched for an exact, case-sensitive match; nothing is allocated.

#include <cstddef>
#include <string_view>

namespace jyr_regular_expression::property_names {

bool is_general_category_value(std::string_view text);
bool is_script_value(std::string_view text);
bool is_binary_property(std::string_view text);
bool is_property_of_strings(std::string_view text);
// The form name=value: General_Category or gc with a category value; Script, sc,
// Script_Extensions or scx with a script value; every other name is invalid.
bool is_valid_name_and_value(std::string_view name, std::string_view value);

// The tables themselves, for checks against other consumers of the same names.
struct Table {
  const std::string_view* names;
  size_t size;
  const std::string_view* begin() const { return names; }
  const std::string_view* end() const { return names + size; }
};
Table general_category_values();
Table script_values();
Table binary_properties();
Table properties_of_strings();

}  // namespace jyr_regular_expression::property_names
