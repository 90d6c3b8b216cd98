/*
 * Turns path-building calls into a list of verbs and a parallel list of transformed f32
 * coordinates. CanvasPath::call is the entry for the command language: it checks the size limit,
 * reads the operands and picks one builder. The larger shapes are composed from the primitive
 * steps, so subpath state is mostly kept by move_to, ensure_subpath, line_to, cubic_to and close.
 * That state is start, last, open and has_point; start and last hold coordinates after the
 * transform, not user units. Verbs and points must grow together, because a verb alone tells how
 * many points belong to it.
 */
#include "canvas/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "canvas/canvas.h"
#include "canvas/path_internal.h"

namespace zwidget_canvas {
namespace {

using path_internal::kPi;
constexpr double kTwoPi = 2 * std::numbers::pi;
// The control distance of a quarter circle as one cubic.
constexpr double kQuarterK = 0.5522847498307935;

using path_internal::Point;

Point apply(const CanvasTransform& t, double x, double y) {
  return {t.a * x + t.c * y + t.e, t.b * x + t.d * y + t.f};
}

// A coordinate, size, radius or angle operand: its number when finite, else 0.
double num(std::span<const CanvasArg> args, size_t i) { return number_arg(args, i, 0); }

// A direction flag: a number other than 0, or a text that is not empty and not "false".
bool flag(std::span<const CanvasArg> args, size_t i) {
  if (i >= args.size()) return false;
  const CanvasArg& a = args[i];
  if (a.kind == CanvasArg::Kind::number) return a.number != 0;
  // The text "0" therefore turns the flag on, while the number 0 does not.
  if (a.kind == CanvasArg::Kind::text) return !a.text.empty() && a.text != "false";
  return false;
}

}  // namespace

void CanvasPath::push_point(const CanvasTransform& t, double x, double y) {
  const Point p = apply(t, x, y);
  points.push_back(static_cast<float>(p.x));
  points.push_back(static_cast<float>(p.y));
}

void CanvasPath::move_to(const CanvasTransform& t, double x, double y) {
  verbs.push_back(static_cast<uint8_t>(PathVerb::move));
  push_point(t, x, y);
  // Read back from the stored floats, so both fields are transformed and rounded: under a
  // translation by (10, 0), moveTo(1, 2) leaves last at {11, 2}. arc_to has to undo this.
  start = last = {points[points.size() - 2], points.back()};
  open = has_point = true;
}

void CanvasPath::ensure_subpath(const CanvasTransform& t, double x, double y) {
  // Drawing on an empty path begins at the operand itself: lineTo(5, 5) stores a move to (5, 5)
  // and then a line to (5, 5).
  if (open) return;
  if (!has_point) return move_to(t, x, y);
  // After a close: a new subpath at the current point, which is already transformed.
  verbs.push_back(static_cast<uint8_t>(PathVerb::move));
  // After rect(0, 0, 10, 10) a lineTo(20, 20) stores a move to (0, 0) first. Sending last through
  // push_point would apply a transform twice.
  points.push_back(last[0]);
  points.push_back(last[1]);
  start = last;
  open = true;
}

void CanvasPath::line_to(const CanvasTransform& t, double x, double y) {
  ensure_subpath(t, x, y);
  verbs.push_back(static_cast<uint8_t>(PathVerb::line));
  push_point(t, x, y);
  last = {points[points.size() - 2], points.back()};
}

// Opens no subpath itself. A caller must have stored the start point already, since the cubic
// begins wherever the path stands.
void CanvasPath::cubic_to(const CanvasTransform& t, double x1, double y1, double x2, double y2,
                          double x, double y) {
  verbs.push_back(static_cast<uint8_t>(PathVerb::cubic));
  push_point(t, x1, y1);
  push_point(t, x2, y2);
  push_point(t, x, y);
  last = {points[points.size() - 2], points.back()};
}

void CanvasPath::close() {
  if (!open) return;
  verbs.push_back(static_cast<uint8_t>(PathVerb::close));
  // has_point stays set, so later drawing continues from the start of the closed subpath. A second
  // close in a row adds nothing.
  last = start;
  open = false;
}

void CanvasPath::rect(const CanvasTransform& t, double x, double y, double w, double h) {
  move_to(t, x, y);
  line_to(t, x + w, y);
  line_to(t, x + w, y + h);
  line_to(t, x, y + h);
  close();
}

void CanvasPath::ellipse(const CanvasTransform& t, bool counterclockwise, double cx, double cy,
                         double rx, double ry, double rotation, double a0, double a1) {
  // 1. The sweep, brought into one turn in the direction of travel.
  double sweep = a1 - a0;
  // Counterclockwise travel is a negative sweep. From 0 to π/2 the difference is π/2, which
  // becomes -3π/2, the long way round; the clockwise branch keeps π/2. Differences of a full turn
  // or more in the direction of travel are cut to exactly one turn before fmod could reduce them
  // to 0.
  if (counterclockwise) {
    if (sweep <= -kTwoPi) {
      sweep = -kTwoPi;
    } else {
      sweep = std::fmod(sweep, kTwoPi);
      if (sweep > 0) sweep -= kTwoPi;
    }
  } else if (sweep >= kTwoPi) {
    sweep = kTwoPi;
  } else {
    sweep = std::fmod(sweep, kTwoPi);
    if (sweep < 0) sweep += kTwoPi;
  }
  // 2. The first point: joined to the current point, or starting the path.
  const double cr = std::cos(rotation), sr = std::sin(rotation);
  const double px = rx * std::cos(a0), py = ry * std::sin(a0);
  const double x0 = cx + cr * px - sr * py, y0 = cy + sr * px + cr * py;
  // Tests has_point, not open: after a close the arc is still joined by a line, and line_to starts
  // the new subpath for it.
  if (has_point) {
    line_to(t, x0, y0);
  } else {
    move_to(t, x0, y0);
  }
  // 3. The arc as cubics of at most a quarter turn.
  if (sweep == 0 || !std::isfinite(sweep)) return;
  path_internal::ellipse_cubics(cx, cy, rx, ry, rotation, a0, sweep, [&](Point c1, Point c2, Point p) {
    cubic_to(t, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
  });
}

void CanvasPath::arc_to(const CanvasTransform& t, double x1, double y1, double x2, double y2,
                        double radius) {
  // 1. Without a current point the corner point starts the path.
  if (!has_point) return move_to(t, x1, y1);
  // 2. A transform without an inverse maps the current point nowhere.
  const double det = t.a * t.d - t.b * t.c;
  if (det == 0 || !std::isfinite(det)) return;
  // 3. The current point in user units.
  const double lx = last[0] - t.e, ly = last[1] - t.f;
  // last is in transformed units while the operands are not, so the inverse matrix is applied
  // here. Rounding to f32 drops most of the noise of the division, which helps the exact d0 == 0
  // test below.
  const double p0x = static_cast<float>((t.d * lx - t.c * ly) / det);
  const double p0y = static_cast<float>((-t.b * lx + t.a * ly) / det);
  radius = std::max(radius, 0.0);
  // 4. A degenerate corner is a line to it.
  const double d0 = std::hypot(p0x - x1, p0y - y1), d2 = std::hypot(x2 - x1, y2 - y1);
  // A zero d0 or d2 would be a divisor below. A negative radius was raised to 0 and also ends
  // here.
  if (radius == 0 || d0 == 0 || d2 == 0) return line_to(t, x1, y1);
  // 5. So are three points on one line.
  const double cross = (y2 - y1) * (p0x - x1) - (p0y - y1) * (x2 - x1);
  // |cross| equals d0 · d2 · sin θ, so this compares the sine of the corner angle with 1e-9,
  // whatever the leg lengths. It catches straight and folded-back corners, where the tangent, the
  // sine or bl would come close to 0 as a divisor.
  if (1e-9 * d0 * d2 > std::fabs(cross)) return line_to(t, x1, y1);
  // 6. The tangent points and the centre of the circle that touches both legs.
  const double u0x = (p0x - x1) / d0, u0y = (p0y - y1) / d0;
  const double u2x = (x2 - x1) / d2, u2y = (y2 - y1) / d2;
  // The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN. Example: from
  // (0, 0) with corner (10, 0), end (10, 10) and radius 5, θ is π/2, dist is 5, the tangent points
  // are (5, 0) and (10, 5), and the centre is (5, 5).
  const double theta = std::acos(std::clamp(u0x * u2x + u0y * u2y, -1.0, 1.0));
  const double dist = radius / std::tan(theta / 2);
  const double t0x = x1 + u0x * dist, t0y = y1 + u0y * dist;
  const double t2x = x1 + u2x * dist, t2y = y1 + u2y * dist;
  const double bx = u0x + u2x, by = u0y + u2y, bl = std::hypot(bx, by);
  const double centre = radius / std::sin(theta / 2);
  const double cx = x1 + bx / bl * centre, cy = y1 + by / bl * centre;
  // 7. A line to the first tangent point, then the arc between the tangent points.
  line_to(t, t0x, t0y);
  // The sign of cross picks the short arc between the tangent points. In the example cross is
  // -100, so the arc runs clockwise from -π/2 to 0, a quarter turn.
  ellipse(t, cross > 0, cx, cy, radius, radius, 0, std::atan2(t0y - cy, t0x - cx),
          std::atan2(t2y - cy, t2x - cx));
}

void CanvasPath::round_rect(const CanvasTransform& t, double x, double y, double w, double h,
                            double radius) {
  // A negative size is turned into the same rectangle seen from its other side: x 30 with w -10
  // becomes x 20 with w 10. The radius limit and the corner centres need sizes that are not
  // negative.
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  // Two corners may at most meet in the middle of the shorter side: a 20 by 10 rectangle with
  // radius 8 gets 5.
  const double r = std::max(0.0, std::min({radius, w / 2, h / 2}));
  if (!(r > 0)) return rect(t, x, y, w, h);
  // A quarter corner around (cx, cy) from angle `from`, as one cubic.
  const auto corner = [&](double cx, double cy, double from) {
    const double to = from + kPi / 2;
    const double ca = std::cos(from), sa = std::sin(from), cb = std::cos(to), sb = std::sin(to);
    // The control points lie on the tangents at both ends. From -π/2 the curve runs from (cx, cy -
    // r) to (cx + r, cy), with controls (cx + r·k, cy - r) and (cx + r, cy - r·k), k being
    // kQuarterK.
    cubic_to(t, cx + r * (ca - kQuarterK * sa), cy + r * (sa + kQuarterK * ca),
             cx + r * (cb + kQuarterK * sb), cy + r * (sb - kQuarterK * cb), cx + r * cb,
             cy + r * sb);
  };
  // Each edge must end exactly where the next corner begins, because corner stores no start point.
  move_to(t, x + r, y);
  line_to(t, x + w - r, y);
  corner(x + w - r, y + r, -kPi / 2);
  line_to(t, x + w, y + h - r);
  corner(x + w - r, y + h - r, 0);
  line_to(t, x + r, y + h);
  corner(x + r, y + h - r, kPi / 2);
  line_to(t, x, y + r);
  corner(x + r, y + r, kPi);
  close();
  // The next drawing starts a subpath at the rectangle's corner.
  const Point p = apply(t, x, y);
  // close() left last at (x + r, y), and ensure_subpath starts from last when nothing is open.
  last = {static_cast<float>(p.x), static_cast<float>(p.y)};
  has_point = true;
}

void CanvasPath::add_path(const CanvasPath& other, const CanvasTransform& t) {
  // All or nothing: a path that does not fit is not added in part.
  if (cost() + other.cost() > kMaxPathFloats) return;
  verbs.insert(verbs.end(), other.verbs.begin(), other.verbs.end());
  const size_t first = points.size();
  points.reserve(first + other.points.size());
  // These points already carry the transforms of their own building calls; t is applied on top.
  for (size_t i = 0; i + 1 < other.points.size(); i += 2) push_point(t, other.points[i], other.points[i + 1]);
  open = other.open;
  has_point = other.has_point;
  if (points.size() > first) last = {points[points.size() - 2], points.back()};
}

void CanvasPath::call(const CachedPaths& paths, const CanvasTransform& t, PathMethod method,
                      std::span<const CanvasArg> args) {
  // At 1,048,576 floats every further method is ignored, closePath included.
  if (cost() > kMaxPathFloats - 1) return;
  const auto n = [&](size_t i) { return num(args, i); };
  switch (method) {
    case PathMethod::move_to:
      return move_to(t, n(0), n(1));
    case PathMethod::line_to:
      return line_to(t, n(0), n(1));
    case PathMethod::quadratic_curve_to:
      // On an empty path the curve starts at its first control point.
      ensure_subpath(t, n(0), n(1));
      verbs.push_back(static_cast<uint8_t>(PathVerb::quadratic));
      push_point(t, n(0), n(1));
      push_point(t, n(2), n(3));
      last = {points[points.size() - 2], points.back()};
      return;
    case PathMethod::bezier_curve_to:
      ensure_subpath(t, n(0), n(1));
      return cubic_to(t, n(0), n(1), n(2), n(3), n(4), n(5));
    case PathMethod::close_path:
      return close();
    case PathMethod::rect:
      return rect(t, n(0), n(1), n(2), n(3));
    case PathMethod::arc: {
      double radius = n(2);
      // An arc with a negative radius still draws its line to the centre, while an ellipse with
      // one adds nothing.
      if (!(radius > 0)) radius = 0;
      return ellipse(t, flag(args, 5), n(0), n(1), radius, radius, 0, n(3), n(4));
    }
    case PathMethod::ellipse:
      if (n(2) < 0 || n(3) < 0) return;
      return ellipse(t, flag(args, 7), n(0), n(1), n(2), n(3), n(4), n(5), n(6));
    case PathMethod::arc_to:
      return arc_to(t, n(0), n(1), n(2), n(3), n(4));
    case PathMethod::round_rect: {
      double radius = 0;
      if (args.size() > 4) {
        if (args[4].is_number()) {
          radius = args[4].number;
        } else if (args[4].kind == CanvasArg::Kind::floats && !args[4].floats.empty()) {
          // The first entry of a list serves all four corners.
          radius = args[4].floats[0];
        }
      }
      if (!std::isfinite(radius)) radius = 0;
      return round_rect(t, n(0), n(1), n(2), n(3), radius);
    }
    case PathMethod::add_path: {
      if (args.empty() || args[0].kind != CanvasArg::Kind::path_ref) return;
      const auto it = paths.find(args[0].id);
      if (it == paths.end()) return;
      return add_path(it->second, t);
    }
  }
}

CanvasPath CanvasPath::transformed(const CanvasTransform& t) const {
  CanvasPath out;
  out.verbs = verbs;
  out.points.reserve(points.size());
  // Mapping the control points is enough, since an affine map of a Bézier curve is the curve of
  // the mapped points. The result has no current point, so a lineTo on it would start a new
  // subpath.
  for (size_t i = 0; i + 1 < points.size(); i += 2) out.push_point(t, points[i], points[i + 1]);
  return out;
}

CanvasPath CanvasPath::rect_path(const CanvasTransform& t, double x, double y, double w,
                                 double h) {
  CanvasPath out;
  out.rect(t, x, y, w, h);
  return out;
}

namespace canvas {
// The stored points are already transformed and no matrix is passed here, so (x, y) must be in
// that same space.
bool geometry_contains(const CanvasPath& path, bool even_odd, double x, double y) {
  return contains(path, even_odd, x, y);
}
}  // namespace canvas

}  // namespace zwidget_canvas
