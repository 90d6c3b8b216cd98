/*
 * Checks the payload coding on whole texts: outcomes go through decode_outcome and back out
 * through to_json, wallet calls go through encode_wallet, and the resulting JSON is compared
 * character by character. The engine's decoders get a few samples each way, called through this
 * namespace.
 */
#include "server/coding/coding.h"

#include <gtest/gtest.h>

#include <string>

#include "json/parse.h"

namespace zwidget_server::coding {
namespace {

using Outcome = SandboxRemoteOutcome;

// Decoding and encoding again lets one table row cover both directions. "none" marks a text that
// is not an outcome; it is not valid JSON, so it cannot be mistaken for an encoded result.
std::string outcome(std::string_view text) {
  auto o = decode_outcome(text);
  return o ? o->to_json().dump() : "none";
}

// Rows with two different keys fix the precedence of unsupported, failure and answer. The row that
// repeats "failure" fixes that the first of two equal keys counts.
TEST(DecodeOutcome, Rules) {
  struct Case { std::string text, out; };
  const Case cases[] = {
      {R"({"answer":"ok"})", R"({"answer":"ok"})"},
      {R"({"answer":""})", R"({"answer":""})"},
      {R"({"answer":null})", R"({"answer":null})"},
      {R"({"answer":5})", R"({"answer":null})"},
      {R"({"answer":"ok","unsupported":false})", R"({"unsupported":true})"},
      {R"({"unsupported":null})", R"({"unsupported":true})"},
      {R"({"failure":"TIMEOUT"})", R"({"failure":"TIMEOUT"})"},
      {R"({"failure":"RATE_LIMITED"})", R"({"failure":"RATE_LIMITED"})"},
      {R"({"failure":"FAILED"})", R"({"failure":"FAILED"})"},
      {R"({"failure":"REJECTED"})", R"({"failure":"REJECTED"})"},
      {R"({"failure":"BAD_REQUEST"})", R"({"failure":"BAD_REQUEST"})"},
      {R"({"failure":"NOT_ALLOWED"})", R"({"failure":"NOT_ALLOWED"})"},
      {R"({"failure":"timeout"})", R"({"failure":"NOT_ALLOWED"})"},
      {R"({"failure":""})", R"({"failure":"NOT_ALLOWED"})"},
      {R"({"failure":"TIMEOUT","failure":"FAILED"})", R"({"failure":"TIMEOUT"})"},
      {R"({"failure":7,"answer":"ok"})", R"({"answer":"ok"})"},
      {R"({"failure":7})", "none"},
      {R"({"failure":"FAILED","answer":"ok"})", R"({"failure":"FAILED"})"},
      {"{}", "none"},
      {"[]", "none"},
      {R"("answer")", "none"},
      {"", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.text), c.out) << c.text;
  auto timeout = decode_outcome(R"({"failure":"TIMEOUT"})");
  ASSERT_TRUE(timeout);
  EXPECT_EQ(timeout->kind, Outcome::Kind::Failure);
  // The table compares only texts, so the number behind TIMEOUT is checked here.
  EXPECT_EQ(timeout->failure, 1);
}

TEST(DecodeOutcome, PayloadBounds) {
  std::string text = R"({"answer":")";
  // The opening is 11 bytes and the closing quote and brace are 2, so 1048563 letters fill the
  // payload to exactly 1048576 bytes, the longest that decodes.
  text += std::string(1048576 - text.size() - 2, 'a') + "\"}";
  ASSERT_EQ(text.size(), 1048576u);
  EXPECT_TRUE(decode_outcome(text));
  // The extra letter goes in before the closing quote, so the JSON stays well formed and only its
  // length, now 1048577, can make it fail.
  text.insert(text.size() - 2, "a");
  EXPECT_FALSE(decode_outcome(text));
  // A complete outcome followed by a second object is refused as a whole.
  EXPECT_FALSE(decode_outcome(R"({"answer":"x"} {})"));
}

TEST(Decoders, SharedWithTheEngine) {
  // The server's decoders are the engine's: one reading of every payload.
  EXPECT_TRUE(decode_config(R"({"theme":"","innerWidth":320,"innerHeight":200,"devicePixelRatio":2})"));
  // An empty theme is accepted above, but a configuration with no theme key is not.
  EXPECT_FALSE(decode_config(R"({"innerWidth":320,"innerHeight":200,"devicePixelRatio":2})"));
  EXPECT_FALSE(decode_theme_params(R"({"bg_color":"#000000","x":1})"));
  EXPECT_FALSE(decode_safe_area("[]"));
  EXPECT_TRUE(decode_device_safe_area("{}"));
  EXPECT_TRUE(decode_data("{}"));
  EXPECT_TRUE(decode_theme(R"({"colorScheme":"dark"})"));
  EXPECT_TRUE(decode_hosted_start(R"({"theme":{"colorScheme":"dark"}})"));
}

TEST(EncodeWallet, Forms) {
  using zwidget_sdk_policy::WalletCall;
  using zwidget_sdk_policy::WalletMethod;
  auto payload = zwidget_sdk_policy::check_sign_data_payload(
      *zwidget_json::parse(R"({"type":"text","text":"hi","network":"-3"})", 8, true));
  ASSERT_TRUE(payload);
  WalletCall sign;
  sign.method = WalletMethod::SignData;
  sign.sign_data = *payload;
  sign.data = "req";
  EXPECT_EQ(encode_wallet(sign), R"([1,"signData",{"type":"text","text":"hi","network":"-3"},"req"])");

  const std::string addr(48, 'B');
  auto tx = zwidget_sdk_policy::check_wallet_transaction(*zwidget_json::parse(
      R"({"messages":[{"address":")" + addr + R"(","amount":"10"}],"valid_until":100})", 8, true));
  ASSERT_TRUE(tx);
  WalletCall send;
  send.method = WalletMethod::SendTransaction;
  send.transaction = *tx;
  send.data = "d";
  // The input lists messages before valid_until and the output has them the other way round: the
  // key order comes from the transaction's to_json, not from the text that was parsed.
  EXPECT_EQ(encode_wallet(send), R"([1,"sendTransaction",{"valid_until":100,"messages":[{"address":")" +
                                     addr + R"(","amount":"10"}]},"d"])");
}

// 0 and 9 lie on either side of the valid codes 1 to 6.
TEST(Outcome, Makers) {
  EXPECT_EQ(Outcome::make_failure(0).failure_text(), "NOT_ALLOWED");
  EXPECT_EQ(Outcome::make_failure(9).failure_text(), "NOT_ALLOWED");
  EXPECT_EQ(Outcome::make_failure(2).failure_text(), "RATE_LIMITED");
  EXPECT_EQ(Outcome::make_answer(std::nullopt).failure_text(), "");
  EXPECT_EQ(Outcome::make_unsupported().to_json().dump(), R"({"unsupported":true})");
}

}  // namespace
}  // namespace zwidget_server::coding
