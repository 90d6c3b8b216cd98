// The validator against its two neighbours on the regular-expression corpus: node's verdicts
// (the oracle that wrote the corpus; deliberate differences are in an expectations file) and the
// compiler's, which must be the same for every pattern. Every accepted pattern also prints back
// to text that reads to an equal tree. The property tables agree with the compiler's lookup.
#include <gtest/gtest.h>

#include <set>

#include "vemla-safe/jyr/jyr_regular_expression/display.h"
#include "vemla-safe/jyr/jyr_regular_expression/property_names.h"
#include "vemla-safe/jyr/jyr_regular_expression/support.h"
#include "vemla-safe/jyr/jyr_regular_expression/test_support.h"
#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/corpus_reader.h"

namespace jyr_regular_expression {
namespace {

namespace kt = kallix::testing;

// Two capturing groups of one name anywhere in the pattern.
bool has_duplicate_names(const Disjunction& d, std::set<std::string_view>& seen);
// Names collect in one set for the whole walk, across alternatives and nesting levels, so
// `(?<a>x)|(?<a>y)` returns true when the second insert of `a` fails. Names are compared as
// written, with escapes undecoded. The default case ends the walk at terms that hold no
// Disjunction, since a group cannot sit inside a character class.
bool has_duplicate_names(const Term& t, std::set<std::string_view>& seen) {
  switch (t.kind) {
    case TermKind::Quantifier: return has_duplicate_names(*t.quantifier->body, seen);
    case TermKind::LookAroundAssertion: return has_duplicate_names(t.lookaround->body, seen);
    case TermKind::IgnoreGroup: return has_duplicate_names(t.ignore_group->body, seen);
    case TermKind::CapturingGroup:
      if (t.capturing_group->name && !seen.insert(*t.capturing_group->name).second) return true;
      return has_duplicate_names(t.capturing_group->body, seen);
    default: return false;
  }
}
bool has_duplicate_names(const Disjunction& d, std::set<std::string_view>& seen) {
  for (const Alternative& a : d.body) {
    for (const Term& t : a.body) {
      if (has_duplicate_names(t, seen)) return true;
    }
  }
  return false;
}

// Makes a pattern readable in a failure message: bytes outside printable ASCII become `\xNN`, so
// the two UTF-8 bytes of é print as `\xC3\xA9`. The loop variable is unsigned because a plain char
// may be negative from 0x80 up, which would print as more than two hex digits. Backslashes already
// in the pattern are not doubled.
std::string show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

TEST(Agreement, CorpusVerdictsEqualNodeAndTheCompiler) {
  std::vector<kt::CorpusCase> cases;
  std::vector<kt::Expectation> expectations;
  std::string error;
  ASSERT_TRUE(kt::read_corpus(ZW_SOURCE_DIR "/testdata/kallix/corpus.jsonl", cases, error)) << error;
  ASSERT_TRUE(kt::read_expectations(ZW_SOURCE_DIR "/testdata/jyr_regular_expression/corpus.expectations",
                                    expectations, error))
      << error;
  // Guards against a truncated corpus, which would otherwise let the loop below pass after
  // checking next to nothing.
  ASSERT_GT(cases.size(), 10000u);
  size_t accepted = 0, refused = 0, excepted = 0, failures = 0, round_trips = 0;
  for (const kt::CorpusCase& c : cases) {
    // WTF-8 can carry unpaired surrogates, which plain UTF-8 cannot. The string must stay alive
    // for the whole iteration because the tree keeps views into the pattern text.
    const std::string pattern = kt::to_wtf8(c.pattern);
    Input in;
    in.pattern = pattern;
    if (!c.flags.empty()) in.flags = c.flags;
    auto ours = LiteralParser::parse(in);
    auto compiled = kallix::Regex::from_code_points(pattern, kt::flag_byte(c.flags));
    const std::string where = "line " + std::to_string(c.line) + ": /" + show(pattern) + "/" + c.flags;
    // The increment sits behind the `&&`, so only a mismatch counts. The limit of 30 messages is
    // shared by all checks in this loop; later failures are still counted, just not described.
    if (ours.ok() != compiled.ok() && ++failures <= 30) {
      ADD_FAILURE() << where << " validator " << (ours.ok() ? "accepts" : "refuses: " + std::string(ours.error().message()))
                    << ", compiler " << (compiled.ok() ? "accepts" : "refuses: " + compiled.error().message);
    }
    if (ours.ok() != c.ok) {
      bool listed = false;
      // Feature entries can excuse only a pattern the validator accepts and node refuses, as
      // looking for the feature needs a parsed tree.
      if (ours.ok()) {
        UnsupportedFeatures modifiers;
        // Only this one feature is switched on, so an entry for modifiers does not excuse a
        // pattern for some other unsupported syntax.
        modifiers.modifiers = true;
        std::set<std::string_view> seen;
        for (const auto& e : expectations) {
          if (e.kind == "feature" && e.feature == "modifiers" &&
              has_unsupported_regular_expression_pattern(*ours->pattern(), modifiers)) {
            listed = true;
          }
          if (e.kind == "feature" && e.feature == "duplicate-names" && has_duplicate_names(ours->pattern()->body, seen)) {
            listed = true;
          }
        }
      }
      for (const auto& e : expectations) {
        // An exact entry names the validator's verdict, not node's: `accept` when the validator
        // accepts what node refuses, `reject` for the reverse. Flags must match too, with `-`
        // standing for a case that has none.
        if (e.kind == (ours.ok() ? "accept" : "reject") && e.flags == (c.flags.empty() ? "-" : c.flags) &&
            e.pattern == c.pattern) {
          listed = true;
        }
      }
      // A listed difference is tallied without failing. If the validator accepted the pattern, it
      // still goes on to the round trip below.
      if (listed) {
        ++excepted;
      } else if (++failures <= 30) {
        ADD_FAILURE() << where << " node " << (c.ok ? "accepts" : "refuses") << ", validator "
                      << (ours.ok() ? "accepts" : "refuses: " + std::string(ours.error().message()));
      }
    }
    if (!ours.ok()) {
      ++refused;
      continue;
    }
    ++accepted;
    const std::string printed = to_string(*ours->pattern());
    // Copying the input keeps the flags, without which the printed text could read differently or
    // be refused.
    Input again = in;
    again.pattern = printed;
    auto reread = LiteralParser::parse(again);
    std::string why;
    if (!reread.ok()) {
      if (++failures <= 30) ADD_FAILURE() << where << " printed as /" << show(printed) << "/ which is refused";
    } else if (!testing::same_tree(*ours->pattern(), *reread->pattern(), &why)) {
      if (++failures <= 30) ADD_FAILURE() << where << " printed as /" << show(printed) << "/, a different tree: " << why;
    } else {
      ++round_trips;
    }
  }
  EXPECT_EQ(failures, 0u);
  std::printf("corpus: %zu patterns, %zu accepted, %zu refused, %zu listed differences from node, %zu round trips\n",
              cases.size(), accepted, refused, excepted, round_trips);
}

// Both stop at the same nesting: a literal the validator accepts never fails to compile for depth.
TEST(Agreement, NestingBound) {
  auto repeat = [](size_t n, std::string_view s) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string pattern;
    uint8_t flag_byte;
    bool ok;
  };
  std::vector<Case> cases;
  // The limit is 255 levels, so each shape is tried one below it, exactly at it and one above it.
  for (size_t n : {254, 255, 256}) {
    const bool ok = n <= 255;
    cases.push_back({repeat(n, "(") + "a" + repeat(n, ")"), 0x00, ok});
    cases.push_back({repeat(n, "(?:") + "a" + repeat(n, ")"), 0x80, ok});
    cases.push_back({repeat(n, "(?=") + "a" + repeat(n, ")"), 0x10, ok});
    cases.push_back({repeat(n, "(?i:") + "a" + repeat(n, ")"), 0x00, ok});
    cases.push_back({repeat(n, "(") + "[a]" + repeat(n, ")"), 0x00, ok});
    // A class directly inside groups costs no level, but a class nested in another does. With n =
    // 255 this is 254 groups plus one nested class, which is 255 levels and accepted.
    cases.push_back({repeat(n - 1, "(") + "[[a]]" + repeat(n - 1, ")"), 0x80, ok});
    // The same rule with classes alone: the first bracket is free and the n nested ones count,
    // hence n + 1 closing brackets.
    cases.push_back({"[" + repeat(n, "[") + "a" + repeat(n + 1, "]"), 0x80, ok});
  }
  for (const Case& c : cases) {
    Input in;
    in.pattern = c.pattern;
    // The validator takes flag letters and the compiler a flag byte, so both must be derived from
    // one value to test the same mode.
    in.flags = c.flag_byte == 0x80 ? "v" : c.flag_byte == 0x10 ? "u" : "";
    // The patterns run to hundreds of characters, so the message gives the length and the first
    // eight, enough to tell the depth and shape.
    EXPECT_EQ(LiteralParser::parse(in).ok(), c.ok) << c.pattern.size() << " " << c.pattern.substr(0, 8);
    EXPECT_EQ(kallix::Regex::from_code_points(c.pattern, c.flag_byte).ok(), c.ok)
        << c.pattern.size() << " " << c.pattern.substr(0, 8);
  }
}

// Every name the validator accepts compiles, in each form that takes it; the names it leaves out
// on purpose are refused by the compiler too.
TEST(Agreement, PropertyNamesCompile) {
  namespace pn = property_names;
  // Returns true only if both sides accept, and records a failure itself when they disagree. A
  // false result without a recorded failure therefore means that both refused.
  auto both = [](const std::string& pattern, bool sets) {
    Input in;
    in.pattern = pattern;
    in.flags = sets ? "v" : "u";
    const bool ours = LiteralParser::parse(in).ok();
    const bool theirs = kallix::Regex::from_code_points(pattern, sets ? 0x80 : 0x10).ok();
    EXPECT_EQ(ours, theirs) << pattern;
    return ours && theirs;
  };
  size_t accepted = 0;
  for (std::string_view v : pn::general_category_values()) {
    const std::string name(v);
    // The bool adds one per name, not one per form, and a name counts only if all three forms
    // pass. The `&&` skips the remaining forms after the first that fails.
    accepted += both("\\p{" + name + "}", false) && both("\\p{gc=" + name + "}", false) &&
                both("\\P{General_Category=" + name + "}", false);
  }
  for (std::string_view v : pn::script_values()) {
    const std::string name(v);
    accepted += both("\\p{sc=" + name + "}", false) && both("\\p{Script_Extensions=" + name + "}", false);
  }
  for (std::string_view v : pn::binary_properties()) accepted += both("\\P{" + std::string(v) + "}", false);
  for (std::string_view v : pn::properties_of_strings()) {
    // A property of strings must be accepted in a class under `v` and refused under `u`; both
    // halves are needed for the name to count.
    accepted += both("[\\p{" + std::string(v) + "}]", true) && !both("\\p{" + std::string(v) + "}", false);
  }
  // The exact total, 529, fails if a name is refused and also if a table gains or loses an entry.
  EXPECT_EQ(accepted, 80u + 344u + 98u + 7u);
  // These cover wrong letter case, a value given to a binary property, values looked up under the
  // wrong property, and a property name that lacks its value.
  for (const char* refused : {"\\p{Hrkt}", "\\p{sc=Hrkt}", "\\p{scx=Katakana_Or_Hiragana}", "\\p{lu}",
                              "\\p{ASCII=Y}", "\\p{gc=Alpha}", "\\p{Script=L}", "\\p{Block=Basic_Latin}",
                              "\\p{ascii}", "\\p{General_Category}"}) {
    EXPECT_FALSE(both(refused, false));
  }
}

}  // namespace
}  // namespace jyr_regular_expression
