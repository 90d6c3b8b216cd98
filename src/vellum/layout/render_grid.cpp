// Grid containers: the column template with its auto-repeat group, collecting the items, line
// placement, row-major auto-placement under a cell budget, the renders around track sizing
// (grid_tracks.cpp) and the final alignment of every item in its area.
#include <algorithm>
#include <cmath>

#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

bool is_out_of_flow(ElementPosition p) {
  return p == ElementPosition::Absolute || p == ElementPosition::Fixed;
}

// A gap: percentages of `base` only when base is at least 1e-4; calc() at a base of 0.
float grid_gap(const CssLength& l, float base) {
  if (l.is_predefined()) return 0;
  switch (l.units()) {
    case CssUnits::Percentage:
      return base >= kTolerance ? clamp_px(finite_or_zero(base * l.val() / 100)) : 0;
    case CssUnits::Calc: return finite_or_zero(css_length::calc_evaluate(l.calc(), nullptr, 0));
    default: return l.val();
  }
}

GridTrack track_from(const TrackSize& t, bool from_repeat) {
  GridTrack g;
  g.min = t.min;
  g.max = t.max;
  g.fr = t.fr;
  g.min_kind = t.min_kind;
  g.max_kind = t.max_kind;
  g.from_repeat = from_repeat;
  return g;
}

// An item whose height, min-height or max-height is a percentage of its area's height, which
// is known only once the rows are sized: it is sized for the rows as if that were auto and
// rendered once more in its area. (A box whose subtree reads no auto height has none.)
bool reads_area_height(const RenderItem& r, const CssProperties& p) {
  return !r.auto_height_unread &&
         (percentage_like(p.height) || percentage_like(p.min_height) || percentage_like(p.max_height));
}

uint8_t low_byte(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }

// The height of the area of rows [row, row + span), or -1 while the rows are not sized.
float grid_area_height(const GridRecord& g, int32_t row, int32_t span) {
  if (!g.rows_sized) return -1;
  const size_t last = static_cast<size_t>(row) + static_cast<size_t>(span) - 1;
  return g.row_lines[last] + g.rows[last].base - g.row_lines[static_cast<size_t>(row)];
}

// Whether an item is a scroll container, whose automatic minimum size is none. A table is
// none: overflow does not apply to it.
bool scroll_container(const CssProperties& p, const RenderItem& r) {
  return r.kind != RenderItemKind::Table && p.overflow != Overflow::Visible &&
         p.overflow != Overflow::Clip;
}

// Whether an alignment value is normal (or auto) or stretch, rather than one that places the box.
bool stretch_alignment(uint8_t a) { return a <= 2; }

// kFitWidth for a table of an auto width that the justification `a` (or an auto margin) does
// not stretch across its area; else none.
uint16_t table_fit_mode(const CssProperties& p, const RenderItem& b, uint8_t a) {
  if (b.kind != RenderItemKind::Table || !p.width.is_predefined() || p.width.predef() != 0)
    return 0;
  const bool auto_margin =
      b.auto_margins && (p.margins.left.is_predefined() || p.margins.right.is_predefined());
  return stretch_alignment(a) && !auto_margin ? 0 : static_cast<uint16_t>(kFitWidth);
}

// The content width an aspect ratio gives an item of an auto width (`r` holds its resolved
// margins, padding and borders) from its height: a set one, or its area's height (a margin-box
// height) when `fill` stretches it there; none when the height is auto. `area_height` is
// negative while the rows are not sized: percentages of it are auto then. The ratio holds
// between the boxes that box-sizing names. (`Box` is the item or its outlines alone.)
template <typename Box>
std::optional<float> ratio_width_from_height(const CssProperties& p, const Box& r,
                                             float area_height, bool fill) {
  const bool bb = p.box_sizing == BoxSizing::BorderBox;
  const float pv = r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom;
  const float ph = r.padding.left + r.padding.right + r.borders.left + r.borders.right;
  const float base = std::max(area_height, 0.0f);
  auto known = [&](const CssLength& l) {
    return !l.is_predefined() && (!percentage_like(l) || area_height >= 0);
  };
  auto content_height = [&](const CssLength& l) { return resolve_length(l, base) - (bb ? pv : 0); };
  float h = 0;
  if (known(p.height)) h = content_height(p.height);
  else if (fill && area_height >= 0) h = area_height - r.margins.top - r.margins.bottom - pv;
  else return std::nullopt;
  if (known(p.max_height)) h = std::min(h, content_height(p.max_height));
  if (known(p.min_height)) h = std::max(h, content_height(p.min_height));
  const float w = clamp_px((std::max(h, 0.0f) + (bb ? pv : 0)) * p.aspect_ratio);
  return std::max(w - (bb ? ph : 0), 0.0f);
}

// The margins, padding and borders of `r` with those that percentages give at 0, as the
// item's contributions to its tracks count them (percentages of its area, which the tracks
// make).
BoxGeometry fixed_outlines(const CssProperties& p, const RenderItem& r) {
  auto fixed = [](const CssLength& l, float used) {
    return !l.is_predefined() && (l.units() == CssUnits::Percentage || l.units() == CssUnits::Calc)
               ? 0.0f
               : used;
  };
  BoxGeometry o;
  o.borders = r.borders;
  o.margins = {fixed(p.margins.left, r.margins.left), fixed(p.margins.right, r.margins.right),
               fixed(p.margins.top, r.margins.top), fixed(p.margins.bottom, r.margins.bottom)};
  o.padding = {fixed(p.paddings.left, r.padding.left), fixed(p.paddings.right, r.padding.right),
               fixed(p.paddings.top, r.padding.top), fixed(p.paddings.bottom, r.padding.bottom)};
  return o;
}

// A content width `w` held to the fixed max-width and min-width of an item whose margins,
// padding and borders `o` holds (percentages of the area count as none while the columns are
// sized).
float fixed_width_limits(const CssProperties& p, const BoxGeometry& o, float w) {
  const bool bb = p.box_sizing == BoxSizing::BorderBox;
  const float ph = o.padding.left + o.padding.right + o.borders.left + o.borders.right;
  auto fixed = [](const CssLength& l) { return !l.is_predefined() && !percentage_like(l); };
  auto content = [&](const CssLength& l) {
    return std::max(resolve_length(l, 0) - (bb ? ph : 0), 0.0f);
  };
  if (fixed(p.max_width)) w = std::min(w, content(p.max_width));
  if (fixed(p.min_width)) w = std::max(w, content(p.min_width));
  return w;
}

// Whether the widths a block box item of an auto width and height asks for are held to the
// width a fixed max-height carries through its aspect ratio (a percentage height, of an area
// unknown while the columns are sized, counts as auto).
bool ratio_capped_widths(const CssProperties& p, const RenderItem& r) {
  return p.aspect_ratio > 0 && p.width.is_predefined() && p.width.predef() == 0 &&
         (p.height.is_predefined() || percentage_like(p.height)) &&
         !p.max_height.is_predefined() && !percentage_like(p.max_height) &&
         is_block_box_kind(r.kind);
}

// The horizontal padding of `r` that percentages give, which counts as 0 in the item's
// contributions.
float percentage_padding_width(const CssProperties& p, const RenderItem& r) {
  auto part = [](const CssLength& l, float used) {
    return !l.is_predefined() && (l.units() == CssUnits::Percentage || l.units() == CssUnits::Calc)
               ? used
               : 0.0f;
  };
  return part(p.paddings.left, r.padding.left) + part(p.paddings.right, r.padding.right);
}

// A width `w` of an item with an aspect ratio and an auto height, held to the widths its
// min-height and max-height give through the ratio (percentages only once the rows are sized).
template <typename Box>
float ratio_held_width(const CssProperties& p, const Box& r, float w, float area_height) {
  const bool bb = p.box_sizing == BoxSizing::BorderBox;
  const float pv = r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom;
  const float ph = r.padding.left + r.padding.right + r.borders.left + r.borders.right;
  auto width_of = [&](const CssLength& l) {
    const float h = std::max(resolve_length(l, std::max(area_height, 0.0f)) - (bb ? pv : 0), 0.0f);
    return std::max(clamp_px((h + (bb ? pv : 0)) * p.aspect_ratio) - (bb ? ph : 0), 0.0f);
  };
  auto known = [&](const CssLength& l) {
    return !l.is_predefined() && (!percentage_like(l) || area_height >= 0);
  };
  if (known(p.max_height)) w = std::min(w, width_of(p.max_height));
  if (known(p.min_height)) w = std::max(w, width_of(p.min_height));
  return w;
}

