#pragma once
// CssProperties: the computed style of one element. This header holds the fields that the
// document tree reads at creation and in its tree operations; the style computation completes
// the record.

#include <cstdint>

namespace vellum {

// `display` values, in the engine's fixed order.
enum class Display : uint8_t {
  none, block, inline_, inline_block, inline_table, list_item, table, table_caption, table_cell,
  table_column, table_column_group, table_footer_group, table_header_group, table_row,
  table_row_group, inline_text, flex, inline_flex, grid, inline_grid,
};

// `white-space` values.
enum class WhiteSpace : uint8_t { normal, nowrap, pre, pre_line, pre_wrap };

// Whether line feeds of a text are kept as forced breaks under this white-space value.
constexpr bool keeps_line_feeds(WhiteSpace w) {
  return w == WhiteSpace::pre || w == WhiteSpace::pre_line || w == WhiteSpace::pre_wrap;
}

struct CssProperties {
  Display display = Display::inline_;
  WhiteSpace white_space = WhiteSpace::normal;
};

}  // namespace vellum
