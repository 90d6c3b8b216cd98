// Box decorations of the hosted container: background colours, gradients and image layers,
// box shadows, and borders (dashes and dots fitted to a side, rounded corners, the uniform and
// the per-side painters).
#include <algorithm>
#include <cmath>

#include "document/hosted_container.h"
#include "document/paint_values.h"
#include "vellum/paint/paint_records.h"
#include "wire/paint_roles.h"

namespace zwidget_document {

namespace roles = zwidget_wire::paint_roles;
using vellum::Border;

namespace {

// Distance of a cubic's control points from the ends of a quarter arc, as a fraction of the
// radius; with this value the curve is close to a circle's quarter.
constexpr float kRoundedK = 0.5523f;
constexpr uint32_t kDotted = 2, kDashed = 3, kDouble = 5;
// Each verb fixes how many coordinates it takes from coords: two for a move or a line, six for a
// cubic, none for a close.
constexpr uint8_t kMove = 0, kLine = 1, kCubic = 3, kClose = 4;

bool visible(const Border& b) { return b.width > 0 && b.style >= kDotted && b.color.alpha != 0; }
// Widths may differ by less than 0.0001, so rounding noise does not make a border non-uniform;
// colour and style must match exactly.
bool same_side(const Border& a, const Border& b) {
  return std::fabs(a.width - b.width) < 0.0001f && a.color.red == b.color.red &&
         a.color.green == b.color.green && a.color.blue == b.color.blue &&
         a.color.alpha == b.color.alpha && a.style == b.style;
}
bool dotted_or_dashed(const Border& b) { return b.style == kDotted || b.style == kDashed; }

struct Pt {
  float x, y;
};

// Appends one closed contour, so a path can hold several.
void add_polygon(WirePath& p, std::initializer_list<Pt> pts) {
  bool first = true;
  for (Pt q : pts) {
    p.verbs.push_back(first ? kMove : kLine);
    p.coords.push_back(q.x);
    p.coords.push_back(q.y);
    first = false;
  }
  p.verbs.push_back(kClose);
}

// Radii reduced per corner: horizontal by the adjacent left or right amount, vertical by the
// adjacent top or bottom amount, never below 0.
BorderRadiuses reduced(const BorderRadiuses& r, float l, float t, float rt, float b) {
  // A radius of 10 behind a width of 4 becomes 6; a radius of 3 becomes 0, a sharp corner.
  auto cut = [](float v, float by) { return std::max(v - by, 0.0f); };
  return {cut(r.top_left_x, l),      cut(r.top_left_y, t),      cut(r.top_right_x, rt),
          cut(r.top_right_y, t),     cut(r.bottom_right_x, rt), cut(r.bottom_right_y, b),
          cut(r.bottom_left_x, l),   cut(r.bottom_left_y, b)};
}
// Only the size stops at 0. The origin still moves by the full left and top amounts, even when the
// borders are wider than the box.
Position inset(const Position& p, float l, float t, float r, float b) {
  return {p.x + l, p.y + t, std::max(p.width - l - r, 0.0f), std::max(p.height - t - b, 0.0f)};
}

void apply_dash(WirePath& path, const DashPattern& d) {
  path.line_cap = d.round ? 1 : 0;
  if (!d.solid) path.dashes = {d.dash, d.gap};
}

}  // namespace

// ---- Geometry helpers ----

DashPattern border_dash(float d, float w, bool dotted, bool closed) {
  // The early returns hand this back as constructed. The negated comparisons in the first check
  // also catch NaN lengths and widths.
  DashPattern out;
  // 1. No pattern without a dash length and a width.
  if (!(d > 0) || !(w > 0)) return out;
  // 2. Round dots for dotted sides wider than 3.
  if (dotted && w > 3) {
    out.solid = false;
    out.round = true;
    // Too short for two dots: a step of 2 * w is longer than the side, so only the dot at the
    // start falls on it.
    if (2 * w > d) {
      out.dash = 0;
      out.gap = 2 * w;
      return out;
    }
    // m is the number of dots at the nominal step of 2 * w. An open side has a dot at each end and
    // so one space fewer than dots; a closed line has as many spaces as dots. a is the space with
    // m dots and b with m + 1, and the one nearer to w wins. Open, d = 100, w = 5: m = 10, a =
    // 5.56, b = 4.5, so b is taken.
    const float m = closed ? std::floor(d / (2 * w)) : std::floor((d + w) / (2 * w));
    const float a = closed ? (d - w * m) / m : (d - w * m) / (m - 1);
    const float b = closed ? (d - w * (m + 1)) / (m + 1) : (d - w * (m + 1)) / m;
    const float spacing = b > 0 && std::fabs(b - w) <= std::fabs(a - w) ? b : a;
    out.dash = 0;
    // The dash has length 0 and its round cap draws the dot, so the gap runs from centre to
    // centre. Taking off 0.01 keeps the last dot on the line: with w = 5 and a space of 4.5, ten
    // steps of 9.49 end at 94.9 on a line of 95.
    out.gap = w + spacing - 0.01f;
    // An open side can have m = 1, which divides by zero in a. For d = 8 and w = 4, b is 0 and a
    // is infinite, so the gap becomes 16, longer than the side, and one dot remains.
    if (!std::isfinite(out.gap)) out.gap = 2 * w + d;
    return out;
  }
  // 3. Nominal dashes and dots, fitted to the length.
  float dash = dotted ? w : w < 3 ? 3 * w : 2 * w;
  // A dashed width of 2 gives dashes of 6 and gaps of 4, a width of 4 dashes of 8 and gaps of 4.
  // Dots of width 3 or less are squares as long as their gaps.
  float gap = dotted ? w : w < 3 ? 2 * w : w;
  if (2 * dash >= d) return out;
  out.solid = false;
  // The shortest full pattern: an open side starts and ends with a dash, while a closed line needs
  // one dash and one gap.
  const float period = closed ? dash + gap : 2 * dash + gap;
  if (period >= d) {
    // Dash and gap shrink together until the pattern just fits. Open, d = 14, w = 2: the period is
    // 16 and k = 0.875, so two dashes of 5.25 and a gap of 3.5 fill the 14.
    const float k = d / period;
    out.dash = dash * k;
    out.gap = gap * k;
  } else if (dotted) {
    out.dash = dash;
    out.gap = gap;
  } else {
    // The dash length stays and the gap is fitted, choosing between m and m + 1 dashes. Open, d =
    // 100, w = 2: m = 10, a = 4.44, b = 3.4, and a is nearer to the nominal 4. The period is
    // shorter than d here, so m is at least 2 on an open side and 1 on a closed one, and no
    // division is by zero.
    const float m = closed ? std::floor(d / (gap + dash)) : std::floor((d + gap) / (gap + dash));
    const float a = closed ? (d - dash * m) / m : (d - dash * m) / (m - 1);
    const float b = closed ? (d - dash * (m + 1)) / (m + 1) : (d - dash * (m + 1)) / m;
    out.dash = dash;
    out.gap = b > 0 && std::fabs(b - gap) <= std::fabs(a - gap) ? b : a;
  }
  return out;
}

// Appends one closed contour, clockwise from the end of the top left corner. A corner with zero
// radii keeps its cubic, shrunk to a point. Two calls on one path, filled even-odd, give the ring
// between the two boxes.
void rounded_rect(WirePath& path, const Position& r, const BorderRadiuses& rad) {
  const float x = r.x, y = r.y, w = r.width, h = r.height, k = kRoundedK;
  const float ax = rad.top_left_x, ay = rad.top_left_y, bx = rad.top_right_x,
              by = rad.top_right_y, cx = rad.bottom_right_x, cy = rad.bottom_right_y,
              dx = rad.bottom_left_x, dy = rad.bottom_left_y;
  auto pt = [&](uint8_t verb, std::initializer_list<float> xy) {
    path.verbs.push_back(verb);
    path.coords.insert(path.coords.end(), xy);
  };
  pt(kMove, {x + ax, y});
  pt(kLine, {x + w - bx, y});
  pt(kCubic, {x + w - bx + k * bx, y, x + w, y + by - k * by, x + w, y + by});
  pt(kLine, {x + w, y + h - cy});
  pt(kCubic, {x + w, y + h - cy + k * cy, x + w - cx + k * cx, y + h, x + w - cx, y + h});
  pt(kLine, {x + dx, y + h});
  pt(kCubic, {x + dx - k * dx, y + h, x, y + h - dy + k * dy, x, y + h - dy});
  pt(kLine, {x, y + ay});
  pt(kCubic, {x, y + ay - k * ay, x + ax - k * ax, y, x + ax, y});
  path.verbs.push_back(kClose);
}

float rounded_length(const Position& r, const BorderRadiuses& rad) {
  if (!(r.width > 0) || !(r.height > 0)) return 0;
  const float hw = r.width / 2, hh = r.height / 2;
  const float corners[4][2] = {{rad.top_left_x, rad.top_left_y},
                               {rad.top_right_x, rad.top_right_y},
                               {rad.bottom_right_x, rad.bottom_right_y},
                               {rad.bottom_left_x, rad.bottom_left_y}};
  // Starts from the plain perimeter; each corner then trades its two straight legs for the arc. A
  // 100 by 50 box with radii of 10 starts at 300, and each corner changes it by 15.71 - 20, which
  // gives about 282.8.
  float total = 2 * (r.width + r.height);
  for (const auto& c : corners) {
    // Radii are cut to half the side so that neighbouring corners cannot overlap. The early return
    // for an empty box keeps both upper bounds above 0, as std::clamp needs. With one radius at 0
    // the std::hypot branch returns the other, so the corner changes nothing.
    const float a = std::clamp(c[0], 0.0f, hw), b = std::clamp(c[1], 0.0f, hh);
    const float len = a > 0 && b > 0
                          ? float(M_PI) / 4 * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)))
                          : std::hypot(a, b);
    total += len - a - b;
  }
  return total;
}

