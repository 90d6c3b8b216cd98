#include "json/parse.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace zwidget_json {
namespace {

std::string hex(std::string_view bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

bool parses(std::string_view text, int32_t max_depth = 64) {
  return parse(text, max_depth, true).ok();
}

TEST(Parse, WholeTextAcceptsAndRejects) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {" 1 ", true},
      {"\t\r\n[ 1 , 2 ]\n", true},
      {"{ \"a\" : [ ] , \"b\" : { } }", true},
      {"true", true},
      {"false", true},
      {"null", true},
      {"\"\"", true},
      {"-0.5e-3", true},
      {"1E+2", true},
      {"", false},
      {" ", false},
      {"1 2", false},
      {"[1,]", false},
      {"[,1]", false},
      {"[1 2]", false},
      {"[1", false},
      {"[", false},
      {"{,}", false},
      {"{\"a\" 1}", false},
      {"{\"a\":1,}", false},
      {"{\"a\":1", false},
      {"{1:2}", false},
      {"{'a':1}", false},
      {"01", false},
      {"-01", false},
      {"nulls", false},
      {"nul", false},
      {"True", false},
      {"NaN", false},
      {"Infinity", false},
      {"-", false},
      {"+1", false},
      {".5", false},
      {"1.", false},
      {"1.e3", false},
      {"1e", false},
      {"1e+", false},
      {"0x10", false},
      {"\"abc", false},
      {"\"a\tb\"", false},   // raw tab
      {"\"a\x1f\"", false},  // raw control byte
      {"\"\\x\"", false},
      {"\"\\u12\"", false},
      {"\"\\u12G4\"", false},
      {"\"\\", false},
      {"\"\\ud800\\u12\"", false},  // the second escape is read and is bad
      {"[1E22]", true},
      {"[123e-10000000]", true},
      {"[-123123e100000]", true},
      {"1e-0", true},
      {"-0.0e+0", true},
      {"{\"\":0}", true},
      {"[[] ]", true},
      {"[\"\\uD834\\uDd1e\"]", true},
      {"[0.e1]", false},
      {"[1e+-2]", false},
      {"[-.5]", false},
      {"[1.0e]", false},
      {"[-1x]", false},
      {"[1,,2]", false},
      {"[,]", false},
      {"[]]", false},
      {"{}}", false},
      {"[1]x", false},
      {"{\"a\":}", false},
      {"{:1}", false},
      {"{\"a\"::1}", false},
      {"[\"\\u00A\"]", false},
      {"[\"\\U0041\"]", false},
      {"[\"\\a\"]", false},
      {"[\"a\\\"]", false},   // the escaped quote leaves the string open
      {"\f1", false},         // form feed is not whitespace
      {"\xC2\xA0[]", false},  // nor is a no-break space
      {"1 /* c */", false},
      {"\xEF\xBB\xBF"
       "1",
       false},         // no byte order mark
      {"\v1", false},  // only four whitespace bytes
      {std::string("1\0", 2), false},
  };
  for (const auto& c : cases) EXPECT_EQ(parses(c.text), c.ok) << "'" << c.text << "'";
}

TEST(Parse, ValueStartsExactlyAtPos) {
  Parser empty("", 8, true);
  EXPECT_FALSE(empty.value(0).ok());
  Parser spaced(" 1", 8, true);
  EXPECT_FALSE(spaced.value(0).ok());

  // A leading zero ends the number; the caller sees the trailing text.
  Parser zero("012", 8, true);
  auto v = zero.value(0);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->as_number(), 0.0);
  EXPECT_EQ(zero.pos, 1u);

  // A literal does not look at the byte after it.
  Parser nulls("nulls", 8, true);
  ASSERT_TRUE(nulls.value(0).ok());
  EXPECT_EQ(nulls.pos, 4u);

  Parser mid("xx[1, \"a\"]yy", 8, true);
  mid.pos = 2;
  auto m = mid.value(0);
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->dump(), "[1,\"a\"]");
  EXPECT_EQ(mid.pos, 10u);
}

std::string nested(int arrays, std::string_view inner = "") {
  return std::string(static_cast<size_t>(arrays), '[') + std::string(inner) +
         std::string(static_cast<size_t>(arrays), ']');
}

