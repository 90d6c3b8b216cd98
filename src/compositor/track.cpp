/*
 * Re-bases a layer's samples at the point an elapsed time has reached, by blending a new first
 * sample there and shifting the others so that progress starts at 0 again. A repeating track keeps
 * its duration and wraps the earlier samples round; any other is shortened. The segment search
 * relies on samples sorted by progress.
 */
#include "compositor/track.h"

#include <algorithm>
#include <cmath>

namespace zwidget_compositor {

Track resume_track(const std::vector<LayerSample>& s, double duration, bool repeats,
                   double elapsed) {
  const size_t n = s.size();
  // The negated comparisons also catch NaN, and two samples are the least for which n - 2 below
  // does not wrap.
  if (!(duration > 0) || !(elapsed > 0) || n < 2) return {s, duration};
  const double d = repeats ? std::fmod(elapsed, duration) / duration : elapsed / duration;
  if (d >= 1) {
    LayerSample last = s.back();
    last.progress = 0;
    return {{last}, duration};
  }
  size_t i = 0;
  while (i < n - 2 && !(d <= s[i + 1].progress)) ++i;
  const double span = double(s[i + 1].progress) - double(s[i].progress);
  double t = span > 0 ? std::clamp((d - s[i].progress) / span, 0.0, 1.0) : 0.0;
  // An infinite elapsed time makes fmod return NaN, and t with it.
  if (!(t == t)) t = 0;
  const auto mix = [t](float x, float y) { return float(x + t * (double(y) - x)); };
  const LayerSample &u = s[i], &v = s[i + 1];
  LayerSample first{mix(u.a, v.a), mix(u.b, v.b), mix(u.c, v.c), mix(u.d, v.d),
                    mix(u.e, v.e), mix(u.f, v.f), 0, mix(u.opacity, v.opacity)};
  Track out;
  out.samples.push_back(first);
  if (repeats) {
    for (const LayerSample& x : s)
      if (x.progress > d) {
        out.samples.push_back(x);
        out.samples.back().progress = float(x.progress - d);
      }
    // With d = 0.75, a sample at 0.5 comes round at 0.5 + 1 - 0.75 = 0.75.
    for (const LayerSample& x : s)
      if (x.progress > 0 && x.progress < d) {
        out.samples.push_back(x);
        out.samples.back().progress = float(x.progress + 1 - d);
      }
    first.progress = 1;
    out.samples.push_back(first);
    out.duration = duration;
  } else {
    // d is below 1 here, so the divisor is positive; 7.5 of 10 leaves a duration of 2.5.
    for (const LayerSample& x : s)
      if (x.progress > d) {
        out.samples.push_back(x);
        out.samples.back().progress = float((x.progress - d) / (1 - d));
      }
    out.duration = duration * (1 - d);
  }
  return out;
}

}  // namespace zwidget_compositor
