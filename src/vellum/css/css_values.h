/*
 * Generates the keyword enumerations and their text tables from the same macro rows, so a member's
 * number and its text cannot drift apart. Each row is expanded twice, once into an enum class and
 * once into a KeywordTraits specialization that holds the count and the texts. At run time
 * value_index finds a text in the list from keywords<E>(), and from_index<E>() turns a stored
 * number into a member. The order inside a keyword list is therefore part of the data format,
 * while the order of the rows is not.
 */
#pragma once
// Keyword value enumerations. Property parsing stores a keyword as its position in the
// property's keyword list, and the computed properties read that position as a member of one of
// these enumerations: each enumeration's members are the keywords of its list, in order, and a
// member's number is its position. Where the first member stands for no keyword (Unset), the
// keyword at list position k is member k + 1.
//
// Each enumeration is one row of VELLUM_CSS_KEYWORD_ENUMS below; `keywords<E>()` gives its list
// and `from_index<E>(i)` turns a position into a member, positions past the list giving the
// member count (no member).

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <span>
#include <string_view>

namespace vellum {

// An ordered, constant list of keyword texts.
using CssValues = std::span<const std::string_view>;

namespace css_values {

// The position of the first keyword whose bytes equal `name` (no case folding: callers lower
// identifiers first); none for the empty name.
std::optional<int32_t> value_index(CssValues list, std::string_view name);
// Follows the rules of value_index, so an empty name is reported as absent even if the list holds
// an empty text.
inline bool has(CssValues list, std::string_view name) { return value_index(list, name).has_value(); }

}  // namespace css_values

// X(Enumeration, KEYWORDS) with KEYWORDS(K) listing K(Member, "keyword"); "" marks a member
// that stands for no keyword and is not in the list.
#define VELLUM_CSS_KW_STYLE_DISPLAY(K) \
  K(None, "none") \
  K(Block, "block") \
  K(Inline, "inline") \
  K(InlineBlock, "inline-block") \
  K(InlineTable, "inline-table") \
  K(ListItem, "list-item") \
  K(Table, "table") \
  K(TableCaption, "table-caption") \
  K(TableCell, "table-cell") \
  K(TableColumn, "table-column") \
  K(TableColumnGroup, "table-column-group") \
  K(TableFooterGroup, "table-footer-group") \
  K(TableHeaderGroup, "table-header-group") \
  K(TableRow, "table-row") \
  K(TableRowGroup, "table-row-group") \
  K(InlineText, "inline-text") \
  K(Flex, "flex") \
  K(InlineFlex, "inline-flex") \
  K(Grid, "grid") \
  K(InlineGrid, "inline-grid") \
  K(FlowRoot, "flow-root") \
  K(Contents, "contents")

// Inserting a keyword before others renumbers everything after it: sticky is 4 because four
// keywords precede it. Only an addition at the end keeps the existing numbers.
#define VELLUM_CSS_KW_ELEMENT_POSITION(K) \
  K(Static, "static") \
  K(Relative, "relative") \
  K(Absolute, "absolute") \
  K(Fixed, "fixed") \
  K(Sticky, "sticky")

// none, left and right are 0, 1 and 2 both here and in ElementClear. TextAlign starts with left at
// 0, so its numbers do not carry over.
#define VELLUM_CSS_KW_ELEMENT_FLOAT(K) \
  K(None, "none") \
  K(Left, "left") \
  K(Right, "right")

#define VELLUM_CSS_KW_ELEMENT_CLEAR(K) \
  K(None, "none") \
  K(Left, "left") \
  K(Right, "right") \
  K(Both, "both")

#define VELLUM_CSS_KW_VISIBILITY(K) \
  K(Visible, "visible") \
  K(Hidden, "hidden") \
  K(Collapse, "collapse")

#define VELLUM_CSS_KW_OVERFLOW(K) \
  K(Visible, "visible") \
  K(Hidden, "hidden") \
  K(Scroll, "scroll") \
  K(Auto, "auto") \
  K(NoDisplay, "no-display") \
  K(NoContent, "no-content") \
  K(Clip, "clip")

// none is 0 and auto is 1 here, the reverse of FontSmoothing, so a number means nothing without
// its enumeration.
#define VELLUM_CSS_KW_APPEARANCE(K) \
  K(None, "none") \
  K(Auto, "auto") \
  K(MenulistButton, "menulist-button") \
  K(Textfield, "textfield") \
  K(Button, "button") \
  K(Checkbox, "checkbox") \
  K(Listbox, "listbox") \
  K(Menulist, "menulist") \
  K(Meter, "meter") \
  K(ProgressBar, "progress-bar") \
  K(PushButton, "push-button") \
  K(Radio, "radio") \
  K(Searchfield, "searchfield") \
  K(SliderHorizontal, "slider-horizontal") \
  K(SquareButton, "square-button") \
  K(Textarea, "textarea")

#define VELLUM_CSS_KW_RESIZE(K) \
  K(None, "none") \
  K(Both, "both") \
  K(Horizontal, "horizontal") \
  K(Vertical, "vertical") \
  K(Block, "block") \
  K(Inline, "inline")

// content-box is 0 and border-box is 1, whereas BackgroundBox has border-box at 0 and content-box
// at 2. A position from one list must not be read as a member of the other.
#define VELLUM_CSS_KW_BOX_SIZING(K) \
  K(ContentBox, "content-box") \
  K(BorderBox, "border-box")

// The last two texts begin with a hyphen that the member names cannot carry. The hyphen has to
// stay in the text, because lookup compares whole byte strings.
#define VELLUM_CSS_KW_TEXT_ALIGN(K) \
  K(Left, "left") \
  K(Right, "right") \
  K(Center, "center") \
  K(Justify, "justify") \
  K(Start, "start") \
  K(End, "end") \
  K(InternalThCenter, "-internal-th-center") \
  K(WebkitCenter, "-webkit-center")

#define VELLUM_CSS_KW_DIRECTION(K) \
  K(Ltr, "ltr") \
  K(Rtl, "rtl")

// A length or percentage, which CSS also allows for this property, has no entry and so no position
// in this list.
#define VELLUM_CSS_KW_VERTICAL_ALIGN(K) \
  K(Baseline, "baseline") \
  K(Sub, "sub") \
  K(Super, "super") \
  K(Top, "top") \
  K(TextTop, "text-top") \
  K(Middle, "middle") \
  K(Bottom, "bottom") \
  K(TextBottom, "text-bottom")

#define VELLUM_CSS_KW_TEXT_TRANSFORM(K) \
  K(None, "none") \
  K(Capitalize, "capitalize") \
  K(Uppercase, "uppercase") \
  K(Lowercase, "lowercase")

#define VELLUM_CSS_KW_FONT_SMOOTHING(K) \
  K(Auto, "auto") \
  K(None, "none") \
  K(Antialiased, "antialiased") \
  K(SubpixelAntialiased, "subpixel-antialiased")

#define VELLUM_CSS_KW_WHITE_SPACE(K) \
  K(Normal, "normal") \
  K(Nowrap, "nowrap") \
  K(Pre, "pre") \
  K(PreLine, "pre-line") \
  K(PreWrap, "pre-wrap")

#define VELLUM_CSS_KW_OVERFLOW_WRAP(K) \
  K(Normal, "normal") \
  K(BreakWord, "break-word") \
  K(Anywhere, "anywhere")

// break-word is 3 here but 1 in OverflowWrap.
#define VELLUM_CSS_KW_WORD_BREAK(K) \
  K(Normal, "normal") \
  K(BreakAll, "break-all") \
  K(KeepAll, "keep-all") \
  K(BreakWord, "break-word")

#define VELLUM_CSS_KW_USER_SELECT(K) \
  K(Auto, "auto") \
  K(Text, "text") \
  K(None, "none")

#define VELLUM_CSS_KW_FONT_STYLE(K) \
  K(Normal, "normal") \
  K(Italic, "italic")

#define VELLUM_CSS_KW_FONT_VARIANT(K) \
  K(Normal, "normal") \
  K(SmallCaps, "small-caps")

// Only the keyword weights are listed. A numeric weight such as 700 has no position here and must
// not be confused with one.
#define VELLUM_CSS_KW_FONT_WEIGHT(K) \
  K(Normal, "normal") \
  K(Bold, "bold") \
  K(Bolder, "bolder") \
  K(Lighter, "lighter")

// The absolute sizes run from smallest to largest as 0 to 6, followed by the two relative ones,
// smaller at 7 and larger at 8.
#define VELLUM_CSS_KW_FONT_SIZE(K) \
  K(XxSmall, "xx-small") \
  K(XSmall, "x-small") \
  K(Small, "small") \
  K(Medium, "medium") \
  K(Large, "large") \
  K(XLarge, "x-large") \
  K(XxLarge, "xx-large") \
  K(Smaller, "smaller") \
  K(Larger, "larger")

// With a single keyword the member count is 1, so from_index gives 0 for normal and 1 for any
// other position.
#define VELLUM_CSS_KW_LINE_HEIGHT(K) \
  K(Normal, "normal")

// lower-alpha and lower-latin are synonyms in CSS but stay separate members, 16 and 18, as do
// upper-alpha at 20 and upper-latin at 21. Code that picks a numbering style has to handle both of
// a pair.
#define VELLUM_CSS_KW_LIST_STYLE_TYPE(K) \
  K(None, "none") \
  K(Circle, "circle") \
  K(Disc, "disc") \
  K(Square, "square") \
  K(DisclosureOpen, "disclosure-open") \
  K(DisclosureClosed, "disclosure-closed") \
  K(Armenian, "armenian") \
  K(CjkIdeographic, "cjk-ideographic") \
  K(Decimal, "decimal") \
  K(DecimalLeadingZero, "decimal-leading-zero") \
  K(Georgian, "georgian") \
  K(Hebrew, "hebrew") \
  K(Hiragana, "hiragana") \
  K(HiraganaIroha, "hiragana-iroha") \
  K(Katakana, "katakana") \
  K(KatakanaIroha, "katakana-iroha") \
  K(LowerAlpha, "lower-alpha") \
  K(LowerGreek, "lower-greek") \
  K(LowerLatin, "lower-latin") \
  K(LowerRoman, "lower-roman") \
  K(UpperAlpha, "upper-alpha") \
  K(UpperLatin, "upper-latin") \
  K(UpperRoman, "upper-roman")

#define VELLUM_CSS_KW_LIST_STYLE_POSITION(K) \
  K(Inside, "inside") \
  K(Outside, "outside")

// TextDecorationStyle shares some of these words under other numbers: solid is 4 here and 0 there,
// double is 5 here and 1 there. Dotted and dashed agree at 2 and 3.
#define VELLUM_CSS_KW_BORDER_STYLE(K) \
  K(None, "none") \
  K(Hidden, "hidden") \
  K(Dotted, "dotted") \
  K(Dashed, "dashed") \
  K(Solid, "solid") \
  K(Double, "double") \
  K(Groove, "groove") \
  K(Ridge, "ridge") \
  K(Inset, "inset") \
  K(Outset, "outset")

#define VELLUM_CSS_KW_BORDER_WIDTH(K) \
  K(Thin, "thin") \
  K(Medium, "medium") \
  K(Thick, "thick")

#define VELLUM_CSS_KW_BORDER_COLLAPSE(K) \
  K(Collapse, "collapse") \
  K(Separate, "separate")

#define VELLUM_CSS_KW_CAPTION_SIDE(K) \
  K(Top, "top") \
  K(Bottom, "bottom")

#define VELLUM_CSS_KW_TABLE_LAYOUT(K) \
  K(Auto, "auto") \
  K(Fixed, "fixed")

#define VELLUM_CSS_KW_BACKGROUND_ATTACHMENT(K) \
  K(Scroll, "scroll") \
  K(Fixed, "fixed")

#define VELLUM_CSS_KW_BACKGROUND_REPEAT(K) \
  K(Repeat, "repeat") \
  K(RepeatX, "repeat-x") \
  K(RepeatY, "repeat-y") \
  K(NoRepeat, "no-repeat")

#define VELLUM_CSS_KW_BACKGROUND_BOX(K) \
  K(BorderBox, "border-box") \
  K(PaddingBox, "padding-box") \
  K(ContentBox, "content-box")

#define VELLUM_CSS_KW_BACKGROUND_SIZE(K) \
  K(Auto, "auto") \
  K(Cover, "cover") \
  K(Contain, "contain")

// Horizontal sides are 0 and 1, vertical sides 2 and 3, and center, which can apply to either
// axis, is 4.
#define VELLUM_CSS_KW_BACKGROUND_POSITION(K) \
  K(Left, "left") \
  K(Right, "right") \
  K(Top, "top") \
  K(Bottom, "bottom") \
  K(Center, "center")

#define VELLUM_CSS_KW_FLEX_DIRECTION(K) \
  K(Row, "row") \
  K(RowReverse, "row-reverse") \
  K(Column, "column") \
  K(ColumnReverse, "column-reverse")

#define VELLUM_CSS_KW_FLEX_WRAP(K) \
  K(Nowrap, "nowrap") \
  K(Wrap, "wrap") \
  K(WrapReverse, "wrap-reverse")

// The words shared with FlexAlignContent are mostly numbered differently: start is 6 here and 1
// there, stretch is 11 here and 7 there. The two properties need their own conversions.
#define VELLUM_CSS_KW_FLEX_JUSTIFY_CONTENT(K) \
  K(Normal, "normal") \
  K(FlexStart, "flex-start") \
  K(FlexEnd, "flex-end") \
  K(Center, "center") \
  K(SpaceBetween, "space-between") \
  K(SpaceAround, "space-around") \
  K(Start, "start") \
  K(End, "end") \
  K(Left, "left") \
  K(Right, "right") \
  K(SpaceEvenly, "space-evenly") \
  K(Stretch, "stretch")

#define VELLUM_CSS_KW_FLEX_ALIGN_CONTENT(K) \
  K(FlexStart, "flex-start") \
  K(Start, "start") \
  K(FlexEnd, "flex-end") \
  K(End, "end") \
  K(Center, "center") \
  K(SpaceBetween, "space-between") \
  K(SpaceAround, "space-around") \
  K(Stretch, "stretch") \
  K(SpaceEvenly, "space-evenly")

// Only the sizing keywords appear; an explicit length or percentage is not a keyword and has no
// member.
#define VELLUM_CSS_KW_FLEX_BASIS(K) \
  K(Auto, "auto") \
  K(Content, "content") \
  K(FitContent, "fit-content") \
  K(MinContent, "min-content") \
  K(MaxContent, "max-content")

#define VELLUM_CSS_KW_CONTENT_PROPERTY(K) \
  K(None, "none") \
  K(Normal, "normal") \
  K(OpenQuote, "open-quote") \
  K(CloseQuote, "close-quote") \
  K(NoOpenQuote, "no-open-quote") \
  K(NoCloseQuote, "no-close-quote")

#define VELLUM_CSS_KW_TEXT_DECORATION_THICKNESS(K) \
  K(Auto, "auto") \
  K(FromFont, "from-font")

#define VELLUM_CSS_KW_TEXT_DECORATION_STYLE(K) \
  K(Solid, "solid") \
  K(Double, "double") \
  K(Dotted, "dotted") \
  K(Dashed, "dashed") \
  K(Wavy, "wavy")

// Unset takes number 0 without being a keyword, so there are 16 members but 15 keywords: srgb is
// position 0 in the list and member 1. The spaces with a hue component, hsl, hwb, lch and oklch,
// come last as members 12 to 15.
#define VELLUM_CSS_KW_COLOR_SPACE(K) \
  K(Unset, "") \
  K(Srgb, "srgb") \
  K(SrgbLinear, "srgb-linear") \
  K(DisplayP3, "display-p3") \
  K(A98Rgb, "a98-rgb") \
  K(ProphotoRgb, "prophoto-rgb") \
  K(Rec2020, "rec2020") \
  K(Lab, "lab") \
  K(Oklab, "oklab") \
  K(Xyz, "xyz") \
  K(XyzD50, "xyz-d50") \
  K(XyzD65, "xyz-d65") \
  K(Hsl, "hsl") \
  K(Hwb, "hwb") \
  K(Lch, "lch") \
  K(Oklch, "oklch")

// Unset makes it possible to tell that no extent keyword was given; closest-corner is position 0
// but member 1.
#define VELLUM_CSS_KW_RADIAL_EXTENT(K) \
  K(Unset, "") \
  K(ClosestCorner, "closest-corner") \
  K(ClosestSide, "closest-side") \
  K(FarthestCorner, "farthest-corner") \
  K(FarthestSide, "farthest-side")

#define VELLUM_CSS_KW_HUE_INTERPOLATION(K) \
  K(Unset, "") \
  K(Shorter, "shorter") \
  K(Longer, "longer") \
  K(Increasing, "increasing") \
  K(Decreasing, "decreasing")

// The 11 members are numbered 0 to 10. from_index treats this enumeration specially, letting a few
// larger values through as well.
#define VELLUM_CSS_KW_FLEX_ALIGN_ITEMS(K) \
  K(Auto, "auto") \
  K(Normal, "normal") \
  K(Stretch, "stretch") \
  K(Baseline, "baseline") \
  K(Center, "center") \
  K(Start, "start") \
  K(End, "end") \
  K(SelfStart, "self-start") \
  K(SelfEnd, "self-end") \
  K(FlexStart, "flex-start") \
  K(FlexEnd, "flex-end")

// An enumeration missing from this table gets neither its enum type nor its traits, even if its
// keyword list is defined above.
#define VELLUM_CSS_KEYWORD_ENUMS(X) \
  X(StyleDisplay, VELLUM_CSS_KW_STYLE_DISPLAY) \
  X(ElementPosition, VELLUM_CSS_KW_ELEMENT_POSITION) \
  X(ElementFloat, VELLUM_CSS_KW_ELEMENT_FLOAT) \
  X(ElementClear, VELLUM_CSS_KW_ELEMENT_CLEAR) \
  X(Visibility, VELLUM_CSS_KW_VISIBILITY) \
  X(Overflow, VELLUM_CSS_KW_OVERFLOW) \
  X(Appearance, VELLUM_CSS_KW_APPEARANCE) \
  X(Resize, VELLUM_CSS_KW_RESIZE) \
  X(BoxSizing, VELLUM_CSS_KW_BOX_SIZING) \
  X(TextAlign, VELLUM_CSS_KW_TEXT_ALIGN) \
  X(Direction, VELLUM_CSS_KW_DIRECTION) \
  X(VerticalAlign, VELLUM_CSS_KW_VERTICAL_ALIGN) \
  X(TextTransform, VELLUM_CSS_KW_TEXT_TRANSFORM) \
  X(FontSmoothing, VELLUM_CSS_KW_FONT_SMOOTHING) \
  X(WhiteSpace, VELLUM_CSS_KW_WHITE_SPACE) \
  X(OverflowWrap, VELLUM_CSS_KW_OVERFLOW_WRAP) \
  X(WordBreak, VELLUM_CSS_KW_WORD_BREAK) \
  X(UserSelect, VELLUM_CSS_KW_USER_SELECT) \
  X(FontStyle, VELLUM_CSS_KW_FONT_STYLE) \
  X(FontVariant, VELLUM_CSS_KW_FONT_VARIANT) \
  X(FontWeight, VELLUM_CSS_KW_FONT_WEIGHT) \
  X(FontSize, VELLUM_CSS_KW_FONT_SIZE) \
  X(LineHeight, VELLUM_CSS_KW_LINE_HEIGHT) \
  X(ListStyleType, VELLUM_CSS_KW_LIST_STYLE_TYPE) \
  X(ListStylePosition, VELLUM_CSS_KW_LIST_STYLE_POSITION) \
  X(BorderStyle, VELLUM_CSS_KW_BORDER_STYLE) \
  X(BorderWidth, VELLUM_CSS_KW_BORDER_WIDTH) \
  X(BorderCollapse, VELLUM_CSS_KW_BORDER_COLLAPSE) \
  X(CaptionSide, VELLUM_CSS_KW_CAPTION_SIDE) \
  X(TableLayout, VELLUM_CSS_KW_TABLE_LAYOUT) \
  X(BackgroundAttachment, VELLUM_CSS_KW_BACKGROUND_ATTACHMENT) \
  X(BackgroundRepeat, VELLUM_CSS_KW_BACKGROUND_REPEAT) \
  X(BackgroundBox, VELLUM_CSS_KW_BACKGROUND_BOX) \
  X(BackgroundSize, VELLUM_CSS_KW_BACKGROUND_SIZE) \
  X(BackgroundPosition, VELLUM_CSS_KW_BACKGROUND_POSITION) \
  X(FlexDirection, VELLUM_CSS_KW_FLEX_DIRECTION) \
  X(FlexWrap, VELLUM_CSS_KW_FLEX_WRAP) \
  X(FlexJustifyContent, VELLUM_CSS_KW_FLEX_JUSTIFY_CONTENT) \
  X(FlexAlignContent, VELLUM_CSS_KW_FLEX_ALIGN_CONTENT) \
  X(FlexBasis, VELLUM_CSS_KW_FLEX_BASIS) \
  X(ContentProperty, VELLUM_CSS_KW_CONTENT_PROPERTY) \
  X(TextDecorationThickness, VELLUM_CSS_KW_TEXT_DECORATION_THICKNESS) \
  X(TextDecorationStyle, VELLUM_CSS_KW_TEXT_DECORATION_STYLE) \
  X(ColorSpace, VELLUM_CSS_KW_COLOR_SPACE) \
  X(RadialExtent, VELLUM_CSS_KW_RADIAL_EXTENT) \
  X(HueInterpolation, VELLUM_CSS_KW_HUE_INTERPOLATION) \
  X(FlexAlignItems, VELLUM_CSS_KW_FLEX_ALIGN_ITEMS)

// Keeps the member name and drops the text. The comma left after the last member is allowed in an
// enumerator list.
#define VELLUM_CSS_KW_MEMBER(member, text) member,
// The fixed int32_t base lets an enumeration hold numbers that no member has, which from_index
// relies on when it returns the member count or 2049.
#define VELLUM_CSS_KW_ENUM(name, list) enum class name : int32_t { list(VELLUM_CSS_KW_MEMBER) };
// The enumerations are created in namespace vellum, while their traits and conversions live in
// css_values.
VELLUM_CSS_KEYWORD_ENUMS(VELLUM_CSS_KW_ENUM)
#undef VELLUM_CSS_KW_ENUM
#undef VELLUM_CSS_KW_MEMBER

namespace css_values {

// Only declared, never defined in general, so asking for the keywords of a type without a table
// row fails at compile time.
template <typename E>
struct KeywordTraits;

// Each member adds one "+1" after the leading 0 in kCount, so Direction expands to 0 +1 +1 = 2.
#define VELLUM_CSS_KW_COUNT(member, text) +1
#define VELLUM_CSS_KW_TEXT(member, text) text,
// kAll keeps the empty text of an Unset member, so it can be indexed by member number. kFirstUnset
// looks at the first text only, which is why a member without a keyword has to come first in its
// list.
#define VELLUM_CSS_KW_TRAITS(name, list)                                               \
  template <>                                                                          \
  struct KeywordTraits<name> {                                                         \
    static constexpr int32_t kCount = 0 list(VELLUM_CSS_KW_COUNT);                     \
    static constexpr std::array<std::string_view, kCount> kAll = {list(VELLUM_CSS_KW_TEXT)}; \
    static constexpr bool kFirstUnset = kAll[0].empty();                               \
  };
VELLUM_CSS_KEYWORD_ENUMS(VELLUM_CSS_KW_TRAITS)
#undef VELLUM_CSS_KW_TRAITS
#undef VELLUM_CSS_KW_TEXT
#undef VELLUM_CSS_KW_COUNT

// The keyword list of an enumeration (without an Unset first member).
template <typename E>
constexpr CssValues keywords() {
  using T = KeywordTraits<E>;
  // Dropping the empty text makes list positions one lower than member numbers for enumerations
  // with Unset: keywords<ColorSpace>() has 15 entries and starts at "srgb". The span refers to
  // static storage, so it stays valid for the whole program.
  return CssValues(T::kAll).subspan(T::kFirstUnset ? 1 : 0);
}

// The member count, which also stands for no member.
template <typename E>
constexpr int32_t member_count() {
  // Numbers start at 0 without gaps, so the count is the first number with no member. It includes
  // Unset: 16 for ColorSpace.
  return KeywordTraits<E>::kCount;
}

// Position i gives member i; anything past the members gives the member count. FlexAlignItems
// also passes 256, 512, 1024 and 2048 through and maps anything else to 2049.
template <typename E>
constexpr E from_index(int32_t i) {
  // Chosen at compile time, so the other enumerations carry none of these extra checks.
  if constexpr (std::is_same_v<E, FlexAlignItems>) {
    // These values lie outside 0 to 10, so they must be tested before the range check, which would
    // turn them into 2049.
    if (i == 256 || i == 512 || i == 1024 || i == 2048) return static_cast<E>(i);
    // The fallback here is not the member count: both -1 and 11 give 2049.
    if (i < 0 || i >= member_count<E>()) return static_cast<E>(2049);
    return static_cast<E>(i);
  } else {
    // The argument is taken as a member number, with no shift for Unset: from_index<ColorSpace>(0)
    // is Unset, not Srgb. Negative and too large numbers both give the count, so
    // from_index<Direction>(-1) and from_index<Direction>(2) are both 2.
    return static_cast<E>(i >= 0 && i < member_count<E>() ? i : member_count<E>());
  }
}

// The media type as the document keeps it: positions 0 to 4 stay, anything else is 5.
constexpr int32_t media_type_from_index(int32_t i) { return i >= 0 && i <= 4 ? i : 5; }
// Text decoration lines (underline 1, overline 2, line-through 4) and emphasis positions (under
// 1, left 2, right 4) from a keyword position: 0, 1, 2, 3, 4 give 0, 1, 2, 5, 4; anything else 5.
constexpr int32_t decoration_bits_from_index(int32_t i) {
  // Entry 3 combines two bits, 1 + 4 = 5. The fallback is also 5, so a result of 5 does not tell
  // position 3 from a position out of range.
  constexpr int32_t kBits[] = {0, 1, 2, 5, 4};
  return i >= 0 && i <= 4 ? kBits[i] : 5;
}

}  // namespace css_values
}  // namespace vellum
