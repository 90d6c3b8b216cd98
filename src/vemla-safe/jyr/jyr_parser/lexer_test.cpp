#include "vemla-safe/jyr/jyr_parser/lexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_parser/lexer_tables.h"
#include "vemla-safe/jyr/jyr_parser/tokenize.h"

namespace jyr_parser {
namespace {

using jyr_span::SourceType;

// "Kind@start-end" for every token, joined by spaces.
std::string kinds(std::string_view src, SourceType st = SourceType::script()) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, src, st);
  std::string out;
  Token t = lexer.first_token();
  for (int i = 0; i < 1000; ++i) {
    if (!out.empty()) out += ' ';
    out += std::string(jyr_syntax::kind_name(t.kind)) + "@" + std::to_string(t.start) + "-" + std::to_string(t.end);
    if (t.kind == Kind::Eof) break;
    t = lexer.next_token();
  }
  return out;
}

// Kind names only.
std::string names(std::string_view src, SourceType st = SourceType::script()) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, src, st);
  std::string out;
  Token t = lexer.first_token();
  for (int i = 0; i < 1000; ++i) {
    if (!out.empty()) out += ' ';
    out += std::string(jyr_syntax::kind_name(t.kind));
    if (t.kind == Kind::Eof) break;
    t = lexer.next_token();
  }
  return out;
}

std::vector<std::string> errors_of(std::string_view src, SourceType st = SourceType::script()) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, src, st);
  Token t = lexer.first_token();
  for (int i = 0; i < 1000 && t.kind != Kind::Eof; ++i) t = lexer.next_token();
  std::vector<std::string> out;
  for (auto& e : lexer.errors()) out.push_back(std::string(e.message()));
  return out;
}

