/*
 * Turns a CSS gradient function into a Gradient: an optional prelude (direction, shape, position,
 * colour interpolation), then colour stops and hints. parse_gradient finds the family by name,
 * drops whitespace, splits the arguments at commas and tries the first group as a prelude; if that
 * fails, the same group is read again as a colour stop. The prelude helpers share a Group cursor
 * and move it past what they accept. parse_prelude succeeds only if the cursor ends exactly at the
 * end of the group, so leftover tokens refuse it.
 */
#include "vellum/css/gradient.h"

#include <cmath>

#include "vellum/css/builtin_ids.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/value_readers.h"
#include "vellum/css/web_color.h"
#include "vellum/text/html.h"

namespace vellum::gradient {

// The unit is compared by its lower-cased text; an unknown unit is not interned, so angles do
// not grow the shared name table.
std::optional<float> parse_angle(Names&, const CssToken& token, bool allow_percentages) {
  // Results are in degrees: 100grad is 100 / 400 * 360 = 90, and 0.25turn is 90 too. Nothing is
  // wrapped, so 450deg stays 450.
  switch (token.type) {
    case CssTokenType::Dimension: {
      const CssText& u = token.str;
      if (html::equal_i(u, "deg")) return token.n;
      if (html::equal_i(u, "grad")) return token.n / 400 * 360;
      if (html::equal_i(u, "rad")) return token.n / 6.2831855f * 360;
      if (html::equal_i(u, "turn")) return token.n * 360;
      return std::nullopt;
    }
    case CssTokenType::Percentage:
      // Only conic stops and hints allow percentages, where 25% is 25 * 360 / 100 = 90; directions
      // and "from" pass false.
      if (!allow_percentages) return std::nullopt;
      return token.n * 360 / 100;
    case CssTokenType::Number:
      // A number without a unit is accepted only as zero, so a bare 90 is refused.
      if (std::fabs(token.n) < 0.0001f) return 0.0f;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace vellum::gradient

namespace vellum::gradient {
namespace {

using value_readers::parse_keyword;

// The repeating forms share a family with the plain ones; what tells them apart is the id that the
// Gradient is built with.
enum class Family : uint8_t { Linear, Radial, Conic };

struct GradientName {
  StringId id;
  Family family;
};
constexpr GradientName kGradients[] = {
    {css_names::builtin_id("linear-gradient"), Family::Linear},
    {css_names::builtin_id("repeating-linear-gradient"), Family::Linear},
    {css_names::builtin_id("radial-gradient"), Family::Radial},
    {css_names::builtin_id("repeating-radial-gradient"), Family::Radial},
    {css_names::builtin_id("conic-gradient"), Family::Conic},
    {css_names::builtin_id("repeating-conic-gradient"), Family::Conic},
};

// The order is significant. Keywords are numbered from 1, which puts the polar spaces, hsl to
// oklch, at 12 to 15, and parse_color_interpolation tests for 12 and up. A space inserted before
// hsl moves that bound.
constexpr std::string_view kColorSpaces[] = {
    "srgb", "srgb-linear", "display-p3", "a98-rgb", "prophoto-rgb", "rec2020", "lab", "oklab",
    "xyz",  "xyz-d50",     "xyz-d65",    "hsl",     "hwb",          "lch",     "oklch"};
constexpr std::string_view kHueMethods[] = {"shorter", "longer", "increasing", "decreasing"};
constexpr std::string_view kExtents[] = {"closest-corner", "closest-side", "farthest-corner",
                                         "farthest-side"};

// One comma group with a read position; past the end it reads the invalid token.
struct Group {
  // Held by reference, so the token list must outlive the cursor.
  const CssTokens& v;
  size_t i = 0;
  const CssToken& at(size_t k = 0) const {
    return value_readers::token_at(v, static_cast<int64_t>(i + k));
  }
};

bool parse_linear_direction(Names& names, Group& g, Gradient& out) {
  // 1. An angle.
  if (std::optional<float> a = parse_angle(names, g.at(), false)) {
    out.angle = *a;
    g.i += 1;
    return true;
  }
  // 2. "to" and one side or a corner.
  if (!g.at().ident_is("to")) return false;
  std::string first = g.at(1).ident(), second = g.at(2).ident();
  auto side = [](const std::string& s) {
    return s == "top" || s == "left" || s == "right" || s == "bottom";
  };
  if (side(first) && side(second)) {
    // A corner may be written in either order: "to top left" is swapped to put the horizontal side
    // first. Two sides of one axis, as in "to left right", leave h or v at zero and are refused.
    if (first == "top" || first == "bottom") std::swap(first, second);
    const uint32_t h = first == "left" ? kSideLeft : first == "right" ? kSideRight : 0;
    const uint32_t v = second == "top" ? kSideTop : second == "bottom" ? kSideBottom : 0;
    if (!h || !v) return false;
    out.side_flags = h + v;
    g.i += 3;
    return true;
  }
  if (!side(first)) return false;
  // A single side is stored as an angle, clockwise from the top. A corner stays as flags because
  // its angle depends on the proportions of the box.
  out.angle = first == "top" ? 0 : first == "right" ? 90 : first == "bottom" ? 180 : 270;
  g.i += 2;
  return true;
}

bool parse_color_interpolation(Group& g, Gradient& out) {
  // 1. "in" and a colour space.
  if (!g.at().ident_is("in")) return false;
  const std::optional<int32_t> space = parse_keyword(g.at(1), kColorSpaces, 1);
  if (!space) return false;
  out.color_space = static_cast<uint32_t>(*space);
  g.i += 2;
  // 2. A hue method for the polar spaces.
  if (*space >= 12 && g.at(1).ident_is("hue")) {
    // The method stands before the word "hue", so "in hsl longer hue" takes four tokens. An
    // unknown method leaves both words unread, and the caller's end check then refuses the
    // prelude.
    if (const std::optional<int32_t> m = parse_keyword(g.at(), kHueMethods, 1)) {
      out.hue_interpolation = static_cast<uint32_t>(*m);
      g.i += 2;
    }
  }
  return true;
}

// Returns the number of radii given (0 for an extent keyword), or none.
std::optional<int> parse_radial_size(Group& g, Gradient& out) {
  if (const std::optional<int32_t> e = parse_keyword(g.at(), kExtents, 1)) {
    out.radial_extent = static_cast<uint32_t>(*e);
    g.i += 1;
    return 0;
  }
  CssLength rx, ry;
  // The pair is tried before the single radius, which would otherwise take the first of two
  // lengths and leave the second unread.
  if (rx.from_token(g.at(), kLengths | kPercentages | kNonNegative) &&
      ry.from_token(g.at(1), kLengths | kPercentages | kNonNegative)) {
    out.radius_x = rx;
    out.radius_y = ry;
    out.radial_extent = 0;
    g.i += 2;
    return 2;
  }
  CssLength r;
  // A lone radius may not be a percentage: "50%" is refused here, though "50% 50%" is accepted
  // above.
  if (r.from_token(g.at(), kLengths | kNonNegative)) {
    out.radius_x = r;
    out.radial_extent = 0;
    g.i += 1;
    return 1;
  }
  return std::nullopt;
}

bool parse_gradient_position(Group& g, Gradient& out) {
  CssLength x, y;
  // Reading goes through a copy of the position, so a failure leaves the cursor and `out` as they
  // were.
  size_t i = g.i;
  if (!value_readers::parse_bg_position(g.v, i, x, y, false)) return false;
  uint32_t flags = 0;
  // Indexed by the predefined keyword's number, so both tables must keep that order. They differ
  // only in the last entry, the centre of each axis.
  constexpr uint32_t kHorizontal[] = {kSideLeft, kSideRight, kSideTop, kSideBottom, kSideCenterX};
  constexpr uint32_t kVertical[] = {kSideLeft, kSideRight, kSideTop, kSideBottom, kSideCenterY};
  if (x.is_predefined()) {
    flags += kHorizontal[x.predef()];
  } else {
    flags += kSidePositionX;
    out.position_x = x;
  }
  if (y.is_predefined()) {
    flags += kVertical[y.predef()];
  } else {
    flags += kSidePositionY;
    out.position_y = y;
  }
  out.side_flags = flags;
  g.i = i;
  return true;
}

void parse_conic_prelude(Names& names, Group& g, Gradient& out) {
  if (g.at().ident_is("from")) {
    if (std::optional<float> a = parse_angle(names, g.at(1), false)) {
      out.conic_from = *a;
      g.i += 2;
    }
  }
  if (g.at().ident_is("at")) {
    // The cursor passes "at" only together with a valid position; otherwise "at" stays unread and
    // the prelude is refused.
    Group after{g.v, g.i + 1};
    if (parse_gradient_position(after, out)) g.i = after.i;
  }
}

// A position of a stop or hint.
bool parse_position(Names& names, const CssToken& t, Family family, ColorPoint& p) {
  if (family == Family::Conic) {
    const std::optional<float> a = parse_angle(names, t, true);
    if (!a) return false;
    p.angle = *a;
    return true;
  }
  CssLength l;
  if (!l.from_token(t, kLengths | kPercentages)) return false;
  p.length = l;
  return true;
}

bool parse_color_stop(Names& names, const CssTokens& group, Family family,
                      DocumentContainer* container, std::vector<ColorPoint>& out) {
  if (group.empty() || group.size() > 3) return false;
  std::optional<WebColor> c = web_color::parse_hash_color(group[0]);
  if (!c) c = web_color::parse_rgb_func(names, group[0]);
  if (!c) c = web_color::parse_hsl_func(names, group[0]);
  if (!c) c = web_color::parse_name_color(names, group[0], container);
  if (!c) return false;
  ColorPoint p;
  p.color = *c;
  if (group.size() == 1) {
    out.push_back(p);
    return true;
  }
  // Copied before a position is read, so that "red 10% 30%" yields two points of the same colour,
  // at 10% and at 30%. Both positions are parsed before anything is added to `out`.
  ColorPoint second = p;
  if (!parse_position(names, group[1], family, p)) return false;
  if (group.size() == 3 && !parse_position(names, group[2], family, second)) return false;
  out.push_back(p);
  if (group.size() == 3) out.push_back(second);
  return true;
}

// The prelude of the first group; true when it consumed the whole group.
bool parse_prelude(Names& names, const CssTokens& first, Family family, Gradient& g) {
  Group in{first};
  if (family == Family::Linear) {
    bool direction = parse_linear_direction(names, in, g);
    const bool interpolation = parse_color_interpolation(in, g);
    // Direction and interpolation may come in either order: "to right in oklab" and "in oklab to
    // right" both work.
    if (!direction && interpolation) direction = parse_linear_direction(names, in, g);
    if (!direction && !interpolation) return false;
    return in.i == first.size();
  }
  if (family == Family::Radial) {
    const bool interpolation = parse_color_interpolation(in, g);
    uint32_t shape = 0;
    std::optional<int> radii;
    if (in.at().ident_is("circle") || in.at().ident_is("ellipse")) {
      shape = in.at().ident_is("circle") ? 1 : 2;
      in.i += 1;
      radii = parse_radial_size(in, g);
    } else {
      radii = parse_radial_size(in, g);
      if (in.at().ident_is("circle") || in.at().ident_is("ellipse")) {
        shape = in.at().ident_is("circle") ? 1 : 2;
        in.i += 1;
      }
    }
    // A radial prelude names its own position; without "at" it is no longer centred by flags.
    g.side_flags = 0;
    if (in.at().ident_is("at")) {
      Group after{first, in.i + 1};
      if (parse_gradient_position(after, g)) in.i = after.i;
    }
    if (!interpolation) parse_color_interpolation(in, g);
    // The first test refuses a group of which nothing was read, even an empty one.
    if (in.i == 0 || in.i != first.size()) return false;
    // The shape rule.
    const int given = radii.value_or(0);
    if (shape == 1 && given == 2) return false;
    if (shape == 2 && given == 1) return false;
    // Without a keyword the size decides: one radius makes a circle (1), while two radii, an
    // extent or no size make an ellipse (2).
    g.radial_shape = shape != 0 ? shape : (given == 1 ? 1 : 2);
    return true;
  }
  const bool interpolation = parse_color_interpolation(in, g);
  parse_conic_prelude(names, in, g);
  if (!interpolation) parse_color_interpolation(in, g);
  return in.i == first.size() && in.i > 0;
}

}  // namespace

std::optional<Gradient> parse_gradient(Names& names, const CssToken& token,
                                       DocumentContainer* container) {
  // 1. One of the six functions (only these names are interned).
  if (!token.is(CssTokenType::CvFunction)) return std::nullopt;
  const std::string name = html::lowcase(token.str);
  // find_id only looks the name up, so unknown function names are not added to the table.
  const std::optional<StringId> id = names.find_id(name);
  const GradientName* found = nullptr;
  for (const GradientName& g : kGradients)
    if (id && g.id == *id) found = &g;
  if (!found) return std::nullopt;
  const Family family = found->family;
  // 2. Defaults.
  Gradient g(found->id);
  g.side_flags = family == Family::Linear ? 0 : kSideCenterX | kSideCenterY;
  // 3. Groups.
  CssTokens args;
  // With whitespace gone, at(1) and at(2) in the helpers are the next real tokens. Only the top
  // level is filtered; nested function arguments stay as they are.
  for (const CssToken& t : token.value)
    if (!t.is(CssTokenType::Whitespace)) args.push_back(t);
  std::vector<CssTokens> groups = css_parser::parse_comma_separated_list(args);
  // 4. The prelude, when the first group is one.
  size_t first_stop = 0;
  {
    // The prelude is tried on a copy because a failed attempt may already have changed fields. In
    // "red, blue" the group "red" fails as a prelude and must leave the defaults intact.
    Gradient with_prelude = g;
    if (!groups.empty() && parse_prelude(names, groups[0], family, with_prelude)) {
      g = std::move(with_prelude);
      first_stop = 1;
    }
  }
  // 5. Stops and hints.
  if (groups.size() - first_stop < 2) return std::nullopt;
  if (!parse_color_stop(names, groups[first_stop], family, container, g.color_points))
    return std::nullopt;
  for (size_t k = first_stop + 1; k < groups.size(); ++k) {
    const CssTokens& group = groups[k];
    // A lone token is tried as a hint first. A colour such as "blue" is no length or angle, so it
    // falls through to the colour stop below.
    if (group.size() == 1) {
      ColorPoint hint;
      hint.is_hint = true;
      if (parse_position(names, group[0], family, hint)) {
        g.color_points.push_back(hint);
        continue;
      }
    }
    if (!parse_color_stop(names, group, family, container, g.color_points)) return std::nullopt;
  }
  return g;
}

}  // namespace vellum::gradient
