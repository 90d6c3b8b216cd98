// The table grid's width and height algorithms: automatic and fixed column widths in 1/64 px,
// spreading a spanning cell's widths, row heights against a block height, and the positions of
// columns and rows with separate or collapsed borders.
#include "vellum/layout/table.h"

#include <algorithm>
#include <cmath>

#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

// A width rounded up to a multiple of 1/64 px unless it lies less than 0.01/64 above one.
float round_64(float w) { return std::ceil(64.0f * w - 0.01f) / 64.0f; }
// A width or share cut down to a multiple of 1/64 px unless it lies less than 0.01/64 below one.
float floor_64(float w) { return std::floor(64.0f * w + 0.01f) / 64.0f; }

enum class ColumnKind : uint8_t { Auto, Percent, Fixed };

ColumnKind kind_of(const TableColumn& c) {
  if (!c.css_width) return ColumnKind::Auto;
  return c.css_width->units() == CssUnits::Percentage ? ColumnKind::Percent : ColumnKind::Fixed;
}

// What the automatic layout reads of a column's kind: -1 for auto, -2 for a length, a
// percentage's share (at least 0) for a percentage.
float kind_read(const TableColumn& c) {
  switch (kind_of(c)) {
    case ColumnKind::Auto: return -1;
    case ColumnKind::Fixed: return -2;
    case ColumnKind::Percent: break;
  }
  return std::max(c.css_width->val(), 0.0f);
}

// The width the automatic layout spreads over the columns: at least their minimum, an auto
// width at most what the columns ask for.
float target_width(bool is_auto, float available, float total_min, float greatest) {
  return std::max(total_min, is_auto ? std::min(greatest, available) : available);
}

// Sets `field` to `v`; whether that changed its bits.
bool set_bits(float& field, float v) {
  if (same_bits(field, v)) return false;
  field = v;
  return true;
}

}  // namespace

void TableGrid::held_items(std::vector<RenderItemId>& out) const {
  for (const TableRow& r : rows)
    if (r.row_box) out.push_back(*r.row_box);
  for (const auto& row : cells)
    for (const TableCell& c : row)
      if (c.cell_box) out.push_back(*c.cell_box);
  out.insert(out.end(), captions.begin(), captions.end());
}

bool TableGrid::auto_layout_stands(bool is_auto, float available) const {
  const AutoLayout& l = auto_layout_;
  const size_t n = static_cast<size_t>(std::max(cols_count, 0));
  if (!l.valid || l.read.size() != 3 * n) return false;
  const float* r = l.read.data();
  for (size_t i = 0; i < n; ++i, r += 3)
    if (!same_bits(r[0], columns[i].min_width) || !same_bits(r[1], columns[i].max_width) ||
        !same_bits(r[2], kind_read(columns[i])))
      return false;
  return same_bits(l.target, target_width(is_auto, available, l.total_min, l.greatest));
}

float TableGrid::calc_table_width(bool is_auto, float a, float& out_min, float& out_max) {
  const bool stands = last_layout != LastLayout::Ignore && auto_layout_stands(is_auto, a);
  const AutoLayout& l = auto_layout_;
  if (stands && last_layout == LastLayout::Reuse) {
    out_min = l.total_min;
    out_max = scale_percent_columns ? l.greatest : l.total_max;
    return l.width;
  }
  std::vector<float> kept;
  if (stands)
    for (const TableColumn& c : columns) kept.push_back(c.width);
  const float kept_width = l.width;
  const float width = auto_layout(is_auto, a, out_min, out_max);
  if (stands) {
    bool same = same_bits(width, kept_width);
    for (size_t i = 0; i < kept.size() && same; ++i) same = same_bits(kept[i], columns[i].width);
    auto_layout_differs = auto_layout_differs || !same;
  }
  return width;
}

