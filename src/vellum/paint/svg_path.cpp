/*
 * Builds and measures vector outlines and reads the number grammars of SVG attributes. PathBuilder
 * keeps an outline as verbs beside a flat list of coordinates; parse and the shape methods append
 * to it through move_to, line, quad, cubic and close, which also move the pen that the next
 * command starts from. The length functions replay the verbs through measure, which cuts curves
 * into short chords. The path parser, the transform parser and content_size_of share one number
 * scanner, so "1.5.5" is two numbers in all of them.
 */
#include "vellum/paint/svg_path.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "cstd/cstd.h"

namespace vellum {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegree = kPi / 180.f;
// The control distance for a quarter of a unit circle, 4/3 · tan(π/8). It equals the t that arc
// computes for a quarter turn, so rounded corners, ellipses and arcs bend alike.
constexpr float kKappa = 0.5522848f;

// These compare ASCII ranges directly: the <cctype> functions depend on the locale and do not
// accept the negative values that a plain char can hold.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

size_t skip_separators(std::string_view s, size_t i) {
  while (i < s.size() && svg::is_separator(s[i])) ++i;
  return i;
}

// The span of an SVG number starting at i (after separators), or 0 when there is none.
size_t scan_number(std::string_view s, size_t i) {
  const size_t begin = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t int_digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++int_digits;
  size_t frac_digits = 0;
  // A second dot starts the next number, so "1.5.5" reads as 1.5 and then .5. A dot without a
  // digit on either side belongs to no number.
  if (i < s.size() && s[i] == '.') {
    if (i + 1 < s.size() && is_digit(s[i + 1])) {
      ++i;
      while (i < s.size() && is_digit(s[i])) ++i, ++frac_digits;
    } else if (int_digits > 0) {
      ++i;  // "5." is the number 5
    }
  }
  if (int_digits + frac_digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // The exponent is tried on j, so i stays put unless a digit follows: "2e3" is taken whole,
    // while "2em" gives 2 and leaves "em" to the caller.
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && is_digit(s[j])) {
      while (j < s.size() && is_digit(s[j])) ++j;
      i = j;
    }
  }
  return i - begin;
}

// A number read at the cursor: the value, or none; `overflow` says the span was a number whose
// value is not finite.
std::optional<float> read_number(std::string_view s, size_t& cursor, bool& overflow) {
  size_t i = skip_separators(s, cursor);
  if (i >= s.size() || s[i] == '\0') return std::nullopt;
  const size_t n = scan_number(s, i);
  if (n == 0) return std::nullopt;
  const float v = zwidget_cstd::strtof(s.substr(i, n)).value;
  // Text such as 1e99 is spelled like a number but does not fit a float.
  if (!std::isfinite(v)) {
    overflow = true;
    return std::nullopt;
  }
  // The cursor moves on success only; after a failure it still stands before the skipped
  // separators.
  cursor = i + n;
  return v;
}

}  // namespace

const char* path_parse_error_name(PathParseError::Kind kind) {
  static constexpr const char* kNames[] = {
#define VELLUM_PATH_PARSE_ERROR_NAME(name) #name,
      VELLUM_PATH_PARSE_ERRORS(VELLUM_PATH_PARSE_ERROR_NAME)
#undef VELLUM_PATH_PARSE_ERROR_NAME
  };
  // The table comes from the macro list and is indexed by value, so Kind must count from 0 in that
  // list's order.
  return kNames[static_cast<uint8_t>(kind)];
}

void SvgGradient::clear() {
  stops.clear();
  kind = SvgGradientKind::none;
  x1 = y1 = y2 = 0;
  x2 = 1;
  r = fx = fy = 0.5f;
}

// Resets pen, remembered control points and paint together with the outline. parse appends and
// does not clear, so a builder that is used again needs this first.
void PathBuilder::clear() {
  verbs.clear();
  points.clear();
  x = y = start_x = start_y = quad_x = quad_y = cubic_x = cubic_y = 0;
  last_command = 0;
  fill = false;
  fill_color = WebColor{};
  fill_even_odd = false;
  fill_gradient.clear();
  stroke = false;
  stroke_color = WebColor{};
  stroke_gradient.clear();
  stroke_width = 1;
  line_cap = line_join = 0;
  miter_limit = 4;
  dash_array.clear();
  dash_offset = 0;
}

