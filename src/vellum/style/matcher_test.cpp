/*
 * Runs selector texts against small HTML documents and checks the bits or the yes/no answer that
 * come back. A test loads its markup first, because elements are then looked up by id in that
 * loaded document. The fixture parses the selector and builds a new view and matcher for each
 * call, so between calls only the fixture's document and names, and a step counter the test passes
 * in, carry state. Two tests go round the fixture's helpers: one checks specificity and one the
 * pre-order search.
 */
#include "vellum/style/matcher.h"

#include <gtest/gtest.h>

#include "vellum/document/select_elements.h"
#include "vellum/style/testing/styled_document.h"

namespace vellum {
namespace {

using testing::StyledDocument;
using namespace select_result;

class MatcherTest : public ::testing::Test {
 protected:
  StyledDocument s;
  void load(std::string_view markup) { s.load(markup, ""); }
  // The answer of `select` for a selector text against the element with that id.
  SelectResult select(std::string_view selector, ElementId el, uint64_t* steps = nullptr,
                      bool apply_pseudo = true) {
    // A selector that fails to parse returns 0, the same as no match, so the EXPECT is what makes
    // a case that expects no match fail. ASSERT can't stand here because it returns without a
    // value.
    std::optional<CssSelector> sel = CssSelector::parse(s.names, selector, DocumentMode::NoQuirks);
    EXPECT_TRUE(sel) << selector;
    if (!sel) return 0;
    DocumentElements view(s.doc, s.names);
    // Both switches are on, so pruning of descendant and sibling searches is under test too.
    Matcher<DocumentElements> m(view, s.doc.match_names(s.names), steps, true, true);
    return m.select(el, *sel, apply_pseudo);
  }
  bool matches(std::string_view selector, std::string_view id) {
    return select(selector, s.by_id(id)) != 0;
  }
};

TEST_F(MatcherTest, BudgetEndsMatchingForTheRestOfTheWalk) {
  load("<div id=a></div>");
  // One step below the limit: the first select raises the counter to exactly kMaxSelectSteps,
  // which is still allowed. The next one goes past it and is refused, though "*" fits the element.
  uint64_t steps = kMaxSelectSteps - 1;
  EXPECT_EQ(select("*", s.by_id("a"), &steps), kMatched);
  EXPECT_EQ(steps, kMaxSelectSteps);
  EXPECT_EQ(select("*", s.by_id("a"), &steps), 0u);
  EXPECT_EQ(select("div", s.by_id("a"), &steps), 0u);
  // Without a counter nothing is counted or refused.
  EXPECT_EQ(select("*", s.by_id("a")), kMatched);
}

TEST_F(MatcherTest, NthForms) {
  load("<ul id=u><li id=l1 class=x></li>text<li id=l2></li><!--c--><li id=l3 class=x></li>"
       "<li id=l4></li><li id=l5 class=x></li></ul>");
  struct Case {
    const char* selector;
    const char* matching;  // the ids among l1..l5 that match, joined
  };
  // With the items at positions 1 to 5, -n+3 has a = -1 and b = 3: position 2 gives n = -1, whose
  // product with a is positive, so it matches; position 5 gives 2 and fails. With "of .x" only l1,
  // l3 and l5 are counted, as 1, 2 and 3, so 2n picks l3.
  const Case cases[] = {
      {"li:nth-child(-n+3)", "l1l2l3"},
      {"li:nth-child(0n+0)", ""},
      {"li:nth-child(2n of .x)", "l3"},
      {"li:nth-child(odd of .x)", "l1l5"},
      {"li:nth-child(odd)", "l1l3l5"},
      {"li:nth-last-child(1)", "l5"},
      {"li:first-child", "l1"},
      {"li:last-child", "l5"},
      {"li:nth-of-type(2)", "l2"},
      {"li:only-child", ""},
      {"li:nth-child(n+4)", "l4l5"},
  };
  for (const Case& c : cases) {
    std::string got;
    for (const char* id : {"l1", "l2", "l3", "l4", "l5"})
      if (matches(c.selector, id)) got += id;
    EXPECT_EQ(got, c.matching) << c.selector;
  }
}

TEST_F(MatcherTest, ScriptAndStyleAreSiblingsTextIsNot) {
  // A script or style can't be matched itself but still takes a position, so p is second; the text
  // "t" takes none.
  load("<div><script></script>t<p id=p></p></div><div><style></style><b id=b></b></div>");
  EXPECT_FALSE(matches("p:first-child", "p"));
  EXPECT_TRUE(matches("p:nth-child(2)", "p"));
  EXPECT_FALSE(matches("b:first-child", "b"));
  EXPECT_TRUE(matches("b:last-child", "b"));
}

TEST_F(MatcherTest, EmptyAndAttributes) {
  load("<p id=ws> </p><p id=cm><!--x--></p><p id=none></p>"
       "<i id=en lang=en></i><i id=enus lang=en-US></i><i id=english lang=english></i>"
       "<i id=gb lang=EN-gb><b id=inner></b></i><i id=bare></i>"
       "<a id=e1 title=''></a><a id=e2 title=x></a>");
  // White space is a text node and so makes the element non-empty; a comment doesn't.
  EXPECT_FALSE(matches(":empty", "ws"));
  EXPECT_TRUE(matches(":empty", "cm"));
  EXPECT_TRUE(matches(":empty", "none"));
  EXPECT_TRUE(matches("[lang|=en]", "en"));
  EXPECT_TRUE(matches("[lang|=en]", "enus"));
  EXPECT_FALSE(matches("[lang|=en]", "english"));
  // The element has no lang of its own, so the search climbs to its parent, whose "EN-gb" is
  // lowercased before the prefix "en" and the dash are compared.
  EXPECT_TRUE(matches(":lang(en)", "inner"));
  EXPECT_FALSE(matches(":lang(en)", "bare"));
  EXPECT_TRUE(matches(":lang()", "bare"));
  EXPECT_TRUE(matches("[title='']", "e1"));
  EXPECT_FALSE(matches("[title='']", "e2"));
  for (const char* op : {"^=", "$=", "*="}) {
    EXPECT_FALSE(matches(std::string("[title") + op + "'']", "e1")) << op;
    EXPECT_FALSE(matches(std::string("[title") + op + "'']", "e2")) << op;
  }
}

TEST_F(MatcherTest, PseudoElementsAndStates) {
  load("<p id=p></p><div id=d disabled></div><input id=i disabled>");
  const ElementId p = s.by_id("p");
  EXPECT_EQ(select("p::before", p), kMatched | kForBefore);
  // A lone ::before matches only a generated element, whereas p::before matches the originating
  // element and marks the answer with kForBefore.
  EXPECT_EQ(select("::before", p), 0u);
  const ElementId gen = s.doc.add_before_after(p, false);
  EXPECT_EQ(select("::before", gen), kMatched | kForBefore);
  EXPECT_EQ(select("p:hover", p, nullptr, false), kMatched | kPseudoDeferred);
  EXPECT_EQ(select("p:hover", p), 0u);
  // A div is not among the form tags the matcher tests, so with the attribute set it is neither
  // disabled nor enabled.
  EXPECT_FALSE(matches(":disabled", "d"));
  EXPECT_FALSE(matches(":enabled", "d"));
  EXPECT_TRUE(matches(":disabled", "i"));
  // A left part needs a parent.
  EXPECT_EQ(select("* > html", *s.doc.root), 0u);
  EXPECT_TRUE(matches(":is(div, p)", "d"));
  EXPECT_TRUE(matches(":not(div)", "p"));
}

TEST_F(MatcherTest, FunctionalPseudoClassesCountAsOneClass) {
  Names& n = s.names;
  // The ids and classes inside the parentheses add nothing: :not(#a.b) still weighs as a single
  // class.
  for (const char* text : {":is(#a)", ":not(#a.b)", ":nth-child(2n of #a)", ":nth-last-child(1)"}) {
    std::optional<CssSelector> sel = CssSelector::parse(n, text, DocumentMode::NoQuirks);
    ASSERT_TRUE(sel) << text;
    sel->calc_specificity();
    EXPECT_EQ(sel->specificity, (SelectorSpecificity{0, 0, 1, 0})) << text;
  }
}

TEST_F(MatcherTest, FindFirstInPreOrder) {
  load("<div id=top><p id=p1><b id=b1></b></p><b id=b2></b></div>");
  std::optional<CssSelector> sel = CssSelector::parse(s.names, "div b", DocumentMode::NoQuirks);
  ASSERT_TRUE(sel);
  DocumentElements view(s.doc, s.names);
  Matcher<DocumentElements> m(view, s.doc.match_names(s.names), nullptr, true, true);
  // Both b elements match "div b"; b1 wins because p1's subtree is visited before b2.
  EXPECT_EQ(m.find_first(s.by_id("top"), *sel), s.by_id("b1"));
}

}  // namespace
}  // namespace vellum