TEST(Lexer, TokenKindsAndSpans) {
  struct Case {
    const char* src;
    const char* tokens;
  };
  const Case cases[] = {
      {"a", "Ident@0-1 Eof@1-1"},
      {"\n", "Eof@1-1"},
      {"", "Eof@0-0"},
      {" ", "Eof@1-1"},
      {"a b", "Ident@0-1 Ident@2-3 Eof@3-3"},
      {"a  b", "Ident@0-1 Ident@3-4 Eof@4-4"},
      {"a?.5:b", "Ident@0-1 Question@1-2 Float@2-4 Colon@4-5 Ident@5-6 Eof@6-6"},
      {"a?.b", "Ident@0-1 QuestionDot@1-3 Ident@3-4 Eof@4-4"},
      {">>=", "RAngle@0-1 RAngle@1-2 Eq@2-3 Eof@3-3"},
      {"!== != ! === == => =", "Neq2@0-3 Neq@4-6 Bang@7-8 Eq3@9-12 Eq2@13-15 Arrow@16-18 Eq@19-20 Eof@20-20"},
      {"&&= && &= & ||= || |= |", "Amp2Eq@0-3 Amp2@4-6 AmpEq@7-9 Amp@10-11 Pipe2Eq@12-15 Pipe2@16-18 PipeEq@19-21 Pipe@22-23 Eof@23-23"},
      {"**= ** *= * ?\?= ?? ?", "Star2Eq@0-3 Star2@4-6 StarEq@7-9 Star@10-11 Question2Eq@12-15 Question2@16-18 Question@19-20 Eof@20-20"},
      {"<<= << <= < ... . ..", "ShiftLeftEq@0-3 ShiftLeft@4-6 LtEq@7-9 LAngle@10-11 Dot3@12-15 Dot@16-17 Dot@18-19 Dot@19-20 Eof@20-20"},
      {"++ += + -- -= - %= % ^= ^ ~ @", "Plus2@0-2 PlusEq@3-5 Plus@6-7 Minus2@8-10 MinusEq@11-13 Minus@14-15 PercentEq@16-18 Percent@19-20 CaretEq@21-23 Caret@24-25 Tilde@26-27 At@28-29 Eof@29-29"},
      {"/= /", "SlashEq@0-2 Slash@3-4 Eof@4-4"},
      {"(){}[];,:", "LParen@0-1 RParen@1-2 LCurly@2-3 RCurly@3-4 LBrack@4-5 RBrack@5-6 Semicolon@6-7 Comma@7-8 Colon@8-9 Eof@9-9"},
      {"#x #\xC3\xA9", "PrivateIdentifier@0-2 PrivateIdentifier@3-6 Eof@6-6"},
      {"\xC3\xA9t\xC3\xA9 x\xE2\x80\x8C", "Ident@0-5 Ident@6-10 Eof@10-10"},
      {"#!/usr/bin/env node\nx", "HashbangComment@0-19 Ident@20-21 Eof@21-21"},
      {"@", "At@0-1 Eof@1-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(kinds(c.src), c.tokens) << c.src;
}

TEST(Lexer, Hashbang) {
  struct Case {
    const char* src;
    const char* tokens;
  };
  const Case cases[] = {
      {"#!node", "HashbangComment@0-6 Eof@6-6"},
      {"#!a b\r\nc", "HashbangComment@0-5 Ident@7-8 Eof@8-8"},
      {"#!a\xE2\x80\xA8" "b", "HashbangComment@0-3 Ident@6-7 Eof@7-7"},
      {" #!a", "Eof@1-4"},  // not at offset 0: a private-name error ends lexing
  };
  for (const auto& c : cases) EXPECT_EQ(kinds(c.src), c.tokens) << c.src;
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, "#!x // y\n// w\nz", SourceType::script());
  Token h = lexer.first_token();
  EXPECT_EQ(h.kind, Kind::HashbangComment);
  Token z = lexer.next_token();
  EXPECT_TRUE(z.is_on_new_line);
  ASSERT_EQ(lexer.trivia().comments.size(), 1u);  // the hashbang is no comment
  EXPECT_EQ(lexer.trivia().comments[0].span.start, 9u);  // "// y" belongs to the hashbang line
}

TEST(Lexer, Keywords) {
  EXPECT_EQ(names("await if constructor namespace hello Yield yield"),
            "Await If Constructor Namespace Ident Ident Yield Eof");
  EXPECT_EQ(names("true false null this"), "True False Null This Eof");
  EXPECT_EQ(names("_if $if xif"), "Ident Ident Ident Eof");
}

TEST(Lexer, EscapedIdentifiers) {
  jyr_allocator::Allocator alloc;
  {
    Lexer lexer(alloc, "a\\u0062c", SourceType::script());
    Token t = lexer.first_token();
    EXPECT_EQ(t.kind, Kind::Ident);
    EXPECT_TRUE(t.escaped);
    EXPECT_EQ(lexer.token_string_value(t), "abc");
    EXPECT_TRUE(lexer.errors().empty());
  }
  {
    Lexer lexer(alloc, "\\u0061wait", SourceType::script());
    Token t = lexer.first_token();
    EXPECT_EQ(t.kind, Kind::Await);
    EXPECT_TRUE(t.escaped);
  }
  {
    Lexer lexer(alloc, "a\\u0031", SourceType::script());
    Token t = lexer.first_token();
    EXPECT_EQ(t.kind, Kind::Ident);
    EXPECT_EQ(lexer.token_string_value(t), "a1");
    EXPECT_TRUE(lexer.errors().empty());
  }
  {
    Lexer lexer(alloc, "\\u0031a", SourceType::script());
    Token t = lexer.first_token();
    EXPECT_EQ(t.kind, Kind::Ident);
    EXPECT_EQ(lexer.token_string_value(t), "a");
    ASSERT_EQ(lexer.errors().size(), 1u);
    EXPECT_EQ(lexer.errors()[0].message(), "Invalid Character `1`");
  }
  {
    Lexer lexer(alloc, "\\u{1d4b6}x", SourceType::script());
    Token t = lexer.first_token();
    EXPECT_EQ(lexer.token_string_value(t), "\xF0\x9D\x92\xB6x");
  }
  EXPECT_EQ(errors_of("\\uD83D\\uDE00x"), std::vector<std::string>{"Invalid Unicode escape sequence"});
  EXPECT_EQ(errors_of("a\\x41"), std::vector<std::string>{"Invalid Unicode escape sequence"});
  EXPECT_EQ(errors_of("a\\u{110000}"), std::vector<std::string>{"Invalid Unicode escape sequence"});
  EXPECT_EQ(errors_of("a\\u12"), std::vector<std::string>{"Invalid Unicode escape sequence"});
  EXPECT_EQ(errors_of("a\\"), std::vector<std::string>{"Invalid Unicode escape sequence"});
  EXPECT_EQ(names("h\\u0061s"), "Ident Eof");
  EXPECT_EQ(names("i\\u0066"), "If Eof");
}

TEST(Lexer, CharactersThatCannotStartATokenAndPrivateNames) {
  struct Case {
    const char* src;
    const char* tokens;
    const char* first_error;
  };
  const Case cases[] = {
      {"#", "Undetermined@0-1 Eof@1-1", "Unexpected end of file"},
      {"# a", "Eof@0-3", "Invalid Character ` `"},
      {"#1", "Eof@0-2", "Invalid Character `1`"},
      {std::string_view("\0", 1).data(), "", ""},  // placeholder, replaced below
      {"\x01x", "Undetermined@0-1 Ident@1-2 Eof@2-2", "Invalid Character `\x01`"},
      {"\x7F", "Undetermined@0-1 Eof@1-1", "Invalid Character `\x7F`"},
      {"\xE2\x82\xAC", "Undetermined@0-3 Eof@3-3", "Invalid Character `\xE2\x82\xAC`"},
      {"a \xEF\xBF\xBD b", "Ident@0-1 Eof@2-7", "File appears to be binary."},
      {"\xFF\xFE", "Eof@2-2", "File appears to be binary."},
      {"\xED\xA0\x80", "Eof@3-3", "File appears to be binary."},
  };
  for (const auto& c : cases) {
    if (c.tokens[0] == '\0') continue;
    EXPECT_EQ(kinds(c.src), c.tokens) << c.src;
    auto errs = errors_of(c.src);
    ASSERT_FALSE(errs.empty()) << c.src;
    EXPECT_EQ(errs[0], c.first_error) << c.src;
  }
  std::string nul("a\0b", 3);
  EXPECT_EQ(kinds(nul), "Ident@0-1 Undetermined@1-2 Ident@2-3 Eof@3-3");
  EXPECT_EQ(errors_of(nul)[0], std::string("Invalid Character `\0`", 21));
}

// A text made from a script string (WTF-8) keeps lone surrogates in literals; anywhere else they
// are stray characters, and any other ill-formed sequence is still binary content.
TEST(Lexer, LoneSurrogatesOfWtf8Text) {
  struct Case {
    const char* src;
    const char* first_error;  // "" when none
  };
  const Case cases[] = {
      {"'\xED\xA0\x80' `\xED\xB0\x80` // \xED\xBF\xBF", ""},
      {"'a\\n\xED\xA0\x80\\uDC00'", ""},
      {"\xED\xA0\x80", "File appears to be binary."},
      {"'\xED\xA0'", "File appears to be binary."},
      {"'\xED\x9F\xBF\xED'", "File appears to be binary."},
      {"'\xC0\x80'", "File appears to be binary."},
  };
  for (const Case& c : cases) {
    jyr_allocator::Allocator alloc;
    Lexer lexer(alloc, c.src, SourceType::script(), nullptr, true);
    Token t = lexer.first_token();
    for (int i = 0; i < 100 && t.kind != Kind::Eof; ++i) t = lexer.next_token();
    EXPECT_EQ(lexer.errors().empty() ? std::string() : std::string(lexer.errors()[0].message()), c.first_error) << c.src;
  }
  // Without the option the text must be UTF-8.
  EXPECT_EQ(errors_of("'\xED\xA0\x80'")[0], "File appears to be binary.");
}

TEST(Lexer, WhiteSpaceAndLineTerminators) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, "a\xC2\xA0\x0B" "b\xE2\x80\xA8" "c", SourceType::script());
  Token a = lexer.first_token();
  Token b = lexer.next_token();
  Token c = lexer.next_token();
  EXPECT_TRUE(a.is_on_new_line);
  EXPECT_FALSE(b.is_on_new_line);
  EXPECT_TRUE(c.is_on_new_line);
  EXPECT_EQ(b.kind, Kind::Ident);
  ASSERT_EQ(lexer.trivia().irregular_whitespaces.size(), 3u);
  EXPECT_EQ(lexer.trivia().irregular_whitespaces[0], jyr_span::Span(1, 3));
  EXPECT_EQ(lexer.trivia().irregular_whitespaces[1], jyr_span::Span(3, 4));
  EXPECT_EQ(lexer.trivia().irregular_whitespaces[2], jyr_span::Span(5, 8));
  EXPECT_EQ(kinds("a\r\n\t b"), "Ident@0-1 Ident@5-6 Eof@6-6");
}

