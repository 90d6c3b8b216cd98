#pragma once
// The writers that turn a computed-style view's values into the texts script sees: pixel
// numbers, lengths, colours, keywords, alignment values and four-side shorthands, and the rule
// by which an entry is set on the answer. Numbers go through zwidget_css::format_number.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "computed_style/view.h"
#include "json/json.h"
#include "vellum/css/css_values.h"

namespace zwidget_computed_style {

using KeywordTable = std::span<const std::string_view>;

// The keyword tables of the answer, from the engine's own keyword lists.
namespace keywords {
using vellum::css_values::keywords;
inline constexpr KeywordTable display = keywords<vellum::StyleDisplay>();
inline constexpr KeywordTable position = keywords<vellum::ElementPosition>();
inline constexpr KeywordTable float_side = keywords<vellum::ElementFloat>();
inline constexpr KeywordTable clear = keywords<vellum::ElementClear>();
inline constexpr KeywordTable box_sizing = keywords<vellum::BoxSizing>();
inline constexpr KeywordTable visibility = keywords<vellum::Visibility>();
inline constexpr KeywordTable direction = keywords<vellum::Direction>();
inline constexpr KeywordTable border_collapse = keywords<vellum::BorderCollapse>();
inline constexpr KeywordTable caption_side = keywords<vellum::CaptionSide>();
inline constexpr KeywordTable overflow = keywords<vellum::Overflow>();
inline constexpr KeywordTable white_space = keywords<vellum::WhiteSpace>();
inline constexpr KeywordTable overflow_wrap = keywords<vellum::OverflowWrap>();
inline constexpr KeywordTable word_break = keywords<vellum::WordBreak>();
inline constexpr KeywordTable font_style = keywords<vellum::FontStyle>();
inline constexpr KeywordTable text_align = keywords<vellum::TextAlign>();
inline constexpr KeywordTable text_transform = keywords<vellum::TextTransform>();
inline constexpr KeywordTable vertical_align = keywords<vellum::VerticalAlign>();
inline constexpr KeywordTable text_decoration_style = keywords<vellum::TextDecorationStyle>();
inline constexpr KeywordTable list_style_type = keywords<vellum::ListStyleType>();
inline constexpr KeywordTable list_style_position = keywords<vellum::ListStylePosition>();
inline constexpr KeywordTable border_style = keywords<vellum::BorderStyle>();
inline constexpr KeywordTable flex_direction = keywords<vellum::FlexDirection>();
inline constexpr KeywordTable flex_wrap = keywords<vellum::FlexWrap>();
inline constexpr KeywordTable justify_content = keywords<vellum::FlexJustifyContent>();
inline constexpr KeywordTable align_content = keywords<vellum::FlexAlignContent>();
inline constexpr KeywordTable flex_basis = keywords<vellum::FlexBasis>();
inline constexpr KeywordTable background_size = keywords<vellum::BackgroundSize>();
inline constexpr KeywordTable background_repeat = keywords<vellum::BackgroundRepeat>();
// The alignment keywords of align-items and align-self.
inline constexpr KeywordTable alignment = keywords<vellum::FlexAlignItems>();
}  // namespace keywords

// Flag bits of an alignment value above its keyword byte.
inline constexpr uint32_t kAlignLast = 0x200;
inline constexpr uint32_t kAlignUnsafe = 0x400;
inline constexpr uint32_t kAlignSafe = 0x800;

// The number with 3 decimals and "px".
std::string px(double value);
// A length as text: `fallback` for any keyword; em, pt and rem in px (rem against 16 px); other
// absolute and relative units as written.
std::string length(const Length& l, std::string_view fallback, float font_size);
// "rgb(r, g, b)", or "rgba(r, g, b, a)" with the alpha at two decimals when that round-trips to
// the byte, else three.
std::string color(const WebColor& c);
// The table's entry, empty past its end.
std::string keyword(KeywordTable table, int64_t index);
// An alignment keyword with its "safe ", "unsafe " or "last " prefix.
std::string alignment(uint32_t value);
// The usual four-side shortening of top, right, bottom, left.
std::string box_shorthand(std::string_view top, std::string_view right, std::string_view bottom,
                          std::string_view left);
// Sets `key` on the answer object: an existing entry keeps its place.
void set_entry(zwidget_json::Json& answer, std::string_view key, std::string value);

}  // namespace zwidget_computed_style