float TableGrid::auto_layout(bool is_auto, float a, float& out_min, float& out_max) {
  // Comparisons here are plain.
  const size_t n = static_cast<size_t>(std::max(cols_count, 0));
  out_min = out_max = 0;
  if (n == 0) return 0;
  std::vector<float> mn(n), mx(n), p(n, 0), w(n);
  std::vector<ColumnKind> kind(n);
  for (size_t i = 0; i < n; ++i) {
    kind[i] = kind_of(columns[i]);
    mn[i] = columns[i].min_width;
    mx[i] = std::max(columns[i].min_width, columns[i].max_width);
    if (kind[i] == ColumnKind::Percent) p[i] = std::max(columns[i].css_width->val(), 0.0f);
  }
  // 1. The sums of the minimum and maximum widths; percent columns share what is left of 100%.
  float total_min = 0, total_max = 0, np = 0, r = 100, pm = 0;
  bool any_percent = false;
  for (size_t i = 0; i < n; ++i) {
    total_min += mn[i];
    total_max += mx[i];
    if (kind[i] != ColumnKind::Percent) {
      np += mx[i];
    } else {
      any_percent = true;
      const float e = std::min(r, p[i]);
      pm = std::max(pm, mx[i] * 100 / std::max(e, 0.0078125f));
      r -= e;
    }
  }
  // 2. The maximum table width.
  const float maxt = r < 100 ? std::max({pm, np * 100 / std::max(r, 0.0078125f), total_max})
                             : total_max;
  out_min = total_min;
  out_max = scale_percent_columns ? maxt : total_max;
  // 3. The table width.
  const float table = target_width(is_auto, a, total_min, maxt);
  // 4. Every column starts at its minimum; count and sum the columns by kind.
  float rest = table - total_min;
  size_t na = 0, nf = 0;
  float ax = 0, an = 0, fx = 0, ps = 0;
  for (size_t i = 0; i < n; ++i) {
    w[i] = mn[i];
    switch (kind[i]) {
      case ColumnKind::Auto:
        ++na;
        ax += mx[i];
        an += mn[i];
        break;
      case ColumnKind::Fixed:
        ++nf;
        fx += mx[i];
        break;
      case ColumnKind::Percent: ps += p[i]; break;
    }
  }
  // 5. Percent columns take their share, giving back what passes 100%.
  if (rest > 0 && any_percent) {
    for (size_t i = 0; i < n; ++i) {
      if (kind[i] != ColumnKind::Percent) continue;
      // The share on the 1/64 px grid, cut as the browser's layout units cut it.
      const float v = std::max(layout_unit(p[i] * table / 100), mn[i]);
      rest -= v - w[i];
      w[i] = v;
    }
    if (ps > 100) {
      float x = table * (ps - 100) / 100;
      for (size_t i = n; i-- > 0;) {
        if (kind[i] != ColumnKind::Percent) continue;
        const float t = std::min(x, w[i]);
        const float v = std::max(w[i] - t, mn[i]);
        rest += w[i] - v;
        w[i] = v;
        x -= t;
      }
    }
  }
  // 6. Fixed columns reach their targets.
  if (rest > 0)
    for (size_t i = 0; i < n; ++i)
      if (kind[i] == ColumnKind::Fixed && mx[i] > w[i]) {
        rest -= mx[i] - w[i];
        w[i] = mx[i];
      }
  // 7. Auto columns: below the sum of their maximum widths each grows from its minimum in
  // proportion to what its maximum adds to it; past that sum, in proportion to their maximum
  // widths.
  if (rest > 0 && na > 0 && rest + an < ax) {
    float spread = 0;
    for (size_t i = 0; i < n; ++i)
      if (kind[i] == ColumnKind::Auto) spread += std::max(mx[i] - mn[i], 0.0f);
    if (spread > 0) {
      float left = rest;
      for (size_t i = 0; i < n; ++i) {
        if (kind[i] != ColumnKind::Auto) continue;
        const float d = std::max(mx[i] - mn[i], 0.0f);
        const float s = std::min(left, rest * d / spread);
        w[i] += s;
        left -= s;
      }
      rest = left;
    }
  } else if (rest > 0 && na > 0) {
    float s_total = rest + an, k = static_cast<float>(na);
    for (size_t i = 0; i < n; ++i) {
      if (kind[i] != ColumnKind::Auto) continue;
      float s = ax > 0 ? mx[i] * s_total / ax : s_total / k;
      k -= 1;
      ax -= mx[i];
      s = std::max(s, w[i]);
      s_total -= s;
      w[i] = s;
    }
    rest = s_total;
  }
  // 8. Fixed columns again, in proportion to their maximum widths.
  if (rest > 0 && nf > 0 && fx > 0)
    for (size_t i = 0; i < n; ++i) {
      if (kind[i] != ColumnKind::Fixed) continue;
      const float s = rest * mx[i] / fx;
      rest -= s;
      w[i] += s;
      if (rest <= 0) break;
      fx -= mx[i];
      if (fx <= 0) break;
    }
  // 9. Percent columns again, in proportion to their percentages.
  if (rest > 0 && any_percent && ps > 0 && ps < 100)
    for (size_t i = 0; i < n; ++i) {
      if (kind[i] != ColumnKind::Percent) continue;
      const float s = rest * p[i] / ps;
      rest -= s;
      w[i] += s;
      if (rest <= 0) break;
      ps -= p[i];
      if (ps <= 0) break;
    }
  // 10. The last column first.
  if (rest > 0)
    for (size_t k = n; k >= 1; --k) {
      const float s = rest / static_cast<float>(k);
      rest -= s;
      w[k - 1] += s;
    }
  // 11. A deficit comes out of auto, then fixed, then percent columns.
  for (ColumnKind c : {ColumnKind::Auto, ColumnKind::Fixed, ColumnKind::Percent}) {
    if (!(rest < 0)) break;
    float slack = 0;
    for (size_t i = n; i-- > 0;)
      if (kind[i] == c) slack += w[i] - mn[i];
    if (!(slack > 0)) continue;
    for (size_t i = n; i-- > 0;) {
      if (kind[i] != c) continue;
      const float d = w[i] - mn[i];
      const float t = rest * d / slack;
      w[i] += t;
      rest -= t;
      slack -= d;
      if (rest >= 0 || slack <= 0) break;
    }
  }
  // 12. The columns on the 1/64 px grid: each cut down to it (never below its minimum rounded
  // up), the last auto column (the last column when there is none) taking what is left of the
  // whole (rounded up to the grid), as the browser's layout units share a width.
  double whole = 0;
  for (size_t i = 0; i < n; ++i) whole += w[i];
  const float total = round_64(static_cast<float>(whole));
  size_t last = n - 1;
  for (size_t i = n; i-- > 0;)
    if (kind[i] == ColumnKind::Auto) {
      last = i;
      break;
    }
  float sum = 0;
  bool moved = false;
  for (size_t i = 0; i < n; ++i) {
    if (i == last) continue;
    moved |= set_bits(columns[i].width, std::max(floor_64(w[i]), round_64(mn[i])));
    sum += columns[i].width;
  }
  moved |= set_bits(columns[last].width, std::max(total - sum, 0.0f));
  if (moved) ++column_moves;
  // What the layout read and made, for the next to reuse.
  AutoLayout& l = auto_layout_;
  l.valid = true;
  l.total_min = total_min;
  l.total_max = total_max;
  l.greatest = maxt;
  l.target = table;
  l.width = sum + columns[last].width;
  l.read.resize(3 * n);
  float* read = l.read.data();
  for (size_t i = 0; i < n; ++i, read += 3) {
    read[0] = columns[i].min_width;
    read[1] = columns[i].max_width;
    read[2] = kind_read(columns[i]);
  }
  return l.width;
}

