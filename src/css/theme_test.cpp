/*
 * Checks the variable lists that theme_variables, safe_area_variables and
 * content_safe_area_variables build from application JSON, and the name test is_theme_variable. A
 * test writes its input as a JSON literal, turns it into a value with json(), and passes that to a
 * builder. Results are then looked up by name with value_of, or by index where the order of the
 * pairs is itself part of what is promised. The tables hold accepted values next to near misses,
 * so together they pin down the grammar and the fallback of each variable.
 */
#include "css/theme.h"

#include <gtest/gtest.h>

#include "json/parse.h"

namespace zwidget_css {
namespace {

using zwidget_json::Json;

// A parse failure is reported without stopping the test, which then goes on with a default Json.
// The input text in the message tells which literal was malformed.
Json json(std::string_view text) {
  auto parsed = zwidget_json::parse(text, 64, false);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(parsed).value() : Json();
}

// The value of `name` in the list, or "(absent)".
std::string value_of(const VariableList& list, std::string_view name) {
  // The first match wins, so a name listed twice would go unnoticed here.
  for (const auto& [n, v] : list)
    if (n == name) return v;
  // The marker differs from an empty string, so a variable left out can be told from one set to
  // nothing.
  return "(absent)";
}

TEST(Theme, EmptyThemeGivesLightDefaultsSchemeAndTextDefaults) {
  const VariableList list = theme_variables(json("{}"));
  // 15 colours, 1 scheme and 3 text rows make 19. This must be an ASSERT, because the lines below
  // index up to 18 and a shorter list would be read out of bounds.
  ASSERT_EQ(list.size(), 19u);
  EXPECT_EQ(list[0], (std::pair<std::string, std::string>{"--zk-theme-bg-color", "#ffffff"}));
  EXPECT_EQ(list[14].first, "--zk-theme-bottom-bar-bg-color");
  EXPECT_EQ(list[15], (std::pair<std::string, std::string>{"--zk-color-scheme", "light"}));
  EXPECT_EQ(list[16], (std::pair<std::string, std::string>{"--zk-text-font-size", "15px"}));
  EXPECT_EQ(list[17], (std::pair<std::string, std::string>{"--zk-text-line-height", "1.35"}));
  EXPECT_EQ(list[18], (std::pair<std::string, std::string>{"--zk-text-padding", "8px 12px"}));
  // Not an object at all reads the same.
  EXPECT_EQ(theme_variables(json("[1]")), list);
}

TEST(Theme, SchemeAndColoursAreCheckedBeforeUse) {
  // The scheme also selects the defaults: with no colours given, the background is #212121 for
  // dark and #ffffff for light.
  EXPECT_EQ(value_of(theme_variables(json(R"({"colorScheme":"dark"})")), "--zk-theme-bg-color"),
            "#212121");
  // Scheme names are matched by exact case, so "Dark" is an unknown value and falls back to light.
  EXPECT_EQ(value_of(theme_variables(json(R"({"colorScheme":"Dark"})")), "--zk-color-scheme"),
            "light");
  // Upper-case hex digits are accepted but written out in lower case.
  EXPECT_EQ(value_of(theme_variables(json(R"({"params":{"text_color":"#ABCDEF"}})")),
                     "--zk-theme-text-color"),
            "#abcdef");
  // The entries are raw JSON fragments, quotes included, so 255 arrives as a number and the others
  // as strings. They cover a short form, a digit outside hex, a colour name, a wrong type and a
  // trailing space.
  for (const char* bad : {R"("#abc")", R"("#abcdeg")", R"("red")", "255", R"("#abcdef ")"}) {
    const Json theme = json(std::string(R"({"params":{"text_color":)") + bad + "}}");
    // #000000 is the text colour of the light defaults, which apply because the theme names no
    // scheme.
    EXPECT_EQ(value_of(theme_variables(theme), "--zk-theme-text-color"), "#000000") << bad;
  }
}

TEST(Theme, ButtonRowsAppearOnlyWhenTheyPass) {
  struct Case {
    const char* key;
    const char* value;  // JSON
    const char* variable;
    const char* expected;
  };
  // A failed button value has no default: its variable is missing from the list. Passing text is
  // kept as written, so "1.000" is not shortened to 1, although colours are lower-cased. Lengths
  // must be strings, while opacities may be numbers or strings. Four decimals are too many for
  // both: 12.3456px and 0.1234 are left out.
  const Case cases[] = {
      {"radius", R"("12px")", "--zk-button-radius", "12px"},
      {"radius", "12", "--zk-button-radius", "(absent)"},
      {"radius", R"("12.3456px")", "--zk-button-radius", "(absent)"},
      {"radius", R"("0")", "--zk-button-radius", "0"},
      {"height", R"("1.5rem")", "--zk-button-height", "1.5rem"},
      {"padding", R"("8px 12px")", "--zk-button-padding", "8px 12px"},
      {"padding", R"("8px  12px")", "--zk-button-padding", "(absent)"},
      {"padding", R"("1px 2px 3px 4px 5px")", "--zk-button-padding", "(absent)"},
      {"padding", R"(" 1px")", "--zk-button-padding", "(absent)"},
      {"pressedOpacity", "0.7", "--zk-button-pressed-opacity", "0.7"},
      {"pressedOpacity", R"("0.75")", "--zk-button-pressed-opacity", "0.75"},
      {"pressedOpacity", R"(".5")", "--zk-button-pressed-opacity", ".5"},
      {"pressedOpacity", R"("1.000")", "--zk-button-pressed-opacity", "1.000"},
      {"pressedOpacity", "1", "--zk-button-pressed-opacity", "1"},
      {"pressedOpacity", "0.1234", "--zk-button-pressed-opacity", "(absent)"},
      {"disabledOpacity", R"("1.5")", "--zk-button-disabled-opacity", "(absent)"},
      {"font", R"("bold 16px system-ui")", "--zk-button-font", "bold 16px system-ui"},
      {"font", R"("500 14px/1.2 system-ui,sans-serif")", "--zk-button-font",
       "500 14px/1.2 system-ui,sans-serif"},
      {"font", R"("italic normal 1.5em/20px serif, monospace")", "--zk-button-font",
       "italic normal 1.5em/20px serif, monospace"},
      {"font", R"("16px Helvetica")", "--zk-button-font", "(absent)"},
      {"font", R"("bold 500 16px serif")", "--zk-button-font", "(absent)"},
      {"font", R"("16px Serif")", "--zk-button-font", "(absent)"},
      {"font", R"("16px serif,")", "--zk-button-font", "(absent)"},
      {"bg", R"("#A0B0C0")", "--zk-button-bg", "#a0b0c0"},
      {"text", R"("white")", "--zk-button-text", "(absent)"},
  };
  for (const Case& c : cases) {
    // Builds an object with a single key, for example {"button":{"radius":"12px"}}, so that no
    // other button row can affect the result.
    const Json theme = json(std::string(R"({"button":{")") + c.key + "\":" + c.value + "}}");
    EXPECT_EQ(value_of(theme_variables(theme), c.variable), c.expected) << c.key << " " << c.value;
  }
  // Every button row that passes is appended between the scheme and the text rows.
  const VariableList all = theme_variables(json(
      R"({"button":{"bg":"#000000","text":"#ffffff","radius":"8px","font":"14px serif",)"
      R"("padding":"1px","height":"40px","pressedOpacity":0.5,"disabledOpacity":"0"}})"));
  // The 19 fixed pairs and 8 button rows make 27. The button rows take indexes 16 to 23, right
  // after the scheme at 15, and push the text rows to 24 and beyond.
  ASSERT_EQ(all.size(), 27u);
  EXPECT_EQ(all[16].first, "--zk-button-bg");
  EXPECT_EQ(all[23].first, "--zk-button-disabled-opacity");
}

TEST(Theme, TextRowsRoundOrFallBack) {
  struct Case {
    const char* key;
    const char* value;
    const char* variable;
    const char* expected;
  };
  // Numbers are rounded, strings are not: the number 1.2345 becomes 1.235, but the string "1.2345"
  // has too many decimals and gives the default 1.35. Font sizes of 8 and 64 are still accepted.
  // Outside that range the value is not clamped to the nearer end but replaced, so 7.99 gives 15px
  // and not 8px.
  const Case cases[] = {
      {"fontSize", "15.555", "--zk-text-font-size", "15.56px"},
      {"fontSize", R"("15.5px")", "--zk-text-font-size", "15.5px"},
      {"fontSize", "100", "--zk-text-font-size", "15px"},
      {"fontSize", R"("100px")", "--zk-text-font-size", "15px"},
      {"fontSize", R"("15")", "--zk-text-font-size", "15px"},
      {"fontSize", "8", "--zk-text-font-size", "8px"},
      {"fontSize", "64", "--zk-text-font-size", "64px"},
      {"fontSize", "7.99", "--zk-text-font-size", "15px"},
      {"lineHeight", "1.2345", "--zk-text-line-height", "1.235"},
      {"lineHeight", R"("1.2345")", "--zk-text-line-height", "1.35"},
      {"lineHeight", R"("2.5")", "--zk-text-line-height", "2.5"},
      {"padding", R"("0")", "--zk-text-padding", "0"},
  };
  for (const Case& c : cases) {
    const Json theme = json(std::string(R"({"text":{")") + c.key + "\":" + c.value + "}}");
    EXPECT_EQ(value_of(theme_variables(theme), c.variable), c.expected) << c.key << " " << c.value;
  }
}

TEST(Theme, SafeAreaInsetsRoundToTwoDecimals) {
  // 47.005 lies halfway between two hundredths and is expected to round up to 47.01. A hundred
  // times 1e307 is 1e309, which is more than a double can hold.
  const Json insets = json(R"({"top":47.005,"right":-3,"bottom":"5","left":1e307})");
  // Without the viewport flag even the valid top inset of 47.005 must come out as 0px.
  for (const auto& [name, value] : safe_area_variables(insets, false)) EXPECT_EQ(value, "0px") << name;
  const VariableList list = safe_area_variables(insets, true);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], (std::pair<std::string, std::string>{"--zk-safe-area-inset-top", "47.01px"}));
  EXPECT_EQ(list[1].second, "0px");  // negative
  EXPECT_EQ(list[2].second, "0px");  // not a number
  // A value whose hundredfold overflows is written as it is, never as "nullpx".
  EXPECT_EQ(list[3].second, "1e+307px");
  EXPECT_EQ(safe_area_variables(json("{}"), true)[0].second, "0px");
}

TEST(Theme, ContentInsetsZeroAboveTheirCaps) {
  // When the surface does not fill the viewport, an inset of 64 is kept and 65 becomes 0px, so a
  // value above the cap is dropped and not reduced to it. The corners have a wider cap: 150 passes
  // and 201 does not.
  const VariableList small =
      content_safe_area_variables(json(R"({"top":64,"right":65,"cornerLeft":150,"cornerRight":201})"), false);
  ASSERT_EQ(small.size(), 6u);
  EXPECT_EQ(small[0], (std::pair<std::string, std::string>{"--zk-content-safe-area-inset-top", "64px"}));
  EXPECT_EQ(small[1].second, "0px");
  EXPECT_EQ(small[4], (std::pair<std::string, std::string>{"--zk-content-safe-area-corner-left", "150px"}));
  EXPECT_EQ(small[5].second, "0px");
  // With the viewport flag the limits shift the other way: a top inset of 300 is now kept, while
  // the corner of 150 that passed above becomes 0px.
  const VariableList full =
      content_safe_area_variables(json(R"({"top":300,"left":1.234,"cornerLeft":150})"), true);
  EXPECT_EQ(full[0].second, "300px");
  EXPECT_EQ(full[3].second, "1.23px");
  EXPECT_EQ(full[4].second, "0px");
  // The same overflow as for the safe-area insets, since 1e308 times a hundred is not finite
  // either.
  EXPECT_EQ(content_safe_area_variables(json(R"({"top":1e308})"), true)[0].second, "1e+308px");
}

TEST(Theme, ThemeVariableNamesAreExactlyTheSystemOnes) {
  size_t count = 0;
  // All eight button values are valid here, so that the theme list reaches its full length; a
  // rejected one would lower the count below.
  for (const auto& list : {theme_variables(json(R"({"button":{"bg":"#000000","text":"#ffffff",)"
                                                 R"("radius":"8px","font":"14px serif","padding":"1px",)"
                                                 R"("height":"4px","pressedOpacity":0,"disabledOpacity":0}})")),
                           safe_area_variables(json("{}"), true),
                           content_safe_area_variables(json("{}"), true)}) {
    for (const auto& [name, value] : list) {
      EXPECT_TRUE(is_theme_variable(name)) << name;
      ++count;
    }
  }
  // 27 theme pairs, 4 safe-area insets and 6 content values make 37. The viewport height is in
  // none of the three lists and is added by hand.
  EXPECT_EQ(count + 1, 38u);  // with --zk-viewport-height
  EXPECT_TRUE(is_theme_variable("--zk-viewport-height"));
  // The near misses are changed letter case, a bare prefix, an unknown name under a known prefix,
  // and the empty string.
  for (const char* bad : {"--zk-theme-Bg-color", "--ZK-viewport-height", "--zk-theme-", "--zk-button-color", ""})
    EXPECT_FALSE(is_theme_variable(bad)) << bad;
}

}  // namespace
}  // namespace zwidget_css
