/*
 * Feeds JSON text to the wallet checks and compares either whether it is accepted or the exact
 * text the accepted copy dumps to. The helpers build a valid message and transaction around one
 * fixed address, so a case can change one part and keep the rest good. The transaction tables look
 * at acceptance alone, through tx_ok. The sign-data table and the Forms test compare the dump as
 * well, which pins down the key order.
 */
#include "sdk_policy/wallet.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk_policy/test_json.h"

namespace zwidget_sdk_policy {
namespace {

using testing::J;
using zwidget_json::Json;

const std::string kAddr(48, 'A');
const std::string kRaw0 = "0:" + std::string(64, 'f');
// Upper-case hex digits here and lower-case ones in kRaw0, so both letter cases are covered.
const std::string kRawM1 = "-1:" + std::string(32, 'A') + std::string(32, '0');

// The fields text is pasted right after the amount, so it has to be empty or start with a comma.
std::string message(const std::string& fields) {
  return R"({"address":")" + kAddr + R"(","amount":"1")" + fields + "}";
}
// The extra text follows the closing bracket of the array and needs a leading comma as well. An
// empty messages text yields an empty array.
std::string tx_with(const std::string& messages, const std::string& extra = "") {
  return R"({"messages":[)" + messages + "]" + extra + "}";
}
// Puts a comma before each item but the first: repeat("x", 3) gives x,x,x and n = 0 gives an empty
// text.
std::string repeat(const std::string& item, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out;
}
bool tx_ok(const std::string& json) { return check_wallet_transaction(J(json)).has_value(); }

// An unknown key is refused both in the transaction and in a message. tx_with("[]") makes a
// message that is itself an array, which is refused too.
TEST(CheckWalletTransaction, Messages) {
  const std::string m = message("");
  struct Case { std::string json; bool ok; };
  const Case cases[] = {
      {tx_with(repeat(m, 255)), true},
      {tx_with(repeat(m, 256)), false},
      {tx_with(""), false},
      {R"({"valid_until":5})", false},
      {R"({"messages":{}})", false},
      {tx_with(m, R"(,"other":1)"), false},
      {tx_with(message(R"(,"other":1)")), false},
      {tx_with("[]"), false},
      {tx_with(R"({"amount":"1"})"), false},  // no address
      {tx_with(R"({"address":")" + kAddr + R"("})"), false},  // no amount
      {"[]", false},
      {"null", false},
  };
  // The 255-message case is more than 19000 characters long; the cut keeps a failure readable.
  for (const auto& c : cases) EXPECT_EQ(tx_ok(c.json), c.ok) << c.json.substr(0, 120);
}

TEST(CheckWalletTransaction, AmountsAndAddresses) {
  struct Case { std::string address; std::string amount; bool ok; };
  // A leading zero is refused unless the amount is the single digit 0, and 37 digits still pass
  // where 38 do not. For addresses, 47 letters plus "=" has the right length of 48 but "=" is
  // outside the alphabet, while 44 letters plus "+/_-" shows that both base64 spellings are in it.
  const Case cases[] = {
      {"\"" + kAddr + "\"", "\"0\"", true},
      {"\"" + kAddr + "\"", "\"" + std::string(37, '9') + "\"", true},
      {"\"" + kAddr + "\"", "\"" + std::string(38, '9') + "\"", false},
      {"\"" + kAddr + "\"", "\"00\"", false},
      {"\"" + kAddr + "\"", "\"01\"", false},
      {"\"" + kAddr + "\"", "\"1.5\"", false},
      {"\"" + kAddr + "\"", "\"\"", false},
      {"\"" + kAddr + "\"", "\"-1\"", false},
      {"\"" + kAddr + "\"", "5", false},
      {"\"" + std::string(47, 'A') + "\"", "\"1\"", false},
      {"\"" + std::string(49, 'A') + "\"", "\"1\"", false},
      {"\"" + std::string(47, 'A') + "=\"", "\"1\"", false},
      {"\"" + std::string(44, 'a') + "+/_-\"", "\"1\"", true},
      {"\"" + kRaw0 + "\"", "\"1\"", false},  // raw forms are not destinations
      {"\"" + kRawM1 + "\"", "\"1\"", false},
  };
  for (const auto& c : cases) {
    // Address and amount bring their own quotes, so a case can pass a bare 5 and see a number
    // refused.
    const std::string json =
        tx_with(R"({"address":)" + c.address + R"(,"amount":)" + c.amount + "}");
    EXPECT_EQ(tx_ok(json), c.ok) << c.address << " " << c.amount;
  }
}

TEST(CheckWalletTransaction, ValidUntilNetworkAndFrom) {
  const std::string m = message("");
  struct Case { std::string extra; bool ok; };
  // A null counts as a missing value for all three keys. 4294967295 is the largest uint32_t, so
  // 4294967296 must be refused rather than wrap to 0. The two bad raw addresses fail differently:
  // 63 digits is one short, while 63 digits plus "g" has the right length but a character that is
  // not hexadecimal.
  const Case cases[] = {
      {R"(,"valid_until":4294967295)", true},
      {R"(,"valid_until":null)", true},
      {R"(,"valid_until":1)", true},
      {R"(,"valid_until":0)", false},
      {R"(,"valid_until":1.5)", false},
      {R"(,"valid_until":4294967296)", false},
      {R"(,"valid_until":"123")", false},
      {R"(,"network":"-239")", true},
      {R"(,"network":"-3")", true},
      {R"(,"network":null)", true},
      {R"(,"network":"239")", false},
      {R"(,"network":-3)", false},
      {R"(,"from":")" + kRaw0 + "\"", true},
      {R"(,"from":")" + kRawM1 + "\"", true},
      {R"(,"from":")" + kAddr + "\"", true},
      {R"(,"from":"-1:)" + std::string(63, 'a') + "\"", false},
      {R"(,"from":"0:)" + std::string(63, 'a') + "g\"", false},
      {R"(,"from":null)", true},
      {R"(,"from":5)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tx_ok(tx_with(m, c.extra)), c.ok) << c.extra;
}

