// Replays the differential corpus (node's RegExp as the oracle) the way the RegExp objects call
// the engine: ASCII subjects through exec_ascii, others through exec_utf16 with the start moved
// off a low surrogate under u/v, start = lastIndex for g and y, sticky for y, the script budget.
// Any difference outside the expectations file fails, and so does any stop.

#include <gtest/gtest.h>

#include <map>

#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/corpus_reader.h"

namespace kallix {
namespace {

using testing::CorpusCase;

// Makes a string printable for failure messages, unit by unit, so a surrogate pair shows as two
// escapes. The longest escape, `<U+FFFF>`, takes nine bytes with its terminator.
std::string show(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[12];
      std::snprintf(buf, sizeof buf, "<U+%04X>", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

// Modifier groups "(?i:", "(?-m:" ... outside classes.
bool has_modifiers(const std::u16string& p) {
  bool in_class = false;
  for (size_t i = 0; i < p.size(); ++i) {
    // The escaped character is skipped, so `\[` opens no class and `\(?i` is no group.
    if (p[i] == '\\') {
      ++i;
    } else if (p[i] == '[') {
      in_class = true;
    } else if (p[i] == ']') {
      in_class = false;
    } else if (!in_class && p[i] == '(' && i + 2 < p.size() && p[i + 1] == '?' &&
               (p[i + 2] == 'i' || p[i + 2] == 'm' || p[i + 2] == 's' || p[i + 2] == '-')) {
      return true;
    }
  }
  return false;
}

// Two groups "(?<name>" of one name.
bool has_duplicate_names(const std::u16string& p) {
  std::map<std::u16string, int> seen;
  // Written as a sum because `size() - 3` would wrap around for patterns shorter than three units.
  for (size_t i = 0; i + 3 < p.size(); ++i) {
    // `(?<=` and `(?<!` open lookbehinds, not named groups.
    if (p[i] == '(' && p[i + 1] == '?' && p[i + 2] == '<' && p[i + 3] != '=' && p[i + 3] != '!') {
      size_t e = p.find(u'>', i + 3);
      if (e == std::u16string::npos) continue;
      if (++seen[p.substr(i + 3, e - i - 3)] > 1) return true;
    }
  }
  return false;
}

// Gives the positions in the layout of the corpus, so the caller can compare them directly. The
// result is empty both for no match and for a stop; only a nonempty `stop` tells the two apart.
std::optional<std::vector<int64_t>> run_subject(const Regex& re, const std::string& flags, const testing::CorpusSubject& s,
                                                std::string& stop) {
  bool global = flags.find('g') != std::string::npos, sticky = flags.find('y') != std::string::npos;
  // Without g or y the search begins at 0, whatever `last_index` says.
  size_t start = (global || sticky) ? s.last_index : 0;
  ExecBudget budget = ExecBudget::script_default();
  ExecResult r;
  if (testing::is_ascii(s.subject)) {
    std::string bytes(s.subject.begin(), s.subject.end());
    r = re.exec_ascii(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), start, sticky, budget);
  } else {
    const std::u16string& u = s.subject;
    // A start between the halves of a pair moves back to the lead: for D83D DE00 with `last_index`
    // 1 the run starts at 0. The mask keeps the top six bits, which identify each half. A trail
    // unit with no lead before it is left alone.
    if (re.flags().unicode && start > 0 && start < u.size() && (u[start] & 0xFC00) == 0xDC00 &&
        (u[start - 1] & 0xFC00) == 0xD800) {
      --start;
    }
    r = re.exec_utf16(reinterpret_cast<const uint16_t*>(u.data()), u.size(), start, sticky, budget);
  }
  if (r.stopped()) stop = stop_reason_name(r.stop);
  if (!r.matched()) return std::nullopt;
  std::vector<int64_t> v{static_cast<int64_t>(r.match->range.start), static_cast<int64_t>(r.match->range.end)};
  for (const auto& c : r.match->captures) {
    // A group that took no part still fills two places, which keeps later groups at their index:
    // `/(a)|b/` on "b" gives [0,1,-1,-1].
    v.push_back(c ? static_cast<int64_t>(c->start) : -1);
    v.push_back(c ? static_cast<int64_t>(c->end) : -1);
  }
  return v;
}

std::string show_result(const std::optional<std::vector<int64_t>>& r) {
  if (!r) return "null";
  std::string s = "[";
  for (size_t i = 0; i < r->size(); ++i) s += (i ? "," : "") + std::to_string((*r)[i]);
  return s + "]";
}

// Compares in two stages: first whether both engines accept the pattern, then, where both do, the
// result for each subject.
TEST(KallixCorpus, MatchesNodeOnEveryCase) {
  std::vector<CorpusCase> cases;
  std::vector<testing::Expectation> expectations;
  std::string error;
  ASSERT_TRUE(testing::read_corpus(ZW_SOURCE_DIR "/testdata/kallix/corpus.jsonl", cases, error)) << error;
  ASSERT_TRUE(testing::read_expectations(ZW_SOURCE_DIR "/testdata/kallix/corpus.expectations", expectations, error))
      << error;
  // A truncated corpus would otherwise pass with little or nothing compared.
  ASSERT_GT(cases.size(), 1000u);
  // A feature entry excuses every difference, of either stage, in a pattern that uses that syntax.
  // Other entries excuse one kind of difference for one exact pattern and flag string, so the same
  // letters in another order do not match.
  auto excepted = [&](const CorpusCase& c, const char* kind) {
    for (auto& e : expectations) {
      if (e.kind == "feature") {
        if (e.feature == "modifiers" && has_modifiers(c.pattern)) return true;
        if (e.feature == "duplicate-names" && has_duplicate_names(c.pattern)) return true;
      } else if (e.kind == kind && e.flags == c.flags && e.pattern == c.pattern) {
        return true;
      }
    }
    return false;
  };
  size_t compared = 0, execs = 0, mismatches = 0;
  for (const CorpusCase& c : cases) {
    auto re = Regex::from_code_points(testing::to_wtf8(c.pattern), testing::flag_byte(c.flags));
    if (re.ok() != c.ok) {
      if (excepted(c, re.ok() ? "accept" : "reject")) continue;
      // The counter goes up on each mismatch but only the first 40 are printed; the check at the
      // end still sees the full number.
      if (++mismatches <= 40) {
        ADD_FAILURE() << "line " << c.line << ": /" << show(c.pattern) << "/" << c.flags << " node "
                      << (c.ok ? "accepts" : "refuses") << ", we "
                      << (re.ok() ? "accept" : "refuse: " + re.error().message);
      }
      continue;
    }
    // Agreement on a refusal counts as compared too, though there is then nothing to run.
    ++compared;
    if (!re.ok()) continue;
    for (const auto& s : c.subjects) {
      std::string stop;
      auto got = run_subject(*re, c.flags, s, stop);
      ++execs;
      // Tested before the results are compared, because a stopped run returns an empty result and
      // would pass for a correct "no match". The expectations cannot excuse a stop, and it fails
      // the test without entering `mismatches`.
      if (!stop.empty()) {
        ADD_FAILURE() << "line " << c.line << ": /" << show(c.pattern) << "/" << c.flags << " on \"" << show(s.subject)
                      << "\" stopped: " << stop;
        continue;
      }
      if (got != s.result && !excepted(c, "exec")) {
        if (++mismatches <= 40) {
          ADD_FAILURE() << "line " << c.line << ": /" << show(c.pattern) << "/" << c.flags << " on \"" << show(s.subject)
                        << "\" from " << s.last_index << ": node " << show_result(s.result) << ", we "
                        << show_result(got);
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
  std::printf("corpus: %zu patterns, %zu compared, %zu execs, %zu mismatches\n", cases.size(), compared, execs,
              mismatches);
}

}  // namespace
}  // namespace kallix

namespace kallix {
namespace {

// Under any budget the answer is the unlimited one or a stop, never another; the byte and the
// 16-bit paths agree on ASCII subjects.
TEST(KallixCorpus, BudgetsGiveTheAnswerOrAStop) {
  std::vector<CorpusCase> cases;
  std::string error;
  ASSERT_TRUE(testing::read_corpus(ZW_SOURCE_DIR "/testdata/kallix/corpus.jsonl", cases, error)) << error;
  // The last values sit around the poll interval of 4096 set below, so runs end before, at and
  // just after the first poll boundary.
  const uint64_t steps[] = {1, 2, 10, 100, 4096, 4097, 10000};
  const uint64_t stacks[] = {1, 16, 4096};
  size_t runs = 0, stops = 0, disagreements = 0;
  for (const CorpusCase& c : cases) {
    if (!c.ok) continue;
    auto re = Regex::from_code_points(testing::to_wtf8(c.pattern), testing::flag_byte(c.flags));
    if (!re.ok()) continue;
    bool sticky = c.flags.find('y') != std::string::npos;
    for (const auto& s : c.subjects) {
      const std::u16string& u = s.subject;
      // Clamped to the length and used whatever the flags are. The start need not be the one a
      // RegExp object would choose, since the runs are compared with each other and not with the
      // recorded result.
      size_t start = std::min(s.last_index, u.size());
      auto units = reinterpret_cast<const uint16_t*>(u.data());
      // The reference for all the runs on this subject; if it stopped there would be nothing to
      // compare with, so the test ends.
      ExecResult full = re->exec_utf16(units, u.size(), start, sticky, ExecBudget::unlimited());
      ASSERT_FALSE(full.stopped());
      if (testing::is_ascii(u)) {
        std::string bytes(u.begin(), u.end());
        ExecResult a = re->exec_ascii(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), start, sticky,
                                      ExecBudget::unlimited());
        // The kinds are compared first, so the matches are read only when both runs have one.
        bool same = a.kind == full.kind && (!a.matched() || (a.match->range == full.match->range &&
                                                             a.match->captures == full.match->captures));
        if (!same && ++disagreements <= 10) ADD_FAILURE() << "line " << c.line << ": exec_ascii differs from exec_utf16";
      }
      // Each subject runs under all 21 pairs of limits, so a tight step count is also tried with a
      // roomy stack and the other way round.
      for (uint64_t st : steps) {
        for (uint64_t sk : stacks) {
          ExecBudget b;
          b.max_steps = st;
          b.poll_interval = 4096;
          b.max_backtrack_entries = sk;
          ExecResult r = re->exec_utf16(units, u.size(), start, sticky, b);
          ++runs;
          // A stop is a valid outcome under any of these limits; whatever finishes must equal the
          // reference in kind, range and captures.
          if (r.stopped()) {
            ++stops;
            continue;
          }
          bool same = r.kind == full.kind && (!r.matched() || (r.match->range == full.match->range &&
                                                               r.match->captures == full.match->captures));
          // Shares its counter, and so the limit of ten messages, with the byte-path check above.
          if (!same && ++disagreements <= 10) {
            ADD_FAILURE() << "line " << c.line << ": steps " << st << ", stack " << sk << " changed the answer";
          }
        }
      }
    }
  }
  EXPECT_EQ(disagreements, 0u);
  std::printf("budgets: %zu runs, %zu stops\n", runs, stops);
}

}  // namespace
}  // namespace kallix
