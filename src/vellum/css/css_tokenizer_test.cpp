#include "vellum/css/css_tokenizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/utf8.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/utf8_strings.h"

namespace vellum {
namespace {

// A compact picture of a token list: kind name, then the text, number and flags that matter.
std::string describe(const CssTokens& tokens) {
  std::string out;
  for (const CssToken& t : tokens) {
    if (!out.empty()) out += " ";
    std::string_view kind = css_token_type_name(t.type);
    if (kind == "Delim") {
      out += "'";
      out += static_cast<char>(t.type);
      out += "'";
      continue;
    }
    out += kind;
    if (t.is(CssTokenType::Number) || t.is(CssTokenType::Dimension) ||
        t.is(CssTokenType::Percentage)) {
      char buf[32];
      snprintf(buf, sizeof buf, "(%g/%d)", static_cast<double>(t.n), t.number_type);
      out += buf;
    }
    if (t.is(CssTokenType::Hash)) out += t.hash_type ? "[id]" : "[u]";
    if (!t.str.empty()) out += ":" + t.str;
  }
  return out;
}

std::string tok(std::string_view text) { return describe(css_tokenizer::tokenize(text)); }

TEST(CssTokenizer, TokenizesTheEdgeCases) {
  struct Case {
    std::string css;
    std::string tokens;
  };
  const Case cases[] = {
      {"", ""},
      {"/* only a comment */", ""},
      {"/* unterminated", ""},
      {"a/**/b", "Ident:a Ident:b"},
      {"a /**/ b", "Ident:a Whitespace Whitespace Ident:b"},
      {"1.5e3px", "Dimension(1500/1):px"},
      {"7", "Number(7/0)"},
      {"50.5%", "Percentage(50.5/0)"},
      {"1.", "Number(1/0) '.'"},
      {"1e", "Dimension(1/0):e"},
      {"1e+", "Dimension(1/0):e '+'"},
      {"1e-2", "Number(0.01/1)"},
      {"+.5", "Number(0.5/1)"},
      {"-.5em", "Dimension(-0.5/1):em"},
      {"+-1", "'+' Number(-1/0)"},
      {"--x", "Ident:--x"},
      {"-", "'-'"},
      {"-x(", "Function:-x"},
      {"COLOR", "Ident:COLOR"},
      {"url( a.png )", "Url:a.png"},
      {"url( 'a.png')", "Function:url Whitespace String:a.png ')'"},
      {"URL(x", "Url:x"},
      {"url(a b)", "BadUrl"},
      {"url(a\"b) c", "BadUrl Whitespace Ident:c"},
      {"url(a\\)b)", "Url:a)b"},
      {"url(a\\\n)", "BadUrl"},
      {"url()", "Url"},
      {"'a\nb'", "BadString Whitespace Ident:b String"},
      {"'a\\\nb'", "String:ab"},
      {"'abc", "String:abc"},
      {"'a\\", "String:a"},
      {"\"a'b\"", "String:a'b"},
      {"\\31 23", "Ident:123"},
      {"\\0", "Ident:\xEF\xBF\xBD"},
      {"\\110000", "Ident:\xEF\xBF\xBD"},
      {"\\D800", "Ident:\xEF\xBF\xBD"},
      {"\\", "Ident:\xEF\xBF\xBD"},
      {"\\\n", "'\\' Whitespace"},
      {"<!--", "Cdo"},
      {"-->", "Cdc"},
      {"<!-", "'<' '!' '-'"},
      {"#1a", "Hash[u]:1a"},
      {"#ab", "Hash[id]:ab"},
      {"#-a", "Hash[id]:-a"},
      {"#-1", "Hash[u]:-1"},
      {"# ", "'#' Whitespace"},
      {"@media", "AtKeyword:media"},
      {"@-1", "'@' Number(-1/0)"},
      {"@--", "AtKeyword:--"},
      {"a(b)", "Function:a Ident:b ')'"},
      {"\xC3\xA9t\xC3\xA9", "Ident:\xC3\xA9t\xC3\xA9"},
      {"\x80", "Ident:\xEF\xBF\xBD"},
      // Overlong forms of ASCII characters read as U+FFFD: C0 74 would otherwise be a "4" that
      // the number reader, which works on bytes, cannot consume.
      {"\xC0\x74", "Ident:\xEF\xBF\xBD"},
      {"1\xC1\xA5m", "Dimension(1/0):\xEF\xBF\xBDm"},
      {"\xE0\x80\xA8x", "Ident:\xEF\xBF\xBDx"},
      {"a\xC0", "Ident:a\xEF\xBF\xBD"},
      {"'\xC0\xA2'", "String:\xEF\xBF\xBD"},
      // Other ill-formed sequences read as one U+FFFD per maximal subpart: an encoded surrogate
      // or a value past U+10FFFF is not dropped, and a cut-off lead byte keeps the byte after it.
      {"\xED\xA0\x80", "Ident:\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80", "Ident:\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC3(b)", "Function:\xEF\xBF\xBD Ident:b ')'"},
      {"'\xE2\x82'", "String:\xEF\xBF\xBD"},
      {"a\r\n", "Ident:a '\r' Whitespace"},
      {"1e400", "Number(inf/1)"},
      {std::string("a\0b", 3), "Ident:a"},
  };
  for (const Case& c : cases) EXPECT_EQ(tok(c.css), c.tokens) << c.css;
}

TEST(CssTokenizer, IdentKeepsCustomPropertyCaseOnly) {
  const CssTokens t = css_tokenizer::tokenize("--Xy COLOR Ünï");
  EXPECT_EQ(t[0].ident(), "--Xy");
  EXPECT_EQ(t[2].ident(), "color");
  EXPECT_TRUE(t[2].ident_is("color"));
  EXPECT_FALSE(t[2].ident_is("colo"));
  EXPECT_EQ(t[4].ident(), "\xC3\x9Cn\xC3\xAF");  // only A to Z fold
  EXPECT_EQ(css_tokenizer::tokenize("'a'")[0].ident(), "");
}

TEST(CssTokenizer, NulEndsUnfilteredTextButNotFilteredText) {
  const std::string text("a\0b", 3);
  EXPECT_EQ(tok(css_parser::filter_code_points(text)), "Ident:a\xEF\xBF\xBD" "b");
  EXPECT_EQ(tok(css_parser::filter_code_points(std::string("\0", 1))), "Ident:\xEF\xBF\xBD");
}

TEST(CssTokenizer, NumbersAreCorrectlyRounded) {
  // A long integer part times a tiny exponent stays near 1 (no infinity times zero).
  const std::string huge = "1" + std::string(400, '0') + "e-400";
  const CssTokens t = css_tokenizer::tokenize(huge);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].n, 1.0f);
  EXPECT_EQ(css_tokenizer::tokenize("0.1")[0].n, 0.1f);
  EXPECT_EQ(css_tokenizer::tokenize("1e99999999999999999999")[0].n, INFINITY);
  EXPECT_EQ(css_tokenizer::tokenize("-1e-99999999999999999999")[0].n, 0.0f);
}

