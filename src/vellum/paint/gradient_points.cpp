/*
 * Turns a gradient and a box into geometry to draw, a line, an ellipse or a centre with a radius,
 * plus colour points at fractions of it. Each layer function settles its geometry first, because
 * linear and radial gradients divide absolute stop lengths by it, and then passes the stops to
 * prepare_color_points. That function fills in and orders the positions, adjusts transparent stops
 * and, for repeating kinds, copies the period over [0, 1] or falls back to one averaged colour. It
 * returns false when there is no colour stop, and the layer functions pass that on with their
 * geometry already written.
 */
#include "vellum/paint/gradient_points.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vellum/paint/borders.h"

namespace vellum::paint {
namespace {

constexpr float kEpsilon = 0.0001f;

bool is_repeating(StringId kind) {
  return kind == kRepeatingLinearGradient || kind == kRepeatingRadialGradient ||
         kind == kRepeatingConicGradient;
}

// A stop or hint position as a fraction of the line; none when unset.
std::optional<float> stop_fraction(const ColorPoint& s, float length) {
  // An angle takes precedence over a length and counts as a share of the full turn: 90 gives 0.25.
  if (s.angle) return *s.angle / 360;
  if (!s.length) return std::nullopt;
  const CssLength& l = *s.length;
  if (l.is_predefined()) return std::nullopt;
  if (l.units() == CssUnits::Percentage) return l.val() / 100;
  const float v = plain_length(l);
  // 10 px on a line of 100 gives 0.1. On a line of almost no length the plain value is used, which
  // avoids dividing by zero.
  return length >= kEpsilon ? v / length : v;
}

uint8_t channel(double v) {
  const double r = std::round(v);
  // The clamp comes before the cast, since converting a double outside the range of uint8_t is
  // undefined.
  return static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
}

// Collapsing to one colour: the weighted mean of the segments' end colours, premultiplied.
WebColor average_color(const std::vector<GradientPoint>& pts, bool unit_weights) {
  double wsum = 0, a = 0, r = 0, g = 0, b = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const double len = double(pts[i + 1].position) - pts[i].position;
    double w = 1;
    if (!unit_weights) {
      // Segments of no length carry no weight here. With unit weights they do count, which is what
      // gives a result when all stops share one position.
      if (!(len > 0)) continue;
      w = len;
    }
    const GradientPoint& p = pts[i];
    const GradientPoint& q = pts[i + 1];
    // Colours are weighted by their alpha, so a transparent end does not tint the mean. Red to
    // transparent gives a = 0.5 and r = 127.5, and r / a restores the full 255.
    const double pa = p.color.alpha / 255.0, qa = q.color.alpha / 255.0;
    wsum += w;
    a += w * (pa + qa) / 2;
    r += w * (p.color.red * pa + q.color.red * qa) / 2;
    g += w * (p.color.green * pa + q.color.green * qa) / 2;
    b += w * (p.color.blue * pa + q.color.blue * qa) / 2;
  }
  // No segment counted, as with a single point, so its colour is the answer and the division by
  // zero is avoided.
  if (wsum == 0) return pts.back().color;
  a /= wsum, r /= wsum, g /= wsum, b /= wsum;
  // An alpha that rounds to 0 returns before the channels are divided by it.
  if (channel(a * 255) == 0 || a <= 0) return WebColor{0, 0, 0, 0};
  return WebColor{channel(r / a), channel(g / a), channel(b / a), channel(a * 255)};
}

void collapse(std::vector<GradientPoint>& pts, const std::vector<GradientPoint>& before,
              bool unit_weights) {
  const WebColor c = average_color(before, unit_weights);
  pts.assign(2, GradientPoint{});
  pts[0].color = pts[1].color = c;
  pts[1].position = 1;
}

// Unrolls a repeating gradient over [0, 1]; false when it cannot be done within the bound.
bool unroll(std::vector<GradientPoint>& pts) {
  const size_t l = pts.size();
  // a. Non-finite positions or no period.
  for (const GradientPoint& p : pts)
    if (!std::isfinite(p.position)) return false;
  const double d = double(pts.back().position) - pts.front().position;
  // Written as a negation so that a NaN period fails as well.
  if (!(d > 0) || l > kMaxGradientPoints) return false;
  // b. Bring the first position into (−d, 0].
  if (pts.front().position > 1 || pts.back().position < 0) {
    // Moves by whole periods, which leaves the pattern unchanged. With a first position of 1.3 and
    // d = 0.5, ceil(2.6) · 0.5 = 1.5, so the first point lands on -0.2.
    const double shift = std::ceil(pts.front().position / d) * d;
    if (std::isfinite(static_cast<float>(pts.back().position - shift)))
      for (GradientPoint& p : pts) p.position = static_cast<float>(p.position - shift);
  }
  // c. The estimate, in double before any integer conversion: a tiny period makes it huge.
  const double first = pts.front().position, last = pts.back().position;
  // A rough count that only rules out hopeless cases. Two points with d = 0.25 ending at 0.25 give
  // 2 + 1 + 2 · 2 = 7, while the loop below makes 8, so the loops still check the bound
  // themselves.
  double n = double(l);
  if (last < 1) n += 1 + double(l) * std::max(std::floor((1 - last) / d) - 1, 0.0);
  if (first > 0) n += 1 + double(l) * std::max(std::floor(first / d) - 1, 0.0);
  if (!(n <= double(kMaxGradientPoints))) return false;
  // Each copy is made from the original period, because pts grows while the loops run.
  const std::vector<GradientPoint> period(pts);
  // d. Forwards.
  if (last < 1 && l <= kMaxGradientPoints - 1) {
    for (int64_t j = 1; pts.size() < kMaxGradientPoints; ++j) {
      bool done = false;
      for (size_t k = 0; k < l && pts.size() < kMaxGradientPoints; ++k) {
        GradientPoint p = period[k];
        // The first point of a copy takes the exact position of the point before it. Computing it
        // anew could leave a small gap or overlap from rounding. The others are offset from the
        // original, so errors do not add up.
        p.position = k == 0 ? pts.back().position : static_cast<float>(p.position + double(j) * d);
        pts.push_back(p);
        // Only a flag is set, so the copy is finished, bound permitting, and its last points may
        // lie beyond 1.
        if (p.position >= 1) done = true;
      }
      if (done) break;
    }
  }
  // e. Backwards.
  if (first > 0 && pts.size() < kMaxGradientPoints) {
    std::vector<GradientPoint> front;
    for (int64_t j = 1; pts.size() + front.size() < kMaxGradientPoints; ++j) {
      bool done = false;
      // Mirrors the forward step: the last point of each copy meets the first point of what
      // already follows it. A period from 0.3 to 0.5 gains 0.3 and 0.1, then 0.1 and -0.1.
      const float next_first = front.empty() ? pts.front().position : front.back().position;
      for (size_t k = l; k-- > 0 && pts.size() + front.size() < kMaxGradientPoints;) {
        GradientPoint p = period[k];
        p.position = k == l - 1 ? next_first : static_cast<float>(p.position - double(j) * d);
        front.push_back(p);
        if (p.position <= 0) done = true;
      }
      if (done) break;
    }
    // The points were collected from right to left, so they are inserted in reverse.
    pts.insert(pts.begin(), front.rbegin(), front.rend());
  }
  // f.
  return pts.back().position >= 1 && pts.front().position <= 0;
}

}  // namespace

