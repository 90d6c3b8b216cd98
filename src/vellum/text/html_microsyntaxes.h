#pragma once
// The HTML rules for parsing integers and dimension values in attribute values.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vellum::html_microsyntaxes {

struct DimensionValue {
  float value = 0;
  bool percentage = false;
};

std::optional<int32_t> html_parse_integer(std::string_view text);
std::optional<int32_t> html_parse_non_negative_integer(std::string_view text);
std::optional<DimensionValue> html_parse_dimension_value(std::string_view text);
std::optional<DimensionValue> html_parse_nonzero_dimension_value(std::string_view text);

}  // namespace vellum::html_microsyntaxes
