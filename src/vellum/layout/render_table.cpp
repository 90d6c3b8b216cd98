// Table boxes: building the table grid when the render tree is initialised (rows, cells under
// the document's slot limit, captions, the column cap) and the table render pass (cell widths,
// column widths, cell layout, row heights, vertical placement, captions, collapsed borders).
//
// Geometry: cells are placed in the table's content coordinates; row groups and row boxes sit at
// the table's content origin (a row's rendering boxes are its cells' rectangles), so the
// placement of any cell is still the sum of its ancestors' positions.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/fatal.h"
#include "cstd/cstd.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

// Whether a box's padding holds a percentage (or a calc() that may hold one).
[[gnu::always_inline]] inline bool percentage_padding(const CssProperties& p) {
  return percentage_like(p.paddings.left) || percentage_like(p.paddings.right) ||
         percentage_like(p.paddings.top) || percentage_like(p.paddings.bottom);
}

bool is_row_group(StyleDisplay d) {
  return d == StyleDisplay::TableRowGroup || d == StyleDisplay::TableHeaderGroup ||
         d == StyleDisplay::TableFooterGroup;
}

// colspan and rowspan: atoi saturates, absent reads as 1, the result is within 1..1000.
int32_t span_attribute(std::optional<std::string_view> v) {
  const int64_t n = v ? zwidget_cstd::atoi(cut_at_nul(*v)) : 1;
  return static_cast<int32_t>(std::clamp<int64_t>(n, 1, 1000));
}

// Priority of a border style in collapsed-border conflicts.
int32_t style_priority(BorderStyle s) {
  switch (s) {
    case BorderStyle::Double: return 8;
    case BorderStyle::Solid: return 7;
    case BorderStyle::Dashed: return 6;
    case BorderStyle::Dotted: return 5;
    case BorderStyle::Ridge: return 4;
    case BorderStyle::Outset: return 3;
    case BorderStyle::Groove: return 2;
    case BorderStyle::Inset: return 1;
    default: return 0;
  }
}

// A calc() or length value of a width against a base, clamped; non-finite gives 0.
float width_value(const CssLength& l, float base) { return resolve_length(l, base); }

// A height that restricts a table's cells: a set length, not auto or a percentage.
bool restricting_height(const CssLength& l) {
  return !l.is_predefined() && l.units() != CssUnits::Percentage;
}

}  // namespace

bool Layout::restricted_row(const TableGrid& g, int32_t r) {
  return g.set_height || restricting_height(g.rows[static_cast<size_t>(r)].css_height);
}

bool Layout::restricted_cell(const TableGrid& g, int32_t r, RenderItemId cell) {
  return restricted_row(g, r) || restricting_height(css(it(cell).element).height);
}

// --- Building the grid ---

void Layout::table_build_grid(RenderItemId table) {
  ContainerRecords& rec = records(table);
  // 1. A previous grid releases what it held.
  if (rec.table) {
    std::unique_ptr<TableGrid> old = std::move(rec.table);
    std::vector<RenderItemId> held;
    old->held_items(held);
    for (RenderItemId h : held) release_render_item(h);
  }
  rec.has_table_data = true;
  // 2. A new grid, filled from the rows.
  auto grid = std::make_unique<TableGrid>();
  table_add_rows(table, *grid);
  // 3. Captions (the table's children were initialised with it).
  for (RenderItemId c : it(table).children) {
    if (!st.tree.alive(c) || display(it(c).element) != StyleDisplay::TableCaption) continue;
    st.tree.add_ref(c);
    grid->captions.push_back(c);
  }
  // Column groups and columns.
  table_add_columns(table, *grid);
  // 4. Finish the grid.
  table_finish(table, *grid);
  // 5. Border spacing.
  const CssProperties& p = css(it(table).element);
  float sx = 0, sy = 0;
  // Browsers keep the spacing in whole pixels, cutting the fraction off.
  if (p.border_collapse == BorderCollapse::Separate) {
    sx = std::trunc(units().to_pixels(p.border_spacing_x, p.font_metrics, 0));
    sy = std::trunc(units().to_pixels(p.border_spacing_y, p.font_metrics, 0));
  }
  // 6. Store the grid and the spacing.
  ContainerRecords& after = records(table);
  after.table = std::move(grid);
  after.table_pass = TablePass{};
  after.border_spacing_x = finite_or_zero(sx);
  after.border_spacing_y = finite_or_zero(sy);
}

void Layout::table_add_rows(RenderItemId parent, TableGrid& grid, bool body) {
  std::vector<RenderItemId> kids = it(parent).children;
  // A table's first header group comes first and its first footer group last, wherever they
  // stand among its children; later ones stay where they are, as body groups do.
  if (it(parent).kind == RenderItemKind::Table) {
    auto first_of = [&](StyleDisplay want) {
      return std::find_if(kids.begin(), kids.end(), [&](RenderItemId c) {
        return st.tree.alive(c) && display(it(c).element) == want;
      });
    };
    if (auto head = first_of(StyleDisplay::TableHeaderGroup); head != kids.end())
      std::rotate(kids.begin(), head, head + 1);
    if (auto foot = first_of(StyleDisplay::TableFooterGroup); foot != kids.end())
      std::rotate(foot, foot + 1, kids.end());
  }
  for (RenderItemId c : kids) {
    if (!st.tree.alive(c)) continue;
    const StyleDisplay d = display(it(c).element);
    if (is_row_group(d)) {
      table_add_rows(c, grid, d == StyleDisplay::TableRowGroup);
    } else if (d == StyleDisplay::TableRow) {
      grid.cells.emplace_back();
      TableRow row;
      row.css_height = css(it(c).element).height;
      row.row_box = c;
      row.in_body = body;
      row.group = parent.slot;
      st.tree.add_ref(c);
      grid.rows.push_back(row);
      table_add_cells(c, grid);
    }
  }
}

void Layout::table_add_columns(RenderItemId table, TableGrid& grid) {
  // A column stands for `span` grid columns; a group with columns for theirs, a group without
  // for its own `span` (both 1 to 1000, as colspan).
  int32_t next = 0;
  auto width_of = [this](RenderItemId c) -> std::optional<CssLength> {
    const CssLength& w = css(it(c).element).specified_width;
    if (w.is_predefined()) return std::nullopt;
    return w;
  };
  auto add_column = [&](RenderItemId c) {
    const int32_t span = span_attribute(doc.get_attr(it(c).element, "span"));
    grid.column_boxes.push_back({c, next, span, width_of(c)});
    next = static_cast<int32_t>(std::min<int64_t>(int64_t{next} + span, kMaxTableColumns));
  };
  for (RenderItemId c : it(table).children) {
    if (!st.tree.alive(c)) continue;
    const StyleDisplay d = display(it(c).element);
    if (d == StyleDisplay::TableColumn) {
      add_column(c);
    } else if (d == StyleDisplay::TableColumnGroup) {
      const size_t group = grid.column_boxes.size();
      grid.column_boxes.push_back({c, next, 0, std::nullopt});
      for (RenderItemId k : it(c).children)
        if (st.tree.alive(k) && display(it(k).element) == StyleDisplay::TableColumn) add_column(k);
      TableColumnBox& g = grid.column_boxes[group];
      // A group's width is its columns' own in the automatic layout (the fixed layout takes
      // only the columns' widths).
      const CssProperties& tp = css(it(table).element);
      if (!(tp.table_layout == TableLayout::Fixed && !tp.width.is_predefined()) ||
          grid.column_boxes.size() == group + 1)
        g.width = width_of(c);
      if (grid.column_boxes.size() > group + 1) {
        g.count = next - g.first;
      } else {
        const int32_t span = span_attribute(doc.get_attr(it(c).element, "span"));
        g.count = span;
        next = static_cast<int32_t>(std::min<int64_t>(int64_t{next} + span, kMaxTableColumns));
      }
    }
  }
}

void Layout::table_column_rectangles(const TableGrid& g, float captions_height) {
  const bool rows = g.rows_count > 0;
  const float top = rows ? g.rows.front().top : 0;
  const float bottom = rows ? g.rows.back().bottom : 0;
  for (const TableColumnBox& c : g.column_boxes) {
    if (!st.tree.alive(c.box)) continue;
    RenderItem& b = it(c.box);
    b.pos = {0, 0, 0, 0};
    b.margins = b.padding = b.borders = Edges{};
    b.boxes.clear();
    const int64_t last = std::min<int64_t>(int64_t{c.first} + c.count, g.cols_count) - 1;
    if (c.count < 1 || c.first >= g.cols_count || last < c.first) continue;
    const float left = g.columns[static_cast<size_t>(c.first)].left;
    const float right = g.columns[static_cast<size_t>(last)].right;
    b.boxes.push_back({left, top + captions_height, right - left, bottom - top});
  }
}

void Layout::table_add_cells(RenderItemId row, TableGrid& grid) {
  // The row's children were initialised with the table.
  const std::vector<RenderItemId> kids = it(row).children;
  for (RenderItemId c : kids) {
    if (!st.tree.alive(c)) continue;
    const StyleDisplay d = display(it(c).element);
    if (d != StyleDisplay::TableCell && !is_row_group(d)) continue;
    table_add_cell(grid, c);
    if (is_row_group(d)) table_add_cells(c, grid);
  }
}