// ---- Fills, gradients and shadows ----

void HostedContainer::draw_solid_fill(DrawContext, const BackgroundLayer& layer, WebColor color) {
  if (paint_suppressed || color.alpha == 0) return;
  PaintCommand c = command_of(PaintKind::fill_rect);
  c.color = wire_color(color);
  // A root background covers the whole viewport and ignores the layer's boxes and radii.
  if (layer.is_root) {
    c.rect = {0, 0, float(viewport_width), float(viewport_height)};
  } else {
    roles::set_clipped_area(c, wire_rect(layer.clip_box), wire_rect(layer.border_box));
    c.radii = wire_radii(layer.border_radius);
  }
  push_command(std::move(c));
}

namespace {

// Shared by the three gradient painters; a template because each gradient is a type of its own
// with a points list. The four geometry numbers depend on the kind: two end points for linear,
// centre and two radii for radial, centre, angle and radius for conic.
template <class Gradient>
PaintCommand gradient_command(PaintKind kind, const BackgroundLayer& layer, const Gradient& g,
                              const std::array<float, 4>& geometry) {
  PaintCommand c = command_of(kind);
  roles::set_clipped_area(c, wire_rect(layer.clip_box), wire_rect(layer.border_box));
  c.radii = wire_radii(layer.border_radius);
  c.stops.reserve(g.points.size());
  for (const vellum::GradientPoint& p : g.points) c.stops.push_back({p.position, wire_color(p.color)});
  roles::set_gradient_geometry(c, geometry);
  return c;
}

}  // namespace