float TableGrid::calc_fixed_table_width(float a) {
  // The columns take widths of another layout.
  auto_layout_.valid = false;
  const size_t n = static_cast<size_t>(std::max(cols_count, 0));
  if (n == 0) return 0;
  // An explicit unset flag: a negative fixed width (calc(10% - 100px)) counts as 0, never as
  // an auto column, so the shares below never divide by a count of 0.
  // A percentage column's max_width holds its cell's padding and borders, added to its share.
  std::vector<float> w(n, 0), p(n, 0), off(n, 0);
  std::vector<bool> unset(n, false);
  size_t na = 0;
  float ps = 0, pw = 0, fs = 0, po = 0;
  // 1. Auto, percent and fixed columns, with their sums.
  for (size_t i = 0; i < n; ++i) {
    const TableColumn& c = columns[i];
    if (!c.css_width) {
      unset[i] = true;
      ++na;
    } else if (c.css_width->units() == CssUnits::Percentage) {
      p[i] = std::max(finite_or_zero(c.css_width->val()), 0.0f);
      off[i] = std::max(finite_or_zero(c.max_width), 0.0f);
      w[i] = layout_unit(p[i] * a / 100) + off[i];
      ps += p[i];
      po += off[i];
      pw += w[i];
    } else {
      w[i] = std::max(finite_or_zero(c.max_width), 0.0f);
      fs += w[i];
    }
  }
  // 2. The table width, and the width the set columns ask for.
  const float t = std::max(fs, a);
  const float u = pw + fs;
  if (na > 0 && u <= t) {
    // 3. Auto columns share what is left.
    float s = t - fs - pw;
    float k = static_cast<float>(na);
    size_t last = n;
    for (size_t i = 0; i < n; ++i) {
      if (!unset[i]) continue;
      w[i] = s / k;
      k -= 1;
      s -= w[i];
      last = i;
    }
    if (s != 0 && last < n) w[last] += s;
  } else {
    if (u != t) {
      // 4. Otherwise the set columns are scaled to the table width: with room left, the
      // percentage columns keep their shares and the length columns take the rest in
      // proportion; short of room, the length columns keep their widths and the percentage
      // columns share what is left of the table in proportion to theirs.
      if (fs > 0 && t > u) {
        float sum = 0;
        for (size_t i = 0; i < n; ++i)
          if (!unset[i] && p[i] == 0) {
            w[i] = w[i] * (t - pw) / fs;
            sum += w[i];
          }
        fs = sum;
      } else if (ps > 0 && t < u && pw > 0) {
        const float left = std::max(t - fs, 0.0f);
        float sum = 0;
        for (size_t i = 0; i < n; ++i)
          if (p[i] > 0) {
            w[i] = w[i] * left / pw;
            sum += w[i];
          }
        pw = sum;
      } else if (ps > 0) {
        float sum = 0;
        for (size_t i = 0; i < n; ++i)
          if (p[i] > 0) {
            w[i] = p[i] * std::max(t - fs - po, 0.0f) / ps + off[i];
            sum += w[i];
          }
        pw = sum;
      }
    }
    // 5. Room left over goes to the columns, the last first.
    const float total = fs + pw;
    if (t > total) {
      float s = t - total;
      for (size_t j = n; j-- > 0;) {
        const float share = s / static_cast<float>(j + 1);
        s -= share;
        w[j] += share;
      }
      w[n - 1] += s;
    }
  }
  // 6. The columns on the 1/64 px grid: each cut down to it, the last taking what is left of
  // the whole (rounded up to the grid), as the browser's layout units share the table's width.
  double whole = 0;
  for (size_t i = 0; i < n; ++i) whole += std::max(w[i], 0.0f);
  const float total = round_64(static_cast<float>(whole));
  float sum = 0;
  bool moved = false;
  for (size_t i = 0; i + 1 < n; ++i) {
    moved |= set_bits(columns[i].width, floor_64(std::max(w[i], 0.0f)));
    sum += columns[i].width;
  }
  moved |= set_bits(columns[n - 1].width, std::max(total - sum, 0.0f));
  if (moved) ++column_moves;
  return sum + columns[n - 1].width;
}

