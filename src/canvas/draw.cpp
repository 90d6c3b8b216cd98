// The drawing methods: fill, stroke, clip, the rectangle methods, drawImage (with the
// placeholder picture for a source without pixels) and putImageData. Each call that draws
// appends one op carrying a snapshot of the state; a run's path data is bounded by its budget.

#include <cmath>
#include <numbers>

#include "canvas/canvas.h"
#include "canvas/op.h"

namespace zwidget_canvas {
namespace {

namespace f = op_fields;

constexpr uint64_t kClipEntryCost = 16;
constexpr int32_t kMaxPixelSide = 8192;
constexpr uint64_t kMaxPixels = 16'777'216;
constexpr Rgba kPlaceholderBack{136, 136, 136, 34};
constexpr Rgba kPlaceholderFore{136, 136, 136, 102};

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

void take_path(CanvasOp& op, CanvasPath&& path) {
  op.verbs = std::move(path.verbs);
  op.coords = std::move(path.points);
}

}  // namespace

bool Canvas::charge(uint64_t units) {
  if (kRunBudget - spent_ < units) return false;
  spent_ += units;
  return true;
}

CanvasOp Canvas::base_op(uint8_t kind) const {
  const canvas::State& s = state_;
  CanvasOp op;
  op.kind = kind;
  const CanvasTransform& t = s.transform;
  op.transform = zwidget_wire::Affine{static_cast<float>(t.a), static_cast<float>(t.b),
                                      static_cast<float>(t.c), static_cast<float>(t.d),
                                      static_cast<float>(t.e), static_cast<float>(t.f)};
  op.global_alpha = s.global_alpha;
  op.composite = s.composite;
  op.shadow_color = s.shadow_color;
  op.shadow_blur = s.shadow_blur;
  op.shadow_offset_x = s.shadow_offset_x;
  op.shadow_offset_y = s.shadow_offset_y;
  op.clip = s.clip;
  op.smoothing = s.image_smoothing;
  return op;
}

void Canvas::copy_line_style(CanvasOp& op) const {
  op.line_cap = state_.line_cap;
  op.line_join = state_.line_join;
  op.miter_limit = state_.miter_limit;
  op.line_dash = state_.line_dash;
  op.line_dash_offset = state_.line_dash_offset;
}

bool Canvas::apply_paint(const CanvasStyle& style, CanvasOp& op) const {
  // 1. A solid colour.
  if (!style.is_gradient) {
    op.style_kind = 0;
    op.style_color = style.color;
    return true;
  }
  // 2. A gradient that does not exist.
  const auto it = gradients_.find(style.gradient);
  if (it == gradients_.end()) return false;
  const CanvasGradient& g = it->second;
  // 3. The geometry of the kind, with enough operands.
  uint8_t kind;
  size_t used;
  if (g.kind == "linear") {
    kind = 1;
    used = 4;
  } else if (g.kind == "radial") {
    kind = 2;
    used = 6;
  } else if (g.kind == "conic") {
    kind = 3;
    used = 3;
  } else {
    return false;
  }
  if (g.param_count < used) return false;
  std::array<float, 6> geometry{};
  for (size_t i = 0; i < used; ++i) geometry[i] = finite_or_zero(g.params[i]);
  // 4. Gradients that paint nothing: no stops, equal points, equal circles.
  const bool degenerate =
      g.stops.empty() || (kind == 1 && geometry[0] == geometry[2] && geometry[1] == geometry[3]) ||
      (kind == 2 && geometry[0] == geometry[3] && geometry[1] == geometry[4] &&
       geometry[2] == geometry[5]);
  if (degenerate) {
    op.style_kind = 0;
    op.style_color = Rgba{0, 0, 0, 0};
    return true;
  }
  // 5. The gradient paint.
  op.style_kind = kind;
  op.style_color = zwidget_wire::kOpaqueBlack;
  for (size_t i = 0; i < geometry.size(); ++i) f::set_geometry(op, i, geometry[i]);
  op.style_stops = g.stops;
  return true;
}

std::optional<CanvasPath> Canvas::operand_path(std::span<const CanvasArg> args,
                                               size_t& rule_at) const {
  rule_at = 0;
  if (!args.empty() && args[0].kind == CanvasArg::Kind::path_ref) {
    const auto it = paths_.find(args[0].id);
    if (it != paths_.end()) {
      rule_at = 1;
      // A cached path the budget cannot cover is not copied at all.
      if (kRunBudget - spent_ < it->second.cost()) return std::nullopt;
      return it->second.transformed(state_.transform);
    }
  }
  if (path_.empty() || kRunBudget - spent_ < path_.cost()) return std::nullopt;
  return path_;
}

void Canvas::emit_path(CanvasPath path, bool stroked, bool even_odd, std::vector<CanvasOp>& out) {
  // 2. The path data is charged against the run budget.
  if (!charge(path.cost())) return;
  // 3. The paint; an unresolvable one draws nothing.
  const canvas::State& s = state_;
  CanvasOp op = base_op(stroked ? f::kStroke : f::kFill);
  if (!apply_paint(stroked ? s.stroke : s.fill, op)) return;
  // 4. The op.
  take_path(op, std::move(path));
  if (stroked) {
    op.line_width = s.line_width;
    copy_line_style(op);
  } else {
    op.evenodd = even_odd;
  }
  out.push_back(std::move(op));
}

void Canvas::fill(std::span<const CanvasArg> args, std::vector<CanvasOp>& out) {
  size_t rule_at;
  std::optional<CanvasPath> path = operand_path(args, rule_at);
  if (!path) return;
  const bool even_odd = args.size() > rule_at && args[rule_at].is_text("evenodd");
  emit_path(std::move(*path), false, even_odd, out);
}

void Canvas::stroke(std::span<const CanvasArg> args, std::vector<CanvasOp>& out) {
  size_t rule_at;
  std::optional<CanvasPath> path = operand_path(args, rule_at);
  if (!path) return;
  emit_path(std::move(*path), true, false, out);
}

void Canvas::rect_method(std::string_view name, std::span<const CanvasArg> args,
                         std::vector<CanvasOp>& out) {
  CanvasPath rect = CanvasPath::rect_path(state_.transform, number_arg(args, 0, 0),
                                          number_arg(args, 1, 0), number_arg(args, 2, 0),
                                          number_arg(args, 3, 0));
  if (name == "clearRect") {
    // Always emitted and never charged.
    CanvasOp op = base_op(f::kClearRect);
    take_path(op, std::move(rect));
    out.push_back(std::move(op));
    return;
  }
  emit_path(std::move(rect), name == "strokeRect", false, out);
}

void Canvas::clip(std::span<const CanvasArg> args) {
  // 1. The outline and its fill rule.
  CanvasPath outline;
  size_t rule_at = 0;
  if (!args.empty() && args[0].kind == CanvasArg::Kind::path_ref) {
    if (const auto it = paths_.find(args[0].id); it != paths_.end()) {
      outline = it->second.transformed(state_.transform);
      rule_at = 1;
    } else {
      outline = path_;
    }
  } else {
    outline = path_;
  }
  const bool even_odd = args.size() > rule_at && args[rule_at].is_text("evenodd");
  // 2. Its cost, and what the distinct clips of the save stack hold.
  const uint64_t cost = outline.cost() + kClipEntryCost + state_.clip_cost;
  uint64_t saved = 0;
  const CanvasClip* previous = nullptr;
  for (const canvas::State& s : saved_) {
    if (s.clip.get() != previous) saved += s.clip_cost;
    previous = s.clip.get();
  }
  auto list = std::make_shared<CanvasClip>();
  // 3. Within every limit the outline joins the clip.
  if (cost <= kMaxClipCost && saved + cost <= kMaxSavedClipCost && charge(cost)) {
    if (state_.clip) *list = *state_.clip;
    list->push_back(ClipEntry{std::move(outline.verbs), std::move(outline.points), even_odd});
    state_.clip_cost = cost;
  } else {
    // 4. Otherwise the clip admits nothing.
    list->push_back(ClipEntry{});
    state_.clip_cost = kClipEntryCost;
  }
  state_.clip = std::move(list);
}

void Canvas::draw_image(CanvasHost& host, std::span<const CanvasArg> args,
                        std::vector<CanvasOp>& out) {
  // 1. A source the host knows, with a size.
  if (args.empty() || args[0].kind != CanvasArg::Kind::source) return;
  const std::optional<CanvasSource> source = host.canvas_source(args[0].id);
  if (!source || !(source->width > 0) || !(source->height > 0)) return;
  // 2. The rectangles by operand count.
  const auto n = [&](size_t i) { return static_cast<float>(number_arg(args, i, 0)); };
  std::array<float, 8> r{};  // sx, sy, sw, sh, dx, dy, dw, dh
  const bool has_source_rect = args.size() == 9;
  if (args.size() == 3) {
    r = {0, 0, -1, -1, n(1), n(2), source->width, source->height};
  } else if (args.size() == 5) {
    r = {0, 0, -1, -1, n(1), n(2), n(3), n(4)};
  } else if (has_source_rect) {
    r = {n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8)};
  } else {
    return;
  }
  // 3. Empty rectangles draw nothing.
  if (r[6] == 0 || r[7] == 0 || (has_source_rect && (r[2] == 0 || r[3] == 0))) return;
  // 5. A source without pixels draws the placeholder.
  if (source->image == 0 && source->canvas == 0) {
    return draw_placeholder(*source, r, has_source_rect, out);
  }
  // 4. The image op.
  CanvasOp op = base_op(f::kImage);
  f::set_source_image(op, source->image);
  f::set_source_canvas(op, source->canvas);
  f::set_source_rect(op, r[0], r[1], r[2], r[3]);
  f::set_dest(op, r[4], r[5], r[6], r[7]);
  out.push_back(std::move(op));
}

