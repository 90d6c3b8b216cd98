// The style-change tests: the splitter, the maps and each classifier on its edge cases.
#include "vellum/patch/style_change.h"

#include <gtest/gtest.h>

#include <string>

#include "vellum/style/property_ids.h"

namespace vellum::patch {
namespace {

std::string joined(const DeclarationList& list) {
  std::string out;
  for (const Declaration& d : list) {
    out += '[';
    out += d.name;
    out += '|';
    out += d.value;
    out += ']';
  }
  return out;
}

TEST(SplitStyleDeclarations, ReadsTheCases) {
  struct Case {
    std::string text, declarations;
  };
  const Case cases[] = {
      {"a:b;;c:d;", "[a|b][c|d]"},
      {" \t;\n; ;", ""},
      {"A:B", "[a|B]"},
      {"--X:1", "[--X|1]"},          // custom names keep their case
      {"foo", "[foo|]"},             // no colon: the whole declaration is the name
      {" Foo ", "[ Foo |]"},         // untrimmed, case kept
      {":x", "[|x]"},
      {"a:1; b:f(2", "[a|1]"},       // an unfinished last declaration is dropped
      {"a:1; b:'x", "[a|1]"},
      {"color: Red; content:\"a;b\"; x: f(1;2)", "[color| Red][content|\"a;b\"][x| f(1;2)]"},
      {"a:'it\"s;';b:2", "[a|'it\"s;'][b|2]"},  // only the opening quote closes
      {"a:x);b:2", "[a|x)][b|2]"},              // below depth 0 a semicolon still splits
      {"\rname:1", "[\rname|1]"},               // carriage return is not whitespace here
      {"a:b:c", "[a|b:c]"},
      {"-:1;--:2", "[-|1][--|2]"},
      {std::string("a:1;b\0:2", 8), "[a|1][b|]"},  // cut at the first NUL
  };
  for (const Case& c : cases)
    EXPECT_EQ(joined(split_style_declarations(c.text)), c.declarations) << c.text;
}

TEST(DeclarationMaps, LaterDuplicateWinsAndNamesSortByBytes) {
  const auto [a, b] = declaration_maps("b:1;a:2;b:3", "ab:1;a:0");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a.entries()[0].name, "a");
  EXPECT_EQ(*a.find("b"), "3");
  EXPECT_EQ(b.entries()[0].name, "a");
  EXPECT_EQ(b.entries()[1].name, "ab");
  EXPECT_TRUE(text_contains("abc", "bc"));
  EXPECT_FALSE(text_contains("ab", "abc"));
  EXPECT_FALSE(text_contains("ABC", "bc"));
}

TEST(TreeNeutralChange, FollowsTheFormattingRole) {
  struct Case {
    const char* old_text;
    const char* new_text;
    bool is_inline, is_table_part, neutral;
  };
  const Case cases[] = {
      {"margin-left:1px", "margin-left:2px", true, false, false},
      {"top:1px", "top:2px", true, false, false},
      {"width:1px", "width:2px", true, false, true},
      {"width:1px", "width:2px", false, true, false},
      {"max-height:1px", "max-height:2px", false, true, false},
      {"color:red", "color:blue", false, true, true},
      {"margin-left:1px", "margin-left:2px", false, false, true},
      {"display:block", "display:flex", false, false, false},
      {"color:red", "color:red", false, false, true},  // nothing changed
      {"", "", false, false, true},
      {"color:red", "color:'blue'", false, false, false},
      {"color:red", "background-image:url(a)", false, false, false},
      {"color:red", "color:blue/* x */", false, false, false},
      {"color:red", "color:blue;junk", false, false, false},  // a segment without a colon
      {"COLOR:red", "color:blue", false, false, true},
      {"float:left", "float:left;color:red", false, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tree_neutral_change(c.old_text, c.new_text, c.is_inline, c.is_table_part),
              c.neutral)
        << c.old_text << " -> " << c.new_text;
}

TEST(StyleChangeIsLocal, RefusesCountersAndChangedCustomProperties) {
  struct Case {
    const char* old_text;
    const char* new_text;
    bool local;
  };
  const Case cases[] = {
      {"counter-reset:a", "color:red", false},
      {"color:red", "content:counter(a)", false},
      {"background:url(counter.png)", "color:red", false},
      {"color:red", "color:red;--a:1", false},             // added
      {"--a:1;color:red", "color:red", false},             // removed
      {"--a:1;color:red", "--a:2;color:red", false},       // changed
      {"--a:1;color:red;x:1", "color:red;x:1;--a:1", false},  // moved
      {"--a:1;color:red;--b:2", "--a:1;color:blue;--b:2", true},  // in the common runs
      {"color:red", "color:blue", true},
      {"a:1;a:1", "a:1", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(style_change_is_local(c.old_text, c.new_text), c.local)
        << c.old_text << " -> " << c.new_text;
}

TEST(StyleChangeIsPaintOnly, ListsOnlyPaintProperties) {
  EXPECT_TRUE(style_change_is_paint_only("color:red;width:1px", "color:blue;width:1px"));
  EXPECT_TRUE(style_change_is_paint_only("width:1px", "width:1px;-vl-anim:1"));
  EXPECT_FALSE(style_change_is_paint_only("width:1px", "width:2px"));
  EXPECT_FALSE(style_change_is_paint_only("display:block", ""));
  EXPECT_TRUE(style_change_is_paint_only("color:red", "color:red"));
  EXPECT_TRUE(paint_only_property("color"));
  EXPECT_FALSE(paint_only_property("Color"));
  EXPECT_FALSE(paint_only_property("width"));
  // A style text names the shorthand; a parsed rule holds the longhands it stored.
  EXPECT_FALSE(paint_only_property("background-size"));
  EXPECT_FALSE(style_change_is_paint_only("", "background-size:4px"));
  for (std::string_view n : {"background-size", "background-origin", "background-clip",
                             "background-attachment", "background-position-x",
                             "background-position-y", "background-gradient",
                             "background-image-baseurl", "color", "-vl-anim"})
    EXPECT_TRUE(paint_only_longhand(n)) << n;
  EXPECT_FALSE(paint_only_longhand("width"));
  EXPECT_FALSE(paint_only_longhand("Background-size"));
}

TEST(StyleChangeIsWidthOnly, AcceptsPixelAndPercentWidths) {
  struct Case {
    const char* old_text;
    const char* new_text;
    bool width_only;
  };
  const Case cases[] = {
      {"width:10px;color:red", "width:50%;color:red", true},
      {"width:0", "width:10px", false},
      {"width:auto", "width:10px", false},
      {"width:10px", "width:calc(10px)", false},
      {"width:-5px", "width:10px", false},
      {"width:10em", "width:10px", false},
      {"width:10px;color:red;top:0", "width:20px;top:0;color:red", false},  // reordered
      {"color:red", "width:10px;color:red", false},
      {"width:10px", "color:red", false},
      {"WIDTH:10px", "width:20px", true},
      {"width:10px;color:VAR(--x)", "width:20px;color:VAR(--x)", false},
      {"width:10px;color:red", "width:20px;color:blue", false},
      {"width:10px;width:20px", "width:20px", false},  // declared twice
      {"width:10px !important", "width:20px", false},
      {"width:1e40px", "width:20px", false},
      {"width: 10px ", "width:20.5px", true},
      {"width:10px;all:inherit", "width:20px;all:inherit", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(style_change_is_width_only(c.old_text, c.new_text), c.width_only)
        << c.old_text << " -> " << c.new_text;
}

TEST(StyleChangePropertyPatch, RecordsOpacityTransformAndBackground) {
  PatchSwitches on;
  {
    PropertyPatch p;
    EXPECT_TRUE(style_change_property_patch(on, "opacity:0.5", "opacity:1", p));
    EXPECT_EQ(p.properties, std::vector<StringId>{304});
    EXPECT_EQ(p.declarations, "opacity:1;");
    EXPECT_FALSE(p.background_only);
  }
  {
    PropertyPatch p;
    EXPECT_TRUE(style_change_property_patch(on, "background-color:red", "background-color:blue", p));
    EXPECT_EQ(p.properties, std::vector<StringId>{147});
    EXPECT_TRUE(p.background_only);
  }
  {
    PropertyPatch p;
    EXPECT_TRUE(style_change_property_patch(on, "width:1px;transform:none;opacity:1",
                                            "width:1px;transform:scale(2);opacity:1", p));
    EXPECT_EQ(p.properties, std::vector<StringId>{307});
    EXPECT_EQ(p.declarations, "transform:scale(2);");
  }
  struct Case {
    const char* old_text;
    const char* new_text;
    bool patched;
  };
  const Case refused[] = {
      {"opacity:0.5;color:red", "opacity:1", false},  // a removal
      {"color:red", "color:blue", false},
      {"opacity:0.5", "opacity:1 !important", false},
      {"opacity:1", "opacity:1", false},  // nothing recorded
      {"opacity:var(--a)", "opacity:1", false},
      {"opacity:0.5;opacity:1", "opacity:1", false},
      {"background:red", "background:red;opacity:1", false},
      {"Opacity:0.5", "opacity:1", true},  // names are lowercased by the splitter
      {"opacity:VAR(--a)", "opacity:1", false},  // "--" still refuses it
      {"opacity:0.5", "opacity:VAR(x)", true},   // the substring tests are case-sensitive
  };
  for (const Case& c : refused) {
    PropertyPatch p;
    EXPECT_EQ(style_change_property_patch(on, c.old_text, c.new_text, p), c.patched)
        << c.old_text << " -> " << c.new_text;
  }
  PatchSwitches off;
  off.property_patch = false;
  PropertyPatch p;
  EXPECT_FALSE(style_change_property_patch(off, "opacity:0.5", "opacity:1", p));
}

TEST(StyleChangeIsBackgroundColor, IgnoresOnlyTheBackgroundColour) {
  PatchSwitches on;
  EXPECT_TRUE(style_change_is_background_color(on, "background-color:red;color:blue", "color:blue"));
  EXPECT_TRUE(style_change_is_background_color(on, "color:blue", "color:blue;-vl-anim:x"));
  EXPECT_TRUE(style_change_is_background_color(on, "a:'x'!important", "a:'x'!important"));
  EXPECT_FALSE(style_change_is_background_color(on, "color:blue;top:0", "top:0;color:blue"));
  EXPECT_FALSE(style_change_is_background_color(on, "color:blue", "color:blue;/* */"));
  EXPECT_FALSE(style_change_is_background_color(on, "content:counter(a)", "content:counter(a)"));
  PatchSwitches off;
  off.background_patch = false;
  EXPECT_FALSE(style_change_is_background_color(off, "background-color:red", "background-color:blue"));
}

// The CSS parser closes what the end of a text leaves open and reads the declaration the splitter
// drops: the tests that compare split lists refuse such a text rather than miss its change.
TEST(StyleChangeTests, RefuseATextThatEndsInAnUnfinishedDeclaration) {
  PatchSwitches on;
  PropertyPatch p;
  EXPECT_FALSE(style_change_property_patch(on, "opacity:0.5;transform:scale(2", "opacity:0.8", p));
  EXPECT_FALSE(style_change_is_background_color(on, "transform:scale(2", ""));
  EXPECT_FALSE(style_change_is_background_color(on, "color:blue", "color:blue;content:'a"));
  EXPECT_FALSE(style_change_is_paint_only("width:calc(10px", ""));
  EXPECT_FALSE(style_change_is_width_only("width:10px;height:f(2", "width:20px"));
  EXPECT_FALSE(style_change_is_local("a:1;--x:f(", "a:1"));
  EXPECT_FALSE(style_change_is_background_color(on, "color:blue;(", "color:blue"));
}

TEST(PropertyLists, AreTheFixedNames) {
  EXPECT_EQ(kPaintOnlyProperties[0], "color");
  EXPECT_EQ(kPaintOnlyProperties[35], "-vl-anim");
  EXPECT_EQ(kTreeNeutralProperties[0], "width");
  EXPECT_EQ(kTreeNeutralProperties[62], "align-self");
  for (std::string_view n : kTreeNeutralProperties) EXPECT_TRUE(tree_neutral_property(false, false, n)) << n;
  for (std::string_view n : kPaintOnlyProperties) EXPECT_TRUE(paint_only_property(n)) << n;
  EXPECT_FALSE(tree_neutral_property(false, false, "display"));
}

}  // namespace
}  // namespace vellum::patch
