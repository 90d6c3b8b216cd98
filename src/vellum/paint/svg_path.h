#pragma once
// SVG outline geometry: the PathBuilder that collects one outline (verbs and points in two flat
// lists) with the paint settings the host draws it with, the readers of the SVG number syntax,
// the path-data parser, arcs, rounded rectangles and ellipses, the length and point-at-length
// measure, and the parser of the `transform` attribute.
//
// Everything is single precision, in the user space of the element being drawn. The readers
// never allocate per number and never fail loudly: a missing or malformed number is an absent
// value. A number whose conversion overflows (1e39) counts as malformed, so no infinity gets
// into an outline, a transform or a view box through a reader.
//
// A PathBuilder is reused across shapes: clear() keeps the capacity of its lists.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "vellum/container/records.h"
#include "vellum/paint/paint_records.h"

namespace vellum {

// The drawing verbs of an outline, with the number of floats each takes from the point list.
#define VELLUM_PATH_VERBS(X) X(MoveTo, 2) X(LineTo, 2) X(QuadTo, 4) X(CubicTo, 6) X(Close, 0)
enum class PathVerb : uint8_t {
#define VELLUM_PATH_VERB_ENUM(name, floats) name,
  VELLUM_PATH_VERBS(VELLUM_PATH_VERB_ENUM)
#undef VELLUM_PATH_VERB_ENUM
};
constexpr uint32_t path_verb_floats(PathVerb v) {
  constexpr uint8_t kFloats[] = {
#define VELLUM_PATH_VERB_FLOATS(name, floats) floats,
      VELLUM_PATH_VERBS(VELLUM_PATH_VERB_FLOATS)
#undef VELLUM_PATH_VERB_FLOATS
  };
  return kFloats[static_cast<uint8_t>(v)];
}

// One colour stop of an SVG gradient; `offset` in [0, 1], never below the previous stop's.
struct SvgGradientStop {
  float offset = 0;
  WebColor color;
  friend bool operator==(const SvgGradientStop&, const SvgGradientStop&) = default;
};

// A paint server resolved for one shape, in the user space of the shape's points. A linear
// gradient runs from (x1, y1) to (x2, y2); a radial one has its centre at (x1, y1), radius r
// and focal point (fx, fy). `kind` 0 is the record of a plain colour (no stops).
#define VELLUM_SVG_GRADIENT_KINDS(X) X(none) X(linear) X(radial)
enum class SvgGradientKind : uint32_t {
#define VELLUM_SVG_GRADIENT_KIND_ENUM(name) name,
  VELLUM_SVG_GRADIENT_KINDS(VELLUM_SVG_GRADIENT_KIND_ENUM)
#undef VELLUM_SVG_GRADIENT_KIND_ENUM
};
struct SvgGradient {
  std::vector<SvgGradientStop> stops;
  SvgGradientKind kind = SvgGradientKind::none;
  float x1 = 0, y1 = 0, x2 = 1, y2 = 0, r = 0.5f, fx = 0.5f, fy = 0.5f;
  // Back to the record without a gradient, keeping the stop list's capacity.
  void clear();
};

// Why path data stopped early. `letter` is the upper-cased command letter for BadArgument and
// InvalidCommand, 0 otherwise.
#define VELLUM_PATH_PARSE_ERRORS(X) X(MissingMoveTo) X(BadArgument) X(ClosePathArgument) \
  X(InvalidCommand)
struct PathParseError {
  enum class Kind : uint8_t {
#define VELLUM_PATH_PARSE_ERROR_ENUM(name) name,
    VELLUM_PATH_PARSE_ERRORS(VELLUM_PATH_PARSE_ERROR_ENUM)
#undef VELLUM_PATH_PARSE_ERROR_ENUM
  };
  Kind kind = Kind::MissingMoveTo;
  char letter = 0;
  friend bool operator==(const PathParseError&, const PathParseError&) = default;
};
const char* path_parse_error_name(PathParseError::Kind kind);

// One outline and its paint settings, handed to DocumentContainer::draw_path for the duration
// of the call. Colours carry their opacity in alpha already.
struct PathBuilder {
  // Geometry.
  std::vector<PathVerb> verbs;
  std::vector<float> points;
  float x = 0, y = 0;                  // the pen
  float start_x = 0, start_y = 0;      // where the sub-path began
  float quad_x = 0, quad_y = 0;        // last quadratic control point
  float cubic_x = 0, cubic_y = 0;      // last cubic second control point
  char last_command = 0;               // upper-case letter of the last parsed command

