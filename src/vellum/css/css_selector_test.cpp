/*
 * Checks the selector parser, its compound limit, the specificity counters, the sort and the item
 * search. The parsing tests work on text: a selector is parsed, written back by print() in a
 * canonical form and compared with the expected string, so one string shows the whole parsed
 * structure. list() tokenizes first and parses a comma list, while spec() hands its text to
 * CssSelector::parse, which takes one complex selector.
 */
#include "vellum/css/css_selector.h"

#include <gtest/gtest.h>

#include "vellum/css/css_parser.h"

namespace vellum {
namespace {

class Selectors : public ::testing::Test {
 protected:
  // Interned ids have a meaning only in the table that made them, so parsing, printing and
  // searching within a test share this one.
  Names names;

  std::string n(StringId id) { return *names.s(id); }

  // The selector written back in a canonical form: compounds with their tag, items and
  // combinators; attribute items as [name op value flag]; nth items as :name(a,b).
  std::string print(const CssSelector& s) {
    std::string out;
    // The chain starts at the rightmost compound, so the left part is printed first to restore
    // source order. The descendant combinator is itself a space, which with the two around it
    // makes three: "d e" comes back as "d   e".
    if (s.left) out = print(*s.left) + " " + std::string(combinator_text(s.combinator)) + " ";
    if (s.right.prefix != kEmptyName) out += n(s.right.prefix) + "|";
    out += n(s.right.tag);
    for (const CssAttributeSelector& a : s.right.attrs) {
      switch (a.kind) {
        case SelectorKind::Class: out += "." + n(a.name); break;
        case SelectorKind::Id: out += "#" + n(a.name); break;
        case SelectorKind::Attribute:
          // The item's prefix is left out, so [ns|foo] prints like [foo].
          out += "[" + n(a.name) + std::string(attr_matcher_text(a.matcher)) + a.value +
                 (a.caseless ? " i" : "") + "]";
          break;
        case SelectorKind::PseudoElement: out += "::" + n(a.name); break;
        case SelectorKind::PseudoClass: {
          out += ":" + n(a.name);
          const std::string name = n(a.name);
          // A search from position 0 can match only at the start, so this is a prefix test;
          // nth-last-of-type passes it too.
          if (name.rfind("nth-", 0) == 0)
            out += "(" + std::to_string(a.a) + "," + std::to_string(a.b) + ")";
          if (name == "lang") out += "(" + a.value + ")";
          // These three print braces even around an empty list, so a forgiving list that dropped
          // all its items shows as {}. An nth item with an empty list prints none, as for
          // :nth-child(2n of ::before).
          if (!a.selector_list->empty() || name == "is" || name == "where" || name == "not") {
            out += "{";
            for (size_t i = 0; i < a.selector_list->size(); ++i)
              out += (i ? ", " : "") + print(*(*a.selector_list)[i]);
            out += "}";
          }
          break;
        }
      }
    }
    return out;
  }

  // A style-sheet prelude as a list ("" when invalid), items joined by " , ".
  std::string list(std::string_view css, uint32_t flags = 0,
                   DocumentMode mode = DocumentMode::NoQuirks) {
    const CssTokens tokens = css_parser::normalize(css, css_parser::kComponentize);
    std::string out;
    for (const auto& s : css_selector::parse_selector_list(names, tokens, flags, mode))
      out += (out.empty() ? "" : " , ") + print(*s);
    return out;
  }

