// The emitter and the start hint: golden listings of the program shapes that matter (alternation
// jumps, loops that reset their groups, lookbehind bodies, runs, string sets) and the hints that
// let the scan skip start positions.

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/kallix/compile.h"

namespace kallix {
namespace {

std::string listing(const std::string& pattern, uint8_t flags = 0) {
  auto r = Regex::from_code_points(pattern, flags);
  if (!r) return "error: " + r.error().message;
  return r->program().listing();
}

TEST(KallixProgram, GoldenListings) {
  struct Case {
    const char* pattern;
    uint8_t flags;
    const char* listing;
  };
  const Case cases[] = {
      {"a|b|c", 0,
       "   0 Split 1 3\n   1 Char U+0061\n   2 Jump 7\n   3 Split 4 6\n   4 Char U+0062\n   5 Jump 7\n"
       "   6 Char U+0063\n   7 Goal\n"},
      {"(?:(a)(b))*", 0,
       "   0 LoopEnter 0\n   1 LoopHead 0 11 {0,-1}\n   2 LoopIter 0\n   3 ClearGroups 0 2\n   4 Open 0\n"
       "   5 Char U+0061\n   6 Close 0\n   7 Open 1\n   8 Char U+0062\n   9 Close 1\n  10 LoopBack 0 1 {0,-1}\n"
       "  11 Goal\n"},
      {"(?i:x)", 0, "   0 CharSet U+0058 U+0078 U+0058 U+0058\n   1 Goal\n"},
      {"(?<=(?<a>x)(?<b>y))z", 0,
       "   0 Look end=8 groups 0..2 backwards\n   1 Open 1\n   2 Char U+0079\n   3 Close 1\n   4 Open 0\n"
       "   5 Char U+0078\n   6 Close 0\n   7 LookEnd\n   8 Char U+007A\n   9 Goal\n"},
      {"a*?b", 0, "   0 Run {0,-1} lazy\n   1 Char U+0061\n   2 Char U+0062\n   3 Goal\n"},
      {"(?:a){3}", 0, "   0 Run {3,3}\n   1 Char U+0061\n   2 Goal\n"},
      {"(?:ab){0}c", 0, "   0 Char U+0063\n   1 Goal\n"},
      {"[\\q{ab|c}]", 0x80, "   0 Split 1 3\n   1 StringSet #0\n   2 Jump 4\n   3 Bracket #0\n   4 Goal\n"},
      {"[\\q{ab|}]", 0x80, "   0 Split 1 3\n   1 StringSet #0\n   2 Jump 3\n   3 Goal\n"},
      {"(?!a)\\1(b)", 0,
       "   0 Look end=3 groups 0..0 negate\n   1 Char U+0061\n   2 LookEnd\n   3 BackRef #0\n   4 Open 0\n"
       "   5 Char U+0062\n   6 Close 0\n   7 Goal\n"},
      {"^$\\b", 0x04, "   0 AssertStart multiline\n   1 AssertEnd multiline\n   2 WordBoundary\n   3 Goal\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(listing(c.pattern, c.flags), c.listing) << "/" << c.pattern << "/";
  // The flag bits g, y and d do not change the program.
  EXPECT_EQ(listing("a(b)+", 0x01 | 0x20 | 0x40), listing("a(b)+", 0));
  // v alone sets unicode too; u alone does not set unicode_sets.
  EXPECT_TRUE(Flags::from_byte(0x80).unicode);
  EXPECT_FALSE(Flags::from_byte(0x10).unicode_sets);
}

TEST(KallixProgram, StartHints) {
  auto hint = [](const std::string& p, uint8_t flags = 0) { return Regex::from_code_points(p, flags)->program().hint; };
  EXPECT_TRUE(hint("^abc").anchored_start);
  EXPECT_FALSE(hint("^abc", 0x04).anchored_start);
  EXPECT_TRUE(hint("^a|^b").anchored_start);
  EXPECT_FALSE(hint("^a|b").anchored_start);
  EXPECT_EQ(hint("abc").prefix, "abc");
  EXPECT_EQ(hint("ab*c").prefix, "a");
  EXPECT_FALSE(hint("x?y").first.contains('z'));
  EXPECT_TRUE(hint("x?y").first.contains('x'));
  EXPECT_TRUE(hint("x?y").first.contains('y'));
  EXPECT_TRUE(hint("(?=a)[bc]").has_first);
  EXPECT_TRUE(hint("(?=a)[bc]").first.contains('b'));
  EXPECT_FALSE(hint("(?=a)[bc]").first.contains('a'));
  EXPECT_FALSE(hint("a*").has_first);   // can match empty
  EXPECT_FALSE(hint("\\1(a)").has_first);  // a back-reference can be anything
  EXPECT_TRUE(hint("[^\\x00-\\x7f]").first.contains(0xE9));
  EXPECT_FALSE(hint("[^\\x00-\\x7f]").first.contains('a'));
  EXPECT_TRUE(hint("k", 0x12).first.contains(0x212A));
  // The scan with a hint finds what the scan without one finds.
  auto re = *Regex::from_code_points("[^\\x00-\\x7f]+", 0x10);
  std::u16string s = u"abc\u00E9\u00E8d";
  auto r = re.exec_utf16(reinterpret_cast<const uint16_t*>(s.data()), s.size(), 0, false, ExecBudget::unlimited());
  ASSERT_TRUE(r.matched());
  EXPECT_EQ(r.match->range, (MatchRange{3, 5}));
}

TEST(KallixProgram, GroupNamesAndSize) {
  auto re = *Regex::from_code_points("(?<=(?<a>x)(?<b>y))z", 0);
  EXPECT_EQ(re.group_names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(Regex::from_code_points("(x)(y)", 0)->group_names().empty());
  auto small = *Regex::from_code_points("a", 0);
  auto big = *Regex::from_code_points("[\\p{RGI_Emoji}]", 0x80);
  EXPECT_GT(small.byte_size(), 0u);
  EXPECT_GT(big.byte_size(), small.byte_size() + 10000);
  // Copies share one immutable program.
  Regex copy = big;
  EXPECT_EQ(&copy.program(), &big.program());
}

}  // namespace
}  // namespace kallix
