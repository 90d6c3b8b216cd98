/*
 * Filters viewer, data, locale and chat type values by returning new copies, so the caller's input
 * is left as it was. The viewer and data checks keep what passes and collect the names of what
 * fails; their to_json methods then write both parts, with null for a missing viewer or text. The
 * locale and chat type checks return the text unchanged or nothing at all. No state is kept
 * between calls.
 */
#include "sdk_policy/widget_data.h"

#include "sdk_policy/text.h"

namespace zwidget_sdk_policy {

using zwidget_json::Json;

namespace {

// Up to this value a double holds every integer exactly; above it neighbours merge, as 2^53 and
// 2^53 + 1 do in JavaScript.
constexpr int64_t kMaxViewerId = 9007199254740991;  // 2^53 - 1

// With unsigned bytes, the parts of a multi-byte UTF-8 character are 0x80 or more and fall outside
// these ranges.
inline bool is_alpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// A missing name passes, so only names that were given can end up as rejected. The length is taken
// before the form is known to be good, so utf16_length has to cope with malformed bytes.
bool check_viewer_name(const std::optional<std::string>& name) {
  if (!name) return true;
  const size_t units = utf16_length(*name);
  return well_formed(*name) && units >= 1 && units <= 64;
}

// An empty username is not a missing one: its size of 0 is below 5, so it fails and gets listed.
bool check_username(const std::optional<std::string>& name) {
  if (!name) return true;
  if (name->size() < 5 || name->size() > 32) return false;
  for (unsigned char c : *name) {
    if (!(is_alpha(c) || is_digit(c) || c == '_')) return false;
  }
  return true;
}

Json names_array(const std::vector<std::string>& names) {
  Json out = Json::array(names.size());
  for (const std::string& n : names) out.push(n);
  return out;
}

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

}  // namespace

// A bad id ends the check before the names are looked at, so the rejected list is then empty even
// if a name is bad too. A bad name costs only that name, not the viewer.
CheckedViewer check_viewer(const std::optional<WidgetViewer>& viewer) {
  CheckedViewer out;
  // No viewer without an id from 1 to 2^53 - 1.
  if (!viewer || viewer->id < 1 || viewer->id > kMaxViewerId) return out;
  WidgetViewer v = *viewer;
  // Names that fail their checks are dropped and listed.
  if (!check_viewer_name(v.first_name)) {
    v.first_name.reset();
    out.rejected.push_back("first_name");
  }
  if (!check_viewer_name(v.last_name)) {
    v.last_name.reset();
    out.rejected.push_back("last_name");
  }
  if (!check_username(v.username)) {
    v.username.reset();
    out.rejected.push_back("username");
  }
  // is_premium is copied with the rest.
  out.viewer = std::move(v);
  return out;
}

// Does no checks of its own and writes the fields as given; check_viewer has to come first for
// outside input.
Json viewer_json(const WidgetViewer& viewer) {
  Json out = Json::object(5);
  out.set("id", viewer.id);
  if (viewer.first_name) out.set("first_name", *viewer.first_name);
  if (viewer.last_name) out.set("last_name", *viewer.last_name);
  if (viewer.username) out.set("username", *viewer.username);
  if (viewer.is_premium) out.set("is_premium", true);
  return out;
}

Json CheckedViewer::to_json() const {
  Json out = Json::object(2);
  out.set("viewer", viewer ? viewer_json(*viewer) : Json());
  out.set("rejected", names_array(rejected));
  return out;
}

// Empty and malformed texts both give nullopt, so a caller that must tell them apart looks at the
// input again. NUL is legal in UTF-8 and therefore has its own search.
std::optional<std::string> check_widget_data_value(std::string_view text) {
  if (text.empty() || text.size() > 1024 || text.find('\0') != std::string_view::npos ||
      !well_formed(text)) {
    return std::nullopt;
  }
  return std::string(text);
}

CheckedWidgetData check_widget_data(const WidgetData& data, bool is_copy) {
  CheckedWidgetData out;
  auto check = [&](const std::optional<std::string>& in, std::optional<std::string>& kept,
                   const char* name) {
    if (!in) return;
    kept = check_widget_data_value(*in);
    // The input is tested again here because an empty text also leaves kept unset but must not be
    // reported.
    if (!kept && !in->empty()) out.rejected.push_back(name);
  };
  // A copy carries no chat data, and says nothing about it.
  if (!is_copy) check(data.chat_data, out.chat_data, "chatData");
  // Public data is checked alike.
  check(data.public_data, out.public_data, "publicData");
  return out;
}

Json CheckedWidgetData::to_json() const {
  Json out = Json::object(3);
  out.set("chatData", optional_text(chat_data));
  out.set("publicData", optional_text(public_data));
  out.set("rejected", names_array(rejected));
  return out;
}

std::optional<std::string> check_locale(std::string_view text) {
  // One to 35 bytes.
  if (text.empty() || text.size() > 35) return std::nullopt;
  // The primary tag: two to eight letters.
  size_t i = 0;
  while (i < text.size() && is_alpha(static_cast<unsigned char>(text[i]))) ++i;
  if (i < 2 || i > 8) return std::nullopt;
  // Subtags of one to eight letters or digits, up to the end.
  while (i < text.size()) {
    if (text[i] != '-') return std::nullopt;
    // Steps over the hyphen first, so start is the first byte of the subtag. For "en-US" start is
    // 3 and i ends at 5, a length of 2; for "en-" both are 3, and the length of 0 is refused.
    const size_t start = ++i;
    while (i < text.size() && (is_alpha(static_cast<unsigned char>(text[i])) ||
                               is_digit(static_cast<unsigned char>(text[i])))) {
      ++i;
    }
    if (i - start < 1 || i - start > 8) return std::nullopt;
  }
  return std::string(text);
}

std::optional<std::string> check_locale_value(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return check_locale(value.as_string());
}

// The match is exact: "Group" or a trailing space gives nullopt.
std::optional<std::string> check_chat_type(std::string_view text) {
  if (text == "group" || text == "supergroup" || text == "private" || text == "channel") {
    return std::string(text);
  }
  return std::nullopt;
}

}  // namespace zwidget_sdk_policy