TEST(Parse, DepthBound) {
  struct Case {
    std::string text;
    int32_t max_depth;
    bool ok;
  };
  const Case cases[] = {
      {nested(9), 8, true},  // the innermost empty array is at depth 8
      {nested(10), 8, false},
      {nested(8, "1"), 8, true},
      {nested(9, "1"), 8, false},
      {"{\"a\":{\"b\":{\"c\":{\"d\":{\"e\":{\"f\":{\"g\":{\"h\":{}}}}}}}}}", 8, true},
      {"{\"a\":{\"b\":{\"c\":{\"d\":{\"e\":{\"f\":{\"g\":{\"h\":{\"i\":{}}}}}}}}}}", 8, false},
      {"[{\"a\":[{\"b\":[{\"c\":[{\"d\":[]}]}]}]}]", 8, true},
      {"[{\"a\":[{\"b\":[{\"c\":[{\"d\":[1]}]}]}]}]", 8, false},
      // With 0 only scalars and empty containers.
      {"1", 0, true},
      {"\"s\"", 0, true},
      {"[]", 0, true},
      {"{}", 0, true},
      {"[ ]", 0, true},
      {"[1]", 0, false},
      {"[[]]", 0, false},
      {"{\"a\":1}", 0, false},
      // A negative bound refuses everything.
      {"1", -1, false},
      {"[]", -1, false},
      {"[1]", 1, true},
      {"[1,[2]]", 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse(c.text, c.max_depth, true).ok(), c.ok) << c.text << " at " << c.max_depth;
}

TEST(Parse, StartingDepthCounts) {
  Parser p("[[]]", 3, true);
  EXPECT_TRUE(p.value(2).ok());
  Parser q("[[]]", 3, true);
  EXPECT_FALSE(q.value(3).ok());
  Parser r("[[]]", INT32_MAX, true);
  EXPECT_TRUE(r.value(INT32_MAX - 1).ok());  // no overflow in depth + 1
  Parser s("[[]]", INT32_MAX, true);
  EXPECT_FALSE(s.value(INT32_MAX).ok());
}

// Hostile nesting never recurses: parse, print, copy, compare and drop deep trees.
TEST(Parse, DeepNestingUsesNoStack) {
  const int levels = 300'000;  // far past what recursion on an 8 MiB stack survives
  std::string text = nested(levels, "{\"k\":[1,\"x\"]}");
  auto v = parse(text, INT32_MAX, true);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->dump(), text);
  Json copy = *v;
  EXPECT_TRUE(copy == *v);
  copy.items()[0] = Json(1);
  EXPECT_FALSE(copy == *v);
  std::string objects;
  for (int i = 0; i < levels; ++i) objects += "{\"a\":";
  objects += "null";
  objects += std::string(levels, '}');
  auto o = parse(objects, INT32_MAX, false);
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(o->dump().size(), objects.size());
  // Failing deep inside drops everything built so far.
  EXPECT_FALSE(parse(nested(levels, "1,]"), INT32_MAX, true).ok());
}

TEST(Parse, Numbers) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"0", 0.0},
      {"-0", -0.0},
      {"1", 1.0},
      {"-12", -12.0},
      {"0.1", 0.1},
      {"1e2", 100.0},
      {"1E-2", 0.01},
      {"2.5e+3", 2500.0},
      {"999999999999999", 999999999999999.0},
      {"9007199254740993", 9007199254740992.0},  // ties to even
      {"12345678901234567890", 12345678901234567890.0},
      {"1e400", HUGE_VAL},
      {"-1e400", -HUGE_VAL},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"0.000001e-320", 0.0},
      {"100000000000000000000e-400", 0.0},
      {"0.0000000000000000001e330", HUGE_VAL},
      {"1e99999999999999999999999", HUGE_VAL},
      {"0e99999999999999999999999", 0.0},
      {"5e-324", 4.9406564584124654e-324},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"1.7976931348623159e308", HUGE_VAL},
  };
  for (const auto& c : cases) {
    auto v = parse(c.text, 0, true);
    ASSERT_TRUE(v.ok()) << c.text;
    ASSERT_TRUE(v->is_number()) << c.text;
    EXPECT_EQ(v->as_number(), c.value) << c.text;
    EXPECT_EQ(std::signbit(v->as_number()), std::signbit(c.value)) << c.text;
  }
}

