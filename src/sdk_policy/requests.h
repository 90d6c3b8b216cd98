#pragma once
// Checks of the "request" bridge method: the request's data and options, the application's
// answer, and the head of the answer message handed back to the sandbox bundle.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace zwidget_sdk_policy {

// A checked widget request: data of 1 to 64 bytes, its call id and the wallet flag.
struct RequestCall {
  std::string data;
  int64_t id = 0;
  bool wallet = false;
};

enum class RequestOptions { False, True, Invalid };

// The application's checked answer: a result text or none.
struct CheckedAnswer {
  std::optional<std::string> result;
  // {"result": text} or {"result": null}.
  zwidget_json::Json to_json() const;
};

// The call-id rule: a finite integral JSON number from 1 to 2147483647.
std::optional<int64_t> check_call_id(const zwidget_json::Json& value);

// Well-formed UTF-8 of 1 to 64 bytes.
std::optional<std::string> check_request_data(std::string_view text);
std::optional<std::string> check_request_data_value(const zwidget_json::Json& value);

// An object whose only permitted member is "wallet": true or false give that flag, null or
// absence false; anything else (and any value that is not an object) is invalid.
RequestOptions check_request_options(const zwidget_json::Json& options);

// No answer gives no result; an answer text must be well-formed UTF-8 without NUL bytes and at
// most 1024 bytes long (the empty text is accepted).
std::optional<CheckedAnswer> check_request_answer(std::optional<std::string_view> answer);

// {"type":"answer","id":id}.
zwidget_json::Json answer_json(int64_t id);

}  // namespace zwidget_sdk_policy
