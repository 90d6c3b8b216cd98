/*
 * Describes how each built-in style property is parsed, and parses declared values with one
 * function per grammar. A constant row per property gives its grammar, inheritance, initial text,
 * accepted lengths and keywords, and the longhands it writes; the rows are joined with their names
 * and indexed by id on first use. A caller looks up a row with property_info and hands it with a
 * PropertyParse to dispatch_property, which picks the function from the row's grammar. That
 * function reads the tokens and stores typed values back through PropertyParse. Returning without
 * a store is how a value is rejected, as nothing is returned to the caller. The name list, the row
 * order and the grammar list are all matched by position, so they must change together.
 */
#include "vellum/style/property_table.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/fatal.h"
#include "vellum/css/builtin_ids.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/css_tokenizer.h"
#include "vellum/css/value_readers.h"
#include "vellum/css/web_color.h"
#include "vellum/style/shorthands.h"
#include "vellum/style/style.h"
#include "vellum/style/value_parts.h"

namespace vellum {
namespace {

using namespace value_parts;
using css_values::keywords;

// The property list matches the interner's built-in list, name by name.
consteval bool property_ids_match() {
  // The X-macro expands to the names in declaration order, so position 0 must carry
  // kFirstPropertyId and the last position kLastRangePropertyId.
  constexpr std::string_view kNames[] = {
#define VELLUM_PROPERTY_TEXT(ident, name) name,
      VELLUM_PROPERTY_NAMES(VELLUM_PROPERTY_TEXT)
#undef VELLUM_PROPERTY_TEXT
  };
  // An equal count together with matching ends catches a name added to or dropped from just one of
  // the two lists. The checks on color and outline-offset pin two points in between.
  if (std::size(kNames) != kLastRangePropertyId - kFirstPropertyId + 1) return false;
  // aspect-ratio, grid-auto-columns and grid-auto-flow have ids outside the contiguous range, so
  // they are absent from kNames and are checked one by one against their own constants.
  return css_names::builtin_id(kNames[0]) == kFirstPropertyId &&
         css_names::builtin_id(kNames[std::size(kNames) - 1]) == kLastRangePropertyId &&
         css_names::builtin_id("aspect-ratio") == kAspectRatioId &&
         css_names::builtin_id("grid-auto-columns") == kGridAutoColumnsId &&
         css_names::builtin_id("grid-auto-flow") == kGridAutoFlowId &&
         css_names::builtin_id("color") == props::color &&
         css_names::builtin_id("outline-offset") == props::outline_offset;
}
static_assert(property_ids_match(), "the property ids follow the built-in name list");

constexpr std::string_view kAuto[] = {"auto"};
constexpr std::string_view kNone[] = {"none"};
constexpr std::string_view kNormal[] = {"normal"};
constexpr std::string_view kWidthKeywords[] = {"auto", "min-content", "max-content",
                                               "fit-content"};

// kEmptyName marks an unused slot. target_of tests slot 0 against it to learn whether a row writes
// to another property, so a row that has parts must fill them from slot 0 on.
constexpr std::array<StringId, 4> kNoParts = {kEmptyName, kEmptyName, kEmptyName, kEmptyName};

// Builds one row at compile time. The name is not set here because table() fills it in by
// position. Parts are ordered: box rows list top, right, bottom, left, corner rows go clockwise
// from the top left, and side rows list width, style, colour. The box value differs from Length
// just for border_width, border_style and border_color, whose four values are not plain lengths.
constexpr PropertyInfo row(StringId id, Grammar g, bool inherited, std::string_view initial,
                           LengthOptions options = 0, CssValues kw = {},
                           std::array<StringId, 4> parts = kNoParts,
                           BoxValue box = BoxValue::Length) {
  PropertyInfo p;
  p.id = id;
  p.grammar = g;
  p.inherited = inherited;
  // Kept as CSS text; nothing here parses it, so a typing mistake in an initial value does not
  // show up when the table is built.
  p.initial = initial;
  p.options = options;
  p.keywords = kw;
  p.parts = parts;
  p.box_value = box;
  return p;
}
// For rows whose value is one word out of a list. parse_Keyword stores the word's position in kw,
// so the order of that list is part of the stored value's meaning.
constexpr PropertyInfo keyword_row(StringId id, CssValues kw, bool inherited,
                                   std::string_view initial) {
  return row(id, Grammar::Keyword, inherited, initial, 0, kw);
}
// For properties that other grammars fill in. parse_Internal stores nothing, so dispatching such a
// row directly has no effect; list_style_image_baseurl, for instance, gets its value from
// parse_ListStyleImage.
constexpr PropertyInfo internal(StringId id, std::string_view initial, bool inherited = false) {
  return row(id, Grammar::Internal, inherited, initial);
}

using G = Grammar;
using namespace props;

// One row per built-in property, in id order.
constexpr PropertyInfo kRows[] = {
    row(background, G::Background, false, "transparent none 0% 0% / auto repeat scroll padding-box border-box"),
    row(background_color, G::Color, false, "transparent"),
    row(background_image, G::BackgroundImage, false, "none"),
    internal(background_image_baseurl, ""),
    row(background_repeat, G::LayerKeyword, false, "repeat", 0, keywords<BackgroundRepeat>()),
    row(background_origin, G::LayerKeyword, false, "padding-box", 0, keywords<BackgroundBox>()),
    row(background_clip, G::LayerKeyword, false, "border-box", 0, keywords<BackgroundBox>()),
    row(background_attachment, G::LayerKeyword, false, "scroll", 0,
        keywords<BackgroundAttachment>()),
    row(background_size, G::BackgroundSize, false, "auto"),
    row(background_position, G::BackgroundPosition, false, "0% 0%"),
    internal(background_position_x, "0%"),
    internal(background_position_y, "0%"),
    internal(background_gradient, "none"),
    row(border, G::Border, false, "medium none currentcolor"),
    row(border_width, G::BoxList, false, "medium", 0, {},
        {border_top_width, border_right_width, border_bottom_width, border_left_width},
        BoxValue::BorderWidth),
    row(border_style, G::BoxList, false, "none", 0, {},
        {border_top_style, border_right_style, border_bottom_style, border_left_style},
        BoxValue::BorderStyle),
    row(border_color, G::BoxList, false, "currentcolor", 0, {},
        {border_top_color, border_right_color, border_bottom_color, border_left_color},
        BoxValue::BorderColor),
    row(border_spacing, G::BorderSpacing, true, "0", 0, {},
        {vellum_border_spacing_x, vellum_border_spacing_y, kEmptyName, kEmptyName}),
    internal(vellum_border_spacing_x, "0", true),
    internal(vellum_border_spacing_y, "0", true),
    row(border_top, G::BorderSide, false, "medium none currentcolor", 0, {},
        {border_top_width, border_top_style, border_top_color, kEmptyName}),
    row(border_right, G::BorderSide, false, "medium none currentcolor", 0, {},
        {border_right_width, border_right_style, border_right_color, kEmptyName}),
    row(border_bottom, G::BorderSide, false, "medium none currentcolor", 0, {},
        {border_bottom_width, border_bottom_style, border_bottom_color, kEmptyName}),
    row(border_left, G::BorderSide, false, "medium none currentcolor", 0, {},
        {border_left_width, border_left_style, border_left_color, kEmptyName}),
    keyword_row(border_top_style, keywords<BorderStyle>(), false, "none"),
    keyword_row(border_right_style, keywords<BorderStyle>(), false, "none"),
    keyword_row(border_bottom_style, keywords<BorderStyle>(), false, "none"),
    keyword_row(border_left_style, keywords<BorderStyle>(), false, "none"),
    row(border_top_width, G::BorderWidth, false, "medium"),
    row(border_right_width, G::BorderWidth, false, "medium"),
    row(border_bottom_width, G::BorderWidth, false, "medium"),
    row(border_left_width, G::BorderWidth, false, "medium"),
    row(border_top_color, G::Color, false, "currentcolor"),
    row(border_right_color, G::Color, false, "currentcolor"),
    row(border_bottom_color, G::Color, false, "currentcolor"),
    row(border_left_color, G::Color, false, "currentcolor"),
    row(border_radius, G::BorderRadius, false, "0"),
    row(border_radius_x, G::BoxList, false, "0", kNonNegativeLp, {},
        {border_top_left_radius_x, border_top_right_radius_x, border_bottom_right_radius_x,
         border_bottom_left_radius_x}),
    row(border_radius_y, G::BoxList, false, "0", kNonNegativeLp, {},
        {border_top_left_radius_y, border_top_right_radius_y, border_bottom_right_radius_y,
         border_bottom_left_radius_y}),
    row(border_top_left_radius, G::CornerRadius, false, "0", 0, {},
        {border_top_left_radius_x, border_top_left_radius_y, kEmptyName, kEmptyName}),
    row(border_top_right_radius, G::CornerRadius, false, "0", 0, {},
        {border_top_right_radius_x, border_top_right_radius_y, kEmptyName, kEmptyName}),
    row(border_bottom_right_radius, G::CornerRadius, false, "0", 0, {},
        {border_bottom_right_radius_x, border_bottom_right_radius_y, kEmptyName, kEmptyName}),
    row(border_bottom_left_radius, G::CornerRadius, false, "0", 0, {},
        {border_bottom_left_radius_x, border_bottom_left_radius_y, kEmptyName, kEmptyName}),
    internal(border_top_left_radius_x, "0"),
    internal(border_top_right_radius_x, "0"),
    internal(border_bottom_right_radius_x, "0"),
    internal(border_bottom_left_radius_x, "0"),
    internal(border_top_left_radius_y, "0"),
    internal(border_top_right_radius_y, "0"),
    internal(border_bottom_right_radius_y, "0"),
    internal(border_bottom_left_radius_y, "0"),
    row(list_style, G::ListStyle, true, "outside none disc"),
    keyword_row(list_style_type, keywords<ListStyleType>(), true, "disc"),
    keyword_row(list_style_position, keywords<ListStylePosition>(), true, "outside"),
    row(list_style_image, G::ListStyleImage, true, "none"),
    internal(list_style_image_baseurl, "", true),
    row(margin, G::BoxList, false, "0", kLengthsPercentages, kAuto,
        {margin_top, margin_right, margin_bottom, margin_left}),
    row(margin_top, G::Length, false, "0", kLengthsPercentages, kAuto),
    row(margin_right, G::Length, false, "0", kLengthsPercentages, kAuto),
    row(margin_bottom, G::Length, false, "0", kLengthsPercentages, kAuto),
    row(margin_left, G::Length, false, "0", kLengthsPercentages, kAuto),
    row(padding, G::BoxList, false, "0", kNonNegativeLp, {},
        {padding_top, padding_right, padding_bottom, padding_left}),
    row(padding_top, G::Length, false, "0", kNonNegativeLp),
    row(padding_right, G::Length, false, "0", kNonNegativeLp),
    row(padding_bottom, G::Length, false, "0", kNonNegativeLp),
    row(padding_left, G::Length, false, "0", kNonNegativeLp),
    row(font, G::Font, true, "normal normal normal medium/normal"),
    row(font_family, G::FontFamily, true, ""),
    keyword_row(font_style, keywords<FontStyle>(), true, "normal"),
    keyword_row(font_variant, keywords<FontVariant>(), true, "normal"),
    row(font_weight, G::FontWeight, true, "normal"),
    row(font_size, G::Length, true, "medium", kNonNegativeLp, keywords<FontSize>()),
    row(line_height, G::Length, true, "normal", kNonNegativeLpn, kNormal),
    row(text_decoration, G::TextDecoration, false, "none"),
    keyword_row(text_decoration_style, keywords<TextDecorationStyle>(), false, "solid"),
    row(text_decoration_line, G::DecorationLine, false, "none"),
    row(text_decoration_color, G::DecorationColor, false, "currentcolor"),
    row(text_decoration_thickness, G::Length, false, "auto", kNonNegativeLp,
        keywords<TextDecorationThickness>()),
    row(text_emphasis, G::TextEmphasis, true, "none"),
    row(text_emphasis_style, G::ReprText, true, "none"),
    row(text_emphasis_color, G::DecorationColor, true, "currentcolor"),
    row(text_emphasis_position, G::EmphasisPosition, true, "over right"),
    keyword_row(white_space, keywords<WhiteSpace>(), true, "normal"),
    keyword_row(overflow_wrap, keywords<OverflowWrap>(), true, "normal"),
    row(word_wrap, G::Alias, true, "normal"),
    keyword_row(word_break, keywords<WordBreak>(), true, "normal"),
    keyword_row(text_align, keywords<TextAlign>(), true, "start"),
    keyword_row(direction, keywords<Direction>(), true, "ltr"),
    row(vertical_align, G::Length, false, "baseline", kLengthsPercentages, keywords<VerticalAlign>()),
    row(color, G::ColorProperty, true, "canvastext"),
    row(width, G::Length, false, "auto", kNonNegativeLp, kWidthKeywords),
    row(height, G::Length, false, "auto", kNonNegativeLp, kAuto),
    row(min_width, G::Length, false, "auto", kNonNegativeLp, kAuto),
    row(min_height, G::Length, false, "auto", kNonNegativeLp, kAuto),
    row(max_width, G::Length, false, "none", kNonNegativeLp, kNone),
    row(max_height, G::Length, false, "none", kNonNegativeLp, kNone),
    keyword_row(position, keywords<ElementPosition>(), false, "static"),
    row(overflow, G::Overflow, false, "visible", 0, {},
        {overflow_x, overflow_y, kEmptyName, kEmptyName}),
    keyword_row(overflow_x, keywords<Overflow>(), false, "visible"),
    keyword_row(overflow_y, keywords<Overflow>(), false, "visible"),
    keyword_row(display, keywords<StyleDisplay>(), false, "inline"),
    keyword_row(visibility, keywords<Visibility>(), true, "visible"),
    keyword_row(appearance, keywords<Appearance>(), false, "none"),
    keyword_row(resize, keywords<Resize>(), false, "none"),
    keyword_row(box_sizing, keywords<BoxSizing>(), false, "content-box"),
    row(z_index, G::Length, false, "auto", kIntegers, kAuto),
    keyword_row(float_, keywords<ElementFloat>(), false, "none"),
    keyword_row(clear, keywords<ElementClear>(), false, "none"),
    row(text_indent, G::Length, true, "0", kLengthsPercentages),
    row(top, G::Length, false, "auto", kLengthsPercentages, kAuto),
    row(right, G::Length, false, "auto", kLengthsPercentages, kAuto),
    row(bottom, G::Length, false, "auto", kLengthsPercentages, kAuto),
    row(left, G::Length, false, "auto", kLengthsPercentages, kAuto),
    row(cursor, G::ReprText, true, "auto"),
    row(content, G::ReprText, false, "normal"),
    keyword_row(user_select, keywords<UserSelect>(), false, "auto"),
    row(webkit_user_select, G::Alias, false, "auto"),
    keyword_row(border_collapse, keywords<BorderCollapse>(), true, "separate"),
    keyword_row(text_transform, keywords<TextTransform>(), true, "none"),
    row(flex, G::Flex, false, "0 1 auto"),
    row(flex_flow, G::FlexFlow, false, "row nowrap"),
    keyword_row(flex_direction, keywords<FlexDirection>(), false, "row"),
    keyword_row(flex_wrap, keywords<FlexWrap>(), false, "nowrap"),
    keyword_row(justify_content, keywords<FlexJustifyContent>(), false, "normal"),
    row(align_items, G::Alignment, false, "normal"),
    keyword_row(align_content, keywords<FlexAlignContent>(), false, "stretch"),
    row(align_self, G::Alignment, false, "auto"),
    row(flex_grow, G::NonNegativeNumber, false, "0"),
    row(flex_shrink, G::NonNegativeNumber, false, "1"),
    row(flex_basis, G::Length, false, "auto", kNonNegativeLp, keywords<FlexBasis>()),
    keyword_row(caption_side, keywords<CaptionSide>(), true, "top"),
    row(order, G::Order, false, "0"),
    row(counter_reset, G::ReprTextList, false, "none"),
    row(counter_increment, G::ReprTextList, false, "none"),
    row(gap, G::Gap, false, "normal", 0, {}, {row_gap, column_gap, kEmptyName, kEmptyName}),
    row(row_gap, G::Length, false, "normal", kNonNegativeLp, kNormal),
    row(column_gap, G::Length, false, "normal", kNonNegativeLp, kNormal),
    row(grid_gap, G::Gap, false, "normal", 0, {}, {row_gap, column_gap, kEmptyName, kEmptyName}),
    row(grid_row_gap, G::Length, false, "normal", kNonNegativeLp, kNormal,
        {row_gap, kEmptyName, kEmptyName, kEmptyName}),
    row(grid_column_gap, G::Length, false, "normal", kNonNegativeLp, kNormal,
        {column_gap, kEmptyName, kEmptyName, kEmptyName}),
    row(grid, G::Grid, false, "none"),
    row(grid_template, G::GridTemplate, false, "none"),
    row(grid_template_columns, G::Tokens, false, "none"),
    row(grid_template_rows, G::Tokens, false, "none"),
    row(grid_auto_rows, G::Tokens, false, "auto"),
    row(grid_column, G::Tokens, false, "auto"),
    row(grid_row, G::Tokens, false, "auto"),
    row(grid_column_start, G::Tokens, false, "auto"),
    row(grid_column_end, G::Tokens, false, "auto"),
    row(grid_row_start, G::Tokens, false, "auto"),
    row(grid_row_end, G::Tokens, false, "auto"),
    row(justify_items, G::Alignment, false, "normal"),
    row(justify_self, G::Alignment, false, "auto"),
    row(place_items, G::PlaceSelf, false, "normal", 0, {},
        {align_items, justify_items, kEmptyName, kEmptyName}),
    row(place_self, G::PlaceSelf, false, "auto", 0, {},
        {align_self, justify_self, kEmptyName, kEmptyName}),
    row(place_content, G::PlaceContent, false, "normal"),
    row(letter_spacing, G::Length, true, "normal", kLengths, kNormal),
    row(word_spacing, G::Length, true, "normal", kLengths, kNormal),
    row(opacity, G::Opacity, false, "1"),
    row(clip_path, G::Tokens, false, "none"),
    row(box_shadow, G::Tokens, false, "none"),
    row(transform, G::Tokens, false, "none"),
    row(translate, G::Tokens, false, "none"),
    row(rotate, G::Tokens, false, "none"),
    row(scale, G::Tokens, false, "none"),
    row(transform_origin, G::Tokens, false, "50% 50% 0"),
    row(transform_box, G::Tokens, false, "view-box"),
    row(backface_visibility, G::BackfaceVisibility, false, "visible"),
    row(contain, G::Contain, false, "none"),
    row(accent_color, G::AccentColor, true, "auto"),
    row(color_scheme, G::ColorScheme, true, "normal"),
    row(outline, G::BorderSide, false, "medium none currentcolor", 0, {},
        {outline_width, outline_style, outline_color, kEmptyName}),
    row(outline_width, G::BorderWidth, false, "medium"),
    keyword_row(outline_style, keywords<BorderStyle>(), false, "none"),
    row(outline_color, G::Color, false, "currentcolor"),
    row(outline_offset, G::Length, false, "0", kLengths),
    row(inset, G::BoxList, false, "auto", kLengthsPercentages, kAuto, {top, right, bottom, left}),
    row(fill, G::Tokens, true, "black"),
    row(fill_opacity, G::Tokens, true, "1"),
    row(fill_rule, G::Tokens, true, "nonzero"),
    row(stroke, G::Tokens, true, "none"),
    row(stroke_width, G::Tokens, true, "1"),
    row(stroke_opacity, G::Tokens, true, "1"),
    row(stroke_linecap, G::Tokens, true, "butt"),
    row(stroke_linejoin, G::Tokens, true, "miter"),
    row(stroke_miterlimit, G::Tokens, true, "4"),
    row(stroke_dasharray, G::Tokens, true, "none"),
    row(stroke_dashoffset, G::Tokens, true, "0"),
    row(text_anchor, G::Tokens, true, "start"),
    row(text_shadow, G::Tokens, true, "none"),
    row(filter, G::Tokens, false, "none"),
    row(backdrop_filter, G::Tokens, false, "none"),
    row(webkit_backdrop_filter, G::Alias, false, "none"),
    keyword_row(webkit_font_smoothing, keywords<FontSmoothing>(), true, "auto"),
    keyword_row(table_layout, keywords<TableLayout>(), false, "auto"),
    row(font_variant_numeric, G::FontVariantNumeric, true, "normal"),
    row(font_feature_settings, G::FontFeatureSettings, true, "normal"),
    row(aspect_ratio, G::AspectRatio, false, "auto"),
    row(grid_auto_columns, G::Tokens, false, "auto"),
    row(grid_auto_flow, G::Tokens, false, "row"),
};
// The 200 rows are the contiguous id range, 197 of them, followed by the three properties whose
// ids lie past it. Adding a property means updating this count as well as the name list and kRows.
static_assert(std::size(kRows) == 200, "one row per built-in property");

// Runs parallel to kRows: entry i names row i. The macro covers just the contiguous range, so the
// last three names are written out by hand in the same order as the last three rows.
constexpr std::string_view kRowNames[] = {
#define VELLUM_PROPERTY_TEXT(ident, name) name,
    VELLUM_PROPERTY_NAMES(VELLUM_PROPERTY_TEXT)
#undef VELLUM_PROPERTY_TEXT
    "aspect-ratio",
    "grid-auto-columns",
    "grid-auto-flow",
};

// The rows with their names filled in, plus an index by id. by_id is addressed with the id minus
// kFirstPropertyId and is zero-initialised, so an id that has no row yields a null pointer.
struct Table {
  std::array<PropertyInfo, std::size(kRows)> rows;
  std::array<const PropertyInfo*, kPropertyTableSize> by_id{};
};

// The function-local static is built on the first call, and the language makes that initialisation
// happen once even when several threads arrive together. Later calls just return the finished
// table.
const Table& table() {
  static const Table t = [] {
    Table t;
    for (size_t i = 0; i < std::size(kRows); ++i) {
      t.rows[i] = kRows[i];
      // The range in order, then the three properties past it.
      const size_t in_range = std::size(kRows) - 3;
      // Names are attached by index, so a row out of place would silently take its neighbour's
      // name; this stops that at start-up. With 200 rows in_range is 197: rows 0 to 196 must have
      // id kFirstPropertyId + i, and rows 197, 198 and 199 must be aspect-ratio, grid-auto-columns
      // and grid-auto-flow.
      ZW_ASSERT(kRows[i].id == (i < in_range          ? kFirstPropertyId + i
                                : i == in_range     ? kAspectRatioId
                                : i == in_range + 1 ? kGridAutoColumnsId
                                                    : kGridAutoFlowId),
                "property rows in id order");
      t.rows[i].name = kRowNames[i];
      // Indexing by id rather than by row position is needed because the last three ids do not
      // have to follow directly after the range.
      t.by_id[t.rows[i].id - kFirstPropertyId] = &t.rows[i];
    }
    return t;
  }();
  return t;
}

// --- Longhand grammars ---

StringId target_of(const PropertyParse& p, const PropertyInfo& info) {
  // Lets a renamed property share the storage of the current one. grid_row_gap has row_gap in slot
  // 0, so its length is stored under row_gap, while padding_top has no parts and is stored under
  // its own id.
  return info.parts[0] != kEmptyName ? info.parts[0] : p.id;
}

// Internal and alias rows still need an entry in kGrammars, because dispatch indexes it for every
// row. Both functions leave the parse untouched, so word_wrap or background_position_x gets no
// value through this path.
void parse_Internal(PropertyParse&, const PropertyInfo&) {}
void parse_Alias(PropertyParse&, const PropertyInfo&) {}

void parse_Keyword(PropertyParse& p, const PropertyInfo& info) {
  // A word missing from the row's list gives no index and therefore no store. The stored integer
  // is the list position, so the first keyword becomes 0.
  if (auto i = css_values::value_index(info.keywords, p.keyword))
    p.store(p.id, ParsedValue::integer(*i));
}

void parse_Tokens(PropertyParse& p, const PropertyInfo&) {
  // Accepts any token sequence and keeps it as tokens. Rows such as transform, filter or
  // box_shadow are thus not validated at this stage, and a reader of the value has to interpret
  // it.
  p.store(p.id, ParsedValue::tokens(p.take_tokens(), false));
}

void parse_Length(PropertyParse& p, const PropertyInfo& info) {
  CssLength l;
  // One function serves properties as different as z_index, margins and line_height, because the
  // accepted units, the sign rule and the keywords all come from the row. To change what such a
  // property accepts, edit its row rather than this code.
  if (l.from_token(p.single, info.options, info.keywords))
    p.store(target_of(p, info), ParsedValue::length(l));
}

void parse_BorderWidth(PropertyParse& p, const PropertyInfo&) {
  if (auto l = read_border_width(p.single)) p.store(p.id, ParsedValue::length(*l));
}

void parse_FontWeight(PropertyParse& p, const PropertyInfo&) {
  if (auto l = read_font_weight(p.single)) p.store(p.id, ParsedValue::length(*l));
}

void parse_Color(PropertyParse& p, const PropertyInfo&) {
  if (auto c = web_color::parse_color(p.names, p.single, p.container))
    p.store(p.id, ParsedValue::color(*c));
}

// Stored as inherit instead of as a colour because color cannot be defined in terms of its own
// value. Every other input takes the ordinary colour path.
void parse_ColorProperty(PropertyParse& p, const PropertyInfo& info) {
  // currentcolor on color itself is the parent's colour.
  if (p.keyword == "currentcolor") return p.store(p.id, ParsedValue::inherit());
  parse_Color(p, info);
}

void parse_AccentColor(PropertyParse& p, const PropertyInfo& info) {
  // auto is encoded as the all-zero WebColor, so that the stored value is a colour in both
  // branches and needs no separate kind.
  if (p.keyword == "auto") return p.store(p.id, ParsedValue::color(WebColor{0, 0, 0, 0}));
  parse_Color(p, info);
}

void parse_DecorationColor(PropertyParse& p, const PropertyInfo&) {
  if (auto c = decoration_color(p.names, p.single, p.container))
    p.store(p.id, ParsedValue::color(*c));
}

void parse_Opacity(PropertyParse& p, const PropertyInfo&) {
  float v;
  if (p.single.is(CssTokenType::Number)) {
    v = p.single.n;
  } else if (p.single.is(CssTokenType::Percentage)) {
    // Percentages are brought to the same scale as plain numbers before clamping, so 40% and 0.4
    // store the same value.
    v = p.single.n / 100;
  } else {
    return;
  }
  // Out-of-range values are clamped, not rejected: 150% becomes 1.5 and is stored as 1, and -0.2
  // is stored as 0. A NaN fails both comparisons and also ends up as 0.
  p.store(p.id, ParsedValue::number(v > 1 ? 1 : v >= 0 ? v : 0));
}

void parse_NonNegativeNumber(PropertyParse& p, const PropertyInfo&) {
  // Unlike opacity, a negative number is dropped rather than clamped, so flex-grow: -1 stores
  // nothing. Zero is accepted.
  if (p.single.is(CssTokenType::Number) && p.single.n >= 0)
    p.store(p.id, ParsedValue::number(p.single.n));
}

void parse_AspectRatio(PropertyParse& p, const PropertyInfo&) {
  // Gathers at most two numbers and lets auto and the slash pass without recording them; a third
  // number or any other token rejects the value. A single number is a width over a height of 1, so
  // 2 stores 2, while auto 4/3 and 4/3 both store about 1.333.
  float numbers[2];
  size_t count = 0;
  for (const CssToken& t : p.tokens) {
    if (t.is(CssTokenType::Number)) {
      if (count == 2) return;
      numbers[count++] = t.n;
    } else if (!t.ident_is("auto") && !t.is_delim('/')) {
      return;
    }
  }
  if (count == 0) return;
  const float w = numbers[0], h = count == 2 ? numbers[1] : 1;
  // Zero is refused on either side, which avoids a division by zero and a ratio of zero. Writing
  // the test as a negated comparison makes it catch NaN too, which w <= 0 would let through.
  if (!(w > 0) || !(h > 0)) return;
  p.store(p.id, ParsedValue::number(w / h));
}

void parse_Order(PropertyParse& p, const PropertyInfo&) {
  const CssToken& t = p.single;
  if (!t.is(CssTokenType::Number) || t.number_type != 0) return;
  int32_t v;
  // Converting a float outside the int32_t range is undefined behaviour, so large values are
  // clamped before the cast. As a float, 2147483647 rounds up to 2147483648, which is why the test
  // uses >=: whatever gets past it fits once truncated. An order of 3000000000 is therefore stored
  // as INT32_MAX.
  if (t.n >= 2147483647.0f) {
    v = INT32_MAX;
  } else if (t.n <= -2147483648.0f) {
    v = INT32_MIN;
  } else {
    v = static_cast<int32_t>(t.n);
  }
  p.store(p.id, ParsedValue::integer(v));
}

void parse_BackfaceVisibility(PropertyParse& p, const PropertyInfo&) {
  // Stored as 0 for visible and 1 for hidden. The two codes are written out because this row has
  // no keyword list to take an index from.
  if (p.keyword == "visible") return p.store(p.id, ParsedValue::integer(0));
  if (p.keyword == "hidden") p.store(p.id, ParsedValue::integer(1));
}

void parse_ColorScheme(PropertyParse& p, const PropertyInfo&) {
  // Looks for the two known words anywhere in the value and ignores the rest, so a value is always
  // stored. dark gives 1, while light dark, light and normal all give 0: dark counts only when
  // light is not offered as well.
  bool dark = false, light = false;
  for (const CssToken& t : p.tokens) {
    dark = dark || t.ident_is("dark");
    light = light || t.ident_is("light");
  }
  p.store(p.id, ParsedValue::integer(dark && !light ? 1 : 0));
}

void parse_Contain(PropertyParse& p, const PropertyInfo&) {
  // One bit per kind of containment. The two combined words are sums of the single bits: strict is
  // 1 + 4 + 8 + 16 = 29, and content is the same without size, 28. A new bit that belongs in
  // either group has to be added to those sums by hand.
  static constexpr std::pair<std::string_view, int32_t> kBits[] = {
      {"size", 1}, {"inline-size", 2}, {"layout", 4}, {"style", 8},
      {"paint", 16}, {"strict", 29}, {"content", 28}};
  int32_t bits = 0;
  size_t words = 0;
  bool none = false;
  for (const CssToken& t : p.tokens) {
    if (t.is(CssTokenType::Whitespace)) continue;
    const std::string k = t.ident();
    // Counts words, not tokens, because whitespace has already been skipped. The test after the
    // loop relies on this to tell a lone none from none mixed with other words.
    ++words;
    if (k == "none") {
      none = true;
      continue;
    }
    bool found = false;
    for (const auto& [name, bit] : kBits)
      if (k == name) bits |= bit, found = true;
    // A single unknown word rejects the whole value, so size layout stores 5 but size foo stores
    // nothing.
    if (!found) return;
  }
  // none is valid just on its own: none paint has two words and is dropped, whereas none alone
  // stores 0.
  if (none && words != 1) return;
  p.store(p.id, ParsedValue::integer(bits));
}

// Combines the bits of the words it recognises. Other words and non-identifier tokens are passed
// over without an error, which is looser than parse_Contain, and 0 is returned when nothing
// matches.
int32_t union_of_bits(const CssTokens& tokens,
                      std::initializer_list<std::pair<std::string_view, int32_t>> bits) {
  int32_t v = 0;
  for (const CssToken& t : tokens) {
    if (!t.is(CssTokenType::Ident)) continue;
    const std::string k = t.ident();
    for (const auto& [name, bit] : bits)
      if (k == name) v |= bit;
  }
  return v;
}

void parse_DecorationLine(PropertyParse& p, const PropertyInfo&) {
  // none is not in the list and so contributes no bit, which makes text-decoration-line: none
  // store 0. underline overline stores 1 + 2 = 3.
  p.store(p.id, ParsedValue::integer(union_of_bits(
                    p.tokens, {{"underline", 1}, {"overline", 2}, {"line-through", 4}})));
}

void parse_EmphasisPosition(PropertyParse& p, const PropertyInfo&) {
  // over has no bit, so it is expressed by the under bit being clear. The initial over right comes
  // out as 4, and under left as 1 + 2 = 3.
  p.store(p.id, ParsedValue::integer(
                    union_of_bits(p.tokens, {{"under", 1}, {"left", 2}, {"right", 4}})));
}

void parse_Alignment(PropertyParse& p, const PropertyInfo&) {
  // Shared by align-items, align-self, justify-items and justify-self. The flag is true for
  // align_items alone, so the helper can treat that property differently from the other three.
  if (auto v = alignment(p.tokens, p.id == props::align_items))
    p.store(p.id, ParsedValue::integer(*v));
}

void parse_ReprText(PropertyParse& p, const PropertyInfo&) {
  // Turns the tokens back into CSS text and stores that without judging it. cursor, content and
  // text_emphasis_style use this, so their keywords are not checked here.
  p.store(p.id, ParsedValue::text(css_tokenizer::get_repr(p.tokens, 0, -1, true)));
}

void parse_FontFamily(PropertyParse& p, const PropertyInfo&) {
  if (auto f = read_font_family(p.tokens)) p.store(p.id, ParsedValue::text(std::move(*f)));
}

void parse_FontVariantNumeric(PropertyParse& p, const PropertyInfo&) {
  if (p.keyword == "normal") return p.store(p.id, ParsedValue::text(""));
  // Translates each CSS word into the four-letter OpenType feature tag that switches it on.
  static constexpr std::pair<std::string_view, std::string_view> kTags[] = {
      {"ordinal", "ordn"},           {"lining-nums", "lnum"},
      {"oldstyle-nums", "onum"},     {"proportional-nums", "pnum"},
      {"tabular-nums", "tnum"},      {"diagonal-fractions", "frac"},
      {"stacked-fractions", "afrc"}, {"slashed-zero", "zero"}};
  std::vector<std::string_view> tags;
  for (const CssToken& t : p.tokens) {
    const std::string k = t.ident();
    std::string_view tag;
    for (const auto& [name, feature] : kTags)
      if (k == name) tag = feature;
    // An unknown word leaves tag empty, and a repeated word finds its tag already listed; either
    // one rejects the whole value.
    if (tag.empty() || std::find(tags.begin(), tags.end(), tag) != tags.end()) return;
    tags.push_back(tag);
  }
  // Sorting makes the result independent of the order written: tabular-nums lining-nums and
  // lining-nums tabular-nums both store lnum=1,tnum=1, so equal settings compare as equal text.
  std::sort(tags.begin(), tags.end());
  std::string out;
  for (std::string_view tag : tags) {
    if (!out.empty()) out.push_back(',');
    out.append(tag).append("=1");
  }
  p.store(p.id, ParsedValue::text(std::move(out)));
}

void parse_FontFeatureSettings(PropertyParse& p, const PropertyInfo&) {
  if (p.keyword == "normal") return p.store(p.id, ParsedValue::text(""));
  // An ordered map gives two things at once: output sorted by tag, and a single entry for each
  // tag.
  std::map<std::string, int32_t> features;
  for (const CssTokens& item : css_parser::parse_comma_separated_list(p.tokens)) {
    // Each item is a quoted tag, optionally followed by one value token. A malformed item rejects
    // the whole list, since nothing is stored until every item has been read.
    if (item.empty() || item.size() > 2 || !item[0].is(CssTokenType::String)) return;
    const std::string_view tag = item[0].str.view();
    if (tag.size() != 4) return;
    // OpenType tags are four printable ASCII characters. Bytes above 127 are refused whether char
    // is signed or not: they are either negative, and so below 32, or greater than 126.
    for (char c : tag)
      if (c < 32 || c > 126) return;
    // A tag without a value means on, so "liga" and "liga" 1 store the same thing.
    int32_t value = 1;
    if (item.size() == 2) {
      const CssToken& v = item[1];
      if (v.is(CssTokenType::Number) && v.number_type == 0 && v.n >= 0) {
        // The limit is applied before the cast, so a huge number cannot overflow the integer;
        // 70000 is stored as 65535.
        value = v.n > 65535 ? 65535 : static_cast<int32_t>(v.n);
      } else if (v.ident_is("on")) {
        value = 1;
      } else if (v.ident_is("off")) {
        value = 0;
      } else {
        return;
      }
    }
    // Assignment overwrites, so the last mention of a tag wins: "liga" 0, "liga" 1 stores liga=1.
    features[std::string(tag)] = value;
  }
  std::string out;
  for (const auto& [tag, value] : features) {
    if (!out.empty()) out.push_back(',');
    out += tag + "=" + std::to_string(value);
  }
  p.store(p.id, ParsedValue::text(std::move(out)));
}

void parse_ListStyleImage(PropertyParse& p, const PropertyInfo&) {
  std::string image;
  // none skips URL parsing and leaves image empty, but still reaches the stores below, so it
  // replaces an earlier image. A value that is neither none nor a URL returns before either store.
  if (p.keyword != "none") {
    auto url = style::parse_url(p.single);
    if (!url) return;
    image = std::move(*url);
  }
  // The image and the base URL are written as a pair. Storing one without the other could match a
  // URL with the base address of a different declaration.
  p.store(props::list_style_image, ParsedValue::text(std::move(image)));
  p.store(props::list_style_image_baseurl, ParsedValue::text(std::string(p.base_url)));
}

void parse_ReprTextList(PropertyParse& p, const PropertyInfo&) {
  std::vector<std::string> texts;
  // Each token becomes its own string, in source order. A counter name and its number are thus
  // separate entries, and pairing them up is left to the reader of the list.
  texts.reserve(p.tokens.size());
  for (const CssToken& t : p.tokens) texts.push_back(t.get_repr(true));
  p.store(p.id, ParsedValue::texts(std::move(texts)));
}

// Background layers: every layer must parse, one value per layer.
void parse_LayerKeyword(PropertyParse& p, const PropertyInfo& info) {
  // Values collect in a local vector and are stored once at the end, so a bad layer halfway
  // through leaves the parse without a partial list. The result has one keyword index per
  // comma-separated layer, in the order written.
  std::vector<int32_t> values;
  for (const CssTokens& layer : css_parser::parse_comma_separated_list(p.tokens)) {
    if (layer.size() != 1) return;
    auto i = css_values::value_index(info.keywords, layer[0].ident());
    if (!i) return;
    values.push_back(*i);
  }
  p.store(p.id, ParsedValue::integers(std::move(values)));
}

void parse_BackgroundImage(PropertyParse& p, const PropertyInfo&) {
  std::vector<CssImage> images;
  for (const CssTokens& layer : css_parser::parse_comma_separated_list(p.tokens)) {
    if (layer.size() != 1) return;
    // Each layer has to be a single token; a gradient function or a url counts as one. The names
    // and the container are passed on because an image may contain colours that need them.
    auto image = read_background_image(p.names, layer[0], p.container);
    if (!image) return;
    images.push_back(std::move(*image));
  }
  p.store(props::background_image, ParsedValue::images(std::move(images)));
  // One base URL serves all layers, as they come from the same declaration. It is stored right
  // after the images so that the two stay in step.
  p.store(props::background_image_baseurl, ParsedValue::text(std::string(p.base_url)));
}

void parse_BackgroundSize(PropertyParse& p, const PropertyInfo&) {
  std::vector<CssSize> sizes;
  for (const CssTokens& layer : css_parser::parse_comma_separated_list(p.tokens)) {
    size_t i = 0;
    auto size = read_background_size(layer, i);
    // read_background_size moves i past the tokens it used. Requiring i to reach the end of the
    // layer rejects input with something left over after a valid size.
    if (!size || i != layer.size()) return;
    sizes.push_back(*size);
  }
  p.store(p.id, ParsedValue::sizes(std::move(sizes)));
}

// Defines a local parse_ function for each shorthand grammar that hands over to the shorthands
// namespace. This gives longhand and shorthand grammars the same naming and signature in this
// scope, which the table below depends on.
#define VELLUM_SHORTHAND_FORWARD(name)                          \
  void parse_##name(PropertyParse& p, const PropertyInfo& info) { \
    shorthands::parse_##name(p, info);                           \
  }
VELLUM_SHORTHAND_GRAMMARS(VELLUM_SHORTHAND_FORWARD)
#undef VELLUM_SHORTHAND_FORWARD

using GrammarFn = void (*)(PropertyParse&, const PropertyInfo&);
// Expands to one function pointer per grammar, in list order. dispatch_property indexes it with
// the Grammar value, so that order must equal the enumerator order. A grammar added to the list
// without a matching parse_ function fails to compile here instead of failing at run time.
constexpr GrammarFn kGrammars[] = {
#define VELLUM_GRAMMAR_FN(name) &parse_##name,
    VELLUM_PROPERTY_GRAMMARS(VELLUM_GRAMMAR_FN)
#undef VELLUM_GRAMMAR_FN
};

}  // namespace

