// The matcher: the meter's arithmetic, the matching interface's contract, the loops and runs,
// lookarounds and back-references, the hostile patterns, and the unbudgeted conveniences.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/parse.h"

namespace kallix {
namespace {

Regex compile(const std::string& pattern, uint8_t flags = 0) {
  auto r = Regex::from_code_points(pattern, flags);
  EXPECT_TRUE(r.ok()) << pattern << ": " << (r.ok() ? "" : r.error().message);
  return *r;
}

std::vector<uint16_t> utf16(const std::string& s) {
  auto u = parse::decode_pattern(s, false);
  return std::vector<uint16_t>(u.begin(), u.end());
}

ExecResult exec16(const Regex& re, const std::string& s, size_t start = 0, bool sticky = false,
                  const ExecBudget& budget = ExecBudget::script_default()) {
  auto u = utf16(s);
  return re.exec_utf16(u.data(), u.size(), start, sticky, budget);
}

ExecResult exec8(const Regex& re, const std::string& s, size_t start = 0, bool sticky = false,
                 const ExecBudget& budget = ExecBudget::script_default()) {
  return re.exec_ascii(reinterpret_cast<const uint8_t*>(s.data()), s.size(), start, sticky, budget);
}

// "start..end [g1] [g2]" or "null" or "stop:Reason".
std::string show(const ExecResult& r) {
  if (r.stopped()) return std::string("stop:") + stop_reason_name(r.stop);
  if (!r.matched()) return "null";
  std::string s = std::to_string(r.match->range.start) + ".." + std::to_string(r.match->range.end);
  for (const auto& c : r.match->captures) s += c ? " " + std::to_string(c->start) + ".." + std::to_string(c->end) : " -";
  return s;
}

TEST(KallixMeter, GrantsAndStops) {
  // max_steps 0 and 1: the first dispatch is refused, even for the empty pattern.
  for (uint64_t steps : {0, 1}) {
    ExecBudget b = ExecBudget::script_default();
    b.max_steps = steps;
    EXPECT_EQ(show(exec8(compile(""), "", 0, false, b)), "stop:StepLimit");
  }
  // Exactly max_steps - 1 one-step charges succeed.
  for (uint64_t steps : {2u, 10u, 4096u, 4097u, 10000u}) {
    ExecBudget b = ExecBudget::script_default();
    b.max_steps = steps;
    Meter m(b);
    uint64_t n = 0;
    while (m.charge(1, 1)) ++n;
    EXPECT_EQ(n, steps - 1);
    EXPECT_EQ(*m.stopped(), StopReason::StepLimit);
    EXPECT_FALSE(m.charge(1, 1));  // a stopped meter stays stopped
  }
  // The caller's values: refills every 4,096 steps, the last grant is 512.
  {
    Meter m(ExecBudget::script_default());
    uint64_t last_grant = 0, refills = 0;
    while (m.charge(m.countdown(), 1)) {
      last_grant = m.countdown();
      ++refills;
    }
    EXPECT_EQ(last_grant, 512u);
    EXPECT_EQ(refills, 48828u);
  }
  // poll_interval 0 acts as 1: every dispatch polls.
  {
    int polls = 0;
    ExecBudget b;
    b.poll_interval = 0;
    b.poll = [&] { return ++polls == 5; };
    Meter m(b);
    int n = 0;
    while (m.charge(1, 1)) ++n;
    EXPECT_EQ(n, 4);
    EXPECT_EQ(*m.stopped(), StopReason::Interrupted);
  }
  // A poll answering true at its third call leaves 3 x 4096 - 1 dispatches.
  {
    int polls = 0;
    ExecBudget b = ExecBudget::script_default();
    b.poll = [&] { return ++polls == 3; };
    Meter m(b);
    uint64_t n = 0;
    while (m.charge(1, 1)) ++n;
    EXPECT_EQ(n, 3u * 4096 - 1);
  }
  // Steps are checked before the stack, the stack before the poll; saturation, no wrap.
  {
    bool polled = false;
    ExecBudget b;
    b.poll_interval = 1;
    b.max_backtrack_entries = 10;
    b.poll = [&] { return polled = true; };
    Meter m(b);
    EXPECT_FALSE(m.charge(1, 11));
    EXPECT_EQ(*m.stopped(), StopReason::StackLimit);
    EXPECT_FALSE(polled);
    Meter big(b);
    big.base = UINT64_MAX;
    EXPECT_FALSE(big.charge(1, 2));
    EXPECT_EQ(*big.stopped(), StopReason::StackLimit);
  }
}

TEST(KallixExec, MatchingInterfaceContract) {
  Regex empty = compile("");
  // A start at the length tries once; above the length nothing runs, not even the budget.
  EXPECT_EQ(show(exec8(empty, "ab", 2)), "2..2");
  int polls = 0;
  ExecBudget b;
  b.max_steps = 0;
  b.poll = [&] { return ++polls > 0; };
  EXPECT_EQ(show(exec8(empty, "ab", 3, false, b)), "null");
  EXPECT_EQ(show(exec16(empty, "ab", 3, false, b)), "null");
  EXPECT_EQ(polls, 0);
  // Sticky tries the start only.
  EXPECT_EQ(show(exec8(compile("b"), "ab", 0, true)), "null");
  EXPECT_EQ(show(exec8(compile("b"), "ab", 1, true)), "1..2");
  // Under u no attempt starts on the low half of a pair; otherwise every unit is a start.
  EXPECT_EQ(show(exec16(compile("\\uDE00", 0x10), "\xF0\x9F\x98\x80")), "null");
  EXPECT_EQ(show(exec16(compile("\\uDE00"), "\xF0\x9F\x98\x80")), "1..2");
  // One capture entry per group; names empty without named groups, shared otherwise.
  auto r = exec8(compile("(a)|(b)"), "b");
  ASSERT_TRUE(r.matched());
  EXPECT_EQ(r.match->captures.size(), 2u);
  EXPECT_TRUE(r.match->names().empty());
  Regex named = compile("(?<x>a)(b)");
  auto n = exec8(named, "ab");
  EXPECT_EQ(n.match->names(), (std::vector<std::string>{"x", ""}));
  EXPECT_EQ(n.match->group_names.get(), &named.group_names());
  // A stop during a long scan is reported, never a later match.
  ExecBudget small = ExecBudget::script_default();
  small.max_steps = 1000;
  EXPECT_EQ(show(exec8(compile("(?:a|b)*c|z"), std::string(5000, 'a') + "z", 0, false, small)), "stop:StepLimit");
}

TEST(KallixExec, Semantics) {
  struct Case {
    const char* pattern;
    uint8_t flags;
    const char* subject;
    size_t start;
    bool sticky;
    const char* result;
  };
  const Case cases[] = {
      {"(?=(a))a\\1", 0, "aa", 0, false, "0..2 0..1"},
      {"^", 0x04, "a\r\nb", 0, true, "0..0"},
      {"^", 0x04, "a\r\nb", 1, true, "null"},
      {"^", 0x04, "a\r\nb", 2, true, "2..2"},
      {"^", 0x04, "a\r\nb", 3, true, "3..3"},
      {"$", 0x04, "a\r\nb", 1, true, "1..1"},
      {"^.*(.)$", 0x10, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 0, false, "0..4 2..4"},
      {"^.*(.)$", 0, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 0, false, "0..4 3..4"},
      {"(?:(?<a>x)|(?<a>y))\\k<a>", 0, "yy", 0, false, "0..2 - 0..1"},
      {"(?:(?<a>x)|(?<a>y))+\\k<a>", 0, "xyy", 0, false, "0..3 - 1..2"},
      {"\\k<a>(?<a>b)", 0, "b", 0, false, "0..1 0..1"},
      {"(a)|\\1b", 0, "b", 0, false, "0..1 -"},
      {"(z)((a+)?(b+)?(c))*", 0, "zaacbbbcac", 0, false, "0..10 0..1 8..10 8..9 - 9..10"},
      {"(a*)*", 0, "b", 0, false, "0..0 -"},
      {"(a*)+", 0, "b", 0, false, "0..0 0..0"},
      {"(?:a|b)*?c", 0, "abc", 0, false, "0..3"},
      {"a{2,3}?", 0, "aaaa", 0, false, "0..2"},
      {"a{2,3}", 0, "aaaa", 0, false, "0..3"},
      {"(?<=(\\d+)(\\d+))$", 0, "1053", 0, false, "4..4 0..1 1..4"},
      {"(?<=\\1(a))b", 0, "aab", 0, false, "2..3 1..2"},
      {"(?<!a)b", 0, "abb", 0, false, "2..3"},
      {"(?!(a)b)\\w", 0, "ab", 0, false, "1..2 -"},
      {"\\bfoo\\B", 0, "foox foo", 0, false, "0..3"},
      {"\\u212a", 0x12, "k", 0, false, "0..1"},
      {"\\u212a", 0x02, "k", 0, false, "null"},
      {"\\w", 0x12, "\xC5\xBF", 0, false, "0..1"},
      {"\\W", 0x12, "\xC5\xBF", 0, false, "null"},
      {"(a)\\1", 0x02, "aA", 0, false, "0..2 0..1"},
      {"(\xCF\x83)\\1", 0x12, "\xCF\x83\xCF\x82", 0, false, "0..2 0..1"},
      {"[\\q{abc|ab|a}]b", 0x80, "abcb", 0, false, "0..4"},
      {"[\\q{abc|ab|a}]c", 0x80, "abc", 0, false, "0..3"},
      {"^[\\q{}]$", 0x80, "", 0, false, "0..0"},
      {"[\\q{}a]", 0x80, "b", 0, false, "0..0"},
      {"(?<=[\\q{ab}])c", 0x80, "abc", 0, false, "2..3"},
      {"[\\q{AB}]", 0x82, "ab", 0, false, "0..2"},
      {"[^\\q{a|b}]", 0x80, "a", 0, false, "null"},
      {"[[^\\q{a}]]", 0x80, "a", 0, false, "null"},
      {"[\\P{Ll}]", 0x82, "a", 0, false, "null"},
      {"[\\w--k]", 0x82, "k", 0, false, "null"},
      {"[\\w--k]", 0x82, "K", 0, false, "null"},
      {"\\p{RGI_Emoji}", 0x80, "x#\xEF\xB8\x8F\xE2\x83\xA3", 0, false, "1..4"},
      {"\\p{Lu}+", 0x10, "abCD\xC3\x89z", 0, false, "2..5"},
      {"\\P{Lu}", 0x12, "A", 0, false, "0..1"},
      {"[^\\d]", 0, "1a", 0, false, "1..2"},
      {".", 0, "\n\r\xE2\x80\xA8x", 0, false, "3..4"},
      {".", 0x08, "\n", 0, false, "0..1"},
      {"[^]", 0, "\n", 0, false, "0..1"},
      {"(?i:a)A", 0, "aA", 0, false, "0..2"},
      {"(?i:a)A", 0, "AA", 0, false, "0..2"},
      {"(?i:a)A", 0, "Aa", 0, false, "null"},
      {"(?s-i:.)", 0x02, "\n", 0, false, "0..1"},
  };
  for (const Case& c : cases) {
    auto re = Regex::from_code_points(c.pattern, c.flags);
    ASSERT_TRUE(re.ok()) << c.pattern << ": " << re.error().message;
    EXPECT_EQ(show(exec16(*re, c.subject, c.start, c.sticky)), c.result) << "/" << c.pattern << "/ on " << c.subject;
  }
}

TEST(KallixExec, HostilePatterns) {
  std::string s30 = std::string(30, 'a') + "b";
  EXPECT_EQ(show(exec8(compile("(a+)+$"), s30)), "stop:StepLimit");
  ExecBudget tight = ExecBudget::script_default();
  tight.max_backtrack_entries = 16;
  EXPECT_EQ(show(exec8(compile("(?:a|b)*$"), std::string(20000, 'a') + "c", 0, false, tight)), "stop:StackLimit");
  // A stop inside a negative lookahead is a stop, not a succeeding assertion.
  EXPECT_EQ(show(exec8(compile("(?!(a+)+$)"), s30)), "stop:StepLimit");
  // Runs over 1 MiB without the x: no match, no stop, in O(n) steps.
  std::string mib(1 << 20, 'a');
  ExecBudget linear = ExecBudget::script_default();
  linear.max_steps = 40u << 20;
  for (const char* p : {".*x", ".*?x", "[^x]*x", "a*x", "\\w+x"}) {
    EXPECT_EQ(show(exec8(compile(p), mib, 0, false, linear)), "null") << p;
    auto u = utf16(mib);
    EXPECT_EQ(show(compile(p).exec_utf16(u.data(), u.size(), 0, false, linear)), "null") << p;
  }
  // 255 nested lookaheads (the deepest the parser allows) run.
  std::string deep;
  for (int i = 0; i < 255; ++i) deep += "(?=";
  deep += "a";
  for (int i = 0; i < 255; ++i) deep += ")";
  EXPECT_EQ(show(exec8(compile(deep), "ba")), "1..1");
  // Many groups reset in a loop stay within the budget.
  std::string groups = "(?:";
  for (int i = 0; i < 1000; ++i) groups += "(a)?";
  groups += "b)*c";
  EXPECT_EQ(show(exec8(compile(groups), "bbbd")), "null");
  // Lookarounds nested 200 deep around 2,000 groups save the groups at every level: charged, so
  // a small stack bound stops the call instead of letting the saved states grow.
  std::string nest;
  for (int i = 0; i < 200; ++i) nest += "(?=";
  for (int i = 0; i < 2000; ++i) nest += "(a)?";
  for (int i = 0; i < 200; ++i) nest += ")";
  ExecBudget bounded = ExecBudget::script_default();
  bounded.max_backtrack_entries = 10000;
  bounded.poll_interval = 64;
  EXPECT_EQ(show(exec8(compile(nest), "b", 0, true, bounded)), "stop:StackLimit");
  EXPECT_NE(show(exec8(compile(nest), "b", 0, true)), "stop:StackLimit");
}

// The positions form of a match call, in show()'s notation.
std::string show_slots(const ExecResult& r, const std::vector<uint32_t>& slots) {
  if (r.stopped()) return std::string("stop:") + stop_reason_name(r.stop);
  if (!r.matched()) return "null";
  std::string s = std::to_string(slots[0]) + ".." + std::to_string(slots[1]);
  for (size_t i = 2; i + 1 < slots.size(); i += 2) {
    s += slots[i] == kNoPosition ? " -" : " " + std::to_string(slots[i]) + ".." + std::to_string(slots[i + 1]);
  }
  return s;
}

TEST(KallixExec, PositionsAgreeWithMatchesOverReusedMemory) {
  // Programs of different group and loop counts run one after another on the thread's memory:
  // what one left behind (captures, loop counts, a grown stack) must not reach the next.
  struct Case {
    const char* pattern;
    const char* subject;
    size_t start;
    const char* expected;
  };
  const Case cases[] = {
      {"(a)|(b)", "xb", 0, "1..2 - 1..2"},
      {"(a)|(b)", "xa", 0, "1..2 1..2 -"},
      {"(?:(a)|b)+", "ab", 0, "0..2 -"},
      {"(a*)*b", "aaab", 0, "0..4 0..3"},
      {"x", "abc", 0, "null"},
      {"(?=(\\w+))\\w", "ab cd", 2, "3..4 3..5"},
      {"(a+)+$", "aaaaaaaaaaaaaaaaaaab", 0, "null"},
      {"((a)|b){2}", "ab", 0, "0..2 1..2 -"},
      {"", "ab", 2, "2..2"},
      {"a", "a", 2, "null"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      const Regex re = compile(c.pattern);
      std::vector<uint32_t> slots = {7, 7};  // positions are appended after what the caller holds
      const auto u = utf16(c.subject);
      const ExecResult r16 = re.exec_utf16_to(u.data(), u.size(), c.start, false, ExecBudget::script_default(), slots);
      const std::vector<uint32_t> after16(slots.begin() + 2, slots.end());
      EXPECT_EQ(show_slots(r16, after16), c.expected) << c.pattern;
      EXPECT_EQ(show(exec16(re, c.subject, c.start)), c.expected) << c.pattern;
      slots.clear();
      const ExecResult r8 = re.exec_ascii_to(reinterpret_cast<const uint8_t*>(c.subject), std::string(c.subject).size(),
                                             c.start, false, ExecBudget::script_default(), slots);
      EXPECT_EQ(show_slots(r8, slots), c.expected) << c.pattern;
      EXPECT_EQ(r8.match, std::nullopt);
    }
  }
}

TEST(KallixRunner, EachRunIsOneExecCall) {
  // One runner per pattern runs from every start over ASCII bytes, then UTF-16 units, then bytes
  // again: each run answers as the matching exec_*_to call, whatever the runs before it left
  // (captures, loop counts, lookaround state, a stop).
  const char* const patterns[] = {"(a)|(b)", "(?:(a)|b)+", "(a*)*b", "((a)|b){2}", "(?=(\\w+))\\w", "(a+)+$",
                                  "(?<=(a))b", "x*", "(\\w+) (b)", "(?:a|b)*?c", "(a)\\1"};
  const std::string subjects[] = {"ab aab", "aaaaaaaaaaaab", "", "ba c\xC3\xA9" "b ab"};
  ExecBudget tight = ExecBudget::script_default();
  tight.max_steps = 400;
  ExecBudget normal = ExecBudget::script_default();
  for (const char* pattern : patterns) {
    const Regex re = compile(pattern);
    Runner runner(re);
    for (int round = 0; round < 2; ++round) {
      for (const std::string& subject : subjects) {
        const auto u = utf16(subject);
        const bool ascii = u.size() == subject.size();
        for (const ExecBudget* budget : {&normal, &tight}) {
          for (size_t start = 0; start <= u.size() + 1; ++start) {
            for (bool sticky : {false, true}) {
              std::vector<uint32_t> want, got;
              if (ascii && round == 0) {
                const auto* b = reinterpret_cast<const uint8_t*>(subject.data());
                const ExecResult w = re.exec_ascii_to(b, subject.size(), start, sticky, *budget, want);
                const ExecResult g = runner.run_ascii(b, subject.size(), start, sticky, *budget, got);
                EXPECT_EQ(show_slots(g, got), show_slots(w, want)) << pattern << " on " << subject << " at " << start;
              }
              want.clear();
              got.clear();
              const ExecResult w = re.exec_utf16_to(u.data(), u.size(), start, sticky, *budget, want);
              const ExecResult g = runner.run_utf16(u.data(), u.size(), start, sticky, *budget, got);
              EXPECT_EQ(show_slots(g, got), show_slots(w, want)) << pattern << " on " << subject << " at " << start;
            }
          }
        }
      }
    }
  }
}

TEST(KallixRunner, EveryRunHasTheWholeBudget) {
  // The step count is per run, as for one exec call: a thousand runs of a few steps each all
  // succeed under a budget of 50 steps, and a run that passes it stops alone.
  const Regex re = compile("a(b)");
  std::string subject;
  for (int i = 0; i < 1000; ++i) subject += "ab";
  ExecBudget b = ExecBudget::script_default();
  b.max_steps = 50;
  Runner runner(re);
  std::vector<uint32_t> slots;
  size_t at = 0, matches = 0;
  while (at < subject.size()) {
    slots.clear();
    const ExecResult r = runner.run_ascii(reinterpret_cast<const uint8_t*>(subject.data()), subject.size(), at, true,
                                          b, slots);
    ASSERT_TRUE(r.matched()) << at;
    at = slots[1];
    ++matches;
  }
  EXPECT_EQ(matches, 1000u);
  const Regex hostile = compile("(a+)+$");
  Runner stopped(hostile);
  const std::string bad = std::string(40, 'a') + "b";
  slots.clear();
  ExecBudget limited = ExecBudget::script_default();
  limited.max_steps = 100000;
  EXPECT_EQ(show_slots(stopped.run_ascii(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), 0, false, limited,
                                         slots),
                       slots),
            "stop:StepLimit");
  EXPECT_EQ(show_slots(stopped.run_ascii(reinterpret_cast<const uint8_t*>("aa"), 2, 0, false, b, slots), slots),
            "0..2 0..2");
}

TEST(KallixExec, AsciiFirstCharacterScanOverSixteenBitUnits) {
  // A pattern whose matches begin with one ASCII character is scanned for that unit among
  // non-ASCII units, lone surrogates and pairs; a non-ASCII unit never stands for it.
  struct Case {
    const char* pattern;
    uint8_t flags;
    const char* subject;
    size_t start;
    const char* expected;
  };
  const Case cases[] = {
      {"fox", 0, "\xC3\xA9t\xC3\xA9 fox", 0, "4..7"},
      {"fox", 0, "\xC5\xA6ox \xC5\x86ox fox", 0, "8..11"},
      {"f(o)x", 0, "\xF0\x9F\x98\x80" "f\xED\xB0\x80" "fox", 0, "4..7 5..6"},
      {"f(o)x", kallix::Flags::byte_of_letters("u"), "\xF0\x9F\x98\x80" "fox", 0, "2..5 3..4"},
      {"x", 0, "\xC5\xB8x", 0, "1..2"},
      {"fo", 0, "fofo", 1, "2..4"},
      {"fo", 0, "\xC3\xA9\xC3\xA9\xC3\xA9", 0, "null"},
      {"o\\w", 0, "\xC3\xB6o\xC3\xA9ox", 0, "3..5"},
  };
  for (const Case& c : cases) {
    const Regex re = compile(c.pattern, c.flags);
    EXPECT_EQ(show(exec16(re, c.subject, c.start)), c.expected) << c.pattern << " on " << c.subject;
  }
}

TEST(KallixExec, EmptySubjectWithoutABuffer) {
  // An empty subject may come with no buffer at all (an empty vector's data()): the start scans
  // over ASCII and 16-bit text read nothing from it.
  const char* patterns[] = {"x", "fox", "x{1,}?", "\\P{Script=Greek}+", "a|b", "^$", "(?:)"};
  for (const char* p : patterns) {
    const Regex re = compile(p, kallix::Flags::byte_of_letters("u"));
    const ExecResult a = re.exec_ascii(nullptr, 0, 0, false, ExecBudget::script_default());
    const ExecResult b = re.exec_utf16(nullptr, 0, 0, false, ExecBudget::script_default());
    EXPECT_EQ(show(a), show(b)) << p;
  }
  EXPECT_EQ(show(compile("x").exec_ascii(nullptr, 0, 0, false, ExecBudget::script_default())), "null");
  EXPECT_EQ(show(compile("(?:)").exec_ascii(nullptr, 0, 0, false, ExecBudget::script_default())), "0..0");
}

TEST(KallixExec, OffsetCharacterScanAgreesWithEveryStart) {
  // A pattern led by single characters before a literal (/(\w)o(\w)/) scans for the literal;
  // behind a lookahead that always holds, the same pattern tries every start. Both answer alike
  // from every start over random ASCII bytes and UTF-16 units (a non-ASCII unit among them).
  const char* const patterns[] = {"(\\w)o(\\w)", ".a", "[ab]c", "(.)\\n", "\\d\\d-\\d", "[^x](y)z", "(?:(o)|x)b",
                                  "..\u00e9", "\\Wo"};
  const char alphabet[] = {'a', 'b', 'o', 'x', 'y', 'z', 'c', '\n', '-', '1', ' ', '\x01'};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (const char* pattern : patterns) {
    const Regex scanned = compile(pattern);
    const Regex every = compile(std::string("(?=[^]?)") + pattern);
    for (int round = 0; round < 40; ++round) {
      std::string ascii, mixed;
      const size_t length = next() % 24;
      for (size_t i = 0; i < length; ++i) {
        const char c = alphabet[next() % sizeof alphabet];
        ascii += c;
        if (next() % 6 == 0) mixed += "\xC3\xA9";
        mixed += c;
      }
      for (size_t start = 0; start <= ascii.size() + 1; ++start) {
        EXPECT_EQ(show(exec8(scanned, ascii, start)), show(exec8(every, ascii, start))) << pattern << " on " << ascii;
      }
      for (size_t start = 0; start <= utf16(mixed).size() + 1; ++start) {
        EXPECT_EQ(show(exec16(scanned, mixed, start)), show(exec16(every, mixed, start))) << pattern << " on " << mixed;
      }
    }
  }
}

TEST(KallixExec, NonAsciiLeadingLiteralScanAgreesWithEveryStart) {
  // A pattern whose matches begin with one of a few literals, a non-ASCII one among them
  // (/\u00e9(t)/, /x|\u00e9t/), scans UTF-16 units for them, not for their UTF-8 lead bytes, which
  // characters of a block share (\u00df, \u00ef, \u00c9); four literals, an empty alternative or
  // a loop first keep the byte scan. Behind a lookahead that always holds, the same pattern tries
  // every start. Both answer alike from every start, with lone surrogates and pairs among the
  // units, with and without i.
  const char* const patterns[] = {"\\u00e9(t)",        "(\\u00e9)t?",         "\\u00e9\\u00e9",
                                  "\\u039b+\\u0391",    "\\ud800",             "\\u00e9|t",
                                  "x|\\u00e9t",         "(\\u00e9)|(\\u039b)x", "(?:\\u00e9|\\u00c9)t|\\u00df",
                                  "\\u00e9|\\u00df|\\u00ef|t", "(?:|\\u00e9)t",      "\\u00e9*t|\\u00df"};
  const char* const pieces[] = {"\xC3\xA9", "\xC3\x9F", "\xC3\xAF", "\xC3\x89", "t", "x", " ", "\xCE\x9B",
                                "\xCE\x91", "\xED\xA0\x80", "\xF0\x9F\x98\x80"};
  uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (const char* pattern : patterns) {
    for (const char* letters : {"", "i"}) {
      const uint8_t flags = kallix::Flags::byte_of_letters(letters);
      const Regex scanned = compile(pattern, flags);
      const Regex every = compile(std::string("(?=[^]?)") + pattern, flags);
      for (int round = 0; round < 40; ++round) {
        std::string mixed;
        const size_t length = next() % 16;
        for (size_t i = 0; i < length; ++i) mixed += pieces[next() % (sizeof pieces / sizeof pieces[0])];
        for (size_t start = 0; start <= utf16(mixed).size() + 1; ++start) {
          EXPECT_EQ(show(exec16(scanned, mixed, start)), show(exec16(every, mixed, start)))
              << pattern << " /" << letters << " on " << mixed << " from " << start;
        }
      }
    }
  }
}

TEST(KallixExec, LeadingRunSkipAgreesWithEveryStart) {
  // After a failed attempt from a leading unbounded run, the scan skips to the run's reach, also
  // when the run sits in capture groups that open first; a back-reference could read the group
  // the skip changes, so a program with one keeps trying every start. Behind a lookahead that
  // always holds, each pattern tries every start: both answer alike, captures included.
  struct Case {
    const char* pattern;
    bool skips;
  };
  const Case cases[] = {
      {"(\\w+) (o|x)", true}, {"((a+))b", true},  {"(\\w*)x", true},       {"(a+?)b", true},
      {"(?<n>[ab]+)o", true},  {"(\\w+) \\1", false}, {"(a+)(?=(\\1))b", false}, {"(\\w)(\\w+) ", false},
  };
  const char alphabet[] = {'a', 'b', 'o', 'x', ' ', '-'};
  uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (const Case& c : cases) {
    const Regex skipping = compile(c.pattern);
    EXPECT_EQ(skipping.program().leading_run, c.skips) << c.pattern;
    const Regex every = compile(std::string("(?=[^]?)") + c.pattern);
    EXPECT_FALSE(every.program().leading_run) << c.pattern;
    for (int round = 0; round < 60; ++round) {
      std::string ascii, mixed;
      const size_t length = next() % 20;
      for (size_t i = 0; i < length; ++i) {
        const char ch = alphabet[next() % sizeof alphabet];
        ascii += ch;
        if (next() % 5 == 0) mixed += "\xC3\xA9";
        mixed += ch;
      }
      for (size_t start = 0; start <= ascii.size(); ++start) {
        EXPECT_EQ(show(exec8(skipping, ascii, start)), show(exec8(every, ascii, start))) << c.pattern << " on " << ascii;
      }
      for (size_t start = 0; start <= utf16(mixed).size(); ++start) {
        EXPECT_EQ(show(exec16(skipping, mixed, start)), show(exec16(every, mixed, start)))
            << c.pattern << " on " << mixed;
      }
    }
  }
}

// Random subjects over a small alphabet, ASCII and with an "é" mixed in (UTF-8 text).
std::vector<std::pair<std::string, std::string>> mixed_subjects(const char* alphabet, uint32_t seed, int rounds) {
  const size_t letters = std::strlen(alphabet);
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  std::vector<std::pair<std::string, std::string>> out;
  for (int round = 0; round < rounds; ++round) {
    std::string ascii, mixed;
    const size_t length = next() % 16;
    for (size_t i = 0; i < length; ++i) {
      const char ch = alphabet[next() % letters];
      ascii += ch;
      if (next() % 5 == 0) mixed += "\xC3\xA9";
      mixed += ch;
    }
    out.emplace_back(ascii, mixed);
  }
  return out;
}

// Every start of each subject: captures included, both programs answer alike.
void expect_same_matches(const Regex& a, const Regex& b, const std::string& what, const char* alphabet) {
  for (const auto& [ascii, mixed] : mixed_subjects(alphabet, 4242, 50)) {
    for (size_t start = 0; start <= ascii.size(); ++start) {
      EXPECT_EQ(show(exec8(a, ascii, start)), show(exec8(b, ascii, start))) << what << " on " << ascii;
    }
    for (size_t start = 0; start <= utf16(mixed).size(); ++start) {
      EXPECT_EQ(show(exec16(a, mixed, start)), show(exec16(b, mixed, start))) << what << " on " << mixed;
    }
  }
}

TEST(KallixExec, AlternativeGuardsAgreeWithUnguardedAlternatives) {
  // An Alt whose primary branch must first read one of a set of ASCII characters skips that
  // branch when the next character is another ASCII one or the end. The same program with its
  // guards removed answers alike from every start. `guards`: how many Alts get one.
  struct Case {
    const char* pattern;
    uint8_t flags;
    size_t guards;
  };
  const Case cases[] = {
      {"(\\s+)|(\\d+)|([a-c]+)|(.)", 0, 3},
      {"(?:|a)b|c", 0, 2},        // an empty branch: what follows the group comes first
      {"x*y|z", 0, 1},            // a run that may be empty: its character or what follows
      {"(?:ab)*c|a", 0, 1},       // a loop that may be skipped
      {"(?:ab)+|b", 0, 1},        // a loop entered at least once
      {"\\b(?:ab|ba)\\b|a", 0, 2},
      {"^(?:a|b)$", 0x04, 1},     // assertions read nothing and only narrow
      {"(a|ab)(c|bcd)(d*)", 0, 2},
      {"[^a]|a", 0, 1},
      {"(?:A|b)c|d", 0x02, 2},    // case-insensitive letters are sets
      {"\u00e9|e|y", 0x10, 2},    // a non-ASCII first character matches no ASCII one
      {"(?<=a|b)c|(?<!x|y)b", 0, 2},  // bodies read backwards keep theirs unused
      {"a|(?=b)|c", 0, 1},        // a lookahead may read nothing: no guard
      {"(a)|\\1b|a", 0, 1},        // nor a back-reference
      {"a|b*", 0, 1},
  };
  for (const Case& c : cases) {
    const Regex guarded = compile(c.pattern, c.flags);
    Regex unguarded = compile(c.pattern, c.flags);
    // The compiled program is not shared yet: strip its guards in place.
    Program& bare = const_cast<Program&>(unguarded.program());
    size_t guards = 0;
    for (Insn& in : bare.insns) {
      if (in.op != Op::Alt) continue;
      guards += in.b != 0;
      in.b = 0;
    }
    EXPECT_EQ(guards, c.guards) << c.pattern << "\n" << guarded.program().listing();
    expect_same_matches(guarded, unguarded, c.pattern, "abcdxyAB 1-");
  }
}

TEST(KallixExec, StartHintsPastAssertionsAndOptionalItemsAgreeWithEveryStart) {
  // Assertions read nothing and an item that may match nothing joins what follows it, so these
  // patterns get a hint of first characters; behind [^]{0} every character may begin a match.
  struct Case {
    const char* pattern;
    uint8_t flags;
  };
  const Case cases[] = {
      {"\\r?\\n", 0},   {"\\b[a-z]{2,}\\b", 0}, {"(?:ab)*c", 0}, {"x?y", 0},     {"^a|b", 0},
      {"^a|b", 0x04},   {"a?b?c", 0},           {"\\bx|y?z", 0}, {"(a)?(b)?c", 0}, {"$\\n?a", 0x04},
      {"\\B(?:x|y)?a", 0x02},
  };
  for (const Case& c : cases) {
    const Regex hinted = compile(c.pattern, c.flags);
    EXPECT_NE(hinted.program().start_hint.kind, StartHintKind::AnyStart) << c.pattern;
    const Regex every = compile(std::string("[^]{0}") + c.pattern, c.flags);
    expect_same_matches(hinted, every, c.pattern, "abcxyzAB \r\n-");
  }
}

TEST(KallixExec, GreedyRunBeforeALiteralAgreesWithCharacterByCharacter) {
  // A greedy run followed by a literal (behind group bounds) gives back the ends where another
  // character follows together; behind a lookahead that always holds, it gives back one at a time.
  const char* patterns[] = {"\\w+a", "(\\w+)b", "a[^x]*?x|\\S+(b)c", "(?:\\w{2,5})a", "(.*)a(\\w*)b", "[ab]+(?:)c"};
  for (const char* pattern : patterns) {
    // The lookahead goes before each literal letter outside classes.
    const std::string plain = pattern;
    std::string stepped;
    bool in_class = false;
    for (char ch : plain) {
      if (ch == '[') in_class = true;
      if (ch == ']') in_class = false;
      if (!in_class && (ch == 'a' || ch == 'b' || ch == 'c' || ch == 'x')) stepped += "(?=[^]?)";
      stepped += ch;
    }
    expect_same_matches(compile(pattern), compile(stepped), pattern, "abcx ab-");
  }
}

TEST(KallixExec, MatchStartedFromAPollGetsItsOwnMemory) {
  // A poll that runs another match while the first is running: each call keeps its own stack,
  // captures and loop counts, and both answer as they would alone.
  const Regex outer = compile("(a|b)*c");
  const Regex inner = compile("(x)(y)?z");
  std::string subject(20000, 'a');
  subject += 'c';
  int polls = 0;
  std::string inner_result;
  ExecBudget b = ExecBudget::script_default();
  b.poll_interval = 1024;
  b.poll = [&] {
    if (++polls == 1) inner_result = show(exec8(inner, "wxz"));
    return false;
  };
  EXPECT_EQ(show(exec8(outer, subject, 0, false, b)), "0..20001 19999..20000");
  EXPECT_GT(polls, 0);
  EXPECT_EQ(inner_result, "1..3 1..2 -");
  EXPECT_EQ(show(exec8(inner, "xyz")), "0..3 0..1 1..2");
}

TEST(KallixExec, ReplaceFindEscape) {
  EXPECT_EQ(compile("").replace_all("ab", "-"), "-a-b-");
  EXPECT_EQ(compile("(b)").replace_all("abc", "[$10]"), "a[]c");
  EXPECT_EQ(compile("(b)").replace_all("abc", "[$0$1$$]"), "a[bb$]c");
  EXPECT_EQ(compile("(b)").replace_all("abc", "[${x"), "a[${xc");
  EXPECT_EQ(compile("(?<x>b)").replace_all("abc", "[${x}$x]"), "a[b$x]c");
  EXPECT_EQ(compile("(b)").replace_all("abc", "[$"), "a[$c");
  EXPECT_EQ(compile("b").replace("abcb", "-"), "a-cb");
  EXPECT_EQ(compile("\xC3\xA9").replace_all("\xC3\xA9t\xC3\xA9", "e"), "ete");
  EXPECT_EQ(compile("").replace_all("\xC3\xA9", "-"), "-\xC3\xA9-");
  EXPECT_EQ(escape("a.b-c"), "a\\.b-c");
  EXPECT_EQ(escape("$()*+.?[\\]^{|}/-"), "\\$\\(\\)\\*\\+\\.\\?\\[\\\\\\]\\^\\{\\|\\}/-");
  auto m = compile("c").find_ascii("abc");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->range, (MatchRange{2, 3}));
  EXPECT_EQ(compile("x").find("abc"), std::nullopt);
  EXPECT_EQ(Regex::from_text("\xF0\x9F\x98\x80+")->find_all("\xF0\x9F\x98\x80\xF0\x9F\x98\x80").size(), 1u);
  EXPECT_EQ(Flags::from_byte(0xFF).text(), "misuv");
  EXPECT_EQ(Flags::from_byte(0).text(), "");
}


