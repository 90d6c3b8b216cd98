/*
 * Validates wallet requests strictly and rebuilds them as JSON from the checked copies. The
 * transaction and sign-data checks refuse the whole request on an unknown key or a bad member, so
 * a returned record holds nothing but checked fields. Both share the reader for network and
 * sender, and small character-level tests sit underneath. The writers omit absent optional fields,
 * and the wallet call picks its body according to its method.
 */
#include "sdk_policy/wallet.h"

#include <cmath>

#include "sdk_policy/text.h"

namespace zwidget_sdk_policy {

using zwidget_json::Json;

namespace {

inline bool is_alnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
inline bool is_hex(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Takes both base64 alphabets, the standard one with "+" and "/" and the URL form with "-" and
// "_", and allows them to be mixed.
inline bool is_address_char(unsigned char c) {
  return is_alnum(c) || c == '+' || c == '/' || c == '_' || c == '-';
}

// Tests length and alphabet only; nothing is decoded, so the content of the address is not
// examined.
bool is_friendly_address(std::string_view s) {
  if (s.size() != 48) return false;
  for (unsigned char c : s) {
    if (!is_address_char(c)) return false;
  }
  return true;
}

bool is_raw_address(std::string_view s) {
  std::string_view digits;
  // Both lengths are a prefix plus 64 hex digits: 2 + 64 = 66 for "0:" and 3 + 64 = 67 for "-1:".
  // Other prefixes are refused.
  if (s.size() == 66 && s.substr(0, 2) == "0:") {
    digits = s.substr(2);
  } else if (s.size() == 67 && s.substr(0, 3) == "-1:") {
    digits = s.substr(3);
  } else {
    return false;
  }
  for (unsigned char c : digits) {
    if (!is_hex(c)) return false;
  }
  return true;
}

// 1 to 37 digits; a leading "0" only for "0" itself.
bool is_amount(std::string_view s) {
  // The empty test must come first, since the next line reads s[0].
  if (s.empty() || s.size() > 37) return false;
  if (s[0] == '0' && s.size() > 1) return false;
  for (unsigned char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// An optional member: absent or null gives no value; otherwise `check` must accept it.
template <typename Check>
bool optional_member(const Json& object, std::string_view key, std::optional<std::string>& out,
                     Check check) {
  // Here null and a missing key are the same, and out is left as it was, which is empty for the
  // fresh records the callers pass. The return value tells whether to go on, not whether a value
  // was found.
  const Json& v = object.index(key);
  if (v.is_null()) return true;
  out = check(v);
  return out.has_value();
}

void set_if(Json& out, std::string_view key, const std::optional<std::string>& value) {
  if (value) out.set(key, *value);
}

}  // namespace

// The limit applies to the encoded text, padding included, not to the decoded bytes. The accepted
// text is returned unchanged with its padding.
std::optional<std::string> check_base64_text(const Json& value, size_t limit) {
  if (!value.is_string()) return std::nullopt;
  const std::string_view s = value.as_string();
  if (s.empty() || s.size() > limit) return std::nullopt;
  size_t body = s.size();
  // At most two "=" are taken off the end. For "ab==" the body is "ab"; for "ab===" one "=" stays
  // in the body and the alphabet test below refuses it.
  for (int pad = 0; pad < 2 && body > 0 && s[body - 1] == '='; ++pad) --body;
  if (body == 0) return std::nullopt;  // only padding
  for (size_t i = 0; i < body; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!(is_alnum(c) || c == '+' || c == '-' || c == '/' || c == '_')) return std::nullopt;
  }
  return std::string(s);
}

// The limit counts bytes, not characters, so a text of three-byte characters reaches it at a third
// of the count. An empty text is refused.
std::optional<std::string> check_text_value(const Json& value, size_t limit) {
  if (!value.is_string()) return std::nullopt;
  const std::string_view s = value.as_string();
  if (s.empty() || s.size() > limit || s.find('\0') != std::string_view::npos || !well_formed(s)) {
    return std::nullopt;
  }
  return std::string(s);
}

// Call it after testing that the value is an object. It looks at names only: a permitted key may
// be missing or repeated and still pass.
bool keys_allowed(const Json& object, std::initializer_list<std::string_view> names) {
  for (const auto& m : object.members()) {
    bool known = false;
    for (std::string_view n : names) known = known || m.key() == n;
    if (!known) return false;
  }
  return true;
}

// Both members are optional, so an object with neither gives a filled optional holding an empty
// record; nullopt means that one was present and bad.
std::optional<NetworkAndFrom> read_network_and_from(const Json& object) {
  NetworkAndFrom out;
  // An optional network: "-239" or "-3".
  const Json& network = object.index("network");
  if (!network.is_null()) {
    // The network must be a JSON string; the number -3 is refused.
    if (!network.is_string()) return std::nullopt;
    const std::string_view n = network.as_string();
    if (n != "-239" && n != "-3") return std::nullopt;
    out.network = std::string(n);
  }
  // An optional sender address.
  if (!optional_member(object, "from", out.from, check_wallet_address)) return std::nullopt;
  return out;
}

// A sender may use the friendly or the raw form, unlike a destination, which must be friendly.
std::optional<std::string> check_wallet_address(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string_view s = value.as_string();
  if (!is_friendly_address(s) && !is_raw_address(s)) return std::nullopt;
  return std::string(s);
}

std::optional<std::string> check_wallet_destination(const Json& value) {
  if (!value.is_string() || !is_friendly_address(value.as_string())) return std::nullopt;
  return std::string(value.as_string());
}

// Stops at the first failure and returns nothing of what was read so far, so callers see either a
// complete transaction or none.
std::optional<WalletTransaction> check_wallet_transaction(const Json& value) {
  constexpr size_t kMaxMessages = 255;
  constexpr size_t kMaxAttachment = 8192;
  constexpr size_t kMaxAttachments = 65536;
  // An object of the known keys only.
  if (!value.is_object() || !keys_allowed(value, {"from", "network", "messages", "valid_until"})) {
    return std::nullopt;
  }
  WalletTransaction tx;
  // An optional expiry: a whole number of seconds from 1 to 2^32 - 1.
  const Json& valid_until = value.index("valid_until");
  if (!valid_until.is_null()) {
    if (!valid_until.is_number()) return std::nullopt;
    const double x = valid_until.as_number();
    // The upper bound is the largest uint32_t, which keeps the cast below defined; the floor
    // comparison refuses fractions such as 1.5.
    if (!std::isfinite(x) || x != std::floor(x) || x < 1 || x > 4294967295.0) return std::nullopt;
    tx.valid_until = static_cast<uint32_t>(x);
  }
  // Network and sender.
  auto network_and_from = read_network_and_from(value);
  if (!network_and_from) return std::nullopt;
  tx.network = std::move(network_and_from->network);
  tx.from = std::move(network_and_from->from);
  // One to 255 messages,
  const Json& messages = value.index("messages");
  // A missing "messages" reads as null and fails the array test, so the member is required. The
  // count is limited before the reserve below.
  if (!messages.is_array() || messages.size() < 1 || messages.size() > kMaxMessages) {
    return std::nullopt;
  }
  // each to a friendly address with an amount, and attachments within their budget.
  size_t attachments = 0;
  tx.messages.reserve(messages.size());
  for (const Json& m : messages.items()) {
    if (!m.is_object() || !keys_allowed(m, {"address", "amount", "payload", "stateInit"})) {
      return std::nullopt;
    }
    WalletMessage message;
    auto address = check_wallet_destination(m.index("address"));
    if (!address) return std::nullopt;
    message.address = std::move(*address);
    const Json& amount = m.index("amount");
    // Amounts travel as decimal strings: 37 digits would not fit a JSON double exactly, so a
    // number is refused here.
    if (!amount.is_string() || !is_amount(amount.as_string())) return std::nullopt;
    message.amount = std::string(amount.as_string());
    // The limit of 8192 applies to payload and stateInit separately; the running total below
    // covers all messages together.
    auto base64 = [&](const Json& v) { return check_base64_text(v, kMaxAttachment); };
    if (!optional_member(m, "payload", message.payload, base64)) return std::nullopt;
    if (!optional_member(m, "stateInit", message.state_init, base64)) return std::nullopt;
    // Four messages with both attachments at 8192 reach 4 * 16384 = 65536 and still pass; one more
    // attachment of any length is refused. Testing inside the loop ends the work as soon as the
    // budget is passed.
    attachments += (message.payload ? message.payload->size() : 0) +
                   (message.state_init ? message.state_init->size() : 0);
    if (attachments > kMaxAttachments) return std::nullopt;
    tx.messages.push_back(std::move(message));
  }
  return tx;
}

// The type is read first because it selects the permitted keys: a "text" request that also carries
// "bytes" is refused, not trimmed. Payload members are required, since the value checks refuse the
// null that a missing key gives.
std::optional<SignDataPayload> check_sign_data_payload(const Json& value) {
  // An object with a type,
  if (!value.is_object()) return std::nullopt;
  const Json& type = value.index("type");
  if (!type.is_string()) return std::nullopt;
  SignDataPayload out;
  out.type = std::string(type.as_string());
  // and the keys and payload that type takes.
  if (out.type == "text") {
    if (!keys_allowed(value, {"type", "network", "from", "text"})) return std::nullopt;
    out.text = check_text_value(value.index("text"), 4096);
    if (!out.text) return std::nullopt;
  } else if (out.type == "binary") {
    if (!keys_allowed(value, {"type", "network", "from", "bytes"})) return std::nullopt;
    out.bytes = check_base64_text(value.index("bytes"), 4096);
    if (!out.bytes) return std::nullopt;
  } else if (out.type == "cell") {
    if (!keys_allowed(value, {"type", "network", "from", "schema", "cell"})) return std::nullopt;
    // A cell needs both parts, and each has its own limit: 1024 bytes for the schema and 4096 for
    // the encoded cell.
    out.schema = check_text_value(value.index("schema"), 1024);
    out.cell = check_base64_text(value.index("cell"), 4096);
    if (!out.schema || !out.cell) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // Network and sender.
  auto network_and_from = read_network_and_from(value);
  if (!network_and_from) return std::nullopt;
  out.network = std::move(network_and_from->network);
  out.from = std::move(network_and_from->from);
  return out;
}

// Absent attachments are left out, not written as null.
Json WalletMessage::to_json() const {
  Json out = Json::object(4);
  out.set("address", address);
  out.set("amount", amount);
  set_if(out, "payload", payload);
  set_if(out, "stateInit", state_init);
  return out;
}

Json WalletTransaction::to_json() const {
  Json out = Json::object(4);
  // The writing order is fixed here and does not follow the order of the incoming object.
  if (valid_until) out.set("valid_until", *valid_until);
  set_if(out, "network", network);
  set_if(out, "from", from);
  Json list = Json::array(messages.size());
  for (const WalletMessage& m : messages) list.push(m.to_json());
  out.set("messages", std::move(list));
  return out;
}

// Needs no switch on the type: a checked payload has only the fields of its own type set, so the
// others are skipped.
Json SignDataPayload::to_json() const {
  Json out = Json::object(7);
  out.set("type", type);
  set_if(out, "text", text);
  set_if(out, "bytes", bytes);
  set_if(out, "schema", schema);
  set_if(out, "cell", cell);
  set_if(out, "network", network);
  set_if(out, "from", from);
  return out;
}

std::string_view WalletCall::method_name() const {
  return method == WalletMethod::SignData ? "signData" : "sendTransaction";
}

Json WalletCall::to_json() const {
  Json out = Json::object(3);
  out.set("method", method_name());
  // The method decides both the key and the record that is written; the other record is ignored
  // even if it has been filled.
  if (method == WalletMethod::SignData) {
    out.set("payload", sign_data.to_json());
  } else {
    out.set("transaction", transaction.to_json());
  }
  out.set("data", data);
  return out;
}

}  // namespace zwidget_sdk_policy
