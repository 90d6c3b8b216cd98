// Readers of touch-action values for the widget's gesture claim.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zwidget_gesture {

// The value without leading and trailing bytes 9 to 13 and 32, with ASCII A to Z lowered.
std::string trim_lower(std::string_view text);

// Whether the value holds "pan-" directly followed by one of `words` as a whole word: "pan-"
// starts the value or follows a byte that is not an ASCII letter, digit or "_", and the word ends
// the value or is followed by such a byte. Values under 4 bytes give false. Compares bytes as
// they are: callers lower the value first (trim_lower).
bool has_pan(std::string_view value, std::span<const std::string_view> words);

// The words of a horizontal pan: "x", "left" and "right".
inline constexpr std::string_view kHorizontalPans[] = {"x", "left", "right"};
bool has_horizontal_pan(std::string_view value);

}  // namespace zwidget_gesture
