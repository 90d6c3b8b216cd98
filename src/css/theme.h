#pragma once
// The custom properties that the system sets on a widget document: the messenger theme's
// colours, the colour scheme, button and body text looks, and the safe-area and content
// safe-area insets. Every value from the application passes a narrow grammar before it
// becomes CSS text; a value that fails is replaced by its default or left out. All names begin
// with "--zk-".

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.h"

namespace zwidget_css {

// Ordered (name, value) pairs.
using VariableList = std::vector<std::pair<std::string, std::string>>;

// The 15 theme colours, "--zk-color-scheme", the button variables that pass their checks and
// the 3 text variables: 19 to 27 pairs.
VariableList theme_variables(const zwidget_json::Json& theme);
// The four safe-area insets; "0px" each unless the surface fills the viewport.
VariableList safe_area_variables(const zwidget_json::Json& insets, bool viewport);
// The four content safe-area insets and two corners.
VariableList content_safe_area_variables(const zwidget_json::Json& insets, bool viewport);
// Whether `name` is one of the system's 38 variable names (case matters).
bool is_theme_variable(std::string_view name);

// The checks of application values, exposed for the shadow document and tests.
bool is_theme_length(std::string_view text);
bool is_theme_font(std::string_view text);

}  // namespace zwidget_css