  std::string spec(std::string_view css) {
    std::optional<CssSelector> s = CssSelector::parse(names, css, DocumentMode::NoQuirks);
    if (!s) return "invalid";
    // Parsing leaves the counters at zero and this call adds to them, so it runs once, before they
    // are read.
    s->calc_specificity();
    const SelectorSpecificity& p = s->specificity;
    return std::to_string(p.a) + "," + std::to_string(p.b) + "," + std::to_string(p.c) + "," +
           std::to_string(p.d);
  }
};

TEST_F(Selectors, ParsesSelectorLists) {
  struct Case {
    std::string css;
    std::string parsed;  // "" when the list is invalid
  };
  // Some rows pin rewrites rather than plain round trips. The value of [type] becomes caseless and
  // is folded, while that of [data-x] keeps its case. input::placeholder turns into a child
  // compound with a tag of its own. 4294967299 is 2^32 + 3 and is kept in 32 bits as 3.
  const Case cases[] = {
      {"a, , b", ""},
      {"a,b", "a , b"},
      {":is(a, , b)", "*:is{a, b}"},
      {":not()", ""},
      {":not(::before)", ""},
      {":is(::before)", "*:is{}"},
      {":where(p, ::after)", "*:where{p}"},
      {"p::before span", ""},
      {"p::before:hover", "p::before:hover"},
      {"p:before", "p::before"},
      {"p::first-line", "p::first-line"},
      {"a:nosuchclass", ""},
      {"a::nosuchelement", ""},
      {"a:hover:HOVER", "a:hover:hover"},
      {"[foo=bar i]", "*[foo=bar i]"},
      {"[foo=BAR s]", "*[foo=BAR]"},
      {"[type=TEXT]", "*[type=text i]"},
      {"[data-x=TEXT]", "*[data-x=TEXT]"},
      {"[foo=bar x]", ""},
      {"[foo = bar baz]", ""},
      {"[ foo ]", "*[foo]"},
      {"[foo = \"a b\"]", "*[foo=a b]"},
      {"[FOO|=x]", "*[foo|=x]"},
      {"[foo| =x]", ""},
      {"[a~=x][b^=x][c$=x][d*=x]", "*[a~=x][b^=x][c$=x][d*=x]"},
      {"[ns|foo]", "*[foo]"},
      {"[1]", ""},
      {"ns|*", "ns|*"},
      {"*|p", "*|p"},
      {"|p", "p"},
      {"ns|.a", ""},
      {"a >", ""},
      {"> a", ""},
      {"a ", "a"},
      {"a>b+c~d e", "a > b + c ~ d   e"},
      {"a.b#c", "a.b#c"},
      {"#1a", ""},
      {"a.", ""},
      {"a.b.", ""},
      {"DIV", "div"},
      {"input::placeholder", "input > vl-placeholder"},
      {"input.x::-webkit-slider-thumb:active", "input.x   vl-range-thumb:active"},
      {"::-webkit-slider-runnable-track", "* > vl-range-track"},
      {":lang(en-US)", "*:lang(en-US)"},
      {":nth-child( -n + 3 )", "*:nth-child(-1,3)"},
      {":nth-child(2n+1 of .x)", "*:nth-child(2,1){*.x}"},
      {":nth-of-type(2n of .x)", ""},
      {":nth-child(n)", "*:nth-child(1,0)"},
      {":nth-child(odd)", "*:nth-child(2,1)"},
      {":nth-child(EVEN)", "*:nth-child(2,0)"},
      {":nth-child(+ 5)", ""},
      {":nth-child(- n)", ""},
      {":nth-child()", ""},
      {":nth-child(-2n- 1)", "*:nth-child(-2,-1)"},
      {":nth-child(+n+1)", "*:nth-child(1,1)"},
      {":nth-child(3)", "*:nth-child(0,3)"},
      {":nth-child(4294967299)", "*:nth-child(0,3)"},
      {":nth-child(2n of ::before)", "*:nth-child(2,0)"},
      {":nth-last-of-type(n+2)", "*:nth-last-of-type(1,2)"},
      {":foo(a)", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(list(c.css), c.parsed) << c.css;
}

TEST_F(Selectors, QuirksFoldIdsAndClasses) {
  EXPECT_EQ(list("#Foo.Bar", 0, DocumentMode::Quirks), "*#foo.bar");
  EXPECT_EQ(list("#Foo.Bar", 0, DocumentMode::LimitedQuirks), "*#Foo.Bar");
  EXPECT_EQ(list("#Foo.Bar"), "*#Foo.Bar");
}

TEST_F(Selectors, CompoundLimitCountsNestedCompounds) {
  // chain(3) is "a a a": n compounds joined by descendant combinators.
  auto chain = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += i ? " a" : "a";
    return s;
  };
  EXPECT_TRUE(CssSelector::parse(names, chain(128), DocumentMode::NoQuirks));
  EXPECT_FALSE(CssSelector::parse(names, chain(129), DocumentMode::NoQuirks));
  EXPECT_NE(list(chain(128)), "");
  EXPECT_EQ(list(chain(129)), "");
  // Each item of a list gets its own count.
  EXPECT_NE(list(chain(128) + "," + chain(128)), "");
  // Compounds inside :is() count towards the same limit: the 129th is dropped from the
  // forgiving list, and a 129th outside fails the selector.
  EXPECT_EQ(list(chain(126) + " :is(a)").substr(126 * 4), "*:is{a}");
  // Each leading "a" prints as one letter and three spaces, so 127 * 4 characters are skipped to
  // reach the last compound. The count is 127, plus the compound that holds :is(), plus the "a"
  // inside it: 129.
  EXPECT_EQ(list(chain(127) + " :is(a)").substr(127 * 4), "*:is{}");
  // The list of :not() is not forgiving, so the same 129th compound fails the whole selector here.
  EXPECT_EQ(list(chain(127) + " :not(a)"), "");
  // Deeply nested :is() ends at the limit without running out of stack.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += ":is(";
  EXPECT_EQ(list(deep + std::string(5000, ')')).substr(0, 8), "*:is{*:i");
  std::string nots;
  for (int i = 0; i < 200; ++i) nots += ":not(";
  // With :not() the failure at the limit passes outwards through each enclosing level, so nothing
  // is left of the list.
  EXPECT_EQ(list(nots + "a" + std::string(200, ')')), "");
}

TEST_F(Selectors, ParseTakesOneComplexSelector) {
  EXPECT_FALSE(CssSelector::parse(names, "a, b", DocumentMode::NoQuirks));
  EXPECT_FALSE(CssSelector::parse(names, "", DocumentMode::NoQuirks));
  std::optional<CssSelector> s = CssSelector::parse(names, "[data-zwid]", DocumentMode::NoQuirks);
  ASSERT_TRUE(s);
  EXPECT_EQ(print(*s), "*[data-zwid]");
}

TEST_F(Selectors, Specificity) {
  struct Case {
    std::string css;
    std::string specificity;
  };
  // The last three counters in "ul li.x:hover": no id gives 0, the class and the pseudo-class give
  // 2, the two tags give 2. The arguments of :is(), :not() and "of" add nothing, and
  // input::placeholder counts two tags because it was parsed into two compounds.
  const Case cases[] = {
      {"ul li.x:hover", "0,0,2,2"},
      {"#a > p:where(.q)", "0,1,0,1"},
      {"input::placeholder", "0,0,0,2"},
      {"*", "0,0,0,0"},
      {"p::before", "0,0,1,1"},
      {":is(#a, #b)", "0,0,1,0"},
      {":not(#a.b)", "0,0,1,0"},
      {":nth-child(2n of #x)", "0,0,1,0"},
      {"[a][b]#c", "0,1,2,0"},
      {"a b c *", "0,0,0,3"},
  };
  for (const Case& c : cases) EXPECT_EQ(spec(c.css), c.specificity) << c.css;
}

TEST_F(Selectors, SharedLeftPartsAreMadeUniqueBeforeCounting) {
  std::optional<CssSelector> s = CssSelector::parse(names, "a b", DocumentMode::NoQuirks);
  ASSERT_TRUE(s);
  CssSelector other = *s;  // shares the left part
  s->calc_specificity();
  EXPECT_EQ(s->specificity, (SelectorSpecificity{0, 0, 0, 2}));
  EXPECT_EQ(other.left->specificity, (SelectorSpecificity{}));
  EXPECT_NE(other.left.get(), s->left.get());
}

TEST_F(Selectors, SortsBySpecificityThenOrderStably) {
  // 20 is the last size sorted by insertion and 21 the first sorted by merging, so both algorithms
  // and their boundary are covered.
  for (int size : {5, 20, 21, 200}) {
    CssSelectorList list;
    for (int i = 0; i < size; ++i) {
      auto s = std::make_shared<CssSelector>();
      s->specificity.c = (i * 7) % 3;
      // The specificity cycles through 0, 1, 2 and each fourth order is 0, so items 0, 12, 24 and
      // so on tie in both keys.
      s->order = i % 4 == 0 ? 0 : i;  // equal orders keep their relative position
      // Records the insertion position, which the sort does not compare, to check stability
      // afterwards.
      s->sheet_value = static_cast<uint32_t>(i);
      list.push_back(s);
    }
    css_selector::sort_selectors(list);
    for (size_t i = 1; i < list.size(); ++i) {
      const CssSelector& x = *list[i - 1];
      const CssSelector& y = *list[i];
      EXPECT_FALSE(y.less(x)) << size;
      // Neither sorts before the other, so the pair is a tie and must keep its insertion order.
      if (!x.less(y)) {
        EXPECT_LT(x.sheet_value, y.sheet_value) << size;
      }
    }
  }
}

TEST_F(Selectors, HasSelector) {
  // The id sits in the left compound and keeps its capital in this mode, so finding "main" needs
  // both the walk to the left and the caseless comparison.
  std::optional<CssSelector> s = CssSelector::parse(names, "#Main .x:HOVER", DocumentMode::NoQuirks);
  ASSERT_TRUE(s);
  EXPECT_TRUE(css_selector::has_selector(names, *s, SelectorKind::Id, "main"));
  EXPECT_TRUE(css_selector::has_selector(names, *s, SelectorKind::PseudoClass, "Hover"));
  EXPECT_TRUE(css_selector::has_selector(names, *s, SelectorKind::Class, ""));
  EXPECT_FALSE(css_selector::has_selector(names, *s, SelectorKind::Attribute, ""));
  EXPECT_FALSE(css_selector::has_selector(names, *s, SelectorKind::Class, "y"));
  // The explicit length keeps the NUL inside the text; the expected match with class x means that
  // only the part before it counts.
  EXPECT_TRUE(css_selector::has_selector(names, *s, SelectorKind::Class, std::string("x\0z", 3)));
}

}  // namespace
}  // namespace vellum