void HostedContainer::draw_linear_gradient(DrawContext, const BackgroundLayer& layer,
                                           const LinearGradientLayer& g) {
  if (paint_suppressed) return;
  push_command(gradient_command(PaintKind::linear_gradient, layer, g,
                                {g.start_x, g.start_y, g.end_x, g.end_y}));
}
void HostedContainer::draw_radial_gradient(DrawContext, const BackgroundLayer& layer,
                                           const RadialGradientLayer& g) {
  if (paint_suppressed) return;
  push_command(gradient_command(PaintKind::radial_gradient, layer, g,
                                {g.center_x, g.center_y, g.radius_x, g.radius_y}));
}
void HostedContainer::draw_conic_gradient(DrawContext, const BackgroundLayer& layer,
                                          const ConicGradientLayer& g) {
  if (paint_suppressed) return;
  push_command(gradient_command(PaintKind::conic_gradient, layer, g,
                                {g.center_x, g.center_y, g.angle, g.radius}));
}

void HostedContainer::draw_box_shadow(DrawContext, const Position& box,
                                      const BorderRadiuses& radii, const BoxShadowLayer& s) {
  // In heavy mode only blurred shadows are dropped; a shadow with no blur is still drawn.
  if (paint_suppressed || s.color.alpha == 0 || (heavy && s.blur > 0)) return;
  PaintCommand c = command_of(PaintKind::box_shadow);
  c.rect = wire_rect(box);
  c.radii = wire_radii(radii);
  c.color = wire_color(s.color);
  roles::set_shadow(c, {s.x, s.y, s.blur, s.spread, s.inset});
  push_command(std::move(c));
}