// The width an item is rendered at in an area `w` wide and `area_height` high (negative while
// the rows are not sized), under the justification `a` and the alignment `v`: an auto width
// stretches to the area, or fits its content under another justification or an auto margin;
// an aspect ratio gives it from a set height, or from the area's height when the item is not
// stretched across but fills the area's height, else holds it to the widths its limits of
// height give. A set width resolves against the area; the limits of width hold it. A border-box
// item's width takes its padding and borders in.
float grid_item_width(const CssProperties& p, const RenderItem& b, const GridItem& i, float w,
                      float area_height, uint8_t a, uint8_t v) {
  const bool bb = i.border_box;
  const float mh = b.margins.left + b.margins.right;
  const float ph = b.padding.left + b.padding.right + b.borders.left + b.borders.right;
  float content = 0;
  if (p.width.is_predefined()) {
    const bool auto_margin =
        b.auto_margins && (p.margins.left.is_predefined() || p.margins.right.is_predefined());
    const float fit = std::min(i.content_max, std::max(i.content_min, w - mh - ph));
    const bool stretched = stretch_alignment(a) && !auto_margin;
    switch (p.width.predef()) {
      case 1: content = i.content_min; break;
      case 2: content = i.content_max; break;
      case 3: content = fit; break;
      default: content = stretched ? w - mh - ph : fit; break;
    }
    // An explicit stretch across keeps the area's width whatever the ratio says (an auto
    // margin across keeps the item from stretching at all).
    if (i.ratio && p.width.predef() == 0 &&
        (static_cast<FlexAlignItems>(a) != FlexAlignItems::Stretch || auto_margin)) {
      const bool block_auto_margin =
          b.auto_margins && (p.margins.top.is_predefined() || p.margins.bottom.is_predefined());
      const bool fill = !stretched && stretch_alignment(v) && !block_auto_margin &&
                        p.height.is_predefined();
      const bool scrolls = scroll_container(p, b);
      if (const std::optional<float> r = ratio_width_from_height(p, b, area_height, fill)) {
        // Its automatic minimum is its content's minimum, unless it scrolls. (The measured
        // minimum is the larger of that and the width a set height gives; where it is the
        // latter, the content asks for no more.)
        const std::optional<float> set = ratio_width_from_height(p, b, -1, false);
        // A height the item fills its area to (no height of its own) keeps no such minimum.
        const bool own_height = !p.height.is_predefined();
        const float least = set && len_eq(*set, i.content_min) ? 0.0f : i.content_min;
        content = p.min_width.is_predefined() && !scrolls && own_height ? std::max(*r, least) : *r;
      } else if (p.height.is_predefined() || percentage_like(p.height)) {
        content = ratio_held_width(p, b, content, area_height);
      }
    }
  } else {
    content = resolve_length(p.width, w) - (bb ? ph : 0);
  }
  if (i.width_limits && !p.max_width.is_predefined())
    content = std::min(content, resolve_length(p.max_width, w) - (bb ? ph : 0));
  if (i.width_limits && !p.min_width.is_predefined())
    content = std::max(content, resolve_length(p.min_width, w) - (bb ? ph : 0));
  return std::max(content, 0.0f) + (bb ? ph : 0);
}

// Area and occupancy helpers over the record's bit grid.
bool cell(const GridRecord& g, int64_t row, int64_t column) {
  return g.occupancy[static_cast<size_t>(row * g.occupancy_columns + column)];
}
int64_t occupancy_rows(const GridRecord& g) {
  return g.occupancy_columns == 0 ? 0
                                  : static_cast<int64_t>(g.occupancy.size()) / g.occupancy_columns;
}
bool spent(const GridRecord& g) { return g.cell_budget <= 0; }

// The height of the area of rows [row, row + span) when every one has a fixed size (a
// percentage only of a definite height), with the gaps between them; else -1.
float fixed_rows_height(const GridTracks& tracks, const GridRecord& g, int32_t row, int32_t span) {
  float height = static_cast<float>(span - 1) * g.row_gap;
  for (int64_t n = row; n < static_cast<int64_t>(row) + span; ++n) {
    const TrackSize* t =
        grid_row_sizing(tracks, g, n);
    if (!t || t->min_kind != TrackBreadthKind::Length || t->max_kind != TrackBreadthKind::Length ||
        ((percentage_like(t->min) || percentage_like(t->max)) && !g.has_definite_height))
      return -1;
    const float size = resolve_length(t->min, g.definite_height);
    if (!len_eq(size, resolve_length(t->max, g.definite_height))) return -1;
    height += size;
  }
  return height;
}

// The height rows [row, row + span) take of the grid's definite height where every row of the
// grid is flexible and no item's content is counted: the space after the gaps, shared out by
// the rows' factors (per fr at most the space, as with factors summing below 1).
std::optional<float> flexible_share(const GridTracks& tracks, const GridRecord& g, int32_t row,
                                    int32_t span) {
  if (g.rows.empty()) return std::nullopt;
  float total = 0, own = 0;
  for (size_t n = 0; n < g.rows.size(); ++n) {
    const TrackSize* t = grid_row_sizing(tracks, g, static_cast<int64_t>(n));
    if (!t || t->max_kind != TrackBreadthKind::Flex || t->min_kind != TrackBreadthKind::Auto)
      return std::nullopt;
    total += t->fr;
    if (static_cast<int64_t>(n) >= row && static_cast<int64_t>(n) < static_cast<int64_t>(row) + span)
      own += t->fr;
  }
  const float space = std::max(
      g.definite_height - g.row_gap * static_cast<float>(g.rows.size() - 1), 0.0f);
  const float fr = space / (total > 1 ? total : 1);
  return fr * own + g.row_gap * static_cast<float>(span - 1);
}

// Whether every row of [row, row + span) has a length or percentage for both its minimum and
// maximum: no row's size hangs on its items' contents (a percentage of an auto height is
// resolved once the grid's height is known, not from the items).
bool sized_rows(const GridTracks& tracks, const GridRecord& g, int32_t row, int32_t span) {
  for (int64_t n = row; n < static_cast<int64_t>(row) + span; ++n) {
    const TrackSize* t = grid_row_sizing(tracks, g, n);
    if (!t || t->min_kind != TrackBreadthKind::Length || t->max_kind != TrackBreadthKind::Length)
      return false;
  }
  return true;
}

// Whether some row's sizing function has a fixed minimum and maximum: without one, no area's
// height is fixed_rows_height's.
bool any_fixed_row_sizing(const GridTracks& tracks) {
  for (const std::vector<TrackSize>* list : {&tracks.rows.tracks, &tracks.auto_rows.tracks})
    for (const TrackSize& t : *list)
      if (t.min_kind == TrackBreadthKind::Length && t.max_kind == TrackBreadthKind::Length)
        return true;
  return false;
}

// Whether a column that item `i` spans has a maximum its items size (neither a length nor a
// flexible one).
bool content_sized_columns(const GridRecord& g, const GridItem& i) {
  for (int32_t k = i.column; k < i.column + i.column_span; ++k) {
    const TrackBreadthKind m = g.columns[static_cast<size_t>(k)].max_kind;
    if (m != TrackBreadthKind::Length && m != TrackBreadthKind::Flex) return true;
  }
  return false;
}

}  // namespace

const TrackSize* grid_row_sizing(const GridTracks& tracks, const GridRecord& g, int64_t n) {
  const std::vector<TrackSize>& auto_rows = tracks.auto_rows.tracks;
  const int64_t position = n - g.row_shift;
  const int64_t explicit_rows = g.explicit_row_count;
  if (position >= 0 && position < explicit_rows)
    return &tracks.rows.tracks[static_cast<size_t>(position)];
  const auto m = static_cast<int64_t>(auto_rows.size());
  if (m == 0) return nullptr;
  return position < 0 ? &auto_rows[static_cast<size_t>(((position % m) + m) % m)]
                      : &auto_rows[static_cast<size_t>((position - explicit_rows) % m)];
}

float Layout::grid_track_fixed_size(const TrackSize& t, float w) {
  if (t.max_kind == TrackBreadthKind::Length) return resolve_length(t.max, w);
  if (t.min_kind == TrackBreadthKind::Length) return resolve_length(t.min, w);
  return 0;
}

