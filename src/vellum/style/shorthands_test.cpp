// Shorthand expansion: what each shorthand stores on its longhands, all or nothing.

#include "vellum/style/shorthands.h"

#include <gtest/gtest.h>

#include "vellum/style/property_ids.h"
#include "vellum/style/style_test_util.h"

namespace vellum {
namespace {

using testing::StyleTest;

// Each row hands one declaration and one longhand name to value_of and compares the printed value
// with the expected text, so rows do not build on each other. Rows with the same declaration look
// at different longhands of one expansion. "-" means that the longhand was not stored, which is
// how a refused value shows up: five margins leave margin-top at "-". It also marks a longhand
// that an accepted shorthand leaves alone, as text-decoration-line after "text-decoration: red".
// The second test parses for itself, because order numbers and importance are not part of the
// printed value.
TEST_F(StyleTest, ShorthandExpansion) {
  // A row sees a single longhand, so an expansion needs one row for each longhand that matters.
  // Neighbouring rows often form a contrast: "grid: 10px / 20px" resets grid-auto-rows to auto,
  // while "grid-template: 10px / 20px" leaves it at "-".
  struct Case {
    // A whole declaration, property name included, as it would stand in a style block.
    const char* text;
    // The name under which the value is stored, which can differ from the CSS one: corner radii
    // are read as -x and -y, and border-spacing as -vellum-border-spacing-x and -y.
    const char* property;
    // The number format is part of the match: 1px must print as Length(1.000000{px}). Many
    // keywords print as Integer(n), so renumbering one changes its rows, and some length keywords
    // print as def(n), such as bold with def(1). Decoration lines combine as bits: underline alone
    // gives 1, overline with line-through gives 6.
    const char* expected;
  };
  // The less obvious rows turn on which part takes a value. In "margin: 1px 2px 3px" the missing
  // left side copies the right, 2px, and bottom is 3px. In "list-style: none none square" square
  // takes the type, which leaves two nones for the image alone, so the value is refused; in
  // "url(a.png) none" the image is taken and none falls to the type. In "background: content-box
  // padding-box" the first box is the origin and the second the clip, and a third is refused. A
  // background colour may stand only in the last layer, so "red, url(a.png)" is refused.
  const Case cases[] = {
      // Box lists and the four-side rule.
      {"margin: 1px 2px 3px", "margin-left", "Length(2.000000{px})"},
      {"margin: 1px 2px 3px", "margin-bottom", "Length(3.000000{px})"},
      {"margin: 1px", "margin-right", "Length(1.000000{px})"},
      {"margin: 1px 2px 3px 4px 5px", "margin-top", "-"},
      {"padding: -1px", "padding-top", "-"},
      {"inset: auto 1px", "left", "Length(1.000000{px})"},
      {"border-style: solid dotted", "border-left-style", "Integer(2)"},
      // border-radius with and without "/".
      {"border-radius: 10px / 20px", "border-top-right-radius-x", "Length(10.000000{px})"},
      {"border-radius: 10px / 20px", "border-bottom-left-radius-y", "Length(20.000000{px})"},
      {"border-radius: 1px 2px 3px", "border-bottom-left-radius-x", "Length(2.000000{px})"},
      {"border-radius: 1px 2px 3px", "border-bottom-left-radius-y", "Length(2.000000{px})"},
      {"border-radius: 10px /", "border-top-left-radius-x", "-"},
      {"border-radius: / 10px", "border-top-left-radius-x", "-"},
      // Border parts in any order, with their defaults.
      {"border: solid", "border-top-width", "Length(3.000000{px})"},
      {"border: solid", "border-left-style", "Integer(4)"},
      {"border: solid", "border-bottom-color", "Color(currentcolor)"},
      {"border: red blue", "border-top-color", "-"},
      {"border: red 1px dotted", "border-right-width", "Length(1.000000{px})"},
      {"outline: 2px dashed", "outline-width", "Length(2.000000{px})"},
      {"outline: 2px dashed", "outline-style", "Integer(3)"},
      {"outline: 2px dashed", "outline-color", "Color(currentcolor)"},
      {"border-top: 1px 2px", "border-top-width", "-"},
      // font.
      {"font: bold italic 12px/1.5 Arial, sans-serif", "font-weight", "Length(def(1))"},
      {"font: bold italic 12px/1.5 Arial, sans-serif", "font-style", "Integer(1)"},
      {"font: bold italic 12px/1.5 Arial, sans-serif", "font-size", "Length(12.000000{px})"},
      {"font: bold italic 12px/1.5 Arial, sans-serif", "line-height", "Length(1.500000{none})"},
      {"font: bold italic 12px/1.5 Arial, sans-serif", "font-family", "Text(Arial,sans-serif)"},
      {"font: italic", "font-style", "-"},
      {"font: 12px", "font-family", "Text()"},
      {"font: 12px", "line-height", "Length(def(0))"},
      {"font: caption", "font-family", "Text(caption)"},
      {"font: caption", "font-size", "Length(def(3))"},
      {"font: Caption", "font-family", "-"},
      {"font: normal small-caps 500 1em/-2 serif", "line-height", "Length(-2.000000{none})"},
      {"font: normal small-caps 500 1em/-2 serif", "font-variant", "Integer(1)"},
      {"font: 12px/ serif", "font-size", "-"},
      {"font: 12px inherit", "font-size", "-"},
      // flex.
      {"flex: 2", "flex-grow", "Float(2.000000)"},
      {"flex: 2", "flex-shrink", "Float(1.000000)"},
      {"flex: 2", "flex-basis", "Length(0.000000{px})"},
      {"flex: none", "flex-grow", "Float(0.000000)"},
      {"flex: none", "flex-basis", "Length(def(0))"},
      {"flex: auto", "flex-grow", "Float(1.000000)"},
      {"flex: 10px 2", "flex-basis", "Length(10.000000{px})"},
      {"flex: 10px 2", "flex-grow", "Float(2.000000)"},
      {"flex: 2 3", "flex-shrink", "Float(3.000000)"},
      {"flex: 2 3 10%", "flex-basis", "Length(10.000000{%})"},
      {"flex: content 2 3", "flex-shrink", "Float(3.000000)"},
      {"flex: 1 1 1 1", "flex-grow", "-"},
      {"flex: -1", "flex-grow", "-"},
      {"flex: 1 -1", "flex-grow", "-"},
      // flex-flow.
      {"flex-flow: wrap", "flex-direction", "Integer(0)"},
      {"flex-flow: wrap column", "flex-direction", "Integer(2)"},
      {"flex-flow: row column", "flex-direction", "-"},
      // list-style.
      {"list-style: none", "list-style-type", "Integer(0)"},
      {"list-style: none", "list-style-image", "Text()"},
      {"list-style: none none square", "list-style-type", "-"},
      {"list-style: none none", "list-style-type", "Integer(0)"},
      {"list-style: square none", "list-style-image", "Text()"},
      {"list-style: url(a.png) none", "list-style-type", "Integer(0)"},
      {"list-style: url(a.png) none", "list-style-image", "Text(a.png)"},
      {"list-style: url(a.png)", "list-style-type", "Integer(2)"},
      {"list-style: inside", "list-style-position", "Integer(0)"},
      {"list-style: inside inside", "list-style-position", "-"},
      // text-decoration and text-emphasis store as they go.
      {"text-decoration: red", "text-decoration-color", "Color(FF0000FF)"},
      {"text-decoration: red", "text-decoration-line", "-"},
      {"text-decoration: underline wavy", "text-decoration-style", "Integer(4)"},
      {"text-decoration: underline wavy", "text-decoration-line", "Integer(1)"},
      {"text-decoration: 2px overline line-through", "text-decoration-line", "Integer(6)"},
      {"text-decoration: 2px overline line-through", "text-decoration-thickness",
       "Length(2.000000{px})"},
      {"text-decoration: none", "text-decoration-line", "Integer(0)"},
      {"text-emphasis: red 'x' blue", "text-emphasis-color", "Color(FF0000FF)"},
      {"text-emphasis: red 'x' blue", "text-emphasis-style", "Text(x)"},
      {"text-emphasis: filled sesame", "text-emphasis-style", "Text(filled sesame)"},
      {"text-emphasis: red", "text-emphasis-style", "-"},
      // overflow, place-*.
      {"overflow: hidden scroll", "overflow", "Integer(1)"},
      {"overflow: hidden scroll", "overflow-x", "Integer(1)"},
      {"overflow: hidden scroll", "overflow-y", "Integer(2)"},
      {"overflow: hidden", "overflow-y", "Integer(1)"},
      {"overflow: hidden bogus", "overflow", "-"},
      {"place-items: auto center", "justify-items", "Integer(4)"},
      {"place-items: auto center", "align-items", "-"},
      {"place-items: center", "align-items", "Integer(4)"},
      {"place-self: auto", "align-self", "Integer(0)"},
      {"place-content: normal", "align-content", "Integer(7)"},
      {"place-content: normal", "justify-content", "Integer(1)"},
      {"place-content: center stretch", "justify-content", "Integer(1)"},
      {"place-content: center bogus", "align-content", "-"},
      // grid and grid-template.
      {"grid: auto-flow 40px / 1fr 1fr", "grid-template-rows", "TokenList(none)"},
      {"grid: auto-flow 40px / 1fr 1fr", "grid-template-columns", "TokenList(1fr 1fr)"},
      {"grid: auto-flow 40px / 1fr 1fr", "grid-auto-rows", "TokenList(40px)"},
      {"grid: auto-flow / 1fr", "grid-auto-rows", "TokenList(auto)"},
      {"grid: auto-flow dense / 1fr", "grid-template-rows", "-"},
      {"grid: 10px / 20px", "grid-auto-rows", "TokenList(auto)"},
      {"grid: none", "grid-template-rows", "TokenList(none)"},
      {"grid-template: 'a' / 1fr", "grid-template-rows", "-"},
      {"grid: none / auto-flow 1fr", "grid-template-rows", "-"},
      {"grid-template: 1px / 2px / 3px", "grid-template-rows", "-"},
      {"grid-template: auto-flow 1px / 2px", "grid-template-rows", "TokenList(auto-flow 1px)"},
      {"grid-template: 1px", "grid-template-rows", "-"},
      {"grid-template: 10px / 20px", "grid-auto-rows", "-"},
      // gap, border-spacing and the corner radii.
      {"gap: 10px", "column-gap", "Length(10.000000{px})"},
      {"gap: normal 5%", "row-gap", "Length(def(0))"},
      {"border-spacing: 2px", "-vellum-border-spacing-y", "Length(2.000000{px})"},
      {"border-top-left-radius: 1px 2px", "border-top-left-radius-x", "Length(1.000000{px})"},
      // background-position.
      {"background-position: top", "background-position-x", "LengthList(50.000000{%})"},
      {"background-position: top", "background-position-y", "LengthList(0.000000{%})"},
      {"background-position: left 10px top", "background-position-x", "-"},
      {"background-position: right bottom, 10px 20%", "background-position-x",
       "LengthList(100.000000{%}, 10.000000{px})"},
      // background layers.
      {"background: red, url(a.png)", "background-color", "-"},
      {"background: url(a.png) center / cover no-repeat", "background-image",
       "ImageList(url(a.png))"},
      {"background: url(a.png) center / cover no-repeat", "background-position-y",
       "LengthList(50.000000{%})"},
      {"background: url(a.png) center / cover no-repeat", "background-size",
       "SizeList(def(1) def(1))"},
      {"background: url(a.png) center / cover no-repeat", "background-repeat", "IntegerList(3)"},
      {"background: url(a.png) center / cover no-repeat", "background-origin", "IntegerList(1)"},
      {"background: url(a.png) center / cover no-repeat", "background-color", "Color(000000)"},
      {"background: url(a.png), red", "background-color", "Color(FF0000FF)"},
      {"background: url(a.png), red", "background-image", "ImageList(url(a.png), none)"},
      {"background: content-box padding-box", "background-origin", "IntegerList(2)"},
      {"background: content-box padding-box", "background-clip", "IntegerList(1)"},
      {"background: content-box padding-box border-box", "background-clip", "-"},
      {"background: center /", "background-color", "-"},
      {"background: fixed repeat-y", "background-attachment", "IntegerList(1)"},
      {"background: , red", "background-image", "ImageList(none, none)"},
      {"background: red red", "background-color", "-"},
  };
  // EXPECT_EQ lets the loop run on after a failure, so one run shows every row that broke. The
  // declaration is printed because the reported source line is the same for all rows.
  for (const Case& c : cases) EXPECT_EQ(value_of(c.text, c.property), c.expected) << c.text;
}

// Checks the sequence in which one shorthand stores its longhands, and that its importance passes
// to them. Order numbers are compared only with each other, so their absolute values may change.
TEST_F(StyleTest, LonghandsTakeTheShorthandsOrder) {
  // border stores left, right, top, bottom for each part; the order numbers follow.
  const Style s = parse("border: 1px solid red");
  // Left comes before top here, unlike the top, right, bottom, left sequence in which margin reads
  // its values.
  EXPECT_LT(s.get_property(props::border_left_width).order,
            s.get_property(props::border_top_width).order);
  // Bottom is the last width and left the first style, so this one comparison shows that the
  // widths are stored before the styles begin.
  EXPECT_LT(s.get_property(props::border_bottom_width).order,
            s.get_property(props::border_left_style).order);
  // An important shorthand keeps its longhands against a later normal one.
  const Style t = parse("margin: 1px !important; margin-top: 2px");
  // Both declarations set margin-top. By source order alone the later 2px would win, so 1px shows
  // that importance outranks order here.
  EXPECT_EQ(value(t, "margin-top"), "Length(1.000000{px})");
  // Only the shorthand sets margin-left, so its flag must come from the expansion of the
  // !important declaration.
  EXPECT_TRUE(t.get_property(props::margin_left).important);
}

}  // namespace
}  // namespace vellum
