#pragma once
// SVG paint servers: what an element's presentation properties (fill, stroke, their opacities,
// stop-color and the like) say. A property is found in the element's own declared style, else
// its presentation attribute, else (when inherited) along its parents and the `use` elements
// that brought it into view; its value reads as an identifier, a number or a paint; a url(#id)
// paint names a linearGradient or radialGradient whose record is built in the user space of
// the shape being painted. Nothing is kept between calls but what a caller's memo holds.

#include <functional>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "vellum/css/css_token.h"
#include "vellum/document/document.h"
#include "vellum/paint/svg_path.h"

namespace vellum::paint {

// (target, use element) pairs of the `use` expansions around the element, innermost last.
using SvgUseStack = std::span<const std::pair<ElementId, ElementId>>;
// An id lookup of the caller's (the painter's remembered and charged references).
using SvgIdLookup = std::function<std::optional<ElementId>(std::string_view)>;

// What inherited property lookups found during one paint or hit-test walk, by element and
// property: the values that a lookup outside `use` expansion gives when it reaches the element
// (its own value, else what its ancestors give). Shapes of one group then ask their parent once
// instead of walking and tokenising up to the root for every property. It lives for one walk:
// attributes, declared styles and custom properties may change between passes.
class SvgValueMemo {
 public:
  const CssTokens* find(ElementId e, StringId property) const {
    auto it = values_.find(key(e, property));
    return it == values_.end() ? nullptr : &it->second;
  }
  void store(ElementId e, StringId property, const CssTokens& values) {
    values_.emplace(key(e, property), values);
  }
  // The property's name text, asked of the names table once per walk.
  const std::string& name(const Names& names, StringId property);

 private:
  static uint64_t key(ElementId e, StringId p) { return (uint64_t(e) << 32) | p; }
  std::unordered_map<uint64_t, CssTokens> values_;
  std::unordered_map<StringId, std::shared_ptr<const std::string>> names_;
};

// The property's component values; empty when found nowhere.
// `memo`, when given, answers and keeps inherited lookups made outside `use` expansion.
CssTokens svg_property_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e,
                          StringId property, bool inherit, SvgValueMemo* memo = nullptr);
// The first value as an identifier in lower case, or empty.
std::string svg_ident_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e,
                         StringId property, SvgValueMemo* memo = nullptr);
// The first value as a number (a dimension's number, a percentage / 100), else `fallback`.
float svg_number_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e, StringId property,
                    bool inherit, float fallback, SvgValueMemo* memo = nullptr);
// Whether a paint is present; `color` takes its colour. `server` is set when a url() came first.
bool svg_paint_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e, StringId property,
                  WebColor fallback, bool fallback_present, WebColor& color, bool* server,
                  SvgValueMemo* memo = nullptr);
// The id of the first url(#id) paint-server reference of the values, or empty.
std::string svg_url_id(const CssTokens& values);
// The fill (or stroke) paint of an element outside any `use`, as the computed-style query
// reads it.
std::pair<bool, WebColor> svg_paint_color(Document& doc, StyleCx& cx, ElementId e, bool fill);
// The gradient named by the property's url(#id) for the outline `path`, written to `out`;
// false (and `out` untouched) when there is none.
bool svg_gradient_paint(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e,
                        StringId property, float opacity, const PathBuilder& path,
                        const SvgIdLookup& lookup, SvgGradient& out,
                        SvgValueMemo* memo = nullptr);
// round(alpha × clamp(opacity, 0, 1)), halves away from zero; NaN counts as 1.
uint8_t svg_scale_alpha(uint8_t alpha, float opacity);

}  // namespace vellum::paint
