#pragma once
// Theme parameters reduced to a fixed set of colour keys with "#rrggbb" values, and the safe
// areas and style tokens that the application gives a widget, with their JSON forms.

#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "sdk_policy/string_map.h"

namespace zwidget_sdk_policy {

// The colour keys, in the fixed order of every JSON form.
inline constexpr std::string_view kThemeColorKeys[15] = {
    "bg_color",
    "text_color",
    "hint_color",
    "link_color",
    "button_color",
    "button_text_color",
    "secondary_bg_color",
    "accent_text_color",
    "subtitle_text_color",
    "destructive_text_color",
    "section_bg_color",
    "section_header_text_color",
    "section_separator_color",
    "header_bg_color",
    "bottom_bar_bg_color",
};

// Checked theme parameters: colour key to a lower-case "#rrggbb" value.
using ThemeParams = StringMap;

// For each colour key, the last member with that key when it is "#" and six hexadecimal digits;
// everything else is left out without a report.
ThemeParams check_theme_params(const zwidget_json::Json& value);
ThemeParams check_theme_params_map(const StringMap& map);
// The colour keys present, in the fixed order.
zwidget_json::Json theme_params_json(const StringMap& map);

// The device safe area.
struct WidgetSafeArea {
  double top = 0, right = 0, bottom = 0, left = 0;
  // Values that are not finite are written as 0.
  zwidget_json::Json json() const;
};

// The content safe area.
struct WidgetContentSafeArea {
  double top = 0, right = 0, bottom = 0, left = 0, corner_left = 0, corner_right = 0;
  zwidget_json::Json json() const;
};

struct WidgetTextTokens {
  std::optional<double> font_size;
  std::optional<double> line_height;
  std::optional<std::string> padding;

  // Each known token with the right kind (finite numbers, strings); the others stay absent.
  static WidgetTextTokens from(const zwidget_json::Json& value);
  zwidget_json::Json json() const;
  friend bool operator==(const WidgetTextTokens&, const WidgetTextTokens&) = default;
};

struct WidgetButtonTokens {
  std::optional<std::string> bg, text, radius, font, padding, height;
  std::optional<double> pressed_opacity;
  std::optional<double> disabled_opacity;

  static WidgetButtonTokens from(const zwidget_json::Json& value);
  zwidget_json::Json json() const;
  friend bool operator==(const WidgetButtonTokens&, const WidgetButtonTokens&) = default;
};

}  // namespace zwidget_sdk_policy
