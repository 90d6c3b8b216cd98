#include "events/text/text_runs.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace zwidget_events {
namespace {

bool same_run(const TextRun& a, const TextRun& b) {
  return a.node == b.node && a.start == b.start && a.font == b.font && a.text == b.text &&
         a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.width == b.rect.width &&
         a.rect.height == b.rect.height;
}

bool is_identity_value(const Affine& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0;
}

// The distance of v from [lo, lo + extent]; 0 inside.
double distance_to(double v, double lo, double extent) {
  const double hi = lo + extent;
  if (v < lo) return lo - v;
  if (v > hi) return v - hi;
  return 0;
}

// The point in a run's own coordinates: (x, y) under the identity, else through the inverse in
// f32. Nothing when the matrix cannot be inverted.
std::optional<std::pair<double, double>> map_to_run(const Affine& m, double x, double y) {
  if (is_identity_value(m)) return std::make_pair(x, y);
  const float det = m.a * m.d - m.b * m.c;
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const float px = static_cast<float>(x) - m.e, py = static_cast<float>(y) - m.f;
  const float rx = (m.d * px - m.c * py) / det;
  const float ry = (m.a * py - m.b * px) / det;
  return std::make_pair(static_cast<double>(rx), static_cast<double>(ry));
}

// The offset in a measured run nearest to `local` pixels from its left edge. The candidates
// are 0, every character start and the text's length; the binary search runs over byte offsets
// snapped to character starts, so no candidate list is built.
uint64_t measured_offset(TextRun& run, EventsHost& host, double local) {
  const std::string& text = run.text;
  const size_t length = text.size();
  // The first candidate whose prefix reaches `local`: 0 when the first does.
  if (length == 0 || prefix_width(run, host, 0) >= local) return 0;
  // lo is a candidate short of `local`; hi the first candidate known to reach it, or the last.
  size_t lo = 0, hi = length;
  for (;;) {
    size_t mid = lo + (hi - lo) / 2;
    while (mid > lo && !starts_character(text[mid])) --mid;
    if (mid == lo) {
      mid = lo + 1;
      while (mid < hi && !starts_character(text[mid])) ++mid;
    }
    if (mid >= hi) break;  // no candidate between them: hi follows lo
    if (prefix_width(run, host, mid) >= local) hi = mid;
    else lo = mid;
  }
  // The previous boundary wins when it is at least as near (the middle goes left).
  if (prefix_width(run, host, hi) - local >= local - prefix_width(run, host, lo)) return lo;
  return hi;
}

// The offset in a long run in proportion to `local`, moved back to a character start.
uint64_t proportional_offset(const TextRun& run, double local) {
  const double length = static_cast<double>(run.text.size());
  double fraction = run.rect.width > 0 ? local / run.rect.width : 0;
  if (!(fraction >= 0)) fraction = 0;  // NaN as well
  fraction = std::min(fraction, 1.0);
  auto offset = static_cast<uint64_t>(std::round(length * fraction));
  while (offset > 0 && offset < run.text.size() && !starts_character(run.text[offset])) --offset;
  return offset;
}

}  // namespace

Affine run_matrix(const TextRun& run) {
  const auto& p = run.placement;
  return {p[0], p[1], p[2], p[3], p[4], p[5]};
}

void set_run_matrix(TextRun& run, const Affine& m) {
  auto& p = run.placement;
  p[0] = m.a;
  p[1] = m.b;
  p[2] = m.c;
  p[3] = m.d;
  p[4] = m.e;
  p[5] = m.f;
}

void update_text_runs(TextRunCache& cache, EventsHost& host) {
  // 1. Nothing while the laid-out text is the one the runs were built from.
  const zwidget_document::TextStamp key = host.text_stamp();
  if (key == cache.key) return;
  // 2. The runs of the current layout replace the old list.
  cache.key = key;
  std::vector<TextRun> old = std::move(cache.runs);
  std::vector<int64_t> old_transformed = std::move(cache.transformed);
  cache.runs = host.text_runs_of();
  cache.transformed.assign(cache.runs.size(), 0);
  cache.buckets_valid = false;
  cache.paired_in.assign(cache.runs.size(), 0);
  cache.walk = 0;
  // 3. Lists of equal length carry each unchanged run's measurements and paint state over.
  if (old.size() != cache.runs.size()) return;
  for (size_t i = 0; i < old.size(); ++i) {
    TextRun& run = cache.runs[i];
    if (!same_run(run, old[i])) continue;
    run.caret_cache = std::move(old[i].caret_cache);
    run.placement = old[i].placement;
    run.kept = old[i].kept;
    cache.transformed[i] = i < old_transformed.size() ? old_transformed[i] : 0;
  }
}

