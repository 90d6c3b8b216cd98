/*
 * Pins exact results of the CSS text functions, above all at their edges: empty and unterminated
 * input, escapes, length limits and numbers out of range. Similar cases sit in local tables or
 * lists that a loop runs, and many checks add a text from the row to the failure message. The
 * tests share no state and can run in any order.
 */
#include "css/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zwidget_css {
namespace {

using Strings = std::vector<std::string>;

TEST(Text, TrimsOnlyCssWhitespaceAndFoldsAsciiCase) {
  // The inner space stays, since trimming works only from the two ends.
  EXPECT_EQ(trim("\t\n\f\r a b \r\n"), "a b");
  EXPECT_EQ(trim("\va\v"), "\va\v");  // vertical tab is not CSS whitespace
  EXPECT_EQ(trim(" \t "), "");
  EXPECT_EQ(lower("AbC\xC3\x89Z"), "abc\xC3\x89z");  // bytes from 0x80 untouched
  EXPECT_TRUE(iequals("URL(", "url("));
  EXPECT_FALSE(iequals("url", "url("));
}

TEST(Text, NumberFillsTheWholeTrimmedText) {
  EXPECT_EQ(number(" 1.5 "), 1.5);
  EXPECT_EQ(number("0x10"), 16);  // strtod reads hexadecimal
  EXPECT_EQ(number("-2e3"), -2000);
  // Three kinds of failure: bytes left over ("1.5px"), nothing to read ("", " ", "."), and a value
  // that is not finite, whether spelled out or overflowed as in "1e999".
  for (const char* bad : {"1.5px", "", " ", "inf", "nan", "-infinity", "1e999", "."})
    EXPECT_FALSE(number(bad).has_value()) << bad;
}

TEST(Text, NumberWithUnitSplitsTheNumericPrefix) {
  struct Case {
    const char* text;
    double value;
    const char* unit;
  };
  // "1em" and "1e3px" differ in the byte after the "e": a letter begins the unit, a digit makes it
  // an exponent.
  const Case cases[] = {
      {"-.5EM", -0.5, "em"}, {"3", 3, ""},     {"1em", 1, "em"},
      {"1e3px", 1000, "px"}, {"12.5PX", 12.5, "px"}, {" 50% ", 50, "%"},
  };
  for (const Case& c : cases) {
    const auto read = number_with_unit(c.text);
    // ASSERT leaves the test at this point, because dereferencing an empty optional below would be
    // undefined.
    ASSERT_TRUE(read.has_value()) << c.text;
    EXPECT_EQ(read->value, c.value) << c.text;
    EXPECT_EQ(read->unit, c.unit) << c.text;
  }
  // In "1e+" the sign commits the scan to an exponent that strtod then does not take, so the text
  // fails as a whole instead of giving 1 with a unit.
  for (const char* bad : {"1e+", "", "px", "%", "1.2.3px", "+"})
    EXPECT_FALSE(number_with_unit(bad).has_value()) << bad;
}

TEST(Text, FormatNumberWritesShortCssNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // The rows around 1e9 cover the switch of paths: 999999999 is written by the integer loop, 1e9
  // by the fixed-point formatter, and both come out without a point.
  const Case cases[] = {
      {2.5, 3, "2.5"},
      {0.1239, 3, "0.124"},
      {0.0004, 3, "0"},
      {-0.0004, 3, "0"},  // "-0" becomes "0"
      {12, 3, "12"},
      {1e9, 3, "1000000000"},
      {1e9 + 0.5, 3, "1000000000.5"},
      {-3, 4, "-3"},
      {-0.0, 3, "0"},
      {nan, 3, "0"},
      {inf, 6, "0"},
      {-inf, 2, "0"},
      {0.5333333, 4, "0.5333"},
      {999999999.0, 3, "999999999"},
      {-1.25, 1, "-1.2"},  // the fixed formatter rounds halves to even: 1.25 is below its text
  };
  for (const Case& c : cases) EXPECT_EQ(format_number(c.value, c.decimals), c.text) << c.text;
  // A huge value keeps only the first 63 bytes of its fixed text.
  const std::string huge = format_number(1e300, 3);
  // 1e300 has 301 digits before its point, so the cut text holds no point and its trailing zeros
  // are kept.
  EXPECT_EQ(huge.size(), 63u);
  EXPECT_EQ(huge.substr(0, 2), "10");
}

TEST(Text, SkipOpaqueStepsOverStringsCommentsUrlsAndEscapes) {
  struct Case {
    std::string text;
    size_t pos;
    size_t end;
  };
  // Where `end` equals `pos`, nothing opaque starts there, or the position lies past the text as
  // in {"abc", 5, 5}.
  const Case cases[] = {
      {"'a\\'b' x", 0, 6},  // an escaped quote does not end the string
      {"'abc", 0, 4},       // unterminated: the text length
      {"'ab\nc", 0, 3},     // a line feed ends the string at its own position
      {"/* a", 0, 4},       // unterminated comment
      {"/**/x", 0, 4},
      {"/*/ */", 0, 6},     // the "*/" search starts after the "*"
      {"url( a)b", 0, 7},
      {"URL(a\\)b)c", 0, 9},  // an escaped ")" does not end the argument
      {"url( 'a')", 0, 0},  // a quoted argument is met as a string
      {"curl(x)", 1, 1},    // inside a word
      {"url", 0, 0},
      {"x\\", 1, 2},        // a trailing backslash stops at the end
      {"\\ab", 0, 2},
      {"abc", 5, 5},
      {"abc", 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(skip_opaque(c.text, c.pos), c.end) << c.text;
}

TEST(Text, SplitTopLevelHonoursParenthesesStringsAndEscapes) {
  EXPECT_EQ(split_top_level("a;;b", ';'), (Strings{"a", "", "b"}));
  EXPECT_EQ(split_top_level("a;", ';'), (Strings{"a"}));
  EXPECT_EQ(split_top_level("rgb(1,2,3),red", ','), (Strings{"rgb(1,2,3)", "red"}));
  // If the stray ")" changed the depth, the comma would no longer count as top-level.
  EXPECT_EQ(split_top_level(")a,b", ','), (Strings{")a", "b"}));
  EXPECT_EQ(split_top_level("a\\,b,c", ','), (Strings{"a\\,b", "c"}));
  EXPECT_EQ(split_top_level("'a,b',c", ','), (Strings{"'a,b'", "c"}));
  EXPECT_EQ(split_top_level("", ','), Strings{});
  // The empty part before the comma is kept and the empty one after it is dropped, so a lone
  // separator gives one part.
  EXPECT_EQ(split_top_level(",", ','), (Strings{""}));
}

TEST(Text, ValueTokensSplitAtCommasAndTopLevelWhitespace) {
  EXPECT_EQ(value_tokens("10px, 20px"), (Strings{"10px", "20px"}));
  EXPECT_EQ(value_tokens("10px 20px"), (Strings{"10px", "20px"}));
  // The spaces inside calc() stand at depth 1 and do not split.
  EXPECT_EQ(value_tokens("calc(1px + 2px) 3px"), (Strings{"calc(1px + 2px)", "3px"}));
  // The comma gives two parts of whitespace only, and neither yields a token.
  EXPECT_EQ(value_tokens(" \t,  "), Strings{});
}

TEST(Text, NameChecksHoldTheirLengthsAndAlphabets) {
  // One letter and 63 more bytes make exactly the limit of 64, so one further byte has to fail.
  const std::string tag64 = "a" + std::string(63, 'b');
  EXPECT_TRUE(is_tag_name(tag64));
  EXPECT_FALSE(is_tag_name(tag64 + "b"));
  EXPECT_TRUE(is_tag_name("my-tag2"));
  for (const char* bad : {"", "1a", "-a", "a_b", "a b", "\xC3\xA9"}) EXPECT_FALSE(is_tag_name(bad));

  EXPECT_TRUE(is_attribute_name(tag64));
  EXPECT_FALSE(is_attribute_name(tag64 + "b"));
  for (const char* good : {"_x", ":a", "xml:lang", "data-a.b_c"}) EXPECT_TRUE(is_attribute_name(good));
  for (const char* bad : {"", "1a", "-a", "a=b", "a b"}) EXPECT_FALSE(is_attribute_name(bad));

  const std::string name128(128, 'a');
  // The limit counts only what follows the prefix, so this name of 130 bytes passes.
  EXPECT_TRUE(is_property_name("--" + name128));
  EXPECT_FALSE(is_property_name("--" + name128 + "a"));
  EXPECT_TRUE(is_property_name(name128));
  EXPECT_FALSE(is_property_name(name128 + "a"));
  // In "---x" the first two hyphens are the prefix and "-x" is the checked rest.
  for (const char* good : {"--my-color", "-webkit-user-select", "color", "---x"})
    EXPECT_TRUE(is_property_name(good)) << good;
  for (const char* bad : {"-", "--", "", "a b", "color:"}) EXPECT_FALSE(is_property_name(bad)) << bad;
}

TEST(Text, SaturatingConversionNeverOverflows) {
  EXPECT_EQ(saturating_i32(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(saturating_i32(1e300), INT32_MAX);
  EXPECT_EQ(saturating_i32(-1e300), INT32_MIN);
  // Truncation goes toward zero; rounding down would give -3.
  EXPECT_EQ(saturating_i32(-2.9), -2);
  EXPECT_EQ(saturating_i32(700.7), 700);
}

}  // namespace
}  // namespace zwidget_css
