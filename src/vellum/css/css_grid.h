#pragma once
// Grid values: the line placement of a grid item and the track lists of a grid container.
// Named lines and areas are not supported: bracketed line names are skipped and named lines
// make a placement invalid. Lines are clamped to -1000..1000 and spans to 1000 here, which is
// the bound grid layout relies on; track lists hold at most 1000 explicit tracks.

#include <cstdint>
#include <vector>

#include "vellum/css/css_length.h"
#include "vellum/css/css_token.h"

namespace vellum {

inline constexpr int32_t kMaxGridLine = 1000;
inline constexpr size_t kMaxGridTracks = 1000;

struct GridPlacement {
  int32_t start = 0;  // 0: auto
  int32_t end = 0;    // 0: auto
  int32_t span = 0;   // 0: no span
};

#define VELLUM_TRACK_BREADTH_KINDS(X) X(Length) X(Flex) X(Auto) X(MinContent) X(MaxContent)
enum class TrackBreadthKind : uint8_t {
#define VELLUM_TRACK_BREADTH_ENUM(name) name,
  VELLUM_TRACK_BREADTH_KINDS(VELLUM_TRACK_BREADTH_ENUM)
#undef VELLUM_TRACK_BREADTH_ENUM
};

struct TrackSize {
  CssLength min;
  CssLength max;
  float fr = 0;
  TrackBreadthKind min_kind = TrackBreadthKind::Auto;
  TrackBreadthKind max_kind = TrackBreadthKind::Auto;
};

struct GridTrackList {
  std::vector<TrackSize> tracks;         // explicit, counted repetitions expanded
  std::vector<TrackSize> repeat_tracks;  // the automatic repetition's pattern
  int32_t repeat_at = -1;                // explicit tracks before it; -1 when none
  bool auto_fit = false;                 // else auto-fill
};

namespace css_effects {

// On failure both keep what they filled before the invalid token.
bool parse_grid_placement(const CssTokens& tokens, GridPlacement& out);
bool parse_grid_track_list(const CssTokens& tokens, GridTrackList& out);

}  // namespace css_effects
}  // namespace vellum
