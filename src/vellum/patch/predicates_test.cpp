// The patch predicates on small pages.
#include "vellum/patch/predicates.h"

#include <gtest/gtest.h>

#include "vellum/patch/testing/patch_page.h"

namespace vellum::patch {
namespace {

using testing::PatchPage;

// The div has no style attribute in its markup, so a true answer can come from the sheet's
// selectors alone.
TEST(StyleAttributesSelectable, FindsStyleTestsAtAnyDepth) {
  struct Case {
    const char* css;
    bool selectable;
  };
  // The true rows put the test behind an operator or other case, inside :not() and :is(), and left
  // of a combinator, so reading just the last compound would miss some. The false rows are near
  // misses: another attribute whose name ends in style, a class and an id.
  const Case cases[] = {
      {"[style] { color: red }", true},
      {"[STYLE~=x] { color: red }", true},
      {"p:not([style]) { color: red }", true},
      {":is(div > [Style]) { color: red }", true},
      {"div [style=\"a\"] + p { color: red }", true},
      {"[data-style] { color: red }", false},
      {".style { color: red }", false},
      {"#style { color: red }", false},
  };
  for (const Case& c : cases) {
    PatchPage p("<div id=a>x</div>", c.css);
    EXPECT_EQ(p.doc.style_attributes_selectable(p.names), c.selectable) << c.css;
  }
}

TEST(StyleAttributesSelectable, RemembersItsFirstAnswer) {
  PatchPage p("<div>x</div>", ".a { color: red }");
  // Building the page has to leave the memo unknown, or the next call would not be the one that
  // works the answer out.
  EXPECT_EQ(p.doc.patch_state.style_attribute_memo, Memo::unknown);
  EXPECT_FALSE(p.doc.style_attributes_selectable(p.names));
  EXPECT_EQ(p.doc.patch_state.style_attribute_memo, Memo::no);
  // A sheet added later is not seen: the memo is kept for the document's life.
  p.doc.parse_sheet(p.cx.env(), SheetOrigin::author, "[style] { color: red }", "", nullptr);
  EXPECT_FALSE(p.doc.style_attributes_selectable(p.names));
  EXPECT_EQ(p.doc.patch_state.style_attribute_memo, Memo::no);
}

TEST(SelectorTestsStyleAttribute, WalksNestedArguments) {
  Names names;
  std::string text = "[style]";
  // Two turns give :is(:is([style])); after thirty, the attribute test sits thirty argument lists
  // down and is found only by descending through every one.
  for (int i = 0; i < 30; ++i) text = ":is(" + text + ")";
  std::optional<CssSelector> s = CssSelector::parse(names, text, DocumentMode::NoQuirks);
  if (s) {
    EXPECT_TRUE(selector_tests_style_attribute(names, *s));
  }
}

TEST(BackgroundColorIsLocal, RefusesChildrenThatInherit) {
  struct Case {
    const char* markup;
    const char* css;
    bool local;
  };
  // The answer turns on child elements: an empty div and one with text alone have none that could
  // inherit the colour, and a child with its own red does not follow its parent.
  const Case cases[] = {
      {"<div id=e><p style='background-color:inherit'>x</p></div>", "", false},
      {"<div id=e><p style='background-color:red'>x</p></div>", "", true},
      {"<div id=e></div>", "", true},
      {"<div id=e>text only</div>", "", true},
      // A rule's inherit counts too: the child's whole block is read.
      {"<div id=e><p class=c>x</p></div>", ".c { background-color: inherit }", false},
  };
  for (const Case& c : cases) {
    PatchPage p(c.markup, c.css);
    EXPECT_EQ(p.doc.background_color_is_local(p.by_id("e")), c.local) << c.markup;
  }
  // The markup is like the text-only row, which answers true, so the anonymous flag set below is
  // what turns the answer to false.
  PatchPage p("<div id=e>x</div>");
  p.doc.el(p.by_id("e")).parts->anonymous = true;
  EXPECT_FALSE(p.doc.background_color_is_local(p.by_id("e")));
}

// A shallow restyle leaves the subtree's computed styles as they are, so whatever could make a
// descendant follow the element has to refuse it.
TEST(CanRestyleWidthShallow, NeedsAPlainWidthAndPlainChildren) {
  struct Case {
    const char* markup;
    const char* css;
    bool shallow;
  };
  // A plain length or percentage passes; calc(), auto, var() and a missing width do not. The row
  // with --w:1px is refused although its width is plain, since descendants can read a custom
  // property.
  const Case cases[] = {
      {"<div id=e style='width:10px'><p>x</p></div>", "", true},
      {"<div id=e style='width:50%'>x</div>", "", true},
      {"<div id=e style='width:calc(10px + 1%)'>x</div>", "", false},
      {"<div id=e style='width:auto'>x</div>", "", false},
      {"<div id=e style='color:red'>x</div>", "", false},
      {"<div id=e style='width:var(--w)'>x</div>", "", false},
      {"<div id=e style='width:10px;--w:1px'>x</div>", "", false},
      {"<div id=e style='width:10px'><p style='width:inherit'>x</p></div>", "", false},
      {"<div id=e style='width:10px'><p style='color:var(--c)'>x</p></div>", "", false},
      {"<div id=e style='width:10px'>x</div>", "#e::before { content: 'a' }", false},
      {"<div id=e style='width:10px'>x</div>", "#e { color: var(--c) }", false},
      // A child's rule that inherits the width counts as its style attribute's would.
      {"<div id=e style='width:10px'><p>x</p></div>", "#e > p { width: inherit }", false},
  };
  for (const Case& c : cases) {
    PatchPage p(c.markup, c.css);
    EXPECT_EQ(p.doc.can_restyle_width_shallow(p.names, p.by_id("e")), c.shallow) << c.markup;
  }
  {
    PatchPage p("<div id=e style='width:10px'>x</div>");
    const ElementId e = p.by_id("e");
    // The state is set after the page is built. The width is the plain 10px that passes in the
    // first row, so the refusal comes from the hover.
    p.doc.set_pseudo_class(e, name_ids::hover, true);
    EXPECT_FALSE(p.doc.can_restyle_width_shallow(p.names, e)) << "hovered";
  }
  {
    // Before the first full cascade no base copy is held.
    PatchPage p("<div id=e style='width:10px'>x</div>");
    // This is the flag restore_base_style clears. While it is false, base_style does not count as
    // the block from before the style attribute.
    p.doc.el(p.by_id("e")).parts->style_cached = false;
    EXPECT_FALSE(p.doc.can_restyle_width_shallow(p.names, p.by_id("e")));
  }
}

}  // namespace
}  // namespace vellum::patch