TEST(CssTokenizer, SourceTextsGiveTheInputBack) {
  const std::string texts[] = {
      "a( b ,c)",
      "@media (min-width:1px){a{color:red!important}}",
      "url( x ) url(a b) 'x\n' \\31 23 #x 1e3% <!-- --> \x80\xFF",
  };
  for (const std::string& text : texts) {
    const CssTokens tokens = css_tokenizer::tokenize(text);
    EXPECT_EQ(css_tokenizer::get_repr(tokens), text);
  }
  const CssTokens tokens = css_tokenizer::tokenize("a b c");
  EXPECT_EQ(css_tokenizer::get_repr(tokens, 0, -1, true), "a   b   c");
  EXPECT_EQ(css_tokenizer::get_repr(tokens, 2, 1), "b");
  EXPECT_EQ(css_tokenizer::get_repr(tokens, 9, 3), "");
}

TEST(CssTokenizer, ComponentValuesPrintFromTheirContent) {
  const CssTokens v = css_parser::normalize("f( x ) [a] {b}", css_parser::kComponentize);
  EXPECT_EQ(css_tokenizer::get_repr(v), "f( x ) [a] {b}");
  EXPECT_EQ(v[0].get_repr(), "f( x )");
  // With spaces inserted, each token (whitespace included) is followed by one space.
  EXPECT_EQ(css_tokenizer::get_repr(v, 0, -1, true), "f(  x  )   [a]   {b}");
  EXPECT_EQ(CssToken::with_str(CssTokenType::Ident, "q").str, "q");
}

TEST(Utf8Strings, ReadsLenientlyAndValidatesStrictly) {
  struct Case {
    std::string bytes;
    std::vector<uint32_t> code_points;
  };
  const Case cases[] = {
      {"A\xC3\xA9", {0x41, 0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xED\xA0\x80", {0xD800}},      // surrogates are not rejected
      {"\xC0\x80", {0}},               // overlong forms neither; a read 0 ends the walk below
      {"\xC3", {0xC0}},                // a missing continuation contributes zero bits
      {"\x80\xFE", {0xFFFD, 0xFFFD}},  // bytes that cannot lead
      {"\xC3(", {0xE8}},               // continuation bytes are not checked
  };
  for (const Case& c : cases) {
    size_t pos = 0;
    std::vector<uint32_t> got;
    while (pos < c.bytes.size()) {
      const size_t before = pos;
      got.push_back(utf8_strings::read_utf8_unchecked(c.bytes, pos));
      if (pos == before) break;
    }
    EXPECT_EQ(got, c.code_points) << c.bytes;
  }
  const std::pair<std::string, bool> valid[] = {
      {"", true},          {"abc", true},           {"\xC2\x80", true},  {"\xC1\xBF", false},
      {"\xE0\xA0\x80", true}, {"\xE0\x9F\xBF", false}, {"\xED\x9F\xBF", true},
      {"\xED\xA0\x80", false}, {"\xF0\x90\x80\x80", true}, {"\xF0\x8F\xBF\xBF", false},
      {"\xF4\x8F\xBF\xBF", true}, {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false},
      {"\xE2\x82", false}, {"\x80", false},
  };
  for (const auto& [bytes, ok] : valid) EXPECT_EQ(zw::is_utf8(bytes), ok) << bytes;

  std::string s;
  for (uint32_t c : {0x41u, 0x7FFu, 0xD7FFu, 0xD800u, 0xDFFFu, 0xE000u, 0x10FFFFu, 0x110000u})
    utf8_strings::append_scalar_value(s, c);
  EXPECT_EQ(s, "A\xDF\xBF\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF");
  EXPECT_EQ(utf8_strings::utf8_to_utf32(std::string("ab\0c", 4)), (std::vector<uint32_t>{'a', 'b'}));
  EXPECT_EQ(utf8_strings::utf32_to_utf8({0x1F600}), "\xF0\x9F\x98\x80");
  // Code point lists read ill-formed text strictly: an overlong NUL does not end them, and a
  // surrogate or a swallowed ASCII byte does not enter them.
  EXPECT_EQ(utf8_strings::utf8_to_utf32("a\xC0\x80" "b\xED\xA0\x80\xC3("),
            (std::vector<uint32_t>{'a', 0xFFFD, 0xFFFD, 'b', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, '('}));
}

}  // namespace
}  // namespace vellum