// Keeps the rule that readers of an outline rely on: a verb owns exactly path_verb_floats(verb)
// floats of points, in order. start_x and start_y remember where close returns to.
void PathBuilder::move_to(float px, float py) {
  verbs.push_back(PathVerb::MoveTo);
  points.insert(points.end(), {px, py});
  x = start_x = px;
  y = start_y = py;
}

void PathBuilder::line(float px, float py) {
  verbs.push_back(PathVerb::LineTo);
  points.insert(points.end(), {px, py});
  x = px;
  y = py;
}

// The control point is kept for a following T. It goes stale once another kind of command follows,
// which is why parse looks at last_command before using it.
void PathBuilder::quad(float cx, float cy, float px, float py) {
  verbs.push_back(PathVerb::QuadTo);
  points.insert(points.end(), {cx, cy, px, py});
  quad_x = cx;
  quad_y = cy;
  x = px;
  y = py;
}

void PathBuilder::cubic(float c1x, float c1y, float c2x, float c2y, float px, float py) {
  verbs.push_back(PathVerb::CubicTo);
  points.insert(points.end(), {c1x, c1y, c2x, c2y, px, py});
  cubic_x = c2x;
  cubic_y = c2y;
  x = px;
  y = py;
}

// Adds no coordinates but moves the pen: in "M10 10 l5 0 z l0 5" the last line runs from (10, 10)
// to (10, 15).
void PathBuilder::close() {
  verbs.push_back(PathVerb::Close);
  x = start_x;
  y = start_y;
}

