#include "raster/box_blur.h"

#include <algorithm>
#include <cstddef>

namespace zw_raster {
namespace {

// out[x] = f(a[x], b[x]) for x < n, four at a time: all four read before any is written, so
// that the compiler makes them one vector step whether or not `out` is `a`.
template <typename F>
void map_fours(float* out, const float* a, const float* b, int n, F f) {
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const float v0 = f(a[x], b[x]), v1 = f(a[x + 1], b[x + 1]), v2 = f(a[x + 2], b[x + 2]),
                v3 = f(a[x + 3], b[x + 3]);
    out[x] = v0;
    out[x + 1] = v1;
    out[x + 2] = v2;
    out[x + 3] = v3;
  }
  for (; x < n; ++x) out[x] = f(a[x], b[x]);
}

// The running sums over [x − reach, x + reach] along `Rows` rows at once (each its own chain of
// additions, so the chains overlap in time), written to `out` undivided.
template <int Rows>
void sum_rows(const float* in, float* out, int width, int reach) {
  float sum[Rows] = {};
  for (int x = -reach; x < 0; ++x)
    if (x + reach < width)
      for (int i = 0; i < Rows; ++i) sum[i] += in[size_t(i) * width + size_t(x + reach)];
  for (int x = 0; x < width; ++x) {
    const bool enters = x + reach < width, leaves = x - reach >= 0;
    for (int i = 0; i < Rows; ++i) {
      const float* row = in + size_t(i) * width;
      if (enters) sum[i] += row[x + reach];
      out[size_t(i) * width + size_t(x)] = sum[i];
      if (leaves) sum[i] -= row[x - reach];
    }
  }
}

}  // namespace

void box_blur3(std::vector<float>& grid, int width, int height, int reach) {
  if (reach <= 0 || width <= 0 || height <= 0) return;
  const size_t w = size_t(width);
  const float span = float(2 * reach + 1);
  std::vector<float> tmp(grid.size()), sums(w);
  const auto divided = [span](float v, float) { return v / span; };
  const auto plus = [](float sum, float v) { return sum + v; };
  const auto minus = [](float sum, float v) { return sum - v; };
  for (int pass = 0; pass < 3; ++pass) {
    // Along rows, four rows at a time, then each sum divided by the span.
    int y = 0;
    for (; y + 4 <= height; y += 4) sum_rows<4>(&grid[size_t(y) * w], &tmp[size_t(y) * w], width, reach);
    for (; y < height; ++y) sum_rows<1>(&grid[size_t(y) * w], &tmp[size_t(y) * w], width, reach);
    for (y = 0; y < height; ++y) {
      float* row = &tmp[size_t(y) * w];
      map_fours(row, row, row, width, divided);
    }
    // Along columns: their running sums side by side, a row at a time.
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (y = -reach; y < height; ++y) {
      if (y + reach < height) {
        map_fours(sums.data(), sums.data(), &tmp[size_t(y + reach) * w], width, plus);
      }
      if (y < 0) continue;
      map_fours(&grid[size_t(y) * w], sums.data(), sums.data(), width, divided);
      if (y - reach >= 0) {
        map_fours(sums.data(), sums.data(), &tmp[size_t(y - reach) * w], width, minus);
      }
    }
  }
}

}  // namespace zw_raster
