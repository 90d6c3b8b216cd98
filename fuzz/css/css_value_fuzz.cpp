// Fuzzes every value parser of the CSS module with untrusted text: lengths under each option
// set, calc() trees and their unit resolution, colours, angles, gradients, math folding,
// transforms and the transform fast path, filters and their reach, clip paths and their
// outlines, box shadows, grid placements and track lists.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vellum/container/testing/recording_container.h"
#include "vellum/css/css_effects.h"
#include "vellum/css/css_grid.h"
#include "vellum/css/css_length.h"
#include "vellum/css/css_math.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/css_transform.h"
#include "vellum/css/gradient.h"
#include "vellum/css/value_readers.h"
#include "vellum/css/web_color.h"

using namespace vellum;

namespace {

// Turns the input into one normalised token list, gives each token to the single-value parsers,
// then the whole list to the parsers that read several tokens. Broken promises about results abort
// through this helper; other results are dropped. Folding runs last, so the parsers before it see
// the tokens as normalisation left them.
void check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Names* names = new Names();
  testing::RecordingContainer container;
  // The colour name maps to itself, so a lookup that followed names without a bound would never
  // end on it.
  container.colors["loop"] = "loop";
  container.media.width = 400;
  container.media.height = 300;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CssTokens values = css_parser::normalize(
      css_parser::filter_code_points(text), css_parser::kComponentize | css_parser::kRemoveWhitespace);
  static constexpr std::string_view kKeywords[] = {"auto", "none"};
  // The unit is ignored: 2 of any unit becomes 32, so resolving needs no font or viewport.
  const UnitConverter em = [](CssUnits, float v) { return v * 16; };
  for (const CssToken& v : values) {
    // Covers every combination of the five low option bits; 5, for example, sets bits 0 and 2.
    // Each round starts from a fresh length, so nothing carries over from the previous option set.
    for (LengthOptions o = 0; o < 32; ++o) {
      CssLength l;
      if (!l.from_token(v, o, kKeywords)) continue;
      l.val();
      l.calc_percent(100);
      l.to_string();
      if (l.calc()) {
        check(css_length::count_nodes(*l.calc()) <= css_length::kMaxCalcNodes);
        float out;
        CalcTree t = css_length::calc_resolve_units(l.calc(), &em, out);
        css_length::calc_evaluate(t, &em, 50);
      }
    }
    web_color::parse_color(*names, v, &container);
    gradient::parse_angle(*names, v, true);
    gradient::parse_gradient(*names, v, &container);
  }
  size_t index = 0;
  CssLength x, y;
  value_readers::parse_bg_position(values, index, x, y, true);

  std::vector<TransformFunction> transforms;
  // A failed parse must leave the output empty; a successful one may leave it either way.
  check(css_effects::parse_transform(*names, values, transforms) || transforms.empty());
  CssTokens fast;
  // The fast path reads the raw text, not the normalised tokens. When it declines, it must leave
  // no partial tokens behind.
  if (css_effects::fast_transform_tokens(text, fast)) {
    css_effects::parse_transform(*names, fast, transforms);
  } else {
    check(fast.empty());
  }
  css_effects::parse_transform_origin(values, x, y);
  std::vector<FilterFunction> filters;
  check(css_effects::parse_filter(*names, values, filters, &container) || filters.empty());
  check(filters.size() <= css_effects::kMaxFilterFunctions);
  css_effects::filter_reach(filters);
  ClipPathShape shape;
  if (css_effects::parse_clip_path(values, shape)) shape.resolve(Position{0, 0, 300, 400});
  std::vector<BoxShadow> shadows;
  css_effects::parse_box_shadow(*names, values, shadows, &container);
  GridPlacement placement;
  if (css_effects::parse_grid_placement(values, placement)) {
    // Line numbers can be negative, so the limit applies to their magnitude, while a span must not
    // drop below zero.
    check(std::abs(placement.start) <= kMaxGridLine && std::abs(placement.end) <= kMaxGridLine);
    check(placement.span >= 0 && placement.span <= kMaxGridLine);
  }
  GridTrackList tracks;
  css_effects::parse_grid_track_list(values, tracks);
  // Checked whatever the parser returned, so a rejected track list must keep to the limit too.
  check(tracks.tracks.size() <= kMaxGridTracks);

  css_effects::has_viewport_units_text(text);
  css_effects::has_foldable_math(values);
  css_effects::fold_math(*names, values, &container);
  for (CssToken& v : values) css_effects::fold_calc_argument(v);
  return 0;
}
