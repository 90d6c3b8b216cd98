/*
 * Validates the pieces of a widget's request one at a time and builds the JSON that goes back.
 * Most checks hand back an owned copy of the accepted value, or an empty optional for a refusal.
 * The options check returns an enum instead, because a refusal there must stay distinct from a
 * plain false.
 */
#include "sdk_policy/requests.h"

#include <cmath>

#include "sdk_policy/text.h"

namespace zwidget_sdk_policy {

using zwidget_json::Json;

std::optional<int64_t> check_call_id(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double x = value.as_number();
  // The range test has to come before the cast: 1e300 is finite and integral, and converting it to
  // int64_t would be undefined behaviour.
  if (!std::isfinite(x) || x != std::floor(x) || x < 1 || x > 2147483647.0) return std::nullopt;
  return static_cast<int64_t>(x);
}

std::optional<std::string> check_request_data(std::string_view text) {
  if (text.empty() || text.size() > 64 || !well_formed(text)) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> check_request_data_value(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return check_request_data(value.as_string());
}

RequestOptions check_request_options(const Json& options) {
  // An object,
  if (!options.is_object()) return RequestOptions::Invalid;
  // with no key but "wallet",
  for (const auto& m : options.members()) {
    if (m.key() != "wallet") return RequestOptions::Invalid;
  }
  // whose wallet is absent, null or a boolean.
  const Json& wallet = options.index("wallet");
  // A missing member reads as null, so {} and {"wallet":null} both end here.
  if (wallet.is_null()) return RequestOptions::False;
  if (wallet.is_bool()) return wallet.as_bool() ? RequestOptions::True : RequestOptions::False;
  return RequestOptions::Invalid;
}

std::optional<CheckedAnswer> check_request_answer(std::optional<std::string_view> answer) {
  // Having no answer is itself accepted: the outer optional is filled and the inner one empty. A
  // bare nullopt means refusal.
  if (!answer) return CheckedAnswer{};
  if (answer->size() > 1024 || answer->find('\0') != std::string_view::npos ||
      !well_formed(*answer)) {
    return std::nullopt;
  }
  return CheckedAnswer{std::string(*answer)};
}

Json CheckedAnswer::to_json() const {
  Json out = Json::object(1);
  out.set("result", result ? Json(*result) : Json());
  return out;
}

Json answer_json(int64_t id) {
  Json out = Json::object(2);
  out.set("type", "answer");
  out.set("id", id);
  return out;
}

}  // namespace zwidget_sdk_policy