void Canvas::draw_placeholder(const CanvasSource& source, const std::array<float, 8>& r,
                              bool has_source_rect, std::vector<CanvasOp>& out) {
  const double W = source.width, H = source.height;
  const double sx = has_source_rect ? r[0] : 0, sy = has_source_rect ? r[1] : 0;
  const double sw = has_source_rect ? r[2] : W, sh = has_source_rect ? r[3] : H;
  const double dx = r[4], dy = r[5], dw = r[6], dh = r[7];
  // An icon point of the 48 × 48 square over the source, in destination units.
  const auto map_x = [&](double u) { return dx + dw * (W * u / 48 - sx) / sw; };
  const auto map_y = [&](double v) { return dy + dh * (H * v / 48 - sy) / sh; };
  const CanvasTransform& t = state_.transform;
  // 1. The clip: the state's entries and the destination rectangle.
  uint64_t cost = kClipEntryCost;
  if (state_.clip) {
    for (const ClipEntry& e : *state_.clip) cost += e.coords.size() + kClipEntryCost;
  }
  if (!charge(cost)) return;
  auto list = std::make_shared<CanvasClip>();
  if (state_.clip) *list = *state_.clip;
  CanvasPath dest = CanvasPath::rect_path(t, dx, dy, dw, dh);
  list->push_back(ClipEntry{std::move(dest.verbs), std::move(dest.points), false});
  const std::shared_ptr<const CanvasClip> clip = std::move(list);
  const auto emit = [&](CanvasPath&& path, Rgba color) {
    CanvasOp op = base_op(f::kFill);
    op.clip = clip;
    op.style_color = color;
    take_path(op, std::move(path));
    out.push_back(std::move(op));
  };
  // 2. The backdrop square.
  emit(CanvasPath::rect_path(t, map_x(0), map_y(0), dw * W / sw, dh * H / sh), kPlaceholderBack);
  // 3. The mountains.
  static constexpr double kRidge[][2] = {{8, 36}, {18, 24}, {26, 33}, {32, 26}, {40, 36}};
  CanvasPath ridge;
  std::array<CanvasArg, 2> xy;
  xy[0].kind = xy[1].kind = CanvasArg::Kind::number;
  for (size_t i = 0; i < std::size(kRidge); ++i) {
    xy[0].number = map_x(kRidge[i][0]);
    xy[1].number = map_y(kRidge[i][1]);
    ridge.call(paths_, t, i == 0 ? PathMethod::move_to : PathMethod::line_to, xy);
  }
  ridge.call(paths_, t, PathMethod::close_path, {});
  emit(std::move(ridge), kPlaceholderFore);
  // 4. The sun.
  std::array<CanvasArg, 7> e;
  for (CanvasArg& a : e) a.kind = CanvasArg::Kind::number;
  e[0].number = map_x(33);
  e[1].number = map_y(15);
  e[2].number = 4 * std::fabs(dw / sw * W / 48);
  e[3].number = 4 * std::fabs(dh / sh * H / 48);
  e[6].number = 2 * std::numbers::pi;
  CanvasPath sun;
  sun.call(paths_, t, PathMethod::ellipse, e);
  emit(std::move(sun), kPlaceholderFore);
}

