/*
 * These tests feed JSON texts to the public decoders and check which are refused and which values,
 * defaults or clamped numbers come out. Configuration tests mostly add members to a shared valid
 * base through config(), so a refusal or a changed field can be traced to the added text. Later
 * tests cover the payload bounds, the hosted start and the small payloads. The tests share only
 * constant text and can run in any order.
 */
#include "engine/config/config.h"

#include <gtest/gtest.h>

#include <string>

namespace zwidget_engine {
namespace {

// The braces are left out so that tests can append members before closing the object.
const std::string kBase = R"("theme":"dark","innerWidth":360,"innerHeight":640,"devicePixelRatio":2)";

// A configuration with the required keys and `extra` members.
std::optional<SandboxConfig> config(const std::string& extra) {
  // The comma is added only when something follows it, since strict JSON refuses a trailing comma.
  return decode_config("{" + kBase + (extra.empty() ? "" : "," + extra) + "}");
}

TEST(DecodeConfig, RequiredKeys) {
  struct Case { std::string text; bool ok; };
  // Required values are judged by kind and finiteness alone, so an empty theme and negative sizes
  // pass, while 1e999 overflows to a non-finite number and fails. The last rows show that
  // whitespace may surround the object but other trailing text may not.
  const Case cases[] = {
      {"{" + kBase + "}", true},
      {R"({"theme":"","innerWidth":320,"innerHeight":200,"devicePixelRatio":2})", true},
      {R"({"theme":"dark","innerHeight":640,"devicePixelRatio":2})", false},
      {R"({"theme":1,"innerWidth":360,"innerHeight":640,"devicePixelRatio":2})", false},
      {R"({"innerWidth":360,"innerHeight":640,"devicePixelRatio":2})", false},
      {R"({"theme":"d","innerWidth":"360","innerHeight":640,"devicePixelRatio":2})", false},
      {R"({"theme":"d","innerWidth":360,"innerHeight":null,"devicePixelRatio":2})", false},
      {R"({"theme":"d","innerWidth":1e999,"innerHeight":1,"devicePixelRatio":2})", false},
      {R"({"theme":"d","innerWidth":-5,"innerHeight":0,"devicePixelRatio":-1})", true},
      {"{}", false},
      {"[]", false},
      {"null", false},
      {"", false},
      {"{" + kBase + "} x", false},
      {" \t\r\n{" + kBase + "}\n ", true},
  };
  // The text is streamed into the message so that a failing row can be identified.
  for (const auto& c : cases) EXPECT_EQ(decode_config(c.text).has_value(), c.ok) << c.text;
}

TEST(DecodeConfig, DefaultsForEveryOtherField) {
  auto c = config("");
  ASSERT_TRUE(c);
  // The base values differ from the struct's own defaults (dark against light, 360 against 400,
  // 640 against 300, 2 against 1), so these four checks prove that the members were read.
  EXPECT_EQ(c->theme, "dark");
  EXPECT_EQ(c->inner_width, 360);
  EXPECT_EQ(c->inner_height, 640);
  EXPECT_EQ(c->device_pixel_ratio, 2);
  EXPECT_EQ(c->locale, "en-US");
  EXPECT_EQ(c->policy, "strict");
  EXPECT_EQ(c->memory_limit_bytes, 8u * 1024 * 1024);
  EXPECT_EQ(c->cpu_limit_ms, 500);
  EXPECT_EQ(c->cpu_quota_ms, 300);
  EXPECT_EQ(c->cpu_quota_window_ms, 1000);
  EXPECT_EQ(c->cpu_kill_after_ms, 0);
  EXPECT_EQ(c->main_thread_quota_ms, 100);
  EXPECT_EQ(c->max_timers, 64);
  EXPECT_TRUE(c->visible);
  EXPECT_TRUE(c->features.empty());
  EXPECT_TRUE(c->theme_params.empty());
  // Absent data must stay absent rather than turn into empty strings.
  EXPECT_FALSE(c->data.chat_data || c->data.public_data);
  EXPECT_EQ(c->context.chat_type, "");
  EXPECT_FALSE(c->context.viewer || c->context.is_copy || c->context.profile || c->context.wallet);
  EXPECT_TRUE(c->storage.local.empty() && c->storage.session.empty());
  EXPECT_EQ(c->safe_area.top, 0);
  EXPECT_EQ(c->content_safe_area.corner_right, 0);
}

TEST(DecodeConfig, Numbers) {
  // Each row names one member and all three results, so it also shows that the other two fields
  // keep their defaults.
  struct Case { std::string member; uint64_t memory; int32_t timers; double cpu; };
  const uint64_t def = 8 * 1024 * 1024;
  // Memory is clamped to the range from 0 to 2^53 and timers to the int32_t range, both cut toward
  // zero, while the CPU limit passes through unchanged, even at -1. A wrong kind leaves the
  // default. In the last row the first of two equal keys wins, giving 12.5 and not 99.
  const Case cases[] = {
      {R"("memoryLimitBytes":1e30)", 9007199254740992u, 64, 500},
      {R"("memoryLimitBytes":1e300)", 9007199254740992u, 64, 500},
      {R"("memoryLimitBytes":-5)", 0, 64, 500},
      {R"("memoryLimitBytes":-1)", 0, 64, 500},
      {R"("memoryLimitBytes":1048576.9)", 1048576, 64, 500},
      {R"("memoryLimitBytes":"1")", def, 64, 500},
      {R"("maxTimers":1e12)", def, 2147483647, 500},
      {R"("maxTimers":-1e12)", def, -2147483647 - 1, 500},
      {R"("maxTimers":7.9)", def, 7, 500},
      {R"("maxTimers":-5.7)", def, -5, 500},
      {R"("maxTimers":true)", def, 64, 500},
      {R"("cpuLimitMs":-1)", def, 64, -1},
      {R"("cpuLimitMs":0)", def, 64, 0},
      {R"("cpuLimitMs":"500")", def, 64, 500},
      {R"("cpuLimitMs":12.5,"cpuLimitMs":99)", def, 64, 12.5},
  };
  for (const auto& c : cases) {
    auto got = config(c.member);
    // A fatal assertion, because the lines after it dereference the optional.
    ASSERT_TRUE(got) << c.member;
    EXPECT_EQ(got->memory_limit_bytes, c.memory) << c.member;
    EXPECT_EQ(got->max_timers, c.timers) << c.member;
    EXPECT_EQ(got->cpu_limit_ms, c.cpu) << c.member;
  }
  // The other CPU numbers are not clamped at decoding either: the negative window and the zero
  // quota must come back as given.
  auto all = config(R"("cpuQuotaMs":1,"cpuQuotaWindowMs":-2,"cpuKillAfterMs":3,"mainThreadQuotaMs":0)");
  ASSERT_TRUE(all);
  EXPECT_EQ(all->cpu_quota_ms, 1);
  EXPECT_EQ(all->cpu_quota_window_ms, -2);
  EXPECT_EQ(all->cpu_kill_after_ms, 3);
  EXPECT_EQ(all->main_thread_quota_ms, 0);
}

TEST(DecodeConfig, MapsListsAndTexts) {
  // The repeated bg_color lies inside a string map, where the last value wins, unlike a repeated
  // key of a record. The repeated feature must appear twice, because the list is not deduplicated.
  auto c = config(R"("themeParams":{"bg_color":"#000000","bg_color":"#ffffff"},"locale":"xx_bad",)"
                  R"("policy":"compat","visible":false,"features":["noAttrFast","b","noAttrFast"])");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->theme_params, (StringMap{{"bg_color", "#ffffff"}}));
  EXPECT_EQ(c->locale, "xx_bad");  // checked at boot, not here
  EXPECT_EQ(c->policy, "compat");
  EXPECT_FALSE(c->visible);
  EXPECT_EQ(c->features, (std::vector<std::string>{"noAttrFast", "b", "noAttrFast"}));

