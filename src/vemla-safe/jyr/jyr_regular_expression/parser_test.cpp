// The validator's verdicts: each row a pattern and flags, the message (after the common prefix)
// or "" for a valid pattern, and the label span.
#include <gtest/gtest.h>

#include "vemla-safe/jyr/jyr_regular_expression/diagnostics.h"
#include "vemla-safe/jyr/jyr_regular_expression/test_support.h"

namespace jyr_regular_expression {
namespace {

using testing::validate;

// One verdict to check. start and end are byte offsets of the label and matter only when message
// is not empty, so rows for valid patterns leave them at 0.
struct Row {
  const char* pattern;
  const char* flags;  // "-": no flags text
  const char* message;
  size_t start = 0, end = 0;
};

// Runs each row through validate and compares message, label count and label span. Pattern and
// flags go into the failure texts, because the rows share the same assertions and could not be
// told apart otherwise.
void run_rows(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    const auto o = validate(r.pattern, r.flags);
    const std::string where = std::string("/") + r.pattern + "/" + r.flags;
    if (*r.message == 0) {
      EXPECT_TRUE(o.ok) << where << " refused: " << o.message;
      continue;
    }
    // A fatal assertion leaves run_rows at once, so one wrongly accepted pattern hides the rows
    // after it; the calling test goes on with its next statement.
    ASSERT_FALSE(o.ok) << where << " accepted";
    EXPECT_EQ(o.message, r.message) << where;
    // Must hold before labels[0] is read below.
    ASSERT_EQ(o.labels.size(), 1u) << where;
    EXPECT_EQ(o.labels[0], std::make_pair(r.start, r.end)) << where << " " << o.message;
  }
}

TEST(Flags, ChecksEachFlagInOrder) {
  // u and v exclude each other, so two rows are needed to accept all eight letters. "uu" is a
  // duplicate and not a conflict, as the duplicate check comes first. The last row holds a
  // four-byte character, reported whole at 1 to 5, which shows that flags are read by code point
  // and that spans count UTF-8 bytes.
  run_rows({
      {"a", "gimsuy", ""},
      {"a", "dgimsvy", ""},
      {"a", "", ""},
      {"a", "uv", "Invalid unicode flags combination `u` and `v`", 1, 2},
      {"a", "vu", "Invalid unicode flags combination `u` and `v`", 1, 2},
      {"a", "gg", "Duplicated flag: `g` found", 1, 2},
      {"a", "uu", "Duplicated flag: `u` found", 1, 2},
      {"a", "x", "Unknown flag: `x` found", 0, 1},
      {"a", "gx", "Unknown flag: `x` found", 1, 2},
      {"a", "g\xF0\x9F\x98\x80", "Unknown flag: `\xF0\x9F\x98\x80` found", 1, 5},
  });
  // The flags are read before the pattern: a bad flag wins over a bad pattern.
  EXPECT_EQ(validate("(", "gg").message, "Duplicated flag: `g` found");
  EXPECT_EQ(validate("a", "gx").help, "Valid flags are: d, g, i, m, s, u, v, y");
  EXPECT_EQ(validate("a", "gg").help, "Remove the duplicate flag");
  EXPECT_EQ(validate("a", "uv").help, "The `v` flag is a superset of `u`. Use only either of them");
}

TEST(Flags, SpansCarryTheFlagsOffset) {
  // The last two arguments are the pattern and flags offsets. The x at byte 1 of the flags moves
  // by 20 to 21, untouched by the pattern's 3.
  const auto o = validate("a", "gx", 3, 20);
  EXPECT_EQ(o.labels[0], std::make_pair(size_t{21}, size_t{22}));
  // Here the error lies in the pattern, so 1 becomes 11 with the offset of 10. The label is empty
  // because it marks the place where reading stopped.
  const auto p = validate("a)", "g", 10, 20);
  EXPECT_EQ(p.labels[0], std::make_pair(size_t{11}, size_t{11}));
}

TEST(Grammar, AnnexBAtomsAndQuantifiers) {
  // Without unicode mode an incomplete brace is plain text: "a{1" is three characters, since
  // quantifier() rewinds to the brace. A complete one with nothing before it, as in "{1}", is
  // refused. Lookaheads take a quantifier but lookbehinds and "^" do not, so the "*" after those
  // starts a new term and fails there. \8, \9, \k and \p stand for their own characters, as that
  // pattern has no groups, no names and no unicode mode.
  run_rows({
      {"a{", "-", ""},
      {"}", "-", ""},
      {"]", "-", ""},
      {"a{1", "-", ""},
      {"a{1,", "-", ""},
      {"a{,1}", "-", ""},
      {"{1}", "-", "Invalid braced quantifier", 0, 3},
      {"*a", "-", "Invalid braced quantifier", 0, 1},
      {"a|*", "-", "Invalid braced quantifier", 2, 3},
      {"(?=a)*", "-", ""},
      {"(?!a){2}", "-", ""},
      {"(?<=a)*", "-", "Invalid braced quantifier", 6, 7},
      {"^*", "-", "Invalid braced quantifier", 1, 2},
      {"\\c", "-", ""},
      {"\\c1", "-", ""},
      {"\\", "-", "Invalid extended atom escape", 0, 1},
      {"a\\", "-", "Invalid extended atom escape", 1, 2},
      {"\\8\\9\\k\\p{L}", "-", ""},
      {"(", "-", "Unterminated capturing group", 0, 1},
      {"(a", "-", "Unterminated capturing group", 0, 2},
      {"(?:a", "-", "Unterminated ignore group", 0, 4},
      {"(?=a", "-", "Unterminated lookaround assertion", 0, 4},
      {"(?<!a", "-", "Unterminated lookaround assertion", 0, 5},
      {"a)", "-", "Could not parse the entire pattern", 1, 1},
      {"(?", "-", "Unknown modifiers", 2, 2},
  });
}

TEST(Grammar, UnicodeModeIsStrict) {
  run_rows({
      {"a{", "u", "Could not parse the entire pattern", 1, 1},
      {"}", "u", "Could not parse the entire pattern", 0, 0},
      {"]", "u", "Could not parse the entire pattern", 0, 0},
      {"*a", "u", "Lone quantifier found, expected with `Atom`", 0, 1},
      {"(?=a)*", "u", "Lone quantifier found, expected with `Atom`", 5, 6},
      {"a{2}{3}", "u", "Lone quantifier found, expected with `Atom`", 4, 7},
      {"\\-", "u", "Could not parse the entire pattern", 1, 1},
      {"\\c", "u", "Could not parse the entire pattern", 1, 1},
      {"a\\", "u", "Could not parse the entire pattern", 1, 1},
      {"\\k", "u", "Group specifier is empty", 0, 2},
      {"\\/\\^\\$\\.\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|\\\\", "u", ""},
      {"\\u", "u", "Invalid unicode escape sequence", 1, 2},
      {"\\u{110000}", "u", "Invalid unicode escape sequence", 1, 2},
      {"\\u{00000041}", "u", ""},
      {"\\u{FFFFFFFFF}", "u", "Number is too large in hex digits", 3, 11},
      {"\\u{}", "u", "Invalid unicode escape sequence", 1, 2},
      {"\\u{41", "u", "Invalid unicode escape sequence", 1, 2},
      {"\\u{41}", "-", ""},
  });
  EXPECT_EQ(validate("\\u{FFFFFFFFF}", "u").help, "Use a valid code point value (0x0 to 0x10FFFF)");
  EXPECT_EQ(validate("*", "u").help,
            "Quantifiers must follow an expression. To match literally, escape it with `\\`");
}

TEST(Grammar, QuantifierBounds) {
  // In "a{10,0002}" leading zeros are dropped before comparing, leaving 10 against 2. The pair
  // ending in 616 and 615 straddles the largest 64-bit value: both read as the same saturated
  // number, so only a comparison of the digits themselves can find them out of order.
  run_rows({
      {"a{2,1}", "-", "Numbers out of order in braced quantifier", 1, 6},
      {"a{2,1}", "u", "Numbers out of order in braced quantifier", 1, 6},
      {"a{1,1}", "-", ""},
      {"a{9007199254740991}", "-", ""},
      // Bounds of any size are accepted, as the standard says; order compares exact values.
      {"a{9007199254740992}", "-", ""},
      {"a{123456789012345678901}", "u", ""},
      {"a{0,123456789012345678901}", "u", ""},
      {"a{123456789012345678902,123456789012345678901}", "u", "Numbers out of order in braced quantifier", 1, 46},
      {"a{18446744073709551616,18446744073709551615}", "u", "Numbers out of order in braced quantifier", 1, 44},
      {"a{0002,10}", "-", ""},
      {"a{10,0002}", "-", "Numbers out of order in braced quantifier", 1, 10},
  });
  EXPECT_EQ(validate("a{2,1}", "-").help, "In `{n,m}`, the minimum `n` must be less than or equal to the maximum `m`");
}

TEST(Grammar, ModifierGroups) {
  // The span runs from the first modifier to where reading stopped. "(?x:a)" stops at once, so its
  // span is empty at 2, and "(?i-m-s:a)" stops at its second "-", at 5. A "-" may follow letters
  // with nothing after it, as in "(?ims-:a)", but "(?-:a)" names no modifier at all.
  run_rows({
      {"(?i:a)", "-", ""},
      {"(?-s:a)", "-", ""},
      {"(?im-s:a)", "u", ""},
      {"(?ims-:a)", "-", ""},
      {"(?ii:a)", "-", "Duplicated modifier", 2, 4},
      {"(?i-ss:a)", "-", "Duplicated modifier", 2, 6},
      {"(?-:a)", "-", "Empty modifiers", 2, 3},
      {"(?i-i:a)", "-", "Invalid modifiers", 2, 5},
      {"(?x:a)", "-", "Unknown modifiers", 2, 2},
      {"(?i-m-s:a)", "-", "Unknown modifiers", 2, 5},
      {"(?i", "-", "Unknown modifiers", 2, 3},
      {"(?i)", "-", "Unknown modifiers", 2, 3},
  });
  EXPECT_EQ(validate("(?x:a)", "-").help, "Valid modifiers are: i, m, s");
  EXPECT_EQ(validate("(?-:a)", "-").help, "Use `(?:...)` for non-capturing groups or add modifiers");
  EXPECT_EQ(validate("(?i-i:a)", "-").help, "A modifier cannot be both enabled and disabled");
  EXPECT_EQ(validate("(?ii:a)", "-").help, "Each modifier can only appear once");
}

TEST(Grammar, References) {
  // 4294967297 is 2^32 + 1 and would turn into a valid reference to group 1 if cut to 32 bits.
  // Without the u flag "\k<a>" is plain text as long as the pattern names no group; one named
  // group makes "\k" a reference that must be complete and must match.
  run_rows({
      {"(a)\\1", "-", ""},
      {"(a)\\2", "-", ""},
      {"\\1", "-", ""},
      {"(a)\\2", "u", "Invalid indexed reference", 3, 5},
      {"(a)\\4294967297", "u", "Invalid indexed reference", 3, 14},
      {"(a)\\01", "u", "Could not parse the entire pattern", 4, 4},
      {"\\k<a>", "-", ""},
      {"(?<a>.)\\k<a>", "-", ""},
      {"\\k<a>(?<a>.)", "u", ""},
      {"(?<a>.)\\k<b>", "-", "Invalid named reference", 7, 12},
      {"(?<a>.)\\k", "-", "Group specifier is empty", 7, 9},
      {"(?<a>.)\\k<", "-", "Unterminated capturing group name", 9, 10},
      {"\\k<x>(?<y>a)", "u", "Invalid named reference", 0, 5},
  });
  // The help lists names in pattern order, not sorted, and switches between "group" and "groups"
  // with the count.
  EXPECT_EQ(validate("\\k<x>(?<y>a)", "u").help, "Valid group names are: y");
  EXPECT_EQ(validate("(?<b>.)(?<a>.)\\k<x>", "u").help, "Valid group names are: b, a");
  EXPECT_EQ(validate("\\k<x>", "u").help, "There are no named capturing groups defined in this pattern");
  // The only group comes after the reference, so the count must be known before the grammar runs.
  EXPECT_EQ(validate("\\2(a)", "u").help, "This pattern only has 1 capturing group");
  EXPECT_EQ(validate("\\2", "u").help, "There are no capturing groups defined in this pattern");
  EXPECT_EQ(validate("(a)(b)(c)\\9", "u").help, "This pattern only has 3 capturing groups");
  EXPECT_EQ(validate("(?<a>.)\\k", "-").help, "Provide a name for the capturing group: `(?<name>...)`");
}

TEST(Grammar, GroupNames) {
  run_rows({
      {"(?<a\\u0062>.)", "-", ""},
      {"(?<\\u0061>.)", "-", ""},
      {"(?<\\u{61}b>.)", "-", ""},
      {"(?<$_\xE2\x80\x8C>.)", "-", ""},
      {"(?<\xF0\x9D\x91\xA5>.)", "-", ""},
      {"(?<\xF0\x9D\x91\xA5>.)", "u", ""},
      {"(?<\\uD835\\uDC65>.)", "-", ""},
      {"(?<1>.)", "-", "Unterminated capturing group name", 2, 3},
      {"(?<a", "-", "Unterminated capturing group name", 2, 4},
      {"(?<", "-", "Unterminated capturing group name", 2, 3},
      {"(?<a-b>.)", "-", "Unterminated capturing group name", 2, 4},
      {"(?<\\u0031>.)", "-", "Invalid unicode escape sequence", 3, 9},
      {"(?<a\\u002D>.)", "-", "Invalid unicode escape sequence", 4, 10},
      {"(?<a\\u00>.)", "-", "Invalid unicode escape sequence", 4, 6},
      {"(?<\xF0\x9F\x98\x80>.)", "-", "Invalid surrogate pair", 3, 7},
  });
  EXPECT_EQ(validate("(?<\xF0\x9F\x98\x80>.)", "-").help,
            "A high surrogate (0xD800-0xDBFF) must be followed by a low surrogate (0xDC00-0xDFFF)");
}

TEST(Prescan, DuplicateNamesNeedDifferentAlternatives) {
  // labels holds the earlier name's span first and the clashing one second; it stays empty when
  // the pattern is valid.
  struct Case {
    const char* pattern;
    bool ok;
    std::vector<std::pair<size_t, size_t>> labels;
  };
  // Two groups may share a name when no single match can go through both. "(?:(?<a>x)|y)(?<a>z)"
  // matches "xz" through both, so it is refused. The unfinished "(?<a>x)(?<a>y" still gets the
  // duplicate message, because the prescan's result is judged before the grammar runs. In the last
  // case the first "(?<a>" is only characters of a class.
  const Case cases[] = {
      {"(?<a>x)|(?<a>y)", true, {}},
      {"(?:(?<a>x)|(?<a>y))", true, {}},
      {"(?:(?<a>x)|(?:(?<a>y)|(?<a>z)))", true, {}},
      {"(?<a>x)(?<a>y)", false, {{3, 4}, {10, 11}}},
      {"(?<a>(?<a>x))", false, {{3, 4}, {8, 9}}},
      {"(?:(?<a>x)|y)(?<a>z)", false, {{6, 7}, {16, 17}}},
      // Groups in different disjunctions that share an alternative may both participate.
      {"(?:(?<a>x)|y)(?:z|(?<a>w))", false, {{6, 7}, {21, 22}}},
      {"(?<a>x)|(?<b>y)(?<a>z)", true, {}},
      {"(?<a>x)|(?<b>y)(?<b>z)", false, {{11, 12}, {18, 19}}},
      // The first conflict in pattern order is reported, against the earliest clashing name.
      {"(?<a>x)|(?<a>y)(?<a>z)", false, {{11, 12}, {18, 19}}},
      {"(?<a>x)(?<a>y", false, {{3, 4}, {10, 11}}},
      {"[(?<a>x)](?<a>y)", true, {}},
  };
  for (const Case& c : cases) {
    const auto o = validate(c.pattern, "-");
    EXPECT_EQ(o.ok, c.ok) << c.pattern << " " << o.message;
    if (!c.ok) {
      EXPECT_EQ(o.message, "Duplicated capturing group names") << c.pattern;
      EXPECT_EQ(o.help, "Duplicate names must be in different alternatives");
      // Compares the whole list, so the order of the two spans counts as well.
      EXPECT_EQ(o.labels, c.labels) << c.pattern;
    }
  }
}

TEST(Classes, WithoutTheVFlag) {
  run_rows({
      {"[]", "-", ""},
      {"[^]", "-", ""},
      {"[a-]", "-", ""},
      {"[-a]", "-", ""},
      {"[\\d-z]", "-", ""},
      {"[z-a]", "-", "Character class atom range out of order", 2, 4},
      {"[a--]", "-", "Character class range out of order", 2, 4},
      {"[\\cA]", "-", ""},
      {"[\\c1\\c_]", "-", ""},
      {"[\\c-]", "-", ""},
      {"[\\b]", "-", ""},
      {"[\\-]", "-", ""},
      {"[\\k]", "-", ""},
      {"(?<a>.)[\\k]", "-", "Invalid class atom", 8, 9},
      {"[a", "-", "Unterminated character class", 0, 2},
      {"[\\d-z]", "u", "Character class range with invalid atom", 1, 5},
      {"[a-\\d]", "u", "Character class range with invalid atom", 1, 5},
      {"[\\-]", "u", ""},
      {"[\\k]", "u", "Invalid class atom", 1, 2},
      {"[\\1]", "u", "Invalid class atom", 1, 2},
      {"[\\cA]", "u", ""},
      {"[\\c]", "u", "Invalid class atom", 1, 3},
      {"[\\c1]", "u", "Invalid class atom", 1, 3},
      {"[\\c_]", "u", "Invalid class atom", 1, 3},
      {"[\\u{1F600}-\\u{1F64F}]", "u", ""},
      {"[\\uD83D\\uDE00-\\uD83D\\uDE4F]", "u", ""},
  });
  EXPECT_EQ(validate("[z-a]", "-").help,
            "In a character range `[a-z]`, the first character must have a smaller code point than the second");
  EXPECT_EQ(validate("[a--]", "-").help, "If you meant to use set subtraction `--`, enable the `v` flag");
  EXPECT_EQ(validate("[\\k]", "u").help, "This character or escape sequence is not valid inside a character class");
}

TEST(Classes, PropertyEscapes) {
  // Names and values are case sensitive, so "lu" fails where "Lu" passes. RGI_Emoji matches whole
  // strings and not just single characters, so it needs v, and even there its negated form with \P
  // is refused. In "\p{gc=}" no value follows the equals sign, and the label covers the name
  // alone, 3 to 5.
  run_rows({
      {"\\p{Lu}", "u", ""},
      {"\\p{gc=Lu}", "u", ""},
      {"\\p{General_Category=Letter}", "u", ""},
      {"\\p{Script_Extensions=Latn}", "u", ""},
      {"\\p{sc=Zyyy}", "u", ""},
      {"\\P{ASCII}", "u", ""},
      {"[\\p{L}\\P{N}]", "u", ""},
      {"\\p{lu}", "u", "Invalid unicode property name and/or value", 3, 5},
      {"\\p{Foo=Lu}", "u", "Invalid unicode property name", 7, 9},
      {"\\p{ASCII=F}", "u", "Invalid unicode property name", 9, 10},
      {"\\p{sc=Hrkt}", "u", "Invalid unicode property name", 6, 10},
      {"\\p{Script=Katakana_Or_Hiragana}", "u", "Invalid unicode property name", 10, 30},
      {"\\p{RGI_Emoji}", "u", "Invalid unicode property `RGI_Emoji`", 3, 12},
      {"\\p{L", "u", "Unterminated unicode property escape", 0, 4},
      {"\\p{}", "u", "Unterminated unicode property escape", 0, 3},
      {"\\pL", "u", "Unterminated unicode property escape", 0, 2},
      {"\\p{gc=}", "u", "Invalid unicode property name and/or value", 3, 5},
      {"\\P{RGI_Emoji}", "v", "Property name `RGI_Emoji` is not allowed here", 0, 13},
      {"\\p{RGI_Emoji}", "v", ""},
  });
  EXPECT_EQ(validate("\\p{lu}", "u").help, "Check the property name spelling or use a valid Unicode property");
  EXPECT_EQ(validate("\\p{RGI_Emoji}", "u").help, "Enable `UnicodeSetsMode` to use this property");
  EXPECT_EQ(validate("\\P{RGI_Emoji}", "v").help,
            "Negated character classes cannot contain properties that match string related unicode properties");
}

TEST(Classes, ClassSetsOfTheVFlag) {
  // What a negated class accepts depends on the content of \q: "a|b" has single characters only,
  // while "bc" and the empty string of "\q{}" are strings and are refused. One class uses one
  // operator, so "--" after "&&" stops at 5. A range is no operand of "&&" unless it sits in a
  // nested class, as "[[a-z]&&[aeiou]]" shows.
  run_rows({
      {"[\\p{RGI_Emoji}]", "v", ""},
      {"[^\\p{RGI_Emoji}]", "v", "Invalid character class with strings unicode property", 0, 16},
      {"[[^\\q{ab}]]", "v", "Invalid class operands inside of character class contents", 1, 10},
      {"[^\\q{a|b}]", "v", ""},
      {"[^\\q{a|bc}]", "v", "Invalid character class with strings unicode property", 0, 11},
      {"[^\\q{}]", "v", "Invalid character class with strings unicode property", 0, 7},
      {"[a&&b]", "v", ""},
      {"[a--b]", "v", ""},
      {"[\\w--\\d]", "v", ""},
      {"[[a-z]&&[aeiou]]", "v", ""},
      {"[a&&&b]", "v", "Unexpected `&` inside of class intersection", 4, 5},
      {"[a&&b--c]", "v", "Unexpected character inside of class intersection", 5, 5},
      {"[a--b&&c]", "v", "Unexpected character inside of class subtraction", 5, 5},
      {"[a&&]", "v", "Unexpected character inside of class intersection", 4, 4},
      {"[a-z&&b]", "v", "Unterminated character class", 0, 4},
      {"[(]", "v", "Expected nonempty class set expression", 1, 1},
      {"[a-]", "v", "Unterminated character class", 0, 2},
      {"[\\-]", "v", ""},
      {"[\\&]", "v", ""},
      {"[z-a]", "v", "Character class set range out of order", 1, 4},
      // The last unit is never a class-set character: a class cannot end there.
      {"[a&&b", "v", "Unexpected character inside of class intersection", 4, 4},
      {"[[a]", "v", "Unterminated character class", 0, 4},
      {"[[a", "v", "Expected nonempty class set expression", 2, 2},
      {"[[a]b", "v", "Unterminated character class", 0, 4},
      {"[[a]&&[bc", "v", "Unterminated nested class", 6, 8},
      {"[\\q{a", "v", "Unterminated class string disjunction", 1, 4},
      {"[\\q{a|b]", "v", "Unterminated class string disjunction", 1, 7},
      {"[aa&&b]", "v", "Unterminated character class", 0, 3},
      {"[\\c]", "v", "Expected nonempty class set expression", 1, 1},
      {"[\\c1]", "v", "Expected nonempty class set expression", 1, 1},
      {"[\\cA\\b]", "v", ""},
  });
  EXPECT_EQ(validate("[(]", "v").help, "Add characters or properties to the class set expression");
  EXPECT_EQ(validate("[a&&&b]", "v").help, "A third `&` is not allowed after `&&`. Did you mean `[a&&[b]]`?");
  EXPECT_EQ(validate("[a--b&&c]", "v").help, "Escape this character with `\\` or remove it");
  EXPECT_EQ(validate("[^\\p{RGI_Emoji}]", "v").help,
            "Properties that match string related unicode properties require the `v` flag");
  EXPECT_EQ(validate("[[^\\q{ab}]]", "v").help,
            "Negated character classes cannot contain string related unicode properties");
  EXPECT_EQ(validate("[a", "-").help, "Add the missing closing delimiter");
  EXPECT_EQ(validate("a)", "-").help, "Check for unbalanced brackets or invalid escape sequences");
  EXPECT_EQ(validate("\\", "-").help, "Use a valid escape sequence or remove the backslash");
  EXPECT_EQ(validate("\\u", "u").help, "Use `\\uXXXX` or `\\u{XXXXX}` format for unicode escapes");
  EXPECT_EQ(validate("*", "-").help, "Quantifiers must follow an expression. To match literally, escape it with `\\`");
}

TEST(Nesting, TheCompilersBoundOf255Levels) {
  // Builds the given number of openers, one a, and as many closers.
  auto nested = [](size_t levels, const char* open, const char* close) {
    std::string p;
    for (size_t i = 0; i < levels; ++i) p += open;
    p += "a";
    for (size_t i = 0; i < levels; ++i) p += close;
    return p;
  };
  // 255 nested group bodies parse, the 256th is refused (as kallix refuses it).
  EXPECT_TRUE(validate(nested(255, "(", ")"), "-").ok);
  EXPECT_TRUE(validate(nested(255, "(?:", ")"), "v").ok);
  EXPECT_TRUE(validate(nested(255, "(?=", ")"), "u").ok);
  const auto o = validate(nested(256, "(", ")"), "-");
  EXPECT_EQ(o.message, "Regular expression is nested too deeply");
  EXPECT_EQ(o.help, "Reduce the nesting of groups and classes");
  // Openers start at 0, so the 256th is the byte at 255, and the label covers that one character.
  EXPECT_EQ(o.labels[0], std::make_pair(size_t{255}, size_t{256}));
  EXPECT_EQ(validate(nested(256, "(?<!", ")"), "-").message, "Regular expression is nested too deeply");
  EXPECT_EQ(validate(nested(256, "(?i:", ")"), "-").message, "Regular expression is nested too deeply");
  // The top-level class of a term costs no level; classes nested in a class set do.
  EXPECT_TRUE(validate(std::string(255, '(') + "[a]" + std::string(255, ')'), "-").ok);
  // 254 groups and one nested class make 255 levels.
  EXPECT_TRUE(validate(std::string(254, '(') + "[[a]]" + std::string(254, ')'), "v").ok);
  // One group more makes the inner class level 256. Its bracket follows 255 parentheses and the
  // outer bracket, hence 256 to 257.
  const auto v = validate(std::string(255, '(') + "[[a]]" + std::string(255, ')'), "v");
  EXPECT_EQ(v.message, "Regular expression is nested too deeply");
  EXPECT_EQ(v.labels[0], std::make_pair(size_t{256}, size_t{257}));
  // The first bracket is the class of the term and is not counted, so 255 more are accepted and
  // 256 are not.
  EXPECT_TRUE(validate("[" + std::string(255, '[') + "a" + std::string(256, ']'), "v").ok);
  EXPECT_FALSE(validate("[" + std::string(256, '[') + "a" + std::string(257, ']'), "v").ok);
  // Hostile sizes stay linear and never recurse past the bound.
  EXPECT_FALSE(validate(std::string(1 << 20, '('), "-").ok);
  EXPECT_FALSE(validate(std::string(1 << 20, '['), "v").ok);
  std::string groups;
  // 100,000 different names: comparing each pair would take about five billion steps.
  for (int i = 0; i < 100000; ++i) groups += "(?<n" + std::to_string(i) + ">a)";
  EXPECT_TRUE(validate(groups, "-").ok);
  // One name in 100,000 alternatives stays valid, since no two of these groups can take part in
  // the same match.
  std::string same;
  for (int i = 0; i < 100000; ++i) same += i ? "|(?<n>a)" : "(?<n>a)";
  EXPECT_TRUE(validate(same, "-").ok);
  std::string props;
  for (int i = 0; i < 10000; ++i) props += "\\p{Script=Greek}";
  EXPECT_TRUE(validate(props, "u").ok);
}

TEST(Entry, CheckOnlyModeAgreesAndBuildsNothing) {
  // The mix makes both outcomes occur: "x{2,1}" fails under all three flags texts, "(?=a)*" passes
  // only without u or v, and "[a-z&&b]" fails only under v.
  for (const char* p : {"a(b)c", "(?<a>x)\\k<a>", "[a-z&&b]", "[\\q{ab|c}--\\p{L}]", "x{2,1}", "(?=a)*"}) {
    for (const char* f : {"", "u", "v"}) {
      Input in;
      in.pattern = p;
      in.flags = f;
      auto full = LiteralParser::parse(in);
      // Only build_tree changes between the two parses, so a different verdict can come from
      // nothing else.
      in.build_tree = false;
      auto check = LiteralParser::parse(in);
      // Fatal, because the branches below read either both values or both errors.
      ASSERT_EQ(full.ok(), check.ok()) << p << " /" << f;
      if (full) {
        EXPECT_NE(full->pattern(), nullptr);
        EXPECT_EQ(check->pattern(), nullptr);
      } else {
        EXPECT_EQ(full.error().message(), check.error().message());
      }
    }
  }
}

TEST(Entry, NodesGoToTheCallersArena) {
  jyr_ast::AstArena arena;
  Input in;
  // Exactly 11 bytes, which the root span must cover.
  in.pattern = "(a|b)+[c-d]";
  in.arena = &arena;
  auto r = LiteralParser::parse(in);
  ASSERT_TRUE(r.ok());
  // Shows that the nodes were put into this arena and not into a scratch one owned by the result.
  EXPECT_GT(arena.used_bytes(), 0u);
  EXPECT_EQ(r->pattern()->span, Span(0, 11));
}

}  // namespace
}  // namespace jyr_regular_expression

namespace jyr_regular_expression {
namespace {

// A count of 2^32 - 1 groups needs a pattern of more than 4 GiB; the constructor is checked alone.
TEST(Diagnostics, TooManyCapturingGroups) {
  // The span 5 to 5 is empty, so the label has offset 5 and length 0.
  const auto d = diagnostics::too_many_capturing_groups(Span(5, 5));
  EXPECT_EQ(d.message(), "Invalid regular expression: Too many capturing groups");
  EXPECT_EQ(d.help(), std::optional<std::string_view>("Use non-capturing groups `(?:...)` to reduce the count"));
  ASSERT_TRUE(d.labels().has_value());
  EXPECT_EQ((*d.labels())[0].offset, 5u);
  EXPECT_EQ((*d.labels())[0].length, 0u);
}

}  // namespace
}  // namespace jyr_regular_expression