// Every grammatical number converts exactly as strtod does.
TEST(Parse, NumbersMatchStrtod) {
  std::mt19937_64 rng(2101);
  auto digits = [&](int n, bool lead_nonzero) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += static_cast<char>('0' + (i == 0 && lead_nonzero ? 1 + rng() % 9 : rng() % 10));
    return s;
  };
  for (int i = 0; i < 40000; ++i) {
    // Half of the texts are short, with small exponents (the exact fast conversion), half long.
    const bool short_form = i % 2 == 0;
    const int max_digits = short_form ? 9 : 25;
    std::string t;
    if (rng() % 2) t += '-';
    t += rng() % 5 == 0 ? "0" : digits(1 + static_cast<int>(rng() % max_digits), true);
    if (rng() % 2) t += "." + digits(1 + static_cast<int>(rng() % max_digits), false);
    if (rng() % 2) {
      t += rng() % 2 ? 'e' : 'E';
      int sign = static_cast<int>(rng() % 3);
      if (sign == 1) t += '+';
      if (sign == 2) t += '-';
      t += std::to_string(rng() % (short_form ? 30 : 340));
    }
    auto v = parse(t, 0, true);
    ASSERT_TRUE(v.ok()) << t;
    double want = std::strtod(t.c_str(), nullptr);
    ASSERT_EQ(v->as_number(), want) << t;
    ASSERT_EQ(std::signbit(v->as_number()), std::signbit(want)) << t;
    EXPECT_EQ(parse_double(t), want) << t;
  }
}

// Significands of 16 to 19 digits (leading zeros among them) on both sides of 2^53, with powers
// of ten up to 10^22 either way: below 2^53 they take the one-rounding conversion, above it the
// general one. Both must agree with strtod, and exact_decimal must refuse what it cannot round once.
TEST(Parse, LongSignificandsAround2To53) {
  std::mt19937_64 rng(53);
  const uint64_t two53 = uint64_t{1} << 53;
  const uint64_t bases[] = {two53 - 1, two53, two53 + 1, two53 + 2, 1000000000000000, 9999999999999999,
                            99999999999999999, 9999999999999999999ull, 4503599627370497};
  for (int i = 0; i < 20000; ++i) {
    uint64_t m = i < 9 * 45 ? bases[i % 9] : bases[i % 9] - rng() % 1000 + 500;
    if (i % 7 == 0) m = rng() % (two53 + 1);
    std::string digits = std::to_string(m);
    const size_t zeros = digits.size() < 16 ? 16 - digits.size() + rng() % 3 : rng() % 2;
    if (digits.size() + zeros <= 19) digits.insert(0, zeros, '0');
    const int scale = static_cast<int>(rng() % 45) - 22;
    // The digits as a fraction ("0.000ddd") or an integer, times 10^scale through an exponent.
    const bool fraction = rng() % 2 == 0;
    std::string t = (rng() % 2 ? "-" : "") + (fraction ? "0." + digits : digits.substr(digits.find_first_not_of('0') == std::string::npos ? digits.size() - 1 : digits.find_first_not_of('0')));
    const int64_t total = scale - (fraction ? static_cast<int64_t>(digits.size()) : 0);
    t += "e" + std::to_string(scale);
    auto v = parse(t, 0, true);
    ASSERT_TRUE(v.ok()) << t;
    const double want = std::strtod(t.c_str(), nullptr);
    ASSERT_EQ(v->as_number(), want) << t;
    ASSERT_EQ(std::signbit(v->as_number()), std::signbit(want)) << t;
    if (auto x = exact_decimal(m, digits.size(), total)) {
      EXPECT_EQ(*x, std::strtod((std::to_string(m) + "e" + std::to_string(total)).c_str(), nullptr)) << t;
    } else {
      EXPECT_TRUE(m > two53 || total < -22 || total > 22 || digits.size() > 19) << t;
    }
  }
}