// A stop with alpha 0 takes its neighbour's colour but keeps alpha 0, so only the opacity changes
// along the segment. An inner stop has two neighbours and becomes two points at one position.
void color_points_transparent_fix(std::vector<GradientPoint>& pts) {
  for (size_t i = 0; i < pts.size(); ++i) {
    if (pts[i].color.alpha != 0) continue;
    if (i == 0) {
      if (pts.size() > 1) pts[0].color = pts[1].color, pts[0].color.alpha = 0;
    } else if (i == pts.size() - 1) {
      pts[i].color = pts[i - 1].color, pts[i].color.alpha = 0;
    } else {
      GradientPoint before = pts[i];
      before.color = pts[i - 1].color;
      before.color.alpha = 0;
      // A hint applies to the segment after its point, so only the second of the two points keeps
      // it.
      before.has_hint = 0;
      pts[i].color = pts[i + 1].color;
      pts[i].color.alpha = 0;
      pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(i), before);
      // Steps over the second point, which also has alpha 0. Without this it would be split again
      // and again, and the loop would not end.
      ++i;
    }
  }
}

bool prepare_color_points(std::vector<GradientPoint>& out, StringId kind,
                          const std::vector<ColorPoint>& stops, float length) {
  out.clear();
  // 1. Stops become points; a hint marks the point before it.
  std::vector<std::optional<float>> pos;
  for (const ColorPoint& s : stops) {
    if (s.is_hint) {
      // A hint before the first colour stop has no point to mark and is ignored.
      if (out.empty()) continue;
      if (std::optional<float> h = stop_fraction(s, length)) {
        out.back().has_hint = 1;
        out.back().hint = *h;
      }
      continue;
    }
    GradientPoint p;
    p.color = s.color;
    out.push_back(p);
    // pos stays parallel to out, one entry per colour stop; hints add to neither.
    pos.push_back(stop_fraction(s, length));
  }
  if (out.empty()) return false;
  // 2. The ends default to 0 and 1.
  if (!pos.front()) pos.front() = 0.0f;
  // A single unset stop already received 0 as the first one. With several, the last defaults to 1.
  if (!pos.back()) pos.back() = pos.size() == 1 ? 0.0f : 1.0f;
  // 3. Positions never decrease.
  float highest = *pos.front();
  // Stops at 50% and 20% become 0.5 and 0.5. Unset entries are passed over; step 4 places them
  // between neighbours that are in order by then.
  for (auto& p : pos)
    if (p) p = highest = std::max(highest, *p);
  // 4. Unset runs spread evenly.
  for (size_t i = 0; i < pos.size();) {
    if (pos[i]) {
      ++i;
      continue;
    }
    // Both ends were set in step 2, so i - 1 exists and the search for j stops inside the vector.
    // For 0, unset, unset, 0.9 the run has i = 1, j = 3 and n = 3, which gives 0.3 and 0.6.
    size_t j = i;
    while (!pos[j]) ++j;
    const float a = *pos[i - 1], b = *pos[j];
    const size_t n = j - i + 1;
    for (size_t k = i; k < j; ++k) pos[k] = a + (b - a) * float(k - i + 1) / float(n);
    i = j;
  }
  for (size_t i = 0; i < out.size(); ++i) out[i].position = *pos[i];
  // 5. Non-repeating gradients cover the whole line.
  const bool repeating = is_repeating(kind);
  if (!repeating) {
    if (out.front().position > 0) {
      GradientPoint p = out.front();
      p.position = 0;
      // The stretch up to the first stop has one colour, so the copy must not carry that stop's
      // hint.
      p.has_hint = 0;
      out.insert(out.begin(), p);
    }
    if (out.back().position < 1) {
      GradientPoint p = out.back();
      p.position = 1;
      p.has_hint = 0;
      out.push_back(p);
    }
  }
  // Copied before the next steps, because unroll can fail after it has moved the points, and the
  // average has to use the stops' own colours and positions.
  const std::vector<GradientPoint> before = out;
  // 6. Transparent stops take the colour of their neighbours.
  if (std::any_of(out.begin(), out.end(), [](const GradientPoint& p) { return p.color.alpha == 0; }))
    color_points_transparent_fix(out);
  // 7-8. Repeating gradients unroll over the line or collapse to one colour.
  if (repeating) {
    bool finite = true;
    for (const GradientPoint& p : out) finite = finite && std::isfinite(p.position);
    const double d = double(out.back().position) - out.front().position;
    // Has to be worked out before unroll, which changes the end positions. Length weights mean
    // nothing when the period is zero or not finite.
    const bool unit = !finite || !(d > 0);
    if (!unroll(out)) collapse(out, before, unit);
  }
  return true;
}

