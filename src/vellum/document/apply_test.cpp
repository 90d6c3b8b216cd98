// Readers of applied style: the master sheet's value of a property and the declared text of a
// property kept verbatim.

#include <gtest/gtest.h>

#include "vellum/style/style.h"
#include "vellum/style/testing/styled_document.h"

namespace vellum {
namespace {

using testing::StyledDocument;

TEST(ApplyReaders, RawDeclarationReadsOnlyTheElementsOwnBlock) {
  StyledDocument s;
  s.load("<div id=d style='transform: rotate(10deg)'><p id=p>x</p></div>",
         "div{opacity:0.5}");
  EXPECT_EQ(s.doc.raw_declaration(s.names, s.by_id("d"), "transform"), "rotate(10deg)");
  EXPECT_EQ(s.doc.raw_declaration(s.names, s.by_id("d"), "opacity"), "0.5");
  // Nothing is inherited: p has no transform of its own.
  EXPECT_EQ(s.doc.raw_declaration(s.names, s.by_id("p"), "transform"), "");
  // display keeps no raw copy.
  EXPECT_EQ(s.doc.raw_declaration(s.names, s.by_id("d"), "display"), "");
  // A text leaf has no block.
  const ElementId text = s.doc.el(s.by_id("p")).parts->children.at(0);
  EXPECT_EQ(s.doc.raw_declaration(s.names, text, "transform"), "");
}

TEST(ApplyReaders, AShorthandGivesItsLonghandsTheirDeclaredTexts) {
  // The text of a longhand set through its shorthand, where the cascade picks between the two as
  // it picks their values: by precedence, then by order.
  struct Case {
    const char* css;
    const char* property;
    const char* text;
  };
  const Case cases[] = {
      {"#d{background:url(a.png) rgb(0,0,200) no-repeat}", "background-color", "rgb(0, 0, 200)"},
      {"#d{background-color:red;background:blue}", "background-color", "rgb(0, 0, 255)"},
      {"#d{background:blue;background-color:red}", "background-color", "red"},
      {"#d{background-color:red} div{background:blue}", "background-color", "red"},
      {"div{background-color:red} #d{background:blue}", "background-color", "rgb(0, 0, 255)"},
      {"#d{background:blue !important} #d{background-color:red}", "background-color",
       "rgb(0, 0, 255)"},
      {"#d{background:rgba(0,0,0,0.5)}", "background-color", "rgba(0, 0, 0, 0.502)"},
      {"#d{padding:1px 2em}", "padding-left", "2em"},
      {"#d{padding:0}", "padding-top", "0px"},
      {"#d{margin:4px 3px 2px}", "margin-bottom", "2px"},
      {"#d{border:2px solid red}", "border-bottom-color", "rgb(255, 0, 0)"},
      {"#d{border:2px solid red}", "border-left-width", "2px"},
      {"#d{border:solid}", "border-top-color", "currentcolor"},
      {"#d{border-color:red;border-top-color:#00f}", "border-top-color", "#00f"},
      {"#d{border-radius:4px 6px / 2px}", "border-top-right-radius", "6px 2px"},
      {"#d{border-radius:50%}", "border-bottom-left-radius", "50%"},
      {"#d{inset:0 auto}", "bottom", "0px"},
      {"#d{flex:2}", "flex-grow", "2"},
      {"#d{flex:2}", "flex-basis", "0px"},
      {"#d{font:600 16px/1.5 serif}", "font-size", "16px"},
      {"#d{font:600 16px/1.5 serif}", "line-height", "1.5"},
      {"#d{font:600 16px/1.5 serif}", "font-weight", "600"},
      {"#d{outline:3px solid rgb(1,2,3)}", "outline-color", "rgb(1, 2, 3)"},
      // A part without a plain text replaces the longhand's earlier text with none.
      {"#d{right:4px;inset:0 auto}", "right", ""},
      {"#d{flex:auto}", "flex-basis", ""},
  };
  for (const Case& c : cases) {
    StyledDocument s;
    s.load("<div id=d></div>", c.css);
    EXPECT_EQ(s.doc.raw_declaration(s.names, s.by_id("d"), c.property), c.text) << c.css;
  }
  // The sampled values after "-vl-anim" in a style attribute make no copies, shorthands included.
  StyledDocument s;
  s.load("<div id=d style='-vl-anim:1;padding:4px;background:blue'></div>",
         "#d{padding:1px;background-color:red}");
  EXPECT_EQ(s.doc.raw_declaration(s.names, s.by_id("d"), "padding-top"), "1px");
  EXPECT_EQ(s.doc.raw_declaration(s.names, s.by_id("d"), "background-color"), "red");
}

TEST(ApplyReaders, UaPropertyReadsTheMasterSheetWithImportance) {
  StyledDocument s;
  s.load("<div id=d><span id=s>x</span></div>",
         "div{display:inline}",  // the author's rule is not the master sheet's value
         "div{display:block} span{display:inline !important} span{display:flex}");
  s.doc.parse_sheet(s.env(), SheetOrigin::user, "div{display:grid}", "", nullptr);
  const StringId display = s.names.id("display");
  const ParsedValue div = s.doc.ua_property(s.cx, s.by_id("d"), display);
  ASSERT_FALSE(div.is(ParsedValueKind::Invalid));
  const ParsedValue block = [&] {
    Style st;
    st.add_property_text(s.names, display, "block", "", false, nullptr);
    return *st.find(display);
  }();
  EXPECT_EQ(div.describe(), block.describe());
  // An important master declaration wins against a later normal one.
  const ParsedValue span = s.doc.ua_property(s.cx, s.by_id("s"), display);
  EXPECT_TRUE(span.important);
  EXPECT_TRUE(s.doc.ua_property(s.cx, s.by_id("d"), s.names.id("color")).is(ParsedValueKind::Invalid));
}

}  // namespace
}  // namespace vellum
