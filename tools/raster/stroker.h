#pragma once
// The outline of a stroked polyline, as canvas and SVG strokes draw it: one rectangle per
// segment, a join at each inner point (miter within the miter limit, else bevel; round), a cap
// at each open end (butt, round, square), and the dash pieces of a line for a dash list and
// offset. The pieces all turn the same way, so the nonzero fill of all of them is their union.

#include <array>
#include <cstdint>
#include <vector>

namespace zw_raster {

using Pt = std::array<float, 2>;
using Line = std::vector<Pt>;

// Pieces of a stroke outline, each turned the same way so that their nonzero fill is their union.
class Outline {
 public:
  void add(Line piece);
  // A circle of radius r round c, in 48 sides.
  void disc(Pt c, double r);
  std::vector<Line>& pieces() { return pieces_; }

 private:
  std::vector<Line> pieces_;
};

// Half the line width; cap 0 butt, 1 round, 2 square; join 0 miter, 1 round, 2 bevel.
struct StrokeStyle {
  double half = 0.5;
  uint32_t cap = 0, join = 0;
  double miter_limit = 10;
};

// Strokes one polyline into the outline; a closed one joins its last point to its first and
// has no caps.
void stroke_line(const Line& in, bool closed, const StrokeStyle& s, Outline& out);

// The dash pieces of one polyline, open: `dash` alternates dash and gap lengths from the
// dash `offset` on. A list whose lengths sum to no more than 0 gives the line whole.
std::vector<Line> dash_line(const Line& in, bool closed, const std::vector<float>& dash, double offset);

}  // namespace zw_raster
