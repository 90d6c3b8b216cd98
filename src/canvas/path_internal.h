#pragma once
// The curve helper shared by the path builder and the SVG path data reader.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zwidget_canvas::path_internal {

inline constexpr double kPi = std::numbers::pi;

struct Point {
  double x = 0, y = 0;
};

// The number of cubic segments of at most a quarter turn that cover `sweep` (one at least).
inline int segment_count(double sweep) {
  const double n = std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9);
  return n < 1 ? 1 : static_cast<int>(std::min(n, 4.0));
}

// Hands `emit` the cubics (first control, second control, end) that cover `sweep` (finite,
// at most one turn) of the ellipse E(θ) = c + R(ρ)(rx cos θ, ry sin θ) from θ0, each spanning
// step = sweep / n with control distance 4/3 · tan(step / 4).
template <typename Emit>
void ellipse_cubics(double cx, double cy, double rx, double ry, double rho, double theta0,
                    double sweep, Emit emit) {
  const double cr = std::cos(rho), sr = std::sin(rho);
  const auto at = [&](double th) {
    const double px = rx * std::cos(th), py = ry * std::sin(th);
    return Point{cx + cr * px - sr * py, cy + sr * px + cr * py};
  };
  const auto tangent = [&](double th) {
    const double px = -rx * std::sin(th), py = ry * std::cos(th);
    return Point{cr * px - sr * py, sr * px + cr * py};
  };
  const int n = segment_count(sweep);
  const double step = sweep / n;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double th = theta0;
  for (int i = 0; i < n; ++i) {
    const double next = th + step;
    const Point p0 = at(th), d0 = tangent(th), p1 = at(next), d1 = tangent(next);
    emit(Point{p0.x + k * d0.x, p0.y + k * d0.y}, Point{p1.x - k * d1.x, p1.y - k * d1.y}, p1);
    th = next;
  }
}

}  // namespace zwidget_canvas::path_internal
