#pragma once
// A canvas path: the verbs and points of the current default path, of a cached Path2D object or
// of a clip outline. Curves stay curves (arcs, ellipses and rounded corners become cubic
// Béziers); only the point tests flatten them. Points are stored after the transform the
// building call was given, as f32; the transform itself is applied in f64.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace zwidget_canvas {

struct CanvasArg;

// A 2D matrix (a, b, c, d, e, f) mapping (x, y) to (a·x + c·y + e, b·x + d·y + f), in f64.
struct CanvasTransform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  friend bool operator==(const CanvasTransform&, const CanvasTransform&) = default;
};

enum class PathVerb : uint8_t { move = 0, line = 1, quadratic = 2, cubic = 3, close = 4 };

// The path-building methods of the command language, by their codes.
enum class PathMethod : uint8_t {
  add_path = 21,
  arc = 22,
  arc_to = 23,
  bezier_curve_to = 24,
  close_path = 25,
  ellipse = 26,
  line_to = 27,
  move_to = 28,
  quadratic_curve_to = 29,
  rect = 30,
  round_rect = 31,
};

// One path never holds more floats than this: methods are ignored once it holds more than
// kMaxPathFloats - 1, and addPath refuses a sum above it.
inline constexpr uint64_t kMaxPathFloats = 1'048'576;

struct CanvasPath;
using CachedPaths = std::map<int32_t, CanvasPath>;

struct CanvasPath {
  std::vector<uint8_t> verbs;   // PathVerb values
  std::vector<float> points;    // x, y pairs: 1 for move and line, 2 quadratic, 3 cubic
  std::array<float, 2> start{};  // first point of the open subpath
  std::array<float, 2> last{};   // the current point
  bool open = false;             // a subpath is open
  bool has_point = false;        // there is a current point (stays after a close)

  // The float count, which the canvas limits count.
  uint64_t cost() const { return points.size(); }
  bool empty() const { return verbs.empty(); }

  // Runs one path method; `paths` serves addPath. Operands missing or not finite count as 0.
  void call(const CachedPaths& paths, const CanvasTransform& t, PathMethod method,
            std::span<const CanvasArg> args);

  // The primitive steps; every point goes through `t` before it is stored.
  void move_to(const CanvasTransform& t, double x, double y);
  void ensure_subpath(const CanvasTransform& t, double x, double y);
  void line_to(const CanvasTransform& t, double x, double y);
  void cubic_to(const CanvasTransform& t, double x1, double y1, double x2, double y2, double x,
                double y);
  void close();
  void ellipse(const CanvasTransform& t, bool counterclockwise, double cx, double cy, double rx,
               double ry, double rotation, double a0, double a1);
  void rect(const CanvasTransform& t, double x, double y, double w, double h);

  // A copy with every point mapped through `t` (the other fields left at their defaults).
  CanvasPath transformed(const CanvasTransform& t) const;
  // A new path holding rect(x, y, w, h) built through `t`.
  static CanvasPath rect_path(const CanvasTransform& t, double x, double y, double w, double h);

 private:
  void push_point(const CanvasTransform& t, double x, double y);
  void arc_to(const CanvasTransform& t, double x1, double y1, double x2, double y2, double radius);
  void round_rect(const CanvasTransform& t, double x, double y, double w, double h,
                  double radius);
  void add_path(const CanvasPath& other, const CanvasTransform& t);
};

// Appends SVG path data to `path`, untransformed. Malformed data ends the parse; what was
// appended before stays.
void append_svg_path(std::string_view text, CanvasPath& path);

namespace canvas {
// The canvas's point-in-path test: crossings of a ray from (x, y) against the 16-point
// flattening, even-odd parity or the nonzero winding.
bool geometry_contains(const CanvasPath& path, bool even_odd, double x, double y);
}  // namespace canvas

}  // namespace zwidget_canvas
