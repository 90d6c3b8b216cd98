#pragma once
// The paintable form of borders, corner radii and box shadows: resolution of the computed
// values into pixels, fitting radii into a box, growing and shrinking them by edge widths.

#include <vector>

#include "vellum/paint/paint_records.h"
#include "vellum/style/css_properties.h"

namespace vellum::paint {

// A computed length in pixels where no base applies: a keyword is 0, a calc() is evaluated at
// base 0 (non-finite 0), any other value as stored.
float plain_length(const CssLength& l);
// Against a base: a percentage of it, a calc() with it (non-finite 0), both clamped to ±2^25;
// a keyword 0; a plain length as stored.
float resolve_against(const CssLength& l, float base);

Border border_from(const CssBorder& b);
Borders borders_from(const CssBorders& b);
// True when any side's width has magnitude 0.0001 or more; styles are not consulted.
bool borders_visible(const CssBorders& b);
bool borders_visible(const Borders& b);

// x radii against the width, y radii against the height, then fitted into the box.
BorderRadiuses calc_percents(const CssBorderRadius& r, float width, float height);
// Negative radii become 0 (values within 0.0001 of 0 are left).
void fix_values(BorderRadiuses& r);
// Each corner on its own limited to half the box, keeping its aspect ratio.
void fix_values_in(BorderRadiuses& r, float width, float height);
struct EdgeWidths {
  float left = 0, right = 0, top = 0, bottom = 0;
};
void grow(BorderRadiuses& r, const EdgeWidths& w);
void shrink(BorderRadiuses& r, const EdgeWidths& w);

BoxShadowLayer resolve_box_shadow(const BoxShadow& s);
// How far the outer shadows of a list reach beyond the box (never below 0).
float shadow_reach(const std::vector<BoxShadow>& shadows);
// The paint extent growth of draw_background: the outer shadows' reaches added up, spread
// counted only when positive.
float shadow_extent(const std::vector<BoxShadow>& shadows);

}  // namespace vellum::paint