void Layout::grid_new(RenderItemId id, const ContainingBlockContext& context, GridRecord& g) {
  const CssProperties& p = css(it(id).element);
  const GridTracks& tracks = *p.grid_tracks;
  g.columns.clear();
  g.rows.clear();
  g.items.clear();
  g.column_lines.clear();
  g.row_lines.clear();
  g.occupancy.clear();
  g.occupancy_columns = 0;
  g.cell_budget = kGridCellBudget;
  g.row_offset = g.row_spacing = 0;
  g.used_height = -1;
  g.rows_sized = false;
  // 1. The available width: the content width, or 0.
  const float w = len_gt(context.content_width.value, 0) ? context.content_width.value : 0;
  g.available_width = w;
  // 2. The column gap.
  g.column_gap = grid_gap(p.column_gap, w);
  // 3. The definite height (the context's is already the content box's), held to max-height
  // then min-height; an auto height keeps a definite min-height for its rows to fill.
  // A definite height of 0 (a border-box height its padding uses up) is still definite. The
  // height of an aspect ratio that taller content exceeds sizes the rows, which may pass it.
  g.has_definite_height = !context.height.is(LengthKind::Auto);
  g.rows_exceed_height = (context.size_mode & kContentHeight) != 0;
  g.ratio_height = (context.size_mode & kRatioHeight) != 0;
  const bool has_min = !context.min_height.is(LengthKind::None);
  const bool has_max = !context.max_height.is(LengthKind::None);
  float h = g.has_definite_height ? context.height.value : 0;
  if (g.has_definite_height && has_max) h = len_min(h, context.max_height.value);
  if (g.has_definite_height && has_min) h = len_max(h, context.min_height.value);
  g.definite_height = std::max(h, 0.0f);
  g.min_height = !g.has_definite_height && has_min && context.min_height.value >= kTolerance
                     ? context.min_height.value
                     : 0;
  g.max_height = (!g.has_definite_height || g.rows_exceed_height) && has_max
                     ? std::max(context.max_height.value, 0.0f)
                     : -1;
  // 4. The row gap, against the definite height.
  g.row_gap = grid_gap(p.row_gap, g.definite_height);
  // 5. The columns with the auto-repeat group.
  const GridTrackList& cols = tracks.columns;
  if (cols.repeat_at < 0 || cols.repeat_tracks.empty()) {
    for (const TrackSize& t : cols.tracks) g.columns.push_back(track_from(t, false));
  } else {
    const size_t n = cols.tracks.size(), r = cols.repeat_tracks.size();
    float fixed = 0, per_repeat = 0;
    for (const TrackSize& t : cols.tracks) fixed += grid_track_fixed_size(t, w);
    for (const TrackSize& t : cols.repeat_tracks)
      per_repeat += grid_track_fixed_size(t, w) + g.column_gap;
    int64_t count = 0;
    if (per_repeat > 0) {
      const float room = w - fixed - static_cast<float>(n) * g.column_gap + g.column_gap;
      if (room >= kTolerance && per_repeat >= kTolerance)
        count = static_cast<int64_t>(std::min(std::floor(room / per_repeat), 1000.0f));
    }
    const int64_t repetitions =
        std::max<int64_t>(1, std::min<int64_t>(count, static_cast<int64_t>(1000 / r)));
    for (size_t k = 0; k <= n; ++k) {
      if (k == static_cast<size_t>(cols.repeat_at))
        for (int64_t rep = 0; rep < repetitions; ++rep)
          for (const TrackSize& t : cols.repeat_tracks) g.columns.push_back(track_from(t, true));
      if (k < n) g.columns.push_back(track_from(cols.tracks[k], false));
    }
  }
  // 6. The column count and the explicit row count.
  g.column_count = static_cast<int32_t>(g.columns.size());
  g.explicit_row_count = static_cast<int32_t>(tracks.rows.tracks.size());
}

std::pair<int32_t, int32_t> Layout::grid_resolve_placement(const GridPlacement& placement,
                                                           int32_t explicit_count) {
  // Lines and spans are bounded by the style code (lines within ±1000, spans up to 1000); the
  // arithmetic is 64-bit and the results are clamped again so that any record stays bounded.
  // An auto placement of one track, which most items have, stays auto.
  if (placement.start == 0 && placement.end == 0 && placement.span < 2) return {kGridAutoLine, 1};
  const int64_t a = explicit_count;
  // A negative line counts back from the explicit grid's last line, past its first line into
  // implicit lines before it.
  constexpr int64_t kAuto = INT64_MIN;
  auto index = [a](int64_t n) -> int64_t {
    if (n > 0) return n - 1;
    if (n < 0) return a + 1 + n;
    return kAuto;
  };
  // 1-2. Line numbers to indexes and the span.
  int64_t start = index(placement.start), end = index(placement.end);
  int64_t span = std::min<int64_t>(placement.span < 2 ? 1 : placement.span, kMaxGridLine);
  if (start != kAuto && end != kAuto) {
    // 3. Both lines definite: from the smaller, spanning their difference.
    const int64_t d = std::llabs(end - start);
    start = std::min(start, end);
    span = d < 2 ? 1 : d;
  } else if (start == kAuto && end != kAuto) {
    // 4. Start auto and end definite: the span back from the end.
    start = end - span;
  }
  // 5. Otherwise the start stays auto with the span.
  span = std::clamp<int64_t>(span, 1, kMaxGridLine);
  if (start == kAuto) return {kGridAutoLine, static_cast<int32_t>(span)};
  start = std::clamp<int64_t>(start, -2 * int64_t{kMaxGridLine}, a + kMaxGridLine);
  return {static_cast<int32_t>(start), static_cast<int32_t>(span)};
}

void Layout::grid_collect_items(RenderItemId id, GridRecord& g,
                                const ContainingBlockContext& context, FormattingContext* fmt) {
  const std::vector<RenderItemId> kids = it(id).children;
  g.items.reserve(kids.size());
  const CssProperties& grid_style = css(it(id).element);
  const int32_t justify_items = grid_style.justify_items, align_items = grid_style.align_items;
  bool ordered = false, ratio_items = false;
  // Lines before the explicit grid open implicit tracks ahead of it: every definite start moves
  // past them (below), and auto starts become -1.
  int32_t column_shift = 0, row_shift = 0;
  for (RenderItemId c : kids) {
    const ElementId ce = it(c).element;
    const CssProperties& p = css(ce);
    if (is_out_of_flow(p.position)) {
      if (display(ce) != StyleDisplay::None) render_out_of_flow(c, context, fmt, 0);
      continue;
    }
    ordered = ordered || p.order != 0;
    ratio_items = ratio_items || p.aspect_ratio > 0;
    GridItem& item = g.items.emplace_back();
    item.item = c;
    std::tie(item.column, item.column_span) =
        grid_resolve_placement(p.grid_column, g.column_count);
    std::tie(item.row, item.row_span) = grid_resolve_placement(p.grid_row, g.explicit_row_count);
    if (item.column == kGridAutoLine) item.column = -1;
    else column_shift = std::max(column_shift, -item.column);
    if (item.row == kGridAutoLine) item.row = -1;
    else row_shift = std::max(row_shift, -item.row);
    item.order = p.order;
    item.justify = low_byte(p.justify_self != 0 ? p.justify_self : justify_items);
    item.align = low_byte(p.align_self != 0 ? p.align_self : align_items);
    item.ratio = p.aspect_ratio > 0;
    item.relative = p.position == ElementPosition::Relative;
  }
  // (Only then are the definite starts told from the auto ones again, by their placements.)
  if (column_shift > 0 || row_shift > 0) {
    for (GridItem& i : g.items) {
      const CssProperties& p = css(it(i.item).element);
      if (grid_resolve_placement(p.grid_column, g.column_count).first != kGridAutoLine)
        i.column += column_shift;
      if (grid_resolve_placement(p.grid_row, g.explicit_row_count).first != kGridAutoLine)
        i.row += row_shift;
    }
  }
  g.column_shift = column_shift;
  g.row_shift = row_shift;
  g.ratio_items = ratio_items;
  if (column_shift > 0) {
    // The implicit columns before take grid-auto-columns backwards from the explicit grid.
    const std::vector<TrackSize>& auto_columns = css(it(id).element).grid_tracks->auto_columns.tracks;
    std::vector<GridTrack> before(static_cast<size_t>(column_shift));
    const int64_t m = static_cast<int64_t>(auto_columns.size());
    for (int64_t k = 0; k < column_shift && m > 0; ++k) {
      const int64_t position = k - column_shift;  // from -shift to -1
      before[static_cast<size_t>(k)] =
          track_from(auto_columns[static_cast<size_t>(((position % m) + m) % m)], false);
    }
    g.columns.insert(g.columns.begin(), before.begin(), before.end());
  }
  if (ordered)
    std::stable_sort(g.items.begin(), g.items.end(),
                     [](const GridItem& a, const GridItem& b) { return a.order < b.order; });
}

void Layout::grid_mark_cells(GridRecord& g, int32_t row, int32_t column, int32_t rows,
                             int32_t columns) {
  g.cell_budget -= static_cast<int64_t>(rows) * columns;
  if (spent(g)) return;
  const int64_t need = static_cast<int64_t>(row) + rows;
  if (occupancy_rows(g) < need)
    g.occupancy.resize(static_cast<size_t>(need * g.occupancy_columns), false);
  for (int64_t r = row; r < need; ++r)
    for (int64_t c = column; c < static_cast<int64_t>(column) + columns; ++c)
      g.occupancy[static_cast<size_t>(r * g.occupancy_columns + c)] = true;
}

