#pragma once
// Gradients and the angle reader that gradients and colour hues share.

#include <optional>

#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"

namespace vellum::gradient {

// An angle in degrees: a deg, grad, rad or turn dimension; a percentage (of a full turn) when
// allowed; a number only when it is zero.
std::optional<float> parse_angle(Names& names, const CssToken& token, bool allow_percentages);

}  // namespace vellum::gradient