bool linear_gradient_layer(const Gradient& g, const Position& box, LinearGradientLayer& out) {
  const float w = box.width, h = box.height;
  // 1. The angle.
  float a = g.angle;
  if (g.side_flags & (kSideLeft | kSideRight | kSideTop | kSideBottom)) {
    const float wp = (g.side_flags & kSideBottom) ? -w : w;
    const float hp = (g.side_flags & kSideLeft) ? -h : h;
    // For the top right corner of a 200 × 100 box atan2 gives 63.43, so the angle is 26.57,
    // steeper than the box's own diagonal.
    a = 90 - atan2f(wp, hp) * 180 / static_cast<float>(M_PI);
  }
  a = fmodf(a, 360);
  // fmodf keeps the sign, so -90 becomes 270 here. An infinite angle turns into NaN and ends up as
  // 180 on the next line.
  if (a < 0) a += 360;
  if (!std::isfinite(a)) a = 180;
  float sx, sy, ex, ey;
  // 2. The four axis directions.
  if (std::fabs(a) < kEpsilon || std::fabs(a - 360) < kEpsilon) {
    // The vertical axis points down, so 0deg runs from h to 0. The axis directions are handled
    // apart because the slope or its reciprocal below would be infinite or extremely large.
    sx = 0, sy = h, ex = 0, ey = 0;
  } else if (std::fabs(a - 90) < kEpsilon) {
    sx = 0, sy = 0, ex = w, ey = 0;
  } else if (std::fabs(a - 180) < kEpsilon) {
    sx = 0, sy = 0, ex = 0, ey = h;
  } else if (std::fabs(a - 270) < kEpsilon) {
    sx = w, sy = 0, ex = 0, ey = 0;
  } else {
    // 3. The line through the centre, ending where the perpendiculars through the corners meet it.
    const float t = static_cast<float>(std::tan((90.0 - a) * M_PI / 180.0));
    // t is the slope of the line with the vertical axis pointing up, k that of its perpendicular.
    // The corner (cx, cy), measured from the centre, is the one in the quadrant the angle points
    // to.
    const float k = -1 / t;
    float cx, cy;
    if (a < 90) cx = w / 2, cy = h / 2;
    else if (a < 180) cx = w / 2, cy = -h / 2;
    else if (a < 270) cx = -w / 2, cy = -h / 2;
    else cx = -w / 2, cy = h / 2;
    // (m, n) is where the two lines meet. For 200 × 100 at 45deg: t = 1, k = -1, m = (50 + 100) /
    // 2 = 75 and n = -75 + 150 = 75. The vertical sign is flipped below to go back to the box's
    // axis.
    const float m = (cy - k * cx) / (t - k);
    const float n = k * m + (cy - k * cx);
    sx = w / 2 - m, sy = h / 2 + n, ex = w / 2 + m, ey = h / 2 - n;
  }
  out.start_x = box.x + sx, out.start_y = box.y + sy;
  out.end_x = box.x + ex, out.end_y = box.y + ey;
  out.interpolation = 0;
  // 4. The colour stops along the gradient line's length.
  const double len = std::hypot(double(ex) - sx, double(ey) - sy);
  return prepare_color_points(out.points, g.kind, g.color_points, static_cast<float>(len));
}