TEST(Parse, ParseDouble) {
  EXPECT_EQ(parse_double("1e+15"), 1e15);
  EXPECT_EQ(parse_double("0.3333333333333333"), 0.3333333333333333);
  EXPECT_EQ(parse_double("2.5xyz"), 2.5);  // the numeric prefix
  EXPECT_EQ(parse_double("abc"), 0.0);
  EXPECT_EQ(parse_double(""), 0.0);
  EXPECT_EQ(parse_double("1e999"), HUGE_VAL);
  EXPECT_EQ(parse_double("-1e-999"), 0.0);
  EXPECT_TRUE(std::signbit(parse_double("-1e-999")));
}

TEST(Parse, StringEscapes) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {R"("plain")", "plain"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
      {R"("\u0000")", std::string("\0", 1)},
      {R"("\u007f\u0080\u07FF\u0800\uFFFF")", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
      {"\"raw \xC3\xA9 \xFF\xFE bytes\"", "raw \xC3\xA9 \xFF\xFE bytes"},  // copied unchecked
      {"\"\x7F\"", "\x7F"},
      {R"("a very long string that does not fit inside the value")",
       "a very long string that does not fit inside the value"},
      {R"("long enough to leave the cell \n with an escape")",
       "long enough to leave the cell \n with an escape"},
  };
  for (const auto& c : cases) {
    for (bool keep : {false, true}) {
      auto v = parse(c.text, 0, keep);
      ASSERT_TRUE(v.ok()) << c.text;
      EXPECT_EQ(hex(v->as_string()), hex(c.bytes)) << c.text;
    }
  }
}

// The parse of `text` from a heap copy of exactly its bytes, so that reading past the end is
// caught by the sanitizer and memory checker builds.
zw::Result<Json, ParseFailure> parse_exact(const std::string& text) {
  std::unique_ptr<char[]> bytes(new char[text.empty() ? 1 : text.size()]);
  std::memcpy(bytes.get(), text.data(), text.size());
  return parse(std::string_view(bytes.get(), text.size()), 8, true);
}

// The byte that ends a string's plain run (closing quote, escape, raw control byte, the end of
// the text) at every offset of the 16- and 32-byte blocks the scan reads, with the string alone
// and inside an array, so that the stop also falls at the buffer's end.
TEST(Parse, StringStopsAtEveryOffset) {
  const std::string plain = "abc\xC3\xA9 \x7F" "defghijk/lmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&'()*+";
  for (size_t len = 0; len <= 70; ++len) {
    const std::string run = plain.substr(0, len);
    struct Case {
      std::string body;  // between the quotes, or to the end for an unterminated string
      bool closed;
      bool ok;
      std::string bytes;
    };
    const Case cases[] = {
        {run, true, true, run},
        {run + "\\n" + run, true, true, run + "\n" + run},
        {run + "\\u00e9", true, true, run + "\xC3\xA9"},
        {run + "\\", false, false, ""},
        {run + "\\u00", false, false, ""},
        {run + "\x01" + run, true, false, ""},
        {run + "\x1F", true, false, ""},
        {run, false, false, ""},
    };
    for (const auto& c : cases) {
      const std::string text = "\"" + c.body + (c.closed ? "\"" : "");
      for (const std::string& whole : {text, "[" + text + "]", "[" + text}) {
        const bool ok = c.ok && whole.back() != '[' && (whole[0] != '[' || whole.back() == ']');
        auto v = parse_exact(whole);
        ASSERT_EQ(v.ok(), ok) << hex(whole);
        if (!ok) continue;
        const Json& s = whole[0] == '[' ? v->at(0) : *v;
        EXPECT_EQ(hex(s.as_string()), hex(c.bytes)) << hex(whole);
      }
    }
  }
}

