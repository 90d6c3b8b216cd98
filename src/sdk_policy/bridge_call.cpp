/*
 * Turns a method name and a JSON argument array into a typed BridgeCall, or into nullopt when
 * anything about them is wrong. check_bridge_call picks the branch by name, and the branch checks
 * the argument count and hands the values to checkers, whose results, not the raw arguments,
 * mostly fill the call. A successful call has one of its alternatives set, and BridgeCall::to_json
 * relies on that to choose the message it writes. The functions keep no state between calls.
 */
#include "sdk_policy/bridge_call.h"

#include <span>

#include "sdk_policy/links.h"
#include "sdk_policy/text.h"

namespace zwidget_sdk_policy {

using zwidget_json::Json;

namespace {

// BridgeCall::to_json looks at action first, so a call built here is written as its action alone.
std::optional<BridgeCall> with_action(WidgetAction action) {
  BridgeCall call;
  call.action = std::move(action);
  return call;
}

// Serves both link methods: the name goes on to check_link_value along with the value, and kind
// records which of the two was called.
std::optional<BridgeCall> check_link_call(std::string_view method, const Json& args,
                                          WidgetAction::Kind kind) {
  if (args.size() != 1) return std::nullopt;
  auto url = check_link_value(method, args.at(0));
  if (!url) return std::nullopt;
  WidgetAction action;
  action.kind = kind;
  action.url = std::move(*url);
  return with_action(std::move(action));
}

// Takes [id, data] or [id, data, options]. Without options the wallet flag stays false.
std::optional<BridgeCall> check_request_call(const Json& args) {
  if (args.size() != 2 && args.size() != 3) return std::nullopt;
  const auto id = check_call_id(args.at(0));
  auto data = check_request_data_value(args.at(1));
  if (!id || !data) return std::nullopt;
  bool wallet = false;
  if (args.size() == 3) {
    const RequestOptions options = check_request_options(args.at(2));
    // The options have an invalid state apart from true and false, and it rejects the whole call
    // instead of passing as a request without the wallet flag.
    if (options == RequestOptions::Invalid) return std::nullopt;
    wallet = options == RequestOptions::True;
  }
  BridgeCall call;
  call.request = RequestCall{std::move(*data), *id, wallet};
  return call;
}

// Takes exactly [id, method, payload, data]. The method decides which checker sees the payload and
// which of transaction and sign_data is filled, so a payload of one kind sent under the other
// method's name goes to the wrong checker's rules.
std::optional<BridgeCall> check_wallet_call(const Json& args) {
  if (args.size() != 4) return std::nullopt;
  const auto id = check_call_id(args.at(0));
  if (!id) return std::nullopt;
  const Json& method = args.at(1);
  if (!method.is_string()) return std::nullopt;
  WalletCall wallet;
  if (method.as_string() == "sendTransaction") {
    auto tx = check_wallet_transaction(args.at(2));
    if (!tx) return std::nullopt;
    wallet.method = WalletMethod::SendTransaction;
    wallet.transaction = std::move(*tx);
  } else if (method.as_string() == "signData") {
    auto payload = check_sign_data_payload(args.at(2));
    if (!payload) return std::nullopt;
    wallet.method = WalletMethod::SignData;
    wallet.sign_data = std::move(*payload);
  } else {
    return std::nullopt;
  }
  auto data = check_request_data_value(args.at(3));
  if (!data) return std::nullopt;
  wallet.data = std::move(*data);
  BridgeCall call;
  call.wallet = std::move(wallet);
  // The id sits on the call beside the wallet, unlike a request, which carries its id inside.
  // BridgeCall::to_json joins the two again.
  call.wallet_id = *id;
  return call;
}

}  // namespace

// A wrong type, a wrong argument count, a refused value and an unknown name all give the same
// nullopt, so the caller cannot tell them apart.
std::optional<BridgeCall> check_bridge_call(const Json& method, const Json& args) {
  // Comes first because the branches below read method as a string and args as an array without
  // asking again.
  if (!method.is_string() || !args.is_array()) return std::nullopt;
  const std::string_view name = method.as_string();
  if (name == "ready") {
    if (args.size() != 0) return std::nullopt;
    // No field is set, so the kind written for this call is the one a WidgetAction starts with.
    return with_action(WidgetAction{});
  }
  if (name == "haptic") {
    // The whole array is passed on because the count depends on the first argument: one for a
    // selection, two for the others.
    auto haptic = check_haptic(args);
    if (!haptic) return std::nullopt;
    WidgetAction action;
    action.kind = WidgetAction::Kind::Haptic;
    action.haptic = std::move(haptic->kind);
    // A selection has no style and stores an empty one, which WidgetAction::to_json takes as a
    // sign to leave "value" out.
    action.style = haptic->style.value_or("");
    return with_action(std::move(action));
  }
  if (name == "openLink") return check_link_call(name, args, WidgetAction::Kind::OpenLink);
  if (name == "openZelkoraLink") {
    return check_link_call(name, args, WidgetAction::Kind::OpenZelkoraLink);
  }
  if (name == "copyText") {
    if (args.size() != 1) return std::nullopt;
    auto text = check_copy_text_value(args.at(0));
    if (!text) return std::nullopt;
    BridgeCall call;
    call.copy_text = std::move(text);
    return call;
  }
  if (name == "setResizeAnchor") {
    if (args.size() != 1) return std::nullopt;
    auto anchor = check_resize_anchor_value(args.at(0));
    if (!anchor) return std::nullopt;
    BridgeCall call;
    call.resize_anchor = std::move(anchor);
    return call;
  }
  if (name == "watchPublicData") {
    // false is a valid argument, not a missing one: [false] gives a call whose watch_public_data
    // is set and holds false.
    if (args.size() != 1 || !args.at(0).is_bool()) return std::nullopt;
    BridgeCall call;
    call.watch_public_data = args.at(0).as_bool();
    return call;
  }
  if (name == "request") return check_request_call(args);
  if (name == "wallet") return check_wallet_call(args);
  return std::nullopt;
}

// Accepts ["selection"] alone, or a kind with a style from that kind's own list. ["impact","soft"]
// passes; ["impact"], ["impact","success"] and ["selection","soft"] do not.
std::optional<HapticCall> check_haptic(const Json& args) {
  const Json& first = args.at(0);  // null when missing
  if (!first.is_string()) return std::nullopt;
  const std::string_view kind = first.as_string();
  if (kind == "selection") {
    if (args.size() != 1) return std::nullopt;
    return HapticCall{"selection", std::nullopt};
  }
  // The span below only points at one of these lists. They share no word, so a style fits a single
  // kind.
  static constexpr std::string_view kImpact[] = {"soft", "light", "medium", "heavy", "rigid"};
  static constexpr std::string_view kNotification[] = {"success", "warning", "error"};
  std::span<const std::string_view> styles;
  if (kind == "impact") {
    styles = kImpact;
  } else if (kind == "notification") {
    styles = kNotification;
  } else {
    return std::nullopt;
  }
  if (args.size() != 2 || !args.at(1).is_string()) return std::nullopt;
  const std::string_view style = args.at(1).as_string();
  for (std::string_view s : styles) {
    if (s == style) return HapticCall{std::string(kind), std::string(style)};
  }
  return std::nullopt;
}

// Accepts 1 to 256 UTF-16 units, not bytes or characters: 128 emoji of two units each make 256 and
// pass, 129 make 258 and fail. The length is measured only once the text is known to be well
// formed.
std::optional<std::string> check_copy_text(std::string_view text) {
  if (text.empty() || !well_formed(text)) return std::nullopt;
  const size_t units = utf16_length(text);
  if (units < 1 || units > 256) return std::nullopt;
  return std::string(text);
}

// A value of another JSON type is refused, not converted: the number 5 does not become "5".
std::optional<std::string> check_copy_text_value(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return check_copy_text(value.as_string());
}

// The match is exact, so "Top" or an empty text is refused.
std::optional<std::string> check_resize_anchor(std::string_view text) {
  if (text == "top" || text == "bottom") return std::string(text);
  return std::nullopt;
}

std::optional<std::string> check_resize_anchor_value(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return check_resize_anchor(value.as_string());
}

// Looks at the name alone and says nothing about the arguments; "request" and "wallet" are not
// among the names.
bool is_privileged_method(std::string_view name) {
  return name == "openLink" || name == "copyText" || name == "openZelkoraLink";
}

// A list of what is permitted, so a method newly added to check_bridge_call stays out of previews
// until it is named here.
bool allowed_in_preview(std::string_view name) { return name == "ready" || name == "setResizeAnchor"; }

Json WidgetAction::to_json() const {
  Json out = Json::object(3);
  switch (kind) {
    case Kind::Ready:
      out.set("kind", "ready");
      break;
    case Kind::OpenLink:
      out.set("kind", "openLink");
      out.set("url", url);
      break;
    case Kind::OpenZelkoraLink:
      out.set("kind", "openZelkoraLink");
      out.set("url", url);
      break;
    case Kind::Haptic:
      out.set("kind", "haptic");
      out.set("haptic", haptic);
      if (!style.empty()) out.set("value", style);
      break;
  }
  return out;
}

// The order matters only if more than one alternative is set: the first one tested wins and the
// rest are dropped. With none set the result is an empty object.
Json BridgeCall::to_json() const {
  if (action) return action->to_json();
  Json out = Json::object(4);
  if (resize_anchor) {
    out.set("kind", "setResizeAnchor");
    out.set("edge", *resize_anchor);
  } else if (request) {
    out.set("kind", "request");
    out.set("id", request->id);
    out.set("data", request->data);
    // Written only when true, so a reader has to take a missing "wallet" as false.
    if (request->wallet) out.set("wallet", true);
  } else if (wallet) {
    out.set("kind", "wallet");
    out.set("id", wallet_id);
    out.set("call", wallet->to_json());
  } else if (copy_text) {
    out.set("kind", "copyText");
    out.set("text", *copy_text);
  } else if (watch_public_data) {
    // Tests whether a value is present, not what it is, so a call that switches watching off still
    // writes "on" as false.
    out.set("kind", "watchPublicData");
    out.set("on", *watch_public_data);
  }
  return out;
}

}  // namespace zwidget_sdk_policy