bool Layout::grid_area_free(GridRecord& g, int32_t row, int32_t column, int32_t rows,
                            int32_t columns) {
  const int64_t existing = occupancy_rows(g);
  for (int64_t r = row; r < static_cast<int64_t>(row) + rows && r < existing; ++r) {
    g.cell_budget -= columns;
    for (int64_t c = column; c < static_cast<int64_t>(column) + columns; ++c)
      if (cell(g, r, c)) return false;
  }
  return true;
}

void Layout::grid_widen_occupancy(GridRecord& g, int32_t columns) {
  const int64_t rows = occupancy_rows(g);
  g.cell_budget -= rows * columns;
  std::vector<bool> wider(static_cast<size_t>(rows * columns), false);
  for (int64_t r = 0; r < rows; ++r)
    for (int64_t c = 0; c < g.occupancy_columns; ++c)
      wider[static_cast<size_t>(r * columns + c)] = cell(g, r, c);
  g.occupancy = std::move(wider);
  g.occupancy_columns = columns;
}

void Layout::grid_place_items(RenderItemId id, GridRecord& g) {
  const GridTracks& tracks = *css(it(id).element).grid_tracks;
  // Placement is written for a row flow: under a column flow the items' axes are swapped
  // while they are placed, so "rows" below are the flow's lines and "columns" its lanes.
  const bool column_flow = tracks.column_flow, dense = tracks.dense;
  auto transpose = [&g] {
    for (GridItem& i : g.items) {
      std::swap(i.row, i.column);
      std::swap(i.row_span, i.column_span);
    }
  };
  if (column_flow) transpose();
  // 1. The lane count: the explicit lanes and every lane an item reaches.
  int64_t count = std::max<int64_t>(
      column_flow ? g.explicit_row_count + g.row_shift : g.column_count + g.column_shift, 1);
  bool definite_lines = false;
  for (const GridItem& i : g.items) {
    count = std::max<int64_t>(count, std::max<int64_t>(i.column, 0) + i.column_span);
    definite_lines = definite_lines || i.row >= 0;
  }
  // (Steps 3 and 4 read only items with a definite line.)
  std::vector<GridItem> no_items;
  std::vector<GridItem>& in_lines = definite_lines ? g.items : no_items;
  int32_t columns = static_cast<int32_t>(count);
  // 2. An occupancy grid of the lanes, lines added on demand.
  g.occupancy_columns = columns;
  int64_t max_row_end = 0;
  // 3. Items with a definite line.
  for (GridItem& i : in_lines) {
    if (i.row < 0) continue;
    max_row_end = std::max<int64_t>(max_row_end, static_cast<int64_t>(i.row) + i.row_span);
    if (i.column >= 0) grid_mark_cells(g, i.row, i.column, i.row_span, i.column_span);
  }
  // 4. Definite lines with auto lanes: the first free lane, past the items this step already
  // put in that line unless the flow is dense.
  std::vector<std::pair<int32_t, int32_t>> line_cursors;  // (line, first lane left)
  for (GridItem& i : in_lines) {
    if (i.row < 0 || i.column >= 0) continue;
    int32_t from = 0;
    auto cursor = std::find_if(line_cursors.begin(), line_cursors.end(),
                               [&i](const auto& c) { return c.first == i.row; });
    if (!dense && cursor != line_cursors.end()) from = cursor->second;
    if (spent(g)) {
      i.column = 0;
    } else {
      for (int32_t m = from;; ++m) {
        const int64_t end = static_cast<int64_t>(m) + i.column_span;
        if (end > columns) {
          // Past the last lane the item opens implicit lanes, while the budget lasts.
          if (end > 2 * kMaxGridLine || occupancy_rows(g) * end > g.cell_budget) {
            i.column = 0;
            break;
          }
          grid_widen_occupancy(g, static_cast<int32_t>(end));
          columns = static_cast<int32_t>(end);
        }
        if (grid_area_free(g, i.row, m, i.row_span, i.column_span)) {
          i.column = m;
          break;
        }
        if (spent(g)) {
          i.column = static_cast<int64_t>(m) + 1 + i.column_span > columns ? 0 : m + 1;
          break;
        }
      }
    }
    grid_mark_cells(g, i.row, i.column, i.row_span, i.column_span);
    if (cursor != line_cursors.end()) cursor->second = i.column + i.column_span;
    else line_cursors.emplace_back(i.row, i.column + i.column_span);
  }
  // 5. Auto lines behind a cursor that never goes back, or from the start for a dense flow.
  int64_t cursor_row = 0, cursor_column = 0;
  for (size_t n = 0; n < g.items.size(); ++n) {
    GridItem& i = g.items[n];
    if (i.row >= 0) continue;
    if (spent(g)) {
      // Every auto-line item from here on gets a line of its own past everything placed.
      for (size_t k = n; k < g.items.size(); ++k) {
        GridItem& j = g.items[k];
        if (j.row >= 0) continue;
        j.row = static_cast<int32_t>(std::min<int64_t>(max_row_end, INT32_MAX - kMaxGridLine));
        j.row_span = 1;
        j.column = std::max(j.column, 0);
        ++max_row_end;
      }
      break;
    }
    if (dense) cursor_row = cursor_column = 0;
    int64_t r = cursor_row, k = cursor_column;
    if (i.column >= 0) {
      k = i.column;
      if (!dense && i.column < cursor_column) ++r;
      while (!grid_area_free(g, static_cast<int32_t>(r), i.column, i.row_span, i.column_span)) {
        ++r;
        if (spent(g)) break;
      }
    } else {
      for (;;) {
        if (k + i.column_span > columns) {
          ++r;
          k = 0;
          if (spent(g)) break;
        }
        if (spent(g)) break;
        if (grid_area_free(g, static_cast<int32_t>(r), static_cast<int32_t>(k), i.row_span,
                           i.column_span))
          break;
        ++k;
      }
    }
    i.row = static_cast<int32_t>(r);
    i.column = static_cast<int32_t>(k);
    grid_mark_cells(g, i.row, i.column, i.row_span, i.column_span);
    max_row_end = std::max<int64_t>(max_row_end, r + i.row_span);
    cursor_row = r;
    cursor_column = k + i.column_span;
  }
  g.occupancy.clear();
  if (column_flow) transpose();
  // 6. The columns, implicit ones cycling through grid-auto-columns, and the rows (whose
  // implicit sizes the row sizing reads from grid-auto-rows).
  // A grid without items has only its explicit columns.
  int64_t column_total = std::max<int64_t>(g.column_count + g.column_shift,
                                           column_flow || g.items.empty() ? 0 : columns);
  int64_t rows = g.explicit_row_count + g.row_shift;
  for (const GridItem& i : g.items) {
    column_total = std::max<int64_t>(column_total, static_cast<int64_t>(i.column) + i.column_span);
    rows = std::max<int64_t>(rows, static_cast<int64_t>(i.row) + i.row_span);
  }
  const std::vector<TrackSize>& auto_columns = tracks.auto_columns.tracks;
  const size_t explicit_columns = g.columns.size();
  while (static_cast<int64_t>(g.columns.size()) < column_total) {
    const size_t n = g.columns.size() - explicit_columns;
    g.columns.push_back(auto_columns.empty()
                            ? GridTrack{}
                            : track_from(auto_columns[n % auto_columns.size()], false));
  }
  g.rows.assign(static_cast<size_t>(rows), GridTrack{});
  // 7. Occupied and collapsed columns (only auto-fit columns collapse).
  if (tracks.columns.auto_fit) {
    for (const GridItem& i : g.items)
      for (int32_t c = i.column; c < i.column + i.column_span; ++c) g.columns[c].occupied = true;
    for (GridTrack& t : g.columns) t.collapsed = t.from_repeat && !t.occupied;
  }
}