void Canvas::put_image_data(std::span<const CanvasArg> args, std::vector<CanvasOp>& out) {
  if (args.empty() || args[0].kind != CanvasArg::Kind::pixels) return;
  const CanvasArg& p = args[0];
  if (p.width < 1 || p.width > kMaxPixelSide || p.height < 1 || p.height > kMaxPixelSide) return;
  const uint64_t pixels = static_cast<uint64_t>(p.width) * static_cast<uint64_t>(p.height);
  const uint64_t need = pixels * 4;
  // The image must also fit one CanvasRun message, or its op could never be sent.
  if (pixels > kMaxPixels || need > kMaxPixelBytes || p.bytes->size() < need) return;
  CanvasOp op;
  op.kind = f::kPixels;
  // Bytes past the image are not sent.
  op.data = p.bytes->size() == need
                ? p.bytes
                : std::make_shared<const zwidget_wire::Bytes>(p.bytes->begin(),
                                                              p.bytes->begin() + static_cast<ptrdiff_t>(need));
  f::set_pixels_size(op, static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height));
  f::set_dest(op, static_cast<float>(number_arg(args, 1, 0)), static_cast<float>(number_arg(args, 2, 0)), 0, 0);
  out.push_back(std::move(op));
}

}  // namespace zwidget_canvas
