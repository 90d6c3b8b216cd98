/*
 * Runs the viewer and widget data checks and compares the whole JSON dump, so kept values, nulls
 * and the rejected list are verified together. Locale and chat type cases compare the returned
 * text instead. Many cases sit in pairs on either side of a limit, with all else valid, so that a
 * failure points to one rule.
 */
#include "sdk_policy/widget_data.h"

#include <gtest/gtest.h>

#include <string>

namespace zwidget_sdk_policy {
namespace {

using Text = std::optional<std::string>;

// Each copy is one character of four UTF-8 bytes and two UTF-16 units, which tells the ways of
// counting apart. 32 copies are 128 bytes but 64 units and pass; 33 copies are 66 units and fail,
// though they are only 33 characters.
std::string four_byte(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\xF0\x9F\x98\x80";
  return s;
}

std::string checked(const std::optional<WidgetViewer>& v) { return check_viewer(v).to_json().dump(); }

// The values are matched to the WidgetViewer fields by position. The three texts share a type, so
// reordering those fields would still compile and silently swap them.
WidgetViewer viewer(int64_t id, Text first = {}, Text last = {}, Text user = {}, bool premium = false) {
  return WidgetViewer{id, first, last, user, premium};
}

TEST(CheckViewer, Ids) {
  struct Case { int64_t id; std::string out; };
  // The largest id must also come out with all its digits, which a dump in rounded or exponent
  // form would fail.
  const Case cases[] = {
      {0, R"({"viewer":null,"rejected":[]})"},
      {-5, R"({"viewer":null,"rejected":[]})"},
      {9007199254740992, R"({"viewer":null,"rejected":[]})"},
      {9007199254740991, R"({"viewer":{"id":9007199254740991},"rejected":[]})"},
      {1, R"({"viewer":{"id":1},"rejected":[]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(checked(viewer(c.id)), c.out) << c.id;
  EXPECT_EQ(checked(std::nullopt), R"({"viewer":null,"rejected":[]})");
}

TEST(CheckViewer, NamesAndUsernames) {
  struct Case { WidgetViewer in; std::string out; };
  // "ab-cd" has an allowed length and fails on the hyphen alone, while 30 letters plus "_9" make
  // exactly 32 bytes and pass. In the last case the empty username is listed and the other fields,
  // is_premium among them, survive.
  const Case cases[] = {
      {viewer(5, "", "Doe"), R"({"viewer":{"id":5,"last_name":"Doe"},"rejected":["first_name"]})"},
      {viewer(5, four_byte(32)),
       R"({"viewer":{"id":5,"first_name":")" + four_byte(32) + R"("},"rejected":[]})"},
      {viewer(5, four_byte(33), four_byte(33)),
       R"({"viewer":{"id":5},"rejected":["first_name","last_name"]})"},
      {viewer(5, std::string(64, 'a')),
       R"({"viewer":{"id":5,"first_name":")" + std::string(64, 'a') + R"("},"rejected":[]})"},
      {viewer(5, "\xFF"), R"({"viewer":{"id":5},"rejected":["first_name"]})"},
      {viewer(5, {}, {}, "abcd"), R"({"viewer":{"id":5},"rejected":["username"]})"},
      {viewer(5, {}, {}, "ab-cd"), R"({"viewer":{"id":5},"rejected":["username"]})"},
      {viewer(5, {}, {}, "abcde"), R"({"viewer":{"id":5,"username":"abcde"},"rejected":[]})"},
      {viewer(5, {}, {}, std::string(30, 'a') + "_9"),
       R"({"viewer":{"id":5,"username":")" + std::string(30, 'a') + R"(_9"},"rejected":[]})"},
      {viewer(5, {}, {}, std::string(33, 'a')), R"({"viewer":{"id":5},"rejected":["username"]})"},
      {viewer(5, "A", "B", "", true),
       R"({"viewer":{"id":5,"first_name":"A","last_name":"B","is_premium":true},"rejected":["username"]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(checked(c.in), c.out);
  EXPECT_EQ(viewer_json(viewer(42)).dump(), R"({"id":42})");
}

TEST(CheckWidgetData, Rules) {
  struct Case { WidgetData in; bool is_copy; std::string out; };
  const std::string max(1024, 'd');
  // The text with a NUL is built with an explicit length of 3; from the bare literal it would end
  // at the NUL and become a valid "a". "\xC3" opens a two-byte character that never ends, so it is
  // malformed. Given for both texts of a copy, it is reported for publicData alone, as chat data
  // is not looked at.
  const Case cases[] = {
      {{"c", "p"}, false, R"({"chatData":"c","publicData":"p","rejected":[]})"},
      {{max, {}}, false, R"({"chatData":")" + max + R"(","publicData":null,"rejected":[]})"},
      {{max + "d", {}}, false, R"({"chatData":null,"publicData":null,"rejected":["chatData"]})"},
      {{std::string("a\0b", 3), {}}, false,
       R"({"chatData":null,"publicData":null,"rejected":["chatData"]})"},
      {{"", ""}, false, R"({"chatData":null,"publicData":null,"rejected":[]})"},
      {{"\xC3", "\xC3"}, false,
       R"({"chatData":null,"publicData":null,"rejected":["chatData","publicData"]})"},
      {{"\xC3", "\xC3"}, true, R"({"chatData":null,"publicData":null,"rejected":["publicData"]})"},
      {{"c", "p"}, true, R"({"chatData":null,"publicData":"p","rejected":[]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_widget_data(c.in, c.is_copy).to_json().dump(), c.out);
}

TEST(CheckLocale, Rules) {
  struct Case { std::string text; bool ok; };
  // The two long tags differ in total length only, since their subtags all stay within eight
  // characters: 2 + 3 x 9 + 6 = 35 bytes pass, and one more letter makes 36.
  const Case cases[] = {
      {"en", true}, {"en-US", true}, {"sr-Latn-RS", true}, {"EN-us", true},
      {"abcdefgh-12345678", true}, {"e", false}, {"en-", false}, {"en_US", false},
      {"abcdefghi", false}, {"en-123456789", false}, {"en--US", false}, {"1en", false},
      {"", false}, {"en-US ", false},
      {"ab-" + std::string(8, 'c') + "-" + std::string(8, 'd') + "-" + std::string(8, 'e') + "-ccccc",
       true},  // 35 bytes
      {"ab-" + std::string(8, 'c') + "-" + std::string(8, 'd') + "-" + std::string(8, 'e') +
           "-cccccc",
       false},  // 36 bytes
  };
  for (const auto& c : cases) {
    // Comparing with the input itself shows that letter case is kept: "EN-us" comes back as
    // "EN-us".
    EXPECT_EQ(check_locale(c.text), c.ok ? Text(c.text) : Text()) << c.text;
    EXPECT_EQ(check_locale_value(zwidget_json::Json(c.text)).has_value(), c.ok) << c.text;
  }
  // A default Json is null, not a string, and must be turned away before its text is read.
  EXPECT_EQ(check_locale_value(zwidget_json::Json()), std::nullopt);
}

TEST(CheckChatType, Rules) {
  for (const char* ok : {"group", "supergroup", "private", "channel"}) EXPECT_EQ(check_chat_type(ok), ok);
  for (const char* bad : {"Group", "bot", "", "group "}) EXPECT_EQ(check_chat_type(bad), std::nullopt);
}

}  // namespace
}  // namespace zwidget_sdk_policy
