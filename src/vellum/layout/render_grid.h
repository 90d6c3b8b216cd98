#pragma once
// The working records of grid layout: the tracks (columns and rows), the placed items and the
// lines of one grid container. A grid box keeps its GridRecord out of line and reuses its lists
// from one render to the next; nothing in it outlives a render's meaning (every render
// re-collects and re-places its items from the computed style).

#include <cstdint>
#include <vector>

#include "vellum/css/css_grid.h"
#include "vellum/layout/render_item_id.h"

namespace vellum {
struct GridTracks;
}

namespace vellum::layout {

// One column or row.
struct GridTrack {
  CssLength min, max;
  float fr = 0;
  TrackBreadthKind min_kind = TrackBreadthKind::Auto;
  TrackBreadthKind max_kind = TrackBreadthKind::Auto;
  float base = 0;   // base size; after sizing, the track's size
  float limit = 0;  // growth limit
  float max_content = 0, min_content = 0;  // of the items spanning only this column
  float intrinsic_base = 0;  // the base before the available space is shared out
  bool limit_set = false;    // a fixed maximum or a single-span item gave the growth limit
  bool from_repeat = false;
  bool occupied = false;
  bool collapsed = false;  // an auto-fit column no item spans: size 0, no gaps
};

// One in-flow child of the grid.
struct GridItem {
  RenderItemId item;
  int32_t column = -1, row = -1;  // first track from 0; -1 while auto
  int32_t column_span = 1, row_span = 1;
  int32_t order = 0;
  // The outer min-content and max-content contributions, and the minimum contribution (the
  // outer size at the item's used minimum width) that an auto minimum of a track takes.
  float min_content_width = 0, max_content_width = 0, minimum_contribution = 0;
  // The content-box min-content and max-content widths, which fit-content sizing reads.
  float content_min = 0, content_max = 0;
  // The width the item is rendered at in its area (a border-box width for a border-box item).
  float used_width = 0;
  float rendered_width = 0, rendered_height = 0;
  // The outer height at the item's used minimum height, which an auto minimum of a row takes.
  float minimum_height = 0;
  // How far a baseline-aligned item is lowered to its row's shared baseline.
  float baseline_shift = 0;
  // Aligned by its first baseline with the other items of the row it starts in.
  bool baseline_aligned = false;
  // Measured in rows of fixed sizes, which give its area's height before the rows are sized.
  bool fixed_area_height = false;
  bool min_width_auto = true;
  bool width_set = false;  // a width that is neither auto nor a percentage
  // Set when the minimum contribution of an axis is the content-based minimum (an automatic
  // minimum size), which tracks of fixed maxima hold to their sum; with the item's margins,
  // borders and padding in that axis.
  bool content_minimum_width = false, content_minimum_height = false;
  // Facts of the item's style that every step reads, noted once when the items are collected
  // so that the steps after it need not reach the item's computed style for them: its
  // justification and alignment in its area (its own, else the grid's justify-items and
  // align-items; low bytes), whether it has an aspect ratio and whether it is relatively
  // positioned.
  uint8_t justify = 0, align = 0;
  bool ratio = false, relative = false;
  // Noted with the contributions, for the renders in the area: a border-box item, a scroll
  // container, and a set min-width or max-width.
  bool border_box = false, scrolls = false, width_limits = false;
  float outline_width = 0, outline_height = 0;
};

struct GridRecord {
  std::vector<GridTrack> columns, rows;
  std::vector<GridItem> items;
  std::vector<float> column_lines, row_lines;
  float available_width = 0;
  float column_gap = 0;
  float definite_height = 0;
  // A definite min-height of a grid whose height is auto: the room its rows stretch into.
  float min_height = 0;
  // A definite max-height of a grid whose height is auto (else negative): the most room the
  // rows are aligned in.
  float max_height = -1;
  // The grid's height when it is not its last row line (percentage rows of an auto height).
  float used_height = -1;
  float row_gap = 0;
  bool has_definite_height = false;
  // The definite height is a minimum that taller rows pass (an aspect ratio's height).
  bool rows_exceed_height = false;
  // The definite height is the one an aspect ratio gives a height that behaves as auto.
  bool ratio_height = false;
  bool rows_sized = false;  // the row lines hold this render's rows
  // Asked: rows that depend on an auto height are left as its auto rows; answered: some were.
  bool defer_height_rows = false, height_rows_deferred = false;
  bool ratio_items = false;  // some item has an aspect ratio
  int32_t column_count = 0;
  int32_t explicit_row_count = 0;
  // Implicit tracks before the explicit grid, which lines before its first line open: the
  // explicit tracks start at these indexes.
  int32_t column_shift = 0, row_shift = 0;
  float row_offset = 0, row_spacing = 0;
  // Cells of auto-placement work left; placement stops searching once it is spent.
  int64_t cell_budget = 0;
  // Occupied cells, row-major over `occupancy_columns` columns; rows are added on demand.
  std::vector<bool> occupancy;
  int32_t occupancy_columns = 0;
};

// The start grid_resolve_placement gives an auto placement.
inline constexpr int32_t kGridAutoLine = INT32_MIN;

// The auto-placement budget in cells of work.
inline constexpr int64_t kGridCellBudget = 200000;

// The sizing function of row `n` (counted from the first implicit row before the explicit
// grid): an explicit row's, else the implicit rows' pattern's, taken backwards before the
// explicit rows and forwards after them; none without a pattern.
const TrackSize* grid_row_sizing(const GridTracks& tracks, const GridRecord& g, int64_t n);

}  // namespace vellum::layout
