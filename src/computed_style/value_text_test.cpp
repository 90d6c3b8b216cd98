/*
 * Checks the functions that turn computed values into CSS text, from single numbers and lengths to
 * colours, keywords, alignment values and box shorthands, plus the setter that puts entries into a
 * JSON answer. The tests pass in hand-built values, so no document, cascade or layout takes part
 * and no state is shared between them. The last test spells out the keyword tables entry by entry,
 * because computed values arrive as bare indexes and a table's order decides which word comes out.
 */
#include "computed_style/value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zwidget_computed_style {
namespace {

// Keyword index 0 with is_keyword false is the shape Length::of gives a length that is not
// predefined.
Length number(float value, Units units) { return Length{static_cast<uint32_t>(units), 0, value, false}; }

// Rounding stops at three decimals and trailing zeros go, so 1.23456 gives 1.235 and 12 gets no
// decimal point. NaN has no CSS spelling and is written as 0px.
TEST(ValueText, PxWritesThreeDecimals) {
  EXPECT_EQ(px(0.5), "0.5px");
  EXPECT_EQ(px(12), "12px");
  EXPECT_EQ(px(1.23456), "1.235px");
  EXPECT_EQ(px(std::nan("")), "0px");
}

TEST(ValueText, LengthConvertsFontRelativeUnitsOnly) {
  struct Case {
    Length l;
    const char* text;
  };
  // With 16 as the last argument, 2em gives 2 * 16 = 32px and 1.5rem gives 24px. Points become
  // pixels too, at 72pt to 96px, while in, cm, %, vmin and ch keep their unit. The None and Calc
  // codes are written as px. In the last row is_keyword wins: the text is the second argument,
  // whatever the unit says.
  const Case cases[] = {
      {number(2, Units::Em), "32px"},     {number(12, Units::Pt), "16px"},
      {number(1.5f, Units::Rem), "24px"}, {number(1, Units::In), "1in"},
      {number(50, Units::Percent), "50%"}, {number(3, Units::None), "3px"},
      {number(7, Units::Calc), "7px"},    {number(2, Units::Vmin), "2vmin"},
      {number(2, Units::Ch), "2ch"},      {number(1.25f, Units::Cm), "1.25cm"},
      {Length{static_cast<uint32_t>(Units::Px), 3, 0, true}, "auto"},
  };
  // The streamed text names the row that failed, as the rows share one expectation.
  for (const Case& c : cases) EXPECT_EQ(length(c.l, "auto", 16), c.text) << c.text;
}

TEST(ValueText, ColourAlphaTakesTwoDecimalsWhenTheyRoundTrip) {
  // Full opacity drops the alpha and switches to rgb().
  EXPECT_EQ(color(WebColor{0, 0, 0, 255}), "rgb(0, 0, 0)");
  EXPECT_EQ(color(WebColor{0, 0, 0, 128}), "rgba(0, 0, 0, 0.5)");
  EXPECT_EQ(color(WebColor{10, 20, 30, 0}), "rgba(10, 20, 30, 0)");
  struct Case {
    uint8_t alpha;
    const char* text;
  };
  // Two decimals are used only if they lead back to the same byte. 128 / 255 is about 0.502, and
  // 0.50 * 255 = 127.5 rounds to 128, so 0.5 will do. 127 would also shorten to 0.50 and come back
  // as 128, so it needs 0.498. Likewise 1 must not collapse to 0, nor 254 to 1.
  const Case cases[] = {{0, "0"},      {1, "0.004"},  {64, "0.25"},   {127, "0.498"},
                        {128, "0.5"},  {191, "0.75"}, {200, "0.784"}, {254, "0.996"}};
  for (const Case& c : cases)
    EXPECT_EQ(color(WebColor{1, 2, 3, c.alpha}), std::string("rgba(1, 2, 3, ") + c.text + ")") << int(c.alpha);
}

TEST(ValueText, KeywordsAndAlignment) {
  // The display table has 22 entries, so 21 is the last valid index; 22 and -1 give empty text.
  EXPECT_EQ(keyword(keywords::display, 16), "flex");
  EXPECT_EQ(keyword(keywords::display, 20), "flow-root");
  EXPECT_EQ(keyword(keywords::display, 21), "contents");
  EXPECT_EQ(keyword(keywords::display, 22), "");
  EXPECT_EQ(keyword(keywords::display, -1), "");
  // The value is a table index combined with flag bits: 9 is flex-start. When both overflow flags
  // are set, safe wins.
  EXPECT_EQ(alignment(9 | kAlignSafe), "safe flex-start");
  EXPECT_EQ(alignment(9 | kAlignSafe | kAlignUnsafe), "safe flex-start");
  // The last flag shows on baseline, index 3, but is dropped for center, index 4.
  EXPECT_EQ(alignment(3 | kAlignLast), "last baseline");
  EXPECT_EQ(alignment(4 | kAlignUnsafe | kAlignLast), "unsafe center");
  EXPECT_EQ(alignment(2), "stretch");
  // Index 11 is one past the alignment table, and the whole text is empty, with no stray "safe"
  // prefix.
  EXPECT_EQ(alignment(11 | kAlignSafe), "");
}

// Arguments run top, right, bottom, left. A trailing side is dropped when its opposite already
// implies it.
TEST(ValueText, BoxShorthandShortensLikeCss) {
  EXPECT_EQ(box_shorthand("1px", "2px", "1px", "2px"), "1px 2px");
  EXPECT_EQ(box_shorthand("1px", "1px", "1px", "1px"), "1px");
  EXPECT_EQ(box_shorthand("1px", "2px", "3px", "2px"), "1px 2px 3px");
  // Left differs from right, so all four are written even though top equals bottom.
  EXPECT_EQ(box_shorthand("1px", "2px", "1px", "3px"), "1px 2px 1px 3px");
}

TEST(ValueText, SettingAnEntryAgainKeepsItsPlace) {
  zwidget_json::Json answer;  // not an object yet
  set_entry(answer, "a", "1");
  set_entry(answer, "b", "2");
  set_entry(answer, "a", "3");
  // Removing and appending the key instead would put "b" first.
  EXPECT_EQ(answer.dump(), R"({"a":"3","b":"2"})");
}

// Each keyword table in the order the answer's texts follow.
TEST(ValueText, KeywordTablesKeepTheirOrder) {
  using Texts = std::vector<std::string_view>;
  auto texts = [](KeywordTable t) { return Texts(t.begin(), t.end()); };
  // Indexes come from casts of the engine's enums, so an entry inserted midway would change the
  // word for every later index.
  EXPECT_EQ(texts(keywords::display),
            (Texts{"none", "block", "inline", "inline-block", "inline-table", "list-item", "table",
                   "table-caption", "table-cell", "table-column", "table-column-group",
                   "table-footer-group", "table-header-group", "table-row", "table-row-group",
                   "inline-text", "flex", "inline-flex", "grid", "inline-grid", "flow-root",
                   "contents"}));
  EXPECT_EQ(texts(keywords::position), (Texts{"static", "relative", "absolute", "fixed", "sticky"}));
  EXPECT_EQ(texts(keywords::float_side), (Texts{"none", "left", "right"}));
  EXPECT_EQ(texts(keywords::clear), (Texts{"none", "left", "right", "both"}));
  EXPECT_EQ(texts(keywords::box_sizing), (Texts{"content-box", "border-box"}));
  EXPECT_EQ(texts(keywords::visibility), (Texts{"visible", "hidden", "collapse"}));
  EXPECT_EQ(texts(keywords::direction), (Texts{"ltr", "rtl"}));
  EXPECT_EQ(texts(keywords::border_collapse), (Texts{"collapse", "separate"}));
  EXPECT_EQ(texts(keywords::caption_side), (Texts{"top", "bottom"}));
  // The entries no-display and no-content hold places 4 and 5, which keeps clip at 6.
  EXPECT_EQ(texts(keywords::overflow),
            (Texts{"visible", "hidden", "scroll", "auto", "no-display", "no-content", "clip"}));
  EXPECT_EQ(texts(keywords::white_space), (Texts{"normal", "nowrap", "pre", "pre-line", "pre-wrap"}));
  EXPECT_EQ(texts(keywords::overflow_wrap), (Texts{"normal", "break-word", "anywhere"}));
  EXPECT_EQ(texts(keywords::word_break), (Texts{"normal", "break-all", "keep-all", "break-word"}));
  EXPECT_EQ(texts(keywords::font_style), (Texts{"normal", "italic"}));
  EXPECT_EQ(texts(keywords::text_align),
            (Texts{"left", "right", "center", "justify", "start", "end", "-internal-th-center",
                   "-webkit-center"}));
  EXPECT_EQ(texts(keywords::text_transform), (Texts{"none", "capitalize", "uppercase", "lowercase"}));
  EXPECT_EQ(texts(keywords::vertical_align),
            (Texts{"baseline", "sub", "super", "top", "text-top", "middle", "bottom", "text-bottom"}));
  EXPECT_EQ(texts(keywords::text_decoration_style), (Texts{"solid", "double", "dotted", "dashed", "wavy"}));
  EXPECT_EQ(texts(keywords::list_style_type),
            (Texts{"none", "circle", "disc", "square", "disclosure-open", "disclosure-closed",
                   "armenian", "cjk-ideographic", "decimal", "decimal-leading-zero", "georgian",
                   "hebrew", "hiragana", "hiragana-iroha", "katakana", "katakana-iroha",
                   "lower-alpha", "lower-greek", "lower-latin", "lower-roman", "upper-alpha",
                   "upper-latin", "upper-roman"}));
  EXPECT_EQ(texts(keywords::list_style_position), (Texts{"inside", "outside"}));
  EXPECT_EQ(texts(keywords::border_style), (Texts{"none", "hidden", "dotted", "dashed", "solid",
                                                  "double", "groove", "ridge", "inset", "outset"}));
  EXPECT_EQ(texts(keywords::flex_direction), (Texts{"row", "row-reverse", "column", "column-reverse"}));
  EXPECT_EQ(texts(keywords::flex_wrap), (Texts{"nowrap", "wrap", "wrap-reverse"}));
  EXPECT_EQ(texts(keywords::justify_content),
            (Texts{"normal", "flex-start", "flex-end", "center", "space-between", "space-around",
                   "start", "end", "left", "right", "space-evenly", "stretch"}));
  EXPECT_EQ(texts(keywords::align_content), (Texts{"flex-start", "start", "flex-end", "end", "center",
                                                   "space-between", "space-around", "stretch",
                                                   "space-evenly"}));
  EXPECT_EQ(texts(keywords::flex_basis),
            (Texts{"auto", "content", "fit-content", "min-content", "max-content"}));
  EXPECT_EQ(texts(keywords::background_size), (Texts{"auto", "cover", "contain"}));
  EXPECT_EQ(texts(keywords::background_repeat), (Texts{"repeat", "repeat-x", "repeat-y", "no-repeat"}));
  // Looked up once the flag bits are taken off the value.
  EXPECT_EQ(texts(keywords::alignment),
            (Texts{"auto", "normal", "stretch", "baseline", "center", "start", "end", "self-start",
                   "self-end", "flex-start", "flex-end"}));
}

}  // namespace
}  // namespace zwidget_computed_style
