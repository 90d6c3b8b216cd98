#pragma once
// Inline declaration lists and the style text written for them.

#include <string_view>

#include "shadow/document.h"

namespace zwidget_shadow {

// Clears `list` and fills it from a CSS declaration text, keeping the first 4,096 declarations;
// an important one's value ends in " !important".
void set_declarations(NameValues& list, std::string_view text);

// Whether a declaration value holds ";", "{" or "}" outside strings, comments, url() and
// parentheses: written into a style attribute it would carry declarations of its own.
bool smuggles_declarations(std::string_view value);

}  // namespace zwidget_shadow