TEST(KallixExec, WholeRunSearchAgreesWithTheExecutor) {
  // A program that is one greedy unbounded run of a single-character matcher is searched without
  // the executor; behind a lookahead that always holds, the same pattern runs on the executor.
  // Both answer alike from every start, sticky or not, on one-byte, UTF-16 and paired input.
  struct Case {
    const char* pattern;
    uint8_t flags;
    uint64_t least;  // 0: not a whole run
  };
  const Case cases[] = {
      {"\\s+", 0, 1},       {"[ .]+", 0, 1},     {"a+", 0x02, 1},        {"\\s{2,}", 0, 2},  {"[^a-z]+", 0, 1},
      {"[^x]+", 0x10, 1},   {"\\S{3,}", 0, 3},   {"[\\u00e9 ]+", 0, 1},   {".+", 0x08, 1},    {"(\\s+)", 0, 0},
      {"\\s+?", 0, 0},      {"\\s{1,3}", 0, 0},  {"\\s+x", 0, 0},        {"x\\s+", 0, 0},    {"^\\s+", 0, 0},
      {"\\s*", 0, 0},       {"a\\s+", 0, 0},
  };
  const char* const pieces[] = {"a", "x", "A", " ", " ", ".", "-", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xED\xA0\x80"};
  uint32_t seed = 4242;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (const Case& c : cases) {
    const Regex run = compile(c.pattern, c.flags);
    EXPECT_EQ(run.program().whole_run_min, c.least) << c.pattern;
    const Regex every = compile(std::string("(?=[^]?)") + c.pattern, c.flags);
    EXPECT_EQ(every.program().whole_run_min, 0u) << c.pattern;
    for (int round = 0; round < 40; ++round) {
      std::string ascii, mixed;
      const size_t length = next() % 24;
      for (size_t i = 0; i < length; ++i) {
        const size_t k = next() % (sizeof pieces / sizeof pieces[0]);
        if (k < 7) ascii += pieces[k];
        mixed += pieces[k];
      }
      for (size_t start = 0; start <= ascii.size(); ++start) {
        for (bool sticky : {false, true}) {
          EXPECT_EQ(show(exec8(run, ascii, start, sticky)), show(exec8(every, ascii, start, sticky)))
              << c.pattern << " on " << ascii << " from " << start;
        }
      }
      for (size_t start = 0; start <= utf16(mixed).size(); ++start) {
        for (bool sticky : {false, true}) {
          EXPECT_EQ(show(exec16(run, mixed, start, sticky)), show(exec16(every, mixed, start, sticky)))
              << c.pattern << " on " << mixed << " from " << start;
        }
      }
    }
  }
}

TEST(KallixExec, SuccessiveWholeRunsAreSuccessiveRuns) {
  // A runner's batch of whole runs gives the matches that run_* calls from each match's end give,
  // up to the count asked for, and stops where such a run stops.
  const char* const patterns[] = {"\\s+", "[ .]{2,}", "a+", "[^x]+"};
  const std::string subjects[] = {"", "a", "  a  b . c..d   ", "xxxx", "aa a\xC3\xA9" "a  aaa", std::string(300, ' ') + "q"};
  for (const char* pattern : patterns) {
    for (uint8_t flags : {uint8_t{0}, uint8_t{0x10}}) {
      const Regex re = compile(pattern, flags);
      ASSERT_TRUE(Runner(re).whole_run()) << pattern;
      for (const std::string& s : subjects) {
        const std::vector<uint16_t> u = utf16(s);
        for (size_t most : {size_t{1}, size_t{2}, size_t{100}}) {
          Runner one(re), batch(re);
          std::vector<uint32_t> expected, got;
          ExecResult last;
          size_t at = 0;
          for (size_t k = 0; k < most; ++k) {
            last = one.run_utf16(u.data(), u.size(), at, false, ExecBudget::script_default(), expected);
            if (!last.matched()) break;
            at = expected.back();
          }
          const ExecResult r = batch.whole_runs_utf16(u.data(), u.size(), 0, ExecBudget::script_default(), most, got);
          EXPECT_EQ(got, expected) << pattern << " on " << s << " most " << most;
          EXPECT_EQ(r.matched(), last.matched()) << pattern << " on " << s;
        }
      }
    }
  }
  // A run that stops ends the batch with that stop, after the matches before it.
  ExecBudget few = ExecBudget::script_default();
  few.max_steps = 20;
  const std::string text = "a b" + std::string(5000, ' ') + "c";
  std::vector<uint32_t> got;
  const ExecResult r = Runner(compile("\\s+")).whole_runs_ascii(reinterpret_cast<const uint8_t*>(text.data()),
                                                                 text.size(), 0, few, 10, got);
  EXPECT_TRUE(r.stopped());
  EXPECT_EQ(got, (std::vector<uint32_t>{1, 2}));
}

TEST(KallixExec, WholeRunSearchKeepsTheBudget) {
  // A long skip and a long run are charged as the executor charges them: a small step budget
  // stops both, and a poll that asks to stop ends the search of a long skip and of a long run.
  std::string spaces(1000000, ' '), letters(1000000, 'a');
  ExecBudget few = ExecBudget::script_default();
  few.max_steps = 1000;
  EXPECT_EQ(show(exec8(compile("\\s+"), letters + " ", 0, false, few)), "stop:StepLimit");
  EXPECT_EQ(show(exec8(compile("\\s+"), spaces, 0, false, few)), "stop:StepLimit");
  for (const std::string& subject : {"b" + letters, letters + "b" + letters}) {
    int polls = 0;
    ExecBudget polled = ExecBudget::script_default();
    polled.poll = [&] { return ++polls > 0; };
    EXPECT_EQ(show(exec8(compile("a+"), subject, 1, false, polled)), "stop:Interrupted");
    EXPECT_EQ(show(exec8(compile("(?=[^]?)a+"), subject, 1, false, polled)), "stop:Interrupted");
  }
  EXPECT_EQ(show(exec8(compile("a+"), "b" + letters)), "1..1000001");
}

}  // namespace
}  // namespace kallix