  // One bad entry discards the whole map or list, including the good entries before it. The
  // results are dereferenced directly, which relies on these optional members never failing the
  // configuration.
  EXPECT_TRUE(config(R"("themeParams":{"a":"x","b":1})")->theme_params.empty());
  EXPECT_TRUE(config(R"("features":["noAttrFast",3])")->features.empty());
  EXPECT_TRUE(config(R"("features":[])")->features.empty());
  // The text "false" is not a boolean, so the default of true stays.
  EXPECT_TRUE(config(R"("visible":"false")")->visible);
  EXPECT_EQ(config(R"("locale":5)")->locale, "en-US");
  EXPECT_EQ(config(R"("policy":null)")->policy, "strict");
}

TEST(DecodeConfig, StorageDataAndSafeAreas) {
  // Each object mixes good and bad members to show how far a fault spreads: a bad session map
  // leaves the local map intact, and a bad data text or area side affects only itself.
  auto c = config(R"("storage":{"local":{"b":"1","a":"2"},"session":{"x":5}},)"
                  R"("data":{"chatData":"c","publicData":7},)"
                  R"("safeArea":{"top":"5","left":-3,"right":1.5},)"
                  R"("contentSafeArea":{"cornerLeft":4,"cornerRight":1e999})");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->storage.local, (StringMap{{"a", "2"}, {"b", "1"}}));
  EXPECT_TRUE(c->storage.session.empty());
  EXPECT_EQ(c->data.chat_data, "c");
  EXPECT_EQ(c->data.public_data, std::nullopt);
  // The text "5" is not converted to a number, so the side falls back to 0.
  EXPECT_EQ(c->safe_area.top, 0);
  EXPECT_EQ(c->safe_area.left, -3);
  EXPECT_EQ(c->safe_area.right, 1.5);
  EXPECT_EQ(c->content_safe_area.corner_left, 4);
  // 1e999 is not finite, so it counts as absent; in an optional place this gives 0 instead of a
  // refusal.
  EXPECT_EQ(c->content_safe_area.corner_right, 0);
  // Containers of the wrong kind are skipped and the configuration still decodes.
  EXPECT_TRUE(config(R"("storage":[],"data":"x","safeArea":[1])"));
}

