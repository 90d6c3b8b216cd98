// The canvas operations that draw nothing: value calls, resizing, trimming and pixel
// read-backs, and the point tests behind isPointInPath and isPointInStroke. The point tests walk
// the 16-point flattening of a path edge by edge and store no polyline, so a query on the
// largest path needs no memory beyond the path itself.

#include <algorithm>
#include <cmath>

#include "base64/base64.h"
#include "canvas/canvas.h"
#include "canvas/op.h"

namespace zwidget_canvas {
namespace {

using canvas::FlatPoint;
using zwidget_json::Json;

constexpr int kCurveSteps = 16;
constexpr int32_t kMaxImageSide = 8192;
constexpr uint64_t kMaxImagePixels = 16'777'216;

// The points of a path as stored.
struct StoredPoints {
  FlatPoint operator()(float x, float y) const { return {x, y}; }
};
// The points of a cached path mapped through the state transform, rounded to f32 as a
// transformed copy would hold them.
struct MappedPoints {
  const CanvasTransform& t;
  FlatPoint operator()(float x, float y) const {
    return {static_cast<float>(t.a * x + t.c * y + t.e), static_cast<float>(t.b * x + t.d * y + t.f)};
  }
};

// Walks the flattening of `path`: `v.begin(p)` opens a polyline, `v.point(p)` extends it and
// `v.end()` finishes it; the walk stops early once `v.done()`.
template <typename Map, typename Visitor>
void walk(const CanvasPath& path, const Map& map, Visitor& v) {
  const std::vector<float>& pts = path.points;
  size_t at = 0;
  FlatPoint prev, start;
  bool in_polyline = false;
  const auto point_at = [&](size_t i) { return map(pts[i], pts[i + 1]); };
  const auto ensure_begun = [&] {
    if (in_polyline) return;
    v.begin(prev);
    in_polyline = true;
  };
  const auto add = [&](FlatPoint p) {
    ensure_begun();
    v.point(p);
    prev = p;
  };
  for (const uint8_t verb : path.verbs) {
    if (v.done()) return;
    const size_t need = verb == static_cast<uint8_t>(PathVerb::close)       ? 0
                        : verb == static_cast<uint8_t>(PathVerb::quadratic) ? 4
                        : verb == static_cast<uint8_t>(PathVerb::cubic)     ? 6
                                                                            : 2;
    if (at + need > pts.size()) break;
    switch (static_cast<PathVerb>(verb)) {
      case PathVerb::line:
        add(point_at(at));
        break;
      case PathVerb::quadratic: {
        ensure_begun();
        const FlatPoint p0 = prev, p1 = point_at(at), p2 = point_at(at + 2);
        for (int i = 1; i <= kCurveSteps; ++i) {
          const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
          add({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
               u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
        }
        break;
      }
      case PathVerb::cubic: {
        ensure_begun();
        const FlatPoint p0 = prev, p1 = point_at(at), p2 = point_at(at + 2), p3 = point_at(at + 4);
        for (int i = 1; i <= kCurveSteps; ++i) {
          const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
          const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          add({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
        break;
      }
      case PathVerb::close:
        add(start);
        break;
      case PathVerb::move:
      default: {
        // Any other verb value moves, as a move does.
        if (in_polyline) v.end();
        const FlatPoint p = point_at(at);
        v.begin(p);
        in_polyline = true;
        prev = start = p;
        break;
      }
    }
    at += need;
  }
  if (in_polyline) v.end();
}

// Ray crossings to the right of (x, y), closing edge of each polyline included.
struct Crossings {
  double x, y;
  FlatPoint first, last;
  size_t count_in_polyline = 0;
  int64_t crossings = 0;
  int64_t winding = 0;

  void edge(FlatPoint a, FlatPoint b) {
    if ((y >= a.y) == (y >= b.y)) return;
    if (!(x < a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y))) return;
    ++crossings;
    winding += a.y < b.y ? 1 : -1;
  }
  void begin(FlatPoint p) {
    first = last = p;
    count_in_polyline = 1;
  }
  void point(FlatPoint p) {
    edge(last, p);
    last = p;
    ++count_in_polyline;
  }
  void end() {
    if (count_in_polyline >= 2) edge(last, first);
    count_in_polyline = 0;
  }
  bool done() const { return false; }
};

// Whether some segment passes within `tolerance` of (x, y).
struct NearSegment {
  double x, y, tolerance;
  FlatPoint last;
  bool hit = false;

  void begin(FlatPoint p) { last = p; }
  void point(FlatPoint b) {
    const FlatPoint a = last;
    last = b;
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 == 0 ? 0 : ((x - a.x) * dx + (y - a.y) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    if (!std::isnan(t) && std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)) <= tolerance) hit = true;
  }
  void end() {}
  bool done() const { return hit; }
};

struct Collect {
  std::vector<std::vector<FlatPoint>> lines;
  void begin(FlatPoint p) { lines.push_back({p}); }
  void point(FlatPoint p) { lines.back().push_back(p); }
  void end() {}
  bool done() const { return false; }
};

template <typename Map>
bool contains_mapped(const CanvasPath& path, const Map& map, bool even_odd, double x, double y) {
  Crossings c{x, y, {}, {}};
  walk(path, map, c);
  return even_odd ? (c.crossings % 2) != 0 : c.winding != 0;
}

template <typename Map>
bool near_mapped(const CanvasPath& path, const Map& map, double x, double y, double tolerance) {
  NearSegment n{x, y, tolerance, {}};
  walk(path, map, n);
  return n.hit;
}

// A query's size operand: truncated toward zero and clamped to 0..8192; non-numbers 0.
int32_t side_of(const Json& value) {
  if (!value.is_number() || !std::isfinite(value.as_number())) return 0;
  const double v = std::trunc(value.as_number());
  return static_cast<int32_t>(std::clamp(v, 0.0, static_cast<double>(kMaxImageSide)));
}

}  // namespace

namespace canvas {

std::vector<std::vector<FlatPoint>> flatten(const CanvasPath& path) {
  Collect c;
  walk(path, StoredPoints{}, c);
  return std::move(c.lines);
}

bool contains(const CanvasPath& path, bool even_odd, double x, double y) {
  return contains_mapped(path, StoredPoints{}, even_odd, x, y);
}

bool near_stroke(const CanvasPath& path, double x, double y, double tolerance) {
  return near_mapped(path, StoredPoints{}, x, y, tolerance);
}

std::pair<Json, std::optional<std::string>> image_data(const Json& query,
                                                       const PixelReader* reader) {
  // 1. The size, each side 0..8192.
  const int32_t w = side_of(query["w"]), h = side_of(query["h"]);
  // 2. Too many pixels for one read-back.
  const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  if (pixels > kMaxImagePixels) {
    Json error = Json::object();
    error.set("error", "too large");
    return {std::move(error), std::nullopt};
  }
  // 3. The reader's bytes when it delivers exactly the region, else transparent black.
  const size_t n = static_cast<size_t>(pixels) * 4;
  std::vector<uint8_t> bytes;
  if (reader != nullptr && *reader) {
    if (!(*reader)(int_operand(query["x"]), int_operand(query["y"]), static_cast<uint32_t>(w),
                   static_cast<uint32_t>(h), bytes) ||
        bytes.size() != n) {
      bytes.clear();
    }
  }
  if (bytes.size() != n) bytes.assign(n, 0);
  // 4. The size and the Base64 text.
  Json answer = Json::object();
  answer.set("width", w);
  answer.set("height", h);
  return {std::move(answer), zwidget_base64::encode(bytes)};
}

}  // namespace canvas

Json Canvas::call(std::string_view method, const Json& args) const {
  // 1. The operands.
  std::vector<CanvasArg> a;
  if (args.is_array()) convert_args(args.items(), 0, a);
  const std::span<const CanvasArg> ops(a);
  // 2. The method.
  const CanvasTransform& t = state_.transform;
  if (method == "getLineDash") {
    Json out = Json::array(state_.line_dash.size());
    for (const float v : state_.line_dash) out.push(static_cast<double>(v));
    return out;
  }
  if (method == "getTransform") {
    Json out = Json::array(6);
    for (const double v : {t.a, t.b, t.c, t.d, t.e, t.f}) out.push(v);
    return out;
  }
  const bool in_path = method == "isPointInPath";
  if (!in_path && method != "isPointInStroke") {
    Json error = Json::object();
    error.set("error", "unsupported");
    return error;
  }
  // 3. A cached path through the state transform, or the current path.
  const CanvasPath* path = &path_;
  size_t first = 0;
  if (!ops.empty() && ops[0].kind == CanvasArg::Kind::path_ref) {
    const auto it = paths_.find(ops[0].id);
    if (it == paths_.end()) return Json(false);
    path = &it->second;
    first = 1;
  }
  const double x = number_arg(ops, first, 0), y = number_arg(ops, first + 1, 0);
  const bool mapped = first == 1;
  // 4. The fill test.
  if (in_path) {
    const bool even_odd = ops.size() > first + 2 && ops[first + 2].is_text("evenodd");
    return Json(mapped ? contains_mapped(*path, MappedPoints{t}, even_odd, x, y)
                       : contains_mapped(*path, StoredPoints{}, even_odd, x, y));
  }
  // 5. The stroke test: half the line width, scaled by the transform's area factor.
  const double tolerance =
      static_cast<double>(state_.line_width) * std::sqrt(std::fabs(t.a * t.d - t.b * t.c)) * 0.5;
  return Json(mapped ? near_mapped(*path, MappedPoints{t}, x, y, tolerance)
                     : near_mapped(*path, StoredPoints{}, x, y, tolerance));
}

void Canvas::resize(CanvasHost& host, int32_t width, int32_t height, std::vector<CanvasOp>& out) {
  // 1. Each side clamped to 0..8192.
  const int64_t w = std::clamp<int32_t>(width, 0, kMaxCanvasSide);
  const int64_t h = std::clamp<int32_t>(height, 0, kMaxCanvasSide);
  // 2. Taken only when the document's allowance holds it.
  const int64_t allowance = std::min(host.canvas_allowance(id_), kDocumentPixelAllowance);
  if (allowance >= w * h) {
    width_ = static_cast<uint32_t>(w);
    height_ = static_cast<uint32_t>(h);
  }
  // 3. The drawing state, the save stack and the current path start again; gradients, cached
  // paths and colours stay.
  state_ = canvas::State{};
  saved_.clear();
  path_ = CanvasPath{};
  // 4. The platform clears the canvas at its (possibly unchanged) size.
  CanvasOp reset;
  reset.kind = op_fields::kReset;
  out.push_back(std::move(reset));
}

}  // namespace zwidget_canvas
