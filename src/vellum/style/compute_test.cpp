// Tests of CssProperties::compute and its steps through documents styled end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "vellum/style/get.h"
#include "vellum/style/testing/styled_document.h"

namespace vellum {
namespace {

using testing::StyledDocument;

// Each test gets a new fixture object, so its document, host and recorded image requests are not
// shared with other tests.
class ComputeTest : public ::testing::Test {
 protected:
  StyledDocument s;
  // The third argument holds the user-agent rules, kept apart from the author rules in css because
  // revert has to fall back from one to the other.
  void load(std::string_view markup, std::string_view css, std::string_view ua = "") {
    s.load(markup, css, ua);
  }
  // Returns a reference to the element's computed properties, not a copy.
  const CssProperties& css(std::string_view id) { return s.css(id); }
  // Comparing text checks number and unit in one step and gives readable failures. The expected
  // side is built by px, which goes through the same to_string.
  std::string len(const CssLength& l) { return l.to_string(); }
};

std::string px(float v) { return CssLength(v, CssUnits::Px).to_string(); }

// Covers inherit, unset, initial and revert on an inherited property (color) and on one that is
// not inherited (margin-left).
TEST_F(ComputeTest, ResolutionRule) {
  // c sits between p and g so that inherit can be told from a search up the tree: p has a 5px
  // margin, c resets it to 0, and g must see the 0 of its direct parent.
  load("<div id=p><div id=c><div id=g></div></div></div><p id=r></p>",
       "#p{color:red;margin-left:5px;background-color:blue}"
       "#c{margin-left:unset;color:unset}"
       "#g{margin-left:inherit;cursor:pointer}"
       "#r{margin-left:revert;color:revert;width:revert}",
       "p{width:inherit;margin-left:7px}");
  EXPECT_EQ(css("c").color, (WebColor{255, 0, 0, 255}));   // inherited through unset
  EXPECT_EQ(css("g").color, (WebColor{255, 0, 0, 255}));   // from the grandparent's value
  EXPECT_EQ(len(css("c").margins.left), px(0));             // unset: initial
  EXPECT_EQ(len(css("g").margins.left), px(0));             // inherit: the parent's computed 0
  EXPECT_EQ(len(css("r").margins.left), px(7));             // revert: the user-agent value
  EXPECT_EQ(css("r").color, (WebColor{0, 0, 0, 255}));      // revert without one: unset
  EXPECT_TRUE(css("r").width.is_predefined());              // revert to inherit: the body's auto
  // A value of the wrong kind is ignored as if undeclared.
  EXPECT_EQ(css("c").background_color, (WebColor{0, 0, 0, 0}));
}

TEST_F(ComputeTest, RootInheritAndCurrentColor) {
  // The root has no parent, so inherit on it falls back to the initial value: black text here.
  load("<div id=a style='color:green'><b id=b style='color:currentcolor'></b></div>",
       "html{color:inherit;margin-left:inherit;display:inline-text}");
  const CssProperties& root = s.doc.el(*s.doc.root).parts->css;
  EXPECT_EQ(root.color, (WebColor{0, 0, 0, 255}));
  // inline-text is not a box the root can have, so it ends as a block.
  EXPECT_EQ(root.display, StyleDisplay::Block);
  // For color itself, currentcolor cannot mean the element's own colour, which is just being
  // computed. It means the inherited one, here a's green.
  EXPECT_EQ(css("b").color, css("a").color);
}

// Covers both ways of sizing a keyword: the table for default sizes that round to 9 to 16, and
// factors of the default size outside it.
TEST_F(ComputeTest, KeywordFontSizes) {
  struct Case {
    float default_size;
    const char* keyword;
    float expected;
  };
  // The row is the default size minus 9, cut to a whole number and raised by one from a fraction
  // of .5. So 8.4 and 8.6 both cut to row 0, 8 gives row -1 and leaves the table, and 16.5 gives
  // 7.5, which rises to row 8 and leaves it at the other end: xx-large is then twice the default,
  // 33.
  const Case cases[] = {
      {16, "large", 18},          {16, "x-small", 10},    {16, "medium", 16},
      {20, "small", 20.f * 8 / 9}, {20, "medium", 20},     {8.4f, "xx-large", 18},
      {8.6f, "large", 11},        {8, "small", 8.f * 8 / 9}, {16.5f, "xx-large", 33},
      {16.5f, "large", 16.5f * 6 / 5},
  };
  for (const Case& c : cases) {
    // The default size is read while styling, so each case needs its own document with the host
    // set up before load.
    StyledDocument d;
    d.host.default_font_size = c.default_size;
    d.load("<div id=x></div>", std::string("#x{font-size:") + c.keyword + "}");
    EXPECT_FLOAT_EQ(d.css("x").get_font_size(), c.expected) << c.default_size << " " << c.keyword;
  }
  StyledDocument d;
  d.load("<div id=p><i id=x></i></div>", "#p{font-size:20px}#x{font-size:smaller}");
  // smaller divides the parent's size by 1.2 and does not step through the keyword table.
  EXPECT_FLOAT_EQ(d.css("x").get_font_size(), 20 / 1.2f);
}

// The second half follows the monospace factor of 13/16 down the tree, where it must be applied
// once, undone for other families and left out for plain lengths.
TEST_F(ComputeTest, RelativeFontSizesAndMonospace) {
  load("<div id=p><i id=pc></i><i id=em></i><i id=rem></i><i id=calc></i></div>"
       "<pre id=m><b id=m2></b><b id=m3></b><code id=q></code><code id=caps></code>"
       "<code id=list></code></pre><code id=fixed></code>",
       "html{font-size:12px}#p{font-size:10px}#pc{font-size:150%}#em{font-size:2em}"
       "#rem{font-size:2rem}#calc{font-size:calc(50% + 2px)}"
       "#m{font-family:monospace;font-size:medium}#m2{font-family:serif}"
       "#q{font-family:'monospace'}#caps{font-family:MONOSPACE}"
       "#list{font-family:monospace, serif}#fixed{font-family:monospace;font-size:16px}");
  // Percentages and em both count from the parent's 10px: 150% is 15 and 2em is 20.
  EXPECT_FLOAT_EQ(css("pc").get_font_size(), 15);
  EXPECT_FLOAT_EQ(css("em").get_font_size(), 20);
  // rem counts from the root's 12px and not from the parent's 10px.
  EXPECT_FLOAT_EQ(css("rem").get_font_size(), 24);
  EXPECT_FLOAT_EQ(css("calc").get_font_size(), 2);
  // The keyword medium is 16 under the default size, and 16 * 13 / 16 is 13.
  EXPECT_FLOAT_EQ(css("m").get_font_size(), 13);
  // m2 declares another family but no size, so the parent's reduction is undone: 13 * 16 / 13 is
  // 16.
  EXPECT_FLOAT_EQ(css("m2").get_font_size(), 16);
  // m3 inherits both family and size. The 13 it receives is already reduced, and reducing it again
  // would give about 10.6.
  EXPECT_FLOAT_EQ(css("m3").get_font_size(), 13);
  // The family name is matched without its quotes and without regard to case.
  EXPECT_FLOAT_EQ(css("q").get_font_size(), 13);
  EXPECT_FLOAT_EQ(css("caps").get_font_size(), 13);
  // The rule needs monospace to be the entire family text. A list that begins with it does not
  // match, so the parent's reduction is undone as for m2.
  EXPECT_FLOAT_EQ(css("list").get_font_size(), 16);
  // 16px is a length and not a keyword, so the monospace rule leaves it alone.
  EXPECT_FLOAT_EQ(css("fixed").get_font_size(), 16);
}

TEST_F(ComputeTest, InheritedFontSizeKeepsItsKeywordForMonospace) {
  // An explicit inherit (or unset) takes the parent's size with its keyword state, so monospace
  // text under a keyword size still gets the monospace size; under a length it keeps the length.
  load("<div id=k><textarea id=t></textarea><b id=u></b></div>"
       "<div id=l><textarea id=t2></textarea></div><pre id=m><tt id=m2></tt></pre>",
       "#k{font-size:medium}#l{font-size:16px}"
       "textarea{font-family:monospace;font-size:inherit}#u{font-family:monospace;font-size:unset}"
       "#m{font-family:monospace}#m2{font-size:inherit}");
  // t and u take 16 with the keyword state and are reduced to 13. t2 takes 16 from a length and
  // keeps it. m2 inherits from a parent that is already monospace, so its 13 is not reduced a
  // second time.
  const std::pair<const char*, float> sizes[] = {
      {"t", 13}, {"u", 13}, {"t2", 16}, {"m", 13}, {"m2", 13}};
  for (const auto& [id, size] : sizes) EXPECT_FLOAT_EQ(css(id).get_font_size(), size) << id;
}

TEST_F(ComputeTest, RootRemFontSizeIsStableAcrossRestyles) {
  // rem on the root's own size is relative to the default size, not to the root's last result.
  load("<div></div>", "html{font-size:2rem}");
  const CssProperties& root = s.doc.el(*s.doc.root).parts->css;
  EXPECT_FLOAT_EQ(root.get_font_size(), 32);
  // If the root read its own last result, each restyle would double the size, from 32 to 64 and
  // then 128. Two passes would make such growth plain.
  s.restyle();
  s.restyle();
  EXPECT_FLOAT_EQ(s.doc.el(*s.doc.root).parts->css.get_font_size(), 32);
}

// The elements come in parent and child pairs, as the checks are mostly about what a child makes
// of its parent's computed value.
TEST_F(ComputeTest, WeightsDecorationsSpacingShadows) {
  load("<div id=w4><b id=b1></b></div><div id=w6><b id=b2></b></div>"
       "<div id=w7><i id=l1></i><p><b id=deep></b></p></div>"
       "<div id=u><s id=s></s><span id=f></span><span id=ib></span><span id=abs></span>"
       "<span id=plain></span></div>"
       "<div id=e><i id=ec></i></div>"
       "<div id=sp><i id=spc></i></div>"
       "<div id=sh><i id=shc></i><i id=bad></i></div>",
       "#w4{font-weight:400}#b1{font-weight:bolder}#w6{font-weight:600}#b2{font-weight:bolder}"
       "#w7{font-weight:700}#l1{font-weight:lighter}#deep{font-weight:bold}"
       "#u{text-decoration:underline;color:red}#s{text-decoration-line:line-through}"
       "#f{float:left}#ib{display:inline-block}#abs{position:absolute}"
       "#e{text-emphasis-style:circle;text-emphasis-color:blue}#ec{text-emphasis-color:black}"
       "#sp{font-size:20px;letter-spacing:0.1em;word-spacing:normal}#spc{word-spacing:inherit}"
       "#sh{text-shadow:1px 1px red}#bad{text-shadow:foo bar}");
  // bolder depends on the band of the parent's weight: 400 is below 600 and gives 700, while 600
  // gives 900. lighter under 700 gives 400.
  EXPECT_EQ(len(css("b1").font_weight), px(700));
  EXPECT_EQ(len(css("b2").font_weight), px(900));
  EXPECT_EQ(len(css("l1").font_weight), px(400));
  EXPECT_EQ(len(css("deep").font_weight), px(700));
  // The lines are bits. s has its own line-through combined with the underline of its parent.
  EXPECT_EQ(css("s").text_decoration_line, 5u);
  // Floats, atomic inlines and absolutely positioned boxes do not take the parent's lines, so
  // these three have none.
  EXPECT_EQ(css("f").text_decoration_line, 0u);
  EXPECT_EQ(css("ib").text_decoration_line, 0u);
  EXPECT_EQ(css("abs").text_decoration_line, 0u);
  // plain declares nothing. Its line colour comes from u, where currentcolor was already resolved
  // to red.
  EXPECT_EQ(css("plain").text_decoration_color, (WebColor{255, 0, 0, 255}));
  EXPECT_EQ(css("ec").text_emphasis_style, "circle");
  // An emphasis colour that computes to opaque black gives way to the parent's, so ec ends with
  // the blue of e.
  EXPECT_EQ(css("ec").text_emphasis_color, css("e").text_emphasis_color);
  // 0.1em at 20px is 2px. The computed value is in px, which is what the child receives below.
  EXPECT_EQ(len(css("sp").letter_spacing), px(2));
  EXPECT_EQ(len(css("sp").word_spacing), px(0));
  EXPECT_EQ(len(css("spc").letter_spacing), px(2));  // the parent's px, not 0.1em again
  // Text shadows pass to a child that declares none, unlike box shadows.
  ASSERT_EQ(css("shc").text_shadows->size(), 1u);
  EXPECT_EQ(len((*css("shc").text_shadows)[0].x), px(1));
  // A declared list that fails to parse gives no shadows. It does not fall back to the parent's
  // list.
  EXPECT_TRUE(css("bad").text_shadows->empty());
  // For a tag in both texts the second one wins, so tnum ends as 0, and the merged result is
  // ordered by tag.
  EXPECT_EQ(css_properties::merge_font_features("lnum=1,tnum=1", "tnum=0,liga=0"),
            "liga=0,lnum=1,tnum=0");
  // With an empty first text there is nothing to merge, and the second comes back in its own
  // order, unsorted.
  EXPECT_EQ(css_properties::merge_font_features("", "b=1,a=2"), "b=1,a=2");
}

// Covers opacity, background colour and transforms, then the conditions under which an element
// needs its own layer.
TEST_F(ComputeTest, PaintOnlyAndLayers) {
  load("<div id=p><i id=c></i><i id=t></i><i id=n></i><i id=k></i><i id=bad></i>"
       "<i id=em></i><i id=plain></i></div>",
       "#p{opacity:.5;background-color:green;color:red}#c{opacity:inherit;"
       "background-color:currentcolor}#t{translate:10px 5px;transform:rotate(90deg)}"
       "#n{translate:none}#bad{transform:foo(1);scale:2}#em{font-size:10px;transform:translate(2em,50%)}"
       "#k{opacity:2;background-color:inherit}");
  EXPECT_FLOAT_EQ(css("c").opacity, 0.5f);
  // c declares no color, so currentcolor resolves to the red it inherits from p.
  EXPECT_EQ(css("c").background_color, (WebColor{255, 0, 0, 255}));
  EXPECT_EQ(css("k").background_color, css("p").background_color);
  // Backgrounds are not inherited: without a declaration the colour is transparent, although p is
  // green.
  EXPECT_EQ(css("plain").background_color, (WebColor{0, 0, 0, 0}));
  // The translate property comes before the functions of transform in the list, which fixes the
  // order in which they are applied.
  ASSERT_EQ(css("t").transforms->size(), 2u);
  EXPECT_EQ((*css("t").transforms)[0].kind, TransformKind::Translate);
  EXPECT_EQ((*css("t").transforms)[1].kind, TransformKind::Rotate);
  // none adds no function, so the list is empty and not a translation by zero.
  EXPECT_TRUE(css("n").transforms->empty());
  // foo(1) is rejected with the transform property it stands in, while the separate scale property
  // still counts.
  ASSERT_EQ(css("bad").transforms->size(), 1u);
  EXPECT_EQ((*css("bad").transforms)[0].kind, TransformKind::Scale);
  ASSERT_EQ(css("em").transforms->size(), 1u);
  // 2em at 10px is resolved to 20px during styling. The 50% next to it depends on the box and
  // stays a percentage.
  EXPECT_EQ(len((*css("em").transforms)[0].x), px(20));
  EXPECT_EQ((*css("em").transforms)[0].y.units(), CssUnits::Percentage);
  // Each property is put back to its default before the next one is set, so each check shows that
  // the one value is enough by itself.
  CssProperties plain;
  EXPECT_FALSE(plain.needs_layer());
  plain.opacity = 0.99f;
  EXPECT_TRUE(plain.needs_layer());
  plain.opacity = 1;
  plain.position = ElementPosition::Sticky;
  EXPECT_TRUE(plain.needs_layer());
  plain.position = ElementPosition::Static;
  plain.backface_visibility = 1;
  EXPECT_TRUE(plain.needs_layer());
  EXPECT_TRUE(css("t").needs_layer());
}

// One element per case, in the order of the steps in compute_effects, so that a failure names the
// step by its id.
TEST_F(ComputeTest, Effects) {
  load("<div id=g></div><div id=gp></div><div id=ge></div>"
       "<table><tr><td id=tdp></td><td id=tds></td></tr></table><span id=inl></span>"
       "<div id=flex></div>"
       "<div id=o1></div><div id=o2></div><div id=o3></div><div id=o4></div><div id=o5></div>"
       "<div id=oc></div><div id=sh></div><div id=f></div><div id=bd></div><div id=cp></div>"
       "<div id=to></div><div id=tob></div><div id=tb></div><div id=tb2></div>",
       "#g{row-gap:normal}#gp{row-gap:10%}#ge{font-size:20px;column-gap:1em}"
       "#tdp{display:table-cell;contain:paint}#tds{display:table-cell;contain:size}#inl{contain:paint}#flex{display:flex;contain:size}"
       "#o1{outline:none 5px}#o2{outline:solid .3px}#o3{outline:solid .5px}"
       "#o4{outline:solid 1.7px}#o5{outline:solid 0.00005px}#oc{color:red;outline-style:solid}"
       "#sh{font-size:10px;box-shadow:1em 2px;color:blue}"
       "#f{filter:drop-shadow(2000px 3px 300px red) blur(4px) grayscale(.5)}"
       "#bd{backdrop-filter:blur(2px)}#cp{clip-path:nonsense(1)}"
       "#to{transform-origin:10px}#tob{transform-origin:10px foo}"
       "#tb{transform-box:fill-box}#tb2{transform-box:view-box}");
  EXPECT_EQ(len(css("g").row_gap), px(0));
  // A percentage gap stays unresolved, while normal and em gaps are px after styling.
  EXPECT_EQ(css("gp").row_gap.units(), CssUnits::Percentage);
  EXPECT_EQ(len(css("ge").column_gap), px(20));
  // A table cell keeps paint containment (16) but loses size containment (1). An inline box loses
  // both kinds, and a flex box keeps what it declares.
  EXPECT_EQ(css("tdp").contain, 16u);
  EXPECT_EQ(css("tds").contain, 0u);
  EXPECT_EQ(css("inl").contain, 0u);
  EXPECT_EQ(css("flex").contain, 1u);
  // A style of none forces the width to 0 whatever is declared.
  EXPECT_EQ(len(css("o1").outline_width), px(0));
  // Visible widths snap to half pixels: .3 is raised to the smallest visible width of 0.5 and 1.7
  // goes down to 1.5. A width as tiny as 0.00005px becomes 0.
  EXPECT_EQ(len(css("o2").outline_width), px(0.5f));
  EXPECT_EQ(len(css("o3").outline_width), px(0.5f));
  EXPECT_EQ(len(css("o4").outline_width), px(1.5f));
  EXPECT_EQ(len(css("o5").outline_width), px(0));
  // oc sets just the style, so the colour falls back to the element's red and the width to 3px.
  EXPECT_EQ(css("oc").outline_color, (WebColor{255, 0, 0, 255}));
  EXPECT_EQ(len(css("oc").outline_width), px(3));
  ASSERT_EQ(css("sh").box_shadows->size(), 1u);
  EXPECT_EQ(len((*css("sh").box_shadows)[0].x), px(10));
  EXPECT_EQ(len((*css("sh").box_shadows)[0].y), px(2));
  // The shadow names no colour and takes the element's blue.
  EXPECT_EQ((*css("sh").box_shadows)[0].color, (WebColor{0, 0, 255, 255}));
  ASSERT_EQ(css("f").filters->size(), 3u);
  // 2000px is cut to 1024 and the 300px radius to 256. The y offset of 3px and the 4px blur lie
  // inside the limits and pass unchanged.
  EXPECT_EQ(len((*css("f").filters)[0].x), px(1024));
  EXPECT_EQ(len((*css("f").filters)[0].y), px(3));
  EXPECT_EQ(len((*css("f").filters)[0].radius), px(256));
  EXPECT_EQ(len((*css("f").filters)[1].radius), px(4));
  EXPECT_FLOAT_EQ((*css("f").filters)[2].amount, 0.5f);
  // The flag belongs to the document, not to the element. Here it is set by the backdrop filter of
  // bd.
  EXPECT_TRUE(s.doc.has_backdrop_filter);
  // An invalid clip path leaves the field reset, and reading a reset field gives a default shape
  // of kind None.
  EXPECT_EQ(css("cp").clip_path->kind, ClipShapeKind::None);
  EXPECT_EQ(len(css("to").transform_origin_x), px(10));
  // One value sets x, and y keeps its 50%.
  EXPECT_EQ(css("to").transform_origin_y.units(), CssUnits::Percentage);
  // An invalid second token leaves x as read and y at 50%, both unresolved.
  EXPECT_EQ(css("tob").transform_origin_x.units(), CssUnits::Px);
  EXPECT_EQ(css("tob").transform_origin_y.units(), CssUnits::Percentage);
  EXPECT_EQ(css("tb").transform_box, 1);
  EXPECT_EQ(css("tb2").transform_box, 0);
}

TEST_F(ComputeTest, DirectionGridPlacementAndReaders) {
  // The result is -1 when the first strong character runs left to right, 1 when it runs right to
  // left, and 0 when the text has none. Digits, spaces and punctuation are skipped, so they do not
  // decide the direction.
  EXPECT_EQ(css_properties::strong_direction("abc"), -1);
  EXPECT_EQ(css_properties::strong_direction("\xd7\xa9\xd7\x9c"), 1);
  EXPECT_EQ(css_properties::strong_direction("12 .,!"), 0);
  EXPECT_EQ(css_properties::strong_direction("12 \xd8\xa7"), 1);
  EXPECT_EQ(css_properties::strong_direction("\xc3\xa9"), -1);
  EXPECT_EQ(css_properties::strong_direction("\xc3\x97"), 0);
  EXPECT_EQ(css_properties::strong_direction("\xe4\xb8\xad"), -1);
  EXPECT_EQ(css_properties::strong_direction("\xf0\x9f\x98\x80"), 0);
  load("<p id=a dir=AUTO> <b>\xd7\xa9</b></p><p id=b dir='auto '>\xd7\xa9</p><p id=c dir=auto></p>"
       "<div id=grid><i id=g1></i><i id=g2></i><i id=g3></i><i id=g4></i><i id=g5></i></div>"
       "<div id=z1></div><div id=z2></div><div id=z3></div>",
       "#a{direction:ltr}#grid{display:grid}#g1{grid-column:2 / 4}"
       "#g2{grid-column-start:3;grid-column-end:span 2}#g3{grid-column-end:5}"
       "#g4{grid-column:2 / foo bar}#z1{z-index:3}#z2{z-index:-3}#z3{z-index:auto}");
  // dir is matched without case, looks into the text of child elements, and wins over the
  // direction declared in the style sheet.
  EXPECT_EQ(css("a").direction, Direction::Rtl);
  // The trailing space makes the attribute value a different word, so it has no effect although
  // the text runs right to left.
  EXPECT_EQ(css("b").direction, Direction::Ltr);
  // Without text there is nothing to decide by, and the direction stays left to right.
  EXPECT_EQ(css("c").direction, Direction::Ltr);
  EXPECT_EQ(css("g1").grid_column.start, 2);
  EXPECT_EQ(css("g1").grid_column.end, 4);
  EXPECT_EQ(css("g2").grid_column.start, 3);
  // A span is kept in its own field, and the end line stays 0, which stands for no line given.
  EXPECT_EQ(css("g2").grid_column.end, 0);
  EXPECT_EQ(css("g2").grid_column.span, 2);
  EXPECT_EQ(css("g3").grid_column.end, 5);
  // The end part after the slash is invalid, but the start that was read before it is kept.
  EXPECT_EQ(css("g4").grid_column.start, 2);
  EXPECT_EQ(css("z1").get_z_index(), 3);
  EXPECT_EQ(css("z2").get_z_index(), -3);
  EXPECT_EQ(css("z3").get_z_index(), 0);
  CssProperties p;
  p.z_index = CssLength(3.7f, CssUnits::None);
  // The fraction is cut toward zero, so 3.7 gives 3 and -3.7 gives -3, not -4. Values beyond the
  // integer range stop at its limit and NaN reads as 0, so the conversion is defined for each of
  // these floats.
  EXPECT_EQ(p.get_z_index(), 3);
  p.z_index = CssLength(-3.7f, CssUnits::None);
  EXPECT_EQ(p.get_z_index(), -3);
  p.z_index = CssLength(1e12f, CssUnits::None);
  EXPECT_EQ(p.get_z_index(), INT32_MAX);
  p.z_index = CssLength(NAN, CssUnits::None);
  EXPECT_EQ(p.get_z_index(), 0);
}

// Covers how display is changed after the cascade by position, float, replaced content and being
// the root.
TEST_F(ComputeTest, BoxGenerationFixUps) {
  load("<div id=n></div><span id=as></span><div id=al></div><div id=af></div>"
       "<div id=ft></div><div id=fit></div><img id=img><canvas id=cv></canvas><img id=ib>"
       "<span id=sp></span><div id=ox></div><div id=oxy></div>"
       "<table><tr id=tr><th id=th></th></tr><tr id=tr2><th id=th2></th></tr></table>",
       "#n{display:none;float:left;position:absolute}#as{position:absolute}"
       "#al{position:absolute;display:list-item}#af{position:absolute;display:inline-flex}"
       "#ft{float:left;display:table-cell}#fit{float:right;display:inline-table}"
       "#ib{display:block}#ox{overflow-x:hidden}#oxy{overflow-x:hidden;overflow-y:scroll}"
       "#tr{text-align:right}#th,#th2{text-align:-internal-th-center}");
  // Without a box there is nothing to float, so none also clears float_side.
  EXPECT_EQ(css("n").display, StyleDisplay::None);
  EXPECT_EQ(css("n").float_side, ElementFloat::None);
  // An absolutely positioned inline becomes a block. list-item is kept, and inline-flex turns into
  // its block form.
  EXPECT_EQ(css("as").display, StyleDisplay::Block);
  EXPECT_EQ(css("al").display, StyleDisplay::ListItem);
  EXPECT_EQ(css("af").display, StyleDisplay::Flex);
  // A floated table cell becomes a plain block, while a floated inline table stays a table.
  EXPECT_EQ(css("ft").display, StyleDisplay::Block);
  EXPECT_EQ(css("fit").display, StyleDisplay::Table);
  // Images and canvases are inline by default and are turned into inline blocks. A declared block
  // is left as it is, and so is an ordinary inline span.
  EXPECT_EQ(css("img").display, StyleDisplay::InlineBlock);
  EXPECT_EQ(css("cv").display, StyleDisplay::InlineBlock);
  EXPECT_EQ(css("ib").display, StyleDisplay::Block);
  EXPECT_EQ(css("sp").display, StyleDisplay::Inline);
  // Both axes end in one field. hidden on x alone is enough to set it, and hidden with scroll
  // gives scroll.
  EXPECT_EQ(css("ox").overflow, Overflow::Hidden);
  EXPECT_EQ(css("oxy").overflow, Overflow::Scroll);
  // The internal value takes the alignment set on the row above. In the second row none is set, so
  // the header cell is centred.
  EXPECT_EQ(css("th").text_align, TextAlign::Right);
  EXPECT_EQ(css("th2").text_align, TextAlign::Center);
  // The root is changed more strictly than other boxes: list-item becomes a block here, while an
  // absolutely positioned list item keeps its display.
  const std::pair<const char*, StyleDisplay> roots[] = {
      {"html{display:list-item}", StyleDisplay::Block},
      {"html{display:inline-grid}", StyleDisplay::Grid},
      {"html{display:table-row}", StyleDisplay::Block},
      {"html{display:inline-table}", StyleDisplay::Table}};
  for (const auto& [root_css, expected] : roots) {
    StyledDocument d;
    d.load("<p></p>", root_css);
    EXPECT_EQ(d.doc.el(*d.doc.root).parts->css.display, expected) << root_css;
  }
}

TEST_F(ComputeTest, BordersAndLineHeight) {
  struct Case {
    const char* width;
    float expected;
  };
  // Widths go down to the next half pixel, so 1.74 gives 1.5, but a small visible width is raised
  // to 0.5 so that it does not vanish. 2em is resolved at 16px before snapping.
  const Case widths[] = {{".3px", .5f}, {".7px", .5f}, {"1.2px", 1}, {"1.74px", 1.5f},
                         {"0.00005px", 0}, {"2em", 32}};
  for (const Case& c : widths) {
    StyledDocument d;
    d.load("<div id=x></div>", std::string("#x{font-size:16px;border-left:solid ") + c.width + "}");
    EXPECT_EQ(d.css("x").borders.left.width.to_string(), px(c.expected)) << c.width;
  }
  load("<div id=r><i id=ri></i></div><div id=n></div><div id=s></div><div id=pc></div>"
       "<div id=lh><i id=lhc></i></div><div id=lp><i id=lpc></i></div><div id=ln></div>"
       "<div id=m></div><div id=z></div><div id=za></div>",
       "#r{color:red;border-left-color:currentcolor}#ri{color:blue;border-left-color:inherit}"
       "#n{border-left:5px none;border-top:5px hidden}#s{border-left-style:solid}"
       "#pc{border-left:solid}"
       "#lh{font-size:20px;line-height:1.5}#lhc{font-size:10px}"
       "#lp{font-size:20px;line-height:150%}#lpc{font-size:10px}#ln{font-size:20px}"
       "#m{margin-left:-5px;padding-left:10%;width:50%}#z{z-index:5}");
  // No top border colour is declared, so it takes the element's color.
  EXPECT_EQ(css("r").borders.top.color, (WebColor{255, 0, 0, 255}));
  // inherit copies the parent's border colour after currentcolor was resolved. If the keyword
  // itself were inherited, it would give the blue of ri.
  EXPECT_EQ(css("ri").borders.left.color, (WebColor{255, 0, 0, 255}));
  // Both none and hidden force a width of 0 over the declared 5px.
  EXPECT_EQ(len(css("n").borders.left.width), px(0));
  EXPECT_EQ(len(css("n").borders.top.width), px(0));
  EXPECT_EQ(len(css("s").borders.left.width), px(3));
  EXPECT_EQ(len(css("pc").borders.left.width), px(3));
  EXPECT_FLOAT_EQ(css("lh").line_height_px, 30);
  // A plain number is inherited as a factor and applied to the child's own font size: 1.5 * 10 is
  // 15.
  EXPECT_FLOAT_EQ(css("lhc").line_height_px, 15);
  EXPECT_FLOAT_EQ(css("lp").line_height_px, 30);
  // A percentage is inherited as its result, so the child keeps the 30px that was computed from
  // its parent's 20px.
  EXPECT_FLOAT_EQ(css("lpc").line_height_px, 30);
  EXPECT_FLOAT_EQ(css("ln").line_height_px, 25);  // the font's own height
  EXPECT_EQ(len(css("m").margins.left), px(-5));
  // Padding and width percentages need the containing box and are not resolved during styling.
  EXPECT_EQ(css("m").paddings.left.units(), CssUnits::Percentage);
  EXPECT_EQ(css("m").width.units(), CssUnits::Percentage);
  // A z-index carries no unit, and an undeclared one stays a keyword, which tells auto from a
  // declared 0.
  EXPECT_EQ(css("z").z_index.units(), CssUnits::None);
  EXPECT_FLOAT_EQ(css("z").z_index.val(), 5);
  EXPECT_TRUE(css("za").z_index.is_predefined());
}

TEST_F(ComputeTest, BackgroundsListStyleAndCursor) {
  load("<ul id=u></ul><div id=bg></div><div id=ep></div><div id=pp><i id=ip></i></div>"
       "<div id=cur><i id=curc></i></div><div id=none></div>"
       "<ol id=ln></ol><ol id=le></ol><ol id=li><li id=lic></li></ol>",
       "#bg{font-size:10px;background-image:none, url(a.png), "
       "linear-gradient(red 1em, blue)}#ep{background-image:url('')}"
       "#pp{background-position:1px 0, 2px 0, 3px 0}"
       "#cur{cursor:pointer}#ln{list-style-image:none}#le{list-style-image:url('')}"
       "#li{list-style:square url(m.png)}");
  // Only sources are asked for: no list image (none, or an empty url) and no empty
  // background URL is a request. A list image is asked for on each computation, the
  // inheriting child's included.
  size_t empty_loads = 0, marker_loads = 0;
  // The host records each request as a pair of source and base URL. Adding the comparison result
  // counts the matches.
  for (const auto& [src, base] : s.host.images) {
    empty_loads += src.empty();
    marker_loads += src == "m.png";
  }
  EXPECT_EQ(empty_loads, 0u);
  EXPECT_GE(marker_loads, 2u);
  EXPECT_EQ(css("lic").list_style_image, "m.png");
  EXPECT_EQ(css("u").list_style_type, ListStyleType::Disc);
  EXPECT_EQ(css("u").list_style_position, ListStylePosition::Outside);
  size_t png = 0;
  for (const auto& [src, base] : s.host.images) png += src == "a.png";
  EXPECT_EQ(png, 1u);
  const Background& bg = *css("bg").background_layers;
  // none still takes up a layer, so the positions of the later images in the list do not shift.
  ASSERT_EQ(bg.image.size(), 3u);
  ASSERT_TRUE(bg.image[2].gradient);
  ASSERT_TRUE(bg.image[2].gradient->color_points[0].length);
  // Gradient stops are resolved with the element's font size, here 1em at 10px.
  EXPECT_EQ(len(*bg.image[2].gradient->color_points[0].length), px(10));
  const Background& none = *css("none").background_layers;
  // An element without any background declaration still has one layer of kind None with an entry
  // in its lists.
  ASSERT_EQ(none.image.size(), 1u);
  EXPECT_EQ(none.image[0].kind, CssImageKind::None);
  EXPECT_EQ(none.position_x.size(), 1u);
  EXPECT_EQ(none.origin, std::vector<int32_t>{1});
  // inherit on a longhand copies the parent's list, with its number of entries.
  const ElementId ip = s.by_id("ip");
  // The declaration is added directly to the element's style block and the element is cascaded
  // again, as the shorthand in the sheet is declared on the parent alone.
  s.doc.el(ip).parts->style.add_parsed_property(props::background_position_x, ParsedValue::inherit());
  s.doc.cascade_element(s.cx, ip);
  EXPECT_EQ(css("ip").background_layers->position_x.size(), 3u);
  EXPECT_EQ(css("curc").cursor, "pointer");
}

// Covers which flex and grid properties are read for a box that is a container or an item, and
// which stay at their defaults.
TEST_F(ComputeTest, FlexAndGrid) {
  load("<div id=plain></div><div id=fc><span id=fi></span><i id=b5></i><i id=b0></i>"
       "<i id=b10></i><i id=ig></i></div><div id=gc><span id=gi></span><i id=ig2></i></div>"
       "<div id=gi3></div><div id=gt></div><div id=gt2></div><div id=blk><span id=bi></span></div>",
       "#plain{align-items:center;flex-direction:column;grid-template-columns:10px;flex-grow:3}"
       "#fc{display:flex}#b5{flex-basis:5}#b0{flex-basis:0}#b10{flex-basis:10px}"
       "#ig,#ig2{display:inline-grid}#gc{display:grid}#gt{display:grid;grid-template-columns:inherit}"
       "#gt2{display:grid;grid-template-columns:100px foo 200px}#bi{flex-grow:2}");
  // plain is an ordinary block, so its container declarations are not taken over and the fields
  // hold their defaults.
  EXPECT_EQ(css("plain").align_items, static_cast<int32_t>(FlexAlignItems::Stretch));
  EXPECT_EQ(css("plain").flex_direction, FlexDirection::Row);
  EXPECT_TRUE(css("plain").grid_tracks->columns.tracks.empty());
  // A flex container that declares nothing gets Normal, which differs from the Stretch of a box
  // that is no container.
  EXPECT_EQ(css("fc").align_items, static_cast<int32_t>(FlexAlignItems::Normal));
  EXPECT_EQ(css("fc").justify_content, FlexJustifyContent::FlexStart);
  EXPECT_EQ(css("fc").align_content, FlexAlignContent::Stretch);
  // 5 lacks a unit and is ignored, leaving the keyword. 0 is the one number that is valid as a
  // length without a unit.
  EXPECT_TRUE(css("b5").flex_basis.is_predefined());
  EXPECT_FALSE(css("b0").flex_basis.is_predefined());
  EXPECT_FLOAT_EQ(css("b0").flex_basis.val(), 0);
  EXPECT_EQ(len(css("b10").flex_basis), px(10));
  // Children of flex and grid containers lose the inline form of their display: inline-grid
  // becomes grid and a span becomes a block.
  EXPECT_EQ(css("ig").display, StyleDisplay::Grid);
  EXPECT_EQ(css("ig2").display, StyleDisplay::Grid);
  EXPECT_EQ(css("fi").display, StyleDisplay::Block);
  EXPECT_EQ(css("gi").display, StyleDisplay::Block);
  // The parent is a plain block, so the span stays inline and its flex-grow is not read.
  EXPECT_EQ(css("bi").display, StyleDisplay::Inline);
  EXPECT_FLOAT_EQ(css("bi").flex_grow, 0);
  // inherit takes the tracks of the parent, which is no grid and has none.
  EXPECT_TRUE(css("gt").grid_tracks->columns.tracks.empty());
  // Reading stops at the unknown word: the 100px track before it is kept and the 200px track after
  // it is dropped.
  ASSERT_EQ(css("gt2").grid_tracks->columns.tracks.size(), 1u);
  EXPECT_EQ(len(css("gt2").grid_tracks->columns.tracks[0].min), px(100));
  EXPECT_EQ(css("gi3").grid_column.start, 0);
}

TEST_F(ComputeTest, GetReadersAndLengthContext) {
  load("<div id=a></div><div id=b></div>", "#a{margin-left:initial;transform:scale(2)}",
       "#b{color:red}");
  Get ga = Get::make(s.doc, s.cx, s.by_id("a"));
  Get gb = Get::make(s.doc, s.cx, s.by_id("b"));
  EXPECT_TRUE(ga.has_own_property(props::margin_left));
  // b has a rule for another property, which does not count as having this one.
  EXPECT_FALSE(gb.has_own_property(props::margin_left));
  EXPECT_NE(ga.tokens(props::transform), nullptr);
  // initial is stored as a keyword and not as a token list, so the reader returns null although
  // the property is declared.
  EXPECT_EQ(ga.tokens(props::margin_left), nullptr);
  // The root's own context uses the root's size; without a root the root size is 0.
  CssProperties self;
  // The 30px is given to a separate object and not to the document, which shows that the root's
  // context reads the properties passed in, while other elements read the stored root size of
  // 16px.
  self.font_size = CssLength(30, CssUnits::Px);
  Get root = Get::make(s.doc, s.cx, *s.doc.root);
  EXPECT_FLOAT_EQ(root.length_context(self).root_font_size, 30);
  EXPECT_FLOAT_EQ(ga.length_context(self).root_font_size, 16);
  s.doc.root.reset();
  EXPECT_FLOAT_EQ(ga.length_context(self).root_font_size, 0);
}

// Huge numbers must come out as finite, limited lengths, since layout and painting calculate with
// them afterwards.
TEST_F(ComputeTest, HostileValuesStayBounded) {
  load("<div id=a></div><div id=b><i id=c></i></div><div id=d></div>",
       "#a{margin-left:1e30px;width:calc(1e38px * 10);font-size:1e30px;line-height:1e30}"
       "#b{backdrop-filter:blur(1px)}#c{filter:drop-shadow(-1e9px 1e9px 1e9px)}"
       "#d{outline:solid 1e30px}");
  // 1e30px is cut to the common limit. The font size and line height are checked against the same
  // limit as an upper bound.
  EXPECT_EQ(len(css("a").margins.left), px(kMaxPixels));
  EXPECT_LE(css("a").get_font_size(), kMaxPixels);
  EXPECT_LE(css("a").line_height_px, kMaxPixels);
  ASSERT_EQ(css("c").filters->size(), 1u);
  // The filter limits are much lower than the general one and keep the sign: -1e9px becomes
  // -1024px.
  EXPECT_EQ(len((*css("c").filters)[0].x), px(-1024));
  EXPECT_EQ(len((*css("c").filters)[0].radius), px(256));
  EXPECT_EQ(len(css("d").outline_width), px(kMaxPixels));
  // The backdrop flag stays set after the filter is gone.
  EXPECT_TRUE(s.doc.has_backdrop_filter);
  // Replacing the sheet with an empty one removes the rules loaded above, so the restyle finds no
  // backdrop filter.
  s.doc.sheets[2] = Css(2);
  s.restyle();
  EXPECT_TRUE(css("b").backdrop_filters->empty());
  EXPECT_TRUE(s.doc.has_backdrop_filter);
}

TEST_F(ComputeTest, ImageRequests) {
  load("<div id=n></div><div id=e></div><ul id=l></ul>",
       "#e{background-image:url(''), url(b.png)}");
  // Loading has already made requests. Clearing them leaves just those of the cascade that
  // follows.
  s.host.images.clear();
  const ElementId l = s.by_id("l");
  // The length of 10 is passed so that the string keeps its NUL and the tail behind it. The
  // request must end at the NUL and ask for a.png.
  s.doc.el(l).parts->style.add_parsed_property(props::list_style_image,
                                               ParsedValue::text(std::string("a.png\0tail", 10)));
  s.doc.cascade_element(s.cx, l);
  ASSERT_EQ(s.host.images.size(), 1u);
  EXPECT_EQ(s.host.images[0].first, "a.png");
  s.host.images.clear();
  s.doc.cascade_element(s.cx, s.by_id("e"));
  // Only b.png: neither the empty list image nor the empty URL layer asks anything.
  ASSERT_EQ(s.host.images.size(), 1u);
  EXPECT_EQ(s.host.images[0].first, "b.png");
  // A list image that is empty before its first NUL asks nothing either.
  s.host.images.clear();
  // Here the NUL comes first, so the text has five characters but an empty name.
  s.doc.el(l).parts->style.add_parsed_property(props::list_style_image,
                                               ParsedValue::text(std::string("\0tail", 5)));
  s.doc.cascade_element(s.cx, l);
  EXPECT_TRUE(s.host.images.empty());
}

// Checks the accessors first by the values that inherit brings through them, then by the addresses
// they return.
TEST_F(ComputeTest, TheTenLengthAccessors) {
  load("<div id=p><i id=c></i></div>",
       "#p{font-size:10px;letter-spacing:2em;word-spacing:3px;border-radius:1em 2px 3px 4px}"
       "#c{letter-spacing:inherit}");
  // The corner longhands are internal: only a block edit can declare them inherit.
  const ElementId cid = s.by_id("c");
  for (StringId id : {props::border_top_left_radius_x, props::border_top_left_radius_y,
                      props::border_bottom_right_radius_x})
    s.doc.el(cid).parts->style.add_parsed_property(id, ParsedValue::inherit());
  s.doc.cascade_element(s.cx, cid);
  const CssProperties& p = css("p");
  const CssProperties& c = css("c");
  namespace cp = css_properties;
  // The child receives the computed 20px, which is 2em at the parent's 10px.
  EXPECT_EQ(len(cp::letter_spacing_of(c)), px(20));
  EXPECT_EQ(len(cp::word_spacing_of(c)), px(3));
  EXPECT_EQ(len(cp::top_left_radius_x_of(c)), px(10));
  // Horizontal and vertical radii are separate fields. A shorthand without a slash gives both the
  // same 1em, or 10px.
  EXPECT_EQ(len(cp::top_left_radius_y_of(c)), px(10));
  EXPECT_EQ(len(cp::bottom_right_radius_x_of(c)), len(cp::bottom_right_radius_x_of(p)));
  // This corner is not declared on c, and radii are not inherited by default, so it stays 0
  // although p has 2px there.
  EXPECT_EQ(len(cp::top_right_radius_x_of(c)), px(0));
  const LengthAccessor all[] = {cp::letter_spacing_of,     cp::word_spacing_of,
                                cp::top_left_radius_x_of,  cp::top_left_radius_y_of,
                                cp::top_right_radius_x_of, cp::top_right_radius_y_of,
                                cp::bottom_left_radius_x_of, cp::bottom_left_radius_y_of,
                                cp::bottom_right_radius_x_of, cp::bottom_right_radius_y_of};
  // Must list the fields in the same order as the accessors above, since the loop pairs them by
  // index.
  const CssLength* fields[] = {&p.letter_spacing, &p.word_spacing,
                               &p.borders.radius.top_left_x, &p.borders.radius.top_left_y,
                               &p.borders.radius.top_right_x, &p.borders.radius.top_right_y,
                               &p.borders.radius.bottom_left_x, &p.borders.radius.bottom_left_y,
                               &p.borders.radius.bottom_right_x, &p.borders.radius.bottom_right_y};
  // Addresses are compared and not values: the two radii of a corner are equal here, so a swap of
  // x and y would not show in the values.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(&all[i](p), fields[i]) << i;
}

}  // namespace
}  // namespace vellum
