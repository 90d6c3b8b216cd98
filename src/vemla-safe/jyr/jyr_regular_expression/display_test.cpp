// The printer writes trees back as pattern text that reads back to an equal tree; the feature
// check finds the four marked features.
#include <gtest/gtest.h>

#include "vemla-safe/jyr/jyr_regular_expression/display.h"
#include "vemla-safe/jyr/jyr_regular_expression/support.h"
#include "vemla-safe/jyr/jyr_regular_expression/test_support.h"

namespace jyr_regular_expression {
namespace {

ParseResult parse_for_display(std::string_view pattern, std::string_view flags) {
  Input in;
  in.pattern = pattern;
  // Empty flags leave the field unset instead of setting it to an empty text.
  if (!flags.empty()) in.flags = flags;
  return LiteralParser::parse(in);
}

TEST(Printer, WritesEachNodeAsPatternText) {
  struct Case {
    const char* pattern;
    const char* flags;
    // An empty text marks a pattern that the parser must refuse.
    const char* printed;
  };
  const Case cases[] = {
      {"a{2,}", "", "a{2,}"},
      {"a{1,1}", "", "a{1}"},
      {"a{0,0}", "", "a{0}"},
      {"a{0,}b{1,}c{0,1}", "", "a*b+c?"},
      {"a*?b+?c??d{2,3}?", "", "a*?b+?c??d{2,3}?"},
      {"\\p{General_Category=Letter}\\p{Letter}", "u", "\\p{Letter}\\p{Letter}"},
      {"\\p{gc=Lu}", "u", "\\p{gc=Lu}"},
      {"\\p{Script=Greek}\\P{sc=Grek}\\p{ASCII}", "u", "\\p{Script=Greek}\\P{sc=Grek}\\p{ASCII}"},
      {"\xF0\x9F\x98\x80", "", "\xF0\x9F\x98\x80"},
      {"\\u0041\\u{1F600}", "u", "\\u0041\\u{1F600}"},
      {"\\u{41}", "u", "\\u0041"},
      {"[\\q{\xF0\x9F\x98\x80}]", "v", "[\\q{\xF0\x9F\x98\x80}]"},
      {"(?i-m:x)(?ims:x)(?:x)(?-s:x)", "", "(?i-m:x)(?ims:x)(?:x)(?-s:x)"},
      {"(?si:x)", "", "(?is:x)"},
      {"\\cI\\cJ\\cM\\cY\\ca", "", "\\cI\\cJ\\cM\\cY\\cA"},
      {"[\\c1\\c_]", "", "[\\cQ\\c_]"},
      {"\\x0a\\0\\1\\12\\123", "", "\\x0A\\0\\1\\12\\123"},
      {"\\8\\/\\-", "", "\\8\\/\\-"},
      {"[\\b\\-\\t]", "u", "[\\b\\-\\t]"},
      {"[^a-z\\d\\p{L}]", "u", "[^a-z\\d\\p{L}]"},
      {"[[a-z]--[aeiou]&&]", "v", ""},
      {"[[a-z]--[aeiou]]", "v", "[[a-z]--[aeiou]]"},
      {"[\\w&&\\d]", "v", "[\\w&&\\d]"},
      {"^$\\b\\B(?=a)(?!b)(?<=c)(?<!d).", "", "^$\\b\\B(?=a)(?!b)(?<=c)(?<!d)."},
      {"(?<name>a)\\k<name>(b)\\2", "", "(?<name>a)\\k<name>(b)\\2"},
      {"a|b||", "", "a|b||"},
      // Without the u flag an escaped character above U+FFFF keeps its backslash.
      {"\\\xF0\x9F\x98\x80", "", "\\\xF0\x9F\x98\x80"},
      {"[\\\xF0\x9F\x98\x80]", "", "[\\\xF0\x9F\x98\x80]"},
      // A lone surrogate cannot stand as itself in the text.
      {"\xED\xA0\xBD", "", "\\uD83D"},
      {"\\uD83D\\uDE00", "", "\\uD83D\\uDE00"},
      {"[\xF0\x9F\x98\x80-\xF0\x9F\x98\x81]", "u", "[\xF0\x9F\x98\x80-\xF0\x9F\x98\x81]"},
  };
  for (const Case& c : cases) {
    auto r = parse_for_display(c.pattern, c.flags);
    // A refused pattern has no tree, so the row must end before the result is dereferenced.
    if (*c.printed == 0) {
      EXPECT_FALSE(r.ok()) << c.pattern;
      continue;
    }
    // ASSERT and not EXPECT, because the next line reads the tree.
    ASSERT_TRUE(r.ok()) << c.pattern << ": " << r.error().message();
    EXPECT_EQ(to_string(*r->pattern()), c.printed) << c.pattern;
  }
}

TEST(Printer, SurrogatePairsInClassStringsPrintEscaped) {
  // Without u a class string never holds a surrogate pair; build one by hand.
  Character lead{Span(), CharacterKind::Literal, 0xD83D};
  Character trail{Span(), CharacterKind::Literal, 0xDE00};
  Character both[] = {lead, trail};
  ClassString s{Span(), true, Slice<Character>{both, 2}};
  std::string out;
  // The same two literals would print as one character in an alternative or directly in a class;
  // the class string printer writes each on its own.
  display(s, out);
  EXPECT_EQ(out, "\\uD83D\\uDE00");
  ClassItem item;
  // The pair as the two ends of a range: joining them would lose the range, so both must print as
  // escapes around the minus.
  CharacterClassRange range{Span(), lead, trail};
  item.kind = ClassItemKind::CharacterClassRange;
  // The item only points at the range, which must stay alive until it has been displayed.
  item.range = &range;
  // display appends, so without this the second check would also see the first output.
  out.clear();
  display(item, out);
  EXPECT_EQ(out, "\\uD83D-\\uDE00");
}

TEST(Printer, KindTextsAndModifierNumbers) {
  EXPECT_EQ(text_of(BoundaryAssertionKind::NotWordBoundary), "\\B");
  EXPECT_EQ(text_of(LookAroundAssertionKind::NegativeLookbehind), "?<!");
  EXPECT_EQ(text_of(CharacterClassEscapeKind::NotWord), "\\W");
  // The bits are 1, 2 and 4, so the full set is 7, or 111 in binary.
  const Modifier ims{Modifier::kIgnoreCase | Modifier::kMultiline | Modifier::kDotAll};
  EXPECT_EQ(format_modifier(ims, NumberForm::Octal), "7");
  EXPECT_EQ(format_modifier(ims, NumberForm::Binary), "111");
  // One high bit shows that the lower zeros are kept: 4 prints as 100.
  EXPECT_EQ(format_modifier(Modifier{Modifier::kDotAll}, NumberForm::Binary), "100");
  EXPECT_EQ(format_modifier(ims, NumberForm::LowerHex), "7");
  EXPECT_EQ(format_modifier(Modifier{}, NumberForm::UpperHex), "0");
}

// Compares trees and not texts, since the printed form may differ from the source. Each pattern is
// parsed, printed, parsed again, and the two trees are compared.
TEST(Printer, RoundTripsToAnEqualTree) {
  const char* patterns[][2] = {
      {"(?:(?<a>x)|(?<a>y))\\k<a>", ""},
      {"[\\q{abc|d|}\\p{RGI_Emoji}[a-c]]", "v"},
      {"\\c_\\c[\\c_]", ""},
      {"(?=a)*(?!b){2,3}", ""},
      {"\xF0\x9F\x98\x80+[\xF0\x9F\x98\x80]", ""},
      {"a{99999999999999999999999}", ""},
      {"\\u{10FFFF}\\uDBFF\\uDFFF", "u"},
  };
  for (const auto& p : patterns) {
    auto first = parse_for_display(p[0], p[1]);
    ASSERT_TRUE(first.ok()) << p[0];
    const std::string printed = to_string(*first->pattern());
    // The flags must be those of the first parse, because escapes such as \q{...} and \p{...} have
    // their meaning only in the unicode modes.
    auto second = parse_for_display(printed, p[1]);
    ASSERT_TRUE(second.ok()) << printed;
    // Receives the comparison's account of the difference, which goes into the failure message.
    std::string why;
    EXPECT_TRUE(testing::same_tree(*first->pattern(), *second->pattern(), &why)) << p[0] << " -> " << printed << ": " << why;
  }
}

TEST(FeatureCheck, FindsMarkedFeatures) {
  struct Case {
    const char* pattern;
    const char* flags;
    // The features to look for. One that occurs in the pattern but is not marked is not reported:
    // \p{L} with only named groups marked gives false.
    UnsupportedFeatures marked;
    bool expected;
  };
  // Each set marks a single feature, so a hit can only come from that one.
  UnsupportedFeatures lookbehind;
  lookbehind.lookbehind_assertions = true;
  UnsupportedFeatures named;
  named.named_capture_groups = true;
  UnsupportedFeatures props;
  props.unicode_property_escapes = true;
  UnsupportedFeatures modifiers;
  modifiers.modifiers = true;
  // The rows also cover features nested in groups, lookarounds, quantifiers and classes, and near
  // misses: (?<x>a) opens like a lookbehind but is none, and (?:a) has no modifiers.
  const Case cases[] = {
      {"(?<=a)b", "", lookbehind, true},
      {"(?<!a)b", "", lookbehind, true},
      {"(?=a)b", "", lookbehind, false},
      {"(?<x>a)", "", lookbehind, false},
      {"(?=(?<=a))", "", lookbehind, true},
      {"((?<=a))*", "", lookbehind, true},
      {"(?<x>a)", "", named, true},
      {"(a)(?:(?<x>b))+", "", named, true},
      {"(a)", "", named, false},
      {"\\p{L}", "u", props, true},
      {"[a\\p{L}]", "u", props, true},
      {"[[\\p{L}]]", "v", props, true},
      {"[a]", "u", props, false},
      {"\\p{L}", "u", named, false},
      {"(?i:a)", "", modifiers, true},
      {"(?:a)", "", modifiers, false},
      {"(?=(?-s:a))", "", modifiers, true},
  };
  for (const Case& c : cases) {
    auto r = parse_for_display(c.pattern, c.flags);
    ASSERT_TRUE(r.ok()) << c.pattern;
    EXPECT_EQ(has_unsupported_regular_expression_pattern(*r->pattern(), c.marked), c.expected) << c.pattern;
  }
}

}  // namespace
}  // namespace jyr_regular_expression