TEST(Lexer, HtmlLikeComments) {
  EXPECT_EQ(names("a\n--> comment\nb"), "Ident Ident Eof");
  EXPECT_EQ(names("-->x"), "Eof");  // the first line counts as a new line
  EXPECT_EQ(names("a --> b"), "Ident Minus2 RAngle Ident Eof");
  EXPECT_EQ(names("a\n--> b", SourceType::module()), "Ident Minus2 RAngle Ident Eof");
  EXPECT_EQ(names("a <!-- b\nc"), "Ident Ident Eof");
  EXPECT_EQ(names("a <!-- b\nc", SourceType::module()), "Ident LAngle Bang Minus2 Ident Ident Eof");
  EXPECT_EQ(names("a\n<!-- b\nc", SourceType::module()), "Ident Ident Eof");
  EXPECT_EQ(errors_of("a\n<!-- b\nc", SourceType::module()),
            std::vector<std::string>{"HTML comments are not allowed in modules"});
}

TEST(Lexer, StringsAndCookedValues) {
  struct Case {
    const char* src;
    const char* value;
    bool escaped;
    bool lone;
  };
  const Case cases[] = {
      {"'plain'", "plain", false, false},
      {"'a\\\nb'", "ab", true, false},
      {"'a\\\r\nb'", "ab", true, false},
      {"'\\x41\\u0042\\u{43}'", "ABC", true, false},
      {"'\\u{0000000041}'", "A", true, false},
      {"'\\101'", "A", true, false},
      {"'\\400'", " 0", true, false},
      {"'\\123'", "S", true, false},
      {"'\\456'", "%6", true, false},
      {"'\\8'", "8", true, false},
      {"'\\08'", std::string_view("\0" "8", 2).data(), true, false},
      {"'\\0'", "", true, false},  // one NUL, checked below
      {"'\\b\\f\\n\\r\\t\\v\\'\\\"\\\\\\q'", "\b\f\n\r\t\v'\"\\q", true, false},
      {"'\\uD83D\\uDE00'", "\xF0\x9F\x98\x80", true, false},
      {"'\\uD800'", "\xEF\xBF\xBD" "d800", true, true},
      {"'\\uDE00\\uD83D'", "\xEF\xBF\xBD" "de00\xEF\xBF\xBD" "d83d", true, true},
      {"'\\u{D83D}\\u{DE00}'", "\xEF\xBF\xBD" "d83d\xEF\xBF\xBD" "de00", true, true},
      {"'\xEF\xBF\xBD\\uD800'", "\xEF\xBF\xBD" "fffd\xEF\xBF\xBD" "d800", true, true},
      {"'\\uD800\xEF\xBF\xBD\\uFFFD'", "\xEF\xBF\xBD" "d800\xEF\xBF\xBD" "fffd\xEF\xBF\xBD" "fffd", true, true},
      {"'\\\\uD800'", "\\uD800", true, false},
      {"'a\xE2\x80\xA8" "b'", "a\xE2\x80\xA8" "b", false, false},
      {"'\\\xE2\x80\xA8'", "", true, false},
      {"'\\\xC3\xA9'", "\xC3\xA9", true, false},
  };
  for (const auto& c : cases) {
    jyr_allocator::Allocator alloc;
    Lexer lexer(alloc, c.src, SourceType::script());
    Token t = lexer.first_token();
    EXPECT_EQ(t.kind, Kind::Str) << c.src;
    std::string_view expected = c.value;
    if (std::string_view(c.src) == "'\\08'") expected = std::string_view("\0" "8", 2);
    if (std::string_view(c.src) == "'\\0'") expected = std::string_view("\0", 1);
    EXPECT_EQ(lexer.token_string_value(t), expected) << c.src;
    EXPECT_EQ(t.escaped, c.escaped) << c.src;
    EXPECT_EQ(t.lone_surrogates, c.lone) << c.src;
    EXPECT_TRUE(lexer.errors().empty()) << c.src;
    EXPECT_EQ(t.end, std::string_view(c.src).size()) << c.src;
  }
}

