/*
 * Checks the JSON number texts, string quoting and dump output against independent references: the
 * C library's snprintf and strtod, std::to_chars, and hand-written expected strings. Two helpers
 * rebuild the number rules by trial conversion, so they share no code with the digit layout they
 * check. Random tests use fixed seeds, so a failing value comes up again on the next run. The dump
 * tests go further and send values through parse and back, comparing exact bytes, with quote_to
 * serving as the reference for strings inside containers.
 */
#include "json/print.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "json/json.h"
#include "json/parse.h"

namespace zwidget_json {
namespace {

// snprintf returns the length of the untruncated text, so the buffer must hold all of it or the
// string would read past the end. The longest request here, 30 digits of 1/3, needs 32 characters.
std::string printf_g(double x, int digits) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.*g", digits, x);
  return std::string(buf, static_cast<size_t>(n));
}

// The printed form of a number, derived from the C library alone.
std::string expected_number(double x) {
  if (!std::isfinite(x)) return "null";
  if (x == std::floor(x) && std::fabs(x) < 1e15) {
    char buf[64];
    // Negative zero is replaced by plain zero because "%.0f" would print it as "-0".
    int n = std::snprintf(buf, sizeof buf, "%.0f", x == 0 ? 0.0 : x);
    return std::string(buf, static_cast<size_t>(n));
  }
  // The lowest precision that reads back wins. For 0.30000000000000004, 15 and 16 digits both give
  // "0.3", which is a different double, so the 17-digit text is returned.
  for (int p = 15; p <= 17; ++p) {
    std::string s = printf_g(x, p);
    if (std::strtod(s.c_str(), nullptr) == x) return s;
  }
  return printf_g(x, 17);
}

TEST(Print, NumberExamples) {
  struct Case {
    double x;
    const char* text;
  };
  // 999999999999999 takes the integer path, while 1e15 is just outside it and gets an exponent,
  // since its exponent 15 is not below the precision 15. 9007199254740992 needs 16 digits, so
  // exponent 15 still fits and it stays positional. 5e-324 prints 15 digits although one would
  // read back, because precision never drops below 15.
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-5.0, "-5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {2.0 / 3.0, "0.6666666666666666"},
      {1e15, "1e+15"},
      {-1e15, "-1e+15"},
      {999999999999999.0, "999999999999999"},
      {-999999999999999.0, "-999999999999999"},
      {1.5e-7, "1.5e-07"},
      {1e100, "1e+100"},
      {123456.5, "123456.5"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1e16, "1e+16"},
      {9007199254740993.0, "9007199254740992"},
      {5e-324, "4.94065645841247e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.30000000000000004, "0.30000000000000004"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.x), c.text) << c.text;
}

// Random doubles of every magnitude against printf and strtod: format_g equals "%.*g", the printed
// number follows the integer / 15-16-17 rule, and it reads back to the same double.
TEST(Print, RandomNumbersAgainstPrintf) {
  std::mt19937_64 rng(15161717);
  std::vector<double> xs;
  for (int i = 0; i < 60000; ++i) {
    // Raw bit patterns spread over all exponents and can also give subnormals, infinities and NaN.
    uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    xs.push_back(x);
  }
  for (int i = 0; i < 20000; ++i) {
    // Integers from -2e15 up to just below 2e15, so both sides of the 1e15 limit for plain
    // integers are hit.
    xs.push_back(static_cast<double>(static_cast<int64_t>(rng() % 4000000000000000ULL) -
                                     2000000000000000LL));
    xs.push_back(static_cast<double>(rng() % 100000) / 1000.0);
    xs.push_back(
        std::ldexp(static_cast<double>(rng() % (1ULL << 53)), static_cast<int>(rng() % 80) - 40));
    xs.push_back(std::uniform_real_distribution<double>(-1e6, 1e6)(rng));
  }
  for (double x : xs) {
    std::string got = number(x);
    ASSERT_EQ(got, expected_number(x)) << printf_g(x, 17);
    // Non-finite values print as "null" and NaN never equals itself, so only finite ones can be
    // read back. Negative zero passes although it prints "0", since the two zeros compare equal.
    if (std::isfinite(x)) {
      auto back = parse(got, 0, true);
      ASSERT_TRUE(back.ok()) << got;
      ASSERT_EQ(back->as_number(), x) << got;
      for (int p : {0, 1, 6, 15, 16, 17}) ASSERT_EQ(format_g(x, p), printf_g(x, p)) << got;
      std::string s = shortest_of_15_to_17(x);
      ASSERT_EQ(std::strtod(s.c_str(), nullptr), x) << s;
    }
  }
}

TEST(Print, FormatG) {
  EXPECT_EQ(format_g(0.0, 0), "0");
  EXPECT_EQ(format_g(2.5, 0), "2");  // ties to even at one digit
  EXPECT_EQ(format_g(123456789.0, 3), "1.23e+08");
  EXPECT_EQ(format_g(0.0001, 3), "0.0001");
  EXPECT_EQ(format_g(0.00001, 3), "1e-05");
  EXPECT_EQ(format_g(100.0, 3), "100");
  // The exponent 3 reaches the precision 3, so the exponent form is used; 100 has exponent 2 and
  // stays positional.
  EXPECT_EQ(format_g(1000.0, 3), "1e+03");
  // format_g keeps the sign of negative zero, unlike number.
  EXPECT_EQ(format_g(-0.0, 15), "-0");
  // More than 17 digits takes the branch of format_g that allocates its buffer by precision.
  EXPECT_EQ(format_g(1.0 / 3.0, 30), printf_g(1.0 / 3.0, 30));
}

TEST(Print, ToCharsShortest) {
  struct Case {
    double x;
    const char* text;
  };
  // 0.001 and 1e-03 are both five characters, so the positional text wins; 1e+05 beats 100000 by
  // one. For 1.2345678901234568e20 the positional form has 21 characters against 22, and it shows
  // the exact integer value rather than the shortest digits padded with zeros.
  const Case cases[] = {
      {0.0, "0"},           {0.001, "0.001"},  // a tie goes to the positional form
      {0.0001, "1e-04"},    {1e21, "1e+21"},
      {123.456, "123.456"}, {-1.5, "-1.5"},
      {100.0, "100"},       {1e5, "1e+05"},
      {123456.0, "123456"}, {1.2345678901234568e20, "123456789012345683968"},
      {5e-324, "5e-324"},   {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_chars_shortest(c.x), c.text) << c.text;

  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    std::string s = to_chars_shortest(x);
    ASSERT_EQ(std::strtod(s.c_str(), nullptr), x) << s;
    char buf[512];
    // Without a format argument, std::to_chars itself picks the shorter of the fixed and
    // scientific forms, preferring fixed on a tie, which makes it a direct reference.
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    ASSERT_EQ(s, std::string(buf, r.ptr)) << s;
  }
}

TEST(Print, QuoteEscapes) {
  struct Case {
    std::string bytes;
    std::string quoted;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"\"\\", R"("\"\\")"},
      {"/", R"("/")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x0b\x1b", R"("\u000b\u001b")"},
      {"\x7f", "\"\x7f\""},
      {"\xC3\xA9\xFF\xED\xA0\x80", "\"\xC3\xA9\xFF\xED\xA0\x80\""},
  };
  for (const auto& c : cases) {
    // The existing prefix must survive, as quote_to appends.
    std::string out = "pre";
    quote_to(c.bytes, out);
    EXPECT_EQ(out, "pre" + c.quoted);
  }
}

// Strings of every length around the in-cell limit with one byte of each kind at each position,
// as values and as keys, built directly and parsed from text (whose cells keep the bytes that
// followed the string in the source): the dump quotes them exactly as quote_to does.
TEST(Print, DumpQuotesEveryShortStringLikeQuoteTo) {
  const char specials[] = {'"', '\\', '\n', '\x01', '\x1f', '\x7f', 'a', '\x80', '\xff', ' '};
  for (size_t len = 0; len <= 17; ++len) {
    // When at equals len no special byte is placed, which covers the all-plain string and lets the
    // empty string run once.
    for (size_t at = 0; at <= len; ++at) {
      for (char special : specials) {
        std::string bytes(len, 'x');
        if (at < len) bytes[at] = special;
        std::string want = "[";
        // The expected text has the form [s,{s:1}], so the same bytes are checked both as an array
        // element and as a key.
        quote_to(bytes, want);
        want += ",{";
        quote_to(bytes, want);
        want += ":1}]";
        Json built = Json::array();
        built.push(Json(bytes));
        Json obj = Json::object();
        obj.set(bytes, Json(1));
        built.push(std::move(obj));
        ASSERT_EQ(built.dump(), want) << "len " << len << " at " << at;
        auto reparsed = parse(want, 4, true);
        ASSERT_TRUE(reparsed.ok()) << want;
        ASSERT_EQ(reparsed->dump(), want) << "len " << len << " at " << at;
      }
    }
  }
  // A short string parsed from text followed by escapes, quotes and control bytes.
  auto v = parse("[\"ab\",\"\\\"\\\\\\n\\u0001\\u001fxxxxxxxxxxxxxx\"]", 4, true);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->dump(), "[\"ab\",\"\\\"\\\\\\n\\u0001\\u001fxxxxxxxxxxxxxx\"]");
}

