// CSS counters: scope, reset and increment lists, and the texts of counter() and counters().

#include <gtest/gtest.h>

#include "vellum/document/page_fixture.h"

namespace vellum {
namespace {

using testing::Page;

int32_t value(const Page& s, std::string_view id, std::string_view name) {
  Names& names = const_cast<Names&>(s.names);
  return s.doc.counter_of(s.by_id(id), names.id(name)).value_or(-999);
}

TEST(Counters, IncrementsReachTheParentsCounterThroughTheParentStep) {
  Page s;
  s.load("<style>ol{counter-reset:item} li{counter-increment:item 2}</style>"
         "<ol id=o><li id=a>x</li><li id=b>y</li></ol>");
  // Both siblings find the list's counter: the list holds 4 and the items hold nothing.
  EXPECT_EQ(value(s, "o", "item"), 4);
  EXPECT_EQ(value(s, "a", "item"), -999);
  // The text counter() reads from each item's ::before would be the running value; read now.
  EXPECT_EQ(s.doc.get_counter_value(s.names, s.by_id("b"), "item"), "4");
}

TEST(Counters, WordListsAndTheirLimits) {
  struct Case {
    std::vector<std::string> words;
    int32_t default_value;
    std::string expected;  // "name=value" pairs
  };
  std::vector<std::string> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back("c" + std::to_string(i));
  std::string first16;
  for (int i = 0; i < 16; ++i) first16 += "c" + std::to_string(i) + "=0 ";
  const Case cases[] = {
      {{"a", "5", "b"}, 0, "a=5 b=0 "},
      // A signed word is the next counter's name.
      {{"a", "-1"}, 1, "a=1 -1=1 "},
      {{"a", "99999999999"}, 1, "a=2147483647 "},
      {twenty, 0, first16},
      {{}, 0, ""},
  };
  for (const Case& c : cases) {
    Names names;
    std::string got;
    for (const auto& [name, v] : parse_counter_tokens(names, c.words, c.default_value))
      got += *names.s(name) + "=" + std::to_string(v) + " ";
    EXPECT_EQ(got, c.expected);
  }
}

TEST(Counters, ResetWinsIncrementSaturatesAndSiblingsChildrenAreOutOfScope) {
  Page s;
  s.load("<style>#r{counter-reset:item; counter-increment:item}"
         "#big{counter-reset:n 2147483647} #big>i{counter-increment:n 5}"
         "#kid{counter-reset:k}</style>"
         "<p id=r>x</p><div id=big><i>a</i></div>"
         "<div><span><b id=kid>x</b></span><em id=after>y</em></div>");
  EXPECT_EQ(value(s, "r", "item"), 0);
  EXPECT_EQ(value(s, "big", "n"), 2147483647);
  EXPECT_FALSE(s.doc.find_counter(s.by_id("after"), s.names.id("k")).has_value());
  // A reset on a preceding sibling itself is in scope.
  EXPECT_EQ(*s.doc.find_counter(s.by_id("big"), s.names.id("item")), s.by_id("r"));
}

TEST(Counters, CountersJoinsTheNestedValues) {
  Page s;
  s.load("<style>ol{counter-reset:item} li{counter-increment:item}"
         "#in::before{content:counters(item, '.')}</style>"
         "<ol><li>a<ol><li>b<ol><li id=in>c</li></ol></li></ol></li></ol>");
  const ElementId before = s.kids(s.by_id("in"))[0];
  EXPECT_EQ(s.children_text(before), "t:1.1.1");
  // With one argument the text is empty; with no counter anywhere it is 0, made on the element.
  EXPECT_EQ(s.doc.get_counters_value(s.names, before, {"item"}), "");
  EXPECT_EQ(s.doc.get_counters_value(s.names, before, {"none", "."}), "0");
  EXPECT_EQ(s.doc.counter_of(before, s.names.id("none")), 0);
  EXPECT_EQ(s.doc.get_counter_value(s.names, s.by_id("in"), "missing"), "0");
  EXPECT_FALSE(s.doc.counter_of(s.by_id("in"), s.names.id("missing")).has_value());
}

TEST(Counters, IncrementsApplyAtMostTwicePerPass) {
  Page s;
  s.load("<style>body{counter-reset:c} p{counter-increment:c} .a{counter-increment:c 2}"
         ".b{counter-increment:c 3}</style><body><p id=p class='a b'>x</p></body>");
  // Three different lists reach the element; only the first two are applied (1 + 2).
  EXPECT_EQ(value(s, "p", "c"), -999);
  EXPECT_EQ(s.doc.counter_of(s.first_tag("body"), s.names.id("c")), 3);
}

TEST(Counters, LongSiblingListsFindTheirNearestHolder) {
  // A thousand items, every hundredth resetting the counter for the items after it: the pass
  // remembers each parent's nearest holder between siblings, and the texts are those of the
  // plain scan.
  std::string body = "<ol id=o>";
  for (int i = 0; i < 1000; ++i) body += i % 100 == 50 ? "<li class=r>x</li>" : "<li>x</li>";
  Page s;
  s.load("<style>ol{counter-reset:item} li{counter-increment:item} .r{counter-reset:item}"
         "li::before{content:counter(item)}</style>" + body + "</ol>");
  const std::vector<ElementId>& items = s.kids(s.by_id("o"));
  int value = 0;
  size_t li = 0;
  for (ElementId item : items) {
    if (!s.doc.el(item).is_tag()) continue;
    value = li % 100 == 50 ? 0 : value + 1;
    ASSERT_EQ(s.children_text(s.kids(item)[0]), "t:" + std::to_string(value)) << li;
    ++li;
  }
  EXPECT_EQ(li, 1000u);
  // Outside a pass the lookup scans: the same owner.
  EXPECT_EQ(*s.doc.find_counter(items.back(), s.names.id("item")), items[items.size() - 50]);
}

}  // namespace
}  // namespace vellum