TEST(Lexer, StringErrors) {
  struct Case {
    const char* src;
    const char* tokens;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"'abc", "Undetermined@0-4 Eof@4-4", {"Unterminated string"}},
      {"'ab\r\nc'", "Undetermined@0-4 Ident@5-6 Undetermined@6-7 Eof@7-7",
       {"Unterminated string", "Unterminated string"}},
      {"'\\u{110000}'", "Str@0-12 Eof@12-12", {"Invalid escape sequence"}},
      {"'\\u{}'", "Str@0-6 Eof@6-6", {"Invalid escape sequence"}},
      {"'\\x4'", "Str@0-5 Eof@5-5", {"Invalid escape sequence"}},
      {"'\\u12'", "Str@0-6 Eof@6-6", {"Invalid escape sequence"}},
      {"'\\", "Undetermined@0-2 Eof@2-2", {"Unterminated string", "Unterminated string"}},
      {"'a\\nb\n'", "Undetermined@0-6 Undetermined@6-7 Eof@7-7", {"Unterminated string", "Unterminated string"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kinds(c.src), c.tokens) << c.src;
    EXPECT_EQ(errors_of(c.src), c.errors) << c.src;
  }
  // The invalid escape's span runs from the backslash to the cursor after it.
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, "'a\\u{}b'", SourceType::script());
  Token t = lexer.first_token();
  // "\u{}" consumes the brace it opened but not the "}" that ends it early.
  EXPECT_EQ(lexer.token_string_value(t), "a}b");
  ASSERT_EQ(lexer.errors().size(), 1u);
  EXPECT_EQ((*lexer.errors()[0].labels())[0].offset, 2u);
  EXPECT_EQ((*lexer.errors()[0].labels())[0].length, 3u);
}

TEST(Lexer, Templates) {
  struct Case {
    const char* src;
    const char* kind;
    bool escaped;
    bool cooked_present;
    const char* cooked;
  };
  const Case cases[] = {
      {"`abc`", "NoSubstitutionTemplate", false, true, ""},
      {"`a${", "TemplateHead", false, true, ""},
      {"`a$b`", "NoSubstitutionTemplate", false, true, ""},
      {"`a\r\nb`", "NoSubstitutionTemplate", true, true, "a\nb"},
      {"`a\rb`", "NoSubstitutionTemplate", true, true, "a\nb"},
      {"`a\\nb${", "TemplateHead", true, true, "a\nb"},
      {"`\\101`", "NoSubstitutionTemplate", true, false, ""},
      {"`\\400`", "NoSubstitutionTemplate", true, false, ""},
      {"`\\8`", "NoSubstitutionTemplate", true, false, ""},
      {"`\\08`", "NoSubstitutionTemplate", true, false, ""},
      {"`\\0`", "NoSubstitutionTemplate", true, true, std::string_view("\0", 1).data()},
      {"`\\uD800`", "NoSubstitutionTemplate", true, true, "\xEF\xBF\xBD" "d800"},
      {"`\\unicode and \\u{55}`", "NoSubstitutionTemplate", true, false, ""},
  };
  for (const auto& c : cases) {
    jyr_allocator::Allocator alloc;
    Lexer lexer(alloc, c.src, SourceType::script());
    Token t = lexer.first_token();
    EXPECT_EQ(jyr_syntax::kind_name(t.kind), c.kind) << c.src;
    EXPECT_EQ(t.escaped, c.escaped) << c.src;
    EXPECT_TRUE(lexer.errors().empty()) << c.src;
    auto cooked = lexer.template_cooked(t);
    EXPECT_EQ(cooked.has_value(), c.escaped) << c.src;
    if (cooked) {
      EXPECT_EQ(cooked->has_value(), c.cooked_present) << c.src;
      if (cooked->has_value() && std::string_view(c.src) != "`\\0`") {
        EXPECT_EQ(**cooked, c.cooked) << c.src;
      }
      if (std::string_view(c.src) == "`\\0`") {
        EXPECT_EQ(**cooked, std::string_view("\0", 1));
      }
    }
  }
  EXPECT_EQ(kinds("`abc"), "Undetermined@0-4 Eof@4-4");
  EXPECT_EQ(kinds("`a\r"), "Undetermined@0-3 Eof@3-3");
  EXPECT_EQ(errors_of("`a\\u{"), std::vector<std::string>{"Unterminated string"});
}

