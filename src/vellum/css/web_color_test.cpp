/*
 * Checks the colour and angle parsers by feeding them short CSS texts through the tokenizer. The
 * fixture's color() flattens a result into one string, so a table can hold each input beside its
 * expected output. The name table and the recording container belong to the fixture, so lookups
 * within one test share them and its call log grows until cleared. The helper functions are also
 * called directly, with values that no table row carries.
 */
#include "vellum/css/web_color.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vellum/container/testing/recording_container.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/gradient.h"

namespace vellum {
namespace {

class Colors : public ::testing::Test {
 protected:
  Names names;
  testing::RecordingContainer container;

  // "r,g,b,a", "current", or "none".
  std::string color(std::string_view css, bool with_container = true) {
    const CssTokens v =
        css_parser::normalize(css, css_parser::kComponentize | css_parser::kRemoveWhitespace);
    // Exactly one component value is wanted; an empty text or several values give "none" here,
    // before parse_color runs.
    if (v.size() != 1) return "none";
    const std::optional<WebColor> c =
        web_color::parse_color(names, v[0], with_container ? &container : nullptr);
    if (!c) return "none";
    if (c->is_current_color) return "current";
    return std::to_string(c->red) + "," + std::to_string(c->green) + "," +
           std::to_string(c->blue) + "," + std::to_string(c->alpha);
  }
};

TEST_F(Colors, ParsesEverySyntax) {
  struct Case {
    std::string css;
    std::string rgba;
  };
  // Short hex doubles each digit, so #0f08 is 00 ff 00 88 and its alpha is 136. Halves round up:
  // 50% alpha is 127.5 and becomes 128, 10% of 255 is 25.5 and becomes 26. Percentages and numbers
  // may mix in the space form but not in the comma form. Hues wrap: -120 is 240, and 7200 is
  // twenty full turns, hence red.
  const Case cases[] = {
      {"#fff", "255,255,255,255"},
      {"#0f08", "0,255,0,136"},
      {"#FfA500", "255,165,0,255"},
      {"#ffa500", "255,165,0,255"},
      {"#11223344", "17,34,51,68"},
      {"#12345", "none"},
      {"#ggg", "none"},
      {"#1a2b3c", "26,43,60,255"},
      {"rgb(255, 0, 0)", "255,0,0,255"},
      {"rgba(255, 0, 0)", "255,0,0,255"},
      {"RGB(255 0 0)", "255,0,0,255"},
      {"rgb(255 0 0 / 50%)", "255,0,0,128"},
      {"rgb(255, 0, 0, 0.5)", "255,0,0,128"},
      {"rgb(100%, 0, 0)", "none"},
      {"rgb(100%, 0%, 0%)", "255,0,0,255"},
      {"rgb(300, -5, 127.5)", "255,0,128,255"},
      {"rgb(1px, 2, 3)", "none"},
      {"rgb(calc(10), 0, 0)", "none"},
      {"rgb(255 0 0 none)", "none"},
      {"rgb(none 0 0 / none)", "0,0,0,0"},
      {"rgb(10% 50 none)", "26,50,0,255"},
      {"rgb(1, 2)", "none"},
      {"rgb(1, 2, 3, 4, 5)", "none"},
      {"rgb(1 2, 3)", "none"},
      {"rgb()", "none"},
      {"hsl(120, 100%, 50%)", "0,255,0,255"},
      {"hsl(0.5turn 100% 50%)", "0,255,255,255"},
      {"hsl(120, 100, 50)", "none"},
      {"hsl(120 100 50)", "0,255,0,255"},
      {"hsl(-120, 100%, 50%)", "0,0,255,255"},
      {"hsl(240, 100%, 50%)", "0,0,255,255"},
      {"hsl(50%, 100%, 50%)", "none"},
      {"hsl(7200, 100%, 50%)", "255,0,0,255"},
      {"hsl(120deg, -10%, 50%)", "128,128,128,255"},
      {"hsla(0, 100%, 50%, 25%)", "255,0,0,64"},
      {"hsl(none 100% 50%)", "255,0,0,255"},
      {"CurrentColor", "current"},
      {"ALICEBLUE", "240,248,255,255"},
      {"rebeccapurple", "102,51,153,255"},
      {"transparent", "0,0,0,0"},
      {"darkorange", "255,140,0,255"},
      {"nosuchcolor", "none"},
      {"'red'", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(color(c.css), c.rgba) << c.css;
}

TEST_F(Colors, AsksTheContainerOnceForUnknownNames) {
  EXPECT_EQ(color("brand", false), "none");
  EXPECT_EQ(color("brand"), "none");  // empty answer
  container.colors["brand"] = "#123456";
  EXPECT_EQ(color("brand"), "18,52,86,255");
  container.colors["alias"] = "red";
  EXPECT_EQ(color("alias"), "255,0,0,255");
  // A host that answers a name with itself, or with a chain, is asked once per lookup.
  container.colors["loop"] = "loop";
  // The answer "b" is parsed without a container, so the colour stored for "b" is not reached and
  // "a" ends as no colour.
  container.colors["a"] = "b";
  container.colors["b"] = "#010203";
  // Dropped here so that the list below holds just the two lookups that follow.
  container.calls.clear();
  EXPECT_EQ(color("loop"), "none");
  EXPECT_EQ(color("a"), "none");
  EXPECT_EQ(container.calls, (std::vector<std::string>{"resolve_color loop", "resolve_color a"}));
}

TEST_F(Colors, HelpersAndText) {
  EXPECT_EQ((WebColor{255, 0, 0, 255, false}).to_string(), "FF0000FF");
  EXPECT_EQ((WebColor{255, 0, 0, 0, false}).to_string(), "FF0000");
  EXPECT_EQ(web_color::resolve_name("RebeccaPurple", nullptr), "#663399");
  EXPECT_EQ(web_color::resolve_name("grey", nullptr), "#808080");
  EXPECT_EQ(web_color::resolve_name("gre", nullptr), "");
  // NaN needs its own answer, because converting it to an integer is undefined in C++.
  EXPECT_EQ(web_color::calc_percent_and_clamp(CssLength(NAN, CssUnits::None), 255), 0);
  EXPECT_EQ(web_color::calc_percent_and_clamp(CssLength(0.5f, CssUnits::None), 1), 128);
  EXPECT_EQ(web_color::calc_percent_and_clamp(CssLength::predef_value(0), 255), 0);
  // Saturation 200% at lightness 50% gives red 0.5 + 0.5 * 2 = 1.5.
  const web_color::Rgb over = web_color::hsl_to_rgb(0, 200, 50);
  EXPECT_GT(over.red, 1.0f);  // the caller clamps
}

TEST_F(Colors, Angles) {
  struct Case {
    std::string css;
    bool percentages;
    std::optional<float> degrees;
  };
  // A quarter turn is 100 of 400 grad or 25% of 360 degrees; without a unit only 0 is an angle.
  const Case cases[] = {
      {"90deg", false, 90.0f},    {"100grad", false, 90.0f}, {"0.25turn", false, 90.0f},
      {"3.1415927rad", false, 180.0f}, {"90DEG", false, 90.0f}, {"90px", false, std::nullopt},
      {"25%", true, 90.0f},       {"25%", false, std::nullopt}, {"0", false, 0.0f},
      {"5", false, std::nullopt}, {"a", false, std::nullopt},
  };
  for (const Case& c : cases) {
    const CssTokens v = css_parser::normalize(c.css, css_parser::kComponentize);
    const std::optional<float> got = gradient::parse_angle(names, v[0], c.percentages);
    // Stops the test on a mismatch, so the optional read below holds a value whenever got does.
    ASSERT_EQ(got.has_value(), c.degrees.has_value()) << c.css;
    if (got) {
      EXPECT_NEAR(*got, *c.degrees, 0.001) << c.css;
    }
  }
}

}  // namespace
}  // namespace vellum
