/*
 * Judges whether a JSON text decodes and hands out no decoded value. payload() does the bounded
 * parse and gives back an object or nothing; the public checks start from it, and all but
 * object_decodes then test members of that object.
 */
#include "server/payload_check.h"

#include <cmath>
#include <optional>

#include "json/parse.h"

namespace zwidget_server {
namespace {

using zwidget_json::Json;

constexpr size_t kPayloadBound = 1024 * 1024;

std::optional<Json> payload(std::string_view text) {
  if (text.size() > kPayloadBound) return std::nullopt;
  auto parsed = zwidget_json::parse(text, 8, true);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return std::move(*parsed);
}

// The type test comes first, so as_number() is only asked of a number.
bool finite_number(const Json& v) { return v.is_number() && std::isfinite(v.as_number()); }

bool theme_object_decodes(const Json& theme) { return theme["colorScheme"].is_string(); }

}  // namespace

bool config_decodes(std::string_view text) {
  auto p = payload(text);
  if (!p || p->size() == 0) return false;
  const Json& c = *p;
  return finite_number(c["innerWidth"]) && finite_number(c["innerHeight"]) &&
         finite_number(c["devicePixelRatio"]) && c["theme"].is_string();
}

bool hosted_start_decodes(std::string_view text) {
  auto p = payload(text);
  return p && theme_object_decodes((*p)["theme"]);
}

bool theme_decodes(std::string_view text) {
  auto p = payload(text);
  return p && theme_object_decodes(*p);
}

bool theme_params_decode(std::string_view text) {
  auto p = payload(text);
  if (!p) return false;
  // An empty object passes, since the loop then has nothing to refuse.
  for (const auto& m : p->members()) {
    if (!m.value.is_string()) return false;
  }
  return true;
}

bool object_decodes(std::string_view text) { return payload(text).has_value(); }

bool outcome_decodes(std::string_view text) {
  auto p = payload(text);
  if (!p) return false;
  // Here and for "answer" the member's presence counts, not its type. A "failure" that is not a
  // string falls through: {"failure":5} fails, while {"failure":5,"answer":1} passes by its
  // answer.
  if (p->get("unsupported") != nullptr) return true;
  if ((*p)["failure"].is_string()) return true;
  return p->get("answer") != nullptr;
}

}  // namespace zwidget_server
