#pragma once
// The structure of a table box: its rows, the cells of every row on a rectangular grid of slots
// (a cell spanning several columns or rows takes one slot and leaves placeholders under its
// span), its columns and its captions. Built when the render tree is initialised and kept in
// the box's table data; each render of the table rewrites only its numbers. The grid holds one
// reference on every row, cell and caption box it names (released through held_items).

#include <cstdint>
#include <optional>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_length.h"
#include "vellum/layout/render_item_id.h"

namespace vellum::layout {

// Slots a document may hold over all its tables.
inline constexpr int32_t kMaxTableSlots = 200000;
// Column elements make grid columns up to here (beyond it they stand for none).
inline constexpr int32_t kMaxTableColumns = 16384;
// Row heights and cell heights clamp here.
inline constexpr float kMaxCellHeight = 1048576.0f;

struct TableCell {
  std::optional<RenderItemId> cell_box;  // absent in a placeholder
  int32_t colspan = 1, rowspan = 1;
  // In a placeholder under a cell's column span: the rows that cell spans (its later rows
  // keep the span's columns free as well).
  int32_t span_rows = 1;
  float min_width = 0, max_width = 0;
  float border_left = 0, border_right = 0, border_top = 0, border_bottom = 0;
  // The cell box's horizontal offsets when its widths were measured (they follow its renders).
  float measured_offsets = 0;
  // A baseline-aligned cell of one row: its first baseline below its margin-box top before
  // any alignment; below 0 when it takes no part in its row's baseline.
  float baseline = -1;
  // The cell's content was laid out again at its rows' height, which its percentages are of.
  bool definite_height = false;
};

struct TableColumn {
  std::optional<CssLength> css_width;
  // The width came from a column or column group element: it is the column's own (cell padding
  // and borders lie inside it) and the cells keep their declared widths.
  bool width_of_column_element = false;
  float min_width = 0, max_width = 0;
  float width = 0;  // a multiple of 1/64 px
  float left = 0, right = 0;
};

struct TableRow {
  CssLength css_height;
  // A percentage height of one of its one-row cells beside a length of the row's own (then
  // `css_height`): the row is as tall as the larger of the two.
  std::optional<CssLength> cell_percentage;
  float height = 0;
  float top = 0, bottom = 0;
  float min_height = 0;
  // The lowest first baseline of its baseline-aligned cells below their tops; below 0: none.
  float baseline = -1;
  // One of its cells of this row alone has a set height (not a percentage): the row is sized
  // as one with a height of its own when spanning cells share theirs out.
  bool cell_height_set = false;
  // The row stands in a body group (or in none): a table's extra height goes to such rows.
  bool in_body = true;
  // The box its rows group shares (a row group's or the table's slot): consecutive rows with
  // the same one make a section.
  uint32_t group = 0;
  std::optional<RenderItemId> row_box;
};

// A column or column group box and the grid columns it stands for (`first` .. `first + count -
// 1`, which may lie past the grid's columns); `width` is the element's declared width.
struct TableColumnBox {
  RenderItemId box;
  int32_t first = 0, count = 0;
  std::optional<CssLength> width;
};

struct TableGrid {
  std::vector<std::vector<TableCell>> cells;
  std::vector<TableColumn> columns;
  std::vector<TableRow> rows;
  std::vector<RenderItemId> captions;
  // Column groups and columns in child order, a group before its columns (no references held:
  // the table's children list holds them).
  std::vector<TableColumnBox> column_boxes;
  int32_t rows_count = 0, cols_count = 0;
  float captions_height = 0;
  // The table has a set height of its own (a percentage one too): its cells' rows are measured
  // as of a restricted height.
  bool set_height = false;
  // Percentage columns widen the maximum width the table asks of its container to what their
  // percentages ask for (not for an auto-width table inside an auto-width cell of another
  // auto-width table); the table's own width they widen always.
  bool scale_percent_columns = true;
  // Some cell's padding is a percentage (noted as the cells are rendered at their columns).
  bool percentage_padding_cells = false;
  // Counts the layouts of the columns that moved one (changed some column's width, left or
  // right): the same count after a pass as before it, and the columns stand as they were.
  uint64_t column_moves = 0;

  // How calc_table_width treats the automatic layout it made last (see AutoLayout): as it
  // stands, laid out again, or laid out again and compared (a difference sets
  // `auto_layout_differs`).
  enum class LastLayout : uint8_t { Reuse, Ignore, Check };
  LastLayout last_layout = LastLayout::Reuse;
  bool auto_layout_differs = false;

  // Every handle the grid holds: row boxes, cell boxes row by row, captions.
  void held_items(std::vector<RenderItemId>& out) const;
  // Column widths of the automatic layout; the result is the table width.
  float calc_table_width(bool is_auto, float available, float& min, float& max);
  // Column widths of the fixed layout.
  float calc_fixed_table_width(float available);
  // Column minimum and maximum widths from the cells' (automatic layout): single-column cells,
  // then the excess of spanning cells distributed over their columns.
  // `spacing_x`: the horizontal border spacing, which a cell spanning columns covers between
  // them besides the columns themselves.
  void calc_column_min_max(float spacing_x = 0);
  void distribute_min_width(int32_t first, int32_t last, float amount);
  void distribute_max_width(int32_t first, int32_t last, float amount);
  // `percent_base`: what percentage rows take their share of (the rows' height with the
  // spacing between them); below 0, `block_height` itself. `spacing_y`: the vertical border
  // spacing, which a section's height holds between its rows.
  void calc_rows_height(float block_height, float percent_base = -1, float spacing_y = 0);
  // Tracks one after another from the spacing, with the spacing between them (collapsed tables
  // pass none: their borders sit inside the cells).
  void calc_horizontal_positions(float spacing_x);
  void calc_vertical_positions(float spacing_y);

 private:
  // The last automatic layout of the columns: what it read of each column (its minimum and
  // maximum widths and its kind, three numbers a column), its sums, the width it spread and
  // the width it gave. The columns hold its widths until a fixed layout writes theirs, so the
  // same columns given a width that spreads the same stand as they are: a width change that
  // leaves a wide table at its columns' minimum lays none of them out again.
  struct AutoLayout {
    bool valid = false;
    float total_min = 0, total_max = 0, greatest = 0, target = 0, width = 0;
    std::vector<float> read;
  };
  AutoLayout auto_layout_;
  bool auto_layout_stands(bool is_auto, float available) const;
  float auto_layout(bool is_auto, float available, float& min, float& max);
};

// Whether two rectangles overlap (strict: by at least 1e-4 on both axes; else touching counts).
bool does_intersect(const Position& a, const std::optional<Position>& b, bool strict);

}  // namespace vellum::layout