TEST(DecodeConfig, Context) {
  // The id is compared only in rows that expect a viewer; elsewhere its 0 is a filler.
  struct Case { std::string context; bool profile; bool viewer; int64_t id; };
  // The ids probe both ends of int64_t. -2^63 is exactly representable and accepted, whereas
  // 9223372036854775807 becomes 2^63 as a double and is refused, as is 1e19. The fraction in -3.9
  // is cut toward zero.
  const Case cases[] = {
      {R"({"surface":"profile"})", true, false, 0},
      {R"({"surface":"Profile"})", false, false, 0},
      {R"({"viewer":{"id":1e19},"isCopy":true})", false, false, 0},
      {R"({"viewer":{"id":"7"},"isCopy":true})", false, false, 0},
      {R"({"viewer":{"id":-3.9},"isCopy":true})", false, true, -3},
      {R"({"viewer":{"id":-9223372036854775808},"isCopy":true})", false, true, INT64_MIN},
      {R"({"viewer":{"id":9223372036854775807},"isCopy":true})", false, false, 0},  // 2^63
      {R"({"viewer":{"id":42,"first_name":"A","username":5,"is_premium":true},"isCopy":true})",
       false, true, 42},
  };
  for (const auto& c : cases) {
    auto got = config(R"("context":)" + c.context);
    ASSERT_TRUE(got) << c.context;
    EXPECT_EQ(got->context.profile, c.profile) << c.context;
    EXPECT_EQ(got->context.viewer.has_value(), c.viewer) << c.context;
    if (c.viewer) {
      EXPECT_EQ(got->context.viewer->id, c.id) << c.context;
    }
    // Rows that carry isCopy must still report it, which shows that a refused viewer does not take
    // the rest of the context with it.
    if (c.context.find("isCopy") != std::string::npos) {
      EXPECT_TRUE(got->context.is_copy) << c.context;
    }
  }
  // The number 5 as username and the number 1 as backgroundQuery are of the wrong kind: the first
  // must read as absent and the second as false, with their neighbors unaffected.
  auto full = config(R"("context":{"viewer":{"id":42,"first_name":"A","username":5,"is_premium":true},)"
                     R"("chatType":"group","canQuery":true,"backgroundQuery":1,"preview":true,"wallet":true})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->context.viewer->first_name, "A");
  EXPECT_EQ(full->context.viewer->last_name, std::nullopt);
  EXPECT_EQ(full->context.viewer->username, std::nullopt);
  EXPECT_TRUE(full->context.viewer->is_premium);
  EXPECT_EQ(full->context.chat_type, "group");
  EXPECT_TRUE(full->context.can_query);
  EXPECT_FALSE(full->context.background_query);
  EXPECT_TRUE(full->context.preview && full->context.wallet);
  // An empty context object is valid and equals the defaults.
  auto empty = config(R"("context":{})");
  EXPECT_FALSE(empty->context.viewer || empty->context.is_copy || empty->context.can_query ||
               empty->context.profile);
}

TEST(DecodeConfig, FirstKeyDecides) {
  auto c = decode_config(R"({"theme":"a","theme":"b","innerWidth":1,"innerHeight":2,"devicePixelRatio":3})");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->theme, "a");
  // The first theme is a number, so the decode fails even though a valid text follows: the lookup
  // does not go on to a later duplicate.
  EXPECT_FALSE(decode_config(R"({"theme":1,"theme":"b","innerWidth":1,"innerHeight":2,"devicePixelRatio":3})"));
}

