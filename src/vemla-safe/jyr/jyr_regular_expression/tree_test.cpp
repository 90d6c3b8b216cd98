// The shape of the trees the validator returns, the readers behind its two entries, and spans.
#include <gtest/gtest.h>

#include "vemla-safe/jyr/jyr_regular_expression/parser.h"
#include "vemla-safe/jyr/jyr_regular_expression/prescan.h"
#include "vemla-safe/jyr/jyr_regular_expression/reader.h"

namespace jyr_regular_expression {
namespace {

// Shortcuts into a successful parse: term(i, a) is term i of alternative a. They dereference the
// result and index without checks, so tests assert sizes first where a count may be off.
struct Parsed {
  ParseResult result;
  const Pattern& tree() const { return *result->pattern(); }
  const Alternative& alt(uint32_t i = 0) const { return tree().body.body[i]; }
  const Term& term(uint32_t i, uint32_t a = 0) const { return alt(a).body[i]; }
};

Parsed parse(std::string_view pattern, std::optional<std::string_view> flags = std::nullopt, uint32_t offset = 0) {
  Input in;
  in.pattern = pattern;
  in.flags = flags;
  in.pattern_span_offset = offset;
  Parsed p{LiteralParser::parse(in)};
  // The function returns a value, which rules out ASSERT_TRUE, so a failed parse is reported here
  // and the caller goes on. The inner condition asks for the error only when there is one.
  EXPECT_TRUE(p.result.ok()) << pattern << ": " << (p.result.ok() ? "" : p.result.error().message());
  return p;
}

// The tree is the one for (?:), one group with a single alternative and no terms. Its span is as
// long as those four characters, so an offset of 7 gives 7 to 11 although the text was empty.
TEST(Tree, EmptyPatternReadsAsAnEmptyIgnoreGroup) {
  const auto p = parse("", std::nullopt, 7);
  ASSERT_EQ(p.alt().body.size(), 1u);
  const Term& t = p.term(0);
  ASSERT_EQ(t.kind, TermKind::IgnoreGroup);
  EXPECT_FALSE(t.ignore_group->modifiers.has_value());
  ASSERT_EQ(t.ignore_group->body.body.size(), 1u);
  EXPECT_TRUE(t.ignore_group->body.body[0].body.empty());
  EXPECT_EQ(p.tree().span, Span(7, 11));
}

// Spans are byte positions plus the caller's offset, with an exclusive end. A trailing bar opens a
// second alternative that has no terms: its span is the zero-width point 2 after the bar, while
// the first one ends before the bar, at 1.
TEST(Tree, SpansAreShiftedByTheOffset) {
  const auto p = parse("a", std::nullopt, 10);
  EXPECT_EQ(p.tree().span, Span(10, 11));
  EXPECT_EQ(p.term(0).span(), Span(10, 11));
  const auto q = parse("a|", std::nullopt);
  ASSERT_EQ(q.tree().body.body.size(), 2u);
  EXPECT_TRUE(q.alt(1).body.empty());
  EXPECT_EQ(q.alt(1).span, Span(2, 2));
  EXPECT_EQ(q.alt(0).span, Span(0, 1));
}

// The four bytes of U+1F600 become 0xD83D and 0xDE00 without the u flag, and both terms span all
// four bytes because neither half has bytes of its own. With the flag they are one term, and an
// escaped pair is joined to the same code point. Without it the escaped pair stays two terms.
TEST(Tree, CharactersAboveTheBmpSplitWithoutUnicodeMode) {
  const std::string smile = "\xF0\x9F\x98\x80";
  const auto plain = parse(smile);
  ASSERT_EQ(plain.alt().body.size(), 2u);
  EXPECT_EQ(plain.term(0).character->value, 0xD83Du);
  EXPECT_EQ(plain.term(1).character->value, 0xDE00u);
  EXPECT_EQ(plain.term(0).character->kind, CharacterKind::Literal);
  EXPECT_EQ(plain.term(0).span(), Span(0, 4));
  EXPECT_EQ(plain.term(1).span(), Span(0, 4));
  const auto u = parse(smile, "u");
  ASSERT_EQ(u.alt().body.size(), 1u);
  EXPECT_EQ(u.term(0).character->value, 0x1F600u);
  const auto escaped = parse("\\uD83D\\uDE00", "u");
  ASSERT_EQ(escaped.alt().body.size(), 1u);
  EXPECT_EQ(escaped.term(0).character->value, 0x1F600u);
  EXPECT_EQ(escaped.term(0).character->kind, CharacterKind::UnicodeEscape);
  EXPECT_EQ(parse("\\uD83D\\uDE00").alt().body.size(), 2u);
  EXPECT_EQ(parse("\\u{00000041}", "u").term(0).character->value, 0x41u);
}

TEST(Tree, NamesKeepTheirWrittenText) {
  const auto p = parse("(?<a>x)\\k<a>");
  ASSERT_EQ(p.term(0).kind, TermKind::CapturingGroup);
  EXPECT_EQ(p.term(0).capturing_group->name, std::optional<std::string_view>("a"));
  ASSERT_EQ(p.term(1).kind, TermKind::NamedReference);
  EXPECT_EQ(p.term(1).named_reference->name, "a");
  EXPECT_EQ(p.term(1).span(), Span(7, 12));
  EXPECT_EQ(parse("(?<\\u0061>x)").term(0).capturing_group->name, std::optional<std::string_view>("\\u0061"));
}

// A lone value such as L is filed under General_Category, whereas a name that was written out
// stays as written, gc included. A binary property like ASCII has a name and no value. The span
// runs from the backslash through the closing brace.
TEST(Tree, PropertyEscapesNameAndValue) {
  struct Case {
    const char* pattern;
    const char* name;
    std::optional<std::string_view> value;
  };
  const Case cases[] = {
      {"\\p{L}", "General_Category", "L"},
      {"\\p{gc=Lu}", "gc", "Lu"},
      {"\\p{Script=Latin}", "Script", "Latin"},
      {"\\p{ASCII}", "ASCII", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto p = parse(c.pattern, "u");
    ASSERT_EQ(p.term(0).kind, TermKind::UnicodePropertyEscape) << c.pattern;
    EXPECT_EQ(p.term(0).property->name, c.name);
    EXPECT_EQ(p.term(0).property->value, c.value);
    EXPECT_EQ(p.term(0).span(), Span(0, static_cast<uint32_t>(std::string_view(c.pattern).size())));
  }
  // Whether a class may match strings depends on its operator. An intersection needs both operands
  // to be able to, so &&a clears the flag. A subtraction can only take away from its left operand,
  // so \q{ab} keeps it set.
  const auto s = parse("[\\p{RGI_Emoji}&&\\q{ab}]", "v");
  EXPECT_TRUE(s.term(0).character_class->may_contain_strings);
  EXPECT_EQ(s.term(0).character_class->kind, CharacterClassContentsKind::Intersection);
  EXPECT_FALSE(parse("[\\p{RGI_Emoji}&&a]", "v").term(0).character_class->may_contain_strings);
  EXPECT_TRUE(parse("[\\q{ab}--a]", "v").term(0).character_class->may_contain_strings);
}

// Each row names a pattern, the term to look at and what it should be. A digit escape is a
// reference only if enough groups exist: (a)\2 has one group, so \2 is octal 2. In \477 the
// leading 4 allows two digits, 4 * 8 + 7 = 39, and the 7 is a term of its own. Incomplete escapes
// fall back: \x4 is an x and then a 4, and a bare \c is a backslash and then a c.
TEST(Tree, EscapesWithoutUnicodeMode) {
  struct Case {
    const char* pattern;
    uint32_t term;
    CharacterKind kind;
    uint32_t value;
  };
  const Case cases[] = {
      {"(a)\\2", 1, CharacterKind::Octal1, 2},
      {"\\8", 0, CharacterKind::IdentityEscape, '8'},
      {"\\477", 0, CharacterKind::Octal2, 39},
      {"\\477", 1, CharacterKind::Literal, '7'},
      {"\\377", 0, CharacterKind::Octal3, 255},
      {"\\08", 0, CharacterKind::Octal1, 0},
      {"\\0", 0, CharacterKind::NullEscape, 0},
      {"\\cJ", 0, CharacterKind::ControlLetter, 10},
      {"\\c", 0, CharacterKind::Literal, '\\'},
      {"\\c", 1, CharacterKind::Literal, 'c'},
      {"\\x4A", 0, CharacterKind::HexEscape, 0x4A},
      {"\\x4", 0, CharacterKind::IdentityEscape, 'x'},
      {"\\u004", 0, CharacterKind::IdentityEscape, 'u'},
      {"\\t", 0, CharacterKind::SingleEscape, 9},
  };
  for (const Case& c : cases) {
    const auto p = parse(c.pattern);
    // Guards the indexing below, as a pattern split into fewer terms than expected would otherwise
    // be read out of range.
    ASSERT_GT(p.alt().body.size(), c.term) << c.pattern;
    const Term& t = p.term(c.term);
    ASSERT_EQ(t.kind, TermKind::Character) << c.pattern;
    EXPECT_EQ(t.character->kind, c.kind) << c.pattern;
    EXPECT_EQ(t.character->value, c.value) << c.pattern;
  }
  EXPECT_EQ(parse("(a)\\1").term(1).kind, TermKind::IndexedReference);
  // With no named group in the pattern and no unicode mode, \k is just an escaped k and the rest
  // are plain characters.
  EXPECT_EQ(parse("\\k<a>").term(0).character->kind, CharacterKind::IdentityEscape);
  // The first question mark is the quantifier, 0 to 1, and the second makes it lazy. Both belong
  // to the span.
  const auto lazy = parse("a??");
  ASSERT_EQ(lazy.term(0).kind, TermKind::Quantifier);
  EXPECT_EQ(lazy.term(0).quantifier->min, 0u);
  EXPECT_EQ(lazy.term(0).quantifier->max, std::optional<uint64_t>(1));
  EXPECT_FALSE(lazy.term(0).quantifier->greedy);
  EXPECT_EQ(lazy.term(0).span(), Span(0, 3));
  // Bounds saturate rather than wrap.
  EXPECT_EQ(parse("a{123456789012345678901234}").term(0).quantifier->min, UINT64_MAX);
}

// A hyphen makes a range only between two single characters. In [a-] it is last, which leaves two
// items, and in [\d-z] the left side is a class escape, which leaves three.
TEST(Tree, ClassContents) {
  const auto a = parse("[a-]");
  EXPECT_EQ(a.term(0).character_class->body.size(), 2u);
  const auto d = parse("[\\d-z]");
  EXPECT_EQ(d.term(0).character_class->body.size(), 3u);
  const auto c = parse("[\\cA]");
  ASSERT_EQ(c.term(0).character_class->body.size(), 1u);
  EXPECT_EQ(c.term(0).character_class->body[0].character->kind, CharacterKind::ControlLetter);
  const auto c1 = parse("[\\c1]");
  // Inside a class a digit may follow \c, and the value is the character modulo 32: 49 % 32 = 17.
  EXPECT_EQ(c1.term(0).character_class->body[0].character->value, uint32_t{'1' % 32});
  const auto cdash = parse("[\\c-]");
  // A hyphen is no control letter, so the backslash, the c and the hyphen are three separate
  // items.
  EXPECT_EQ(cdash.term(0).character_class->body.size(), 3u);
  const auto b = parse("[\\b]");
  EXPECT_EQ(b.term(0).character_class->body[0].character->value, 8u);
  const auto dash = parse("[\\-]");
  EXPECT_EQ(dash.term(0).character_class->body[0].character->kind, CharacterKind::IdentityEscape);
  // The same \- changes kind with the flag, from an identity escape to a single escape.
  const auto udash = parse("[\\-]", "u");
  EXPECT_EQ(udash.term(0).character_class->body[0].character->kind, CharacterKind::SingleEscape);
  const auto range = parse("[a-z]", std::nullopt, 4);
  ASSERT_EQ(range.term(0).character_class->body[0].kind, ClassItemKind::CharacterClassRange);
  EXPECT_EQ(range.term(0).character_class->body[0].range->span, Span(5, 8));
  // The string a is one character long, so it does not count as a string, but the empty one after
  // the bar does. That one sits at 6, directly before the closing brace, and the whole \q{a|}
  // spans 1 to 7.
  const auto q = parse("[\\q{a|}]", "v");
  const ClassStringDisjunction& sd = *q.term(0).character_class->body[0].strings;
  ASSERT_EQ(sd.body.size(), 2u);
  EXPECT_FALSE(sd.body[0].may_contain_strings);
  EXPECT_TRUE(sd.body[1].may_contain_strings);
  EXPECT_EQ(sd.body[1].span, Span(6, 6));
  EXPECT_EQ(sd.span, Span(1, 7));
}

// Count and names are separate: three named groups with b used twice give a count of 3 but names b
// and a, in order of first appearance. Lookbehinds also begin with (?< and must not count, nor may
// parentheses that are escaped or inside a class. An unfinished (?<a still counts as a group but
// adds no name.
TEST(Prescan, CountsGroupsAndCollectsNames) {
  struct Case {
    const char* pattern;
    uint64_t count;
    std::vector<std::string_view> names;
  };
  const Case cases[] = {
      {"(a)(b)\\2", 2, {}},
      {"(?:a)(?=b)(?!c)(?<=d)(?<!e)", 0, {}},
      {"(?<n>a)", 1, {"n"}},
      {"(?i:a)(b)", 1, {}},
      {"[(]\\(", 0, {}},
      {"(?<b>x)|(?<a>y)|(?<b>z)", 3, {"b", "a"}},
      {"(?<a", 1, {}},
  };
  for (const Case& c : cases) {
    Reader r = Reader::plain(c.pattern, false);
    const PrescanResult p = prescan_groups(r);
    EXPECT_EQ(p.capture_count, c.count) << c.pattern;
    EXPECT_EQ(p.names, c.names) << c.pattern;
    // The repeated b is in different alternatives, which cannot both take part in a match, so it
    // is no conflict.
    EXPECT_FALSE(p.conflict.has_value()) << c.pattern;
  }
}

// The text is one byte for a and four for the character after it. Without unicode mode that makes
// three units, the last two both spanning 1 to 5, and with it two.
TEST(Reader, UnitsAndLiteralSources) {
  Reader plain = Reader::plain("a\xF0\x9F\x98\x80", false);
  ASSERT_EQ(plain.units().size(), 3u);
  EXPECT_EQ(plain.units()[1].start, 1u);
  EXPECT_EQ(plain.units()[2].end, 5u);
  EXPECT_EQ(Reader::plain("a\xF0\x9F\x98\x80", true).units().size(), 2u);
  // A lone surrogate in its three-byte form reads as itself.
  Reader wtf8 = Reader::plain("\xED\xA0\xBD", true);
  ASSERT_EQ(wtf8.units().size(), 1u);
  EXPECT_EQ(wtf8.units()[0].value, 0xD83Du);

  struct Case {
    const char* source;
    bool ok;
    std::vector<uint32_t> values;
  };
  const Case cases[] = {
      {"'a'", true, {'a'}},
      {"\"\\x41\"", true, {0x41}},
      {"'\\u{1F600}'", true, {0xD83D, 0xDE00}},
      {"'\\101\\8\\0'", true, {0101, '8', 0}},
      {"'\\08'", true, {0, '8'}},
      {"'a\\\r\nb'", true, {'a', '\n', 'b'}},
      {"`a\nb`", true, {'a', '\n', 'b'}},
      {"`\\1\\01`", true, {'1', '1'}},
      {"'a", false, {}},
      {"'a'b", false, {}},
      {"'a\nb'", false, {}},
      {"'\\x4'", false, {}},
      {"'\\u{110000}'", false, {}},
      {"`${a}`", false, {}},
      {"a", false, {}},
  };
  for (const Case& c : cases) {
    Reader r;
    ASSERT_EQ(Reader::literal(c.source, false, r), c.ok) << c.source;
    if (!c.ok) continue;
    std::vector<uint32_t> values;
    for (const Unit& u : r.units()) values.push_back(u.value);
    EXPECT_EQ(values, c.values) << c.source;
    // No unit has been consumed yet, so the offset is still the position after the opening quote.
    EXPECT_EQ(r.offset(), 1u);
  }
}

// One Input is reused throughout, so a field keeps its last value until it is set again, the flags
// included. Spans count bytes of the quoted source: with an offset of 20 the quote is at 20 and
// the a at 21.
TEST(ConstructorParser, ReadsStringLiteralSources) {
  Input in;
  in.pattern = "'a'";
  in.pattern_span_offset = 20;
  auto r = ConstructorParser::parse(in);
  ASSERT_TRUE(r.ok());
  const Term& t = r->pattern()->body.body[0].body[0];
  EXPECT_EQ(t.character->value, uint32_t{'a'});
  EXPECT_EQ(t.span(), Span(21, 22));
  EXPECT_EQ(r->pattern()->span, Span(21, 22));

  in.pattern = "'\\x41'";
  auto h = ConstructorParser::parse(in);
  ASSERT_TRUE(h.ok());
  const Character& c = *h->pattern()->body.body[0].body[0].character;
  // The escape was resolved by the reader, yet the tree still knows it was written as one: the
  // kind is HexEscape and the span covers all four bytes.
  EXPECT_EQ(c.kind, CharacterKind::HexEscape);
  EXPECT_EQ(c.value, 0x41u);
  EXPECT_EQ(c.span, Span(21, 25));

  in.pattern = "'a";
  auto bad = ConstructorParser::parse(in);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(), "Invalid regular expression: Invalid input string literal");
  EXPECT_FALSE(bad.error().help().has_value());
  // A malformed literal is labelled as a whole, two bytes from the opening quote, since there are
  // no units to point at.
  EXPECT_EQ((*bad.error().labels())[0].offset, 20u);
  EXPECT_EQ((*bad.error().labels())[0].length, 2u);

  in.pattern = "\"\"";
  auto empty = ConstructorParser::parse(in);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->pattern()->body.body[0].body[0].kind, TermKind::IgnoreGroup);

  in.pattern = "'\\u{1F600}'";
  in.flags = "'u'";
  auto u = ConstructorParser::parse(in);
  ASSERT_TRUE(u.ok());
  EXPECT_EQ(u->pattern()->body.body[0].body[0].character->kind, CharacterKind::UnicodeEscape);

  in.pattern = "'a'";
  in.flags = "'gg'";
  in.flags_span_offset = 40;
  auto f = ConstructorParser::parse(in);
  ASSERT_FALSE(f.ok());
  // The quote is at 40 and the first g at 41, so the label starts at the repeated flag, 42.
  EXPECT_EQ((*f.error().labels())[0].offset, 42u);
  // The pattern is still the valid 'a', so this error can come only from the unclosed flags
  // literal, which shares its message with a bad pattern.
  in.flags = "'g";
  auto fl = ConstructorParser::parse(in);
  ASSERT_FALSE(fl.ok());
  EXPECT_EQ(fl.error().message(), "Invalid regular expression: Invalid input string literal");
}

}  // namespace
}  // namespace jyr_regular_expression
