#include "raster/rounded_rect_coverage.h"

#include <algorithm>
#include <vector>

namespace zw_raster {
namespace {

// Where a sample coordinate lies on one axis, as bits: within the rectangle's span, and within
// each corner's box along that axis (the corners in the order top-left, top-right,
// bottom-right, bottom-left). A sample is inside the rectangle when both axes have kSpan, and
// in corner n when both have kCorner << n; the first such corner decides, as the per-sample
// test takes them in that order.
constexpr unsigned kSpan = 1;
constexpr unsigned kCorner = 2;

struct Corner {
  float cx, cy, rx, ry;
  bool left;  // its ellipse's test turns true as x grows (false for the right-hand corners)
};

// A corner's ellipse test for a sample in its box; a radius of zero on either axis makes the
// corner square.
bool in_corner(float x, float y, const Corner& k) {
  if (k.rx <= 0 || k.ry <= 0) return true;
  const float dx = (x - k.cx) / k.rx, dy = (y - k.cy) / k.ry;
  return dx * dx + dy * dy <= 1;
}

// The first index of [begin, end) where a monotonic test gives `wanted`, or end.
template <typename Test>
int first_where(int begin, int end, bool wanted, Test test) {
  while (begin < end) {
    const int mid = begin + (end - begin) / 2;
    if (test(mid) == wanted)
      end = mid;
    else
      begin = mid + 1;
  }
  return begin;
}

// A run of sample columns whose coordinates have the same bits.
struct Run {
  int begin, end;
  unsigned bits;
};

// The hits of one row of pixels: each pixel's count of inside samples, as single counts at the
// ends of each interval of samples and whole pixels (kSubSamples each) as steps between them.
class RowHits {
 public:
  explicit RowHits(int width) : ends_(size_t(width)), steps_(size_t(width) + 1) {}
  void clear() {
    std::fill(ends_.begin(), ends_.end(), 0);
    std::fill(steps_.begin(), steps_.end(), 0);
  }
  // Adds the samples [a, b) of one sample row.
  void add(int a, int b) {
    if (a >= b) return;
    const int first = a / kSubSamples, last = (b - 1) / kSubSamples;
    if (first == last) {
      ends_[size_t(first)] += b - a;
      return;
    }
    ends_[size_t(first)] += kSubSamples * (first + 1) - a;
    ends_[size_t(last)] += b - kSubSamples * last;
    steps_[size_t(first) + 1] += kSubSamples;
    steps_[size_t(last)] -= kSubSamples;
  }
  void write(float* out) const {
    int whole = 0;
    for (size_t x = 0; x < ends_.size(); ++x) {
      whole += steps_[x];
      out[x] = float(ends_[x] + whole) / (kSubSamples * kSubSamples);
    }
  }

 private:
  std::vector<int> ends_, steps_;
};

}  // namespace

void cover_rounded_rect(const Rect& r, const Radii& k, float scale, Canvas::Coverage& c) {
  if (c.empty()) return;
  const float right = r.x + r.w, bottom = r.y + r.h;
  const Corner corners[4] = {{r.x + k[0], r.y + k[1], k[0], k[1], true},
                             {r.x + r.w - k[2], r.y + k[3], k[2], k[3], false},
                             {r.x + r.w - k[4], r.y + r.h - k[5], k[4], k[5], false},
                             {r.x + k[6], r.y + r.h - k[7], k[6], k[7], true}};
  const auto x_bits = [&](float x) {
    unsigned b = !(x < r.x) && !(x > right) ? kSpan : 0;
    if (x < corners[0].cx) b |= kCorner << 0;
    if (x > corners[1].cx) b |= kCorner << 1;
    if (x > corners[2].cx) b |= kCorner << 2;
    if (x < corners[3].cx) b |= kCorner << 3;
    return b;
  };
  const auto y_bits = [&](float y) {
    unsigned b = !(y < r.y) && !(y > bottom) ? kSpan : 0;
    if (y < corners[0].cy) b |= kCorner << 0;
    if (y < corners[1].cy) b |= kCorner << 1;
    if (y > corners[2].cy) b |= kCorner << 2;
    if (y > corners[3].cy) b |= kCorner << 3;
    return b;
  };

  // The sample columns once: their coordinates, and the runs over which their bits hold (a
  // handful, as each bit holds over a prefix, a suffix or an interval of the columns).
  const int width = c.x1 - c.x0, columns = width * kSubSamples;
  std::vector<float> xs(size_t(columns), 0.0f);
  std::vector<Run> runs;
  for (int j = 0; j < columns; ++j) {
    xs[size_t(j)] = sample_coordinate(c.x0 + j / kSubSamples, j % kSubSamples, scale);
    const unsigned bits = x_bits(xs[size_t(j)]);
    if (runs.empty() || runs.back().bits != bits)
      runs.push_back({j, j + 1, bits});
    else
      runs.back().end = j + 1;
  }

  RowHits hits(width);
  for (int y = c.y0; y < c.y1; ++y) {
    hits.clear();
    for (int sy = 0; sy < kSubSamples; ++sy) {
      const float fy = sample_coordinate(y, sy, scale);
      const unsigned row = y_bits(fy);
      for (const Run& run : runs) {
        const unsigned both = run.bits & row;
        if (!(both & kSpan)) continue;
        int a = run.begin, b = run.end;
        for (int n = 0; n < 4; ++n) {
          if (!(both & (kCorner << n))) continue;
          const Corner& corner = corners[n];
          const auto inside = [&](int j) { return in_corner(xs[size_t(j)], fy, corner); };
          if (corner.left)
            a = first_where(a, b, true, inside);
          else
            b = first_where(a, b, false, inside);
          break;
        }
        hits.add(a, b);
      }
    }
    hits.write(&c.ref(c.x0, y));
  }
}

}  // namespace zw_raster
