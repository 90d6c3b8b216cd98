#pragma once
// The SDK bridge-call policy: the one gate between widget script and every SDK action.
// `check_bridge_call` recognises nine method names, checks the number, kinds and bounds of the
// arguments, and returns a typed checked copy or nothing (a refusal carries no reason; the
// engine reports it as "bridge-rejected"). Every function here is pure: it reads its arguments,
// allocates only the copies it returns and keeps no state, so it may run on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "sdk_policy/requests.h"
#include "sdk_policy/wallet.h"

namespace zwidget_sdk_policy {

// The kind and optional style of a checked "haptic" call.
struct HapticCall {
  std::string kind;  // "impact", "notification" or "selection"
  std::optional<std::string> style;
};

// An action that the widget asks the application to perform.
struct WidgetAction {
  enum class Kind { Ready, OpenLink, OpenZelkoraLink, Haptic };
  Kind kind = Kind::Ready;
  std::string url;     // OpenLink, OpenZelkoraLink: the normalised link
  std::string haptic;  // Haptic: the kind
  std::string style;   // Haptic: the style, empty when none

  // {"kind":"ready"}, {"kind":"openLink","url":...}, {"kind":"openZelkoraLink","url":...},
  // {"kind":"haptic","haptic":...[,"value":style]}.
  zwidget_json::Json to_json() const;
};

// The checked form of one call: exactly one part is present.
struct BridgeCall {
  std::optional<WidgetAction> action;
  std::optional<std::string> resize_anchor;
  std::optional<RequestCall> request;
  std::optional<WalletCall> wallet;
  int64_t wallet_id = 0;  // the call id beside `wallet`
  std::optional<std::string> copy_text;
  std::optional<bool> watch_public_data;

  zwidget_json::Json to_json() const;
};

// The method must be a JSON string and the arguments a JSON array.
std::optional<BridgeCall> check_bridge_call(const zwidget_json::Json& method,
                                            const zwidget_json::Json& arguments);

std::optional<HapticCall> check_haptic(const zwidget_json::Json& arguments);

// Non-empty well-formed UTF-8 of 1 to 256 UTF-16 units.
std::optional<std::string> check_copy_text(std::string_view text);
std::optional<std::string> check_copy_text_value(const zwidget_json::Json& value);

// Exactly "top" or "bottom".
std::optional<std::string> check_resize_anchor(std::string_view text);
std::optional<std::string> check_resize_anchor_value(const zwidget_json::Json& value);

// "openLink", "copyText" and "openZelkoraLink": acted on only in the handler of a tap on the
// visible widget.
bool is_privileged_method(std::string_view name);
// "ready" and "setResizeAnchor": the only methods a preview acts on.
bool allowed_in_preview(std::string_view name);

}  // namespace zwidget_sdk_policy
