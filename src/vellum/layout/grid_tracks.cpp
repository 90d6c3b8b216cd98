// Grid track sizing: the intrinsic sizes of each axis (grid_intrinsic.cpp), then columns grow
// towards their limits in at most 8 even passes, give fr columns their share in at most 16
// passes and stretch auto columns into what is left; rows grow likewise in a definite height
// (to their limits under an auto one), fr rows sharing a definite height or, under an auto
// height, taking the flex fraction of their items' heights (and a definite min-height they
// fall short of). Percentage tracks of an indefinite size count as auto.
#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

#include "vellum/layout/grid_intrinsic.h"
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
// minimum contribution, `outlines` its margins, borders and padding in that axis. A percentage
// maximum is fixed only when `resolvable` (else it counts as auto).
float held_minimum(const std::vector<GridTrack>& tracks, int32_t first, int32_t span, float gap,
                   float base, float minimum, float outlines, bool resolvable = true) {
  float area = gap * static_cast<float>(span - 1);
  for (size_t n = static_cast<size_t>(first); n < static_cast<size_t>(first) + span; ++n) {
    if (tracks[n].max_kind != K::Length || (!resolvable && percentage_like(tracks[n].max)))
      return minimum;
    area += resolve_length(tracks[n].max, base);
  }
  return std::min(minimum, std::max(area, outlines));
}

// Whether a track has a fixed maximum, without which held_minimum holds no item.
bool any_fixed_maximum(const std::vector<GridTrack>& tracks) {
  for (const GridTrack& t : tracks)
    if (t.max_kind == K::Length) return true;
  return false;
}

// The sizing functions of the tracks: percentages resolve against `base` when `resolvable`,
// else count as auto.
std::vector<TrackFunctions> track_functions(const std::vector<GridTrack>& tracks, float base,
                                            bool resolvable) {
  std::vector<TrackFunctions> out(tracks.size());
  for (size_t k = 0; k < tracks.size(); ++k) {
    const GridTrack& t = tracks[k];
    TrackFunctions& f = out[k];
    f.min_kind = t.min_kind;
    f.max_kind = t.max_kind;
    f.fr = t.fr;
    f.collapsed = t.collapsed;
    if (f.min_kind == K::Length) {
      if (!resolvable && percentage_like(t.min)) f.min_kind = K::Auto;
      else f.min = resolve_length(t.min, base);
    }
    if (f.max_kind == K::Length) {
      if (!resolvable && percentage_like(t.max)) f.max_kind = K::Auto;
      else f.max = resolve_length(t.max, base);
    }
  }
  return out;
}