TEST(CheckWalletTransaction, Attachments) {
  // The quotes are part of the text, which makes it a complete JSON value right at the limit for
  // one field.
  const std::string big = "\"" + std::string(8192, 'Q') + "\"";
  const std::string heavy = message(R"(,"payload":)" + big + R"(,"stateInit":)" + big);
  // A heavy message carries 2 x 8192 = 16384 bytes. Four of them reach the shared limit exactly
  // and pass; five make 81920 and fail, although no single field is too long.
  EXPECT_TRUE(tx_ok(tx_with(repeat(heavy, 4))));   // 65536 bytes in all
  EXPECT_FALSE(tx_ok(tx_with(repeat(heavy, 5))));
  EXPECT_FALSE(tx_ok(tx_with(message(R"(,"payload":")" + std::string(8193, 'Q') + "\""))));
  EXPECT_TRUE(tx_ok(tx_with(message(R"(,"payload":null,"stateInit":null)"))));
}

TEST(CheckBase64Text, Rules) {
  struct Case { std::string text; bool ok; };
  // Padding is one or two "=" at the end, after at least one other character. The length need not
  // be a multiple of four, as "ab=" shows.
  const Case cases[] = {
      {"ab==", true},
      {"ab=", true},
      {"a-_b", true},
      {"a+/b", true},
      {"==", false},
      {"=", false},
      {"a===", false},
      {"a=b", false},
      {"", false},
      {"a b", false},
      {"a.b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_base64_text(Json(c.text), 8192).has_value(), c.ok) << c.text;
  }
  EXPECT_TRUE(check_base64_text(Json(std::string(8192, 'a')), 8192));
  EXPECT_FALSE(check_base64_text(Json(std::string(8193, 'a')), 8192));
  EXPECT_FALSE(check_base64_text(Json(1.0), 8192));
}

TEST(CheckSignDataPayload, Rules) {
  struct Case { std::string json; std::string out; };
  // The word "refused" stands for no result and cannot clash with a dump, which starts with a
  // brace. The second case gives its keys out of order and gets them back in the fixed order. A
  // field of another type is refused, as with bytes beside text.
  const Case cases[] = {
      {R"({"type":"text","text":"hi"})", R"({"type":"text","text":"hi"})"},
      {R"({"network":"-239","text":"hi","type":"text","from":")" + kRaw0 + "\"}",
       R"({"type":"text","text":"hi","network":"-239","from":")" + kRaw0 + "\"}"},
      {R"({"type":"text","text":"hi","bytes":"ab"})", "refused"},
      {R"({"type":"text"})", "refused"},
      {R"({"type":"text","text":""})", "refused"},
      {R"({"type":"text","text":")" + std::string(4096, 'x') + "\"}",
       R"({"type":"text","text":")" + std::string(4096, 'x') + "\"}"},
      {R"({"type":"text","text":")" + std::string(4097, 'x') + "\"}", "refused"},
      {R"({"type":"text","text":"a\u0000b"})", "refused"},
      {R"({"type":"binary","bytes":"AAAA"})", R"({"type":"binary","bytes":"AAAA"})"},
      {R"({"type":"binary","bytes":"A==="})", "refused"},
      {R"({"type":"cell","schema":"s","cell":"AA=="})",
       R"({"type":"cell","schema":"s","cell":"AA=="})"},
      {R"({"type":"cell","schema":")" + std::string(1025, 's') + R"(","cell":"AA=="})", "refused"},
      {R"({"type":"cell","cell":"AA=="})", "refused"},
      {R"({"type":"text","text":"hi","network":"239"})", "refused"},
      {R"({"type":"text","text":"hi","network":3})", "refused"},
      {R"({"type":"other"})", "refused"},
      {R"({"text":"hi"})", "refused"},
      {R"({"type":1})", "refused"},
  };
  for (const auto& c : cases) {
    auto p = check_sign_data_payload(J(c.json));
    EXPECT_EQ(p ? p->to_json().dump() : "refused", c.out) << c.json.substr(0, 100);
  }
}