TEST(PayloadParse, Bounds) {
  // 1 MiB of text decodes; one byte more does not, even when valid.
  std::string text = "{" + kBase + R"(,"pad":")";
  // The closing quote and brace are counted in advance so that the padding brings the text to
  // exactly the limit.
  const std::string tail = "\"}";
  text += std::string(kMaxPayloadBytes - text.size() - tail.size(), 'x') + tail;
  ASSERT_EQ(text.size(), kMaxPayloadBytes);
  EXPECT_TRUE(decode_config(text));
  // Inserting before the final quote and brace lengthens the padding string and keeps the JSON
  // valid, so only the size can cause the refusal.
  text.insert(text.size() - 2, "x");
  EXPECT_FALSE(decode_config(text));
  // Nesting: the top object is level 0; eight more levels parse, nine do not.
  auto nested = [](int levels) {
    // Builds that many arrays inside one another under a key the decoder ignores; the depth limit
    // applies to unread members too.
    return "{" + kBase + R"(,"deep":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
  };
  EXPECT_TRUE(decode_config(nested(8)));
  EXPECT_FALSE(decode_config(nested(9)));
  // Lone surrogates are kept as their own bytes.
  auto lone = decode_config("{" + kBase + R"(,"locale":"\ud800"})");
  ASSERT_TRUE(lone);
  // U+D800 in the three-byte UTF-8 pattern splits into the bits 1101, 100000 and 000000, which
  // gives the bytes ED A0 80.
  EXPECT_EQ(lone->locale, "\xED\xA0\x80");
}

