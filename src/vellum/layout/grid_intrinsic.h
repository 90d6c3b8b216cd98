#pragma once
// Resolving intrinsic track sizes (CSS Grid): the base sizes and growth limits that the items'
// contributions give the tracks of one axis, before free space is shared out. Free of the
// layout: it reads only the tracks' sizing functions and the items' contributions.

#include <cstdint>
#include <vector>

#include "vellum/css/css_grid.h"

namespace vellum::layout {

// One track's sizing functions as the algorithm reads them: a percentage that cannot resolve
// is given as auto by the caller; `min`/`max` hold the lengths of fixed functions.
struct TrackFunctions {
  TrackBreadthKind min_kind = TrackBreadthKind::Auto, max_kind = TrackBreadthKind::Auto;
  float min = 0, max = 0, fr = 0;
  bool collapsed = false;  // takes no room and no item sizes it
  friend bool operator==(const TrackFunctions&, const TrackFunctions&) = default;
};

// One item's span in the axis and its outer contributions: the minimum contribution, and the
// min-content and max-content contributions.
struct TrackContribution {
  int32_t first = 0, span = 1;
  float minimum = 0, min_content = 0, max_content = 0;
};

struct TrackSizes {
  std::vector<float> base, limit;  // every limit finite and at least its base
};

// The intrinsic sizes of the tracks, with `gap` between adjacent tracks. An auto minimum takes
// the items' minimum contributions whatever the grid is sized under, as browsers size it: a
// max-content constraint gives an auto minimum no max-content contributions (the limits take
// those), so one sizing serves the grid's min-content and max-content widths.
TrackSizes resolve_intrinsic_track_sizes(const std::vector<TrackFunctions>& tracks,
                                         const std::vector<TrackContribution>& items, float gap);

}  // namespace vellum::layout
