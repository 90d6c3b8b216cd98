// Style application: what is matched and recorded, what is applied, to which element, and the
// computation by element kind.

#include <gtest/gtest.h>

#include "vellum/document/page_fixture.h"
#include "vellum/style/property_ids.h"

namespace vellum {
namespace {

using testing::Page;

const WebColor kRed{255, 0, 0, 255};
const WebColor kBlack{0, 0, 0, 255};

TEST(ApplyStylesheet, QuickRejectionsRecordNothing) {
  Page s;
  s.load("<style>p.note{color:red} p{margin-top:1px} div{color:blue}</style>"
         "<p id=a>x</p><p id=b class=note>y</p>");
  // p.note is never matched against a p without the class, and not recorded.
  ASSERT_EQ(s.doc.el(s.by_id("a")).parts->matched_rules.size(), 1u);
  // The record left is the plain p rule. A rule that fails on the tag or a class leaves no trace,
  // unlike one that matches while its media list is not in force.
  EXPECT_EQ(s.doc.el(s.by_id("a")).parts->matched_rules[0].selector->right.tag, s.names.id("p"));
  EXPECT_EQ(s.doc.el(s.by_id("b")).parts->matched_rules.size(), 2u);
  EXPECT_EQ(s.css(s.by_id("a")).color, kBlack);
  EXPECT_EQ(s.css(s.by_id("b")).color, kRed);
}

TEST(ApplyStylesheet, RulesOutOfTheirMediaAreRecordedUnusedAndApplyAfterAMediaChange) {
  Page s;
  s.host.media.ty = 3;
  s.host.media.width = 400;
  s.load("<style>p{margin-top:1px} @media (min-width: 600px) { p{margin-top:7px} }</style>"
         "<p id=p>x</p>");
  const auto& rules = s.doc.el(s.by_id("p")).parts->matched_rules;
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_TRUE(rules[0].applies);
  // The selector matches, so the rule is recorded, but 400 is below 600 and its block is not
  // merged. The record matters: a refresh walks matched_rules and not the sheets, so an unrecorded
  // rule could not come into force later.
  EXPECT_FALSE(rules[1].applies);
  EXPECT_EQ(s.css(s.by_id("p")).margins.top.to_string(), CssLength(1, CssUnits::Px).to_string());
  s.host.media.width = 700;
  EXPECT_TRUE(s.doc.media_changed(s.cx));
  EXPECT_TRUE(s.doc.el(s.by_id("p")).parts->matched_rules[1].applies);
  // The refresh clears the block and merges the records in order, so the later 7px replaces the
  // 1px.
  EXPECT_EQ(s.css(s.by_id("p")).margins.top.to_string(), CssLength(7, CssUnits::Px).to_string());
  // Refreshing made no new record.
  EXPECT_EQ(s.doc.el(s.by_id("p")).parts->matched_rules.size(), 2u);
}

TEST(ApplyStylesheet, HoverRuleIsRecordedUnusedUntilTheStateHolds) {
  Page s;
  s.load("<style>a:hover{color:red}</style><a id=a href=x>link</a>");
  const ElementId a = s.by_id("a");
  ASSERT_EQ(s.doc.el(a).parts->matched_rules.size(), 1u);
  // The first match defers pseudo-classes and succeeds, which earns the record; the second applies
  // them and fails without the hover state, so the block stays out.
  EXPECT_FALSE(s.doc.el(a).parts->matched_rules[0].applies);
  // An update is due when a rule's present match differs from its applies flag; here both are
  // false.
  EXPECT_FALSE(s.doc.requires_styles_update(s.cx, a));
  EXPECT_TRUE(s.doc.on_mouse_over(a));
  // The mouse call changed the state but not the flag, so the two now differ until refresh_styles
  // sets the flag again.
  EXPECT_TRUE(s.doc.requires_styles_update(s.cx, a));
  s.doc.refresh_styles(s.cx, a);
  EXPECT_TRUE(s.doc.el(a).parts->matched_rules[0].applies);
  EXPECT_FALSE(s.doc.requires_styles_update(s.cx, a));
  // refresh_styles rebuilds only the declaration block; the colour in css changes when the styles
  // are computed from it.
  s.doc.compute_styles(s.cx, a, true);
  EXPECT_EQ(s.css(a).color, kRed);
}

TEST(ApplyStylesheet, LinkIsAddedOnceHoweverOftenSheetsApply) {
  Page s;
  s.load("<style>a:link{color:red}</style><a id=a href=x>l</a><a id=b>m</a>");
  const ElementId a = s.by_id("a");
  // Each application visits the anchor again and also appends another record of the rule, but the
  // link pseudo-class must stay single.
  s.doc.apply_stylesheet(s.cx, *s.doc.root, s.doc.sheets[2].selectors);
  s.doc.apply_stylesheet(s.cx, *s.doc.root, s.doc.sheets[2].selectors);
  const auto& pc = s.doc.el(a).parts->pseudo_classes;
  EXPECT_EQ(std::count(pc.begin(), pc.end(), name_ids::link), 1);
  EXPECT_EQ(s.css(a).color, kRed);
  EXPECT_TRUE(s.doc.el(s.by_id("b")).parts->pseudo_classes.empty());
}

TEST(ApplyStylesheet, BeforeRulesMakeGeneratedChildrenOnlyWhenTheyNameTheirElement) {
  Page s;
  s.load("<style>p::before{content:'hi'} div::before{color:red} *::after{content:'no'}</style>"
         "<p id=p>x</p><div id=d>y</div>");
  const ElementId p = s.by_id("p"), d = s.by_id("d");
  // p::before makes a child; div::before names its element and makes one without content;
  // *::after (tag "*", one item) makes none.
  ASSERT_EQ(s.doc.el(s.kids(p)[0]).kind, ElementKind::generated_before);
  EXPECT_EQ(s.children_text(s.kids(p)[0]), "t:hi");
  ASSERT_EQ(s.doc.el(s.kids(d)[0]).kind, ElementKind::generated_before);
  EXPECT_EQ(s.children_text(d), "generated before|t:y");
  // A later *::before matches the existing generated children themselves and styles them; the
  // elements that own them are untouched.
  s.doc.parse_sheet(s.env(), SheetOrigin::author, "*::before{color:red}", "", nullptr);
  // The whole author sheet runs again, so p::before and div::before find the children they made
  // earlier instead of adding more.
  s.doc.apply_stylesheet(s.cx, *s.doc.root, s.doc.sheets[2].selectors);
  s.doc.compute_styles(s.cx, *s.doc.root, true);
  // A lone item on the tag * may not create a child. When the matched element has none,
  // apply_before_after gives the block to that element, here the generated one.
  EXPECT_EQ(s.css(s.kids(p)[0]).color, kRed);
  EXPECT_EQ(s.css(s.kids(d)[0]).color, kRed);
  EXPECT_EQ(s.css(p).color, kBlack);
  EXPECT_EQ(s.css(s.first_tag("body")).color, kBlack);
  // These two are p and d; neither lone * rule gave body a generated child.
  EXPECT_EQ(s.kids(s.first_tag("body")).size(), 2u);
}

TEST(ApplyStylesheet, ContentNoneUnlinksTheGeneratedChildAndReturnsItsCharge) {
  Page s;
  s.load("<style>div::after{content:'ab cd'}</style><div id=d>x</div>");
  const ElementId d = s.by_id("d");
  ASSERT_EQ(s.kids(d).size(), 2u);
  // Kept now, since the child can't be reached through its parent once it is unlinked.
  const ElementId g = s.kids(d)[1];
  // The text 'ab cd' counts as three pieces, the two words and the space between them, and five
  // bytes.
  EXPECT_EQ(s.doc.generated_pieces, 3);
  EXPECT_EQ(s.doc.generated_bytes, 5u);
  s.doc.parse_sheet(s.env(), SheetOrigin::author, "div::after{content:none}", "", nullptr);
  // Both rules run: the first styles the existing child again, then content:none removes it. The
  // totals must still come back to zero, so content set twice may not be charged twice.
  s.doc.apply_stylesheet(s.cx, *s.doc.root, s.doc.sheets[2].selectors);
  EXPECT_EQ(s.kids(d).size(), 1u);
  EXPECT_EQ(s.doc.el(g).parent, kNoElement);
  EXPECT_EQ(s.doc.generated_pieces, 0);
  EXPECT_EQ(s.doc.generated_bytes, 0u);
}

TEST(ApplyStylesheet, The257thMatchingRuleIsNeitherAppliedNorRecorded) {
  std::string sheet = "<style>";
  // Each rule has its own margin, so the computed value tells which one was applied last.
  for (int i = 1; i <= 257; ++i) sheet += "p{margin-top:" + std::to_string(i) + "px}";
  Page s;
  s.load(sheet + "</style><p id=p>x</p>");
  EXPECT_EQ(s.doc.el(s.by_id("p")).parts->matched_rules.size(), kMaxMatchedRules);
  // The limit is tested before matching: with 256 records the next rule returns at once, and 257px
  // never reaches the block.
  EXPECT_EQ(s.css(s.by_id("p")).margins.top.to_string(), CssLength(256, CssUnits::Px).to_string());
}

TEST(ApplyStylesheet, BucketsMatchAndCountLikeThePlainLoop) {
  // The span repeats its class, so an index that looks rules up per class name must not offer the
  // .c rules twice. The #zz rule matches no element.
  const char* page =
      "<style>#a{color:red} .c{color:blue} p{margin:1px} *{padding:1px} div > p.c{margin:2px}"
      " #zz{color:green} p#b{color:red} .c:hover{color:red}</style>"
      "<div><p id=a class=c>x</p><p id=b>y</p><span class='c c'>z</span></div>";
  Page on, off;
  // Set before load, because loading already applies the sheets.
  off.cx.switches.rule_buckets = false;
  on.load(page);
  off.load(page);
  // Equal sizes let one id stand for the same element in both documents.
  ASSERT_EQ(on.doc.size(), off.doc.size());
  for (ElementId e = 0; e < on.doc.size(); ++e) {
    if (!on.doc.el(e).is_tag()) continue;
    const auto& a = on.doc.el(e).parts->matched_rules;
    const auto& b = off.doc.el(e).parts->matched_rules;
    ASSERT_EQ(a.size(), b.size()) << e;
    for (size_t i = 0; i < a.size(); ++i) {
      // Each document parsed its own selectors, so they are compared by order and not by pointer.
      EXPECT_EQ(a[i].selector->order, b[i].selector->order);
      EXPECT_EQ(a[i].applies, b[i].applies);
    }
  }
  // The index may save work but must leave the step count as the plain loop has it.
  EXPECT_EQ(on.doc.select_steps, off.doc.select_steps);
}

TEST(ComputeStyles, ByKind) {
  Page s;
  s.load("<style>style{display:block} script{display:block}</style><p id=p>x</p>"
         "<script>var a;</script>");
  const ElementId style = s.first_tag("style");
  const ElementId script = s.first_tag("script");
  // The kind decides: compute_styles writes None for a style element without running the cascade,
  // so display:block has no effect.
  EXPECT_EQ(s.css(style).display, StyleDisplay::None);
  // A script element keeps its record as made.
  EXPECT_EQ(s.css(script).display, CssProperties().display);
}

TEST(ComputeStyles, ImagesAreRequestedOnceWithRedrawWhenTheirSizeIsKnown) {
  Page s;
  s.load("<img id=both src=a.png width=10 height=20><img id=one src=b.png width=10>"
         "<img id=none>");
  // Both dimensions give "redraw", one alone gives "wait", and the image without a source asks for
  // nothing.
  EXPECT_EQ(s.host.events, (std::vector<std::string>{"load a.png redraw", "load b.png wait"}));
  s.host.events.clear();
  s.doc.compute_styles(s.cx, *s.doc.root, true);
  EXPECT_TRUE(s.host.events.empty());
  // A new source clears the request.
  s.doc.set_attr(s.names, s.by_id("one"), "src", "c.png");
  // The attributes must be parsed after the change and before the computation, which is where the
  // request goes out.
  s.doc.parse_attributes(s.env(), s.by_id("one"));
  s.doc.compute_styles(s.cx, s.by_id("one"), false);
  EXPECT_EQ(s.host.events, (std::vector<std::string>{"load c.png wait"}));
}

TEST(ComputeStyles, PresentationalDeclarationsSurviveARefresh) {
  Page s;
  s.load("<style>td:hover{color:red}</style><table><tr><td id=c width=40>x</td></tr></table>");
  const ElementId c = s.by_id("c");
  // The width attribute is flushed as a declaration into the element's block and into a second,
  // presentational block.
  EXPECT_EQ(s.css(c).width.to_string(), CssLength(40, CssUnits::Px).to_string());
  s.doc.on_mouse_over(c);
  EXPECT_TRUE(s.doc.find_styles_changes(s.cx, *s.doc.root));
  EXPECT_EQ(s.css(c).color, kRed);
  // The refresh cleared the element's block; the 40px came back from the presentational block,
  // merged ahead of the td:hover rule.
  EXPECT_EQ(s.css(c).width.to_string(), CssLength(40, CssUnits::Px).to_string());
}

}  // namespace
}  // namespace vellum