std::string_view grammar_name(Grammar g) {
  // The macro turns each grammar's identifier into text, so the names come from the same list as
  // the function table and need no separate upkeep.
  static constexpr std::string_view kNames[] = {
#define VELLUM_GRAMMAR_NAME(name) #name,
      VELLUM_PROPERTY_GRAMMARS(VELLUM_GRAMMAR_NAME)
#undef VELLUM_GRAMMAR_NAME
  };
  const auto i = static_cast<size_t>(g);
  // The bounds check makes this usable with a Grammar value cast from an arbitrary number: such a
  // value prints as a question mark instead of reading past the array.
  return i < std::size(kNames) ? kNames[i] : std::string_view("?");
}

const PropertyInfo* property_info(StringId id) {
  // The lower bound has to be tested before the subtraction below, which would otherwise give an
  // index outside by_id. The upper bound relies on kGridAutoFlowId being the highest built-in id.
  // Callers must be ready for null, both here and for an id in bounds that has no row.
  if (id < kFirstPropertyId || id > kGridAutoFlowId) return nullptr;
  return table().by_id[id - kFirstPropertyId];
}

// Rows come in id order with their names filled in. The span refers to the static table, so
// callers may keep it without owning or copying anything.
std::span<const PropertyInfo> property_table() { return table().rows; }

void dispatch_property(PropertyParse& p, const PropertyInfo& info) {
  // There is no bounds check, unlike in grammar_name, so info must hold a real Grammar value, as
  // the rows of the table do. The row is passed along as well because one grammar serves many
  // properties and reads its options, keywords and parts from it. To detect a rejected value, the
  // caller has to look at what p has stored.
  kGrammars[static_cast<size_t>(info.grammar)](p, info);
}

}  // namespace vellum
