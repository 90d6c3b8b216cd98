#pragma once
// Filters, clip paths and box shadows: the values of filter, backdrop-filter, clip-path and
// box-shadow as typed lists, how far a filter list paints beyond its box, and a basic shape
// resolved to an outline path for a reference rectangle. The component values reach these
// parsers without whitespace tokens. Every parser either succeeds or leaves an empty result.

#include <cstdint>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_length.h"
#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"

namespace vellum {

class DocumentContainer;

#define VELLUM_FILTER_KINDS(X)                                                                 \
  X(Blur, "blur") X(Brightness, "brightness") X(Contrast, "contrast") X(Grayscale, "grayscale") \
  X(HueRotate, "hue-rotate") X(Invert, "invert") X(Opacity, "opacity") X(Saturate, "saturate")  \
  X(Sepia, "sepia") X(DropShadow, "drop-shadow")
enum class FilterKind : uint8_t {
#define VELLUM_FILTER_KIND_ENUM(name, text) name,
  VELLUM_FILTER_KINDS(VELLUM_FILTER_KIND_ENUM)
#undef VELLUM_FILTER_KIND_ENUM
};

struct FilterFunction {
  CssLength x, y;   // drop-shadow offsets
  CssLength radius;  // blur radius
  float amount = 0;  // colour filters; degrees for hue-rotate
  WebColor color = WebColor::current_color();
  FilterKind kind = FilterKind::Blur;
};

#define VELLUM_CLIP_SHAPE_KINDS(X) X(None) X(Inset) X(Circle) X(Ellipse) X(Polygon)
enum class ClipShapeKind : uint8_t {
#define VELLUM_CLIP_SHAPE_ENUM(name) name,
  VELLUM_CLIP_SHAPE_KINDS(VELLUM_CLIP_SHAPE_ENUM)
#undef VELLUM_CLIP_SHAPE_ENUM
};

// An outline as the painter's shape paths take it: verbs (0 move-to with one point, 1 line-to
// with one point, 3 cubic-to with three points, 4 close), flat x/y coordinates, the fill rule.
struct ClipOutline {
  static constexpr uint8_t kMoveTo = 0, kLineTo = 1, kCubicTo = 3, kClose = 4;
  std::vector<uint8_t> verbs;
  std::vector<float> points;
  bool even_odd = false;
};

// One basic shape. values: inset top, right, bottom, left [, radius]; circle radius, cx, cy;
// ellipse rx, ry, cx, cy; polygon x1, y1, x2, y2, ...
struct ClipPathShape {
  std::vector<CssLength> values;
  bool even_odd = false;
  ClipShapeKind kind = ClipShapeKind::None;

  // The outline for the reference rectangle (x, y, width, height).
  ClipOutline resolve(const Position& rect) const;
};

struct BoxShadow {
  CssLength x, y, radius, spread;
  WebColor color = WebColor::current_color();
  bool inset = false;
};

namespace css_effects {

inline constexpr size_t kMaxFilterFunctions = 32;

bool parse_filter(Names& names, const CssTokens& tokens, std::vector<FilterFunction>& out,
                  DocumentContainer* container);
// How far, in pixels, a computed filter list paints outside the filtered box.
float filter_reach(const std::vector<FilterFunction>& filters);
bool parse_clip_path(const CssTokens& tokens, ClipPathShape& out);
bool parse_box_shadow(Names& names, const CssTokens& tokens, std::vector<BoxShadow>& out,
                      DocumentContainer* container);

}  // namespace css_effects
}  // namespace vellum