TEST(Lexer, TemplateContinuation) {
  jyr_allocator::Allocator alloc;
  const char* src = "`a${x}b\\n${y}c`";
  Lexer lexer(alloc, src, SourceType::script());
  Token head = lexer.first_token();
  EXPECT_EQ(head.kind, Kind::TemplateHead);
  EXPECT_EQ(lexer.next_token().kind, Kind::Ident);
  Token rc = lexer.next_token();
  ASSERT_EQ(rc.kind, Kind::RCurly);
  Token middle = lexer.read_template_continuation(rc);
  EXPECT_EQ(middle.kind, Kind::TemplateMiddle);
  EXPECT_EQ(middle.start, 5u);
  EXPECT_EQ(middle.end, 11u);
  EXPECT_EQ(**lexer.template_cooked(middle), "b\n");
  EXPECT_EQ(lexer.next_token().kind, Kind::Ident);
  Token tail = lexer.read_template_continuation(lexer.next_token());
  EXPECT_EQ(tail.kind, Kind::TemplateTail);
  EXPECT_EQ(tail.end, 15u);
  EXPECT_EQ(lexer.next_token().kind, Kind::Eof);

  auto stream = tokenize(alloc, "`${ {a: `${b}`} }`", SourceType::script());
  std::string out;
  for (auto& t : stream.tokens) out += std::string(jyr_syntax::kind_name(t.kind)) + " ";
  EXPECT_EQ(out, "TemplateHead LCurly Ident Colon TemplateHead Ident TemplateTail RCurly TemplateTail Eof ");
}

TEST(Lexer, RegularExpressionReread) {
  jyr_allocator::Allocator alloc;
  auto stream = tokenize(alloc, "x = /[/]\\//gi; y = a / b / c; z = /a/uv", SourceType::script());
  std::string out;
  for (auto& t : stream.tokens) out += std::string(jyr_syntax::kind_name(t.kind)) + " ";
  EXPECT_EQ(out,
            "Ident Eq RegExp Semicolon Ident Eq Ident Slash Ident Slash Ident Semicolon Ident Eq RegExp Eof ");
  ASSERT_EQ(stream.errors.size(), 1u);
  EXPECT_EQ(stream.errors[0].message(),
            "The 'u' and 'v' regular expression flags cannot be enabled at the same time");
  auto bad = tokenize(alloc, "/abc\n/", SourceType::script());
  EXPECT_EQ(bad.errors[0].message(), "Unterminated regular expression");
  auto flags = tokenize(alloc, "/a/gg;/a/x", SourceType::script());
  ASSERT_EQ(flags.errors.size(), 2u);
  EXPECT_EQ(flags.errors[0].message(), "Flag g is mentioned twice in regular expression literal");
  EXPECT_EQ(flags.errors[1].message(), "Unexpected flag x in regular expression literal");
}

TEST(Lexer, RightAngleReread) {
  jyr_allocator::Allocator alloc;
  const char* cases[][2] = {{">", "RAngle"}, {">=", "GtEq"}, {">>", "ShiftRight"}, {">>=", "ShiftRightEq"},
                            {">>>", "ShiftRight3"}, {">>>=", "ShiftRight3Eq"}};
  for (auto& c : cases) {
    Lexer lexer(alloc, c[0], SourceType::script());
    Token t = lexer.reread_right_angle(lexer.first_token());
    EXPECT_EQ(jyr_syntax::kind_name(t.kind), c[1]);
    EXPECT_EQ(t.end, std::string_view(c[0]).size());
    EXPECT_EQ(lexer.next_token().kind, Kind::Eof);
  }
}

TEST(Lexer, CharacterCursor) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, "\xC3\xA9" "a", SourceType::script());
  EXPECT_EQ(lexer.peek_char(), 0xE9u);
  EXPECT_EQ(lexer.next_char(), 0xE9u);
  EXPECT_EQ(lexer.offset(), 2u);
  EXPECT_EQ(lexer.next_char(), uint32_t{'a'});
  EXPECT_FALSE(lexer.peek_char().has_value());
  EXPECT_FALSE(lexer.next_char().has_value());
  Lexer hex(alloc, "0aF9x", SourceType::script());
  EXPECT_EQ(hex.hex_4_digits(), 0x0AF9u);
  Lexer short_hex(alloc, "12x", SourceType::script());
  EXPECT_FALSE(short_hex.hex_4_digits().has_value());
  EXPECT_EQ(short_hex.offset(), 2u);  // the digits read stay consumed
}

TEST(Lexer, JsxAttributeStringsTakeNoEscapes) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, "'a\\n' x", SourceType::script());
  lexer.set_context(1);
  Token t = lexer.first_token();
  EXPECT_EQ(t.kind, Kind::Str);
  EXPECT_FALSE(t.escaped);
  EXPECT_EQ(t.end, 5u);
}

TEST(Lexer, CheckpointAndRewind) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, "a \x01 b c", SourceType::script());
  lexer.first_token();
  auto cp = lexer.checkpoint();
  EXPECT_EQ(lexer.next_token().kind, Kind::Undetermined);
  EXPECT_EQ(lexer.errors().size(), 1u);
  lexer.rewind(std::move(cp));
  EXPECT_TRUE(lexer.errors().empty());
  Token peek = lexer.lookahead();
  EXPECT_EQ(peek.kind, Kind::Undetermined);
  EXPECT_TRUE(lexer.errors().empty());
  lexer.next_token();
  auto cp2 = lexer.checkpoint(true);
  EXPECT_EQ(lexer.next_token().kind, Kind::Ident);
  lexer.rewind(std::move(cp2));
  ASSERT_EQ(lexer.errors().size(), 1u);
  EXPECT_EQ(lexer.next_token().start, 4u);
}

