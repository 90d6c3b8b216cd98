/*
 * Reduces theme colours, safe areas and style tokens to known fields with values of the right
 * kind, and writes them back as JSON in a fixed order. Bad entries are dropped one by one instead
 * of refusing the whole input. Colours are driven by a list of keys; tokens are driven by tables
 * of member pointers, so one reader and one writer serve both token records.
 */
#include "sdk_policy/theme.h"

#include <cmath>

namespace zwidget_sdk_policy {

using zwidget_json::Json;

namespace {

// Accepts "#" plus six hex digits and returns a lower-case copy: "#AABBCC" becomes "#aabbcc",
// while "#abc" fails on its length of 4.
std::optional<std::string> colour_value(std::string_view s) {
  if (s.size() != 7 || s[0] != '#') return std::nullopt;
  std::string out(s);
  for (size_t i = 1; i < 7; ++i) {
    char& c = out[i];
    if (c >= 'A' && c <= 'F') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return std::nullopt;
    }
  }
  return out;
}

// JSON has no spelling for infinity or NaN, so these become 0 before they are written.
double finite_or_zero(double x) { return std::isfinite(x) ? x : 0; }

// A token table: field name, and either a number member or a text member of the record.
template <typename R>
struct TokenField {
  // Exactly one of the two member pointers is set in a table row; the reader and writer test
  // number first and otherwise use text without checking it for null.
  const char* name;
  std::optional<double> R::*number;
  std::optional<std::string> R::*text;
};

// Starts from a record with every field absent and fills in what matches. A value that is not an
// object gives that empty record back, so callers cannot tell it from an object without usable
// tokens.
template <typename R, size_t N>
R read_tokens(const Json& value, const TokenField<R> (&table)[N]) {
  R out;
  if (!value.is_object()) return out;
  for (const auto& f : table) {
    const Json& v = value.index(f.name);
    // The row decides the expected kind: a number given for a text token is skipped, not
    // converted.
    if (f.number != nullptr) {
      if (v.is_number() && std::isfinite(v.as_number())) out.*f.number = v.as_number();
    } else if (v.is_string()) {
      out.*f.text = std::string(v.as_string());
    }
  }
  return out;
}

template <typename R, size_t N>
Json write_tokens(const R& record, const TokenField<R> (&table)[N]) {
  Json out = Json::object(N);
  for (const auto& f : table) {
    if (f.number != nullptr) {
      const auto& n = record.*f.number;
      // The finite test is repeated on writing because the fields are public and can be set
      // without going through the reader.
      if (n && std::isfinite(*n)) out.set(f.name, *n);
    } else if (const auto& t = record.*f.text) {
      out.set(f.name, *t);
    }
  }
  return out;
}

// Row order is the order of the JSON output, so moving a row changes the written text. A new token
// needs a struct field and a row here.
const TokenField<WidgetTextTokens> kTextTokens[] = {
    {"fontSize", &WidgetTextTokens::font_size, nullptr},
    {"lineHeight", &WidgetTextTokens::line_height, nullptr},
    {"padding", nullptr, &WidgetTextTokens::padding},
};

const TokenField<WidgetButtonTokens> kButtonTokens[] = {
    {"bg", nullptr, &WidgetButtonTokens::bg},
    {"text", nullptr, &WidgetButtonTokens::text},
    {"radius", nullptr, &WidgetButtonTokens::radius},
    {"font", nullptr, &WidgetButtonTokens::font},
    {"padding", nullptr, &WidgetButtonTokens::padding},
    {"height", nullptr, &WidgetButtonTokens::height},
    {"pressedOpacity", &WidgetButtonTokens::pressed_opacity, nullptr},
    {"disabledOpacity", &WidgetButtonTokens::disabled_opacity, nullptr},
};

}  // namespace

ThemeParams check_theme_params(const Json& value) {
  ThemeParams out;
  if (!value.is_object()) return out;
  for (std::string_view key : kThemeColorKeys) {
    // The last member with the key decides.
    const Json* last = nullptr;
    // The scan runs to the end without a break, so the last duplicate wins even when it is bad:
    // "#000000" followed by "bad" leaves the colour out.
    for (const auto& m : value.members()) {
      if (m.key() == key) last = &m.value;
    }
    if (last == nullptr || !last->is_string()) continue;
    if (auto v = colour_value(last->as_string())) out.emplace(std::string(key), std::move(*v));
  }
  return out;
}

ThemeParams check_theme_params_map(const StringMap& map) {
  ThemeParams out;
  for (std::string_view key : kThemeColorKeys) {
    const auto it = map.find(key);
    if (it == map.end()) continue;
    // Iterating over the known keys, not over the map, is what drops unknown entries.
    if (auto v = colour_value(it->second)) out.emplace(std::string(key), std::move(*v));
  }
  return out;
}

// Values are copied as they stand, without a colour check or lower-casing; pass a map from one of
// the check functions when normalised colours are needed.
Json theme_params_json(const StringMap& map) {
  Json out = Json::object(map.size());
  for (std::string_view key : kThemeColorKeys) {
    const auto it = map.find(key);
    if (it != map.end()) out.set(key, it->second);
  }
  return out;
}

Json WidgetSafeArea::json() const {
  Json out = Json::object(4);
  out.set("top", finite_or_zero(top));
  out.set("right", finite_or_zero(right));
  out.set("bottom", finite_or_zero(bottom));
  out.set("left", finite_or_zero(left));
  return out;
}

Json WidgetContentSafeArea::json() const {
  Json out = Json::object(6);
  out.set("top", finite_or_zero(top));
  out.set("right", finite_or_zero(right));
  out.set("bottom", finite_or_zero(bottom));
  out.set("left", finite_or_zero(left));
  out.set("cornerLeft", finite_or_zero(corner_left));
  out.set("cornerRight", finite_or_zero(corner_right));
  return out;
}

WidgetTextTokens WidgetTextTokens::from(const Json& value) { return read_tokens(value, kTextTokens); }
Json WidgetTextTokens::json() const { return write_tokens(*this, kTextTokens); }

WidgetButtonTokens WidgetButtonTokens::from(const Json& value) {
  return read_tokens(value, kButtonTokens);
}
Json WidgetButtonTokens::json() const { return write_tokens(*this, kButtonTokens); }

}  // namespace zwidget_sdk_policy