namespace {

// The centre of a radial or conic gradient.
void gradient_center(const Gradient& g, const Position& b, float& cx, float& cy) {
  // For each axis a side keyword wins over an explicit position, and without either the centre is
  // the middle of the box.
  const uint32_t f = g.side_flags;
  if (f & kSideLeft) cx = b.x;
  else if (f & kSideRight) cx = b.x + b.width;
  else if (f & kSidePositionX) cx = b.x + resolve_against(g.position_x, b.width);
  else cx = b.x + b.width / 2;
  if (f & kSideTop) cy = b.y;
  else if (f & kSideBottom) cy = b.y + b.height;
  else if (f & kSidePositionY) cy = b.y + resolve_against(g.position_y, b.height);
  else cy = b.y + b.height / 2;
}

}  // namespace

bool radial_gradient_layer(const Gradient& g, const Position& b, RadialGradientLayer& out) {
  float cx, cy;
  gradient_center(g, b, cx, cy);
  // Distances are absolute because an explicit position can put the centre outside the box.
  const float dl = std::fabs(cx - b.x), dr = std::fabs(b.x + b.width - cx);
  const float dt = std::fabs(cy - b.y), db = std::fabs(b.y + b.height - cy);
  const bool circle = g.radial_shape == 1;
  float rx = 0, ry = 0;
  // Corner offsets, nearest and farthest.
  const float cxs[2] = {dl, dr}, cys[2] = {dt, db};
  float near_d = INFINITY, far_d = -1, near_x = 0, near_y = 0, far_x = 0, far_y = 0;
  for (float ox : cxs)
    for (float oy : cys) {
      const float dist = std::hypot(ox, oy);
      if (dist < near_d) near_d = dist, near_x = ox, near_y = oy;
      if (dist > far_d) far_d = dist, far_x = ox, far_y = oy;
    }
  switch (g.radial_extent) {
    case 2:  // closest-side
      if (circle) rx = ry = std::min({dl, dr, dt, db});
      else rx = std::min(dl, dr), ry = std::min(dt, db);
      break;
    case 4:  // farthest-side
      if (circle) rx = ry = std::max({dl, dr, dt, db});
      else rx = std::max(dl, dr), ry = std::max(dt, db);
      break;
    case 1:    // closest-corner
    case 3: {  // farthest-corner
      const bool closest = g.radial_extent == 1;
      if (circle) {
        rx = ry = closest ? near_d : far_d;
      } else {
        const float sx = closest ? std::min(dl, dr) : std::max(dl, dr);
        const float sy = closest ? std::min(dt, db) : std::max(dt, db);
        // The ellipse through the chosen corner keeps the ratio of the matching side distances. In
        // a 200 × 100 box with the centre at (50, 50), the farthest corner gives rho = 150 / 50 =
        // 3, rx = √(50² · 9 + 150²) = 212.13 and ry = 70.71.
        const float rho = sx / sy;
        const float dx = closest ? near_x : far_x, dy = closest ? near_y : far_y;
        // A centre on an edge can make either side distance 0, so rho becomes 0, infinite or NaN.
        // Both radii are then 0, which avoids dividing by it.
        if (!std::isfinite(rho) || std::fabs(rho) < kEpsilon) {
          rx = ry = 0;
        } else {
          rx = std::sqrt(dy * dy * rho * rho + dx * dx);
          ry = rx / rho;
        }
      }
      break;
    }
    default: break;
  }
  // Explicit radii.
  if (!g.radius_x.is_predefined()) {
    // Explicit radii replace the extent. One horizontal radius alone serves both axes; a given
    // vertical one is applied afterwards and wins for ry.
    rx = resolve_against(g.radius_x, b.width);
    if (circle || g.radius_y.is_predefined()) ry = rx;
  }
  if (!g.radius_y.is_predefined()) ry = resolve_against(g.radius_y, b.height);
  out.center_x = cx, out.center_y = cy, out.radius_x = rx, out.radius_y = ry;
  out.interpolation = 0;
  // Absolute stop lengths are measured along the horizontal radius, also for an ellipse: 10 px
  // with rx = 50 gives 0.2.
  return prepare_color_points(out.points, g.kind, g.color_points, rx);
}

bool conic_gradient_layer(const Gradient& g, const Position& b, ConicGradientLayer& out) {
  float cx, cy;
  gradient_center(g, b, cx, cy);
  float r = 0;
  // The radius reaches the farthest corner, so the sweep covers the whole box.
  for (float x : {b.x, b.x + b.width})
    for (float y : {b.y, b.y + b.height}) r = std::max(r, std::hypot(x - cx, y - cy));
  out.center_x = cx, out.center_y = cy, out.angle = g.conic_from, out.radius = r;
  // Two values share one number: the hue setting takes the low four bits and must stay below 16 to
  // keep them apart.
  out.interpolation = g.color_space * 16 + g.hue_interpolation;
  // There is no line to measure along, so the length is 0 and stops are placed by angle or
  // percentage.
  return prepare_color_points(out.points, g.kind, g.color_points, 0);
}

}  // namespace vellum::paint