// A reader that forgets reads the same tokens and errors as one that keeps, and holds no comment,
// escaped value or irregular white space once a token is handed out.
TEST(Lexer, ForgettingReaderReadsTheSameTokens) {
  const std::string text =
      "#!/usr/bin/env node\n/* a */ var \\u0061b = 'x\\ty' // b\n/*#__PURE__*/ f(`p\\n${q}r\\x`, /re/g);\n"
      "\xC2\xA0x\xE2\x80\xA8 { a: `${ {b: 1} }` } '\\q' 0x 'unterminated";
  auto read = [&](Retention retention, size_t* most_kept) {
    jyr_allocator::Allocator alloc;
    TokenReader reader(alloc, text, SourceType::script(), nullptr, retention);
    std::string out;
    for (Token t = reader.next();; t = reader.next()) {
      out += std::string(jyr_syntax::kind_name(t.kind)) + "@" + std::to_string(t.start) + "-" +
             std::to_string(t.end) + " ";
      const TriviaBuilder& trivia = reader.lexer().trivia();
      *most_kept = std::max(*most_kept, trivia.comments.size() + trivia.irregular_whitespaces.size());
      if (t.kind == Kind::Eof) break;
    }
    for (const auto& e : reader.lexer().errors()) out += std::string(e.message()) + "; ";
    return out;
  };
  size_t kept = 0, forgotten = 0;
  const std::string keep = read(Retention::Keep, &kept);
  EXPECT_EQ(read(Retention::Forget, &forgotten), keep);
  EXPECT_GE(kept, 4u);
  EXPECT_LE(forgotten, 2u);
}

// Every token of a script text as "Kind@start-end", its flags and its string value, then the
// errors and the comments; `detailed` adds the separator and lone-surrogate flags and each
// comment's attachment.
std::string read_tokens(const std::string& src, bool detailed) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, src, SourceType::script());
  std::string out;
  for (Token t = lexer.first_token(); t.kind != Kind::Eof; t = lexer.next_token()) {
    out += std::string(jyr_syntax::kind_name(t.kind)) + "@" + std::to_string(t.start) + "-" + std::to_string(t.end);
    out += std::string(t.is_on_new_line ? "n" : "") + (t.escaped ? "e" : "");
    if (detailed) out += std::string(t.has_separator ? "s" : "") + (t.lone_surrogates ? "l" : "");
    out += "'" + std::string(lexer.token_string_value(t)) + "' ";
  }
  for (const auto& e : lexer.errors()) out += std::string(e.message()) + "; ";
  for (const auto& c : lexer.trivia().comments) {
    out += "comment@" + std::to_string(c.span.start) + "-" + std::to_string(c.span.end);
    if (detailed) {
      out += ">" + std::to_string(c.attached_to) + "/" + std::to_string(static_cast<int>(c.position)) + "/" +
             std::to_string(c.newlines);
    }
    out += " ";
  }
  return out;
}

// Tokens away from the end of the text (names, keywords, one-byte punctuators, "=" and the
// operators it starts, ".", plain strings and decimal integers, after at most a space or a line
// feed and its indentation) are read on a direct path; the others, and every token near the end,
// by the general reader. The same text read both ways gives the same tokens, values, errors and
// comments: each case is read alone (under 17 bytes, so all of it is near the end) and again
// followed by spaces, after a first token.
TEST(Lexer, DirectPathAgreesWithTheGeneralReader) {
  auto read = [](const std::string& src) { return read_tokens(src, true); };
  const char* const cases[] = {
      "a", "ab", "abcdefg", "abcdefgh", "abcdefghi", "abcdefghijklmno", "$a _b Ab", "if", "in", "iff", "ifx",
      "typeof", "instanceof", "do", "delete", "default", "let of", "lets", "yield", "async", "enum", "null",
      "a.b(c)", "x=y;", "a  b", "a\tb", "\n a", "\n\n  \t b", "\r\n b", "\n\u00A0b", "a\\u0062 c",
      "\\u0061b", "a\xC3\xA9 c", "\xC3\xA9" "a", "#x y", "1 a", "1_0 a", "'s' a", "\"\\x\" a", "`t` a",
      "/* c */ a", "/* c */\n a", "// c\n a", "a // c\n b", "a /* c */\n b", "<!-- x\n a", "\n--> x\n a",
      "a=b==c===d=>e", "a= =", "a.b .5 ...c", "1 23;4)", "5.5 6e1 7n", "8_0 9a 1\\u0061", "10 .x 0 01",
      "\"a'b\" c", "'a\\'b' c", "'a\\\nb' c", "'ab\nc", "\"\xC3\xA9\" a", "'' \"\"",
      "a\n b\\u0063", "a\n b\xC3\xA9", "a\n  \\u0062",
      "a\n /* c */ b", "a\n // c\n b", "a\n\n/**/b", "a\n=> b", "a ~b", "@a", "\x7F a", "a\x01" "b",
      "a+b++c+=d+ +e", "!a!=b!==c!!d", "a&b&&c&=d&&=e", "a|b||c|=d||=e", "a*b**c*=d**=e*/",
      "a%b%=c^d^=e%%f", "a-b-=c--d- -e", "\n-->x\n-a", "a-->b", "x=a--\n-->\nb", "!==!=!!=", "a &&b ||c",
      "+-*%^|&!", "a**=*b", "a!=/r/", "a+/*c*/b", "a-//c\nb",
      "//a\n//b\nc", "/*a*//*b*/c", "//a\n/*b*/\n c", "/**/\n//\nif", "//\n\n--> x\na", "/*\n*/-->x\na",
      "/*a*/=>b", "//x\n'a'", "/**//", "/*a*/\n\n/*b", "//a\r\n//b\u2028c", "// a\n\tb\\u0063",
      "/*#__PURE__*/f", "//#__PURE__\nf()", "a/*\n*/b", "a//\n\n\nb",
      "abcdefghijklmn", "abcdefghijklmn(", "$_0123456789aZ", "a_$\u0062cdefg", "abcdefghijk\xC3\xA9",
      "0;0)0]0,0}", "0 0\t0\n0", "0\\u0061", "0x1 0X2", "0.5 0. 0..a", "0_1 0_", "00 07 08 09.5",
      "0n 0e1 0E+2", "0\xC3\xA9", "0a 0$ 0_", "[0]+0-0", "0/0%0", "10 0", "0`a`",
      "/*a*/ //b\nc", "//a\n  //b\nc", "//a\n\t/*c*/d", "/*a*/\n/*b*/c", "/*a*//b/", "//a\n/b/",
      "//a\n/=b", "/*a*/\n\n//b\nc", "//a\n//b\n//c\nd",
      "constructor", "Constructor", "constructors", "functions", "interface", "implements x",
      "instanceofx", "namespace a", "nullx", "$if _do", "Infer", "readonly", "undefined", "accessor",
  };
  for (const char* c : cases) {
    const std::string text = std::string(";") + c;  // the first token is read by first_token
    ASSERT_LT(text.size(), 17u) << text;
    EXPECT_EQ(read(text + std::string(40, ' ')), read(text)) << text;
  }
  // A name the direct path starts but that runs into the last eight bytes of the text.
  EXPECT_EQ(kinds(";abcdefghijklmnopqrstu"), "Semicolon@0-1 Ident@1-22 Eof@22-22");
  EXPECT_EQ(kinds(";\n                 abcdefghijklmnopqrstu"), "Semicolon@0-1 Ident@19-40 Eof@40-40");
}