// Elliptical arc, endpoint to centre parameterisation (SVG implementation notes, F.6.5).
void PathBuilder::arc(bool large_arc, bool sweep, float rx, float ry, float rotation_deg, float ex,
                      float ey) {
  const float x0 = x, y0 = y;
  // 1. Zero radii or a coincident end point give a straight line.
  if (rx == 0 || ry == 0 || (ex == x0 && ey == y0)) return line(ex, ey);
  // 2. Take the absolute radii and rotate the half difference into the ellipse's frame.
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  const float phi = rotation_deg * kDegree;
  const float sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  const float dx = (x0 - ex) / 2, dy = (y0 - ey) / 2;
  const float x1p = cos_phi * dx + sin_phi * dy;
  const float y1p = -sin_phi * dx + cos_phi * dy;
  // 3. Scale the radii up when they cannot reach the end point.
  const float lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
  // From (0, 0) to (10, 0) with both radii 2, half the distance is 5, lambda is 25 / 4 and k is
  // 2.5: the radii become 5 and the arc is a half circle.
  if (lambda > 1) {
    const float k = std::sqrt(lambda);
    rx *= k;
    ry *= k;
  }
  // 4. The centre.
  const float rx2 = rx * rx, ry2 = ry * ry;
  const float den = rx2 * y1p * y1p + ry2 * x1p * x1p;
  // Stays 0, with the centre midway between the ends, when den is 0. The max with 0 matters after
  // the radii were scaled: the numerator is then zero but for rounding, and a tiny negative one
  // would give NaN.
  float coef = 0;
  if (den > 0)
    coef = std::sqrt(std::max(0.f, (rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) / den));
  // Two centres fit the same ends and radii; the sign chooses between them, negative when the two
  // flags are equal.
  if (large_arc == sweep) coef = -coef;
  const float cxp = coef * rx * y1p / ry;
  const float cyp = -coef * ry * x1p / rx;
  const float cx = cos_phi * cxp - sin_phi * cyp + (x0 + ex) / 2;
  const float cy = sin_phi * cxp + cos_phi * cyp + (y0 + ey) / 2;
  // 5. The start angle and the swept angle.
  const float ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
  const float vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
  const float theta1 = std::atan2(uy, ux);
  float delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  // Huge radii or coordinates can overflow in the steps above; a line still brings the pen to the
  // end point.
  if (!std::isfinite(theta1) || !std::isfinite(delta)) return line(ex, ey);
  // 6. Sweep in the direction of the flag.
  if (!sweep && delta > 0) delta -= 6.2831855f;
  // atan2 gives a turn between −π and π; when its sign disagrees with the flag, the arc goes the
  // other way round. With sweep set, −90° becomes 270°.
  if (sweep && delta < 0) delta += 6.2831855f;
  // 7. One cubic per quarter turn or part of one.
  const float segments = std::ceil(std::fabs(delta) / 1.5707964f - 0.001f);
  // The 0.001 taken off above keeps rounding from adding a piece: a half turn computed as
  // 2.0000002 quarters gives 2, not 3. The tests before the cast keep out NaN and values that
  // int32_t cannot hold, whose conversion is undefined.
  int32_t n = 1;
  if (segments == segments && segments < 2147483648.f && segments > 1)
    n = static_cast<int32_t>(segments);
  const float step = delta / static_cast<float>(n);
  // The length of the control arms as a share of the tangent. It takes the sign of step, so the
  // arms also point along the curve when the sweep runs backwards.
  const float t = 1.3333334f * std::tan(0.25f * step);
  // 8. Append the cubics.
  auto point = [&](float theta, float& px, float& py) {
    const float c = std::cos(theta), s = std::sin(theta);
    px = cx + rx * c * cos_phi - ry * s * sin_phi;
    py = cy + rx * c * sin_phi + ry * s * cos_phi;
  };
  auto tangent = [&](float theta, float& px, float& py) {
    const float c = std::cos(theta), s = std::sin(theta);
    px = -rx * s * cos_phi - ry * c * sin_phi;
    py = -rx * s * sin_phi + ry * c * cos_phi;
  };
  for (int32_t i = 0; i < n; ++i) {
    const float ta = theta1 + static_cast<float>(i) * step, tb = ta + step;
    float ax, ay, adx, ady, bx, by, bdx, bdy;
    point(ta, ax, ay);
    tangent(ta, adx, ady);
    tangent(tb, bdx, bdy);
    // The last piece ends on the given point itself, so rounding in the sines and cosines does not
    // shift the pen for the commands that follow.
    if (i == n - 1) {
      bx = ex;
      by = ey;
    } else {
      point(tb, bx, by);
    }
    cubic(ax + t * adx, ay + t * ady, bx - t * bdx, by - t * bdy, bx, by);
  }
}

// Runs clockwise with y pointing down. A width of 10 with rx 8 uses 5, and the top and bottom
// edges shrink to zero length; a zero or negative radius on either axis gives square corners on
// both.
void PathBuilder::rect(float rx0, float ry0, float width, float height, float rx, float ry) {
  // 1. Clamp each corner radius to half its side.
  rx = std::min(width / 2, rx);
  ry = std::min(height / 2, ry);
  const float right = rx0 + width, bottom = ry0 + height;
  // 2. Square corners.
  if (rx <= 0 || ry <= 0) {
    move_to(rx0, ry0);
    line(right, ry0);
    line(right, bottom);
    line(rx0, bottom);
    return close();
  }
  // 3. Rounded corners, clockwise from the top edge.
  const float kx = kKappa * rx, ky = kKappa * ry;
  move_to(rx0 + rx, ry0);
  line(right - rx, ry0);
  cubic(right - rx + kx, ry0, right, ry0 + ry - ky, right, ry0 + ry);
  line(right, bottom - ry);
  cubic(right, bottom - ry + ky, right - rx + kx, bottom, right - rx, bottom);
  line(rx0 + rx, bottom);
  cubic(rx0 + rx - kx, bottom, rx0, bottom - ry + ky, rx0, bottom - ry);
  line(rx0, ry0 + ry);
  cubic(rx0, ry0 + ry - ky, rx0 + rx - kx, ry0, rx0 + rx, ry0);
  close();
}

