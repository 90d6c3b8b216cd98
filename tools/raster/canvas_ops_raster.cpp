/*
 * Ops are replayed in list order: an op's clip paths are pushed as masks, its shape is flattened
 * and filled as a polygon, and the same clips are popped again. Path coordinates already have the
 * op's transform applied, so fills use them directly, while strokes go back to user space for
 * their widths and dashes and then forward again. Gradients and images are looked up by mapping
 * each painted point through the inverse transform. A scripted drawing is first turned into such
 * ops by running its commands, after its source canvases have been drawn and their sizes recorded.
 */
#include "raster/canvas_ops_raster.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "canvas/canvas.h"
#include "canvas/op.h"
#include "raster/paint_list_raster.h"
#include "raster/path_paint.h"
#include "raster/path_paint.h"
#include "raster/stroker.h"

namespace zw_raster {
namespace {

namespace f = zwidget_canvas::op_fields;
using zwidget_wire::CanvasOp;

constexpr double kPi = std::numbers::pi;

// An affine in f64 with its inverse.
struct Map {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Pt apply(double x, double y) const {
    return {float(a * x + c * y + e), float(b * x + d * y + f)};
  }
  // Gives nothing when the map flattens the plane or its determinant is not finite. {2, 0, 0, 2,
  // 10, 0} has det 4 and inverts to {0.5, 0, 0, 0.5, -5, 0}.
  std::optional<Map> inverse() const {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    return Map{d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
  }
};

Map map_of(const zwidget_wire::Affine& t) { return {t.a, t.b, t.c, t.d, t.e, t.f}; }

// The op's path as polylines, with whether each subpath was closed.
struct Subpaths {
  std::vector<Line> lines;
  // Runs parallel to lines: closed[i] belongs to lines[i].
  std::vector<bool> closed;
};

Subpaths subpaths_of(const std::vector<uint8_t>& verbs, const std::vector<float>& coords) {
  zwidget_canvas::CanvasPath path;
  path.verbs = verbs;
  path.points = coords;
  Subpaths out;
  for (const auto& line : zwidget_canvas::canvas::flatten(path)) {
    Line l;
    for (const auto& p : line) l.push_back({float(p.x), float(p.y)});
    out.lines.push_back(std::move(l));
  }
  // Each polyline starts at a move; a close verb before the next move closed it.
  out.closed.assign(out.lines.size(), false);
  // Verbs 1, 2 and 3 continue the current polyline, 4 closes it, and any other value starts the
  // next. So 0, 1, 1, 4, 0, 1 marks polyline 0 closed and polyline 1 open.
  int index = -1;
  for (const uint8_t v : verbs) {
    if (v == 4) {
      // The range check covers a close before any move and a flattening that gives fewer polylines
      // than moves.
      if (index >= 0 && size_t(index) < out.closed.size()) out.closed[size_t(index)] = true;
    } else if (v != 1 && v != 2 && v != 3) {
      ++index;
    }
  }
  return out;
}

// Alpha is scaled and rounded as a byte before from_bytes premultiplies: 200 at a global alpha of
// 0.5 becomes 100.
Rgba straight(const zwidget_wire::Rgba& c, float alpha) {
  return from_bytes(c.r, c.g, c.b, uint8_t(std::lround(c.a * std::clamp(alpha, 0.0f, 1.0f))));
}

// The stops' colour at t, scaled by the global alpha.
Rgba gradient_color(const std::vector<zwidget_wire::GradientStop>& stops, double t, float alpha) {
  const Rgba c = stop_color(stops, float(t));
  return {c.r * alpha, c.g * alpha, c.b * alpha, c.a * alpha};
}

// Returns a function of a canvas point. It captures copies, not the op, so it does not depend on
// the op's lifetime.
Canvas::Shader shader_of(const CanvasOp& op) {
  const float alpha = op.global_alpha;
  if (op.style_kind == 0 || op.style_stops.empty()) {
    const Rgba c = straight(op.style_color, alpha);
    return [c](float, float) { return c; };
  }
  // Without an inverse the gradient is read in canvas coordinates, as if untransformed.
  const Map inv = map_of(op.transform).inverse().value_or(Map{});
  std::array<double, 6> g{};
  for (size_t i = 0; i < 6; ++i) g[i] = f::geometry(op, i);
  const auto stops = op.style_stops;
  const uint8_t kind = op.style_kind;
  return [inv, g, stops, kind, alpha](float dx, float dy) -> Rgba {
    const Pt u = inv.apply(dx, dy);
    const double x = u[0], y = u[1];
    if (kind == 1) {
      const double vx = g[2] - g[0], vy = g[3] - g[1], l2 = vx * vx + vy * vy;
      // The offset is the point's projection on the line from (g[0], g[1]) to (g[2], g[3]): from
      // (0, 0) to (10, 0), x = 2.5 gives 25 / 100 = 0.25. Points beyond the ends pass offsets
      // outside 0 … 1 to stop_color.
      return gradient_color(stops, ((x - g[0]) * vx + (y - g[1]) * vy) / l2, alpha);
    }
    if (kind == 2) {
      if (const std::optional<double> w = two_circle_offset(g, x, y)) return gradient_color(stops, *w, alpha);
      // A point with no offset is transparent, so what lies under it stays.
      return {};
    }
    // Turns measured about (g[0], g[1]) from the start angle g[2], in radians. The floor below
    // wraps them into one turn: -0.25 becomes 0.75.
    double turn = (std::atan2(y - g[1], x - g[0]) - g[2]) / (2 * kPi);
    turn -= std::floor(turn);
    return gradient_color(stops, turn, alpha);
  };
}

Polygon polygon_of(const std::vector<Line>& lines, bool even_odd) {
  Polygon p;
  p.even_odd = even_odd;
  for (const Line& l : lines) {
    if (l.size() >= 2) p.contours.push_back(l);
  }
  return p;
}

// Returns how many clips were pushed, and the caller must pop exactly that many. A clip path that
// flattens to nothing still pushes an empty mask, which hides the whole op.
size_t push_clips(const CanvasOp& op, Canvas& canvas) {
  if (!op.clip) return 0;
  for (const auto& entry : *op.clip) {
    const Subpaths s = subpaths_of(entry.verbs, entry.coords);
    canvas.push_clip(canvas.polygon(polygon_of(s.lines, entry.evenodd)));
  }
  return op.clip->size();
}

void draw_stroke(const CanvasOp& op, Canvas& canvas) {
  const Map to_device = map_of(op.transform);
  const std::optional<Map> to_user = to_device.inverse();
  // Without an inverse there is no user space to stroke in, so nothing is drawn.
  if (!to_user) return;
  Subpaths s = subpaths_of(op.verbs, op.coords);
  const StrokeStyle style{op.line_width / 2.0, op.line_cap, op.line_join, op.miter_limit};
  Outline outline;
  for (size_t i = 0; i < s.lines.size(); ++i) {
    Line user;
    for (const Pt& p : s.lines[i]) user.push_back(to_user->apply(p[0], p[1]));
    if (op.line_dash.empty()) {
      stroke_line(user, s.closed[i], style, outline);
    } else {
      // Dash pieces are stroked as open lines, even when cut from a closed subpath. Their lengths
      // are in user units because the points were mapped back first.
      for (const Line& piece : dash_line(user, s.closed[i], op.line_dash, op.line_dash_offset)) {
        stroke_line(piece, false, style, outline);
      }
    }
  }
  // Only the finished outline returns to canvas space, so a non-uniform scale also distorts the
  // line's thickness.
  for (Line& piece : outline.pieces()) {
    for (Pt& p : piece) p = to_device.apply(p[0], p[1]);
  }
  // All pieces go into one polygon and one fill, which blends each pixel once: overlapping pieces
  // do not darken a translucent stroke.
  canvas.fill(canvas.polygon(polygon_of(outline.pieces(), false)), shader_of(op));
}

void draw_image(const CanvasOp& op, Canvas& canvas, const CanvasPictures& pictures) {
  const Canvas* source = pictures ? pictures(f::source_canvas(op)) : nullptr;
  if (source == nullptr) return;
  const Map to_device = map_of(op.transform);
  const std::optional<Map> to_user = to_device.inverse();
  if (!to_user) return;
  const double dx = f::dx(op), dy = f::dy(op), dw = f::dw(op), dh = f::dh(op);
  double sx = f::sx(op), sy = f::sy(op), sw = f::sw(op), sh = f::sh(op);
  // A source width and height of -1 together stand for the whole source canvas.
  if (sw == -1 && sh == -1) {
    sx = sy = 0;
    sw = source->width();
    sh = source->height();
  }
  // The corners are transformed one by one, so a rotated or skewed image fills a slanted
  // quadrilateral.
  const Line rect{to_device.apply(dx, dy), to_device.apply(dx + dw, dy), to_device.apply(dx + dw, dy + dh),
                  to_device.apply(dx, dy + dh)};
  const float alpha = op.global_alpha;
  const Map inv = *to_user;
  canvas.fill(canvas.polygon(polygon_of({rect}, false)), [&](float x, float y) -> Rgba {
    const Pt u = inv.apply(x, y);
    // Scales the position within the destination to the source: with dx 10, dw 50, sx 0 and sw
    // 100, user x 35 reads column 50. Positions off the source come back transparent from
    // pixel_at.
    const double px = sx + (u[0] - dx) / dw * sw, py = sy + (u[1] - dy) / dh * sh;
    const Rgba c = source->pixel_at(int(std::floor(px)), int(std::floor(py)));
    return {c.r * alpha, c.g * alpha, c.b * alpha, c.a * alpha};
  });
}

// Filled text in the box font: every code point but a space is a rectangle from 0.1 to 0.9 em
// of its 1 em advance and from the baseline up to 0.5 em, the advances shifted by the
// alignment and scaled by maxWidth's scale, all placed by the op's transform.
void draw_text(const CanvasOp& op, Canvas& canvas, const CanvasFonts& fonts) {
  if (!fonts || f::stroke_text(op)) return;
  const double em = fonts(f::font(op));
  const double x0 = f::text_x(op), y0 = f::text_y(op), scale = f::text_scale_x(op);
  const double dx = f::text_dx(op);
  // One NaN or infinite term makes the sum non-finite, so a single test covers all four.
  if (!(em > 0) || !std::isfinite(em) || !std::isfinite(x0 + y0 + scale + dx)) return;
  const Map to_device = map_of(op.transform);
  std::vector<Line> boxes;
  size_t advance = 0;
  for (size_t i = 0; i < op.text.size();) {
    // The code point at i: its lead byte tells its length; a space draws nothing.
    const unsigned char lead = static_cast<unsigned char>(op.text[i]);
    // A stray continuation byte counts as one code point of one byte, so the loop always moves on.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The bytes C2 A0 are the no-break space in UTF-8.
    const bool space = lead == 0x20 || (lead == 0xC2 && i + 1 < op.text.size() &&
                                        static_cast<unsigned char>(op.text[i + 1]) == 0xA0);
    i += length;
    // Spaces take an advance too. With x0 100, dx -10, em 20 and scale 0.5, the second code point
    // starts at 100 + (-10 + 20) * 0.5 = 105 and its box runs from 106 to 114.
    const double left = x0 + (dx + em * double(advance++)) * scale;
    if (space) continue;
    const double l = left + 0.1 * em * scale, r = left + 0.9 * em * scale;
    const double top = y0 - 0.5 * em, bottom = y0;
    boxes.push_back({to_device.apply(l, top), to_device.apply(r, top), to_device.apply(r, bottom),
                     to_device.apply(l, bottom)});
  }
  if (!boxes.empty()) canvas.fill(canvas.polygon(polygon_of(boxes, false)), shader_of(op));
}

void put_pixels(const CanvasOp& op, Canvas& canvas) {
  if (!op.data) return;
  const uint32_t w = f::pixels_width(op), h = f::pixels_height(op);
  // Computed in size_t so that the product does not wrap at 32 bits; a buffer too short for its
  // stated size draws nothing.
  if (op.data->size() < size_t(w) * h * 4) return;
  const int x0 = int(std::lround(f::dx(op))), y0 = int(std::lround(f::dy(op)));
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = op.data->data() + (size_t(y) * w + x) * 4;
      // Replaces the pixel, transparent ones included, without blending, transform or global
      // alpha; put ignores pixels off the canvas.
      canvas.put(x0 + int(x), y0 + int(y), from_bytes(p[0], p[1], p[2], p[3]));
    }
}

}  // namespace

void draw_canvas_ops(const std::vector<CanvasOp>& ops, Canvas& canvas, const CanvasPictures& pictures,
                     const CanvasFonts& fonts) {
  for (const CanvasOp& op : ops) {
    if (op.composite != 0) continue;
    // Pixel puts and resets are handled before push_clips, so the op's own clip does not cut them.
    if (op.kind == f::kPixels) {
      put_pixels(op, canvas);
      continue;
    }
    if (op.kind == f::kReset) {
      canvas.clear(canvas.polygon(polygon_of({{{0, 0}, {float(canvas.width()), 0},
                                                {float(canvas.width()), float(canvas.height())},
                                                {0, float(canvas.height())}}},
                                              false)));
      continue;
    }
    const size_t clips = push_clips(op, canvas);
    if (op.kind == f::kFill) {
      canvas.fill(canvas.polygon(polygon_of(subpaths_of(op.verbs, op.coords).lines, op.evenodd)), shader_of(op));
    } else if (op.kind == f::kStroke) {
      draw_stroke(op, canvas);
    } else if (op.kind == f::kClearRect) {
      canvas.clear(canvas.polygon(polygon_of(subpaths_of(op.verbs, op.coords).lines, false)));
    } else if (op.kind == f::kImage) {
      draw_image(op, canvas, pictures);
    } else if (op.kind == f::kText) {
      draw_text(op, canvas, fonts);
    }
    // Leaves the clip stack as the op found it, so no clip reaches the next op.
    for (size_t i = 0; i < clips; ++i) canvas.pop_clip();
  }
}

namespace {

// Sources are the drawing's other canvases, by node id (which is also their canvas id).
class SourceHost final : public zwidget_canvas::CanvasHost {
 public:
  uint32_t canvas_font(std::string_view, zwidget_canvas::FontMetrics&) override { return 0; }
  float canvas_text_width(uint32_t, std::string_view) override { return 0; }
  std::optional<zwidget_canvas::CanvasSource> canvas_source(int64_t node_id) override {
    const auto it = sizes.find(node_id);
    if (it == sizes.end()) return std::nullopt;
    return zwidget_canvas::CanvasSource{0, uint32_t(node_id), it->second.first, it->second.second};
  }
  int64_t canvas_allowance(uint32_t) override { return zwidget_canvas::kDocumentPixelAllowance; }
  uint64_t canvas_path_floats(uint32_t) override { return 0; }
  // Must be filled before the commands run, as canvas_source answers only for the ids in it.
  std::map<int64_t, std::pair<float, float>> sizes;
};

// The range test comes before the conversion, so NaN and sides outside 1 … 4096 become 1, while
// 300.7 becomes 300.
int side_of(const zwidget_json::Json& v) {
  const double x = v.as_number();
  return x >= 1 && x <= 4096 ? int(x) : 1;
}

std::unique_ptr<Canvas> draw_one(const zwidget_json::Json& drawing, uint32_t id, SourceHost& host,
                                 const CanvasPictures& pictures) {
  const int w = side_of(drawing["width"]), h = side_of(drawing["height"]);
  zwidget_canvas::Canvas canvas = zwidget_canvas::Canvas::create(id, w, h, host);
  std::vector<CanvasOp> ops;
  canvas.run(host, drawing["cmds"], ops);
  auto out = std::make_unique<Canvas>(w, h, 1.0f);
  // No fonts are passed here, so text ops in a scripted drawing leave no mark.
  draw_canvas_ops(ops, *out, pictures);
  return out;
}

}  // namespace

std::unique_ptr<Canvas> draw_canvas_drawing(const zwidget_json::Json& drawing) {
  SourceHost host;
  std::map<uint32_t, std::unique_ptr<Canvas>> sources;
  for (const auto& m : drawing["sources"].members()) {
    const int32_t id = zwidget_canvas::int_operand(zwidget_json::Json(std::strtod(std::string(m.key()).c_str(), nullptr)));
    // Id 1 is the main drawing's own, and strtod gives 0 for a key that does not start with a
    // number; neither can name a source.
    if (id <= 1) continue;
    // A source runs with a host that knows no canvases, so sources cannot draw one another and
    // their order does not matter.
    SourceHost none;
    sources[uint32_t(id)] = draw_one(m.value, uint32_t(id), none, {});
    host.sizes[id] = {float(sources[uint32_t(id)]->width()), float(sources[uint32_t(id)]->height())};
  }
  // Lends pointers into sources, which keeps ownership and outlives the draw_one call below.
  const auto pictures = [&](uint32_t id) -> const Canvas* {
    const auto it = sources.find(id);
    return it == sources.end() ? nullptr : it->second.get();
  };
  return draw_one(drawing, 1, host, pictures);
}

}  // namespace zw_raster