TEST(DecodeHostedStart, Rules) {
  // The button's height is a number and must read as absent, while the text's fontSize is a number
  // and must be kept. A bad token does not spoil the theme.
  auto s = decode_hosted_start(R"({"theme":{"colorScheme":"dark","params":{"bg_color":"#000000"},)"
                               R"("button":{"bg":"#fff","height":3},"text":{"fontSize":12}},)"
                               R"("viewportHeight":812,"validatedOps":true})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->theme.color_scheme, "dark");
  EXPECT_EQ(s->theme.params, (StringMap{{"bg_color", "#000000"}}));
  EXPECT_EQ(s->theme.button.bg, "#fff");
  EXPECT_EQ(s->theme.button.height, std::nullopt);
  EXPECT_EQ(s->theme.text.font_size, 12);
  EXPECT_EQ(s->stopped_label, "Widget stopped");
  EXPECT_EQ(s->viewport_height, 812);
  EXPECT_TRUE(s->validated_ops);

  // Four refusals: no theme, a theme without a color scheme, a theme that is not an object, and an
  // array around an otherwise valid theme.
  EXPECT_FALSE(decode_hosted_start(R"({"stoppedLabel":"x"})"));
  EXPECT_FALSE(decode_hosted_start(R"({"theme":{"params":{}}})"));
  EXPECT_FALSE(decode_hosted_start(R"({"theme":"dark"})"));
  EXPECT_FALSE(decode_hosted_start(R"([{"theme":{"colorScheme":"x"}}])"));

  const std::string label(5000, 'L');
  // An empty color scheme is enough for a valid theme. The 1 and the "9" are of the wrong kind and
  // must give false and 0 without failing the record.
  auto cut = decode_hosted_start(R"({"theme":{"colorScheme":""},"stoppedLabel":")" + label +
                                 R"(","validatedOps":1,"viewportHeight":"9"})");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->stopped_label, std::string(4000, 'L'));
  EXPECT_FALSE(cut->validated_ops);
  EXPECT_EQ(cut->viewport_height, 0);
  EXPECT_TRUE(cut->theme.params.empty());
  // Cut by bytes, even inside a character.
  std::string euros;
  // 1500 characters of three bytes make 4500 bytes, enough to pass the limit although the
  // character count is far below it.
  for (int i = 0; i < 1500; ++i) euros += "\xE2\x82\xAC";
  auto bytes = decode_hosted_start(R"({"theme":{"colorScheme":""},"stoppedLabel":")" + euros + "\"}");
  ASSERT_TRUE(bytes);
  // 4000 is 1333 * 3 + 1, so the expected label ends with the lone first byte of the 1334th
  // character.
  EXPECT_EQ(bytes->stopped_label, euros.substr(0, 4000));
}

TEST(DecodeSmallPayloads, ThemeParamsSafeAreasData) {
  EXPECT_EQ(decode_theme_params(R"({"b":"2","a":"1","a":"3"})"), (StringMap{{"a", "3"}, {"b", "2"}}));
  // As a payload of its own a map with a bad value is refused, whereas the same fault inside a
  // configuration or a theme gives an empty map.
  EXPECT_FALSE(decode_theme_params(R"({"a":"x","b":1})"));
  EXPECT_FALSE(decode_theme_params("[]"));
  auto area = decode_safe_area(R"({"top":"5","left":-3,"cornerRight":2.5})");
  ASSERT_TRUE(area);
  EXPECT_EQ(area->top, 0);
  EXPECT_EQ(area->left, -3);
  EXPECT_EQ(area->corner_right, 2.5);
  EXPECT_FALSE(decode_safe_area("[1,2]"));
  EXPECT_FALSE(decode_device_safe_area("[]"));
  // One side is enough; the sides not named are not required.
  EXPECT_EQ(decode_device_safe_area(R"({"bottom":34})")->bottom, 34);
  auto data = decode_data(R"({"chatData":"c","publicData":null})");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->chat_data, "c");
  EXPECT_EQ(data->public_data, std::nullopt);
  // A bare string is valid JSON but is refused, since a payload must be an object.
  EXPECT_FALSE(decode_data("\"x\""));
  // The bad parameter empties the map and the theme survives; the null color scheme below fails
  // the theme, because that member is required.
  auto theme = decode_theme(R"({"colorScheme":"light","params":{"a":1}})");
  ASSERT_TRUE(theme);
  EXPECT_TRUE(theme->params.empty());
  EXPECT_FALSE(decode_theme(R"({"colorScheme":null})"));
}

}  // namespace
}  // namespace zwidget_engine