namespace {

template <typename Field>
void distribute(TableGrid& g, int32_t first, int32_t last, float amount, Field field) {
  if (first < 0 || last < 0 || first >= g.cols_count || last >= g.cols_count) return;
  float total = 0;
  for (int32_t c = first; c <= last; ++c) total += g.columns[c].max_width;
  // Each share cut to the 1/64 px grid, the last column taking the rest, as the browser's
  // layout units share a spanning cell's width.
  float added = 0;
  for (int32_t c = first; c <= last; ++c) {
    float share = std::fabs(total) < kTolerance
                      ? amount / static_cast<float>(last - first + 1)
                      : g.columns[c].max_width / total * amount;
    share = c == last ? std::max(amount - added, 0.0f) : layout_unit(share);
    g.columns[c].*field += share;
    added += share;
  }
}

}  // namespace

void TableGrid::distribute_min_width(int32_t first, int32_t last, float amount) {
  distribute(*this, first, last, amount, &TableColumn::min_width);
}

void TableGrid::distribute_max_width(int32_t first, int32_t last, float amount) {
  distribute(*this, first, last, amount, &TableColumn::max_width);
}

void TableGrid::calc_column_min_max(float spacing_x) {
  // Single-column cells first, row by row.
  for (int32_t c = 0; c < cols_count; ++c) {
    TableColumn& col = columns[c];
    col.min_width = col.max_width = 0;
    for (int32_t r = 0; r < rows_count; ++r) {
      const TableCell& cell = cells[r][c];
      if (!cell.cell_box || cell.colspan >= 2) continue;
      if (len_gt(cell.min_width, col.min_width)) col.min_width = cell.min_width;
      if (len_gt(cell.max_width, col.max_width)) col.max_width = cell.max_width;
    }
  }
  // Then what spanning cells need beyond the sums of their columns.
  for (int32_t c = 0; c < cols_count; ++c)
    for (int32_t r = 0; r < rows_count; ++r) {
      const TableCell& cell = cells[r][c];
      if (!cell.cell_box || cell.colspan <= 1) continue;
      const int32_t last = c + cell.colspan - 1;
      // The spacing between the spanned columns is the cell's already.
      const float between = static_cast<float>(last - c) * spacing_x;
      float smin = between, smax = between;
      for (int32_t k = c; k <= last; ++k) {
        smin += columns[k].min_width;
        smax += columns[k].max_width;
      }
      if (len_gt(cell.min_width, smin)) distribute_min_width(c, last, cell.min_width - smin);
      if (len_gt(cell.max_width, smax)) distribute_max_width(c, last, cell.max_width - smax);
    }
}

