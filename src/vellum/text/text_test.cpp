/*
 * Pins exact results of the byte-string, number-reading and list helpers, including results a
 * reader might not expect. Most tests walk a table of inputs and wanted values in one loop and
 * print the input text when a row fails; the rest are single checks. Numbers are compared for
 * exact equality, without a tolerance, because layout depends on the precise bits. The tests share
 * no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vellum/text/cxx.h"
#include "vellum/text/html.h"
#include "vellum/text/html_microsyntaxes.h"
#include "vellum/text/strtod.h"

namespace vellum {
namespace {

using Pieces = std::vector<std::string>;

TEST(SplitString, Cases) {
  struct Case {
    std::string text, dropped, kept, quotes;
    // The last kept byte sets are worth noting: an unclosed "(" runs to the end of the text,
    // nested pairs are counted, and with all three sets empty "abc" gives no pieces at all, not
    // one.
    Pieces pieces;
  } cases[] = {
      {"a,,b", ",", "", "", {"a", "b"}},
      {",a,", ",", "", "", {"a"}},
      {"a \"b c\" d", " ", "", "\"", {"a", "\"b c\"", "d"}},
      {"f(a, b) c", " ", "", "(", {"f(a, b)", "c"}},
      {"f(a, b c", " ", "", "(", {"f(a, b c"}},
      {"a+b", "", "+", "", {"a", "+", "b"}},
      {"", ",", "", "", {}},
      {"abc", "", "", "", {}},
      {"f((a) b) c", " ", "", "(", {"f((a) b)", "c"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(html::split_string(c.text, c.dropped, c.kept, c.quotes), c.pieces) << c.text;
  EXPECT_EQ(html::join_string({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(html::join_string({}, ","), "");
}

TEST(TextRoutines, TrimCaseAndEscapes) {
  EXPECT_EQ(html::trim(" \t \t", html::kWhitespace), "");
  EXPECT_EQ(html::trim(" a b ", ""), " a b ");
  EXPECT_EQ(html::trim("'x'", "\"'"), "x");
  // The two bytes after "AbC" form one UTF-8 letter outside A to Z, so they must come back
  // unchanged.
  EXPECT_EQ(html::lowcase("AbC\xC3\x89"), "abc\xC3\x89");
  EXPECT_EQ(html::get_escaped_string("a\"b\\?\n"), "a\\\"b\\\\\\?\\n");
  EXPECT_EQ(html::digit_value('F'), 15);
  EXPECT_EQ(html::digit_value('f'), 15);
  // Letters past F go on counting, so a caller has to compare the result with its base.
  EXPECT_EQ(html::digit_value('G'), 16);
  // A negative position counts from the end: -3 in the five bytes of "Hello" is index 2, where
  // "llo" starts.
  EXPECT_TRUE(html::match_i("Hello", -3, "LLO"));
  EXPECT_FALSE(html::match_i("Hello", 4, "lo"));
  // Position -5 lies before the start of a two-byte text, so even an empty pattern fails to match.
  EXPECT_FALSE(html::match_i("Hi", -5, ""));
  EXPECT_TRUE(html::match_at("Hello", 1, "ell"));
  EXPECT_FALSE(html::match_at("Hello", 1, "ELL"));
  // An empty text and a lone dot both count as numbers here; callers that need a digit must check
  // for one themselves.
  EXPECT_TRUE(html::is_number("", false));
  EXPECT_FALSE(html::is_number("1.5", false));
  EXPECT_TRUE(html::is_number("1.5", true));
  EXPECT_TRUE(html::is_number(".", true));
  EXPECT_EQ(html::t_strcasecmp("abc", "ABD"), -1);
  EXPECT_EQ(html::t_strcasecmp("abc", "ab"), 1);
  EXPECT_EQ(html::t_strcasecmp("ABC", "abc"), 0);
  EXPECT_EQ(html::t_strncasecmp("abcx", "ABCY", 3), 0);
  EXPECT_EQ(html::t_strncasecmp("a", "b", 0), 0);
  EXPECT_TRUE(html::equal_i("DiV", "div"));
  EXPECT_FALSE(html::equal_i("div", "divs"));
}

// The end value shows what was consumed: an "e" counts even when no exponent digits follow. The
// 20-digit row keeps 18 digits and makes up for the other two with a decimal exponent of 2, hence
// the factor 100.
TEST(TStrtod, FixedAlgorithm) {
  struct Case {
    std::string in;
    size_t end;
    double value;
  } cases[] = {
      {"1e", 2, 1},
      {"1.5e-", 5, 1.5},
      {".", 0, 0},
      {"2.5px", 3, 2.5},
      {"  -12.25e1x", 10, -122.5},
      {"12345678901234567890", 20, 123456789012345678.0 * 100},
  };
  for (const Case& c : cases) {
    strtod::Read r = strtod::t_strtod(c.in);
    EXPECT_EQ(r.end, c.end) << c.in;
    EXPECT_EQ(r.value, c.value) << c.in;
  }
  strtod::Read m = strtod::t_strtod("-");
  EXPECT_EQ(m.end, 0u);
  // Comparing with 0.0 would not tell the two zeros apart, so the sign bit is read directly.
  EXPECT_TRUE(std::signbit(m.value));
  EXPECT_EQ(html::t_strtof("0.1").value, 0.1f);
}

TEST(Microsyntaxes, IntegersAndDimensions) {
  using namespace html_microsyntaxes;
  auto dim = [](const char* s) { return html_parse_dimension_value(s); };
  ASSERT_TRUE(dim("  50%"));
  EXPECT_EQ(dim("  50%")->value, 50.0f);
  EXPECT_TRUE(dim("  50%")->percentage);
  EXPECT_EQ(dim("12.5px")->value, 12.5f);
  EXPECT_FALSE(dim("12.5px")->percentage);
  EXPECT_EQ(dim("5.")->value, 5.0f);
  EXPECT_FALSE(dim("5.")->percentage);
  // The fraction loop runs zero times after "5.", yet the percent sign behind the dot is still
  // seen.
  EXPECT_TRUE(dim("5.%")->percentage);
  EXPECT_FALSE(dim(".5"));
  EXPECT_FALSE(dim("-5"));
  EXPECT_FALSE(html_parse_nonzero_dimension_value("0"));
  // 0.00005 is below the 0.0001 cut-off, so it is treated as zero although it parses to a positive
  // value.
  EXPECT_FALSE(html_parse_nonzero_dimension_value("0.00005"));
  // 4294967297 is 2^32 + 1; only the low 32 bits are kept, which leaves 1.
  EXPECT_EQ(html_parse_integer("4294967297").value(), 1);
  EXPECT_FALSE(html_parse_non_negative_integer("-3"));
  EXPECT_FALSE(html_parse_integer("x"));
  // The explicit length 3 puts the NUL byte inside the view; parsing stops there and never reaches
  // the 9.
  EXPECT_EQ(html_parse_integer(std::string_view("7\0" "9", 3)).value(), 7);
}

TEST(Cxx, ListsAndStrings) {
  // The place of a NaN matters: a later one is skipped, but one in first place stays as the
  // result.
  EXPECT_EQ(cxx::max_list_f32({1, NAN, 3}), 3.0f);
  EXPECT_TRUE(std::isnan(cxx::max_list_f32({NAN, 1})));
  EXPECT_EQ(cxx::min_list_f32({2, NAN, -1}), -1.0f);
  EXPECT_EQ(cxx::to_string_f64(1.5), "1.500000");
  EXPECT_EQ(cxx::to_string_int(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(cxx::to_string_int(0), "0");
}

// strtoll in base 10: white space, one sign, digits to the first other byte, clamped.
TEST(Cxx, Strtoll) {
  struct Case {
    std::string_view text;
    int64_t value;
  };
  // The rows around 9223372036854775807 check both sides of the clamp, and the long run of zeros
  // shows that digit count alone must not trigger it.
  const Case cases[] = {
      {"  -12abc", -12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"+7", 7},
      {" \t\n\v\f\r+7", 7},
      {"12px", 12},
      {"0x1f", 0},                          // no base prefix
      {"+-3", 0},                           // one sign only
      {"99999999999999999999", INT64_MAX},  // twenty nines
      {"-99999999999999999999", INT64_MIN},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"-9223372036854775807", -INT64_MAX},
      {"00000000000000000000000000042", 42},
      {"922337203685477580", 922337203685477580},
      {"9223372036854775809999", INT64_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(cxx::strtoll(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace vellum
