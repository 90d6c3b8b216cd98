// The emitter and the start hint: golden accounts of compiles (tree before and after the
// optimizer, program listing, start hint) in testdata/kallix/programs.golden, the hints that let
// the scan skip start positions, and the program's group names and size.
//
// KALLIX_UPDATE_GOLDEN=1 rewrites the golden file from the current compiler; review the diff.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/describe.h"
#include "vemla-safe/kallix/emit.h"

namespace kallix {
namespace {

std::string listing(const std::string& pattern, uint8_t flags = 0) {
  auto r = Regex::from_code_points(pattern, flags);
  if (!r) return "error: " + r.error().message;
  return r->program().listing();
}

// "== /PATTERN/FLAGS" headers, each followed by the account of that compile.
TEST(KallixProgram, GoldenAccounts) {
  const std::string path = std::string(ZW_SOURCE_DIR) + "/testdata/kallix/programs.golden";
  std::ifstream in(path);
  ASSERT_TRUE(in) << "missing " << path;
  std::vector<std::pair<std::string, std::string>> cases;  // header, expected account
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("== /", 0) == 0) cases.emplace_back(line, "");
    else if (!cases.empty()) cases.back().second += line + "\n";
  }
  ASSERT_GT(cases.size(), 30u);
  std::string regenerated;
  for (const auto& [header, expected] : cases) {
    size_t slash = header.rfind('/');
    ASSERT_GT(slash, 3u) << header;
    std::string pattern = header.substr(4, slash - 4), flags = header.substr(slash + 1);
    std::string actual = describe_compile(pattern, Flags::byte_of_letters(flags));
    regenerated += header + "\n" + actual;
    EXPECT_EQ(actual, expected) << header;
  }
  if (std::getenv("KALLIX_UPDATE_GOLDEN")) std::ofstream(path) << regenerated;
}

TEST(KallixProgram, EmptySetsEmitJustFail) {
  // Trees no pattern parses to: a string set without strings and a CharSet of nothing.
  for (ir::Kind k : {ir::Kind::StringSet, ir::Kind::CharSet}) {
    ir::Regex tree;
    tree.root = tree.make(ir::Kind::Cat);
    tree.set_kids(tree.root, {tree.make(k), tree.make(ir::Kind::Goal)});
    Program p;
    emit::Emitted info;
    ASSERT_TRUE(emit::emit(tree, Flags{}, p, info, nullptr));
    EXPECT_EQ(p.listing(), "   0 JustFail\n   1 Goal\n");
  }
}

TEST(KallixProgram, FlagsThatDoNotReachTheCompiler) {
  // The flag bits g, y and d do not change the program.
  EXPECT_EQ(listing("a(b)+", 0x01 | 0x20 | 0x40), listing("a(b)+", 0));
  // v alone sets unicode too; u alone does not set unicode_sets.
  EXPECT_TRUE(Flags::from_byte(0x80).unicode);
  EXPECT_TRUE(Flags::from_byte(0x80).unicode_sets);
  EXPECT_FALSE(Flags::from_byte(0x10).unicode_sets);
}

TEST(KallixProgram, StartHints) {
  struct Case {
    const char* pattern;
    const char* flags;
    const char* hint;
  };
  const Case cases[] = {
      {"^abc", "", "AnchoredStart"},
      {"^abc", "m", "LeadingBytes(\"abc\")"},  // assertions read nothing
      {"^a|^b", "", "AnchoredStart"},
      {"^a|b", "", "FirstByteOf2(ByteArraySet([97, 98]))"},
      {"(^a)", "", "AnchoredStart"},
      {"[a-c]x", "", "FirstByteOf3(ByteArraySet([97, 98, 99]))"},
      {"[a-e]x", "", "FirstByteIn(ByteBitmap[97-101])"},
      {"(?=a)[bc]", "", "FirstByteOf2(ByteArraySet([98, 99]))"},
      {"[^\\x00-\\x7f]", "", "FirstByteIn(ByteBitmap[194-244])"},
      {"x?y", "", "FirstByteOf2(ByteArraySet([120, 121]))"},  // an optional item joins what follows
      {"\\r?\\n", "", "FirstByteOf2(ByteArraySet([10, 13]))"},
      {"(?:ab)*c", "", "FirstByteOf2(ByteArraySet([97, 99]))"},
      {"\\b[a-z]{4,}\\b", "", "FirstByteIn(ByteBitmap[97-122])"},
      {"a?b?c?", "", "AnyStart"},
      {"x?(?=y)", "", "AnyStart"},
      {"x?.", "", "AnyStart"},
      // A literal and the literals after it make a prefix.
      {"abc", "", "LeadingBytes(\"abc\")"},
      {"ab*c", "", "FirstByte(97)"},
      {"\\u00e9t\\u00e9", "", "LeadingBytes(\"\xC3\xA9t\xC3\xA9\")"},
      {"a", "", "FirstByte(97)"},
      {"abc|abd", "", "LeadingBytes(\"ab\")"},
      {"abc|x", "", "FirstByteOf2(ByteArraySet([97, 120]))"},
      {"k", "iu", "FirstByteOf3(ByteArraySet([75, 107, 226]))"},
      {"a*", "", "AnyStart"},
      {"\\1(a)", "", "AnyStart"},
      {"(?=a)", "", "AnyStart"},
      {"\\p{RGI_Emoji_Flag_Sequence}", "v", "FirstByte(240)"},
      {"[\\q{ab}x]", "vi", "AnyStart"},
  };
  for (const Case& c : cases) {
    auto re = Regex::from_code_points(c.pattern, Flags::byte_of_letters(c.flags));
    ASSERT_TRUE(re.ok()) << c.pattern;
    EXPECT_EQ(re->program().start_hint.debug(), c.hint) << "/" << c.pattern << "/" << c.flags;
  }
  // The scan with a hint finds what the scan without one finds.
  auto re = *Regex::from_code_points("[^\\x00-\\x7f]+", 0x10);
  std::u16string s = u"abc\u00E9\u00E8d";
  auto r = re.exec_utf16(reinterpret_cast<const uint16_t*>(s.data()), s.size(), 0, false, ExecBudget::unlimited());
  ASSERT_TRUE(r.matched());
  EXPECT_EQ(r.match->range, (MatchRange{3, 5}));
  auto lit = *Regex::from_code_points("b\\u00e9", 0);
  std::u16string t = u"ab\u00E9";
  r = lit.exec_utf16(reinterpret_cast<const uint16_t*>(t.data()), t.size(), 0, false, ExecBudget::unlimited());
  ASSERT_TRUE(r.matched());
  EXPECT_EQ(r.match->range, (MatchRange{1, 3}));
  const std::string ascii = "xxabd abc";
  EXPECT_EQ(Regex::from_code_points("abc|abd", 0)->find_ascii(ascii)->range, (MatchRange{2, 5}));
  EXPECT_FALSE(Regex::from_code_points("\\u00e9", 0)->find_ascii(ascii).has_value());
}

