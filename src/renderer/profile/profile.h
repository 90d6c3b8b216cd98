#pragma once
// The embedded widget profile: the published contract of what a widget may use, carried in the
// program as one JSON text. The renderer reads one value of it, the user-agent style sheet.

#include <string>
#include <string_view>

namespace zwidget_profile {

// The profile's text, as embedded (the document and its final line feed).
std::string_view profile_text();

// The profile's user-agent style sheet (`tables.uaStylesheet`), read once per process on the
// first call, from any thread. Empty when the profile does not parse.
const std::string& ua_stylesheet();

// The user-agent sheet of a profile text: parsed with a nesting limit of 128, only whitespace
// after the value; empty on any failure or when the sheet is not a text.
std::string read_ua_stylesheet(std::string_view profile);

}  // namespace zwidget_profile