void Layout::table_add_cell(TableGrid& grid, RenderItemId cell) {
  const ElementId e = it(cell).element;
  // 1. The spans, from the colspan and rowspan attributes.
  int32_t colspan = span_attribute(doc.get_attr(e, "colspan"));
  int32_t rowspan = span_attribute(doc.get_attr(e, "rowspan"));
  // 2. The document's slot limit.
  const int64_t n = static_cast<int64_t>(colspan) * rowspan + st.table_slots_used;
  if (n <= kMaxTableSlots) {
    st.table_slots_used = static_cast<int32_t>(n);
  } else {
    if (!st.table_limit_reported) {
      st.table_limit_reported = true;
      cx.container.limit_exceeded("table");
    }
    if (st.table_slots_used + 1 <= kMaxTableSlots) ++st.table_slots_used;
    colspan = rowspan = 1;
  }
  // 3. The cell box gets one more reference.
  st.tree.add_ref(cell);
  // 4. A first grid row when there is none.
  if (grid.cells.empty()) grid.cells.emplace_back();
  // 5. Placeholders under the row spans of earlier rows (over all the columns they span).
  const size_t r = grid.cells.size() - 1;
  std::vector<TableCell>& row = grid.cells[r];
  for (bool again = true; again;) {
    again = false;
    const size_t c = row.size();
    for (size_t k = r; k-- > 0;) {
      const std::vector<TableCell>& above = grid.cells[k];
      if (c >= above.size()) continue;
      const int32_t rows = std::max(above[c].rowspan, above[c].span_rows);
      if (rows > 1 && static_cast<int64_t>(r - k) < rows) {
        row.emplace_back();
        again = true;
        break;
      }
    }
  }
  // 6-7. The cell, then placeholders for its column span.
  const RenderItem& b = it(cell);
  TableCell t;
  t.cell_box = cell;
  t.colspan = colspan;
  t.rowspan = rowspan;
  // The cell's own border widths (under collapsed borders its used ones are halves).
  const CssProperties& cp = css(b.element);
  const Units u = units();
  t.border_left = u.to_pixels(cp.borders.left.width, cp.font_metrics, 0);
  t.border_right = u.to_pixels(cp.borders.right.width, cp.font_metrics, 0);
  t.border_top = u.to_pixels(cp.borders.top.width, cp.font_metrics, 0);
  t.border_bottom = u.to_pixels(cp.borders.bottom.width, cp.font_metrics, 0);
  row.push_back(t);
  for (int32_t k = 1; k < colspan; ++k) row.emplace_back().span_rows = rowspan;
  // A cell's percentage height, within its one row, is its row's when the row has no height
  // of its own or a smaller percentage.
  const CssLength& ch = css(e).height;
  if (rowspan == 1 && grid.rows.size() == grid.cells.size() && !ch.is_predefined() &&
      ch.units() == CssUnits::Percentage) {
    TableRow& row_of = grid.rows.back();
    CssLength& rh = row_of.css_height;
    if (rh.is_predefined() || (rh.units() == CssUnits::Percentage && rh.val() < ch.val())) {
      rh = ch;
    } else if (rh.units() != CssUnits::Percentage &&
               (!row_of.cell_percentage || row_of.cell_percentage->val() < ch.val())) {
      // Beside the row's own length, the larger of the two gives its height.
      row_of.cell_percentage = ch;
    }
  }
}

void Layout::table_finish(RenderItemId, TableGrid& g) {
  // 1. The row count and the longest row.
  g.rows_count = static_cast<int32_t>(g.cells.size());
  size_t longest = 0;
  for (const auto& row : g.cells) longest = std::max(longest, row.size());
  // Column elements make columns of their own, also past the cells. The column cap below
  // counts them with the rows' placeholders; without it each such column takes one slot of
  // the document's limit.
  size_t wanted = longest;
  for (const TableColumnBox& b : g.column_boxes)
    wanted = std::max(wanted, static_cast<size_t>(std::min<int64_t>(
                                  int64_t{b.first} + b.count, kMaxTableColumns)));
  if (wanted > longest && !(wanted >= 2 && !g.rows.empty() && g.rows.front().row_box)) {
    const int64_t room = std::max<int64_t>(int64_t{kMaxTableSlots} - st.table_slots_used, 0);
    int64_t extra = static_cast<int64_t>(wanted - longest);
    if (extra > room) {
      extra = room;
      if (!st.table_limit_reported) {
        st.table_limit_reported = true;
        cx.container.limit_exceeded("table");
      }
    }
    st.table_slots_used += static_cast<int32_t>(extra);
    wanted = longest + static_cast<size_t>(extra);
  }
  g.cols_count = static_cast<int32_t>(wanted);
  // 2. The column cap: the largest column count whose padding fits the slot limit.
  int64_t w = g.cols_count;
  if (g.cols_count >= 2 && !g.rows.empty() && g.rows.front().row_box) {
    auto padding = [&](int64_t width) {
      int64_t s = 0;
      for (const auto& row : g.cells) s += std::max<int64_t>(width - static_cast<int64_t>(row.size()), 0);
      return s;
    };
    w = 1;
    int64_t p = padding(1);
    int64_t step = 1;
    while (step * 2 <= g.cols_count) step *= 2;
    for (; step >= 1; step /= 2) {
      const int64_t cand = w + step;
      if (cand > g.cols_count) continue;
      const int64_t q = padding(cand);
      const int64_t d = q - p;
      if (d != 0) {
        if (d > 1073741823) continue;
        if (st.table_slots_used + d > kMaxTableSlots) {
          if (!st.table_limit_reported) {
            st.table_limit_reported = true;
            cx.container.limit_exceeded("table");
          }
          continue;
        }
        st.table_slots_used += static_cast<int32_t>(d);
      }
      w = cand;
      p = q;
    }
  }
  // 3. Past the cap, rows lose their last cells and spans are cut.
  if (w < g.cols_count) {
    g.cols_count = static_cast<int32_t>(w);
    for (auto& row : g.cells) {
      while (row.size() > static_cast<size_t>(w)) {
        if (row.back().cell_box) release_render_item(*row.back().cell_box);
        row.pop_back();
      }
      for (size_t i = 0; i < row.size(); ++i)
        row[i].colspan = std::min<int32_t>(row[i].colspan, static_cast<int32_t>(w - i));
    }
  }
  // 4. Every row gets the full column count.
  for (auto& row : g.cells) row.resize(static_cast<size_t>(g.cols_count));
  // 5. The columns.
  g.columns.assign(static_cast<size_t>(g.cols_count), TableColumn{});
  // Widths of column elements come first: a group's for its columns, then each column's own
  // (a group stands before its columns).
  for (const TableColumnBox& b : g.column_boxes) {
    if (!b.width) continue;
    const int64_t end = std::min<int64_t>(int64_t{b.first} + b.count, g.cols_count);
    for (int64_t c = b.first; c < end; ++c) {
      g.columns[static_cast<size_t>(c)].css_width = b.width;
      g.columns[static_cast<size_t>(c)].width_of_column_element = true;
    }
  }
  // 6. The columns' widths from their cells (collapsed borders are shared out per grid line
  // when the grid is rendered).
  for (int32_t c = 0; c < g.cols_count; ++c)
    for (int32_t r = 0; r < g.rows_count; ++r) {
      const TableCell& cell = g.cells[r][c];
      if (!cell.cell_box) continue;
      TableColumn& col = g.columns[c];
      const CssProperties& cp = css(it(*cell.cell_box).element);
      // A percentage width is held to a smaller percentage max-width, a length to a smaller
      // length.
      const bool percent = cp.specified_width.units() == CssUnits::Percentage &&
                           !cp.specified_width.is_predefined();
      auto length = [](const CssLength& l) {
        return !l.is_predefined() && l.units() != CssUnits::Percentage &&
               l.units() != CssUnits::Calc;
      };
      const bool held =
          (percent && !cp.max_width.is_predefined() &&
           cp.max_width.units() == CssUnits::Percentage &&
           cp.max_width.val() < cp.specified_width.val()) ||
          (length(cp.specified_width) && length(cp.max_width) &&
           len_lt(resolve_length(cp.max_width, 0), resolve_length(cp.specified_width, 0)));
      const CssLength& declared = held ? cp.max_width : cp.specified_width;
      if (cell.colspan >= 2 || declared.is_predefined()) continue;
      // The first width sets the column's kind; a percentage overrides a length, a larger
      // percentage a smaller one, and a larger length a smaller one.
      auto plain = [](const CssLength& l) {
        return l.units() != CssUnits::Percentage && l.units() != CssUnits::Calc;
      };
      if (!col.css_width) {
        col.css_width = declared;
      } else if (percent && !col.width_of_column_element) {
        const bool col_percent = col.css_width->units() == CssUnits::Percentage;
        if (!col_percent || declared.val() > col.css_width->val()) col.css_width = declared;
      } else if (!col.width_of_column_element && plain(declared) && plain(*col.css_width) &&
                 len_gt(resolve_length(declared, 0), resolve_length(*col.css_width, 0))) {
        col.css_width = declared;
      }
    }
  // 7. Cells of one column take its width.
  for (int32_t c = 0; c < g.cols_count; ++c) {
    if (!g.columns[c].css_width || g.columns[c].width_of_column_element) continue;
    for (int32_t r = 0; r < g.rows_count; ++r) {
      const TableCell& cell = g.cells[r][c];
      if (!cell.cell_box || cell.colspan != 1) continue;
      ElementData& d = doc.el(it(*cell.cell_box).element);
      if (d.parts) d.parts->css.width = *g.columns[c].css_width;
    }
  }
}

// --- The render pass ---

Widths Layout::render_table(RenderItemId id, const ContainingBlockContext& context,
                            FormattingContext* fmt, float x, float y) {
  ContainerRecords& rec = records(id);
  if (!rec.has_table_data) {
    rec.has_table_data = true;
    return {};
  }
  if (!rec.table) return {};
  std::unique_ptr<TableGrid> grid = std::move(rec.table);
  const Widths w = render_table_grid(id, *grid, context, fmt, x, y);
  records(id).table = std::move(grid);
  return w;
}

