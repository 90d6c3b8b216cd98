// Pages through the real parser, cascade and layout: views come from Element::of_cascade with
// their geometry filled from render items the way the document bridge fills it.
#include "computed_style/view.h"

#include <gtest/gtest.h>

#include "computed_style/answer.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/css_tokenizer.h"
#include "computed_style/testing/layout_geometry.h"
#include "vellum/layout/testing/layout_page.h"

namespace zwidget_computed_style {
namespace {

using vellum::ElementId;
using vellum::ElementKind;
using vellum::testing::LayoutPage;

// The view of an element as the bridge hands it to computed_style.
Element bridge_view(LayoutPage& page, ElementId id) {
  vellum::layout::Layout lx = page.lx();
  return testing::bridge_view(page.doc, page.cx, lx, id);
}

std::string at(const zwidget_json::Json& answer, std::string_view key) {
  const zwidget_json::Json* v = answer.get(key);
  return v ? std::string(v->as_string()) : "(absent)";
}

TEST(View, BoxEdgesAndTransformsFromARealLayout) {
  LayoutPage page;
  page.load(R"(<div id=outer style="width:300px"><div id=d style="width:100px;height:20px;padding:5px;)"
            R"(border:2px solid red;margin:1in auto 0 5%;transform:translate(10px, 50%);)"
            R"(color:rgb(0,128,0);z-index:3;position:relative;font-size:20px;touch-action: none">x</div></div>)");
  page.layout(400);
  const Element v = bridge_view(page, page.by_id("d"));
  EXPECT_TRUE(v.styled);
  EXPECT_EQ(v.raw_of("transform"), "translate(10px , 50%)");  // tokens joined by single spaces
  const zwidget_json::Json a = computed_style(v, "", {});
  ASSERT_EQ(a.size(), kAnswerKeys);
  EXPECT_EQ(at(a, "display"), "block");
  EXPECT_EQ(at(a, "width"), "100px");
  EXPECT_EQ(at(a, "height"), "20px");
  EXPECT_EQ(at(a, "padding"), "5px");
  EXPECT_EQ(at(a, "border"), "2px solid rgb(255, 0, 0)");
  EXPECT_EQ(at(a, "margin-top"), "96px");      // the engine computes 1in as 96px
  EXPECT_EQ(at(a, "margin-left"), "15px");     // 5% of 300, laid out
  EXPECT_EQ(at(a, "margin-right"), "171px");   // auto: laid out, 300 - 15 - 114
  EXPECT_EQ(at(a, "margin-bottom"), "0px");
  EXPECT_EQ(at(a, "transform"), "matrix(1, 0, 0, 1, 10, 17)");  // 50% of the 34px border box
  EXPECT_EQ(at(a, "transform-origin"), "57px 17px");
  EXPECT_EQ(at(a, "color"), "rgb(0, 128, 0)");
  EXPECT_EQ(at(a, "z-index"), "3");
  EXPECT_EQ(at(a, "font-size"), "20px");
  EXPECT_EQ(at(a, "touch-action"), "none");
  EXPECT_EQ(computed_touch_action(v), "none");
}

TEST(View, PointerEventsAndQuotesInheritThroughTheChain) {
  LayoutPage page;
  page.load(R"(<div id=a style="pointer-events: none ; quotes: '<' '>'"><p id=b style="pointer-events:inherit">)"
            R"(<span id=c style="pointer-events:initial">t</span><i id=e>u</i></p></div>)");
  page.layout(400);
  EXPECT_EQ(computed_pointer_events(bridge_view(page, page.by_id("b"))), "none");
  EXPECT_EQ(computed_pointer_events(bridge_view(page, page.by_id("c"))), "auto");
  const Element e = bridge_view(page, page.by_id("e"));
  EXPECT_EQ(e.chain.size(), 5u);  // i, p, div, body, html
  EXPECT_EQ(computed_pointer_events(e), "none");
  EXPECT_EQ(at(computed_style(e, "", {}), "quotes"), "'<' '>'");

  // A text leaf is not styled, keeps no raw declarations and has none in its own chain entry.
  const ElementId text = page.doc.el(page.by_id("e")).parts->children.at(0);
  const Element t = bridge_view(page, text);
  EXPECT_FALSE(t.styled);
  for (const RawDeclaration& r : t.raw) EXPECT_EQ(r.value, "") << r.name;
  EXPECT_FALSE(t.before || t.after);
  ASSERT_EQ(t.chain.size(), 6u);
  EXPECT_FALSE(t.chain[0].styled);
  EXPECT_EQ(t.chain[0].pointer_events, "");
  EXPECT_EQ(t.chain[3].quotes, "'<' '>'");
  EXPECT_EQ(computed_style(t, "", {}).size(), kAnswerKeys);
  EXPECT_EQ(computed_style(t, "::before", {}).dump(), R"({"content":"none","display":"inline"})");
  EXPECT_EQ(at(computed_style(t, "", {}), "display"), "inline");
}

TEST(View, PseudoElementsHaveViewsOfTheirOwn) {
  LayoutPage page;
  page.load(R"(<p id=p>text</p><p id=q>plain</p>)",
            "#p::before{content:'x';color:red;display:block} #p::after{content:\"y z\"}");
  page.layout(400);
  const Element v = bridge_view(page, page.by_id("p"));
  ASSERT_TRUE(v.before);
  ASSERT_TRUE(v.after);
  EXPECT_FALSE(v.before->before || v.before->after);
  const zwidget_json::Json before = computed_style(v, "::before", {});
  ASSERT_EQ(before.size(), kAnswerKeys);
  EXPECT_EQ(at(before, "content"), "\"x\"");
  EXPECT_EQ(at(before, "color"), "rgb(255, 0, 0)");
  EXPECT_EQ(at(before, "display"), "block");
  EXPECT_EQ(at(computed_style(v, ":after", {}), "content"), "\"y z\"");
  EXPECT_EQ(at(computed_style(v, "", {}), "content"), "normal");
  // With two ::before children the first counts: a second one made in front of the styled one
  // has no content.
  page.doc.add_before_after(page.by_id("p"), false);
  const Element two = Element::of_cascade(page.doc, page.cx, page.by_id("p"));
  ASSERT_TRUE(two.before);
  EXPECT_EQ(two.before->content, "");
  const Element q = bridge_view(page, page.by_id("q"));
  EXPECT_EQ(computed_style(q, "::after", {}).dump(), R"({"content":"none","display":"inline"})");
}

TEST(View, SvgPaintsAnswerDeclaredOrResolved) {
  LayoutPage page;
  page.load(R"html(<svg width=100 height=100><rect id=u style="fill:url(#g)" width=5 height=5 />)html"
            R"html(<rect id=c style="fill: #00ff00; stroke: none" width=5 height=5 />)html"
            R"html(<rect id=a fill="blue" stroke="red" width=5 height=5 /></svg>)html");
  page.layout(400);
  const zwidget_json::Json u = computed_style(bridge_view(page, page.by_id("u")), "", {});
  EXPECT_EQ(at(u, "fill"), "url(#g)");
  const zwidget_json::Json c = computed_style(bridge_view(page, page.by_id("c")), "", {});
  EXPECT_EQ(at(c, "fill"), "rgb(0, 255, 0)");
  EXPECT_EQ(at(c, "stroke"), "none");
  const Element a = bridge_view(page, page.by_id("a"));
  ASSERT_TRUE(a.fill.has_value());
  const zwidget_json::Json ja = computed_style(a, "", {});
  EXPECT_EQ(at(ja, "fill"), "rgb(0, 0, 255)");
  EXPECT_EQ(at(ja, "stroke"), "rgb(255, 0, 0)");
}

TEST(View, LengthsKeepTheirUnits) {
  LayoutPage page;
  page.load(R"(<div id=d style="width:2em;min-width:10%;max-width:none;letter-spacing:1px">x</div>)");
  page.layout(400);
  const Element v = Element::of_cascade(page.doc, page.cx, page.by_id("d"));
  // The engine resolves em to px at computation; a percentage keeps its unit.
  EXPECT_EQ(v.width.units, static_cast<uint32_t>(Units::Px));
  EXPECT_EQ(v.width.value, 20);
  EXPECT_FALSE(v.width.is_keyword);
  EXPECT_EQ(v.min_width.units, static_cast<uint32_t>(Units::Percent));
  EXPECT_EQ(v.min_width.value, 10);
  EXPECT_TRUE(v.max_width.is_keyword);
  EXPECT_EQ(v.max_width.value, 0);
  EXPECT_FALSE(v.box_edges.has_value());
  EXPECT_EQ(v.content_size, (std::pair<float, float>{0, 0}));
  const zwidget_json::Json a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "width"), "20px");  // 2em of the 10px master font
  EXPECT_EQ(at(a, "max-width"), "none");
  EXPECT_EQ(at(a, "letter-spacing"), "1px");
}

TEST(View, CustomPropertyTextSpacesOnlyBetweenWords) {
  using vellum::css_tokenizer::tokenize;
  // A dimension, a whitespace token and an identifier: the whitespace token prints itself.
  EXPECT_EQ(custom_property_text(tokenize("10px solid")), "10px solid");
  // Without whitespace tokens, two words are spaced and a comma is not.
  vellum::CssTokens words = tokenize("10px solid");
  words.erase(words.begin() + 1);
  EXPECT_EQ(custom_property_text(words), "10px solid");
  EXPECT_EQ(custom_property_text(tokenize("a,b")), "a,b");
  EXPECT_EQ(custom_property_text(vellum::css_parser::normalize("  f(1, 2) ", vellum::css_parser::kComponentize)), "f(1, 2)");
  EXPECT_EQ(custom_property_text({}), "");
  EXPECT_EQ(raw(std::string_view("   "), "none"), "none");
  EXPECT_EQ(raw(std::nullopt, "auto"), "auto");
  EXPECT_EQ(raw(std::string_view(" x "), "auto"), "x");
}

}  // namespace
}  // namespace zwidget_computed_style
