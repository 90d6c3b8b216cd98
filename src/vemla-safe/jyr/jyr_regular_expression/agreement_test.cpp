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
#include "vemla-safe/kallix/property.h"

namespace jyr_regular_expression {
namespace {

namespace kt = kallix::testing;

// Two capturing groups of one name anywhere in the pattern.
bool has_duplicate_names(const Disjunction& d, std::set<std::string_view>& seen);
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
  ASSERT_GT(cases.size(), 10000u);
  size_t accepted = 0, refused = 0, excepted = 0, failures = 0, round_trips = 0;
  for (const kt::CorpusCase& c : cases) {
    const std::string pattern = kt::to_wtf8(c.pattern);
    Input in;
    in.pattern = pattern;
    if (!c.flags.empty()) in.flags = c.flags;
    auto ours = LiteralParser::parse(in);
    auto compiled = kallix::Regex::from_code_points(pattern, kt::flag_byte(c.flags));
    const std::string where = "line " + std::to_string(c.line) + ": /" + show(pattern) + "/" + c.flags;
    if (ours.ok() != compiled.ok() && ++failures <= 30) {
      ADD_FAILURE() << where << " validator " << (ours.ok() ? "accepts" : "refuses: " + std::string(ours.error().message()))
                    << ", compiler " << (compiled.ok() ? "accepts" : "refuses: " + compiled.error().message);
    }
    if (ours.ok() != c.ok) {
      bool listed = false;
      if (ours.ok()) {
        UnsupportedFeatures modifiers;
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
        if (e.kind == (ours.ok() ? "accept" : "reject") && e.flags == (c.flags.empty() ? "-" : c.flags) &&
            e.pattern == c.pattern) {
          listed = true;
        }
      }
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

// Every name the validator accepts resolves in the compiler, and the names it refuses do not.
TEST(Agreement, PropertyNamesResolveInTheCompiler) {
  namespace pn = property_names;
  size_t checked = 0;
  for (std::string_view v : pn::general_category_values()) {
    EXPECT_TRUE(kallix::unicode_property_from_str(v, kallix::PropertyNameKind::Lone, false)) << v;
    EXPECT_TRUE(kallix::unicode_property_from_str(v, kallix::PropertyNameKind::GeneralCategory, false)) << v;
    ++checked;
  }
  for (std::string_view v : pn::script_values()) {
    EXPECT_TRUE(kallix::unicode_property_from_str(v, kallix::PropertyNameKind::Script, false)) << v;
    EXPECT_TRUE(kallix::unicode_property_from_str(v, kallix::PropertyNameKind::ScriptExtensions, false)) << v;
    ++checked;
  }
  for (std::string_view v : pn::binary_properties()) {
    EXPECT_TRUE(kallix::unicode_property_from_str(v, kallix::PropertyNameKind::Lone, false)) << v;
    ++checked;
  }
  for (std::string_view v : pn::properties_of_strings()) {
    EXPECT_TRUE(kallix::unicode_property_from_str(v, kallix::PropertyNameKind::Lone, true)) << v;
    EXPECT_FALSE(kallix::unicode_property_from_str(v, kallix::PropertyNameKind::Lone, false)) << v;
    ++checked;
  }
  EXPECT_EQ(checked, 80u + 344u + 98u + 7u);
  for (const char* name : {"General_Category", "gc", "Script", "sc", "Script_Extensions", "scx"}) {
    EXPECT_TRUE(kallix::property_name_kind(name)) << name;
  }
  // Whole patterns: both sides accept or refuse each.
  struct Case {
    const char* pattern;
    uint8_t flags;
  };
  const Case cases[] = {{"\\p{Hrkt}", 0x10},          {"\\p{sc=Hrkt}", 0x10},    {"\\p{scx=Katakana_Or_Hiragana}", 0x10},
                        {"\\p{lu}", 0x10},            {"\\p{Lu}", 0x10},         {"\\p{ASCII=Y}", 0x10},
                        {"\\p{Basic_Emoji}", 0x10},   {"\\p{Basic_Emoji}", 0x80}, {"\\p{gc=Alpha}", 0x10},
                        {"\\p{Script=Latin}", 0x10},  {"\\p{scx=Zzzz}", 0x10},   {"\\p{Any}", 0x80}};
  for (const Case& c : cases) {
    Input in;
    in.pattern = c.pattern;
    in.flags = c.flags == 0x80 ? "v" : "u";
    EXPECT_EQ(LiteralParser::parse(in).ok(), kallix::Regex::from_code_points(c.pattern, c.flags).ok()) << c.pattern;
  }
}

}  // namespace
}  // namespace jyr_regular_expression
