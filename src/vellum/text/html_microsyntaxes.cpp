#include "vellum/text/html_microsyntaxes.h"

#include <cmath>

#include "cstd/cstd.h"

namespace vellum::html_microsyntaxes {
namespace {
std::string_view cut(std::string_view s) {
  size_t z = s.find('\0');
  return z == std::string_view::npos ? s : s.substr(0, z);
}
bool digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<int32_t> html_parse_integer(std::string_view text) {
  zwidget_cstd::IntRead r = zwidget_cstd::strtol(cut(text));
  if (r.end == 0) return std::nullopt;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(r.value)));
}

std::optional<int32_t> html_parse_non_negative_integer(std::string_view text) {
  std::optional<int32_t> v = html_parse_integer(text);
  if (!v || *v < 0) return std::nullopt;
  return v;
}

std::optional<DimensionValue> html_parse_dimension_value(std::string_view text) {
  std::string_view s = cut(text);
  // Rules for parsing dimension values: skip ASCII white space; the value must start with a digit.
  size_t i = 0;
  while (i < s.size() && (s[i] == '\t' || s[i] == '\n' || s[i] == '\f' || s[i] == '\r' || s[i] == ' ')) ++i;
  if (i >= s.size() || !digit(s[i])) return std::nullopt;
  // Collect the integer part.
  zwidget_cstd::IntRead r = zwidget_cstd::strtol(s.substr(i));
  DimensionValue out{static_cast<float>(r.value), false};
  i += r.end;
  // At the end, or at "%" (a percentage), or at anything but ".", the value is complete.
  if (i >= s.size()) return out;
  if (s[i] == '%') {
    out.percentage = true;
    return out;
  }
  if (s[i] != '.') return out;
  // Add the fractional digits one by one.
  ++i;
  float d = 1.0f;
  while (i < s.size() && digit(s[i])) {
    d = d * 10.0f;
    out.value = static_cast<float>(s[i] - '0') / d + out.value;
    ++i;
  }
  if (i < s.size() && s[i] == '%') out.percentage = true;
  return out;
}

std::optional<DimensionValue> html_parse_nonzero_dimension_value(std::string_view text) {
  std::optional<DimensionValue> v = html_parse_dimension_value(text);
  if (!v || std::fabs(v->value) < 0.0001f) return std::nullopt;
  return v;
}

}  // namespace vellum::html_microsyntaxes
