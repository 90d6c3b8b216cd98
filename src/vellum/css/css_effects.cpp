/*
 * Turns component values into typed filter, clip-path and box-shadow records, and turns those
 * records into numbers for painting. Parsing keeps lengths symbolic: percentages stay in the
 * records until ClipPathShape::resolve or filter_reach puts them through resolve_length with a
 * base in pixels. The public parsers reset their output first and hand each function to a helper
 * in the anonymous namespace. Those helpers may leave partial results behind on failure, so their
 * callers discard them. Outlines for insets, circles and ellipses all come from rounded_rect;
 * polygons are emitted directly.
 */
#include "vellum/css/css_effects.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vellum/css/css_math.h"
#include "vellum/css/css_transform.h"
#include "vellum/css/gradient.h"
#include "vellum/css/web_color.h"
#include "vellum/text/html.h"

namespace vellum::css_effects {
namespace {

// The macro expands to one comparison per entry of VELLUM_FILTER_KINDS, so a kind added to that
// list is recognised here at once. It then lands in the default branch of read_filter_function, as
// a plain amount, unless it gets a case of its own.
std::optional<FilterKind> filter_kind(std::string_view name) {
#define VELLUM_FILTER_KIND_MATCH(kind, text) \
  if (html::equal_i(name, text)) return FilterKind::kind;
  VELLUM_FILTER_KINDS(VELLUM_FILTER_KIND_MATCH)
#undef VELLUM_FILTER_KIND_MATCH
  return std::nullopt;
}

// For these kinds a larger amount is accepted and lowered: opacity(150%) is stored as 1, while
// brightness(150%) keeps 1.5.
bool clamps_to_one(FilterKind k) {
  return k == FilterKind::Grayscale || k == FilterKind::Invert || k == FilterKind::Opacity ||
         k == FilterKind::Sepia;
}

// A length as painting reads it: keywords 0, calc() against `base`, percentages of `base`
// (both clamped to ±2^25), anything else its number in pixels.
float resolve_length(const CssLength& l, float base) {
  if (l.is_predefined()) return 0;
  float v;
  if (l.units() == CssUnits::Calc) {
    v = css_length::calc_evaluate(l.calc(), nullptr, base);
  } else if (l.units() == CssUnits::Percentage) {
    v = l.val() * base / 100;
    // 0% of an infinite base is NaN, and the clamp below would let it through because comparisons
    // with NaN are false.
    if (std::isnan(v)) v = 0;
  } else {
    return l.val();
  }
  return std::clamp(v, -kMaxPixels, kMaxPixels);
}

// Expects a default-constructed e, since omitted parts are simply left alone: blur() keeps the
// zero radius and a drop-shadow without a colour keeps the current colour. On false, e may be half
// filled and must be dropped.
bool read_filter_function(Names& names, const CssToken& fn, FilterFunction& e,
                          DocumentContainer* container) {
  // 1. A function; its arguments (none allowed).
  if (!fn.is(CssTokenType::CvFunction)) return false;
  // Folding works on this local list, and the cases below read the folded tokens: calc(2px + 1px)
  // arrives as 3px, while calc(2px + 1em) cannot fold and rejects the function.
  CssTokens args;
  split_arguments(fn.value, args);
  // 2. calc() arguments must fold.
  for (CssToken& a : args)
    if (!fold_calc_argument(a)) return false;
  // 3. The kind.
  const std::optional<FilterKind> kind = filter_kind(fn.str);
  if (!kind) return false;
  e.kind = *kind;
  switch (*kind) {
    case FilterKind::Blur:
      if (args.size() > 1) return false;
      // kLengths alone leaves percentages out, so blur(10%) fails here, as does blur(-1px) through
      // kNonNegative.
      if (args.size() == 1 && !e.radius.from_token(args[0], kLengths | kNonNegative)) return false;
      return true;
    case FilterKind::HueRotate: {
      if (args.size() > 1) return false;
      // Zero is the one number allowed without a unit: hue-rotate(0) passes, hue-rotate(10) goes
      // on to parse_angle and is refused.
      if (args.empty() || (args[0].is(CssTokenType::Number) && args[0].n == 0)) {
        e.amount = 0;
        return true;
      }
      const std::optional<float> deg = gradient::parse_angle(names, args[0], false);
      if (!deg || !std::isfinite(*deg)) return false;
      e.amount = *deg;
      return true;
    }
    case FilterKind::DropShadow: {
      // 5. Up to three lengths and one colour, in any interleaving.
      if (args.empty() || args.size() > 4) return false;
      // Lengths fill these slots in order of appearance, whatever stands between them: in "1px red
      // 2px", x becomes 1px and y becomes 2px.
      CssLength* lengths[] = {&e.x, &e.y, &e.radius};
      int count = 0;
      bool have_color = false;
      for (const CssToken& a : args) {
        CssLength l;
        // Once three lengths are taken, a fourth falls through to the colour parser and fails
        // there.
        if (count < 3 && l.from_token(a, kLengths)) {
          *lengths[count++] = l;
          continue;
        }
        if (have_color) return false;
        const std::optional<WebColor> c = web_color::parse_color(names, a, container);
        if (!c) return false;
        e.color = *c;
        have_color = true;
      }
      // Both offsets are required. The radius sign is checked here because the loop reads offsets
      // and radius with the same flags, and offsets may be negative.
      if (count < 2 || e.radius.val() < 0) return false;
      return true;
    }
    default: {
      // 4. An amount; 6. finite.
      if (args.size() > 1) return false;
      // The amount when no argument is given, so opacity() equals opacity(1).
      float amount = 1;
      if (args.size() == 1) {
        if (args[0].is(CssTokenType::Percentage)) {
          amount = args[0].n / 100;
        } else if (args[0].is(CssTokenType::Number)) {
          amount = args[0].n;
        } else {
          return false;
        }
      }
      // The negated comparison also catches NaN. The finite check comes before the clamp, so an
      // amount that overflowed to infinity is rejected and not lowered to 1.
      if (!(amount >= 0) || !std::isfinite(amount)) return false;
      if (clamps_to_one(*kind)) amount = std::min(amount, 1.0f);
      e.amount = amount;
      return true;
    }
  }
}

// Accepts either sign, as inset sides and coordinates may be negative; callers that read a radius
// check the sign themselves.
std::optional<CssLength> shape_length(const CssToken& t) {
  CssLength l;
  if (!l.from_token(t, kLengths | kPercentages)) return std::nullopt;
  return l;
}

// The rounded rectangle of four cubic corners.
void rounded_rect(ClipOutline& p, float left, float top, float right, float bottom, float rx, float ry) {
  // Each control point lies k times the radius from its end point towards the corner, about 5.52
  // for a radius of 10, which keeps the cubic close to a quarter ellipse.
  constexpr float k = 0.5522848f;
  auto move = [&](float x, float y) {
    p.verbs.push_back(ClipOutline::kMoveTo);
    p.points.insert(p.points.end(), {x, y});
  };
  auto line = [&](float x, float y) {
    p.verbs.push_back(ClipOutline::kLineTo);
    p.points.insert(p.points.end(), {x, y});
  };
  // Verbs and points must grow together: a reader finds the points of a verb only by counting, two
  // floats for a move or line and six for a cubic.
  auto cubic = [&](float ax, float ay, float bx, float by, float cx, float cy) {
    p.verbs.push_back(ClipOutline::kCubicTo);
    p.points.insert(p.points.end(), {ax, ay, bx, by, cx, cy});
  };
  // Runs from the top edge through the right, bottom and left edges back to the starting point. It
  // emits nine verbs even when the radii are zero; resolve() appends the close.
  move(left + rx, top);
  line(right - rx, top);
  cubic(right - rx + rx * k, top, right, top + ry - ry * k, right, top + ry);
  line(right, bottom - ry);
  cubic(right, bottom - ry + ry * k, right - rx + rx * k, bottom, right - rx, bottom);
  line(left + rx, bottom);
  cubic(left + rx - rx * k, bottom, left, bottom - ry + ry * k, left, bottom - ry);
  line(left, top + ry);
  cubic(left, top + ry - ry * k, left + rx - rx * k, top, left + rx, top);
}

// Reads one to four sides and an optional "round" radius. values may already hold the four sides
// when a bad radius makes this return false.
bool parse_inset(const CssTokens& v, std::vector<CssLength>& values) {
  size_t i = 0;
  std::vector<CssLength> sides;
  while (i < v.size() && !v[i].ident_is("round")) {
    const std::optional<CssLength> l = shape_length(v[i]);
    if (!l || sides.size() == 4) return false;
    sides.push_back(*l);
    ++i;
  }
  if (sides.empty()) return false;
  // Margins: top, right, bottom, left.
  const size_t n = sides.size();
  const CssLength top = sides[0];
  // Missing sides are copied from earlier ones, as in the margin shorthand: "1px 2px 3px" gives a
  // left side of 2px.
  const CssLength right = n >= 2 ? sides[1] : top;
  const CssLength bottom = n >= 3 ? sides[2] : top;
  const CssLength left = n == 4 ? sides[3] : right;
  values = {top, right, bottom, left};
  if (i < v.size()) {
    // Exactly one token must follow "round": with two sides, i is 2 and the size must be 4.
    if (i + 2 != v.size()) return false;
    const std::optional<CssLength> r = shape_length(v[i + 1]);
    if (!r || r->val() < 0) return false;
    values.push_back(*r);
  }
  return true;
}

// radii is 1 for a circle and 2 for an ellipse; the centre always follows as two more values, so
// resolve() can rely on fixed indices.
bool parse_circle_or_ellipse(const CssTokens& v, int radii, std::vector<CssLength>& values) {
  size_t i = 0;
  for (int k = 0; k < radii; ++k) {
    if (i >= v.size()) return false;
    const std::optional<CssLength> r = shape_length(v[i]);
    if (!r || r->val() < 0) return false;
    values.push_back(*r);
    ++i;
  }
  if (i == v.size()) {
    values.push_back(CssLength(50, CssUnits::Percentage));
    values.push_back(CssLength(50, CssUnits::Percentage));
    return true;
  }
  // "at" needs exactly two coordinates after it, horizontal first. "at top right" fails because
  // "top" is no horizontal keyword.
  if (!v[i].ident_is("at") || i + 3 != v.size()) return false;
  auto position = [](const CssToken& t, std::string_view start,
                     std::string_view end) -> std::optional<CssLength> {
    if (t.ident_is(start)) return CssLength(0, CssUnits::Px);
    if (t.ident_is(end)) return CssLength(100, CssUnits::Percentage);
    if (t.ident_is("center")) return CssLength(50, CssUnits::Percentage);
    return shape_length(t);
  };
  const std::optional<CssLength> cx = position(v[i + 1], "left", "right");
  const std::optional<CssLength> cy = position(v[i + 2], "top", "bottom");
  if (!cx || !cy) return false;
  values.push_back(*cx);
  values.push_back(*cy);
  return true;
}

bool parse_polygon(const CssTokens& v, std::vector<CssLength>& values, bool& even_odd) {
  size_t i = 0;
  if (!v.empty() && (v[0].ident_is("evenodd") || v[0].ident_is("nonzero"))) {
    even_odd = v[0].ident_is("evenodd");
    if (v.size() < 2 || !v[1].is_delim(',')) return false;
    i = 2;
  }
  size_t points = 0;
  for (;;) {
    // A trailing comma ends up here with no pair left to read, so it is an error.
    if (i + 1 >= v.size()) return false;
    const std::optional<CssLength> x = shape_length(v[i]), y = shape_length(v[i + 1]);
    if (!x || !y) return false;
    values.push_back(*x);
    values.push_back(*y);
    ++points;
    i += 2;
    if (i == v.size()) break;
    if (!v[i].is_delim(',')) return false;
    ++i;
  }
  return points >= 3;
}

}  // namespace

// The return value tells "none" (true) from invalid input (false); out is empty in both cases.
bool parse_filter(Names& names, const CssTokens& tokens, std::vector<FilterFunction>& out,
                  DocumentContainer* container) {
  // 1. Empty, none, too many.
  out.clear();
  if (tokens.empty()) return false;
  if (tokens.size() == 1 && tokens[0].ident_is("none")) return true;
  if (tokens.size() > kMaxFilterFunctions) return false;
  // 2. Every function.
  for (const CssToken& t : tokens) {
    FilterFunction e;
    if (!read_filter_function(names, t, e, container)) {
      out.clear();
      return false;
    }
    out.push_back(std::move(e));
  }
  return true;
}

// Reaches add up because each filter works on the painted result of the one before: a blur
// reaching 7 followed by a shadow reaching 7 gives 14.
float filter_reach(const std::vector<FilterFunction>& filters) {
  float reach = 0;
  for (const FilterFunction& f : filters) {
    if (f.kind == FilterKind::Blur) {
      reach += std::ceil(3 * std::fabs(resolve_length(f.radius, 0)));
    } else if (f.kind == FilterKind::DropShadow) {
      // One distance serves all four sides, so the larger offset counts: offsets -4px and 2px with
      // a 1px radius give 4 + 3 = 7.
      reach += std::max(std::fabs(resolve_length(f.x, 0)), std::fabs(resolve_length(f.y, 0))) +
               std::ceil(3 * std::fabs(resolve_length(f.radius, 0)));
    }
  }
  return reach;
}

bool parse_clip_path(const CssTokens& tokens, ClipPathShape& out) {
  // 1. Exactly one function.
  out = ClipPathShape();
  if (tokens.size() != 1 || !tokens[0].is(CssTokenType::CvFunction)) return false;
  const CssToken& fn = tokens[0];
  // Parsed into locals and moved to out only on success, so the failure paths leave out as the
  // default None shape.
  std::vector<CssLength> values;
  bool even_odd = false;
  // Left unset on purpose of the branches below: each one assigns it or returns.
  ClipShapeKind kind;
  if (html::equal_i(fn.str, "inset")) {  // 2. inset().
    kind = ClipShapeKind::Inset;
    if (!parse_inset(fn.value, values)) return false;
  } else if (html::equal_i(fn.str, "circle")) {  // 3. circle() and ellipse().
    kind = ClipShapeKind::Circle;
    if (!parse_circle_or_ellipse(fn.value, 1, values)) return false;
  } else if (html::equal_i(fn.str, "ellipse")) {
    kind = ClipShapeKind::Ellipse;
    if (!parse_circle_or_ellipse(fn.value, 2, values)) return false;
  } else if (html::equal_i(fn.str, "polygon")) {  // 4. polygon().
    kind = ClipShapeKind::Polygon;
    if (!parse_polygon(fn.value, values, even_odd)) return false;
  } else {
    return false;
  }
  // 5. Store.
  out.values = std::move(values);
  out.even_odd = even_odd;
  out.kind = kind;
  return true;
}

// Builds one layer at a time; a comma stores the current layer, and the end of the tokens stores
// the last one.
bool parse_box_shadow(Names& names, const CssTokens& tokens, std::vector<BoxShadow>& out,
                      DocumentContainer* container) {
  // 1. none; empty.
  out.clear();
  if (tokens.size() == 1 && tokens[0].ident_is("none")) return true;
  if (tokens.empty()) return false;
  auto fail = [&] {
    out.clear();
    return false;
  };
  // 2. Layers.
  BoxShadow layer;
  int lengths = 0;
  bool have_color = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const CssToken& t = tokens[i];
    if (t.is_delim(',')) {
      // "1px, 2px 3px" fails here for its first layer, and "1px 2px," for having nothing after the
      // comma.
      if (lengths < 2 || i + 1 == tokens.size()) return fail();
      out.push_back(layer);
      // A fresh layer keeps the colour and inset of one shadow from leaking into the next.
      layer = BoxShadow();
      lengths = 0;
      have_color = false;
      continue;
    }
    // Allowed at any position in the layer, and repeating it changes nothing.
    if (t.ident_is("inset")) {
      layer.inset = true;
      continue;
    }
    if (lengths < 4) {
      CssLength l;
      if (l.from_token(t, kLengths)) {
        CssLength* slots[] = {&layer.x, &layer.y, &layer.radius, &layer.spread};
        *slots[lengths++] = l;
        continue;
      }
    }
    if (have_color) return fail();
    const std::optional<WebColor> c = web_color::parse_color(names, t, container);
    if (!c) return fail();
    layer.color = *c;
    have_color = true;
  }
  // 3. The last layer.
  if (lengths < 2) return fail();
  out.push_back(layer);
  return true;
}

}  // namespace vellum::css_effects