void Layout::grid_item_contributions(GridRecord& g, const ContainingBlockContext& context,
                                     FormattingContext* fmt) {
  const float w = g.available_width;
  // Whether a block item holds a table among the blocks below it (the walk visits each box of
  // the subtree at most once).
  auto table_in_blocks = [this](RenderItemId id) {
    auto block = [](RenderItemKind k) {
      return k == RenderItemKind::Block || k == RenderItemKind::BlockContext;
    };
    if (!block(it(id).kind)) return false;
    std::vector<RenderItemId> open(it(id).children.begin(), it(id).children.end());
    while (!open.empty()) {
      const RenderItem* r = st.tree.get(open.back());
      open.pop_back();
      if (!r) continue;
      if (r->kind == RenderItemKind::Table) return true;
      if (block(r->kind)) open.insert(open.end(), r->children.begin(), r->children.end());
    }
    return false;
  };
  for (GridItem& i : g.items) {
    const ElementId e = it(i.item).element;
    const CssProperties& p = css(e);
    ContainingBlockContext c = narrowed_context(context, w);
    // The area's height is unknown while the columns are sized: percentages of it are auto.
    c.height = {0, LengthKind::Auto};
    const bool content_sized = p.width.is_predefined() || percentage_like(p.width);
    // 1. The content-box widths: a width-free item's are the same at every width of the grid,
    // so they are measured once at an open width (its geometry comes from the render in its
    // area); a fixed width is its own.
    float outer_max = 0, outer_min = 0;
    if (content_sized) {
      c.size_mode = kContentSize;
      // A border-box item's limits hold its content net of its padding, whose percentages are
      // of the area, not of the width measured at: the content is measured without them, and
      // they hold it below.
      if (p.box_sizing == BoxSizing::BorderBox &&
          (percentage_like(p.paddings.left) || percentage_like(p.paddings.right)) &&
          (!p.min_width.is_predefined() || !p.max_width.is_predefined()))
        c.size_mode |= kNoWidthLimits;
      const std::optional<Widths> free = width_free_measure(i.item, c, fmt);
      const Widths r = free ? *free : size_box(i.item, c, fmt, 0, 0);
      outer_max = r.preferred;
      outer_min = is_replaced_element(e) && !p.width.is_predefined() ? 0 : r.minimum;
      // A block's measure holds its widths to the width a fixed max-height of an auto height
      // carries through its aspect ratio; the content's own widths are kept here: the
      // contributions are held to the ratio below, while the content's minimum stays the
      // automatic minimum of a width the ratio gives from the item's height or its rows'.
      if (ratio_capped_widths(p, it(i.item))) {
        c.size_mode = kContentSize | kIntrinsicContent;
        const Widths own = size_box(i.item, c, fmt, 0, 0);
        outer_max = own.preferred;
        outer_min = own.minimum;
      }
      // A table in a block item asks for less than its cells' own widths, which give way: the
      // item's least width is what it takes laid out at no width at all.
      // Such a table laid out at the grid's width is also no wider than that: an item that
      // fills it takes its max-content width where nothing cuts it.
      const bool fills = !(outer_max < c.width.value);
      const bool holds_table = !free && !it(i.item).width_stable &&
                               (fills || len_gt(outer_min, 0)) && table_in_blocks(i.item);
      if (holds_table && fills) {
        ContainingBlockContext open = narrowed_context(c, kOpenWidth);
        open.outline_base = c.outline_width();
        outer_max = measure(i.item, open, fmt, 0, 0, false, nullptr).preferred;
      }
      if (holds_table && len_gt(outer_min, 0)) {
        const RenderItem& b = it(i.item);
        ContainingBlockContext n = narrowed_context(
            c, b.margins.left + b.margins.right + b.padding.left + b.padding.right +
                   b.borders.left + b.borders.right);
        n.outline_base = c.outline_width();
        const Widths narrow = size_box(i.item, n, fmt, 0, 0);
        outer_min = std::min(outer_min, len_min(narrow.preferred, narrow.minimum));
      }
    } else {
      c.size_mode = 0;
      size_box(i.item, c, fmt, 0, 0);
    }
    const RenderItem& r = it(i.item);
    const bool bb = p.box_sizing == BoxSizing::BorderBox;
    i.border_box = bb;
    i.width_limits = !p.min_width.is_predefined() || !p.max_width.is_predefined();
    const float mh = r.margins.left + r.margins.right;
    const float ph = r.padding.left + r.padding.right + r.borders.left + r.borders.right;
    if (content_sized) {
      i.content_max = std::max(outer_max - mh - ph, 0.0f);
      i.content_min = std::max(outer_min - mh - ph, 0.0f);
    } else {
      i.content_max = i.content_min = std::max(resolve_length(p.width, 0) - (bb ? ph : 0), 0.0f);
    }
    // 2. The contributions: percentages of the area (margins, padding, sizes and limits) count
    // as auto while the tracks are sized, as the area is what they resolve against; a
    // border-box width or limit holds the padding that remains.
    auto percentage = [](const CssLength& l, float used) {
      return !l.is_predefined() && (l.units() == CssUnits::Percentage || l.units() == CssUnits::Calc)
                 ? used
                 : 0.0f;
    };
    // (Only a box with percentage outlines, which calc_outlines notes, has any to take out.)
    const bool percentages = r.percentage_outlines;
    const float fixed_ph = !percentages ? ph
                                        : ph - percentage(p.paddings.left, r.padding.left) -
                                              percentage(p.paddings.right, r.padding.right);
    const float outlines =
        !percentages ? mh + fixed_ph
                     : mh + fixed_ph - percentage(p.margins.left, r.margins.left) -
                           percentage(p.margins.right, r.margins.right);
    auto fixed = [](const CssLength& l) { return !l.is_predefined() && !percentage_like(l); };
    auto content_limit = [&](const CssLength& l) {
      return std::max(resolve_length(l, 0) - (bb ? fixed_ph : 0), 0.0f);
    };
    auto limited = [&](float content) {
      if (fixed(p.max_width)) content = std::min(content, content_limit(p.max_width));
      if (fixed(p.min_width)) content = std::max(content, content_limit(p.min_width));
      return content;
    };
    // A scroll container of an auto width keeps its content's minimum as its min-content
    // contribution (only its automatic minimum is none).
    const bool scrolls = scroll_container(p, r);
    i.scrolls = scrolls;
    const bool auto_width = p.width.is_predefined() && p.width.predef() == 0;
    float own_max = content_sized ? i.content_max : content_limit(p.width);
    float own_min = content_sized ? i.content_min : own_max;
    // An aspect ratio gives an auto width from a set height: that width, or the content's
    // minimum where it is wider; the limits of an auto height hold the widths through the ratio.
    if (i.ratio && auto_width) {
      if (const std::optional<float> w = ratio_width_from_height(p, r, -1, false)) {
        // A border-box width the ratio gives holds all of the padding, percentages too.
        const float held = *w + (bb ? percentage_padding_width(p, r) : 0.0f);
        own_max = own_min = std::max(held, p.min_width.is_predefined() ? own_min : 0.0f);
      } else {
        own_max = ratio_held_width(p, r, own_max, -1);
        own_min = ratio_held_width(p, r, own_min, -1);
      }
    }
    i.max_content_width = limited(own_max) + outlines;
    i.min_content_width = limited(own_min) + outlines;
    // A table is never narrower than its columns' minimum, whatever its width and limits.
    if (const std::optional<float> least =
            r.kind == RenderItemKind::Table ? table_min_content_width(i.item) : std::nullopt) {
      i.max_content_width = std::max(i.max_content_width, *least - ph + outlines);
      i.min_content_width = std::max(i.min_content_width, *least - ph + outlines);
    }
    // 3. The minimum contribution: a set width gives the min-content contribution; an auto one
    // the outer size at the used minimum width, whose automatic value is the content-based
    // minimum (none for a scroll container).
    i.min_width_auto = p.min_width.is_predefined();
    i.width_set = !content_sized;
    i.outline_width = outlines;
    i.content_minimum_width = false;
    if (!content_sized) {
      i.minimum_contribution = i.min_content_width;
    } else if (!i.min_width_auto) {
      i.minimum_contribution = (fixed(p.min_width) ? content_limit(p.min_width) : 0) + outlines;
    } else if (scrolls) {
      i.minimum_contribution = outlines;
    } else {
      // The content-based minimum of an item whose columns all have a fixed maximum is at
      // most what those maximums and the gaps between them leave it.
      i.minimum_contribution = i.min_content_width;
      i.content_minimum_width = true;
    }
  }
}

float Layout::grid_area_width(const GridRecord& g, int32_t column, int32_t span) {
  const size_t last = static_cast<size_t>(column) + static_cast<size_t>(span) - 1;
  return g.column_lines[last] + g.columns[last].base - g.column_lines[column];
}

