// Form control drawing: the painters of the form-control kinds and their shapes.
#include "vellum/layout/el_form_draw.h"

#include <algorithm>
#include <cmath>

#include "vellum/layout/el_form_parts.h"
#include "vellum/layout/el_form_styles.h"
#include "vellum/paint/borders.h"

namespace vellum::layout {

namespace {

using paint::Paint;
// Lengths at or below this count as nothing. Tests are written as !(v > kEpsilon) so that a NaN
// also counts as nothing.
constexpr float kEpsilon = 0.0001f;

// Indexed by the numeric value of Palette in palette_color, so the rows and the enumerators must
// keep the same order.
constexpr SchemeColor kPalette[] = {VELLUM_CONTROL_PALETTE(VELLUM_SCHEME_COLOR_ROW)};
// Indexed by MeterColor in meter_color, under the same ordering rule as kPalette.
constexpr SchemeColor kMeterColors[] = {VELLUM_METER_COLORS(VELLUM_SCHEME_COLOR_ROW)};

constexpr WebColor kWhite{255, 255, 255, 255};

// The negated comparisons make a NaN size empty. An infinite size is not empty, which is why
// painters also ask is_finite_rect.
bool empty_rect(const Position& r) {
  return !(r.width > kEpsilon) || !(r.height > kEpsilon);
}

// Everything a painter needs of one control.
struct Control {
  Paint& p;
  ElementId e;
  DrawContext hdc;
  Position box;  // the border box in page coordinates
  // A reference, not a copy: painters that use the accent colour call refresh_paint_cache before
  // building the Control.
  const FormState& flags;
  ControlShapes shapes;
  bool dark() const { return flags.scheme_dark; }
  WebColor pal(Palette entry) const { return palette_color(entry, flags.scheme_dark); }
};

// x and y are the origin that border_box_at takes for this item; the resulting box is in page
// coordinates, and the painters work from it alone.
Control control(Paint& p, ElementId e, DrawContext hdc, RenderItemId id, float x, float y) {
  return Control{p, e, hdc, p.border_box_at(id, x, y), form_flags(p.doc, e),
                 ControlShapes(p.cx.container, hdc)};
}

// The paint cache: whether the host fills values with the accent colour, and which colour.
void refresh_paint_cache(Paint& p, ElementId e) {
  // Needs an element with parts; draw_form_control sends the others to the plain painter before
  // any control painter runs.
  TagParts& parts = *p.doc.el(e).parts;
  // Created only where absent, so the other flags of an existing state survive; just the two
  // accent fields are rewritten on each paint.
  if (!parts.form_state) parts.form_state.emplace();
  FormState& f = *parts.form_state;
  f.accent_controls = p.cx.container.use_accent_color();
  // A fully transparent accent-color counts as unset and gives way to the host's accent colour.
  const WebColor a = parts.css.accent_color;
  f.accent = a.alpha != 0 ? a : p.cx.container.accent_color();
}

// Paints the mark of a check box or radio button in units of a twelfth of its side, so it scales
// with the box: at 12 px a radio dot is 4.5 px across, at 24 px it is 9 px.
void draw_checkbox_or_radio(Control& c, bool radio, bool checked) {
  const Position& b = c.box;
  // The largest square that fits, centred: a 20×12 box gives a 12 px square starting 4 px from its
  // left edge.
  const float s = std::min(b.width, b.height);
  const Position sq{b.x + (b.width - s) / 2, b.y + (b.height - s) / 2, s, s};
  const float u = s / 12;
  // Half the side makes a circle for a radio button; 0.29 of it gives a 12 px check box corners of
  // about 3.5 px.
  const float r = (radio ? 0.5f : 0.29f) * s;
  const bool disabled = c.flags.control_disabled;
  if (checked) {
    // Disabled wins over the accent colour, and the accent colour over the palette. The mark below
    // follows the same order, so fill and mark stay a matching pair.
    const WebColor fill = disabled ? c.pal(Palette::box_checked_disabled)
                          : c.flags.accent_controls ? c.flags.accent
                                                    : c.pal(Palette::box_checked);
    const WebColor mark = disabled ? c.pal(Palette::mark_disabled)
                          : c.flags.accent_controls ? kWhite
                                                    : c.pal(Palette::mark);
    c.shapes.fill_rounded_rect(sq, fill, r);
    if (radio) {
      const float d = 4.5f * u;
      c.shapes.fill_rounded_rect({sq.x + (s - d) / 2, sq.y + (s - d) / 2, d, d}, mark, 2.25f * u);
    } else {
      c.shapes.stroke_polyline({{sq.x + 3.4f * u, sq.y + 6.4f * u},
                                {sq.x + 5.3f * u, sq.y + 8.4f * u},
                                {sq.x + 8.7f * u, sq.y + 3.7f * u}},
                               mark, 1.45f * u);
    }
    // A checked control has no outline; the surface and border below belong to the unchecked
    // state.
    return;
  }
  c.shapes.fill_rounded_rect(sq, c.pal(Palette::surface), r);
  c.shapes.stroke_rounded_rect(
      sq, c.pal(disabled ? Palette::box_border_disabled : Palette::box_border), r, 1.5f * u);
}

// Paints back to front: track, value bar, thumb shadow, thumb. A fraction of 0 sets the thumb
// flush with the left edge and 1 flush with the right.
void draw_range(Control& c, float fraction) {
  const Position& b = c.box;
  const bool disabled = c.flags.control_disabled;
  const float cy = b.y + b.height / 2;
  c.shapes.fill_rounded_rect({b.x + 1, cy - 4, b.width - 2, 8},
                             c.pal(disabled ? Palette::track_disabled : Palette::track), 4);
  // In a control narrower than 24 px the thumb shrinks to the control's width.
  const float thw = std::min(b.width, 24.0f);
  // The thumb's centre travels the width less one thumb. In a 129 px slider at 0.5 that is 12 +
  // 105 × 0.5 = 64.5 px, the middle. The max keeps the travel from going negative.
  const float tx = b.x + thw / 2 + std::max(0.0f, b.width - thw) * fraction;
  const WebColor value = disabled                 ? c.pal(Palette::value_disabled)
                         : c.flags.accent_controls ? c.flags.accent
                                                   : c.pal(Palette::value);
  // The bar ends at the thumb's centre, so its rounded right end lies under the thumb painted
  // after it.
  c.shapes.fill_rounded_rect({b.x + 1, cy - 4, tx - b.x - 1, 8}, value, 4);
  const Position thumb{tx - thw / 2, cy - 8, thw, 16};
  BorderRadiuses radii{8, 8, 8, 8, 8, 8, 8, 8};
  BoxShadowLayer shadow;
  shadow.blur = 3;
  shadow.color = c.pal(Palette::thumb_shadow);
  // Drawn before the thumb's face so that the face covers the inner part of the shadow.
  c.p.cx.container.draw_box_shadow(c.hdc, thumb, radii, shadow);
  c.shapes.fill_rounded_rect(thumb, c.pal(Palette::thumb), 8);
}

// The spin box of a number input over its "vl-input-spin" part.
void draw_spin(Control& c, RenderItemId id, float x, float y) {
  Paint& p = c.p;
  const RenderItem& r = p.it(id);
  std::optional<Position> spin;
  // Finds the first live child whose tag is the spin part; dead items can still be listed among
  // the children and must be skipped before it(k) is read.
  for (RenderItemId k : r.children) {
    if (!p.lx.st.tree.alive(k)) continue;
    const RenderItem& kr = p.it(k);
    if (p.doc.get_tag_name(p.cx.names, kr.element) != form_part_tag(FormPart::input_spin)) continue;
    // Children are placed relative to the parent's content origin, hence the added r.pos.
    spin = p.border_box_at(k, x + r.pos.x, y + r.pos.y);
    break;
  }
  // Without the part there is no place reserved for the arrows, so nothing is drawn.
  if (!spin) return;
  const Position& b = c.box;
  const float sx = spin->x, sw = spin->width;
  // The part gives only the horizontal place; the height comes from the whole control, 3 px clear
  // above and below and at most 12.5 px. A control under 12 px tall leaves less than 6 px and gets
  // no spin box.
  const float bh = std::min(b.height - 6, 12.5f);
  if (!(bh >= 6)) return;
  const float sy = b.y + (b.height - bh) / 2;
  const float mid = sy + bh / 2;
  c.shapes.fill_rounded_rect({sx, sy, sw, bh}, c.pal(Palette::spin_face), 3);
  c.shapes.fill_rounded_rect({sx + 1, mid - 0.5f, sw - 2, 1}, c.pal(Palette::spin_divider), 0);
  const float d = std::min(bh / 6, 2.0f);
  // The gap puts the middle of each arrow a quarter of the height plus 0.25 px from the divider.
  // At 12.5 px, d is 2 and the gap 2.375, so each arrow spans 2.375 to 4.375 px of the 6.25 px
  // half.
  c.shapes.draw_chevron_pair(sx + sw / 2, mid, 5, d, 0.25f * bh - 0.5f * d + 0.25f, 1,
                             c.pal(Palette::arrows));
}

void el_input_draw(Paint& p, ElementId e, DrawContext hdc, const Paint::Clip& clip,
                   RenderItemId id, float x, float y) {
  // 1. The element's box as any element's.
  p.html_tag_draw(e, hdc, clip, id, x, y);
  // 2. (The paint cache first: the control reads it.)
  refresh_paint_cache(p, e);
  Control c = control(p, e, hdc, id, x, y);
  // Only the control's own shapes are skipped here; the element's box has already been painted.
  if (empty_rect(c.box) || !paint::is_finite_rect(c.box)) return;
  const InputData& state = input_state(p.doc, e);
  const std::string& type = state.input_type;
  const bool native = c.flags.native_look;
  // 3. Text boxes, with the spin box of a number.
  if (is_text_input_type(type)) {
    // Half the height rounds the ends of a search field fully.
    if (native) c.shapes.draw_text_field(c.box, c.dark(), type == "search" ? c.box.height / 2 : 6);
    // Depends on appearance and not on the native look, so a number input without the native look
    // can still show its arrows.
    if (type == "number" && p.css(e).appearance != Appearance::None) draw_spin(c, id, x, y);
    return;
  }
  // 4. The other types draw only with the native look.
  if (!native) return;
  if (type == "submit" || type == "reset" || type == "button") {
    c.shapes.draw_button_face(c.box, c.dark(), c.flags.control_disabled);
  } else if (type == "checkbox" || type == "radio") {
    draw_checkbox_or_radio(c, type == "radio", state.checked);
  } else if (type == "range") {
    draw_range(c, state.fraction);
  } else if (type == "color") {
    const Position& b = c.box;
    // The ring is a full pill with the chosen colour laid over it 3 px in, leaving a 3 px rim
    // visible.
    c.shapes.fill_rounded_rect(b, c.pal(Palette::swatch_ring), b.height / 2);
    c.shapes.fill_rounded_rect({b.x + 3, b.y + 3, b.width - 6, b.height - 6}, state.color,
                               (b.height - 6) / 2);
  }
}

void el_meter_draw(Paint& p, ElementId e, DrawContext hdc, const Paint::Clip& clip,
                   RenderItemId id, float x, float y) {
  // 1. The element's box as any element's; a native look needs room for the bar.
  p.html_tag_draw(e, hdc, clip, id, x, y);
  // (The paint cache of step 3 first: the control reads it.)
  refresh_paint_cache(p, e);
  Control c = control(p, e, hdc, id, x, y);
  if (!c.flags.native_look) return;
  const Position& b = c.box;
  // The bar is inset 1 px at each side, so the width must exceed 2 px.
  if (!(b.width - 2 > kEpsilon) || !(b.height > kEpsilon) || !paint::is_finite_rect(b)) return;
  // 2. The track.
  const bool meter = p.doc.get_tag_name(p.cx.names, e) == "meter";
  // A meter's bar is up to 12 px thick and a progress bar's up to 8 px; a shorter box limits both.
  const float bh = std::min(meter ? 12.0f : 8.0f, b.height);
  const float top = b.y + (b.height - bh) / 2;
  c.shapes.fill_rounded_rect({b.x + 1, top, b.width - 2, bh}, c.pal(Palette::track), bh / 2);
  float fraction = 0;
  WebColor color;
  if (meter) {
    // 4. A meter's fraction and colour from its reading.
    const MeterReading m = read_meter(p.doc, e);
    fraction = m.fraction;
    color = meter_color(m.color, c.dark());
  } else {
    // 5. A progress bar without a value is indeterminate: the track only.
    if (!p.doc.get_attr(e, "value")) return;
    float max = attr_float(p.doc, e, "max", 1);
    // A zero, negative or NaN max becomes 1, which also keeps the division below from dividing by
    // zero.
    if (!(max > 0)) max = 1;
    // Capped only at the top: value 3 of max 2 fills the bar, while a negative value gives a
    // negative fraction, which the test before the fill drops.
    fraction = std::min(attr_float(p.doc, e, "value", 0) / max, 1.0f);
    color = c.flags.accent_controls ? c.flags.accent : c.pal(Palette::value);
  }
  // 6. The value bar over the track.
  const float w = (b.width - 2) * fraction;
  // A bar shorter than it is thick gets a smaller radius from fill_rounded_rect: 4 px of a 12 px
  // thick bar is drawn with radius 2.
  if (fraction > 0 && w > kEpsilon) c.shapes.fill_rounded_rect({b.x + 1, top, w, bh}, color, bh / 2);
}

void el_button_draw(Paint& p, ElementId e, DrawContext hdc, const Paint::Clip& clip,
                    RenderItemId id, float x, float y) {
  p.html_tag_draw(e, hdc, clip, id, x, y);
  // No refresh_paint_cache here, as a button's face does not use the accent colour.
  Control c = control(p, e, hdc, id, x, y);
  if (c.flags.native_look && paint::is_finite_rect(c.box))
    c.shapes.draw_button_face(c.box, c.dark(), c.flags.control_disabled);
}

void el_select_draw(Paint& p, ElementId e, DrawContext hdc, const Paint::Clip& clip,
                    RenderItemId id, float x, float y) {
  p.html_tag_draw(e, hdc, clip, id, x, y);
  Control c = control(p, e, hdc, id, x, y);
  const Position& b = c.box;
  if (empty_rect(b) || !paint::is_finite_rect(b)) return;
  // The face goes over the element's box and under the arrows.
  if (c.flags.native_look) c.shapes.draw_button_face(b, c.dark(), c.flags.control_disabled);
  // The popup arrows, in the text colour, where they fit.
  if (!(b.width - 24 > kEpsilon) || !c.flags.has_appearance) return;
  const WebColor color = p.css(e).color;
  // cx is the right end of the arrows, not their middle: they span 16.5 to 10.5 px from the right
  // edge, with tips 4.25 px above and below the centre line.
  const float cx = b.x + b.width - 10.5f, cy = b.y + b.height / 2;
  c.shapes.stroke_polyline({{cx - 6, cy - 1.25f}, {cx - 3, cy - 4.25f}, {cx, cy - 1.25f}}, color,
                           1.3f);
  c.shapes.stroke_polyline({{cx - 6, cy + 1.25f}, {cx - 3, cy + 4.25f}, {cx, cy + 1.25f}}, color,
                           1.3f);
}

void el_textarea_draw(Paint& p, ElementId e, DrawContext hdc, const Paint::Clip& clip,
                      RenderItemId id, float x, float y) {
  Control c = control(p, e, hdc, id, x, y);
  const Position& b = c.box;
  // Kept as a flag instead of an early return, because the element's own box must be painted
  // whatever the rectangle.
  const bool finite = paint::is_finite_rect(b);
  // Unlike an input, the field goes under the element's box; painted afterwards it would lie over
  // what html_tag_draw paints.
  if (c.flags.native_look && finite) c.shapes.draw_text_field(b, c.dark(), 6);
  p.html_tag_draw(e, hdc, clip, id, x, y);
  // The resize grip, whatever the look.
  if (!finite || !(b.width - 12 > kEpsilon) || !(b.height - 12 > kEpsilon) ||
      p.css(e).resize == Resize::None)
    return;
  // The grip's corner, 4 px in from the bottom right; two diagonals, 8 px and 4 px along each
  // axis, are drawn from it.
  const float gx = b.x + b.width - 4, gy = b.y + b.height - 4;
  const WebColor grip = c.pal(Palette::arrows);
  c.shapes.stroke_polyline({{gx - 8, gy}, {gx, gy - 8}}, grip, 1);
  c.shapes.stroke_polyline({{gx - 4, gy}, {gx, gy - 4}}, grip, 1);
}

void el_fieldset_draw(Paint& p, ElementId e, DrawContext hdc, const Paint::Clip& clip,
                      RenderItemId id, float x, float y) {
  // 1. The legend's box among the fieldset's children.
  const std::optional<ElementId> legend = rendered_legend(p.doc, p.cx.names, e);
  const RenderItem& r = p.it(id);
  std::optional<Position> lb;
  if (legend)
    for (RenderItemId k : r.children)
      if (p.lx.st.tree.alive(k) && p.it(k).element == *legend) {
        // A child's position is relative to the content origin, so r.pos is added to reach page
        // coordinates.
        lb = p.border_box_at(k, x + r.pos.x, y + r.pos.y);
        break;
      }
  // Reached both without a legend and when the legend has no live item among the children; the
  // fieldset is then painted as a plain box.
  if (!lb) {
    p.html_tag_draw(e, hdc, clip, id, x, y);
    return;
  }
  // 2. The box lowered so that its top border runs through the legend's middle.
  const CssProperties& css = p.css(e);
  const float bt = r.borders.top;
  // With a 20 px legend and a 2 px border the shift is 9, so the border covers 9 to 11 px and the
  // legend's middle is at 10. A legend no taller than the border shifts nothing.
  float shift = (lb->height - bt) / 2;
  if (!(shift > kEpsilon)) shift = 0;
  Position box = p.border_box_at(id, x, y);
  box.y += shift;
  // Shrinking by the same amount keeps the bottom edge where layout put it.
  box.height -= shift;
  if (!paint::is_finite_rect(box) || !paint::is_finite_rect(*lb)) return;
  const float s = p.scale();
  // 3. Background layers, last first, in the lowered box.
  if (std::optional<ElementId> owner = p.get_background(e, true)) {
    // Colour and images are read from the owner, which need not be the fieldset, while the
    // geometry stays the fieldset's.
    const CssProperties& bp = p.css(*owner);
    const int32_t images = static_cast<int32_t>(bp.background_layers->image.size());
    const WebColor& bc = bp.background_color;
    const bool color_layer = bc.red != 0 || bc.green != 0 || bc.blue != 0 || bc.alpha != 0;
    // The colour takes the index after the images, so the descending loop paints it first, beneath
    // them: two images and a colour run 2, 1, 0.
    const int32_t count = images + (color_layer ? 1 : 0);
    // The content height loses the shift too, so its bottom stays fixed as the top moves down.
    const Position content{box.x + r.borders.left + r.padding.left,
                           box.y + r.borders.top + r.padding.top, r.pos.width,
                           r.pos.height - shift};
    for (int32_t i = count - 1; i >= 0; --i) {
      BackgroundLayer l;
      if (!p.get_layer(*owner, i, content, e, id, l)) continue;
      l.clip_box = paint::snap_rect(l.clip_box, s);
      l.origin_box = paint::snap_rect(l.origin_box, s);
      // Checked again because get_layer and the snapping produce new rectangles.
      if (!paint::is_finite_rect(l.clip_box) || !paint::is_finite_rect(l.origin_box)) continue;
      p.draw_layer(*owner, i, hdc, l);
    }
  }
  // 4. Borders, three times, each clipped away from the legend.
  Borders borders = paint::borders_from(css.borders);
  if (!paint::borders_visible(borders)) return;
  const Position sb = paint::snap_rect(box, s);
  // Percentage radii resolve against the lowered, snapped box, the same one the borders are drawn
  // on.
  borders.radius = paint::calc_percents(css.borders.radius, sb.width, sb.height);
  // One pixel beyond the box, so the clips do not shave its outer edge.
  const float right = sb.x + sb.width + 1, bottom = sb.y + sb.height + 1;
  const float lr = lb->x + lb->width;
  // Left of the legend, right of it, and the strip beneath it starting below the top border. With
  // a legend from 10 to 60 in a box 200 wide, only the top border between 10 and 60 is left out.
  // The areas do not overlap, so a translucent border is not blended twice.
  const Position clips[] = {
      {sb.x - 1, sb.y - 1, lb->x - (sb.x - 1), bottom - (sb.y - 1)},
      {lr, sb.y - 1, right - lr, bottom - (sb.y - 1)},
      {lb->x, sb.y + bt, lb->width, bottom - (sb.y + bt)},
  };
  for (const Position& cr : clips) {
    // A legend that reaches a side of the box leaves no area there, or a negative one.
    if (!(cr.width > kEpsilon) || !(cr.height > kEpsilon)) continue;
    // Each set_clip is matched by the del_clip below; leaving the loop body between them would
    // keep the clip on for later painting.
    p.cx.container.set_clip(cr, BorderRadiuses{});
    p.cx.container.draw_borders(hdc, borders, sb, false);
    p.cx.container.del_clip();
  }
}

}  // namespace

WebColor palette_color(Palette entry, bool dark) {
  return kPalette[static_cast<size_t>(entry)].in(dark);
}

WebColor meter_color(MeterColor m, bool dark) {
  return kMeterColors[static_cast<size_t>(m)].in(dark);
}

// Splits the range at low and high into three regions and rates the value by how many lie between
// it and the optimum. For 0 to 100 with low 30, high 70 and optimum 80, a value of 50 is one
// region away (sub_optimum) and 20 is two away (worst).
MeterReading read_meter(const Document& doc, ElementId e) {
  const float min = attr_float(doc, e, "min", 0);
  const float max_attr = attr_float(doc, e, "max", 1);
  // A max below min is raised to min, so the bounds passed to limit below are in order.
  const float max = std::max(max_attr, min);
  const auto limit = [](float v, float lo, float hi) { return std::min(std::max(v, lo), hi); };
  const float value = limit(attr_float(doc, e, "value", 0), min, max);
  const float low = limit(attr_float(doc, e, "low", min), min, max);
  // Bounded below by the already limited low, so low must be computed first.
  const float high = limit(attr_float(doc, e, "high", max), low, max);
  const float optimum = limit(attr_float(doc, e, "optimum", (min + max) / 2), min, max);
  // Values equal to low or high belong to the middle region.
  const auto region = [&](float v) { return v < low ? 0 : v > high ? 2 : 1; };
  const int32_t apart = std::abs(region(value) - region(optimum));
  MeterReading m;
  m.color = apart == 0 ? MeterColor::optimum : apart == 1 ? MeterColor::sub_optimum : MeterColor::worst;
  // Compares with max_attr, so an empty or reversed range gives 0 and never divides by zero.
  m.fraction = min < max_attr ? (value - min) / (max - min) : 0;
  // Bounds far apart make the quotient overflow; a NaN fills nothing.
  if (!std::isfinite(m.fraction)) m.fraction = 0;
  return m;
}

void ControlShapes::fill_rounded_rect(const Position& rect, WebColor color, float radius) {
  if (empty_rect(rect) || color.alpha == 0 || !paint::is_finite_rect(rect)) return;
  // Callers may pass too large a radius: it is cut to half the shorter side, which gives round
  // ends.
  const float r = std::min(radius, std::min(rect.width, rect.height) / 2);
  BackgroundLayer l;
  l.border_box = l.clip_box = l.origin_box = rect;
  l.border_radius = BorderRadiuses{r, r, r, r, r, r, r, r};
  container_.draw_solid_fill(hdc_, l, color);
}

void ControlShapes::stroke_rounded_rect(const Position& rect, WebColor color, float radius,
                                        float width) {
  if (empty_rect(rect) || color.alpha == 0 || !paint::is_finite_rect(rect)) return;
  // A stroke straddles its path, so the path is inset by half the width to keep the line inside
  // rect.
  const float h = width / 2;
  const float x0 = rect.x + h, y0 = rect.y + h;
  const float x1 = rect.x + rect.width - h, y1 = rect.y + rect.height - h;
  // The radius shrinks with the inset to stay concentric with the fill's corner; the lower bound
  // covers a radius smaller than half the stroke.
  const float r = std::max(0.0f, std::min(std::min(x1 - x0, y1 - y0) / 2, radius - h));
  // Control point distance at which a cubic closely follows a quarter circle.
  const float k = 0.5523f * r;
  // path_ is shared by the stroke methods, so each starts by dropping the previous outline.
  path_.clear();
  path_.move_to(x0 + r, y0);
  path_.line(x1 - r, y0);
  path_.cubic(x1 - r + k, y0, x1, y0 + r - k, x1, y0 + r);
  path_.line(x1, y1 - r);
  path_.cubic(x1, y1 - r + k, x1 - r + k, y1, x1 - r, y1);
  path_.line(x0 + r, y1);
  path_.cubic(x0 + r - k, y1, x0, y1 - r + k, x0, y1 - r);
  path_.line(x0, y0 + r);
  path_.cubic(x0, y0 + r - k, x0 + r - k, y0, x0 + r, y0);
  path_.close();
  path_.stroke = true;
  path_.stroke_color = color;
  path_.stroke_width = width;
  if (path_.is_finite()) container_.draw_path(hdc_, path_);
}

// Draws an open line through the points in order; unlike stroke_rounded_rect it never closes the
// path.
void ControlShapes::stroke_polyline(std::initializer_list<std::pair<float, float>> points,
                                    WebColor color, float width) {
  path_.clear();
  bool first = true;
  for (const auto& [px, py] : points) {
    if (first) path_.move_to(px, py);
    else path_.line(px, py);
    first = false;
  }
  path_.stroke = true;
  path_.stroke_color = color;
  path_.stroke_width = width;
  path_.line_cap = 1;
  path_.line_join = 1;
  if (path_.is_finite()) container_.draw_path(hdc_, path_);
}

// Two arrows pointing away from cy: gap is the distance from cy to their open ends, and h the
// further distance to their tips.
void ControlShapes::draw_chevron_pair(float cx, float cy, float w, float h, float gap, float width,
                                      WebColor color) {
  stroke_polyline({{cx - w / 2, cy - gap}, {cx, cy - gap - h}, {cx + w / 2, cy - gap}}, color,
                  width);
  stroke_polyline({{cx - w / 2, cy + gap}, {cx, cy + gap + h}, {cx + w / 2, cy + gap}}, color,
                  width);
}

void ControlShapes::draw_button_face(const Position& box, bool dark, bool disabled) {
  // The face is inset 2 px at the sides and 1.5 px above and below: a 60×20 box gets a 56×17 face
  // with 5 px corners.
  const Position face{box.x + 2, box.y + 1.5f, box.width - 4, box.height - 3};
  const WebColor color =
      palette_color(disabled ? Palette::button_face_disabled : Palette::button_face, dark);
  if (empty_rect(face) || color.alpha == 0) return;
  fill_rounded_rect(face, color, std::min(std::min(face.width, face.height) / 2, 5.0f));
}

void ControlShapes::draw_text_field(const Position& box, bool dark, float radius) {
  // Fill first, so that the thin outline lies on top of the fill's edge.
  fill_rounded_rect(box, palette_color(Palette::surface, dark), radius);
  stroke_rounded_rect(box, palette_color(Palette::field_outline, dark), radius, 0.5f);
}

void draw_form_control(Paint& p, ElementId e, DrawContext hdc, const Paint::Clip& clip,
                       RenderItemId id, float x, float y) {
  if (p.doc.el(e).parts == nullptr) return p.html_tag_draw(e, hdc, clip, id, x, y);
  switch (p.doc.el(e).kind) {
    case ElementKind::input: return el_input_draw(p, e, hdc, clip, id, x, y);
    // Progress bars take this path as well; el_meter_draw tells them apart by tag name.
    case ElementKind::meter: return el_meter_draw(p, e, hdc, clip, id, x, y);
    case ElementKind::button: return el_button_draw(p, e, hdc, clip, id, x, y);
    case ElementKind::select: return el_select_draw(p, e, hdc, clip, id, x, y);
    case ElementKind::textarea: return el_textarea_draw(p, e, hdc, clip, id, x, y);
    case ElementKind::fieldset: return el_fieldset_draw(p, e, hdc, clip, id, x, y);
    default: return p.html_tag_draw(e, hdc, clip, id, x, y);
  }
}

void install_form_controls() {
  install_form_hooks();
  // The painter reaches draw_form_control through this pointer, so installation has to come before
  // form controls are painted; repeating it stores the same pointer.
  paint::paint_hooks().form_control = &draw_form_control;
}

}  // namespace vellum::layout