std::optional<Affine> run_transform(const TextRunCache& cache, size_t index, EventsHost& host,
                                    double time_s, TransformCache& transforms) {
  const TextRun& run = cache.runs[index];
  // 1. A run not drawn since the paint began sits where the layout put it.
  if (!run.kept) return Affine::identity();
  // 2. Without a layer its paint matrix is all there is.
  const int64_t layer = index < cache.transformed.size() ? cache.transformed[index] : 0;
  if (layer == 0) return run_matrix(run);
  // 3. The layer element's current transform, asked once per call, applies on top.
  auto found = transforms.find(layer);
  if (found == transforms.end()) found = transforms.emplace(layer, host.element_transform(layer, time_s)).first;
  if (!found->second) return std::nullopt;
  return Affine::mul(*found->second, run_matrix(run));
}

float prefix_width(TextRun& run, EventsHost& host, uint64_t length) {
  // 1. Nothing before the first byte, nothing to measure in a run without text.
  if (length == 0 || run.no_box) return 0;
  // 2. The whole text is the run's box.
  if (length >= run.text.size()) return run.rect.width;
  // 3. Long runs are proportional.
  if (run.text.size() > kMeasuredRunBytes)
    return static_cast<float>(static_cast<double>(run.rect.width) * static_cast<double>(length) /
                              static_cast<double>(run.text.size()));
  // 4. Measured once per length; the measured text ends at its first zero byte.
  const auto key = static_cast<uint32_t>(length);
  if (auto hit = run.caret_cache.find(key); hit != run.caret_cache.end()) return hit->second;
  std::string_view prefix = std::string_view(run.text).substr(0, length);
  prefix = prefix.substr(0, prefix.find('\0'));
  const auto width = static_cast<float>(host.text_width(prefix, run.font));
  run.caret_cache.emplace(key, width);
  return width;
}

std::optional<TextPosition> text_position_at(TextRunCache& cache, EventsHost& host, double x,
                                             double y) {
  // 1. The time of the element transforms; no runs, no position.
  if (cache.runs.empty()) return std::nullopt;
  const double t = host.now_ms() / 1000;
  TransformCache transforms;
  // 2. The nearest run: by vertical distance, then horizontal; ties keep the earlier run.
  std::optional<size_t> best;
  double best_dx = 0, best_dy = 0, best_x = 0;
  for (size_t i = 0; i < cache.runs.size(); ++i) {
    const TextRun& run = cache.runs[i];
    if (run.no_box) continue;
    const std::optional<Affine> m = run_transform(cache, i, host, t, transforms);
    if (!m) continue;
    const auto point = map_to_run(*m, x, y);
    // A point a matrix sends to no finite place is no candidate.
    if (!point || !std::isfinite(point->first) || !std::isfinite(point->second)) continue;
    const double dy = distance_to(point->second, run.rect.y, run.rect.height);
    const double dx = distance_to(point->first, run.rect.x, run.rect.width);
    if (!best || dy < best_dy || (dy == best_dy && dx < best_dx)) {
      best = i;
      best_dx = dx;
      best_dy = dy;
      best_x = point->first;
    }
  }
  // 3. No candidate, no position.
  if (!best) return std::nullopt;
  // 4-6. The nearest boundary in the run: measured, or in proportion for a long run.
  TextRun& run = cache.runs[*best];
  const double local = best_x - run.rect.x;
  const uint64_t offset = run.text.size() <= kMeasuredRunBytes
                              ? measured_offset(run, host, local)
                              : proportional_offset(run, local);
  // 7. The offset counts in the node's whole text.
  return TextPosition{run.node, run.start + offset};
}

}  // namespace zwidget_events
