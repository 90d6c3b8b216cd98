/*
 * Gives every listed property name a compile-time StringId, so that code can compare ids, use them
 * in constexpr tables and index by them without looking up a string. One macro list supplies the
 * identifiers and their spellings; the enum in props numbers them from kFirstPropertyId upward,
 * and three further names get explicit ids past that run. The table size is derived from the first
 * and the highest id. Position in the list is therefore part of the data: moving, adding or
 * dropping a row changes the id of the rows after it.
 */
#pragma once
// The ids of the built-in property names. The interner's built-in list gives the property names
// from background to font-feature-settings consecutive ids, and aspect-ratio one more id beyond
// them; property parsing dispatches on these ids through one dense table of
// kPropertyTableSize entries (property_table.h). The list below is checked against the
// interner's list at compile time (property_table.cpp).

#include <cstdint>

#include "vellum/names/string_id.h"

namespace vellum {

// X(identifier, "name") for every built-in property name of the range, in id order;
// aspect-ratio, grid-auto-columns and grid-auto-flow have ids of their own past the range
// (props::aspect_ratio, props::grid_auto_columns, props::grid_auto_flow).
#define VELLUM_PROPERTY_NAMES(X) \
  X(background, "background") \
  X(background_color, "background-color") \
  X(background_image, "background-image") \
  X(background_image_baseurl, "background-image-baseurl") \
  X(background_repeat, "background-repeat") \
  X(background_origin, "background-origin") \
  X(background_clip, "background-clip") \
  X(background_attachment, "background-attachment") \
  X(background_size, "background-size") \
  X(background_position, "background-position") \
  X(background_position_x, "background-position-x") \
  X(background_position_y, "background-position-y") \
  X(background_gradient, "background-gradient") \
  X(border, "border") \
  X(border_width, "border-width") \
  X(border_style, "border-style") \
  X(border_color, "border-color") \
  X(border_spacing, "border-spacing") \
  X(vellum_border_spacing_x, "-vellum-border-spacing-x") \
  X(vellum_border_spacing_y, "-vellum-border-spacing-y") \
  X(border_top, "border-top") \
  X(border_right, "border-right") \
  X(border_bottom, "border-bottom") \
  X(border_left, "border-left") \
  X(border_top_style, "border-top-style") \
  X(border_right_style, "border-right-style") \
  X(border_bottom_style, "border-bottom-style") \
  X(border_left_style, "border-left-style") \
  X(border_top_width, "border-top-width") \
  X(border_right_width, "border-right-width") \
  X(border_bottom_width, "border-bottom-width") \
  X(border_left_width, "border-left-width") \
  X(border_top_color, "border-top-color") \
  X(border_right_color, "border-right-color") \
  X(border_bottom_color, "border-bottom-color") \
  X(border_left_color, "border-left-color") \
  X(border_radius, "border-radius") \
  X(border_radius_x, "border-radius-x") \
  X(border_radius_y, "border-radius-y") \
  X(border_top_left_radius, "border-top-left-radius") \
  X(border_top_right_radius, "border-top-right-radius") \
  X(border_bottom_right_radius, "border-bottom-right-radius") \
  X(border_bottom_left_radius, "border-bottom-left-radius") \
  X(border_top_left_radius_x, "border-top-left-radius-x") \
  X(border_top_right_radius_x, "border-top-right-radius-x") \
  X(border_bottom_right_radius_x, "border-bottom-right-radius-x") \
  X(border_bottom_left_radius_x, "border-bottom-left-radius-x") \
  X(border_top_left_radius_y, "border-top-left-radius-y") \
  X(border_top_right_radius_y, "border-top-right-radius-y") \
  X(border_bottom_right_radius_y, "border-bottom-right-radius-y") \
  X(border_bottom_left_radius_y, "border-bottom-left-radius-y") \
  X(list_style, "list-style") \
  X(list_style_type, "list-style-type") \
  X(list_style_position, "list-style-position") \
  X(list_style_image, "list-style-image") \
  X(list_style_image_baseurl, "list-style-image-baseurl") \
  X(margin, "margin") \
  X(margin_top, "margin-top") \
  X(margin_right, "margin-right") \
  X(margin_bottom, "margin-bottom") \
  X(margin_left, "margin-left") \
  X(padding, "padding") \
  X(padding_top, "padding-top") \
  X(padding_right, "padding-right") \
  X(padding_bottom, "padding-bottom") \
  X(padding_left, "padding-left") \
  X(font, "font") \
  X(font_family, "font-family") \
  X(font_style, "font-style") \
  X(font_variant, "font-variant") \
  X(font_weight, "font-weight") \
  X(font_size, "font-size") \
  X(line_height, "line-height") \
  X(text_decoration, "text-decoration") \
  X(text_decoration_style, "text-decoration-style") \
  X(text_decoration_line, "text-decoration-line") \
  X(text_decoration_color, "text-decoration-color") \
  X(text_decoration_thickness, "text-decoration-thickness") \
  X(text_emphasis, "text-emphasis") \
  X(text_emphasis_style, "text-emphasis-style") \
  X(text_emphasis_color, "text-emphasis-color") \
  X(text_emphasis_position, "text-emphasis-position") \
  X(white_space, "white-space") \
  X(overflow_wrap, "overflow-wrap") \
  X(word_wrap, "word-wrap") \
  X(word_break, "word-break") \
  X(text_align, "text-align") \
  X(direction, "direction") \
  X(vertical_align, "vertical-align") \
  X(color, "color") \
  X(width, "width") \
  X(height, "height") \
  X(min_width, "min-width") \
  X(min_height, "min-height") \
  X(max_width, "max-width") \
  X(max_height, "max-height") \
  X(position, "position") \
  X(overflow, "overflow") \
  X(overflow_x, "overflow-x") \
  X(overflow_y, "overflow-y") \
  X(display, "display") \
  X(visibility, "visibility") \
  X(appearance, "appearance") \
  X(resize, "resize") \
  X(box_sizing, "box-sizing") \
  X(z_index, "z-index") \
  X(float_, "float") \
  X(clear, "clear") \
  X(text_indent, "text-indent") \
  X(top, "top") \
  X(right, "right") \
  X(bottom, "bottom") \
  X(left, "left") \
  X(cursor, "cursor") \
  X(content, "content") \
  X(user_select, "user-select") \
  X(webkit_user_select, "-webkit-user-select") \
  X(border_collapse, "border-collapse") \
  X(text_transform, "text-transform") \
  X(flex, "flex") \
  X(flex_flow, "flex-flow") \
  X(flex_direction, "flex-direction") \
  X(flex_wrap, "flex-wrap") \
  X(justify_content, "justify-content") \
  X(align_items, "align-items") \
  X(align_content, "align-content") \
  X(align_self, "align-self") \
  X(flex_grow, "flex-grow") \
  X(flex_shrink, "flex-shrink") \
  X(flex_basis, "flex-basis") \
  X(caption_side, "caption-side") \
  X(order, "order") \
  X(counter_reset, "counter-reset") \
  X(counter_increment, "counter-increment") \
  X(gap, "gap") \
  X(row_gap, "row-gap") \
  X(column_gap, "column-gap") \
  X(grid_gap, "grid-gap") \
  X(grid_row_gap, "grid-row-gap") \
  X(grid_column_gap, "grid-column-gap") \
  X(grid, "grid") \
  X(grid_template, "grid-template") \
  X(grid_template_columns, "grid-template-columns") \
  X(grid_template_rows, "grid-template-rows") \
  X(grid_auto_rows, "grid-auto-rows") \
  X(grid_column, "grid-column") \
  X(grid_row, "grid-row") \
  X(grid_column_start, "grid-column-start") \
  X(grid_column_end, "grid-column-end") \
  X(grid_row_start, "grid-row-start") \
  X(grid_row_end, "grid-row-end") \
  X(justify_items, "justify-items") \
  X(justify_self, "justify-self") \
  X(place_items, "place-items") \
  X(place_self, "place-self") \
  X(place_content, "place-content") \
  X(letter_spacing, "letter-spacing") \
  X(word_spacing, "word-spacing") \
  X(opacity, "opacity") \
  X(clip_path, "clip-path") \
  X(box_shadow, "box-shadow") \
  X(transform, "transform") \
  X(translate, "translate") \
  X(rotate, "rotate") \
  X(scale, "scale") \
  X(transform_origin, "transform-origin") \
  X(transform_box, "transform-box") \
  X(backface_visibility, "backface-visibility") \
  X(contain, "contain") \
  X(accent_color, "accent-color") \
  X(color_scheme, "color-scheme") \
  X(outline, "outline") \
  X(outline_width, "outline-width") \
  X(outline_style, "outline-style") \
  X(outline_color, "outline-color") \
  X(outline_offset, "outline-offset") \
  X(inset, "inset") \
  X(fill, "fill") \
  X(fill_opacity, "fill-opacity") \
  X(fill_rule, "fill-rule") \
  X(stroke, "stroke") \
  X(stroke_width, "stroke-width") \
  X(stroke_opacity, "stroke-opacity") \
  X(stroke_linecap, "stroke-linecap") \
  X(stroke_linejoin, "stroke-linejoin") \
  X(stroke_miterlimit, "stroke-miterlimit") \
  X(stroke_dasharray, "stroke-dasharray") \
  X(stroke_dashoffset, "stroke-dashoffset") \
  X(text_anchor, "text-anchor") \
  X(text_shadow, "text-shadow") \
  X(filter, "filter") \
  X(backdrop_filter, "backdrop-filter") \
  X(webkit_backdrop_filter, "-webkit-backdrop-filter") \
  X(webkit_font_smoothing, "-webkit-font-smoothing") \
  X(table_layout, "table-layout") \
  X(font_variant_numeric, "font-variant-numeric") \
  X(font_feature_settings, "font-feature-settings")

// The id of background, the first row of the list, and the base that turns an id into a table
// index: background is 146 - 146 = 0 and background-color is 147 - 146 = 1. If names are put in
// front of background in the interner's list, this number has to move with them.
inline constexpr StringId kFirstPropertyId = 146;
// The list has 197 rows, so its last id is 146 + 197 - 1 = 342, at index 196. The enum does not
// read this constant; a row added to the list moves the last enumerator but leaves this number as
// it was, so both have to be changed together.
inline constexpr StringId kLastRangePropertyId = 342;  // font-feature-settings
// Outside the consecutive run, so it is written by hand instead of following from a place in the
// list. Its table index is 377 - 146 = 231.
inline constexpr StringId kAspectRatioId = 377;
// Index 381 - 146 = 235. The ids 378 to 380, between aspect-ratio and this one, get no enumerator
// here.
inline constexpr StringId kGridAutoColumnsId = 381;
// The highest property id, at index 382 - 146 = 236. The table size is computed from it, so a
// property given a larger id has to take its place in that formula, or its index would fall past
// the end of the table.
inline constexpr StringId kGridAutoFlowId = 382;
// Counts both ends: 382 - 146 + 1 = 237, so the valid indexes are 0 to 236. The table spans more
// ids than there are properties: 197 from the list and 3 separate ones make 200, which leaves 37
// slots (ids 343 to 376 and 378 to 380) with no property named here. Code that walks the table by
// index must expect such slots.
inline constexpr uint32_t kPropertyTableSize = kGridAutoFlowId - kFirstPropertyId + 1;  // 237

namespace props {

// Unscoped with StringId as its underlying type, so an enumerator converts to StringId without a
// cast and can be compared with an id or stored in a constexpr StringId array, as
// shorthand_longhands does. The namespace keeps everyday words such as color, order, top and width
// from becoming names in vellum itself. Aliases have ids of their own: word_wrap is 230 and
// overflow_wrap is 229, and StyleParse::run replaces the first with the second before dispatch.
enum : StringId {
// Only the identifier is used, and the CSS spelling is dropped. The two can differ: float is a C++
// keyword, so its identifier is float_, and a leading hyphen is left out, as in
// webkit_user_select.
#define VELLUM_PROPERTY_ID(ident, name) ident,
  // An enumerator without a value is one more than the one before it, so this 145 makes background
  // 146. Without it the list would start at 0. It is not a property id and should not be used as
  // one.
  kFirstIndexPlaceholder = kFirstPropertyId - 1,
  // Each row takes the next number, so nothing here states an id: border is the 14th row and gets
  // 146 + 13 = 159. Two rows swapped by mistake would still compile at this point and exchange
  // their ids.
  VELLUM_PROPERTY_NAMES(VELLUM_PROPERTY_ID)
#undef VELLUM_PROPERTY_ID
  aspect_ratio = kAspectRatioId,
  // Needs its explicit value: left to count on from aspect_ratio it would become 378 instead of
  // 381.
  grid_auto_columns = kGridAutoColumnsId,
  // This would follow as 382 even without a value, but naming the constant ties it to the number
  // that the table size is computed from.
  grid_auto_flow = kGridAutoFlowId,
};

}  // namespace props
}  // namespace vellum
