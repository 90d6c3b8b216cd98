#pragma once
// The builders of DOM query answers and the media-width reader of "matchMedia".

#include <array>
#include <string_view>

#include "json/json.h"

namespace zwidget_renderer {

namespace renderer {
// The error answer {"error": text}.
zwidget_json::Json error(std::string_view text);
}  // namespace renderer

// A rectangle as {"x", "y", "width", "height", "top", "left", "right", "bottom"}, the sums in
// single precision.
zwidget_json::Json rect_json(const std::array<float, 4>& rect);

// The number after the 9-byte `key` in a media text (':' and ' ' skipped, read like atof up
// to the first NUL), NaN when the key does not occur.
double media_number(std::string_view text, std::string_view key);

// Whether a lower-cased media text matches a widget of `width` in the given colour scheme.
bool media_matches(std::string_view text, double width, bool dark);

}  // namespace zwidget_renderer