void Layout::grid_render_items(RenderItemId id, GridRecord& g,
                               const ContainingBlockContext& context, FormattingContext* fmt) {
  const int32_t align_items = css(it(id).element).align_items;
  const GridTracks& tracks = *css(it(id).element).grid_tracks;
  const bool fixed_rows = any_fixed_row_sizing(tracks);
  bool baseline_items = false;
  for (GridItem& i : g.items) {
    const CssProperties& p = css(it(i.item).element);
    // 1. The area's width, which the item's percentage margins and padding resolve against:
    // the grid resolves them and the render keeps them.
    const float w = grid_area_width(g, i.column, i.column_span);
    if (it(i.item).percentage_outlines) calc_outlines(i.item, w);
    const RenderItem& b = it(i.item);
    const bool bb = i.border_box;
    const uint8_t a = i.justify, v = i.align;
    // 2-3. The width in the area (its height once the rows are sized).
    i.used_width = grid_item_width(p, b, i, w, grid_area_height(g, i.row, i.row_span), a, v);
    // The area's height is unknown until the rows are sized: percentages of it count as auto.
    ContainingBlockContext c = narrowed_context(context, i.used_width);
    c.size_mode = kExactWidth | kNoWidthLimits | table_fit_mode(p, b, a);
    // Only percentage margins and padding read the area's width (a base the cache keys on).
    if (it(i.item).percentage_outlines) c.outline_base = w;
    c.height = {0, LengthKind::Auto};
    // Rows of fixed sizes give the area's height at once.
    const float fixed_height = fixed_rows ? fixed_rows_height(tracks, g, i.row, i.row_span) : -1;
    if (fixed_height >= 0) c.height = {fixed_height, LengthKind::Absolute};
    i.fixed_area_height = fixed_height >= 0;
    if (fixed_height < 0 && reads_area_height(it(i.item), p)) size_box(i.item, c, fmt, 0, 0);
    else render_placed(i.item, c, fmt, 0, 0);
    // 4. The rendered margin-box size, and the minimum contribution to the rows: an auto
    // height's (a percentage of the area's height is auto while the rows are sized) is at a set
    // min-height, whose percentage of the area counts as 0 then, or none for a scroll
    // container, else the height.
    i.rendered_width = margin_box_width(i.item);
    i.rendered_height = margin_box_height(i.item);
    // A percentage height is a percentage of the area, unknown while the rows are sized, so
    // its minimum is that of an auto height; so is a percentage min-height, which counts as 0.
    i.minimum_height = i.rendered_height;
    i.content_minimum_height = false;
    const RenderItem& d = it(i.item);
    const float pv = d.padding.top + d.padding.bottom + d.borders.top + d.borders.bottom;
    const float outer = d.margins.top + d.margins.bottom + pv;
    i.outline_height = outer;
    if (p.height.is_predefined() || percentage_like(p.height)) {
      if (percentage_like(p.min_height))
        i.minimum_height = outer;
      else if (!p.min_height.is_predefined())
        i.minimum_height = outer + std::max(resolve_length(p.min_height, 0) - (bb ? pv : 0), 0.0f);
      else if (i.scrolls)
        i.minimum_height = outer;
      else
        i.content_minimum_height = true;
      i.minimum_height = std::min(i.minimum_height, i.rendered_height);
    }
    i.baseline_shift = 0;
    baseline_items = baseline_items || static_cast<FlexAlignItems>(v) == FlexAlignItems::Baseline;
  }
  if (!baseline_items) return;
  // 5. Items aligned by their first baseline share it with the others of the row they start
  // in: each is lowered by what its baseline lacks of the row's lowest, which its rows make
  // room for. A box without a baseline has one at its bottom border edge.
  auto baseline_aligned = [&](const GridItem& i) {
    const CssProperties& p = css(it(i.item).element);
    const int32_t a = p.align_self != 0 ? p.align_self : align_items;
    // An item whose height is a percentage of its area's does not take part unless its rows
    // are sized by lengths or percentages or its content gives it a baseline (else its size
    // hangs on the rows it would align in); it is placed at the start.
    return static_cast<FlexAlignItems>(low_byte(a)) == FlexAlignItems::Baseline &&
           (a & kLastBaselineFlag) == 0 &&
           (!reads_area_height(it(i.item), p) ||
            (fixed_rows && sized_rows(tracks, g, i.row, i.row_span)) ||
            box_baseline(i.item, BaselineSearch::First)) &&
           !(it(i.item).auto_margins && (p.margins.top.is_predefined() || p.margins.bottom.is_predefined()));
  };
  bool any = false;
  for (GridItem& i : g.items) {
    i.baseline_shift = 0;
    i.baseline_aligned = baseline_aligned(i);
    any = any || i.baseline_aligned;
  }
  if (!any) return;
  grid_share_row_baselines(g);
  for (GridItem& i : g.items) {
    if (!i.baseline_aligned) continue;
    i.rendered_height += i.baseline_shift;
    i.minimum_height += i.baseline_shift;
  }
}

void Layout::grid_share_row_baselines(GridRecord& g) {
  std::vector<std::pair<int32_t, float>> lowest;  // (row, the lowest baseline in it)
  for (GridItem& i : g.items) {
    if (!i.baseline_aligned) continue;
    i.baseline_shift = item_baseline(i.item, true);
    auto row = std::find_if(lowest.begin(), lowest.end(),
                            [&i](const auto& r) { return r.first == i.row; });
    if (row == lowest.end()) lowest.emplace_back(i.row, i.baseline_shift);
    else row->second = std::max(row->second, i.baseline_shift);
  }
  for (GridItem& i : g.items) {
    if (!i.baseline_aligned) continue;
    const auto row = std::find_if(lowest.begin(), lowest.end(),
                                  [&i](const auto& r) { return r.first == i.row; });
    i.baseline_shift = row->second - i.baseline_shift;
  }
}

namespace {

// Auto margins of one axis take the free space of the item's area (before any alignment):
// both share it, one takes it all; none, or no free space, leaves the margins as they are.
// Returns whether an auto margin took the space.
bool share_auto_margins(bool start_auto, bool end_auto, float free, float& start, float& end) {
  if (!start_auto && !end_auto) return false;
  if (!len_gt(free, 0)) free = 0;
  if (start_auto && end_auto) {
    start = free * 0.5f;
    end = free - start;
  } else if (start_auto) {
    start = free;
  } else {
    end = free;
  }
  return true;
}

}  // namespace

void Layout::grid_position_items(RenderItemId, GridRecord& g,
                                 const ContainingBlockContext& context, FormattingContext* fmt) {
  auto offset = [](uint8_t k, float room, float outer) {
    const auto a = static_cast<FlexAlignItems>(k);
    if (a == FlexAlignItems::Center) return (room - outer) / 2;
    if (a == FlexAlignItems::End || a == FlexAlignItems::SelfEnd || a == FlexAlignItems::FlexEnd)
      return room - outer;
    return 0.0f;
  };
  bool baselines_moved = false;
  for (GridItem& i : g.items) {
    const CssProperties& p = css(it(i.item).element);
    // 1. The area's width and height, and the item's alignments.
    const float w = grid_area_width(g, i.column, i.column_span);
    const float h = grid_area_height(g, i.row, i.row_span);
    const uint8_t v = i.align, j = i.justify;
    const bool auto_margins = it(i.item).auto_margins;
    const bool top_auto = auto_margins && p.margins.top.is_predefined();
    const bool bottom_auto = auto_margins && p.margins.bottom.is_predefined();
    // 2. Stretch to the area's height (not with an auto margin in the block axis, nor under
    // normal alignment when an aspect ratio gives the height); a percentage height resolves
    // against the area now that the rows are sized. The stretched height is definite: content
    // whose percentages read it is laid out again even where the height stays.
    // An auto width that an aspect ratio gives may read the area's height, known now.
    bool resized = false;
    if (i.ratio && p.width.is_predefined() && p.width.predef() == 0) {
      const float width = grid_item_width(p, it(i.item), i, w, h, j, v);
      resized = !len_eq(width, i.used_width);
      i.used_width = width;
    }
    const bool explicit_stretch = static_cast<FlexAlignItems>(v) == FlexAlignItems::Stretch;
    // Under an aspect ratio that gives a set width's height, which the content exceeds (an
    // automatic minimum), rows that this content sized to its own height leave the item as it
    // is: the content's percentages keep the ratio's height as their base.
    auto content_holds = [&] {
      if (!(i.ratio && explicit_stretch && !p.width.is_predefined() &&
            p.min_height.is_predefined() && !i.fixed_area_height &&
            !scroll_container(p, it(i.item)) && len_eq(h, i.rendered_height)))
        return false;
      return content_exceeds_ratio_height(i.item);
    };
    auto stretch = [&] {
      return v <= 2 && p.height.is_predefined() && !top_auto && !bottom_auto &&
             !(i.ratio && !explicit_stretch) && !content_holds();
    };
    if ((!len_eq(h, i.rendered_height) || !it(i.item).auto_height_unread) && stretch()) {
      const RenderItem& r = it(i.item);
      const bool bb = p.box_sizing == BoxSizing::BorderBox;
      const float pv = r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom;
      // The stretched height, held to the item's limits, which resolve against the area.
      float content = h - (r.margins.top + r.margins.bottom + pv);
      if (!p.max_height.is_predefined())
        content = std::min(content, resolve_length(p.max_height, h) - (bb ? pv : 0));
      if (!p.min_height.is_predefined())
        content = std::max(content, resolve_length(p.min_height, h) - (bb ? pv : 0));
      ContainingBlockContext c = narrowed_context(context, i.used_width);
      c.height.value = std::max(content, 0.0f) + (bb ? pv : 0);
      c.size_mode = kExactWidth | kExactHeight | kNoWidthLimits | table_fit_mode(p, r, j);
      if (it(i.item).percentage_outlines) c.outline_base = w;
      render_placed(i.item, c, fmt, 0, 0);
    } else if (resized || reads_area_height(it(i.item), p)) {
      ContainingBlockContext c = narrowed_context(context, i.used_width);
      c.size_mode = kExactWidth | kNoWidthLimits | table_fit_mode(p, it(i.item), j);
      if (it(i.item).percentage_outlines) c.outline_base = w;
      c.height = {h, LengthKind::Absolute};
      render_placed(i.item, c, fmt, 0, 0);
      baselines_moved = baselines_moved || i.baseline_aligned;
    }
  }
  // A baseline-aligned item laid out again in its area (its height a percentage of the area's)
  // has its baseline where that layout puts it: each row's shared baseline is found again.
  if (baselines_moved) grid_share_row_baselines(g);
  for (GridItem& i : g.items) {
    const CssProperties& p = css(it(i.item).element);
    const float w = grid_area_width(g, i.column, i.column_span);
    const float h = grid_area_height(g, i.row, i.row_span);
    const uint8_t v = i.align, j = i.justify;
    const bool auto_margins = it(i.item).auto_margins;
    const bool top_auto = auto_margins && p.margins.top.is_predefined();
    const bool bottom_auto = auto_margins && p.margins.bottom.is_predefined();
    // 3. Auto margins take the free space of each axis, else the alignment places the box.
    RenderItem& r = it(i.item);
    float dx = 0, dy = 0;
    if (!share_auto_margins(auto_margins && p.margins.left.is_predefined(),
                            auto_margins && p.margins.right.is_predefined(),
                            w - margin_box_width(i.item), r.margins.left, r.margins.right))
      dx = offset(j, w, margin_box_width(i.item));
    if (!share_auto_margins(top_auto, bottom_auto, h - margin_box_height(i.item), r.margins.top,
                            r.margins.bottom))
      dy = static_cast<FlexAlignItems>(v) == FlexAlignItems::Baseline
               ? i.baseline_shift
               : offset(v, h, margin_box_height(i.item));
    // 4. The position, shifted by a relative offset against the area.
    r.pos.x = g.column_lines[i.column] + dx + r.margins.left + r.borders.left + r.padding.left;
    r.pos.y = g.row_lines[i.row] + dy + r.margins.top + r.borders.top + r.padding.top;
    if (i.relative) {
      ContainingBlockContext area;
      area.width = area.content_width = {w, LengthKind::Absolute};
      area.height = {h, LengthKind::Absolute};
      apply_relative_shift(i.item, area);
    }
  }
}