  // Paint settings.
  bool fill = false;
  WebColor fill_color;
  bool fill_even_odd = false;
  SvgGradient fill_gradient;
  bool stroke = false;
  WebColor stroke_color;
  SvgGradient stroke_gradient;
  float stroke_width = 1;
  uint8_t line_cap = 0;   // butt 0, round 1, square 2
  uint8_t line_join = 0;  // miter 0, round 1, bevel 2
  float miter_limit = 4;
  std::vector<float> dash_array;
  float dash_offset = 0;

  // A new builder's state, keeping the capacity of every list.
  void clear();

  void move_to(float x, float y);
  void line(float x, float y);
  void quad(float cx, float cy, float x, float y);
  void cubic(float c1x, float c1y, float c2x, float c2y, float x, float y);
  void close();
  // An elliptical arc from the pen to (x, y) as one line or one to four cubics.
  void arc(bool large_arc, bool sweep, float rx, float ry, float rotation_deg, float x, float y);
  // A closed rectangle, its corners rounded when both clamped radii stay positive.
  void rect(float x, float y, float width, float height, float rx, float ry);
  // A closed ellipse of four cubics.
  void ellipse(float cx, float cy, float rx, float ry);
  // Appends SVG path data; on error the segments completed before it stay.
  zw::Result<void, PathParseError> parse(std::string_view data);

  bool empty() const { return verbs.empty(); }
  // The box of every point, control points included; none without a point.
  std::optional<Position> point_bounds() const;
  // Whether every point is a finite number.
  bool is_finite() const;
};

// The length of an outline and, when asked for a distance of 0 or more, the point there.
struct PathLength {
  float length = 0;
  bool has_point = false;
  float x = 0, y = 0;
};

namespace svg {

// The SVG number at the cursor (after separators), or none; the cursor moves only on success.
std::optional<float> next_number(std::string_view s, size_t& cursor);
// A single 0 or 1 after separators; the cursor moves only on success.
std::optional<bool> next_flag(std::string_view s, size_t& cursor);
// The leading numbers of a list such as "10px 20% 30", each unit and one % skipped.
std::vector<float> numbers(std::string_view s);
// The same into a reused list; returns false when the list ended at a number too large for a
// float (the numbers before it are in `out`).
bool numbers_into(std::string_view s, std::vector<float>& out);

// The total length of the outline; when `at` ≥ 0 also the point at that distance (the final
// pen position past the end). Curves count as 64 chords each.
PathLength svg_path_length(const PathBuilder& path, float at);
// Many distances in one walk, with the answers svg_path_length gives for each; returns the
// total length. `out` has the size of `at`.
float svg_path_measure(const PathBuilder& path, std::span<const float> at,
                       std::span<PathLength> out);

// The matrix of a `transform` attribute; none gives the identity, and so does a list with a
// number too large for a float or whose product is not finite.
Matrix2D parse_svg_transform(std::optional<std::string_view> text);

// Whether `needle` (never empty) occurs in `haystack`.
bool contains(std::string_view haystack, std::string_view needle);

// The intrinsic size of an svg element from its viewBox, width and height attribute texts and
// the available width: the first number of each counts; 300 × 150 without a usable viewBox.
std::pair<float, float> content_size_of(std::optional<std::string_view> view_box,
                                        std::optional<std::string_view> width,
                                        std::optional<std::string_view> height, float available);

// Separator bytes of the number lists: tab to carriage return, space and comma.
constexpr bool is_separator(char c) { return (c >= 9 && c <= 13) || c == ' ' || c == ','; }

}  // namespace svg
}  // namespace vellum
