/*
 * Turns computed border, radius and shadow values into pixels, and paints one box's borders from
 * them. Lengths are resolved first; radii then go through two corrections, removal of negatives
 * and fitting to half the box. draw_borders ties this together: it converts the sides, drops the
 * collapsed ones, snaps the rectangle, and derives the radii from the snapped size before calling
 * the container. The shadow functions work on the same resolved lengths and skip inset shadows
 * when measuring how far paint spreads.
 */
#include "vellum/paint/borders.h"

#include <algorithm>
#include <cmath>

#include "vellum/css/css_length.h"
#include "vellum/paint/paint.h"

namespace vellum::paint {
namespace {

constexpr float kEpsilon = 0.0001f;
constexpr float kMaxPixels = 33554432.0f;

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0; }
// NaN is tested first because std::clamp would return it unchanged; infinities end up at the
// limits.
float clamp_pixels(float v) { return std::isnan(v) ? 0 : std::clamp(v, -kMaxPixels, kMaxPixels); }

// Radii fields in order: top-left, top-right, bottom-right, bottom-left, x then y.
float* radius_fields(BorderRadiuses& r) { return &r.top_left_x; }

}  // namespace

float plain_length(const CssLength& l) {
  if (l.is_predefined()) return 0;
  if (l.units() == CssUnits::Calc) return finite_or_zero(css_length::calc_evaluate(l.calc(), nullptr, 0));
  return finite_or_zero(l.val());
}

float resolve_against(const CssLength& l, float base) {
  if (l.is_predefined()) return 0;
  if (l.units() == CssUnits::Percentage) return clamp_pixels(l.val() * base / 100);
  // The finite check runs before the clamp, so an infinite calc() gives 0, whereas an infinite
  // percentage result gives the limit.
  if (l.units() == CssUnits::Calc)
    return clamp_pixels(finite_or_zero(css_length::calc_evaluate(l.calc(), nullptr, base)));
  return l.val();
}

Border border_from(const CssBorder& b) {
  return Border{plain_length(b.width), static_cast<uint32_t>(b.style), b.color};
}

// Leaves the radius member at its default, since radii need a box size; draw_borders fills it in
// after snapping.
Borders borders_from(const CssBorders& b) {
  Borders out;
  out.left = border_from(b.left);
  out.top = border_from(b.top);
  out.right = border_from(b.right);
  out.bottom = border_from(b.bottom);
  return out;
}

bool borders_visible(const Borders& b) {
  for (const Border* s : {&b.left, &b.top, &b.right, &b.bottom})
    if (std::fabs(s->width) >= kEpsilon) return true;
  return false;
}
bool borders_visible(const CssBorders& b) { return borders_visible(borders_from(b)); }

BorderRadiuses calc_percents(const CssBorderRadius& r, float width, float height) {
  const CssLength* in[8] = {&r.top_left_x,     &r.top_left_y,     &r.top_right_x,
                            &r.top_right_y,    &r.bottom_right_x, &r.bottom_right_y,
                            &r.bottom_left_x,  &r.bottom_left_y};
  BorderRadiuses out;
  float* f = radius_fields(out);
  // Even slots hold x radii and odd slots y radii, so the order of in must match the field order
  // that radius_fields relies on.
  for (int i = 0; i < 8; ++i) f[i] = resolve_against(*in[i], i % 2 == 0 ? width : height);
  fix_values_in(out, width, height);
  return out;
}

void fix_values(BorderRadiuses& r) {
  float* f = radius_fields(r);
  for (int i = 0; i < 8; ++i)
    if (f[i] < 0 && std::fabs(f[i]) >= kEpsilon) f[i] = 0;
}