// ---- Image layers ----

void HostedContainer::draw_image(DrawContext, const BackgroundLayer& layer, std::string_view url,
                                 std::string_view) {
  if (paint_suppressed) return;
  // Copied out so that the read hold on images ends with the block below, before any command is
  // pushed.
  ImageEntry entry;
  {
    auto table = images.read();
    auto it = table->entries.find(c_str(url));
    // 1. No entry: nothing.
    if (it == table->entries.end()) return;
    entry = it->second;
  }
  // 3. No reference yet: nothing (a failed image still gets its placeholder).
  if (!entry.failed && entry.platform_image == 0 && entry.canvas == 0) return;
  const Position& o = layer.origin_box;
  // v is the visible area, the overlap of the border box and the clip box. Boxes that do not meet
  // give a size of 0, not a negative one.
  const float vx = std::max(layer.border_box.x, layer.clip_box.x);
  const float vy = std::max(layer.border_box.y, layer.clip_box.y);
  const float vr = std::min(layer.border_box.x + layer.border_box.width,
                            layer.clip_box.x + layer.clip_box.width);
  const float vb = std::min(layer.border_box.y + layer.border_box.height,
                            layer.clip_box.y + layer.clip_box.height);
  const Position v{vx, vy, std::max(vr - vx, 0.0f), std::max(vb - vy, 0.0f)};
  if (entry.failed) {
    // 6. The placeholder picture, scaled to the tile and centred in it.
    const float s = std::min(o.width, o.height) / kPlaceholderSide;
    // s makes the picture as large as the shorter side of the tile: in a tile of 200 by 100 the
    // side is 100 and the picture starts 50 from the left.
    const float side = kPlaceholderSide * s;
    const float px = o.x + (o.width - side) / 2, py = o.y + (o.height - side) / 2;
    // Must come before the clip is pushed, since a return after it would leave the clip open for
    // later commands.
    if (!all_finite({s, px, py, side}) || !finite_rect(v)) return;
    const zwidget_wire::Rgba mark{0x88, 0x88, 0x88, 0x66};
    PaintCommand clip = command_of(PaintKind::push_clip);
    clip.rect = wire_rect(v);
    push_command(std::move(clip));
    PaintCommand back = command_of(PaintKind::fill_rect);
    back.rect = {px, py, side, side};
    back.color = {0x88, 0x88, 0x88, 0x22};
    push_command(std::move(back));
    auto hills = std::make_shared<WirePath>();
    // The points are in units of the unscaled picture: a base line at 36, peaks at 24 and 26, and
    // a dip at 33 between them.
    add_polygon(*hills, {{px + 8 * s, py + 36 * s}, {px + 18 * s, py + 24 * s},
                         {px + 26 * s, py + 33 * s}, {px + 32 * s, py + 26 * s},
                         {px + 40 * s, py + 36 * s}});
    roles::set_filled(*hills, true);
    hills->fill_color = mark;
    roles::set_fill_opacity(*hills, 1);
    roles::set_stroke_opacity(*hills, 1);
    PaintCommand path = command_of(PaintKind::path);
    path.path = std::move(hills);
    push_command(std::move(path));
    PaintCommand sun = command_of(PaintKind::fill_ellipse);
    sun.rect = {px + 29 * s, py + 11 * s, 8 * s, 8 * s};
    sun.color = mark;
    push_command(std::move(sun));
    push_command(command_of(PaintKind::pop_clip));
    return;
  }
  // 4. The template of one tile.
  PaintCommand tile = command_of(PaintKind::image);
  tile.radii = wire_radii(layer.border_radius);
  roles::set_image_tile(tile, wire_rect(o), wire_rect(v));
  roles::set_image(tile, {entry.platform_image, entry.canvas});
  // 5. Tiling along the repeated axes, row by row, within 4,096 tiles.
  const bool repeat_x = layer.repeat == 0 || layer.repeat == 1;
  // A repeat of 0 tiles both axes, 1 only the horizontal and 2 only the vertical; a larger value
  // skips the tiling.
  const bool repeat_y = layer.repeat == 0 || layer.repeat == 2;
  // The Reader is a temporary that ends with this statement. Held longer, it would make the write
  // hold of a later push stop the process.
  const size_t held = paint.read()->commands.size();
  if (v.width > 0 && v.height > 0 && o.width >= 1 && o.height >= 1 && layer.repeat <= 2 &&
      held < kMaxCommandsForTiling) {
    const double iw = o.width, ih = o.height;
    // Moves the origin by whole tiles to the last start at or before the visible edge. With o.x =
    // 50, v.x = 0 and iw = 20 it goes back three tiles to -10, and a visible width of 100 then
    // needs ceil(110 / 20) = 6 columns. An origin left of the area moves forward in the same way.
    const double sx = repeat_x ? o.x - std::ceil((double(o.x) - v.x) / iw) * iw : o.x;
    const double sy = repeat_y ? o.y - std::ceil((double(o.y) - v.y) / ih) * ih : o.y;
    const double nx = repeat_x ? std::ceil((double(v.x) + v.width - sx) / iw) : 1;
    const double ny = repeat_y ? std::ceil((double(v.y) + v.height - sy) / ih) : 1;
    // Written so that NaN counts also end here.
    if (!(nx >= 1) || !(ny >= 1)) return;
    // The product is taken in doubles and checked before the casts below, so a huge count cannot
    // overflow an int. Above the cap the code falls through to the single image at the end.
    if (nx * ny <= double(kMaxTiles)) {
      const int cols = int(nx), rows = int(ny);
      for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
          PaintCommand c = tile;
          c.rect = {float(sx + col * iw), float(sy + row * ih), o.width, o.height};
          if (all_finite({c.rect.x, c.rect.y})) push_command(std::move(c));
        }
      }
      return;
    }
  }
  // Reached without repetition, with a tile smaller than 1, with an empty visible area, or when
  // one of the two limits is met: the template goes out once as it stands.
  if (finite_rect(o) && finite_rect(v)) push_command(std::move(tile));
}

