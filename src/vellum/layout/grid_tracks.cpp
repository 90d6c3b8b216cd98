// Grid track sizing: a simplified form of the CSS grid track sizing algorithm. Columns take their
// minimum from fixed lengths and single-span content, grow towards their limits in at most 8
// even passes, give fr columns their share in at most 16 passes and stretch auto columns into
// what is left; rows size from the items' rendered heights, with fr rows only under a definite
// height.
#include <algorithm>

#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

using K = TrackBreadthKind;

float raise(float a, float b) { return len_gt(b, a) ? b : a; }

// Flexible tracks: the leftover per fr, flagging tracks whose base exceeds their share.
// `fixed` is the room less the gaps and the bases of the tracks that are not flexible.
void size_flexible(std::vector<GridTrack>& tracks, float fixed) {
  std::vector<size_t> flex;
  for (size_t n = 0; n < tracks.size(); ++n)
    if (!tracks[n].collapsed && tracks[n].max_kind == K::Flex) flex.push_back(n);
  if (flex.empty()) return;
  std::vector<bool> flagged(flex.size(), false);
  float leftover = 0;
  for (int pass = 0; pass < 16; ++pass) {
    leftover = fixed;
    float total = 0;
    for (size_t k = 0; k < flex.size(); ++k) {
      if (flagged[k]) leftover -= tracks[flex[k]].base;
      else total += tracks[flex[k]].fr;
    }
    if (total > 1) leftover = leftover / total;
    bool any = false;
    for (size_t k = 0; k < flex.size(); ++k)
      if (!flagged[k] && len_gt(tracks[flex[k]].base, tracks[flex[k]].fr * leftover)) {
        flagged[k] = true;
        any = true;
      }
    if (!any) break;
  }
  for (size_t k = 0; k < flex.size(); ++k)
    if (!flagged[k]) tracks[flex[k]].base = raise(tracks[flex[k]].base, tracks[flex[k]].fr * leftover);
}

}  // namespace

