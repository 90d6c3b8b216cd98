// The document's side of sheet parsing and var() lookup.

#include "vellum/document/style_link.h"

#include <gtest/gtest.h>

#include "vellum/document/test_host.h"
#include "vellum/style/declaration_cache.h"

namespace vellum {
namespace {

// Ids run from 0 to size() - 1, and the lowest id with the tag wins. A miss records a failure but
// does not stop the test, which goes on with element 0.
ElementId find_tag(const Document& doc, const Names& names, std::string_view tag) {
  for (ElementId i = 0; i < doc.size(); ++i)
    if (doc.el(i).is_tag() && *names.s(doc.el(i).tag) == tag) return i;
  ADD_FAILURE() << "no " << tag;
  return 0;
}

TEST(StyleLink, ElementVarsWalkTowardsTheRoot) {
  testing::TestEnv t;
  Document doc = Document::build("<div><p><span>x</span></p></div>", t.env());
  DeclarationCache cache;
  const ElementId div = find_tag(doc, t.names, "div");
  const ElementId p = find_tag(doc, t.names, "p");
  const ElementId span = find_tag(doc, t.names, "span");
  // The div declares both properties and p then shadows only --bad, so the answer for --bad
  // depends on where the walk starts.
  doc.el(div).parts->style.add_text(t.names, cache, "--c: red; --bad: 1", "", nullptr);
  doc.el(p).parts->style.put(t.names.id("--bad"), ParsedValue::global(GlobalKeyword::Initial));

  struct Case {
    ElementId start;
    const char* name;
    bool found;
    bool invalid;
  };
  // Started at the div, --bad is found as 1: the walk only climbs, so the keyword on p below is
  // not seen.
  const Case cases[] = {
      {span, "--c", true, false},   // found on the grandparent
      {span, "--bad", false, true},  // the invalid value on p ends the walk
      {div, "--bad", true, false},
      {span, "--none", false, false},
  };
  for (const Case& c : cases) {
    ElementVars vars(doc, c.start, &t.host);
    CssTokens out;
    // Reset for each case because the lookup sets it to true but not back to false.
    bool invalid = false;
    EXPECT_EQ(vars.get_custom_property(t.names.id(c.name), out, invalid), c.found) << c.name;
    EXPECT_EQ(invalid, c.invalid) << c.name;
  }
  // A text node ends the walk at once.
  const ElementId text = doc.el(span).parts->children.at(0);
  ElementVars from_text(doc, text, &t.host);
  CssTokens out;
  bool invalid = false;
  EXPECT_FALSE(from_text.get_custom_property(t.names.id("--c"), out, invalid));

  // Substitution of the span's block through its parent.
  Style& own = doc.el(span).parts->style;
  own.add_text(t.names, cache, "color: var(--c)", "", nullptr);
  // Starting at p keeps the lookup out of the span's block while that block is being substituted.
  // p has no --c, so the walk climbs to the div and finds red, hence FF0000FF.
  ElementVars parent_vars(doc, p, &t.host);
  own.subst_vars(t.names, parent_vars);
  EXPECT_EQ(own.get_property(t.names.id("color")).describe(), "Color(FF0000FF)");
}

TEST(StyleLink, SheetsRegisterTheirMediaListsOnce) {
  testing::TestEnv t;
  Document doc = Document::build("<p>x</p>", t.env());
  Css css(0);
  parse_document_sheet(doc, t.env(), css,
                       "@media screen { a {} b {} } @media print { @media screen { c {} } }", "",
                       nullptr);
  EXPECT_EQ(css.selectors.size(), 3u);
  // screen, print, and print+screen.
  EXPECT_EQ(doc.media_lists.size(), 3u);
  // One list object goes through two parses, so the count rises from 3 to 4, not 5.
  auto shared = std::make_shared<MediaQueryListList>();
  parse_document_sheet(doc, t.env(), css, "d {}", "", shared);
  parse_document_sheet(doc, t.env(), css, "e {}", "", shared);
  EXPECT_EQ(doc.media_lists.size(), 4u);
  // Order numbers run on across parses into the same `css`: a, b, c and d take 0 to 3, so e gets
  // 4.
  EXPECT_EQ(css.selectors.back()->order, 4);
}

}  // namespace
}  // namespace vellum