// ---- Borders ----

void HostedContainer::push_clip_command(PaintCommand command) {
  // One Writer covers both lists, so they change together. The copy into clips has to come before
  // the move into commands. In this file del_clip follows each call once the clipped drawing is
  // done.
  auto ps = paint.write();
  ps->clips.push_back(command);
  ps->commands.push_back(std::move(command));
}

namespace {

// The order matches the sides array in draw_borders, which is indexed with these values.
enum Side { kLeft, kTop, kRight, kBottom };

// The trapezoid of a side between the outer and the inner edge of the box.
std::shared_ptr<WirePath> trapezoid(Side side, const Position& o, const Position& i) {
  auto p = std::make_shared<WirePath>();
  const float x0 = o.x, y0 = o.y, x1 = o.x + o.width, y1 = o.y + o.height;
  const float ix0 = i.x, iy0 = i.y, ix1 = i.x + i.width, iy1 = i.y + i.height;
  switch (side) {
    // Neighbouring sides share the slanted edge from outer to inner corner, so they meet without
    // overlap. With a left width of 4 and a top width of 2 that edge runs from (0, 0) to (4, 2).
    case kLeft: add_polygon(*p, {{x0, y0}, {ix0, iy0}, {ix0, iy1}, {x0, y1}}); break;
    case kTop: add_polygon(*p, {{x0, y0}, {x1, y0}, {ix1, iy0}, {ix0, iy0}}); break;
    case kRight: add_polygon(*p, {{x1, y0}, {x1, y1}, {ix1, iy1}, {ix1, iy0}}); break;
    case kBottom: add_polygon(*p, {{x0, y1}, {x1, y1}, {ix1, iy1}, {ix0, iy1}}); break;
  }
  return p;
}

// The wedge of a side of a rounded box: its outer corners, then the lines through the inner
// corners up to the box's middle line, or their crossing when they cross before it.
std::shared_ptr<WirePath> wedge(Side side, const Position& o, const Position& i) {
  const float x0 = o.x, y0 = o.y, x1 = o.x + o.width, y1 = o.y + o.height;
  const float ix0 = i.x, iy0 = i.y, ix1 = i.x + i.width, iy1 = i.y + i.height;
  Pt a{}, b{}, ia{}, ib{};
  switch (side) {
    case kLeft: a = {x0, y0}, b = {x0, y1}, ia = {ix0, iy0}, ib = {ix0, iy1}; break;
    case kTop: a = {x0, y0}, b = {x1, y0}, ia = {ix0, iy0}, ib = {ix1, iy0}; break;
    case kRight: a = {x1, y0}, b = {x1, y1}, ia = {ix1, iy0}, ib = {ix1, iy1}; break;
    case kBottom: a = {x0, y1}, b = {x1, y1}, ia = {ix0, iy1}, ib = {ix1, iy1}; break;
  }
  const bool vertical_middle = side == kLeft || side == kRight;
  const float middle = vertical_middle ? o.x + o.width / 2 : o.y + o.height / 2;
  // Extends the line from an outer corner through the inner one to the middle line. In a box 100
  // wide with left 4 and top 2, s = 50 / 4 = 12.5, so the line reaches (50, 25). A d of 0 gives
  // non-finite points, and draw_borders skips such a wedge.
  auto reach = [&](Pt from, Pt through) -> Pt {
    const float d = vertical_middle ? through.x - from.x : through.y - from.y;
    const float s = (middle - (vertical_middle ? from.x : from.y)) / d;
    return {from.x + (through.x - from.x) * s, from.y + (through.y - from.y) * s};
  };
  const Pt pa = reach(a, ia), pb = reach(b, ib);
  auto p = std::make_shared<WirePath>();
  // Where the segments a-pa and b-pb cross, if they do inside both.
  const float rx = pa.x - a.x, ry = pa.y - a.y, sx = pb.x - b.x, sy = pb.y - b.y;
  // Cross product of the two directions; 0 means they are parallel and have no single crossing.
  const float den = rx * sy - ry * sx;
  if (den != 0) {
    // t and u are the positions of the crossing along a-pa and b-pb, as fractions. For the left
    // side of a box 100 by 20 with widths of 4, pa is (50, 50) and pb is (50, -30), so both are
    // 0.2 and the wedge is a triangle with its tip at (10, 10). Without this the outline would
    // cross itself.
    const float t = ((b.x - a.x) * sy - (b.y - a.y) * sx) / den;
    const float u = ((b.x - a.x) * ry - (b.y - a.y) * rx) / den;
    if (t > 0 && t < 1 && u > 0 && u < 1) {
      add_polygon(*p, {a, b, {a.x + rx * t, a.y + ry * t}});
      return p;
    }
  }
  add_polygon(*p, {a, b, pb, pa});
  return p;
}

}  // namespace

