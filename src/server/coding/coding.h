#pragma once
// The session server's coding of JSON payloads: the configuration (kinds 3 and 33), the hosted
// start (33), the theme (9, 34), the safe areas (10, 22), the widget data (11) and the outcome of
// a widget request (17) are decoded here; the wallet call of kind 80 is encoded here.
//
// Every decoder starts with the payload parse (at most 1 MiB, strict JSON nested at most 8 deep,
// an object at the top) and gives nothing when the text does not decode; the session then ends
// with the frame's description followed by " with a form that does not decode". The records
// and their decoding are the engine's own (engine/config), so server and engine read a
// configuration the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/config/config.h"
#include "sdk_policy/wallet.h"

namespace zwidget_server::coding {

using zwidget_engine::decode_config;
using zwidget_engine::decode_data;
using zwidget_engine::decode_device_safe_area;
using zwidget_engine::decode_hosted_start;
using zwidget_engine::decode_safe_area;
using zwidget_engine::decode_theme;
using zwidget_engine::decode_theme_params;

// The application's answer to a widget request or wallet call.
struct SandboxRemoteOutcome {
  enum class Kind { Answer, Failure, Unsupported };
  // Failure codes 1 to 6.
  enum Failure : uint8_t {
    kTimeout = 1,
    kRateLimited = 2,
    kFailed = 3,
    kRejected = 4,
    kBadRequest = 5,
    kNotAllowed = 6,
  };

  Kind kind = Kind::Unsupported;
  std::optional<std::string> answer;  // Answer: the text, or none
  uint8_t failure = 0;                // Failure: the code

  static SandboxRemoteOutcome make_answer(std::optional<std::string> text);
  static SandboxRemoteOutcome make_failure(uint8_t code);
  static SandboxRemoteOutcome make_unsupported();

  // "TIMEOUT", "RATE_LIMITED", "FAILED", "REJECTED", "BAD_REQUEST" or "NOT_ALLOWED"; empty for
  // other kinds.
  std::string_view failure_text() const;
  // {"answer": text or null}, {"failure": code text} or {"unsupported": true}.
  zwidget_json::Json to_json() const;
};

// "unsupported" (whatever its value) wins; then a string "failure" (unknown texts give
// NOT_ALLOWED); then "answer" (a string gives the text, anything else no text).
std::optional<SandboxRemoteOutcome> decode_outcome(std::string_view text);

// [1, "signData" or "sendTransaction", the payload's JSON, the data text], compact.
std::string encode_wallet(const zwidget_sdk_policy::WalletCall& call);

}  // namespace zwidget_server::coding
