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