// The items' column contributions. An auto-width item spanning several columns, one of them
// flexible, has no content-based minimum.
std::vector<TrackContribution> column_contributions(const GridRecord& g) {
  std::vector<TrackContribution> out;
  out.reserve(g.items.size());
  for (const GridItem& i : g.items) {
    TrackContribution c;
    c.first = i.column;
    c.span = i.column_span;
    c.minimum = i.minimum_contribution;
    c.min_content = i.min_content_width;
    c.max_content = i.max_content_width;
    if (i.column_span > 1 && i.min_width_auto && !i.width_set) {
      bool flexible = false;
      for (int32_t k = i.column; k < i.column + i.column_span; ++k)
        flexible = flexible || (g.columns[static_cast<size_t>(k)].max_kind == K::Flex &&
                                !g.columns[static_cast<size_t>(k)].collapsed);
      if (flexible) c.minimum = i.outline_width;
    }
    out.push_back(c);
  }
  return out;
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
  bool flexible = false;
  for (const GridTrack& t : tracks)
    if (!t.collapsed && t.max_kind == K::Flex) {
      fraction = std::max(fraction, base_of(t, intrinsic) / (t.fr > 1 ? t.fr : 1));
      flexible = true;
    }
  // (Without a flexible track no item crosses one.)
  if (!flexible) return fraction;
  for (const auto& i : items) {
    const auto [first, count, contribution] = span(i);
    if (count == 1) {
      // One track: its share is the contribution per fr, unless that share of it is below its
      // base, which then counts as inflexible and leaves the rest of the contribution as the
      // share (its base per fr is counted above).
      const GridTrack& t = tracks[static_cast<size_t>(first)];
      if (t.collapsed || t.max_kind != K::Flex) continue;
      const float b = base_of(t, intrinsic);
      float share = contribution / (t.fr > 1 ? t.fr : 1);
      if (len_gt(b, t.fr * share)) share = contribution - b;
      fraction = std::max(fraction, share);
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
  // Content-based minimums held to the fixed maxima of their columns; the container's own
  // widths hold them only to maxima that are not percentages (which count as auto there).
  std::vector<TrackContribution> contributions = column_contributions(g);
  std::vector<TrackContribution> intrinsic_contributions;
  if (any_fixed_maximum(cols)) {
    for (size_t k = 0; k < g.items.size(); ++k) {
      const GridItem& i = g.items[k];
      if (!i.content_minimum_width) continue;
      const float minimum = contributions[k].minimum;
      const float held =
          held_minimum(cols, i.column, i.column_span, gap, w, minimum, i.outline_width);
      if (len_eq(held, minimum)) continue;
      const float open = held_minimum(cols, i.column, i.column_span, gap, w, minimum,
                                      i.outline_width, false);
      // (Once the two differ, every later item's open minimum is noted as well.)
      if (!intrinsic_contributions.empty() || !len_eq(open, held)) {
        if (intrinsic_contributions.empty()) intrinsic_contributions = contributions;
        intrinsic_contributions[k].minimum = open;
      }
      contributions[k].minimum = held;
    }
  }
  // The container's own widths size with the same contributions unless a percentage maximum
  // held one of them.
  const bool same_contributions = intrinsic_contributions.empty();
  const std::vector<TrackContribution>& own_contributions =
      same_contributions ? contributions : intrinsic_contributions;
  // 1-4. The bases and growth limits the sizing functions and the items' contributions give.
  const std::vector<TrackFunctions> sized_functions = track_functions(cols, w, true);
  const TrackSizes sized =
      resolve_intrinsic_track_sizes(sized_functions, contributions, gap);
  for (size_t k = 0; k < cols.size(); ++k) {
    cols[k].base = sized.base[k];
    cols[k].limit = sized.limit[k];
  }
  size_t open = 0;
  for (const GridTrack& t : cols) open += t.collapsed ? 0 : 1;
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
  } else if (open == 0) {
    // Without columns the one line lies where the distribution would start them: centred by
    // center and space-around, at the end by end and space-evenly (the space before none).
    switch (justify) {
      case FlexJustifyContent::FlexEnd:
      case FlexJustifyContent::End:
      case FlexJustifyContent::Right:
      case FlexJustifyContent::SpaceEvenly: offset = free; break;
      case FlexJustifyContent::Center:
      case FlexJustifyContent::SpaceAround: offset = free / 2; break;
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
  // 10. The container's widths, as if its width were indefinite: percentages of it count as
  // auto (a percentage gap as 0). Under a min-content constraint the tracks keep their bases;
  // under a max-content one they grow to their limits and flexible tracks take the flex
  // fraction of the items' max-content contributions. One sizing gives both, and the sizing
  // above serves where nothing in it read the width (no percentage track or gap).
  const bool counted_gaps = !percentage_like(css(it(id).element).column_gap);
  const float intrinsic_gap = counted_gaps ? gap : 0;
  const std::vector<TrackFunctions> functions = track_functions(cols, w, false);
  const bool same_sizing = counted_gaps && same_contributions && functions == sized_functions;
  std::optional<TrackSizes> own;
  if (!same_sizing)
    own = resolve_intrinsic_track_sizes(functions, own_contributions, intrinsic_gap);
  const TrackSizes& intrinsic = own ? *own : sized;
  for (size_t k = 0; k < cols.size(); ++k) cols[k].intrinsic_base = intrinsic.limit[k];
  const float fraction = indefinite_flex_fraction(
      cols, g.items, intrinsic_gap, true, [](const GridItem& i) {
        return std::tuple<int32_t, int32_t, float>{i.column, i.column_span, i.max_content_width};
      });
  float preferred = 0, minimum = 0;
  for (size_t k = 0; k < cols.size(); ++k) {
    const GridTrack& t = cols[k];
    if (t.collapsed) continue;
    preferred += t.max_kind == K::Flex ? std::max(t.intrinsic_base, fraction * t.fr)
                                       : t.intrinsic_base;
    minimum += intrinsic.base[k];
  }
  if (open > 1) {
    preferred += intrinsic_gap * static_cast<float>(open - 1);
    minimum += intrinsic_gap * static_cast<float>(open - 1);
  }
  return {preferred, minimum};
}

void Layout::grid_size_rows(RenderItemId id, GridRecord& g) {
  const CssProperties& p = css(it(id).element);
  const GridTracks& tracks = *p.grid_tracks;
  const float h = g.definite_height, gap = g.row_gap;
  std::vector<GridTrack>& rows = g.rows;
  bool percentage_rows = false;
  bool height_rows = false;  // rows whose sizes read the height
  // 1-2. Each row's sizing functions and initial base.
  for (size_t n = 0; n < rows.size(); ++n) {
    GridTrack& t = rows[n];
    const TrackSize* s = grid_row_sizing(tracks, g, static_cast<int64_t>(n));
    if (s) {
      t.min = s->min;
      t.max = s->max;
      t.fr = s->fr;
      t.min_kind = s->min_kind;
      t.max_kind = s->max_kind;
    }
    height_rows = height_rows || (t.min_kind == K::Length && percentage_like(t.min)) ||
                  (t.max_kind == K::Length && percentage_like(t.max)) || t.max_kind == K::Flex;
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
  if (any_fixed_maximum(rows))
    for (GridItem& i : g.items)
      if (i.content_minimum_height)
        i.minimum_height = held_minimum(rows, i.row, i.row_span, gap, h, i.minimum_height,
                                        i.outline_height);
  // 3-4. The bases and growth limits the sizing functions and the items' heights give.
  {
    std::vector<TrackContribution> contributions;
    contributions.reserve(g.items.size());
    for (const GridItem& i : g.items) {
      // An item spanning several rows, one of them flexible, has no content-based minimum.
      float minimum = i.minimum_height;
      if (i.row_span > 1 && i.content_minimum_height)
        for (int32_t k = i.row; k < i.row + i.row_span; ++k)
          if (rows[static_cast<size_t>(k)].max_kind == K::Flex) minimum = i.outline_height;
      contributions.push_back({i.row, i.row_span, minimum, i.rendered_height, i.rendered_height});
    }
    const TrackSizes s = resolve_intrinsic_track_sizes(track_functions(rows, h, true),
                                                       contributions, gap);
    for (size_t k = 0; k < rows.size(); ++k) {
      rows[k].base = s.base[k];
      rows[k].limit = s.limit[k];
    }
  }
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
  if (g.rows_exceed_height) {
    room = std::max(room, rows_sum());
    if (g.max_height >= 0) room = std::max(std::min(room, g.max_height), h);
  }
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
        default: {
          // The offset of the first row and the space added between rows for `room` left.
          auto distribute = [&](float room_left) {
            switch (p.align_content) {
              case FlexAlignContent::Center: return std::pair<float, float>{room_left / 2, 0};
              case FlexAlignContent::SpaceBetween:
                return std::pair<float, float>{0, rows.size() >= 2 ? room_left / (n - 1) : 0};
              case FlexAlignContent::SpaceAround:
                return std::pair<float, float>{room_left / n / 2, room_left / n};
              case FlexAlignContent::SpaceEvenly:
                return std::pair<float, float>{room_left / (n + 1), room_left / (n + 1)};
              case FlexAlignContent::FlexEnd:
              case FlexAlignContent::End: return std::pair<float, float>{room_left, 0};
              default: return std::pair<float, float>{0, 0};
            }
          };
          std::tie(offset, spacing) = distribute(free);
          // A grid whose height its aspect ratio gives, held to an automatic minimum (no set
          // min-height, no scroll container), and without flexible rows keeps the space put
          // between its rows and distributes what remains of the free space once more, as the
          // browser does.
          bool flexible = false;
          for (const GridTrack& t : rows) flexible = flexible || t.max_kind == K::Flex;
          // (So does one whose percentage height behaves as auto.)
          const bool auto_height =
              p.height.is_predefined() || (percentage_like(p.height) && g.ratio_height);
          if (p.aspect_ratio > 0 && auto_height && p.min_height.is_predefined() &&
              (p.overflow == Overflow::Visible || p.overflow == Overflow::Clip) && !flexible) {
            const float remains = free - spacing * (n - 1);
            const std::pair<float, float> again = distribute(remains);
            offset = again.first;
            spacing += again.second;
          }
          break;
        }
      }
    }
  }
  // Without rows the one line lies as the columns' does without columns.
  if (rows.empty() && room >= kTolerance) {
    switch (p.align_content) {
      case FlexAlignContent::FlexEnd:
      case FlexAlignContent::End:
      case FlexAlignContent::SpaceEvenly: offset = room; break;
      case FlexAlignContent::Center:
      case FlexAlignContent::SpaceAround: offset = room / 2; break;
      default: break;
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
  g.row_lines.push_back(rows.empty() ? offset : y - gap - spacing);
  // 8. Rows that depend on the height (percentage and flexible rows, a percentage row gap)
  // size an auto height as auto rows and no gap; the rows are then sized again in the height
  // that gave it, which the grid keeps.
  const bool percentage_gap = !g.has_definite_height && percentage_like(p.row_gap);
  bool flexible_rows = false;
  for (const GridTrack& t : rows) flexible_rows = flexible_rows || t.max_kind == K::Flex;
  // (Where asked, they are left as the auto rows, which the caller takes before sizing the
  // rows again.)
  const bool resize =
      !g.has_definite_height && (percentage_rows || percentage_gap || flexible_rows);
  if (resize && g.defer_height_rows) {
    g.height_rows_deferred = true;
  } else if (resize) {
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
  // 9. Rows that pass the height an aspect ratio gives (the content is its automatic minimum)
  // make the grid as tall as they are; rows and a row gap that depend on the height are then
  // sized once more in that height, which the grid keeps.
  if (g.rows_exceed_height && g.has_definite_height &&
      (height_rows || percentage_like(p.row_gap)) && len_gt(room, h)) {
    g.definite_height = room;
    g.rows_exceed_height = false;
    if (percentage_like(p.row_gap)) g.row_gap = layout_unit(resolve_length(p.row_gap, room));
    grid_size_rows(id, g);
    g.rows_exceed_height = true;
    g.definite_height = h;
    g.used_height = room;
  }
}

}  // namespace vellum::layout
