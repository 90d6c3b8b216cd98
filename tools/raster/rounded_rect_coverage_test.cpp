// The coverage of rounded rectangles against the sampling it replaces: every sample point of
// every pixel tested on its own. The two must agree bit for bit, on rectangles and radii drawn
// at random (fractional places and sizes, radii of zero, uneven, elliptic, larger than the box
// and overlapping), at several device scales and far from the origin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "raster/canvas.h"
#include "raster/rounded_rect_coverage.h"

namespace zw_raster {
namespace {

// The sampling the rasteriser used to do for every pixel, kept as the oracle.
bool sampled_in_rounded_rect(float x, float y, const Rect& r, const Radii& k) {
  if (x < r.x || y < r.y || x > r.x + r.w || y > r.y + r.h) return false;
  auto corner = [&](float cx, float cy, float rx, float ry) {
    if (rx <= 0 || ry <= 0) return true;
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
  };
  if (x < r.x + k[0] && y < r.y + k[1]) return corner(r.x + k[0], r.y + k[1], k[0], k[1]);
  if (x > r.x + r.w - k[2] && y < r.y + k[3])
    return corner(r.x + r.w - k[2], r.y + k[3], k[2], k[3]);
  if (x > r.x + r.w - k[4] && y > r.y + r.h - k[5])
    return corner(r.x + r.w - k[4], r.y + r.h - k[5], k[4], k[5]);
  if (x < r.x + k[6] && y > r.y + r.h - k[7]) return corner(r.x + k[6], r.y + r.h - k[7], k[6], k[7]);
  return true;
}

float sampled_coverage(int x, int y, float scale, const Rect& r, const Radii& k) {
  constexpr int kSub = 4;
  int hits = 0;
  for (int sy = 0; sy < kSub; ++sy)
    for (int sx = 0; sx < kSub; ++sx)
      hits += sampled_in_rounded_rect((x + (sx + 0.5f) / kSub) / scale, (y + (sy + 0.5f) / kSub) / scale,
                                      r, k);
  return float(hits) / (kSub * kSub);
}

uint32_t bits_of(float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

std::string describe(const Rect& r, const Radii& k, float scale) {
  std::string s = "rect " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) +
                  "x" + std::to_string(r.h) + " scale " + std::to_string(scale) + " radii";
  for (float v : k) s += " " + std::to_string(v);
  return s;
}

// The pixels of a coverage that differ from the sampled one, and the first of them.
int differences(const Canvas::Coverage& c, float scale, const Rect& r, const Radii& k, std::string& first) {
  int wrong = 0;
  for (int y = c.y0; y < c.y1; ++y)
    for (int x = c.x0; x < c.x1; ++x) {
      const float want = sampled_coverage(x, y, scale, r, k);
      if (bits_of(c.at(x, y)) == bits_of(want)) continue;
      if (wrong++ == 0)
        first = describe(r, k, scale) + ": pixel " + std::to_string(x) + "," + std::to_string(y) + " " +
                std::to_string(c.at(x, y)) + ", sampled " + std::to_string(want);
    }
  return wrong;
}

// The coverage over the device pixels the rectangle touches, wherever they are (no canvas
// bounds them).
Canvas::Coverage covered(const Rect& r, const Radii& k, float scale) {
  Canvas::Coverage c;
  c.x0 = int(std::floor(double(r.x) * scale)), c.y0 = int(std::floor(double(r.y) * scale));
  c.x1 = int(std::ceil((double(r.x) + r.w) * scale)), c.y1 = int(std::ceil((double(r.y) + r.h) * scale));
  c.v.assign(size_t(c.x1 - c.x0) * size_t(c.y1 - c.y0), 0.0f);
  cover_rounded_rect(r, k, scale, c);
  return c;
}

TEST(RoundedRectCoverage, EqualsSamplingOnChosenShapes) {
  struct Case {
    const char* what;
    Rect r;
    Radii k;
    float scale;
  };
  const float q = 37.5f / 2;
  const Case cases[] = {
      {"a square box", {3, 4, 20, 10}, {}, 1},
      {"a box on fractional edges", {2.3f, 1.7f, 15.6f, 9.1f}, {}, 1},
      {"even corners", {2, 2, 40, 30}, {6, 6, 6, 6, 6, 6, 6, 6}, 1},
      {"a circle", {1.25f, 2.5f, 37.5f, 37.5f}, {q, q, q, q, q, q, q, q}, 2},
      {"an ellipse", {0.5f, 0.5f, 41, 17}, {20.5f, 8.5f, 20.5f, 8.5f, 20.5f, 8.5f, 20.5f, 8.5f}, 1.5f},
      {"uneven elliptic corners", {4.1f, 3.9f, 50, 40}, {3, 12, 20, 5, 0, 9, 14, 14}, 2},
      {"a zero radius on one axis", {1, 1, 30, 30}, {8, 0, 0, 8, 8, 8, 8, 8}, 1},
      {"radii past the box, overlapping", {5, 5, 20, 12}, {18, 10, 15, 9, 14, 11, 19, 7}, 3},
      {"a pill", {0.3f, 10.2f, 60, 24}, {12, 12, 12, 12, 12, 12, 12, 12}, 2},
      {"a box smaller than a pixel", {3.2f, 3.3f, 0.4f, 0.3f},
       {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f}, 1},
      {"partly off the canvas", {-7.5f, -3.25f, 30, 30}, {10, 10, 10, 10, 10, 10, 10, 10}, 1},
      {"a scale below one", {3.3f, 1.1f, 70, 50}, {9, 9, 30, 4, 9, 9, 9, 9}, 0.75f},
  };
  for (const Case& c : cases) {
    // Through the canvas, which also cuts the coverage to its pixels.
    const Canvas canvas(96, 96, c.scale);
    std::string first;
    EXPECT_EQ(differences(canvas.rounded_rect(c.r, c.k), c.scale, c.r, c.k, first), 0)
        << c.what << ": " << first;
  }
}

// Random rectangles over a canvas, and far from the origin, where the sample coordinates'
// floats are coarse.
TEST(RoundedRectCoverage, EqualsSamplingOnRandomShapes) {
  std::mt19937 random(20270101);
  const auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  const auto pick = [&](int n) { return int(random() % unsigned(n)); };
  const float scales[] = {1, 2, 3, 1.5f, 0.75f, 1.25f};
  const float origins[] = {0, 0, 0, 4096, 70000};
  int wrong_shapes = 0;
  std::string first;
  for (int i = 0; i < 1500; ++i) {
    const float scale = scales[pick(6)], origin = origins[pick(5)];
    Rect r{origin + uniform(-4, 30), origin + uniform(-4, 30), uniform(0.2f, 40), uniform(0.2f, 40)};
    // Whole-pixel places and sizes for some, as layout often gives.
    if (pick(4) == 0) r = {std::floor(r.x), std::floor(r.y), std::ceil(r.w), std::ceil(r.h)};
    Radii k{};
    switch (pick(5)) {
      case 0: break;  // square
      case 1: k.fill(uniform(0, std::min(r.w, r.h) / 2)); break;
      case 2:  // an ellipse's radii
        k = {r.w / 2, r.h / 2, r.w / 2, r.h / 2, r.w / 2, r.h / 2, r.w / 2, r.h / 2};
        break;
      case 3:
        for (float& v : k) v = pick(3) == 0 ? 0 : uniform(0, std::max(r.w, r.h) / 2);
        break;
      default:  // radii that may run past the box and overlap
        for (float& v : k) v = uniform(0, std::max(r.w, r.h) * 1.2f);
        break;
    }
    std::string here;
    if (differences(covered(r, k, scale), scale, r, k, here) > 0 && wrong_shapes++ == 0) first = here;
  }
  EXPECT_EQ(wrong_shapes, 0) << "first: " << first;
}

}  // namespace
}  // namespace zw_raster