TEST(KallixProgram, LeadCharacters) {
  // The literals one of which begins every match: through groups and alternatives, none past
  // three, and none when a set (the i flag's case variants), a loop, an assertion or an empty
  // alternative can come first.
  struct Case {
    const char* pattern;
    const char* flags;
    std::vector<uint32_t> chars;
  };
  const Case cases[] = {
      {"\\u00e9(t)", "", {0xE9}},
      {"((\\u00e9))t", "", {0xE9}},
      {"fox|\\u00e9t", "", {'f', 0xE9}},
      {"(?:\\u00e9|\\u00c9)t|\\u00df", "", {0xE9, 0xC9, 0xDF}},
      {"a|a\\u00e9", "", {'a'}},
      {"\\u00e9|\\u00df|\\u00ef|t", "", {}},
      {"\\u00e9", "i", {}},
      {"(?:|\\u00e9)t", "", {}},
      {"\\u00e9*t", "", {}},
      {"(?=\\u00e9)\\u00e9", "", {}},
      {"[\\u00e9]t", "", {}},
  };
  for (const Case& c : cases) {
    auto re = Regex::from_code_points(c.pattern, Flags::byte_of_letters(c.flags));
    ASSERT_TRUE(re.ok()) << c.pattern;
    const LeadChars& lead = re->program().lead_chars;
    EXPECT_EQ(std::vector<uint32_t>(lead.chars, lead.chars + lead.count), c.chars) << "/" << c.pattern << "/" << c.flags;
  }
}

TEST(KallixProgram, GroupNamesAndSize) {
  auto re = *Regex::from_code_points("(?<=(?<a>x)(?<b>y))z", 0);
  EXPECT_EQ(re.group_names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(Regex::from_code_points("(x)(y)", 0)->group_names().empty());
  EXPECT_EQ(Regex::from_code_points("(x)(?<n>y)", 0)->group_names(), (std::vector<std::string>{"", "n"}));
  auto small = *Regex::from_code_points("a", 0);
  auto big = *Regex::from_code_points("[\\p{RGI_Emoji}]", 0x80);
  EXPECT_GT(small.byte_size(), 0u);
  EXPECT_GT(big.byte_size(), small.byte_size() + 10000);
  // Copies share one immutable program.
  Regex copy = big;
  EXPECT_EQ(&copy.program(), &big.program());
}

// Greedy runs that leave no backtrack entry: only where every shorter run must fail (the end of
// the program or of a lookaround body, or one character the run never matches, capture bounds
// between), and matches stay those of the backtracking runs.
TEST(KallixProgram, PossessiveRuns) {
  struct Case {
    std::string pattern;
    bool possessive;  // of the pattern's first run
    std::string subject;
    std::string match;  // "" for no match
  };
  const Case cases[] = {
      {"\\w+ x", true, "ab ab x", "ab x"},
      {"(\\w+) (fox|dog)", true, "the quick brown fox", "brown fox"},
      {"[^,]+,", true, "a,b", "a,"},
      {"x*y", true, "xxz xy", "xy"},
      {"a+", true, "baaa", "aaa"},
      {"(?=a+)a", true, "baaa", "a"},
      {"a+ab", false, "aaab", "aaab"},
      {"a+[ab]", false, "aaa", "aaa"},
      {"[a-z]+\\d", false, "abc1", "abc1"},
      {"a+$", false, "aab", ""},
      {"a+?b", false, "aab", "aab"},
      {"(a+)+b", false, "aab", "aab"},
      {"\\s+\\S", false, "a  b", "  b"},
  };
  for (const Case& c : cases) {
    auto r = Regex::from_code_points(c.pattern, 0);
    ASSERT_TRUE(r) << c.pattern;
    ASSERT_FALSE(r->program().runs.empty()) << c.pattern;
    EXPECT_EQ(r->program().runs[0].possessive, c.possessive) << c.pattern;
    const std::optional<Match> m = r->find_ascii(c.subject);
    const std::string got = m ? c.subject.substr(m->range.start, m->range.end - m->range.start) : "";
    EXPECT_EQ(got, c.match) << c.pattern << " on " << c.subject;
  }
}

}  // namespace
}  // namespace kallix