namespace {

// An amount shared out in proportion to the weights (in equal parts when they add up to none):
// each share cut down to the 1/64 px grid, the last taking the rest, as the browser's layout
// units share a height.
std::vector<float> share_on_grid(float amount, const std::vector<double>& weights) {
  std::vector<float> out(weights.size(), 0);
  if (weights.empty()) return out;
  double total = 0;
  for (double w : weights) total += std::max(w, 0.0);
  float given = 0;
  for (size_t i = 0; i + 1 < weights.size(); ++i) {
    const double share = total > 0 ? amount * std::max(weights[i], 0.0) / total
                                   : amount / static_cast<double>(weights.size());
    out[i] = floor_64(static_cast<float>(share));
    given += out[i];
  }
  out.back() = std::max(amount - given, 0.0f);
  return out;
}

}  // namespace

void TableGrid::calc_rows_height(float b, float percent_base, float spacing_y) {
  const float base = percent_base < 0 ? b : percent_base;
  // 1. Rows take their set heights; S is the sum.
  float s = 0;
  for (TableRow& r : rows) {
    if (!r.css_height.is_predefined() && r.css_height.units() != CssUnits::Percentage) {
      const float v = length_value(r.css_height);
      if (len_gt(v, r.height)) r.height = v;
    }
    r.height = std::min(r.height, kMaxCellHeight);
    r.min_height = r.height;
    s += r.height;
  }
  // 2. Nothing more unless the rows fall short of the block height.
  if (!(s < b && std::fabs(b - s) >= kTolerance)) return;
  float extra = b - s;
  // 3. Percent heights against the block height.
  for (TableRow& r : rows) {
    const CssLength* percent = !r.css_height.is_predefined() &&
                                       r.css_height.units() == CssUnits::Percentage
                                   ? &r.css_height
                               : r.cell_percentage ? &*r.cell_percentage
                                                   : nullptr;
    if (!percent) continue;
    r.height = clamp_px(base * percent->val() / 100);
    if (len_gt(r.min_height, r.height)) r.height = r.min_height;
    extra -= r.height - r.min_height;
    if (extra < kTolerance) break;
  }
  // 4. Extra height goes to the sections (runs of rows of one group) of the body groups, or
  // to every section when there are none, in proportion to their heights; in a section to its
  // auto rows (a row one of whose own cells has a set height is none), or to every row when it
  // has none, in proportion to their heights.
  if (extra >= kTolerance) {
    struct Section {
      size_t first, end;
      double height;
    };
    std::vector<Section> sections;
    for (size_t i = 0; i < rows.size();) {
      Section sec{i, i, 0};
      while (sec.end < rows.size() && rows[sec.end].group == rows[i].group &&
             rows[sec.end].in_body == rows[i].in_body) {
        sec.height += rows[sec.end].height;
        ++sec.end;
      }
      sec.height += static_cast<double>(sec.end - sec.first - 1) * std::max(spacing_y, 0.0f);
      sections.push_back(sec);
      i = sec.end;
    }
    const bool any_body =
        std::any_of(rows.begin(), rows.end(), [](const TableRow& r) { return r.in_body; });
    std::vector<size_t> targets;
    std::vector<double> weights;
    for (size_t k = 0; k < sections.size(); ++k)
      if (!any_body || rows[sections[k].first].in_body) {
        targets.push_back(k);
        weights.push_back(sections[k].height);
      }
    const std::vector<float> section_shares = share_on_grid(extra, weights);
    for (size_t t = 0; t < targets.size(); ++t) {
      const Section& sec = sections[targets[t]];
      std::vector<size_t> picked;
      for (size_t i = sec.first; i < sec.end; ++i)
        if (rows[i].css_height.is_predefined() && !rows[i].cell_height_set) picked.push_back(i);
      if (picked.empty())
        for (size_t i = sec.first; i < sec.end; ++i) picked.push_back(i);
      std::vector<double> row_weights;
      for (size_t i : picked) row_weights.push_back(rows[i].height);
      const std::vector<float> row_shares = share_on_grid(section_shares[t], row_weights);
      for (size_t j = 0; j < picked.size(); ++j) rows[picked[j]].height += row_shares[j];
    }
  } else if (extra <= -kTolerance) {
    // 5. Give back from the last rows down to their minimum heights.
    float need = -extra;
    for (size_t i = rows.size(); i-- > 0 && need >= kTolerance;) {
      TableRow& r = rows[i];
      if (!len_gt(r.height, r.min_height)) continue;
      if (len_ge(r.height - need, r.min_height)) {
        r.height -= need;
        break;
      }
      need -= r.height - r.min_height;
      r.height = r.min_height;
    }
  }
}

