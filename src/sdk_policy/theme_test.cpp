/*
 * Covers the theme filters and their JSON forms by comparing dumped text, which fixes the order of
 * the fields as well as their values. Invalid entries are expected to vanish without affecting
 * their neighbours.
 */
#include "sdk_policy/theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "sdk_policy/test_json.h"

namespace zwidget_sdk_policy {
namespace {

using testing::J;

// Runs a check followed by a write, so the expected strings show lower-cased colours in the fixed
// key order.
std::string params(const std::string& json) { return theme_params_json(check_theme_params(J(json))).dump(); }

TEST(CheckThemeParams, Rules) {
  struct Case { std::string in, out; };
  // "aabbcc0" has the right length of 7 but no "#", so it tests the prefix alone. In the duplicate
  // rows the last value decides, even when it is the unusable one.
  const Case cases[] = {
      {R"({"bg_color":"#AABBCC"})", R"({"bg_color":"#aabbcc"})"},
      {R"({"bg_color":"#abc"})", "{}"},
      {R"({"bg_color":"aabbcc0"})", "{}"},
      {R"({"bg_color":"#aabbccdd"})", "{}"},
      {R"({"bg_color":"#aabbcg"})", "{}"},
      {R"({"bg_color":5})", "{}"},
      {R"({"bg_color":"#000000","bg_color":"#FFFFFF"})", R"({"bg_color":"#ffffff"})"},
      {R"({"bg_color":"#000000","bg_color":"bad"})", "{}"},
      {R"({"text_color":"#000000","bg_color":"#ffffff"})",
       R"({"bg_color":"#ffffff","text_color":"#000000"})"},
      {R"({"accent_color":"#000000"})", "{}"},
      {R"({"bottom_bar_bg_color":"#010203","section_separator_color":"#0A0B0C"})",
       R"({"section_separator_color":"#0a0b0c","bottom_bar_bg_color":"#010203"})"},
      {"[]", "{}"},
      {"null", "{}"},
  };
  for (const auto& c : cases) EXPECT_EQ(params(c.in), c.out) << c.in;
}

TEST(CheckThemeParams, MapsAndUnknownKeys) {
  StringMap in{{"bg_color", "#ABCDEF"}, {"link_color", "nope"}, {"accent_color", "#000000"}};
  const ThemeParams out = check_theme_params_map(in);
  EXPECT_EQ(out, (ThemeParams{{"bg_color", "#abcdef"}}));
  // The unchecked input map is written here: the upper-case colour and "nope" survive, and only
  // the unknown key is left out.
  EXPECT_EQ(theme_params_json(in).dump(), R"({"bg_color":"#ABCDEF","link_color":"nope"})");
}

TEST(SafeAreas, NonFiniteValuesAreWrittenAsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  // Only the non-finite edges change; the negative inset -2 is kept.
  WidgetSafeArea a{inf, 1.5, -2, std::nan("")};
  EXPECT_EQ(a.json().dump(), R"({"top":0,"right":1.5,"bottom":-2,"left":0})");
  WidgetContentSafeArea c{1, 2, 3, 4, 5, -inf};
  EXPECT_EQ(c.json().dump(),
            R"({"top":1,"right":2,"bottom":3,"left":4,"cornerLeft":5,"cornerRight":0})");
}

TEST(Tokens, ReadAndWrite) {
  EXPECT_EQ(WidgetTextTokens::from(J(R"({"fontSize":"12","padding":4})")).json().dump(), "{}");
  EXPECT_EQ(WidgetTextTokens::from(J(R"({"fontSize":12})")).json().dump(), R"({"fontSize":12})");
  // For tokens the first of two equal keys decides, so fontSize stays 12 although "x" follows it.
  // This is the opposite of the colour rule.
  EXPECT_EQ(WidgetTextTokens::from(J(R"({"padding":"4px","lineHeight":1.25,"fontSize":12,"fontSize":"x"})"))
                .json()
                .dump(),
            R"({"fontSize":12,"lineHeight":1.25,"padding":"4px"})");
  EXPECT_EQ(WidgetTextTokens::from(J("[1]")), WidgetTextTokens{});
  // height is a text token, so the number 44 is dropped. The other tokens come out in table order,
  // not in the order given.
  EXPECT_EQ(WidgetButtonTokens::from(J(R"({"disabledOpacity":0.4,"bg":"#fff","height":44,
      "pressedOpacity":0.8,"radius":"8px","text":"#000","font":"x","padding":"1px"})"))
                .json()
                .dump(),
            R"({"bg":"#fff","text":"#000","radius":"8px","font":"x","padding":"1px","pressedOpacity":0.8,"disabledOpacity":0.4})");
  WidgetTextTokens t;
  // Setting the field directly bypasses the reader, so this reaches the writer's own finite test.
  t.font_size = std::numeric_limits<double>::infinity();
  EXPECT_EQ(t.json().dump(), "{}");
}

}  // namespace
}  // namespace zwidget_sdk_policy
