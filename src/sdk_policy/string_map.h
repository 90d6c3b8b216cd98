#pragma once
// A map of text keys to text values, ordered by the bytes of the keys (a shorter key before its
// extensions): storage areas and theme parameters.

#include <functional>
#include <map>
#include <string>

namespace zwidget_sdk_policy {

using StringMap = std::map<std::string, std::string, std::less<>>;

}  // namespace zwidget_sdk_policy
