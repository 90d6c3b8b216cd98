#pragma once
// Checks of what the application tells a widget about its viewer, chat, locale and data. Items
// that fail are dropped; a dropped viewer name or username, or dropped widget data, is named in
// a "rejected" list so that the engine can tell the application.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace zwidget_sdk_policy {

struct WidgetViewer {
  int64_t id = 0;
  std::optional<std::string> first_name;
  std::optional<std::string> last_name;
  std::optional<std::string> username;
  bool is_premium = false;
};

struct CheckedViewer {
  std::vector<std::string> rejected;  // "first_name", "last_name", "username" as they occur
  std::optional<WidgetViewer> viewer;
  // {"viewer": viewer_json or null, "rejected": [...]}.
  zwidget_json::Json to_json() const;
};

struct WidgetData {
  std::optional<std::string> chat_data;
  std::optional<std::string> public_data;
};

struct CheckedWidgetData {
  std::vector<std::string> rejected;  // "chatData" before "publicData"
  std::optional<std::string> chat_data;
  std::optional<std::string> public_data;
  // {"chatData": text or null, "publicData": text or null, "rejected": [...]}.
  zwidget_json::Json to_json() const;
};

// A viewer needs an id from 1 to 2^53 - 1; names must be well-formed UTF-8 of 1 to 64 UTF-16
// units; a username 5 to 32 bytes of ASCII letters, digits and "_".
CheckedViewer check_viewer(const std::optional<WidgetViewer>& viewer);
// {"id":N, names when present, "is_premium":true only when set}.
zwidget_json::Json viewer_json(const WidgetViewer& viewer);

// Chat data is dropped silently for a copy; an empty text is dropped silently.
CheckedWidgetData check_widget_data(const WidgetData& data, bool is_copy);
// Non-empty well-formed UTF-8 without NUL bytes, at most 1024 bytes.
std::optional<std::string> check_widget_data_value(std::string_view text);

// A BCP 47-like tag: 2 to 8 letters, then "-" subtags of 1 to 8 letters or digits; 1 to 35 bytes.
std::optional<std::string> check_locale(std::string_view text);
std::optional<std::string> check_locale_value(const zwidget_json::Json& value);

// "group", "supergroup", "private" or "channel".
std::optional<std::string> check_chat_type(std::string_view text);

}  // namespace zwidget_sdk_policy
