#pragma once
// The initial values of the properties whose animation the animator understands without a
// declared value, and the lookup order of a base value that ends in them.

#include <optional>
#include <string_view>

#include "animations/specs.h"

namespace zwidget_animations {

// "1" for opacity and scale, "0deg" rotate, "0px" translate and letter-spacing, "none" transform
// and filter; nothing for every other name (matched exactly, lower case).
std::optional<std::string_view> initial_value(std::string_view property);

// The declared value, else the underlying value, else the initial value, else "".
std::string_view base_text(const Declarations* declared, const Declarations* underlying,
                           std::string_view property);

}  // namespace zwidget_animations
