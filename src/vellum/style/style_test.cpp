// Declaration blocks and the generic steps of property parsing: the importance rule, the edit
// log, removal, replacement, raw copies, aliases, custom properties, var() and the CSS-wide
// keywords.

#include "vellum/style/style.h"

#include <gtest/gtest.h>

#include "vellum/container/testing/recording_container.h"
#include "vellum/css/css_parser.h"
#include "vellum/style/property_ids.h"
#include "vellum/style/style_test_util.h"

namespace vellum {
namespace {

using testing::StyleTest;

TEST_F(StyleTest, NamesAreFoldedExceptCustomProperties) {
  const Style s = parse("COLOR: red; --Foo: 1; --foo: 2");
  EXPECT_EQ(value(s, "color"), "Color(FF0000FF)");
  EXPECT_EQ(value(s, "--Foo"), "TokenList(1)");
  EXPECT_EQ(value(s, "--foo"), "TokenList(2)");
}

TEST_F(StyleTest, ImportanceDecidesWhoStays) {
  // A normal declaration after an important one leaves it, with its order number.
  Style s = parse("color: blue !important; color: red");
  const ParsedValue& c = s.get_property(props::color);
  EXPECT_EQ(c.describe(), "Color(0000FFFF)");
  EXPECT_TRUE(c.important);
  const int64_t first_order = c.order;
  // An important one replaces it and moves to the end of the order.
  s.add_property_text(names, props::color, "lime", "", true, nullptr);
  EXPECT_EQ(value(s, "color"), "Color(00FF00FF)");
  EXPECT_GT(s.get_property(props::color).order, first_order);
}

TEST_F(StyleTest, RemovalOfAnImportantDeclarationNeedsForce) {
  Style s = Style::recording();
  s.add_property_text(names, props::text_indent, "1px", "", true, nullptr);
  s.remove_property(props::text_indent, false);
  EXPECT_EQ(value(s, "text-indent"), "Length(1.000000{px})");
  // The removal is logged although nothing was removed.
  ASSERT_EQ(s.edits()->size(), 2u);
  EXPECT_EQ(s.edits()->back().kind, StyleEditKind::Remove);
  EXPECT_FALSE(s.edits()->back().force);
  EXPECT_TRUE(s.edits()->back().value.is_invalid());
  s.remove_property(props::text_indent, true);
  EXPECT_EQ(value(s, "text-indent"), "-");
  // Removing what is not declared only logs.
  s.remove_property(props::color, false);
  EXPECT_EQ(s.edits()->size(), 4u);
}

TEST_F(StyleTest, MissingPropertiesReadAsTheSharedInvalidValue) {
  const Style s;
  const ParsedValue& v = s.get_property(props::color);
  EXPECT_TRUE(v.is_invalid());
  EXPECT_EQ(v.order, 0);
  EXPECT_FALSE(v.important);
  EXPECT_EQ(&v, &invalid_parsed_value());
}

TEST_F(StyleTest, ReplacePropertiesPutsBaseBackThenOverlay) {
  Style base = parse("color: red; margin-top: 1px");
  Style block = parse("color: blue; margin-top: 2px; width: 5px; height: 3px");
  Style overlay = parse("color: lime; margin-top: 7px");
  const StringId ids[] = {props::color, props::height, props::margin_top, props::color};
  block.replace_properties(ids, base, overlay);
  // height: neither base nor overlay declares it, so it goes.
  EXPECT_EQ(value(block, "height"), "-");
  // color is listed twice: copied at the first position, taken out of overlay at the last.
  EXPECT_EQ(value(block, "color"), "Color(00FF00FF)");
  EXPECT_EQ(value(overlay, "color"), "-");
  EXPECT_EQ(value(block, "margin-top"), "Length(7.000000{px})");
  EXPECT_EQ(value(overlay, "margin-top"), "-");
  EXPECT_EQ(value(block, "width"), "Length(5.000000{px})");
  // Overlay values got fresh order numbers: the last one taken is the newest.
  EXPECT_GT(block.get_property(props::color).order, block.get_property(props::margin_top).order);
  // An empty list changes nothing.
  const std::string before = block.describe(names);
  block.replace_properties({}, base, overlay);
  EXPECT_EQ(block.describe(names), before);
}

TEST_F(StyleTest, DeclaresOnlyAndHasVar) {
  const Style s = parse("color: red; width: var(--w)");
  const StringId some[] = {props::color};
  const StringId all[] = {props::color, props::width, names.id("-vl-raw-color"),
                          names.id("-vl-raw-width")};
  EXPECT_FALSE(s.declares_only(some));
  EXPECT_TRUE(s.declares_only(all));
  EXPECT_TRUE(Style().declares_only(some));
  EXPECT_TRUE(s.has_var_property());
  EXPECT_FALSE(parse("color: red").has_var_property());
  EXPECT_TRUE(parse("--a: 1").declares_custom_property(names));
  EXPECT_FALSE(parse("color: red").declares_custom_property(names));
}

TEST_F(StyleTest, RawCopies) {
  EXPECT_EQ(raw_declaration_id(names, props::color), names.id("-vl-raw-color"));
  EXPECT_EQ(raw_declaration_id(names, props::text_indent), kEmptyName);
  EXPECT_EQ(kEmptyName, 383u);
  EXPECT_TRUE(is_raw_declaration(names, names.id("-vl-raw-color")));
  EXPECT_FALSE(is_raw_declaration(names, props::color));
  EXPECT_EQ(names.raw_declaration_ids().raw.size(), 73u);

  struct Case {
    const char* text;
    const char* property;
    const char* expected;
  };
  const Case cases[] = {
      // transform keeps its tokens beside the parsed value.
      {"transform: none", "-vl-raw-transform", "TokenList(none)"},
      // A raw id itself is stored as tokens and nothing else happens.
      {"-vl-raw-color: red", "-vl-raw-color", "TokenList(red)"},
      {"-vl-raw-color: red", "color", "-"},
      // Raw copies have the declaration's var() flag.
      {"color: var(--c)", "-vl-raw-color", "TokenList(var(--c))"},
      // Unknown or refused values still get their raw copy.
      {"opacity: bogus", "-vl-raw-opacity", "TokenList(bogus)"},
      {"opacity: bogus", "opacity", "-"},
      // The folded value is parsed; the raw copy keeps what was declared.
      {"width: calc(10px + 5px)", "width", "Length(15.000000{px})"},
      {"width: calc(10px + 5px)", "-vl-raw-width", "TokenList(calc(10px + 5px))"},
      // "-vl-anim" stops raw copies for the rest of the call only.
      {"-vl-anim: x; transform: none", "-vl-raw-transform", "-"},
      {"transform: none; -vl-anim: x", "-vl-raw-transform", "TokenList(none)"},
      {"-vl-animation: x; transform: none", "-vl-raw-transform", "TokenList(none)"},
      {"-VL-ANIM: x; transform: none", "-vl-raw-transform", "TokenList(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_of(c.text, c.property), c.expected) << c.text;
  EXPECT_TRUE(parse("color: var(--c)").get_property(names.id("-vl-raw-color")).has_var);

  // A later call on the same block makes raw copies again.
  Style s;
  s.add_text_slow(names, "-vl-anim: x; transform: none", "", nullptr);
  EXPECT_FALSE(s.raw_copies_off());
  s.add_text_slow(names, "opacity: 1", "", nullptr);
  EXPECT_EQ(value(s, "-vl-raw-opacity"), "TokenList(1)");
}

TEST_F(StyleTest, GenericSteps) {
  struct Case {
    const char* text;
    const char* property;
    const char* expected;
  };
  const Case cases[] = {
      // CSS-wide keywords: inherit on longhands, on a shorthand's longhands, on others.
      {"margin-top: inherit", "margin-top", "Inherit()"},
      {"margin: inherit", "margin-left", "Inherit()"},
      {"margin: inherit", "margin", "-"},
      {"border-radius: inherit", "border-radius", "Inherit()"},
      {"font: initial", "font-family", "GlobalKeyword(initial)"},
      {"flex: unset", "flex-basis", "GlobalKeyword(unset)"},
      {"color: REVERT", "color", "GlobalKeyword(revert)"},
      // Custom properties keep their tokens; only inherit is special.
      {"--x: initial", "--x", "TokenList(initial)"},
      {"--x: inherit", "--x", "Inherit()"},
      {"--x:", "--x", "TokenList()"},
      {"--: 1", "--", "-"},
      {"--x: a ) b", "--x", "-"},
      // var() waits for the element, shorthands included.
      {"margin: var(--m)", "margin", "TokenList(var(--m))"},
      {"margin: var(--m)", "margin-top", "-"},
      // Aliases.
      {"word-wrap: break-word", "overflow-wrap", "Integer(1)"},
      {"word-wrap: break-word", "word-wrap", "-"},
      {"-webkit-backdrop-filter: blur(4px)", "backdrop-filter", "TokenList(blur(4px))"},
      {"-webkit-user-select: none", "user-select", "Integer(2)"},
      // Internal longhands and unknown names are refused.
      {"background-position-x: 10px", "background-position-x", "-"},
      {"border-top-left-radius-x: 1px", "border-top-left-radius-x", "-"},
      {"-moz-appearance: none", "-moz-appearance", "-"},
      {"bogus: 1", "bogus", "-"},
      // An empty value stores nothing on a built-in property.
      {"color:", "color", "-"},
      // Nested rules inside a block are dropped.
      {"color: red; & b { color: blue }", "color", "Color(FF0000FF)"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_of(c.text, c.property), c.expected) << c.text;
  EXPECT_TRUE(parse("margin: var(--m)").get_property(props::margin).has_var);
}

TEST_F(StyleTest, HasVarAndParseUrl) {
  auto tokens = [](std::string_view text) {
    return css_parser::normalize(text, css_parser::kComponentize | css_parser::kRemoveWhitespace);
  };
  EXPECT_TRUE(style::has_var(tokens("calc(1px + VAR(--x))")));
  EXPECT_FALSE(style::has_var(tokens("variable(--x)")));
  EXPECT_TRUE(style::has_var(tokens("[a (b var(--x))]")));
  struct Case {
    const char* text;
    std::optional<std::string> url;
  };
  const Case cases[] = {
      {"url( a.png )", "a.png"},
      {"url(\" a.png \")", "a.png"},
      {"src('a.png')", "a.png"},
      {"URL('a.png')", "a.png"},
      {"url('a' 'b')", std::nullopt},
      {"image('a.png')", std::nullopt},
      {"'a.png'", std::nullopt},
  };
  for (const Case& c : cases) {
    const CssTokens t = css_parser::normalize(c.text, css_parser::kComponentize);
    ASSERT_FALSE(t.empty()) << c.text;
    EXPECT_EQ(style::parse_url(t[0]), c.url) << c.text;
  }
}

TEST_F(StyleTest, ShorthandLonghandsForKeywords) {
  EXPECT_EQ(shorthand_longhands(props::background).size(), 10u);
  EXPECT_EQ(shorthand_longhands(props::border).size(), 12u);
  EXPECT_EQ(shorthand_longhands(props::font).size(), 7u);
  EXPECT_TRUE(shorthand_longhands(props::border_radius).empty());
  EXPECT_TRUE(shorthand_longhands(props::color).empty());
}

TEST_F(StyleTest, AContainerMayRefuseDeclarations) {
  struct Refusing : testing::RecordingContainer {
    bool accept_declaration(std::string_view property, const CssTokens&) override {
      return property != "display";
    }
  } container;
  const Style s = parse("display: block; color: red", &container);
  EXPECT_EQ(value(s, "display"), "-");
  EXPECT_EQ(value(s, "color"), "Color(FF0000FF)");
}

}  // namespace
}  // namespace vellum