// The name scans class sixteen (or eight) bytes at once: each counts the bytes a byte-by-byte walk
// over the table counts, for every byte value at every place in the block after names of every
// kind of byte, and 16 (or 8) when the whole block continues a name.
TEST(Lexer, NameRunsStopWhereAByteWalkStops) {
  const std::string fillers[] = {"abcxyz", "ABCXYZ", "0189", "$_", "aZ9$_qQ"};
  for (size_t at = 0; at <= 16; ++at) {  // at == 16: no stop byte in the block
    for (int value = 0; value < 256; ++value) {
      for (const std::string& fill : fillers) {
        uint8_t block[24];
        for (size_t i = 0; i < sizeof block; ++i) block[i] = static_cast<uint8_t>(fill[i % fill.size()]);
        if (at < 16) block[at] = static_cast<uint8_t>(value);
        size_t walk = 0;
        while (walk < 16 && !tables::kNotAsciiIdContinue[block[walk]]) ++walk;
        ASSERT_EQ(tables::ascii_id_continue_run16(block), walk) << "byte " << value << " at " << at;
        ASSERT_EQ(tables::ascii_id_continue_run8(block), std::min<size_t>(walk, 8)) << "byte " << value << " at " << at;
      }
    }
  }
}

// The body scans (comments, strings, templates, the white space after a line break) step sixteen
// bytes at a time where they can: each stops where a byte-by-byte walk stops, for a stop byte at
// every place in and after the first blocks, at every alignment, with near-miss bytes (0xE3,
// 0xE2's neighbours in value) around it, and runs to the end when no stop byte comes.
TEST(Lexer, BodyScansStopWhereAByteWalkStops) {
  using Scan = const uint8_t* (*)(const uint8_t*, const uint8_t*);
  struct Case {
    const char* name;
    Scan scan;
    std::string marked;  // the bytes the scan stops at (or, for a skipping scan, the bytes it skips)
    bool skips;
  };
  const Case cases[] = {
      {"line comment", tables::scan_line_comment, "\n\r\xE2", false},
      {"block comment line", tables::scan_block_comment_line, "\n\r*\xE2", false},
      {"double-quoted string", [](const uint8_t* p, const uint8_t* e) { return tables::scan_plain_string(p, e, '"'); },
       "\n\r\"\\", false},
      {"single-quoted string", [](const uint8_t* p, const uint8_t* e) { return tables::scan_plain_string(p, e, '\''); },
       "\n\r'\\", false},
      {"template", tables::scan_plain_template, "\r$\\`", false},
      {"white space", tables::scan_regular_whitespace_or_line_break, "\t\n\r ", true},
  };
  const std::string fillers[] = {"a", "\xE3\x81\x82", "\xE1", "x\x7F\x80"};
  for (const Case& c : cases) {
    auto walk = [&](const uint8_t* p, const uint8_t* e) {
      while (p < e && (c.marked.find(static_cast<char>(*p)) != std::string::npos) == c.skips) ++p;
      return p;
    };
    for (size_t align = 0; align < 4; ++align) {
      for (size_t len = 0; len <= 40; ++len) {
        for (size_t at = 0; at <= len; ++at) {  // at == len: no stop byte
          for (const std::string& fill : c.skips ? std::vector<std::string>{std::string(1, c.marked[0]), c.marked}
                                                 : std::vector<std::string>(std::begin(fillers), std::end(fillers))) {
            for (char stop : c.skips ? std::string("x\xE2/") : c.marked) {
              std::string text(align, '#');
              for (size_t i = 0; i < len; ++i) text += i == at ? stop : fill[i % fill.size()];
              const uint8_t* begin = reinterpret_cast<const uint8_t*>(text.data()) + align;
              const uint8_t* end = reinterpret_cast<const uint8_t*>(text.data()) + text.size();
              ASSERT_EQ(c.scan(begin, end) - begin, walk(begin, end) - begin)
                  << c.name << ", length " << len << ", stop at " << at << ", alignment " << align;
            }
          }
        }
      }
    }
  }
}