namespace vellum {

// The helpers it calls sit in the anonymous namespace inside css_effects, so this definition has
// to stay in the same source file.
ClipOutline ClipPathShape::resolve(const Position& r) const {
  ClipOutline p;
  p.even_odd = even_odd;
  // An index past the end reads as 0; base is the side of the rectangle that percentages refer to.
  auto v = [&](size_t i, float base) { return i < values.size() ? css_effects::resolve_length(values[i], base) : 0; };
  switch (kind) {
    case ClipShapeKind::None:
      return p;
    case ClipShapeKind::Inset: {
      float left = r.x + v(3, r.width), top = r.y + v(0, r.height);
      float right = r.x + r.width - v(1, r.width), bottom = r.y + r.height - v(2, r.height);
      // Opposite margins that overlap collapse to their midpoint: 60% on both sides of a 100 wide
      // box gives 60 and 40, so both become 50. This must precede the radius limit, which would
      // otherwise be negative.
      if (right < left) left = right = (left + right) / 2;
      if (bottom < top) top = bottom = (top + bottom) / 2;
      float rx = 0, ry = 0;
      if (values.size() >= 5) {
        // A percentage radius resolves separately on each axis. In a 100 by 40 box, 80px is
        // limited to rx 50 and ry 20.
        rx = std::min(v(4, r.width), (right - left) / 2);
        ry = std::min(v(4, r.height), (bottom - top) / 2);
      }
      css_effects::rounded_rect(p, left, top, right, bottom, rx, ry);
      break;
    }
    case ClipShapeKind::Circle:
    case ClipShapeKind::Ellipse: {
      const bool circle = kind == ClipShapeKind::Circle;
      const size_t c = circle ? 1 : 2;
      const float cx = r.x + v(c, r.width), cy = r.y + v(c + 1, r.height);
      float rx, ry;
      if (circle) {
        // Percentages refer to the diagonal divided by the square root of 2: for 300 by 400 that
        // is 500 / 1.414 = 353.55, so 50% is 176.78.
        rx = ry = v(0, std::hypot(r.width, r.height) / 1.4142135f);
      } else {
        rx = v(0, r.width);
        ry = v(1, r.height);
      }
      // With radii of half the box, the straight edges shrink to zero length and only the four
      // curves remain.
      css_effects::rounded_rect(p, cx - rx, cy - ry, cx + rx, cy + ry, rx, ry);
      break;
    }
    case ClipShapeKind::Polygon:
      for (size_t i = 0; i + 1 < values.size(); i += 2) {
        p.verbs.push_back(i == 0 ? ClipOutline::kMoveTo : ClipOutline::kLineTo);
        p.points.push_back(r.x + v(i, r.width));
        p.points.push_back(r.y + v(i + 1, r.height));
      }
      break;
  }
  // A shape without verbs gets no close, so an empty outline stays empty.
  if (!p.verbs.empty()) p.verbs.push_back(ClipOutline::kClose);
  return p;
}

}  // namespace vellum