// Digit runs of every length up to three words, with and without fraction and exponent, ending at
// the buffer's end or before the next token.
TEST(Parse, DigitRunsOfEveryLength) {
  std::mt19937_64 rng(41);
  for (size_t len = 1; len <= 24; ++len) {
    for (int trial = 0; trial < 20; ++trial) {
      std::string digits;
      for (size_t k = 0; k < len; ++k) digits += static_cast<char>('0' + (k == 0 ? 1 + rng() % 9 : rng() % 10));
      const std::string forms[] = {digits, "-" + digits, "0." + digits, digits + "." + digits,
                                   digits + "e-" + std::to_string(len), digits + "E+3"};
      for (const std::string& number : forms) {
        const double want = std::strtod(number.c_str(), nullptr);
        for (const std::string& whole : {number, "[" + number + "]", "[" + number + "," + number + " ]"}) {
          auto v = parse_exact(whole);
          ASSERT_TRUE(v.ok()) << whole;
          EXPECT_EQ(whole[0] == '[' ? v->at(0).as_number() : v->as_number(), want) << whole;
        }
        // A digit run cut short by the end of the text keeps failing where it must.
        EXPECT_FALSE(parse_exact(number + ".").ok()) << number;
        EXPECT_FALSE(parse_exact(number + "e").ok()) << number;
      }
    }
  }
  EXPECT_FALSE(parse_exact("[0123456789]").ok());
}

// Whitespace runs of every length up to three blocks, of every whitespace byte, around tokens.
TEST(Parse, WhitespaceRunsOfEveryLength) {
  const char spaces[] = {' ', '\t', '\n', '\r'};
  for (size_t len = 0; len <= 50; ++len) {
    std::string ws;
    for (size_t k = 0; k < len; ++k) ws += spaces[(k * 3 + len) % 4];
    const std::string text = ws + "{" + ws + "\"a\"" + ws + ":" + ws + "[" + ws + "1" + ws + "," + ws + "true" + ws +
                             "]" + ws + "}" + ws;
    auto v = parse_exact(text);
    ASSERT_TRUE(v.ok()) << len;
    EXPECT_EQ(v->dump(), "{\"a\":[1,true]}");
    EXPECT_FALSE(parse_exact(text + "\f").ok()) << len;  // form feed is no JSON whitespace
    EXPECT_FALSE(parse_exact(ws + "\v" + ws + "1").ok()) << len;
  }
}

TEST(Parse, LoneSurrogates) {
  struct Case {
    const char* text;
    std::string kept;
    std::string replaced;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {R"("\ud800\u0041")",
       "\xED\xA0\x80"
       "A",
       fffd + "A"},
      {R"("\ud800")", "\xED\xA0\x80", fffd},
      {R"("\udbff x")", "\xED\xAF\xBF x", fffd + " x"},
      {R"("\udc00")", "\xED\xB0\x80", fffd},
      {R"("\udfff\ud800")", "\xED\xBF\xBF\xED\xA0\x80", fffd + fffd},
      {R"("\ud800\ud800\udc00")", "\xED\xA0\x80\xF0\x90\x80\x80", fffd + "\xF0\x90\x80\x80"},
      {R"("\ud800\n")", "\xED\xA0\x80\n", fffd + "\n"},
      {R"("\ud800\\u0041")", "\xED\xA0\x80\\u0041", fffd + "\\u0041"},
  };
  for (const auto& c : cases) {
    auto kept = parse(c.text, 0, true);
    ASSERT_TRUE(kept.ok()) << c.text;
    EXPECT_EQ(hex(kept->as_string()), hex(c.kept)) << c.text;
    auto replaced = parse(c.text, 0, false);
    ASSERT_TRUE(replaced.ok()) << c.text;
    EXPECT_EQ(hex(replaced->as_string()), hex(c.replaced)) << c.text;
  }
}

TEST(Parse, ObjectsKeepEveryPairInOrder) {
  auto v = parse(R"({"b":0,"a":1,"a":2,"":3})", 8, true);
  ASSERT_TRUE(v.ok());
  ASSERT_EQ(v->members().size(), 4u);
  EXPECT_EQ(v->members()[0].key(), "b");
  EXPECT_EQ(v->members()[1].key(), "a");
  EXPECT_EQ(v->members()[2].key(), "a");
  EXPECT_EQ(v->index("a").as_number(), 1.0);
  EXPECT_EQ(v->index("").as_number(), 3.0);
  EXPECT_EQ(v->dump(), R"({"b":0,"a":1,"a":2,"":3})");
}

}  // namespace
}  // namespace zwidget_json