// Comments, strings and templates long enough for the sixteen-byte steps, with their ends and
// line terminators at block edges and at the end of the text.
TEST(Lexer, LongBodiesEndWhereTheyShould) {
  auto read = [](const std::string& src) { return read_tokens(src, false); };
  struct Case {
    std::string text;
    std::string tokens;
  };
  const std::string x20(20, 'x'), x14(14, 'x'), x13(13, 'x');
  const Case cases[] = {
      // A line comment that runs to the end of the text, with and without a line break before it.
      {"a //" + x20 + x20, "Ident@0-1n'a' comment@2-44 "},
      {"a\n//" + x20 + x20, "Ident@0-1n'a' comment@2-44 "},
      // A line comment ended by LF, CR, U+2028 and U+2029 after sixteen bytes, and one holding
      // another character that begins with E2 (U+2192).
      {"//" + x20 + "\nb", "Ident@23-24n'b' comment@0-22 "},
      {"//" + x20 + "\rb", "Ident@23-24n'b' comment@0-22 "},
      {"//" + x20 + "\xE2\x80\xA8" "b", "Ident@25-26n'b' comment@0-22 "},
      {"//" + x20 + "\xE2\x80\xA9" "b", "Ident@25-26n'b' comment@0-22 "},
      {"//" + x20 + "\xE2\x86\x92" + x20 + "\nb", "Ident@46-47n'b' comment@0-45 "},
      // Block comments whose "*/" straddles the sixteenth byte of the scan, on their first line and
      // after a line break, and one that the text ends inside.
      {"/*" + x13 + "*/ a", "Ident@18-19n'a' comment@0-17 "},
      {"/*" + x14 + "*/ a", "Ident@19-20n'a' comment@0-18 "},
      {"/*" + x14 + "**/ a", "Ident@20-21n'a' comment@0-19 "},
      {"/*" + x20 + "\n" + x14 + "*/ a", "Ident@40-41n'a' comment@0-39 "},
      {"/*" + x20 + "\n" + x14 + "* /", "Unterminated multiline comment; "},
      // Line terminators inside a block comment's first line: U+2028 and U+2029 put the next token
      // on a new line, U+2192 does not.
      {"a /*" + x20 + "\xE2\x80\xA8*/ b", "Ident@0-1n'a' Ident@30-31n'b' comment@2-29 "},
      {"a /*" + x20 + "\xE2\x80\xA9" + x20 + "*/ b", "Ident@0-1n'a' Ident@50-51n'b' comment@2-49 "},
      {"a /*" + x20 + "\xE2\x86\x92" + x20 + "*/ b", "Ident@0-1n'a' Ident@50-51'b' comment@2-49 "},
      // Strings and templates with their end or first escape past sixteen bytes.
      {"a '" + x20 + "' b", "Ident@0-1n'a' Str@2-24'" + x20 + "' Ident@25-26'b' "},
      {"a \"" + x20 + "\\n" + x14 + "\" b", "Ident@0-1n'a' Str@2-40e'" + x20 + "\n" + x14 + "' Ident@41-42'b' "},
      {"'" + x20 + "\nb", "Undetermined@0-22n''" + x20 + "\n' Ident@22-23'b' Unterminated string; "},
      {"'" + x20 + x20, "Undetermined@0-41n''" + x20 + x20 + "' Unterminated string; "},
      {"`" + x20 + "$" + x20 + "` b", "NoSubstitutionTemplate@0-43n'`" + x20 + "$" + x20 + "`' Ident@44-45'b' "},
      {"`" + x20 + "${a", "TemplateHead@0-23n'`" + x20 + "${' Ident@23-24'a' "},
      // Indentation of more than sixteen bytes, with a tab and a CR in it.
      {"a\n" + std::string(20, ' ') + "\t\r\n" + std::string(17, ' ') + "b", "Ident@0-1n'a' Ident@42-43n'b' "},
      // Names the direct path hands back: non-ASCII letters and escapes, some spelling keywords.
      {"x = caf\xC3\xA9 + \\u0069f + i\\u0066 + \\u{76}ar + \xC3\xA9t\xC3\xA9;  ",
       "Ident@0-1n'x' Eq@2-3'=' Ident@4-9'caf\xC3\xA9' Plus@10-11'+' If@12-19e'if' Plus@20-21'+' If@22-29e'if' "
       "Plus@30-31'+' Var@32-40e'var' Plus@41-42'+' Ident@43-48'\xC3\xA9t\xC3\xA9' Semicolon@48-49';' "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.text), c.tokens) << c.text;
  }
}

}  // namespace
}  // namespace jyr_parser
