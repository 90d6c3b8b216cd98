#pragma once
// The escaping of serialised HTML. Text escapes "&", "<" and ">"; an attribute value escapes
// "&", the double quote and "<" (">" is copied). Every other byte is copied.

#include <string>
#include <string_view>

namespace zwidget_shadow {

void escape_text(std::string_view text, std::string& out);
void escape_attr(std::string_view text, std::string& out);

}  // namespace zwidget_shadow
