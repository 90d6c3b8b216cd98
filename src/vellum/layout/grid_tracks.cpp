// Grid track sizing: a simplified form of the CSS grid track sizing algorithm. Columns take their
// minimum from fixed lengths and single-span content, grow towards their limits in at most 8
// even passes, give fr columns their share in at most 16 passes and stretch auto columns into
// what is left; rows size from the items' rendered heights, fr rows sharing a definite height
// or, under an auto height, taking the flex fraction of their items' heights (and a definite
// min-height they fall short of). Percentage tracks of an indefinite size count as auto.
#include <algorithm>
#include <tuple>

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

// An item's content-based minimum in one axis, held to the area that its tracks' fixed maxima
// (and the gaps between them) allow when every track it spans has one; `minimum` is the item's
// minimum contribution, `outlines` its margins, borders and padding in that axis.
float held_minimum(const std::vector<GridTrack>& tracks, int32_t first, int32_t span, float gap,
                   float base, float minimum, float outlines) {
  float area = gap * static_cast<float>(span - 1);
  for (size_t n = static_cast<size_t>(first); n < static_cast<size_t>(first) + span; ++n) {
    if (tracks[n].max_kind != K::Length) return minimum;
    area += resolve_length(tracks[n].max, base);
  }
  return std::min(minimum, std::max(area, outlines));
}

// The base a track sizes from; `intrinsic_base` when asked for, else `base`.
float base_of(const GridTrack& t, bool intrinsic) { return intrinsic ? t.intrinsic_base : t.base; }

// Find the size of an fr (CSS Grid): what `space` leaves per fr to the flexible tracks of
// [first, end) once the other tracks' bases are taken out; a flexible track whose base is more
// than its share is treated as inflexible and the share found again.
float find_fr_size(const std::vector<GridTrack>& tracks, size_t first, size_t end, float space,
                   bool intrinsic) {
  float fr = -1;  // no track is treated as inflexible in the first round
  for (int round = 0; round < 16; ++round) {
    float leftover = space, factors = 0;
    for (size_t n = first; n < end; ++n) {
      const GridTrack& t = tracks[n];
      if (t.collapsed) continue;
      const float b = base_of(t, intrinsic);
      if (t.max_kind == K::Flex && !(fr >= 0 && len_gt(b, t.fr * fr))) factors += t.fr;
      else leftover -= b;
    }
    const float next = leftover / (factors > 1 ? factors : 1);
    if (round > 0 && len_eq(next, fr)) return next;
    fr = next;
  }
  return fr;
}

