#pragma once
// Sample tracks of animated layers: the sampling time of a progress in the cycle, the adaptive
// refinement that samples the eighths of a cycle and halves an interval until its midpoint lies
// within 0.05 px of the average of its ends (at most 9 levels deep and 1,024 samples), and the
// compaction of runs of equal samples. The samplers themselves are the core's.

#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "renderer/layers.h"

namespace zwidget_renderer::layers {

inline constexpr size_t kMaxTrackSamples = 1'024;
inline constexpr int kMaxRefineDepth = 9;
// A repeating cycle's end is sampled this far through, not at the wrap.
inline constexpr double kLastRepeatingProgress = 0.999999;

// The time at which progress `p` of a plan (start, duration, kind) applies.
double sampling_time(double start, double duration, int kind, double p);

// Samples one progress (its `progress` field is set by the track builder); none fails the track.
class TrackSampler {
 public:
  virtual ~TrackSampler() = default;
  virtual std::optional<LayerSample> sample(double progress) = 0;
};

using Corners = std::array<std::pair<float, float>, 4>;
// The corners of a rectangle: top-left, top-right, bottom-left, bottom-right.
Corners corners_of(const Rect& r);

// Builds the track into `out` (cleared first); false when a sample failed or the track grew past
// 1,024 samples.
bool build_track(TrackSampler& sampler, const Corners& corners, std::vector<LayerSample>& out);
// Leaves of each run of equal samples its first member and one carrying the run's end
// progress; the final sample always stays.
void compact_track(std::vector<LayerSample>& samples);
// The raster scale of a track: its largest linear stretch, between 1 and 3.
float track_scale(const std::vector<LayerSample>& samples);

}  // namespace zwidget_renderer::layers
