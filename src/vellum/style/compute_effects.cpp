// The paint-only recomputations (opacity, transforms, background colour) and the effects step:
// gaps, containment, outline, shadows, filters, clip path and transform origin.
#include <algorithm>
#include <cmath>

#include "vellum/css/css_parser.h"
#include "vellum/style/get.h"

namespace vellum {

namespace {

using P = CssProperties;

// Callers leave such lengths unresolved: a keyword holds no number to convert, and a percentage
// waits for a box size that is not known during styling.
bool keyword_or_percentage(const CssLength& l) {
  return l.is_predefined() || l.units() == CssUnits::Percentage;
}

// Gaps: normal is 0px, everything else resolved.
CssLength gap(const Get& g, const CssProperties& self, StringId property, LengthAccessor field) {
  // The keyword default sends an undeclared gap down the same path as normal, so both end as 0px.
  // A gap of 10% is still a percentage after resolve_units, while 1em at a 20px font size becomes
  // 20px.
  CssLength l = g.length(property, false, keyword_length(0), field);
  if (l.is_predefined()) return px_length(0);
  g.resolve_units(self, l);
  return l;
}

// An empty result stands for an absent property as well as for a list that failed to parse, and
// the caller resets the field in both cases. Needs the element's colour and font size to be
// computed already.
std::vector<FilterFunction> compute_filters(const Get& g, const CssProperties& self,
                                            StringId property) {
  std::vector<FilterFunction> out;
  const CssTokens* t = g.tokens(property);
  if (t == nullptr) return out;
  // A parse failure drops the whole list, including functions that were already added to out
  // before the bad one.
  if (!css_effects::parse_filter(g.cx.names, *t, out, &g.cx.container)) return {};
  for (FilterFunction& f : out) {
    // Units are resolved before the clamps below, because those work on plain numbers: 1em has to
    // become px before it can be compared with a px limit.
    for (CssLength* l : {&f.x, &f.y, &f.radius})
      if (!keyword_or_percentage(*l)) g.resolve_units(self, *l);
    // Plain px numbers, clamped so a filter cannot ask painting for huge surfaces.
    f.radius = px_length(std::min(css_properties::length_number(f.radius), 256.0f));
    // Offsets may point either way, so they are bounded on both sides, while the radius above has
    // just an upper bound. For example, an x of 2000px becomes 1024px and a radius of 300px
    // becomes 256px.
    f.x = px_length(std::clamp(css_properties::length_number(f.x), -1024.0f, 1024.0f));
    f.y = px_length(std::clamp(css_properties::length_number(f.y), -1024.0f, 1024.0f));
    f.color = css_properties::resolve_current_color(f.color, self.color);
  }
  return out;
}

}  // namespace

// The false argument means an undeclared opacity is 1 and not the parent's value. An explicit
// inherit still reads the parent through the member pointer.
void CssProperties::compute_opacity(Get& g) {
  opacity = g.number(props::opacity, false, 1.0f, &P::opacity);
}

// Reads the element's own color, so that must be final before this runs. With color red, a
// background of currentcolor is stored as red.
void CssProperties::compute_background_color(Get& g) {
  const WebColor c = g.color(props::background_color, false, WebColor{0, 0, 0, 0},
                             [](const CssProperties& p) { return p.background_color; });
  background_color = css_properties::resolve_current_color(c, color);
}

// The list order is fixed as translate, rotate, scale, then transform, whatever the order of
// declaration. Each property is parsed on its own, so a bad transform does not remove a good
// scale. Needs the font size and font_metrics, since em lengths become px here.
void CssProperties::compute_transform(Get& g) {
  // 1. Start empty.
  std::vector<TransformFunction> list;
  // 2. translate, rotate and scale as function calls of their own names.
  for (StringId property : {props::translate, props::rotate, props::scale}) {
    const CssTokens* t = g.tokens(property);
    if (t == nullptr || t->empty()) continue;
    if (t->size() == 1 && (*t)[0].ident() == "none") continue;
    // The property name doubles as the function name, which lets one parser serve both forms:
    // translate: 10px 5px is rebuilt as translate(10px,5px).
    std::string text = *g.cx.names.s(property);
    text += '(';
    for (size_t i = 0; i < t->size(); ++i) {
      if (i > 0) text += ',';
      text += (*t)[i].get_repr(false);
    }
    text += ')';
    // The rebuilt text is tokenized again because parse_transform expects a function token with
    // its arguments inside, not the loose values of the property.
    const CssTokens values =
        css_parser::normalize(text, css_parser::kComponentize | css_parser::kRemoveWhitespace);
    std::vector<TransformFunction> parsed;
    if (css_effects::parse_transform(g.cx.names, values, parsed))
      list.insert(list.end(), parsed.begin(), parsed.end());
  }
  // 3. transform itself.
  if (const CssTokens* t = g.tokens(props::transform)) {
    std::vector<TransformFunction> parsed;
    if (css_effects::parse_transform(g.cx.names, *t, parsed))
      list.insert(list.end(), parsed.begin(), parsed.end());
  }
  // 4. Lengths in px where they do not need the box.
  if (list.empty()) {
    // Resetting matters on a restyle, when the field may still hold the list of an earlier
    // computation.
    transforms.reset();
    return;
  }
  // Built after the early return, so elements without transforms skip the cost. At a 10px font
  // size translate(2em,50%) becomes 20px and 50%; the percentage is kept for the box.
  const Units u = g.length_context(*this);
  for (TransformFunction& f : list) {
    u.cvt_units(f.x, font_metrics, 0);
    u.cvt_units(f.y, font_metrics, 0);
  }
  transforms.set(std::move(list));
}

// Reads display, color, font_size and font_metrics of this element, so the steps that set those
// must have run first.
void CssProperties::compute_effects(Get& g) {
  // 1. Gaps.
  row_gap = gap(g, *this, props::row_gap,
                [](const CssProperties& p) -> const CssLength& { return p.row_gap; });
  column_gap = gap(g, *this, props::column_gap,
                   [](const CssProperties& p) -> const CssLength& { return p.column_gap; });
  // 2-3. Opacity, aspect ratio, back face.
  compute_opacity(g);
  aspect_ratio = g.number(props::aspect_ratio, false, 0, &P::aspect_ratio);
  backface_visibility = g.bits(props::backface_visibility, false, 0, &P::backface_visibility);
  // 4. Containment does not apply to boxes that cannot contain.
  contain = g.bits(props::contain, false, 0, &P::contain);
  if (contain != 0) {
    switch (display) {
      case StyleDisplay::None:
      case StyleDisplay::Inline:
      case StyleDisplay::TableColumn:
      case StyleDisplay::TableColumnGroup:
      case StyleDisplay::TableFooterGroup:
      case StyleDisplay::TableHeaderGroup:
      case StyleDisplay::TableRow:
      case StyleDisplay::TableRowGroup: contain = 0; break;
      case StyleDisplay::InlineTable:
      case StyleDisplay::Table:
      case StyleDisplay::TableCaption:
      // Clears the two lowest bits and keeps the rest: on a table cell, paint (16) survives while
      // size (1) becomes 0.
      case StyleDisplay::TableCell: contain &= ~3u; break;
      default: break;
    }
  }
  // 5. Accent colour (kept unresolved) and colour scheme.
  accent_color = g.color(props::accent_color, true, WebColor{0, 0, 0, 0},
                         [](const CssProperties& p) { return p.accent_color; });
  color_scheme = g.bits(props::color_scheme, true, 0, &P::color_scheme);
  // 6. Outline.
  outline_style = g.keyword(props::outline_style, false, BorderStyle::None, &P::outline_style);
  // The default is already the element's colour. The outer call covers a declared currentcolor, so
  // the stored value never depends on color later.
  outline_color = css_properties::resolve_current_color(
      g.color(props::outline_color, false, color,
              [](const CssProperties& p) { return p.outline_color; }),
      color);
  outline_width = g.length(props::outline_width, false, px_length(3),
                           [](const CssProperties& p) -> const CssLength& {
                             return p.outline_width;
                           });
  // A line that is not drawn has no width, so outline: none 5px gives 0px and not 5px.
  if (outline_style == BorderStyle::None || outline_style == BorderStyle::Hidden)
    outline_width = px_length(0);
  // Widths are converted to px and then snapped: 1.7px is stored as 1.5px, and .3px is raised to
  // 0.5px.
  if (!keyword_or_percentage(outline_width))
    outline_width =
        px_length(css_properties::snap_width(g.length_context(*this).to_pixels(outline_width, font_metrics, 0)));
  // 7. Outline offset.
  outline_offset = g.length(props::outline_offset, false, px_length(0),
                            [](const CssProperties& p) -> const CssLength& {
                              return p.outline_offset;
                            });
  g.resolve_units(*this, outline_offset);
  // 8. Box shadows: only a declared list; no inheritance.
  box_shadows.reset();
  if (const CssTokens* t = g.tokens(props::box_shadow)) {
    std::vector<BoxShadow> shadows;
    if (css_effects::parse_box_shadow(g.cx.names, *t, shadows, &g.cx.container)) {
      for (BoxShadow& s : shadows) {
        for (CssLength* l : {&s.x, &s.y, &s.radius, &s.spread})
          if (!keyword_or_percentage(*l)) g.resolve_units(*this, *l);
        // A shadow written without a colour takes the element's, so 1em 2px under color blue is
        // stored as a blue shadow.
        s.color = css_properties::resolve_current_color(s.color, color);
      }
      if (!shadows.empty()) box_shadows.set(std::move(shadows));
    }
  }
  // 9. Filters and backdrop filters.
  std::vector<FilterFunction> f = compute_filters(g, *this, props::filter);
  if (f.empty()) filters.reset(); else filters.set(std::move(f));
  // Assigning a new result makes f valid to read again after the move above.
  f = compute_filters(g, *this, props::backdrop_filter);
  if (f.empty()) {
    backdrop_filters.reset();
  } else {
    backdrop_filters.set(std::move(f));
    // Set here and not cleared when the filter goes away, so it tells that the document has had a
    // backdrop filter at some time, not that it has one now.
    g.doc.has_backdrop_filter = true;
  }
  // 10. Clip path.
  clip_path.reset();
  if (const CssTokens* t = g.tokens(props::clip_path)) {
    ClipPathShape shape;
    if (css_effects::parse_clip_path(*t, shape)) {
      for (CssLength& l : shape.values) g.resolve_units(*this, l);
      // A shape of kind None without values carries nothing, so the field stays reset as if
      // nothing had been declared.
      if (shape.kind != ClipShapeKind::None || !shape.values.empty()) clip_path.set(std::move(shape));
    }
  }
  // 11. Transforms.
  compute_transform(g);
  // 12. Transform origin.
  transform_origin_x = percent_length(50);
  transform_origin_y = percent_length(50);
  if (const CssTokens* t = g.tokens(props::transform_origin)) {
    // The parser writes straight into the two fields, so a failure can leave a partial result:
    // 10px foo keeps x at 10px and y at the 50% set above. Units are resolved just on success.
    if (css_effects::parse_transform_origin(*t, transform_origin_x, transform_origin_y)) {
      g.resolve_units(*this, transform_origin_x);
      g.resolve_units(*this, transform_origin_y);
    }
  }
  // 13. Transform box.
  transform_box = 0;
  if (const CssTokens* t = g.tokens(props::transform_box)) {
    for (const CssToken& tok : *t) {
      if (!tok.is(CssTokenType::Ident)) continue;
      const std::string id = tok.ident();
      // One matching identifier is enough, and a later one does not set the value back to 0.
      // view-box leaves it at 0.
      if (id == "fill-box" || id == "stroke-box") transform_box = 1;
    }
  }
}

}  // namespace vellum
