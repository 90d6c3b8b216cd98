/*
 * Feeds style sheet text to parse_keyframes and compares the resulting table, mostly as flat
 * strings built by describe. The cases cover which rules are recognised, how offsets are read and
 * sorted, what an unclosed rule does, the sharing of declarations and the cost of long scans.
 */
#include "animations/keyframes.h"

#include <gtest/gtest.h>

namespace zwidget_animations {
namespace {

// A rule without keyframes gives an empty string, so "(absent)" is what tells a missing name from
// an empty rule.
std::string describe(const KeyframesTable& table, const std::string& name) {
  auto it = table.find(name);
  if (it == table.end()) return "(absent)";
  std::string s;
  for (const Keyframe& k : it->second) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", k.offset);
    s += std::string("[") + buf;
    if (k.easing) s += " ~" + k.easing->text;
    for (const auto& [p, v] : *k.declarations) s += " " + p + ":" + v;
    s += "]";
  }
  return s;
}

TEST(Keyframes, FindsRulesAndTheirBlocks) {
  struct Case {
    const char* text;
    const char* name;
    const char* want;
  };
  // Offsets are percentages over 100 and are not clamped: -10% gives -0.1 and sorts before 0%,
  // 150% gives 1.5 and sorts last. The two 50% blocks keep their source order because the sort is
  // stable.
  const Case cases[] = {
      {"@keyframes fade { from { opacity: 0 } to { opacity: 1 } }", "fade", "[0 opacity:0][1 opacity:1]"},
      {"@keyframes \"fade\" { to { opacity: 1 } }", "fade", "[1 opacity:1]"},
      {"@keyframes fade { to { opacity: 1 } } @keyframes fade { from { opacity: 0.5 } }", "fade", "[0 opacity:0.5]"},
      {"@keyframes f { 0%, 100% { color: red } 50 % { color: blue } 150% {} -10% {} }", "f",
       "[-0.1][0 color:red][0.5 color:blue][1 color:red][1.5]"},
      {"@keyframes f { { color: red } from { animation-timing-function: bogus; top: 1px } }", "f", "[0 top:1px]"},
      {"@keyframes f { from { animation-timing-function: ease-in } }", "f", "[0 ~ease-in]"},
      {"@keyframes f { to { a: 1 } from { a: 0 } 50% { a: x } 50% { a: y } }", "f", "[0 a:0][0.5 a:x][0.5 a:y][1 a:1]"},
      {".keyframes-demo { color: red }", "-demo", "(absent)"},
      {"keyframes x { to { opacity: 0 } }", "x", "[1 opacity:0]"},
      {"@KEYFRAMES Up { to { top: 0 } }", "Up", "[1 top:0]"},
      {"@-webkit-keyframes w { to { top: 0 } }", "w", "[1 top:0]"},
      {"@-moz-keyframes m { to { top: 0 } }", "m", "(absent)"},
      {"@keyframes e { }", "e", ""},
  };
  for (const auto& c : cases) {
    TimingCache cache;
    KeyframesTable table = zw::make_keyed_string_map<std::vector<Keyframe>>();
    parse_keyframes(cache, c.text, table);
    EXPECT_EQ(describe(table, c.name), c.want) << c.text;
  }
}

TEST(Keyframes, AnUnclosedRuleEndsTheScan) {
  TimingCache cache;
  KeyframesTable table = zw::make_keyed_string_map<std::vector<Keyframe>>();
  table["kept"] = {};
  // Depth goes 1 at broken's brace, 2 and back for from, then up to 3 inside c and back to 1. It
  // never reaches 0, so c is swallowed and the scan returns, keeping the entries already stored.
  parse_keyframes(cache, "@keyframes a { to { top: 0 } } @keyframes broken { from { opacity: 0 } "
                         "@keyframes c { to { top: 0 } }",
                  table);
  EXPECT_EQ(describe(table, "a"), "[1 top:0]");
  EXPECT_EQ(describe(table, "broken"), "(absent)");
  EXPECT_EQ(describe(table, "c"), "(absent)");
  EXPECT_EQ(describe(table, "kept"), "");
}

TEST(Keyframes, SelectorsOfOneBlockShareTheirDeclarations) {
  TimingCache cache;
  KeyframesTable table = zw::make_keyed_string_map<std::vector<Keyframe>>();
  parse_keyframes(cache, "@keyframes s { 0%, 50%, 100% { color: red } }", table);
  const auto& frames = table["s"];
  ASSERT_EQ(frames.size(), 3u);
  // Compares the shared pointers, not the texts: equal means one list serves both offsets.
  EXPECT_EQ(frames[0].declarations, frames[2].declarations);
}

TEST(Keyframes, RepeatedWordsScanInLinearTime) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += ".keyframes ";  // never a rule
  // The sole brace sits at the very end, so a fresh search from each word would cross all the
  // remaining text.
  text += "{";
  TimingCache cache;
  KeyframesTable table = zw::make_keyed_string_map<std::vector<Keyframe>>();
  parse_keyframes(cache, text, table);  // would take minutes with a search per word
  EXPECT_EQ(table.size(), 0u);
}

}  // namespace
}  // namespace zwidget_animations
