/*
 * Pins the request checks with tables of inputs that sit on, just inside and just past the limits.
 * Rows hold an input and the expected verdict or JSON text, and most loops stream the input so
 * that a failing row can be identified.
 */
#include "sdk_policy/requests.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk_policy/test_json.h"

namespace zwidget_sdk_policy {
namespace {

using testing::J;
using zwidget_json::Json;

TEST(CheckRequestData, Rules) {
  struct Case { std::string text; bool ok; };
  std::string multi;
  while (multi.size() < 64) multi += "\xE2\x82\xAC\xC3\xA9\xF0\x9F\x98\x80";  // 9 bytes a round
  // The loop stops at 72 bytes after 8 rounds. Cutting to 63 falls on a round boundary, so no
  // character is split, and the added "x" gives exactly 64 bytes of well-formed text.
  multi.resize(63);  // 7 rounds = 63 bytes
  multi += "x";
  const Case cases[] = {
      {"", false},
      {std::string(64, 'a'), true},
      {std::string(65, 'a'), false},
      {multi, true},
      {"\xFF", false},
      {"a\xFF", false},
      {std::string("a\0b", 3), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_request_data(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(check_request_data_value(Json(c.text)).has_value(), c.ok) << c.text;
  }
  // A JSON number is refused even though its printed form would be short enough.
  EXPECT_EQ(check_request_data_value(Json(5.0)), std::nullopt);
}

TEST(CheckRequestOptions, Rules) {
  struct Case { const char* json; RequestOptions out; };
  // With a repeated "wallet" the first member decides the flag, so true followed by 1 gives True.
  // An extra key refuses the object even when the wallet itself is fine.
  const Case cases[] = {
      {"{}", RequestOptions::False},
      {R"({"wallet":null})", RequestOptions::False},
      {R"({"wallet":false})", RequestOptions::False},
      {R"({"wallet":true})", RequestOptions::True},
      {R"({"wallet":1})", RequestOptions::Invalid},
      {R"({"wallet":"true"})", RequestOptions::Invalid},
      {R"({"wallet":true,"x":1})", RequestOptions::Invalid},
      {R"({"wallet":true,"wallet":1})", RequestOptions::True},
      {"[]", RequestOptions::Invalid},
      {"null", RequestOptions::Invalid},
      {"true", RequestOptions::Invalid},
  };
  for (const auto& c : cases) EXPECT_EQ(check_request_options(J(c.json)), c.out) << c.json;
}

TEST(CallId, Rules) {
  struct Case { double id; bool ok; };
  const Case cases[] = {{1, true}, {2147483647, true}, {0, false}, {-1, false},
                        {2147483648.0, false}, {1.5, false}, {1e300, false}};
  for (const auto& c : cases) EXPECT_EQ(check_call_id(Json(c.id)).has_value(), c.ok) << c.id;
  EXPECT_EQ(check_call_id(Json("1")), std::nullopt);
  // The rule looks at the numeric value and not its spelling, so 1.0 counts as 1, while the string
  // "1" is refused.
  EXPECT_EQ(check_call_id(J("1.0")), std::optional<int64_t>(1));
}

TEST(CheckRequestAnswer, Rules) {
  struct Case { std::optional<std::string> answer; std::string out; };
  // The last row is the overlong two-byte form of NUL: it holds no zero byte, so the UTF-8 check
  // is what refuses it.
  const Case cases[] = {
      {std::nullopt, R"({"result":null})"},
      {"", R"({"result":""})"},
      {"ok", R"({"result":"ok"})"},
      {std::string(1024, 'a'), R"({"result":")" + std::string(1024, 'a') + "\"}"},
      {std::string(1025, 'a'), "refused"},
      {std::string("a\0b", 3), "refused"},
      {"\xC0\x80", "refused"},
  };
  for (const auto& c : cases) {
    // The view borrows the row's own string, which outlives the call.
    std::optional<std::string_view> in;
    if (c.answer) in = *c.answer;
    auto r = check_request_answer(in);
    EXPECT_EQ(r ? r->to_json().dump() : "refused", c.out);
  }
}

TEST(AnswerJson, Head) {
  EXPECT_EQ(answer_json(7).dump(), R"({"type":"answer","id":7})");
  EXPECT_EQ(answer_json(2147483647).dump(), R"({"type":"answer","id":2147483647})");
}

}  // namespace
}  // namespace zwidget_sdk_policy
