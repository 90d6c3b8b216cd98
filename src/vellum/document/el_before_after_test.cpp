// Generated content: the children a content value makes, quotes, escapes and the budget.

#include <gtest/gtest.h>

#include "vellum/document/el_before_after.h"
#include "vellum/document/page_fixture.h"

namespace vellum {
namespace {

using testing::Page;

// The children of p's ::before under a sheet.
std::string before_of(std::string_view rule, std::string_view body = "<p id=p>x</p>") {
  Page s;
  s.load("<style>" + std::string(rule) + "</style>" + std::string(body));
  const ElementId p = s.by_id("p");
  // A page without a ::before gives its own marker, so an expected empty string means that the
  // element exists and has no children.
  if (s.kids(p).empty() || s.doc.el(s.kids(p)[0]).kind != ElementKind::generated_before)
    return "<no before>";
  return s.children_text(s.kids(p)[0]);
}

TEST(GeneratedContent, ValuesMakeTheirChildren) {
  struct Case {
    const char* rule;
    const char* body;
    // Children in order, joined by |: t: marks a word, s: a white-space byte and img: an image
    // with its URL.
    const char* expected;
  };
  // Two spaces make two pieces because each white-space byte is pushed on its own. A lone quotes
  // string is too few for a pair, so the default marks apply. With four strings and no q above p,
  // close-quote takes index 2 * 0 + 1, which is '>'.
  const Case cases[] = {
      {"p::before{content:'ab cd'}", "<p id=p>x</p>", "t:ab|s: |t:cd"},
      {"p::before{content:'a  b'}", "<p id=p>x</p>", "t:a|s: |s: |t:b"},
      {"p::before{content:'a' ' ' 'b'}", "<p id=p>x</p>", "t:a|s: |t:b"},
      {"p::before{content:counter(item)}", "<p id=p>x</p>", "t:0"},
      // The whole argument text is the counter's name.
      {"p::before{content:counter(item, upper-roman)}", "<p id=p>x</p>", "t:0"},
      {"p::before{content:attr(data-x)}", "<p id=p data-x='one two'>x</p>", "t:one|s: |t:two"},
      {"p::before{content:attr( DATA-X )}", "<p id=p data-x=v>x</p>", "t:v"},
      {"p::before{content:url(pic.png)}", "<p id=p>x</p>", "img:pic.png"},
      {"p::before{content:url('  ')}", "<p id=p>x</p>", ""},
      // Escapes written in a quotes declaration are decoded when the mark is added.
      {"p{quotes:'\\41' 'b'} p::before{content:open-quote}", "<p id=p>x</p>", "t:A"},
      {"p::before{content:unknown(1) 12 #abc}", "<p id=p>x</p>", ""},
      {"p::before{content:open-quote 'q' close-quote}", "<p id=p>x</p>", "t:\u201C|t:q|t:\u201D"},
      {"p{quotes:none} p::before{content:open-quote}", "<p id=p>x</p>", ""},
      {"p{quotes:'<'} p::before{content:open-quote}", "<p id=p>x</p>", "t:\u201C"},
      {"p{quotes:'<' '>' '{' '}'} p::before{content:close-quote}", "<p id=p>x</p>", "t:>"},
  };
  for (const Case& c : cases) EXPECT_EQ(before_of(c.rule, c.body), c.expected) << c.rule;
}

TEST(GeneratedContent, ImageChildIsAnInlineBlockImg) {
  Page s;
  s.load("<style>p::before{content:url(pic.png)}</style><p id=p>x</p>");
  // From p to its ::before, then to that element's only child.
  const ElementId img = s.kids(s.kids(s.by_id("p"))[0])[0];
  EXPECT_EQ(s.doc.el(img).kind, ElementKind::image);
  EXPECT_EQ(s.doc.get_tag_name(s.names, img), "img");
  EXPECT_EQ(s.doc.get_attr(img, "style"), "display:inline-block");
  // The declaration reaches the computed style because the generation parses the new element's
  // attributes and flushes its declarations right after appending it.
  EXPECT_EQ(s.css(img).display, StyleDisplay::InlineBlock);
  // The whole list is compared, so a second load of the image would fail here.
  EXPECT_EQ(s.host.events, (std::vector<std::string>{"load pic.png wait"}));
}

TEST(GeneratedContent, BlocksThatGenerateNothingKeepThePreviousChildren) {
  // none and a missing attribute after a generating block of the same pass.
  EXPECT_EQ(before_of("p::before{content:'a'} p::before{content:normal}"), "t:a");
  EXPECT_EQ(before_of("p::before{content:'a'} p::before{content:attr(nope)}"), "t:a");
  // A differing plan replaces the children. The new ones are charged first, then the old charge is
  // released and the old children are retired.
  EXPECT_EQ(before_of("p::before{content:'a'} p::before{content:'b'}"), "t:b");
}

TEST(GeneratedContent, NestedQuotesTakeTheMarksOfTheirLevel) {
  Page s;
  s.load("<style>q::before{content:open-quote} q::after{content:close-quote}</style>"
         "<q id=a>1<q id=b>2<q id=c>3</q></q></q>");
  auto marks = [&](std::string_view id) {
    const ElementId q = s.by_id(id);
    // The ::before is the first child of its q and the ::after the last, with the text and any
    // nested q between them.
    return s.children_text(s.kids(q).front()) + " " + s.children_text(s.kids(q).back());
  };
  EXPECT_EQ(marks("a"), "t:\u201C t:\u201D");
  EXPECT_EQ(marks("b"), "t:\u2018 t:\u2019");
  // Depth counts the q elements above the quoted one: 0 for a, 1 for b, 2 for c. The default marks
  // hold two pairs, so depth 2 is clamped to 1 and c repeats the marks of b.
  EXPECT_EQ(marks("c"), "t:\u2018 t:\u2019");
}

TEST(GeneratedContent, EscapesTakeAtMostFourCharacters) {
  struct Case {
    std::string_view chars;
    std::string expected;
  };
  // The decoder itself has no length limit, so five digits work here; the limit of four is kept by
  // add_text. In 0X4g the prefix is dropped, 4 is read and g stops the scan, leaving code point 4.
  const Case cases[] = {
      {"41", "A"}, {"0", ""}, {"", ""}, {"2022", "\u2022"}, {"0x41", "A"}, {"0X4g", "\x04"},
      {"g", ""}, {"d800", ""}, {"110000", ""}, {"1F600", "\U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex_escape_text(c.chars), c.expected) << c.chars;
  struct Text {
    std::string_view text;
    std::string expected;
  };
  const Text texts[] = {
      {"\\41\\42", "AB"},
      // Four characters at most: the fifth is text.
      {"\\00416", "A6"},
      // A letter past f is collected and decodes with the escape to nothing.
      {"\\z-", "-"},
      {"\\zq", ""},
      // Two backslashes: the first, empty escape gives nothing; x belongs to the second.
      {"\\\\x-", "-"},
      {"a\\", "a"},
  };
  for (const Text& t : texts) {
    GeneratedPlan plan;
    plan.add_text(t.text, true);
    // Joining the pieces hides where words were cut, so this checks the decoded characters and not
    // the split.
    std::string got;
    for (const GeneratedPiece& p : plan.pieces) got += p.text;
    EXPECT_EQ(got, t.expected) << t.text;
  }
}

TEST(GeneratedContent, TheBudgetRefusesAndReportsOnce) {
  const std::string big(32768, 'x');
  Page s;
  s.load("<style>#a::before{content:'" + big + "'} #b::before{content:'" + big +
         "y'} #c::before{content:'z'}</style><p id=a>1</p><p id=b>2</p><p id=c>3</p>");
  EXPECT_EQ(s.doc.el(s.kids(s.kids(s.by_id("a"))[0])[0]).text.size(), 32768u);
  // The charge is the text's byte count: 32768 for a, then 32769 for b, which would bring the
  // total to 65537. A refused piece is freed and not appended.
  EXPECT_TRUE(s.kids(s.kids(s.by_id("b"))[0]).empty());
  // Once refused, every later piece of the document is skipped.
  EXPECT_TRUE(s.kids(s.kids(s.by_id("c"))[0]).empty());
  EXPECT_EQ(s.host.limits, (std::vector<std::string>{"content"}));
  EXPECT_TRUE(s.doc.content_limit_hit);
  // Only the word of a was charged.
  EXPECT_EQ(s.doc.generated_pieces, 1);
}

TEST(GeneratedContent, TheTwentyThousandFirstPieceIsRefused) {
  Page s;
  s.load("<p id=p>x</p>");
  // Leaves room for exactly one more piece.
  s.doc.generated_pieces = kMaxGeneratedPieces - 1;
  s.doc.parse_sheet(s.env(), SheetOrigin::author, "p::before{content:'a b'}", "", nullptr);
  // Index 2 is the sheet just parsed, so this relies on two sheets being there before it.
  s.doc.apply_stylesheet(s.cx, *s.doc.root, s.doc.sheets[2].selectors);
  // The plan has three pieces: a, the space and b. The first takes the last place, the space is
  // refused and the loop stops, and the partial result stays because at least one child was made.
  EXPECT_EQ(s.children_text(s.kids(s.by_id("p"))[0]), "t:a");
  EXPECT_EQ(s.host.limits, (std::vector<std::string>{"content"}));
}

TEST(GeneratedContent, AtMostEightGenerationsPerPass) {
  std::string rules;
  for (int i = 0; i < 10; ++i) rules += ".c" + std::to_string(i) + "::before{content:'" +
                                        std::to_string(i) + "'}";
  std::string classes;
  for (int i = 0; i < 10; ++i) classes += " c" + std::to_string(i);
  Page s;
  s.load("<style>" + rules + "</style><p id=p class='" + classes + "'>x</p>");
  // Every rule matches and they apply in source order. Blocks 0 to 7 use up the eight generations,
  // so 8 and 9 still add their style but leave the children alone.
  EXPECT_EQ(s.children_text(s.kids(s.by_id("p"))[0]), "t:7");
}

}  // namespace
}  // namespace vellum
