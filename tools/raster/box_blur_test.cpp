// The shadows' blur against the plain form it replaces: every row's and then every column's
// running sum taken one value at a time. The two must agree bit for bit, on grids narrower and
// wider than the blur's reach, of one row or column, and of soft and hard edges.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "raster/box_blur.h"

namespace zw_raster {
namespace {

// The blur as it was first written, kept as the oracle.
void plain_box_blur3(std::vector<float>& g, int w, int h, int r) {
  std::vector<float> tmp(g.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      float sum = 0;
      const float* row = &g[size_t(y) * w];
      for (int x = -r; x < w + r; ++x) {
        if (x + r >= 0 && x + r < w) sum += row[x + r];
        if (x >= 0 && x < w) tmp[size_t(y) * w + x] = sum / float(2 * r + 1);
        if (x - r >= 0 && x - r < w) sum -= row[x - r];
      }
    }
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      for (int y = -r; y < h + r; ++y) {
        if (y + r >= 0 && y + r < h) sum += tmp[size_t(y + r) * w + x];
        if (y >= 0 && y < h) g[size_t(y) * w + x] = sum / float(2 * r + 1);
        if (y - r >= 0 && y - r < h) sum -= tmp[size_t(y - r) * w + x];
      }
    }
  }
}

TEST(BoxBlur, EqualsThePlainRunningSums) {
  std::mt19937 random(7);
  const auto pick = [&](int n) { return int(random() % unsigned(n)); };
  struct Size {
    int w, h, reach;
  };
  std::vector<Size> sizes = {{1, 1, 1}, {1, 9, 3}, {9, 1, 3}, {5, 7, 12}, {3, 3, 1}, {4, 4, 2}, {8, 13, 4}};
  for (int i = 0; i < 200; ++i) sizes.push_back({1 + pick(70), 1 + pick(70), 1 + pick(30)});
  int wrong = 0;
  std::string first;
  for (const Size& s : sizes) {
    std::vector<float> grid(size_t(s.w) * size_t(s.h));
    // A rounded box's coverage: ones inside, sixteenths on its edge, zeros round it.
    const int kind = pick(3);
    for (float& v : grid)
      v = kind == 0   ? float(pick(17)) / 16
          : kind == 1 ? float(pick(2))
                      : std::uniform_real_distribution<float>(0, 1)(random);
    std::vector<float> want = grid;
    plain_box_blur3(want, s.w, s.h, s.reach);
    box_blur3(grid, s.w, s.h, s.reach);
    if (std::memcmp(grid.data(), want.data(), grid.size() * sizeof(float)) != 0 && wrong++ == 0)
      first = std::to_string(s.w) + "x" + std::to_string(s.h) + " reach " + std::to_string(s.reach);
  }
  EXPECT_EQ(wrong, 0) << "first: " << first;
}

}  // namespace
}  // namespace zw_raster
