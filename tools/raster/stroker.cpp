/*
 * Builds a stroke as overlapping polygons and leaves it to the fill to merge them. stroke_line
 * drops repeated points, then sends segment rectangles, joins and caps through Outline::add, which
 * gives them all one winding. dash_line does not touch an Outline: it cuts a polyline into open
 * lines that can then be stroked one by one with `closed` false.
 */
#include "raster/stroker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zw_raster {
namespace {

constexpr double kPi = std::numbers::pi;

// Shoelace sum over the edges, the last one wrapping to the first point. The square (0,0), (1,0),
// (1,1), (0,1) gives +1, and the reverse order gives -1.
double signed_area(const Line& c) {
  double s = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    const Pt& p = c[i];
    const Pt& q = c[(i + 1) % c.size()];
    s += double(p[0]) * q[1] - double(q[0]) * p[1];
  }
  return s / 2;
}

}  // namespace

void Outline::add(Line piece) {
  if (piece.size() < 3) return;
  // Two overlapping pieces of opposite winding would sum to zero and leave a hole under a nonzero
  // fill, so negative ones are reversed.
  if (signed_area(piece) < 0) std::reverse(piece.begin(), piece.end());
  pieces_.push_back(std::move(piece));
}

void Outline::disc(Pt c, double r) {
  Line l;
  for (int i = 0; i < 48; ++i) {
    const double a = 2 * kPi * i / 48;
    l.push_back({float(c[0] + r * std::cos(a)), float(c[1] + r * std::sin(a))});
  }
  add(std::move(l));
}

void stroke_line(const Line& in, bool closed, const StrokeStyle& s, Outline& out) {
  Line l;
  for (const Pt& p : in) {
    // Repeated points must go, because dir divides by the segment's length and a zero length would
    // give NaN.
    if (l.empty() || p[0] != l.back()[0] || p[1] != l.back()[1]) l.push_back(p);
  }
  if (closed && l.size() > 1 && l.front() == l.back()) l.pop_back();
  // A line reduced to one point has no direction: a round cap draws a dot, a square cap an
  // axis-aligned square, and a butt cap nothing.
  if (l.size() < 2) {
    if (!l.empty() && s.cap == 1) out.disc(l[0], s.half);
    if (!l.empty() && s.cap == 2) {
      const Pt p = l[0];
      const float h = float(s.half);
      out.add({{p[0] - h, p[1] - h}, {p[0] + h, p[1] - h}, {p[0] + h, p[1] + h}, {p[0] - h, p[1] + h}});
    }
    return;
  }
  const size_t n = l.size();
  const size_t segments = closed ? n : n - 1;
  const auto dir = [&](size_t i) {
    const Pt a = l[i], b = l[(i + 1) % n];
    const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::hypot(dx, dy);
    return std::array<double, 2>{dx / len, dy / len};
  };
  const double h = s.half;
  for (size_t i = 0; i < segments; ++i) {
    const Pt a = l[i], b = l[(i + 1) % n];
    const auto d = dir(i);
    const double nx = -d[1] * h, ny = d[0] * h;
    out.add({{float(a[0] + nx), float(a[1] + ny)}, {float(b[0] + nx), float(b[1] + ny)},
             {float(b[0] - nx), float(b[1] - ny)}, {float(a[0] - nx), float(a[1] - ny)}});
  }
  // Joins at the inner points (and all points of a closed line).
  const size_t first_join = closed ? 0 : 1, last_join = closed ? n : n - 1;
  for (size_t j = first_join; j < last_join; ++j) {
    const Pt p = l[j];
    const auto d0 = dir((j + n - 1) % n), d1 = dir(j);
    const double cross = d0[0] * d1[1] - d0[1] * d1[0];
    // Round joins come before the cross product test, so a line that doubles straight back still
    // gets its disc.
    if (s.join == 1) {
      out.disc(p, h);
      continue;
    }
    // The segments are parallel here, so there is no outer wedge to fill.
    if (std::fabs(cross) < 1e-12) continue;
    // The outer side is left of the turn for a right turn, and right of it otherwise.
    const double side = cross > 0 ? -1 : 1;
    const Pt o0{float(p[0] - side * d0[1] * h), float(p[1] + side * d0[0] * h)};
    const Pt o1{float(p[0] - side * d1[1] * h), float(p[1] + side * d1[0] * h)};
    // Rounding can carry the dot product just past 1, where acos would give NaN.
    const double cos_theta = std::clamp(-(d0[0] * d1[0] + d0[1] * d1[1]), -1.0, 1.0);
    const double theta = std::acos(cos_theta);  // the angle between the two segments
    // The miter's length over the line width. A right angle gives 1.414; a limit of 10 is passed
    // once the angle falls below about 11.5 degrees, and the join becomes a bevel.
    const double miter = 1 / std::sin(theta / 2);
    if (s.join == 0 && miter <= s.miter_limit) {
      const double bx = (o0[0] + o1[0]) / 2 - p[0], by = (o0[1] + o1[1]) / 2 - p[1];
      const double bl = std::hypot(bx, by);
      const Pt tip{float(p[0] + bx / bl * miter * h), float(p[1] + by / bl * miter * h)};
      out.add({p, o0, tip, o1});
    } else {
      out.add({p, o0, o1});
    }
  }
  if (closed) return;
  // Caps at both ends.
  for (int end = 0; end < 2; ++end) {
    const Pt p = end == 0 ? l.front() : l.back();
    auto d = end == 0 ? dir(0) : dir(n - 2);
    // Turned round at the start so that d points out of the line at both ends.
    if (end == 0) d = {-d[0], -d[1]};
    if (s.cap == 1) {
      out.disc(p, h);
    } else if (s.cap == 2) {
      const double nx = -d[1] * h, ny = d[0] * h, ex = d[0] * h, ey = d[1] * h;
      out.add({{float(p[0] + nx), float(p[1] + ny)}, {float(p[0] + nx + ex), float(p[1] + ny + ey)},
               {float(p[0] - nx + ex), float(p[1] - ny + ey)}, {float(p[0] - nx), float(p[1] - ny)}});
    }
  }
}

