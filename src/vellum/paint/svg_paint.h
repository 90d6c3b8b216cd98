#pragma once
// SVG paint servers: what an element's presentation properties (fill, stroke, their opacities,
// stop-color and the like) say. A property is found in the element's own declared style, else
// its presentation attribute, else (when inherited) along its parents and the `use` elements
// that brought it into view; its value reads as an identifier, a number or a paint; a url(#id)
// paint names a linearGradient or radialGradient whose record is built in the user space of
// the shape being painted. Nothing is kept between calls.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "vellum/css/css_token.h"
#include "vellum/document/document.h"
#include "vellum/paint/svg_path.h"

namespace vellum::paint {

// (target, use element) pairs of the `use` expansions around the element, innermost last.
using SvgUseStack = std::span<const std::pair<ElementId, ElementId>>;
// An id lookup of the caller's (the painter's remembered and charged references).
using SvgIdLookup = std::function<std::optional<ElementId>(std::string_view)>;

// The property's component values; empty when found nowhere.
CssTokens svg_property_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e,
                          StringId property, bool inherit);
// The first value as an identifier in lower case, or empty.
std::string svg_ident_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e,
                         StringId property);
// The first value as a number (a dimension's number, a percentage / 100), else `fallback`.
float svg_number_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e, StringId property,
                    bool inherit, float fallback);
// Whether a paint is present; `color` takes its colour. `server` is set when a url() came first.
bool svg_paint_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e, StringId property,
                  WebColor fallback, bool fallback_present, WebColor& color, bool* server);
// The id of the first url(#id) paint-server reference of the values, or empty.
std::string svg_url_id(const CssTokens& values);
// The fill (or stroke) paint of an element outside any `use`, as the computed-style query
// reads it.
std::pair<bool, WebColor> svg_paint_color(Document& doc, StyleCx& cx, ElementId e, bool fill);
// The gradient named by the property's url(#id) for the outline `path`, written to `out`;
// false (and `out` untouched) when there is none.
bool svg_gradient_paint(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e,
                        StringId property, float opacity, const PathBuilder& path,
                        const SvgIdLookup& lookup, SvgGradient& out);
// round(alpha × clamp(opacity, 0, 1)), halves away from zero; NaN counts as 1.
uint8_t svg_scale_alpha(uint8_t alpha, float opacity);

}  // namespace vellum::paint