// Starts at the rightmost point and goes through bottom, left and top, a cubic for each quarter;
// distances along the outline count from that start.
void PathBuilder::ellipse(float cx, float cy, float rx, float ry) {
  const float kx = kKappa * rx, ky = kKappa * ry;
  move_to(cx + rx, cy);
  cubic(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  cubic(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  cubic(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  cubic(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  close();
}

// Control points count, so the box can exceed the curve: a quad from (0, 0) to (10, 0) with
// control (5, 10) gives height 10 though the curve reaches 5. svg_gradient_paint places gradients
// by this box.
std::optional<Position> PathBuilder::point_bounds() const {
  if (points.size() < 2) return std::nullopt;
  float x1 = points[0], y1 = points[1], x2 = x1, y2 = y1;
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    x1 = std::min(x1, points[i]);
    x2 = std::max(x2, points[i]);
    y1 = std::min(y1, points[i + 1]);
    y2 = std::max(y2, points[i + 1]);
  }
  return Position{x1, y1, x2 - x1, y2 - y1};
}

// parse reads finite numbers only, but adding a relative one to the pen can still overflow, and
// this finds such points. An empty outline counts as finite.
bool PathBuilder::is_finite() const {
  return std::all_of(points.begin(), points.end(), [](float f) { return std::isfinite(f); });
}

// Appends the commands of s to the outline, starting from the present pen. On an error the
// commands before the bad one stay in verbs and points. A NUL ends the text, and a text without
// commands is no error.
zw::Result<void, PathParseError> PathBuilder::parse(std::string_view s) {
  using Kind = PathParseError::Kind;
  char command = 0;
  size_t i = 0;
  float args[6];
  // Reads `count` numbers into args; false when one is missing or too large.
  auto read = [&](int count) {
    for (int k = 0; k < count; ++k) {
      std::optional<float> v = svg::next_number(s, i);
      if (!v) return false;
      args[k] = *v;
    }
    return true;
  };
  auto bad = [&](char letter) { return zw::Err(PathParseError{Kind::BadArgument, upper(letter)}); };
  while (i < s.size() && s[i] != '\0') {
    i = skip_separators(s, i);
    if (i >= s.size()) break;
    const char c = s[i];
    // Without a letter the command in force repeats with new arguments: "L1 1 2 2" draws two
    // lines. A pass consumes a letter or a number or else returns, so the loop ends.
    if (is_letter(c)) {
      if (command == 0 && c != 'M' && c != 'm')
        return zw::Err(PathParseError{Kind::MissingMoveTo, 0});
      command = c;
      ++i;
    } else if (c == '\0') {
      break;
    } else if (command == 0) {
      return zw::Err(PathParseError{Kind::MissingMoveTo, 0});
    }
    const bool relative = command >= 'a' && command <= 'z';
    // Taken before the command runs, so all pairs of a relative curve count from the pen at its
    // start, not from one another.
    const float ox = relative ? x : 0, oy = relative ? y : 0;
    const char cmd = upper(command);
    switch (cmd) {
      case 'M':
        if (!read(2)) return bad(cmd);
        move_to(ox + args[0], oy + args[1]);
        // Further pairs after a move are lines: "m1 1 2 2" moves to (1, 1) and draws to (3, 3).
        command = relative ? 'l' : 'L';
        last_command = 'M';
        continue;
      case 'L':
        if (!read(2)) return bad(cmd);
        line(ox + args[0], oy + args[1]);
        break;
      case 'H':
        if (!read(1)) return bad(cmd);
        line(ox + args[0], y);
        break;
      case 'V':
        if (!read(1)) return bad(cmd);
        line(x, oy + args[0]);
        break;
      case 'C':
        if (!read(6)) return bad(cmd);
        cubic(ox + args[0], oy + args[1], ox + args[2], oy + args[3], ox + args[4], oy + args[5]);
        break;
      case 'S': {
        if (!read(4)) return bad(cmd);
        const bool reflect = last_command == 'C' || last_command == 'S';
        // Mirrors the last control point about the pen: pen (20, 20) and control (10, 10) give
        // (30, 30). After a command other than C or S the pen itself is the control point.
        const float c1x = reflect ? 2 * x - cubic_x : x, c1y = reflect ? 2 * y - cubic_y : y;
        cubic(c1x, c1y, ox + args[0], oy + args[1], ox + args[2], oy + args[3]);
        break;
      }
      case 'Q':
        if (!read(4)) return bad(cmd);
        quad(ox + args[0], oy + args[1], ox + args[2], oy + args[3]);
        break;
      case 'T': {
        if (!read(2)) return bad(cmd);
        const bool reflect = last_command == 'Q' || last_command == 'T';
        // quad stores this mirrored point in turn, so a run of T commands keeps reflecting from
        // one to the next.
        const float qx = reflect ? 2 * x - quad_x : x, qy = reflect ? 2 * y - quad_y : y;
        quad(qx, qy, ox + args[0], oy + args[1]);
        break;
      }
      case 'A': {
        if (!read(3)) return bad(cmd);
        const float rx = args[0], ry = args[1], rotation = args[2];
        // A flag is a single character and may touch what follows: in "A5 5 0 0110 0" the flags
        // are 0 and 1 and the end point is (10, 0). Reading flags as numbers would take 0110
        // whole.
        std::optional<bool> large = svg::next_flag(s, i);
        if (!large) return bad(cmd);
        std::optional<bool> sweep = svg::next_flag(s, i);
        if (!sweep) return bad(cmd);
        if (!read(2)) return bad(cmd);
        arc(*large, *sweep, rx, ry, rotation, ox + args[0], oy + args[1]);
        break;
      }
      case 'Z':
        // A close repeated implicitly means numbers follow it.
        if (!is_letter(c)) return zw::Err(PathParseError{Kind::ClosePathArgument, 0});
        close();
        break;
      default:
        return zw::Err(PathParseError{Kind::InvalidCommand, cmd});
    }
    last_command = cmd;
  }
  return zw::Ok();
}

namespace svg {

// An overflowing number looks the same as a missing one here; numbers_into tells them apart.
std::optional<float> next_number(std::string_view s, size_t& cursor) {
  bool overflow = false;
  return read_number(s, cursor, overflow);
}

std::optional<bool> next_flag(std::string_view s, size_t& cursor) {
  const size_t i = skip_separators(s, cursor);
  if (i < s.size() && (s[i] == '0' || s[i] == '1')) {
    cursor = i + 1;
    return s[i] == '1';
  }
  return std::nullopt;
}

bool numbers_into(std::string_view s, std::vector<float>& out) {
  out.clear();
  size_t i = 0;
  bool overflow = false;
  while (std::optional<float> v = read_number(s, i, overflow)) {
    // The letters and the percent sign after a number are skipped, so "10px 50%" gives 10 and 50
    // and the units are lost.
    out.push_back(*v);
    while (i < s.size() && is_letter(s[i])) ++i;
    if (i < s.size() && s[i] == '%') ++i;
  }
  // Text that is no number just ends the list; an overflow makes the result false. In both cases
  // out keeps the numbers read before.
  return !overflow;
}

std::vector<float> numbers(std::string_view s) {
  std::vector<float> out;
  (void)numbers_into(s, out);
  return out;
}

namespace {

// The walk of svg_path_length over sorted requests: `order` lists the indexes of `at` with a
// point to find, ascending by distance.
float measure(const PathBuilder& path, std::span<const float> at, std::span<const uint32_t> order,
              std::span<PathLength> out) {
  float px = 0, py = 0, sx = 0, sy = 0, length = 0;
  size_t next = 0;  // first request of `order` not yet found
  size_t p = 0;
  auto chord = [&](float ex, float ey) {
    const float d = std::hypot(ex - px, ey - py);
    const float before = length;
    length += d;
    // Answers every request that falls on this chord. On a chord from length 10 to 14, distance 11
    // lies at s = 0.25. A chord of zero length takes s = 0 instead of dividing 0 by 0.
    while (next < order.size() && at[order[next]] <= length) {
      const float s = d == 0 ? 0 : (at[order[next]] - before) / d;
      PathLength& r = out[order[next++]];
      r.x = px + (ex - px) * s;
      r.y = py + (ey - py) * s;
    }
    px = ex;
    py = ey;
  };
  const std::vector<float>& pt = path.points;
  for (PathVerb v : path.verbs) {
    // Stops at a verb whose coordinates are incomplete instead of reading past the end of points.
    if (p + path_verb_floats(v) > pt.size()) break;
    switch (v) {
      case PathVerb::MoveTo:
        px = sx = pt[p];
        py = sy = pt[p + 1];
        // A move adds no length, but it answers distance 0 with the first point, even when no
        // chord follows.
        while (next < order.size() && at[order[next]] <= length) {
          PathLength& r = out[order[next++]];
          r.x = px;
          r.y = py;
        }
        break;
      case PathVerb::LineTo:
        chord(pt[p], pt[p + 1]);
        break;
      case PathVerb::Close:
        chord(sx, sy);
        break;
      case PathVerb::QuadTo: {
        // chord moves px and py at every step, so the formula needs its own copy of the curve's
        // start.
        const float x0 = px, y0 = py;
        // Straight chords can make the sum slightly shorter than the true curve; more steps narrow
        // the gap at the cost of time.
        for (int k = 1; k <= 64; ++k) {
          const float u = static_cast<float>(k) / 64.f, m = 1 - u;
          chord(m * m * x0 + 2 * m * u * pt[p] + u * u * pt[p + 2],
                m * m * y0 + 2 * m * u * pt[p + 1] + u * u * pt[p + 3]);
        }
        px = pt[p + 2];
        py = pt[p + 3];
        break;
      }
      case PathVerb::CubicTo: {
        const float x0 = px, y0 = py;
        for (int k = 1; k <= 64; ++k) {
          const float u = static_cast<float>(k) / 64.f, m = 1 - u;
          const float b0 = m * m * m, b1 = 3 * m * m * u, b2 = 3 * m * u * u, b3 = u * u * u;
          chord(b0 * x0 + b1 * pt[p] + b2 * pt[p + 2] + b3 * pt[p + 4],
                b0 * y0 + b1 * pt[p + 1] + b2 * pt[p + 3] + b3 * pt[p + 5]);
        }
        px = pt[p + 4];
        py = pt[p + 5];
        break;
      }
    }
    p += path_verb_floats(v);
  }
  // Distances beyond the end give the final pen position.
  for (; next < order.size(); ++next) {
    out[order[next]].x = px;
    out[order[next]].y = py;
  }
  return length;
}

}  // namespace

PathLength svg_path_length(const PathBuilder& path, float at) {
  PathLength r;
  const uint32_t zero = 0;
  // A negative distance asks for the length alone; NaN fails this test too and is treated the
  // same.
  const bool search = at >= 0;
  r.has_point = search;
  r.length = measure(path, std::span<const float>(&at, 1),
                     std::span<const uint32_t>(&zero, search ? 1 : 0),
                     std::span<PathLength>(&r, 1));
  return r;
}

// Finds many points in one walk by sorting indexes, so answers land in out at the place of their
// question. out needs at least at.size() entries. Negative and NaN distances stay out of the sort,
// whose order NaN would break, and get the length only.
float svg_path_measure(const PathBuilder& path, std::span<const float> at,
                       std::span<PathLength> out) {
  std::vector<uint32_t> order;
  order.reserve(at.size());
  for (uint32_t k = 0; k < at.size(); ++k) {
    out[k] = PathLength{};
    if (at[k] >= 0) {
      out[k].has_point = true;
      order.push_back(k);
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return at[a] < at[b]; });
  const float length = measure(path, at, order, out);
  for (PathLength& r : out) r.length = length;
  return length;
}

Matrix2D parse_svg_transform(std::optional<std::string_view> text) {
  if (!text) return {};
  const std::string_view s = *text;
  std::vector<Matrix2D> functions;
  std::vector<float> args;
  size_t i = 0;
  while (i < s.size() && s[i] != '\0') {
    // 1. The function name, lower-cased.
    i = skip_separators(s, i);
    char name[16] = {};
    size_t name_len = 0;
    bool long_name = false;
    while (i < s.size() && is_letter(s[i])) {
      if (name_len < sizeof name) name[name_len++] = static_cast<char>(s[i] | 0x20);
      else long_name = true;
      ++i;
    }
    // 2. The bracketed arguments.
    size_t open = i;
    while (open < s.size() && s[open] != '(' && s[open] != '\0') ++open;
    // A name without a complete bracket pair ends the reading but keeps the functions before it:
    // "scale(2) rotate" scales by 2. A number that overflows gives the identity for the whole text
    // instead.
    if (open >= s.size() || s[open] != '(') break;
    size_t close = open + 1;
    while (close < s.size() && s[close] != ')' && s[close] != '\0') ++close;
    if (close >= s.size() || s[close] != ')') break;
    if (!numbers_into(s.substr(open + 1, close - open - 1), args)) return {};
    i = close + 1;
    // 3. One matrix per function.
    const std::string_view fn = long_name ? std::string_view() : std::string_view(name, name_len);
    const size_t n = args.size();
    Matrix2D m;
    // A function without arguments or with an unknown name stays the identity and the list goes
    // on. Testing n first keeps args[0] from being read when there is none.
    if (n == 0) {
    } else if (fn == "translate") {
      m = Matrix2D::translate(args[0], n > 1 ? args[1] : 0);
    } else if (fn == "scale") {
      m = {args[0], 0, 0, n > 1 ? args[1] : args[0], 0, 0};
    } else if (fn == "rotate") {
      const float a = args[0] * kDegree, c = std::cos(a), sn = std::sin(a);
      m = {c, sn, -sn, c, 0, 0};
      // Turns about a point by moving it back to where it was: for "rotate(90 10 0)" e is 10 and f
      // is −10, so (10, 0) maps to itself.
      if (n == 3) {
        m.e = args[1] - args[1] * c + args[2] * sn;
        m.f = args[2] - args[1] * sn - args[2] * c;
      }
    } else if (fn == "skewx") {
      m = {1, 0, std::tan(args[0] * kDegree), 1, 0, 0};
    } else if (fn == "skewy") {
      m = {1, std::tan(args[0] * kDegree), 0, 1, 0, 0};
    } else if (fn == "matrix" && n == 6) {
      m = {args[0], args[1], args[2], args[3], args[4], args[5]};
    }
    functions.push_back(m);
  }
  // 4. T0 · T1 · … · Tn−1, composed from the last function backwards.
  Matrix2D result;
  for (size_t k = functions.size(); k-- > 0;) result = functions[k] * result;
  // Finite arguments can still overflow in the products; the result is then the identity.
  for (float f : {result.a, result.b, result.c, result.d, result.e, result.f})
    if (!std::isfinite(f)) return {};
  return result;
}

std::pair<float, float> content_size_of(std::optional<std::string_view> view_box,
                                        std::optional<std::string_view> width,
                                        std::optional<std::string_view> height, float available) {
  std::vector<float> vb;
  const bool valid = view_box && svg::numbers_into(*view_box, vb) && vb.size() == 4 &&
                     vb[2] > 0 && vb[3] > 0;
  // The first number of a size attribute, so "100px" counts as 100; text without a number counts
  // as absent.
  auto first = [](std::optional<std::string_view> t) -> std::optional<float> {
    if (!t) return std::nullopt;
    std::vector<float> n;
    (void)svg::numbers_into(*t, n);
    if (n.empty()) return std::nullopt;
    return n[0];
  };
  const std::optional<float> w = first(width), h = first(height);
  // Without a usable viewBox there is no shape to follow, so each missing side takes its own
  // default.
  if (!valid) return {w.value_or(300), h.value_or(150)};
  const float aspect = vb[3] / vb[2];
  // For viewBox "0 0 200 100" aspect is 0.5: width 100 alone gives 100 by 50, height 50 alone
  // gives the same, and with neither an available 800 gives 800 by 400.
  if (w) return {*w, h ? *h : *w * aspect};
  if (h) return {*h / aspect, *h};
  return {available, available * aspect};
}

bool contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

}  // namespace svg
}  // namespace vellum