Widths Layout::grid_size_columns(RenderItemId id, GridRecord& g) {
  const float w = g.available_width, gap = g.column_gap;
  std::vector<GridTrack>& cols = g.columns;
  const auto justify = css(it(id).element).justify_content;
  // 1. Initial sizes from the sizing functions.
  for (GridTrack& t : cols) {
    t.base = t.min_kind == K::Length ? resolve_length(t.min, w) : 0;
    t.limit = 0;
    if (t.max_kind == K::Length) t.limit = raise(t.base, resolve_length(t.max, w));
  }
  // 2. Single-span items.
  for (const GridItem& i : g.items) {
    if (i.column_span != 1) continue;
    GridTrack& t = cols[static_cast<size_t>(i.column)];
    t.max_content = raise(t.max_content, i.max_content_width);
    t.min_content = raise(t.min_content, i.min_content_width);
    if (t.min_kind == K::Auto || t.min_kind == K::MinContent)
      t.base = raise(t.base, i.min_content_width);
    else if (t.min_kind == K::MaxContent)
      t.base = raise(t.base, i.max_content_width);
    if (t.max_kind == K::Auto || t.max_kind == K::MaxContent)
      t.limit = raise(t.limit, i.max_content_width);
    else if (t.max_kind == K::MinContent)
      t.limit = raise(t.limit, i.min_content_width);
  }
  // 3. Spanning items raise the bases of their growable columns.
  for (const GridItem& i : g.items) {
    if (i.column_span == 1) continue;
    const size_t first = static_cast<size_t>(i.column), end = first + i.column_span;
    bool spans_flexible = false;
    for (size_t c = first; c < end; ++c)
      spans_flexible = spans_flexible || (cols[c].max_kind == K::Flex && !cols[c].collapsed);
    if (spans_flexible && i.min_width_auto) continue;
    size_t growable = 0;
    float sum = static_cast<float>(i.column_span - 1) * gap;
    auto grows = [&](const GridTrack& t) {
      return t.min_kind != K::Length && !t.collapsed && (!spans_flexible || t.max_kind == K::Flex);
    };
    for (size_t c = first; c < end; ++c) {
      sum += cols[c].base;
      if (grows(cols[c])) ++growable;
    }
    if (growable == 0 || !len_lt(sum, i.min_content_width)) continue;
    const float share = (i.min_content_width - sum) / static_cast<float>(growable);
    for (size_t c = first; c < end; ++c)
      if (grows(cols[c])) cols[c].base += share;
  }
  // 4. Collapsed columns take no room; the others' limits reach at least their bases.
  size_t open = 0;
  for (GridTrack& t : cols) {
    if (t.collapsed) {
      t.base = t.limit = 0;
    } else {
      t.limit = raise(t.limit, t.base);
      ++open;
    }
  }
  // 5. The gaps between the columns that remain.
  const float gaps = open >= 2 ? gap * static_cast<float>(open - 1) : 0;
  auto bases = [&] {
    float s = 0;
    for (const GridTrack& t : cols) s += t.base;
    return s;
  };
  // 6. Growing to the limits.
  for (int pass = 0; pass < 8; ++pass) {
    const float free = w - (bases() + gaps);
    if (!len_gt(free, 0.5f)) break;
    size_t candidates = 0;
    for (const GridTrack& t : cols)
      if (!t.collapsed && t.max_kind != K::Flex && len_lt(t.base, t.limit)) ++candidates;
    if (candidates == 0) break;
    const float share = free / static_cast<float>(candidates);
    for (GridTrack& t : cols)
      if (!t.collapsed && t.max_kind != K::Flex && len_lt(t.base, t.limit))
        t.base = len_lt(t.base + share, t.limit) ? t.base + share : t.limit;
  }
  // 7. Flexible columns.
  bool any_flex = false;
  float fixed = w - gaps;
  for (const GridTrack& t : cols) {
    if (t.collapsed) continue;
    if (t.max_kind == K::Flex) any_flex = true;
    else fixed -= t.base;
  }
  if (any_flex) {
    size_flexible(cols, fixed);
  } else if (justify == FlexJustifyContent::Normal || justify == FlexJustifyContent::FlexStart ||
             justify == FlexJustifyContent::Stretch) {
    // 8. Stretching auto columns.
    const float free = w - (bases() + gaps);
    size_t autos = 0;
    for (const GridTrack& t : cols)
      if (!t.collapsed && t.max_kind == K::Auto) ++autos;
    if (len_gt(free, 0) && autos > 0)
      for (GridTrack& t : cols)
        if (!t.collapsed && t.max_kind == K::Auto) t.base += free / static_cast<float>(autos);
  }
  // 9. Column lines.
  const float free = w - (bases() + gaps);
  float offset = 0, between = 0;
  if (open > 0 && !len_lt(free, 0) && !len_zero(free)) {
    const float i = static_cast<float>(open);
    switch (justify) {
      case FlexJustifyContent::FlexEnd:
      case FlexJustifyContent::End:
      case FlexJustifyContent::Right: offset = free; break;
      case FlexJustifyContent::Center: offset = free / 2; break;
      case FlexJustifyContent::SpaceBetween: between = open >= 2 ? free / (i - 1) : 0; break;
      case FlexJustifyContent::SpaceAround:
        between = free / i;
        offset = between / 2;
        break;
      case FlexJustifyContent::SpaceEvenly: offset = between = free / (i + 1); break;
      default: break;
    }
  }
  g.column_lines.clear();
  float x = offset;
  bool seen = false;
  for (const GridTrack& t : cols) {
    if (!t.collapsed && seen) x += gap + between;
    g.column_lines.push_back(x);
    if (!t.collapsed) seen = true;
    x += t.base;
  }
  g.column_lines.push_back(x);
  // 10. The container's widths.
  float preferred = 0, minimum = 0;
  for (const GridTrack& t : cols) {
    if (t.collapsed) continue;
    const float l = t.min_kind == K::Length ? resolve_length(t.min, w) : 0;
    const float m = t.max_kind == K::Length ? resolve_length(t.max, w) : t.max_content;
    preferred += std::max(l, m);
    minimum += std::max(l, t.min_content);
  }
  if (open > 1) {
    preferred += gaps;
    minimum += gaps;
  }
  return {preferred, minimum};
}

