/*
 * Turns the application's outcome payload into a SandboxRemoteOutcome and back into JSON, and
 * packs a wallet call as a JSON array. decode_outcome builds its results through the make_
 * functions alone, so a decoded failure code lies in 1 to 6.
 */
#include "server/coding/coding.h"

#include "sdk_policy/reasons.h"

namespace zwidget_server::coding {

using zwidget_json::Json;
using zwidget_sdk_policy::kFailureCodes;

SandboxRemoteOutcome SandboxRemoteOutcome::make_answer(std::optional<std::string> text) {
  SandboxRemoteOutcome o;
  o.kind = Kind::Answer;
  o.answer = std::move(text);
  return o;
}

SandboxRemoteOutcome SandboxRemoteOutcome::make_failure(uint8_t code) {
  SandboxRemoteOutcome o;
  o.kind = Kind::Failure;
  // Codes outside 1 to 6 become 6, so 0 and 9 both read as NOT_ALLOWED.
  o.failure = code >= kTimeout && code <= kNotAllowed ? code : uint8_t{kNotAllowed};
  return o;
}

SandboxRemoteOutcome SandboxRemoteOutcome::make_unsupported() { return SandboxRemoteOutcome{}; }

std::string_view SandboxRemoteOutcome::failure_text() const {
  // The fields are public, so the range is checked again before the table is indexed: a failure
  // set by hand to 9 gives an empty text.
  if (kind != Kind::Failure || failure < kTimeout || failure > kNotAllowed) return {};
  return kFailureCodes[failure];
}

Json SandboxRemoteOutcome::to_json() const {
  Json out = Json::object(1);
  switch (kind) {
    case Kind::Answer:
      // No text is written as null, which stays distinct from an empty text.
      out.set("answer", answer ? Json(*answer) : Json());
      break;
    case Kind::Failure:
      out.set("failure", failure_text());
      break;
    case Kind::Unsupported:
      out.set("unsupported", true);
      break;
  }
  return out;
}

std::optional<SandboxRemoteOutcome> decode_outcome(std::string_view text) {
  // The outcome is a JSON object.
  auto v = zwidget_engine::parse_payload(text);
  if (!v) return std::nullopt;
  // "unsupported" wins over everything else.
  if (v->get("unsupported") != nullptr) return SandboxRemoteOutcome::make_unsupported();
  // A failure code; case matters, and every unknown text is NOT_ALLOWED.
  if (const Json& failure = v->index("failure"); failure.is_string()) {
    // The loop stops before kNotAllowed, since "NOT_ALLOWED" and an unknown text such as "timeout"
    // both keep this starting value.
    uint8_t code = SandboxRemoteOutcome::kNotAllowed;
    for (uint8_t c = SandboxRemoteOutcome::kTimeout; c < SandboxRemoteOutcome::kNotAllowed; ++c) {
      if (failure.as_string() == kFailureCodes[c]) code = c;
    }
    // A failure that is not a string skips this branch, so {"failure":7,"answer":"ok"} decodes as
    // an answer.
    return SandboxRemoteOutcome::make_failure(code);
  }
  // An answer: a text, or null for any other value.
  if (const Json* answer = v->get("answer")) {
    if (answer->is_string()) return SandboxRemoteOutcome::make_answer(std::string(answer->as_string()));
    return SandboxRemoteOutcome::make_answer(std::nullopt);
  }
  // None of these: not an outcome.
  return std::nullopt;
}

std::string encode_wallet(const zwidget_sdk_policy::WalletCall& call) {
  Json out = Json::array(4);
  out.push(1);
  out.push(call.method_name());
  out.push(call.method == zwidget_sdk_policy::WalletMethod::SignData ? call.sign_data.to_json()
                                                                      : call.transaction.to_json());
  out.push(call.data);
  return out.dump();
}

}  // namespace zwidget_server::coding