// The flex fraction of flexible tracks in indefinite space (CSS Grid, "expand flexible tracks"):
// the largest of each flexible track's base per fr (its base when its factor is below 1) and,
// for each item crossing a flexible track, the size of an fr with its contribution as the
// space to fill. `span` gives an item's first track, its span and its contribution.
template <typename Items, typename Span>
float indefinite_flex_fraction(const std::vector<GridTrack>& tracks, const Items& items,
                               float gap, bool intrinsic, Span span) {
  float fraction = 0;
  for (const GridTrack& t : tracks)
    if (!t.collapsed && t.max_kind == K::Flex)
      fraction = std::max(fraction, base_of(t, intrinsic) / (t.fr > 1 ? t.fr : 1));
  for (const auto& i : items) {
    const auto [first, count, contribution] = span(i);
    if (count == 1) {
      // One track: its share is the contribution per fr (a base above it is counted above).
      const GridTrack& t = tracks[static_cast<size_t>(first)];
      if (!t.collapsed && t.max_kind == K::Flex)
        fraction = std::max(fraction, contribution / (t.fr > 1 ? t.fr : 1));
      continue;
    }
    const size_t end = static_cast<size_t>(first) + static_cast<size_t>(count);
    bool crosses = false;
    for (size_t n = static_cast<size_t>(first); n < end; ++n)
      crosses = crosses || (!tracks[n].collapsed && tracks[n].max_kind == K::Flex);
    if (!crosses) continue;
    const float space = contribution - gap * static_cast<float>(count - 1);
    fraction = std::max(fraction, find_fr_size(tracks, static_cast<size_t>(first), end, space,
                                               intrinsic));
  }
  return fraction;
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
    t.limit_set = t.max_kind == K::Length;
    if (t.max_kind == K::Length) t.limit = raise(t.base, resolve_length(t.max, w));
  }
  // Content-based minimums held to the fixed maxima of their columns.
  for (GridItem& i : g.items)
    if (i.content_minimum_width)
      i.minimum_contribution = held_minimum(cols, i.column, i.column_span, gap, w,
                                            i.minimum_contribution, i.outline_width);
  // 2. Single-span items.
  for (const GridItem& i : g.items) {
    if (i.column_span != 1) continue;
    GridTrack& t = cols[static_cast<size_t>(i.column)];
    t.max_content = raise(t.max_content, i.max_content_width);
    t.min_content = raise(t.min_content, i.min_content_width);
    if (t.min_kind == K::Auto)
      t.base = raise(t.base, i.minimum_contribution);
    else if (t.min_kind == K::MinContent)
      t.base = raise(t.base, i.min_content_width);
    else if (t.min_kind == K::MaxContent)
      t.base = raise(t.base, i.max_content_width);
    if (t.max_kind == K::Auto || t.max_kind == K::MaxContent)
      t.limit = raise(t.limit, i.max_content_width);
    else if (t.max_kind == K::MinContent)
      t.limit = raise(t.limit, i.min_content_width);
    t.limit_set = true;
  }
  // 3. Spanning items raise the bases of their growable columns.
  for (const GridItem& i : g.items) {
    if (i.column_span == 1) continue;
    const size_t first = static_cast<size_t>(i.column), end = first + i.column_span;
    bool spans_flexible = false;
    for (size_t c = first; c < end; ++c)
      spans_flexible = spans_flexible || (cols[c].max_kind == K::Flex && !cols[c].collapsed);
    // An auto-width item spanning a flexible column has no content-based minimum.
    if (spans_flexible && i.min_width_auto && !i.width_set) continue;
    size_t growable = 0;
    float sum = static_cast<float>(i.column_span - 1) * gap;
    auto grows = [&](const GridTrack& t) {
      return t.min_kind != K::Length && !t.collapsed && (!spans_flexible || t.max_kind == K::Flex);
    };
    for (size_t c = first; c < end; ++c) {
      sum += cols[c].base;
      if (grows(cols[c])) ++growable;
    }
    if (growable == 0 || !len_lt(sum, i.minimum_contribution)) continue;
    if (spans_flexible) {
      // The flexible columns take what is missing in proportion to their factors.
      float factors = 0;
      for (size_t c = first; c < end; ++c)
        if (grows(cols[c])) factors += cols[c].fr;
      const float extra = i.minimum_contribution - sum;
      for (size_t c = first; c < end; ++c)
        if (grows(cols[c]))
          cols[c].base += factors > 0 ? extra * cols[c].fr / factors
                                      : extra / static_cast<float>(growable);
      continue;
    }
    // The extra space goes in equal shares to the tracks below their growth limits (a track
    // that no single-span item sized has no limit), each up to its limit; what is left goes
    // to every growable track alike.
    float extra = i.minimum_contribution - sum;
    auto room = [](const GridTrack& t) {
      return t.limit_set ? std::max(t.limit - t.base, 0.0f) : kMaxPixels;
    };
    for (int pass = 0; pass < 8 && len_gt(extra, 0); ++pass) {
      size_t open = 0;
      for (size_t c = first; c < end; ++c)
        if (grows(cols[c]) && len_gt(room(cols[c]), 0)) ++open;
      if (open == 0) break;
      const float share = extra / static_cast<float>(open);
      for (size_t c = first; c < end; ++c) {
        if (!grows(cols[c]) || !len_gt(room(cols[c]), 0)) continue;
        const float add = std::min(share, room(cols[c]));
        cols[c].base += add;
        extra -= add;
      }
    }
    if (len_gt(extra, 0))
      for (size_t c = first; c < end; ++c)
        if (grows(cols[c])) cols[c].base += extra / static_cast<float>(growable);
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
  if (any_flex) size_flexible(cols, fixed);
  if (justify == FlexJustifyContent::Normal || justify == FlexJustifyContent::FlexStart ||
      justify == FlexJustifyContent::Stretch) {
    // 8. Stretching auto columns into what the flexible ones left (all of it when their
    // factors add up to 1 or more).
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
  if (open > 0 && len_lt(free, 0)) {
    // Columns that overflow are still centred or put at the end.
    switch (justify) {
      case FlexJustifyContent::FlexEnd:
      case FlexJustifyContent::End:
      case FlexJustifyContent::Right: offset = free; break;
      case FlexJustifyContent::Center: offset = free / 2; break;
      default: break;
    }
  } else if (open > 0 && !len_zero(free)) {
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
  // 10. The container's widths, as if its width were indefinite: a percentage track counts as
  // auto, and flexible tracks take the flex fraction of the max-content size (none under a
  // min-content constraint).
  // A flexible column with a fixed minimum starts at that minimum, whatever its items ask.
  for (GridTrack& t : cols) {
    const bool fixed_min = t.min_kind == K::Length && !percentage_like(t.min);
    const float l = fixed_min ? resolve_length(t.min, w) : 0.0f;
    t.intrinsic_base = fixed_min && t.max_kind == K::Flex ? l : std::max(l, t.min_content);
  }
  // A percentage gap counts as 0, as the tracks' percentages do.
  const bool counted_gaps = !percentage_like(css(it(id).element).column_gap);
  const float fraction = indefinite_flex_fraction(
      cols, g.items, counted_gaps ? gap : 0, true, [](const GridItem& i) {
        return std::tuple<int32_t, int32_t, float>{i.column, i.column_span, i.max_content_width};
      });
  // Each column's share of the preferred and minimum widths.
  const size_t n = cols.size();
  std::vector<float> wide(n, 0), narrow(n, 0);
  std::vector<bool> grows(n, false);
  for (size_t k = 0; k < n; ++k) {
    const GridTrack& t = cols[k];
    if (t.collapsed) continue;
    const bool fixed_min = t.min_kind == K::Length && !percentage_like(t.min);
    const float l = fixed_min ? resolve_length(t.min, w) : 0;
    if (t.max_kind == K::Flex) {
      wide[k] = std::max(t.intrinsic_base, fraction * t.fr);
      narrow[k] = t.intrinsic_base;
      continue;
    }
    const bool fixed_max = t.max_kind == K::Length && !percentage_like(t.max);
    wide[k] = std::max(l, fixed_max ? resolve_length(t.max, w) : t.max_content);
    narrow[k] = std::max(l, t.min_content);
    grows[k] = !fixed_max;
  }
  // Items spanning several columns and no flexible one share what their columns lack among
  // the columns whose maximum is not fixed, in equal parts.
  for (const GridItem& i : g.items) {
    if (i.column_span == 1) continue;
    const size_t first = static_cast<size_t>(i.column), end = first + i.column_span;
    size_t growable = 0;
    bool flexible = false;
    float have_wide = 0, have_narrow = 0;
    for (size_t k = first; k < end; ++k) {
      flexible = flexible || (!cols[k].collapsed && cols[k].max_kind == K::Flex);
      growable += grows[k] ? 1 : 0;
      have_wide += wide[k];
      have_narrow += narrow[k];
    }
    if (flexible || growable == 0) continue;
    const float within = counted_gaps ? gap * static_cast<float>(i.column_span - 1) : 0;
    const float more_wide = i.max_content_width - within - have_wide;
    const float more_narrow = i.min_content_width - within - have_narrow;
    for (size_t k = first; k < end; ++k) {
      if (!grows[k]) continue;
      if (len_gt(more_wide, 0)) wide[k] += more_wide / static_cast<float>(growable);
      if (len_gt(more_narrow, 0)) narrow[k] += more_narrow / static_cast<float>(growable);
    }
  }
  float preferred = 0, minimum = 0;
  for (size_t k = 0; k < n; ++k) {
    preferred += wide[k];
    minimum += narrow[k];
  }
  if (open > 1 && counted_gaps) {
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
  bool percentage_rows = false;
  // 1-2. Each row's sizing functions and initial base.
  for (size_t n = 0; n < rows.size(); ++n) {
    GridTrack& t = rows[n];
    // Implicit rows before the explicit ones take grid-auto-rows backwards, those after it
    // forwards.
    const int64_t position = static_cast<int64_t>(n) - g.row_shift;
    const int64_t m = static_cast<int64_t>(auto_rows.size());
    const TrackSize* s =
        position >= 0 && position < static_cast<int64_t>(b) ? &tracks.rows.tracks[position]
        : m == 0                                            ? nullptr
        : position < 0 ? &auto_rows[static_cast<size_t>(((position % m) + m) % m)]
                       : &auto_rows[static_cast<size_t>((position - static_cast<int64_t>(b)) % m)];
    if (s) {
      t.min = s->min;
      t.max = s->max;
      t.fr = s->fr;
      t.min_kind = s->min_kind;
      t.max_kind = s->max_kind;
    }
    // A percentage of an indefinite height is auto.
    if (!g.has_definite_height) {
      if (t.min_kind == K::Length && percentage_like(t.min)) {
        t.min_kind = K::Auto;
        percentage_rows = true;
      }
      if (t.max_kind == K::Length && percentage_like(t.max)) {
        t.max_kind = K::Auto;
        percentage_rows = true;
      }
    }
    // A fixed minimum gives the base, a fixed maximum the growth limit; a content-sized
    // minimum or maximum starts at 0 and takes the items' heights.
    t.base = t.min_kind == K::Length ? resolve_length(t.min, h) : 0;
    t.limit = t.max_kind == K::Length ? raise(t.base, resolve_length(t.max, h)) : t.base;
  }
  // Content-based minimums held to the fixed maxima of their rows.
  for (GridItem& i : g.items)
    if (i.content_minimum_height)
      i.minimum_height = held_minimum(rows, i.row, i.row_span, gap, h, i.minimum_height,
                                      i.outline_height);
  auto intrinsic_min = [](const GridTrack& t) { return t.min_kind != K::Length; };
  auto intrinsic_max = [](const GridTrack& t) {
    return t.max_kind != K::Length && t.max_kind != K::Flex;
  };
  // 3. Single-span items raise the base of a row with a content-sized minimum and the limit of
  // one with a content-sized maximum.
  for (const GridItem& i : g.items) {
    if (i.row_span != 1) continue;
    GridTrack& t = rows[static_cast<size_t>(i.row)];
    if (intrinsic_min(t))
      t.base = raise(t.base, t.min_kind == K::Auto ? i.minimum_height : i.rendered_height);
    if (intrinsic_max(t)) t.limit = raise(t.limit, i.rendered_height);
    t.limit = raise(t.limit, t.base);
  }
  // 4. Spanning items spread what their rows lack: an item crossing a flexible row over its
  // flexible rows, another over the bases of its rows with a content-sized minimum, then over
  // the limits of those with a content-sized maximum.
  for (const GridItem& i : g.items) {
    if (i.row_span == 1) continue;
    const size_t first = static_cast<size_t>(i.row), end = first + i.row_span;
    bool crosses_flexible = false;
    for (size_t r = first; r < end; ++r) crosses_flexible = crosses_flexible || rows[r].max_kind == K::Flex;
    const float gaps_within = static_cast<float>(i.row_span - 1) * gap;
    auto spread = [&](auto grows, bool limits) {
      float sum = gaps_within;
      size_t k = 0;
      for (size_t r = first; r < end; ++r) {
        sum += limits ? rows[r].limit : rows[r].base;
        if (grows(rows[r])) ++k;
      }
      const float want = limits ? i.rendered_height : i.minimum_height;
      if (k == 0 || !len_gt(want, sum)) return;
      const float extra = (want - sum) / static_cast<float>(k);
      for (size_t r = first; r < end; ++r) {
        if (!grows(rows[r])) continue;
        if (limits) rows[r].limit += extra;
        else rows[r].base += extra;
      }
    };
    if (crosses_flexible) {
      // Over the flexible rows in proportion to their factors (evenly when all are 0).
      float sum = gaps_within, factors = 0;
      size_t k = 0;
      for (size_t r = first; r < end; ++r) {
        sum += rows[r].base;
        if (rows[r].max_kind == K::Flex && intrinsic_min(rows[r])) {
          factors += rows[r].fr;
          ++k;
        }
      }
      if (k > 0 && len_gt(i.rendered_height, sum)) {
        const float extra = i.rendered_height - sum;
        for (size_t r = first; r < end; ++r)
          if (rows[r].max_kind == K::Flex && intrinsic_min(rows[r]))
            rows[r].base += factors > 0 ? extra * rows[r].fr / factors
                                        : extra / static_cast<float>(k);
      }
    } else {
      spread(intrinsic_min, false);
      for (size_t r = first; r < end; ++r) rows[r].limit = raise(rows[r].limit, rows[r].base);
      spread(intrinsic_max, true);
    }
  }
  for (GridTrack& t : rows) t.limit = t.max_kind == K::Flex ? t.base : raise(t.limit, t.base);
  const float gaps = rows.empty() ? 0 : gap * static_cast<float>(rows.size() - 1);
  // 4b. The rows grow towards their limits: all the way under an auto height, else sharing the
  // free space of the definite height evenly, each up to its limit.
  const bool held = !g.has_definite_height && g.max_height >= 0;
  if (!g.has_definite_height) {
    for (GridTrack& t : rows) t.base = t.limit;
  } else {
    for (int pass = 0; pass < 8; ++pass) {
      float free = h - gaps;
      size_t open = 0;
      for (const GridTrack& t : rows) {
        free -= t.base;
        if (len_lt(t.base, t.limit)) ++open;
      }
      if (open == 0 || !len_gt(free, 0)) break;
      const float share = free / static_cast<float>(open);
      for (GridTrack& t : rows)
        if (len_lt(t.base, t.limit)) t.base = std::min(t.base + share, t.limit);
    }
  }
  // 5. Flexible rows share the definite height; under an auto height they take the flex
  // fraction of their items' heights, and share a definite min-height they fall short of.
  auto share_flexible = [&](float room) {
    float fixed = room - gaps;
    for (const GridTrack& t : rows)
      if (t.max_kind != K::Flex) fixed -= t.base;
    size_flexible(rows, fixed);
  };
  auto rows_sum = [&] {
    float sum = gaps;
    for (const GridTrack& t : rows) sum += t.base;
    return sum;
  };
  if (g.has_definite_height && !rows.empty()) {
    share_flexible(h);
  } else if (!rows.empty()) {
    const float fraction = indefinite_flex_fraction(
        rows, g.items, gap, false, [](const GridItem& i) {
          return std::tuple<int32_t, int32_t, float>{i.row, i.row_span, i.rendered_height};
        });
    std::vector<float> bases;
    for (GridTrack& t : rows) {
      bases.push_back(t.base);
      if (t.max_kind == K::Flex) t.base = raise(t.base, fraction * t.fr);
    }
    if (len_gt(g.min_height, rows_sum())) {
      share_flexible(g.min_height);
    } else if (held && len_gt(rows_sum(), std::max(g.max_height, g.min_height))) {
      // Rows that would pass the max-height share it as a definite height instead.
      for (size_t n = 0; n < rows.size(); ++n) rows[n].base = bases[n];
      share_flexible(std::max(g.max_height, g.min_height));
    }
  }
  // 6. Free space by align-content, in the definite height, or in the auto height that the
  // min-height and max-height hold. Rows that overflow are still centred or put at the end.
  float offset = 0, spacing = 0;
  float room = g.has_definite_height ? h : std::max(rows_sum(), g.min_height);
  if (g.rows_exceed_height) room = std::max(room, rows_sum());
  if (!g.has_definite_height && g.max_height >= 0)
    room = std::max(std::min(room, g.max_height), g.min_height);
  if (!rows.empty()) {
    const float free = room - rows_sum();
    if (free <= -kTolerance) {
      switch (p.align_content) {
        case FlexAlignContent::Center: offset = free / 2; break;
        case FlexAlignContent::FlexEnd:
        case FlexAlignContent::End: offset = free; break;
        default: break;
      }
    } else if (free >= kTolerance) {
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
        case FlexAlignContent::SpaceEvenly:
          spacing = free / (n + 1);
          offset = spacing;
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
  // 8. Percentage rows and a percentage row gap of an auto height size the grid as auto rows
  // and no gap; the rows are then sized again with the percentages of the height that gave it,
  // which the grid keeps.
  const bool percentage_gap = !g.has_definite_height && percentage_like(p.row_gap);
  if (percentage_rows || percentage_gap) {
    float height = g.row_lines.back();
    if (len_gt(g.min_height, height)) height = g.min_height;
    if (g.max_height >= 0 && len_gt(height, g.max_height))
      height = std::max(g.max_height, g.min_height);
    g.has_definite_height = true;
    g.definite_height = height;
    if (percentage_gap) g.row_gap = layout_unit(resolve_length(p.row_gap, height));
    grid_size_rows(id, g);
    g.has_definite_height = false;
    g.used_height = height;
  }
}

}  // namespace vellum::layout