Position Layout::grid_positioned_area(RenderItemId grid, RenderItemId box) {
  const RenderItem& c = it(grid);
  const GridRecord& g = records(grid).grid;
  const CssProperties& p = css(it(box).element);
  // One axis, in the padding box: a line the placement names that the grid has (no implicit
  // line is made for a positioned box), else the padding edge. An end line is the end of the
  // track before it, short of the gap.
  auto axis = [](const GridPlacement& placement, int32_t explicit_count, int32_t shift,
                 const std::vector<GridTrack>& tracks, const std::vector<float>& lines,
                 float before, float content, float after) {
    constexpr int64_t kAuto = -1;
    const int64_t a = explicit_count;
    // Implicit tracks before the explicit grid shift its lines.
    auto index = [a, shift](int64_t n) { return (n > 0 ? n - 1 : a + 1 + n) + shift; };
    int64_t start = kAuto, end = kAuto;
    const int64_t span = placement.span;
    if (placement.start != 0 && placement.end != 0) {
      start = index(placement.start);
      end = index(placement.end);
      if (start == end) ++end;
      if (start > end) std::swap(start, end);
    } else if (placement.start != 0) {
      start = index(placement.start);
      if (span > 0) end = start + span;
    } else if (placement.end != 0) {
      end = index(placement.end);
      if (span > 0) start = end - span;
    }
    const int64_t last = static_cast<int64_t>(tracks.size());
    const bool known = lines.size() == tracks.size() + 1;
    float from = -before, to = content + after;
    if (known && start >= 0 && start <= last) from = lines[static_cast<size_t>(start)];
    if (known && end >= 0 && end <= last) {
      const auto e = static_cast<size_t>(end);
      to = e == 0 ? lines[0] : lines[e - 1] + tracks[e - 1].base;
    }
    return std::pair<float, float>{from + before, std::max(to - from, 0.0f)};
  };
  const auto [x, width] = axis(p.grid_column, g.column_count, g.column_shift, g.columns, g.column_lines,
                               c.padding.left, c.pos.width, c.padding.right);
  const auto [y, height] = axis(p.grid_row, g.explicit_row_count, g.row_shift, g.rows, g.row_lines,
                                c.padding.top, c.pos.height, c.padding.bottom);
  return {x, y, width, height};
}

std::optional<float> Layout::grid_container_baseline(RenderItemId id, bool first) {
  const RenderItem& r = it(id);
  if (!r.records) return std::nullopt;
  // The first item in grid order (row by row, a cell's items in their order) gives the first
  // baseline, the last the last one.
  const GridItem* pick = nullptr;
  for (const GridItem& i : r.records->grid.items) {
    if (!st.tree.alive(i.item) || i.row < 0 || i.column < 0) continue;
    if (!pick) {
      pick = &i;
    } else if (first) {
      if (i.row < pick->row || (i.row == pick->row && i.column < pick->column)) pick = &i;
    } else {
      const int64_t end = int64_t{i.row} + i.row_span, pick_end = int64_t{pick->row} + pick->row_span;
      const int64_t right = int64_t{i.column} + i.column_span;
      const int64_t pick_right = int64_t{pick->column} + pick->column_span;
      if (end > pick_end || (end == pick_end && right >= pick_right)) pick = &i;
    }
  }
  if (!pick) return std::nullopt;
  // An item of the first row sharing its first baseline gives that baseline instead.
  if (first) {
    const int32_t align_items = css(r.element).align_items;
    const GridItem* aligned = nullptr;
    for (const GridItem& i : r.records->grid.items) {
      if (!st.tree.alive(i.item) || i.row != pick->row || i.column < 0 || !i.baseline_aligned)
        continue;
      const CssProperties& p = css(it(i.item).element);
      const int32_t a = p.align_self != 0 ? p.align_self : align_items;
      if (static_cast<FlexAlignItems>(low_byte(a)) != FlexAlignItems::Baseline ||
          (a & kLastBaselineFlag) != 0)
        continue;
      if (!aligned || i.column < aligned->column) aligned = &i;
    }
    if (aligned) pick = aligned;
  }
  // Where the item was placed: a relative offset (against its area) does not move the baseline.
  float shifted = 0;
  const CssProperties& ip = css(it(pick->item).element);
  if (ip.position == ElementPosition::Relative) {
    const GridRecord& g = r.records->grid;
    const size_t last = static_cast<size_t>(pick->row) + static_cast<size_t>(pick->row_span) - 1;
    const size_t right = static_cast<size_t>(pick->column) + static_cast<size_t>(pick->column_span);
    if (last < g.rows.size() && last < g.row_lines.size() && right <= g.columns.size() &&
        right <= g.column_lines.size()) {
      ContainingBlockContext area;
      area.width = area.content_width = {grid_area_width(g, pick->column, pick->column_span),
                                         LengthKind::Absolute};
      area.height = {g.row_lines[last] + g.rows[last].base - g.row_lines[pick->row],
                     LengthKind::Absolute};
      shifted = relative_offset(ip, area).second;
    }
  }
  const RenderItem& k = it(pick->item);
  const float item_top = k.pos.y - shifted - k.margins.top - k.padding.top - k.borders.top;
  return r.margins.top + r.padding.top + r.borders.top + item_top + item_baseline(pick->item, first);
}

