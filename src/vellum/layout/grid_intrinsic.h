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
  // The max-content contribution that an auto minimum takes under a max-content constraint,
  // where it is less: held to the area of tracks that all have a fixed maximum; -1 otherwise.
  float limited_max_content = -1;
};

enum class TrackConstraint : uint8_t { None, MinContent, MaxContent };

struct TrackSizes {
  std::vector<float> base, limit;  // every limit finite and at least its base
};

// The intrinsic sizes of the tracks, with `gap` between adjacent tracks. An auto minimum takes
// the items' minimum contributions under any constraint, as browsers size it; under a
// max-content constraint the auto minimum of a track that is not flexible takes the items'
// limited max-content contributions too.
TrackSizes resolve_intrinsic_track_sizes(const std::vector<TrackFunctions>& tracks,
                                         const std::vector<TrackContribution>& items, float gap,
                                         TrackConstraint constraint);

// Whether resolve_intrinsic_track_sizes can give these items other sizes under `constraint`
// than under none (when it cannot, one sizing serves both).
bool track_constraint_matters(const std::vector<TrackContribution>& items,
                              TrackConstraint constraint);

}  // namespace vellum::layout