namespace {

// Positions along one axis: tracks (columns or rows) with their size, start and end fields.
// Whether some track moved.
template <typename Track>
bool calc_positions(std::vector<Track>& tracks, int32_t count, float spacing, float Track::*size,
                    float Track::*start, float Track::*end) {
  float at = spacing;
  bool moved = false;
  for (int32_t k = 0; k < count; ++k) {
    moved |= set_bits(tracks[k].*start, at);
    at += tracks[k].*size;
    moved |= set_bits(tracks[k].*end, at);
    if (k + 1 < count) at += spacing;
  }
  return moved;
}

}  // namespace

void TableGrid::calc_horizontal_positions(float sx) {
  if (calc_positions(columns, cols_count, sx, &TableColumn::width, &TableColumn::left,
                     &TableColumn::right))
    ++column_moves;
}

void TableGrid::calc_vertical_positions(float sy) {
  calc_positions(rows, rows_count, sy, &TableRow::height, &TableRow::top, &TableRow::bottom);
}

bool does_intersect(const Position& a, const std::optional<Position>& b, bool strict) {
  if (!b) return true;
  auto lt = [strict](float x, float y) { return strict ? len_lt(x, y) : len_le(x, y); };
  return lt(a.x, b->x + b->width) && lt(b->x, a.x + a.width) && lt(b->y, a.y + a.height) &&
         lt(a.y, b->y + b->height);
}

}  // namespace vellum::layout