void HostedContainer::draw_borders(DrawContext, const Borders& borders, const Position& box, bool) {
  if (paint_suppressed || !finite_rect(box)) return;
  const Border* sides[4] = {&borders.left, &borders.top, &borders.right, &borders.bottom};
  // 1. Nothing visible: nothing.
  if (!std::any_of(std::begin(sides), std::end(sides), [](const Border* b) { return visible(*b); }))
    return;
  const BorderRadiuses& radii = borders.radius;
  const auto r8 = wire_radii(radii);
  const bool square = std::all_of(r8.begin(), r8.end(), [](float v) { return v == 0; });
  const bool uniform = same_side(*sides[0], *sides[1]) && same_side(*sides[0], *sides[2]) &&
                       same_side(*sides[0], *sides[3]);
  const float l = borders.left.width, t = borders.top.width, r = borders.right.width,
              b = borders.bottom.width;
  const Position inner = inset(box, l, t, r, b);
  const BorderRadiuses inner_radii = reduced(radii, l, t, r, b);
  // The middle of the border band: a stroke centred on it with the side's width reaches half a
  // width to each side, from the outer to the inner edge.
  const Position centre = inset(box, l / 2, t / 2, r / 2, b / 2);
  const BorderRadiuses centre_radii = reduced(radii, l / 2, t / 2, r / 2, b / 2);

  // The dashed ring: clipped to the ring, the centre line stroked with the fitted dashes.
  auto dashed_ring = [&](const Border& side) {
    const float length = std::floor(rounded_length(centre, centre_radii));
    const DashPattern pattern = border_dash(length, side.width, side.style == kDotted, true);
    // The clip limits the stroke to the band between box and inner. This matters when the sides
    // differ, because the stroke has one width all the way round while the band does not.
    auto ring = std::make_shared<WirePath>();
    rounded_rect(*ring, box, radii);
    rounded_rect(*ring, inner, inner_radii);
    roles::set_even_odd(*ring, true);
    auto line = std::make_shared<WirePath>();
    rounded_rect(*line, centre, centre_radii);
    line->stroke = true;
    line->stroke_color = wire_color(side.color);
    line->stroke_width = side.width;
    apply_dash(*line, pattern);
    roles::set_fill_opacity(*line, 1);
    roles::set_stroke_opacity(*line, 1);
    // Checked before the clip is pushed, so this return leaves push and del_clip balanced.
    if (!finite_points(ring->coords) || !finite_points(line->coords) ||
        !all_finite({pattern.dash, pattern.gap}))
      return;
    PaintCommand clip = command_of(PaintKind::push_clip);
    clip.rect = wire_rect(box);
    clip.path = std::move(ring);
    push_clip_command(std::move(clip));
    PaintCommand stroke = command_of(PaintKind::path);
    stroke.path = std::move(line);
    push_command(std::move(stroke));
    del_clip();
  };
  // Takes the path over and sets its fill itself; callers set only the contours and, for rings,
  // the even-odd rule.
  auto filled = [&](std::shared_ptr<WirePath> p, const Border& side) {
    roles::set_filled(*p, true);
    p->fill_color = wire_color(side.color);
    roles::set_fill_opacity(*p, 1);
    roles::set_stroke_opacity(*p, 1);
    if (!finite_points(p->coords)) return;
    PaintCommand c = command_of(PaintKind::path);
    c.path = std::move(p);
    push_command(std::move(c));
  };

  // 2. Four equal sides.
  if (uniform) {
    const Border& side = *sides[0];
    const float w = side.width;
    // Two uniform cases need a path: dots or dashes on a rounded box, and a double line at least 3
    // wide. A thinner double line is drawn as one stroke below. Dots and dashes on a square box go
    // on to the per-side painter, which fits them to each side.
    if ((dotted_or_dashed(side) && !square) || (side.style == kDouble && w >= 3)) {
      // 5. The uniform painter.
      if (side.style == kDouble) {
        auto p = std::make_shared<WirePath>();
        rounded_rect(*p, box, radii);
        // With the outer box these insets make up to four contours, and even-odd fills every other
        // band. For w = 9 the edges lie at 0, 3, 6 and 9: the bands 0 to 3 and 6 to 9 are painted
        // and the middle stays open. An inset without area is left out.
        for (float k : {w / 3, 2 * w / 3, w}) {
          const Position in{box.x + k, box.y + k, box.width - 2 * k, box.height - 2 * k};
          if (in.width > 0 && in.height > 0) rounded_rect(*p, in, reduced(radii, k, k, k, k));
        }
        roles::set_even_odd(*p, true);
        filled(std::move(p), side);
      } else {
        dashed_ring(side);
      }
      return;
    }
    if (!dotted_or_dashed(side)) {
      PaintCommand c = command_of(PaintKind::stroke_rect);
      // The stroke is centred on its rectangle, so the rectangle and its radii shrink by half the
      // width to keep the outer edge on the box. With w = 4 and a box 100 wide it starts at 2 and
      // is 96 wide.
      c.rect = {box.x + w / 2, box.y + w / 2, box.width - w, box.height - w};
      c.radii = wire_radii(reduced(radii, w / 2, w / 2, w / 2, w / 2));
      c.color = wire_color(side.color);
      c.width = w;
      push_command(std::move(c));
      return;
    }
  }
  if (square) {
    // 3. Per-side trapezoids.
    for (int s = kLeft; s <= kBottom; ++s) {
      const Border& side = *sides[s];
      if (!visible(side)) continue;
      std::shared_ptr<WirePath> trap = trapezoid(Side(s), box, inner);
      if (!dotted_or_dashed(side)) {
        filled(std::move(trap), side);
        continue;
      }
      const float w = side.width;
      const bool horizontal = s == kTop || s == kBottom;
      // The dashes are fitted to the whole outer side, corners included; the trapezoid then cuts
      // the line's ends along the slanted edges.
      const float length = std::round(horizontal ? box.width : box.height);
      const DashPattern pattern = border_dash(length, w, side.style == kDotted, false);
      Pt from{}, to{};
      switch (s) {
        case kLeft: from = {box.x + w / 2, box.y}, to = {box.x + w / 2, box.y + box.height}; break;
        case kTop: from = {box.x, box.y + w / 2}, to = {box.x + box.width, box.y + w / 2}; break;
        case kRight:
          from = {box.x + box.width - w / 2, box.y};
          to = {box.x + box.width - w / 2, box.y + box.height};
          break;
        case kBottom:
          from = {box.x, box.y + box.height - w / 2};
          to = {box.x + box.width, box.y + box.height - w / 2};
          break;
      }
      // Round caps reach half a width past the line's ends, so the line is shortened by that much
      // at each end and the first dot touches the box edge from inside.
      if (pattern.round) {
        if (horizontal) from.x += w / 2, to.x -= w / 2;
        else from.y += w / 2, to.y -= w / 2;
      }
      auto line = std::make_shared<WirePath>();
      line->verbs = {kMove, kLine};
      line->coords = {from.x, from.y, to.x, to.y};
      line->stroke = true;
      line->stroke_color = wire_color(side.color);
      line->stroke_width = w;
      apply_dash(*line, pattern);
      roles::set_fill_opacity(*line, 1);
      roles::set_stroke_opacity(*line, 1);
      // Skips only this side, and does so before its clip is pushed.
      if (!finite_points(trap->coords) || !finite_points(line->coords) ||
          !all_finite({pattern.dash, pattern.gap}))
        continue;
      PaintCommand clip = command_of(PaintKind::push_clip);
      clip.rect = point_bounds(trap->coords);
      clip.path = std::move(trap);
      push_clip_command(std::move(clip));
      PaintCommand stroke = command_of(PaintKind::path);
      stroke.path = std::move(line);
      push_command(std::move(stroke));
      del_clip();
    }
    return;
  }
  // 4. A rounded box with sides that differ: each side's wedge clips the ring.
  for (int s = kLeft; s <= kBottom; ++s) {
    const Border& side = *sides[s];
    if (!visible(side)) continue;
    std::shared_ptr<WirePath> w = wedge(Side(s), box, inner);
    if (!finite_points(w->coords)) continue;
    PaintCommand clip = command_of(PaintKind::push_clip);
    clip.rect = point_bounds(w->coords);
    clip.path = std::move(w);
    push_clip_command(std::move(clip));
    if (dotted_or_dashed(side)) {
      // The ring's own clip nests inside the wedge's. If dashed_ring returns early it has pushed
      // nothing, and the del_clip below still closes the wedge.
      dashed_ring(side);
    } else {
      // Built anew for each side, because filled takes the path over and gives it that side's
      // colour. The ring is the whole border; the wedge shows only this side's part.
      auto ring = std::make_shared<WirePath>();
      rounded_rect(*ring, box, radii);
      rounded_rect(*ring, inner, inner_radii);
      roles::set_even_odd(*ring, true);
      filled(std::move(ring), side);
    }
    del_clip();
  }
}

}  // namespace zwidget_document