Widths Layout::grid_render_content(RenderItemId id, const ContainingBlockContext& context,
                                   FormattingContext* fmt) {
  // The record is reused from render to render; it is moved out while the steps run so that
  // renders of the items (which may grow the arena) never see it through a stale reference.
  GridRecord g = std::move(records(id).grid);
  // 1. Build the grid record.
  grid_new(id, context, g);
  // 2. The working context: an auto height counts as 0.
  ContainingBlockContext working = context;
  if (working.height.is(LengthKind::Auto)) working.height.value = 0;
  // 3-5. Collect and place the items, and take their width contributions.
  grid_collect_items(id, g, context, fmt);
  grid_place_items(id, g);
  grid_item_contributions(g, working, fmt);
  // 6. Size the columns.
  Widths widths = grid_size_columns(id, g);
  // 7-9. Render the items in their columns, size the rows and position the items.
  grid_render_items(id, g, working, fmt);
  // Where an aspect ratio may turn the rows into widths, the columns take the rows an auto
  // height gives before its percentage and flexible rows are sized again in that height.
  g.defer_height_rows = g.ratio_items;
  g.height_rows_deferred = false;
  grid_size_rows(id, g);
  g.defer_height_rows = false;
  g.rows_sized = true;
  // An item whose aspect ratio turns the height of its rows into its width (an auto or
  // percentage width, and an auto height stretched or normally aligned in the rows or a
  // percentage height of them) contributes that width: the columns are sized once more with
  // it, the items rendered in them as while the rows were unknown and the rows sized again,
  // which the items are placed in; the grid keeps the height of the first rows.
  auto grid_height = [&g] {
    // Without rows the one line may stand past the start (align-content), no content there.
    return g.used_height >= 0 ? g.used_height : g.rows.empty() ? 0 : g.row_lines.back();
  };
  // Whether every such item is in rows of fixed sizes (or in flexible rows sharing a definite
  // height), which the grid's own widths then take
  // (rows sized by the content depend on the columns the layout stretched).
  bool fixed_rows = true;
  // Whether such an item is in columns its items size.
  bool content_columns = false;
  auto ratio_contributions = [&]() {
    if (!g.ratio_items) return false;
    const int32_t align_items = css(it(id).element).align_items;
    const GridTracks& tracks = *css(it(id).element).grid_tracks;
    bool any = false;
    for (GridItem& i : g.items) {
      const CssProperties& p = css(it(i.item).element);
      const RenderItem& r = it(i.item);
      const bool auto_width = p.width.is_predefined() && p.width.predef() == 0;
      // A percentage height resolves against the rows now that they are sized, whatever the
      // alignment; an auto height fills them only where the item is stretched in them.
      const bool fills = p.height.is_predefined() &&
                         stretch_alignment(low_byte(p.align_self != 0 ? p.align_self : align_items)) &&
                         !(r.auto_margins &&
                           (p.margins.top.is_predefined() || p.margins.bottom.is_predefined()));
      // So do percentage limits of a set height.
      const bool percentage_height =
          percentage_like(p.height) ||
          (!p.height.is_predefined() &&
           (percentage_like(p.max_height) || percentage_like(p.min_height)));
      // Percentage limits of an auto height that does not fill the rows hold the content's
      // widths through the ratio.
      const bool held_limits = !fills && p.height.is_predefined() &&
                               (percentage_like(p.max_height) || percentage_like(p.min_height));
      if (!(p.aspect_ratio > 0) || !(auto_width || percentage_like(p.width)) ||
          !(fills || percentage_height || held_limits))
        continue;
      // While the columns are sized the rows are open; flexible rows alone, in a grid of a
      // definite height, share that height out by their factors whatever the columns are.
      float area = grid_area_height(g, i.row, i.row_span);
      bool bounded = false;
      if (g.has_definite_height) {
        if (const std::optional<float> share = flexible_share(tracks, g, i.row, i.row_span)) {
          area = *share;
          bounded = true;
        }
      }
      // Percentages of the area's width in its margins and padding count as 0 here, as in the
      // other contributions (the columns are what they resolve against).
      const BoxGeometry o = r.percentage_outlines
                                ? fixed_outlines(p, r)
                                : BoxGeometry{{}, r.margins, r.padding, r.borders};
      if (held_limits) {
        if (area < 0) continue;
        auto limited = [&](float content) {
          content = ratio_held_width(p, o, content, area);
          return fixed_width_limits(p, o, content);
        };
        const float outlines = o.margins.left + o.margins.right + o.padding.left +
                               o.padding.right + o.borders.left + o.borders.right;
        fixed_rows = fixed_rows && fixed_rows_height(tracks, g, i.row, i.row_span) >= 0;
        i.max_content_width = limited(i.content_max) + outlines;
        i.min_content_width = limited(i.content_min) + outlines;
        if (i.min_width_auto)
          i.minimum_contribution = scroll_container(p, r) ? outlines : i.min_content_width;
        content_columns = content_columns || content_sized_columns(g, i);
        any = true;
        continue;
      }
      const std::optional<float> width = ratio_width_from_height(p, o, area, true);
      if (!width) continue;
      fixed_rows = fixed_rows && (bounded || fixed_rows_height(tracks, g, i.row, i.row_span) >= 0);
      const float ph = o.padding.left + o.padding.right + o.borders.left + o.borders.right;
      const float outlines = o.margins.left + o.margins.right + ph;
      // A scroll container's automatic minimum is none; another item's is its content's
      // minimum, which the width the ratio gives does not go below.
      const bool scrolls = scroll_container(p, r);
      float content = *width;
      if (!scrolls && i.min_width_auto) {
        // (Where the measured minimum is the width a set height gives, the content asks for
        // no more.)
        const std::optional<float> set = ratio_width_from_height(p, r, -1, false);
        content = std::max(content, set && len_eq(*set, i.content_min) ? 0.0f : i.content_min);
      }
      content = fixed_width_limits(p, o, content);
      // The minimum contribution is the content's only for an automatic minimum: a set
      // min-width keeps its own (taken with the contributions), and a scroll container's
      // columns need not hold the width at all.
      i.min_content_width = i.max_content_width = content + outlines;
      if (i.min_width_auto) i.minimum_contribution = scrolls ? outlines : content + outlines;
      content_columns = content_columns || content_sized_columns(g, i);
      any = true;
    }
    return any;
  };
  float height = -1;
  if (ratio_contributions()) {
    std::vector<float> lines = g.column_lines, sizes;
    sizes.reserve(g.columns.size());
    for (GridTrack& t : g.columns) {
      sizes.push_back(t.base);
      t.max_content = t.min_content = 0;
    }
    const Widths again = grid_size_columns(id, g);
    if (fixed_rows) widths = again;
    // (Distributed space may keep a line where its column grew.)
    bool moved = false;
    for (size_t n = 0; n < lines.size() && !moved; ++n) moved = !len_eq(lines[n], g.column_lines[n]);
    for (size_t n = 0; n < sizes.size() && !moved; ++n) moved = !len_eq(sizes[n], g.columns[n].base);
    // The rows are sized again in the grid's height that the first rows gave (held to its
    // limits), which is definite now: where the columns moved, and where columns its items size
    // took such an item's width and the limits held that height (the rows then share it).
    const bool auto_height = !g.has_definite_height;
    const float first = grid_height();
    float held = std::max(first, g.min_height);
    if (g.max_height >= 0) held = std::max(std::min(held, g.max_height), g.min_height);
    if (moved || (content_columns && auto_height && !len_eq(held, first))) {
      height = first;
      // (Rows left as auto rows are sized in that height now, a percentage gap too.)
      if (g.height_rows_deferred) {
        height = held;
        const CssLength& gap = css(it(id).element).row_gap;
        if (percentage_like(gap)) g.row_gap = layout_unit(resolve_length(gap, held));
      }
      g.height_rows_deferred = false;
      g.rows_sized = false;
      if (moved) grid_render_items(id, g, working, fmt);
      g.used_height = -1;
      if (auto_height) {
        g.has_definite_height = true;
        g.definite_height = held;
      }
      grid_size_rows(id, g);
      g.has_definite_height = !auto_height;
      g.rows_sized = true;
    }
  }
  if (g.height_rows_deferred) {
    g.used_height = -1;
    grid_size_rows(id, g);
  }
  grid_position_items(id, g, context, fmt);
  // 10. The height is the last row line (of the first rows); store the record.
  it(id).pos.height = height >= 0 ? height : grid_height();
  const float available = g.available_width;
  records(id).grid = std::move(g);
  // 12. The preferred and minimum widths. Laid out narrower than its max-content width in a
  // table cell (whose widths are those of its content laid out at the narrowest and at an open
  // width), an auto-width grid asks for that width, and at least its minimum. One of a
  // percentage width, which counts as auto in the cell's widths, asks for its minimum at the
  // narrowest (its percentage of no width) and for its max-content width at any other.
  const CssLength& own = css(it(id).element).width;
  RenderItemId parent{};
  // Blocks between the cell and an auto-width grid pass its widths on as they are (one of a
  // percentage width in such a block asks for its max-content width).
  const bool auto_width = own.is_predefined() && own.predef() == 0;
  auto in_cell = [&] {
    for (RenderItemId at = id; live_parent(at, parent); at = parent) {
      const StyleDisplay d = css(it(parent).element).display;
      if (d == StyleDisplay::TableCell) return true;
      if (!auto_width || d != StyleDisplay::Block ||
          it(parent).kind != RenderItemKind::BlockContext)
        return false;
    }
    return false;
  };
  if ((auto_width || (percentage_like(own) && !len_gt(available, 0))) &&
      !(context.size_mode & kContentSize) &&
      len_lt(available, widths.preferred) && in_cell())
    return {len_max(available, widths.minimum), widths.minimum};
  return widths;
}

}  // namespace vellum::layout
