#pragma once
// Sample tracks of composited layers: a layer moves and fades along a list of transform samples
// over its duration, and a track can be re-based so that it starts where an elapsed time left it.

#include <utility>
#include <vector>

namespace zwidget_compositor {

// One transform sample: the affine matrix (x' = a·x + c·y + e, y' = b·x + d·y + f), the
// sample's place in the layer's cycle and the opacity there.
struct LayerSample {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  float progress = 0;
  float opacity = 1;
};

struct Track {
  std::vector<LayerSample> samples;
  double duration = 0;
};

// The track that starts where `elapsed` (in the unit of `duration`) left the given one.
Track resume_track(const std::vector<LayerSample>& samples, double duration, bool repeats,
                   double elapsed);

}  // namespace zwidget_compositor
