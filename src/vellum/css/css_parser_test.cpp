/*
 * Feeds short CSS texts to the parser and compares the results with expected strings. Helpers
 * print rules and declarations back as one line, so a table row needs just an input and its
 * printed result, and a mismatch shows the input that caused it. The nesting test instead counts
 * levels and looks at the value that follows the blocks, which proves where parsing resumed.
 */
#include "vellum/css/css_parser.h"

#include <gtest/gtest.h>

#include "vellum/css/css_tokenizer.h"

namespace vellum {
namespace {

// Rules as text: "@name prelude{block}" or "prelude{block}", the prelude and block printed from
// their tokens; "(none)" for a rule without a block.
std::string describe(const std::vector<CssRule>& rules) {
  std::string out;
  for (const CssRule& r : rules) {
    if (!out.empty()) out += " | ";
    if (r.kind == CssRule::Kind::At) out += "@" + r.name + " ";
    out += "[" + css_tokenizer::get_repr(r.prelude) + "]";
    out += r.has_block() ? r.block.get_repr() : "(none)";
  }
  return out;
}

std::string sheet(std::string_view css, bool top_level = true) {
  return describe(css_parser::parse_stylesheet(css, top_level));
}

TEST(CssParser, ParsesRules) {
  struct Case {
    std::string css;
    bool top_level;
    std::string rules;
  };
  // A qualified rule without a block is dropped, so the trailing b of the first row vanishes,
  // while an at-rule may lack one. CDO and CDC tokens disappear at the top level; elsewhere they
  // are ordinary prelude tokens. A semicolon does not end a qualified prelude, and a brace inside
  // f() belongs to the function.
  const Case cases[] = {
      {"a{} b", true, "[a]{}"},
      {"@import 'a.css';", true, "@import [ 'a.css'](none)"},
      {"@media screen{}", true, "@media [ screen]{}"},
      {"@FOO{}", true, "@FOO []{}"},
      {"<!-- a{} -->", true, "[a]{}"},
      {"<!-- a{} -->", false, "[<!-- a]{}"},
      {"@x", true, "@x [](none)"},
      {"a;b{c}", true, "[a;b]{c}"},
      {"a{ b { c } } d{}", true, "[a]{ b { c } } | [d]{}"},
      {"a{", true, "[a]{}"},
      {"f(a{b}) {}", true, "[f(a{b}) ]{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(sheet(c.css, c.top_level), c.rules) << c.css;
}

std::vector<CssDeclaration> block(std::string_view css, std::vector<CssRule>* rules = nullptr) {
  CssTokenStream s(css_tokenizer::tokenize(css));
  std::vector<CssDeclaration> d;
  std::vector<CssRule> r;
  CssParser::consume_style_block_contents(s, d, r);
  if (rules) *rules = std::move(r);
  return d;
}

std::string describe(const std::vector<CssDeclaration>& ds) {
  std::string out;
  for (const CssDeclaration& d : ds) {
    if (!out.empty()) out += " | ";
    out += d.name + "=" + css_tokenizer::get_repr(d.value) + (d.important ? " IMPORTANT" : "");
  }
  return out;
}

TEST(CssParser, ParsesDeclarations) {
  struct Case {
    std::string css;
    std::string declarations;
  };
  // A name without a colon, or a start that is no identifier, is dropped up to the next semicolon,
  // so b 2 and 1: x vanish while their neighbours stay. Semicolons inside f() or {} do not split.
  // An empty value still makes a declaration, and of two !important marks the last alone leaves
  // the value.
  const Case cases[] = {
      {"color: red !important", "color=red IMPORTANT"},
      {"color: red ! important", "color=red ! important"},
      {"COLOR: red !IMPORTANT", "COLOR=red IMPORTANT"},
      {"color: red!important ; x:y", "color=red IMPORTANT | x=y"},
      {"a: 1; b 2; c: 3", "a=1 | c=3"},
      {"a: f(;); b: {;}", "a=f(;) | b={;}"},
      {"1: x; a : ; b:2", "a= | b=2"},
      {"a:!important", "a= IMPORTANT"},
      {"a: b !important !important", "a=b !important IMPORTANT"},
      {"--x:  { a } ", "--x={ a }"},
      {";;a:b;;", "a=b"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(block(c.css)), c.declarations) << c.css;

  std::vector<CssRule> rules;
  EXPECT_EQ(describe(block("color: red; & .x { y: z } @media p { }", &rules)), "color=red");
  EXPECT_EQ(describe(rules), "[& .x ]{ y: z } | @media [ p ]{ }");
}

// Depth of nested round blocks in a component value list.
int depth(const CssTokens& v) {
  int d = 0;
  const CssTokens* level = &v;
  // Following the first value of each list is enough for inputs that open all their brackets
  // first.
  while (!level->empty() && level->front().type == CssTokenType::CvRoundBlock) {
    ++d;
    level = &level->front().value;
  }
  return d;
}

// Levels 1 to 128 are built; the block at level 129 comes back empty and everything inside it
// is skipped.
TEST(CssParser, NestingKeeps128Levels) {
  for (int n : {127, 128, 129, 100000}) {
    const std::string text = std::string(n, '(') + std::string(n, ')') + " after";
    CssTokens v = css_parser::normalize(text, css_parser::kComponentize);
    // The three values are the outer block, the whitespace and the word, so the skip must have
    // consumed exactly the matching closers. For n = 129 and n = 100000 the depth is 129, the last
    // level being the empty block.
    ASSERT_EQ(v.size(), 3u) << n;
    EXPECT_EQ(depth(v), std::min(n, 129)) << n;
    EXPECT_EQ(v[2].str, "after") << n;
  }
  // Functions and blocks share the limit; the skip counts mixed closers.
  const std::string mixed = std::string(128, '[') + "f(a{b}(c))" + std::string(128, ']') + "z";
  // The 128 square blocks use up the limit, so f sits at level 129. The skip has to pass the } and
  // both ) before the square closers begin.
  CssTokens v = css_parser::normalize(mixed, css_parser::kComponentize);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[1].str, "z");
  // Unclosed deep nesting ends at the end of input.
  EXPECT_EQ(css_parser::normalize(std::string(1000, '{'), css_parser::kComponentize).size(), 1u);
}

TEST(CssParser, RemovesWhitespace) {
  // Keep whitespace only between two identifiers.
  const css_parser::KeepWhitespace idents = [](const CssToken& a, const CssToken& b) {
    // At either end of a list one argument is the kind-0 token, which is no identifier, so outer
    // whitespace goes.
    return a.is(CssTokenType::Ident) && b.is(CssTokenType::Ident);
  };
  struct Case {
    std::string css;
    bool with_predicate;
    std::string result;
  };
  std::string long_list, long_result;
  for (int i = 0; i < 30; ++i) long_list += "a , ", long_result += "a,";
  const Case cases[] = {
      {" a  b ( c , d ) ", false, "ab(c,d)"},
      {" a  b ( c  d ) ", true, "a  b(c  d)"},
      {long_list, false, long_result},
  };
  for (const Case& c : cases) {
    CssTokens t = css_parser::normalize(c.css, css_parser::kComponentize);
    css_parser::remove_whitespace(t, c.with_predicate ? idents : nullptr);
    EXPECT_EQ(css_tokenizer::get_repr(t), c.result) << c.css;
  }
  // In short lists the left neighbour is the token standing there after earlier removals; in
  // long lists it is the neighbour of the unedited list.
  const css_parser::KeepWhitespace after_space = [](const CssToken& a, const CssToken&) {
    return a.is(CssTokenType::Whitespace);
  };
  // The whitespace tokens are inserted by hand because the tokenizer folds a run into one. The
  // first has a on its left and goes; then the second has a there too and also goes.
  CssTokens two = css_tokenizer::tokenize("a");
  two.insert(two.begin() + 1, 2, CssToken(CssTokenType::Whitespace));
  css_parser::remove_whitespace(two, after_space);
  EXPECT_EQ(two.size(), 1u);
  // Judged against the unedited list, the first token alone has no whitespace on its left, so 59
  // stay.
  CssTokens many(60, CssToken(CssTokenType::Whitespace));
  css_parser::remove_whitespace(many, after_space);
  EXPECT_EQ(many.size(), 59u);
}

TEST(CssParser, SplitsAndTrims) {
  const CssTokens t = css_tokenizer::tokenize("a, b,,c");
  const std::vector<CssTokens> pieces = css_parser::parse_comma_separated_list(t);
  // The check must stop the test on a wrong count, since the lines below index the pieces.
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(css_tokenizer::get_repr(pieces[0]), "a");
  EXPECT_EQ(css_tokenizer::get_repr(pieces[1]), " b");
  EXPECT_TRUE(pieces[2].empty());
  EXPECT_EQ(css_tokenizer::get_repr(pieces[3]), "c");
  EXPECT_EQ(css_parser::parse_comma_separated_list({}).size(), 1u);
  EXPECT_EQ(css_parser::parse_comma_separated_list(css_tokenizer::tokenize("a,")).size(), 2u);
  CssTokens u = css_tokenizer::tokenize("  a b  ");
  css_parser::trim_whitespace(u);
  EXPECT_EQ(css_tokenizer::get_repr(u), "a b");
}

TEST(CssParser, AnyValueAndDeclarationValue) {
  struct Case {
    std::string css;
    bool any;
    bool declaration;
  };
  // An empty list fails both tests, and so does an empty function or block inside it. A semicolon
  // or exclamation mark outside brackets fails just the declaration test; in f(a;b) the function
  // shields it.
  const Case cases[] = {
      {"(a)", true, true},   {"a )", false, false}, {"", false, false},
      {"f()", false, false}, {"x ()", false, false}, {"a ; b", true, false},
      {"a ! b", true, false}, {"'a\n", false, false}, {"url(a b)", false, false},
      {"[a] {b}", true, true}, {"f(a;b)", true, true},
  };
  for (const Case& c : cases) {
    const CssTokens t = css_parser::normalize(c.css, css_parser::kComponentize);
    EXPECT_EQ(css_parser::is_any_value(t), c.any) << c.css;
    EXPECT_EQ(css_parser::is_declaration_value(t), c.declaration) << c.css;
  }
  EXPECT_FALSE(css_parser::is_declaration_value(css_tokenizer::tokenize("a"), 1));
}

TEST(CssParser, FiltersCodePoints) {
  // The length 10 keeps the NUL from ending the text. The expected literal is split before e,
  // which would otherwise be read as another hex digit of the escape.
  EXPECT_EQ(css_parser::filter_code_points(std::string("a\r\nb\rc\fd\0e", 10)),
            "a\nb\nc\nd\xEF\xBF\xBD" "e");
  // The first CR stands alone and the second pairs with the LF, hence two line feeds.
  EXPECT_EQ(css_parser::filter_code_points("\r\r\n"), "\n\n");
}

TEST(CssParser, StylesheetFromBytesAndTokens) {
  // A UTF-16 sheet with a byte order mark.
  const std::string utf16("\xFF\xFE" "a\0{\0}\0", 8);
  EXPECT_EQ(sheet(utf16), "[a]{}");
  // The braces are already curly blocks here, so the rule parser must accept ready blocks as well
  // as raw tokens.
  const CssTokens tokens = css_parser::normalize("a{b} c{}", css_parser::kComponentize);
  EXPECT_EQ(describe(css_parser::parse_stylesheet_tokens(tokens, true)), "[a]{b} | [c]{}");
}

}  // namespace
}  // namespace vellum