namespace {

// Every field of two contexts but the values of the width and the content width, bit for bit,
// and the difference of those two (what narrowed_context keeps of them). The value of a length
// of kind None is no input (the cells' own caches ignore it too).
bool same_context_but_widths(const ContainingBlockContext& a, const ContainingBlockContext& b) {
  if (a.depth != b.depth || a.size_mode != b.size_mode) return false;
  const TypedLength* x[] = {&a.width, &a.content_width, &a.min_width, &a.max_width,
                            &a.height, &a.min_height, &a.max_height};
  const TypedLength* y[] = {&b.width, &b.content_width, &b.min_width, &b.max_width,
                            &b.height, &b.min_height, &b.max_height};
  for (size_t i = 0; i < 7; ++i) {
    if (x[i]->kind != y[i]->kind) return false;
    if (i >= 2 && !x[i]->is(LengthKind::None) && !same_bits(x[i]->value, y[i]->value))
      return false;
  }
  return same_bits(a.width.value - a.content_width.value, b.width.value - b.content_width.value);
}

bool same_edges(const Edges& a, const Edges& b) {
  return same_bits(a.left, b.left) && same_bits(a.right, b.right) && same_bits(a.top, b.top) &&
         same_bits(a.bottom, b.bottom);
}

bool same_floats(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

}  // namespace

// What the measurement of the cells leaves in the grid: the cells' widths and collapsed sides
// and the columns' minimum and maximum widths (the check of a kept measurement).
std::vector<float> Layout::table_widths_made(const TableGrid& g) {
  std::vector<float> out;
  for (const auto& row : g.cells)
    for (const TableCell& c : row)
      if (c.cell_box)
        out.insert(out.end(), {c.min_width, c.max_width,
                               static_cast<float>(it(*c.cell_box).collapsed_border_sides)});
  for (const TableColumn& c : g.columns) out.insert(out.end(), {c.min_width, c.max_width});
  return out;
}

// What the placement of the cells leaves: the cells' boxes and the rows (the check of kept
// placements).
std::vector<float> Layout::table_places_made(const TableGrid& g) {
  std::vector<float> out;
  for (const auto& row : g.cells)
    for (const TableCell& c : row)
      if (c.cell_box) {
        const RenderItem& b = it(*c.cell_box);
        out.insert(out.end(), {b.pos.x, b.pos.y, b.pos.width, b.pos.height, b.vertical_shift});
      }
  for (const TableRow& r : g.rows)
    out.insert(out.end(), {r.height, r.top, r.bottom, r.min_height});
  return out;
}

bool Layout::table_cells_cacheable(const TableGrid& g) {
  for (const auto& row : g.cells)
    for (const TableCell& c : row)
      if (c.cell_box && !uses_layout_cache(*c.cell_box, false)) return false;
  return true;
}

bool Layout::table_offsets_settled(const TableGrid& g) {
  for (const auto& row : g.cells)
    for (const TableCell& c : row)
      if (c.cell_box) {
        const RenderItem& r = it(*c.cell_box);
        const float now = r.margins.left + r.margins.right + r.padding.left + r.padding.right +
                          r.borders.left + r.borders.right;
        if (!same_bits(now, c.measured_offsets)) return false;
      }
  return true;
}

Widths Layout::render_table_grid(RenderItemId id, TableGrid& g,
                                 const ContainingBlockContext& containing,
                                 FormattingContext* fmt, float x, float y) {
  const CssProperties& p = css(it(id).element);
  const int32_t cols = g.cols_count, rows = g.rows_count;
  const float sx = records(id).border_spacing_x, sy = records(id).border_spacing_y;
  const uint64_t sized_before = sized_only_;
  // 1. The context of the table's content (its percentage margins and padding are of the
  // width it was first laid out in when it is laid out again shrunk to its columns).
  const float base = outline_base(id, containing.outline_width());
  // A grid resolves its items' percentage margins and padding against their areas.
  if (!(containing.size_mode & kOutlinesResolved)) {
    calc_outlines(id, base);
    RenderItem& r = it(id);
    r.margins.top = box_edge_length(p.margins.top, base);
    r.margins.bottom = box_edge_length(p.margins.bottom, base);
    r.top_negative = std::min(r.margins.top, 0.0f);
    r.bottom_negative = std::min(r.margins.bottom, 0.0f);
    r.padding.top = box_edge_length(p.paddings.top, base);
    r.padding.bottom = box_edge_length(p.paddings.bottom, base);
  }
  const bool collapse = p.border_collapse != BorderCollapse::Separate;
  // 2. Collapsed borders: the cells' and the table's used borders (the table's padding gone).
  if (collapse) table_collapse_borders(id, g);
  else table_separate_borders(id, g);
  ContainingBlockContext self = calculate_containing_block_context(id, containing);
  // Laid out again at its columns' width, the table's percentage limits stay those of the
  // width it was first laid out in, as its margins and padding do.
  if (!same_bits(base, containing.width.value)) {
    ContainingBlockContext first = containing;
    first.width.value = base;
    const ContainingBlockContext wide = calculate_containing_block_context(id, first);
    auto percent = [](const CssLength& l) {
      return !l.is_predefined() &&
             (l.units() == CssUnits::Percentage || l.units() == CssUnits::Calc);
    };
    if (percent(p.min_width)) self.min_width = wide.min_width;
    if (percent(p.max_width)) self.max_width = wide.max_width;
  }
  // An aspect ratio between the sizes of the box that box-sizing names: a definite height, or
  // else a minimum height, gives an auto width, which then sizes the table as a set width
  // would; with neither set, the padding and borders across the ratio are the least width
  // (the ratio's automatic minimum).
  const bool ratio = p.aspect_ratio > 0 && std::isfinite(p.aspect_ratio);
  // An automatic width and minimum width leave a table without columns none of its spacing
  // (what it asks of its container keeps it).
  const bool open_width = p.width.is_predefined() && p.min_width.is_predefined();
  const bool auto_width = self.width.is(LengthKind::Auto);
  bool ratio_width = false;
  if (ratio && self.width.is(LengthKind::Auto) && !(containing.size_mode & kExactWidth)) {
    const float bw = box_sizing_width(id);
    if (!self.height.is(LengthKind::Auto)) {
      const float w = clamp_px(self.height.value * p.aspect_ratio);
      ratio_width = true;
      self.width = {w, LengthKind::Absolute};
      self.content_width = {std::max(w - bw, 0.0f), LengthKind::Absolute};
    } else {
      // The height limits cross the ratio as width limits: a minimum height gives a least
      // width (held to the maximum width), a maximum height a greatest width (at least the
      // minimum width); the columns' minimum widths still win over them.
      const float bh = box_sizing_height(id);
      auto across = [&](float height) {
        return std::max(clamp_px((height + bh) * p.aspect_ratio) - bw, 0.0f);
      };
      float least = p.min_width.is_predefined() ? across(0) : 0;
      if (!self.min_height.is(LengthKind::None))
        least = std::max(least, across(finite_or_zero(self.min_height.value)));
      if (!self.max_width.is(LengthKind::None)) least = std::min(least, self.max_width.value);
      if (len_gt(least, 0) &&
          (self.min_width.is(LengthKind::None) || len_gt(least, self.min_width.value))) {
        self.min_width = {least, LengthKind::Absolute};
        ratio_width = !self.min_height.is(LengthKind::None);
      }
      if (!self.max_height.is(LengthKind::None)) {
        float most = across(finite_or_zero(self.max_height.value));
        if (!self.min_width.is(LengthKind::None)) most = std::max(most, self.min_width.value);
        if (self.max_width.is(LengthKind::None) || len_lt(most, self.max_width.value))
          self.max_width = {most, LengthKind::Absolute};
      }
    }
  }
  // Measuring its content alone, the table's own height, its limits and the ratio's height
  // are left out (its widths are as ever).
  const bool intrinsic = (containing.size_mode & kIntrinsicContent) != 0;
  if (intrinsic) {
    self.height = {0, LengthKind::Auto};
    self.min_height = self.max_height = {0, LengthKind::None};
  }
  const Edges borders = it(id).borders;
  // 3. Horizontal spacing (no spacing under collapsed borders: the cells hold their halves;
  // none in a table without columns, as browsers drop it). A table without columns still asks
  // for the spacing at its two sides: its least width, and what it asks of its container,
  // though an automatic width and minimum width leave it out of its own.
  const float h = cols == 0 ? 0 : static_cast<float>(static_cast<int64_t>(cols) + 1) * sx;
  const float empty_spacing = cols == 0 ? 2 * sx : 0;
  const bool out_of_flow =
      p.position == ElementPosition::Absolute || p.position == ElementPosition::Fixed;
  // What a table without cells asks of its container: the spacing, rows or not.
  const float asked_spacing = empty_spacing;
  // 4. Fixed layout: a set width and table-layout fixed (a width its container imposes, or one
  // from an aspect ratio, is not set: such a table lays out automatically).
  const bool fixed = !p.width.is_predefined() && !self.width.is(LengthKind::Auto) &&
                     p.table_layout == TableLayout::Fixed;
  // What the last pass read. Nothing below the table was marked since (a mark reaches the
  // table), so with the same reads its cells would give the same widths; check mode measures
  // and places them anyway and compares.
  const TablePass last = records(id).table_pass;
  TablePass next = last;
  const bool check = cx.switches.layout_cache_check;
  const bool same_reads =
      last.valid && cx.switches.layout_cache && !it(id).relayout_pending &&
      last.viewport_epoch == st.viewport_epoch && last.tree_generation == st.tree_generation &&
      last.fixed == fixed && same_bits(last.h_spacing, h) && same_edges(last.borders, borders) &&
      same_context_but_widths(last.self, self);
  const bool keep_widths =
      same_reads && last.widths_settled &&
      (!last.reads_available ||
       same_bits(last.self.content_width.value, self.content_width.value)) &&
      (!last.reads_width || same_bits(last.self.width.value, self.width.value));
  // Check mode: what the cells hold before they are measured again (measuring renders them).
  const std::vector<float> kept_places =
      check && keep_widths ? table_places_made(g) : std::vector<float>{};
  if (!keep_widths || check) {
    note_ink_change(id, true);
    const std::vector<float> kept = keep_widths ? table_widths_made(g) : std::vector<float>{};
    // 5. Measure the cells.
    TableMeasureReads reads = table_measure_cells(g, fixed, self, fmt, h);
    // 6. Column minimum and maximum widths.
    if (cols > 0 && !fixed) {
      g.calc_column_min_max(collapse ? 0 : sx);
      // A column element's length is the least its column asks for, cells or not.
      for (TableColumn& c : g.columns)
        if (c.width_of_column_element && c.css_width->units() != CssUnits::Percentage) {
          reads.width = reads.width || c.css_width->units() == CssUnits::Calc;
          const float w = width_value(*c.css_width, self.width.value);
          if (len_gt(w, c.max_width)) c.max_width = w;
        }
    }
    next.reads_available = reads.available;
    next.reads_width = reads.width || fixed;
    next.reads_offsets = reads.offsets;
    next.cells_cacheable = table_cells_cacheable(g);
    if (keep_widths && !same_floats(kept, table_widths_made(g)))
      raise_counter(st.cache_mismatches);
  }
  // 7. The table width. An automatic table is at least as wide as its widest caption's
  // minimum width (its margin box at the narrowest width its content takes), and the columns
  // share what that adds.
  const uint64_t column_moves_before = g.column_moves;
  // The automatic layout of the same columns in the same width stands (check mode lays them
  // out again and compares).
  g.last_layout = !cx.switches.layout_cache ? TableGrid::LastLayout::Ignore
                  : check                   ? TableGrid::LastLayout::Check
                                            : TableGrid::LastLayout::Reuse;
  // A table whose percentage columns do not widen what it asks of its container is laid out
  // again at that narrower width as it was first (its own width they still widen).
  // Nor do they widen the max-content width a flex container asks of the table as its item.
  const bool scales = table_scales_percent_columns(id);
  g.scale_percent_columns = scales && !(containing.size_mode & kContentSize);
  float avail = self.content_width.value - h;
  if (!scales && self.width.is(LengthKind::Auto) &&
      !same_bits(base, containing.width.value))
    avail += base - containing.width.value;
  float caption_min = 0;
  if (!fixed)
    for (RenderItemId c : g.captions) {
      if (!st.tree.alive(c)) continue;
      calc_outlines(c, self.content_width.value);
      const RenderItem& cr = it(c);
      ContainingBlockContext narrow =
          narrowed_context(self, cr.margins.left + cr.margins.right + cr.padding.left +
                                     cr.padding.right + cr.borders.left + cr.borders.right);
      narrow.size_mode = 0;
      const float w = measure(c, narrow, fmt, 0, 0, false, nullptr).preferred;
      if (len_gt(w, caption_min)) caption_min = w;
    }
  // A caption is as wide as the table's border box: what it asks of the content box is less
  // the table's borders and padding.
  if (len_gt(caption_min, 0)) {
    const RenderItem& tr = it(id);
    caption_min = std::max(0.0f, caption_min - (tr.borders.left + tr.borders.right +
                                                tr.padding.left + tr.padding.right));
  }
  float min_table = 0, max_table = 0, table_width;
  if (fixed) {
    // The set width held to the maximum and then the minimum width, as a block's.
    float held_width = avail;
    if (!self.max_width.is(LengthKind::None))
      held_width = std::min(held_width, self.max_width.value - h);
    if (!self.min_width.is(LengthKind::None))
      held_width = std::max(held_width, self.min_width.value - h);
    table_width = g.calc_fixed_table_width(std::max(held_width, 0.0f));
  }
  else table_width = g.calc_table_width(self.width.is(LengthKind::Auto), avail, min_table, max_table);
  // A width from an aspect ratio loses the spacing, but the table asks its container for that
  // width, held to its limits.
  float ratio_asked = 0;
  // A table without columns keeps a set width, held to its maximum and then its minimum width;
  // its minimum width is also what it asks of its container, unless it is a percentage (of
  // the width the container is working out: it asks for none).
  const bool percent_min = !p.min_width.is_predefined() &&
                           (p.min_width.units() == CssUnits::Percentage ||
                            p.min_width.units() == CssUnits::Calc);
  if (cols == 0) {
    if (!self.width.is(LengthKind::Auto)) table_width = std::max(avail, 0.0f);
    if (!self.max_width.is(LengthKind::None))
      table_width = std::min(table_width, std::max(self.max_width.value, 0.0f));
    if (!self.min_width.is(LengthKind::None) && len_gt(self.min_width.value, table_width))
      table_width = self.min_width.value;
    // The spacing is the least width, also of an open width its container imposes, unless
    // that stands for the table's fit-content width (none, but for a width an aspect ratio
    // gives from a height); an open width from an aspect ratio loses the spacing in flow, as
    // does a fit-content width standing for one (out of flow, the placement gives that width
    // as a set one).
    const bool height_ratio = ratio_width || (ratio && !self.height.is(LengthKind::Auto));
    if (!open_width) table_width = std::max(table_width, empty_spacing);
    else if ((containing.size_mode & kFitWidth) && !height_ratio) table_width = 0;
    else if (auto_width && (ratio_width || !self.width.is(LengthKind::Auto)) && !out_of_flow) {
      ratio_asked = table_width;
      table_width = std::max(table_width - empty_spacing, 0.0f);
    } else if (containing.size_mode & kFitWidth)
      table_width = std::max(table_width - empty_spacing, 0.0f);
    else if (containing.size_mode & kExactWidth)
      table_width = std::max(table_width, empty_spacing);
    if (!percent_min && !self.min_width.is(LengthKind::None) && len_gt(self.min_width.value, 0))
      min_table = max_table = self.min_width.value;
    min_table = std::max(min_table, asked_spacing);
    max_table = std::max(max_table, asked_spacing);
  }
  // The table's maximum and then minimum width hold the automatic layout's width as they
  // hold a block's (the columns' minimum widths still win over the maximum).
  const bool held = !fixed && cols > 0;
  const bool has_max = held && !self.max_width.is(LengthKind::None);
  const bool has_min = held && !self.min_width.is(LengthKind::None);
  bool raised = false;
  if (has_max && len_gt(table_width + h, self.max_width.value))
    table_width = g.calc_table_width(false, std::max(self.max_width.value - h, 0.0f), min_table,
                                     max_table);
  if (has_min && len_lt(table_width + h, self.min_width.value)) {
    table_width = g.calc_table_width(false, self.min_width.value - h, min_table, max_table);
    raised = true;
  }
  if (len_gt(caption_min - h, table_width)) {
    if (cols > 0) table_width = g.calc_table_width(false, caption_min - h, min_table, max_table);
    else table_width = caption_min - h;
  }
  min_table = std::max(min_table + h, caption_min);
  max_table = std::max(max_table + h, caption_min);
  if (raised && !percent_min) {
    min_table = std::max(min_table, table_width + h);
    max_table = std::max(max_table, table_width + h);
  }
  // What the table asks of its container past percentage limits, which that container's width
  // would resolve: its own set width (held to its other limits, at least its columns' minimum),
  // or its columns' maximum.
  float unheld_max = max_table;
  if (self.width.is(LengthKind::Absolute)) {
    unheld_max = self.content_width.value;
    if (!percentage_like(p.max_width) && !self.max_width.is(LengthKind::None))
      unheld_max = std::min(unheld_max, self.max_width.value);
    if (!percentage_like(p.min_width) && !self.min_width.is(LengthKind::None))
      unheld_max = std::max(unheld_max, self.min_width.value);
    unheld_max = std::max(unheld_max, min_table);
  }
  if (has_max) max_table = std::max(std::min(max_table, self.max_width.value), min_table);
  const float wt = table_width + h;
  // 8. The columns' horizontal positions.
  g.calc_horizontal_positions(sx);
  if (g.auto_layout_differs) {
    g.auto_layout_differs = false;
    raise_counter(st.cache_mismatches);
  }
  // 10. Vertical spacing (none without columns, as across).
  const float v = cols == 0 ? 0 : static_cast<float>(static_cast<int64_t>(rows) + 1) * sy;
  // 11. The block height: the set height, less the borders and padding of a border-box table.
  float b = 0;
  if (!self.height.is(LengthKind::Auto) && self.height.value > 0 && self.height.value >= kTolerance)
    b = self.height.value - box_sizing_height(id);
  // An auto height with an aspect ratio: the used width across the ratio, held to the maximum
  // height, which taller rows exceed. As browsers do, the width taken across is the content
  // width standing for the box that box-sizing names, its padding and borders then taken off
  // again as for a set width.
  // Out of flow, a table without rows is as wide as it asks to be; that width is the one the
  // ratio takes across.
  const float placed_width = out_of_flow ? std::max(wt, asked_spacing) : wt;
  if (ratio && !intrinsic && self.height.is(LengthKind::Auto)) {
    const RenderItem& tr = it(id);
    const float across = placed_width + box_sizing_width(id) -
                         (tr.padding.left + tr.padding.right + tr.borders.left + tr.borders.right);
    float rh = layout_unit(clamp_px(across / p.aspect_ratio)) - box_sizing_height(id);
    if (!self.max_height.is(LengthKind::None) && len_gt(rh, self.max_height.value))
      rh = self.max_height.value;
    if (len_gt(rh, b)) b = rh;
  }
  // 12. The minimum height.
  // A percentage of a height that depends on the content is none, as for any box; the
  // context holds it less the borders and padding of a border-box table, as the set height.
  const float m = self.min_height.is(LengthKind::None)
                      ? 0.0f
                      : clamp_px(finite_or_zero(self.min_height.value));
  const float row_target = (len_gt(m, b) ? m : b) - v;
  // The same widths in the same columns: the cells' renders would be cache hits that leave
  // them where they are, and the rows as high as they are.
  const bool keep_places = keep_widths && next.cells_cacheable &&
                           same_bits(last.row_target, row_target) &&
                           (last.complete || measuring_ > 0) &&
                           g.column_moves == column_moves_before;
  float t = 0;
  bool placed = false;
  g.set_height = !p.height.is_predefined();
  auto place = [&] {
    note_ink_change(id, true);
    // 9. Render the cells; row spans share their heights.
    const bool spans = table_render_cells(g, self, fmt, wt);
    if (spans) table_spread_row_spans(g, sy);
    // 13. The rows' heights (percentage rows take their share of the height between the
    // outer spacings), then their vertical positions.
    // Rows without columns have no spacing between them, yet the height they share is what
    // the spacing around and between them leaves of the table's.
    const float row_sy = cols == 0 ? 0 : sy;
    const float inner = rows < 1 ? 0 : static_cast<float>(rows - 1) * row_sy;
    const float shared =
        cols == 0 && rows > 0
            ? std::max(row_target - static_cast<float>(static_cast<int64_t>(rows) + 1) * sy, 0.0f)
            : row_target;
    g.calc_rows_height(shared, shared + inner, row_sy);
    g.calc_vertical_positions(row_sy);
    // The table's own height counts, even a percentage that resolves to none; a height from
    // its aspect ratio or its container (a stretched flex or grid item) does not.
    const bool table_height = !p.height.is_predefined();
    table_render_cells_at_rows(g, self, fmt, std::max(wt - 2 * sx, 0.0f), table_height, spans);
    table_render_cells_at_columns(g, self, fmt, wt, std::max(wt - 2 * sx, 0.0f));
    // 14. Place the cells. The table reaches the bottom of its last row, cells or not, and is
    // at least as tall as it is set.
    table_place_cells(g);
    t = rows > 0 ? g.rows[rows - 1].bottom + row_sy : 0;
    t = std::max(t, std::max(row_target, 0.0f));
    // Row boxes at the table's content origin; each keeps its rectangle across the columns,
    // from its top to its bottom (set with the top captions below).
    for (int32_t r = 0; r < rows; ++r)
      if (g.rows[r].row_box && st.tree.alive(*g.rows[r].row_box)) {
        RenderItem& row = it(*g.rows[r].row_box);
        row.pos = {0, 0, 0, 0};
        row.margins = row.padding = row.borders = Edges{};
        row.boxes.clear();
      }
    placed = true;
  };
  if (!keep_places || check) place();
  else t = last.height;
  // 15. Top captions, from the top of the table's border box.
  ContainingBlockContext cap = narrowed_context(self, wt + borders.left + borders.right);
  cap.size_mode = 0;
  const Edges padding = it(id).padding;
  float yc = -(borders.top + padding.top), k = 0;
  for (RenderItemId c : g.captions) {
    if (!st.tree.alive(c) || css(it(c).element).caption_side != CaptionSide::Top) continue;
    render(c, cap, fmt, -borders.left, yc, false);
    const float ch = margin_box_height(c);
    yc += ch;
    k += ch;
  }
  // Kept cells stand below the top captions of the last pass.
  if (!placed && !same_bits(k, last.captions_height)) place();
  g.captions_height = k;
  // The cells move down by the top captions (row boxes stay at the origin; their rectangles
  // span the columns and move with the cells).
  if (placed && k != 0)
    for (auto& row : g.cells)
      for (const TableCell& cell : row)
        if (cell.cell_box && st.tree.alive(*cell.cell_box)) it(*cell.cell_box).pos.y += k;
  if (placed) {
    table_row_rectangles(g, k, placed_width);
    table_column_rectangles(g, k);
  } else if (cols == 0) {
    // Rows without cells span the table's width (out of flow, the width it asks for), which
    // kept places need not keep.
    table_row_rectangles(g, k, placed_width);
  }
  if (check && keep_places && !same_floats(kept_places, table_places_made(g)))
    raise_counter(st.cache_mismatches);
  // Row groups at the table's content origin.
  for (RenderItemId c : it(id).children)
    if (st.tree.alive(c) && is_row_group(display(it(c).element))) {
      RenderItem& group = it(c);
      group.pos = {0, 0, wt, t};
      group.margins = group.padding = group.borders = Edges{};
    }
  if (!placed && !last.complete) ++sized_only_;
  // 16. Bottom captions, below the table's bottom padding and border (top captions stand
  // above its top border).
  float yb = 0;
  for (RenderItemId c : g.captions) {
    if (!st.tree.alive(c) || css(it(c).element).caption_side != CaptionSide::Bottom) continue;
    render(c, cap, fmt, -borders.left, t + k + yb + padding.bottom + borders.bottom, false);
    yb += margin_box_height(c);
  }
  // What this pass read, for the next.
  if (placed) {
    next.widths_settled = !next.reads_offsets || table_offsets_settled(g);
    next.complete = sized_only_ == sized_before;
  }
  next.valid = cx.switches.layout_cache && !st.layout_aborted;
  next.viewport_epoch = st.viewport_epoch;
  next.tree_generation = st.tree_generation;
  next.self = self;
  next.borders = borders;
  next.fixed = fixed;
  next.h_spacing = h;
  next.row_target = row_target;
  next.height = t;
  next.captions_height = k;
  records(id).table_pass = next;
  // 17. The table box.
  RenderItem& r = it(id);
  r.pos.x = x + r.margins.left + r.padding.left + r.borders.left;
  r.pos.y = y + r.margins.top + r.padding.top + r.borders.top;
  r.pos.width = placed_width;
  r.pos.height = t + k + yb;
  // 18. The widths: the table width, held to the maximum unless the width is absolute (sized
  // to its content, the table answers its content's width as a block does, whatever width
  // it has or is imposed).
  float w = wt;
  const bool content_sized = (containing.size_mode & kContentSize) != 0;
  if ((!self.width.is(LengthKind::Absolute) || content_sized) && len_lt(max_table, w)) {
    w = max_table;
    // A min-width of a length still holds it (a percentage one, of the width being worked
    // out, does not).
    if (held && !percent_min && !self.min_width.is(LengthKind::None))
      w = std::max(w, self.min_width.value);
  }
  w = std::max(w, asked_spacing);
  // A percentage width (of the width its container works out) asks for what the aspect ratio
  // gives from a set height or minimum height, as an auto width would.
  bool ratio_asks = false;
  if (ratio && percentage_like(p.width)) {
    const float bw = box_sizing_width(id);
    float across = -1;
    if (!self.height.is(LengthKind::Auto))
      across = clamp_px(self.height.value * p.aspect_ratio) - bw;
    else if (!self.min_height.is(LengthKind::None))
      across = clamp_px((self.min_height.value + box_sizing_height(id)) * p.aspect_ratio) - bw;
    if (across >= 0) w = std::max(across, min_table);
    ratio_asks = across >= 0;
  }
  const float offsets = r.margins.left + r.margins.right + r.padding.left + r.padding.right +
                        r.borders.left + r.borders.right;
  const bool narrows = self.width.is(LengthKind::Auto) && !fixed;
  records(id).table_pass.least_width = (narrows ? std::min(min_table, w) : w) + offsets;
  // A fixed layout is at least as wide as its length columns with the spacing (its percentage
  // columns give way).
  float least = std::max(min_table, asked_spacing);
  if (fixed) {
    least = std::max(h, asked_spacing);
    for (const TableColumn& c : g.columns)
      if (c.css_width && c.css_width->units() != CssUnits::Percentage)
        least += std::max(finite_or_zero(c.max_width), 0.0f);
  }
  records(id).table_pass.min_content_width =
      least + r.padding.left + r.padding.right + r.borders.left + r.borders.right;
  // A fixed layout of a percentage width asks for all the width its container can give, up
  // to a maximum width of a length; a table cell laid out at its narrowest gives none, so
  // there the table asks for its own width, as it does where its aspect ratio gives one.
  RenderItemId parent{};
  const bool narrowest_cell = !len_gt(containing.content_width.value, 0) &&
                              live_parent(id, parent) &&
                              css(it(parent).element).display == StyleDisplay::TableCell;
  if (fixed && percentage_like(p.width) && !narrowest_cell && !ratio_asks) {
    float asked = kOpenWidth;
    if (!p.max_width.is_predefined() && !percentage_like(p.max_width) &&
        !self.max_width.is(LengthKind::None))
      asked = std::max(self.max_width.value + offsets, w + offsets);
    return {asked, w + offsets};
  }
  // Past percentage limits, which its container's width would resolve, it asks for its own set
  // width or its columns' maximum. Its minimum is its least width: an automatic layout's
  // columns' minimum (a cell's set width is no minimum), or its own width.
  // An automatic layout of an auto width asks for its columns' maximum whatever width it was
  // laid out at, unless it is inside another table, whose cells take the widths their content
  // was laid out at.
  // Measured for its content alone, a table of a set width asks for its columns' minimum too.
  float preferred = w, minimum = narrows || intrinsic ? std::min(min_table, w) : w;
  if (narrows && len_gt(max_table, w)) {
    bool nested = false;
    for (RenderItemId up = id, next{}; !nested && live_parent(up, next); up = next) {
      const RenderItemKind k = it(next).kind;
      nested = k == RenderItemKind::Table || k == RenderItemKind::TablePart ||
               k == RenderItemKind::TableRowBox;
    }
    if (!nested) preferred = max_table;
  }
  if (self.width.is(LengthKind::Absolute) &&
      (percentage_like(p.max_width) || percentage_like(p.min_width))) {
    preferred = minimum = unheld_max;
  } else if (percentage_like(p.max_width) && !fixed) {
    preferred = std::max(w, unheld_max);
  }
  return {std::max(preferred, ratio_asked) + offsets, std::max(minimum, ratio_asked) + offsets};
}

Layout::TableMeasureReads Layout::table_measure_cells(TableGrid& g, bool fixed,
                                                     const ContainingBlockContext& self,
                                                     FormattingContext* fmt, float h) {
  const int32_t cols = g.cols_count, rows = g.rows_count;
  TableMeasureReads reads;
  auto offset_width = [this](RenderItemId c) {
    const RenderItem& r = it(c);
    return r.margins.left + r.margins.right + r.padding.left + r.padding.right + r.borders.left +
           r.borders.right;
  };
  // A cell's percentage padding counts as 0 in its widths (it is of the table's width, which
  // they make).
  // A cell's own length height is what its content's percentages of height are of while its
  // widths are measured (an aspect ratio turns them into widths); content that reads none is
  // measured without it.
  auto derived = [&](float w, bool percent_padding, RenderItemId box, const CssProperties& cp) {
    ContainingBlockContext c = narrowed_context(self, w);
    c.size_mode = 0;
    if (percent_padding) c.outline_base = 0;
    if (!cp.height.is_predefined() && cp.height.units() != CssUnits::Percentage &&
        cp.height.units() != CssUnits::Calc && !it(box).auto_height_unread) {
      // Held to the cell's own length limits.
      float v = length_value(cp.height);
      auto length = [](const CssLength& l) {
        return !l.is_predefined() && l.units() != CssUnits::Percentage &&
               l.units() != CssUnits::Calc;
      };
      if (length(cp.max_height)) v = std::min(v, length_value(cp.max_height));
      if (length(cp.min_height)) v = std::max(v, length_value(cp.min_height));
      if (std::isfinite(v) && len_gt(v, 0)) {
        const RenderItem& b = it(box);
        const float pv = b.padding.top + b.padding.bottom + b.borders.top + b.borders.bottom;
        c.height = {std::min(v + (cp.box_sizing == BoxSizing::BorderBox ? 0 : pv), kMaxCellHeight),
                    LengthKind::Absolute};
        c.size_mode = kExactHeight;
      }
    }
    return c;
  };
  if (fixed) {
    if (cols < 1) return reads;
    // A column element's width is the column's own; the first row's cells give the others.
    for (TableColumn& c : g.columns) {
      c.min_width = c.max_width = 0;
      if (!c.width_of_column_element) {
        c.css_width.reset();
      } else if (c.css_width->units() != CssUnits::Percentage) {
        reads.width = reads.width || c.css_width->units() == CssUnits::Calc;
        c.max_width = width_value(*c.css_width, self.width.value);
      }
    }
    if (rows < 1) return reads;
    for (int32_t c = 0; c < cols; ++c) {
      const TableCell& cell = g.cells[0][c];
      if (!cell.cell_box || cell.colspan > 1 || g.columns[c].width_of_column_element) continue;
      const CssProperties& cp = css(it(*cell.cell_box).element);
      if (cp.specified_width.is_predefined()) continue;
      g.columns[c].css_width = cp.specified_width;
      // A percentage padding counts as 0 (it is of the table's width, which the columns make).
      calc_outlines(*cell.cell_box, has_percentage_padding(*cell.cell_box) ? 0 : self.width.value);
      const float offsets =
          cp.box_sizing == BoxSizing::ContentBox ? offset_width(*cell.cell_box) : 0;
      // A percentage column keeps the cell's padding and borders, added to its share; a
      // smaller percentage max-width of the cell's holds the percentage.
      if (cp.specified_width.units() == CssUnits::Percentage) {
        const CssLength& mw = cp.max_width;
        if (!mw.is_predefined() && mw.units() == CssUnits::Percentage &&
            mw.val() < cp.specified_width.val())
          g.columns[c].css_width = mw;
        g.columns[c].max_width = offsets;
        continue;
      }
      // A length width is held to a smaller length max-width.
      float w = width_value(cp.specified_width, self.width.value);
      const CssLength& mw = cp.max_width;
      if (!mw.is_predefined() && mw.units() != CssUnits::Percentage &&
          mw.units() != CssUnits::Calc && cp.specified_width.units() != CssUnits::Calc)
        w = std::min(w, width_value(mw, self.width.value));
      g.columns[c].max_width = w + offsets;
    }
    return reads;
  }
  // One auto column of a table with a width: a measurement at that width gives both widths
  // (a set width of the column's holds only its maximum, so it is measured as any other).
  if (cols == 1 && !self.width.is(LengthKind::Auto) && !g.columns[0].css_width) {
    for (int32_t r = 0; r < rows; ++r) {
      TableCell& cell = g.cells[r][0];
      if (!cell.cell_box) continue;
      const CssProperties& cp = css(it(*cell.cell_box).element);
      const ContainingBlockContext c =
          derived(self.content_width.value - h, percentage_padding(cp), *cell.cell_box, cp);
      const std::optional<Widths> free = width_free_measure(*cell.cell_box, c, fmt);
      const Widths w = free ? *free : measure(*cell.cell_box, c, fmt, 0, 0, false, nullptr);
      // A width-free measurement stands for every width, except in check mode, which answers
      // the measurement at the width itself.
      reads.available = reads.available || !free || cx.switches.layout_cache_check;
      cell.max_width = w.preferred;
      cell.min_width = w.minimum;
    }
    return reads;
  }
  reads.offsets = true;
  for (int32_t r = 0; r < rows; ++r) {
    std::vector<TableCell>& row = g.cells[r];
    for (int32_t c = 0; c < cols; ++c) {
      TableCell& cell = row[c];
      if (!cell.cell_box) continue;
      const RenderItemId box = *cell.cell_box;
      const CssProperties& bp = css(it(box).element);
      const bool percent_padding = percentage_padding(bp);
      if (percent_padding) calc_outlines(box, 0);
      cell.measured_offsets = offset_width(box);
      const ContainingBlockContext available =
          derived(self.content_width.value - h, percent_padding, box, bp);
      // A width-free cell measures the same at every width: its measurement at an open width,
      // made once, is also its narrowest (check mode measures it at no width and compares).
      const bool free_narrowest = it(box).width_free && !cx.switches.layout_cache_check;
      const std::optional<Widths> free =
          free_narrowest ? width_free_measure(box, available, fmt) : std::nullopt;
      if (free) {
        cell.min_width = free->preferred;
      } else {
        cell.min_width =
            measure(box, derived(cell.measured_offsets, percent_padding, box, bp), fmt, 0, 0,
                    false, nullptr)
                .preferred;
        if (cx.switches.layout_cache_check && it(box).width_free && cx.switches.layout_cache) {
          const ContainingBlockContext open = narrowed_context(available, kOpenWidth);
          if (!same_bits(measure(box, open, fmt, 0, 0, false, nullptr).preferred, cell.min_width))
            raise_counter(st.cache_mismatches);
        }
      }
      const std::optional<CssLength>& cw = g.columns[c].css_width;
      if (!cw || cw->units() == CssUnits::Percentage) {
        // The content's own width, the same at any width for a width-free cell.
        const std::optional<Widths> own = free ? free : width_free_measure(box, available, fmt);
        reads.available = reads.available || !own || cx.switches.layout_cache_check;
        cell.max_width =
            (own ? *own : measure(box, available, fmt, 0, 0, false, nullptr)).preferred;
        // In a percentage column a cell's own length still asks for its width.
        const CssLength& set = bp.specified_width;
        if (cw && !set.is_predefined() && set.units() != CssUnits::Percentage) {
          reads.width = reads.width || set.units() == CssUnits::Calc;
          float w = width_value(set, self.width.value);
          // held, as in a fixed column, to the cell's own fixed max-width.
          const CssLength& mw = bp.max_width;
          if (!mw.is_predefined() && mw.units() != CssUnits::Percentage &&
              mw.units() != CssUnits::Calc)
            w = std::min(w, width_value(mw, self.width.value));
          if (bp.box_sizing == BoxSizing::ContentBox) w += offset_width(box);
          if (len_gt(w, cell.max_width)) cell.max_width = w;
        }
      } else {
        reads.width = reads.width || cw->units() == CssUnits::Calc;
        float w = width_value(*cw, self.width.value);
        if (!g.columns[c].width_of_column_element) {
          // Each cell asks for its own set width with its own padding and borders; a cell
          // without one asks for its content's minimum alone (the column's width is another
          // cell's).
          const CssLength& own = bp.specified_width;
          w = 0;
          if (!own.is_predefined() && own.units() != CssUnits::Percentage) {
            reads.width = reads.width || own.units() == CssUnits::Calc;
            w = width_value(own, self.width.value);
            if (bp.box_sizing == BoxSizing::ContentBox) w += offset_width(box);
          }
        } else if (!bp.specified_width.is_predefined() &&
                   bp.specified_width.units() != CssUnits::Percentage && cell.colspan < 2) {
          // A wider cell widens the column element's width.
          reads.width = reads.width || bp.specified_width.units() == CssUnits::Calc;
          float own = width_value(bp.specified_width, self.width.value);
          if (bp.box_sizing == BoxSizing::ContentBox) own += offset_width(box);
          if (len_gt(own, w)) w = own;
        }
        // A cell's own fixed max-width holds its width.
        const CssLength& mw = bp.max_width;
        if (!mw.is_predefined() && mw.units() != CssUnits::Percentage &&
            mw.units() != CssUnits::Calc) {
          float m = width_value(mw, self.width.value);
          if (bp.box_sizing == BoxSizing::ContentBox) m += offset_width(box);
          if (len_lt(m, w)) w = m;
        }
        cell.max_width = len_gt(w, cell.min_width) ? w : cell.min_width;
      }
    }
  }
  return reads;
}

bool Layout::table_render_cells(TableGrid& g, const ContainingBlockContext& self,
                                FormattingContext* fmt, float content_width) {
  bool spans = false;
  g.percentage_padding_cells = false;
  for (int32_t r = 0; r < g.rows_count; ++r) {
    g.rows[r].height = 0;
    g.rows[r].cell_height_set = false;
    // The row's part of restricted_cell, the same for each of its cells.
    const bool row_restricted = restricted_row(g, r);
    std::vector<TableCell>& row = g.cells[r];
    for (int32_t c = 0; c < g.cols_count; ++c) {
      TableCell& cell = row[c];
      if (!cell.cell_box) continue;
      // Laid out at its rows' height only by table_render_cells_at_rows, after this.
      if (cell.definite_height) cell.definite_height = false;
      const RenderItemId box = *cell.cell_box;
      // 1-2. Render the cell at the width of its columns.
      const int32_t last = std::min(c + cell.colspan - 1, g.cols_count - 1);
      const float cw = g.columns[last].right - g.columns[c].left;
      // A cell's percentage padding is of the table's content width.
      const CssProperties& cp = css(it(box).element);
      const bool height_set = restricting_height(cp.height);
      ContainingBlockContext ctx = narrowed_context(self, cw);
      ctx.size_mode = row_restricted || height_set ? kRestrictedCellChild : 0;
      if (percentage_padding(cp)) {
        ctx.outline_base = content_width;
        g.percentage_padding_cells = true;
      }
      render(box, ctx, fmt, g.columns[c].left, 0, true);
      {
        RenderItem& b = it(box);
        b.pos.width = cw - (b.margins.left + b.margins.right + b.padding.left + b.padding.right +
                            b.borders.left + b.borders.right);
      }
      // 3. Row-spanning cells wait; any other gives its height, at least its set one.
      if (cell.rowspan > 1) {
        spans = true;
        continue;
      }
      const float height = table_cell_height(box);
      if (height_set) g.rows[r].cell_height_set = true;
      // 4. The row's height is raised to it.
      if (len_gt(height, g.rows[r].height)) g.rows[r].height = height;
    }
    table_row_baseline(g, r);
  }
  return spans;
}

void Layout::table_render_cells_at_rows(TableGrid& g, const ContainingBlockContext& self,
                                        FormattingContext* fmt, float rows_width,
                                        bool table_height, bool spans) {
  // A cell with a set height lays its content out again at the height of its rows, which its
  // content's percentages of height are of; in a table with a set height, so does a cell that
  // its rows make taller than its content (browsers keep the others as they measured them).
  // Its row's baseline follows the content.
  for (int32_t r = 0; r < g.rows_count; ++r) {
    // Without a set height of the table only a cell of a set height of its own is laid out
    // again: a row holds none when none of its one-row cells has one and no cell spans rows
    // (table_render_cells marks the rows and cleared every cell's mark).
    if (!table_height && !spans && !g.rows[r].cell_height_set) continue;
    bool again = false;
    for (int32_t c = 0; c < g.cols_count; ++c) {
      TableCell& cell = g.cells[r][c];
      if (!cell.cell_box) continue;
      const RenderItemId box = *cell.cell_box;
      const RenderItemKind kind = it(box).kind;
      if (kind != RenderItemKind::BlockContext && kind != RenderItemKind::InlineContext)
        continue;
      const int32_t e = std::min(r + cell.rowspan - 1, g.rows_count - 1);
      const float rows_height = std::max(g.rows[e].bottom - g.rows[r].top, 0.0f);
      const CssLength& set = css(it(box).element).height;
      const bool own = !set.is_predefined() && set.units() != CssUnits::Percentage;
      if (!own && !(table_height && len_gt(rows_height, margin_box_height(box)))) continue;
      cell.definite_height = again = true;
      const int32_t last = std::min(c + cell.colspan - 1, g.cols_count - 1);
      const float cw = g.columns[last].right - g.columns[c].left;
      ContainingBlockContext ctx = narrowed_context(self, cw);
      // Laid out to be placed, a cell's percentage padding is of the rows' width (the spacing
      // at the table's two sides left out).
      ctx.outline_base = rows_width;
      // The cell's border box: the cell takes its own outlines out of it.
      ctx.size_mode = kExactHeight;
      ctx.height = {rows_height, LengthKind::Absolute};
      render(box, ctx, fmt, g.columns[c].left, 0, true);
      RenderItem& b = it(box);
      b.pos.width = cw - (b.margins.left + b.margins.right + b.padding.left + b.padding.right +
                          b.borders.left + b.borders.right);
    }
    // The row keeps its height; only the baseline moves.
    if (again) {
      const float height = g.rows[r].height;
      table_row_baseline(g, r);
      g.rows[r].height = height;
    }
  }
}

void Layout::table_render_cells_at_columns(TableGrid& g, const ContainingBlockContext& self,
                                           FormattingContext* fmt, float content_width,
                                           float columns_width) {
  // A cell's percentage padding is of the table's content width while its rows are measured,
  // and of the rows' width (the spacing at the two sides left out) where its content is laid
  // out to be placed, as browsers lay cells out: such a cell lays its content out again (one laid out
  // at its rows' height keeps that layout), and its baseline moves up by what its top padding
  // lost (the row's stays).
  if (same_bits(columns_width, content_width) || !g.percentage_padding_cells) return;
  for (int32_t r = 0; r < g.rows_count; ++r)
    for (int32_t c = 0; c < g.cols_count; ++c) {
      TableCell& cell = g.cells[r][c];
      if (!cell.cell_box || cell.definite_height || !has_percentage_padding(*cell.cell_box))
        continue;
      const RenderItemId box = *cell.cell_box;
      const int32_t last = std::min(c + cell.colspan - 1, g.cols_count - 1);
      const float cw = g.columns[last].right - g.columns[c].left;
      const float top = it(box).padding.top;
      ContainingBlockContext ctx = narrowed_context(self, cw);
      ctx.size_mode = restricted_cell(g, r, box) ? kRestrictedCellChild : 0;
      ctx.outline_base = columns_width;
      render(box, ctx, fmt, g.columns[c].left, 0, true);
      RenderItem& b = it(box);
      b.pos.width = cw - (b.margins.left + b.margins.right + b.padding.left + b.padding.right +
                          b.borders.left + b.borders.right);
      if (cell.baseline >= 0) cell.baseline = std::max(cell.baseline - (top - b.padding.top), 0.0f);
    }
}

void Layout::table_row_baseline(TableGrid& g, int32_t r) {
  // The baseline-aligned cells of one row line their first baselines up at the lowest of them
  // (a cell's content moves down by the difference), and the row is tall enough for each
  // cell moved so.
  TableRow& row = g.rows[r];
  row.baseline = -1;
  for (TableCell& cell : g.cells[r]) {
    cell.baseline = -1;
    if (!cell.cell_box || cell.rowspan > 1) continue;
    const RenderItem& b = it(*cell.cell_box);
    if (css(b.element).vertical_align != VerticalAlign::Baseline || b.children.empty()) continue;
    if (b.kind != RenderItemKind::InlineContext && b.kind != RenderItemKind::BlockContext) continue;
    // The baseline before any earlier alignment moved the content.
    const float shift = b.kind == RenderItemKind::InlineContext
                            ? (b.inline_context ? b.inline_context->vertical_shift : 0)
                            : b.vertical_shift;
    // Without a line box (or a row) inside, the cell's baseline is the bottom of its content
    // (which no alignment moves).
    const std::optional<float> line = box_baseline(*cell.cell_box, BaselineSearch::First);
    const float base = line ? *line - shift
                            : b.margins.top + b.borders.top + b.padding.top + b.pos.height;
    if (!std::isfinite(base)) continue;
    cell.baseline = std::clamp(base, 0.0f, kMaxCellHeight);
    row.baseline = std::max(row.baseline, cell.baseline);
  }
  if (row.baseline < 0) return;
  for (const TableCell& cell : g.cells[r]) {
    if (cell.baseline < 0) continue;
    // The content moves down within the cell: its set height need not grow with it.
    const RenderItemId box = *cell.cell_box;
    const float h = std::min(
        std::max(row.baseline - cell.baseline + margin_box_height(box), table_cell_height(box)),
        kMaxCellHeight);
    if (len_gt(h, row.height)) row.height = h;
  }
}

// A cell's margin-box height for its rows: at least its set height (not a percentage).
float Layout::table_cell_height(RenderItemId box) {
  float height = std::min(margin_box_height(box), kMaxCellHeight);
  const CssProperties& cp = css(it(box).element);
  if (!cp.height.is_predefined() && cp.height.units() != CssUnits::Percentage) {
    float v = length_value(cp.height);
    if (std::isfinite(v) && v > 0 && v >= kTolerance) {
      v = std::min(v, kMaxCellHeight);
      const RenderItem& b = it(box);
      const float pv = b.padding.top + b.padding.bottom + b.borders.top + b.borders.bottom;
      float n = v + b.margins.top + b.margins.bottom + pv;
      if (cp.box_sizing == BoxSizing::BorderBox) n -= pv;
      if (len_gt(n, height)) height = n;
    }
  }
  return height;
}

// A cell spanning rows that is taller than its rows and the spacing between them gives them
// the rest as browsers distribute it: to its rows without a set height (of their own or of a
// cell of theirs alone) in proportion to their heights (in equal parts when they are all
// empty), else to all its rows in proportion (in equal parts when they are all empty); the
// last row takes what the 1/64 px cuts leave.
void Layout::table_spread_row_spans(TableGrid& g, float spacing_y) {
  // Rows are at least their set heights before the spanning cells measure them.
  for (TableRow& row : g.rows)
    if (!row.css_height.is_predefined() && row.css_height.units() != CssUnits::Percentage) {
      const float v = std::min(length_value(row.css_height), kMaxCellHeight);
      if (len_gt(v, row.height)) row.height = v;
    }
  for (int32_t c = 0; c < g.cols_count; ++c)
    for (int32_t r = 0; r < g.rows_count; ++r) {
      const TableCell& cell = g.cells[r][c];
      if (!cell.cell_box) continue;
      const int32_t e = std::min(r + cell.rowspan - 1, g.rows_count - 1);
      if (e == r) continue;
      float s = 0;
      for (int32_t k = r; k <= e; ++k) s += g.rows[k].height;
      const float mh = table_cell_height(*cell.cell_box) - static_cast<float>(e - r) * spacing_y;
      if (!len_gt(mh, s)) continue;
      const float extra = mh - s;
      auto is_auto = [&](int32_t k) {
        return g.rows[k].css_height.is_predefined() && !g.rows[k].cell_height_set;
      };
      bool any_auto = false;
      float auto_sum = 0;
      for (int32_t k = r; k <= e; ++k)
        if (is_auto(k)) {
          any_auto = true;
          auto_sum += g.rows[k].height;
        }
      // The rows that share the rest, and their total height.
      auto takes = [&](int32_t k) { return !any_auto || is_auto(k); };
      const float total = any_auto ? auto_sum : s;
      float count = 0;
      int32_t last = e;
      for (int32_t k = r; k <= e; ++k)
        if (takes(k) && (len_zero(total) || len_gt(g.rows[k].height, 0))) {
          count += 1;
          last = k;
        }
      float given = 0;
      for (int32_t k = r; k <= e; ++k) {
        if (!takes(k) || k == last) continue;
        if (!len_zero(total) && !len_gt(g.rows[k].height, 0)) continue;
        const float share =
            layout_unit(len_zero(total) ? extra / count : extra * g.rows[k].height / total);
        g.rows[k].height += share;
        given += share;
      }
      g.rows[last].height += extra - given;
    }
}

void Layout::table_row_rectangles(const TableGrid& g, float captions_height, float width) {
  // Rows span the columns; without columns, the table's content box.
  const float left = g.cols_count > 0 ? g.columns.front().left : 0;
  const float right = g.cols_count > 0 ? g.columns.back().right : width;
  for (const TableRow& row : g.rows) {
    if (!row.row_box || !st.tree.alive(*row.row_box)) continue;
    RenderItem& b = it(*row.row_box);
    b.boxes.assign(1, Position{left, row.top + captions_height, right - left, row.bottom - row.top});
  }
}

bool Layout::has_percentage_padding(RenderItemId id) {
  return percentage_padding(css(it(id).element));
}

std::optional<float> Layout::table_min_content_width(RenderItemId id) {
  const RenderItem& r = it(id);
  if (r.kind != RenderItemKind::Table || !r.records) return std::nullopt;
  return r.records->table_pass.min_content_width;
}

bool Layout::table_scales_percent_columns(RenderItemId table) {
  auto auto_or_percent = [](const CssLength& w) {
    return w.is_predefined() || w.units() == CssUnits::Percentage || w.units() == CssUnits::Calc;
  };
  auto out_of_flow = [](const CssProperties& p) {
    return p.position == ElementPosition::Absolute || p.position == ElementPosition::Fixed;
  };
  // Each step climbs to a table at least one level up: the walk ends within the tree's depth.
  for (RenderItemId t = table;;) {
    const CssProperties& tp = css(it(t).element);
    if (!auto_or_percent(tp.width) || out_of_flow(tp)) return true;
    RenderItemId b = t;
    std::optional<RenderItemId> cell;
    bool table_item = true;
    while (live_parent(b, b)) {
      const CssProperties& bp = css(it(b).element);
      if (bp.display == StyleDisplay::TableCell) {
        cell = b;
        break;
      }
      // A flex or grid container sized to its content measures it with no percentage columns.
      if ((is_flex_container(it(b).element) || is_grid_container(it(b).element)) &&
          bp.width.is_predefined() &&
          (out_of_flow(bp) || bp.float_side != ElementFloat::None ||
           bp.display == StyleDisplay::InlineFlex || bp.display == StyleDisplay::InlineGrid))
        return false;
      // Nor do they widen what an auto-width block around the table asks of a column flex
      // container as its item, or a table item that the container stretches (one it does not
      // stretch sizes itself).
      if ((bp.display == StyleDisplay::Flex || bp.display == StyleDisplay::InlineFlex) &&
          (bp.flex_direction == FlexDirection::Column ||
           bp.flex_direction == FlexDirection::ColumnReverse)) {
        const uint32_t align =
            static_cast<uint32_t>(tp.align_self != 0 ? tp.align_self : bp.align_items);
        const bool stretched = flex_align_stretches(align) && tp.width.is_predefined() &&
                               !tp.margins.left.is_predefined() &&
                               !tp.margins.right.is_predefined();
        if (!table_item || stretched) return false;
      }
      if (!bp.width.is_predefined() || out_of_flow(bp)) return true;
      table_item = false;
    }
    if (!cell || !auto_or_percent(css(it(*cell).element).width)) return true;
    std::optional<RenderItemId> outer;
    for (RenderItemId a = *cell; live_parent(a, a);)
      if (it(a).kind == RenderItemKind::Table) {
        outer = a;
        break;
      }
    if (!outer) return true;
    if (span_attribute(doc.get_attr(it(*cell).element, "colspan")) > 1 ||
        css(it(*outer).element).width.is_predefined())
      return false;
    t = *outer;
  }
}

float Layout::table_place_cells(TableGrid& g) {
  float t = 0;
  if (g.cols_count == 0) return t;
  for (int32_t c = 0; c < g.cols_count; ++c)
    for (int32_t r = 0; r < g.rows_count; ++r) {
      const TableCell& cell = g.cells[r][c];
      if (!cell.cell_box) continue;
      const RenderItemId box = *cell.cell_box;
      const int32_t e = std::min(r + cell.rowspan - 1, g.rows_count - 1);
      const float top = g.rows[r].top, bottom = g.rows[e].bottom;
      RenderItem& b = it(box);
      const float before = b.margins.top + b.padding.top + b.borders.top;
      const float after = b.margins.bottom + b.padding.bottom + b.borders.bottom;
      b.pos.y = top + before;
      b.pos.height = bottom - top - before - after;
      if (len_gt(bottom, t)) t = bottom;
      const float down = cell.baseline >= 0 ? g.rows[r].baseline - cell.baseline : 0;
      auto shift_of = [this](RenderItemId k) {
        const RenderItem& q = it(k);
        if (q.kind != RenderItemKind::InlineContext) return q.vertical_shift;
        return q.inline_context ? q.inline_context->vertical_shift : 0.0f;
      };
      const float before_shift = shift_of(box);
      if (b.kind == RenderItemKind::InlineContext) inline_context_apply_vertical_align(box, down);
      else if (b.kind == RenderItemKind::BlockContext)
        block_context_apply_vertical_align(box, down, cell.definite_height);
      // Content moved by a new alignment (another cell of the row may have moved the baseline
      // of a cell kept as it was) inks anew.
      if (!same_bits(before_shift, shift_of(box))) note_ink_change(box, true);
    }
  return t;
}

namespace {

// One side of a box in a collapsed-border conflict: its width in px and its style.
struct CollapseSide {
  float width = 0;
  BorderStyle style = BorderStyle::None;
};

// The width the conflict on one grid line segment settles (CSS 2 17.6.2.1): a hidden side
// suppresses the border, a side whose style is none takes no part, the widest side wins.
struct CollapsedEdge {
  bool hidden = false;
  float width = 0;
  void add(const CollapseSide& s) {
    if (s.style == BorderStyle::Hidden) hidden = true;
    else if (s.style != BorderStyle::None && len_gt(s.width, width)) width = s.width;
  }
  float resolved() const { return hidden ? 0 : width; }
};

}  // namespace

// Collapsed borders as CSS 2 lays them out: every grid line segment takes the widest of the
// borders that meet there (cells, rows, row groups and the table; a hidden one removes it),
// each cell's used border on a side is half the widest segment along that side, and the
// table's used border half the widest segment along its edge, so that the grid lines fall in
// the middle of the collapsed borders. The table's padding does not apply. Painting keeps
// which cell draws each shared side: the wider, or by style priority.
void Layout::table_collapse_borders(RenderItemId id, TableGrid& g) {
  const int32_t rows = g.rows_count, cols = g.cols_count;
  for (auto& row : g.cells)
    for (TableCell& c : row)
      if (c.cell_box) it(*c.cell_box).collapsed_border_sides = 0;
  const CssProperties& tp = css(it(id).element);
  const Units u = units();
  auto side_of = [&](ElementId e, const CssBorder& b) {
    return CollapseSide{u.to_pixels(b.width, css(e).font_metrics, 0), b.style};
  };
  const ElementId te = it(id).element;
  const CollapseSide t_left = side_of(te, tp.borders.left), t_right = side_of(te, tp.borders.right),
                     t_top = side_of(te, tp.borders.top), t_bottom = side_of(te, tp.borders.bottom);
  // Each cell with the row and column past its spans.
  auto each_cell = [&](auto&& visit) {
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < cols; ++c) {
        const TableCell& x = g.cells[r][c];
        if (!x.cell_box) continue;
        visit(r, c, x, std::min(rows, r + std::max(x.rowspan, 1)),
              std::min(cols, c + std::max(x.colspan, 1)));
      }
  };
  // The cell covering each grid slot.
  std::vector<const TableCell*> at(static_cast<size_t>(rows) * static_cast<size_t>(cols), nullptr);
  each_cell([&](int32_t r, int32_t c, const TableCell& x, int32_t r_end, int32_t c_end) {
    for (int32_t i = r; i < r_end; ++i)
      for (int32_t j = c; j < c_end; ++j)
        at[static_cast<size_t>(i) * static_cast<size_t>(cols) + static_cast<size_t>(j)] = &x;
  });
  auto cell_at = [&](int32_t r, int32_t c) -> const TableCell* {
    if (r < 0 || c < 0 || r >= rows || c >= cols) return nullptr;
    return at[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)];
  };
  auto cell_css = [&](const TableCell* x) -> const CssBorders& {
    return css(it(*x->cell_box).element).borders;
  };
  // A row's box and its row group's (none when the row stands in the table itself).
  auto row_element = [&](int32_t r) -> std::optional<RenderItemId> {
    if (r < 0 || static_cast<size_t>(r) >= g.rows.size() || !g.rows[r].row_box ||
        !st.tree.alive(*g.rows[r].row_box))
      return std::nullopt;
    return g.rows[r].row_box;
  };
  auto group_of = [&](int32_t r) -> std::optional<RenderItemId> {
    const std::optional<RenderItemId> row = row_element(r);
    if (!row) return std::nullopt;
    const std::optional<RenderItemId> p = st.tree.parent(*row);
    if (p && st.tree.alive(*p) && is_row_group(display(it(*p).element))) return p;
    return std::nullopt;
  };
  // The segment of vertical line c (left of column c) in row r.
  auto vertical = [&](int32_t r, int32_t c) {
    CollapsedEdge e;
    const TableCell* left = cell_at(r, c - 1);
    const TableCell* right = cell_at(r, c);
    if (left == right && left) return 0.0f;
    if (left) e.add(side_of(it(*left->cell_box).element, cell_css(left).right));
    if (right) e.add(side_of(it(*right->cell_box).element, cell_css(right).left));
    if (c == 0 || c == cols) {
      const bool start = c == 0;
      for (const std::optional<RenderItemId>& b : {row_element(r), group_of(r)})
        if (b) {
          const CssBorders& bb = css(it(*b).element).borders;
          e.add(side_of(it(*b).element, start ? bb.left : bb.right));
        }
      e.add(start ? t_left : t_right);
    }
    return e.resolved();
  };
  // The segment of horizontal line r (above row r) in column c.
  auto horizontal = [&](int32_t r, int32_t c) {
    CollapsedEdge e;
    const TableCell* above = cell_at(r - 1, c);
    const TableCell* below = cell_at(r, c);
    if (above == below && above) return 0.0f;
    if (above) e.add(side_of(it(*above->cell_box).element, cell_css(above).bottom));
    if (below) e.add(side_of(it(*below->cell_box).element, cell_css(below).top));
    if (const std::optional<RenderItemId> b = row_element(r - 1))
      e.add(side_of(it(*b).element, css(it(*b).element).borders.bottom));
    if (const std::optional<RenderItemId> b = row_element(r))
      e.add(side_of(it(*b).element, css(it(*b).element).borders.top));
    const std::optional<RenderItemId> ga = group_of(r - 1), gb = group_of(r);
    if (ga && !(gb && *ga == *gb)) e.add(side_of(it(*ga).element, css(it(*ga).element).borders.bottom));
    if (gb && !(ga && *ga == *gb)) e.add(side_of(it(*gb).element, css(it(*gb).element).borders.top));
    if (r == 0) e.add(t_top);
    if (r == rows) e.add(t_bottom);
    return e.resolved();
  };
  // Each cell's used borders: half the widest segment along each side.
  Edges table_half{};
  each_cell([&](int32_t r, int32_t c, const TableCell& x, int32_t r_end, int32_t c_end) {
    Edges half{};
    for (int32_t i = r; i < r_end; ++i) {
      half.left = std::max(half.left, vertical(i, c) / 2);
      half.right = std::max(half.right, vertical(i, c_end) / 2);
    }
    for (int32_t j = c; j < c_end; ++j) {
      half.top = std::max(half.top, horizontal(r, j) / 2);
      half.bottom = std::max(half.bottom, horizontal(r_end, j) / 2);
    }
    if (c == 0) table_half.left = std::max(table_half.left, half.left);
    if (c_end == cols) table_half.right = std::max(table_half.right, half.right);
    if (r == 0) table_half.top = std::max(table_half.top, half.top);
    if (r_end == rows) table_half.bottom = std::max(table_half.bottom, half.bottom);
    RenderItem& b = it(*x.cell_box);
    b.borders = half;
    b.collapsed_border_sides = kHalfCollapsedBorders;
  });
  if (rows == 0 || cols == 0) {
    const auto solo = [](const CollapseSide& s) {
      CollapsedEdge e;
      e.add(s);
      return e.resolved() / 2;
    };
    table_half = {solo(t_left), solo(t_right), solo(t_top), solo(t_bottom)};
  }
  RenderItem& tr = it(id);
  tr.borders = table_half;
  tr.padding = Edges{};
  tr.collapsed_border_sides = kHalfCollapsedBorders;
  // Which box paints each shared side.
  // d > 0: the other side wins over the cell's side.
  auto beats = [](float other_width, BorderStyle other, float own_width, BorderStyle own) {
    float d = (other != BorderStyle::None ? other_width : 0) -
              (own != BorderStyle::None ? own_width : 0);
    if (std::fabs(d) < kTolerance)
      d = static_cast<float>(style_priority(other) - style_priority(own));
    return d > 0;
  };
  auto edge = [&](const CollapseSide& table_side, const CssBorder& cell_side, float cell_width) {
    if (table_side.style == BorderStyle::Hidden) return true;
    if (cell_side.style == BorderStyle::Hidden) return false;
    return beats(table_side.width, table_side.style, cell_width, cell_side.style);
  };
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      const TableCell& x = g.cells[r][c];
      if (!x.cell_box) continue;
      const int32_t s = std::max(x.colspan, 1), t = std::max(x.rowspan, 1);
      const RenderItemId b = *x.cell_box;
      const CssBorders& xb = css(it(b).element).borders;
      uint8_t m = 0;
      if (c == 0 && edge(t_left, xb.left, x.border_left)) m |= 1;
      if (r == 0 && edge(t_top, xb.top, x.border_top)) m |= 2;
      if (c + s >= cols && edge(t_right, xb.right, x.border_right)) m |= 4;
      if (r + t >= rows && edge(t_bottom, xb.bottom, x.border_bottom)) m |= 8;
      // The right neighbour.
      if (c + s < cols) {
        const TableCell& n = g.cells[r][c + s];
        if (n.cell_box && !(*n.cell_box == b)) {
          const CssBorders& nb = css(it(*n.cell_box).element).borders;
          if (nb.left.style == BorderStyle::Hidden) m |= 4;
          else if (xb.right.style == BorderStyle::Hidden) it(*n.cell_box).collapsed_border_sides |= 1;
          else if (beats(n.border_left, nb.left.style, x.border_right, xb.right.style)) m |= 4;
          else it(*n.cell_box).collapsed_border_sides |= 1;
        }
      }
      // The lower neighbour.
      if (r + t < rows) {
        const TableCell& l = g.cells[r + t][c];
        if (l.cell_box && !(*l.cell_box == b)) {
          const CssBorders& lb = css(it(*l.cell_box).element).borders;
          if (lb.top.style == BorderStyle::Hidden) m |= 8;
          else if (xb.bottom.style == BorderStyle::Hidden) it(*l.cell_box).collapsed_border_sides |= 2;
          else if (beats(l.border_top, lb.top.style, x.border_bottom, xb.bottom.style)) m |= 8;
          else it(*l.cell_box).collapsed_border_sides |= 2;
        }
      }
      it(b).collapsed_border_sides |= m;
    }
}

// A table that no longer collapses its borders gives its cells and itself their own borders.
void Layout::table_separate_borders(RenderItemId id, TableGrid& g) {
  // Only a table that collapsed its borders before marked its cells.
  if (!(it(id).collapsed_border_sides & kHalfCollapsedBorders)) return;
  const Units u = units();
  auto own = [&](RenderItemId b) {
    RenderItem& r = it(b);
    if (!(r.collapsed_border_sides & kHalfCollapsedBorders)) return;
    const CssProperties& p = css(r.element);
    r.borders = {u.to_pixels(p.borders.left.width, p.font_metrics, 0),
                 u.to_pixels(p.borders.right.width, p.font_metrics, 0),
                 u.to_pixels(p.borders.top.width, p.font_metrics, 0),
                 u.to_pixels(p.borders.bottom.width, p.font_metrics, 0)};
    r.collapsed_border_sides = 0;
  };
  for (auto& row : g.cells)
    for (const TableCell& c : row)
      if (c.cell_box && st.tree.alive(*c.cell_box)) own(*c.cell_box);
  own(id);
}

}  // namespace vellum::layout