void Layout::grid_size_rows(RenderItemId id, GridRecord& g) {
  const CssProperties& p = css(it(id).element);
  const GridTracks& tracks = *p.grid_tracks;
  const float h = g.definite_height, gap = g.row_gap;
  std::vector<GridTrack>& rows = g.rows;
  const size_t b = static_cast<size_t>(g.explicit_row_count);
  const std::vector<TrackSize>& auto_rows = tracks.auto_rows.tracks;
  // 1-2. Each row's sizing functions and initial base.
  for (size_t n = 0; n < rows.size(); ++n) {
    GridTrack& t = rows[n];
    const TrackSize* s = n < b ? &tracks.rows.tracks[n]
                         : auto_rows.empty() ? nullptr
                                             : &auto_rows[(n - b) % auto_rows.size()];
    if (s) {
      t.min = s->min;
      t.max = s->max;
      t.fr = s->fr;
      t.min_kind = s->min_kind;
      t.max_kind = s->max_kind;
    }
    t.base = t.min_kind == K::Length ? resolve_length(t.min, h) : 0;
    if (t.max_kind == K::Length) t.base = raise(t.base, resolve_length(t.max, h));
  }
  // 3. Single-span items raise their row's base.
  for (const GridItem& i : g.items) {
    if (i.row_span != 1) continue;
    GridTrack& t = rows[static_cast<size_t>(i.row)];
    if (t.max_kind != K::Length) t.base = raise(t.base, i.rendered_height);
  }
  // 4. Spanning items spread what their rows lack.
  for (const GridItem& i : g.items) {
    if (i.row_span == 1) continue;
    const size_t first = static_cast<size_t>(i.row), end = first + i.row_span;
    float sum = static_cast<float>(i.row_span - 1) * gap;
    size_t k = 0;
    for (size_t r = first; r < end; ++r) {
      sum += rows[r].base;
      if (rows[r].max_kind != K::Length) ++k;
    }
    if (!len_gt(i.rendered_height, sum)) continue;
    const float extra = i.rendered_height - sum;
    if (k == 0) {
      rows[end - 1].base += extra;
    } else {
      for (size_t r = first; r < end; ++r)
        if (rows[r].max_kind != K::Length) rows[r].base += extra / static_cast<float>(k);
    }
  }
  const float gaps = rows.empty() ? 0 : gap * static_cast<float>(rows.size() - 1);
  // 5. Flexible rows share the definite height.
  if (g.has_definite_height && !rows.empty()) {
    float fixed = h - gaps;
    for (const GridTrack& t : rows)
      if (t.max_kind != K::Flex) fixed -= t.base;
    size_flexible(rows, fixed);
  }
  // 6. Free space by align-content.
  float offset = 0, spacing = 0;
  if (g.has_definite_height && !rows.empty()) {
    float sum = gaps;
    for (const GridTrack& t : rows) sum += t.base;
    const float free = h - sum;
    if (free >= kTolerance) {
      const float n = static_cast<float>(rows.size());
      switch (p.align_content) {
        case FlexAlignContent::Stretch: {
          size_t autos = 0;
          for (const GridTrack& t : rows) autos += t.max_kind == K::Auto ? 1 : 0;
          if (autos > 0)
            for (GridTrack& t : rows)
              if (t.max_kind == K::Auto) t.base += free / static_cast<float>(autos);
          break;
        }
        case FlexAlignContent::Center: offset = free / 2; break;
        case FlexAlignContent::SpaceBetween: spacing = rows.size() >= 2 ? free / (n - 1) : 0; break;
        case FlexAlignContent::SpaceAround:
          spacing = free / n;
          offset = spacing / 2;
          break;
        case FlexAlignContent::FlexEnd:
        case FlexAlignContent::End: offset = free; break;
        default: break;
      }
    }
  }
  g.row_offset = offset;
  g.row_spacing = spacing;
  // 7. The row lines.
  g.row_lines.clear();
  float y = offset;
  for (const GridTrack& t : rows) {
    g.row_lines.push_back(y);
    y += t.base + gap + spacing;
  }
  g.row_lines.push_back(rows.empty() ? 0 : y - gap - spacing);
}

}  // namespace vellum::layout