std::vector<Line> dash_line(const Line& in, bool closed, const std::vector<float>& dash, double offset) {
  Line l = in;
  if (closed && !l.empty() && l.front() != l.back()) l.push_back(l.front());
  double total = 0;
  for (const float v : dash) total += v;
  // This also catches an empty list, which the indexing below could not take.
  if (!(total > 0)) return {l};
  std::vector<Line> out;
  size_t k = 0;
  double phase = std::fmod(offset, total);
  // fmod keeps the sign of the offset. With dashes {4, 2} and offset -1 the phase becomes 5, which
  // lies 1 into the gap, so the line opens with 1 unit of gap.
  if (phase < 0) phase += total;
  while (phase >= dash[k]) {
    phase -= dash[k];
    k = (k + 1) % dash.size();
  }
  double left = dash[k] - phase;
  bool on = k % 2 == 0;
  Line current;
  if (on && !l.empty()) current.push_back(l[0]);
  for (size_t i = 0; i + 1 < l.size(); ++i) {
    Pt a = l[i];
    const Pt b = l[i + 1];
    double len = std::hypot(b[0] - a[0], b[1] - a[1]);
    // `left` carries over from segment to segment, so dashes run on round corners. A zero-length
    // dash still cuts here and gives a piece of two equal points, which stroke_line turns into a
    // dot for round caps.
    while (len > left) {
      const double t = left / len;
      const Pt m{float(a[0] + (b[0] - a[0]) * t), float(a[1] + (b[1] - a[1]) * t)};
      if (on) {
        current.push_back(m);
        out.push_back(std::move(current));
        current.clear();
      } else {
        current = {m};
      }
      on = !on;
      len -= left;
      a = m;
      k = (k + 1) % dash.size();
      left = dash[k];
    }
    left -= len;
    if (on) current.push_back(b);
  }
  if (on && current.size() > 1) out.push_back(std::move(current));
  return out;
}

}  // namespace zw_raster
