#pragma once
// The properties whose declared value changes start CSS transitions, and which of them a name
// in a transition-property list covers: the property itself, "all", or a shorthand that sets it
// ("background" covers background-color, "border" its sides' colours and widths, "padding" its
// four sides, and so on). A shorthand declaration reaches the animator through the raw copies of
// its longhands, so a transition runs whatever declaration changed the longhand's value.

#include <span>
#include <string_view>

namespace zwidget_animations {

// The properties examined after a style pass, in the order they are examined.
std::span<const std::string_view> transitionable_properties();

// Whether a transition-property entry `named` (lower case) applies to `property`.
bool transition_covers(std::string_view named, std::string_view property);

}  // namespace zwidget_animations