TEST(Print, DumpIsCompact) {
  auto v = parse(
      " { \"a\" : [ 1 , 2.5 , true , false , null , \"x\\/y\" ] , \"b\" : { } , \"c\" : [ ] } ", 8,
      true);
  ASSERT_TRUE(v.ok());
  // The escaped slash in the source comes back bare, because the printer does not escape it.
  EXPECT_EQ(v->dump(), R"({"a":[1,2.5,true,false,null,"x/y"],"b":{},"c":[]})");
  EXPECT_EQ(Json().dump(), "null");
  EXPECT_EQ(Json(-0.0).dump(), "0");
  // Both literals overflow a double to infinity, which has no JSON number text and is therefore
  // dumped as null.
  auto inf = parse("[1e400,-1e400]", 8, true);
  ASSERT_TRUE(inf.ok());
  EXPECT_EQ(inf->dump(), "[null,null]");
}

TEST(Print, DumpLossyReplacesIllFormedSubparts) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes;
    std::string lossy;
  };
  // A replacement covers the longest prefix that could still start a valid sequence. After ED only
  // 80 to 9F may follow, so ED A0 80 breaks into three single bytes, whereas the truncated F0 9F
  // 98 is one subpart and yields one replacement.
  const Case cases[] = {
      {"valid \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "valid \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xED\xA0\x80", r + r + r},  // a kept lone surrogate: three replacements
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"\xC0\x80", r + r},
      {"\xC1\xBF", r + r},
      {"\xE0\x80\x80", r + r + r},
      {"\xE0\xA0", r},
      {"\xF0\x9F\x98", r},
      {"\xF0\x9F\x98x", r + "x"},
      {"\xF4\x90\x80\x80", r + r + r + r},
      {"\xF5\x80", r + r},
      {"\xFF", r},
      {"\x80\xBF", r + r},
      // The example of Unicode's recommended practice.
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" + r + r + r + "b" + r + "c" + r + r + "d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_valid_utf8(c.bytes), c.lossy) << c.bytes;
    Json v = Json::array().push(Json(c.bytes));
    EXPECT_EQ(v.dump_lossy(), "[\"" + c.lossy + "\"]");
  }
  // dump keeps the bytes; dump_lossy replaces them.
  auto kept = parse(R"({"\ud800":"\udc00x"})", 8, true);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept->dump(), "{\"\xED\xA0\x80\":\"\xED\xB0\x80x\"}");
  // Replacement runs over the finished dump text, so keys and values are both repaired, and the
  // ASCII quotes and braces around them stay intact.
  EXPECT_EQ(kept->dump_lossy(), "{\"" + r + r + r + "\":\"" + r + r + r + "x\"}");
}

}  // namespace
}  // namespace zwidget_json
