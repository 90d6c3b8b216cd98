// The pattern parser: trees of the grammar's edge cases, group bookkeeping, limits, and the
// exact error texts (first error wins).

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/ir_shape.h"
#include "vemla-safe/kallix/parse.h"

namespace kallix {
namespace {

using testing::shape;

uint8_t byte_of(const std::string& flags) { return Flags::byte_of_letters(flags); }

// The body of the parsed tree (without the final Goal), or "error: MESSAGE".
std::string parse_shape(const std::string& pattern, const std::string& flags = "") {
  // The same flags drive decoding and parsing, so the units are code points exactly when the
  // parser expects them. The null budget parses without a compile budget.
  Flags f = Flags::from_byte(byte_of(flags));
  auto r = parse::parse_pattern(parse::decode_pattern(pattern, f.unicode), f, nullptr);
  if (!r) return "error: " + r.error().message;
  // Applies the lookbehind reversal that the compile entry performs, so the expected trees show
  // those bodies backwards: (?<=ab) appears with Cat(b,a).
  if (r->has_lookbehind) ir::reverse_cats(r->tree->root);
  // The root is a Cat of the body and Goal; child 0 is the body.
  return shape(r->tree->root->kid_array[0], r->tree->group_names);
}

// Goes through the full compile entry rather than the parser alone, so it also sees errors raised
// outside the parser, such as the nesting guard's.
std::string compile_error(const std::string& pattern, const std::string& flags = "") {
  auto r = Regex::from_code_points(pattern, byte_of(flags));
  return r ? "ok" : r.error().message;
}

// Compares whole trees as text, which pins node kinds, group numbering and the extent of
// quantifiers at once.
TEST(KallixParse, TreesOfTheGrammar) {
  struct Case {
    const char* pattern;
    const char* flags;
    const char* tree;
  };
  // Rows often come in pairs that differ only in a flag or in being inside a class. For example,
  // \c1 is three atoms outside a class, but [\c1] is U+0011, since 0x31 % 32 is 17. The emoji row
  // without u shows a quantifier binding to the trail surrogate only. In (?<=a(?=bc)) the outer
  // sequence is reversed while the lookahead inside keeps its forward order.
  const Case cases[] = {
      {"", "", "Empty"},
      {"a|", "", "Alt(a,Empty)"},
      {"a|b|c", "", "Alt(a,b,c)"},
      {"(?=a)*", "", "Loop{0,inf}((?=a))"},
      {"a{1}?", "", "Loop{1,1}?(a)"},
      {"a??", "", "Loop{0,1}?(a)"},
      {"a{,5}", "", "Cat(a,{,,,5,})"},
      {"x{", "", "Cat(x,{)"},
      {"(?i:a)b", "", "Cat({A,a},b)"},
      {"(?-i:a)", "i", "a"},
      {"(?m:^)$", "", "Cat(^m,$)"},
      {"(?<=ab)c", "", "Cat((?<=Cat(b,a)),c)"},
      {"(?<=a(?=bc))", "", "(?<=Cat((?=Cat(b,c)),a))"},
      {"(?<a>x)|(?<a>y)", "", "Alt(G0<a>(x),G1<a>(y))"},
      {"(?<$1_\\u0062>.)", "", "G0<$1_b>(Dot)"},
      {"(?=x)(?:y)(?i:z)(?<n>w)(v)", "", "Cat((?=x),y,{Z,z},G0<n>(w),G1(v))"},
      {"\\1(a)", "", "Cat(\\1,G0(a))"},
      {"(a)\\2", "", "Cat(G0(a),U+0002)"},
      {"\\8", "", "8"},
      {"\\0", "", "U+0000"},
      {"\\08", "", "Cat(U+0000,8)"},
      {"\\101", "", "A"},
      {"\\400", "", "Cat(U+0020,0)"},
      {"\\k<a>(?<a>x)", "", "Cat(\\1,G0<a>(x))"},
      {"\\k", "", "k"},
      {"(?:(?<a>x)|(?<a>y))\\k<a>", "", "Cat(Alt(G0<a>(x),G1<a>(y)),\\1|2)"},
      {"\\c1", "", "Cat(\\,c,1)"},
      {"\\c*", "", "Cat(\\,Loop{0,inf}(c))"},
      {"\\cJ", "", "U+000A"},
      {"\\x4", "", "Cat(x,4)"},
      {"\\u{41}", "u", "A"},
      {"\\u{4}", "", "Loop{4,4}(u)"},
      {"\\u+041", "", "Cat(Loop{1,inf}(u),0,4,1)"},
      {"\\uD83D\\uDE00", "u", "U+1F600"},
      {"\\uD800\\u0041", "u", "Cat(U+D800,A)"},
      {"\\uD83D\\uDE00", "", "Cat(U+D83D,U+DE00)"},
      {"\xF0\x9F\x98\x80+", "", "Cat(U+D83D,Loop{1,inf}(U+DE00))"},
      {"[(]", "", "[(]"},
      {"\\d", "", "[0-9]"},
      {"\\D", "", "[U+0000-/:-U+10FFFF]"},
      {"k", "iu", "{K,k,U+212A}"},
      {"k", "i", "{K,k}"},
      {"\\w", "iu", "[0-9A-Z_a-zU+017FU+212A]"},
      {"[a-c]", "i", "[A-Ca-c]"},
      {"[^a]", "", "[^a]"},
      {"[\\b\\-]", "u", "[U+0008-]"},
      {"[\\c1]", "", "[U+0011]"},
      {"[\\c_]", "", "[U+001F]"},
      {"[\\cj]", "", "[U+000A]"},
      {"[\\c]", "", "[\\c]"},
      {"[\\d-z]", "", "[-0-9z]"},
      {"[]", "", "[]"},
      {"[^]", "", "[^]"},
      {"\\p{Lu}", "", "Cat(p,{,L,u,})"},
      {"[\\q{}]", "v", "Empty"},
      {"[\\q{ab|c}]", "v", "Alt(Strings1,[c])"},
  };
  // The pattern and flags are added to the message because a failed expectation doesn't stop the
  // loop, and the tree alone wouldn't identify the row.
  for (const Case& c : cases) EXPECT_EQ(parse_shape(c.pattern, c.flags), c.tree) << "/" << c.pattern << "/" << c.flags;
}

// The texts are compared exactly, so rewording a parser message breaks this test. Rows expecting
// "ok" mark the nearest valid neighbour of an error.
TEST(KallixParse, ErrorTexts) {
  struct Case {
    const char* pattern;
    const char* flags;
    const char* error;
  };
  // Where a pattern appears with and without u, the two messages can come from different checks:
  // {2} alone is recognised as a quantifier without an operand in one mode and rejected at the
  // brace in the other. The two twenty-digit bounds differ only in the last digit, which proves
  // that the order is checked on the digits and not on saturated values. In the duplicate-name
  // rows, groups in different alternatives of the same disjunction are accepted, and those in
  // separate disjunctions are not.
  const Case cases[] = {
      {"^*", "", "Quantifier not allowed here"},
      {"*a", "", "Invalid atom character"},
      {"a**", "", "Invalid atom character"},
      {"(?=a)*", "u", "Quantifier not allowed here"},
      {"(?<=a)?", "", "Quantifier not allowed here"},
      {"\\b+", "", "Quantifier not allowed here"},
      {"\\B{2}", "", "Quantifier not allowed here"},
      {"a{2,1}", "", "Invalid quantifier"},
      {"a{,5}", "u", "Invalid quantifier"},
      {"a{99999999999999999999,99999999999999999998}", "", "Invalid quantifier"},
      {"{2}", "", "Invalid braced quantifier"},
      {"{2}", "u", "Invalid atom character"},
      {"}", "u", "Invalid atom character"},
      {"(?i-i:a)", "", "Invalid group modifier"},
      {"(?ii:a)", "", "Invalid group modifier"},
      {"(?-:a)", "", "Invalid group modifier"},
      {"(?x:a)", "", "Invalid group modifier"},
      {"(?i)a", "", "Invalid group modifier"},
      {"(?i--m:a)", "", "Invalid group modifier"},
      {"(a", "", "Unbalanced parenthesis"},
      {"a)", "", "Unbalanced parenthesis"},
      {"(?<a>x)(?<a>y)", "", "Duplicate capture group name"},
      {"(?<a>(?<a>x))", "", "Duplicate capture group name"},
      {"(?<a>x)|((?<a>y))(?<a>z)", "", "Duplicate capture group name"},
      {"(?:(?<a>x)|y)(?:z|(?<a>w))", "", "Duplicate capture group name"},
      {"((?<a>x)|(?<a>y))", "", "ok"},
      {"(?<1a>x)", "", "Invalid token at named capture group identifier"},
      {"(?<>x)", "", "Invalid token at named capture group identifier"},
      {"(?<a", "", "Invalid token at named capture group identifier"},
      {"(?<a b>x)", "", "Invalid token at named capture group identifier"},
      {"(?", "", "Invalid token at named capture group identifier"},
      {"\\", "", "Incomplete escape"},
      {"(a)\\2", "u", "Invalid character escape"},
      {"\\k", "u", "Invalid named backreference syntax"},
      {"\\k<b>(?<a>x)", "", "Backreference to invalid named capture group: b"},
      {"\\u{110000}", "u", "Invalid unicode escape"},
      {"\\x4", "u", "Invalid character escape"},
      {"\\c1", "u", "Invalid character escape"},
      {"\\a", "u", "Invalid character escape"},
      {"\\00", "u", "Invalid character escape"},
      {"(?<a>x)[\\k]", "", "Invalid named backreference syntax"},
      {"[a", "", "Unbalanced bracket"},
      {"[a-", "", "Unbalanced bracket"},
      {"[z-a]", "", "Range values reversed, start char code is greater than end char code."},
      {"[\\d-z]", "u", "Invalid character range"},
      {"[\\", "", "Unterminated escape"},
      {"\\p{lu}", "u", "Invalid property name"},
      {"\\p{Gc=Lu}", "u", "Invalid property name"},
      {"\\p{ASCII=Y}", "u", "Invalid property name"},
      {"\\p{Lu=x}", "u", "Invalid property name"},
      {"\\p{gc=Lu=Ll}", "u", "Invalid property name"},
      {"\\p{gc=}", "u", "Invalid property name"},
      {"\\p{}", "u", "Invalid property name"},
      {"\\p{Lu", "u", "Invalid property name"},
      {"\\pL", "u", "Invalid character at property escape start"},
      {"\\p", "u", "Invalid character at property escape start"},
      {"\\p Lu", "u", "Invalid character at property escape start"},
      {"\\p{RGI_Emoji}", "u", "Invalid property name"},
      {"\\p{sc=Hrkt}", "u", "Invalid property name"},
      {"\\p{Script=Katakana_Or_Hiragana}", "u", "Invalid property name"},
      {"[\\p{RGI_Emoji}]", "u", "Invalid property name"},
      {"\\P{RGI_Emoji}", "v", "Invalid character escape"},
      {"[^\\p{RGI_Emoji}]", "v", "Negated character class may contain strings"},
      {"[^\\q{a|bc}]", "v", "Negated character class may contain strings"},
      {"[^\\q{a|b}]", "v", "ok"},
      {"[[^\\q{ab}]]", "v", "Negated character class may contain strings"},
      {"[a", "v", "Unbalanced class set bracket"},
      {"[a&&b&c]", "v", "Unbalanced class set bracket"},
      {"[a&&bc]", "v", "Unexpected character in class set intersection"},
      {"[a--bc]", "v", "Unexpected character in class set subtraction"},
      {"[\\d-z]", "v", "Invalid class set range"},
      {"[z-a]", "v", "Invalid class set range"},
      {"[(]", "v", "Invalid class set character"},
      {"[a&&&]", "v", "Invalid class set character"},
      {"a[&-]]", "v", "Invalid class set character"},
      {"[\\q{a]}]", "v", "Invalid class set character"},
      {"[\\q{a[}]", "v", "Invalid class set character"},
      {"[\\q]", "v", "Invalid class set escape: expected {"},
      {"[\\q{a", "v", "Unbalanced class set string disjunction"},
      {"[a&&", "v", "Empty class set operand"},
  };
  for (const Case& c : cases) EXPECT_EQ(compile_error(c.pattern, c.flags), c.error) << "/" << c.pattern << "/" << c.flags;
}

// Two limits meet here and their messages differ, also in the case of the first letter, so the
// expected text shows which one stopped the pattern.
TEST(KallixParse, NestingAndCountLimits) {
  auto nested = [](int n) { return std::string(n, '(') + "a" + std::string(n, ')'); };
  // The guard counts "(" and, with v only, "["; the parser allows 255 group levels.
  EXPECT_EQ(compile_error(nested(255)), "ok");
  // The top level takes one depth level itself, so 256 groups need 257 levels and fail in the
  // parser, while one more group is caught by the guard.
  EXPECT_EQ(compile_error(nested(256)), "Regular expression is too deeply nested");
  EXPECT_EQ(compile_error(nested(257)), "regular expression is nested too deeply");
  // Without v the first bracket opens the class, the other 300 are members, and the single closing
  // bracket ends it.
  EXPECT_EQ(compile_error("[" + std::string(300, '[') + "]"), "ok");  // without v classes do not nest
  EXPECT_EQ(compile_error(std::string(257, '[') + std::string(257, ']'), "v"), "regular expression is nested too deeply");
  EXPECT_EQ(compile_error(std::string(256, '[') + std::string(256, ']'), "v"), "ok");

  std::string groups;
  // Builds the largest accepted count, so that the pattern with one more group fails on that group
  // alone.
  for (int i = 0; i < 65535; ++i) groups += "()";
  EXPECT_EQ(compile_error(groups), "ok");
  EXPECT_EQ(compile_error(groups + "()"), "Capture group count limit exceeded");
  std::string loops;
  // The loop limit counts quantified atoms, and "a*" adds one each time without using up capture
  // groups.
  for (int i = 0; i < 65535; ++i) loops += "a*";
  EXPECT_EQ(compile_error(loops), "ok");
  EXPECT_EQ(compile_error(loops + "a*"), "Loop count limit exceeded");
}

TEST(KallixParse, GroupNamesAndCounts) {
  auto re = Regex::from_code_points("(?=x)(?:y)(?i:z)(?<n>w)(v)", 0);
  ASSERT_TRUE(re.ok());
  // The lookahead, the non-capturing group and the modifier group take no number, which leaves n
  // as the first group and v as the second.
  EXPECT_EQ(re->groups(), 2u);
  EXPECT_EQ(re->group_names(), (std::vector<std::string>{"n", ""}));
  auto plain = Regex::from_code_points("(a)(b)", 0);
  // The list is empty when no group is named, rather than holding one empty string per group.
  EXPECT_TRUE(plain->group_names().empty());
  // A name written with a character above U+FFFF reads the same with and without u.
  for (uint8_t flags : {uint8_t{0}, uint8_t{0x10}}) {
    // The four bytes decode to U+10400. Without u the parser receives them as the pair D801 DC00
    // and has to join them, both in the definition and in the reference.
    auto astral = Regex::from_code_points("(?<\xF0\x90\x90\x80>x)\\k<\xF0\x90\x90\x80>", flags);
    ASSERT_TRUE(astral.ok()) << astral.error().message;
    EXPECT_EQ(astral->group_names()[0], "\xF0\x90\x90\x80");
  }
  // [(] and \( open no group; [[]() counts one without v and none with it.
  EXPECT_EQ(Regex::from_code_points("[(]\\(", 0)->groups(), 0u);
  // Without v the class is "[[]", so "()" after it is a real group and the last "]" is a literal.
  EXPECT_EQ(Regex::from_code_points("[[]()]", 0)->groups(), 1u);
  EXPECT_EQ(Regex::from_code_points("[[]()]", 0x80).ok(), false);  // "(" is no class set character
}

TEST(KallixCompile, CompileBudgetStopsWithinOnePoll) {
  std::string big(1 << 20, 'a');
  int polls = 0;
  uint64_t used_at_stop = 0;
  // The poll callback has to read the budget it belongs to, which doesn't exist yet when the
  // lambda is written; the pointer is filled in before the compile starts.
  CompileBudget* self = nullptr;
  CompileBudget budget([&] {
    used_at_stop = self->used();
    // Returning true asks for a stop, so the third poll ends the compile. The usage saved on each
    // call is then that of the stopping poll.
    return ++polls == 3;
  });
  self = &budget;
  auto r = Regex::from_code_points(big, 0, &budget);
  ASSERT_FALSE(r.ok());
  // The interrupted flag distinguishes a stop by the budget from a syntax error in the pattern.
  EXPECT_TRUE(r.error().interrupted);
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(budget.used(), used_at_stop);  // no work is counted after the stop
  // 10^5 alternatives and a 1 MiB literal compile.
  std::string alts = "a";
  // Alternatives at one level are gathered in a loop and not by recursion, so their number isn't
  // bound by the nesting limit.
  for (int i = 0; i < 100000; ++i) alts += "|b";
  EXPECT_TRUE(Regex::from_code_points(alts, 0).ok());
  EXPECT_TRUE(Regex::from_code_points(big, 0).ok());
}

TEST(KallixCompile, CompileMemoryLimitStopsTheCompile) {
  // The bytes the compile holds (tree, program) are counted; one byte under their peak stops
  // the compile with "out of memory", which is a stop, not a syntax error.
  for (const std::string& pattern : {std::string(1 << 20, 'a'), std::string("(?:ab|cd)+\\p{L}x{3,}"), std::string("a")}) {
    // The first compile runs without a memory limit and only measures the peak. The two runs after
    // it depend on the peak being the same for the same pattern and flags.
    CompileBudget counted;
    ASSERT_TRUE(Regex::from_code_points(pattern, 0x10, &counted).ok());
    ASSERT_GT(counted.peak_bytes(), 0u);
    // The empty first argument supplies no poll callback, so only the byte limit can stop this
    // compile. A limit equal to the peak must pass, which shows that the bound is inclusive.
    CompileBudget exact({}, counted.peak_bytes());
    EXPECT_TRUE(Regex::from_code_points(pattern, 0x10, &exact).ok());
    CompileBudget tight({}, counted.peak_bytes() - 1);
    auto r = Regex::from_code_points(pattern, 0x10, &tight);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "out of memory");
    EXPECT_TRUE(r.error().interrupted);
    // The budget itself records the reason for the stop, in agreement with the error's text.
    EXPECT_EQ(tight.stop(), CompileStop::OutOfMemory);
  }
}

}  // namespace
}  // namespace kallix