TEST(WalletJson, Forms) {
  // The keys arrive scrambled at both levels, so output in the fixed order cannot be an echo of
  // the input.
  auto tx = check_wallet_transaction(J(R"({"messages":[{"stateInit":"AA","amount":"0","payload":"BB","address":")" +
                                       kAddr + R"("}],"from":")" + kAddr +
                                       R"(","network":"-3","valid_until":77})"));
  // Ends the test on failure, because the lines below dereference tx.
  ASSERT_TRUE(tx);
  EXPECT_EQ(tx->to_json().dump(), R"({"valid_until":77,"network":"-3","from":")" + kAddr +
                                      R"(","messages":[{"address":")" + kAddr +
                                      R"(","amount":"0","payload":"BB","stateInit":"AA"}]})");
  WalletCall call;
  call.method = WalletMethod::SendTransaction;
  call.transaction = *tx;
  call.data = "d";
  EXPECT_EQ(call.method_name(), "sendTransaction");
  EXPECT_EQ(call.to_json().dump(), R"({"method":"sendTransaction","transaction":)" +
                                       tx->to_json().dump() + R"(,"data":"d"})");
  // The transaction stays in the call, yet the dump shows just the payload: method alone picks
  // which member is written.
  call.method = WalletMethod::SignData;
  call.sign_data.type = "binary";
  call.sign_data.bytes = "AA";
  EXPECT_EQ(call.to_json().dump(),
            R"({"method":"signData","payload":{"type":"binary","bytes":"AA"},"data":"d"})");
}

TEST(KeysAllowed, EmptyObjectPasses) {
  // Names that are present are checked, but none is demanded, so {} passes and required keys need
  // a check of their own. A repeated allowed key passes too.
  EXPECT_TRUE(keys_allowed(J("{}"), {"a"}));
  EXPECT_TRUE(keys_allowed(J(R"({"a":1,"a":2})"), {"a"}));
  EXPECT_FALSE(keys_allowed(J(R"({"a":1,"b":2})"), {"a"}));
  EXPECT_TRUE(check_wallet_destination(Json(kAddr)));
  EXPECT_FALSE(check_wallet_destination(Json(kRaw0)));
  EXPECT_TRUE(check_wallet_address(Json(kRaw0)));
}

}  // namespace
}  // namespace zwidget_sdk_policy
