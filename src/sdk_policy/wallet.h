#pragma once
// Checks of the "wallet" bridge method: a transaction to send or data to sign, checked for form,
// sizes and character sets and passed on as a clean copy in a fixed JSON form.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace zwidget_sdk_policy {

struct WalletMessage {
  std::string address;  // 48 bytes of the address alphabet
  std::string amount;   // decimal digits
  std::optional<std::string> payload;
  std::optional<std::string> state_init;
  // "address", "amount", then "payload" and "stateInit" when present.
  zwidget_json::Json to_json() const;
};

struct WalletTransaction {
  std::optional<uint32_t> valid_until;  // 1 to 4294967295
  std::vector<WalletMessage> messages;  // 1 to 255
  std::optional<std::string> network;   // "-239" or "-3"
  std::optional<std::string> from;
  // "valid_until", "network", "from" when present, then "messages".
  zwidget_json::Json to_json() const;
};

struct SignDataPayload {
  std::string type;  // "text", "binary" or "cell"
  std::optional<std::string> text;
  std::optional<std::string> bytes;
  std::optional<std::string> schema;
  std::optional<std::string> cell;
  std::optional<std::string> network;
  std::optional<std::string> from;
  // "type", then "text", "bytes", "schema", "cell", "network" and "from" when present.
  zwidget_json::Json to_json() const;
};

enum class WalletMethod { SendTransaction, SignData };

struct WalletCall {
  WalletMethod method = WalletMethod::SendTransaction;
  WalletTransaction transaction;  // sendTransaction
  SignDataPayload sign_data;      // signData
  std::string data;               // checked as request data

  // "sendTransaction" or "signData".
  std::string_view method_name() const;
  // {"method":...,"transaction"|"payload":...,"data":...}.
  zwidget_json::Json to_json() const;
};

std::optional<WalletTransaction> check_wallet_transaction(const zwidget_json::Json& value);
std::optional<SignDataPayload> check_sign_data_payload(const zwidget_json::Json& value);
// 48 bytes of the address alphabet, or "0:"/"-1:" and 64 hexadecimal digits.
std::optional<std::string> check_wallet_address(const zwidget_json::Json& value);
// 48 bytes of the address alphabet only.
std::optional<std::string> check_wallet_destination(const zwidget_json::Json& value);

// Helpers of the checks.
std::optional<std::string> check_base64_text(const zwidget_json::Json& value, size_t limit);
std::optional<std::string> check_text_value(const zwidget_json::Json& value, size_t limit);
bool keys_allowed(const zwidget_json::Json& object, std::initializer_list<std::string_view> names);

struct NetworkAndFrom {
  std::optional<std::string> network;
  std::optional<std::string> from;
};
std::optional<NetworkAndFrom> read_network_and_from(const zwidget_json::Json& object);

}  // namespace zwidget_sdk_policy
