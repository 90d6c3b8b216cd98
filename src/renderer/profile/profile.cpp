/*
 * Views the embedded profile bytes as text and takes the user-agent sheet out of it, parsing on
 * the first request and answering a failed lookup with an empty string.
 */
#include "renderer/profile/profile.h"

#include "json/parse.h"

namespace zwidget_profile {

extern const unsigned char kProfileBytes[];
extern const size_t kProfileSize;

std::string_view profile_text() {
  return {reinterpret_cast<const char*>(kProfileBytes), kProfileSize};
}

std::string read_ua_stylesheet(std::string_view profile) {
  auto parsed = zwidget_json::parse(profile, 128, false);
  if (!parsed.ok()) return {};
  const zwidget_json::Json* tables = parsed.value().get("tables");
  if (tables == nullptr) return {};
  const zwidget_json::Json* sheet = tables->get("uaStylesheet");
  if (sheet == nullptr || !sheet->is_string()) return {};
  // The sheet is copied into its own string, because the parsed document is destroyed on return.
  return std::string(sheet->as_string());
}

const std::string& ua_stylesheet() {
  // A one-time initialiser: the parsed document is dropped, the sheet kept for the process.
  static const std::string sheet = read_ua_stylesheet(profile_text());
  return sheet;
}

}  // namespace zwidget_profile