void fix_values_in(BorderRadiuses& r, float width, float height) {
  fix_values(r);
  const float hw = width / 2, hh = height / 2;
  float* f = radius_fields(r);
  for (int corner = 0; corner < 4; ++corner) {
    float& rx = f[corner * 2];
    float& ry = f[corner * 2 + 1];
    if (rx - hw >= kEpsilon || ry - hh >= kEpsilon) {
      const float qx = hw / rx, qy = hh / ry;
      // One factor scales both radii. In a 100 by 40 box, radii 80 and 30 give ratios 0.625 and
      // 0.667; the smaller one yields 50 and 18.75, within the 50 by 20 limit.
      const float k = std::fabs(qx - qy) < kEpsilon ? qx : std::min(qx, qy);
      rx *= k;
      ry *= k;
      // A zero radius beside a too large one divides by 0: keep the corner square.
      if (!std::isfinite(rx) || !std::isfinite(ry)) rx = ry = 0;
    }
  }
}

// A square corner becomes rounded here: radius 0 with edges of 4 turns into 4. The result is not
// fitted to a box.
void grow(BorderRadiuses& r, const EdgeWidths& w) {
  r.top_left_x += w.left, r.top_left_y += w.top;
  r.top_right_x += w.right, r.top_right_y += w.top;
  r.bottom_right_x += w.right, r.bottom_right_y += w.bottom;
  r.bottom_left_x += w.left, r.bottom_left_y += w.bottom;
  fix_values(r);
}

void shrink(BorderRadiuses& r, const EdgeWidths& w) {
  // Initialisers follow the member order left, right, top, bottom. The clean-up at the end of grow
  // squares a corner whose edge exceeds its radius: 5 less 8 is -3, stored as 0.
  grow(r, EdgeWidths{-w.left, -w.right, -w.top, -w.bottom});
}

BoxShadowLayer resolve_box_shadow(const BoxShadow& s) {
  BoxShadowLayer out;
  out.x = plain_length(s.x);
  out.y = plain_length(s.y);
  out.blur = std::max(plain_length(s.radius), 0.0f);
  out.spread = plain_length(s.spread);
  out.color = s.color;
  out.inset = s.inset;
  return out;
}

float shadow_reach(const std::vector<BoxShadow>& shadows) {
  float reach = 0;
  for (const BoxShadow& s : shadows) {
    if (s.inset) continue;
    // Offsets 3 and -5 with radius 4 and spread 0 reach 5 + 8 = 13. A negative spread still adds
    // its magnitude, so this can overestimate; el_text_draw uses it as a culling margin.
    const float r = std::max(std::fabs(plain_length(s.x)), std::fabs(plain_length(s.y))) +
                    2 * std::fabs(plain_length(s.radius)) + std::fabs(plain_length(s.spread));
    reach = std::max(reach, r);
  }
  return reach;
}

float shadow_extent(const std::vector<BoxShadow>& shadows) {
  float extent = 0;
  for (const BoxShadow& s : shadows) {
    if (s.inset) continue;
    // Layers accumulate: two shadows reaching 13 and 6 give 19 here, but 13 from shadow_reach.
    extent += std::max(std::fabs(plain_length(s.x)), std::fabs(plain_length(s.y))) +
              2 * std::fabs(plain_length(s.radius)) + std::max(plain_length(s.spread), 0.0f);
  }
  return extent;
}

// draw_borders: the borders of one box, with collapsed sides left to their neighbours.
void Paint::draw_borders(RenderItemId id, DrawContext hdc, Position r) {
  const ElementId e = it(id).element;
  // 1. The paintable sides.
  Borders b = borders_from(css(e).borders);
  // 2. Collapsed sides belong to a neighbouring cell or the table.
  const uint8_t collapsed = it(id).collapsed_border_sides;
  // Clearing the style keeps the width, so a collapsed side still counts in the visibility test
  // below and reaches the container with style 0.
  if (collapsed & 1) b.left.style = 0;
  if (collapsed & 2) b.top.style = 0;
  if (collapsed & 4) b.right.style = 0;
  if (collapsed & 8) b.bottom.style = 0;
  // 3. Nothing to paint without a visible width.
  if (!borders_visible(b)) return;
  // 4. Snap the border box.
  r = snap_rect(r, scale());
  if (!is_finite_rect(r)) return;
  // 5. Radii against the snapped size.
  b.radius = calc_percents(css(e).borders.radius, r.width, r.height);
  // 6. Hand the borders to the container.
  cx.container.draw_borders(hdc, b, r, !has_parent(e));
}

}  // namespace vellum::paint
